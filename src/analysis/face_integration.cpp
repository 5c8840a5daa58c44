// Mass properties of a trimmed face by boundary integration, and the integrands.
#include "analysis/face_integration.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "pile/context_read.h"
#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/substitutes.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_iso_blocks.h"
#include "platform/math/quadrature.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Turns surface integrals over a trimmed face into integrals along its boundary in the (u, v)
// plane. run_driver loads the support patch, then each boundary curve, into one static block, and
// vgauss integrates the outer integrand along the curve. That integrand cuts iso curves at the
// current boundary point and has vgausa integrate the inner integrands, which evaluate density.
// The callbacks receive only a parameter, so the block must be filled in that order and two
// computations must not overlap. close_gaps supplies straight segments where consecutive curves do
// not meet, and the exported routines scale the sums.
constexpr int32_t space = math::space_components;
constexpr int32_t plane = math::plane_components;
constexpr int32_t most = math::max_coefficients;
// The inner quadratures' precision, one per outer integrand, all alike.
constexpr double inner_precision = 1e-5;

// The area and surface kinds weigh by the length of the normal; the volume kinds are fluxes
// through the face and keep the normal's sign.
enum class Kind { area, surface_moment, surface_inertia, volume, volume_moment, volume_inertia };

// The integration block: what the driver sets up for the integrands, which the quadratures pass
// nothing but the parameter.
struct IntegrationBlock {
    // Coefficient counts of s, set by load_support only after they are known to fit the fixed-size
    // blocks.
    int32_t nu = 0, nv = 0;
    math::SpacePatchBlock s{};
    math::SpacePatchBlock su{}; // nu - 1 by nv
    math::SpacePatchBlock sv{}; // nu by nv - 1
    // Index 0 is the count in u, index 1 the count in v, for both derivative patches.
    int32_t su_counts[2] = {0, 0};
    int32_t sv_counts[2] = {0, 0};
    // Iso curves at fixed v (running in u) and at fixed u (running in v).
    math::SpaceCurveBlock s_at_v{}, su_at_v{}, sv_at_v{};
    math::SpaceCurveBlock s_at_u{}, su_at_u{}, sv_at_u{};
    // The current boundary curve (dimension 2) and its derivative, three reals apart.
    int32_t count = 0, count_less_one = 0;
    // Coefficient pairs with the constant term first. vbveri may replace them by a two-coefficient
    // segment, after which the derivative has to be rebuilt.
    std::array<double, plane * most> curve{};
    std::array<double, space * most> derivative{};
};

// One instance for the whole process, shared by the drivers and the exported integrands; whatever
// a previous face left there stays until it is overwritten.
IntegrationBlock& block() {
    static IntegrationBlock b;
    return b;
}

struct Names {
    std::string_view outer, inner_u, inner_v;
};

constexpr Names names(Kind k) {
    switch (k) {
    case Kind::area:
        return {"VFAIRE", "VFAIRP", "VFAIRQ"};
    case Kind::surface_moment:
        return {"VFBAFC", "VFBAFP", "VFBAFQ"};
    case Kind::surface_inertia:
        return {"VFINCA", "VFINCP", "VFINCQ"};
    case Kind::volume:
        return {"VFVOLU", "VFVOLP", "VFVOLQ"};
    case Kind::volume_moment:
        return {"VFBARY", "VFBARP", "VFBARQ"};
    case Kind::volume_inertia:
        return {"VFINER", "VFINRP", "VFINRQ"};
    }
    // Reached only for a value outside the enumeration, which gets empty names.
    return {};
}

// n = su x sv is left unnormalised, since its length is the area element: su = (2, 0, 0) and sv =
// (0, 3, 0) give n = (0, 0, 6) and an area density of 6. Writes 1, 3 or 6 reals depending on the
// kind, so g needs room for 6.
void density(Kind k, const double* p, const double* su, const double* sv, double* g) {
    double n[3];
    pvec(su, sv, n);
    const int32_t three = 3;
    const double x = p[0], y = p[1], z = p[2];
    switch (k) {
    case Kind::area:
        g[0] = zsnorm(&three, n);
        return;
    case Kind::surface_moment: {
        const double a = zsnorm(&three, n);
        g[0] = x * a;
        g[1] = y * a;
        g[2] = z * a;
        return;
    }
    // Component order xx, xy, yy, xz, yz, zz, with the products unsigned; vinrf0 negates them when
    // it fills the tensor.
    case Kind::surface_inertia: {
        const double a = zsnorm(&three, n);
        g[0] = (y * y + z * z) * a;
        g[1] = x * y * a;
        g[2] = (x * x + z * z) * a;
        g[3] = x * z * a;
        g[4] = y * z * a;
        g[5] = (x * x + y * y) * a;
        return;
    }
    // Flux of the position vector, whose divergence is 3, so the integral is three times the
    // volume.
    case Kind::volume:
        g[0] = x * n[0] + y * n[1] + z * n[2];
        return;
    // The field (x^2, 0, 0) has divergence 2x, so each component yields twice a first moment.
    case Kind::volume_moment:
        g[0] = x * x * n[0];
        g[1] = y * y * n[1];
        g[2] = z * z * n[2];
        return;
    // Component 0 is the flux of (0, y z^2, y^2 z), of divergence y^2 + z^2; component 1 is that
    // of (x^2 y, x y^2, 0), of divergence 4xy. The diagonal terms are at 0, 3 and 5 here, but at
    // 0, 2 and 5 in surface_inertia.
    case Kind::volume_inertia:
        g[0] = (n[1] * z + y * n[2]) * y * z;
        g[1] = (x * n[0] + y * n[1]) * x * y;
        g[2] = (x * n[0] + z * n[2]) * x * z;
        g[3] = (z * n[0] + x * n[2]) * x * z;
        g[4] = (y * n[1] + z * n[2]) * y * z;
        g[5] = (x * n[1] + y * n[0]) * x * y;
        return;
    }
}

// The density at s along the current iso line: at fixed v (across u) or at fixed u.
void inner(Kind k, bool across_u, const int32_t* ncomp, const double* s, double* values,
           int32_t* status) {
    *status = 0;
    // Relies on outer having just cut the iso curves for this direction; otherwise it would
    // evaluate those of an earlier boundary point.
    const IntegrationBlock& b = block();
    const int32_t three = space;
    double p[3] = {0, 0, 0}, su[3], sv[3];
    if (across_u) {
        // The area density does not use the point, so p stays zero and the evaluation is saved.
        if (k != Kind::area)
            mpocrb(&three, &b.nu, b.s_at_v.data(), &three, s, p);
        // Along a fixed v the polynomials run in u, hence counts [0]; the other branch runs in v
        // and takes counts [1].
        mpocrb(&three, &b.su_counts[0], b.su_at_v.data(), &three, s, su);
        mpocrb(&three, &b.sv_counts[0], b.sv_at_v.data(), &three, s, sv);
    } else {
        if (k != Kind::area)
            mpocrb(&three, &b.nv, b.s_at_u.data(), &three, s, p);
        mpocrb(&three, &b.su_counts[1], b.su_at_u.data(), &three, s, su);
        mpocrb(&three, &b.sv_counts[1], b.sv_at_u.data(), &three, s, sv);
    }
    std::array<double, 6> g{};
    density(k, p, su, sv, g.data());
    for (int32_t c = 0; c < *ncomp && c < 6; ++c)
        values[c] = g[static_cast<std::size_t>(c)];
    // The surface inertia integrands are the only inner ones that report their status here.
    if (k == Kind::surface_inertia)
        db::report(across_u ? names(k).inner_u : names(k).inner_v, *status);
}

// The quadratures take a plain function pointer and no context argument, so the kind is fixed at
// compile time, one function per kind and direction.
template <Kind K> void inner_u(const int32_t* ncomp, const double* s, double* v, int32_t* st) {
    rt::guard_status(names(K).inner_u, st, 1, [&] { inner(K, true, ncomp, s, v, st); });
}
template <Kind K> void inner_v(const int32_t* ncomp, const double* s, double* v, int32_t* st) {
    rt::guard_status(names(K).inner_v, st, 1, [&] { inner(K, false, ncomp, s, v, st); });
}

// F v' - G u' at boundary parameter t.
void outer(Kind k, qrk_math_integrand across_u, qrk_math_integrand across_v, const int32_t* ncomp,
           const double* t, double* values, int32_t* status) {
    const db::StatusReport report(names(k).outer, status, true);
    *status = 0;
    // Below this tolerance a derivative or an integration length counts as zero, and the term it
    // multiplies is skipped.
    double tol = 0.0;
    if (const int32_t st = tol::read_real("DDSPANUL", &tol); st != 0) {
        *status = st;
        return;
    }
    IntegrationBlock& b = block();
    const int32_t two = plane, three = space;
    double uv[2], duv[2];
    mpocrb(&two, &b.count, b.curve.data(), &two, t, uv);
    mpocrb(&two, &b.count_less_one, b.derivative.data(), &three, t, duv);
    // Zero-filled because either quadrature may be skipped and its term must then add nothing.
    std::array<double, 9> f{}, g{};
    const double zero = 0.0;
    double error = 0.0;
    int32_t calls = 0;
    // F and G are integrals from 0 for either sign of u and v: a loop may leave [0, 1]^2.
    if (std::abs(duv[1]) >= tol && std::abs(uv[0]) >= tol) {
        // The three iso curves at this v must be cut before vgausa runs, since inner_u reads them
        // from the block. The term is skipped when v' or u is negligible, as F v' is then
        // negligible too.
        veisov(&b.nu, &b.nv, b.s.data(), &uv[1], b.s_at_v.data());
        veisov(&b.su_counts[0], &b.su_counts[1], b.su.data(), &uv[1], b.su_at_v.data());
        veisov(&b.sv_counts[0], &b.sv_counts[1], b.sv.data(), &uv[1], b.sv_at_v.data());
        vgausa(ncomp, across_u, &zero, &uv[0], &inner_precision, f.data(), &error, &calls, status);
        // Only a positive status aborts, leaving values unwritten; a negative one is cleared below
        // and the result is used.
        if (*status > 0)
            return;
    }
    if (std::abs(duv[0]) >= tol && std::abs(uv[1]) >= tol) {
        // Same scheme in the other direction: curves at this u, integrated in v from 0 to the
        // boundary point.
        veisou(&b.nu, &b.nv, b.s.data(), &uv[0], b.s_at_u.data());
        veisou(&b.su_counts[0], &b.su_counts[1], b.su.data(), &uv[0], b.su_at_u.data());
        veisou(&b.sv_counts[0], &b.sv_counts[1], b.sv.data(), &uv[0], b.sv_at_u.data());
        vgausa(ncomp, across_v, &zero, &uv[1], &inner_precision, g.data(), &error, &calls, status);
        if (*status > 0)
            return;
    }
    *status = 0;
    // By Green's theorem the loop integral of F dv - G du is twice the integral of the density, as
    // F_u and G_v both equal it. For a flat unit square, F = u and G = v: the edges u = 1 and v =
    // 1 give 1 each, the edges on the axes 0, so the sum is 2.
    for (int32_t c = 0; c < *ncomp && c < 9; ++c)
        values[c] =
            f[static_cast<std::size_t>(c)] * duv[1] - g[static_cast<std::size_t>(c)] * duv[0];
}

template <Kind K> void outer_of(const int32_t* ncomp, const double* t, double* v, int32_t* st) {
    rt::guard_status(names(K).outer, st, 1,
                     [&] { outer(K, inner_u<K>, inner_v<K>, ncomp, t, v, st); });
}

// Point at t of a plane curve block.
void curve_point(int32_t count, const double* c, double t, double* p) {
    const int32_t two = plane;
    mpocrb(&two, &count, c, &two, &t, p);
}

// The driver's failure statuses.
struct Codes {
    // In order: the label is not a face, its support cannot be used, a coefficient count is out of
    // range, a boundary record cannot be read.
    int32_t bad_label, no_support, small, unreadable;
    bool quadrature_own; // the vgauss status itself, else 1
    bool printed;        // failures printed through vforma
};

// Surface drivers use other numbers for the same failures and replace any quadrature status by 1,
// so callers cannot read the two families alike.
constexpr Codes plain_codes{1, 500, 2, 500, true, true};
constexpr Codes surface_codes{2, 3, 4, 3, false, false};

struct Driver {
    std::string_view name;
    Kind kind;
    int32_t ncomp;
    qrk_math_integrand integrand;
    Codes codes;
    // When false, r is never dereferenced, which lets vlafac pass a null pointer.
    bool uses_r;
    bool gap_is_precision; // gap tolerance: the precision, else DDSPANUL
};

// A failure the driver stops on: its status, printed when the driver prints.
struct Failure {
    int32_t status;
};

// Reads the support into the block, translated by -r, and builds S_u and S_v.
int32_t load_support(const Driver& d, int32_t face, const double* r, int32_t* orientation) {
    const Codes& c = d.codes;
    // The sign test comes first, so record_kind is not called with a zero or negative label.
    if (face <= 0 || pile::record_kind(face) != pile::FAC_LOCAL)
        return c.bad_label;
    int32_t skew = 0, equation = 0;
    *orientation = 0;
    vlrfa1(&face, &skew, orientation, &equation);
    if (equation <= 0)
        return c.no_support;
    int32_t nu = 0, nv = 0, dim = 0;
    if (pile::read_int(equation, "NBR_COEFU", &nu) != 0 ||
        pile::read_int(equation, "NBR_COEFV", &nv) != 0 ||
        pile::read_int(equation, "DIM_ESPAC", &dim) != 0 || dim != space)
        return c.no_support;
    // Must come before vlrcar, which fills a block sized for most by most. Fewer than 2
    // coefficients in a direction would leave no derivative; too many return the same code.
    if (nu < 2 || nv < 2 || nu > most || nv > most)
        return c.small;
    IntegrationBlock& b = block();
    int32_t ru = 0, rv = 0;
    vlrcar(&equation, &ru, &rv, b.s.data());
    // The counts delivered with the coefficients must agree with those just validated.
    if (ru != nu || rv != nv)
        return c.no_support;
    b.nu = nu;
    b.nv = nv;
    // A translation changes only the constant term, the first three reals of the block. Taking -r
    // here makes every density relative to r and leaves S_u and S_v unaffected.
    if (d.uses_r)
        for (int k = 0; k < space; ++k)
            b.s[static_cast<std::size_t>(k)] -= r[k];
    const int32_t counts[2] = {nu, nv}, one = 1, two = 2;
    // The last argument selects the direction: 1 derives in u, 2 in v. Each call also fills the
    // counts that later evaluations use.
    vderiv(counts, b.s.data(), b.su_counts, b.su.data(), &one);
    vderiv(counts, b.s.data(), b.sv_counts, b.sv.data(), &two);
    return 0;
}

// Reads one element's boundary curve into the block and its limits.
int32_t load_element(const Driver& d, int32_t frontier, int32_t j, int32_t* sense, double* a,
                     double* bnd) {
    int32_t edge = 0, curve = 0;
    *sense = 0;
    vlrdo2(&frontier, &j, sense, &edge, &curve);
    // sense is later used as a multiplier and to pick the starting end, so nothing but 1 and -1
    // may pass.
    if (edge <= 0 || curve <= 0 || (*sense != 1 && *sense != -1))
        return d.codes.unreadable;
    int32_t code = 0, equation = 0;
    *a = 0.0;
    *bnd = 0.0;
    vlrar1(&edge, &code, &equation, a, bnd);
    if (equation <= 0)
        return d.codes.unreadable;
    int32_t dim = 0, n = 0;
    // The bound on n protects the fixed-size curve array that vlrcnd fills next.
    if (pile::read_int(curve, "DIM_ESPAC", &dim) != 0 ||
        pile::read_int(curve, "NBR_COEFU", &n) != 0 || dim != plane || n < 1 || n > most)
        return d.codes.unreadable;
    IntegrationBlock& b = block();
    int32_t rd = 0, rn = 0;
    vlrcnd(&curve, &rd, &rn, b.curve.data());
    if (rd != plane || rn != n)
        return d.codes.unreadable;
    b.count = n;
    const int32_t two = plane;
    b.count_less_one = 0;
    // The derivative must always match the curve in the block, since outer combines both at the
    // same parameter.
    derivc(&two, &b.count, b.curve.data(), &b.count_less_one, b.derivative.data());
    return 0;
}

// Integrates the current block from a to b and adds factor x the result.
int32_t integrate(const Driver& d, double a, double bnd, double precision, double factor,
                  double* sums) {
    std::array<double, 9> result{};
    double error = 0.0;
    int32_t calls = 0, st = 0;
    vgauss(&d.ncomp, d.integrand, &a, &bnd, &precision, result.data(), &error, &calls, &st);
    // Thrown rather than returned, to leave the nested element loops at once; measure catches it.
    // As in outer, only positive statuses count as failures.
    if (st > 0)
        throw Failure{d.codes.quadrature_own ? st : 1};
    for (int32_t c = 0; c < d.ncomp; ++c)
        sums[c] += factor * result[static_cast<std::size_t>(c)];
    return 0;
}

int32_t run_driver(const Driver& d, int32_t face, const double* r, double precision, double* sums,
                   int32_t* orientation) {
    // Callers scale and store the sums even after a failure, and some pass uninitialised arrays,
    // so they are cleared before the first possible return.
    for (int32_t c = 0; c < d.ncomp; ++c)
        sums[c] = 0.0;
    double tol = 0.0;
    if (tol::read_real("DDSPANUL", &tol) != 0)
        return d.codes.unreadable;
    if (const int32_t st = load_support(d, face, r, orientation); st != 0)
        return st;
    const double gap = d.gap_is_precision ? precision : tol;
    // Reversing a loop flips the sign of its sum. The area applies the face orientation arc by
    // arc, vcdgf0 and vinrf0 apply it once at the end, and the volume kinds leave it out.
    const double arc_factor = d.kind == Kind::area ? *orientation : 1.0;
    int32_t frontiers = 0;
    vlrfa2(&face, &frontiers);
    if (frontiers < 1)
        return d.codes.unreadable;
    IntegrationBlock& b = block();
    // Each frontier is a closed loop of its own and they are simply added, so a hole subtracts by
    // running the opposite way.
    for (int32_t i = 1; i <= frontiers; ++i) {
        int32_t frontier = 0;
        vlrfa3(&face, &i, &frontier);
        if (frontier <= 0)
            return d.codes.unreadable;
        int32_t elements = 0;
        vlrdo1(&frontier, &elements);
        if (elements < 1)
            return d.codes.unreadable;
        // State that vbveri carries between calls, reset for each frontier: the loop's start (us,
        // vs), the ends p and q of the last curve examined, and e, where the path has got to.
        double us = 0.0, vs = 0.0, p[2] = {0, 0}, q[2] = {0, 0}, e[2] = {0, 0};
        int32_t pending = 0, segment = 0, calls = 0;
        for (int32_t j = 1; j <= elements; ++j) {
            int32_t sense = 0;
            double a = 0.0, bnd = 0.0;
            if (const int32_t st = load_element(d, frontier, j, &sense, &a, &bnd); st != 0)
                return st;
            // An arc with a negligible parameter range is not integrated, but still goes to vbveri
            // so that the path's end point is kept up to date.
            if (std::abs(bnd - a) >= tol)
                integrate(d, a, bnd, precision, sense * arc_factor, sums);
            const int32_t two = plane;
            ++calls;
            // Called after the arc is integrated because it may overwrite the curve, its limits
            // and its sense with a closing segment.
            vbveri(&two, &b.count, b.curve.data(), &us, &vs, p, q, e, &pending, &a, &bnd, &gap,
                   &sense, &calls, &j, &elements, &segment);
            // Runs once for each segment handed back. A gap before the last curve can take two
            // passes: one segment leading to that curve, one back to the loop's start.
            while (segment == 1 && std::abs(bnd - a) >= tol) {
                // The curve is now a segment, so the derivative of the old arc no longer applies.
                derivc(&two, &b.count, b.curve.data(), &b.count_less_one, b.derivative.data());
                integrate(d, a, bnd, precision, sense * arc_factor, sums);
                ++calls;
                vbveri(&two, &b.count, b.curve.data(), &us, &vs, p, q, e, &pending, &a, &bnd, &gap,
                       &sense, &calls, &j, &elements, &segment);
            }
        }
    }
    return 0;
}

void print_failure(std::string_view name, int32_t status, int32_t label) {
    // The message takes the absolute value, while the caller still receives the signed status.
    const int32_t code = std::abs(status);
    vforma(name.data(), &code, &label, nullptr, nullptr, static_cast<int>(name.size()), 0);
}

// The driver's status; orientation out: the face's COD_ORIEN (0 when unread).
int32_t measure(const Driver& d, int32_t face, const double* r, double precision, double* sums,
                int32_t* orientation = nullptr) {
    int32_t status = 0, cod_orien = 0;
    bool quadrature = false;
    try {
        // Sums gathered before a failure are not reset, so after a non-zero status they may cover
        // only part of the boundary.
        status = run_driver(d, face, r, precision, sums, &cod_orien);
    } catch (const Failure& f) {
        status = f.status;
        quadrature = true;
    }
    // Quadrature failures are not printed here; the other failures are, for drivers whose codes
    // ask for it.
    if (status != 0 && d.codes.printed && !quadrature)
        print_failure(d.name, status, face);
    if (orientation != nullptr)
        *orientation = cod_orien;
    return status;
}

// No reference point and gaps judged by the precision; the surface drivers below judge them by
// DDSPANUL instead.
constexpr Driver area_driver{"VLAFAC",    Kind::area, 1,   outer_of<Kind::area>,
                             plain_codes, false,      true};
constexpr Driver moment_driver{
    "VCDGF0", Kind::surface_moment, 3, outer_of<Kind::surface_moment>, surface_codes, true, false};
constexpr Driver inertia_driver{
    "VINRF0", Kind::surface_inertia, 6, outer_of<Kind::surface_inertia>, surface_codes, true,
    false};
constexpr Driver volume_driver{"VLVFAC",    Kind::volume, 1,   outer_of<Kind::volume>,
                               plain_codes, true,         true};
constexpr Driver barycentre_driver{
    "VLBFAC", Kind::volume_moment, 3, outer_of<Kind::volume_moment>, plain_codes, true, true};
constexpr Driver volume_inertia_driver{
    "VIVFAC", Kind::volume_inertia, 6, outer_of<Kind::volume_inertia>, plain_codes, true, true};

template <typename Body> void run(const Driver& d, int32_t* status, Body&& body) noexcept {
    rt::guard_status(d.name, status, d.codes.unreadable, [&] {
        *status = 0;
        *status = body();
    });
}

// Gap closing; see vbveri.
void close_gaps(int32_t* count, double* c, double* us, double* vs, double* p, double* q, double* e,
                int32_t* pending, double* lower, double* upper, double tol, int32_t* sense,
                int32_t calls, int32_t element, int32_t elements, int32_t* segment) {
    // Start and end follow the direction of travel, so with sense -1 the curve starts at its upper
    // limit.
    const double start_t = *sense == 1 ? *lower : *upper;
    const double end_t = *sense == 1 ? *upper : *lower;
    // Replaces the curve by from + t (du, dv) on [0, 1], run forwards. A gap from (0.5, 0) to
    // (0.6, 0) becomes the coefficients (0.5, 0) and (0.1, 0). Since c is overwritten, the ends of
    // the old curve must be evaluated beforehand.
    auto hand_back = [&](const double* from, double du, double dv) {
        *count = 2;
        c[0] = from[0];
        c[1] = from[1];
        c[2] = du;
        c[3] = dv;
        *lower = 0.0;
        *upper = 1.0;
        *sense = 1;
    };
    // Compares the coordinates separately, so the tolerance is a square box and a difference of
    // exactly tol still counts as touching.
    auto apart = [&](const double* a, double bu, double bv) {
        return std::abs(a[0] - bu) > tol || std::abs(a[1] - bv) > tol;
    };
    // First curve of a loop: its start is remembered for the final closure and there is nothing
    // before it to compare with.
    if (calls == 1) {
        *segment = 0;
        curve_point(*count, c, start_t, p);
        *us = p[0];
        *vs = p[1];
        curve_point(*count, c, end_t, q);
        e[0] = q[0];
        e[1] = q[1];
        *pending = 0;
        return;
    }
    // Second segment of the last curve, from its end back to the loop's start. q still holds that
    // end, because this branch returns before q is recomputed.
    if (*pending != 0) {
        *pending = 0;
        *segment = 1;
        const double from[2] = {e[0], e[1]};
        hand_back(from, *us - q[0], *vs - q[1]);
        return;
    }
    curve_point(*count, c, start_t, p);
    curve_point(*count, c, end_t, q);
    const bool last = element == elements;
    // The curve continues the path, so the end moves on. Only after the last element is the path
    // compared with the loop's start.
    if (!apart(e, p[0], p[1])) {
        e[0] = q[0];
        e[1] = q[1];
        if (last) {
            if (apart(e, *us, *vs)) {
                const double from[2] = {e[0], e[1]};
                hand_back(from, *us - e[0], *vs - e[1]);
                *segment = 1;
            } else {
                *segment = 0;
            }
        }
        return;
    }
    // The gap in front of the last curve uses up this call, so the closure is left to the next
    // one.
    if (last)
        *pending = 1;
    const double from[2] = {e[0], e[1]};
    const double to[2] = {p[0], p[1]};
    hand_back(from, to[0] - from[0], to[1] - from[1]);
    // With segment 0 a real arc was examined: its end becomes the path's end and the segment is
    // offered. With segment 1 the curve was the segment just integrated, so clearing the flag ends
    // the driver's loop and e stays at the arc's end.
    if (*segment == 0) {
        e[0] = q[0];
        e[1] = q[1];
        *segment = 1;
    } else {
        *segment = 0;
    }
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void vlafac(const int32_t* face, const double* precision, double* area, int32_t* status) {
    run(area_driver, status, [&] {
        // Halves the Green sum, which counts the area twice: 2 for a flat unit square gives 1.
        double sum = 0.0;
        const int32_t st = measure(area_driver, *face, nullptr, *precision, &sum);
        *area = 0.5 * sum;
        return st;
    });
}

void vcdgf0(const int32_t* face, const double* r, const double* precision, double* moment,
            int32_t* status) {
    run(moment_driver, status, [&] {
        double sums[3];
        int32_t orientation = 0;
        const int32_t st = measure(moment_driver, *face, r, *precision, sums, &orientation);
        // Read after measure, which fills it in. If the support could not be read it is 0 and the
        // moment comes out as zero.
        const double factor = 0.5 * orientation;
        for (int k = 0; k < 3; ++k)
            moment[k] = factor * sums[k];
        return st;
    });
}

void vinrf0(const int32_t* face, const double* r, const double* precision, double* tensor,
            int32_t* status) {
    run(inertia_driver, status, [&] {
        double s[6];
        int32_t orientation = 0;
        const int32_t st = measure(inertia_driver, *face, r, *precision, s, &orientation);
        const double f = 0.5 * orientation;
        // Symmetric, so row or column order makes no difference. Diagonal terms come from s[0],
        // s[2] and s[5]; the products of inertia are negated.
        const double t[9] = {s[0], -s[1], -s[3], -s[1], s[2], -s[4], -s[3], -s[4], s[5]};
        for (int k = 0; k < 9; ++k)
            tensor[k] = f * t[k];
        return st;
    });
}

void vlvfac(const int32_t* face, const double* r, const double* precision, double* volume,
            int32_t* status) {
    run(volume_driver, status, [&] {
        double sum = 0.0;
        // The divisor 6 is 2 from Green's theorem times 3 from the divergence of the position. One
        // face gives the signed volume of the cone from r to it, so the faces of a closed skin add
        // up to its volume.
        const int32_t st = measure(volume_driver, *face, r, *precision, &sum);
        *volume = sum / 6.0;
        return st;
    });
}

void vlbfac(const int32_t* face, const double* r, const double* precision, double* moment,
            int32_t* status) {
    run(barycentre_driver, status, [&] {
        double sums[3];
        const int32_t st = measure(barycentre_driver, *face, r, *precision, sums);
        // One half from Green's theorem and one half from the divergence 2x. The result is a first
        // moment, not yet divided by the volume.
        for (int k = 0; k < 3; ++k)
            moment[k] = 0.25 * sums[k];
        return st;
    });
}

void vivfac(const int32_t* face, const double* r, const double* precision, double* tensor,
            int32_t* status) {
    run(volume_inertia_driver, status, [&] {
        double s[6];
        const int32_t st = measure(volume_inertia_driver, *face, r, *precision, s);
        // Products have divergence 4xy, hence 1/4 times 1/2 = 1/8; the diagonal terms need only
        // the 1/2. The indices follow the volume_inertia order, so s[2] is a product and s[3] a
        // diagonal term.
        const double xy = -s[1] / 8.0, xz = -s[2] / 8.0, yz = -s[4] / 8.0;
        const double t[9] = {0.5 * s[0], xy, xz, xy, 0.5 * s[3], yz, xz, yz, 0.5 * s[5]};
        for (int k = 0; k < 9; ++k)
            tensor[k] = t[k];
        return st;
    });
}

// The caller must keep us to pending and segment unchanged between calls of one loop, start calls
// at 1, and give coefficients room for four reals. For a dimension other than 2 nothing is
// changed, though segment is still reported.
void vbveri(const int32_t* dimension, int32_t* count, double* coefficients, double* us, double* vs,
            double* p, double* q, double* e, int32_t* pending, double* lower, double* upper,
            const double* tolerance, int32_t* sense, const int32_t* calls, const int32_t* element,
            const int32_t* elements, int32_t* segment) {
    qrk::rt::guard_void("VBVERI", 1, [&] {
        if (*dimension == plane)
            close_gaps(count, coefficients, us, vs, p, q, e, pending, lower, upper, *tolerance,
                       sense, *calls, *element, *elements, segment);
        qrk::db::report("VBVERI", *segment);
    });
}

// The exported integrands read the static block, so they give meaningful values only for the face
// and curve loaded last.
void vfaire(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::area>(n, t, v, st);
}
// Needs the iso curves at fixed v, which the outer integrand cuts before integrating in u.
void vfairp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::area>(n, s, v, st);
}
// Counterpart at fixed u; its iso curves are a separate set, so the two directions do not
// overwrite each other.
void vfairq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::area>(n, s, v, st);
}
void vfbafc(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::surface_moment>(n, t, v, st);
}
void vfbafp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::surface_moment>(n, s, v, st);
}
void vfbafq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::surface_moment>(n, s, v, st);
}
// Expects 6 components, in the order that vinrf0 unpacks.
void vfinca(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::surface_inertia>(n, t, v, st);
}
void vfincp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::surface_inertia>(n, s, v, st);
}
void vfincq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::surface_inertia>(n, s, v, st);
}
void vfvolu(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::volume>(n, t, v, st);
}
void vfvolp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::volume>(n, s, v, st);
}
void vfvolq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::volume>(n, s, v, st);
}
void vfbary(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::volume_moment>(n, t, v, st);
}
void vfbarp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::volume_moment>(n, s, v, st);
}
void vfbarq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::volume_moment>(n, s, v, st);
}
// Also 6 components, but ordered as vivfac unpacks them, so it cannot be exchanged with vfinca.
void vfiner(const int32_t* n, const double* t, double* v, int32_t* st) {
    outer_of<Kind::volume_inertia>(n, t, v, st);
}
void vfinrp(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_u<Kind::volume_inertia>(n, s, v, st);
}
void vfinrq(const int32_t* n, const double* s, double* v, int32_t* st) {
    inner_v<Kind::volume_inertia>(n, s, v, st);
}
}
