// qrkops: the geometric operators of the QRK kernel.
//
// Threading model: the library is single-threaded and not re-entrant. All its state (the pile,
// the mark stack, the caches, the tolerance context, the database layer) is static and
// unlocked; its entries must not be called from two threads at once.
//
// Exported lower-case routines take every argument by address, with the status last; each
// character argument is followed, after all the others, by its length passed by value.
#pragma once

#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/iso_curves.h"
#include "eval/param_location.h"
#include "eval/patch_eval.h"
#include "pile/accumulators.h"
#include "pile/code_lists.h"
#include "pile/error_transfer.h"
#include "pile/kernel.h"
#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/layout.h"
#include "pile/lists.h"
#include "pile/local_topology.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/mnemonics.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/substitutes.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/hermite.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/search.h"
#include "platform/math/vector.h"
#include "platform/system/constants.h"
