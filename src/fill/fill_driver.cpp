// The fill driver.
#include "fill/fill_driver.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fill/boundary_preparation.h"
#include "fill/continuity.h"
#include "fill/cross_directions.h"
#include "fill/fill_blocks.h"
#include "fill/network_surface.h"
#include "fill/reapproximation.h"
#include "pile/context_read.h"
#include "pile/kernel.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/text.h"
#include "topology/grid_results.h"

namespace qrk::fill {
namespace {

using Table = decltype(FillBlock::side_tolerances);

// The caller's side tolerances, put back at whichever exit the run takes: the fill's contact
// tolerance blocks are built from the table, and a run must not depend on what wssfstrs set.
class DefaultSideTolerances {
  public:
    // The member is initialised before the body runs, so the caller's table is saved before the
    // defaults overwrite it.
    DefaultSideTolerances() : saved_(fill_block().side_tolerances) {
        set_side_tolerances(pile::fill_default_side_tolerance());
    }
    // A copy would write the saved table back a second time, at its own end of life.
    DefaultSideTolerances(const DefaultSideTolerances&) = delete;
    DefaultSideTolerances& operator=(const DefaultSideTolerances&) = delete;
    // As a destructor it covers each early return of the run as well as its normal end.
    ~DefaultSideTolerances() { fill_block().side_tolerances = saved_; }

  private:
    Table saved_;
};

// The pointers are the caller's own arguments, borrowed for one call; the text in kind is measured
// by kind_len.
struct DriverInput {
    const int32_t* labels;
    const int32_t* orders;
    int32_t mode;
    const char* kind;
    int kind_len;
    const int32_t* options;
};

// The preparation's statuses the driver gives as they are; any other failure is 10.
int32_t preparation_status(int32_t st) {
    // For example 12 is passed on as 12, while 7 becomes 10.
    if ((st >= 1 && st <= 5) || (st >= 11 && st <= 15))
        return st;
    return 10;
}

// Steps 5 to 14 on the context, with the table at the defaults; the failure status, or 0 with
// the warning of the run in *warning.
int32_t fill_sides(const DriverInput& in, double drracspa, int32_t* result, int32_t* bounds,
                   int32_t* warning) {
    BoundaryContext& cx = boundary_context();
    DriverTables& tables = driver_tables();
    int32_t st = 0;
    // Only a positive status stops the run here; a negative one goes on to the arrangement of the
    // sides.
    srever(in.labels, in.orders, &in.mode, in.kind, in.options, &tables.side_count,
           tables.present_sides.data(), cx.boundaries.data(), &st, in.kind_len);
    if (st > 0)
        return preparation_status(st);
    const int32_t four = side_slots;
    sifill(&four, in.orders, cx.orders.data());
    // The slots the caller gave are brought into the fill's numbering and running senses before
    // any side range is read; from here on only the arranged sides count.
    if (arrange_sides() != 0)
        return 10;

    std::array<double, 2 * side_slots> ranges{};
    vrege1(&tables.side_count, tables.present_sides.data(), cx.boundaries.data(), &drracspa,
           &tables.corner_count, tables.corner_list.data(), ranges.data(), &tables.degenerate_side,
           &st);
    // Status 9 is tested before the general failure test, which would otherwise turn it into 10.
    if (st == 9)
        return 4;
    if (st > 0)
        return 10;
    if (st == -2)
        return 6;
    if (tables.degenerate_side != 0)
        return 1;
    // Side 3 takes values 4 and 5 of the flat array. The context must hold the ranges before the
    // cross directions are computed below; the flat array still serves the later calls.
    for (int32_t s = 0; s < side_slots; ++s)
        cx.side_ranges[s] = {ranges[2 * s], ranges[2 * s + 1]};

    for (int32_t side = 1; side <= side_slots; ++side) {
        // Orders -1 and 0 have no cross derivative to direct, so those sides keep the cleared
        // directions and a cross law of 0.
        if (cx.orders[side - 1] != 1 && cx.orders[side - 1] != 2)
            continue;
        vredir(&side, &in.mode, &st);
        if (st > 0)
            return 10;
        if (st == -3)
            return 8;
    }

    const int32_t dimension = 3;
    auto& contacts = tables.corner_contacts;
    // Without corners the call is skipped and the tables keep their earlier contents; the count of
    // 0 goes along with them to vrecnt.
    if (tables.corner_count > 0) {
        // The second pair's range is passed before the first's, here and in the calls below. Both
        // are plain arrays of two, so the compiler would not notice a swap.
        vrege3(cx.boundaries.data(), cx.orders.data(), side_pair_table.data(), &tables.corner_count,
               tables.corner_list.data(), &dimension, cx.second_pair_range.data(),
               cx.first_pair_range.data(), contacts[0].data(), contacts[1].data(),
               contacts[2].data(), contacts[3].data(), &st);
        if (st > 0)
            return 10;
    }

    auto& corner_tolerances = tables.corner_tolerances;
    std::array<double, 3 * side_slots> side_tolerances{};
    vrege4(&tables.side_count, tables.present_sides.data(), cx.boundaries.data(), cx.orders.data(),
           tables.tolerance_modes.data(), ranges.data(), side_tolerances.data(),
           corner_tolerances[0].data(), corner_tolerances[1].data(), corner_tolerances[2].data(),
           corner_tolerances[3].data(), &st);
    if (st > 0)
        return 10;
    // Side 2 takes values 3 to 5. The flat array remains the one that vrecnt and vrgapr are given.
    for (int32_t s = 0; s < side_slots; ++s)
        std::copy_n(side_tolerances.begin() + 3 * s, 3, tables.side_tolerances[s].begin());

    std::array<int32_t, 6> corrections12{}, corrections34{};
    std::array<double, 24 * side_slots> laws{};
    std::array<int32_t, 4 * side_slots> law_counts{};
    int32_t continuity = 1;
    vrecnt(&dimension, &tables.side_count, tables.present_sides.data(), cx.boundaries.data(),
           ranges.data(), &tables.corner_count, tables.corner_list.data(), cx.orders.data(),
           side_pair_table.data(), cx.second_pair_range.data(), cx.first_pair_range.data(),
           corner_tolerances[0].data(), corner_tolerances[1].data(), corner_tolerances[2].data(),
           corner_tolerances[3].data(), side_tolerances.data(), contacts[0].data(),
           contacts[1].data(), contacts[2].data(), contacts[3].data(), corrections34.data(),
           corrections12.data(), laws.data(), law_counts.data(), &continuity, &st);
    if (st > 0)
        return 10;
    if (st == -3)
        return 7;
    tables.continuity = continuity != 0;
    for (int32_t s = 0; s < side_slots; ++s) {
        // Each pair's array holds three curves per side. Side 4 (s = 3) reads corrections34 from
        // value 3, its laws from value 72 and its counts from value 12.
        const auto& from = s < 2 ? corrections12 : corrections34;
        std::copy_n(from.begin() + 3 * (s % 2), 3, tables.corrections[s].begin());
        std::copy_n(laws.begin() + 24 * s, 24, tables.transfer_laws[s].begin());
        std::copy_n(law_counts.begin() + 4 * s, 4, tables.transfer_counts[s].begin());
    }

    PairResult& first = tables.pair_results[0];
    PairResult& second = tables.pair_results[1];
    std::array<int32_t, side_slots> flags{};
    // Inputs that come per pair go in with the second pair first, hence maximum_pieces[1] before
    // [0], while the curves and error lists come back with the first pair first.
    vrgapr(cx.boundaries.data(), ranges.data(), &tables.maximum_pieces[1],
           &tables.maximum_pieces[0], cx.orders.data(), cx.second_pair_range.data(),
           cx.first_pair_range.data(), corrections34.data(), corrections12.data(), laws.data(),
           law_counts.data(), side_tolerances.data(), &tables.control_word, &first.curve,
           &second.curve, first.error_lists.data(), second.error_lists.data(), flags.data(), &st);
    if (st > 0)
        return 10;
    first.side_flags = {flags[0], flags[1]};
    second.side_flags = {flags[2], flags[3]};
    // Taken now because mregcn overwrites st, and the warning is chosen only at the end.
    const bool approximation_warning = st == -1;
    const bool side_cut = std::find(flags.begin(), flags.end(), 1) != flags.end();

    mregcn(cx.orders.data(), &first.curve, first.error_lists.data(), &second.curve,
           second.error_lists.data(), &tables.grid, &tables.patch_error_bounds, &st);
    if (st > 0)
        return 10;

    // The grid itself is the result unless the kind, with trailing blanks dropped, is EVL; then
    // vscacq replaces it. Both outputs are written only once this step has passed.
    int32_t made = tables.grid;
    if (rt::trim_right(rt::arg_text(in.kind, in.kind_len)) == "EVL") {
        vscacq(&tables.grid, &made, &st);
        if (st > 0)
            return 10;
    }
    *bounds = tables.patch_error_bounds;
    *result = made;

    // One warning is given, the first that applies: a run with a corner out of tolerance and a cut
    // side reports -1, not -3.
    if (!tables.continuity)
        *warning = -1;
    else if (approximation_warning)
        *warning = -2;
    else if (side_cut)
        *warning = -3;
    return 0;
}

// Clears what the static blocks kept from the run before, runs the steps under the default
// tolerances and merges their two outcomes into one status: positive for a failure, negative for a
// warning, 0 for neither.
int32_t fill(const DriverInput& in, int32_t* result, int32_t* bounds) {
    *result = 0;
    DriverTables& tables = driver_tables();
    tables.control_word = 0;
    tables.continuity = true;
    tables.side_count = 0;
    tables.present_sides = {};
    // Mode 2 makes vrege4 use ACSPACRB, DDANGNUL and CBVARCRB; a mode below 2 would set every
    // tolerance to DDSPANUL.
    tables.tolerance_modes.fill(2);
    tables.maximum_pieces = {20, 20};
    tables.pair_results[0].curve = tables.pair_results[1].curve = 0;

    double drracspa = 0.0;
    // This exit comes before the context is reset and the tolerance table replaced, so both stay
    // as they were.
    if (tol::read_real("DRRACSPA", &drracspa) != 0)
        return 20;

    BoundaryContext& cx = boundary_context();
    cx.start_directions = {};
    cx.end_directions = {};
    cx.side_ranges = {};
    // Both pairs start on the unit interval, which is not a side's own range; the contact tables
    // and tolerances are expressed over these target ranges.
    cx.second_pair_range = {0.0, 1.0};
    cx.first_pair_range = {0.0, 1.0};
    cx.boundaries = {};
    cx.contact_modes.fill(1);
    cx.cross_laws = {};
    cx.reversal_marks = {};

    // It needs a name: an unnamed temporary would put the caller's table back at the end of this
    // statement, before fill_sides runs.
    const DefaultSideTolerances defaults;
    int32_t warning = 0;
    // A failure clears the result again, whereas a warning keeps the surface or volume made and is
    // returned in place of 0.
    if (const int32_t st = fill_sides(in, drracspa, result, bounds, &warning); st != 0) {
        *result = 0;
        return st;
    }
    return warning;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void sssfil(const int32_t* labels, const int32_t* orders, const int32_t* mode, const char* kind,
            const int32_t* options, int32_t* result, int32_t* bounds, int32_t* status,
            int kind_len) {
    rt::guard_status("SSSFIL", status, 10, [&] {
        const db::RoutineTrace trace("SSSFIL");
        // The report holds the address of the status, not its value, so it can be set up before
        // the run has stored its outcome.
        const db::StatusReport report("SSSFIL", status, true);
        *status = 0;
        *status = fill::fill({labels, orders, *mode, kind, kind_len, options}, result, bounds);
    });
}
