// A fresh pile for each test, and a builder of record data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/runtime/units.h"

namespace qrk::test {

// Record data as the pile stores it: 32-bit integers and 64-bit reals, little-endian, packed.
class Data {
  public:
    Data& i(int32_t v) { return put(&v, 4); }
    Data& r(double v) { return put(&v, 8); }
    const void* data() const { return bytes_.data(); }
    int32_t size() const { return static_cast<int32_t>(bytes_.size()); }

  private:
    Data& put(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<unsigned char> bytes_;
};

class PileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0, value = 0;
        const int32_t reset = 3;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        ASSERT_EQ(st, 0);
        db::clear_message_trace();
        rt::redirect_unit(rt::standard_output_unit, &out_);
    }
    void TearDown() override {
        rt::redirect_unit(rt::standard_output_unit, nullptr);
        int32_t st = 0;
        vlbend(&st);
    }

    // Appends a record of the given kind; fails the test when it cannot.
    int32_t put(int32_t kind, const Data& d) {
        int32_t label = 0, st = 0, n = d.size();
        vlwrec(&n, d.data(), &label);
        EXPECT_NE(label, 0);
        vwrtyp(&label, &kind, &st);
        EXPECT_EQ(st, 0);
        return label;
    }

    std::string output() const { return out_.str(); }

    std::ostringstream out_;
};

} // namespace qrk::test
