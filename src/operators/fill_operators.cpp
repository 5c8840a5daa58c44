// The fill's side-tolerance operator.
#include "operators/fill_operators.h"

#include <algorithm>

#include "eval/operator_road.h"
#include "fill/fill_blocks.h"
#include "pile/kernel.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Sets the fill block's side tolerances from an option set. wssfstrs hands the set to
// set_side_tolerances, which checks it and its values before applying them, and wraps the
// resulting status in a label. The table is shared state, and its row 0 is derived from the side
// rows, so a change to one side has to end with row 0 rebuilt.
constexpr int32_t operator_code = 70700;
constexpr int32_t set_in_error = 10002, refused_set = 1500, out_of_range = 1501;

using Table = decltype(qrk::fill::FillBlock::side_tolerances);

// The options' side and tolerance, or the refusal's status. A read that leaves an error on the
// set gives its status word back, so that the caller's set stays as it was.
int32_t read_options(int32_t set, int32_t* side, double* tolerance) {
    const int32_t before = wdnerrc(set);
    int32_t found = 0, value = 0;
    constexpr char side_key[] = "CHOICE_SIDE", tolerance_key[] = "TOLERANCE";
    wdrpai(&set, side_key, &found, &value, static_cast<int>(sizeof side_key - 1));
    if (found == 1)
        *side = value;
    double real = 0.0;
    // Once the side read has failed the set, the tolerance is not read. A key that is not found
    // leaves the caller's default in place.
    if (!qrk::eval::carries_error(set)) {
        wdrpad(&set, tolerance_key, &found, &real, static_cast<int>(sizeof tolerance_key - 1));
        if (found == 1)
            *tolerance = real;
    }
    if (qrk::eval::carries_error(set)) {
        wdwerrc(set, before);
        return refused_set;
    }
    return 0;
}

int32_t set_side_tolerances(int32_t set) {
    Table& table = qrk::fill::fill_block().side_tolerances;
    const double fallback = qrk::pile::fill_default_side_tolerance();
    // Done before the set is looked at, so even a refused set leaves a filled table behind.
    if (qrk::pile::fill_side_table_unfilled()) {
        qrk::fill::set_side_tolerances(fallback);
        qrk::pile::mark_fill_side_table_filled();
    }
    if (set == 0) {
        qrk::fill::set_side_tolerances(fallback);
        return 0;
    }
    if (qrk::eval::carries_error(set))
        return set_in_error;
    if (qrk::eval::check_option_set(set, operator_code) != 0)
        return refused_set;
    int32_t side = 0;
    double tolerance = fallback;
    if (const int32_t st = read_options(set, &side, &tolerance); st != 0)
        return st;
    // The negated comparison also refuses NaN, which a test for tolerance < 0.0 would let through.
    if (side < 0 || side > qrk::fill::side_slots || !(tolerance >= 0.0))
        return out_of_range;
    if (side == 0) {
        qrk::fill::set_side_tolerances(tolerance);
        return 0;
    }
    table[static_cast<std::size_t>(side)].fill(tolerance);
    // Row 0 is recomputed from the side rows, not just raised, so it can also fall: with 0.1, 0.3,
    // 0.2, 0.2 in a column, setting side 2 to 0.05 takes row 0 from 0.3 to 0.2.
    for (int32_t c = 0; c < qrk::fill::contact_slots; ++c) {
        double largest = table[1][static_cast<std::size_t>(c)];
        for (int32_t s = 2; s <= qrk::fill::side_slots; ++s)
            largest =
                std::max(largest, table[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)]);
        table[0][static_cast<std::size_t>(c)] = largest;
    }
    return 0;
}

} // namespace

extern "C" int32_t wssfstrs(const int32_t* options) {
    return qrk::rt::guard_label(
        "WSSFSTRS", set_in_error, [] { return wdlwerc(set_in_error); },
        [&] {
            const qrk::db::RoutineTrace trace("WSSFSTRS");
            qrk::eval::OperatorRoad road(
                {.flush_on_entry = false, .flush_on_exit = false, .report = "WSSTSTRS"});
            return road.finish(wdlwerc(set_side_tolerances(*options)));
        });
}
