// Calls whose status must reach the message service under the routine's name, once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>

#include "platform/database/messages.h"

namespace qrk::test {

struct ReportedCall {
    const char* name;
    int32_t expected;
    std::function<int32_t()> run; // makes the call, returns its status
};

inline void expect_each_reported(std::span<const ReportedCall> calls) {
    for (const ReportedCall& k : calls) {
        db::clear_message_trace();
        EXPECT_EQ(k.run(), k.expected) << k.name;
        const auto trace = db::message_trace();
        ASSERT_EQ(trace.size(), 1u) << k.name;
        EXPECT_EQ(trace[0].name, k.name);
        EXPECT_EQ(trace[0].status, k.expected) << k.name;
    }
}

} // namespace qrk::test
