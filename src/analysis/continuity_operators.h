// Continuity operators on database aggregates.
//
// Results are database objects (an error label carries the status instead). Kinds: 1086
// W_CST_G_CTY geometric, 1087 W_CST_C_CTY parametric. Options must be 0. An exception inside an
// operator gives the error label 15000.
#pragma once

#include <cstdint>

extern "C" {
// The continuity of an aggregate: for a curve (120008) the worst code over its joints (1051 or
// 1101 for one constituent, nothing analysed); for a patch (120014) the worst across the inner U
// iso lines and the worst across the inner V iso lines, 1051 or 1101 for a direction without
// one. The per-joint and per-line codes are written on the aggregate.
// Arguments: entity in (aggregate curve or patch); kind in; options in.
// Returns: an integer list of one code (curve) or of the U then the V code (patch); or an error
// label: 101 wrong entity or entity in error, 102 bad kind, 1500 option set given, 1027 a joint
// or line not even G0/C0, 10001 creation failure, 15000 other failures. Traces "WACCTY  "; an
// error result reported at debug level under "WACCTY".
int32_t waccty(const int32_t* entity, const int32_t* kind, const int32_t* options);

// The parameters of the joints (curve) or inner iso lines (patch) whose stored code is below
// order (1001, 1002, 1003 for 1086; 1045, 1046, 1055 for 1087), analysed first by waccty when
// never analysed.
// Arguments: entity in (aggregate curve or patch); kind in; order in; options in.
// Returns: for a curve a float list (110002) of the selected parameters; for a patch a list
// (130002) of the U and V results, each a float list or the -11117 label; an error label with
// warning -11117 when nothing is selected (also for one constituent); or an error label: 101,
// 102, 103 order not allowed for the kind, 1500, 1027, 10001 read or creation failure, 15000
// other failures. Traces "WAACTY  "; an error result reported under "WAACTY  ".
int32_t waacty(const int32_t* entity, const int32_t* kind, const int32_t* order,
               const int32_t* options);

// waccty with a FOG face (210013) standing for its support (aggregate patch).
// Arguments and returns as waccty; 10002 when the face cannot give its support.
int32_t wacctyf(const int32_t* entity, const int32_t* kind, const int32_t* options);

// waacty with a FOG face (210013) standing for its support (aggregate patch).
// Arguments and returns as waacty; 10002 when the face cannot give its support.
int32_t waactyf(const int32_t* entity, const int32_t* kind, const int32_t* order,
                const int32_t* options);

// The continuity between two places: on a curve 1078 W_CST_START or 1079 W_CST_END, on a patch
// 1088 to 1091 (W_CST_UMIN, UMAX, VMIN, VMAX). Two patches are compared along their boundary
// iso lines (scagki). No mark (the converted records stay under the caller's), no traces.
// Arguments: entity1 in; entity2 in; place1 in; place2 in; kind in; options in.
// Returns: an integer list of one code, 1007 or 1102 when the places do not touch; or an error
// label, in the order tested: 101 first entity, 102 second, 1216 entities of different types or
// curves of different dimensions, 103 first place, 104 second place, 105 kind, 1500 option set,
// 15000 a tolerance or the analysis, 10002 a conversion or read, 10001 creation failure.
int32_t wabcty(const int32_t* entity1, const int32_t* entity2, const int32_t* place1,
               const int32_t* place2, const int32_t* kind, const int32_t* options);

// Whether a code is below an order (1086 with 1001 and 1087 with 1045: never; 1086/1002: 1001;
// 1086/1003: 1001 and 1002; 1087/1046: 1045; 1087/1055: 1045 and 1046).
// Arguments: kind in; order in; code in; status out.
// Returns: the logical, false after a failure.
// Status: 0; 1 another kind or order, a code outside the kind's codes (except with 1001 and
// 1045, where it is false), or memory exhausted.
int32_t sc1gt2(const int32_t* kind, const int32_t* order, const int32_t* code, int32_t* status);

// Copies into values, in order, the parameters whose code is below the order (sc1gt2).
//   count       in       number of parameters and codes
//   parameters  in       [count] reals
//   codes       in       [count] continuity codes
//   kind        in       1086 or 1087
//   order       in
//   selected    out      number of parameters copied
//   values      out      [count] reals, the first selected of them set
//   status      out
// Status: 0; the first failing sc1gt2's status, which stops the copy; 1 memory exhausted.
void saacty(const int32_t* count, const double* parameters, const int32_t* codes,
            const int32_t* kind, const int32_t* order, int32_t* selected, double* values,
            int32_t* status);
}
