// Image super-curve and border runs.
#include "pile/super_curve.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

struct Uv {
    double u = 0.0;
    double v = 0.0;
};

// Evaluates the power-form equation at t through mpocrb. Dimension and stride are both 2, so the
// coefficients lie as u0, v0, u1, v1 and so on, and n counts pairs, not doubles.
Uv point_at(int32_t n, const double* coefficients, double t) {
    const int32_t d = 2, ld = 2;
    double p[2] = {0.0, 0.0};
    mpocrb(&d, &n, coefficients, &ld, &t, p);
    return {p[0], p[1]};
}

// The unit direction from a to b; false when they coincide within the tolerance.
bool direction(Uv a, Uv b, double tolerance, Uv* d) {
    const int32_t n = 2;
    const double pa[2] = {a.u, a.v}, pb[2] = {b.u, b.v};
    double out[2] = {0.0, 0.0};
    int32_t status = 0;
    // A non-zero status from vlsvns is read as "no direction". The output pair is copied in both
    // cases, so callers must test the result before using it.
    vlsvns(&n, pa, pb, &tolerance, out, &status);
    *d = {out[0], out[1]};
    return status == 0;
}

// One curve's answer. The defaults mean "along no side" with the whole interval covered, so the
// early returns of side_of leave a complete and neutral result.
struct Run {
    int32_t side = 0;
    double constant = 0.0;
    double covered[2] = {0.0, 1.0};
};

// The side test of one 2D equation; its status (0 or 1).
int32_t side_of(int32_t n, const double* c, double eps, Run* run) {
    *run = Run{};
    const Uv a = point_at(n, c, 0.0);
    Uv b = point_at(n, c, 1.0);
    Uv d;
    if (!direction(a, b, eps, &d)) {
        // A closed curve runs along no side; its chord to 0.3 only tells whether it is usable.
        b = point_at(n, c, 0.3);
        // With a closed curve the side stays 0 whatever the outcome. Status 1 means that the chord
        // to 0.3 is null or parallel to an axis; a slanted chord gives status 0.
        return !direction(a, b, eps, &d) || std::abs(d.u) <= eps || std::abs(d.v) <= eps ? 1 : 0;
    }
    // A chord with both components above eps is slanted, so the curve cannot follow an iso line
    // and the samples below are not needed.
    if (std::abs(d.u) > eps && std::abs(d.v) > eps)
        return 0;
    // Samples the curve at n - 1 equal steps after the start; n = 4 gives 1/3, 2/3 and 1. The last
    // sample is the end point, so b holds the end again when the covered interval is worked out
    // below.
    for (int32_t i = 2; i <= n; ++i) {
        b = point_at(n, c, static_cast<double>(i - 1) / static_cast<double>(n - 1));
        Uv e;
        if (!direction(a, b, eps, &e))
            return 1;
        // Both directions are unit vectors, so the cross product is the sine of the angle between
        // them. Its square root is compared with eps, which makes the test strict: eps = 1e-3 lets
        // through a sine of at most 1e-6.
        if (std::sqrt(std::abs(e.v * d.u - e.u * d.v)) > eps)
            return 0;
    }
    // Two coefficients make a segment that is straight by construction; any other count that
    // passed the samples is marked by adding 100.
    const int32_t base = n == 2 ? 0 : 100;
    const bool constant_u = std::abs(d.u) < eps, constant_v = std::abs(d.v) < eps;
    if (constant_u) {
        run->side = base + 1;
        run->constant = a.u;
    }
    if (constant_v) {
        run->side = base + 2;
        run->constant = a.v;
    }
    // Reached when a chord component equals eps exactly: it passed the slant test above but is not
    // strictly below eps here.
    if (run->side == 0)
        return 0;
    // From here on only the varying parameter counts: v when u is constant, otherwise u, taken
    // from the start and end points.
    const double from = constant_u ? a.v : a.u, to = constant_u ? b.v : b.u;
    // Running from 0 to 1 is a full side in the increasing direction, so the positive code and the
    // default interval [0, 1] already fit.
    if (std::abs(from) < eps && std::abs(to - 1.0) < eps)
        return 0;
    if (std::abs(to) < eps && std::abs(from - 1.0) < eps) {
        run->side = -run->side;
        return 0;
    }
    // A partial run keeps its interval in increasing order and puts the direction in the sign. At
    // u = 0.5 with v going from 0.8 to 0.2, the interval is [0.2, 0.8] and the side is -201. The
    // 201 and 202 codes replace both the 1 and 2 and the 101 and 102 forms.
    run->covered[0] = std::min(from, to);
    run->covered[1] = std::max(from, to);
    const int32_t partial = constant_u ? 201 : 202;
    run->side = from - to <= eps ? partial : -partial;
    return 0;
}

// A work array of labels, or nothing when the scratch allocator refuses it.
bool labels_of(int32_t list, int32_t count, db::WorkArray<int32_t>* out) {
    // An empty list succeeds without a read, leaving the array as it is.
    if (count <= 0)
        return true;
    const int32_t first = 1;
    int32_t status = 0;
    vrdcns(&list, &first, &count, out->data(), &status);
    return status == 0;
}

// The key is brought to nine characters before the comparison; 2 is the status vrdlie gives for
// any other key.
int32_t image_key_status(std::string_view key) {
    const std::string k = rt::padded(key, 9);
    return k == "IDEN_IMA1" || k == "IDEN_IMA2" ? 0 : 2;
}

// Replaces one element (a curve when curve is set, else a point) by its image under key.
int32_t replace_element(int32_t element, bool curve, const std::string& key, int32_t* root,
                        int32_t* replacement) {
    // Reads the image label first, because the equation and the support are reached through it.
    // Orientation and limits come from the element itself, not from its image, and only for a
    // curve.
    int32_t image = 0, equation = 0, support = 0, orientation = 1;
    double lower = 0.0, upper = 0.0;
    if (read_int(element, key, &image) != 0 ||
        (curve && (read_int(element, "COD_ORIEN", &orientation) != 0 ||
                   read_real(element, "DEB_PARAU", &lower) != 0 ||
                   read_real(element, "FIN_PARAU", &upper) != 0)) ||
        read_int(image, "IDEN_EQUA", &equation) != 0 || !hierarchy_root(image, &support))
        return 500;
    // The root is shared by the whole vrdlie call, 0 meaning none yet. The first element sets it
    // after its parametric dimension is checked (4 if it is not 2); later elements need only match
    // it, or the call ends with 3.
    if (*root == 0) {
        int32_t dimension = 0, status = 0;
        vrddmp(&support, &dimension, &status);
        if (status != 0)
            return 500;
        if (dimension != 2)
            return 4;
        *root = support;
    } else if (support != *root) {
        return 3;
    }
    int32_t status = 0;
    if (!curve) {
        vwrpnt(&equation, replacement, &status);
        return status == 0 ? 0 : 500;
    }
    int32_t cbl = 0;
    // The order is fixed: the CRB needs the label of the CBL, and the orientation is written on
    // the CRB. Each step runs only while the earlier ones succeeded.
    vwrcbl(&equation, &lower, &upper, &cbl, &status);
    if (status == 0)
        vwrcrb(&cbl, replacement, &status);
    if (status == 0)
        status = write_int(*replacement, "COD_ORIEN", orientation);
    return status == 0 ? 0 : 500;
}

// Rebuilds one component of vrdlie's entity over the images.
int32_t rebuild_component(int32_t component, const std::string& key, int32_t* root,
                          int32_t* rebuilt) {
    std::string tag;
    int32_t dimension = 0;
    if (read_tag(component, &tag) != 0 || read_int(component, "DIM_PARAM", &dimension) != 0)
        return 500;
    const bool curve = dimension == 1;
    if (tag == "CRB" || tag == "PNT")
        return replace_element(component, curve, key, root, rebuilt);
    // LCB and LPT are lists themselves, so the component serves as its own list. An SCR holds its
    // curves in the list under IDEN_ASSO and its parameters under IDEN_LPRM.
    int32_t parameters = 0, list = component;
    if (tag == "SCR") {
        if (read_int(component, "IDEN_LPRM", &parameters) != 0 ||
            read_int(component, "IDEN_ASSO", &list) != 0)
            return 500;
    } else if (tag != "LCB" && tag != "LPT") {
        return 1;
    }
    int32_t n = 0;
    if (read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    db::WorkArray<int32_t> elements(n), replacements(n);
    if (elements.status() != 0 || replacements.status() != 0)
        return 600;
    if (!labels_of(list, n, &elements))
        return 500;
    // The first element that fails ends the rebuild with its own status, so 3 and 4 reach the
    // caller of vrdlie unchanged.
    for (int32_t k = 0; k < n; ++k)
        if (int32_t st = replace_element(elements[k], curve, key, root, &replacements[k]); st != 0)
            return st;
    int32_t status = 0;
    if (tag == "LPT") {
        vwrlpt(&n, replacements.data(), rebuilt, &status);
        return status == 0 ? 0 : 500;
    }
    int32_t curves = 0;
    vwrlcb(&n, replacements.data(), &curves, &status);
    if (status != 0)
        return 500;
    if (tag == "LCB") {
        *rebuilt = curves;
        return 0;
    }
    // The new composite joins the rebuilt curve list to the original parameter list, which is
    // reused and not copied here.
    vwrscr(&parameters, &curves, rebuilt, &status);
    return status == 0 ? 0 : 500;
}

// Checks the key before any read, then rebuilds a single component, or each component of an LST
// and a new LST over the results. Components of an LST are not opened as lists of lists: an LST
// inside an LST gives status 1.
int32_t super_curve(int32_t entity, std::string_view key_text, int32_t* result) {
    if (int32_t st = image_key_status(key_text); st != 0)
        return st;
    const std::string key = rt::padded(key_text, 9);
    std::string tag;
    if (read_tag(entity, &tag) != 0)
        return 500;
    // One root for all components, so images must share a support across the whole LST and not
    // just within each component.
    int32_t root = 0;
    if (tag != "LST")
        return rebuild_component(entity, key, &root, result);
    int32_t n = 0;
    if (read_int(entity, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    db::WorkArray<int32_t> components(n), rebuilt(n);
    if (components.status() != 0 || rebuilt.status() != 0)
        return 600;
    if (!labels_of(entity, n, &components))
        return 500;
    for (int32_t k = 0; k < n; ++k)
        if (int32_t st = rebuild_component(components[k], key, &root, &rebuilt[k]); st != 0)
            return st;
    int32_t status = 0;
    vwrlst(&n, rebuilt.data(), result, &status);
    return status == 0 ? 0 : 500;
}

// Status -1 is a failed read or equation; status 0 with side 0 means the curve was examined and
// runs along no side.
struct ChainResult {
    int32_t status = 0;
    Run run;
};

// The side test over the constituents of the curve examined by vreccb.
ChainResult chain_side(int32_t curve, double eps) {
    ChainResult out;
    int32_t multiple = 0, n = 1;
    // UNIT_MULT equal to 2 marks a curve with constituents, read one by one by rank from 1.
    // Otherwise n stays 1 and the loop tests the curve itself.
    if (read_int(curve, "UNIT_MULT", &multiple) != 0 ||
        (multiple == 2 && read_int(curve, "NBR_CONST", &n) != 0))
        return {-1, {}};
    Run first;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t constituent = curve;
        if (multiple == 2) {
            const int32_t one = 1;
            int32_t status = 0;
            vrdcns(&curve, &k, &one, &constituent, &status);
            if (status != 0)
                return {-1, {}};
        }
        int32_t d = 0, count = 0;
        std::vector<double> coefficients;
        if (read_curve_equation(constituent, &d, &count, &coefficients) != 0 || d != 2)
            return {-1, {}};
        Run run;
        if (side_of(count, coefficients.data(), eps, &run) != 0)
            return {-1, {}};
        // One constituent off the iso lines settles the answer for the whole chain.
        if (run.side == 0)
            return {0, {}};
        std::string tag;
        if (read_tag(constituent, &tag) != 0)
            return {-1, {}};
        // COD_ORIEN is not read from an ECB, whose side keeps the sign of its equation. For the
        // other kinds it turns the sign to the direction in which the constituent is run.
        if (tag != "ECB") {
            int32_t orientation = 1;
            if (read_int(constituent, "COD_ORIEN", &orientation) != 0)
                return {-1, {}};
            run.side *= orientation;
        }
        if (k == 1)
            first = run;
        // Overwritten on each pass, so after the loop it holds the last constituent, whose end is
        // the chain's end.
        out.run = run;
    }
    // The chain starts where its first constituent starts.
    if (first.side > 0)
        out.run.covered[0] = first.covered[0];
    else
        out.run.covered[1] = first.covered[1];
    const int32_t side = out.run.side;
    // Example: partial runs [0, 0.5] and [0.5, 1], both 201, join to [0, 1] and the code drops to
    // 1; with -201 it becomes -1. Codes up to 102 already mean a full side and are left alone.
    if (eps > out.run.covered[0] && eps > 1.0 - out.run.covered[1] && std::abs(side) > 200)
        out.run.side = (std::abs(side) - 200) * (side > 0 ? 1 : -1);
    return out;
}

} // namespace
} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

void vrecc2(const int32_t* count, const double* coefficients, const double* tolerance,
            int32_t* side, double* constant, double* covered, int32_t* status) {
    rt::guard_status("VRECC2", status, 1, [&] {
        db::RoutineTrace trace("VRECC2");
        // side_of resets the run first, so all outputs are written from defined values even when
        // the status is 1.
        Run run;
        *status = side_of(*count, coefficients, *tolerance, &run);
        *side = run.side;
        *constant = run.constant;
        covered[0] = run.covered[0];
        covered[1] = run.covered[1];
        db::report_failure("VRECC2", *status);
    });
}

void vreccb(const int32_t* curve, const double* tolerance, int32_t* side, double* constant,
            double* covered, int32_t* status) {
    rt::guard_status("VRECCB", status, 100, [&] {
        db::RoutineTrace trace("VRECCB");
        *side = 0;
        *status = 0;
        // The label starts as the given curve, which is examined directly when it is already 2D;
        // for a curve in space it is replaced by the super-curve of its images.
        int32_t label = *curve, parametric = 0, spatial = 0, st = 0;
        vrddmp(&label, &parametric, &st);
        if (st == 0)
            vrddmg(&label, &spatial, &st);
        if (st != 0 || parametric != 1 || spatial < 2) {
            *status = 1;
            db::report("VRECCB", *status);
            return;
        }
        if (spatial >= 3) {
            // Statuses 1 and 2 become 1 and those above 4 become 100. Statuses 3 and 4, for images
            // on different roots or on a root that is no surface, are not failures here: the
            // status stays 0 with side 0.
            vrdlie(curve, "IDEN_IMA1", &label, &st, 9);
            if (st == 1 || st == 2)
                *status = 1;
            else if (st > 4)
                *status = 100;
            if (st != 0) {
                db::report_failure("VRECCB", *status);
                return;
            }
        }
        const ChainResult result = chain_side(label, *tolerance);
        *status = result.status;
        // The constant and interval are left as the caller had them when no side is found, so the
        // side must be tested before they are used.
        if (result.status == 0 && result.run.side != 0) {
            *side = result.run.side;
            *constant = result.run.constant;
            covered[0] = result.run.covered[0];
            covered[1] = result.run.covered[1];
        }
        db::report_failure("VRECCB", *status);
    });
}

void vrdlie(const int32_t* entity, const char* key, int32_t* result, int32_t* status, int key_len) {
    rt::guard_status("VRDLIE", status, 600, [&] {
        db::RoutineTrace trace("VRDLIE");
        int32_t out = 0;
        *status = super_curve(*entity, rt::arg_text(key, key_len), &out);
        // The work goes into a local label, so a partly built entity never reaches the caller's
        // result.
        if (*status == 0)
            *result = out;
        db::report_failure("VRDLIE", *status);
    });
}
}
