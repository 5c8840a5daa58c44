// The FOG forms of the distance operators: G shells accepted in place of classical shells,
// converted in a connector opened and closed for the call around the plain operator.
#pragma once

#include <cstdint>

extern "C" {
// Minimum distance of two objects, a G shell given as the classical shell it converts into.
// Pushes the name mark "WADSVLF" and releases it, then empties the evaluation caches.
// Arguments: l1, l2 in (110004, 120008, 210014; others are passed to wadsvl as they are); opts in
// (as wadsvl).
// Returns: wadsvl's float list of the distance, or an error label: 101, 102 a classical shell
// or an aggregate patch as L1, L2, or a G shell that cannot be converted (a conversion error
// other than 101 is returned as it is); 15000 a connector already open (left as it is, with
// its table and mark) or one that cannot be set up or closed; every error label of wadsvl.
int32_t wadsvlf(const int32_t* l1, const int32_t* l2, const int32_t* opts);
}
