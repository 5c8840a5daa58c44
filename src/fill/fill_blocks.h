// Fill shared blocks: the numbering of a fill's sides, pairs and corners, the fill block that
// outlives a fill run (per-side errors and tolerances, the stored boundaries and orders), the
// fill ratio, the boundary context that the steps of one run fill and read in turn, and the
// driver's work tables.
//
// Each block is static, one for the whole system, and reached only through the functions below.
// The fill's default side tolerance (0.0005) and its first-call flag are kernel data, set at
// kernel start and kept there (pile/kernel.h); nothing here is reset at kernel start. The side
// tolerance table holds zeros at load; the fill ratio is 10.0 from load to unload.
//
// Sides 1 and 2 form the first pair and run from side 3 to side 4; sides 3 and 4 form the second
// pair and run from side 1 to side 2. Per-side arrays of four are indexed by side - 1; the tables
// of five rows by the side itself, row 0 being the summary.
#pragma once

#include <array>
#include <cstdint>

extern "C" {
// Stores or returns the fill ratio, the largest ratio of the lengths of two sides meeting at a
// corner that the continuity conditions accept.
// Arguments: mode in (0 stores, any other returns); ratio in (mode 0: a value other than 0.0
// replaces the stored ratio, 0.0 is ignored) or out (other modes).
// No status.
void ssfilrat(const int32_t* mode, double* ratio);
}

namespace qrk::fill {

inline constexpr int32_t side_slots = 4;
inline constexpr int32_t corners = 4;
// Rows of the per-side tables (row 0 the summary, rows 1 to 4 the sides) and their nine slots,
// (cross order 0, 1, 2) x (along order 0, 1, 2), cross order by cross order.
inline constexpr int32_t table_rows = 5;
inline constexpr int32_t contact_slots = 9;

// Corner k (1 to 4) joins side value(2k - 1), its first side, and side value(2k), its second.
inline constexpr std::array<int32_t, 8> side_pair_table{1, 3, 4, 1, 3, 2, 2, 4};

enum class SideEnd { start, end };

struct CornerSide {
    int32_t side = 0;
    SideEnd end = SideEnd::start;
};

// The first (which = 1) or second (which = 2) side of a corner and the end of it that lies at
// the corner; side 0 for a corner outside 1 to 4 or another which.
CornerSide corner_side(int32_t corner, int32_t which);

// The pair of a side: 1 for sides 1 and 2, 2 for sides 3 and 4, 0 otherwise.
int32_t pair_of(int32_t side);

using Vector3 = std::array<double, 3>;
using Range = std::array<double, 2>;

struct FillBlock {
    // (minimum, maximum) per slot; reset and summarised by the boundary re-approximation.
    std::array<std::array<std::array<double, 2>, contact_slots>, table_rows> errors{};
    // Row 0 the column-wise largest value of rows 1 to 4.
    std::array<std::array<double, contact_slots>, table_rows> side_tolerances{};
    std::array<int32_t, side_slots> stored_boundaries{};
    std::array<int32_t, side_slots> stored_orders{};
};

FillBlock& fill_block();

// Sets all 45 values of the side tolerance table to one tolerance.
void set_side_tolerances(double tolerance);

// The fill ratio as ssfilrat stores it.
double fill_ratio();

struct BoundaryContext {
    std::array<Vector3, side_slots> start_directions{};
    std::array<Vector3, side_slots> end_directions{};
    // Each side's own parameter interval [a, b].
    std::array<Range, side_slots> side_ranges{};
    // The common intervals of the pairs in the re-approximation.
    Range second_pair_range{};
    Range first_pair_range{};
    // The prepared boundaries (composite curves), 0 for an empty slot.
    std::array<int32_t, side_slots> boundaries{};
    // Continuity orders: -1 no side, 0 position, 1 and the first, 2 and the second cross
    // derivative.
    std::array<int32_t, side_slots> orders{-1, -1, -1, -1};
    std::array<int32_t, side_slots> contact_modes{};
    // One-dimensional curve equations (ECB) of the side's parameter scaling its cross
    // derivatives; 0 until set.
    std::array<int32_t, side_slots> cross_laws{};
    std::array<int32_t, side_slots> reversal_marks{};
};

BoundaryContext& boundary_context();

// The side of a label: the highest-numbered side whose boundary is that label; 0 when none
// (and for a label below 1).
int32_t side_of(int32_t label);

// The target range of a side's pair in the boundary context (sides 1 and 2 the first pair's).
Range target_range(int32_t side);

struct PairResult {
    int32_t curve = 0;
    std::array<int32_t, 2> error_lists{};
    std::array<int32_t, 2> side_flags{};
};

struct DriverTables {
    // The sides that have a boundary, in increasing order.
    int32_t side_count = 0;
    std::array<int32_t, side_slots> present_sides{};
    std::array<int32_t, side_slots> tolerance_modes{};
    // The corners that join two present sides.
    int32_t corner_count = 0;
    std::array<int32_t, 4> corner_list{};
    // 0, or the side that shrinks to a point.
    int32_t degenerate_side = 0;
    // Per corner the contact tables (45 values each, slots 0 to 4, dimension 3) of its first and
    // of its second side at the corner.
    std::array<std::array<double, 90>, corners> corner_contacts{};
    // Per corner 15 tolerances of its first side then 15 of its second; value 5k + j + 1 of a
    // side's 15 is that of cross order k and along order j.
    std::array<std::array<double, 30>, corners> corner_tolerances{};
    // Per side the tolerance of the position, of the first and of the second cross derivative.
    std::array<std::array<double, 3>, side_slots> side_tolerances{};
    std::array<std::array<double, 24>, side_slots> transfer_laws{};
    std::array<std::array<int32_t, 4>, side_slots> transfer_counts{};
    // Per side the correction curves of the position, first and second cross derivative.
    std::array<std::array<int32_t, 3>, side_slots> corrections{};
    // False once a corner stays out of tolerance.
    bool continuity = true;
    std::array<int32_t, 2> maximum_pieces{20, 20};
    int32_t control_word = 0;
    std::array<PairResult, 2> pair_results{};
    int32_t grid = 0;
    int32_t patch_error_bounds = 0;
};

DriverTables& driver_tables();

} // namespace qrk::fill
