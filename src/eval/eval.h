// Evaluation: parameter location, arc lengths, the curve, patch and grid evaluators with
// their caches, composite derivatives, iso-curves, the dispatch over any record, the memo
// registry and the end-of-operation flush, the road of an operator call.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile.
// Exceptions: none.
//
// Came from elsewhere: the iso-curve operator (wsisocvf) and the reversal operator (wacvorien),
// exported operators that topology, FOG, fill and the sweep call, need nothing above this folder;
// the plane cut of a composite curve (iplscr), of the distance subsystem, likewise.
//
// Families:
//   arc_length.h: Arc lengths
//   composite_derivatives.h: Derivatives of composite curves with respect to their global
//   curve_eval.h: Curve evaluators with caches
//   dispatch.h: Evaluation dispatch
//   equation_comparison.h: Comparison of two curve or patch equations within a tolerance
//   flush.h: The end-of-operation flush
//   grid_eval.h: Grid surface evaluators
//   grid_params.h: Local and global parameters of composite grid surfaces (SCA)
//   grid_projection.h: Newton projection of a point onto a grid surface
//   image_points.h: Points of images on curves
//   iso_curves.h: Iso-parametric curves of patches and grid surfaces
//   iso_operator.h: The iso-curve operator of aggregate patches
//   memo_registry.h: The registry of evaluation memo owners
//   operator_road.h: The road every exported operator follows
//   param_derivatives.h: Local parameter of an arc-length constituent and its derivatives
//   param_location.h: Parameter location on parameter lists (LPR) and composite curves (SCR)
//   patch_eval.h: Patch evaluators with caches
//   plane_cut.h: Parameters where a composite curve meets a plane
//   pile_access.h: Reading helpers shared by the evaluation routines
//   reversal_operator.h: The reversal operator of aggregate curves
#pragma once

#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/equation_comparison.h"
#include "eval/flush.h"
#include "eval/grid_eval.h"
#include "eval/grid_params.h"
#include "eval/grid_projection.h"
#include "eval/image_points.h"
#include "eval/iso_curves.h"
#include "eval/iso_operator.h"
#include "eval/memo_registry.h"
#include "eval/operator_road.h"
#include "eval/param_derivatives.h"
#include "eval/param_location.h"
#include "eval/patch_eval.h"
#include "eval/pile_access.h"
#include "eval/plane_cut.h"
#include "eval/reversal_operator.h"
