// Equation blocks read into fixed areas: an area the coefficient array does not fit in is never
// written past its end.
#include "eval/pile_access.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "eval_fixture.h"
#include "pile/layout.h"
#include "pile/records.h"

namespace qrk::test {
namespace {

using eval::BlockRead;

class PileAccessTest : public EvalTest {
  protected:
    // A curve equation record whose coefficient array ends in `extra` bytes short of a real.
    int32_t ragged_equation(int32_t d, int32_t n, int32_t extra) {
        const int32_t length = 8 + 8 * d * n + extra;
        std::vector<unsigned char> data(static_cast<std::size_t>(length), 0);
        std::memcpy(data.data(), &d, 4);
        std::memcpy(data.data() + 4, &n, 4);
        for (int32_t k = 0; k < d * n; ++k) {
            const double c = 1.0 + k;
            std::memcpy(data.data() + 8 + 8 * k, &c, 8);
        }
        int32_t label = 0, st = 0;
        const int32_t kind = pile::ECB;
        vlwrec(&length, data.data(), &label);
        vwrtyp(&label, &kind, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
};

// The reader copies every byte to the record's end, so whole reals alone must not decide the fit.
TEST_F(PileAccessTest, ARaggedCoefficientArrayThatOverfillsTheAreaIsTooLarge) {
    for (const int32_t extra : {1, 4, 7}) {
        const int32_t label = ragged_equation(1, 3, extra);
        std::vector<double> area(3, -1.0);
        int32_t d = 0, n = 0;
        EXPECT_EQ(eval::read_curve_block(label, area, d, n), BlockRead::too_large) << extra;
        EXPECT_EQ(d, 1);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(area[0], -1.0);
    }
}

TEST_F(PileAccessTest, ARaggedArrayWithRoomToSpareIsRead) {
    const int32_t label = ragged_equation(1, 3, 4);
    std::vector<double> area(4, -1.0);
    int32_t d = 0, n = 0;
    ASSERT_EQ(eval::read_curve_block(label, area, d, n), BlockRead::ok);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(area[0], 1.0);
    EXPECT_EQ(area[2], 3.0);
}

} // namespace
} // namespace qrk::test
