// Arc-length re-approximation of composite curves.
#include "composite/arc_length_reapprox.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "composite/composite_building.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/approximation.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// Rebuilds a composite curve from polynomial pieces parametrised by arc length. reapproximate
// first measures the constituents to fix the cumulative length at their ends, then puts one
// constituent at a time in a static slot. While the slot is filled, approximate hands callback to
// mapfnc, whose samples come back through sample and read the slot. The resulting pieces are
// written as records and gathered in one Output, from which the new composite curve is built at
// the end. Sampling with an empty slot fails, so the slot must be set first.
constexpr int32_t max_count = math::max_coefficients;

// The constituent being re-approximated, as sscpclx samples it.
struct Constituent {
    int32_t n = 0, image_n = 0;
    std::array<double, 3 * max_count> c{};
    std::array<double, 2 * max_count> image{};
    bool has_image = false;
    int32_t hierarchy = 0;
    double lower = 0.0, upper = 0.0;
    // sample compares this with 1 to place the point but multiplies first derivatives by it, so a
    // reversed constituent has to carry -1.
    int32_t orientation = 1;
    // l0 and l1 are the cumulative lengths at the constituent's two ends; tolerance serves both
    // the arc-length search and the measuring of the new pieces.
    double l0 = 0.0, l1 = 0.0, tolerance = 0.0;
};

// Held between a positive-rank call and the releasing call, and while sscpcl
// runs.
std::optional<Constituent>& current() {
    static std::optional<Constituent> state;
    return state;
}
bool& kept() {
    static bool held = false;
    return held;
}

const int32_t three = 3, two = 2;

double curve_length(const double* c, int32_t n, double a, double b, double tolerance) {
    double length = 0.0, error = 0.0;
    int32_t code = 0;
    mcglc1(&three, &three, &n, c, &a, &b, &tolerance, &length, &error, &code);
    return length;
}

int32_t load_constituent(int32_t crb, bool images, Constituent& k) {
    int32_t d = 0;
    if (eval::read_curve_block(crb, k.c, d, k.n) != eval::BlockRead::ok ||
        pile::read_real(crb, "DEB_PARAU", &k.lower) != 0 ||
        pile::read_real(crb, "FIN_PARAU", &k.upper) != 0 ||
        pile::read_int(crb, "COD_ORIEN", &k.orientation) != 0)
        return 8;
    if (d != 3)
        return 1;
    k.has_image = false;
    if (!images)
        return 0;
    int32_t rank = 0, list = 0, count = 0, image = 0;
    if (pile::read_int(crb, "RANG_PREF", &rank) != 0 ||
        pile::read_int(crb, "IDEN_IMAG", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &count) != 0)
        return 8;
    // A preferred rank outside 1 to count, a failed fetch or an image label below 1 is no error:
    // the constituent is then approximated in space alone.
    if (rank < 1 || rank > count || pile::read_constituents(list, rank, 1, &image) != 0 ||
        image < 1)
        return 0;
    int32_t dim = 0;
    if (pile::read_int(image, "IDEN_HNOL", &k.hierarchy) != 0 ||
        eval::read_curve_block(image, k.image, dim, k.image_n) != eval::BlockRead::ok || dim != 2)
        return 8;
    // Set last, so that an image is announced once both its hierarchy and its coefficients are in
    // place.
    k.has_image = true;
    return 0;
}

// The sampled function: the constituent at cumulative length t.
int32_t sample(int32_t dimension, const double* interval, double t, int32_t order, double* values) {
    const auto& state = current();
    if (!state || t < interval[0] || t > interval[1] || order < 0 || order > 2)
        return 1;
    const Constituent& k = *state;
    const double span = k.l1 - k.l0;
    // Fraction of the length measured from the lower parameter. With l0 = 10, l1 = 14 and t = 11
    // it is 0.25, or 0.75 when the constituent runs backwards.
    const double s = k.orientation == 1 ? (t - k.l0) / span : (k.l1 - t) / span;
    const double s0 = 0.0;
    double u = 0.0;
    int32_t steps = 0, code = 0;
    // Inverts the arc length: finds the parameter u at which that fraction of the length is
    // reached.
    mposcv(&three, &three, &k.n, k.c.data(), &k.lower, &k.upper, &s0, &span, &s, &u, &k.tolerance,
           &steps, &code);
    if (code == 5)
        return 2;
    if (code != 0)
        return 5;
    const bool image = dimension == 5 && k.has_image;
    if (order == 0) {
        mpocrb(&three, &k.n, k.c.data(), &three, &u, values);
        // The image is evaluated at the same u as the space curve, which relies on the two sharing
        // one parameter. Its two values follow the three of the space point.
        if (image)
            mpocrb(&two, &k.image_n, k.image.data(), &two, &u, values + 3);
        return 0;
    }
    std::array<double, 3> d1{}, d2{}, i1{}, i2{};
    const int32_t first = 1, second = 2;
    mdrvck(&k.n, &three, k.c.data(), &first, &u, d1.data());
    mdrvck(&k.n, &three, k.c.data(), &second, &u, d2.data());
    if (image) {
        mdrvck(&k.image_n, &two, k.image.data(), &first, &u, i1.data());
        mdrvck(&k.image_n, &two, k.image.data(), &second, &u, i2.data());
    }
    const double speed = zsnorm(&three, d1.data());
    // The derivatives below divide by the speed, so a stationary point cannot be sampled; the
    // negated test also refuses a NaN.
    if (!(speed > 0.0))
        return 5;
    // Chain rule from u to arc length. For d1 = (2, 0, 0) and d2 = (4, 0, 0) the speed is 2 and
    // along is 8: the first derivative is 1 and the second 4/4 - 2*8/16 = 0. Orientation drops out
    // of the second because it would be squared. The image is divided by the speed of the space
    // curve, not its own, since t measures length in space.
    const auto write = [&](const double* a, const double* b, int32_t d, double* out) {
        if (order == 1) {
            for (int32_t e = 0; e < d; ++e)
                out[e] = a[e] / speed * k.orientation;
            return;
        }
        const double along = sc(&three, d1.data(), d2.data());
        for (int32_t e = 0; e < d; ++e)
            out[e] = b[e] / (speed * speed) - a[e] * along / std::pow(speed, 4);
    };
    write(d1.data(), d2.data(), 3, values);
    if (image)
        write(i1.data(), i2.data(), 2, values + 3);
    return 0;
}

// Goes straight to sample, without the trace and report that sscpclx adds around the same call.
void callback(const int32_t* dimension, const double* interval, const double* t,
              const int32_t* order, double* values, int32_t* status) {
    *status = sample(*dimension, interval, *t, *order, values);
}

struct Output {
    std::vector<int32_t> curves;
    // Starts with 0 and gains one entry per piece, so it stays one longer than curves, across
    // constituents too.
    std::vector<double> q{0.0};
};

int32_t approximate(const Constituent& k, int32_t max_pieces, int32_t order,
                    const double* tolerances, Output& out, int32_t* warning) {
    const bool image = k.has_image;
    // Space and image form separate groups with their own tolerance; tolerances[1] is therefore
    // needed when there is an image.
    const int32_t d = image ? 5 : 3, groups = image ? 2 : 1;
    const std::array<int32_t, 2> dims{3, 2};
    const std::array<double, 2> interval{k.l0, k.l1}, range{0.0, 1.0};
    const int32_t continuity = 2, first = 4;
    std::vector<double> blocks(static_cast<std::size_t>(d * order * max_pieces));
    std::vector<double> breaks(static_cast<std::size_t>(max_pieces + 1));
    std::vector<double> max_errors(static_cast<std::size_t>(groups * max_pieces)),
        rms(max_errors.size());
    std::vector<int32_t> counts(static_cast<std::size_t>(max_pieces));
    int32_t n = 0, code = 0;
    mapfnc(&d, &groups, dims.data(), interval.data(), callback, &continuity, &order, &max_pieces,
           &order, tolerances, range.data(), &first, &n, counts.data(), blocks.data(),
           breaks.data(), max_errors.data(), rms.data(), &code);
    // A missed tolerance still yields pieces: they are written as usual and the warning becomes
    // the final status.
    if (code == -1)
        *warning = -1;
    else if (code != 0)
        return 5;
    for (int32_t p = 0; p < n; ++p) {
        std::array<double, 3 * max_count> space{};
        std::array<double, 2 * max_count> plane{};
        const int32_t count = counts[p];
        for (int32_t j = 0; j < count; ++j)
            for (int32_t r = 0; r < d; ++r) {
                // Pieces are order coefficients apart even when counts[p] is smaller. With d = 5
                // and order = 10, coordinate 3 of coefficient 2 in piece 1 is at 3 + 5 * (2 + 10)
                // = 63 and goes to plane[4].
                const double value = blocks[r + d * (j + order * p)];
                if (r < 3)
                    space[3 * j + r] = value;
                else
                    plane[2 * j + r - 3] = value;
            }
        const double lo = 0.0, hi = 1.0;
        int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
        vwrecb(&three, &count, space.data(), &ecb, &st);
        if (st == 0)
            vwrcbl(&ecb, &lo, &hi, &cbl, &st);
        if (st == 0)
            vwrcrb(&cbl, &crb, &st);
        if (st != 0)
            return 7;
        if (image) {
            int32_t plane_ecb = 0, img = 0;
            vwrecb(&two, &count, plane.data(), &plane_ecb, &st);
            if (st == 0)
                vwrimg(&k.hierarchy, &plane_ecb, &img, &st);
            if (st != 0 || pile::write_int(crb, "IDEN_IMA1", img) != 0)
                return 7;
        }
        out.curves.push_back(crb);
        // Measured on the new piece instead of taken from l1, so the parameters match the curves
        // really written: pieces of length 2.5 and 1.5 give 0, 2.5, 4.
        out.q.push_back(out.q.back() + curve_length(space.data(), count, 0.0, 1.0, k.tolerance));
    }
    return 0;
}

int32_t reapproximate(int32_t curve, bool images, int32_t max_pieces, const double* tolerances,
                      double tolerance, int32_t rank, int32_t* result) {
    // Handled before the curve is read, so releasing needs no valid label.
    if (rank < 0) {
        if (!kept())
            return 1;
        kept() = false;
        current().reset();
        return 0;
    }
    eval::Tag tag;
    if (read_tag(curve, tag) != 0 || !tag.is("SCR"))
        return 1;
    int32_t list = 0, n = 0, order = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0)
        return 8;
    // The upper bound keeps a piece within the fixed arrays that approximate unpacks it into.
    if (tol::read_integer("ACORDMAX", &order) != 0 || order < 4 || order > max_count)
        return 5;
    if (max_pieces < 1)
        return 1;
    std::vector<int32_t> curves(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(list, 1, n, curves.data()) != 0)
        return 8;
    // lengths[i] is the cumulative length at the end of constituent i. Lengths 2, 5 and 4 give
    // constituent 3 the interval 7 to 11, which is why a single rank also needs its predecessors
    // measured.
    std::vector<double> lengths(static_cast<std::size_t>(n + 1), 0.0);
    for (int32_t i = 1; i <= n; ++i) {
        std::array<double, 3 * max_count> c{};
        int32_t d = 0, count = 0;
        double lo = 0.0, hi = 0.0;
        if (eval::read_curve_block(curves[i - 1], c, d, count) != eval::BlockRead::ok ||
            pile::read_real(curves[i - 1], "DEB_PARAU", &lo) != 0 ||
            pile::read_real(curves[i - 1], "FIN_PARAU", &hi) != 0)
            return 5;
        if (d != 3)
            return 1;
        lengths[i] = lengths[i - 1] + curve_length(c.data(), count, lo, hi, tolerance);
    }
    const int32_t start = rank < 1 ? 1 : rank;
    // Also ends the call for a composite without constituents, as start is then 1 and n is 0.
    if (start > n)
        return 1;
    Output out;
    int32_t warning = 0;
    for (int32_t i = start; i <= n; ++i) {
        Constituent k;
        if (const int32_t st = load_constituent(curves[i - 1], images, k); st != 0)
            return st;
        k.l0 = lengths[i - 1];
        k.l1 = lengths[i];
        k.tolerance = tolerance;
        // Must precede approximate, whose callback sees this static copy and not the local k.
        current() = k;
        // Leaves on the first pass with the slot still filled and result untouched.
        if (rank > 0) {
            kept() = true;
            return 0;
        }
        const int32_t st = approximate(k, max_pieces, order, tolerances, out, &warning);
        // Emptied before the status is tested, so a failed approximation leaves no constituent
        // behind.
        current().reset();
        if (st != 0)
            return st;
    }
    int32_t scr = 0;
    if (write_composite_curve(out.q, out.curves, &scr) != 0)
        return 7;
    *result = scr;
    return warning;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void sscpcl(const int32_t* curve, const int32_t* images, const int32_t* max_pieces,
            const double* tolerances, const double* length_tolerance, const int32_t* rank,
            int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SSCPCL", status, 1, [&] {
        const db::RoutineTrace trace("SSCPCL");
        *status = 0;
        *status = reapproximate(*curve, *images != 0, *max_pieces, tolerances, *length_tolerance,
                                *rank, result);
        db::report_failure("SSCPCL", *status);
    });
}

// Samples whatever constituent the slot holds; outside sscpcl that takes an earlier call with a
// positive rank, otherwise the status is 1.
void sscpclx(const int32_t* dimension, const double* interval, const double* t,
             const int32_t* order, double* values, int32_t* status) {
    qrk::rt::guard_status("SSCPCLX", status, 1, [&] {
        const db::RoutineTrace trace("SSCPCLX");
        *status = 0;
        *status = sample(*dimension, interval, *t, *order, values);
        db::report_failure("SSCPCLX", *status);
    });
}
}
