// The scratch allocator's requests behind the exception barrier, and the barriers of the routines
// that answer through an object's status word or an error label.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "db_fixture.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/scratch.h"

namespace qrk::db::test {
namespace {

// Sets a cap that throws from inside the allocator, and lifts it at the end of the scope.
struct ThrowingCap {
    // The cap leaves 64 bytes above what is already in use, so the requests for 1000 elements go
    // over it.
    ThrowingCap() { set_memory_cap(bytes_in_use() + 64, CapFailure::exception); }
    // A cap of 0 removes the limit, so later tests are not held to it.
    ~ThrowingCap() { set_memory_cap(0); }
};

bool reported(const std::string& name, int32_t status) {
    // Searches the whole trace, since other reports may follow the one looked for.
    for (const auto& r : message_trace())
        if (r.name == name && r.status == status)
            return true;
    return false;
}

TEST(ScratchBlocks, AReleasedBlockComesBackZeroFilledAndItsOffsetNamesNothing) {
    // The storage of small released blocks serves the next requests of their size.
    for (const int32_t count : {300, 4096}) {
        SCOPED_TRACE(count);
        const int32_t tag = 0;
        int64_t first = 0;
        int32_t st = 0;
        acrai4(&count, &tag, nullptr, &first, &st);
        ASSERT_EQ(st, 0);
        // Fills the block with a nonzero value, so zeros in the next block cannot be mere
        // leftovers.
        for (int32_t& v : int_block(first))
            v = -7;
        // Kept because the release is given first itself and may change it.
        const int64_t old = first;
        acrdi4(&count, &tag, nullptr, &first, &st);
        ASSERT_EQ(st, 0);
        int64_t second = 0;
        acrai4(&count, &tag, nullptr, &second, &st);
        ASSERT_EQ(st, 0);
        const auto values = int_block(second);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(count));
        for (const int32_t v : values)
            ASSERT_EQ(v, 0);
        // The old offset must give an empty block even while a new block of the same size is live.
        EXPECT_TRUE(int_block(old).empty());
        acrdi4(&count, &tag, nullptr, &second, &st);
    }
}

TEST(ScratchBarrier, RequestsOverAThrowingCapReturnMemoryExhausted) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas below capture nothing; they bring
        // three different argument lists to one form.
        void (*request)(const int32_t* count, int64_t* offset, int32_t* status);
    };
    const Case cases[] = {
        {"CRRQST",
         [](const int32_t* count, int64_t* offset, int32_t* status) {
             const int32_t size = 8;
             crrqst(&size, count, nullptr, offset, status);
         }},
        {"ACRAI4",
         [](const int32_t* count, int64_t* offset, int32_t* status) {
             const int32_t tag = 0;
             acrai4(count, &tag, nullptr, offset, status);
         }},
        {"ACRAR8",
         [](const int32_t* count, int64_t* offset, int32_t* status) {
             const int32_t tag = 0;
             acrar8(count, &tag, nullptr, offset, status);
         }},
    };
    for (const Case& c : cases) {
        clear_message_trace();
        const auto before = bytes_in_use();
        int64_t offset = 0;
        int32_t status = -1;
        {
            // The inner braces end the cap before the checks, so the retry below runs without a
            // limit.
            const ThrowingCap cap;
            const int32_t count = 1000;
            c.request(&count, &offset, &status);
        }
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_EQ(offset, 0) << c.name;
        // Equal byte counts show that the refused request left nothing charged to the allocator.
        EXPECT_EQ(bytes_in_use(), before) << c.name;
        EXPECT_TRUE(reported(c.name, 2)) << c.name;
        // The allocator is whole afterwards: the same request now succeeds.
        const int32_t count = 1000;
        c.request(&count, &offset, &status);
        EXPECT_EQ(status, 0) << c.name;
        const int32_t size = 8;
        crdelt(&size, &count, nullptr, &offset, &status);
    }
}

class ObjectBarrier : public Database {};

TEST_F(ObjectBarrier, ACreatorThatThrowsGivesTheStoreFullErrorLabel) {
    clear_message_trace();
    // The exception must not leave guard_creator. In place of the label the creator would have
    // returned, it gives the label of an error object of type KTDERR that carries write_failure.
    const int32_t label = guard_creator("CREATOR", []() -> int32_t { throw std::bad_alloc(); });
    EXPECT_EQ(wdntyp(&label), KTDERR);
    EXPECT_EQ(wdnerr(&label), write_failure);
    EXPECT_TRUE(reported("CREATOR", write_failure));
}

TEST_F(ObjectBarrier, AnExceptionLeavesTheFailureOnTheObject) {
    const double values[2] = {1.0, 2.0};
    const int32_t count = 2;
    const int32_t list = wdlflt(&count, values);
    // The list starts without an error, so the status read after the guarded call comes from that
    // call.
    ASSERT_EQ(wdnerr(&list), 0);
    clear_message_trace();
    // The guard takes the name to report, the object to mark and the status to write. A
    // length_error is handled here just as bad_alloc is elsewhere, so the guard is not limited to
    // memory failures.
    guard_object("WUDAAT", list, write_failure, [] { throw std::length_error("grow"); });
    EXPECT_EQ(wdnerr(&list), write_failure);
    EXPECT_TRUE(reported("WUDAAT", write_failure));
    // A label naming nothing: only the report.
    guard_object("WRDAAT", 0, read_failure, [] { throw std::bad_alloc(); });
    EXPECT_TRUE(reported("WRDAAT", read_failure));
}

} // namespace
} // namespace qrk::db::test
