// The road of one operator call.
#include "eval/operator_road.h"

#include <algorithm>
#include <span>

#include "eval/flush.h"
#include "pile/marks.h"
#include "pile/mnemonics.h"
#include "pile/option_keys.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"

namespace qrk::eval {

OperatorRoad::OperatorRoad(const RoadSteps& steps) : steps_(steps) {
    if (!steps_.mark.empty()) {
        // A refused push (full stack) lets the operation run without its mark.
        marked_ = pile::push_mark(steps_.mark) == 0;
    }
    if (steps_.flush_on_entry)
        flush_operation();
}

OperatorRoad::~OperatorRoad() {
    if (marked_ && steps_.flush_on_exit && nfndeb() == 0) {
        // The flush empties every memo anyway: each forgets the released labels on the same pass.
        int32_t position = 0;
        pile::release_mark_before_flush(steps_.mark, &position);
        flush_operation_after_release(position);
    } else {
        if (marked_)
            pile::release_mark(steps_.mark);
        if (steps_.flush_on_exit)
            flush_operation();
    }
    // The report writes only at a non-zero debug level.
    if (!steps_.report.empty() && nfndeb() != 0) {
        const int32_t code = wdnerrc(result_);
        aerqrk(steps_.report.data(), &code, static_cast<int>(steps_.report.size()));
    }
}

int32_t OperatorRoad::finish(int32_t label) {
    result_ = label;
    return label;
}

namespace {

// The answers of wdntypc and wdnerrc, read in place: neither read can throw, so their barriers
// add nothing to the checks an operator makes many times a call.
int32_t type_of(int32_t label) {
    const db::QrkObject* o = db::Store::find(label);
    return o != nullptr ? o->type() : 0;
}

int32_t status_of(int32_t label) {
    const db::QrkObject* o = db::Store::find(label);
    return o != nullptr ? o->status() : db::read_failure;
}

} // namespace

bool has_one_of_types(int32_t label, std::initializer_list<int32_t> types) {
    const int32_t type = type_of(label);
    for (const int32_t t : types)
        if (type == t)
            return true;
    return false;
}

bool carries_error(int32_t label) {
    return status_of(label) > 0;
}

int32_t check_option_set(int32_t set, int32_t operator_code) {
    if (set == 0)
        return 0;
    if (type_of(set) != db::KTPPPP)
        return 1500;
    // Only the count matters here, so no key is written.
    int32_t count = 0;
    w0lpar(&operator_code, &set, &count, nullptr, 0);
    return count == 0 ? 0 : 1500;
}

bool read_integer_option(int32_t set, std::string_view key, int32_t* value) {
    if (set == 0)
        return false;
    // The read and statuses of wdrpai, without its barrier: the read allocates nothing.
    int32_t found = 0;
    const db::OptionItem* item =
        db::read_option_item(set, key, db::OptionItem::Kind::integer, &found);
    if (found != 1)
        return false;
    *value = item->integer;
    return true;
}

bool listed_labels(int32_t answer, std::vector<int32_t>* out) {
    const int32_t status = wdnerrc(answer);
    if (status == db::read_failure)
        return true;
    if (status > 0)
        return false;
    for (int32_t k = 1; k <= wdnsizc(answer); ++k)
        out->push_back(wdnlisc(answer, k));
    return true;
}

bool listed_distinct_labels(int32_t answer, std::vector<int32_t>* out) {
    std::vector<int32_t> all;
    if (!listed_labels(answer, &all))
        return false;
    for (const int32_t label : all)
        if (std::find(out->begin(), out->end(), label) == out->end())
            out->push_back(label);
    return true;
}

bool parameter_range(int32_t aggregate, int32_t list_attr, double* first, double* last) {
    // The reads and statuses of wriattc, wdnsizc and two wdrfltc, on objects found once.
    db::QrkObject* holder = db::Store::find(aggregate);
    if (holder == nullptr)
        return false;
    int32_t list = 0;
    if (!db::read_elements(*holder, list_attr, 1, 1, &list))
        holder->report_failure(db::read_failure);
    if (holder->status() > 0)
        return false;
    db::QrkObject* values = db::Store::find(list);
    if (values == nullptr)
        return false;
    const int32_t n = db::element_count(*values);
    if (values->status() > 0 || n < 1)
        return false;
    if (values->type() != db::KTDFLT) {
        values->report_failure(db::wrong_type);
        return false;
    }
    const std::span<const double> reals = values->reals(db::W_ARR_FLOAT);
    *first = reals.front();
    *last = reals[static_cast<std::size_t>(n) - 1];
    return true;
}

int32_t error_result(int32_t code) {
    return wdlwerc(code);
}

} // namespace qrk::eval
