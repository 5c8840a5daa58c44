// Topology: the local topology of a grid of patches with its shared edges coded smooth or
// angular, the grid results (shell, aggregate patch, closed local volume), the chaining,
// orientation and diagnostics of trimming loops, the trimmed grid topology with its work tables
// and connector faces, and curves on surfaces (grid-line cuts, 3D curves traced on grids, the 2D
// and 3D representations and their operators, curve ends moved onto two curves).
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis, distance. Exceptions: none.
//
// Came from elsewhere: none.
//
// Families:
//   connector_faces.h: Loop tolerances and the trimmed topology of connector faces
//   curves_on_faces.h: The pieces of a 3D curve on faces, chained with their 2D images, and 2D
//       elements moved onto the elementary patches of their support
//   curve_end_moves.h: A curve deformed so that two of its points land on two target curves
//   edge_coding.h: Edge coding of local topology and the iso-line recognition of boundary pieces
//   equation_reads.h: Patch and curve equations read into fixed areas, larger ones refused
//   grid_results.h: A grid surface as a shell, an aggregate patch or a closed local volume
//   grid_curve_approx.h: The 3D curve a 2D curve traces on a grid, approximated, with its images
//   grid_curves.h: 2D curves on a grid, patch or face cut per patch, and their 3D curves
//   grid_line_cuts.h: Curves cut at a grid's lines and at parameter lists, equations re-expressed
//   grid_topology.h: Local topology of a grid of patches and the edge-use counter
//   local_walk.h: The walk over every frontier element of a local volume or envelope
//   loop_chaining.h: Chaining of a trimming loop's pieces, the chaining callback and the chords
//   loop_diagnostics.h: Diagnostic records of the gaps and shortest pieces of trimming loops
//   loop_orientation.h: Orientation of trimming loops, the loop gap measure, the border test
//   loop_votes.h: Orientation votes along loop pieces and the start cell of a trial
//   loop_work.h: The state of a loop orientation in progress and the loop routines' helpers

#include "topology/connector_faces.h"
#include "topology/curve_end_moves.h"
#include "topology/curves_on_faces.h"
#pragma once
//   surface_curve_operators.h: The 3D aggregate curve a 2D contour traces on a grid or FOG face
//   surface_curve_records.h: Record helpers of the curves-on-surfaces routines
//   surface_curve_clipping.h: Curves lying on a surface clipped against a patch or a face, and
//       the boundary segment table of a face
//   trimmed_entry.h: The trimmed topology of a face on a grid: tries, checks, one-patch loops
//   trimmed_faces.h: Trimmed faces of the crossed cells: passages, crossings, border runs
//   trimmed_tables.h: The work tables of a trimmed grid topology try and the node table manager
#include "topology/edge_coding.h"
#include "topology/equation_reads.h"
#include "topology/grid_curve_approx.h"
#include "topology/grid_curves.h"
#include "topology/grid_line_cuts.h"
#include "topology/grid_results.h"
#include "topology/grid_topology.h"
#include "topology/local_walk.h"
#include "topology/loop_chaining.h"
#include "topology/loop_diagnostics.h"
#include "topology/loop_orientation.h"
#include "topology/loop_votes.h"
#include "topology/loop_work.h"
#include "topology/surface_curve_operators.h"
#include "topology/surface_curve_clipping.h"
#include "topology/surface_curve_records.h"
#include "topology/trimmed_entry.h"
#include "topology/trimmed_faces.h"
#include "topology/trimmed_tables.h"
