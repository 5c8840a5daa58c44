// Images attached to points and oriented curves on elementary supports, and their detachment.
#pragma once

#include <cstdint>

extern "C" {
// Attaches an image of object (a point or an oriented curve) on an elementary support: a
// parametric image (120001) of geometry image is made and appended to the object's images and
// to the support's supported images (for a side, to those of its edge). The support must be an
// oriented curve or patch, a face, an edge or a side.
// Arguments: object in; image in; support in.
// Status (on the object): 101 not a point or oriented curve; 1 the image names no object, a
// support of another type, a full store or memory exhausted.
void wdwima(const int32_t* object, const int32_t* image, const int32_t* support);

// Detaches what the connector attached to a point (or oriented curve): every connection on
// aggregate supports with the elementary images it carries; or to an aggregate curve: every
// image its pieces carry. They leave the object (or pieces), the supports and the image
// supports, and are deleted when nothing else holds them.
// Arguments: object in.
// Status (on the object): 101 an object of another type; 1 memory exhausted (the detachment
// may be partial).
void wddcnima(const int32_t* object);
}
