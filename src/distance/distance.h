// Distance: point classification against trimmed faces and their 2D frontiers.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis. Exceptions: none.
//
// Came from elsewhere: none.
//
// Families:
//   frontiers.h: Point in a trimmed face and the 2D frontier of a face, of loops or of a patch
#pragma once

#include "distance/frontiers.h"
