// Coefficient blocks: sums, parameter changes, box remaps, law products and control points,
// checked against closed forms, and the size checks that keep callers inside the work areas.
#include "composite/coefficient_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "eval/eval_fixture.h"
#include "pile/readers.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

// Feeds small hand-worked coefficient arrays to the block routines and compares the results with
// closed forms. The arrays are flat with the component index fastest, so coefficient k of a block
// of dimension d starts at d * k. Arguments go by pointer, and some blocks and counts are both
// input and output, so later calls in a test may work on what earlier ones left. Refusal cases
// check that outputs keep their old values, and several also search the message trace for the
// routine's name with a positive status, where any earlier matching entry counts too.
bool reported(std::string_view name) {
    for (const auto& r : db::message_trace())
        if (r.name == name && r.status > 0)
            return true;
    return false;
}

class CoefficientBlocksTest : public EvalTest {};

TEST_F(CoefficientBlocksTest, SumsPadTheShorterBlock) {
    const int32_t d = 2;
    const std::vector<double> a{1, 2, 3, 4};
    // Only the first two coefficients have a partner in a: (10, 20) + (1, 2) gives (11, 22), while
    // the last two pass through unchanged.
    std::vector<double> b{10, 20, 30, 40, 50, 60, 70, 80};
    int32_t na = 2, nb = 4;
    stfcrb1(&d, a.data(), &na, b.data(), &nb);
    EXPECT_EQ(nb, 4);
    EXPECT_EQ(b, (std::vector<double>{11, 22, 33, 44, 50, 60, 70, 80}));

    // The sum is written back into c and its count grows from 1 to 4, so c needs room for the
    // longer block, 2 * 4 values, before the call.
    std::vector<double> c(8, 0.0);
    c[0] = 1;
    c[1] = 1;
    int32_t nc = 1, nlong = 4;
    somcrb(&d, b.data(), &nlong, c.data(), &nc);
    EXPECT_EQ(nc, 4);
    EXPECT_EQ(c, (std::vector<double>{12, 23, 33, 44, 50, 60, 70, 80}));

    // Mode 2 subtracts and mode 1 adds, both into the last block. Subtracting equal blocks gives
    // zeros but keeps the count at 4, so the addition that follows starts from four zero
    // coefficients and must give b back.
    std::vector<double> self = b;
    int32_t ns = 4;
    const int32_t minus = 2;
    s3dcrb(&d, b.data(), &nlong, self.data(), &ns, &minus);
    EXPECT_EQ(ns, 4);
    EXPECT_EQ(self, std::vector<double>(8, 0.0));
    const int32_t plus = 1;
    s3dcrb(&d, b.data(), &nlong, self.data(), &ns, &plus);
    EXPECT_EQ(self, b);
}

TEST_F(CoefficientBlocksTest, SumsRefuseBlocksBeyondTheirWorkArea) {
    const int32_t d = 3;
    // Both arrays really hold 22 coefficients of dimension 3, so it is the declared count of 22,
    // not a short buffer, that the calls have to refuse.
    std::vector<double> a(66, 1.0), b(66, 2.0);
    int32_t na = 22, nb = 1;
    stfcrb1(&d, a.data(), &na, b.data(), &nb);
    EXPECT_EQ(nb, 1);
    EXPECT_EQ(b, std::vector<double>(66, 2.0));
    EXPECT_TRUE(reported("STFCRB1"));
    const int32_t mode = 1;
    s3dcrb(&d, a.data(), &na, b.data(), &nb, &mode);
    EXPECT_TRUE(reported("S3DCRB"));
    somcrb(&d, a.data(), &na, b.data(), &nb);
    EXPECT_TRUE(reported("SOMCRB"));
    const int32_t zero = 0;
    // The count goes back to an accepted size so that the zero dimension is the only thing left to
    // refuse.
    na = 2;
    stfcrb1(&zero, a.data(), &na, b.data(), &nb);
    EXPECT_EQ(b, std::vector<double>(66, 2.0));
}

TEST_F(CoefficientBlocksTest, GridSumFillsTheSmallerExtentWithZeros) {
    // The result starts at -1, so a zero read from it later must have been written by the call.
    std::vector<double> g1(3 * 21 * 21, 0.0), g2(3 * 21 * 21, 0.0), g(3 * 21 * 21, -1.0);
    // Grids are stored with fixed extents of 21 in u whatever the sizes in use, so (e, i, j) lies
    // at e + 3 * (i + 21 * j).
    const auto at = [](int e, int i, int j) { return e + 3 * (i + 21 * j); };
    g1[at(0, 0, 0)] = 1;
    g1[at(1, 1, 0)] = 2;
    g2[at(2, 0, 2)] = 5;
    g2[at(0, 0, 0)] = 4;
    const int32_t m1 = 2, p1 = 1, m2 = 1, p2 = 3;
    int32_t m = 0, p = 0;
    somcar(&m1, &p1, g1.data(), &m2, &p2, g2.data(), &m, &p, g.data());
    // The result takes the larger extent in each direction, max(2, 1) by max(1, 3). At (0, 0) both
    // grids contribute, 1 + 4 = 5; the other terms come from one grid alone.
    EXPECT_EQ(m, 2);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(g[at(0, 0, 0)], 5);
    EXPECT_EQ(g[at(1, 1, 0)], 2);
    EXPECT_EQ(g[at(2, 0, 2)], 5);
    EXPECT_EQ(g[at(0, 1, 2)], 0); // outside G2's extent in u, outside G1's in v

    const int32_t big = 22;
    // The sizes are reset because the first call left 2 and 3 in them; m still being 0 shows that
    // the refused call wrote no size.
    m = p = 0;
    somcar(&big, &p1, g1.data(), &m2, &p2, g2.data(), &m, &p, g.data());
    EXPECT_EQ(m, 0);
    EXPECT_TRUE(reported("SOMCAR"));
}

TEST_F(CoefficientBlocksTest, ParameterChangeClosedForms) {
    // C(t) = t on [0, 1] written over s in [2, 4].
    const int32_t d = 3, n = 2;
    const std::vector<double> c{0, 0, 0, 1, 1, 1};
    const double t0 = 0, t1 = 1, s0 = 2, s1 = 4;
    std::vector<double> out(6, 0.0);
    // Forward maps s0 to t0, so t = (s - 2) / 2 = -1 + 0.5 s. Backward maps s0 to t1, so t = (4 -
    // s) / 2 = 2 - 0.5 s.
    const int32_t forward = 1, backward = -1;
    stfcrb2(&d, c.data(), &n, &t0, &t1, &s0, &s1, &forward, out.data());
    EXPECT_TRUE(near(out[0], -1.0, 1e-15));
    EXPECT_TRUE(near(out[3], 0.5, 1e-15));
    stfcrb2(&d, c.data(), &n, &t0, &t1, &s0, &s1, &backward, out.data());
    EXPECT_TRUE(near(out[0], 2.0, 1e-15));
    EXPECT_TRUE(near(out[3], -0.5, 1e-15));

    // A cubic re-expressed in place keeps its values: D(s) = C(t(s)).
    std::vector<double> cubic{1, 0, 0, 2, 1, 0, -1, 0, 1, 0.5, 0, 0};
    // The call below uses the same array for input and output, so the old coefficients are kept
    // here for the comparison.
    const std::vector<double> original = cubic;
    const int32_t n4 = 4;
    const double a0 = -1, a1 = 3, b0 = 0, b1 = 1;
    stfcrb2(&d, cubic.data(), &n4, &a0, &a1, &b0, &b1, &forward, cubic.data());
    for (double s : {0.0, 0.3, 1.0}) {
        // With the interval [-1, 3] over [0, 1] this is t = -1 + 4 s, so s = 0.3 is compared at t
        // = 0.2.
        const double t = a0 + s * (a1 - a0);
        for (int e = 0; e < 3; ++e) {
            double want = 0, got = 0;
            // Horner evaluation from the highest power down, with the old block at t and the new
            // one at s.
            for (int k = 3; k >= 0; --k) {
                want = want * t + original[e + 3 * k];
                got = got * s + cubic[e + 3 * k];
            }
            EXPECT_TRUE(near(got, want, 1e-12)) << "s=" << s << " e=" << e;
        }
    }

    // A new interval of zero length leaves no scale to divide by. The call is refused and the 7.0
    // fill survives.
    const double same = 2;
    out.assign(6, 7.0);
    stfcrb2(&d, c.data(), &n, &t0, &t1, &same, &same, &forward, out.data());
    EXPECT_EQ(out, std::vector<double>(6, 7.0));
    EXPECT_TRUE(reported("STFCRB2"));
}

TEST_F(CoefficientBlocksTest, BoxRemapOfAPlaneCurve) {
    const int32_t eq = equation(2, {0, 0, 1, 1});
    // Boxes are ordered min and max in x, then min and max in y. The line (t, t) therefore becomes
    // (10 + 10 t, 2 t), stored as 10, 0, 10, 2.
    const std::vector<double> source{0, 1, 0, 1}, target{10, 20, 0, 2};
    const double tol = 1e-6;
    int32_t result = 0, st = -9;
    mfmgck(source.data(), target.data(), &tol, &eq, &result, &st);
    ASSERT_EQ(st, 0);
    std::vector<double> c(4, 0.0);
    int32_t d = 0, n = 0;
    vrdecb(&result, &d, &n, c.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(c, (std::vector<double>{10, 0, 10, 2}));

    struct Case {
        std::vector<double> source;
        int32_t label;
        int32_t status;
    };
    const int32_t space = equation(3, {0, 0, 0, 1, 1, 1});
    const int32_t crb = line({0, 0}, {1, 1});
    // Status 1 is a source box with no width in x, 2 a label that is 0 or names a curve instead of
    // an equation, and 3 an equation of dimension 3.
    for (const Case& k : {Case{{0, 0, 0, 1}, eq, 1}, Case{{0, 1, 0, 1}, crb, 2},
                          Case{{0, 1, 0, 1}, 0, 2}, Case{{0, 1, 0, 1}, space, 3}}) {
        result = 0;
        mfmgck(k.source.data(), target.data(), &tol, &k.label, &result, &st);
        EXPECT_EQ(st, k.status);
        EXPECT_EQ(result, 0);
    }
    EXPECT_TRUE(reported("MFMGKC"));
}

TEST_F(CoefficientBlocksTest, ControlPointsOfALinearGrid) {
    // P00 = p, P10 = q, P01 = w, P11 = 0: the corners p, p + q, p + w, p + q + w.
    const int32_t l = 2, nu = 2, nv = 2;
    // Coefficients run over u first, then v, so the four triples are P00, P10, P01 and P11.
    const std::vector<double> grid{1, 2, 3, 10, 0, 0, 0, 20, 0, 0, 0, 0};
    std::vector<double> out(12, 0.0);
    int32_t st = -1;
    mpcpy3(&l, &nu, &nv, grid.data(), out.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 11, 2, 3, 1, 22, 3, 11, 22, 3}));

    // u^2 over [0, 1] has the Bezier control points 0, 0, 1.
    const int32_t l3 = 3, n3 = 3, n1 = 1;
    // Here the three coefficients run along u with a single column in v, and only the x component
    // of the u^2 term is set.
    const std::vector<double> square{0, 0, 0, 0, 0, 0, 1, 0, 0};
    std::vector<double> poles(9, -1.0);
    mpcpy3(&l3, &n3, &n1, square.data(), poles.data(), &st);
    EXPECT_EQ(poles, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 0, 0}));

    // Both calls ask for more rows in u than the first extent holds, 2 against 1 and 62 against 2.
    // Each gives status 10 and leaves the 5.0 fill alone.
    const int32_t short_l = 1, too_many = 62;
    out.assign(12, 5.0);
    mpcpy3(&short_l, &nu, &nv, grid.data(), out.data(), &st);
    EXPECT_EQ(st, 10);
    mpcpy3(&l, &too_many, &nv, grid.data(), out.data(), &st);
    EXPECT_EQ(st, 10);
    EXPECT_EQ(out, std::vector<double>(12, 5.0));
}

TEST_F(CoefficientBlocksTest, AffineLawOnACurve) {
    // R(s) = identity, T(s) = T0 + T1 s, P(t) of 3 coefficients.
    const int32_t l = 21, nr = 1, nt = 2, np = 3;
    const std::vector<double> r{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::vector<double> t{1, 1, 1, 4, 5, 6};
    const std::vector<double> p{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<double> grid(3 * 21 * 2, -1.0);
    int32_t rows = 0, columns = 0;
    vlsblc(&l, &nr, r.data(), &nt, t.data(), &np, p.data(), &rows, &columns, grid.data());
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 2);
    // Index i is the power of t and k the power of s. With R constant, the grid is P(t) + T0 + T1
    // s, which has no term in both t and s.
    const auto at = [](int e, int i, int k) { return e + 3 * (i + 21 * k); };
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(grid[at(e, 0, 0)], p[e] + t[e]);
        EXPECT_EQ(grid[at(e, 1, 0)], p[3 + e]);
        EXPECT_EQ(grid[at(e, 0, 1)], t[3 + e]);
        EXPECT_EQ(grid[at(e, 1, 1)], 0.0);
        EXPECT_EQ(grid[at(e, 2, 1)], 0.0);
    }

    // An extent of 2 cannot hold the three rows of P, and rows keeps its -1.
    const int32_t small_l = 2;
    rows = columns = -1;
    vlsblc(&small_l, &nr, r.data(), &nt, t.data(), &np, p.data(), &rows, &columns, grid.data());
    EXPECT_EQ(rows, -1);
    EXPECT_TRUE(reported("VLSBLC"));
}

TEST_F(CoefficientBlocksTest, GeneralLawProduct) {
    // Two laws of dimension 2: A_0(s) = (1, 0) + (0, 1) s, A_1(s) = (2, 2); b_0(t) = t,
    // b_1(t) = 1.
    const int32_t d = 2, n = 2, l = 3, q = 2, r = 2;
    // The order is component, law, then power of s: A_0 and A_1 at s^0, then both at s^1. The
    // product is A_0 t + A_1 = (2 + t, 2 + t s), which gives the entries checked below.
    const std::vector<double> a{1, 0, 2, 2, 0, 1, 0, 0};
    const std::vector<double> b{0, 1, 1, 0};
    std::vector<double> grid(2 * 3 * 2, -1.0);
    int32_t rows = 0, columns = 0;
    vlsblc1(&d, &n, &l, &q, a.data(), &r, b.data(), &rows, &columns, grid.data());
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    const auto at = [](int e, int i, int k) { return e + 2 * (i + 3 * k); };
    EXPECT_EQ(grid[at(0, 0, 0)], 2); // constant in t: A_1
    EXPECT_EQ(grid[at(1, 0, 0)], 2);
    EXPECT_EQ(grid[at(0, 1, 0)], 1); // t: A_0 constant
    EXPECT_EQ(grid[at(1, 1, 1)], 1); // t s: A_0's s term
    EXPECT_EQ(grid[at(0, 2, 0)], 0); // cleared row beyond r

    // Dimension 4 is refused before any size is written, so rows stays at -1.
    const int32_t d4 = 4;
    rows = -1;
    vlsblc1(&d4, &n, &l, &q, a.data(), &r, b.data(), &rows, &columns, grid.data());
    EXPECT_EQ(rows, -1);
    EXPECT_TRUE(reported("VLSBLC1"));
}

} // namespace
} // namespace qrk::test
