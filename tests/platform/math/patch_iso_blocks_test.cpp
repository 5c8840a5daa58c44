// Derivative blocks, iso curves and repacking, checked against the closed-form partials of a
// non-symmetric 3 x 4 patch.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/curve_blocks.h"
#include "platform/math/patch_iso_blocks.h"

namespace {

// Builds one polynomial patch with known partials, has vderiv form its u and v derivative blocks,
// cuts iso curves through all three blocks with veisov and veisou, and evaluates those curves with
// mpocrb against the closed forms. The other tests pass counts out of range and check that the
// output keeps its fill, and have vlstce repack a block between different U leading sizes. Blocks
// run component first, then power of u, then power of v, so unequal counts in u and v expose a
// mix-up of the two directions.
constexpr double tol = 1e-13;

// S(u, v) = (u + 2 u^2 v, v - u v^3, 3 + u^2 v^2 - v^3), packed c(3, 3, 4).
std::vector<double> patch() {
    // Slot r + 3 (i + 3 j) holds component r of the u^i v^j coefficient: the term 2 u^2 v in x is
    // at(0, 2, 1), index 15.
    std::vector<double> c(3 * 3 * 4, 0.0);
    auto at = [&](int r, int i, int j) -> double& { return c[r + 3 * (i + 3 * j)]; };
    at(0, 1, 0) = 1;
    at(0, 2, 1) = 2;
    at(1, 0, 1) = 1;
    at(1, 1, 3) = -1;
    at(2, 0, 0) = 3;
    at(2, 2, 2) = 1;
    at(2, 0, 3) = -1;
    return c;
}

std::array<double, 3> su(double u, double v) {
    return {1 + 4 * u * v, -v * v * v, 2 * u * v * v};
}
std::array<double, 3> sv(double u, double v) {
    return {2 * u * u, 1 - 3 * u * v * v, 2 * u * u * v - 3 * v * v};
}
std::array<double, 3> s(double u, double v) {
    return {u + 2 * u * u * v, v - u * v * v * v, 3 + u * u * v * v - v * v * v};
}

// The curve holds n coefficients of three reals without padding, so d serves as both dimension and
// leading size.
std::array<double, 3> at_t(int n, const double* curve, double t) {
    std::array<double, 3> p{};
    const int32_t d = 3;
    mpocrb(&d, &n, curve, &d, &t, p.data());
    return p;
}

TEST(PatchIsoBlocks, DerivativeBlocksAndIsoCurvesMatchThePartials) {
    const auto c = patch();
    const int32_t counts[2] = {3, 4}, one = 1, two = 2;
    int32_t cu[2] = {-1, -1}, cv[2] = {-1, -1};
    // Each derivative drops one count in its own direction: (3, 4) becomes (2, 4) for u and (3, 3)
    // for v, which sizes bu and bv. The counts start at -1 so that one left unwritten fails the
    // assertions.
    std::vector<double> bu(3 * 2 * 4), bv(3 * 3 * 3);
    vderiv(counts, c.data(), cu, bu.data(), &one);
    vderiv(counts, c.data(), cv, bv.data(), &two);
    ASSERT_EQ(cu[0], 2);
    ASSERT_EQ(cu[1], 4);
    ASSERT_EQ(cv[0], 3);
    ASSERT_EQ(cv[1], 3);
    struct Block {
        const double* data;
        int32_t nu, nv;
        std::array<double, 3> (*exact)(double, double);
    };
    const Block blocks[] = {{c.data(), 3, 4, s}, {bu.data(), 2, 4, su}, {bv.data(), 3, 3, sv}};
    for (const auto& b : blocks)
        for (const double fixed : {0.0, 0.37, 1.0}) {
            std::array<double, 63> along_u{}, along_v{};
            // Fixing v leaves a curve in u with nu coefficients, fixing u one with nv. For the
            // u-derivative block at v = 0.37, the x component along u is 1 + 1.48 u.
            veisov(&b.nu, &b.nv, b.data, &fixed, along_u.data());
            veisou(&b.nu, &b.nv, b.data, &fixed, along_v.data());
            for (const double t : {0.0, 0.61, 1.0}) {
                const auto pu = at_t(b.nu, along_u.data(), t), eu = b.exact(t, fixed);
                const auto pv = at_t(b.nv, along_v.data(), t), ev = b.exact(fixed, t);
                for (int r = 0; r < 3; ++r) {
                    EXPECT_NEAR(pu[r], eu[r], tol) << "S(., " << fixed << ") at " << t;
                    EXPECT_NEAR(pv[r], ev[r], tol) << "S(" << fixed << ", .) at " << t;
                }
            }
        }
}

TEST(PatchIsoBlocks, RefusedCountsWriteNothing) {
    const auto c = patch();
    const int32_t one = 1, three = 3;
    // One buffer serves all the refused calls, so a single scan at the end catches a write by any
    // of them.
    std::array<double, 63> out;
    out.fill(7.0);
    for (const auto& counts : std::vector<std::array<int32_t, 2>>{{1, 4}, {0, 4}, {22, 4}}) {
        int32_t oc[2] = {-1, -1};
        vderiv(counts.data(), c.data(), oc, out.data(), &one);
        EXPECT_EQ(oc[0], 0);
        EXPECT_EQ(oc[1], 0);
    }
    // The counts are valid here; the refusal comes from direction 3, which is neither u (1) nor v
    // (2).
    int32_t oc[2] = {-1, -1};
    const int32_t counts[2] = {3, 4};
    vderiv(counts, c.data(), oc, out.data(), &three);
    EXPECT_EQ(oc[0], 0);
    const int32_t big = 22, nv = 4;
    const double v = 0.5;
    veisov(&big, &nv, c.data(), &v, out.data());
    for (const double x : out)
        ASSERT_EQ(x, 7.0);
}

TEST(PatchIsoBlocks, RepackingFromTheWorkingLayoutRoundTrips) {
    const auto c = patch();
    const int32_t nu = 3, nv = 4, lead = 21;
    // The filler -9 lies between the used rows, so a copy with the wrong stride would carry it
    // into the result.
    std::vector<double> wide(3 * 21 * 21, -9.0);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            for (int r = 0; r < 3; ++r)
                wide[r + 3 * (i + 21 * j)] = c[r + 3 * (i + nu * j)];
    std::vector<double> packed(c.size(), 0.0);
    vlstce(&nu, &nv, &lead, wide.data(), &nu, packed.data());
    EXPECT_EQ(packed, c);
    // A wider U leading size keeps each row's coefficients and pads the rest with zeros.
    const int32_t lu = 5;
    // Starting from -1 shows that the padding zeros are really written and not just left over.
    std::vector<double> padded(3 * lu * nv, -1.0);
    vlstce(&nu, &nv, &lead, wide.data(), &lu, padded.data());
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < lu; ++i)
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(padded[r + 3 * (i + lu * j)], i < nu ? c[r + 3 * (i + nu * j)] : 0.0);
    // A leading size of 2 cannot hold the three u coefficients of a row, so the output must stay
    // as it was.
    const int32_t small = 2;
    std::vector<double> untouched(c.size(), 4.0);
    vlstce(&nu, &nv, &lead, wide.data(), &small, untouched.data());
    EXPECT_EQ(untouched, std::vector<double>(c.size(), 4.0));
}

} // namespace
