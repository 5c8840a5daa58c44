// Option sets (type 300000): items under keys of 16 characters (blank-padded; a longer key is
// cut), each holding an integer (or label), a real or a text. A set is opened, written and
// closed, and read by key or as the list of its keys in the order they were first written.
// Writing a key already present replaces its value. A set holds at most 152 items (every key
// the system knows), so a buffer of 152 keys always holds what wdrpar returns.
//
// Statuses on the set (the set statuses): 1 writing to or closing a set that is not open, a
// blank key, a 153rd item, or memory exhausted in a writer; 2 memory exhausted in a reader;
// 101 the label is not an option set; 102 a read by key finds the key holding another kind of
// value. A key that is absent is no failure: found 0 and the value 0 (blanks for a text).
// The character arguments' lengths follow the other arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database/objects.h"
#include "platform/system/option_keys.h"

extern "C" {
// Opens a new set.
// Arguments: set out (its label, or an error label: 1 a full store or memory exhausted).
void wdopar(int32_t* set);

// Writes an integer (wdwpai), real (wdwpad) or text (wdwpac) item under key.
// Arguments: set in; key in; value in; key length in; value length in (text only).
// Status (on the set): the set statuses.
void wdwpai(const int32_t* set, const char* key, const int32_t* value, int key_len);
void wdwpad(const int32_t* set, const char* key, const double* value, int key_len);
void wdwpac(const int32_t* set, const char* key, const char* value, int key_len, int value_len);

// Closes an open set.
// Arguments: set in.
// Status (on the set): the set statuses.
void wdxpar(const int32_t* set);

// Reads the integer (wdrpai) or real (wdrpad) item under key: found 1 and its value, or found
// 0 and 0.
// Arguments: set in; key in; found out; value out; key length in.
// Status (on the set): the set statuses.
void wdrpai(const int32_t* set, const char* key, int32_t* found, int32_t* value, int key_len);
void wdrpad(const int32_t* set, const char* key, int32_t* found, double* value, int key_len);

// Reads a text item, cut or blank-padded to value_len characters.
// Arguments: set in; key in; found out; value out [value_len]; key length in; value length in.
// Status (on the set): the set statuses.
void wdrpac(const int32_t* set, const char* key, int32_t* found, char* value, int key_len,
            int value_len);

// A closed set made from a text of items "KEY = %k" separated by commas, item KEY holding the
// integer values(k); blanks around the parts are free. The text is only parsed.
// Arguments: text in; values in [as many as the text has %-marks]; text length in.
// Returns: the set, or an error label: 101 a text of another form, an empty key or a k outside
// 1 to the number of %-marks, 103 a length below 0, 1 a full store or memory exhausted.
int32_t wdlpar(const char* text, const int32_t* values, int text_len);

// The number of items and their keys, key_len characters each.
// Arguments: set in; count out; keys out [count x key_len, 152 keys always suffice]; key
// length in.
// Status (on the set): the set statuses.
void wdrpar(const int32_t* set, int32_t* count, char* keys, int key_len);
}

namespace qrk::db {

inline constexpr std::size_t option_key_length = 16;
inline constexpr std::size_t max_option_items = 152;

struct OptionItem {
    enum class Kind { integer, real, text };
    std::string key; // padded to option_key_length
    // The allowed-key table's entry for the key, null when the table holds none (set by put).
    const sys::AllowedKey* allowed = nullptr;
    Kind kind = Kind::integer;
    int32_t integer = 0;
    double real = 0.0;
    std::string text;
};

class OptionSet : public QrkObject {
  public:
    OptionSet() : QrkObject(KTPPPP) {}
    OptionSet* as_option_set() override { return this; }
    const OptionSet* as_option_set() const override { return this; }
    const std::vector<OptionItem>& items() const { return items_; }
    // The item under a key (compared blank-padded to 16 characters), or null.
    const OptionItem* find(std::string_view key) const;
    // Adds or replaces the item; false when the set is full.
    bool put(OptionItem item);

  private:
    std::vector<OptionItem> items_;
};

// What wdrpai, wdrpad and wdrpac read, with their statuses on the set: the item of the kind under
// key (found 1), or null and found 0 when absent; status 101 when the label is not an option set,
// 102 when the item holds another kind of value.
const OptionItem* read_option_item(int32_t label, std::string_view key, OptionItem::Kind kind,
                                   int32_t* found);

} // namespace qrk::db
