// Distance: point classification against trimmed faces and their 2D frontiers, the
// decomposition of entities into elementary pieces with their boundaries and images.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis. Exceptions: none.
//
// Came from elsewhere: none.
//
// Families:
//   boundary_pieces.h: Boundary pieces of entities and lists, and a sample point of an entity
//   decomposition.h: Decomposition of an entity into elementary pieces
//   frontiers.h: Point in a trimmed face and the 2D frontier of a face, of loops or of a patch
#pragma once

#include "distance/boundary_pieces.h"
#include "distance/decomposition.h"
#include "distance/frontiers.h"
