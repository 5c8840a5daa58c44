// qrkops: the geometric operators of the QRK kernel.
//
// Threading model: the library is single-threaded and not re-entrant. All its state (the pile,
// the mark stack, the caches, the tolerance context, the database layer) is static and
// unlocked; its entries must not be called from two threads at once.
//
// Every exported routine is declared through the folder headers below, bottom first.
//
// Exported lower-case routines take every argument by address, with the status last; each
// character argument is followed, after all the others, by its length passed by value.
#pragma once

#include "platform/runtime/runtime.h"
#include "platform/system/system.h"
#include "platform/database/database.h"
#include "platform/math/math.h"
#include "platform/modeler/modeler.h"
#include "pile/pile.h"
#include "eval/eval.h"
#include "composite/composite.h"
#include "analysis/analysis.h"
#include "distance/distance.h"
#include "topology/topology.h"
#include "fog/fog.h"
#include "fill/fill.h"
#include "operators/operators.h"
