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
// Exported routines (arguments by address; names are 8 characters, their lengths last):
//   scxuop(root out, status): opens the store when it is not open: builds and checks the
//       dictionary, creates the scratch file and writes the skeleton context (placeholder
//       values), whose root is returned. An open store is left as it is, root 0, status 0.
//   scxucl(status): closes an open store and deletes its file; status 0 in every case.
//   scxuru(context, name, integer out, real out, type out, status): a key's value and type
//       (1 integer, 2 real) in the context; for a sub-family or family name, the record number
//       of that group in the context as an integer of type 1.
//   scxuwp(key, integer, real, type, record out, status): appends a key record holding the
//       integer (type 1) or the real (type 2).
//   scxuws(name, members(count), count, record out, status): appends the record of a group
//       (sub-family, family or root) from its members' records, in the dictionary's order.
//   scxurp(record, key out, integer out, real out, type out, status): reads a key record.
//   scxurs(record, name out, members(6) out, count out, status): reads a group record.
//   scxcom(context, status): sends the context's 22 values to the mathematics layer (mcxcom);
//       status 0 or 1; reported under "SCXCOM" on every exit.
//   scxxex(name, level out, index out, status): the level and index of a name.
//   scxxnm(level, index, name out): the name of an item (blank when there is none).
//   scxxci(status): 0 when the store is open, else 700305.
//   scxxba(unit out): the scratch file's unit (0 when the store is closed).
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
void scxuop(int32_t* root, int32_t* status);
void scxucl(int32_t* status);
void scxuru(const int32_t* context, const char* name, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int name_len);
void scxuwp(const char* key, const int32_t* integer, const double* real, const int32_t* type,
            int32_t* record, int32_t* status, int key_len);
void scxuws(const char* name, const int32_t* members, const int32_t* count, int32_t* record,
            int32_t* status, int name_len);
void scxurp(const int32_t* record, char* key, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int key_len);
void scxurs(const int32_t* record, char* name, int32_t* members, int32_t* count, int32_t* status,
            int name_len);
void scxcom(const int32_t* context, int32_t* status);
void scxxex(const char* name, int32_t* level, int32_t* index, int32_t* status, int name_len);
void scxxnm(const int32_t* level, const int32_t* index, char* name, int name_len);
void scxxci(int32_t* status);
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
