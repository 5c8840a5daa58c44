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
inline constexpr std::string_view kind_tags =
    "PNTCBLCRBCALCARFACENVEVLLPTLCBLSTLPREPTECBECAHNLIMGAREFRNFACENVEVLSCRLCASCALIMEVCVECPLNBASREP"
    "BTELOI";
constexpr std::string_view kind_tag(int32_t kind) {
    if (kind < 1 || kind > kind_count)
        return {};
    return kind_tags.substr(static_cast<std::size_t>(3 * (kind - 1)), 3);
}

// Key of an attribute number, and its dictionary text ("" for the arrays).
std::string_view attribute_key(int32_t number);
std::string_view attribute_text(int32_t number);

// The keys; attribute numbers are their positions in this list, from 1.
inline constexpr std::array<std::string_view, attribute_count> attribute_keys = {{
    "COD_GAUCH", "COD_ADJAC", "COD_ORDLS", "COD_ORIEN", "COD_CONTI", "COD_FERME", "COD__BORD",
    "COD_PARAM", "COD_REPAR", "IDEN_ASSO", "IDEN_EQUA", "IDEN_INIT", "IDEN_RACN", "IDEN_HNOL",
    "IDEN_IMA1", "IDEN_IMA2", "IDEN_LPRM", "NBR_COEFU", "NBR_COEFV", "NBR_CONST", "NBR_NIVEA",
    "NBR_PARAM", "TBD_COEFF", "TBI_CONST", "TBI_NIVEA", "TBD_PARAM", "DIM_ESPAC", "DIM_PARAM",
    "APL_NUMEN", "DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV", "DBL__LONG", "DBL__AIRE",
    "GRILLE__U", "GRILLE__V", "UNIT_MULT", "IDEN_LPRU", "IDEN_LPRV", "COD_REPAU", "COD_REPAV",
    "IDEN_IMAG", "IDEN_BASE", "COD_ORTHO", "COD__LONG", "DEB_POINT", "FIN_POINT", "IDEN__REP",
    "TYPE_BLOC", "IDEN_BLOC", "IDEN__DIR", "TYPE__LOI", "IDEN_TRAJ", "RANG_PREF",
}};

namespace detail {

// Column of a key's ninth character: A to Z, then 1 and 2; -1 for any other.
constexpr int ninth_column(char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' : c == '1' ? 26 : c == '2' ? 27 : -1;
}

} // namespace detail

// Attribute numbers by a key's first character (A to Z) and ninth (A to Z, then 1 and 2), 0 for
// none, the first key of the list winning as a scan of it would. Built at compile time, so that a
// key written as a literal has its number there.
inline constexpr std::array<std::array<int8_t, 28>, 26> key_numbers = [] {
    std::array<std::array<int8_t, 28>, 26> index{};
    for (std::size_t i = attribute_keys.size(); i-- > 0;) {
        const std::string_view key = attribute_keys[i];
        index[static_cast<std::size_t>(key[0] - 'A')]
             [static_cast<std::size_t>(detail::ninth_column(key[8]))] = static_cast<int8_t>(i + 1);
    }
    return index;
}();

// The layout pairs by attribute number and kind, both from 1, built at compile time; the lookups
// below read it inline, since every pile read makes a few.
extern const std::array<std::array<LayoutEntry, kind_count>, attribute_count> layout_table;

// Attribute number of a key, 0 when the key is invalid. Keys shorter than nine characters
// have a blank ninth character.
constexpr int32_t attribute_number(std::string_view key) {
    if (key.empty() || key[0] < 'A' || key[0] > 'Z')
        return 0;
    const int column = detail::ninth_column(key.size() >= 9 ? key[8] : ' ');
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
