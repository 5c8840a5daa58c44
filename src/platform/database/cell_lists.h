// Lists of type 130002 made in one call (the list kind that holds the results of an operator
// given per direction or per pair). As the lists of lists.h: labels in W_ARR_LABELS, each
// element gaining a reference.
#pragma once

#include <cstdint>

extern "C" {
// A closed list of type 130002 of count labels (each must name an object).
// Arguments: count in; labels in [count].
// Returns: the list's label, or an error label: 101 a negative count, 102 a label naming no
// object, 1 a full store or memory exhausted.
int32_t wdlcll(const int32_t* count, const int32_t* labels);
}
