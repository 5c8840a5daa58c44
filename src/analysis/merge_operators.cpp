// Merge operators on aggregate curves.
#include "analysis/merge_operators.h"

#include <array>
#include <cmath>
#include <vector>

#include "analysis/continuity_operators.h"
#include "eval/operator_road.h"
#include "eval/reversal_operator.h"
#include "pile/context_read.h"
#include "platform/database/codes.h"
#include "platform/database/conversion_support.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using eval::carries_error;
using eval::error_result;

constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
constexpr int32_t other_failure = 15000;
// The negative codes are warnings written on a merged curve that is still returned, whereas the
// positive ones above replace the result.
constexpr int32_t speeds_not_matched = -10000;
constexpr int32_t two_junctions = -12021;

// An aggregate curve read: its constituents and parameters.
struct Aggregate {
    // n constituents go with n + 1 parameters: constituent k runs from parameters[k] to
    // parameters[k + 1], so three constituents have four parameters. read_aggregate enforces this,
    // and the index arithmetic in merge relies on it.
    std::vector<int32_t> constituents;
    std::vector<double> parameters;
};

// A curve without constituents is refused, so callers may take the first and last ones untested.
// After a false return, out may be partly filled.
bool read_aggregate(int32_t curve, Aggregate* out) {
    int32_t list = 0, parameters = 0;
    wdracv(&curve, &list, &parameters);
    if (carries_error(curve))
        return false;
    const int32_t n = wdnsizc(list);
    if (carries_error(list) || n < 1 || wdnsizc(parameters) != n + 1)
        return false;
    out->constituents.resize(static_cast<std::size_t>(n));
    out->parameters.resize(static_cast<std::size_t>(n + 1));
    const int32_t first = 1;
    wdrlis(&list, &first, &n, out->constituents.data());
    wdrfltc(parameters, 1, n + 1, out->parameters.data());
    return !carries_error(list) && !carries_error(parameters);
}

// The speed at the junction end of a constituent: its derivative norm per unit of the aggregate's
// parameter. at_end: the constituent's end in the aggregate's direction of travel.
bool junction_speed(int32_t constituent, double span, bool at_end, double ddparnul, double* speed) {
    int32_t limited = 0, orientation = 0;
    wdrocv(&constituent, &limited, &orientation);
    if (carries_error(constituent))
        return false;
    double t0 = 0.0, t1 = 0.0;
    int32_t equation = 0;
    wdrlcv(&limited, &t0, &t1, &equation);
    if (carries_error(limited))
        return false;
    std::vector<double> block(db::curve_equation_size(equation));
    int32_t dim = 0, ncoef = 0;
    if (block.empty())
        return false;
    wdreq1(&equation, &dim, &ncoef, block.data());
    // Both intervals must be longer than DDPARNUL: span is a divisor below, and collapsed limits
    // would give a null speed whatever the derivative.
    if (carries_error(equation) || std::fabs(t1 - t0) <= ddparnul || std::fabs(span) <= ddparnul)
        return false;
    // A reversed constituent is travelled from t1 to t0.
    const bool reversed = orientation == db::W_CST_REVERS;
    // t1 is taken at the end of a forward constituent and at the start of a reversed one, t0 in
    // the other two cases.
    const double t = at_end != reversed ? t1 : t0;
    std::array<double, 3> derivative{};
    const int32_t order = 1;
    // The derivative is per unit of the equation's parameter; |t1 - t0| / |span| converts it to
    // the aggregate's. A norm of 4 with limits 0 to 0.5 on a span of 2 gives 4 x 0.5 / 2 = 1.
    mdrvck(&ncoef, &dim, block.data(), &order, &t, derivative.data());
    *speed = zsnorm(&dim, derivative.data()) * std::fabs(t1 - t0) / std::fabs(span);
    return true;
}

// Joins the end of first to the start of second. places gives the end of each input that lies at
// the junction, so a first touching by its start, or a second touching by its end, is reversed
// beforehand. Contact and equal dimensions are not tested here: checked_merge does that before
// calling, w1lmrgcv does not.
int32_t merge(int32_t first, int32_t second, const int32_t* places, bool match_speeds) {
    double dadernul = 0.0, ddparnul = 0.0;
    if (tol::read_real("DADERNUL", &dadernul) != 0 || tol::read_real("DDPARNUL", &ddparnul) != 0)
        return error_result(read_failure);
    const int32_t none = 0;
    if (places[0] == db::W_CST_START) {
        first = wacvorien(&first, &none);
        if (carries_error(first))
            return error_result(other_failure);
    }
    if (places[1] == db::W_CST_END) {
        second = wacvorien(&second, &none);
        if (carries_error(second))
            return error_result(other_failure);
    }
    Aggregate a, b;
    if (!read_aggregate(first, &a) || !read_aggregate(second, &b))
        return error_result(read_failure);
    const std::size_t na = a.constituents.size();
    const std::size_t nb = b.constituents.size();

    int32_t warning = 0;
    if (match_speeds) {
        double s1 = 0.0, s2 = 0.0;
        if (!junction_speed(a.constituents[na - 1], a.parameters[na] - a.parameters[na - 1], true,
                            ddparnul, &s1) ||
            !junction_speed(b.constituents[0], b.parameters[1] - b.parameters[0], false, ddparnul,
                            &s2))
            return error_result(read_failure);
        const bool fast1 = s1 > dadernul, fast2 = s2 > dadernul;
        // Second is stretched about its first parameter until its speed equals s1: with s1 = 2 and
        // s2 = 6, parameters 0, 1, 2 become 0, 3, 6 and the speed becomes 6 / 3 = 2. The test on
        // the ratio catches an underflow to 0, which would collapse the parameters onto p0.
        if (fast1 && fast2 && s2 / s1 != 0.0) {
            const double p0 = b.parameters[0];
            for (std::size_t k = 1; k <= nb; ++k)
                b.parameters[k] = p0 + (b.parameters[k] - p0) * s2 / s1;
        } else if (fast1 != fast2) {
            // One speed is null and the other is not, so no scale can match them: the curves are
            // still joined, unscaled, with a warning. Two null speeds give no warning.
            warning = speeds_not_matched;
        }
    }
    std::vector<int32_t> constituents = a.constituents;
    constituents.insert(constituents.end(), b.constituents.begin(), b.constituents.end());
    std::vector<double> parameters = a.parameters;
    // The junction parameter is already the last of first, so the loop starts at 1. With first
    // ending at 5 and second on 2, 4, 7, the shift is 3 and only 7 and 10 are added.
    const double shift = a.parameters[na] - b.parameters[0];
    for (std::size_t k = 1; k <= nb; ++k)
        parameters.push_back(b.parameters[k] + shift);

    const auto count = static_cast<int32_t>(constituents.size());
    const int32_t list = wdllis(&count, constituents.data());
    const auto values = static_cast<int32_t>(parameters.size());
    const int32_t parameter_list = wdlflt(&values, parameters.data());
    if (carries_error(list) || carries_error(parameter_list))
        return error_result(creation_failure);
    const int32_t merged = wdlacv(&list, &parameter_list);
    if (carries_error(merged))
        return error_result(creation_failure);
    if (warning != 0)
        wdwerrc(merged, warning);
    return merged;
}

// The code in the first element of an operator's integer list; the error of the result, a read
// failure, or 0.
int32_t result_code(int32_t result, int32_t* code) {
    // Any status other than 0 stops here, a negative one included, and code keeps its earlier
    // value.
    if (const int32_t status = wdnerrc(result); status != 0)
        return status;
    const int32_t start = 1, count = 1;
    wdrint(&result, &start, &count, code);
    return carries_error(result) ? read_failure : 0;
}

// Runs wabcty between the place1 end of first and the place2 end of second. Failures are reduced
// to two codes, 10002 kept and the rest turned into 15000, so wabcty's own codes cannot be
// mistaken for refusals of the merge.
int32_t boundary_code(int32_t first, int32_t second, int32_t place1, int32_t place2, int32_t kind,
                      int32_t* code) {
    const int32_t none = 0;
    const int32_t status =
        result_code(wabcty(&first, &second, &place1, &place2, &kind, &none), code);
    if (status == read_failure)
        return read_failure;
    return status != 0 ? other_failure : 0;
}

int32_t internal_continuity(int32_t curve, int32_t asked, int32_t below_code) {
    const int32_t kind = db::W_CST_G_CTY, none = 0;
    int32_t code = 0;
    const int32_t status = result_code(waccty(&curve, &kind, &none), &code);
    // 1027 from waccty counts as insufficient continuity, not as a failure: the caller receives
    // the code that tells which curve fell short, as it does when the code read is below the asked
    // one.
    if (status == 1027)
        return below_code;
    if (status == read_failure)
        return read_failure;
    if (status != 0)
        return other_failure;
    return code < asked ? below_code : 0;
}

// The first failing test decides the code, so the order is visible to callers: labels, asked
// continuity, options, dimensions, inner continuity, closure, then contact. A curve that is both
// closed and not smooth enough inside gives 1234 or 1235, not 1236 or 1237.
int32_t checked_merge(int32_t first, int32_t second, int32_t asked, int32_t options) {
    if (carries_error(first) || wdntypc(first) != db::KTDACV)
        return error_result(101);
    if (carries_error(second) || wdntypc(second) != db::KTDACV)
        return error_result(102);
    if (asked != db::W_CST_G0 && asked != db::W_CST_G1 && asked != db::W_CST_G2)
        return error_result(103);
    if (options != 0)
        return error_result(1500);
    const int32_t dim1 = wdndimc(first);
    if (carries_error(first))
        return error_result(101);
    const int32_t dim2 = wdndimc(second);
    if (carries_error(second))
        return error_result(102);
    if (dim1 != dim2)
        return error_result(1022);
    if (int32_t code = internal_continuity(first, asked, 1234); code != 0)
        return error_result(code);
    if (int32_t code = internal_continuity(second, asked, 1235); code != 0)
        return error_result(code);

    const int32_t start = db::W_CST_START, end = db::W_CST_END;
    const int32_t geometric = db::W_CST_G_CTY, parametric = db::W_CST_C_CTY;
    int32_t code = 0;
    // Each curve is tested against itself, start to end: contact there means that it is closed and
    // has no free end to join.
    for (const auto& [curve, closed] : {std::pair{first, 1236}, std::pair{second, 1237}}) {
        if (const int32_t st = boundary_code(curve, curve, start, end, geometric, &code); st != 0)
            return error_result(st);
        if (code < db::W_CST_NO_G0)
            return error_result(closed);
    }

    // Candidate junctions by parametric contact: A first, B second of each pair tested.
    using Junction = std::array<int32_t, 2>;
    auto touches = [&](Junction j, bool* contact) {
        // code is shared by these tests and may hold an earlier value when a call fails, so the
        // flag set here or in reaches counts only with status 0; callers test the status first.
        const int32_t st = boundary_code(first, second, j[0], j[1], parametric, &code);
        *contact = code != db::W_CST_NO_C0;
        return st;
    };
    // Start to start and end to end come first, each needing one reversal in merge. Start to end
    // and end to start are tried only when neither of these touches.
    Junction a{start, start}, b{end, end};
    bool has_a = false, has_b = false;
    if (int32_t st = touches(a, &has_a); st != 0 || (st = touches(b, &has_b)) != 0)
        return error_result(st);
    if (!has_a && !has_b) {
        a = {start, end};
        b = {end, start};
        if (int32_t st = touches(a, &has_a); st != 0 || (st = touches(b, &has_b)) != 0)
            return error_result(st);
    }
    if (!has_a && !has_b)
        return error_result(1001);
    // The geometric continuity must touch (below W_CST_NO_G0) and reach the asked code.
    auto reaches = [&](Junction j, bool* ok) {
        const int32_t st = boundary_code(first, second, j[0], j[1], geometric, &code);
        *ok = code < db::W_CST_NO_G0 && asked <= code;
        return st;
    };
    const Junction* chosen = nullptr;
    bool ok = false;
    // b is tried first and wins when both qualify: end to end before start to start or, in the
    // second pair, the join without reversal before the one that reverses both curves.
    if (has_b) {
        if (const int32_t st = reaches(b, &ok); st != 0)
            return error_result(st);
        if (ok)
            chosen = &b;
    }
    if (chosen == nullptr && has_a) {
        if (const int32_t st = reaches(a, &ok); st != 0)
            return error_result(st);
        if (ok)
            chosen = &a;
    }
    if (chosen == nullptr)
        return error_result(1027);
    const int32_t merged = merge(first, second, chosen->data(), asked != db::W_CST_G0);
    // Depends on contact alone: the warning is set even when only one of the two junctions reached
    // the asked continuity.
    if (has_a && has_b && !carries_error(merged))
        wdwerrc(merged, two_junctions);
    return merged;
}

// A copy of an aggregate image on the same constituents with every parameter shifted by d.
int32_t shifted_copy(int32_t image, double d) {
    int32_t list = 0, parameters = 0;
    wdracv(&image, &list, &parameters);
    if (carries_error(image))
        return 0;
    const int32_t n = wdnsizc(parameters);
    // The clamp keeps a negative count from becoming a huge size; the count itself is refused
    // below.
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0)
        wdrfltc(parameters, 1, n, values.data());
    if (carries_error(parameters) || n < 2)
        return 0;
    int32_t copy = 0;
    // The new list is opened, filled value by value and closed before wdlacv receives it. With d =
    // 3, values 2 and 4 become 5 and 7. The label returned is 0 on failure, which the caller turns
    // into 15000.
    wdoflt(&copy);
    for (double v : values) {
        const double shifted = v + d;
        const int32_t one = 1;
        wdwflt(&copy, &one, &shifted);
    }
    wdxflt(&copy);
    if (carries_error(copy))
        return 0;
    const int32_t curve = wdlacv(&list, &copy);
    return carries_error(curve) ? 0 : curve;
}

// Merges at W_CST_G0, then connects the result to the supports of both inputs, through first's
// images as they are and through shifted copies of second's. A single failed connection makes the
// whole result an error.
int32_t merge_with_connections(int32_t first, int32_t second) {
    if (carries_error(first) || wdntypc(first) != db::KTDACV)
        return error_result(101);
    if (carries_error(second) || wdntypc(second) != db::KTDACV)
        return error_result(102);
    const int32_t asked = db::W_CST_G0, none = 0;
    const int32_t merged = walmrgcv(&first, &second, &asked, &none);
    // Only a positive status stops: a warning such as two_junctions leaves a usable curve to
    // connect.
    if (const int32_t status = wdnerrc(merged); status > 0)
        return error_result(status);
    std::vector<int32_t> first_supports, second_supports;
    if (!eval::listed_distinct_labels(wdncnxel(&first), &first_supports) ||
        !eval::listed_distinct_labels(wdncnxel(&second), &second_supports))
        return error_result(other_failure);
    for (int32_t support : first_supports) {
        std::vector<int32_t> images;
        if (!eval::listed_labels(wdncnxeq(&first, &support), &images))
            return error_result(other_failure);
        for (int32_t image : images)
            if (carries_error(wdwparco(&merged, &image, &support)))
                return error_result(other_failure);
    }
    if (second_supports.empty())
        return merged;
    Aggregate m, b;
    if (!read_aggregate(merged, &m) || !read_aggregate(second, &b))
        return error_result(other_failure);
    // With 5 constituents in m and 2 in b, na is 3 and m.parameters[3] is the junction parameter;
    // d is its offset from second's first parameter.
    const std::size_t na = m.constituents.size() - b.constituents.size();
    const double d = m.parameters[na] - b.parameters[0];
    for (int32_t support : second_supports) {
        std::vector<int32_t> images;
        if (!eval::listed_labels(wdncnxeq(&second, &support), &images))
            return error_result(other_failure);
        for (int32_t image : images) {
            const int32_t copy = shifted_copy(image, d);
            if (copy == 0 || carries_error(wdwparco(&merged, &copy, &support)))
                return error_result(other_failure);
        }
    }
    return merged;
}

} // namespace
} // namespace qrk::analysis

namespace {

// The refusal of an operator stopped by an exception: the error label of other failures.
int32_t failed_operation() {
    return qrk::eval::error_result(15000);
}

} // namespace

extern "C" int32_t walmrgcv(const int32_t* first, const int32_t* second, const int32_t* asked,
                            const int32_t* options) {
    return qrk::rt::guard_label("WALMRGCV", 15000, failed_operation, [&] {
        qrk::eval::OperatorRoad road({.mark = "WALMRGCV", .report = "WALMRGCV"});
        return road.finish(qrk::analysis::checked_merge(*first, *second, *asked, *options));
    });
}

// Gives direct access to merge, without a road and without the tests of checked_merge: the caller
// must supply two aggregate curves and two places that do meet. Any speed_matching other than 0
// turns the matching on.
extern "C" int32_t w1lmrgcv(const int32_t* first, const int32_t* second, const int32_t* places,
                            const int32_t* speed_matching) {
    return qrk::rt::guard_label("W1LMRGCV", 15000, failed_operation, [&] {
        return qrk::analysis::merge(*first, *second, places, *speed_matching != 0);
    });
}

// Two roads are nested here, since merge_with_connections calls walmrgcv, which opens its own
// inside this one.
extern "C" int32_t walmrg2(const int32_t* first, const int32_t* second) {
    return qrk::rt::guard_label("WALMRG2", 15000, failed_operation, [&] {
        qrk::eval::OperatorRoad road({.mark = "WALMRG2", .report = "WALMRG2"});
        return road.finish(qrk::analysis::merge_with_connections(*first, *second));
    });
}
