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

// Closest points of two objects, G shells and aggregate curves converted for wadspt, the result
// converted back to FOG form unless both inputs are points. No name mark, no cache emptied
// (the connector's close clears the caches).
// Arguments: l1, l2 in (110004, 120008, 210014); opts in (as wadspt).
// Returns: wadspt's 2 x n list of points (as NofogFogExp gives it back: the points keep their
// labels), unchanged for two points; or an error label: 101, 102 a classical shell or an
// aggregate patch as L1, L2, or an input whose conversion gives 101 or 15000 (another code is
// returned as it is); 15000 a connector already open (left as it is) or one that cannot be set
// up or closed; the error labels of wadspt and of the conversion back.
int32_t wadsptf(const int32_t* l1, const int32_t* l2, const int32_t* opts);
}
