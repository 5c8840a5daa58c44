// Readers of geometric objects (what each holds: geometry_writers.h).
//
// A reader leaves its outputs untouched and sets on the object (the reader statuses): 101 when
// it is of a type the reader does not take; 2 when a part it needs is missing, a caller's
// capacity is too small or memory is exhausted. A label naming no object reads nothing.
// Coordinates, corners and components are at most 3, so arrays of 3 reals always hold them.
// Equation coefficient arrays must hold the reals the equation has: dim x ncoef (wdndim,
// wdnord) or dim x nu x nv (wdrord).
// The forms ending in c take the object's label by value.
#pragma once

#include <cstdint>

extern "C" {
// Point equation of a point equation (110011) or a point (110004).
// Arguments: label in; dim out; coordinates out [3].
// Status (on the object): the reader statuses.
void wdreq0(const int32_t* label, int32_t* dim, double* coordinates);
// As wdreq0, by value.
void wdreq0c(int32_t label, int32_t* dim, double* coordinates);

// Curve equation of an equation, limited or oriented curve or edge.
// Arguments: label in; dim out; ncoef out (coefficient count); coefficients out [dim x ncoef].
// Status (on the object): the reader statuses.
void wdreq1(const int32_t* label, int32_t* dim, int32_t* ncoef, double* coefficients);

// Patch equation of an equation, limited or oriented patch or face; the coefficient of
// u^a v^b at b x nu + a.
// Arguments: label in; dim out; nu out; nv out; coefficients out [dim x nu x nv].
// Status (on the object): the reader statuses.
void wdreq2(const int32_t* label, int32_t* dim, int32_t* nu, int32_t* nv, double* coefficients);
// As wdreq2, by value.
void wdreq2c(int32_t label, int32_t* dim, int32_t* nu, int32_t* nv, double* coefficients);

// Limited curve: its range and equation.
// Arguments: lcv in; umin out; umax out; equation out.
// Status (on the curve): the reader statuses.
void wdrlcv(const int32_t* lcv, double* umin, double* umax, int32_t* equation);

// Oriented curve: its limited curve and orientation (1010 or 1011).
// Arguments: ocv in; lcv out; orientation out.
// Status (on the curve): the reader statuses.
void wdrocv(const int32_t* ocv, int32_t* lcv, int32_t* orientation);

// Limited patch: its ranges and equation.
// Arguments: lpa in; u_range out [2]; v_range out [2]; equation out.
// Status (on the patch): the reader statuses.
void wdrlpa(const int32_t* lpa, double* u_range, double* v_range, int32_t* equation);
// As wdrlpa, by value.
void wdrlpac(int32_t lpa, double* u_range, double* v_range, int32_t* equation);

// Oriented patch: its limited patch and orientation.
// Arguments: opa in; lpa out; orientation out.
// Status (on the patch): the reader statuses.
void wdropa(const int32_t* opa, int32_t* lpa, int32_t* orientation);

// Aggregate curve: its list of oriented curves and its parameter float list.
// Arguments: acv in; curves out; parameters out.
// Status (on the curve): the reader statuses.
void wdracv(const int32_t* acv, int32_t* curves, int32_t* parameters);

// Aggregate patch: its 2-D list of oriented patches and its U and V parameter float lists.
// Arguments: apa in; grid out; u_parameters out; v_parameters out.
// Status (on the patch): the reader statuses.
void wdrapa(const int32_t* apa, int32_t* grid, int32_t* u_parameters, int32_t* v_parameters);

// Image hierarchy: its root, level count and ranks. A hierarchy of more than capacity levels
// gives root and count but no ranks, with status 2 on it.
// Arguments: hpr in; root out; count out; ranks out [capacity]; capacity in.
// Status (on the hierarchy): the reader statuses.
void wdrhpr(const int32_t* hpr, int32_t* root, int32_t* count, int32_t* ranks,
            const int32_t* capacity);

// The element a hierarchy designates from its root: level after level, the element of that rank
// (from 1) among the parts the object reached holds (a shell's faces, an aggregate's pieces, a
// list's elements); the root itself for no level.
// Arguments: root in; count in (levels); levels in [count].
// Returns: the element, or an error label: 101 a root naming no object, 102 count < 0, 2 a
// level designating nothing.
int32_t wdrelh(const int32_t* root, const int32_t* count, const int32_t* levels);

// Point: its dimension and coordinates (a point equation is read too).
// Arguments: point in; dim out; coordinates out [3].
// Status (on the point): the reader statuses.
void wdrcoo(const int32_t* point, int32_t* dim, double* coordinates);
// As wdrcoo, by value.
void wdrcooc(int32_t point, int32_t* dim, double* coordinates);

// Box: its dimension and two corners as given.
// Arguments: box in; dim out; first_corner out [3]; second_corner out [3].
// Status (on the box): the reader statuses.
void wdrcbx(const int32_t* box, int32_t* dim, double* first_corner, double* second_corner);

// Local characteristics of a curve (wdrcc0) or patch (wdrcf0): the point; both take either.
// Arguments: lcc (lcf) in; point out.
// Status (on the object): the reader statuses.
void wdrcc0(const int32_t* lcc, int32_t* point);
void wdrcf0(const int32_t* lcf, int32_t* point);
}

namespace qrk::db {

class QrkObject;

// wdrlcv and wdrocv on an object already found and of their type, with the same outputs and
// statuses; read_limited_curve is false when it left status 2 on the object.
bool read_limited_curve(QrkObject& lcv, double* umin, double* umax, int32_t* equation);
void read_oriented_curve(const QrkObject& ocv, int32_t* lcv, int32_t* orientation);
// wdropa on an oriented patch already found.
void read_oriented_patch(const QrkObject& opa, int32_t* lpa, int32_t* orientation);
// wdracv on an aggregate curve already found; false when it left status 2 on it (still open).
bool read_aggregate_curve(QrkObject& acv, int32_t* curves, int32_t* parameters);

} // namespace qrk::db
