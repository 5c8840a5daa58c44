// The chaining callback hands a constituent's used piece over [0, 1] in its run direction.
#include "pile/chaining_callback.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../eval/eval_fixture.h"

namespace qrk::test {
namespace {

class ChainingCallbackTest : public EvalTest {
  protected:
    // The block sxrcb5 gives for constituent k; its status.
    static int32_t block_of(int32_t k, int32_t* d, int32_t* n, std::vector<double>* c) {
        c->assign(63, 0.0);
        int32_t st = -99;
        sxrcb5(d, &k, n, c->data(), &st);
        return st;
    }
};

TEST_F(ChainingCallbackTest, UsedPieceOverUnitIntervalInRunDirection) {
    // (t, t^2, 0) limited to [0.25, 0.75], forward and stored reversed.
    const std::vector<double> parabola{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t forward = curve(3, parabola, 0.25, 0.75);
    const int32_t reversed = curve(3, parabola, 0.25, 0.75, -1);
    pile::set_current_composite(composite({0.0, 1.0, 2.0}, {forward, reversed}));
    struct Case {
        int32_t k;
        double start, slope; // the piece is t = start + slope s
    };
    for (const Case c : {Case{1, 0.25, 0.5}, Case{2, 0.75, -0.5}}) {
        int32_t d = 0, n = 0;
        std::vector<double> b;
        ASSERT_EQ(block_of(c.k, &d, &n, &b), 0);
        ASSERT_EQ(d, 3);
        ASSERT_EQ(n, 3);
        for (const double s : {0.0, 0.3, 1.0}) {
            const double t = c.start + c.slope * s;
            EXPECT_TRUE(near(b[0] + b[3] * s + b[6] * s * s, t, 1e-14)) << c.k << " s " << s;
            EXPECT_TRUE(near(b[1] + b[4] * s + b[7] * s * s, t * t, 1e-14)) << c.k << " s " << s;
            EXPECT_EQ(b[2] + b[5] * s + b[8] * s * s, 0.0);
        }
    }
    int32_t d = 0, n = 0;
    std::vector<double> b;
    EXPECT_EQ(block_of(0, &d, &n, &b), 1);
    EXPECT_EQ(block_of(3, &d, &n, &b), 1);
}

TEST_F(ChainingCallbackTest, ConstituentOnWiderIntervalIsRewritten) {
    // A constituent on [0, 2] is handed over as its whole run, not as its [0, 1] piece.
    const int32_t wide = curve(3, {0, 0, 0, 1, 0, 0}, 0.0, 2.0);
    pile::set_current_composite(composite({0.0, 2.0}, {wide}));
    int32_t d = 0, n = 0;
    std::vector<double> b;
    ASSERT_EQ(block_of(1, &d, &n, &b), 0);
    EXPECT_TRUE(near(b[3], 2.0, 1e-15));
}

} // namespace
} // namespace qrk::test
