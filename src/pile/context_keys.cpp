// The context's keys, groups and defaults, and the creation of the default context.
#include "pile/context_keys.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::tol {
namespace {

// One row of the key table. Its position plus one is the key number used by key_default, the
// sub-family ranges and the creation, so inserting a row in the middle shifts every later number.
struct KeyEntry {
    std::string_view name;
    int32_t type;
    double value; // the default, converted for an integer key
};

constexpr int32_t I = integer_type;
constexpr int32_t D = real_type;

// Keys 61 to 70 take their defaults from wcxgen and wcxprm.
constexpr std::array<KeyEntry, key_count> keys{{
    {"PTVARDST", D, 5.0},    {"PTVARANG", D, 5.0},     {"PTVARRAY", D, 5.0},
    {"CBVARTGT", D, 0.1},    {"CBVARCRB", D, 0.01},    {"CBVARNOR", D, 0.1},
    {"CBINFLEX", D, 0.0},    {"CAVARNOR", D, 0.1},     {"CAVARCRB", D, 0.01},
    {"UNNBRPNT", I, 33},     {"UNNBRPTU", I, 15},      {"UNNBRPTV", I, 15},
    {"UNCRIFIN", I, 2},      {"UNCRIFNU", I, 2},       {"UNCRIFNV", I, 2},
    {"ENNBRCRB", I, 2},      {"ENNBRCTR", I, 100},     {"ENNBRCAR", I, 4},
    {"ENNBRGRL", I, 100},    {"PAPASPAR", D, 0.01},    {"PAPASCRV", D, 0.0},
    {"PAERRCRD", D, 1.0},    {"PAFLGDEC", I, 1},       {"PAFLGDIC", I, 0},
    {"PANBRFAC", I, 1},      {"ACSPACRB", D, 0.001},   {"ACNBRCRB", I, 0},
    {"ACORDMIN", I, 3},      {"ACORDMAX", I, 15},      {"ACDEVLIM", I, 7},
    {"LCNBRPAS", I, 2},      {"LCINCORD", I, 1},       {"AKSPACAR", D, 0.001},
    {"AKNBRCAR", I, 0},      {"AKORDMNU", I, 2},       {"AKORDMXU", I, 15},
    {"AKORDMNV", I, 2},      {"AKORDMXV", I, 15},      {"LKNBRPAS", I, 2},
    {"LKINCORU", I, 1},      {"LKINCORV", I, 1},       {"DRRACSPA", D, 0.001},
    {"DRRACPAR", D, 1e-06},  {"DREXTSPA", D, 0.1},     {"DREXTPAR", D, 0.01},
    {"DDPARNUL", D, 1e-08},  {"DDSPANUL", D, 1e-09},   {"DDANGNUL", D, 0.01},
    {"DDCRVNUL", D, 1e-09},  {"DDAIRNUL", D, 1e-09},   {"DDVOLNUL", D, 1e-09},
    {"DCLNGMIN", D, 0.001},  {"DCLNGMAX", D, 10000.0}, {"DCCRBNUL", D, 0.001},
    {"DCRAYNUL", D, 0.0001}, {"DADERNUL", D, 1e-09},   {"DAANGFAC", D, 120.0},
    {"DANBRITP", I, 30},     {"DANBRITR", I, 8},       {"DAREGROU", D, 10.0},
    {"KAEPSDIS", D, 0.0},    {"EPSANGG1", D, 0.0},     {"EPSANGN1", D, 0.0},
    {"EPSANGG2", D, 0.0},    {"KAMAXLEN", D, 0.0},     {"KPERCENT", D, 0.0},
    {"EPSANGK1", D, 0.0},    {"EPSANGK2", D, 0.0},     {"EPSNK1GR", D, 0.0},
    {"EPSNK2GR", D, 0.0},
}};

// Keys from here up to 66 read their default from wcxgen, and keys from first_parameter_key on
// read theirs from wcxprm. The 0.0 in their table rows is only a placeholder that key_default
// replaces.
constexpr int first_general_key = 61;
constexpr int first_parameter_key = 67;

// A sub-family's members are consecutive keys of the table.
struct SubfamilyRow {
    std::string_view name;
    // Number of the first member, counted from 1. With first_key 26 and count 5 the members are
    // keys 26 to 30, ACSPACRB to ACDEVLIM. Together the sixteen ranges cover keys 1 to 70, each
    // exactly once.
    int first_key;
    int count;
};

// In the order the creation writes them.
constexpr std::array<SubfamilyRow, subfamily_count> subfamilies{{
    {"SFDECPNT", 1, 3},
    {"SFDECCRB", 4, 4},
    {"SFDECCAR", 8, 2},
    {"SFAPPCRB", 26, 5},
    {"SFLISCRB", 31, 2},
    {"SFAPPCAR", 33, 6},
    {"SFLISCAR", 39, 3},
    {"SFDIGUNI", 10, 6},
    {"SFDIGENS", 16, 4},
    {"SFDIGPAS", 20, 6},
    {"SFDIVRAC", 42, 4},
    {"SFDIVCRB", 52, 4},
    {"SFDIVDST", 46, 6},
    {"SFDIVAUT", 56, 5},
    {"KAVRIN01", 61, 6},
    {"KAVRIN02", 67, 4},
}};

// A family's members are rows of the sub-family table, named by their positions in it.
struct FamilyRow {
    // FamilyRow positions refer to the sub-family table above, so reordering that table means
    // renumbering these rows too. For example, 8, 9 and 10 in FAMILDIG select SFDIGUNI, SFDIGENS
    // and SFDIGPAS.
    std::string_view name;
    std::array<int, 4> rows; // 1-based, 0 for an empty slot
};

constexpr std::array<FamilyRow, family_count> families{{
    {"FAMILDEC", {1, 2, 3, 0}},
    {"FAMILLIS", {4, 5, 6, 7}},
    {"FAMILDIG", {8, 9, 10, 0}},
    {"FAMILDIV", {11, 12, 13, 14}},
    {"FAMILKAV", {15, 16, 0, 0}},
}};

constexpr std::string_view root_name = "CONTEXTE";

std::string name8(std::string_view name) {
    return rt::padded(name, name_width);
}

// Writes a group from its members' records; the record number, or 0 after a failure.
int32_t write_group(std::string_view name, const std::vector<int32_t>& members) {
    // The member records must exist already, since the group is written from their record numbers.
    // The name travels with its length as a separate last argument because a string_view promises
    // no terminating null.
    const auto count = static_cast<int32_t>(members.size());
    int32_t record = 0, st = 0;
    scxuws(name.data(), members.data(), &count, &record, &st, static_cast<int>(name.size()));
    return st == 0 ? record : 0;
}

// The default context's records; its root, or 0 at the first failure.
int32_t write_default_context() {
    // The tree is written from the leaves up: keys, then sub-families, then families, then the
    // root, because each level needs the record numbers of the level below. The first failure
    // returns at once and removes nothing already written.
    std::array<int32_t, key_count> key_records{};
    for (int n = 1; n <= key_count; ++n) {
        // Taking the default from key_default, not straight from the table, gives keys 61 to 70
        // their real values and puts each value in the field that matches its type.
        const KeyDefault k = key_default(n);
        int32_t st = 0;
        scxuwp(k.name.data(), &k.integer, &k.real, &k.type, &key_records[n - 1], &st,
               static_cast<int>(k.name.size()));
        if (st != 0)
            return 0;
    }
    std::array<int32_t, subfamily_count> sub_records{};
    for (std::size_t r = 0; r < subfamilies.size(); ++r) {
        const SubfamilyRow& row = subfamilies[r];
        std::vector<int32_t> members;
        for (int k = 0; k < row.count; ++k)
            members.push_back(key_records[row.first_key + k - 1]);
        // Record number 0 stands for failure throughout, so one test both stores the number and
        // stops the creation. Position r here must match the table position, because the families
        // look their members up by it.
        if ((sub_records[r] = write_group(row.name, members)) == 0)
            return 0;
    }
    std::vector<int32_t> family_records;
    for (const FamilyRow& row : families) {
        std::vector<int32_t> members;
        for (int r : row.rows)
            if (r != 0)
                members.push_back(sub_records[r - 1]);
        family_records.push_back(write_group(row.name, members));
        if (family_records.back() == 0)
            return 0;
    }
    // The root's members are the family records in table order, and its record number is what the
    // caller makes the current context.
    return write_group(root_name, family_records);
}

int32_t create(int32_t mode) {
    // Any other mode is refused before the store is opened, so a wrong call has no effect beyond
    // the status.
    if (mode != creation_mode)
        return 1;
    int32_t skeleton = 0, st = 0;
    scxuop(&skeleton, &st);
    // Only a positive status from the opening counts as a failure here, unlike the later calls,
    // where any nonzero status does.
    if (st > 0)
        return 1;
    const int32_t root = write_default_context();
    if (root == 0)
        return 1;
    // The current context changes only after the whole tree has been written; a failure while
    // opening or writing returns before this line.
    set_current_context(root);
    scxcom(&root, &st);
    return st == 0 ? 0 : 1;
}

} // namespace

KeyDefault key_default(int number) {
    // Outside the range the result has an empty name and type 0, which is neither integer nor
    // real.
    if (number < 1 || number > key_count)
        return {};
    const KeyEntry& k = keys[static_cast<std::size_t>(number) - 1];
    double value = k.value;
    if (number >= first_parameter_key) {
        // The size is 70 - 67 + 1 = 4, the number of values wcxprm writes. Adding a key to this
        // range means extending wcxprm as well. The array starts at zero, so an exception caught
        // inside wcxprm leaves zeros.
        std::array<double, key_count - first_parameter_key + 1> v{};
        wcxprm(v.data());
        value = v[static_cast<std::size_t>(number - first_parameter_key)];
    } else if (number >= first_general_key) {
        // The size is 67 - 61 = 6, matching wcxgen. Key 65, KAMAXLEN, for instance takes element
        // 4, which is 10000.0.
        std::array<double, first_parameter_key - first_general_key> v{};
        wcxgen(v.data());
        value = v[static_cast<std::size_t>(number - first_general_key)];
    }
    // The table holds doubles for both types; an integer key is converted here and its real field
    // stays 0.0, while a real key leaves the integer field at 0.
    if (k.type == integer_type)
        return {k.name, k.type, static_cast<int32_t>(value), 0.0};
    return {k.name, k.type, 0, value};
}

// Builds the same hierarchy as text, from the same tables the creation uses, so names and order
// agree between the dictionary and the records. Every name is padded to name_width, which lets a
// member be located by its position in the string.
DictionaryTables dictionary_tables() {
    DictionaryTables t;
    for (std::size_t i = 0; i < keys.size(); ++i)
        t.keys[i] = name8(keys[i].name) + (keys[i].type == integer_type ? "I" : "D");
    for (std::size_t r = 0; r < subfamilies.size(); ++r) {
        std::string e = name8(subfamilies[r].name);
        // Short groups are filled up with padded empty names, so every sub-family entry has one
        // name plus max_members slots, whatever its count.
        for (int k = 0; k < max_members; ++k)
            e += k < subfamilies[r].count
                     ? name8(keys[static_cast<std::size_t>(subfamilies[r].first_key + k - 1)].name)
                     : name8("");
        t.subfamilies[r] = e;
    }
    std::string root = name8(root_name);
    for (std::size_t f = 0; f < families.size(); ++f) {
        std::string e = name8(families[f].name);
        for (int r : families[f].rows)
            e += r != 0 ? name8(subfamilies[static_cast<std::size_t>(r) - 1].name) : name8("");
        t.families[f] = e;
        // The root string grows in the same pass, its own name first and then the families in
        // table order.
        root += name8(families[f].name);
    }
    t.root = root;
    return t;
}

} // namespace qrk::tol

extern "C" {

// The mode test is in create; this entry adds the guard, which turns an exception into status 1,
// and passes the outcome to report_failure.
void wctini(const int32_t* mode, int32_t* status) {
    qrk::rt::guard_status("WCTINI", status, 1, [&] {
        *status = qrk::tol::create(*mode);
        qrk::db::report_failure("WCTINI", *status);
    });
}

void wcxgen(double* values) {
    qrk::rt::guard_void("WCXGEN", 1, [&] {
        // The order must follow keys 61 to 66, because key_default picks values by position. The
        // caller must provide room for six doubles.
        constexpr double defaults[] = {0.001, 0.01, 0.01, 0.01, 10000.0, 0.02};
        std::copy(std::begin(defaults), std::end(defaults), values);
    });
}

void wcxprm(double* values) {
    qrk::rt::guard_void("WCXPRM", 1, [&] {
        // One value for each of keys 67 to 70, in table order; the caller must provide room for
        // four.
        constexpr double defaults[] = {0.01, 0.01, 0.01, 0.01};
        std::copy(std::begin(defaults), std::end(defaults), values);
    });
}
}
