// Fill shared blocks and the fill ratio.
#include "fill/fill_blocks.h"

#include "platform/runtime/entry_barrier.h"

namespace qrk::fill {
namespace {

// The static is built on the first call and handed out by reference, so ssfilrat's writes and
// fill_ratio's reads meet in the same value.
double& stored_ratio() {
    static double ratio = 10.0;
    return ratio;
}

} // namespace

CornerSide corner_side(int32_t corner, int32_t which) {
    if (corner < 1 || corner > corners || which < 1 || which > 2)
        return {};
    // Corner 2, which 1: the side is value 3 of the table, side 4, and the other is value 4, side
    // 1. Side 4 is of the second pair, which starts on side 1, so the corner lies at its start.
    const int32_t side = side_pair_table[2 * (corner - 1) + (which - 1)];
    const int32_t other = side_pair_table[2 * (corner - 1) + (2 - which)];
    // A side of the first pair starts on side 3; one of the second pair starts on side 1.
    const int32_t start_neighbour = pair_of(side) == 1 ? 3 : 1;
    return {side, other == start_neighbour ? SideEnd::start : SideEnd::end};
}

int32_t pair_of(int32_t side) {
    if (side == 1 || side == 2)
        return 1;
    if (side == 3 || side == 4)
        return 2;
    return 0;
}

FillBlock& fill_block() {
    static FillBlock block;
    return block;
}

void set_side_tolerances(double tolerance) {
    for (auto& row : fill_block().side_tolerances)
        row.fill(tolerance);
}

double fill_ratio() {
    return stored_ratio();
}

BoundaryContext& boundary_context() {
    static BoundaryContext context;
    return context;
}

int32_t side_of(int32_t label) {
    if (label <= 0)
        return 0;
    const BoundaryContext& c = boundary_context();
    // Empty slots hold 0, which the test above keeps from matching.
    for (int32_t side = side_slots; side >= 1; --side)
        if (c.boundaries[side - 1] == label)
            return side;
    return 0;
}

Range target_range(int32_t side) {
    const BoundaryContext& c = boundary_context();
    // Whatever is not side 3 or 4, side 0 included, gets the first pair's range.
    return pair_of(side) == 2 ? c.second_pair_range : c.first_pair_range;
}

DriverTables& driver_tables() {
    static DriverTables tables;
    return tables;
}

} // namespace qrk::fill

using namespace qrk;

void ssfilrat(const int32_t* mode, double* ratio) {
    // A call with mode 0 and ratio 0.0 takes neither branch and changes nothing.
    rt::guard_void("SSFILRAT", 1, [&] {
        if (*mode != 0)
            *ratio = fill::stored_ratio();
        else if (*ratio != 0.0)
            fill::stored_ratio() = *ratio;
    });
}
