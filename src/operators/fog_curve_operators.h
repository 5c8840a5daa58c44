// The exported operator that puts a 3D curve onto a FOG face: the pieces lying on the face,
// inside its boundaries, as aggregate curves whose curves carry their 2D images on the face.
#pragma once

#include <cstdint>

extern "C" {
// The pieces of a 3D aggregate curve that lie on a FOG face, given with its 2D counterpart in
// the global parameters of the face's support (its element k the 3D curve's element k in those
// parameters, over the same parameters, each on one patch of the support). A one-face G shell
// is made on the face (a face already in a shell keeps its own), the 2D elements are moved onto
// their patches (the pile records this reads stay until the caller's name mark is released),
// the shell is converted in a connector opened and closed for the call and the pieces are found
// by mcvfac with flag 0; each chain of consecutive pieces becomes an aggregate curve over the 3D
// curve's parameters, its curves over [0, 1] with their 2D images, converted back to FOG form
// (the images become the curve's images on the FOG face).
// Arguments: face in (210013); curve3d in (120008, dimension 3); curve2d in (120008, dimension
// 2); options in (must be 0).
// Returns: a list (130001) of the aggregate curves, in increasing start; or an error label: 101
// the face missing or not a FOG face; 102 the 3D curve missing, not an aggregate curve or not
// of dimension 3; 103 the same for the 2D curve; 1500 an option set (also when all else is
// valid); -11117 (a warning) no piece lies on the face; 10002 the face's support or a pile
// record cannot be read; 10001 a database object cannot be created; 15000 a connector already
// open (left as it is, with its table and mark), the G shell, the elementary supports, a
// conversion, the worker, a hierarchy of more than one level, or an exception.
int32_t wacv3dfa(const int32_t* face, const int32_t* curve3d, const int32_t* curve2d,
                 const int32_t* options);
}
