// Operators: the exported operators (wa*, ws*, wi*) that no other Part calls, one file per
// family.
//
// May include: platform/runtime, platform/system, platform/database, platform/math,
// platform/modeler, pile, eval, composite, analysis, distance, topology, fog, fill, sweep/setup,
// sweep/laws, sweep/approx, sweep/connect. Exceptions: none.
//
// Came from elsewhere: nothing.
//
// Families:
//   fill_operators.h: The exported operator that sets the fill's per-side tolerances
//   fog_curve_operators.h: The exported operator that puts a 3D curve onto a FOG face
//   fog_distance_operators.h: The FOG forms of the distance operators
//   fog_shell_operators.h: The exported operator that converts a G shell into a classical shell
//   nurbs_operators.h: The exported operator that rewrites an aggregate curve or patch as a NURBS
#pragma once

#include "operators/fill_operators.h"
#include "operators/fog_curve_operators.h"
#include "operators/fog_distance_operators.h"
#include "operators/fog_shell_operators.h"
#include "operators/nurbs_operators.h"
