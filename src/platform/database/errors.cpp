// Status words, warning lists and error labels.
#include "platform/database/errors.h"

#include "platform/database/objects.h"
#include "platform/database/quiet_reads.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

extern "C" {

// Gives callers access to the status word and the warning list that each stored object carries.
// The pointer forms wdnerr and wdwerr forward to their by-value forms, so an exception meets the
// inner guard first, while both error label creators call error_label directly. An unknown label
// is not a failure for the writers, which simply do nothing.
int32_t wdnerr(const int32_t* label) {
    return qrk::rt::guard(
        "WDNERR", qrk::db::read_failure, [&] { return wdnerrc(*label); }, qrk::db::read_failure);
}

int32_t wdnerrc(int32_t label) {
    return qrk::rt::guard(
        "WDNERRC", qrk::db::read_failure, [&] { return status_of(label); }, qrk::db::read_failure);
}

void wdwerr(const int32_t* label, const int32_t* code) {
    qrk::db::guard_object("WDWERR", *label, qrk::db::write_failure,
                          [&] { wdwerrc(*label, *code); });
}

void wdwerrc(int32_t label, int32_t code) {
    qrk::db::guard_object("WDWERRC", label, qrk::db::write_failure, [&] {
        if (QrkObject* o = Store::find(label))
            o->set_status(code);
    });
}

int32_t wdlwer(const int32_t* code) {
    return qrk::db::guard_creator("WDLWER", [&] { return error_label(*code); });
}

int32_t wdlwerc(int32_t code) {
    return qrk::db::guard_creator("WDLWERC", [&] { return error_label(code); });
}

int32_t wdnler(const int32_t* label, const int32_t* k) {
    return qrk::rt::guard(
        "WDNLER", int32_t{0},
        [&] {
            const QrkObject* o = Store::find(*label);
            // The test k < 1 must stay: with k = 0 the size comparison alone would pass, and the
            // index k - 1 would wrap to a huge value.
            if (o == nullptr || *k < 1 || static_cast<std::size_t>(*k) > o->warnings().size())
                return 0;
            // Warnings count from 1 for callers, so k = 1 reads index 0.
            return o->warnings()[static_cast<std::size_t>(*k) - 1];
        },
        qrk::db::read_failure);
}

void wdwler(const int32_t* label, const int32_t* code) {
    qrk::db::guard_object("WDWLER", *label, qrk::db::write_failure, [&] {
        if (QrkObject* o = Store::find(*label))
            o->add_warning(*code);
    });
}
}
