// Discontinuity breaks of a composite curve.
#include "composite/discontinuity_breaks.h"

#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "eval/composite_derivatives.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// The evaluators return at most this many reals.
using math::max_dimension;

using Values = std::array<double, max_dimension>;

// Whether joint t is a break, or the failing evaluation's status.
using JointTest = std::function<int32_t(double t, bool* is_break)>;

// Euclidean distance over the first d entries; d must not exceed the size of Values, which
// curve_dimension checks.
double distance(int32_t d, const Values& a, const Values& b) {
    double sum = 0.0;
    for (int32_t e = 0; e < d; ++e)
        sum += (a[e] - b[e]) * (a[e] - b[e]);
    return std::sqrt(sum);
}

// Writes a new parameter list holding the first value, the interior joints that test accepts, and
// the last value. With values 0, 1, 2, 3 and a break at 2 only, the list is 0, 2, 3. *list is set
// only on success.
int32_t collect_breaks(int32_t curve, const JointTest& test, int32_t* list) {
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 || !tag.is("SCR"))
        return 1;
    int32_t parameters = 0, m = 0;
    if (const int32_t st = pile::read_int(curve, "IDEN_LPRM", &parameters); st != 0)
        return st;
    if (const int32_t st = pile::read_int(parameters, "NBR_PARAM", &m); st != 0)
        return st;
    if (m < 1)
        return 1;
    db::WorkArray<double> values(m);
    if (values.status() != 0)
        return values.status();
    if (const int32_t st = pile::read_parameters(parameters, 1, m, values.data()); st != 0)
        return st;
    std::vector<double> kept{values[0]};
    // The two ends are skipped: they have a curve on one side only, so there is nothing to
    // compare.
    for (int32_t k = 1; k + 1 < m; ++k) {
        bool is_break = false;
        if (const int32_t st = test(values[k], &is_break); st != 0)
            return st;
        if (is_break)
            kept.push_back(values[k]);
    }
    // With a single value, first and last are the same entry, and this test stops it from being
    // written twice.
    if (m > 1)
        kept.push_back(values[m - 1]);
    const int32_t count = static_cast<int32_t>(kept.size());
    int32_t label = 0, status = 0;
    vwrlpr(&count, kept.data(), &label, &status);
    if (status != 0)
        return status;
    *list = label;
    return 0;
}

// Takes the dimension of the first constituent for the whole curve. The upper bound matters
// because the evaluators' results are held in fixed arrays of max_dimension reals.
int32_t curve_dimension(int32_t curve, int32_t* d) {
    int32_t lcb = 0, first = 0;
    if (const int32_t st = pile::read_int(curve, "IDEN_ASSO", &lcb); st != 0)
        return st;
    if (const int32_t st = pile::read_constituents(lcb, 1, 1, &first); st != 0)
        return st;
    if (const int32_t st = pile::read_int(first, "DIM_ESPAC", d); st != 0)
        return st;
    return *d >= 1 && *d <= max_dimension ? 0 : 1;
}

// Compares evaluations on the two sides of each joint, told apart by the sign of the offset e from
// meps1. The order 2 values are compared only when second is set.
int32_t derivative_breaks(int32_t curve, double tolerance, bool second, int32_t* list) {
    double e = 0.0;
    meps1(&e);
    int32_t d = 0;
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 || !tag.is("SCR"))
        return 1;
    if (const int32_t st = curve_dimension(curve, &d); st != 0)
        return st;
    // Squares are compared with squares: a tolerance of 0.1 gives 0.01, and a gap of 0.2 gives
    // 0.04, a break. The sign of the tolerance therefore has no effect.
    const double limit = tolerance * tolerance;
    const JointTest test = [&](double t, bool* is_break) {
        Values before{}, after{};
        const double left = -e, right = e;
        int32_t status = 0;
        sdrscr(&curve, &t, &left, before.data(), &status);
        if (status == 0)
            sdrscr(&curve, &t, &right, after.data(), &status);
        if (status != 0)
            return status;
        const double gap = distance(d, before, after);
        *is_break = gap * gap > limit;
        // The second pair is evaluated only if the first comparison found no break, since one
        // difference is enough.
        if (second && !*is_break) {
            const int32_t two = 2;
            sdnscr(&curve, &t, &left, &two, before.data(), &status);
            if (status == 0)
                sdnscr(&curve, &t, &right, &two, after.data(), &status);
            if (status != 0)
                return status;
            const double gap2 = distance(d, before, after);
            *is_break = gap2 * gap2 > limit;
        }
        return 0;
    };
    return collect_breaks(curve, test, list);
}

// Whether the one-sided values of order j differ beyond their tolerance.
using OrderTest =
    std::function<bool(int32_t j, int32_t d, const Values& before, const Values& after)>;

// Breaks of orders 0 to n, the sides at -offset and +offset: a joint enters at the first order
// whose one-sided values differ.
int32_t order_breaks(int32_t curve, int32_t n, double offset, const OrderTest& differ,
                     int32_t* list) {
    // The kind is tested before curve_dimension, which would otherwise follow IDEN_ASSO on a
    // record of another kind; collect_breaks tests it only later.
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 || !tag.is("SCR"))
        return 1;
    int32_t d = 0;
    if (const int32_t st = curve_dimension(curve, &d); st != 0)
        return st;
    const JointTest test = [&](double t, bool* is_break) {
        const double left = -offset, right = offset;
        // Orders rise from 0 and the loop ends at the first difference, so higher orders are not
        // evaluated at a joint already known to be a break.
        for (int32_t j = 0; j <= n; ++j) {
            Values before{}, after{};
            int32_t status = 0;
            sdnscr(&curve, &t, &left, &j, before.data(), &status);
            if (status == 0)
                sdnscr(&curve, &t, &right, &j, after.data(), &status);
            if (status != 0)
                return status;
            if (differ(j, d, before, after)) {
                *is_break = true;
                return 0;
            }
        }
        *is_break = false;
        return 0;
    };
    return collect_breaks(curve, test, list);
}

} // namespace

int32_t tangent_breaks(int32_t curve, double position, double angle, int32_t* list) {
    // The chord that an angle in degrees cuts on a unit circle: 60 gives 2 sin 30 = 1. Two vectors
    // of equal length L at that angle differ by chord times L, so the test below needs no arc
    // cosine.
    const double chord = 2.0 * std::sin(angle * std::acos(-1.0) / 360.0);
    const OrderTest differ = [&](int32_t j, int32_t d, const Values& before, const Values& after) {
        if (j == 0)
            return distance(d, before, after) > position;
        // Scaling by the shorter vector makes the test relative to size, but a jump in length also
        // counts: parallel vectors of lengths 1 and 3 differ by 2, a break at 60 degrees. If one
        // is zero and the other is not, the joint is a break; if both are zero it is not.
        const Values zero{};
        return distance(d, before, after) >
               chord * std::min(distance(d, before, zero), distance(d, after, zero));
    };
    // position has two roles: the tolerance on the gap at order 0, and the offset at which the two
    // sides are evaluated.
    return order_breaks(curve, 1, position, differ, list);
}

} // namespace qrk::composite

using namespace qrk::composite;

extern "C" {

void sscdc1(const int32_t* curve, const double* tolerance, int32_t* list, int32_t* status) {
    qrk::db::run_traced("SSCDC1", status, 1,
                        [&] { return derivative_breaks(*curve, *tolerance, false, list); });
}

void sscdc2(const int32_t* curve, const double* tolerance, int32_t* list, int32_t* status) {
    qrk::db::run_traced("SSCDC2", status, 1,
                        [&] { return derivative_breaks(*curve, *tolerance, true, list); });
}

void sscdcn(const int32_t* curve, const int32_t* order, const double* tolerances, int32_t* list,
            int32_t* status) {
    qrk::db::run_traced("SSCDCN", status, 1, [&] {
        // Nothing is read for a negative order, not even the side offset.
        if (*order < 0)
            return 1;
        const OrderTest differ = [&](int32_t j, int32_t d, const Values& before,
                                     const Values& after) {
            // The tolerance is absolute and chosen by order, so the caller's array must hold
            // *order + 1 values.
            return distance(d, before, after) > tolerances[j];
        };
        // The first tolerance is also the side offset, so changing it moves the evaluation points
        // of every order.
        return order_breaks(*curve, *order, tolerances[0], differ, list);
    });
}
}
