// The tolerance context store: the dictionary of the context's names (70 keys, 16 sub-families, 5
// families under one root), the scratch file that holds contexts as chains of appended records, and
// the value cache through which every read of a key goes.
//
// A context is named by the record number of its root record. A record is a 12-byte header (level:
// 1 key, 2 sub-family, 3 family, 4 root; the item's index at its level; body length in bytes) and a
// body: a key's value (4-byte integer or 8-byte real) or a group's member record numbers, in member
// order. Integers are 32-bit, reals 64-bit, as the machine stores them. Keys are addressed by their
// key index, their position (1 to 70) in the sorted key table.
//
// Arguments by address; names are 8 characters, their lengths last. An exception stopped inside
// a routine with a status gives status 1; scxxnm and scxxba report it with status 1.
//
// Statuses (positive; a failure of the scratch file is passed on as its own status, 1 to 5):
//   700015 blank key, 700025 type letter not I or D, 700035 duplicate key, 700045 blank
//   sub-family, 700055 duplicate sub-family, 700065 sub-family member not a key, 700075 key in
//   two places, 700085 key in no sub-family, 700095 blank family, 700105 duplicate family,
//   700115 family member not a sub-family, 700125 sub-family in two places, 700135 sub-family
//   in no family, 700145 blank root, 700155 root not after blanks, 700165 root member not a
//   family, 700175 family twice under the root, 700185 family not under the root, 700195 name
//   used at two levels, 700215 name not found (also the root's own name in scxuru), 700225
//   context not a root record, 700237 record at an unexpected level, 700245 invalid record
//   header, 700255 group record read as a key, 700265 key record read as a group, 700275 not a
//   key, 700285 wrong type for the key, 700295 not a group, 700305 store not open, 700315
//   group name at another level than its header, 700325 wrong member count, 700335 member not
//   one level below, 700345 member not the dictionary's member at that position.
// The scxu* routines report a failure to the message service under their names in capitals.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
// Opens the store when it is not open: builds and checks the dictionary, creates the scratch
// file and writes the skeleton context (placeholder values), whose root is returned. An open
// store is left as it is, root 0, status 0.
// Arguments: root out; status out.
// Status: 0; the statuses above; 1 also memory exhausted.
void scxuop(int32_t* root, int32_t* status);
// Closes an open store and deletes its file.
// Arguments: status out.
// Status: 0 in every case but an exception (1).
void scxucl(int32_t* status);
// A key's value and type (1 integer, 2 real) in the context; for a sub-family or family name,
// the record number of that group in the context as an integer of type 1.
// Arguments: context in; name in; integer out; real out; type out; status out.
// Status: 0; the statuses above.
void scxuru(const int32_t* context, const char* name, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int name_len);
// Appends a key record holding the integer (type 1) or the real (type 2).
// Arguments: key in; integer in; real in; type in; record out; status out.
// Status: 0; the statuses above.
void scxuwp(const char* key, const int32_t* integer, const double* real, const int32_t* type,
            int32_t* record, int32_t* status, int key_len);
// Appends the record of a group (sub-family, family or root) from its members' records, in the
// dictionary's order.
// Arguments: name in; members in [count]; count in; record out; status out.
// Status: 0; the statuses above.
void scxuws(const char* name, const int32_t* members, const int32_t* count, int32_t* record,
            int32_t* status, int name_len);
// Reads a key record.
// Arguments: record in; key out; integer out; real out; type out; status out.
// Status: 0; the statuses above.
void scxurp(const int32_t* record, char* key, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int key_len);
// Reads a group record.
// Arguments: record in; name out; members out [6]; count out; status out.
// Status: 0; the statuses above.
void scxurs(const int32_t* record, char* name, int32_t* members, int32_t* count, int32_t* status,
            int name_len);
// Sends the context's 22 values to the mathematics layer (mcxcom).
// Arguments: context in; status out.
// Status: 0 or 1; reported under "SCXCOM" on every exit.
void scxcom(const int32_t* context, int32_t* status);
// The level and index of a name.
// Arguments: name in; level out; index out; status out.
// Status: 0; the statuses above.
void scxxex(const char* name, int32_t* level, int32_t* index, int32_t* status, int name_len);
// The name of an item (blank when there is none).
// Arguments: level in; index in; name out.
void scxxnm(const int32_t* level, const int32_t* index, char* name, int name_len);
// Whether the store is open.
// Arguments: status out.
// Status: 0 open; 700305 closed; 1 an exception.
void scxxci(int32_t* status);
// The scratch file's unit (0 when the store is closed).
// Arguments: unit out.
void scxxba(int32_t* unit);
}

namespace qrk::tol {

inline constexpr int key_count = 70;
inline constexpr int subfamily_count = 16;
inline constexpr int family_count = 5;
inline constexpr int name_width = 8;
inline constexpr int max_members = 6;

inline constexpr int32_t integer_type = 1;
inline constexpr int32_t real_type = 2;

inline constexpr int32_t key_level = 1;
inline constexpr int32_t subfamily_level = 2;
inline constexpr int32_t family_level = 3;
inline constexpr int32_t root_level = 4;

// The dictionary's source entries, blank-padded: a key is its 8 characters and its type letter ("I"
// or "D"); a group is its name followed by its member slots of 8 characters (six for a sub-family,
// four for a family, five for the root; a blank slot holds no member).
struct DictionaryTables {
    std::array<std::string, key_count> keys;
    std::array<std::string, subfamily_count> subfamilies;
    std::array<std::string, family_count> families;
    std::string root;
};

// Builds and checks a dictionary from these entries without touching the store: 0 or the first
// failing check's status (700015 to 700195).
int32_t check_dictionary(const DictionaryTables& tables);

struct Value {
    int32_t type = 0; // 1 integer, 2 real
    int32_t integer = 0;
    double real = 0.0;
};

// The C++ form of scxuru.
int32_t read_name(int32_t context, std::string_view name, Value* value);
// A key a caller reads at every call, with its dictionary index once found (0 before).
struct KnownKey {
    int32_t index = 0;
    uint64_t opening = 0;
};
// read_name for such a key: its value comes from the cache by the index while the store stays
// in the opening and the context it was found in.
int32_t read_name(int32_t context, std::string_view name, KnownKey* known, Value* value);
// How many reads of the context were made since the start; note_context_read counts one made
// from elsewhere than read_name.
uint64_t context_reads_made();
void note_context_read();

// The key index of a key name (1 to 70) in the dictionary of the last opening; 0 for no key.
int32_t key_index(std::string_view key);

// The cache entry of a key index (1 to 70; an empty value outside). The setters change the value of
// a key of that type in the cache only (the overrides); other calls change nothing.
Value cached_value(int32_t index);
void set_cached_real(int32_t index, double value);
void set_cached_integer(int32_t index, int32_t value);

// The context the readers read, set by the context creation (0 before).
int32_t current_context();
void set_current_context(int32_t context);

} // namespace qrk::tol
