// Re-expression: exact interval changes of curves and patches, restriction and the exchange
// of a patch's parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"

namespace {

// Re-expresses polynomial curves and patches over other parameter intervals and checks them by
// evaluating the old and new blocks at matching parameters. marc41 maps a piece of a curve to [0,
// 1], mfmcb2 and mfmca3 carry a curve or patch from one interval or box to another, and sinvca
// exchanges u and v. Coefficients are stored by rising power, and several tests pass overlapping
// input and output, which the routines must support. The counts are named constants because the
// routines take them by address.
const int32_t one = 1, two = 2, three = 3, four = 4;

TEST(Reexpress, RestrictionOfTheIdentity) {
    // P(t) = t on [2, 4] gives 2 + 2s.
    const double block[2] = {0.0, 1.0};
    double out[2];
    const double start = 2.0, end = 4.0;
    int32_t status = -1;
    marc41(&one, &one, &two, block, &start, &end, out, &status);
    EXPECT_EQ(status, 0);
    // Exact equality is fair here: 2 + s (4 - 2) involves only small integers.
    EXPECT_EQ(out[0], 2.0);
    EXPECT_EQ(out[1], 2.0);
}

// P(t) = (1 - 2t + 3t^3, 0.5 + t^2) with leading size 3 (the third reals are padding).
const double curve[12] = {1, 0.5, 99, -2, 0, 99, 0, 1, 99, 3, 0, 99};

// Writes two reals to p; the leading size 3 steps over the padding real after each coefficient
// pair.
void point(const double* block, double t, double* p) {
    mpocrb(&two, &four, block, &three, &t, p);
}

TEST(Reexpress, RestrictionInPlaceAndReversed) {
    std::vector<double> block(curve, curve + 12);
    const double start = 0.9, end = 0.1; // reversed piece
    int32_t status = -1;
    // Input and output are the same buffer. Since end lies before start, s = 0 gives t = 0.9, s =
    // 0.3 gives 0.66 and s = 1 gives 0.1.
    marc41(&two, &three, &four, block.data(), &start, &end, block.data(), &status);
    ASSERT_EQ(status, 0);
    for (double s : {0.0, 0.3, 1.0}) {
        double p[2], q[2];
        point(block.data(), s, p);
        point(curve, start + s * (end - start), q);
        EXPECT_NEAR(p[0], q[0], 1e-14);
        EXPECT_NEAR(p[1], q[1], 1e-14);
    }
    EXPECT_EQ(block[2], 99.0); // padding between coefficients untouched
}

TEST(Reexpress, NewIntervalAndBackReturnsTheBlock) {
    // The parameters are linked by s = -3 + 8 t, so s = 1 corresponds to t = 0.5.
    const double from[2] = {0.0, 1.0}, to[2] = {-3.0, 5.0};
    std::vector<double> there(12, 0.0), back(12, 0.0);
    int32_t status = -1;
    mfmcb2(&two, &four, curve, &three, from, there.data(), to, &status);
    ASSERT_EQ(status, 0);
    // The same arc: Q(-3) = P(0), Q(5) = P(1), Q(1) = P(0.5).
    for (auto [s, t] : {std::pair{-3.0, 0.0}, std::pair{5.0, 1.0}, std::pair{1.0, 0.5}}) {
        double p[2], q[2];
        point(there.data(), s, p);
        point(curve, t, q);
        EXPECT_NEAR(p[0], q[0], 1e-13);
        EXPECT_NEAR(p[1], q[1], 1e-13);
    }
    // Swapping the two intervals undoes the first call, so the coefficients themselves must
    // return, not just points on the curve.
    mfmcb2(&two, &four, there.data(), &three, to, back.data(), from, &status);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 2; ++r)
            EXPECT_NEAR(back[r + 3 * k], curve[r + 3 * k], 1e-13) << r << " " << k;

    // An interval of length zero has no linear map back to the old one and is refused.
    const double empty[2] = {2.0, 2.0};
    mfmcb2(&two, &four, curve, &three, from, there.data(), empty, &status);
    EXPECT_EQ(status, 1);
}

TEST(Reexpress, PatchOverANewBoxAlsoFromAnOverlappingRow) {
    // S(u, v) = (u^2 v + 2v^2 - u, u v^2 + 1), packed c(2, 3, 3).
    std::vector<double> c(2 * 9, 0.0);
    // Two components per coefficient: at(1, 1, 2), the u v^2 term of y, is index 1 + 2 (1 + 6) =
    // 15.
    auto at = [](int r, int i, int j) { return r + 2 * (i + 3 * j); };
    c[at(0, 2, 1)] = 1;
    c[at(0, 0, 2)] = 2;
    c[at(0, 1, 0)] = -1;
    c[at(1, 1, 2)] = 1;
    c[at(1, 0, 0)] = 1;
    auto s = [](double u, double v, int r) {
        return r == 0 ? u * u * v + 2 * v * v - u : u * v * v + 1;
    };
    // Limits are ordered u start, u end, v start, v end. The unit point (0.25, 0.75) therefore
    // stands for u = 0.3, v = 0.7 on the original patch.
    const double box[4] = {0.2, 0.6, 0.1, 0.9}, unit[4] = {0.0, 1.0, 0.0, 1.0};
    std::vector<double> out(c.size());
    int32_t status = -1;
    mfmca3(&two, &three, &three, c.data(), box, out.data(), unit, &status);
    ASSERT_EQ(status, 0);
    for (auto [a, b] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}, std::pair{0.25, 0.75}}) {
        double p[2];
        mpoca2(&two, &three, &three, out.data(), &two, &three, &three, &a, &b, p);
        for (int r = 0; r < 2; ++r)
            EXPECT_NEAR(p[r], s(0.2 + 0.4 * a, 0.1 + 0.8 * b, r), 1e-14);
    }

    // Re-expressing the block from its second row in v onto its own start, in place, equals
    // doing it through a separate buffer.
    std::vector<double> separate(12), shifted = c;
    // Skipping 2 * 3 reals passes the v^0 row, so the 3 x 2 block read here consists of the v^1
    // and v^2 rows.
    const double* second_row = c.data() + 2 * 3;
    mfmca3(&two, &three, &two, second_row, box, separate.data(), unit, &status);
    ASSERT_EQ(status, 0);
    // The output begins six reals before the input and overlaps it, so writing a row too early
    // could destroy coefficients still to be read. The results must match exactly, not just within
    // a tolerance.
    mfmca3(&two, &three, &two, shifted.data() + 6, box, shifted.data(), unit, &status);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(shifted[k], separate[k]) << k;

    // Only the v side is degenerate here, and that is enough for a refusal.
    const double flat[4] = {0.0, 1.0, 0.5, 0.5};
    mfmca3(&two, &three, &three, c.data(), box, out.data(), flat, &status);
    EXPECT_EQ(status, 1);
}

TEST(Reexpress, ExchangeOfParameters) {
    const int32_t room = 21, nu = 2, nv = 4, mode = 4;
    std::vector<double> work(3 * 21 * 21, 0.0);
    auto at = [](int r, int i, int j) { return r + 3 * (i + 21 * j); };
    // Each entry encodes its own indices, for example 214 for r = 2, i = 1, j = 3, so a misplaced
    // coefficient can be told from the right one.
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            for (int r = 0; r < 3; ++r)
                work[at(r, i, j)] = 100 * r + 10 * i + j + 1;
    // The exchange overwrites work, so the comparisons need this copy.
    const std::vector<double> before = work;
    int32_t nu_out = 0, nv_out = 0, code = -1;
    sinvca(&nu, &nv, work.data(), &mode, &nu_out, &nv_out, work.data(), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(nu_out, 4);
    EXPECT_EQ(nv_out, 2);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(work[at(r, j, i)], before[at(r, i, j)]);
    const double u = 0.3, v = 0.8;
    double p[3], q[3];
    // The exchanged patch at (u, v) must equal the original at (v, u). Both keep the leading size
    // 21 in each direction, whatever their counts.
    mpoca2(&three, &nu_out, &nv_out, work.data(), &three, &room, &room, &u, &v, p);
    mpoca2(&three, &nu, &nv, before.data(), &three, &room, &room, &v, &u, q);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(p[r], q[r], 1e-13);
    // The same call with mode 3 in place of 4 is refused with code 1.
    const int32_t other = 3;
    sinvca(&nu, &nv, work.data(), &other, &nu_out, &nv_out, work.data(), &code);
    EXPECT_EQ(code, 1);
}

} // namespace
