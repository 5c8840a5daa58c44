// The pile's record format: the header word, the 33 record kinds, the 55 attribute keys and the
// layout table that tells, per (attribute, kind), how and where the attribute is found.
//
// A non-zero status is reported under the routine's upper-case name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

extern "C" {
// The attribute number of a nine-character key, found from its first and ninth characters only.
// Arguments: key in; number out (1 to 55); status out.
// Status: 0; 1 an invalid key (or an exception).
void vrdtpa(const char* key, int32_t* number, int32_t* status, int key_len);
// The layout pair of an attribute in a record kind.
// Arguments: kind in; number in; value kind out; offset out; status out.
// Status: 0; 1 a kind outside 1 to 33, a number outside 1 to 55 (or an exception).
void vrdtab(const int32_t* kind, const int32_t* number, int32_t* value_kind, int32_t* offset,
            int32_t* status);
}

namespace qrk::pile {

inline constexpr int32_t kind_count = 33;
inline constexpr int32_t attribute_count = 55;

// Header word: data length in bits 0 to 23, kind in bits 24 to 30.
inline constexpr int32_t length_mask = 0xffffff;
inline constexpr int32_t kind_unit = 1 << 24;

enum Kind : int32_t {
    PNT = 1,
    CBL,
    CRB,
    CAL,
    CAR,
    FAC,
    ENV,
    EVL,
    LPT,
    LCB,
    LST,
    LPR,
    EPT,
    ECB,
    ECA,
    HNL,
    IMG,
    ARE,
    FRN,
    FAC_LOCAL,
    ENV_LOCAL,
    EVL_LOCAL,
    SCR,
    LCA,
    SCA,
    LIM,
    EVC,
    VEC,
    PLN,
    BAS,
    REP,
    BTE,
    LOI
};

enum ValueKind : int32_t {
    absent = 0,
    stored = 1,
    indirect = 2,
    count = 3,
    constant = 4,
    array = 5,
    derived_dimension = 6
};

struct LayoutEntry {
    int32_t value_kind;
    int32_t offset;
};

// The three-letter tag of a kind ("" outside 1 to 33).
std::string_view kind_tag(int32_t kind);

// Key of an attribute number, and its dictionary text ("" for the arrays).
std::string_view attribute_key(int32_t number);
std::string_view attribute_text(int32_t number);

// Attribute numbers by a key's first character (A to Z) and ninth (A to Z, then 1 and 2), 0 for
// none; and the layout pairs by attribute number and kind, both from 1. Both are built at compile
// time; the lookups below read them inline, since every pile read makes a few.
extern const std::array<std::array<int8_t, 28>, 26> key_numbers;
extern const std::array<std::array<LayoutEntry, kind_count>, attribute_count> layout_table;

// Attribute number of a key, 0 when the key is invalid. Keys shorter than nine characters
// have a blank ninth character.
inline int32_t attribute_number(std::string_view key) {
    if (key.empty() || key[0] < 'A' || key[0] > 'Z')
        return 0;
    const char ninth = key.size() >= 9 ? key[8] : ' ';
    const int column = ninth >= 'A' && ninth <= 'Z' ? ninth - 'A'
                       : ninth == '1'               ? 26
                       : ninth == '2'               ? 27
                                                    : -1;
    if (column < 0)
        return 0;
    return key_numbers[static_cast<std::size_t>(key[0] - 'A')][static_cast<std::size_t>(column)];
}

// The layout pair; {absent, 0} outside the table.
inline LayoutEntry layout(int32_t kind, int32_t number) {
    if (kind < 1 || kind > kind_count || number < 1 || number > attribute_count)
        return {absent, 0};
    return layout_table[static_cast<std::size_t>(number - 1)][static_cast<std::size_t>(kind - 1)];
}

} // namespace qrk::pile
