// The FOG conversions' reads of database objects.
#include "fog/database_reads.h"

#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"

namespace qrk::fog {

bool int_attr(int32_t label, int32_t attr, int32_t* value) {
    return read_on(label, [&] { wriattc(label, attr, value); });
}

bool real_attr(int32_t label, int32_t attr, double* value) {
    return read_on(label, [&] { wrdattc(label, attr, value); });
}

// A creator can hand back a positive label that still carries an error, so both are tested; a
// status of zero or below passes.
bool created(int32_t label) {
    return label > 0 && wdnerrc(label) <= 0;
}

bool labels_of(int32_t holder, std::vector<int32_t>* out) {
    const int32_t n = wdnsizc(holder);
    // The size is checked before it is used, because a negative count cast to size_t would ask for
    // a huge vector.
    if (n < 0 || wdnerrc(holder) > 0)
        return false;
    out->assign(static_cast<std::size_t>(n), 0);
    // An empty list succeeds without a read, since the range from 1 to n would hold nothing.
    return n == 0 || read_on(holder, [&] { wriaatc(holder, db::W_ARR_LABELS, 1, n, out->data()); });
}

bool array_of(int32_t label, int32_t count, int32_t array, std::vector<int32_t>* out) {
    int32_t n = 0;
    if (!int_attr(label, count, &n) || n < 0)
        return false;
    out->assign(static_cast<std::size_t>(n), 0);
    return n == 0 || read_on(label, [&] { wriaatc(label, array, 1, n, out->data()); });
}

bool listed(int32_t list, std::vector<int32_t>* labels) {
    labels->clear();
    const int32_t status = wdnerrc(list);
    // Status 2 is tested before the label, so an empty answer succeeds whatever label came with
    // it, and labels stays cleared.
    if (status == 2)
        return true;
    return list > 0 && status <= 0 && labels_of(list, labels);
}

bool reals_of(int32_t list, std::vector<double>* out) {
    // A list of another type is refused before its size is asked for, and out is left as it was.
    if (wdntypc(list) != db::KTDFLT)
        return false;
    const int32_t n = wdnsizc(list);
    if (n < 0 || wdnerrc(list) > 0)
        return false;
    out->assign(static_cast<std::size_t>(n), 0.0);
    return n == 0 || read_on(list, [&] { wdrfltc(list, 1, n, out->data()); });
}

bool coordinates_of(int32_t point, int32_t* dim, double* coordinates) {
    if (wdntypc(point) != db::KTDXYZ)
        return false;
    *dim = 0;
    // The dimension was zeroed first, so a read that leaves it unset fails the range test instead
    // of passing with an old value.
    return read_on(point, [&] { wdrcooc(point, dim, coordinates); }) && *dim >= 1 && *dim <= 3;
}

} // namespace qrk::fog
