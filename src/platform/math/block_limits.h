// Limits of the pile's coefficient blocks and the space-curve piece that holds one constituent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qrk::math {

// The pile equations hold at most this many coefficients per direction.
inline constexpr int32_t max_coefficients = 21;
// Components of a space curve or patch, of a plane (image) curve, and of any equation.
inline constexpr int32_t space_components = 3;
inline constexpr int32_t plane_components = 2;
inline constexpr int32_t max_dimension = 18;

// Reals of a curve block of any dimension, of a space curve, of a plane curve and of a space
// patch laid in max_coefficients x max_coefficients slots.
inline constexpr std::size_t curve_area = max_coefficients * max_dimension;
inline constexpr std::size_t space_curve_area = max_coefficients * space_components;
inline constexpr std::size_t plane_curve_area = max_coefficients * plane_components;
inline constexpr std::size_t space_patch_area =
    max_coefficients * max_coefficients * space_components;

using SpaceCurveBlock = std::array<double, space_curve_area>;
using PlaneCurveBlock = std::array<double, plane_curve_area>;
using SpacePatchBlock = std::array<double, space_patch_area>;

// A constituent's space curve: its block of d components and n coefficients, its limits
// [a, b] and its orientation.
struct SpaceCurvePiece {
    int32_t d = 0;
    int32_t n = 0;
    SpaceCurveBlock block{};
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;
};

} // namespace qrk::math
