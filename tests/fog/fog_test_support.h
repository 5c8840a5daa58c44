// A started kernel for each FOG test, the trace stream caught, and QRKDUMP set for a scope.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/modeler/trace_stream.h"
#include "qrkops.h"

namespace qrk::fog::test {

// QRKDUMP as given (null unsets it) until the end of the scope.
class DumpSetting {
  public:
    explicit DumpSetting(const char* value) {
        if (const char* old = std::getenv("QRKDUMP"))
            saved_ = old;
        if (value != nullptr)
            ::setenv("QRKDUMP", value, 1);
        else
            ::unsetenv("QRKDUMP");
    }
    ~DumpSetting() {
        if (saved_)
            ::setenv("QRKDUMP", saved_->c_str(), 1);
        else
            ::unsetenv("QRKDUMP");
    }
    DumpSetting(const DumpSetting&) = delete;
    DumpSetting& operator=(const DumpSetting&) = delete;

  private:
    std::optional<std::string> saved_;
};

class FogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        ASSERT_EQ(st, 0);
        modeler::redirect_trace(&trace_);
    }
    void TearDown() override {
        while (opening_count() > 0)
            EndFog2();
        modeler::redirect_trace(nullptr);
        int32_t st = 0;
        wkxend(&st);
    }
    std::string trace_;
};

} // namespace qrk::fog::test
