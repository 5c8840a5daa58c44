// The exception barrier: an exception thrown inside an exported entry becomes the routine's own
// failure and is reported under its name; nothing crosses the boundary.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::test {
namespace {

bool last_report_is(std::string_view name, int32_t status) {
    const auto trace = db::message_trace();
    return !trace.empty() && trace.back().name == name && trace.back().status == status;
}

TEST(EntryBarrier, ExceptionsBecomeTheRoutinesFailure) {
    db::clear_message_trace();
    const int64_t before = rt::stopped_exceptions();

    EXPECT_EQ(rt::guard("WALCCV", int32_t{1200}, []() -> int32_t { throw std::bad_alloc(); }),
              1200);
    EXPECT_TRUE(last_report_is("WALCCV", 1200));

    int32_t status = 0;
    rt::guard_status("VLBINC", &status, 1, [&] {
        std::vector<double> v;
        v.reserve(v.max_size() + 1); // length_error
    });
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(last_report_is("VLBINC", 1));

    EXPECT_EQ(rt::guard_label(
                  "WDLCOO", 101, [] { return int32_t{-7}; },
                  []() -> int32_t { throw std::runtime_error("x"); }),
              -7);
    EXPECT_TRUE(last_report_is("WDLCOO", 101));
    // A failure value that cannot be made either gives label 0.
    EXPECT_EQ(rt::guard_label(
                  "WDLCOO", 101, []() -> int32_t { throw std::bad_alloc(); },
                  []() -> int32_t { throw std::bad_alloc(); }),
              0);

    const double nan_result = rt::guard(
        "ZSNORM", -1.0, []() -> double { throw std::bad_alloc(); }, 2);
    EXPECT_EQ(nan_result, -1.0);
    EXPECT_TRUE(last_report_is("ZSNORM", 2));

    rt::guard_void("SHWEAK", 1, [] { throw 3; }); // any exception, not only std ones
    EXPECT_TRUE(last_report_is("SHWEAK", 1));
    EXPECT_EQ(rt::stopped_exceptions() - before, 6);
}

TEST(EntryBarrier, NoExceptionLeavesResultsAndStatusAlone) {
    db::clear_message_trace();
    int32_t status = 5;
    rt::guard_status("SIDINI", &status, 1, [&] { status = 0; });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rt::guard("WAPDIV", int32_t{1200}, [] { return int32_t{110015}; }), 110015);
    EXPECT_TRUE(db::message_trace().empty());
}

} // namespace
} // namespace qrk::test
