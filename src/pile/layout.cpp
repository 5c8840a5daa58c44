// The record format as data: kind tags, attribute dictionary and the layout table.
#include "pile/layout.h"

#include <array>
#include <initializer_list>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

// The dictionary texts by attribute number, from 1 ("" for the arrays).
constexpr std::array<std::string_view, attribute_count> attribute_texts = {{
    "Code gauche",
    "Code d adjacence",
    "Code d ordre",
    "Code d orientation",
    "Code de continuite interne",
    "Code d existence de bord",
    "Code specifiant le modele",
    "Code de parametrage",
    "Code de repart. des param.",
    "Identificateur associe",
    "Identificateur d equation",
    "Ident. pt image particulier",
    "Identificateur de racine",
    "Identificateur de HNOL",
    "Identificateur 1ere image",
    "Identificateur 2eme image",
    "Ident. liste de parametres",
    "Nombre de coefficients en U",
    "Nombre de coefficients en V",
    "Nombre de constituants",
    "Nombre de niveaux",
    "Nombre de parametres",
    "",
    "",
    "",
    "",
    "Dimension spatiale",
    "Dimension parametrique",
    "Numero d entite",
    "Param. limitatif debut en U",
    "Param. limitatif fin   en U",
    "Param. limitatif debut en V",
    "Param. limitatif fin   en V",
    "Longueur",
    "Aire",
    "Nombre de carreaux en U",
    "Nombre de carreaux en V",
    "Unitaire / multiple",
    "Ident. liste param. en U",
    "Ident. liste param. en V",
    "Code repar. des param. en U",
    "Code repar. des param. en V",
    "Ident. de la liste d images",
    "Identificateur de base",
    "Code d orthogonalite",
    "Code longueur (norme)",
    "Ident. de point debut",
    "Ident. de point final",
    "Identificateur de repere",
    "Type de boite",
    "Identificateur de boite",
    "Identificateur de direction",
    "Type de loi de triedre",
    "Ident. de trajectoire",
    "Rang de l image preferee",
}};

// One kind's entries: fields stored at a position, attributes reached through the label at a
// position, counts, constants, the array, and (ECA only) the derived dimension.
struct Field {
    // A key paired with a number whose meaning depends on the list it stands in: a position in the
    // record, a packed count offset, or the constant itself. Positions start at 5 in these lists
    // and move on by 4 for a label or code and by 8 for a length or parameter bound: CBL has its
    // length at 13 and the next field at 21.
    std::string_view key;
    int32_t offset;
};
// Attributes the record does not hold itself but takes from another object, whose label it stores.
// One lookup may lead to another: CRB gives NBR_COEFU through its label at 9, and where that label
// names a CBL, the CBL gives it through its own label at 5.
struct Through {
    // Must equal the position of a label in the same kind's stored list, as PNT's 9 is its
    // IDEN_EQUA and 13 its IDEN_IMAG. When a stored label moves, this number has to move with it.
    int32_t position;
    std::initializer_list<std::string_view> keys;
};
// The source form of one kind's column in the table, used only while build_table runs. The
// initializer lists do not own their elements, so a KindLayout must not be kept beyond that
// function. ECA's derived dimension has a value kind that none of these lists carries, which is
// why it is set separately after the loop.
struct KindLayout {
    // Counts from 1 and selects the column kind - 1, so it has to lie between 1 and kind_count.
    int32_t kind;
    // Two keys may share a position when one word serves both, as COD_GAUCH and COD_ADJAC do at 5
    // in ARE.
    std::initializer_list<Field> stored;
    std::initializer_list<Through> through;
    // Worked cases: LPT's array starts at 9 with elements of one word, giving 9 - 5 + 1 = 5; LPR's
    // starts at 5 with elements of two words, giving 5 - 5 + 2 = 2; FRN's starts at 5 with three,
    // giving 3. Adding a field before an array therefore changes the count entry as well as the
    // array entry.
    std::initializer_list<Field> counts; // offset = (array start - 5) + element width in words
    // Here the offset member is the attribute's value and no position at all, so 0 and negative
    // numbers are legitimate: DIM_PARAM is 0 for a PNT and DBL__LONG is -1 for an ARE. The value
    // kind must be looked at before the offset is used.
    std::initializer_list<Field> constants;
    // The position of the first element. No kind lists more than one array, which lets the count
    // formula refer to it without naming it. ECB and ECA have an array but no entry in counts,
    // since their coefficient numbers are stored fields.
    std::initializer_list<Field> arrays;
};

using Table = std::array<std::array<LayoutEntry, kind_count>, attribute_count>;

// Built at compile time, so that a lookup is one indexed read.
constexpr Table build_table() {
    // One entry per kind, in no required order, because each names its kind explicitly. The inner
    // lists follow the member order of KindLayout, and an empty pair of braces has to hold the
    // place of a list the kind does not use; stored, counts, constants and arrays share one type,
    // so a misplaced list would compile and give its keys the wrong value kind.
    const std::initializer_list<KindLayout> layouts = {
        {PNT,
         {{"APL_NUMEN", 5}, {"IDEN_EQUA", 9}, {"IDEN_IMAG", 13}, {"RANG_PREF", 17}},
         {{9, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC"}},
          {13, {"IDEN_IMA1", "IDEN_IMA2"}}},
         {},
         {{"DIM_PARAM", 0}, {"UNIT_MULT", 1}},
         {}},
        {CBL,
         {{"IDEN_EQUA", 5},
          {"COD_GAUCH", 9},
          {"DBL__LONG", 13},
          {"DEB_PARAU", 21},
          {"FIN_PARAU", 29},
          {"IDEN_BLOC", 37}},
         {{5, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC"}}},
         {},
         {{"DIM_PARAM", 1}, {"UNIT_MULT", 1}},
         {}},
        {CRB,
         {{"APL_NUMEN", 5},
          {"IDEN_ASSO", 9},
          {"IDEN_INIT", 13},
          {"IDEN_IMAG", 17},
          {"RANG_PREF", 21},
          {"COD_ORIEN", 25}},
         {{9,
           {"COD_GAUCH", "IDEN_EQUA", "NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC",
            "DEB_PARAU", "FIN_PARAU", "DBL__LONG", "IDEN_BLOC"}},
          {17, {"IDEN_IMA1", "IDEN_IMA2"}}},
         {},
         {{"DIM_PARAM", 1}, {"UNIT_MULT", 1}},
         {}},
        {CAL,
         {{"IDEN_EQUA", 5},
          {"COD_GAUCH", 9},
          {"DBL__AIRE", 13},
          {"DEB_PARAU", 21},
          {"FIN_PARAU", 29},
          {"DEB_PARAV", 37},
          {"FIN_PARAV", 45},
          {"IDEN_BLOC", 53}},
         {{5, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC"}}},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 1}},
         {}},
        {CAR,
         {{"APL_NUMEN", 5}, {"IDEN_ASSO", 9}, {"IDEN_INIT", 13}, {"COD_ORIEN", 17}},
         {{9,
           {"COD_GAUCH", "IDEN_EQUA", "NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC",
            "DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV", "DBL__AIRE", "IDEN_BLOC"}}},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 1}},
         {}},
        {FAC,
         {{"APL_NUMEN", 5}, {"IDEN_ASSO", 9}, {"IDEN_INIT", 13}, {"IDEN_BLOC", 17}},
         {{9,
           {"COD_GAUCH", "COD_ORIEN", "IDEN_EQUA", "NBR_COEFU", "NBR_COEFV", "NBR_CONST",
            "TBD_COEFF", "TBI_CONST", "DIM_ESPAC"}}},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 1}},
         {}},
        {ENV,
         {{"APL_NUMEN", 5}, {"IDEN_ASSO", 9}, {"IDEN_INIT", 13}, {"IDEN_BLOC", 17}},
         {{9, {"NBR_CONST", "TBI_CONST", "DIM_ESPAC"}}},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 2}},
         {}},
        {EVL,
         {{"APL_NUMEN", 5},
          {"IDEN_ASSO", 9},
          {"IDEN_INIT", 13},
          {"COD__BORD", 17},
          {"IDEN_BLOC", 21}},
         {{9,
           {"COD_GAUCH", "COD_FERME", "NBR_CONST", "TBI_CONST", "DIM_ESPAC", "DIM_PARAM",
            "UNIT_MULT"}}},
         {},
         {},
         {}},
        {LPT,
         {{"IDEN_BLOC", 5}},
         {},
         {{"NBR_CONST", 5}},
         {{"DIM_PARAM", 0}, {"UNIT_MULT", 2}},
         {{"TBI_CONST", 9}}},
        {LCB,
         {{"APL_NUMEN", 5},
          {"IDEN_INIT", 9},
          {"COD_FERME", 13},
          {"COD_ORDLS", 17},
          {"COD_CONTI", 21},
          {"COD__BORD", 25},
          {"IDEN_BLOC", 29}},
         {},
         {{"NBR_CONST", 29}},
         {{"DIM_PARAM", 1}, {"UNIT_MULT", 2}},
         {{"TBI_CONST", 33}}},
        {LST, {}, {}, {{"NBR_CONST", 1}}, {{"UNIT_MULT", 2}}, {{"TBI_CONST", 5}}},
        {LPR, {}, {}, {{"NBR_PARAM", 2}}, {}, {{"TBD_PARAM", 5}}},
        {EPT,
         {},
         {},
         {{"DIM_ESPAC", 2}},
         {{"NBR_COEFU", 1}, {"NBR_COEFV", 1}, {"DIM_PARAM", 0}, {"UNIT_MULT", 1}},
         {{"TBD_COEFF", 5}}},
        {ECB,
         {{"DIM_ESPAC", 5}, {"NBR_COEFU", 9}},
         {},
         {},
         {{"NBR_COEFV", 1}, {"DIM_PARAM", 1}, {"UNIT_MULT", 1}},
         {{"TBD_COEFF", 13}}},
        {ECA,
         {{"NBR_COEFU", 5}, {"NBR_COEFV", 9}},
         {},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 1}},
         {{"TBD_COEFF", 13}}},
        {HNL, {{"IDEN_RACN", 5}}, {}, {{"NBR_NIVEA", 5}}, {}, {{"TBI_NIVEA", 9}}},
        {IMG,
         {{"IDEN_EQUA", 5}, {"IDEN_HNOL", 9}},
         {{5, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC", "DIM_PARAM"}}},
         {},
         {{"UNIT_MULT", 1}},
         {}},
        {ARE,
         {{"COD_GAUCH", 5},
          {"COD_ADJAC", 5},
          {"IDEN_EQUA", 9},
          {"DEB_PARAU", 13},
          {"FIN_PARAU", 21}},
         {{9, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC"}}},
         {},
         {{"DIM_PARAM", 1}, {"DBL__LONG", -1}, {"UNIT_MULT", 1}},
         {}},
        {FRN,
         {},
         {},
         {{"NBR_CONST", 3}},
         {{"COD_ORDLS", 1}, {"COD_FERME", 1}, {"DIM_ESPAC", 3}, {"DIM_PARAM", 1}, {"UNIT_MULT", 2}},
         {{"TBI_CONST", 5}}},
        {FAC_LOCAL,
         {{"COD_GAUCH", 5}, {"COD_ORIEN", 9}, {"IDEN_EQUA", 13}},
         {{13, {"NBR_COEFU", "NBR_COEFV", "TBD_COEFF", "DIM_ESPAC"}}},
         {{"NBR_CONST", 13}},
         {{"IDEN_ASSO", 0},
          {"IDEN_INIT", 0},
          {"DIM_PARAM", 2},
          {"APL_NUMEN", 0},
          {"UNIT_MULT", 1},
          {"IDEN_BLOC", 0}},
         {{"TBI_CONST", 17}}},
        {ENV_LOCAL,
         {},
         {},
         {{"NBR_CONST", 1}},
         {{"IDEN_ASSO", 0},
          {"IDEN_INIT", 0},
          {"DIM_ESPAC", 3},
          {"DIM_PARAM", 2},
          {"APL_NUMEN", 0},
          {"UNIT_MULT", 2},
          {"IDEN_BLOC", 0}},
         {{"TBI_CONST", 5}}},
        // A volume is multiple, its envelopes its constituents, whatever its code word says.
        {EVL_LOCAL,
         {{"COD_GAUCH", 5}, {"COD__BORD", 5}, {"DIM_PARAM", 5}},
         {},
         {{"NBR_CONST", 5}},
         {{"UNIT_MULT", 2},
          {"COD_FERME", 0},
          {"IDEN_ASSO", 0},
          {"IDEN_INIT", 0},
          {"DIM_ESPAC", 3},
          {"APL_NUMEN", 0},
          {"IDEN_BLOC", 0}},
         {{"TBI_CONST", 9}}},
        {SCR,
         {{"IDEN_LPRM", 5}, {"IDEN_ASSO", 9}, {"COD_PARAM", 13}, {"COD_REPAR", 17}},
         {{9,
           {"COD_ORDLS", "COD_CONTI", "COD_FERME", "COD__BORD", "IDEN_INIT", "NBR_CONST",
            "TBI_CONST", "APL_NUMEN", "IDEN_BLOC"}}},
         {},
         {{"DIM_PARAM", 1}, {"UNIT_MULT", 2}},
         {}},
        {LCA,
         {{"APL_NUMEN", 5},
          {"IDEN_INIT", 9},
          {"COD_FERME", 13},
          {"COD_ORDLS", 17},
          {"COD_CONTI", 21},
          {"GRILLE__U", 25},
          {"GRILLE__V", 29},
          {"IDEN_BLOC", 33}},
         {},
         {{"NBR_CONST", 33}},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 2}},
         {{"TBI_CONST", 37}}},
        {SCA,
         {{"IDEN_LPRU", 5},
          {"IDEN_LPRV", 9},
          {"IDEN_ASSO", 13},
          {"COD_REPAU", 17},
          {"COD_REPAV", 21}},
         {{13,
           {"COD_ORDLS", "COD_CONTI", "COD_FERME", "IDEN_INIT", "NBR_CONST", "TBI_CONST",
            "APL_NUMEN", "GRILLE__U", "GRILLE__V", "IDEN_BLOC"}}},
         {},
         {{"DIM_PARAM", 2}, {"UNIT_MULT", 2}},
         {}},
        {LIM,
         {{"IDEN_IMA1", 5}, {"IDEN_IMA2", 9}},
         {},
         {{"NBR_CONST", 1}},
         {{"UNIT_MULT", 0}},
         {{"TBI_CONST", 5}}},
        {EVC, {}, {}, {{"DIM_ESPAC", 2}}, {}, {{"TBD_COEFF", 5}}},
        {VEC, {{"IDEN_EQUA", 5}, {"DBL__LONG", 9}}, {{5, {"TBD_COEFF", "DIM_ESPAC"}}}, {}, {}, {}},
        {PLN,
         {{"IDEN_INIT", 5}, {"IDEN_ASSO", 9}, {"APL_NUMEN", 13}, {"IDEN_BASE", 17}},
         {{9, {"IDEN_EQUA", "TBD_COEFF", "DIM_ESPAC", "DBL__LONG"}}},
         {},
         {},
         {}},
        {BAS,
         {{"COD_ORTHO", 5}, {"COD__LONG", 9}, {"COD_ORIEN", 13}},
         {},
         {{"NBR_CONST", 13}},
         {},
         {{"TBI_CONST", 17}}},
        {REP,
         {{"IDEN_INIT", 5}, {"IDEN_BASE", 9}, {"APL_NUMEN", 13}},
         {{9, {"COD_ORIEN", "NBR_CONST", "TBI_CONST", "COD_ORTHO", "COD__LONG"}}},
         {},
         {},
         {}},
        {BTE,
         {{"DEB_POINT", 5},
          {"FIN_POINT", 9},
          {"IDEN__REP", 13},
          {"TYPE_BLOC", 17},
          {"DBL__LONG", 21}},
         {},
         {},
         {},
         {}},
        {LOI,
         {{"IDEN_TRAJ", 5}, {"IDEN__DIR", 9}, {"IDEN__REP", 13}, {"TYPE__LOI", 17}},
         {{5,
           {"COD_ORDLS", "COD_CONTI", "COD_FERME", "COD__BORD", "COD_PARAM", "COD_REPAR",
            "IDEN_ASSO", "IDEN_INIT", "IDEN_LPRM", "NBR_CONST", "TBI_CONST", "DIM_PARAM",
            "APL_NUMEN", "UNIT_MULT", "IDEN_BLOC"}}},
         {},
         {},
         {}},
    };
    // Pairs of kind and attribute that no list mentions keep this value-initialised entry, as
    // DIM_PARAM does for an LST.
    Table t{};
    // Writes one cell, turning the attribute number and the kind, both counted from 1, into
    // indexes from 0. A second write to the same cell silently replaces the first, so a key should
    // stand in only one list of a kind.
    auto set = [&](int32_t kind, std::string_view key, int32_t vk, int32_t offset) {
        // A misspelt key yields 0, and the index n - 1 then falls outside the array. As the table
        // is evaluated at compile time, that stops the build instead of leaving a wrong entry.
        const int32_t n = attribute_number(key);
        t[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(kind - 1)] = {vk, offset};
    };
    for (const KindLayout& k : layouts) {
        for (const Field& f : k.stored)
            set(k.kind, f.key, stored, f.offset);
        // Every key of the group gets the same offset, the label's position; where the value lies
        // in the other object is for that object's own kind to say.
        for (const Through& th : k.through)
            for (std::string_view key : th.keys)
                set(k.kind, key, indirect, th.position);
        for (const Field& f : k.counts)
            set(k.kind, f.key, count, f.offset);
        for (const Field& f : k.constants)
            set(k.kind, f.key, constant, f.offset);
        for (const Field& f : k.arrays)
            set(k.kind, f.key, array, f.offset);
    }
    set(ECA, "DIM_ESPAC", derived_dimension, 8);
    return t;
}

} // namespace

// constinit makes the build fail if the table cannot be computed at compile time. It also means
// the table is complete before any dynamic initialiser runs, so code in another file's static
// initialisation can already read it.
constinit const Table layout_table = build_table();

// An empty view answers a number outside 1 to attribute_count, so a caller may pass an unchecked
// number.
std::string_view attribute_key(int32_t number) {
    if (number < 1 || number > attribute_count)
        return {};
    return attribute_keys[static_cast<std::size_t>(number - 1)];
}

std::string_view attribute_text(int32_t number) {
    if (number < 1 || number > attribute_count)
        return {};
    // Keys and texts are tied only by their place in two separate arrays. A new attribute needs an
    // entry at the same place in both, or the later texts describe the wrong keys.
    return attribute_texts[static_cast<std::size_t>(number - 1)];
}

} // namespace qrk::pile

using namespace qrk;

extern "C" {

void vrdtpa(const char* key, int32_t* number, int32_t* status, int key_len) {
    rt::guard_status("VRDTPA", status, 1, [&] {
        const int32_t n = pile::attribute_number(rt::arg_text(key, key_len));
        *status = n == 0 ? 1 : 0;
        // For an unknown key the caller's number is left as it was, so the status has to be tested
        // before it is used.
        if (n != 0)
            *number = n;
        db::report_failure("VRDTPA", *status);
    });
}

// Gives the table entry for a kind and an attribute number, both from 1. The offset is to be read
// according to the value kind: for a CBL, DBL__LONG gives stored with position 13, while DIM_PARAM
// gives constant with the value 1.
void vrdtab(const int32_t* kind, const int32_t* number, int32_t* value_kind, int32_t* offset,
            int32_t* status) {
    rt::guard_status("VRDTAB", status, 1, [&] {
        *status = 0;
        // Both limits are tested before the lookup, because each number becomes an array index
        // there. On a failure neither output is written.
        if (*kind < 1 || *kind > pile::kind_count || *number < 1 ||
            *number > pile::attribute_count) {
            *status = 1;
            db::report_failure("VRDTAB", *status);
            return;
        }
        // A pair within the limits that the kind does not list still ends with status 0: the
        // status speaks for the range of the arguments, not for whether the kind has the
        // attribute.
        const auto e = pile::layout(*kind, *number);
        *value_kind = e.value_kind;
        *offset = e.offset;
    });
}
}
