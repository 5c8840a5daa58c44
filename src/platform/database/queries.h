// The queries every caller makes on a label (type, size, dimension, orders, number of images)
// and the start and end of the store. Statuses as in objects.h; a query that returns a value
// returns 0 when memory is exhausted, leaving no status on the object.
#pragma once

#include <cstdint>

extern "C" {
// Starts the store; a started store is left as it is.
// Arguments: status out.
// Status: 0; 1 memory exhausted.
void wdkini(int32_t* status);

// Ends the store: every object is deleted. Labels start again from 1.
// Arguments: status out.
// Status: 0; 1 memory exhausted.
void wdkend(int32_t* status);

// Type code of the object.
// Arguments: label in.
// Returns: the type; 0 for a label naming no object.
int32_t wdntyp(const int32_t* label);
// As wdntyp, by value.
int32_t wdntypc(int32_t label);

// Element count: constituents of an aggregate or a list (also a 2-D list), values of a float
// or integer list, parts of a boundary, face, envelope, shell or solid, items of an option set.
// Arguments: label in.
// Returns: the count; 0 for a label naming no object, 0 and status 101 on an object of another
// type.
int32_t wdnsiz(const int32_t* label);
// As wdnsiz, by value.
int32_t wdnsizc(int32_t label);

// Space dimension of a geometric object (for a point, its number of coordinates; for a box
// or vector, its dimension).
// Arguments: label in.
// Returns: the dimension; 0 for a label naming no object, 0 and status 101 on another type.
int32_t wdndim(const int32_t* label);
// As wdndim, by value.
int32_t wdndimc(int32_t label);

// Order (coefficient count) of a curve equation; of a limited or oriented curve or an edge,
// that of its equation; of an aggregate curve, the largest of its constituents'.
// Arguments: label in.
// Returns: the order; 0 for a label naming no object, 0 and status 101 on another type.
int32_t wdnord(const int32_t* label);

// Orders in U and V of a patch equation; of a limited or oriented patch or a face, those of
// its equation; of an aggregate patch, the largest of its constituents', U first.
// Arguments: label in; nu out; nv out.
// Status (on the object): 101 another type (both orders 0); 2 memory exhausted.
void wdrord(const int32_t* label, int32_t* nu, int32_t* nv);
// Arguments and statuses as wdrord, by value.
void wdrordc(int32_t label, int32_t* nu, int32_t* nv);

// Number of images of a point or an oriented curve.
// Arguments: label in.
// Returns: the count; 0 for a label naming no object, 0 and status 101 on another type.
int32_t wdnima(const int32_t* label);
}

namespace qrk::db {

class QrkObject;

// The equation of the type (KTDEQ1 or KTDEQ2) under a curve or patch object: the object itself
// when it is one, else the one its limited or oriented curve or patch, edge or face carries.
// Null, with status 101 on the object, for any other type.
const QrkObject* equation_of(int32_t label, int32_t equation_type);

// The walk equation_of makes, at most three steps, without leaving a status: the equation or
// null; *refused is the object met of a type that carries no equation, else null.
QrkObject* walk_to_equation(int32_t label, int32_t equation_type, QrkObject** refused);

// What wdndimc answers for an object already found, with the same status on it.
int32_t space_dimension(QrkObject& object);
// What wdnsizc answers for an object already found, with the same status on it.
int32_t element_count(QrkObject& object);

} // namespace qrk::db
