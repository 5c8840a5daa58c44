// Images attached to points and oriented curves on elementary supports, and their detachment.
#pragma once

#include <cstdint>

extern "C" {
// Attaches an image of object (a point or an oriented curve) on an elementary support: a
// parametric image (120001) of geometry image is made and appended to the object's images and
// to the support's supported images (for a side, to those of its edge). The support must be an
// oriented curve or patch, a face, an edge or a side. Status on the object: 101 not a point or
// oriented curve; 1 the image names no object, a support of another type or a full store.
void wdwima(const int32_t* object, const int32_t* image, const int32_t* support);

// Detaches every connection of a point (or oriented curve) on aggregate supports with the
// elementary images it carries: they leave the object, the supports and the image supports,
// and are deleted when nothing else holds them. Status 101 on an object of another type.
void wddcnima(const int32_t* object);
}
