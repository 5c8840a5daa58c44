// The tolerance context store: dictionary checks, records, contexts and the value cache.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "platform/database/scratch_file.h"
#include "platform/runtime/text.h"

namespace qrk::test {
namespace {

using tol::DictionaryTables;

// The 8 characters of member slot k (0-based) of a dictionary entry.
void set_slot(std::string& entry, int k, std::string_view name) {
    // The first 8 characters of an entry are its own name, so slot 0 starts at 8 and slot 2 at 24.
    // Padding keeps the entry's length unchanged, and an empty name blanks the slot.
    entry.replace(8 * static_cast<std::size_t>(k + 1), 8, rt::padded(name, 8));
}

TEST(ContextDictionary, TheKernelsTablesAreSound) {
    EXPECT_EQ(tol::check_dictionary(tol::dictionary_tables()), 0);
}

TEST(ContextDictionary, BrokenTablesGiveTheirCodes) {
    // Each case pairs a code with the smallest change that causes it. For sub-family 1, whose
    // members fill slots 0 to 2, an unknown name in slot 3 gives 700065, a key that SFDIVDST
    // already holds gives 700075, and blanking slot 2, which drops a key from its group, gives
    // 700085.
    struct Case {
        int32_t code;
        std::function<void(DictionaryTables&)> breaks;
    };
    // Positions in the tables: key 47 DDSPANUL, sub-family 1 SFDECPNT (3 members), family 1
    // FAMILDEC (3 members), family 5 FAMILKAV (2 members).
    const Case cases[] = {
        {700015, [](DictionaryTables& t) { t.keys[46] = "        D"; }},
        {700025, [](DictionaryTables& t) { t.keys[46] = "DDSPANULR"; }},
        {700035, [](DictionaryTables& t) { t.keys[45] = t.keys[46]; }},
        {700045, [](DictionaryTables& t) { t.subfamilies[0].replace(0, 8, "        "); }},
        {700055, [](DictionaryTables& t) { t.subfamilies[1].replace(0, 8, "SFDECPNT"); }},
        {700065, [](DictionaryTables& t) { set_slot(t.subfamilies[0], 3, "NOSUCHKY"); }},
        {700075, [](DictionaryTables& t) { set_slot(t.subfamilies[0], 3, "DDSPANUL"); }},
        {700085, [](DictionaryTables& t) { set_slot(t.subfamilies[0], 2, ""); }},
        {700095, [](DictionaryTables& t) { t.families[0].replace(0, 8, "        "); }},
        {700105, [](DictionaryTables& t) { t.families[1].replace(0, 8, "FAMILDEC"); }},
        {700115, [](DictionaryTables& t) { set_slot(t.families[4], 2, "SFNOSUCH"); }},
        {700125, [](DictionaryTables& t) { set_slot(t.families[4], 2, "SFDECPNT"); }},
        {700135, [](DictionaryTables& t) { set_slot(t.families[0], 2, ""); }},
        {700145, [](DictionaryTables& t) { t.root.replace(0, 8, "        "); }},
        {700155, [](DictionaryTables& t) { t.root.replace(0, 8, "\x01ONTEXTE"); }},
        {700165, [](DictionaryTables& t) { set_slot(t.root, 4, "FAMNOSUC"); }},
        {700175, [](DictionaryTables& t) { set_slot(t.root, 4, "FAMILDEC"); }},
        {700185, [](DictionaryTables& t) { set_slot(t.root, 4, ""); }},
        {700195, [](DictionaryTables& t) { t.root.replace(0, 8, "SFDECPNT"); }},
        {700195,
         [](DictionaryTables& t) {
             // Family 5 takes the name of a key, and the root's slot 4, at character 40, is
             // renamed with it. Without the second change the root would name a family that no
             // longer exists, and the clash of names between levels would not be what is tested.
             t.families[4].replace(0, 8, "KAMAXLEN");
             t.root.replace(8 * 5, 8, "KAMAXLEN");
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the sound tables, so one break cannot hide or
        // cause another.
        DictionaryTables t = tol::dictionary_tables();
        c.breaks(t);
        EXPECT_EQ(tol::check_dictionary(t), c.code);
    }
}

// The store opened on its own: the skeleton context only.
class ContextStore : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        // Closing first gives scxuop a closed store whatever ran before; opening one that is
        // already open would return label 0 instead of the root.
        scxucl(&st);
        scxuop(&root_, &st);
        ASSERT_EQ(st, 0);
        ASSERT_NE(root_, 0);
    }
    void TearDown() override {
        int32_t st = 0;
        scxucl(&st);
    }

    tol::Value read(int32_t context, std::string_view name, int32_t* st) {
        // The length goes along with the name, so the view needs no terminator and a test can pass
        // names longer or shorter than 8 characters. Type 0 in the result marks a read that found
        // nothing.
        tol::Value v;
        scxuru(&context, name.data(), &v.integer, &v.real, &v.type, st,
               static_cast<int>(name.size()));
        return v;
    }

    std::vector<int32_t> members(int32_t record, std::string* name, int32_t* st) {
        // The routine gets no size for the array, so it has room for the largest group and is cut
        // to the count afterwards.
        std::vector<int32_t> m(tol::max_members);
        char text[8];
        int32_t count = 0;
        scxurs(&record, text, m.data(), &count, st, 8);
        m.resize(static_cast<std::size_t>(count));
        *name = std::string(text, 8);
        return m;
    }

    std::string key_name(int32_t record, int32_t* st, tol::Value* value = nullptr) {
        char text[8];
        tol::Value v;
        scxurp(&record, text, &v.integer, &v.real, &v.type, st, 8);
        if (value != nullptr)
            *value = v;
        return std::string(text, 8);
    }

    // Returns the number of the record written, or 0 when the write is refused. Both values are
    // passed each time and the type, 1 for integer and 2 for real, says which one counts.
    int32_t write_key(std::string_view key, int32_t type, int32_t i, double r, int32_t* st) {
        int32_t record = 0;
        scxuwp(key.data(), &i, &r, &type, &record, st, static_cast<int>(key.size()));
        return record;
    }

    int32_t write_group(std::string_view name, const std::vector<int32_t>& m, int32_t* st) {
        const auto count = static_cast<int32_t>(m.size());
        int32_t record = 0;
        scxuws(name.data(), m.data(), &count, &record, st, static_cast<int>(name.size()));
        return record;
    }

    // A copy of the tree under a context whose real keys hold 1000 + their key index and integer
    // keys 2000 + it; returns the new root.
    int32_t copy_context(int32_t record) {
        std::string name;
        int32_t st = 0;
        const std::vector<int32_t> m = members(record, &name, &st);
        // Status 700265 means the record is a key and not a group, which ends the recursion.
        if (st == 700265) {
            tol::Value v;
            const std::string key = key_name(record, &st, &v);
            const int32_t index = tol::key_index(key);
            // A real key with index 47 gets 1047.0 and an integer one 2047, so a value read back
            // tells both its key and that it came from the copy.
            return write_key(key, v.type, 2000 + index, 1000.0 + index, &st);
        }
        // The members are copied before their group is written, because the group record holds the
        // numbers of their new records. Their order is kept, as the store refuses a group whose
        // members are out of order.
        std::vector<int32_t> copies;
        for (int32_t r : m)
            copies.push_back(copy_context(r));
        return write_group(name, copies, &st);
    }

    int32_t root_ = 0;
};

TEST_F(ContextStore, OpenAndCloseKeepTheirState) {
    int32_t again = -5, st = 1, unit = 0;
    // Opening an open store succeeds but gives label 0, not the root again: the caller must keep
    // the label from the first open.
    scxuop(&again, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(again, 0);
    scxxba(&unit);
    const int fd = db::scratch_file_descriptor(unit);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    // Only the owner may read or write the file, and it has no name left in any directory. It
    // lives as long as its descriptor is open and goes away with it, even if the process ends
    // early.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_nlink, 0u);

    scxucl(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(db::scratch_file_descriptor(unit), -1);
    scxxci(&st);
    EXPECT_EQ(st, 700305);
    // Closing twice is allowed and gives 0, which lets SetUp and TearDown close without asking for
    // the state.
    scxucl(&st);
    EXPECT_EQ(st, 0);
}

TEST_F(ContextStore, EveryRoutineRefusesAClosedStore) {
    int32_t st = 0;
    scxucl(&st);
    read(root_, "DDSPANUL", &st);
    EXPECT_EQ(st, 700305);
    write_key("DDSPANUL", 2, 0, 1.0, &st);
    EXPECT_EQ(st, 700305);
    write_group("SFDIVDST", {1, 2, 3, 4, 5, 6}, &st);
    EXPECT_EQ(st, 700305);
    key_name(1, &st);
    EXPECT_EQ(st, 700305);
    std::string name;
    members(root_, &name, &st);
    EXPECT_EQ(st, 700305);
    // On a closed store the group's name comes back as 8 blanks.
    EXPECT_EQ(name, "        ");
    // scxcom answers a closed store with 1 and not with the 700305 of the routines above.
    scxcom(&root_, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ContextStore, TheSkeletonHoldsPlaceholders) {
    int32_t st = 0;
    const int32_t index = tol::key_index("DDSPANUL");
    ASSERT_GT(index, 0);
    tol::Value v = read(root_, "DDSPANUL", &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v.type, 2);
    // A placeholder is minus the sum of 1e9 and the key index, so index 47 would read -1000000047.
    // Each key thus has its own value, and integer keys use the same formula.
    EXPECT_EQ(v.real, -(1e9 + index));
    EXPECT_EQ(v.integer, 0);

    v = read(root_, "ACORDMAX", &st);
    EXPECT_EQ(v.type, 1);
    EXPECT_EQ(v.integer, -(1000000000 + tol::key_index("ACORDMAX")));
    EXPECT_EQ(v.real, 0.0);
}

TEST_F(ContextStore, AGroupRecordListsItsMembersInSlotOrder) {
    int32_t st = 0;
    const tol::Value group = read(root_, "SFDIVDST", &st);
    ASSERT_EQ(st, 0);
    // Reading a group by name gives type 1 and, as the integer, the number of its record, which
    // members() then takes.
    EXPECT_EQ(group.type, 1);
    std::string name;
    const std::vector<int32_t> m = members(group.integer, &name, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(name, "SFDIVDST");
    std::vector<std::string> names;
    for (int32_t r : m)
        names.push_back(key_name(r, &st));
    EXPECT_EQ(names, (std::vector<std::string>{"DDPARNUL", "DDSPANUL", "DDANGNUL", "DDCRVNUL",
                                               "DDAIRNUL", "DDVOLNUL"}));

    const tol::Value family = read(root_, "FAMILKAV", &st);
    EXPECT_EQ(st, 0);
    members(family.integer, &name, &st);
    EXPECT_EQ(name, "FAMILKAV");
    // The root label is itself the number of a group record, so the same reader opens it.
    members(root_, &name, &st);
    EXPECT_EQ(name, "CONTEXTE");
}

TEST_F(ContextStore, ReadsOfNamesThatAreNoItemOfTheContext) {
    struct Case {
        std::string name;
        int32_t context;
        int32_t code;
    };
    int32_t st = 0;
    // The root's own name is not an item of the context. DDSPANULX is refused, so the ninth
    // character is not cut off to find DDSPANUL. A label past the last record gives 4, the status
    // of the failed file read.
    const Case cases[] = {
        {"NOSUCHKY", root_, 700215},   {"CONTEXTE", root_, 700215},
        {"DDSPANULX", root_, 700215},  {"SFDIVDST", 1, 700225}, // record 1 is a key record
        {"DDSPANUL", root_ + 1000, 4},
    };
    for (const Case& c : cases) {
        const tol::Value v = read(c.context, c.name, &st);
        EXPECT_EQ(st, c.code) << c.name;
        EXPECT_EQ(v.type, 0) << c.name;
    }
    // Blanks after the name do not count, even beyond 8 characters.
    read(root_, "DDSPANUL  ", &st);
    EXPECT_EQ(st, 0);
}

TEST_F(ContextStore, KeyRecordsAreWrittenOnlyUnderTheirType) {
    int32_t st = 0;
    const int32_t first = write_key("ACORDMAX", 1, 7, 0.0, &st);
    ASSERT_EQ(st, 0);
    // ACORDMAX is an integer key, so type 2 is refused with 700285. Unknown names and the names of
    // groups get 700275 instead.
    EXPECT_EQ(write_key("ACORDMAX", 2, 0, 7.0, &st), 0);
    EXPECT_EQ(st, 700285);
    write_key("NOSUCHKY", 2, 0, 7.0, &st);
    EXPECT_EQ(st, 700275);
    write_key("SFDIVDST", 1, 7, 0.0, &st);
    EXPECT_EQ(st, 700275);
    // Nothing was appended by the refused writes.
    EXPECT_EQ(write_key("DDSPANUL", 2, 0, 0.5, &st), first + 1);

    char name[8];
    tol::Value v;
    // The writes return consecutive record numbers, so the new record can be read directly by
    // first + 1.
    const int32_t second = first + 1;
    scxurp(&second, name, &v.integer, &v.real, &v.type, &st, 8);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(name, 8), "DDSPANUL");
    EXPECT_EQ(v.type, 2);
    EXPECT_EQ(v.real, 0.5);
}

TEST_F(ContextStore, GroupRecordsMustMatchTheDictionary) {
    int32_t st = 0;
    std::string name;
    // The skeleton's own six key records serve as a valid list, and each write below spoils one
    // thing about it.
    const std::vector<int32_t> keys = members(read(root_, "SFDIVDST", &st).integer, &name, &st);
    ASSERT_EQ(keys.size(), 6u);

    std::vector<int32_t> swapped = keys;
    // The right members in the wrong order give 700345. One member too few gives 700325, and key
    // records where a family needs sub-families give 700335.
    std::swap(swapped[0], swapped[1]);
    write_group("SFDIVDST", swapped, &st);
    EXPECT_EQ(st, 700345);
    write_group("SFDIVDST", {keys.begin(), keys.end() - 1}, &st);
    EXPECT_EQ(st, 700325);
    write_group("FAMILDIV", {keys[0], keys[1], keys[2], keys[3]}, &st);
    EXPECT_EQ(st, 700335);
    write_group("DDSPANUL", keys, &st);
    EXPECT_EQ(st, 700295);
    // The count is right, but the numbers point past the end of the file, so the write has to read
    // the members to check them and passes on status 4.
    write_group("SFDIVDST", std::vector<int32_t>(6, root_ + 1000), &st);
    EXPECT_EQ(st, 4);

    const int32_t record = write_group("SFDIVDST", keys, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(members(record, &name, &st), keys);

    // The two readers refuse each other's records: 700255 for a group read as a key, 700265 for a
    // key read as a group. copy_context relies on the second.
    key_name(record, &st);
    EXPECT_EQ(st, 700255);
    members(keys[0], &name, &st);
    EXPECT_EQ(st, 700265);
}

// Records put into the file behind the store's back.
TEST_F(ContextStore, ForeignRecordsAreRefused) {
    int32_t unit = 0, st = 0;
    scxxba(&unit);
    auto put = [&](std::vector<int32_t> words) {
        // The length is given in bytes, 4 for each word.
        const auto n = static_cast<int32_t>(4 * words.size());
        int32_t record = 0, status = 0;
        qfduef(&unit, &n, words.data(), &record, &status);
        EXPECT_EQ(status, 0);
        return record;
    };
    key_name(put({7, 1, 4, 0}), &st);
    EXPECT_EQ(st, 700245);
    std::string name;
    // A group claiming more members than any group has.
    members(put({2, 1, 400}), &name, &st);
    EXPECT_EQ(st, 700245);
    members(put({3, 99, 0}), &name, &st);
    EXPECT_EQ(st, 700245);

    // A root whose member is a key record, not a family.
    const int32_t root = put({4, 1, 4, 1});
    read(root, "DDSPANUL", &st);
    EXPECT_EQ(st, 700237);
    // Asking for a family gives the same code as asking for a key: the wrong member spoils the
    // context for both names.
    read(root, "FAMILDEC", &st);
    EXPECT_EQ(st, 700237);
}

TEST_F(ContextStore, SwitchingContextsReloadsTheCacheAndThenReadsNoFile) {
    const int32_t copy = copy_context(root_);
    // Records are appended, so the copy's root comes after the skeleton's.
    ASSERT_GT(copy, root_);
    int32_t st = 0;
    const int32_t index = tol::key_index("DDSPANUL");
    // The reads go from the copy to the root and back to the copy, so each one must replace the
    // cache. The last leaves the copy loaded, and the 200 reads that follow need no file.
    EXPECT_EQ(read(copy, "DDSPANUL", &st).real, 1000.0 + index);
    EXPECT_EQ(read(root_, "DDSPANUL", &st).real, -(1e9 + index));
    EXPECT_EQ(read(copy, "ACORDMAX", &st).integer, 2000 + tol::key_index("ACORDMAX"));

    const int64_t reads = db::scratch_file_reads();
    for (int k = 0; k < 100; ++k) {
        read(copy, "DDSPANUL", &st);
        read(copy, "ACORDMAX", &st);
    }
    EXPECT_EQ(st, 0);
    EXPECT_EQ(db::scratch_file_reads(), reads);
}

// A key read through the index it keeps reads what its name reads: in each context in turn, with
// an override in the cache, for a group or no item (no index kept), on a closed store, and in a
// store opened anew.
TEST_F(ContextStore, AKeptKeyIndexReadsWhatTheNameReads) {
    const int32_t copy = copy_context(root_);
    tol::KnownKey key, group, none;
    int32_t st = 0;
    // Reads the same item through the kept index and then by name, and compares status, type and
    // values. The kept read goes first, so it has to load a changed context itself and cannot
    // profit from the other read. st is left with the status by name.
    const auto same = [&](int32_t context, std::string_view name, tol::KnownKey* known) {
        tol::Value kept;
        const int32_t kept_status = tol::read_name(context, name, known, &kept);
        const tol::Value by_name = read(context, name, &st);
        EXPECT_EQ(kept_status, st) << name;
        EXPECT_EQ(kept.type, by_name.type) << name;
        EXPECT_EQ(kept.integer, by_name.integer) << name;
        EXPECT_EQ(kept.real, by_name.real) << name;
        return kept;
    };
    const int32_t index = tol::key_index("DDSPANUL");
    // The first pass fills in the index and the second uses it, with the context changing between
    // the two DDSPANUL reads.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(same(copy, "DDSPANUL", &key).real, 1000.0 + index);
        EXPECT_EQ(same(root_, "DDSPANUL", &key).real, -(1e9 + index));
        same(root_, "SFDIVDST", &group);
        same(root_, "NOSUCHKY", &none);
    }
    EXPECT_EQ(key.index, index);
    EXPECT_EQ(group.index, 0);
    EXPECT_EQ(none.index, 0);
    // The root is the context loaded last, so this changes its cached value without touching the
    // file, and the kept index must show the 0.5.
    tol::set_cached_real(index, 0.5);
    EXPECT_EQ(same(root_, "DDSPANUL", &key).real, 0.5);
    scxucl(&st);
    same(root_, "DDSPANUL", &key);
    EXPECT_EQ(st, 700305);
    // The key still carries its index from before the close. The new store must give the
    // placeholder again, not the 0.5 left in the old cache.
    scxuop(&root_, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(same(root_, "DDSPANUL", &key).real, -(1e9 + index));
}

// A failed load leaves nothing loaded: no context label, -1 included, reads the cache it left.
TEST_F(ContextStore, AFailedLoadLeavesNoContextLoaded) {
    int32_t st = 0;
    read(0, "DDSPANUL", &st);
    EXPECT_EQ(st, 4);
    for (const int32_t context : {-1, 0}) {
        read(context, "DDSPANUL", &st);
        EXPECT_NE(st, 0) << "context " << context;
    }
    // A good label loads normally after the failures.
    EXPECT_EQ(read(root_, "DDSPANUL", &st).real, -(1e9 + tol::key_index("DDSPANUL")));
    EXPECT_EQ(st, 0);
}

} // namespace
} // namespace qrk::test
