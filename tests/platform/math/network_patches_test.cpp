// The fill's network: blending functions glued across pieces against their closed forms and
// bounds, the Taylor basis of a side without order, and the Boolean sum reproducing surfaces
// from their own boundary data on pieces with their own parameter intervals.
#include "platform/math/network_patches.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "closed_form_checks.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"

namespace qrk::test {
namespace {

// Runs the network's blending kernel mregc0 and its patch kernel mregc1 on inputs whose results
// are known beforehand. The blending tests go through blending and read the piecewise result back
// with glued, so a function cut into pieces can be compared with one formula. The patch tests take
// boundary curves and cross derivatives from a known polynomial surface, pass them through
// pair_groups, put_corners and restricted, and compare the built patch with the surface. Groups
// run side by side and, within a side, by rising derivative order; put_corners relies on that
// order. In the refusal tests the outputs start at marker values, so an unwanted write shows.
constexpr int32_t room = 21;

// Evaluates six ascending coefficients by Horner's rule, from power 5 down, in the piece's own
// parameter w rather than the network parameter.
double blend_value(const double* function, double w) {
    double sum = 0.0;
    for (int c = 5; c >= 0; --c)
        sum = sum * w + function[c];
    return sum;
}

// Holds 36 coefficients a piece, six functions of six, and six bounds a piece, one for each
// function. The status starts at -1, so a call that leaves it alone cannot pass for success.
struct Blending {
    std::vector<double> blend, bounds;
    int32_t status = -1;
};

// The number of pieces is one less than the number of parameters, so a single parameter gives zero
// pieces and empty vectors. The fill value 7.0 is what the refusal test looks for afterwards.
Blending blending(const std::vector<double>& params, int32_t o1, int32_t o2, double a, double b) {
    const int32_t m = static_cast<int32_t>(params.size()) - 1;
    Blending r{std::vector<double>(36 * m, 7.0), std::vector<double>(6 * m, 7.0)};
    const double range[2] = {a, b};
    mregc0(&m, params.data(), &o1, &o2, range, r.blend.data(), r.bounds.data(), &r.status);
    return r;
}

// The value at network parameter u of function (s, k), from the piece that holds u.
double glued(const Blending& r, const std::vector<double>& params, double a, double b, int f,
             double u) {
    // A parameter equal to an inner break stays in the piece before it, and the bound on i keeps
    // the last parameter in the last piece.
    std::size_t i = 1;
    while (i + 1 < params.size() && u > params[i])
        ++i;
    // Carries the position within the piece over to [a, b]. With breaks 0.2 and 0.7 and the
    // interval [2, 5], u = 0.45 lies halfway and gives w = 3.5.
    const double w = a + (u - params[i - 1]) / (params[i] - params[i - 1]) * (b - a);
    // Function (s, k) has index f = 3s + k, so side 0 takes 0 to 2 and side 1 takes 3 to 5.
    return blend_value(&r.blend[36 * (i - 1) + 6 * f], w);
}

TEST(NetworkBlending, CubicHermiteFunctionsGlueAcrossThePieces) {
    // The pieces have unequal lengths and the local interval [2, 5] is neither of unit length nor
    // at the origin, so an error in rescaling shows in the values.
    const std::vector<double> params = {0.0, 0.2, 0.7, 1.0};
    const double a = 2.0, b = 5.0;
    const Blending r = blending(params, 1, 1, a, b);
    ASSERT_EQ(r.status, 0);
    const std::array<std::function<double(double)>, 4> expected = {
        [](double u) { return 2 * u * u * u - 3 * u * u + 1; },
        [](double u) { return u * (1 - u) * (1 - u); },
        [](double u) { return 3 * u * u - 2 * u * u * u; },
        [](double u) { return u * u * (1 - u); }, // -(-1 at u = 1): its slope there is -1
    };
    // Orders 1 and 1 use the value and slope functions of both sides, which leaves indices 2 and 5
    // unused.
    const int functions[4] = {0, 1, 3, 4};
    for (int q = 0; q < 20; ++q) {
        // The samples 0.025, 0.075 and so on fall strictly inside the pieces and miss the breaks
        // 0.2 and 0.7.
        const double u = (q + 0.5) / 20.0;
        for (int f = 0; f < 4; ++f)
            EXPECT_TRUE(close_to(glued(r, params, a, b, functions[f], u), expected[f](u), 1e-14))
                << "function " << functions[f] << " at " << u;
    }
    // Cross order 2 is beyond both orders: no function.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(r.blend[36 * i + 6 * 2 + c], 0.0);
            EXPECT_EQ(r.blend[36 * i + 6 * 5 + c], 0.0);
        }
    // The bounds are the largest absolute values over a piece. Function 1, u(1 - u)^2, still rises
    // on [0, 0.2], so its bound is the end value 0.2 * 0.64 = 0.128.
    EXPECT_TRUE(close_to(r.bounds[1], 0.128, 1e-14));
    // The peak at u = 1/3 lies inside [0.2, 0.7], so looking at the ends alone would miss 1/3 *
    // 4/9 = 4/27.
    EXPECT_TRUE(close_to(r.bounds[6 + 1], 4.0 / 27.0, 1e-14));
    // Past its peak the function falls, so the last piece has its bound at the left end: 0.7 *
    // 0.09 = 0.063.
    EXPECT_TRUE(close_to(r.bounds[12 + 1], 0.063, 1e-14));
    EXPECT_TRUE(close_to(r.bounds[0], 1.0, 1e-15));
    EXPECT_TRUE(close_to(r.bounds[6 + 3], 3 * 0.49 - 2 * 0.343, 1e-14));
    EXPECT_EQ(r.bounds[2], 0.0);
}

TEST(NetworkBlending, ASideWithoutOrderLeavesTheTaylorBasis) {
    // The network starts at 1 rather than 0, so the basis has to be centred on the end that
    // carries the orders: u - 1 from the start, 3 - u from the end.
    const std::vector<double> params = {1.0, 1.5, 3.0};
    const Blending start = blending(params, 1, -1, 0.0, 1.0);
    ASSERT_EQ(start.status, 0);
    const Blending end = blending(params, -1, 2, -1.0, 1.0);
    ASSERT_EQ(end.status, 0);
    // Includes both ends and the inner break 1.5, which glued evaluates at the far end of the
    // first piece.
    for (double u : {1.0, 1.2, 1.5, 2.9, 3.0}) {
        EXPECT_TRUE(close_to(glued(start, params, 0.0, 1.0, 0, u), 1.0, 1e-14));
        EXPECT_TRUE(close_to(glued(start, params, 0.0, 1.0, 1, u), u - 1.0, 1e-14));
        EXPECT_TRUE(close_to(glued(end, params, -1.0, 1.0, 3, u), 1.0, 1e-14));
        EXPECT_TRUE(close_to(glued(end, params, -1.0, 1.0, 4, u), 3.0 - u, 1e-14));
        EXPECT_TRUE(
            close_to(glued(end, params, -1.0, 1.0, 5, u), (3.0 - u) * (3.0 - u) / 2, 1e-14));
        // The side of order -1 has no functions, and its coefficients must be exactly zero, not
        // merely small.
        EXPECT_EQ(glued(end, params, -1.0, 1.0, 0, u), 0.0);
    }
    // On the second piece u - 1 grows up to u = 3, which gives 2. The next check is the mirror
    // case: (3 - u)^2 / 2 on the first piece is largest at u = 1, again 2.
    EXPECT_TRUE(close_to(start.bounds[6 + 1], 2.0, 1e-14));
    EXPECT_TRUE(close_to(end.bounds[5], 2.0, 1e-14));
}

TEST(NetworkBlending, RefusesBadNetworksWithoutWriting) {
    struct Case {
        std::vector<double> params;
        int32_t o1, o2;
        double a, b;
    };
    // In turn: no piece at all, a repeated parameter, an order above 2, an order below -1, a local
    // interval of zero length, falling parameters and a NaN parameter.
    const Case cases[] = {{{0.0}, 1, 1, 0, 1},
                          {{0.0, 0.5, 0.5, 1.0}, 1, 1, 0, 1},
                          {{0.0, 1.0}, 3, 1, 0, 1},
                          {{0.0, 1.0}, 1, -2, 0, 1},
                          {{0.0, 1.0}, 1, 1, 1, 1},
                          {{1.0, 0.0}, 1, 1, 0, 1},
                          {{0.0, std::nan("")}, 1, 1, 0, 1}};
    for (const Case& c : cases) {
        const Blending r = blending(c.params, c.o1, c.o2, c.a, c.b);
        EXPECT_EQ(r.status, 1);
        // The case with one parameter has no pieces and so no element to look at.
        if (!r.blend.empty()) {
            EXPECT_EQ(r.blend[0], 7.0);
        }
    }
}

// A surface S(u, v) = sum c(., i, j) u^i v^j over the network [pu0, pum] x [pv0, pvm], and the
// data of its four sides as the fill hands them to one patch.
struct Surface {
    // Numbers of coefficients, one more than the degrees in u and v.
    int32_t su, sv;
    std::vector<double> c; // packed c(3, su, sv)
};

using Block = std::vector<double>;

// The groups of one pair as whole curves over its own network parameter: direction 1 for the
// first pair (sides u = pu0, u = pum, functions of v), 2 for the second.
std::vector<Block> pair_groups(const Surface& s, int32_t direction, double at0, double at1, int o1,
                               int o2) {
    std::vector<Block> groups;
    // Holding u fixed leaves a curve in v, with sv coefficients; holding v fixed leaves one in u,
    // with su.
    const int32_t three = 3, n = direction == 1 ? s.sv : s.su;
    // An order of -1 lets the inner loop run zero times, so an absent side adds no group.
    for (int side = 0; side < 2; ++side)
        for (int32_t k = 0; k <= (side == 0 ? o1 : o2); ++k) {
            Block g(3 * n);
            int32_t count = 0;
            const double value = side == 0 ? at0 : at1;
            // Takes the k-th derivative across the side as a curve along it, with k = 0 giving the
            // boundary curve itself.
            mexis2(&three, &s.su, &s.sv, s.c.data(), &three, &s.su, &s.sv, &direction, &value, &k,
                   g.data(), &count);
            EXPECT_EQ(count, n);
            // On the far side derivatives are measured inward, against the parameter, so odd
            // orders change sign. This matches the end blending functions, such as u^2 (1 - u),
            // whose own slope at u = 1 is -1.
            if (side == 1 && k % 2 == 1)
                for (double& x : g)
                    x = -x;
            groups.push_back(g);
        }
    return groups;
}

// Fills one pair's half of the corner table with derivatives along the groups at both of their
// ends. The table has 3 * 3 * 3 * 2 * 2 * 2 = 216 entries, and pair 1 begins at 108.
void put_corners(const std::vector<Block>& groups, int pair, double t0, double t1, int o1, int o2,
                 std::vector<double>& corners) {
    const int32_t two = 2, three = 3;
    // Counts through the groups in the order pair_groups pushed them; these loops must keep the
    // same bounds and nesting, or derivatives land under the wrong side and order.
    std::size_t q = 0;
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k <= (side == 0 ? o1 : o2); ++k, ++q) {
            const int32_t n = static_cast<int32_t>(groups[q].size() / 3);
            for (int end = 0; end < 2; ++end) {
                double out[9];
                int32_t status = -1;
                const double t = end == 0 ? t0 : t1;
                mdrvcb(&two, &three, &n, groups[q].data(), &t, out, &status);
                // The far end is also measured inward. Among orders 0 to 2 the first is the odd
                // one, so it alone changes sign.
                for (int j = 0; j < 3; ++j)
                    for (int r = 0; r < 3; ++r)
                        corners[r + 3 * (j + 3 * (k + 3 * (side + 2 * (end + 2 * pair))))] =
                            (end == 1 && j == 1 ? -1.0 : 1.0) * out[r + 3 * j];
            }
        }
}

// The groups restricted to [q0, q1] and written over the piece's own interval, one after the
// other.
Block restricted(const std::vector<Block>& groups, double q0, double q1, const double* local) {
    Block out;
    const int32_t three = 3;
    for (const Block& g : groups) {
        const int32_t n = static_cast<int32_t>(g.size() / 3);
        Block piece(g.size());
        const double interval[2] = {q0, q1};
        int32_t status = -1;
        // Rewrites the curve so that the ends of the local interval give its points at q0 and q1;
        // the number of coefficients stays the same.
        mfmcb2(&three, &n, g.data(), &three, interval, piece.data(), local, &status);
        EXPECT_EQ(status, 0);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

// The pieces in one direction share a single local interval, however long they are in the network.
struct Network {
    std::vector<double> pu, pv;  // network parameters of the U and V pieces
    double ulocal[2], vlocal[2]; // the pieces' own intervals
};

// Builds every patch of the network from S's side data and checks it against S.
void expect_reproduced(const Surface& s, const std::array<int32_t, 4>& o, const Network& net,
                       double tol) {
    // A pair counts as present when at least one of its two sides has an order.
    const bool first = o[0] >= 0 || o[1] >= 0, second = o[2] >= 0 || o[3] >= 0;
    const auto groups_a = pair_groups(s, 1, net.pu.front(), net.pu.back(), o[0], o[1]);
    const auto groups_b = pair_groups(s, 2, net.pv.front(), net.pv.back(), o[2], o[3]);
    std::vector<double> corners(216, 0.0);
    // The first pair's groups are curves in v, so their ends lie at the ends of pv; the second
    // pair's lie at the ends of pu.
    put_corners(groups_a, 0, net.pv.front(), net.pv.back(), o[0], o[1], corners);
    put_corners(groups_b, 1, net.pu.front(), net.pu.back(), o[2], o[3], corners);
    const int32_t mu = static_cast<int32_t>(net.pu.size()) - 1;
    const int32_t mv = static_cast<int32_t>(net.pv.size()) - 1;
    // An absent pair keeps its zero blending functions. The bounds are not checked here, and one
    // vector long enough for the larger direction serves both calls.
    std::vector<double> bu(36 * mu, 0.0), bv(36 * mv, 0.0), bounds(6 * std::max(mu, mv));
    int32_t status = -1;
    if (first) {
        mregc0(&mu, net.pu.data(), &o[0], &o[1], net.ulocal, bu.data(), bounds.data(), &status);
        ASSERT_EQ(status, 0);
    }
    if (second) {
        mregc0(&mv, net.pv.data(), &o[2], &o[3], net.vlocal, bv.data(), bounds.data(), &status);
        ASSERT_EQ(status, 0);
    }
    const int32_t three = 3;
    for (int i = 0; i < mv; ++i)
        for (int j = 0; j < mu; ++j) {
            // An absent pair is passed as one zero coefficient with a count of 1, so its term adds
            // nothing to the patch.
            const Block fa =
                first ? restricted(groups_a, net.pv[i], net.pv[i + 1], net.vlocal) : Block(3, 0.0);
            const Block fb =
                second ? restricted(groups_b, net.pu[j], net.pu[j + 1], net.ulocal) : Block(3, 0.0);
            const int32_t na = first ? s.sv : 1, nb = second ? s.su : 1, two = 2;
            std::vector<double> patch(3 * room * room, 5.0);
            int32_t nu = 0, nv = 0;
            // The U functions come from piece j and the V functions from piece i, while the corner
            // table belongs to the whole network and is the same for the patches of one run.
            mregc1(&na, &nb, o.data(), fa.data(), fb.data(), &two, &bu[36 * j], &bv[36 * i],
                   corners.data(), patch.data(), &nu, &nv, &status);
            ASSERT_EQ(status, 0);
            for (double x : {0.0, 0.3, 0.77, 1.0})
                for (double y : {0.0, 0.45, 1.0}) {
                    // The same fractions x and y give the patch's local parameters and the
                    // surface's network parameters. In the second U piece of the two-piece
                    // network, x = 0.3 gives w = 2.3 and u = 0.58.
                    const double w = net.ulocal[0] + x * (net.ulocal[1] - net.ulocal[0]);
                    const double z = net.vlocal[0] + y * (net.vlocal[1] - net.vlocal[0]);
                    const double u = net.pu[j] + x * (net.pu[j + 1] - net.pu[j]);
                    const double v = net.pv[i] + y * (net.pv[i + 1] - net.pv[i]);
                    double got[3], expected[3];
                    mpoca2(&three, &nu, &nv, patch.data(), &three, &room, &room, &w, &z, got);
                    mpoca2(&three, &s.su, &s.sv, s.c.data(), &three, &s.su, &s.sv, &u, &v,
                           expected);
                    for (int r = 0; r < 3; ++r)
                        EXPECT_TRUE(close_to(got[r], expected[r], tol))
                            << "patch (" << i << ", " << j << ") at (" << u << ", " << v << ")";
                }
        }
}

// The sines give repeatable coefficients of mixed sign, at most 1 in size, that differ between
// components and between the two directions.
Surface surface(int32_t su, int32_t sv) {
    Surface s{su, sv, std::vector<double>(3 * su * sv)};
    for (int i = 0; i < su; ++i)
        for (int j = 0; j < sv; ++j)
            for (int r = 0; r < 3; ++r)
                s.c[r + 3 * (i + su * j)] = std::sin(1.3 + 0.9 * r + 0.7 * i - 0.4 * j * (r + 1));
    return s;
}

// The size of S's values over the network: sum |c(., i, j)| max|u|^i max|v|^j.
double size(const Surface& s, const Network& net) {
    // The largest |u| on an interval is at one of its ends, so the inner breaks need no look. The
    // sum also runs over the three components and thus bounds each of them.
    const double u = std::max(std::abs(net.pu.front()), std::abs(net.pu.back()));
    const double v = std::max(std::abs(net.pv.front()), std::abs(net.pv.back()));
    double sum = 0.0;
    for (int i = 0; i < s.su; ++i)
        for (int j = 0; j < s.sv; ++j)
            for (int r = 0; r < 3; ++r)
                sum += std::abs(s.c[r + 3 * (i + s.su * j)]) * std::pow(u, i) * std::pow(v, j);
    return sum;
}

TEST(NetworkPatches, BooleanSumReproducesWhatItsBlendingHolds) {
    // One patch over the unit square to 1e-12; pieces with their own intervals over a wider
    // network to 1e-13 of the size of the surface's values there.
    const Network unit{{0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}, {0.0, 1.0}};
    const Network pieces{{0.0, 0.4, 1.0}, {-1.0, 0.5, 2.0}, {2.0, 3.0}, {-1.0, 1.0}};
    struct Case {
        Surface s;
        std::array<int32_t, 4> orders;
    };
    // Orders p and q of a pair hold p + q + 2 coefficients: 1 and 1 give the 4 of a cubic, 0 and 0
    // the 2 of a line. With the second pair absent v is not limited, since the side curves carry
    // it whole.
    const Case cases[] = {
        {surface(4, 4), {1, 1, 1, 1}},
        {surface(4, 4), {2, 2, 2, 2}},
        {surface(2, 2), {0, 0, 0, 0}},
        // Quadratic in u, the second pair absent: the patch is P_u alone.
        {surface(3, 5), {1, 0, -1, -1}},
        // Mixed orders: cubic in u from (2, 0), quadratic in v from (1, 0).
        {surface(4, 3), {2, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "orders " << c.orders[0] << c.orders[1] << c.orders[2] << c.orders[3]);
        expect_reproduced(c.s, c.orders, unit, 1e-12);
        expect_reproduced(c.s, c.orders, pieces, 1e-13 * size(c.s, pieces));
    }
}

TEST(NetworkPatches, ExchangingThePairsTransposesThePatch) {
    // Data of no one surface: the two pairs disagree at the corners, the mean settles them.
    const std::array<int32_t, 4> o = {1, 2, 0, 1};
    const int32_t na = 5, nb = 4, two = 2;
    // Orders 1 and 2 make 2 + 3 = 5 groups for the first pair, and 0 and 1 make 1 + 2 = 3 for the
    // second.
    std::vector<double> fa(3 * na * 5), fb(3 * nb * 3), corners(216);
    for (std::size_t k = 0; k < fa.size(); ++k)
        fa[k] = std::cos(0.3 * static_cast<double>(k));
    for (std::size_t k = 0; k < fb.size(); ++k)
        fb[k] = std::sin(0.7 * static_cast<double>(k) + 1);
    for (std::size_t k = 0; k < corners.size(); ++k)
        corners[k] = std::sin(1.1 * static_cast<double>(k));
    std::vector<double> bu(36), bv(36), bounds(12);
    const std::vector<double> pu = {0.0, 0.3, 1.0}, pv = {0.0, 1.0};
    const double ulocal[2] = {0.0, 1.0}, vlocal[2] = {-1.0, 2.0};
    int32_t status = -1;
    const int32_t mu = 2, mv = 1;
    std::vector<double> bu_all(72);
    mregc0(&mu, pu.data(), &o[0], &o[1], ulocal, bu_all.data(), bounds.data(), &status);
    // Takes the second of the two U pieces, so the patch under test does not begin at the start of
    // the network.
    std::copy(bu_all.begin() + 36, bu_all.end(), bu.begin());
    mregc0(&mv, pv.data(), &o[2], &o[3], vlocal, bv.data(), bounds.data(), &status);
    ASSERT_EQ(status, 0);
    std::vector<double> patch(3 * room * room), swapped(3 * room * room);
    int32_t nu = 0, nv = 0, su = 0, sv = 0;
    mregc1(&na, &nb, o.data(), fa.data(), fb.data(), &two, bu.data(), bv.data(), corners.data(),
           patch.data(), &nu, &nv, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(nu, 5); // max(nB, 1 + 2 + 2)
    EXPECT_EQ(nv, 5); // max(nA, 0 + 1 + 2)
    std::vector<double> exchanged(216);
    // Each pair owns 108 consecutive corner entries, so exchanging the pairs swaps the halves and
    // leaves the order within them alone.
    for (int k = 0; k < 108; ++k) {
        exchanged[k] = corners[k + 108];
        exchanged[k + 108] = corners[k];
    }
    const std::array<int32_t, 4> exchanged_orders = {o[2], o[3], o[0], o[1]};
    mregc1(&nb, &na, exchanged_orders.data(), fb.data(), fa.data(), &two, bv.data(), bu.data(),
           exchanged.data(), swapped.data(), &su, &sv, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(su, nv);
    EXPECT_EQ(sv, nu);
    // Compares the whole room with i and j exchanged, so the entries beyond the counts must agree
    // as well.
    for (int i = 0; i < room; ++i)
        for (int j = 0; j < room; ++j)
            for (int r = 0; r < 3; ++r)
                EXPECT_TRUE(
                    close_to(swapped[r + 3 * (j + room * i)], patch[r + 3 * (i + room * j)], 1e-14))
                    << i << " " << j << " " << r;
}

TEST(NetworkPatches, RefusesBadPatchesWithoutWriting) {
    struct Case {
        std::array<int32_t, 4> o;
        int32_t na, nb, two;
    };
    // One argument is wrong in each case: no pair present, an order above 2, a count of 0, a count
    // above the room of 21, and a 3 where the other tests pass 2.
    const Case cases[] = {{{-1, -1, -1, -1}, 4, 4, 2},
                          {{3, 1, 1, 1}, 4, 4, 2},
                          {{1, 1, 1, 1}, 0, 4, 2},
                          {{1, 1, 1, 1}, 4, 22, 2},
                          {{1, 1, 1, 1}, 4, 4, 3}};
    // Leaves space for six groups of 21 coefficients, the most that two sides of order 2 can need.
    const std::vector<double> data(3 * 21 * 6, 1.0), blocks(36, 0.5), corners(216, 0.0);
    for (const Case& c : cases) {
        std::vector<double> patch(3 * room * room, 5.0);
        // The status starts at 0, so the expected 1 must have been written by the call.
        int32_t nu = -4, nv = -4, status = 0;
        mregc1(&c.na, &c.nb, c.o.data(), data.data(), data.data(), &c.two, blocks.data(),
               blocks.data(), corners.data(), patch.data(), &nu, &nv, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(patch[0], 5.0);
        EXPECT_EQ(nu, -4);
    }
}

} // namespace
} // namespace qrk::test
