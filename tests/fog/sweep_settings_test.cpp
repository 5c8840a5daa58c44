// The sweep's switch and section list store: its load contents, store and fetch, bad modes.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/runtime/units.h"
#include "qrkops.h"

namespace {

TEST(SweepSettings, StoresFetchesAndRefusesOtherModes) {
    const int32_t fetch = 2, store = 1, other = 3;
    int32_t count = -7, label = -7;
    shllim(&fetch, &count, &label);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(label, 0);

    count = 0;
    label = 0;
    shllim(&store, &count, &label);
    count = 5;
    shllim(&fetch, &count, &label);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(label, 0);

    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    count = 9;
    label = 9;
    shllim(&other, &count, &label);
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(out.str(), " ******** Erreur SHLLIM ********\n");
    shllim(&fetch, &count, &label);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(label, 0);

    count = 1;
    label = 0;
    shllim(&store, &count, &label);
}

} // namespace
