// Fill: surfaces filling two, three or four boundary curves with position, tangent and curvature
// contact and per-side tolerances; so far the blocks the fill's steps share, the preparation of
// the sides, the contact data of a boundary side and their jumps at its breakpoints, the
// correction curves and the corner deviation test.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis, distance, topology, fog. Exceptions: none.
//
// Came from elsewhere: none.
//
// Families:
//   boundary_preparation.h: Side checks, chaining, C1 parametrisation, re-limiting at the corners
//   contact_eval.h: Contact data of a side (position, cross derivatives, along derivatives)
//   contact_jumps.h: Jumps of a side's contact data at its breakpoints against tolerances
//   continuity.h: Corners made compatible, breakpoint cuts and stretch corrections of a pair
//   corrections.h: Correction curves of a side, their sizes, the corner deviation test
//   cross_directions.h: Cross laws of the sides, corner contact and tolerance tables
//   fill_blocks.h: The fill's numbering of sides and corners, its static blocks, the fill ratio
//   fill_driver.h: The fill of two, three or four sides as a grid surface or its closed volume
//   network_surface.h: The grid of patches spanning the two pairs of sides, its error bounds
//   reapproximation.h: Each pair of opposite sides approximated as one vector function
#pragma once

#include "fill/boundary_preparation.h"
#include "fill/contact_eval.h"
#include "fill/contact_jumps.h"
#include "fill/continuity.h"
#include "fill/corrections.h"
#include "fill/cross_directions.h"
#include "fill/fill_blocks.h"
#include "fill/fill_driver.h"
#include "fill/network_surface.h"
#include "fill/reapproximation.h"
