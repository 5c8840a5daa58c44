// Code lists: handles, growth, reads, deletion and the registry's life.
#include <gtest/gtest.h>

#include "pile/code_lists.h"

namespace qrk::test {
namespace {

// The deletion in between takes the registry away with its last list, yet the next handle is still
// a + 1, so the numbering outlives the registry and a stale handle can't come to mean a newer
// list.
TEST(CodeLists, HandlesGrowAndAreNeverReused) {
    int32_t a = 0, b = 0, st = -1;
    CreateCodeList(a, st);
    ASSERT_EQ(st, 0);
    DeleteCodeList(a, st);
    EXPECT_EQ(st, 0);
    EXPECT_FALSE(code_registry_exists());
    CreateCodeList(b, st);
    EXPECT_EQ(b, a + 1);
    DeleteCodeList(b, st);
}

TEST(CodeLists, TwentyOneCodesReadBackInOrder) {
    int32_t h = 0, st = -1;
    CreateCodeList(h, st);
    for (int32_t k = 1; k <= 21; ++k) {
        // The codes run from -11101 to -11121, a different one at each position, so a lost or
        // swapped entry shows up in the reads below.
        const int32_t code = -11100 - k;
        AddCodeToList(h, code, st);
        ASSERT_EQ(st, 0);
    }
    int32_t size = 0;
    SizeCodeList(h, size, st);
    EXPECT_EQ(size, 21);
    for (int32_t k = 1; k <= 21; ++k) {
        int32_t code = 0;
        ReadCodeOfList(h, k, code, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(code, -11100 - k);
    }
    // Positions count from 1, so 0 and 22 lie just outside the 21 codes; a refused read leaves the
    // caller's 77 untouched.
    for (int32_t k : {0, 22}) {
        int32_t code = 77;
        ReadCodeOfList(h, k, code, st);
        EXPECT_EQ(st, 2);
        EXPECT_EQ(code, 77);
    }
    DeleteCodeList(h, st);
}

TEST(CodeLists, UnknownHandles) {
    int32_t st = -1, size = 5, code = 0;
    const int32_t nowhere = 987654;
    AddCodeToList(nowhere, 1, st);
    EXPECT_EQ(st, 1);
    // Unlike a refused read, a refused size query does write its output: the 5 becomes 0.
    SizeCodeList(nowhere, size, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(size, 0);
    ReadCodeOfList(nowhere, 1, code, st);
    EXPECT_EQ(st, 1);
    // Handle 0 is accepted with status 0 even though no list has it, whereas other unknown handles
    // give 1.
    DeleteCodeList(0, st);
    EXPECT_EQ(st, 0);
    // Deleting an unregistered handle fails but still takes away an empty registry.
    int32_t h = 0;
    CreateCodeList(h, st);
    DeleteCodeList(h, st);
    DeleteCodeList(h, st);
    EXPECT_EQ(st, 1);
    EXPECT_FALSE(code_registry_exists());
}

TEST(CodeLists, DeletingTheMiddleListKeepsTheOthers) {
    int32_t h[3] = {}, st = 0;
    for (int32_t k = 0; k < 3; ++k) {
        CreateCodeList(h[k], st);
        AddCodeToList(h[k], 100 + k, st);
    }
    DeleteCodeList(h[1], st);
    EXPECT_EQ(st, 0);
    for (int32_t k : {0, 2}) {
        int32_t code = 0;
        ReadCodeOfList(h[k], 1, code, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(code, 100 + k);
    }
    DeleteCodeList(h[0], st);
    // One list is still registered here; the registry goes only with the last of them.
    EXPECT_TRUE(code_registry_exists());
    DeleteCodeList(h[2], st);
    EXPECT_FALSE(code_registry_exists());
}

TEST(HandleMapTest, FindsAndKeepsKeysSorted) {
    HandleMap map;
    for (int32_t key : {50, 10, 30, 20, 40, 60, 5})
        map.Set(key, nullptr);
    int32_t comparison = 9;
    // Sorted, the keys are 5, 10, 20, 30, 40, 50, 60, so 30 sits at zero-based index 3.
    EXPECT_EQ(map.Find(30, comparison), 3);
    EXPECT_EQ(comparison, 0);
    // On a miss the comparison tells on which side of the returned index the key belongs: 1 comes
    // before index 0, and 99 after index 6, the last one.
    EXPECT_EQ(map.Find(1, comparison), 0);
    EXPECT_EQ(comparison, -1);
    EXPECT_EQ(map.Find(99, comparison), 6);
    EXPECT_EQ(comparison, 1);
    // 35 falls between 30 at index 3 and 40 at index 4; either neighbour is a valid answer, so
    // callers must look at the comparison before using the index.
    const int32_t index = map.Find(35, comparison);
    EXPECT_NE(comparison, 0);
    EXPECT_TRUE(index == 3 || index == 4);
    EXPECT_TRUE(map.Contains(5));
    map.Remove(5);
    EXPECT_FALSE(map.Contains(5));
    EXPECT_EQ(map.Lookup(7), nullptr); // inserted with the null value
    EXPECT_TRUE(map.Contains(7));
    // With 5 removed, 7 is the smallest key and was inserted in front of 10.
    EXPECT_EQ(map.Find(7, comparison), 0);
    EXPECT_EQ(map.Compare(2, 1), 1);
}

TEST(DynArrayTest, GrowsByWholeStepsAndChecksIndices) {
    DynArray<int32_t> a(20, 20);
    for (int32_t k = 0; k < 21; ++k)
        a.Append(k);
    // The 21st element overflows the first 20 places and adds one step of 20.
    EXPECT_EQ(a.Capacity(), 40);
    a.Reserve(95);
    // 95 is rounded up to whole steps: 40 + 3 * 20 = 100.
    EXPECT_EQ(a.Capacity(), 100);
    // With 21 elements, index 22 would leave a gap after the end, so it is refused with status 1
    // and nothing moves.
    EXPECT_EQ(a.InsertAt(22, 1), 1);
    EXPECT_EQ(a.InsertAt(0, -1), 0);
    EXPECT_EQ(a[0], -1);
    // The insertion at the front shifted everything up by one, so the last value, 20, moved from
    // index 20 to 21.
    EXPECT_EQ(a[21], 20);
    EXPECT_EQ(a.RemoveAt(22), 1);
    EXPECT_EQ(a.RemoveAt(0), 0);
    EXPECT_EQ(a[0], 0);
    DynArray<int32_t> odd(0, 0); // a step and a capacity below 1 are taken as 20
    EXPECT_EQ(odd.Capacity(), 20);
}

} // namespace
} // namespace qrk::test
