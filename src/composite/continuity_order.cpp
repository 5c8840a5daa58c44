// Continuity order check of an aggregate curve.
#include "composite/continuity_order.h"

#include <array>
#include <string_view>
#include <vector>

#include "composite/discontinuity_breaks.h"
#include "eval/operator_road.h"
#include "pile/chaining_callback.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/readers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"
#include "platform/math/chaining.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::composite {
namespace {

constexpr int32_t other_failure = 15000;
constexpr int32_t read_failure = 10002;
// Goes on the result list as a warning, not in place of it: the list still carries the order that
// was reached.
constexpr int32_t below_order = -11115;
constexpr int32_t key_width = 16;
// Fills the tolerance slots an order does not test, so that they never limit the chaining.
constexpr double unused_tolerance = 1000.0;

// geometric() treats a wanted order that is neither G0 nor G1 as G2, so a code added here without
// a test of its own would be judged as G2.
bool allowed_order(int32_t order) {
    return order == db::W_CST_G0 || order == db::W_CST_G1 || order == db::W_CST_G2 ||
           order == db::W_CST_C0 || order == db::W_CST_C1;
}

// The wanted order, or the error code.
int32_t wanted_order(int32_t set, int32_t* order) {
    if (wdntypc(set) != db::KTPPPP)
        return 1500;
    int32_t count = 0;
    // Room for 152 key names of sixteen characters. The comparison below looks at the first slot
    // alone, so ORDER in second place gives 1500.
    std::vector<char> keys(152 * key_width);
    wdrpar(&set, &count, keys.data(), key_width);
    if (eval::carries_error(set))
        return read_failure;
    if (count < 1 || !rt::same_name(std::string_view(keys.data(), key_width), "ORDER", key_width))
        return 1500;
    int32_t found = 0, value = 0;
    // The trailing 5 is the length of the key text. When found stays 0 the order falls back to C1.
    wdrpai(&set, "ORDER", &found, &value, 5);
    if (eval::carries_error(set))
        return read_failure;
    *order = found != 0 ? value : db::W_CST_C1;
    return allowed_order(*order) ? 0 : 1500;
}

// One chaining of every constituent at an order; ok when it makes a single contour that runs
// through the constituents as the curve gives them: one the chaining had to turn round or move
// means the curve breaks where it stands.
int32_t chains(int32_t scr, int32_t dim, int32_t n, const std::array<double, 4>& tols,
               int32_t order, bool* ok) {
    db::WorkArray<int32_t> sizes(n, 10);
    db::WorkArray<int32_t> entries(n, 10);
    if (sizes.status() != 0 || entries.status() != 0)
        return other_failure;
    // scntrd is not handed the composite: its callback sxrcb5 depends on this shared setting, so
    // it must be made before the call.
    pile::set_current_composite(scr);
    const int32_t option = 1;
    int32_t contours = 0, st = 0;
    double work = 0.0;
    scntrd(&dim, sxrcb5, &n, &tols[0], &tols[1], &tols[2], &tols[3], &order, &option, &contours,
           sizes.data(), entries.data(), &work, &st);
    // A positive status is a failure of the chaining itself. -1 is an answer: the function returns
    // 0 with ok false.
    if (st > 0)
        return other_failure;
    *ok = st != -1 && contours == 1;
    // With three constituents the entries must read 1, 2, 3. The sequence 1, 3, 2 may be a single
    // contour too, yet it stops at k = 1, because its joints are not those of the curve as given.
    for (int32_t k = 0; k < n && *ok; ++k)
        *ok = entries[k] == k + 1;
    return 0;
}

// The number of parameters of the break list of an order, or -1 on failure. The tangent
// tolerance is an angle: the first derivatives are compared by the angle between them.
int32_t break_count(int32_t scr, int32_t order, const std::array<double, 2>& tols) {
    int32_t list = 0, st = 0;
    // tangent_breaks takes no order, so every non-zero order gets the same first derivative test;
    // the callers pass 0 and 1.
    if (order == 0)
        sscdcn(&scr, &order, tols.data(), &list, &st);
    else
        st = tangent_breaks(scr, tols[0], tols[1], &list);
    if (st != 0)
        return -1;
    int32_t m = 0;
    return pile::read_int(list, "NBR_PARAM", &m) == 0 ? m : -1;
}

// A non-zero error voids the other two fields, so order_check looks at it first.
struct Verdict {
    int32_t code = 0;
    bool warning = false;
    int32_t error = 0;
};

// Climbs from position to first derivatives and stops at the first order that breaks. The break
// list counts the two ends of the curve, so 2 parameters mean no break and 3 mean one interior
// break.
Verdict parametric(int32_t scr, int32_t wanted, double position, double tangent) {
    const int32_t m0 = break_count(scr, 0, {position, 0.0});
    if (m0 < 0)
        return {.error = other_failure};
    // A gap in position rules out the geometric orders as well, hence NO_G0 from a parametric
    // test.
    if (m0 > 2)
        return {db::W_CST_NO_G0, true};
    if (wanted == db::W_CST_C0)
        return {db::W_CST_C0, false};
    const int32_t m1 = break_count(scr, 1, {position, tangent});
    if (m1 < 0)
        return {.error = other_failure};
    return m1 < 3 ? Verdict{db::W_CST_C1, false} : Verdict{db::W_CST_C0, true};
}

// Chains the constituents anew for each order, bringing in one more tolerance each time, and gives
// the last order that held. With G2 wanted and a corner at a joint, order 0 succeeds, order 1
// fails, and the verdict is G0 with a warning.
Verdict geometric(int32_t scr, int32_t dim, int32_t n, int32_t wanted, double position,
                  double tangent, double curvature) {
    const double u = unused_tolerance;
    bool ok = false;
    if (chains(scr, dim, n, {position, u, u, u}, 0, &ok) != 0)
        return {.error = other_failure};
    if (!ok)
        return {db::W_CST_NO_G0, true};
    if (wanted == db::W_CST_G0)
        return {db::W_CST_G0, false};
    if (chains(scr, dim, n, {position, tangent, u, u}, 1, &ok) != 0)
        return {.error = other_failure};
    if (!ok)
        return {db::W_CST_G0, true};
    if (wanted == db::W_CST_G1)
        return {db::W_CST_G1, false};
    if (chains(scr, dim, n, {position, tangent, curvature, u}, 2, &ok) != 0)
        return {.error = other_failure};
    return ok ? Verdict{db::W_CST_G2, false} : Verdict{db::W_CST_G1, true};
}

int32_t code_list(int32_t code, bool warning) {
    const int32_t one = 1;
    const int32_t list = wdlint(&one, &code);
    // The kind of the returned label tells whether the list was made, so it is checked before a
    // warning is attached.
    if (wdntypc(list) != db::KTDINT)
        return eval::error_result(10001);
    if (warning)
        wdwerrc(list, below_order);
    return list;
}

int32_t order_check(int32_t curve, int32_t options) {
    double tangent = 0.0, curvature = 0.0;
    // Read before the arguments are checked, so a missing tolerance gives 15000 even for a curve
    // that would earn 101.
    if (tol::read_real("CBVARTGT", &tangent) != 0 || tol::read_real("CBVARCRB", &curvature) != 0)
        return eval::error_result(other_failure);
    if (wdntypc(curve) != db::KTDACV)
        return eval::error_result(101);
    if (eval::carries_error(curve))
        return eval::error_result(read_failure);
    int32_t wanted = 0;
    if (const int32_t code = wanted_order(options, &wanted); code != 0)
        return eval::error_result(code);
    int32_t list = 0, parameters = 0;
    wdracv(&curve, &list, &parameters);
    if (eval::carries_error(curve))
        return eval::error_result(read_failure);
    const int32_t n = wdnsizc(list);
    if (n < 1)
        return eval::error_result(101);
    // A single constituent has no joint to test: the wanted order is granted without converting
    // the curve or looking inside it.
    if (n == 1)
        return code_list(wanted, false);

    int32_t converted = curve;
    const int32_t scr = wlzall(&converted);
    if (scr == 0 || eval::carries_error(converted))
        return eval::error_result(other_failure);
    // The first constituent's dimension picks the position tolerance and is the one given to the
    // chaining for all constituents.
    int32_t first = 0, dim = 0;
    if (pile::read_constituents(scr, 1, 1, &first) != 0 ||
        pile::read_int(first, "DIM_ESPAC", &dim) != 0)
        return eval::error_result(other_failure);
    double position = 0.0;
    if (tol::read_real(dim == 2 ? "DRRACPAR" : "DRRACSPA", &position) != 0)
        return eval::error_result(other_failure);

    const bool is_parametric = wanted == db::W_CST_C0 || wanted == db::W_CST_C1;
    const Verdict v = is_parametric ? parametric(scr, wanted, position, tangent)
                                    : geometric(scr, dim, n, wanted, position, tangent, curvature);
    if (v.error != 0)
        return eval::error_result(v.error);
    return code_list(v.code, v.warning);
}

} // namespace
} // namespace qrk::composite

// The arguments are dereferenced inside the guarded body. A failed allocation of the key buffer,
// for which wanted_order has no code of its own, ends as the label 15000.
extern "C" int32_t wscnhc(const int32_t* curve, const int32_t* options) {
    return qrk::rt::guard_label(
        "WSCNHC", 15000, [] { return qrk::eval::error_result(15000); },
        [&] { return qrk::composite::order_check(*curve, *options); });
}
