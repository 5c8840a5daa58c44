// Sizes the conversions between the database and the pile need before they read an object's
// coefficients, so that no reader ever writes past the caller's array.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qrk::db {

// Number of reals of the curve equation (120004) that label is or carries (through a limited
// or oriented curve or an edge), as wdreq1 copies them. Reads only: no status is left on any
// object.
// Returns: the count; 0 when it reaches none.
std::size_t curve_equation_size(int32_t label);

// The same for a patch equation (120010) reached through a limited or oriented patch or a face,
// as wdreq2 copies it.
// Returns: the count; 0 when it reaches none.
std::size_t patch_equation_size(int32_t label);

// Parametric dimension of a support. Reads only.
// Returns: its W_INT_PARDIM when it holds one, else that of its topology type (edge, side,
// boundary 1; face, envelope, shell 2; solid 3); -1 for a label naming no object or another
// type.
int32_t parametric_dimension(int32_t label);

} // namespace qrk::db
