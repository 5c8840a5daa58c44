// The runtime layer: blank-padded character arguments and numbered output units.
//
// May include: the standard library only.
// Exceptions: none.
//
// Families:
//   text.h: Blank-padded character arguments
//   units.h: Numbered output units of the runtime
#pragma once

#include "platform/runtime/text.h"
#include "platform/runtime/units.h"
