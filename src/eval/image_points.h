// Points of images on curves: the parameter of a point on the support curve of one of its
// images, the global parameter on a composite curve of a point whose image lies on it, and the
// end points of a curve.
//
// Image selector: 1 reads the point's first image (IDEN_IMA1), any other value of shcci0 (and 2
// of shfci0) its second (IDEN_IMA2). All arguments by address, status last and set to 0 on
// entry; a non-zero status is reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Parameter of a point on its support curve through one of its images, with the constituent
// holding it when the support is a composite curve (located at tolerance 0), else rank 1.
// Arguments: point in (PNT); selector in; t out; rank out; status out.
// Status: 0; 1 a failed read or location, or memory exhausted.
void shcci0(const int32_t* point, const int32_t* selector, double* t, int32_t* rank,
            int32_t* status);

// Global parameter on a linearly parametrised composite curve of a point whose image (the first
// element when the image slot holds a list) lies on it, and the rank of the constituent carrying
// it. An image coordinate outside the constituent's limits is clamped to them; a limit gives
// exactly the span end its orientation names. An image rooted at a curve list or composite
// curve with no level already holds the global parameter: the rank is then not written.
// Arguments: curve in (SCR); point in (PNT); selector in (1 or 2); t out; rank out; status out.
// Status: 0; 1 COD_PARAM not 1, or a selector not 1 or 2, or memory exhausted; 3 a support of
// another kind than CRB, LCB or SCR, a CRB support for a curve of more than one constituent, a
// failed read, an image coordinate or a span end that is not finite, or a failed parameter map.
void shfci0(const int32_t* curve, const int32_t* point, const int32_t* selector, double* t,
            int32_t* rank, int32_t* status);

// The points (order n = 0) or derivative vectors of order n at both ends of a curve: for a CRB
// its limits in the direction of travel (FIN_PARAU first when COD_ORIEN is -1), for an SCR the
// first and last values of its parameter list.
// Arguments: curve in (CRB or SCR); order n in; start out [dimension]; end out [dimension];
// status out.
// Status: 0; 1 a failed read or evaluation, or memory exhausted; 2 another kind.
void sexmg1(const int32_t* curve, const int32_t* order, double* start, double* end,
            int32_t* status);
}
