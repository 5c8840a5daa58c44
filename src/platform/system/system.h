// The system library layer: kernel system start, constant tables, the table of internal
// statuses and the table of option keys.
//
// May include: platform/runtime.
// Exceptions: none.
//
// Families:
//   constants.h: The kernel system library's start and its constant tables
//   error_tables.h: The system library's table that translates a routine's internal statuses into
//   option_keys.h: The system library's table of option keys
#pragma once

#include "platform/system/constants.h"
#include "platform/system/error_tables.h"
#include "platform/system/option_keys.h"
