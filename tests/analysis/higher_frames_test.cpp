// Fixed-direction frames with derivatives of order 0 to 2 against differences of the lower
// order, with and without normalisation; Frenet frames with a default direction.
#include "analysis/higher_frames.h"

#include <gtest/gtest.h>

#include "analysis/curve_frames.h"
#include "frames_fixture.h"

namespace qrk::test {
namespace {

// Checks the fixed-direction frames of strdir and the default-direction Frenet frames of strfrt.
// The strdir tests go through dir_frame, which keeps only the nine frame reals and hands the
// status back for the caller to check. Values of order 0 are compared with sstrdr and with cross
// products of the helix's closed-form tangent; orders 1 and 2 are compared with differences of the
// order below. Straight constituents supply the degenerate cases, where curvature gives no normal.
constexpr double tol9 = 1e-9;

class HigherFramesTest : public FramesTest {
  protected:
    std::array<double, 9> dir_frame(int32_t scr, double t, int32_t normalise, int32_t order,
                                    int32_t* status) {
        std::array<double, 9> frame{};
        double point[3];
        strdir(&scr, &t, direction_, &tol9, &normalise, &order, point, frame.data(), status);
        return frame;
    }
    // Deliberately not of unit length (its square is 0.09 + 0.01 + 4 = 4.1), so normalised and
    // unnormalised frames differ and a mix-up of the two shows.
    const double direction_[3] = {0.3, 0.1, 2.0};
};

TEST_F(HigherFramesTest, DerivativesOfEachOrderMatchDifferences) {
    const double h = 1e-5;
    for (bool reversed : {false, true})
        for (int32_t normalise : {0, 1}) {
            // The block over [0, 1] is stretched to [0, 2], so each derivative order carries a
            // chain factor 1/2, and t = 0.7 falls at 0.35 on the block.
            const int32_t scr = on_composite(helix_block(1.2, 0.4), 0.0, 2.0, reversed);
            const double t = 0.7;
            int32_t st = -1;
            // Order 1 is differenced from order 0 and order 2 from order 1, so the second step
            // leans on the order just checked.
            for (int32_t order : {1, 2}) {
                const auto d = dir_frame(scr, t, normalise, order, &st);
                ASSERT_EQ(st, 0);
                const auto plus = dir_frame(scr, t + h, normalise, order - 1, &st);
                const auto minus = dir_frame(scr, t - h, normalise, order - 1, &st);
                for (int i = 0; i < 9; ++i)
                    EXPECT_TRUE(near(d[i], (plus[i] - minus[i]) / (2 * h), 1e-7))
                        << "order " << order << " entry " << i << " normalise " << normalise;
                // The second vector is the constant direction in both settings of normalise, so
                // its derivatives must be exactly zero.
                for (int i = 3; i < 6; ++i)
                    EXPECT_EQ(d[i], 0.0);
            }
        }
}

TEST_F(HigherFramesTest, FramesOfOrderZero) {
    const int32_t scr = on_composite(helix_block(1.2, 0.4), 0.0, 1.0);
    const double t = 0.3;
    int32_t st = -1;
    // Normalised, the mode 0 frame of sstrdr.
    const auto unit = dir_frame(scr, t, 1, 0, &st);
    ASSERT_EQ(st, 0);
    double point[3], frame[9];
    // The weak flag is not set here: the match relies on mode 0 being in force.
    sstrdr(&scr, &t, direction_, &tol9, point, frame, &st);
    ASSERT_EQ(st, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(unit[i], frame[i], 1e-14)) << i;
    // Unnormalised: e2 = D, e3 = T x D, e1 = D x (T x D).
    const auto raw = dir_frame(scr, t, 0, 0, &st);
    ASSERT_EQ(st, 0);
    const auto T = helix_frame(1.2, 0.4, t).t;
    const std::array<double, 3> d{direction_[0], direction_[1], direction_[2]};
    const std::array<double, 3> w{T[1] * d[2] - T[2] * d[1], T[2] * d[0] - T[0] * d[2],
                                  T[0] * d[1] - T[1] * d[0]};
    // D is orthogonal to T x D, so this vector has length |D| |T x D|, not 1.
    const std::array<double, 3> u{d[1] * w[2] - d[2] * w[1], d[2] * w[0] - d[0] * w[2],
                                  d[0] * w[1] - d[1] * w[0]};
    expect_vector(raw.data(), u, 1e-13, "e1");
    expect_vector(raw.data() + 3, d, 0.0, "e2");
    expect_vector(raw.data() + 6, w, 1e-13, "e3");
}

TEST_F(HigherFramesTest, StatusesAndStraightConstituents) {
    const int32_t scr = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0)});
    int32_t st = -1;
    // Tangent and direction are both constant along a line, so every second derivative vanishes
    // exactly.
    const auto second = dir_frame(scr, 0.5, 1, 2, &st);
    ASSERT_EQ(st, 0);
    for (double x : second)
        EXPECT_EQ(x, 0.0);
    dir_frame(scr, 0.5, 1, 3, &st);
    EXPECT_EQ(st, 1);
    dir_frame(scr, 1.5, 1, 0, &st); // beyond the constituent's limits
    EXPECT_EQ(st, 5);
    // The line runs along direction_ itself: T x D is null and fixes no frame.
    const int32_t along = composite({0.0, 1.0}, {line({0, 0, 0}, {0.3, 0.1, 2.0}, 0.0, 1.0)});
    dir_frame(along, 0.5, 1, 0, &st);
    EXPECT_EQ(st, 12);
}

TEST_F(HigherFramesTest, FrenetFrameWithADefaultDirection) {
    const int32_t scr = composite({0.0, 1.0}, {line({1, 1, 1}, {2, 0, 0}, 0.0, 1.0, -1)});
    const double t = 0.25, g[3] = {1, 1, 0};
    double point[3], frame[9];
    int32_t st = -1;
    for (int32_t normalise : {0, 1}) {
        strfrt(&scr, &t, &tol9, &normalise, g, point, frame, &st);
        ASSERT_EQ(st, 0);
        // Unnormalised, T keeps the length of the line's derivative (2, 0, 0), here 2, as both
        // intervals are [0, 1].
        const double l = normalise == 1 ? 1.0 : 2.0;
        expect_vector(frame, {-l, 0, 0}, 0.0, "T along the line, turned"); // COD_ORIEN -1
        EXPECT_EQ(frame[3], 0.0);                                          // N orthogonal
        // Removing from g = (1, 1, 0) its part along the line leaves (0, 1, 0); the reversed
        // tangent does not flip that side.
        EXPECT_GT(frame[4], 0.0); // in the plane of the line and g
        EXPECT_EQ(frame[5], 0.0);
    }
    // Nothing of this direction is left orthogonal to the line, so it cannot supply N.
    const double parallel[3] = {3, 0, 0};
    const int32_t one = 1;
    strfrt(&scr, &t, &tol9, &one, parallel, point, frame, &st);
    EXPECT_EQ(st, -2);
    // A curved constituent: the Frenet frame of the helix, normalised.
    const int32_t helix = on_composite(helix_block(1.0, 0.5), 0.0, 1.0, true);
    // The same g is passed, but here the curvature determines N and g leaves no trace in the
    // result.
    strfrt(&helix, &t, &tol9, &one, g, point, frame, &st);
    ASSERT_EQ(st, 0);
    const HelixFrame f = helix_frame(1.0, 0.5, t);
    expect_vector(frame, f.t, 1e-12, "T");
    expect_vector(frame + 3, f.n, 1e-12, "N");
    expect_vector(frame + 6, f.b, 1e-12, "B");
}

} // namespace
} // namespace qrk::test
