// Distance results built by hand: solution points with their images, lists of solutions and a
// candidate store holding them, for the routines that sort, re-root and merge solutions.
#pragma once

#include <array>
#include <vector>

#include "distance_fixture.h"
#include "platform/database/temp_records.h"

namespace qrk::test {

class SolutionsTest : public DistanceTest {
  protected:
    void TearDown() override {
        store_.close();
        DistanceTest::TearDown();
    }
    // A point record at x.
    int32_t pnt(const std::vector<double>& x) {
        const auto d = static_cast<int32_t>(x.size());
        int32_t ept = 0, label = 0, st = 0;
        vwrept(&d, x.data(), &ept, &st);
        EXPECT_EQ(st, 0);
        vwrpnt(&ept, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // An image holding the local parameters, hung on root with the levels.
    int32_t img(int32_t root, const std::vector<int32_t>& levels,
                const std::vector<double>& parameters) {
        const auto n = static_cast<int32_t>(levels.size());
        const auto m = static_cast<int32_t>(parameters.size());
        int32_t hnl = 0, ept = 0, label = 0, st = 0;
        vwrhnl(&root, &n, levels.data(), &hnl, &st);
        EXPECT_EQ(st, 0);
        vwrept(&m, parameters.data(), &ept, &st);
        EXPECT_EQ(st, 0);
        vwrimg(&hnl, &ept, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A point at x whose first image is image (a single image or a list).
    int32_t pnt_on(const std::vector<double>& x, int32_t image) {
        const int32_t p = pnt(x);
        EXPECT_EQ(pile::write_int(p, "IDEN_IMA1", image), 0);
        return p;
    }
    int32_t first_image(int32_t point) { return int_of(point, "IDEN_IMA1"); }
    // A candidate of the store: its three lists and its distance; first, when given, gets the
    // list of points on operand 1.
    void offer(const std::vector<int32_t>& p1, const std::vector<int32_t>& p2,
               const std::vector<int32_t>& codes, double d, int32_t* first = nullptr) {
        if (*store_.handle() == 0) {
            ASSERT_EQ(store_.open(32, 2000), 0);
        }
        const int32_t on1 = list(p1);
        if (first != nullptr)
            *first = on1;
        const std::array<double, 4> record{static_cast<double>(on1), static_cast<double>(list(p2)),
                                           static_cast<double>(list(codes)), d};
        const int32_t length = 32;
        int32_t number = 0, st = 0;
        qgmbws(store_.handle(), record.data(), &length, &number, &st);
        ASSERT_EQ(st, 0);
    }
    db::TempRecordStore store_;
};

} // namespace qrk::test
