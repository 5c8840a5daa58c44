// Choice of the ray direction of the point classification against a volume: every face seen from
// the point through its box becomes an angular window of whole degrees, and the ray goes through
// the one-degree cell the fewest windows cover.
//
// Angles: theta in the (x, y) plane and phi in the (x, z) plane, both from +x, in whole degrees
// 1 to 361. A window (theta min, theta max, phi min, phi max) whose maximum is below its minimum
// wraps past 360. All arguments by address, status last and set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// The angular window of a face box seen from a point. Reported under "VIEANG" on failure.
// Arguments: p in [3]; box in [6] (xmin, xmax, ymin, ymax, zmin, zmax); win out [4]; status out.
// Status: 0; 100 (or the reader's status when above 100) DDSPANUL not read (win not written).
void vieang(const double* p, const double* box, int32_t* win, int32_t* status);

// The ray direction through the least covered cell (the first in scan order, theta then phi;
// the previous call's cell when every cell is covered by all n windows, (0, 0) before any), and
// the faces whose window covers it. Reported under "VIEDIR" on failure.
//   p       in    [3] the point
//   n       in    the number of faces
//   boxes   in    [6 n] their boxes, as vieang reads them
//   d       out   [3] (cos theta + cos phi, sin theta, sin phi), not normalised
//   m       out   the number of faces listed
//   list    out   [n] their numbers, 1 to n, in face order
//   status  out
// Status: 0; 100 or above a window not computed; 600 a work area refused or not released, or
// memory exhausted. d, m and list are written only on success.
void viedir(const double* p, const int32_t* n, const double* boxes, double* d, int32_t* m,
            int32_t* list, int32_t* status);
}

namespace qrk::distance {

// The cell the last successful viedir chose, (theta, phi) in degrees.
struct RayCell {
    int32_t theta = 0;
    int32_t phi = 0;
};
RayCell last_ray_cell();

} // namespace qrk::distance
