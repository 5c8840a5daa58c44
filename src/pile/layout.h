// The pile's record format: the header word, the 33 record kinds, the 55 attribute keys and the
// layout table that tells, per (attribute, kind), how and where the attribute is found.
//
// A non-zero status is reported under the routine's upper-case name.
#pragma once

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

// Attribute number of a key, 0 when the key is invalid. Keys shorter than nine characters
// have a blank ninth character.
int32_t attribute_number(std::string_view key);

// The layout pair; {absent, 0} outside the table.
LayoutEntry layout(int32_t kind, int32_t number);

} // namespace qrk::pile
