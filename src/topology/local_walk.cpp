// The walk over every frontier element of a local volume or envelope.
#include "topology/local_walk.h"

#include "pile/local_topology.h"
#include "pile/readers.h"

namespace qrk::topology {

// The count is written on success alone, so a caller's earlier value survives a failed read.
bool read_count(int32_t label, int32_t* count) {
    int32_t n = 0;
    if (pile::read_int(label, "NBR_CONST", &n) != 0 || n < 1)
        return false;
    *count = n;
    return true;
}

bool read_constituent(int32_t label, int32_t k, int32_t* constituent) {
    int32_t c = 0;
    if (pile::read_constituents(label, k, 1, &c) != 0 || c <= 0)
        return false;
    *constituent = c;
    return true;
}

namespace {

bool visit_envelope(int32_t envelope, const Visit& visit) {
    // One ElementVisit serves the whole envelope: the outer loops refresh the face and the counts,
    // the innermost only sign, edge and curve. The visitor sees it by reference, so it must copy
    // what it wants to keep.
    ElementVisit e;
    if (!read_count(envelope, &e.faces))
        return false;
    for (int32_t f = 1; f <= e.faces; ++f) {
        if (!read_constituent(envelope, f, &e.face) || !read_count(e.face, &e.frontiers))
            return false;
        for (int32_t r = 1; r <= e.frontiers; ++r) {
            int32_t frontier = 0;
            if (!read_constituent(e.face, r, &frontier) || !read_count(frontier, &e.elements))
                return false;
            for (int32_t k = 1; k <= e.elements; ++k) {
                // No status comes back from vlrdo2, so the outputs are cleared first: an edge
                // still 0 after the call is taken as a failed read.
                e.sign = e.edge = e.curve = 0;
                vlrdo2(&frontier, &k, &e.sign, &e.edge, &e.curve);
                if (e.edge <= 0 || !visit(e))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

bool visit_elements(int32_t topology, bool volume, const Visit& visit) {
    if (!volume)
        return visit_envelope(topology, visit);
    int32_t envelopes = 0;
    if (!read_count(topology, &envelopes))
        return false;
    // A failure stops the walk at once, but elements already passed to the visitor are not taken
    // back.
    for (int32_t k = 1; k <= envelopes; ++k) {
        int32_t envelope = 0;
        if (!read_constituent(topology, k, &envelope) || !visit_envelope(envelope, visit))
            return false;
    }
    return true;
}

} // namespace qrk::topology
