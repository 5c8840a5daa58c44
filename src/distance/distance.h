// Distance: the bounded Newton solver and the continuation tracer of a solution branch given by
// an equation callback; point classification against trimmed faces and their 2D frontiers, the
// decomposition of entities into elementary pieces with their boundaries and images, piece
// boxes, connected parts, the candidate store of the minimum-distance search and box distance,
// the elementary pair routines of that search, the sorting and merging of its solutions, their
// images on the operands and the merging of solutions along arcs, and the minimum-distance
// driver over them, with the parameters of a point's images on its operand, the closest-point
// parameters of two curves and the intersection of two entities; the ray direction and the
// point against a planar envelope or a volume.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis. Exceptions: none.
//
// Came from elsewhere: the parameter of a point on a composite curve (sptscr), the
// equivalent parameter of two curves (shceqe) and the comparison of composite entities
// (scmpsc), of the evaluation subsystem, which reach the driver.
// Also from elsewhere: the sweep's intersection of two entities (shcint2), of the sweep's set-up,
// which the cut of a 2D curve against a face frontier calls.
//
// Families:
//   arc_merging.h: Arc merging of the solutions of the minimum-distance search
//   boundary_pieces.h: Boundary pieces of entities and lists, and a sample point of an entity
//   candidate_store.h: The candidate store of the minimum-distance search and box distance
//   closest_parameters.h: Closest-point parameters of two curves
//   composite_comparison.h: Constituents two composite curves or surfaces share, and how
//   curve_pairs.h: Elementary pair routine of two curve pieces
//   curve_point_parameter.h: Parameter of a point on a composite curve, by images or distance
//   curve_surface.h: Elementary pair routine of a curve and a surface piece, its search and starts
//   decomposition.h: Decomposition of an entity into elementary pieces
//   distance_driver.h: Minimum distance of two entities, with their closest points and images
//   distance_operators.h: Distance and closest points of two database objects, input dimension,
//       support code of a solution point
//   entity_intersection.h: Intersection of two entities, as the closest pairs at distance 0
//   equivalent_parameter.h: Parameter of a composite curve at the foot of a point of a curve
//   frontier_clipping.h: A 2D curve cut into pieces inside, on or outside a face's 2D frontier
//   frontiers.h: Point in a trimmed face and the 2D frontier of a face, of loops or of a patch
//   image_parameters.h: Parameters on the operand of the images a solution point carries
//   kept_pieces.h: Decompositions of unchanged entities kept across searches, with their boxes
//   pair_contract.h: What the elementary pair routines share: checks, pieces, band rule, output
//   piece_boxes.h: Cached boxes of pieces and the connected parts of a list or a volume
//   piece_tree.h: A box hierarchy over pieces, the pairs of two lists walked nearest first
//   planar_envelope.h: A point against a planar envelope by crossing parity
//   point_in_volume.h: A point against a volume and its envelopes, by ray casting
//   point_pairs.h: Elementary pair routines of a point piece against a point or a curve piece
//   point_surface.h: Elementary pair routine of a point and a surface piece; the split in nine
//   ray_direction.h: Choice of the ray direction of the point classification in a volume
//   solution_images.h: Images of the solution points rebuilt on their operands
//   solution_sorting.h: Sorting and merging of the solutions of the minimum-distance search
//   solver.h: Bounded Newton solver and its corrector
//   surface_pairs.h: Elementary pair routine of two surface pieces
//   sweep_intersections.h: The sweep's intersection of two entities with its corner check
//   tracer.h: Continuation tracer of a solution branch
#pragma once

#include "distance/arc_merging.h"
#include "distance/boundary_pieces.h"
#include "distance/candidate_store.h"
#include "distance/closest_parameters.h"
#include "distance/composite_comparison.h"
#include "distance/curve_pairs.h"
#include "distance/curve_point_parameter.h"
#include "distance/curve_surface.h"
#include "distance/decomposition.h"
#include "distance/distance_driver.h"
#include "distance/distance_operators.h"
#include "distance/entity_intersection.h"
#include "distance/equivalent_parameter.h"
#include "distance/frontier_clipping.h"
#include "distance/frontiers.h"
#include "distance/image_parameters.h"
#include "distance/kept_pieces.h"
#include "distance/pair_contract.h"
#include "distance/piece_boxes.h"
#include "distance/piece_tree.h"
#include "distance/planar_envelope.h"
#include "distance/point_in_volume.h"
#include "distance/point_pairs.h"
#include "distance/point_surface.h"
#include "distance/ray_direction.h"
#include "distance/solution_images.h"
#include "distance/solution_sorting.h"
#include "distance/solver.h"
#include "distance/surface_pairs.h"
#include "distance/sweep_intersections.h"
#include "distance/tracer.h"
