// FOG parameter connections (type 120019): each joins elements to supports, one link at a time,
// a link being (element, image, support) with the image (a parameter point or a curve in the
// support's parameters) saying where the element lies on the support. An element lists the
// connections it takes part in (W_ARR_ASSCNX), a support those it supports (W_ARR_SUPCNX).
//
// The listing routines return a new closed list (130001); an empty answer carries status 2
// ("none"). Their failures, and those of wdwparco, are error labels (the connection errors)
// carrying 100 + the position of the argument that names no object or is of the wrong kind, or
// 1 when the store is full or memory is exhausted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/database/objects.h"

extern "C" {
// Writes a parameter link, in one of three forms by the kinds of its arguments:
//   (element, image, support)     a new connection of one link;
//   (element, image, connection)  the element joins the connection on the support of the
//                                 connection's first link;
//   (connection, image, support)  the element of the connection's first link is joined to the
//                                 support as well.
// Arguments: first in; image in; third in.
// Returns: the new connection (first form) or the connection (the other two), or an error
// label (the connection errors).
int32_t wdwparco(const int32_t* first, const int32_t* image, const int32_t* third);

// The connections in which the entity takes part as element (wdncnxel), or that it supports
// (wdncnxsu).
// Arguments: entity in.
// Returns: a new closed list (status 2 on it when empty), or an error label (the connection
// errors).
int32_t wdncnxel(const int32_t* entity);
int32_t wdncnxsu(const int32_t* entity);

// The images of a connection's links: (entity, connection) those whose element is the entity,
// (connection, entity) those whose support is the entity.
// Arguments: first in; second in.
// Returns: a new closed list (status 2 on it when empty), or an error label (the connection
// errors).
int32_t wdncnxeq(const int32_t* first, const int32_t* second);
}

namespace qrk::db {

class FogConnection : public QrkObject {
  public:
    struct Link {
        int32_t element;
        int32_t image;
        int32_t support;
    };
    FogConnection() : QrkObject(KTDCNX) {}
    const std::vector<Link>& links() const { return links_; }
    void add(Link link) { links_.push_back(link); }

  private:
    std::vector<Link> links_;
};

} // namespace qrk::db
