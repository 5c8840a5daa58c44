// Composite entities: building, re-approximating, editing, extending and restricting composite
// curves and surfaces, coefficient blocks, derived copies, with what they call: bounding boxes,
// affine transforms, discontinuity breaks, small geometric helpers and curves moved into a
// support's parameters.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval.
// Exceptions: none.
//
// Came from elsewhere: boxes (vbtdx1), transforms (stfcrb, stqc3d) and discontinuity breaks
// (sscdc1) from analysis, curves moved into a support's parameters (mrepex) from topology,
// because composite and evaluation code calls them; the continuity order check (wscnhc), the
// surface planarity (splasr, mevfsr, mblsr1) and the circle tolerance (scirto) from analysis,
// because what they call lives here; the division operators (wapdiv, w1pdi1, w1pdi2, wapdivf),
// exported operators that topology and FOG call.
//
// Families:
//   arc_length_reapprox.h: Arc-length re-approximation of composite curves
//   boxes.h: Bounding boxes of pile entities
//   circle_tolerance.h: The absolute tolerance of the circle recognition
//   coefficient_blocks.h: Coefficient blocks
//   composite_building.h: Building composite curves
//   composite_reapprox.h: Re-approximation of composite curves and of functions
//   composite_restriction.h: Restriction of composite curves
//   continuity_order.h: Continuity order check of an aggregate curve
//   curve_editing.h: Composite curve editing that rewrites the constituents' equations and keeps
//   curve_extension.h: Curve extension
//   curve_structure_editing.h: Composite curve editing: reversal, fusion, short constituents
//   derived_copies.h: Derivative, transformed and normalised copies of the constituents of a curve
//   discontinuity_breaks.h: Discontinuity breaks of a composite curve
//   division_operators.h: Division operators
//   geometric_helpers.h: Small geometric helpers
//   support_curves.h: Curves moved into a support's parameter space
//   surface_planarity.h: Planarity of a surface from the moments of its patches
//   surface_restriction.h: Restriction of patches and grid surfaces
//   transforms.h: Affine maps of the plane and of space
#pragma once

#include "composite/arc_length_reapprox.h"
#include "composite/boxes.h"
#include "composite/circle_tolerance.h"
#include "composite/coefficient_blocks.h"
#include "composite/composite_building.h"
#include "composite/composite_reapprox.h"
#include "composite/composite_restriction.h"
#include "composite/continuity_order.h"
#include "composite/curve_editing.h"
#include "composite/curve_extension.h"
#include "composite/curve_structure_editing.h"
#include "composite/derived_copies.h"
#include "composite/discontinuity_breaks.h"
#include "composite/division_operators.h"
#include "composite/geometric_helpers.h"
#include "composite/support_curves.h"
#include "composite/surface_planarity.h"
#include "composite/surface_restriction.h"
#include "composite/transforms.h"
