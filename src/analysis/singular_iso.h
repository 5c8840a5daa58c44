// Degenerate sides of a patch: the sides u = 0, u = 1, v = 0, v = 1 of its own parameters whose
// iso-curve reduces to a point within a tolerance (shape recognition status 13).
//
// All arguments by address, status last (0 on entry), reported under "VEXSNG" when non-zero;
// entry and exit traced at debug level 2 or more. Calls into the analysis subsystem: sreccr
// (analysis/line_recognition.h).
#pragma once

#include <cstdint>

extern "C" {
// The degenerate sides of a patch, tested in the order u = 0, u = 1, v = 0, v = 1.
//   surface     in      patch (CAR, CAL, ECA) or face (FAC, through its support IDEN_EQUA)
//   tol         in
//   largest     in      largest count M
//   count       out
//   directions  out     [M] integers: 1 a side at constant u, 2 at constant v
//   parameters  out     [M] reals: 0.0 or 1.0
//   status      out
// Status: 0; 1 an iso-curve or its recognition failed, or memory exhausted; 2 more degenerate
// sides than M; 500 the face's support cannot be read.
void vexsng(const int32_t* surface, const double* tol, const int32_t* largest, int32_t* count,
            int32_t* directions, double* parameters, int32_t* status);
}
