// FOG parameter connections (type 120019): each is one link (element, image, support), the image
// (a parameter point or a curve in the support's parameters) saying where the element lies on
// the support. A connection holds its element in W_LBL_ELEMEN, its image in W_PTR_HERDAT and its
// support in W_PTR_SUPPOR; an element lists the connections it takes part in (W_ARR_ASSCNX), a
// support those it supports (W_ARR_SUPCNX). An element linked twice on one support has two
// connections there, and each listing below names it once per link.
//
// These read as the connector and the operators carrying links do: the listings answer the
// supports and the elements themselves, not the connections. They replace an earlier reading of
// ours in which they answered connection objects and a connection could hold several links.
//
// A connection given in the place of an element stands for its element, in the place of a
// support for its support. The listing routines return a new closed list (130001); an empty
// answer carries status 2 ("none"). Their failures, and those of wdwparco, are error labels
// (the connection errors) carrying 100 + the position of the argument that names no object, or
// 1 when the store is full or memory is exhausted.
#pragma once

#include <cstdint>

extern "C" {
// Links the element to the support through the image, in a new connection.
// Arguments: element in (or a connection: its element); image in; support in (or a connection:
// its support).
// Returns: the new connection, or an error label (the connection errors).
int32_t wdwparco(const int32_t* element, const int32_t* image, const int32_t* support);

// The supports the entity is connected on (wdncnxel), or the elements connected on it
// (wdncnxsu), one entry per link, in the order the links were made.
// Arguments: entity in.
// Returns: a new closed list (status 2 on it when empty), or an error label (the connection
// errors).
int32_t wdncnxel(const int32_t* entity);
int32_t wdncnxsu(const int32_t* entity);

// The images of the element's links on the support, one per link, in the order they were made.
// Arguments: element in (or a connection: its element); support in (or a connection: its
// support).
// Returns: a new closed list (status 2 on it when empty), or an error label (the connection
// errors).
int32_t wdncnxeq(const int32_t* element, const int32_t* support);
}
