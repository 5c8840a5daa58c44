// The cells of a loop across the seam of a grid closed in U are neighbours, and its gaps there are
// measured across the seam: a tube of three flat patches and one of two curved ones, through the
// loop orientation and the connector face.
#include "topology/loop_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "topology/connector_faces.h"
#include "topology/loop_orientation.h"
#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

class LoopSeamTest : public TrimmedTest {
  protected:
    // A tube of nu patches closed in U: patch i runs from corner i to corner i + 1 (the last back
    // to the first) along A + u D + 4 u (1 - u) B, with z = v.
    struct Tube {
        std::vector<Point> corners, bulges;
        std::vector<int32_t> patches;
    };
    static Tube tube(int32_t nu) {
        Tube t;
        for (int32_t i = 0; i < nu; ++i) {
            const double a = 2.0 * std::numbers::pi * i / nu;
            t.corners.push_back({std::cos(a), std::sin(a), 0.0});
            // Two patches bulge outwards to make a tube; three flat ones make a prism.
            const double m = 2.0 * std::numbers::pi * (i + 0.5) / nu;
            t.bulges.push_back(nu == 2 ? Point{std::cos(m), std::sin(m), 0.0} : Point{0, 0, 0});
        }
        for (int32_t i = 0; i < nu; ++i) {
            const Point& a = t.corners[i];
            const Point& b = t.corners[(i + 1) % nu];
            const Point& q = t.bulges[i];
            std::vector<double> c(18, 0.0);
            for (int e = 0; e < 3; ++e) {
                c[e] = a[e];
                c[3 + e] = b[e] - a[e] + 4 * q[e];
                c[6 + e] = -4 * q[e];
            }
            c[9 + 2] = 1.0;
            t.patches.push_back(patch(3, 2, c));
        }
        return t;
    }
    // The piece of cell (i, 1) from a to b in its unit square, its 3D curve on the tube.
    static Piece on_tube(const Tube& t, int32_t i, Vec2 a, Vec2 b) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const Point& p0 = t.corners[k];
        const Point& p1 = t.corners[(k + 1) % t.corners.size()];
        const Point& q = t.bulges[k];
        const double du = b[0] - a[0], dv = b[1] - a[1];
        std::vector<double> space(9, 0.0);
        for (int e = 0; e < 3; ++e) {
            const double d = p1[e] - p0[e] + 4 * q[e];
            space[e] = p0[e] + d * a[0] - 4 * q[e] * a[0] * a[0];
            space[3 + e] = (d - 8 * q[e] * a[0]) * du;
            space[6 + e] = -4 * q[e] * du * du;
        }
        space[2] += a[1];
        space[5] += dv;
        return {equation(3, space), equation(2, {a[0], a[1], du, dv}), i, 1, 1};
    }
    // The square u in [nu - 0.5, nu + 0.5], v in [0.25, 0.75], counter-clockwise: three sides in
    // the last column, then three in the first.
    static std::vector<Piece> across_seam(const Tube& t) {
        const int32_t nu = static_cast<int32_t>(t.corners.size());
        return {on_tube(t, nu, {0.5, 0.25}, {1, 0.25}),  on_tube(t, 1, {0, 0.25}, {0.5, 0.25}),
                on_tube(t, 1, {0.5, 0.25}, {0.5, 0.75}), on_tube(t, 1, {0.5, 0.75}, {0, 0.75}),
                on_tube(t, nu, {1, 0.75}, {0.5, 0.75}),  on_tube(t, nu, {0.5, 0.75}, {0.5, 0.25})};
    }
};

TEST_F(LoopSeamTest, ALoopAcrossTheSeamIsOrientedAndMeasuredAcrossIt) {
    for (const int32_t nu : {3, 2}) {
        const Tube t = tube(nu);
        const auto loop = across_seam(t);
        const std::vector<int32_t> pieces = table(loop), counts{6};
        const int32_t nv = 1, nl = 1;
        for (const int32_t sense : {1, -1}) {
            double space = -1.0, parameter = -1.0;
            std::vector<int32_t> orders(6, 0);
            int32_t detail = -1, st = -1;
            vorien(&sense, &nu, &nv, t.patches.data(), &nl, counts.data(), pieces.data(), &space,
                   &parameter, orders.data(), &detail, &st);
            ASSERT_EQ(st, 0) << nu << " patches, sense " << sense;
            EXPECT_LE(parameter, 1e-8) << nu << " patches";
            EXPECT_LE(space, 1e-9) << nu << " patches";
            EXPECT_TRUE(cyclic(orders, sense == 1 ? std::vector<int32_t>{1, 2, 3, 4, 5, 6}
                                                  : std::vector<int32_t>{-6, -5, -4, -3, -2, -1}))
                << nu << " patches, sense " << sense;
        }
    }
}

TEST_F(LoopSeamTest, AConnectorFaceAcrossTheSeamGivesTheFacesOfTheDirectCall) {
    for (const int32_t nu : {3, 2}) {
        const Tube t = tube(nu);
        const Surface s = surface(nu, t.patches);
        double space = 1e-3, parameter = 1e-6;
        int32_t envelope = 0, st = -1;
        const int32_t f = face(s.sca, across_seam(t), nu);
        vfogf0(&f, &space, &parameter, &envelope, &st);
        ASSERT_EQ(st, 0) << nu << " patches";
        EXPECT_EQ(parameter, 1e-6) << nu << " patches";
        EXPECT_LE(space, 1e-8) << nu << " patches";
        const Trim direct = trim(nu, 1, {across_seam(t)}, 1e-6, 1e-8, t.patches);
        ASSERT_EQ(direct.status, 0) << nu << " patches";
        const std::vector<int32_t> faces = constituents(envelope);
        ASSERT_EQ(faces.size(), 2u) << nu << " patches";
        double total = 0.0;
        for (const int32_t one : faces) {
            const auto fr = frontiers(one);
            ASSERT_EQ(fr.size(), 1u);
            expect_closed(fr[0]);
            total += area(fr[0]);
        }
        // Half the unit square in each of the two cells.
        EXPECT_NEAR(total, 0.5, 1e-12) << nu << " patches";
    }
}

} // namespace
} // namespace qrk::test
