// Two surface pieces: interior minima of curved, flat, crossing and tilted pairs, continua given
// once, and the face filter.
#include <cmath>
#include <tuple>

#include "distance/pair_fixture.h"
#include "distance/surface_pairs.h"

namespace qrk::test {
namespace {

// Builds pairs of surface patches whose closest points are known in closed form, passes them to
// vdsu22 and checks the status, the distance d and the codes listed in lc. Where a single minimum
// is expected, the entries of l1 and l2 are also traced back to their root surface, parameters and
// coordinates. An lc of zero stands for no minimum found, so the tests check status and lc before
// they read the lists.
class SurfacePairTest : public PairTest {
  protected:
    // (u, v, z0 + k (u^2 + v^2)) over [-1, 1]^2.
    int32_t paraboloid(double z0, double k) {
        // Coefficients are xyz triples with the power of u running fastest: counting from 0, k
        // sits in triple 2 for u^2 and triple 6 for v^2.
        return patch(3, 3, 3, {0, 0, z0, 1, 0, 0, 0, 0, k, 0, 1, 0, 0, 0,
                               0, 0, 0,  0, 0, 0, k, 0, 0, 0, 0, 0, 0},
                     {-1, 1, -1, 1});
    }
};

struct SurfaceCase {
    const char* name;
    int32_t p1, p2;
    double dist;
    // Empty when lc must be zero; dist is then not compared.
    std::vector<int32_t> codes;
};

TEST_F(SurfacePairTest, InteriorMinimaAndContinua) {
    // The crossing patch is (0.5, v, u - 0.5), which meets z = 0 along a whole line at u = 0.5.
    // The tilted one has height 1 + u, which is linear, so its closest approach lies on an edge.
    const std::vector<SurfaceCase> cases{
        {"dome over bowl", paraboloid(1, 1), paraboloid(0, -1), 1.0, {1}},
        {"bowl on plane", paraboloid(0, 1), flat_car({-2, 2, -2, 2}), 0.0, {1}},
        {"parallel squares",
         patch(3, 2, 2, {0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0}),
         flat_car(),
         1.0,
         {4, 4, 4}},
        {"crossing squares",
         flat_car(),
         patch(3, 2, 2, {0.5, 0, -0.5, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
         0.0,
         {4, 4, 4}},
        {"tilted square",
         flat_car(),
         patch(3, 2, 2, {0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0}),
         -1.0,
         {}},
    };
    for (const SurfaceCase& c : cases) {
        const PairResult res = call(vdsu22, c.p1, c.p2);
        ASSERT_EQ(res.status, 0) << c.name;
        if (c.codes.empty()) {
            EXPECT_EQ(res.lc, 0) << c.name;
            continue;
        }
        EXPECT_TRUE(near(res.d, c.dist, 1e-4)) << c.name;
        ASSERT_NE(res.lc, 0) << c.name;
        EXPECT_EQ(items(res.lc), c.codes) << c.name;
    }
}

TEST_F(SurfacePairTest, TheDomeOverTheBowlMeetsAtTheVertices) {
    const int32_t dome = paraboloid(1, 1), bowl = paraboloid(0, -1);
    const PairResult res = call(vdsu22, dome, bowl);
    ASSERT_EQ(res.status, 0);
    ASSERT_EQ(count(res.lc), 1);
    int32_t root1 = 0, root2 = 0;
    const auto uv1 = image(items(res.l1)[0], &root1), uv2 = image(items(res.l2)[0], &root2);
    EXPECT_EQ(root1, dome);
    EXPECT_EQ(root2, bowl);
    for (const double t : {uv1[0], uv1[1], uv2[0], uv2[1]})
        EXPECT_TRUE(near(t, 0.0, 1e-6));
    const auto x1 = coords(items(res.l1)[0]), x2 = coords(items(res.l2)[0]);
    EXPECT_TRUE(near(x1[2], 1.0, 1e-9));
    EXPECT_TRUE(near(x2[2], 0.0, 1e-9));
    EXPECT_EQ(call(vdsu22, 0, 0, -1).status, 1);
    EXPECT_EQ(call(vdsu22, dome, line({0, 0, 0}, {1, 0, 0})).status, 5);
}

// The bowl touches z = 0 only at u = v = 0.5, inside the hole. On the hole's rim the height is at
// least (2 * 0.4 - 1)^2 = 0.04, and that boundary minimum is not reported.
TEST_F(SurfacePairTest, AFaceWhoseDomainExcludesTheContactGivesNothing) {
    // The bowl (2u - 1, 2v - 1, (2u - 1)^2 + (2v - 1)^2) on [0, 1]^2, its centre cut out.
    const FacePlane f{
        plane_eca({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {-1, -1, 2}, {2, 0, -4}, {0, 2, -4}};
    const int32_t d = 3, n = 3;
    // Here the power of v runs fastest, unlike in paraboloid: triple 1 is the v term (0, 2, -4),
    // triple 3 the u term.
    const std::vector<double> c{-1, -1, 2, 0, 2, -4, 0, 0, 4, 2, 0, -4, 0, 0,
                                0,  0,  0, 0, 0, 0,  4, 0, 0, 0, 0, 0,  0};
    int32_t eca = 0, st = 0;
    vwreca(&d, &n, &n, c.data(), &eca, &st);
    ASSERT_EQ(st, 0);
    FacePlane bowl = f;
    bowl.eca = eca;
    const int32_t outer = loop(bowl, square(0, 1, 0, 1));
    const int32_t hole = loop(bowl, {{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
    const int32_t face_with_hole = face(bowl, {outer, hole});
    const PairResult res = call(vdsu22, face_with_hole, flat_car({-2, 2, -2, 2}));
    ASSERT_EQ(res.status, 0);
    EXPECT_EQ(res.lc, 0);
    // The same surface without the hole does report the contact, which ties the empty result above
    // to the hole.
    const int32_t whole = face(bowl, {loop(bowl, square(0, 1, 0, 1))});
    const PairResult touching = call(vdsu22, whole, flat_car({-2, 2, -2, 2}));
    ASSERT_EQ(touching.status, 0);
    EXPECT_TRUE(near(touching.d, 0.0, 1e-4));
    EXPECT_EQ(items(touching.lc), std::vector<int32_t>{1});
}

} // namespace
} // namespace qrk::test
