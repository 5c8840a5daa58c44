// What the database conversions and the image services share: equation blocks of pile records
// read into arrays sized from the record itself (an equation array runs to the record's end, so
// its room is taken from the record's length, never from the counts it claims), and the guard
// on how deep conversions nest.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qrk::pile {

// The equation record (EPT, ECB or ECA, by kind code) that label is or reaches through
// IDEN_EQUA; 0 when there is none of that kind.
int32_t equation_record(int32_t label, int32_t kind);

// The curve equation (ECB) label reaches: dimension, coefficient count and the dimension x count
// coefficients. 0, or 1 when the equation cannot be read or claims more reals than it holds.
int32_t read_curve_equation(int32_t label, int32_t* dimension, int32_t* count,
                            std::vector<double>* coefficients);

// The patch equation (ECA) label reaches: dimension, counts in U and V and the coefficients.
// 0, or 1 as read_curve_equation.
int32_t read_patch_equation(int32_t label, int32_t* dimension, int32_t* count_u, int32_t* count_v,
                            std::vector<double>* coefficients);

// The point equation (EPT) label reaches: its DIM_ESPAC coordinates. 0, or 1 when unreadable.
int32_t read_point_equation(int32_t label, std::vector<double>* coordinates);
// The same read into the caller's room, without a heap block for the usual small point: 0 with
// dimension and its coordinates in room; 1 as above, with the same reports; 2, reporting
// nothing and copying nothing, when the point reads but its dimension (set) passes room.size().
int32_t read_point_equation(int32_t label, std::span<double> room, int32_t* dimension);

// The point equation of a point record (as read_point_equation reads it into room) and an
// integer attribute (by number) the record holds itself, in one pass: 0 as both reads give them;
// 1, reporting nothing and leaving value untouched, when they do not read that way (the record is
// an equation itself, a value is reached through a label, or the point passes room): the caller
// then reads them one by one.
int32_t read_point_and_int(int32_t label, int32_t number, std::span<double> room,
                           int32_t* dimension, int32_t* value);

// Counts the conversions in progress. They nest as deep as the objects do (hierarchy root,
// aggregate, curve, image, support...); a nesting beyond max_conversion_depth can only come from
// objects or records that reach themselves, and the converter then fails instead of recursing.
inline constexpr int max_conversion_depth = 256;

class ConversionDepth {
  public:
    ConversionDepth();
    ConversionDepth(const ConversionDepth&) = delete;
    ConversionDepth& operator=(const ConversionDepth&) = delete;
    ~ConversionDepth();
    bool too_deep() const;
};

} // namespace qrk::pile
