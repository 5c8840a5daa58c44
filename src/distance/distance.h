// Distance: the bounded Newton solver and the continuation tracer of a solution branch given by
// an equation callback.
//
// May include: platform/runtime, platform/system, platform/database, platform/math, pile, eval,
// composite, analysis. Exceptions: none.
//
// Families:
//   solver.h: Bounded Newton solver and its corrector
//   tracer.h: Continuation tracer of a solution branch
#pragma once

#include "distance/solver.h"
#include "distance/tracer.h"
