// Correction curves and corner deviation tests of the fill.
#include "fill/corrections.h"

#include <array>
#include <cmath>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "fill/contact_eval.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/control_polygons.h"
#include "platform/math/farthest_point.h"
#include "platform/math/hermite_interpolation.h"
#include "platform/math/reexpress.h"
#include "platform/system/constants.h"

namespace qrk::fill {
namespace {

// Builds polynomial curves from end values and derivatives, stores them as composite curves,
// measures how far they stray from the origin, and tests corner discrepancies against tolerances.
// For a side, the end data of each curve is adjusted and passed to correction_curve, whose stored
// label then goes to largest_distance; vrgdbh builds a single curve through the same code. The
// corner test stands apart and shares only the height function, by which sizes of cross
// derivatives become relative ones. The routines keep no state between calls.
constexpr int32_t block_vectors = 5;
constexpr int32_t max_count = math::max_coefficients;

using Block = std::array<double, 3 * max_count>;

// The height |C| sin theta of a side from its first derivative T and first cross derivative C,
// as |T x C| / |T|; 0 for a null T.
double height(const double* t, const double* c) {
    // The cross product has length |T| |C| sin theta, so dividing by |T| leaves the part of C
    // across the side. With T = (2, 0, 0) and C = (3, 4, 0) the product is (0, 0, 8) and the
    // height is 8 / 2 = 4.
    const double x = t[1] * c[2] - t[2] * c[1], y = t[2] * c[0] - t[0] * c[2],
                 z = t[0] * c[1] - t[1] * c[0];
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    return length == 0.0 ? 0.0 : std::sqrt(x * x + y * y + z * z) / length;
}

// Interpolates the end data with the lowest degree, raises the degree by k while clearing the
// added control points, then writes the records. The label in curve is meaningful only when 0 is
// returned.
int32_t correction_curve(int32_t e, int32_t na, int32_t nb, const double* range, const double* data,
                         int32_t k, int32_t* curve) {
    // With na + nb + 2 interpolation conditions, this bound keeps the curve to at most 21
    // coefficients once the k extra ones are added.
    if (k < 0 || na + nb + k >= 20 || na < 0 || nb < 0 || na >= block_vectors ||
        nb >= block_vectors)
        return 2;
    if (e < 1 || e > 3)
        return 1;
    // The interpolation wants the end vectors right behind the start vectors, without the unused
    // orders of the five-vector blocks. For e = 3 and na = 1 the end position moves from value 15
    // to value 6.
    Block block{};
    for (int32_t j = 0; j <= na; ++j)
        for (int32_t r = 0; r < e; ++r)
            block[e * j + r] = data[e * j + r];
    for (int32_t j = 0; j <= nb; ++j)
        for (int32_t r = 0; r < e; ++r)
            block[e * (na + 1 + j) + r] = data[e * (block_vectors + j) + r];
    int32_t count = 0, st = 0;
    mrpg2d(&e, range, &na, &nb, block.data(), &count, block.data(), &st);
    if (st != 0)
        return 1;
    if (k >= 1) {
        // The polygon of the curve over [c, d]: its inner points leave both ends' data alone.
        count += k;
        const double unit[2] = {0.0, 1.0};
        Block poles{};
        // Control points belong to a parameter on [0, 1], so the curve is first re-expressed from
        // [c, d] to the unit interval; mfmcb2 below undoes this once the points are changed.
        marc41(&e, &e, &count, block.data(), &range[0], &range[1], block.data(), &st);
        if (st == 0)
            cpolyg(&e, &e, &count, block.data(), poles.data(), &st);
        if (st != 0)
            return 1;
        // The derivatives up to na at the start depend only on points 0 to na, and those up to nb
        // at the end only on the last nb + 1. For na = nb = 1 and k = 2 there are six points: 2
        // and 3 are cleared, while 0, 1, 4 and 5 keep the end conditions.
        for (int32_t j = na + 1; j <= na + k; ++j)
            for (int32_t r = 0; r < e; ++r)
                poles[e * j + r] = 0.0;
        polygc(&e, &e, &count, poles.data(), block.data(), &st);
        if (st == 0)
            mfmcb2(&e, &count, block.data(), &e, unit, block.data(), range, &st);
        if (st != 0)
            return 1;
    }
    int32_t crb = 0, lcb = 0, lpr = 0;
    const int32_t one_curve = 1, two = 2;
    // The records nest, so the order matters: the curve, the list holding it, the list of its two
    // limits, then the composite curve that refers to both lists.
    semgcb(&e, &max_count, &count, block.data(), range, &crb, &st);
    if (st == 0)
        vwrlcb(&one_curve, &crb, &lcb, &st);
    if (st == 0)
        vwrlpr(&two, range, &lpr, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, curve, &st);
    return st == 0 ? 0 : 500;
}

struct Measure {
    double size = 0.0;
    double parameter = 0.0;
};

// The largest distance from the origin over the constituents of a correction curve, when it
// exceeds the size so far and the threshold, with its parameter on the curve.
int32_t largest_distance(int32_t e, int32_t curve, double threshold, double tolerance, Measure& m) {
    // The maximum found so far is carried in m from one constituent to the next, so the caller
    // must pass a fresh Measure for each curve.
    int32_t list = 0, count = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &count) != 0)
        return 500;
    const double origin[3] = {0.0, 0.0, 0.0};
    for (int32_t r = 1; r <= count; ++r) {
        int32_t constituent = 0, d = 0, n = 0;
        double limits[2] = {0.0, 0.0};
        math::SpaceCurveBlock block{};
        if (pile::read_constituents(list, r, 1, &constituent) != 0 ||
            pile::read_limits(constituent, &limits[0], &limits[1]) != 0 ||
            eval::read_curve_block(constituent, block, d, n) != eval::BlockRead::ok)
            return 500;
        if (d != e)
            return 1;
        const int32_t mode = -1, answers = 1;
        const double tpar = 1e-6, tval = 1e-6, flat = 0.001;
        int32_t found = 0, stretch = 0, st = 0;
        double local = 0.0, sub[2] = {0.0, 0.0}, largest = 0.0;
        mdpcv0(&e, &n, block.data(), limits, origin, &mode, &tpar, &tval, &flat, &answers, &found,
               &stretch, &local, sub, &largest, &st);
        if (st > 0)
            return 1;
        // Three outcomes count as an answer: a point, a stretch of parameters, or status -3. The
        // size must beat both the running maximum and the threshold, so m keeps size 0 when the
        // curve stays within a threshold of 0 or more.
        if (!(found != 0 || stretch != 0 || st == -3) || !(largest > m.size) ||
            !(largest > threshold))
            continue;
        m.size = largest;
        // When only a stretch is returned, its middle stands for it; a stretch [0.2, 0.6] gives
        // 0.4.
        if (st != -3 && found == 0)
            local = 0.5 * (sub[0] + sub[1]);
        int32_t position = 0;
        // The local parameter belongs to constituent r alone; it is converted to the parameter of
        // the whole composite curve, which the caller uses on the side.
        spsci4(&curve, &r, &local, &tolerance, &m.parameter, &position, &st);
        if (st != 0)
            return 1;
    }
    return 0;
}

int32_t side_corrections(int32_t e, int32_t side, int32_t n, const int32_t* orders,
                         const double* range, const double* data, const double* thresholds,
                         bool measure, int32_t k, int32_t* labels, double* sizes,
                         int32_t* exceeding, double* worst) {
    double tolerance = 0.0, null_space = 0.0;
    if (tol::read_real("DDPARNUL", &tolerance) != 0 || tol::read_real("DDSPANUL", &null_space) != 0)
        return 1;
    // Every entry starts at -1, even those above n, so that index 0 can mean that the position
    // curve exceeds its threshold.
    for (int32_t i = 0; i < 3; ++i)
        exceeding[i] = -1;
    for (int32_t r = 0; r < e; ++r)
        worst[r] = 0.0;
    if (n < 0 || n > 2)
        return 1;
    for (int32_t i = 0; i <= n; ++i) {
        sizes[i] = 0.0;
        labels[i] = 0;
    }
    for (int32_t i = 0; i <= n; ++i) {
        int32_t na = orders[2 * i], nb = orders[2 * i + 1];
        if (nb < 0 || k > 20)
            continue;
        // The automatic degree uses the orders as given, before one may be raised below. For na =
        // 0 and nb = 2 it is 16; na then becomes 1, the sum is 19, still accepted, and the curve
        // has 21 coefficients.
        int32_t extra = k == -1 ? 18 - (na + nb) : k;
        std::array<double, 10 * 3> ends{};
        for (int32_t v = 0; v < 10 * e && v < 10 * 3; ++v)
            ends[v] = data[10 * e * i + v];
        // Only two end positions are prescribed here, so the curve is the straight segment between
        // them; a requested extra degree is ignored.
        if (i == 0 && na == 0 && nb == 0) {
            extra = 0;
        } else if (i == 0 && na == 0) {
            na = 1;
            for (int32_t r = 0; r < e; ++r)
                ends[e + r] = 0.0;
        } else if (i == 0 && nb == 0) {
            nb = 1;
            for (int32_t r = 0; r < e; ++r)
                ends[e * (block_vectors + 1) + r] = 0.0;
        }
        // Every failure becomes 1, including 2 and 500 from the builder. Curves already written
        // keep their labels in the output.
        if (correction_curve(e, na, nb, range, ends.data(), extra, &labels[i]) != 0)
            return 1;
    }
    if (!measure)
        return 0;
    bool worst_set = false;
    for (int32_t i = 0; i <= n; ++i) {
        if (labels[i] == 0)
            continue;
        Measure m;
        if (const int32_t st = largest_distance(e, labels[i], thresholds[i], tolerance, m); st != 0)
            return st;
        sizes[i] = m.size;
        if (!(m.size > thresholds[i]))
            continue;
        exceeding[i] = i;
        const int32_t L = 1, three = 3;
        // The position curve needs only the side's point. For the others the table also holds the
        // first derivative along the side, at value 3, and the first cross derivative, at value 6,
        // from which the height is taken.
        const int32_t D[3] = {i == 0 ? 0 : 1, i == 0 ? -1 : 0, -1};
        std::array<double, 18> table{};
        int32_t st = 0;
        vrgpos(&side, &L, D, &m.parameter, &three, &tolerance, table.data(), &st);
        if (st != 0)
            return 1;
        if (!worst_set) {
            for (int32_t r = 0; r < e; ++r)
                worst[r] = table[r];
            worst_set = true;
        }
        if (i >= 1) {
            const double h = height(&table[3], &table[6]);
            // The first cross derivative grows with h and the second with its square, hence the
            // two divisors. At h = 4 a size of 0.02 becomes 0.005 for index 1 and 0.00125 for
            // index 2.
            if (h > null_space)
                sizes[i] /= i == 1 ? h : h * h;
        }
    }
    return 0;
}

int32_t corner_test(const int32_t* sides, const int32_t* orders, const double* tables,
                    const double* parameters, const double* tolerances, double* excess,
                    int32_t* flag) {
    *flag = 0;
    for (int32_t i = 0; i < 6; ++i)
        excess[i] = 0.0;
    double null_space = 0.0;
    if (tol::read_real("DDSPANUL", &null_space) != 0)
        return 100;
    for (int32_t s = 0; s < 2; ++s) {
        const int32_t order = orders[s];
        if (order < -1 || order > 2)
            return 100;
        bool out = false;
        for (int32_t j = 0; j <= order; ++j)
            for (int32_t r = 0; r < 3; ++r) {
                // The test is made component by component and not on the vector's length, so (0.9,
                // 0.9, 0) passes a tolerance of 1. A value equal to the tolerance also passes.
                const double v = std::fabs(tables[45 * s + 15 * j + r]);
                if (v > tolerances[3 * s + j]) {
                    excess[3 * s + j] = std::max(excess[3 * s + j], v);
                    out = true;
                }
            }
        if (!out)
            continue;
        *flag = 1;
        if (order < 1)
            continue;
        const int32_t L = 1, D[3] = {1, 0, -1}, three = 3;
        std::array<double, 18> table{};
        int32_t st = 0;
        vpocnt(&sides[s], &L, D, &parameters[s], &three, &null_space, table.data(), &st);
        if (st != 0)
            return 100;
        const double h = height(&table[3], &table[6]);
        // The flag is already set at this point, so a side with too small a height is still
        // reported, with its excesses left unscaled.
        if (h <= null_space)
            continue;
        excess[3 * s + 1] = excess[3 * s + 1] / h * sys::real_constant(5);
        if (order == 2)
            excess[3 * s + 2] /= h * h;
    }
    return 0;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void vrgdbh(const int32_t* e, const int32_t* orders, const double* range, const double* data,
            const int32_t* k, int32_t* curve, int32_t* status) {
    db::run_traced("VRGDBH", status, 1, [&] {
        return fill::correction_curve(*e, orders[0], orders[1], range, data, *k, curve);
    });
}

void vrgdbo(const int32_t* e, const int32_t* side, const int32_t* n, const int32_t* orders,
            const double* range, const double* data, const double* thresholds,
            const int32_t* measure, const int32_t* k, int32_t* labels, double* sizes,
            int32_t* exceeding, double* worst, int32_t* status) {
    db::run_traced("VRGDBO", status, 1, [&] {
        // The dimension is checked before the call because side_corrections clears e values of
        // worst before its own checks, and its end buffer holds ten vectors of at most three
        // reals.
        if (*e < 1 || *e > 3)
            return 1;
        return fill::side_corrections(*e, *side, *n, orders, range, data, thresholds, *measure == 1,
                                      *k, labels, sizes, exceeding, worst);
    });
}

void vrgtst(const int32_t* sides, const int32_t* orders, const double* tables,
            const double* parameters, const double* tolerances, double* excess, int32_t* flag,
            int32_t* status) {
    rt::guard_status("VRGTST", status, 100, [&] {
        genmsg("VRGTST", 6);
        *status = 0;
        *status = fill::corner_test(sides, orders, tables, parameters, tolerances, excess, flag);
    });
}
