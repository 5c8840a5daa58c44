// Continuity operators on database aggregates.
//
// Results are database objects (an error label carries the status instead). Kinds: 1086
// W_CST_G_CTY geometric, 1087 W_CST_C_CTY parametric. Options must be 0.
//
//   waccty(entity, kind, options) -> label: an aggregate curve (120008): an integer list of one
//       code, the worst over its joints (1051 or 1101 for one constituent, nothing analysed);
//       an aggregate patch (120014): an integer list (worst across the inner U iso lines, worst
//       across the inner V iso lines), 1051 or 1101 for a direction without one. The per-joint
//       and per-line codes are written on the aggregate. Errors: 101 wrong entity or entity in
//       error, 102 bad kind, 1500 option set given, 1027 a joint or line not even G0/C0, 10001
//       creation failure, 15000 other failures. Traces "WACCTY  "; an error result reported at
//       debug level under "WACCTY".
//   waacty(entity, kind, order, options) -> label: the parameters of the joints (curve) or inner
//       iso lines (patch) whose stored code is below order (1001, 1002, 1003 for 1086; 1045,
//       1046, 1055 for 1087), analysed first by waccty when never analysed. A curve gives a float
//       list (110002) of the selected parameters; a patch a list (130002) of the U and V
//       results, each a float list or the -11117 label. An error label with warning -11117 when
//       nothing is selected (also for one constituent). Errors: 101, 102, 103 order not allowed
//       for the kind, 1500, 1027, 10001 read or creation failure, 15000 other failures. Traces
//       "WAACTY  "; an error result reported under "WAACTY  ".
//   wacctyf(entity, kind, options), waactyf(entity, kind, order, options) -> label: waccty and
//       waacty with a FOG face (210013) standing for its support (aggregate patch); 10002 when
//       the face cannot give it.
//   wabcty(entity1, entity2, place1, place2, kind, options) -> label: an integer list of one
//       code, the continuity between the two places: on a curve 1078 W_CST_START or 1079
//       W_CST_END, on a patch 1088 to 1091 (W_CST_UMIN, UMAX, VMIN, VMAX); 1007 or 1102 when they
//       do not touch. Two patches are compared along their boundary iso lines (scagki). Errors in
//       the order tested: 101 first entity, 102 second, 1216 entities of different types or
//       curves of different dimensions, 103 first place, 104 second place, 105 kind, 1500
//       option set, 15000 a tolerance or the analysis, 10002 a conversion or read, 10001
//       creation failure. No mark (the converted records stay under the caller's), no traces.
//   sc1gt2(kind, order, code, status) -> logical: true when the code is below the order (1086
//       with 1001 and 1087 with 1045: never; 1086/1002: 1001; 1086/1003: 1001 and 1002;
//       1087/1046: 1045; 1087/1055: 1045 and 1046). Status 0; 1 for another kind or order, or
//       a code outside the kind's codes (except with 1001 and 1045, where it is false).
//   saacty(count, parameters, codes, kind, order, selected, values, status): copies into values,
//       in order, the parameters whose code is below the order; selected their number. Stops at
//       the first failing sc1gt2, with its status.
#pragma once

#include <cstdint>

extern "C" {
int32_t waccty(const int32_t* entity, const int32_t* kind, const int32_t* options);
int32_t waacty(const int32_t* entity, const int32_t* kind, const int32_t* order,
               const int32_t* options);
int32_t wacctyf(const int32_t* entity, const int32_t* kind, const int32_t* options);
int32_t waactyf(const int32_t* entity, const int32_t* kind, const int32_t* order,
                const int32_t* options);
int32_t wabcty(const int32_t* entity1, const int32_t* entity2, const int32_t* place1,
               const int32_t* place2, const int32_t* kind, const int32_t* options);
int32_t sc1gt2(const int32_t* kind, const int32_t* order, const int32_t* code, int32_t* status);
void saacty(const int32_t* count, const double* parameters, const int32_t* codes,
            const int32_t* kind, const int32_t* order, int32_t* selected, double* values,
            int32_t* status);
}
