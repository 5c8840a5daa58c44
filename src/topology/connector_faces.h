// The tolerances of trimming loops, and the trimmed topology of a connector face: a pile face
// on a grid surface whose frontier curves stand on local edges and carry one-level images on
// the grid's patches.
//
// All arguments by address, the status last and set to 0 on entry; a non-zero status is
// reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// The largest gap in space and in the cells' parameters between consecutive pieces over all
// loops (each loop measured alike), at least 1e-8 each. Pieces on either side of a seam are
// measured across it only where the grid's closure is known (vfogf0 gives its grid's); alone,
// the grid is taken as open.
// Arguments: nl in; counts in [nl]; pieces in [5 x total]; space out; parameter out; status
// out.
// Status: 0; 1 no loop, an empty loop, work memory refused, or the gap measure failed.
void vcotol(const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* space,
            double* parameter, int32_t* status);

// The local envelope of trimmed faces of a connector face: the grid topology of its support,
// its pieces from the frontiers' images, the measured tolerances (across the seams where the
// grid closes on itself within the space tolerance given), then the trimmed topology.
// Arguments: face in (pile face on an SCA); space in/out (replaced by the measured space gap);
// parameter in/out (the larger of the given and the measured gap); result out; status out.
// Status: 0; 1 the grid topology, the tolerances or the trimmed topology failed, or a measured
// parameter gap above 0.1 (a loop left open, as the loop orientation refuses it); 2 a support
// that is not a grid surface, a patch count other than GRILLE__U x GRILLE__V, or an image not
// on the support with one level or of a rank outside the grid ("VFOGF0 : donnees
// incompatibles"); 500 a pile read failed; 600 work memory not obtained or released.
void vfogf0(const int32_t* face, double* space, double* parameter, int32_t* result,
            int32_t* status);
}
