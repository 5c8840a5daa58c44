// Comparison of composite curves and surfaces, constituent by constituent.
#include "distance/composite_comparison.h"

#include <gtest/gtest.h>

#include <vector>

#include "distance_fixture.h"
#include "pile/readers.h"

namespace qrk::test {
namespace {

// Checks how scmpsc pairs the constituents of one composite curve or surface with those of
// another, or of a plain list. The result is two parallel lists with one entry per constituent of
// the first operand: a code for the kind of match and the 1-based position of its partner in the
// second, both 0 when there is none. The fixture's run unpacks them into Shared, while its
// builders make constituents that share a record, a support, an equation or just their points in
// space. The tests feed these in chosen orders to show which match wins and that a partner is used
// once.
struct Shared {
    int32_t status = -99;
    std::vector<double> codes, positions;
};

class CompositeComparisonTest : public DistanceTest {
  protected:
    Shared run(int32_t a, int32_t b) {
        Shared r;
        int32_t result = -7;
        scmpsc(&a, &b, &result, &r.status);
        // On failure the result label must be reset to 0, and the lists stay empty, so later
        // comparisons of codes cannot pass by accident.
        if (r.status != 0) {
            EXPECT_EQ(result, 0);
            return r;
        }
        const std::vector<int32_t> lists = members(result);
        EXPECT_EQ(lists.size(), 2u);
        for (std::size_t k = 0; k < lists.size(); ++k) {
            int32_t n = 0;
            EXPECT_EQ(pile::read_int(lists[k], "NBR_PARAM", &n), 0);
            // The order of the two lists is fixed: codes first, positions second.
            std::vector<double>& out = k == 0 ? r.codes : r.positions;
            out.resize(static_cast<std::size_t>(n));
            EXPECT_EQ(pile::read_parameters(lists[k], 1, n, out.data()), 0);
        }
        return r;
    }
    // Q(t) = o + t a + t^2 b on [lo, hi].
    int32_t quadratic(const P3& o, const P3& a, const P3& b, double lo = 0.0, double hi = 1.0) {
        return curve(3, {o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2]}, lo, hi);
    }
    // Another CRB on a curve's CBL.
    int32_t on_support(int32_t crb, int32_t orientation) {
        int32_t cbl = 0, other = 0, st = 0;
        EXPECT_EQ(pile::read_int(crb, "IDEN_ASSO", &cbl), 0);
        // The new record refers to the same CBL, so the two curves differ as records but share
        // their support; only the orientation is then written.
        vwrcrb(&cbl, &other, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(pile::write_int(other, "COD_ORIEN", orientation), 0);
        return other;
    }
    int32_t curve_list(const std::vector<int32_t>& curves) {
        const auto n = static_cast<int32_t>(curves.size());
        int32_t lcb = 0, st = 0;
        vwrlcb(&n, curves.data(), &lcb, &st);
        EXPECT_EQ(st, 0);
        return lcb;
    }
    // The tilted bowl (u, v, 0.3 u + u^2 + v^2) with u = k s, over [u0, u1] x [-1, 1] in s.
    int32_t bowl(double k, double u0, double u1) {
        std::vector<double> c(27, 0.0);
        // The coefficient of u^i v^j for coordinate e sits at 3 * (i + 3 * j) + e, with
        // coordinates innermost and powers of u before powers of v.
        const auto put = [&](int i, int j, int e, double v) { c[3 * (i + 3 * j) + e] = v; };
        put(1, 0, 0, k);
        put(1, 0, 2, 0.3 * k);
        // Substituting u = k s turns u^2 into k^2 s^2, so the shape stays the same while the
        // coefficients change with k.
        put(2, 0, 2, k * k);
        put(0, 1, 1, 1.0);
        put(0, 2, 2, 1.0);
        return patch(3, 3, 3, c, {u0, u1, -1, 1});
    }
};

// A tilted space curve of three constituents, each on its own equation.
TEST_F(CompositeComparisonTest, ACompositeCurveSharesEachConstituentWithItself) {
    // Each piece starts where the one before ends: the first runs from the origin to (1, 1, 0.5),
    // the second on to (2, 0, 2.5).
    const int32_t scr =
        composite({0, 1, 2, 3}, {quadratic({0, 0, 0}, {1, 0, 0.5}, {0, 1, 0}),
                                 quadratic({1, 1, 0.5}, {1, -1, 2}, {0, 0, 0}),
                                 quadratic({2, 0, 2.5}, {0.5, 0.5, 0}, {0, -1, 1})});
    const Shared r = run(scr, scr);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.codes, (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(r.positions, (std::vector<double>{1, 2, 3}));
}

TEST_F(CompositeComparisonTest, EachTestFindsItsConstituentAndMatchesItOnce) {
    const P3 o{0.2, -0.4, 1.0}, a{1.0, 0.5, -0.7}, b{0.3, -1.2, 0.9};
    const int32_t twisted = quadratic(o, a, b);
    const int32_t tilted = quadratic({3, 1, 0}, {0.5, 2, 1}, {0, 0, -1});
    const int32_t copied = quadratic({-2, 1, 1}, {1, 1, 1}, {1, 0, 0});
    const int32_t far = quadratic({10, 10, 10}, {1, 0, 0}, {0, 1, 0});
    int32_t equation = 0;
    ASSERT_EQ(pile::read_int(tilted, "IDEN_EQUA", &equation), 0);
    int32_t cbl = 0, crb = 0, st = 0;
    const double lo = 0.25, hi = 0.75;
    // A new CBL on the equation of tilted, limited to [0.25, 0.75], shares the equation but not
    // the support, which separates code 3 from code 2.
    vwrcbl(&equation, &lo, &hi, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    ASSERT_EQ(st, 0);
    // The twisted arc again as Q(2s) on [0, 0.5]: the same points, other coefficients; on
    // [0, 0.2] it covers t in [0, 0.4] only, away from its middle t = 0.5.
    const P3 a2{2 * a[0], 2 * a[1], 2 * a[2]}, b4{4 * b[0], 4 * b[1], 4 * b[2]};
    // Q(2s) doubles the first-order coefficients and multiplies the second-order ones by 4. The
    // middle of twisted, t = 0.5, falls at s = 0.25, inside the limits of whole but beyond the 0.2
    // where part ends.
    const int32_t whole = quadratic(o, a2, b4, 0.0, 0.5);
    const int32_t part = quadratic(o, a2, b4, 0.0, 0.2);
    const int32_t reversed = on_support(twisted, -1);
    const int32_t copy = quadratic({-2, 1, 1}, {1, 1, 1}, {1, 0, 0});
    // Code 1 is the same record, 2 or -2 the same support with equal or opposite orientation, 3
    // the same or equal equation, 10 coincidence in space. In the first case B holds tilted once,
    // so its second occurrence in A gets 0.
    const struct {
        const char* what;
        std::vector<int32_t> a, b;
        std::vector<double> codes, positions;
    } cases[] = {
        {"the same record twice in A, once in B", {tilted, tilted}, {tilted, far}, {1, 0}, {1, 0}},
        {"opposite orientations on one support", {twisted}, {far, reversed}, {-2}, {2}},
        {"the same orientation on one support", {reversed}, {on_support(twisted, -1)}, {2}, {1}},
        {"the same equation record, other limits", {tilted}, {far, crb}, {3}, {2}},
        {"equal coefficients in another record", {copied}, {copy}, {3}, {1}},
        {"coincident only in space", {far, twisted}, {part, whole}, {0, 10}, {0, 2}},
        {"the part away from the middle", {twisted}, {part}, {0}, {0}},
        {"a matched constituent is skipped", {twisted, twisted}, {whole, far}, {10, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        // A composite of n constituents takes n + 1 breaks, here 0, 1, up to n.
        std::vector<double> breaks{0.0};
        for (std::size_t k = 0; k < c.a.size(); ++k)
            breaks.push_back(k + 1.0);
        // The second operand is a plain curve list rather than a composite.
        const Shared r = run(composite(breaks, c.a), curve_list(c.b));
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.codes, c.codes) << c.what;
        EXPECT_EQ(r.positions, c.positions) << c.what;
    }
}

TEST_F(CompositeComparisonTest, GridSurfacesShareRecordsSupportsAndPlaces) {
    // Two halves of one bowl on different equations; the left half again with u = s / 2, s in
    // [-2, 0]: coincident only in space.
    const int32_t left = bowl(1.0, -1, 0), right = bowl(2.0, 0, 0.5);
    const int32_t sca = grid({-1, 0, 1}, {-1, 1}, {left, right});
    const int32_t stretched = bowl(0.5, -2, 0);
    int32_t cal = 0, flipped = 0, lca = 0, st = 0;
    ASSERT_EQ(pile::read_int(right, "IDEN_ASSO", &cal), 0);
    vwrcar(&cal, &flipped, &st);
    ASSERT_EQ(pile::write_int(flipped, "COD_ORIEN", -1), 0);
    // The order is the reverse of the grid's, so the expected positions 2 and 1 cannot come from
    // matching by index.
    const std::vector<int32_t> patches{flipped, stretched};
    const int32_t n = 2;
    vwrlca(&n, patches.data(), &lca, &st);
    ASSERT_EQ(st, 0);
    const Shared r = run(sca, lca);
    ASSERT_EQ(r.status, 0);
    // The left half finds stretched by its points in space, the right half finds flipped on its
    // own support with the opposite orientation.
    EXPECT_EQ(r.codes, (std::vector<double>{10, -2}));
    EXPECT_EQ(r.positions, (std::vector<double>{2, 1}));
    // A plain list is accepted as the first operand too, and each patch meets its own record.
    const Shared self = run(lca, lca);
    EXPECT_EQ(self.codes, (std::vector<double>{1, 1}));
}

TEST_F(CompositeComparisonTest, EntitiesOtherThanTwoCompositesOfOneFamilyAreRefused) {
    const int32_t segment = line({0, 0, 0}, {1, 2, 3});
    const int32_t scr = composite({0, 1}, {segment});
    const int32_t sca = grid({0, 1}, {0, 1}, {flat_car()});
    const struct {
        const char* what;
        int32_t a, b, status;
    } cases[] = {
        {"a curve against a surface", scr, sca, 1},
        {"a surface against a curve", sca, scr, 1},
        {"a constituent for a composite", scr, segment, 1},
        {"label 0", 0, scr, 500},
        {"no record", scr, 999999, 500},
    };
    // Mismatched kinds give status 1, labels without a usable record 500; run also checks that no
    // result label comes back.
    for (const auto& c : cases)
        EXPECT_EQ(run(c.a, c.b).status, c.status) << c.what;
}

} // namespace
} // namespace qrk::test
