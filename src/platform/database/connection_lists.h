// The parameter connections of points (120002, made by wdwpcn and wdwimh) listed from either
// end: a point lists its connections in W_ARR_CONNEC, an aggregate curve, aggregate patch or
// shell those it supports in W_ARR_SUPCON; each connection holds its point in W_LBL_ELEMEN and
// its support in W_PTR_SUPPOR. The answers are new closed lists (130001), one entry per
// connection, in the order the connections were made.
#pragma once

#include <cstdint>

extern "C" {
// The objects on which a point is connected.
// Arguments: list in (a list of one element, the point).
// Returns: the list of supports (status 2 on it when there is none), or an error label: 101
// not a list of one point, 1 a full store.
int32_t wdncns(const int32_t* list);

// The points connected on an aggregate curve, aggregate patch or shell.
// Arguments: list in (a list of one element, the support).
// Returns: the list of points (status -11117 on it when there is none), or an error label: 101
// not a list of one such support, 1 a full store.
int32_t wdncne(const int32_t* list);
}
