// Merge operators: two aggregate curves (120008) joined end to end into a new aggregate curve.
// The merged curve runs through the first curve to its end and then through the second from its
// start, so the first is reversed (wacvorien) when its start is at the junction and the second
// when its end is; the reversed copies stay in the database. Codes compare as numbers: 1001 G0,
// 1002 G1, 1003 G2; places 1078 W_CST_START, 1079 W_CST_END. An exception inside an operator
// gives the error label 15000.
#pragma once

#include <cstdint>

extern "C" {
// The merge of two aggregate curves with an asked continuity. Checks both curves (no error,
// type 120008), the asked continuity (1001 to 1003), options (0) and equal space dimensions;
// the internal continuity of each curve (waccty, geometric) must reach the asked one, and
// neither may be closed (its own ends touching, wabcty). The junction is found by parametric
// contact: (START, START) and (END, END), else (START, END) and (END, START); the second pair of
// each test is preferred when its geometric continuity (wabcty) reaches the asked one. Merged
// by w1lmrgcv, matching speeds unless G0 is asked.
// Arguments: first in; second in (aggregate curves); asked in (continuity); options in (0).
// Returns: the merged curve, with warning -12021 when both junctions were possible (the curves
// form a loop), -10000 when the speeds could not be matched; or an error label: 101, 102 wrong
// curves; 103 asked continuity not G0, G1 or G2; 1500 option set given; 1022 dimensions differ;
// 1234, 1235 internal continuity of the first or second curve below the asked one; 1236, 1237
// first or second curve closed; 1001 no contact; 1027 contact without the asked continuity;
// 10001 creation failure; 10002 read failure or degenerate junction constituent; 15000 other
// failures.
int32_t walmrgcv(const int32_t* first, const int32_t* second, const int32_t* asked,
                 const int32_t* options);

// The merge at a known junction. With speed_matching non-zero, the second curve's parameters
// after its first, p, become p0 + (p - p0) x s2 / s1, s1 and s2 being the speeds (derivative
// norm per unit of the aggregate's parameter) of the two junction constituents, when both
// exceed DADERNUL (warning -10000 when only one does). The second curve's parameters follow the
// first's last one.
// Arguments: first in; second in; places in ([2]: the place on the first, on the second);
// speed_matching in.
// Returns: the merged curve, or an error label: 10001, 10002, 15000 as walmrgcv.
int32_t w1lmrgcv(const int32_t* first, const int32_t* second, const int32_t* places,
                 const int32_t* speed_matching);

// The G0 merge (walmrgcv) with the connections of both curves carried over: on each support a
// curve lies on, the merged curve lies through each of the curve's images there (the second
// curve's images shifted to its place in the merged parameters), each link once.
// Arguments: first in; second in (aggregate curves).
// Returns: the merged curve, or an error label: 101, 102; walmrgcv's codes; 15000 a failed
// connection step.
int32_t walmrg2(const int32_t* first, const int32_t* second);
}
