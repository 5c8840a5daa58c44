// Tolerance context store: dictionary, scratch-file records and value cache.
#include "pile/context_store.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "pile/context_keys.h"
#include "platform/database/char_tables.h"
#include "platform/database/messages.h"
#include "platform/database/scratch_file.h"
#include "platform/math/context.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::tol {
namespace {

constexpr std::size_t key_width = 9;
constexpr std::size_t subfamily_width = 56;
constexpr std::size_t family_width = 40;
constexpr std::size_t root_width = 48;
// Store::open_word equals this value while the scratch file is in use. open_store sets it as soon
// as the skeleton is written, and scxucl puts 0 back.
constexpr int32_t open_mark = 67148;
// Three 4-byte integers lead each record: level, index and body length, so a body starts at byte
// 13 when positions count from 1.
constexpr int32_t header_bytes = 12;
constexpr std::string_view blanks = "        ";
constexpr db::EntryField name_field{1, name_width};

// A caller's name as the tables hold it: 8 characters, blank-padded. A text longer than 8
// characters (trailing blanks apart) names nothing.
struct Name {
    std::array<char, name_width> text;
    bool valid = false;

    // An empty or blank text gives a valid name of 8 blanks, while an overlong text leaves the
    // blanks in place and valid false. Callers must therefore look at valid before they search
    // with view().
    explicit Name(std::string_view raw = {}) {
        text.fill(' ');
        const std::string_view s = rt::trim_right(raw);
        valid = s.size() <= name_width;
        if (valid)
            std::copy(s.begin(), s.end(), text.begin());
    }
    std::string_view view() const { return {text.data(), text.size()}; }
    // The comparison covers valid as well as the text, so an overlong name never equals a
    // genuinely blank one.
    bool operator==(const Name&) const = default;
};

// A node of the group tree. link_level fills count and members while it walks the slots; parent
// and position are copied in at the end of build and stay 0 for the root.
struct Group {
    int32_t count = 0;
    std::array<int32_t, max_members> members{}; // indices one level below, in slot order
    int32_t parent = 0;                         // index of the group one level above
    int32_t position = 0;                       // 1-based place among the parent's members
};

// Four sorted name tables and the links between them, filled by build. An index is the 1-based
// place of a name after sorting, so the links and the indices in record headers hold only for the
// table contents they were built from.
struct Dictionary {
    std::string keys;        // key_count entries of key_width, sorted
    std::string subfamilies; // subfamily_count entries of subfamily_width, sorted
    std::string families;    // family_count entries of family_width, sorted
    std::string root;        // one entry of root_width
    std::array<int32_t, key_count> key_type{};
    // Zero means that no sub-family has claimed the key yet; link_level relies on this to detect a
    // second membership.
    std::array<int32_t, key_count> key_subfamily{};
    std::array<int32_t, key_count> key_position{};
    std::array<Group, subfamily_count> sub{};
    std::array<Group, family_count> fam{};
    Group top{};

    // Keys have no Group, so the key level yields nullptr, as does an index outside its level.
    // read_record and write_group use that result as their test of a group's index.
    Group* group(int32_t level, int32_t index) {
        if (level == subfamily_level && index >= 1 && index <= subfamily_count)
            return &sub[index - 1];
        if (level == family_level && index >= 1 && index <= family_count)
            return &fam[index - 1];
        if (level == root_level && index == 1)
            return &top;
        return nullptr;
    }
};

// The fields stand in the file in this order, and length counts the body bytes without the 12 of
// the header.
struct Header {
    int32_t level = 0;
    int32_t index = 0;
    int32_t length = 0;
};

// Just the first header.length bytes of body belong to the record. group_record reads several
// records into the same object, so bytes of an earlier, longer one may follow them.
struct Record {
    Header header;
    std::array<std::byte, max_members * 4> body{}; // the longest valid body
};

// The state shared by the functions here: the open file, the dictionary, and the values of the
// context loaded last. Closing clears only the unit and the open word, so the rest must be read
// behind an is_open test or be reset by open_store.
struct Store {
    int32_t open_word = 0;
    int32_t unit = 0;
    // Empty when nothing is loaded: no value a caller can pass stands for that state.
    std::optional<int32_t> last_loaded;
    // The keys found last with their dictionary index (never 0): an operator reads the same few
    // keys at every call, and a search of the dictionary costs more than a look at these.
    struct FoundKey {
        Name key{};
        int32_t index = 0;
    };
    std::array<FoundKey, 8> found_keys{};
    // The place to overwrite next. It runs from 0 to 7 and wraps, so a ninth new key replaces the
    // one remembered first.
    std::size_t next_found = 0;
    // Openings so far: a key index a caller keeps holds for the opening it was found in.
    uint64_t openings = 0;
    // The context that send last handed over successfully; while it is empty the next send goes
    // through whatever its context number.
    std::optional<int32_t> last_sent;
    int32_t current = 0;
    Dictionary dictionary;
    std::array<Value, key_count> cache{};
};

Store& store() {
    static Store s;
    return s;
}

bool is_open() {
    return store().open_word == open_mark;
}

// The index counts from 1 and must not be 0. With width 56, entry 3 starts at offset 2 * 56 = 112.
std::string_view entry(const std::string& table, std::size_t width, int32_t index) {
    return std::string_view(table).substr(static_cast<std::size_t>(index - 1) * width, width);
}

// Here k counts from 0, past the entry's own name: slot 0 starts at character 8 and slot 2 at
// character 24.
std::string_view slot(std::string_view entry, int k) {
    return entry.substr(name_width * static_cast<std::size_t>(k + 1), name_width);
}

// The 1-based position of a name in a sorted table, 0 when absent.
int32_t find(const std::string& table, std::size_t width, std::string_view name) {
    const db::EntrySearch s = db::find_entry(table, width, name, name_field);
    // A search that fails counts as a name that is absent, so callers have just the value 0 to
    // test.
    return s.status == 0 && s.found ? s.position : 0;
}

bool is_blank(std::string_view name) {
    return name == blanks;
}

// Each key gets its own negative number, in both the integer and the real field, so the value is
// there whichever type the key has. Key 1 gets -1000000001. The type stays 0 until write_skeleton
// takes it from the dictionary.
void placeholders(std::array<Value, key_count>& cache) {
    for (int32_t i = 1; i <= key_count; ++i) {
        const int32_t p = -(1000000000 + i);
        cache[i - 1] = Value{0, p, static_cast<double>(p)};
    }
}

// Builds the derived maps of one level of groups: each non-blank slot of each sorted entry must
// name an item of the level below, met once, all of them met. The codes are those of the level's
// checks, in order: blank name, not after the previous one, member unknown, member met twice,
// member missing.
struct LevelCodes {
    int32_t blank, order, unknown, twice, missing;
};

// Both tables must already be sorted, because the indices stored here are places in them, and
// below_parent must come in as zeros. Links go both ways: the group receives its members' indices,
// and each member receives its group and its place there.
int32_t link_level(const std::string& table, std::size_t width, int32_t count,
                   std::span<Group> groups, const std::string& below, std::size_t below_width,
                   int32_t below_count, std::span<int32_t> below_parent,
                   std::span<int32_t> below_position, const LevelCodes& codes,
                   std::string_view first_previous) {
    std::string_view previous = first_previous;
    int32_t total = 0;
    // The entry's own name takes the first 8 characters: a width of 56 gives 56 / 8 - 1 = 6 slots.
    const int slots = static_cast<int>(width / name_width) - 1;
    for (int32_t g = 1; g <= count; ++g) {
        const std::string_view e = entry(table, width, g);
        const std::string_view name = e.substr(0, name_width);
        if (is_blank(name))
            return codes.blank;
        // The order must be strict, so two equal names, which sorting makes neighbours, are
        // refused here.
        if (!(name > previous))
            return codes.order;
        previous = name;
        Group& group = groups[g - 1];
        for (int k = 0; k < slots; ++k) {
            const std::string_view member = slot(e, k);
            if (is_blank(member))
                continue;
            const int32_t m = find(below, below_width, member);
            if (m == 0)
                return codes.unknown;
            // A parent already set means the item was met before, in this group or in an earlier
            // one. It also makes total a count of distinct items, which the final test for missing
            // ones needs.
            if (below_parent[m - 1] != 0)
                return codes.twice;
            // Blank slots are skipped, so the position counts members and not slots: with slots A,
            // blank, B, the member B gets position 2. Group records store their members in this
            // same closed-up order, and group_record looks them up by it.
            group.members[group.count++] = m;
            below_parent[m - 1] = g;
            below_position[m - 1] = group.count;
            ++total;
        }
    }
    return total < below_count ? codes.missing : 0;
}

// The dictionary checks, in their order; 0 when the dictionary is sound.
int32_t build(const DictionaryTables& t, Dictionary& d) {
    // Starting from an empty dictionary matters on a second opening: the tables are appended to,
    // and link_level needs zero counts and parents.
    d = Dictionary{};
    for (const std::string& k : t.keys)
        d.keys += rt::padded(k, key_width);
    for (const std::string& s : t.subfamilies)
        d.subfamilies += rt::padded(s, subfamily_width);
    for (const std::string& f : t.families)
        d.families += rt::padded(f, family_width);
    d.root = rt::padded(t.root, root_width);

    // Sorting has to come before the links are built, since a key's index is its place in the
    // sorted table.
    db::sort_entries(d.keys, key_width, name_field);
    std::string_view previous = blanks;
    for (int32_t i = 1; i <= key_count; ++i) {
        const std::string_view e = entry(d.keys, key_width, i);
        const std::string_view name = e.substr(0, name_width);
        if (is_blank(name))
            return 700015;
        // The type letter is the ninth character, directly behind the name.
        if (e[name_width] != 'I' && e[name_width] != 'D')
            return 700025;
        if (!(name > previous))
            return 700035;
        previous = name;
        d.key_type[i - 1] = e[name_width] == 'I' ? integer_type : real_type;
    }

    db::sort_entries(d.subfamilies, subfamily_width, name_field);
    if (const int32_t st = link_level(d.subfamilies, subfamily_width, subfamily_count, d.sub,
                                      d.keys, key_width, key_count, d.key_subfamily, d.key_position,
                                      {700045, 700055, 700065, 700075, 700085}, blanks))
        return st;

    // link_level writes to plain integer arrays, whereas a Group keeps its parent and position
    // inside itself. These temporary arrays bridge the two and are copied into the groups after
    // the root has been checked.
    std::array<int32_t, subfamily_count> sub_parent{}, sub_position{};
    db::sort_entries(d.families, family_width, name_field);
    if (const int32_t st = link_level(d.families, family_width, family_count, d.fam, d.subfamilies,
                                      subfamily_width, subfamily_count, sub_parent, sub_position,
                                      {700095, 700105, 700115, 700125, 700135}, blanks))
        return st;

    std::array<int32_t, family_count> fam_parent{}, fam_position{};
    // The root is treated as a table with a single entry, so it passes the same checks as the
    // other levels; a family that it does not list is reported as missing.
    if (const int32_t st =
            link_level(d.root, root_width, 1, std::span<Group>(&d.top, 1), d.families, family_width,
                       family_count, fam_parent, fam_position,
                       {700145, 700155, 700165, 700175, 700185}, blanks))
        return st;

    for (int32_t s = 0; s < subfamily_count; ++s) {
        d.sub[s].parent = sub_parent[s];
        d.sub[s].position = sub_position[s];
    }
    for (int32_t f = 0; f < family_count; ++f) {
        d.fam[f].parent = fam_parent[f];
        d.fam[f].position = fam_position[f];
    }

    // A name may serve at one level only.
    std::string all;
    // Names are already unique within each level at this point, so equal neighbours in the joint
    // sorted list come from two different levels. Without this check find_any would return the
    // level it searches first and hide the other.
    for (int32_t i = 1; i <= key_count; ++i)
        all += entry(d.keys, key_width, i).substr(0, name_width);
    for (int32_t i = 1; i <= subfamily_count; ++i)
        all += entry(d.subfamilies, subfamily_width, i).substr(0, name_width);
    for (int32_t i = 1; i <= family_count; ++i)
        all += entry(d.families, family_width, i).substr(0, name_width);
    all += d.root.substr(0, name_width);
    db::sort_entries(all, name_width, name_field);
    for (std::size_t i = 1; i < all.size() / name_width; ++i)
        if (!(entry(all, name_width, static_cast<int32_t>(i) + 1) >
              entry(all, name_width, static_cast<int32_t>(i))))
            return 700195;
    return 0;
}

struct Found {
    int32_t level = 0;
    int32_t index = 0;
};

// scxxex: sub-families, then families, then the root, then the keys.
std::optional<Found> find_any(const Dictionary& d, const Name& name) {
    // An overlong name still holds blanks in its text, so it must be turned away before any
    // search.
    if (!name.valid)
        return std::nullopt;
    if (const int32_t i = find(d.subfamilies, subfamily_width, name.view()))
        return Found{subfamily_level, i};
    if (const int32_t i = find(d.families, family_width, name.view()))
        return Found{family_level, i};
    if (!d.root.empty() && d.root.substr(0, name_width) == name.view())
        return Found{root_level, 1};
    if (const int32_t i = find(d.keys, key_width, name.view()))
        return Found{key_level, i};
    return std::nullopt;
}

// scxxnm: blank for a level or index that names nothing.
std::string item_name(const Dictionary& d, int32_t level, int32_t index) {
    // The test for an empty table protects entry(): before the first opening, index 2 would start
    // at offset 9 of an empty string and throw.
    if (level == key_level && index >= 1 && index <= key_count && !d.keys.empty())
        return std::string(entry(d.keys, key_width, index).substr(0, name_width));
    if (level == subfamily_level && index >= 1 && index <= subfamily_count &&
        !d.subfamilies.empty())
        return std::string(entry(d.subfamilies, subfamily_width, index).substr(0, name_width));
    if (level == family_level && index >= 1 && index <= family_count && !d.families.empty())
        return std::string(entry(d.families, family_width, index).substr(0, name_width));
    if (level == root_level && index == 1 && !d.root.empty())
        return d.root.substr(0, name_width);
    return std::string(blanks);
}

// The bytes go out in the machine's own order, and get_int takes them back the same way.
void put_int(std::vector<std::byte>& out, int32_t v) {
    const auto* p = reinterpret_cast<const std::byte*>(&v);
    out.insert(out.end(), p, p + 4);
}

// The offset counts from 0, and the caller must ensure that 4 bytes follow it. Copying avoids any
// demand on the alignment of the buffer.
int32_t get_int(std::span<const std::byte> bytes, std::size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Header and body go out together as one record. The number received in record is what a group one
// level up stores to refer to it.
int32_t append(const std::vector<std::byte>& image, int32_t* record) {
    const auto n = static_cast<int32_t>(image.size());
    int32_t st = 0;
    qfduef(&store().unit, &n, image.data(), record, &st);
    return st;
}

// scxxrs: the header, checked so that a body can never exceed what a record may hold, then the
// body.
int32_t read_record(int32_t number, Record& r) {
    Store& s = store();
    std::array<std::byte, header_bytes> head{};
    const int32_t first = 1, head_size = header_bytes;
    int32_t st = 0;
    // Positions in a record count from 1, so this reads bytes 1 to 12. The body is left until the
    // header has been checked, because its length comes from the file.
    qfdulm(&s.unit, &number, &first, &head_size, head.data(), &st);
    if (st != 0)
        return st;
    r.header = {get_int(head, 0), get_int(head, 4), get_int(head, 8)};
    const Header& h = r.header;
    if (h.level < key_level || h.level > root_level)
        return 700245;
    // A key's index is compared with the table size, while a group's index is valid when the
    // dictionary returns a Group for it. Later code subtracts 1 from the index and uses it on
    // arrays without another test.
    const bool index_ok = h.level == key_level ? h.index >= 1 && h.index <= key_count
                                               : s.dictionary.group(h.level, h.index) != nullptr;
    if (!index_ok || h.length < 0 || h.length > static_cast<int32_t>(r.body.size()) ||
        (h.level != key_level && h.length % 4 != 0))
        return 700245;
    const int32_t body_first = header_bytes + 1;
    qfdulm(&s.unit, &number, &body_first, &h.length, r.body.data(), &st);
    return st;
}

// The value of a key record, whose body must fit the key's type.
int32_t key_value(const Record& r, Value* value) {
    // The record must be of key level, since its index is used as a key index; callers check the
    // level first, and read_record has checked the range.
    const int32_t type = store().dictionary.key_type[r.header.index - 1];
    if (r.header.length != (type == integer_type ? 4 : 8))
        return 700245;
    *value = Value{type, 0, 0.0};
    if (type == integer_type)
        value->integer = get_int(r.body, 0);
    else
        std::memcpy(&value->real, r.body.data(), 8);
    return 0;
}

// scxxwp.
int32_t write_key(int32_t index, const Value& v, int32_t* record) {
    std::vector<std::byte> image;
    // The dictionary's type decides the layout, not v.type. An integer key makes a record of 12 +
    // 4 = 16 bytes, a real key one of 12 + 8 = 20.
    const bool integer = store().dictionary.key_type[index - 1] == integer_type;
    put_int(image, key_level);
    put_int(image, index);
    put_int(image, integer ? 4 : 8);
    if (integer) {
        put_int(image, v.integer);
    } else {
        const auto* p = reinterpret_cast<const std::byte*>(&v.real);
        image.insert(image.end(), p, p + 8);
    }
    return append(image, record);
}

// scxxws: the members must be the dictionary's, in its order, one level below.
int32_t write_group(int32_t name_level, const Header& h, std::span<const int32_t> members,
                    int32_t* record) {
    if (h.level < key_level || h.level > root_level)
        return 700245;
    if (name_level != h.level)
        return 700315;
    // The key level passes the range test above but has no Group, so it ends here with 700325, as
    // a wrong number of members does.
    const Group* g = store().dictionary.group(h.level, h.index);
    if (g == nullptr || static_cast<int32_t>(members.size()) != g->count)
        return 700325;
    // Each member record is read back before the group is written, so members must already be in
    // the file. A group can therefore refer only to records of the right level and item.
    for (std::size_t i = 0; i < members.size(); ++i) {
        Record r;
        if (const int32_t st = read_record(members[i], r))
            return st;
        if (r.header.level != h.level - 1)
            return 700335;
        // Order counts, not just membership: the dictionary's second member must be second here
        // too, because group_record later finds it by position.
        if (r.header.index != g->members[i])
            return 700345;
    }
    std::vector<std::byte> image;
    put_int(image, h.level);
    put_int(image, h.index);
    // The length is worked out from the dictionary's count, so h.length is not used;
    // write_skeleton passes 0 for it.
    put_int(image, 4 * g->count);
    for (int32_t m : members)
        put_int(image, m);
    return append(image, record);
}

// The returned span looks into out, which must outlive it. The array is large enough because
// read_record refuses a body longer than max_members integers.
std::span<const int32_t> members_of(const Record& r, std::array<int32_t, max_members>& out) {
    const std::size_t n = static_cast<std::size_t>(r.header.length) / 4;
    for (std::size_t k = 0; k < n; ++k)
        out[k] = get_int(r.body, 4 * k);
    return {out.data(), n};
}

// Reads a group's members into the cache, descending to its keys; every record met must be one
// level below its group.
int32_t load_members(const Record& group, std::array<Value, key_count>& cache) {
    std::array<int32_t, max_members> members{};
    for (int32_t m : members_of(group, members)) {
        Record r;
        if (const int32_t st = read_record(m, r))
            return st;
        // Requiring exactly one level less also bounds the recursion: root, family and sub-family
        // make at most three nested calls, even if a record refers back to one above it.
        if (r.header.level != group.header.level - 1)
            return 700237;
        // A key's value is filed under the index in its own record header, not under its place in
        // the group.
        const int32_t st = r.header.level == key_level ? key_value(r, &cache[r.header.index - 1])
                                                       : load_members(r, cache);
        if (st != 0)
            return st;
    }
    return 0;
}

// scxxin: the whole context into the cache in one pass; the cache changes only when every record
// was read.
int32_t load(int32_t context) {
    Store& s = store();
    Record root;
    if (const int32_t st = read_record(context, root))
        return st;
    if (root.header.level != root_level)
        return 700225;
    // Work starts from a copy of the present values, so a key that no record supplies keeps the
    // value it had.
    std::array<Value, key_count> cache = s.cache;
    if (const int32_t st = load_members(root, cache))
        return st;
    s.cache = cache;
    return 0;
}

// The record of a sub-family or family in a context, found by descending from its root through the
// members' positions.
int32_t group_record(int32_t context, const Found& item, int32_t* number) {
    // The item must be a sub-family or a family; read_name settles keys and the root before it
    // comes here.
    const Dictionary& d = store().dictionary;
    Record r;
    if (const int32_t st = read_record(context, r))
        return st;
    if (r.header.level != root_level)
        return 700225;
    std::array<int32_t, 2> path{}; // positions below the root, family first
    int depth = 0;
    if (item.level == subfamily_level) {
        const Group& sub = d.sub[item.index - 1];
        // For the second sub-family of the root's third family the path is {3, 2}: the third
        // member of the root record, then the second member of that family's record.
        path = {d.fam[sub.parent - 1].position, sub.position};
        depth = 2;
    } else {
        path = {d.fam[item.index - 1].position, 0};
        depth = 1;
    }
    int32_t level = root_level;
    for (int k = 0; k < depth; ++k) {
        std::array<int32_t, max_members> members{};
        const std::span<const int32_t> m = members_of(r, members);
        // The record's own length limits the position, since a group record may hold fewer members
        // than the dictionary lists.
        if (path[k] < 1 || static_cast<std::size_t>(path[k]) > m.size())
            return 700237;
        *number = m[path[k] - 1];
        --level;
        if (const int32_t st = read_record(*number, r))
            return st;
        if (r.header.level != level)
            return 700237;
    }
    return 0;
}

// scxxo2: the file and the skeleton context; the file goes again when the skeleton fails.
int32_t write_skeleton(int32_t* root) {
    Store& s = store();
    int32_t st = 0;
    qfduop("?", "NEW", &s.unit, &st, 1, 3);
    if (st != 0)
        return st;
    const Dictionary& d = s.dictionary;
    // Record numbers are kept by dictionary index, level by level. Keys must be written first and
    // the root last, because write_group reads the member records back.
    std::array<int32_t, key_count> key_records{};
    std::array<int32_t, subfamily_count> sub_records{};
    std::array<int32_t, family_count> fam_records{};
    // Turns a group's member indices into the numbers of the records just written for them, in the
    // group's own order.
    auto records_of = [](const Group& g, std::span<const int32_t> below) {
        std::vector<int32_t> out;
        for (int32_t k = 0; k < g.count; ++k)
            out.push_back(below[g.members[k] - 1]);
        return out;
    };
    for (int32_t i = 1; i <= key_count && st == 0; ++i) {
        Value v = s.cache[i - 1];
        // The placeholders carry type 0, so the real type is filled in from the dictionary before
        // the value is written.
        v.type = d.key_type[i - 1];
        st = write_key(i, v, &key_records[i - 1]);
    }
    for (int32_t i = 1; i <= subfamily_count && st == 0; ++i)
        st = write_group(subfamily_level, {subfamily_level, i, 0},
                         records_of(d.sub[i - 1], key_records), &sub_records[i - 1]);
    for (int32_t i = 1; i <= family_count && st == 0; ++i)
        st = write_group(family_level, {family_level, i, 0}, records_of(d.fam[i - 1], sub_records),
                         &fam_records[i - 1]);
    if (st == 0)
        st = write_group(root_level, {root_level, 1, 0}, records_of(d.top, fam_records), root);
    if (st != 0) {
        // The status of the removal is dropped so that the caller receives the failure that caused
        // it.
        int32_t ignored = 0;
        qfduclx("DEL", &s.unit, &ignored, 3);
        s.unit = 0;
    }
    return st;
}

int32_t open_store(int32_t* root) {
    *root = 0;
    // With a store already open the call succeeds but leaves root at 0: no new skeleton context is
    // made, and the open file stays as it is.
    if (is_open())
        return 0;
    Store& s = store();
    // The placeholders have to be in the cache before write_skeleton, which takes the key values
    // from there.
    placeholders(s.cache);
    if (const int32_t st = build(dictionary_tables(), s.dictionary))
        return st;
    if (const int32_t st = write_skeleton(root))
        return st;
    // Set after both steps that can fail, so a failed opening leaves the store closed and a later
    // call starts afresh.
    s.open_word = open_mark;
    s.last_loaded.reset();
    // The remembered indices are places in the previous dictionary, so they go when a new one has
    // been built.
    s.found_keys = {};
    s.next_found = 0;
    ++s.openings;
    // A new file numbers its records afresh: a context of the old file is no longer the one the
    // mathematics layer holds.
    s.last_sent.reset();
    return 0;
}

// The 22 values of the mathematics layer: key and slot, in reading order.
struct MathSlot {
    std::string_view key;
    int slot;
};

// Slots count from 1, and each number from 1 to 22 occurs once. PAPASPAR holds 22 out of sequence
// because the list follows the reading order.
constexpr MathSlot math_slots[] = {
    {"ACSPACRB", 1},  {"PTVARANG", 2},  {"PTVARRAY", 3},  {"ACORDMIN", 4},  {"ACORDMAX", 5},
    {"LCNBRPAS", 6},  {"LCINCORD", 7},  {"PAFLGDEC", 8},  {"ACNBRCRB", 9},  {"PAPASPAR", 22},
    {"DANBRITP", 10}, {"DANBRITR", 11}, {"DDSPANUL", 12}, {"DDPARNUL", 13}, {"DADERNUL", 14},
    {"DDANGNUL", 15}, {"DRRACSPA", 16}, {"CBVARTGT", 17}, {"CBVARCRB", 18}, {"CBVARNOR", 19},
    {"ENNBRCRB", 20}, {"ENNBRCTR", 21},
};

int32_t send(int32_t context) {
    Store& s = store();
    // A context already handed over is not sent again, so values changed in the cache afterwards
    // do not go out through a repeated call.
    if (s.last_sent == context)
        return 0;
    // Integers and reals travel in two parallel arrays. A slot is filled in the array of its key's
    // type and stays 0 in the other: LCNBRPAS, slot 6, lands at offset 5 of one of them.
    std::array<int32_t, math::context_size> integers{};
    std::array<double, math::context_size> reals{};
    for (const MathSlot& m : math_slots) {
        Value v;
        if (read_name(context, m.key, &v) != 0)
            return 1;
        if (v.type == integer_type)
            integers[m.slot - 1] = v.integer;
        else
            reals[m.slot - 1] = v.real;
    }
    const int32_t count = math::context_size;
    int32_t st = 0;
    mcxcom(&count, integers.data(), reals.data(), &st);
    if (st != 0)
        return 1;
    // Noted after success alone, so a failed transfer is tried again at the next call.
    s.last_sent = context;
    return 0;
}

} // namespace

int32_t check_dictionary(const DictionaryTables& tables) {
    // The tables are built into a local dictionary, which leaves the one of an open store
    // untouched.
    Dictionary d;
    return build(tables, d);
}

namespace {
uint64_t context_reads = 0;
} // namespace

uint64_t context_reads_made() {
    return context_reads;
}

void note_context_read() {
    ++context_reads;
}

int32_t read_name(int32_t context, std::string_view raw, Value* value) {
    // Counted before any test, so failed reads count too.
    ++context_reads;
    *value = Value{};
    if (!is_open())
        return 700305;
    Store& s = store();
    // An empty last_loaded differs from every context number, so the first read after an opening
    // loads. Loading another context replaces the cached values, including those set through
    // set_cached_real or set_cached_integer.
    if (context != s.last_loaded) {
        if (const int32_t st = load(context)) {
            s.last_loaded.reset();
            return st;
        }
        s.last_loaded = context;
    }
    const Name name(raw);
    int32_t index = 0;
    if (name.valid) {
        // An unused entry holds a valid blank name with index 0. Without the test of the index, a
        // blank name would appear to be found there.
        for (const Store::FoundKey& k : s.found_keys)
            if (k.index != 0 && k.key == name) {
                index = k.index;
                break;
            }
        if (index == 0) {
            index = find(s.dictionary.keys, key_width, name.view());
            if (index != 0) {
                s.found_keys[s.next_found] = {name, index};
                s.next_found = (s.next_found + 1) % s.found_keys.size();
            }
        }
    }
    if (index != 0) {
        *value = s.cache[index - 1];
        return 0;
    }
    const std::optional<Found> item = find_any(s.dictionary, name);
    // The root's own name gets the same status as an unknown one; its record number is the context
    // the caller already passed.
    if (!item || item->level == root_level)
        return 700215;
    int32_t number = 0;
    // For a sub-family or family the value is the number of its record in this context, returned
    // as an integer, rather than a tolerance.
    if (const int32_t st = group_record(context, *item, &number))
        return st;
    *value = Value{integer_type, number, 0.0};
    return 0;
}

int32_t read_name(int32_t context, std::string_view name, KnownKey* known, Value* value) {
    const Store& s = store();
    // The kept index is trusted only for the opening it was found in, with the store open and this
    // context loaded. If any of these fails, the full read below does the checks and loads what is
    // needed.
    if (known->index > 0 && known->opening == s.openings && s.open_word == open_mark &&
        s.last_loaded == context) {
        // The shortcut counts its own read; the longer path is counted inside the other read_name,
        // so a call counts once either way.
        ++context_reads;
        *value = s.cache[static_cast<std::size_t>(known->index - 1)];
        return 0;
    }
    const int32_t st = read_name(context, name, value);
    // A group's name has no index: it is read by name each time.
    if (st == 0) {
        known->index = key_index(name);
        known->opening = s.openings;
    }
    return st;
}

// Gives 0 for an overlong or unknown name and for a group's name, since the key table alone is
// searched.
int32_t key_index(std::string_view key) {
    const Name name(key);
    return name.valid ? find(store().dictionary.keys, key_width, name.view()) : 0;
}

Value cached_value(int32_t index) {
    if (index < 1 || index > key_count)
        return {};
    return store().cache[index - 1];
}

// An index out of range or a key of the other type leaves the cache unchanged, without any report.
// The records in the file are not touched, so a fresh load brings the stored value back.
void set_cached_real(int32_t index, double value) {
    if (index >= 1 && index <= key_count && store().cache[index - 1].type == real_type)
        store().cache[index - 1].real = value;
}

void set_cached_integer(int32_t index, int32_t value) {
    if (index >= 1 && index <= key_count && store().cache[index - 1].type == integer_type)
        store().cache[index - 1].integer = value;
}

int32_t current_context() {
    return store().current;
}

void set_current_context(int32_t context) {
    store().current = context;
}

} // namespace qrk::tol

using namespace qrk;
using tol::store;

extern "C" {

void scxuop(int32_t* root, int32_t* status) {
    rt::guard_status("SCXUOP", status, 1, [&] {
        *status = tol::open_store(root);
        db::report_failure("SCXUOP", *status);
    });
}

// Closing a store that is not open succeeds and does nothing. The dictionary and cache keep their
// contents, but the cleared open word makes read_name refuse, on its shortcut too.
void scxucl(int32_t* status) {
    rt::guard_status("SCXUCL", status, 1, [&] {
        tol::Store& s = store();
        if (tol::is_open()) {
            int32_t ignored = 0;
            qfduclx("DEL", &s.unit, &ignored, 3);
            s.unit = 0;
            s.open_word = 0;
        }
        *status = 0;
    });
}

void scxuru(const int32_t* context, const char* name, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int name_len) {
    rt::guard_status("SCXURU", status, 1, [&] {
        // The outputs are written on failure as well, from the value that read_name empties at its
        // start.
        tol::Value v;
        *status = tol::read_name(*context, rt::arg_text(name, name_len), &v);
        *integer = v.integer;
        *real = v.real;
        *type = v.type;
        db::report_failure("SCXURU", *status);
    });
}

// Adds a record without altering any context. To change one tolerance, write the key here, then
// pass the new number through scxuws for its sub-family, family and root in turn; the last number
// returned is the new context.
void scxuwp(const char* key, const int32_t* integer, const double* real, const int32_t* type,
            int32_t* record, int32_t* status, int key_len) {
    rt::guard_status("SCXUWP", status, 1, [&] {
        *record = 0;
        *status = [&]() -> int32_t {
            if (!tol::is_open())
                return 700305;
            const auto item =
                tol::find_any(store().dictionary, tol::Name(rt::arg_text(key, key_len)));
            if (!item || item->level != tol::key_level)
                return 700275;
            // The type given must match the dictionary's, because write_key picks the integer or
            // the real by the dictionary's type and ignores the other.
            if (*type != store().dictionary.key_type[item->index - 1])
                return 700285;
            return tol::write_key(item->index, {*type, *integer, *real}, record);
        }();
        db::report_failure("SCXUWP", *status);
    });
}

void scxuws(const char* name, const int32_t* members, const int32_t* count, int32_t* record,
            int32_t* status, int name_len) {
    rt::guard_status("SCXUWS", status, 1, [&] {
        *record = 0;
        *status = [&]() -> int32_t {
            if (!tol::is_open())
                return 700305;
            const auto item =
                tol::find_any(store().dictionary, tol::Name(rt::arg_text(name, name_len)));
            // The counterpart of the test in scxuwp: this entry takes names of groups, including
            // the root, and refuses keys.
            if (!item || item->level == tol::key_level)
                return 700295;
            // The count bounds the members read from the caller's array.
            if (*count < 0 || *count > tol::max_members || (members == nullptr && *count > 0))
                return 700325;
            return tol::write_group(item->level, {item->level, item->index, 4 * *count},
                                    {members, static_cast<std::size_t>(*count)}, record);
        }();
        db::report_failure("SCXUWS", *status);
    });
}

void scxurp(const int32_t* record, char* key, int32_t* integer, double* real, int32_t* type,
            int32_t* status, int key_len) {
    rt::guard_status("SCXURP", status, 1, [&] {
        tol::Value v;
        // The name is cleared first, so a failure returns it blank along with an empty value.
        rt::write_text(key, key_len, "");
        *status = [&]() -> int32_t {
            if (!tol::is_open())
                return 700305;
            tol::Record r;
            if (const int32_t st = tol::read_record(*record, r))
                return st;
            // A group's record is refused here, as a key's record is refused by scxurs, so the two
            // statuses tell a caller which of them to use.
            if (r.header.level != tol::key_level)
                return 700255;
            if (const int32_t st = tol::key_value(r, &v))
                return st;
            rt::write_text(key, key_len,
                           tol::item_name(store().dictionary, tol::key_level, r.header.index));
            return 0;
        }();
        *integer = v.integer;
        *real = v.real;
        *type = v.type;
        db::report_failure("SCXURP", *status);
    });
}

void scxurs(const int32_t* record, char* name, int32_t* members, int32_t* count, int32_t* status,
            int name_len) {
    rt::guard_status("SCXURS", status, 1, [&] {
        rt::write_text(name, name_len, "");
        *count = 0;
        *status = [&]() -> int32_t {
            if (!tol::is_open())
                return 700305;
            tol::Record r;
            if (const int32_t st = tol::read_record(*record, r))
                return st;
            if (r.header.level == tol::key_level)
                return 700265;
            rt::write_text(name, name_len,
                           tol::item_name(store().dictionary, r.header.level, r.header.index));
            std::array<int32_t, tol::max_members> m{};
            const auto list = tol::members_of(r, m);
            // The caller's array gets no size check, so it must have room for max_members
            // integers, the most a record can hold.
            std::copy(list.begin(), list.end(), members);
            *count = static_cast<int32_t>(list.size());
            return 0;
        }();
        db::report_failure("SCXURS", *status);
    });
}

void scxcom(const int32_t* context, int32_t* status) {
    rt::guard_status("SCXCOM", status, 1, [&] {
        *status = tol::send(*context);
        db::report("SCXCOM", *status);
    });
}

// The store need not be open: the dictionary outlives scxucl, so names can still be looked up
// after closing. An unknown name gives level 0 and index 0 with the status.
void scxxex(const char* name, int32_t* level, int32_t* index, int32_t* status, int name_len) {
    rt::guard_status("SCXXEX", status, 1, [&] {
        const auto item =
            tol::find_any(store().dictionary, tol::Name(rt::arg_text(name, name_len)));
        *level = item ? item->level : 0;
        *index = item ? item->index : 0;
        *status = item ? 0 : 700215;
    });
}

void scxxnm(const int32_t* level, const int32_t* index, char* name, int name_len) {
    rt::guard_void("SCXXNM", 1, [&] {
        rt::write_text(name, name_len, tol::item_name(store().dictionary, *level, *index));
    });
}

void scxxci(int32_t* status) {
    rt::guard_status("SCXXCI", status, 1, [&] { *status = tol::is_open() ? 0 : 700305; });
}

// Unit 0 tells the caller that no store is open.
void scxxba(int32_t* unit) {
    rt::guard_void("SCXXBA", 1, [&] { *unit = tol::is_open() ? store().unit : 0; });
}
}
