// The runtime layer: the exception barrier of the exported entries and their null pointer
// arguments, range tests of reals, blank-padded character arguments and numbered output units.
//
// May include: the standard library only.
// Exceptions: none.
//
// Families:
//   arguments.h: Null pointer arguments of the exported entries
//   entry_barrier.h: The exception barrier of the exported entries
//   ranges.h: Range tests of reals that NaN never passes
//   text.h: Blank-padded character arguments
//   units.h: Numbered output units of the runtime
#pragma once

#include "platform/runtime/arguments.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"
#include "platform/runtime/text.h"
#include "platform/runtime/units.h"
