// The sweep's switch and section list store: its load contents, store and fetch, bad modes.
#include <gtest/gtest.h>

#include <sstream>

#include "fog_test_support.h"
#include "pile/writers.h"
#include "platform/runtime/units.h"
#include "qrkops.h"

namespace {

// Drives shllim, a single entry that stores (1) or fetches (2) a count and a label according to
// its first argument. The pair outlives the call and is shared by both tests, so each ends by
// storing 1 and 0 again, the contents the first fetch here expects.
TEST(SweepSettings, StoresFetchesAndRefusesOtherModes) {
    const int32_t fetch = 2, store = 1, other = 3;
    // Starting from -7 shows that the fetch writes both values.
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
    // Ends the redirection while out still exists, before the text is compared.
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(out.str(), " ******** Erreur SHLLIM ********\n");
    // The two 9s of the refused call must not have reached the store.
    shllim(&fetch, &count, &label);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(label, 0);

    count = 1;
    label = 0;
    shllim(&store, &count, &label);
}

class SweepSettingsTest : public qrk::fog::test::FogTest {};

TEST_F(SweepSettingsTest, StoresTheDatabaseFormOfAPileList) {
    const double values[3] = {0, 0.5, 2};
    const int32_t n = 3, store = 1, fetch = 2;
    int32_t pile_list = 0, st = -1;
    vwrlpr(&n, values, &pile_list, &st);
    ASSERT_EQ(st, 0);
    int32_t count = 0, label = pile_list;
    shllim(&store, &count, &label);
    int32_t got_count = -1, got_label = -1;
    shllim(&fetch, &got_count, &got_label);
    EXPECT_EQ(got_count, 0);
    EXPECT_NE(got_label, 0);
    // The fetched label is a list without error, holding as many values as were written to the
    // pile.
    EXPECT_EQ(wdnerrc(got_label), 0);
    EXPECT_EQ(wdnsizc(got_label), 3);
    count = 1;
    label = 0;
    shllim(&store, &count, &label);
    shllim(&fetch, &got_count, &got_label);
    EXPECT_EQ(got_count, 1);
    EXPECT_EQ(got_label, 0);
}

} // namespace
