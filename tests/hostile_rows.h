// A table of hostile calls: each row gives a routine one broken argument and names the status it
// must give.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qrk::test {

// One hostile call: what it gives the routine, the call itself returning the routine's status,
// and the status it must give. Further rows go into a test's tables or into a table of their own.
struct Row {
    std::string what;
    std::function<int32_t()> call;
    int32_t status;
};

inline void expect_statuses(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.call(), r.status);
    }
}

} // namespace qrk::test
