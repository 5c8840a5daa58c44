// Deviation of curves and point sets from a line, a plane or a circle.
#include "analysis/deviation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "eval/arc_length.h"
#include "eval/curve_eval.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Measures how far points, point lists and curves stray from a line, plane or circle, and stops at
// the first sample that is not strictly within tolerance. Both entry points go through
// deviation_of, which checks tag, dimension and mode and builds a unit-vector Figure. measure_one
// picks the sampler for the entity's kind; the samplers feed coordinates to Measure::add, which
// keeps the running maximum and the verdict of the latest sample. Statuses travel separately as
// return values, so leaving the tolerance is not a failure. Group members each get a fresh Measure
// and are merged in list order.
struct Figure {
    int32_t dim = 3;
    int32_t mode = 1;
    std::array<double, 3> a{};
    // Unit length once make_figure has succeeded: the direction for a 3D line, a normal in the
    // other cases. In 2D the third component stays 0.
    std::array<double, 3> n{};
    double k = 0.0;
};

// Uses the first f.dim coordinates and relies on f.n being a unit vector. The circle form vanishes
// on the circle: with A = (1, 0), n = (1, 0) and k = 1, the point (0, 1) gives nv = -1, vv = 2 and
// -1 + 1/2 * 2 = 0.
double point_deviation(const Figure& f, const double* p) {
    double nv = 0.0, vv = 0.0;
    std::array<double, 3> v{};
    for (int r = 0; r < f.dim; ++r) {
        v[r] = p[r] - f.a[r];
        nv += f.n[r] * v[r];
        vv += v[r] * v[r];
    }
    if (f.mode == 1 && f.dim == 3) {
        // |v - (n.v) n|: the difference of squares would cancel near the line.
        double across = 0.0;
        for (int r = 0; r < 3; ++r)
            across += (v[r] - nv * f.n[r]) * (v[r] - nv * f.n[r]);
        return std::sqrt(across);
    }
    // With R = 1 / |k| and rho the distance to the centre, this is |rho^2 - R^2| / (2R), close to
    // |rho - R| near the circle. There is no division by k, so k = 0 simply gives the distance to
    // a straight line.
    if (f.mode == 3)
        return std::fabs(nv + std::fabs(f.k) / 2.0 * vv);
    return std::fabs(nv);
}

struct Measure {
    double deviation = 0.0;
    bool within = true;
    // Adds a sample; false once out of tolerance.
    bool add(const Figure& f, const double* p, double tol) {
        const double e = point_deviation(f, p);
        // A NaN distance leaves the maximum unchanged, because std::max then keeps its first
        // argument, but the comparison below still counts the sample as out.
        deviation = std::max(deviation, e);
        // Strict: a sample exactly at tol is out. Only the latest verdict is kept, which is enough
        // because the sampling loops stop at the first false.
        within = e < tol;
        return within;
    }
};

// The figure's unit vector; false for a null one.
bool make_figure(int32_t dim, int32_t mode, const double* a, const double* d, double k, Figure& f) {
    double eps = 0.0;
    meps1(&eps);
    f.dim = dim;
    f.mode = mode;
    f.k = k;
    for (int r = 0; r < dim; ++r) {
        f.a[r] = a[r];
        f.n[r] = d[r];
    }
    // A 2D line is stored by its normal, d rotated by a quarter turn: d = (3, 4) gives (-4, 3) of
    // length 5, then n = (-0.8, 0.6).
    if (dim == 2 && mode == 1) {
        f.n[0] = -d[1];
        f.n[1] = d[0];
    }
    const double length = zsnorm(&dim, f.n.data());
    // Written as a negation so that a NaN length is refused too.
    if (!(length > eps))
        return false;
    // A vector that is already unit to within eps keeps its exact components.
    if (std::fabs(length - 1.0) >= eps)
        for (int r = 0; r < dim; ++r)
            f.n[r] /= length;
    return true;
}

// Leaves modes 1 and 3 in 2D, and modes 1 and 2 in 3D.
bool valid_mode(int32_t dim, int32_t mode) {
    return (dim == 2 || dim == 3) && mode >= 1 && mode <= 3 && !(mode == 3 && dim != 2) &&
           !(mode == 2 && dim != 3);
}

// The entity's dimension equals dim (an empty list has none to differ); false otherwise or
// when it cannot be read.
bool dimension_is(int32_t entity, int32_t dim) {
    int32_t d = -1, st = 0;
    vrddmg(&entity, &d, &st);
    return st == 0 && (d == dim || d == -1);
}

int32_t measure_point(int32_t label, const Figure& f, double tol, Measure& m) {
    double p[math::max_dimension];
    int32_t n = 0;
    if (pile::read_coordinates(label, math::max_dimension, &n, p) != 0 || n < f.dim)
        return 500;
    // The verdict stays in m.within for the caller; the return value only tells whether the point
    // could be read.
    m.add(f, p, tol);
    return 0;
}

int32_t measure_points(int32_t list, const Figure& f, double tol, Measure& m) {
    int32_t count = 0;
    if (pile::read_int(list, "NBR_CONST", &count) != 0)
        return 500;
    if (count < 1)
        return 3;
    std::vector<int32_t> order;
    // From the middle down to rank 1, then upwards: 5 points give 2, 1, 3, 4, 5. A single point
    // gives just 1, the max lifting 1 / 2 = 0 to 1.
    for (int32_t r = std::max(count / 2, 1); r >= 1; --r)
        order.push_back(r);
    for (int32_t r = std::max(count / 2, 1) + 1; r <= count; ++r)
        order.push_back(r);
    for (int32_t rank : order) {
        int32_t point = 0;
        if (pile::read_constituents(list, rank, 1, &point) != 0)
            return 500;
        const int32_t st = measure_point(point, f, tol, m);
        if (st != 0)
            return st;
        if (!m.within)
            break;
    }
    return 0;
}

int32_t measure_curve(int32_t crb, const Figure& f, double tol, double tol2, int32_t samples,
                      Measure& m) {
    double a = 0.0, b = 0.0, length = 0.0, error = 0.0;
    int32_t count = 0, flag = 0, st = 0;
    if (pile::read_real(crb, "DEB_PARAU", &a) != 0 || pile::read_real(crb, "FIN_PARAU", &b) != 0 ||
        pile::read_int(crb, "NBR_COEFU", &count) != 0)
        return 500;
    vlnmg0(&crb, &tol2, &length, &error, &flag, &st);
    if (st != 0)
        return 2;
    // The whole parameter list is built before the first evaluation, so an early exit saves
    // evaluations only.
    const std::vector<double> at =
        length <= tol2 ? std::vector<double>{(a + b) / 2} : curve_samples(a, b, count, samples);
    for (double t : at) {
        double p[math::max_dimension];
        int32_t d = 0;
        const int32_t zero = 0;
        mpomc2(&crb, &t, &zero, &d, p, &st);
        if (st != 0 || d < f.dim)
            return 2;
        if (!m.add(f, p, tol))
            break;
    }
    return 0;
}

int32_t measure_one(int32_t entity, const eval::Tag& tag, const Figure& f, double tol, double tol2,
                    int32_t samples, Measure& m) {
    if (tag.is("CRB"))
        return measure_curve(entity, f, tol, tol2, samples, m);
    if (tag.is("LPT"))
        return measure_points(entity, f, tol, m);
    // Every other tag is read as a point. For a group member a failure here becomes status 2 in
    // deviation_of.
    return measure_point(entity, f, tol, m);
}

// The results are preset before any check, so a refused call leaves 0 and -1. many admits the
// group kinds and excludes EPT.
int32_t deviation_of(int32_t entity, int32_t dim, const double* a, const double* d, double k,
                     double tol, double tol2, int32_t mode, int32_t samples, bool many,
                     double* deviation, int32_t* flag) {
    *deviation = 0.0;
    *flag = -1;
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0 || !valid_mode(dim, mode))
        return 1;
    const bool single = tag.is("CRB") || tag.is("PNT") || tag.is("LPT") || (!many && tag.is("EPT"));
    const bool group = many && (tag.is("LCB") || tag.is("SCR") || tag.is("LST"));
    Figure f;
    if ((!single && !group) || !make_figure(dim, mode, a, d, k, f))
        return 1;
    // The members of an LST are checked one by one in the loop below instead.
    if (!tag.is("LST") && !tag.is("EPT") && !dimension_is(entity, dim))
        return 1;
    Measure m;
    if (single) {
        const int32_t st = measure_one(entity, tag, f, tol, tol2, samples, m);
        *deviation = m.deviation;
        *flag = m.within ? -1 : 0;
        // With many set, any failure of a lone entity becomes 2, including the 3 of an empty point
        // list.
        return many && st != 0 ? 2 : st;
    }
    // A composite curve is walked through the list named by its IDEN_ASSO; other groups are their
    // own list. Without members the loop is skipped and the call succeeds with 0 and -1.
    int32_t list = entity, count = 0;
    if (tag.is("SCR") && pile::read_int(entity, "IDEN_ASSO", &list) != 0)
        return 500;
    if (pile::read_int(list, "NBR_CONST", &count) != 0)
        return 500;
    for (int32_t r = 1; r <= count; ++r) {
        int32_t member = 0;
        eval::Tag kind;
        if (pile::read_constituents(list, r, 1, &member) != 0 || eval::read_tag(member, kind) != 0)
            return 500;
        if (tag.is("LST") && (!kind.is("LPT") || !dimension_is(member, dim)))
            return 1;
        Measure one;
        if (measure_one(member, kind, f, tol, tol2, samples, one) != 0)
            return 2;
        // Results are written out after each member, so a failure further on leaves those of the
        // members already measured.
        m.deviation = std::max(m.deviation, one.deviation);
        m.within = one.within;
        *deviation = m.deviation;
        *flag = m.within ? -1 : 0;
        if (!m.within)
            break;
    }
    return 0;
}

} // namespace

std::vector<double> curve_samples(double a, double b, int32_t count, int32_t samples) {
    if (count <= 2)
        return {a, b};
    std::vector<double> at{a, b, (a + b) / 2};
    // Levels bring the size to 3, 5, 9, 17 and so on, and a started level is always finished. With
    // count = 3 and samples = 0 the budget is 12, so levels start while the size is at most 14 and
    // 17 samples result.
    const int32_t budget = samples < 1 ? 4 * count : std::max(count, samples);
    for (int64_t pieces = 2; static_cast<int64_t>(at.size()) <= budget + 2; pieces *= 2) {
        // The midpoints of the 'pieces' equal intervals of the previous level.
        for (int64_t i = 0; i < pieces; ++i)
            at.push_back(a + (b - a) * (2.0 * i + 1.0) / (2.0 * pieces));
    }
    return at;
}

} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// Passes many = false, so group kinds are refused with status 1.
void mdudpc(const int32_t* entity, const int32_t* dim, const double* a, const double* d,
            const double* k, const double* tol, const double* tol2, const int32_t* mode,
            const int32_t* samples, double* deviation, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("MDUDPC", status, 1, [&] {
        *status = deviation_of(*entity, *dim, a, d, *k, *tol, *tol2, *mode, *samples, false,
                               deviation, flag);
        qrk::db::report_failure("MDUDPC", *status);
    });
}

// Passes many = true, so an EPT is refused with status 1 although mdudpc accepts it.
void mdmdpc(const int32_t* entity, const int32_t* dim, const double* a, const double* d,
            const double* k, const double* tol, const double* tol2, const int32_t* mode,
            const int32_t* samples, double* deviation, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("MDMDPC", status, 1, [&] {
        *status = deviation_of(*entity, *dim, a, d, *k, *tol, *tol2, *mode, *samples, true,
                               deviation, flag);
        qrk::db::report_failure("MDMDPC", *status);
    });
}

} // extern "C"
