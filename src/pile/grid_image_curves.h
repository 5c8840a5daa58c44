// The 2D curve on a grid of a 3D aggregate curve: the images its elements carry on the grid,
// moved into the grid's global parameters and joined into a 2D aggregate curve. Database objects
// only; no pile record is written.
//
// It stands with the image services it calls, below the curves-on-surfaces family it belongs
// to, because the FOG shell over a grid and the sweep's FOG entries call it.
#pragma once

#include <cstdint>

extern "C" {
// The 2D aggregate curve of the elements of a 3D aggregate curve that are imaged on a grid: the
// grid named by the integer option "CHOICE_SUPPORT" (elements without an image on it skipped at
// the start and the end; an image on one of its patches without a hierarchy given a new
// one-level hierarchy on it), or without it the first image of every element (which must lie on
// an image hierarchy). Its parameters are those of the elements kept.
// Arguments: curve in (120008, dimension 3); options in (300000 or 0).
// Returns: the 2D aggregate curve (120008), or an error label: 2 the curve's attributes not
// read; 101 no element, no element imaged on the grid (or none with an image), an image curve
// not an oriented 2D curve, or its move onto the grid failed; 1022 not a 3D curve; 1500
// "CHOICE_SUPPORT" not an aggregate patch, or without it a first image not on a hierarchy; 1502
// the imaged elements not contiguous along the curve; 15000 work memory, or memory exhausted;
// 1 a hierarchy, the lists or the aggregate curve not written.
int32_t wacv2dgr(const int32_t* curve, const int32_t* options);
}
