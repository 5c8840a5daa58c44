// Analysis: curve and surface frames with their derivatives, curvatures, normals of patches and
// their degenerate sides, deviation, planarity, straight-line recognition, the weak flag, and
// continuity with its operators.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite. Exceptions: none.
//
// Came from elsewhere: the normals and curvatures of surface-like records, the patch normal
// evaluators and singular iso-curves from evaluation, because they call analysis; the local
// characteristics operators (walccv, walccvf, walcgs) and the merge operators (walmrgcv,
// w1lmrgcv, walmrg2), exported operators that topology, FOG, fill and the sweep call; the
// projection onto composite surfaces (sporinit, spordire, sporfini) from evaluation, because it
// takes the surface normal (sponmk) and the parameter box (msizeg, of composite).
//
// Families:
//   aggregate_to_nurbs.h: Conversion of aggregate curves and patches into NURBS
//   arc_fit.h: Arc fit of a plane curve and its verdict
//   circle_recognition.h: Circle recognition of a plane or space curve
//   composite_projection.h: Projection of space points onto a grid surface in a sampled context
//   continuity_codes.h: Continuity codes and the continuity of two curves at a point
//   continuity_curves.h: Continuity at the joints of a composite curve, and its database driver
//   continuity_iso.h: Continuity of composite grid surfaces along iso lines
//   continuity_operators.h: Continuity operators on database aggregates
//   continuity_surfaces.h: Continuity of two composite grid surfaces (SCA) at one parameter pair
//   curve_frames.h: Unit tangent and moving frames of composite curves at a global parameter
//   deviation.h: Deviation of curves and point sets from a line, a plane or a circle
//   face_integration.h: Mass properties of a trimmed face by boundary integration
//   face_mass.h: Mass properties of one local face (FAC 20) by level and method
//   frame_derivatives.h: Parameter derivatives of the unit tangent and of the moving frames
//   frame_memo.h: The one-constituent memos of the frame services
//   frame_service.h: The common steps of the frame services
//   higher_frames.h: Frames of composite curves with higher derivatives and optional normalisation
//   line_recognition.h: Straight-line recognition of curves and the extreme points of a curve
//   local_char_operators.h: Local characteristics operators
//   measure_operator.h: The length, area and volume operator
//   merge_operators.h: Merge operators
//   normals_curvatures.h: Unit normals and principal curvatures of surface-like records, local
//   nurbs_to_aggregate.h: Conversion of database NURBS curves (120015) and surfaces (120016) in
//   patch_normals_eval.h: Normals of patches and their derivatives up to order 2 in each
//   planarity.h: Planarity of curves
//   pole_converter.h: The pole converter of aggregate curves and patches
//   shape_operators.h: Flatness, straightness, circle and shape operators
//   singular_iso.h: Degenerate sides of a patch
//   surface_curvatures.h: Differential geometry of surface-like records at (u, v)
//   surface_frames.h: Local frame of a surface-like record at a parameter point
//   two_slot_memo.h: The two-slot patch memo of the patch normal evaluators and surface frames
//   weak_flag.h: The sweep's weak flag, which the fixed-direction frames read
#pragma once

#include "analysis/aggregate_to_nurbs.h"
#include "analysis/arc_fit.h"
#include "analysis/circle_recognition.h"
#include "analysis/composite_projection.h"
#include "analysis/continuity_codes.h"
#include "analysis/continuity_curves.h"
#include "analysis/continuity_iso.h"
#include "analysis/continuity_operators.h"
#include "analysis/continuity_surfaces.h"
#include "analysis/curve_frames.h"
#include "analysis/deviation.h"
#include "analysis/face_integration.h"
#include "analysis/face_mass.h"
#include "analysis/frame_derivatives.h"
#include "analysis/frame_memo.h"
#include "analysis/frame_service.h"
#include "analysis/higher_frames.h"
#include "analysis/line_recognition.h"
#include "analysis/local_char_operators.h"
#include "analysis/measure_operator.h"
#include "analysis/merge_operators.h"
#include "analysis/normals_curvatures.h"
#include "analysis/nurbs_to_aggregate.h"
#include "analysis/patch_normals_eval.h"
#include "analysis/planarity.h"
#include "analysis/pole_converter.h"
#include "analysis/shape_operators.h"
#include "analysis/singular_iso.h"
#include "analysis/surface_curvatures.h"
#include "analysis/surface_frames.h"
#include "analysis/two_slot_memo.h"
#include "analysis/weak_flag.h"
