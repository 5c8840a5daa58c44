// The walk over every frontier element of a local volume or envelope (pile or local records):
// envelopes, their faces, the faces' frontiers and the frontiers' elements, in record order.
#pragma once

#include <cstdint>
#include <functional>

namespace qrk::topology {

struct ElementVisit {
    int32_t face = 0;
    int32_t sign = 0, edge = 0, curve = 0;
    // Counts of the records around the element, for tables sized by their largest.
    int32_t faces = 0, frontiers = 0, elements = 0;
};

// Returns false to stop the walk as a failure.
using Visit = std::function<bool(const ElementVisit&)>;

// The constituent count of a record and its k-th constituent (1-based); false on a failed read,
// a count < 1 or a label <= 0.
bool read_count(int32_t label, int32_t* count);
bool read_constituent(int32_t label, int32_t k, int32_t* constituent);

// Visits every element; false when a read fails (a count < 1 or a label <= 0 included) or the
// visit says so.
bool visit_elements(int32_t topology, bool volume, const Visit& visit);

} // namespace qrk::topology
