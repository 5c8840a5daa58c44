// A freshly created tolerance context for each test, with the debug unit's lines collected and the
// debug level, the overrides and the message trace left as they were found.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "platform/database/messages.h"
#include "platform/runtime/units.h"

namespace qrk::test {

inline void set_debug_level(int32_t level) {
    const int32_t option = 2;
    acinit(&option, &level);
}

class ContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        scxucl(&st);
        walast();
        const int32_t mode = tol::creation_mode;
        wctini(&mode, &st);
        ASSERT_EQ(st, 0);
        db::clear_message_trace();
        rt::redirect_unit(nfnimp(), &lines_);
    }
    void TearDown() override {
        set_debug_level(0);
        walast();
        rt::redirect_unit(nfnimp(), nullptr);
        int32_t st = 0;
        scxucl(&st);
    }

    std::string lines() const { return lines_.str(); }

    std::ostringstream lines_;
};

} // namespace qrk::test
