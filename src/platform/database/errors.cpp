// Status words, warning lists and error labels.
#include "platform/database/errors.h"

#include "platform/database/objects.h"

using namespace qrk::db;

extern "C" {

int32_t wdnerr(const int32_t* label) {
    return wdnerrc(*label);
}

int32_t wdnerrc(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr ? o->status() : read_failure;
}

void wdwerr(const int32_t* label, const int32_t* code) {
    wdwerrc(*label, *code);
}

void wdwerrc(int32_t label, int32_t code) {
    if (QrkObject* o = Store::find(label))
        o->set_status(code);
}

int32_t wdlwer(const int32_t* code) {
    return error_label(*code);
}

int32_t wdlwerc(int32_t code) {
    return error_label(code);
}

int32_t wdnler(const int32_t* label, const int32_t* k) {
    const QrkObject* o = Store::find(*label);
    if (o == nullptr || *k < 1 || static_cast<std::size_t>(*k) > o->warnings().size())
        return 0;
    return o->warnings()[static_cast<std::size_t>(*k) - 1];
}

void wdwler(const int32_t* label, const int32_t* code) {
    if (QrkObject* o = Store::find(*label))
        o->add_warning(*code);
}
}
