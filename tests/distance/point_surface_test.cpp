// Point against surface piece: feet on flat, tilted and curved patches, the face filter, the
// split in nine on a patch whose box is not the unit square, and the map of its parameters.
#include <cmath>
#include <tuple>

#include "distance/distance_driver.h"
#include "distance/pair_fixture.h"
#include "distance/point_surface.h"
#include "platform/database/codes.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/math/patch_blocks.h"

namespace qrk::test {
namespace {

// Adds a patch evaluator to the pair fixture, so that a test can compare points of a split piece
// with points of the patch it came from.
class PointSurfaceTest : public PairTest {
  protected:
    // S(u, v) of a patch record at (u, v).
    static std::array<double, 3> at(int32_t patch, double u, double v) {
        std::vector<double> c(1323);
        int32_t d = 0, nu = 0, nv = 0, st = 0;
        vrdeca(&patch, &d, &nu, &nv, c.data(), &st);
        // An ASSERT macro cannot be used in a function that returns a value, so a failed read is
        // recorded here and the evaluation still runs.
        EXPECT_EQ(st, 0);
        std::array<double, 3> x{};
        mpoca2(&d, &nu, &nv, c.data(), &d, &nu, &nv, &u, &v, x.data());
        return x;
    }
};

TEST_F(PointSurfaceTest, FeetOnFlatTiltedAndCurvedPatches) {
    const double s = 1.0 / std::sqrt(2.0);
    // The plane through the origin spanned by (s, 0, s) and (0, 1, 0), normal (-s, 0, s).
    const int32_t tilted = patch(3, 2, 2, {0, 0, 0, s, 0, s, 0, 1, 0, 0, 0, 0});
    // The paraboloid z = u^2 + v^2 over [-1, 1]^2; (0, 0, -2) is nearest its vertex.
    const int32_t bowl = patch(
        3, 3, 3, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {-1, 1, -1, 1});
    using Case = std::tuple<int32_t, std::vector<double>, double, double, double>;
    // Each point is a known foot plus a step along the normal. For the tilted plane, S(0.5, 0.25)
    // = (0.5 s, 0.25, 0.5 s), and half the normal (-s, 0, s) leads to (0, 0.25, s), at distance
    // 0.5.
    for (const auto& [surface, point, dist, u, v] :
         {Case{flat_car(), {0.5, 0.5, 1}, 1.0, 0.5, 0.5},
          Case{tilted, {0.5 * s - 0.5 * s, 0.25, 0.5 * s + 0.5 * s}, 0.5, 0.5, 0.25},
          Case{bowl, {0, 0, -2}, 2.0, 0.0, 0.0}}) {
        // The surface is the second piece of the pair, so its solution points are read from l2;
        // the tests that pass the face first read l1.
        const PairResult res = call(vdsu02, pnt(point), surface);
        ASSERT_EQ(res.status, 0) << surface;
        EXPECT_TRUE(near(res.d, dist, 1e-9)) << surface;
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{1}) << surface;
        int32_t root = 0;
        const auto uv = image(items(res.l2)[0], &root);
        EXPECT_EQ(root, surface);
        // The distance hardly sees a small error in the foot: 1e-6 off on the flat patch changes a
        // distance of 1 by about 5e-13. The parameters therefore need their own check.
        EXPECT_TRUE(near(uv[0], u, 1e-6)) << surface;
        EXPECT_TRUE(near(uv[1], v, 1e-6)) << surface;
    }
}

TEST_F(PointSurfaceTest, AFootOutsideTheFaceDomainGivesNothing) {
    const int32_t face = holed_face();
    // The foot (0.5, 0.5) falls in the hole. That is not an error: the status stays 0 and no
    // solution list is made.
    const PairResult hole = call(vdsu02, face, pnt({0.5, 0.5, 1}));
    ASSERT_EQ(hole.status, 0);
    EXPECT_EQ(hole.lc, 0);
    const PairResult inside = call(vdsu02, face, pnt({0.2, 0.3, 1}));
    ASSERT_EQ(inside.status, 0);
    EXPECT_TRUE(near(inside.d, 1.0, 1e-9));
    EXPECT_EQ(items(inside.lc), std::vector<int32_t>{1});
    // A segment in place of the point is refused with status 5.
    EXPECT_EQ(call(vdsu02, face, line({0, 0, 0}, {1, 0, 0})).status, 5);
}

TEST_F(PointSurfaceTest, AFaceBeyondTheUnitSquareOfItsSupportHasItsFoot) {
    const FacePlane f = flat();
    // The local variable face already hides the fixture's method of that name inside its own
    // initializer, hence this->.
    const int32_t face = this->face(f, {loop(f, square(1, 2, 0, 1))});
    const int32_t point = pnt({1.5, 0.5, 1});
    const PairResult res = call(vdsu02, face, point);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-9));
    ASSERT_EQ(items(res.lc), std::vector<int32_t>{1});
    int32_t root = 0;
    const auto uv = image(items(res.l1)[0], &root);
    EXPECT_EQ(root, face);
    // The image is in the parameters of the support plane, 1.5 and not 0.5 counted from the edge
    // of the domain.
    EXPECT_TRUE(near(uv[0], 1.5, 1e-6));
    EXPECT_TRUE(near(uv[1], 0.5, 1e-6));
    const double tols[2] = {1e-6, 1e-6}, dmax = -1.0;
    const int32_t iopt = 0, mode = 0;
    double dmin = -1.0;
    int32_t l1 = -1, l2 = -1, lc = -1, st = -1;
    // The general driver must find the same distance for this pair. The outputs start at -1, so a
    // value left unwritten fails the checks.
    vdsmg1(&face, &point, tols, &dmax, &iopt, &mode, &dmin, &l1, &l2, &lc, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(dmin, 1.0, 1e-9)) << dmin;
    // Its split covers the domain [1, 2] x [0, 1] in thirds, within the box margin of 1e-3.
    const int32_t zero = 0;
    // A zero second argument asks for the split itself, returned as a list of nine patches.
    const auto pieces = items(SplitPatchInNine(&face, &zero));
    ASSERT_EQ(pieces.size(), 9u);
    const double u0 = real(pieces[0], "DEB_PARAU"), u1 = real(pieces[0], "FIN_PARAU");
    const double v0 = real(pieces[0], "DEB_PARAV"), v1 = real(pieces[0], "FIN_PARAV");
    // The bounds read from piece 0 serve piece 8 too, so this also relies on the pieces sharing
    // one parameter box.
    for (const auto& [k, u, v, x, y] : {std::tuple{0, u0, v0, 1.0, 0.0},
                                        {0, u1, v1, 4.0 / 3.0, 1.0 / 3.0},
                                        {8, u1, v1, 2.0, 1.0}}) {
        const auto p = at(pieces[static_cast<std::size_t>(k)], u, v);
        EXPECT_TRUE(near(p[0], x, 1.5e-3) && near(p[1], y, 1.5e-3))
            << k << ": " << p[0] << " " << p[1];
    }
}

TEST_F(PointSurfaceTest, SplitPiecesMapBackOntoAPatchWithItsOwnBox) {
    // S(u, v) = (u, v, u^2 + u v) over [0.2, 0.8] x [0, 1].
    const int32_t car = patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                              {0.2, 0.8, 0.0, 1.0});
    const int32_t zero = 0;
    const int32_t list = SplitPatchInNine(&car, &zero);
    ASSERT_NE(list, 0);
    const auto pieces = items(list);
    ASSERT_EQ(pieces.size(), 9u);
    for (int32_t k = 0; k < 9; ++k) {
        for (const auto& [up, vp] : {std::pair{0.2, 0.0}, {0.5, 0.3}, {0.8, 1.0}}) {
            const int32_t i = k % 3, j = k / 3;
            // Pieces run along u first, k = 3 j + i, and each keeps the box of the whole patch.
            // For k = 5 at (0.5, 0.3), i = 2 and j = 1 give u = 0.2 + 2.5 * 0.2 = 0.7 and v = 1.3
            // / 3.
            const double u = 0.2 + (i + (up - 0.2) / 0.6) * 0.2, v = (j + vp) / 3.0;
            const auto on_piece = at(pieces[static_cast<std::size_t>(k)], up, vp);
            const auto on_patch = at(car, u, v);
            for (int e = 0; e < 3; ++e)
                EXPECT_TRUE(near(on_piece[e], on_patch[e], 1e-12)) << k << " " << e;
            const std::array<double, 2> local{up, vp};
            const int32_t two = 2;
            const int32_t in = wdlflt(&two, local.data());
            // A nonzero second argument is a list of parameters on a piece, and the result lists
            // the matching ones on the split patch. All 27 calls follow a single split, so mapping
            // must not disturb what is kept of it.
            const int32_t out = SplitPatchInNine(&pieces[static_cast<std::size_t>(k)], &in);
            ASSERT_NE(out, 0);
            std::array<double, 2> mapped{};
            const int32_t first = 1;
            wdrflt(&out, &first, &two, mapped.data());
            EXPECT_TRUE(near(mapped[0], u, 1e-15));
            EXPECT_TRUE(near(mapped[1], v, 1e-15));
        }
    }
    // A patch that is not a piece of the last split.
    const std::array<double, 2> local{0.5, 0.5};
    const int32_t two = 2;
    const int32_t in = wdlflt(&two, local.data());
    // The split patch is not one of its own pieces, so the answer is 0 instead of a list.
    EXPECT_EQ(SplitPatchInNine(&car, &in), 0);
}

} // namespace
} // namespace qrk::test
