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
// exit at debug level 2 or more, the kernels do not. All arguments by address.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

extern "C" {
// Unit tangent at t. Arguments: curve (SCR); t; tol (location tolerance); tangent out (the
// constituent's dimension); status. Keeps |dC/dt| for sstgtn.
void sstgte(const int32_t* label, const double* t, const double* tol, double* tangent,
            int32_t* status);

// sstgte, then, when bit 0 of unit is clear, the tangent times |dC/dt| (|s|^k l, s the chain
// factor, l and k the length and order of the derivative the tangent came from). Arguments:
// curve; t; tol; unit; vector out; status (sstgte's, reported under "SSTGTN").
void sstgtn(const int32_t* label, const double* t, const double* tol, const int32_t* unit,
            double* vector, int32_t* status);

// Frenet frame (T, N, B). Arguments: curve; t; tol; point(3) out; frame(9) out; status.
void sstrft(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status);

// Fixed-direction frame. Arguments: curve; t; direction(3) (need not be unit); tol; point(3)
// out; frame(9) out; status.
void sstrdr(const int32_t* label, const double* t, const double* direction, const double* tol,
            double* point, double* frame, int32_t* status);

// Darboux frame on the constituent's support (through its first image). Arguments: curve; t;
// tol; point(3) out; frame(9) out; status.
void sstrca(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status);

// Fixed-direction kernels on a 3D block c(3, n) at its own parameter t. Arguments: n; block;
// direction(3); t; point(3), e1(3), e2(3), e3(3) out; status. vtrdir: 3 null direction
// (|D| <= DDSPANUL), 4 no tangent, 1 tangent parallel to the direction. vtrdir2: 4 no tangent,
// 3 null direction, 1 tangent parallel to the direction (or the last normalisation's status).
// Both: 5 DDSPANUL not read. Reported under "VTRDIR" and "VTRDIR2".
void vtrdir(const int32_t* n, const double* block, const double* direction, const double* t,
            double* point, double* e1, double* e2, double* e3, int32_t* status);
void vtrdir2(const int32_t* n, const double* block, const double* direction, const double* t,
             double* point, double* e1, double* e2, double* e3, int32_t* status);

// Darboux kernel: a 3D block (n, block), the 2D block of its image (n2, block2) and the
// support patch (nu x nv coefficients in 21 x 21 slots), at the common parameter t. Arguments:
// n; block; n2; block2; nu; nv; patch; t; point, e1, e2, e3 (3 each) out; status. Status: 2 no
// tangent; 3 no normal; 1 the tangent parallel to the normal (a cross product shorter than
// DDSPANUL); 5 DDSPANUL not read. Reported under "VTRCA2".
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
int32_t locate_3d(ConstituentMemo& memo, int32_t label, double t, double tol, Located& where);
int32_t locate_3d(DarbouxMemo& memo, int32_t label, double t, double tol, Located& where);

// Locates t for a tangent service and reads DDSPANUL into eps: 0; 3 a constituent of dimension
// above 3; the failed location (service_status); 1 DDSPANUL not read.
int32_t locate_for_tangent(ConstituentMemo& memo, int32_t label, double t, double tol,
                           Located& where, double* eps);

// The point of the located constituent in point(3), zero-padded beyond its dimension; 0 or
// the evaluator's status.
int32_t constituent_point(const ConstituentMemo& memo, const Located& where, double* point);

} // namespace qrk::analysis
