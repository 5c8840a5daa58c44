// The trace stream, redirected: its items in order, the precision of its reals.
#include "platform/modeler/trace_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TraceStream, ItemsInOrderAndPrecision) {
    std::string into;
    qrk::modeler::redirect_trace(&into);
    VyxQLMOutput& out = VyxQLMOutput::GetOut();
    EXPECT_EQ(&out, &VyxQLMOutput::GetOut());
    out << "abc" << int32_t{12} << 0.5;
    out.Flush();
    EXPECT_EQ(into, "abc120.5");
    const int before = out.precision(3);
    EXPECT_EQ(before, 6);
    out << " " << 3.14159265 << " " << int32_t{-7};
    EXPECT_EQ(out.precision(before), 3);
    out << " " << 3.14159265;
    qrk::modeler::redirect_trace(nullptr);
    EXPECT_EQ(into, "abc120.5 3.14 -7 3.14159");
}

} // namespace
