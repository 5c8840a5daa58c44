// Image and connection services of database points and oriented curves: the images of an
// element (a parametric image 120001 ties it to a point or curve in the parameters of an
// elementary support) and the parameter connections of a point on an aggregate support (a
// connection 120002 holds the point's image in the aggregate's global parameters and its
// elementary images on every constituent concerned).
//
// All are object-registry services: each starts with QrkInit(0) and a reset of the registry's
// current error, reports a failure by setting it (ErrorHandling::SetError) and, when it is set
// at the end, attaches it to its first object (the element or the point), whose status word the
// caller then tests. Codes: 2 a list, hierarchy or removal failure; 3 a missing or wrong first
// object or a wrong kind; 4 a missing or wrong second object or an index beyond a count; 5 a
// missing or wrong support or mismatching lists; 6 and 7 a bad level count or rank in wdwimhc;
// 13 nothing to remove. Objects made before a failure stay in the database. Every service runs
// behind the exception barrier: an exception stopped in the service or in a registry member it
// calls sets the current error 2 (memory exhausted), reported under the service's upper-case
// name, and 2 is attached to the first object as any other failure. The forms
// without the final c take their arguments by address.
#pragma once

#include <cstdint>

extern "C" {
// The geometry of the k-th (from 1) image of a point or oriented curve, and its support: for a
// point image that has a connection, a new image hierarchy from the connection's aggregate
// down to the image's support; for a curve image its hierarchy when it has one.
// Arguments: element in; k in; image out; support out (both 0 on failure).
// Codes: 2 the hierarchy cannot be made; 3 no element, or not a point or oriented curve; 4 k
// outside 1 to the number of images.
void wdrima(const int32_t* element, const int32_t* k, int32_t* image, int32_t* support);
void wdrimac(int32_t element, int32_t k, int32_t* image, int32_t* support);

// The geometry of the j-th elementary image of the point's k-th connection and a new hierarchy
// from the connection's aggregate to that image's support.
// Arguments: point in; k in; j in; image out; hierarchy out (both 0 on failure).
// Codes: 2 the hierarchy cannot be made; 3 not a point, or its connections do not count up to
// k; 4 k outside 1 to the number of connections; 5 the connection's support not an aggregate,
// or j outside 1 to the connection's number of images.
void wdrimc(const int32_t* point, const int32_t* k, const int32_t* j, int32_t* image,
            int32_t* hierarchy);

// Makes an image of the element on the support reached from root through the ranks. A point's
// image (of parameter dimension 1 on an aggregate curve, boundary or shell root reaching an
// oriented curve or side; 2 on an aggregate patch or shell root reaching an oriented patch or
// face) also gets a connection on the root, holding the image point in the root's global
// parameters when the root is an aggregate; a curve's image (on an aggregate patch or shell
// root) keeps the hierarchy.
// Arguments: element in; image in; root in; count in (>= 0); ranks in [count] (each >= 0).
// Codes: 2 an object cannot be registered; 3 no element, a wrong kind of element, or the
// hierarchy cannot be made; 4 no image or a wrong kind of image; 5 no root, or a support of the
// wrong kind; 6 count < 0 or a dimension-1 support of the wrong kind; 7 a rank < 0 or past its
// container's end.
void wdwimh(const int32_t* element, const int32_t* image, const int32_t* root, const int32_t* count,
            const int32_t* ranks);
void wdwimhc(int32_t element, int32_t image, int32_t root, int32_t count, const int32_t* ranks);
}

namespace qrk::pile {
// wdwimh of a point's image point that its caller has just made, of dimension 1 and without error,
// at parameter: the point is not read back.
void write_made_image_on_hierarchy(int32_t element, int32_t image, double parameter, int32_t root,
                                   int32_t count, const int32_t* ranks);
} // namespace qrk::pile

extern "C" {

// The parameter connection of a point on an aggregate curve or patch through an image point in
// its global parameters, with an elementary image on every constituent that holds it (two at a
// break of a curve, up to four at a patch corner). On a curve, a parameter above the last
// break, or below the first one by more than the parametric tolerance DDPARNUL, gives 4 and
// makes nothing; within that tolerance below the first break the point lies on the first break.
// On a patch, a point outside its breaks by more than DDPARNUL gives 4 and makes nothing; one
// within it is connected on the border.
// Arguments: point in; image point in; support in.
// Codes: 2 an object cannot be registered; 3 no point, not a point, or dimensions that do not
// match; 4 no image point, not a point, or outside the support; 5 no support, a support of
// another kind, or the support images cannot be made.
void wdwpcn(const int32_t* point, const int32_t* image_point, const int32_t* support);

// Detaches every connection of the point on that aggregate support, with the elementary images
// it holds, from the point and the supports; connections on other supports stay.
// Arguments: point in; support in.
// Codes: 2 the list of connections cannot be made; 3 no point or not a point; 4 no support or
// not an aggregate curve or patch; 5 an image's support of another kind; 13 nothing to remove.
void wddcns(const int32_t* point, const int32_t* support);
}
