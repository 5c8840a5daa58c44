// The FOG shell check: a G shell's faces form one connected set, each face's support is
// continuous, the pieces of each boundary's 3D and 2D curves join within tolerance, no piece is
// too short and, on request, each 2D curve lies on the support where its 3D curve lies. The
// report goes to the trace stream (VyxQLMOutput::GetOut), one line each.
//
// Codes (a negative code is a warning: the shell is usable):
//   0       valid
//   101     the G shell carries an error status
//   1027    a 2D gap, divided by the 2D curve's parameter span, exceeds 10 x DRRACPAR
//   1028    an edge's 2D curve has more pieces than its 3D curve
//   15000   an internal failure: a missing ACSPACRB, a failed length computation, or a failed
//           read, creation or evaluation in the 2D/3D consistency check
//   15003   the faces are not connected, there is no face, a face, boundary or oriented edge
//           cannot be read, a face has no boundary or a boundary no oriented edge, or the
//           continuity check of a support reports 101
//   other   the positive status of the continuity check of a support, as it stands
//   -12029  a support is not G0 in u or v (or its continuity check reported 1027)
//   -12030  a 3D gap exceeds KAEPSDIS
//   -12031  a 2D gap exceeds the 2D tolerance, (span x DDPARNUL)^2 squared
//   -11105  a curve piece is shorter than DCLNGMIN
//   -12032  the piece boundaries of a 2D curve do not match those of its 3D curve
//   -12033  the 2D/3D consistency cannot be evaluated at a point (evaluation status 1200)
// Of several warnings the first in the order above is returned.
#pragma once

#include <cstdint>

extern "C" {
// The check of a G shell with the options of an option set (300000): "SUPPORT" 1025 or 1026
// (default; checks each support's continuity), "CONSISTENCY" 1025 or 1026 (default; checks every
// oriented edge's 2D curve against its 3D curve and counts edges and pieces), "PRINT" 0
// (default) or 1 (prints the report). A label that is not an option set counts as none.
// Arguments: shell in (G shell); options in (option set or 0).
// Returns: the code of ctrlshg; or an error label: 101 not a G shell, 1501 an option value not
// allowed, 15000 an exception.
int32_t wactrlshg(const int32_t* shell, const int32_t* options);

// The check of a G shell.
// Arguments: shell in; support in (1026 checks the supports); consistency in (1026 checks the
// 2D curves); print in (1 prints the report).
// Returns: the code.
int32_t ctrlshg(const int32_t* shell, const int32_t* support, const int32_t* consistency,
                const int32_t* print);
}

// Whether the faces of a G shell form one connected set (a shell of at most one face does).
// Returns: 1 when they do not, else 0.
int32_t CheckFacesConnected(int32_t shell);

// Whether two FOG faces share a G edge of a code other than 1000 used with different
// orientation codes; a face whose first boundary has no such edge is adjacent to nothing.
// Returns: 1 when adjacent, else 0.
int32_t FacesAdjacent(int32_t first, int32_t second);

// The gaps and lengths of a G boundary's pieces, in boundary order (an oriented edge of
// orientation 1011 taking its pieces from the last, each reversed).
// Arguments: boundary in; min_length in/out (lowered by each 3D piece's arc length); gap3d
// in/out, gap2d in/out (raised by the gaps between consecutive pieces and the closing gap);
// ncoef3d out, ncoef2d out (raised to the largest coefficient counts).
// Returns: the last finding: 0; 15003 no oriented edge or a failed read; 15000 a failed length
// computation (the 2D pass is then skipped); 1027; -12030; -12031; -11105.
int32_t CheckBoundaryGaps(int32_t boundary, double& min_length, double& gap3d, double& gap2d,
                          int32_t& ncoef3d, int32_t& ncoef2d);

// The largest distance between a 3D aggregate curve and the points of its support that its 2D
// aggregate curve gives, over samples of the 2D curve's range.
// Arguments: curve3d in; support in (aggregate patch, or a FOG face standing for its support);
// curve2d in; u_side, v_side in (1 evaluates the support from after a break in that direction);
// samples in (raised to at least 3).
// Returns: a float list of that distance; or an error label: 1028 the 2D curve has more
// breaks than the 3D curve, 10001 an option set that cannot be made, 10002 a failed read, 15000
// ACSPACRB not readable or another failed evaluation; or a warning label: -12032 the breaks do
// not match, -12033 an evaluation outside its curve or patch (1200).
int32_t CheckCurveConsistency(int32_t curve3d, int32_t support, int32_t curve2d, int32_t u_side,
                              int32_t v_side, int32_t samples);
