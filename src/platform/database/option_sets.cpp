// Option sets.
#include "platform/database/option_sets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

using namespace qrk;
using namespace qrk::db;

namespace qrk::db {

// Scans in the order the items were first written and returns a pointer into items_. A later put
// can invalidate or overwrite what it points to, so read the item before writing to the set again.
// The match is exact, case included.
const OptionItem* OptionSet::find(std::string_view key) const {
    // Item keys are held padded to the full length, so the key matches when, padded the same
    // way, it is the item's key.
    std::array<char, option_key_length> wanted;
    // The blanks must be laid down first, because copy writes at most 16 characters and leaves the
    // rest alone. "TOL" becomes TOL and 13 blanks; a key of 20 characters is compared on its first
    // 16.
    wanted.fill(' ');
    key.copy(wanted.data(), option_key_length);
    // The size test comes before memcmp so that the comparison cannot run past the end of a
    // shorter key.
    for (const OptionItem& item : items_)
        if (item.key.size() == option_key_length &&
            std::memcmp(item.key.data(), wanted.data(), option_key_length) == 0)
            return &item;
    return nullptr;
}

// Looks for the key before it tests for room, so a full set still accepts a new value for a key it
// holds. Whether the set is open is not checked here; write_item does that, and wdlpar relies on
// its absence.
bool OptionSet::put(OptionItem item) {
    changed();
    // Padding has to precede the search below, which compares whole strings: an unpadded "TOL"
    // would not equal its stored form and would be added a second time.
    item.key = rt::padded(item.key, option_key_length);
    // A key the table does not hold leaves a null here and is still stored.
    item.allowed = sys::find_allowed_key(sys::PaddedOptionKey(item.key));
    for (OptionItem& existing : items_)
        if (existing.key == item.key) {
            // The whole item is replaced, kind included, so an integer can become a text. The item
            // keeps its place in the order.
            existing = std::move(item);
            return true;
        }
    // Reached only for a key not yet present: with 151 items one more fits, with 152 it is
    // refused.
    if (items_.size() >= max_option_items)
        return false;
    items_.push_back(std::move(item));
    return true;
}

} // namespace qrk::db

namespace {

// The virtual as_option_set, which OptionSet overrides to return itself, spares a cast. Every
// caller has to test for null.
OptionSet* option_set(int32_t label) {
    QrkObject* o = Store::find_typed(label, {KTPPPP});
    return o != nullptr ? o->as_option_set() : nullptr;
}

// Common end of wdwpai, wdwpad and wdwpac: they fill in the kind and the value, this adds the key
// and stores the item.
void write_item(int32_t label, std::string_view key, OptionItem item) {
    OptionSet* set = option_set(label);
    if (set == nullptr)
        return;
    // Trimming turns a blank key into an empty one, which the next test refuses. put pads the key
    // again.
    item.key = std::string(rt::trim_right(key.substr(0, option_key_length)));
    // The order matters: put runs only on an open set with a real key, and it takes the item away
    // by move, so the key must be tested before it. All three failures leave the same status.
    if (!set->is_open() || item.key.empty() || !set->put(std::move(item)))
        set->report_failure(write_failure);
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-blank text must be caught here, since substr would throw on npos.
    return first == std::string_view::npos ? std::string_view()
                                           : rt::trim_right(text.substr(first));
}

// The items of a text "KEY = %k, ...": (key, k) pairs, or false when one has another form.
bool parse_items(std::string_view text, std::vector<std::pair<std::string_view, int32_t>>* items) {
    // Counted over the whole text before the loop shortens it; this is the upper limit for every
    // k. "A = %1, B = %2" has two marks, so a %3 in it would be refused.
    const auto marks = static_cast<int64_t>(std::count(text.begin(), text.end(), '%'));
    while (true) {
        const auto comma = text.find(',');
        // Without a comma this takes all the remaining text, so the last item needs no separate
        // path. A trailing comma leaves an empty item, which fails for want of an equals sign, as
        // an empty text does.
        const std::string_view item = text.substr(0, comma);
        const auto equal = item.find('=');
        if (equal == std::string_view::npos)
            return false;
        const std::string_view key = trimmed(item.substr(0, equal));
        const std::string_view value = trimmed(item.substr(equal + 1));
        // The key must be one word without a percent sign, the value a percent sign and one to
        // nine digits. Nine digits keep k within int32_t for the cast below.
        if (key.empty() || key.find_first_of(" %") != std::string_view::npos || value.size() < 2 ||
            value.size() > 10 || value[0] != '%' ||
            value.find_first_not_of("0123456789", 1) != std::string_view::npos)
            return false;
        int64_t k = 0;
        for (const char c : value.substr(1))
            k = 10 * k + (c - '0');
        // Refuses %0 and numbers above the count of marks. A number may repeat: in "A = %1, B =
        // %1" both items take the first value.
        if (k < 1 || k > marks)
            return false;
        // The key is a view into the caller's text, so the pairs are usable only while that text
        // lives.
        items->emplace_back(key, static_cast<int32_t>(k));
        if (comma == std::string_view::npos)
            return true;
        text = text.substr(comma + 1);
    }
}

} // namespace

// A key of another kind looks absent to the caller, null and found 0; only the status 102 tells
// the two apart.
const OptionItem* qrk::db::read_option_item(int32_t label, std::string_view key,
                                            OptionItem::Kind kind, int32_t* found) {
    *found = 0;
    OptionSet* set = option_set(label);
    if (set == nullptr)
        return nullptr;
    // The same cut and trim as in write_item, so a long key finds the item it was written under.
    const OptionItem* item = set->find(rt::trim_right(key.substr(0, option_key_length)));
    if (item != nullptr && item->kind != kind) {
        set->report_failure(102);
        return nullptr;
    }
    *found = item != nullptr ? 1 : 0;
    return item;
}

extern "C" {

void wdopar(int32_t* set) {
    *set = qrk::db::guard_creator("WDOPAR", [&] {
        const int32_t label = Store::create(KTPPPP);
        QrkObject* o = Store::find(label);
        if (o == nullptr)
            return error_label(write_failure);
        // The writers refuse a set that is not open, so this must happen before the label is
        // handed out.
        o->set_open(true);
        return label;
    });
}

// The kind set here is the one a later read must ask for: after wdwpai, wdrpad on the same key
// gives status 102.
void wdwpai(const int32_t* set, const char* key, const int32_t* value, int key_len) {
    qrk::db::guard_object("WDWPAI", *set, qrk::db::write_failure, [&] {
        OptionItem item;
        item.kind = OptionItem::Kind::integer;
        item.integer = *value;
        write_item(*set, rt::arg_text(key, key_len), std::move(item));
    });
}

void wdwpad(const int32_t* set, const char* key, const double* value, int key_len) {
    qrk::db::guard_object("WDWPAD", *set, qrk::db::write_failure, [&] {
        OptionItem item;
        item.kind = OptionItem::Kind::real;
        item.real = *value;
        write_item(*set, rt::arg_text(key, key_len), std::move(item));
    });
}

void wdwpac(const int32_t* set, const char* key, const char* value, int key_len, int value_len) {
    qrk::db::guard_object("WDWPAC", *set, qrk::db::write_failure, [&] {
        OptionItem item;
        item.kind = OptionItem::Kind::text;
        // Trailing blanks are dropped, so the length the caller passed is not kept.
        item.text = std::string(rt::trim_right(rt::arg_text(value, value_len)));
        write_item(*set, rt::arg_text(key, key_len), std::move(item));
    });
}

int32_t wdlpar(const char* text, const int32_t* values, int text_len) {
    return qrk::db::guard_creator("WDLPAR", [&] {
        // Tested before the cast to size_t, which would turn -1 into a huge length.
        if (text_len < 0)
            return error_label(103);
        std::vector<std::pair<std::string_view, int32_t>> items;
        // The whole text is parsed before anything is created, so a malformed one leaves no object
        // in the store.
        if (!parse_items({text, static_cast<std::size_t>(text_len)}, &items))
            return error_label(wrong_type);
        const int32_t label = Store::create(KTPPPP);
        OptionSet* set = option_set(label);
        if (set == nullptr)
            return error_label(write_failure);
        for (const auto& [key, k] : items) {
            OptionItem item;
            // Keys that agree in their first 16 characters become one item, and the later value
            // wins.
            item.key = std::string(key.substr(0, option_key_length));
            // k counts from 1, so %1 reads values[0]. The item's kind stays at its default,
            // integer.
            item.integer = values[k - 1];
            if (!set->put(std::move(item))) {
                // put fails on a 153rd distinct key; the half-filled set is deleted so that the
                // caller gets either a complete set or an error label.
                Store::erase(label);
                return error_label(write_failure);
            }
        }
        return label;
    });
}

void wdxpar(const int32_t* set) {
    qrk::db::guard_object("WDXPAR", *set, qrk::db::write_failure, [&] {
        OptionSet* o = option_set(*set);
        if (o == nullptr)
            return;
        if (!o->is_open())
            o->report_failure(write_failure);
        o->set_open(false);
    });
}

void wdrpai(const int32_t* set, const char* key, int32_t* found, int32_t* value, int key_len) {
    qrk::db::guard_object("WDRPAI", *set, qrk::db::read_failure, [&] {
        const OptionItem* item =
            read_option_item(*set, rt::arg_text(key, key_len), OptionItem::Kind::integer, found);
        *value = item != nullptr ? item->integer : 0;
    });
}

void wdrpad(const int32_t* set, const char* key, int32_t* found, double* value, int key_len) {
    qrk::db::guard_object("WDRPAD", *set, qrk::db::read_failure, [&] {
        const OptionItem* item =
            read_option_item(*set, rt::arg_text(key, key_len), OptionItem::Kind::real, found);
        *value = item != nullptr ? item->real : 0.0;
    });
}

void wdrpac(const int32_t* set, const char* key, int32_t* found, char* value, int key_len,
            int value_len) {
    qrk::db::guard_object("WDRPAC", *set, qrk::db::read_failure, [&] {
        const OptionItem* item =
            read_option_item(*set, rt::arg_text(key, key_len), OptionItem::Kind::text, found);
        // An absent key or one of another kind gives an empty text, so value is written in these
        // cases too.
        rt::write_text(value, value_len, item != nullptr ? std::string_view(item->text) : "");
    });
}

void wdrpar(const int32_t* set, int32_t* count, char* keys, int key_len) {
    qrk::db::guard_object("WDRPAR", *set, qrk::db::read_failure, [&] {
        *count = 0;
        const OptionSet* o = option_set(*set);
        if (o == nullptr)
            return;
        // A key_len of zero or less becomes width 0, as a negative length cast to size_t would
        // throw the offsets far out of the buffer.
        const std::size_t width = key_len > 0 ? static_cast<std::size_t>(key_len) : 0;
        // The count doubles as the index of the next slot: with key_len 16 the third key starts at
        // keys + 32, and count then becomes 3.
        for (const OptionItem& item : o->items())
            rt::write_text(keys + static_cast<std::size_t>((*count)++) * width, key_len,
                           rt::trim_right(item.key));
    });
}
}
