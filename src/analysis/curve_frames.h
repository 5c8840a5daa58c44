// Unit tangent and moving frames of composite curves at a global parameter: the Frenet frame,
// the frame on a fixed direction and the Darboux frame of a curve on its support, with the
// kernels of the last two on one 3D curve block.
//
// A frame is e1, e2, e3 in 9 reals (places 1..3, 4..6, 7..9); every frame service also writes
// the constituent's point at t. The services locate the constituent holding t (spscip), keep
// it in a one-constituent memo keyed by (curve, rank), evaluate the kernel at the local
// parameter and turn the result to the constituent's orientation o = COD_ORIEN (and, for the
// Darboux frame, the support's os): Frenet multiplies T and B by o; the fixed-direction
// frames e1 and e3 by o; the Darboux frame e1 by o, e2 by os and e3 by o os; the unit tangent
// by o. Label 0 empties a service's memo and returns status 0; the end-of-operation flush
// makes that call.
//
// Fixed-direction frames, by the weak flag (shweak): 0 (vtrdir) e1 the tangent projected on the
// plane normal to D, e2 = D / |D|, e3 = unit(T x D); 1 (vtrdir2) e1 = T, e2 the direction
// projected on the plane normal to T, e3 = unit(T x D). Darboux: e1 = N x (T x N), e2 the unit
// surface normal N, e3 = T x N (neither renormalised: their length is the sine of the angle of
// T and N).
//
// Statuses of the services: spscip's when t cannot be located; 1 a pile read, the chain factor
// or the kernel failed (the Darboux frame also when the constituent has no first image, the
// fixed-direction frame also for a weak flag other than 0 and 1); sstgte 3 for a constituent
// of dimension above 3, -1 the tangent routine's warning (every derivative null: tangent 0).
// Non-zero statuses are reported under the upper-case names; the services trace entry and
// exit at debug level 2 or more, the kernels do not. All arguments by address. An exception
// (memory exhausted) gives status 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "eval/memo_registry.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

extern "C" {
// Unit tangent at t; keeps |dC/dt| for sstgtn.
// Arguments: label in (SCR); t in; tol in (location tolerance); tangent out (the constituent's
// dimension); status out.
// Status: as the services; 1 also memory exhausted.
void sstgte(const int32_t* label, const double* t, const double* tol, double* tangent,
            int32_t* status);

// sstgte, then, when bit 0 of unit is clear, the tangent times |dC/dt| (|s|^k l, s the chain
// factor, l and k the length and order of the derivative the tangent came from).
// Arguments: label in (SCR); t in; tol in; unit in; vector out; status out.
// Status: sstgte's, reported under "SSTGTN".
void sstgtn(const int32_t* label, const double* t, const double* tol, const int32_t* unit,
            double* vector, int32_t* status);

// Frenet frame (T, N, B).
// Arguments: label in (SCR); t in; tol in; point out [3]; frame out [9]; status out.
// Status: as the services; 1 also memory exhausted.
void sstrft(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status);

// Fixed-direction frame.
// Arguments: label in (SCR); t in; direction in [3] (need not be unit); tol in; point out [3];
// frame out [9]; status out.
// Status: as the services; 1 also memory exhausted.
void sstrdr(const int32_t* label, const double* t, const double* direction, const double* tol,
            double* point, double* frame, int32_t* status);

// Darboux frame on the constituent's support (through its first image).
// Arguments: label in (SCR); t in; tol in; point out [3]; frame out [9]; status out.
// Status: as the services; 1 also memory exhausted.
void sstrca(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status);

// Fixed-direction kernel of weak flag 0 on a 3D block c(3, n) at its own parameter t.
//   n          in       coefficient count
//   block      in       [3 * n] reals
//   direction  in       [3] reals
//   t          in
//   point      out      [3] reals
//   e1         out      [3] reals
//   e2         out      [3] reals
//   e3         out      [3] reals
//   status     out
// Status: 0; 3 null direction (|D| <= DDSPANUL); 4 no tangent; 1 tangent parallel to the
// direction, or memory exhausted; 5 DDSPANUL not read. Reported under "VTRDIR".
void vtrdir(const int32_t* n, const double* block, const double* direction, const double* t,
            double* point, double* e1, double* e2, double* e3, int32_t* status);

// Fixed-direction kernel of weak flag 1. Arguments as vtrdir.
// Status: 0; 4 no tangent; 3 null direction; 1 tangent parallel to the direction (or the last
// normalisation's status), or memory exhausted; 5 DDSPANUL not read. Reported under "VTRDIR2".
void vtrdir2(const int32_t* n, const double* block, const double* direction, const double* t,
             double* point, double* e1, double* e2, double* e3, int32_t* status);

// Darboux kernel: a 3D block, the 2D block of its image and the support patch, at the common
// parameter t.
//   n          in       coefficient count of the 3D block
//   block      in       [3 * n] reals
//   n2         in       coefficient count of the image block
//   block2     in       [2 * n2] reals
//   nu         in       coefficient count in u of the patch
//   nv         in       coefficient count in v of the patch
//   patch      in       nu x nv coefficients of dimension 3 in 21 x 21 slots
//   t          in
//   point      out      [3] reals
//   e1         out      [3] reals
//   e2         out      [3] reals
//   e3         out      [3] reals
//   status     out
// Status: 0; 2 no tangent; 3 no normal; 1 the tangent parallel to the normal (a cross product
// shorter than DDSPANUL), or memory exhausted; 5 DDSPANUL not read. Reported under "VTRCA2".
void vtrca2(const int32_t* n, const double* block, const int32_t* n2, const double* block2,
            const int32_t* nu, const int32_t* nv, const double* patch, const double* t,
            double* point, double* e1, double* e2, double* e3, int32_t* status);
}

// The steps the frame services of curve_frames, frame_derivatives and higher_frames share, kept
// in one place so that they cannot drift apart.
namespace qrk::analysis {

// Around a service's work: label 0 empties the service's memo with status 0; any other label
// runs the work under an entry and exit trace of its name, a non-zero status reported under
// that name.
// An exception gives status 1.
template <typename Service>
void run_frame_service(std::string_view name, int32_t label, int32_t (*empty)(), int32_t* status,
                       Service&& service) noexcept {
    rt::guard_status(name, status, 1, [&] {
        *status = 0;
        if (label == 0) {
            empty();
            return;
        }
        db::RoutineTrace trace(name);
        *status = std::forward<Service>(service)();
        db::report_failure(name, *status);
    });
}

// A failed location as the frame services give it: spscip's positive status, 1 for a failed
// read (a block too large included).
inline int32_t service_status(int32_t st) {
    return st < 0 ? 1 : st;
}

struct ConstituentMemo;
struct DarbouxMemo;
struct Located;

// Locates t on the constituent of a frame service that needs a 3D curve (locate_constituent,
// or locate_on_support for a Darboux service): 0; the failed location (service_status); 1 a
// constituent not in 3D.
int32_t locate_3d(eval::LabelMemo<ConstituentMemo>& memo, int32_t label, double t, double tol,
                  Located& where);
int32_t locate_3d(eval::LabelMemo<DarbouxMemo>& memo, int32_t label, double t, double tol,
                  Located& where);

// Locates t for a tangent service and reads DDSPANUL into eps: 0; 3 a constituent of dimension
// above 3; the failed location (service_status); 1 DDSPANUL not read.
int32_t locate_for_tangent(eval::LabelMemo<ConstituentMemo>& memo, int32_t label, double t,
                           double tol, Located& where, double* eps);

// The point of the located constituent in point(3), zero-padded beyond its dimension; 0 or
// the evaluator's status.
int32_t constituent_point(const ConstituentMemo& memo, const Located& where, double* point);

} // namespace qrk::analysis
