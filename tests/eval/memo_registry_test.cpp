// The registry through which one flush reaches every evaluation memo.
#include "eval/memo_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qrk::test {
namespace {

TEST(MemoRegistryTest, EveryMemoOwnerOfTheEvaluationCoreIsRegistered) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < eval::memo_owner_count(); ++i)
        names.insert(std::string(eval::memo_owner_name(i)));
    for (const char* owner :
         {"SPLPIN", "SPLPI2", "SPSCI2", "SPSCI4", "SSCACR", "SSDACR", "SSDCAN", "SSD2AC",
          "SPSCAG", "SPSCAL", "MPOMC2", "MPOSCW", "MPOMCA", "MPNMCA", "MDNMCA", "MPOGR2",
          "MPOGR3", "MPOSCA", "MPO2ID", "SD2SCR", "SD3SCR", "SPOCMP"})
        EXPECT_EQ(names.count(owner), 1u) << owner;
    EXPECT_EQ(eval::memo_owner_name(eval::memo_owner_count()), "");
    // Emptying memos that are already empty succeeds again.
    EXPECT_EQ(eval::flush_memos(), 0);
    EXPECT_EQ(eval::flush_memos(), 0);
}

} // namespace
} // namespace qrk::test
