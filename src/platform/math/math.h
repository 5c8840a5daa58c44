// The mathematics library layer: power-basis curve and patch blocks, Hermite bases,
// re-expression, arc lengths, approximation, roots, frames and local characteristics, normals,
// moments, boxes, small linear systems, search and sort of tables, the context copy.
//
// May include: platform/runtime, platform/system, platform/database. Eigen for dense linear
// algebra. Exceptions: none.
//
// Families:
//   approximation.h: Adaptive piecewise polynomial approximation
//   arc_length.h: Arc length of curve blocks and of plane curves through a patch, and its inverse
//   block_limits.h: Limits of the pile's coefficient blocks and the space-curve piece
//   boxes.h: Boxes of the mathematics layer
//   chaining.h: Chaining of curves handed out by a callback into contours
//   context.h: The mathematics layer's copy of the tolerance context
//   curve_blocks.h: Curve blocks of the mathematics layer
//   curve_frames.h: Tangents and moving frames of curve blocks
//   distance_search.h: Projections of a point and closest pairs of curves and patches
//   fill_check.h: Degeneracy check of a patch
//   fill_corners.h: Corner correction of a fill and the transfer laws along its sides
//   frontier.h: Boxes of a 2D frontier's arcs and the position of points against it
//   gauss_kronrod.h: The 15-point Gauss-Kronrod rule shared by the mathematics layer's integrators
//   hermite.h: The two-point Hermite basis of the mathematics layer, in the power basis of the raw
//   intersections.h: Intersections of a ray and a patch, a curve and a plane, two plane curves
//   linear_solve.h: Small dense linear systems and the symmetric eigen-decomposition
//   local_chars.h: Local differential characteristics of a curve block at a parameter
//   moments.h: Moments and mean planes of curve blocks, patches and point sets; line meets plane
//   patch_blocks.h: Patch blocks of the mathematics layer
//   patch_iso_blocks.h: Derivative blocks, iso-parameter curves and repacking of 3D patch blocks
//   patch_normals.h: Normals of patches given as a pair of blocks
//   pole_blocks.h: Bezier poles of plane curve blocks, and the power-basis blocks of Bezier poles
//   power_basis.h: Kernels shared by the mathematics layer
//   quadrature.h: Adaptive quadrature of vector integrands passed by address
//   reexpress.h: Re-expression of blocks in the mathematics layer
//   roots.h: Roots of one-variable polynomials and the curve routines built on them
//   search.h: Search, sort and merge of tables in the mathematics layer
//   shape_kernels.h: Basis around a normal, curvature of a block, separated patch blocks
//   surface_normals.h: Unit normals of one patch block and their first partial derivatives,
//   topology_support.h: Coherence, iso-line, nearest-point, length and diagnostic routines of
//     grid topology
//   unit_vectors.h: Unit vectors and their derivatives, mixed products, components in a surface
//   vector.h: Vector basics of the mathematics layer
//
// The fill's mathematics:
//     curve on it
//   control_polygons.h: The power-basis block of a control polygon of any dimension
//   farthest_point.h: The farthest point of a curve block from a point, and the stretch near it
//   hermite_interpolation.h: Two-point Hermite interpolation in the power basis
//   network_patches.h: The fill's network: blending functions and the Boolean sum of a patch
//   patch_cross_directions.h: First partial blocks of a patch, the Darboux cross direction of a
//   tolerance_conversion.h: A distance tolerance as tolerances on end derivatives
#pragma once

#include "platform/math/approximation.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/chaining.h"
#include "platform/math/context.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/curve_frames.h"
#include "platform/math/distance_search.h"
#include "platform/math/fill_check.h"
#include "platform/math/fill_corners.h"
#include "platform/math/frontier.h"
#include "platform/math/gauss_kronrod.h"
#include "platform/math/hermite.h"
#include "platform/math/intersections.h"
#include "platform/math/linear_solve.h"
#include "platform/math/local_chars.h"
#include "platform/math/moments.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/patch_iso_blocks.h"
#include "platform/math/patch_normals.h"
#include "platform/math/pole_blocks.h"
#include "platform/math/power_basis.h"
#include "platform/math/quadrature.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/math/search.h"
#include "platform/math/shape_kernels.h"
#include "platform/math/surface_normals.h"
#include "platform/math/topology_support.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"

#include "platform/math/control_polygons.h"
#include "platform/math/farthest_point.h"
#include "platform/math/hermite_interpolation.h"
#include "platform/math/network_patches.h"
#include "platform/math/patch_cross_directions.h"
#include "platform/math/tolerance_conversion.h"
