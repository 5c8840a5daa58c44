// Point and curve images moved between an aggregate support (aggregate curve 120008 or
// aggregate patch 120014) and its elementary constituents (oriented curves or patches).
//
// Both services are object-registry services: they start with QrkInit(0) and a reset of the
// registry's current error, report a failure by setting it (ErrorHandling) and, on exit, attach
// it to the object named by their first argument. Error codes: 1 a numeric case that cannot be
// mapped (a range or span not wider than the offset), a failed span search, a failed pile
// conversion or side test, or a failed list operation; 2 no memory for the break values; 3 a
// wrong type or dimension, a failed attribute read, a parametrisation other than canonical
// (W_COD_PARAME 1012) or an unsupported combination (a curve image on an aggregate curve).
// Objects created before a failure stay in the database; the outputs are then left untouched.
//
//   CompositeToElementarySupport(support, image, constituents out, images out): image a point
//       (of dimension 1 on an aggregate curve, 2 on a patch) or an oriented 2D curve (patches
//       only) in the support's global parameters. Returns two closed lists (130001): the
//       constituents that hold the image and, element for element, the image in each one's own
//       parameters. An image on a break is returned on every constituent that touches it (two
//       on a curve, up to four at a patch corner); a point below the first break of a curve is
//       taken as lying on it. A curve image is converted into the pile (wlzall) for the side
//       test vreccb, so the pile must exist.
//   ElementaryToCompositeSupport(hierarchy, image, support out, composite image out):
//       hierarchy an image hierarchy (120003) whose root is the aggregate and whose first rank
//       names the constituent; image a point or oriented curve in that constituent's parameters.
//       Returns the root and a new point or oriented curve in the root's global parameters.
#pragma once

#include <cstdint>

void CompositeToElementarySupport(int32_t support, int32_t image, int32_t* constituents,
                                  int32_t* images);
void ElementaryToCompositeSupport(int32_t hierarchy, int32_t image, int32_t* support,
                                  int32_t* composite_image);
