// The 3D curve operator on surfaces: a contour on G as a database grid (one to one, within
// ACSPACRB, the pile left as it was), the refused inputs, and a contour that needs more curves
// than it has elements on a grid and on a FOG face.
#include "topology/surface_curve_operators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval/dispatch.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/pile_to_db.h"
#include "pile/store.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

// Builds contours in the (u, v) plane of G and measures the 3D curve obtained from them. On G, u
// is x and v is y, so the exact answer at any t is known from height().
class SurfaceCurveOperatorsTest : public DatabaseCurvesTest {
  protected:
    // (t, v0 + slope t) for t from 0.2 to 1.8, in two elements cut at u = 1.
    int32_t contour(double v0, double slope, double gap = 0.0) {
        if (gap == 0.0)
            return db_curve(2, {{0, v0, 1, slope}, {0, v0, 1, slope}}, {0.2, 1.0, 1.8});
        // The gap shifts u on the second element only. With 0.1 the first element ends at u = 1
        // and the second starts at u = 1.1, both at t = 1.
        const int32_t a = curve(2, {0, v0, 1, slope}, 0.2, 1.0);
        const int32_t b = curve(2, {gap, v0, 1, slope}, 1.0, 1.8);
        return db(composite({0.2, 1.0, 1.8}, {a, b}));
    }
    // Compares points at equal t, so a result that follows the right path with another parameter
    // also counts as a deviation. At least two samples are needed, since the step divides by
    // samples - 1; both ends of [0.2, 1.8] are then included.
    double largest_gap(int32_t result, double v0, double slope, int samples) {
        const int32_t space = to_pile(result);
        double worst = 0.0;
        const double tol = 1e-12;
        for (int k = 0; k < samples; ++k) {
            const double t = 0.2 + 1.6 * k / (samples - 1.0), v = v0 + slope * t;
            std::array<double, 18> p{};
            int32_t st = 0;
            sposcr(&space, &t, &tol, p.data(), &st);
            EXPECT_EQ(st, 0);
            // The first three values from sposcr are the position.
            worst = std::max(worst, std::hypot(p[0] - t, p[1] - v, p[2] - height(t, v)));
        }
        return worst;
    }
};

TEST_F(SurfaceCurveOperatorsTest, AContourOnADatabaseGrid) {
    const int32_t g = db(grid_g()), c = contour(0.5, 0.0), none = 0;
    // Taken after the inputs are built, so that the comparison covers the operator alone.
    const int32_t top = pile::top();
    const int32_t result = wa3drepo(&c, &g, &none);
    EXPECT_EQ(pile::top(), top);
    ASSERT_EQ(wdntypc(result), db::KTDACV);
    EXPECT_EQ(wdnerrc(result), 0);
    // Along v = 0.5 the height is (t * t + 0.25) / 4, a single quadratic in each patch, so the two
    // elements need no further cut.
    EXPECT_EQ(wdnsiz(&result), 2);
    double tolerance = 0.0;
    ASSERT_EQ(tol::read_real("ACSPACRB", &tolerance), 0);
    const double error = largest_gap(result, 0.5, 0.0, 100);
    EXPECT_LE(error, tolerance) << "largest deviation " << error;
}

TEST_F(SurfaceCurveOperatorsTest, RefusedInputs) {
    const int32_t g = db(grid_g()), none = 0;
    const int32_t gap = contour(0.5, 0.0, 0.1);
    EXPECT_EQ(wdnerrc(wa3drepo(&gap, &g, &none)), 1027);
    // A contour must be 2D: a 3D curve is refused with 1022, while a surface in its place gives
    // 101 further down.
    const int32_t space = db_curve(3, {{0, 0, 0, 1, 1, 1}}, {0, 1});
    EXPECT_EQ(wdnerrc(wa3drepo(&space, &g, &none)), 1022);
    const int32_t c = contour(0.5, 0.0);
    const std::array<double, 3> xyz{1, 2, 3};
    int32_t pnt = 0;
    ASSERT_EQ(topology::write_point(3, xyz.data(), &pnt), 0);
    const int32_t point = db(pnt);
    EXPECT_EQ(wdnerrc(wa3drepo(&c, &point, &none)), 102);
    int32_t set = 0;
    // The label has been through wdxpar before the operator receives it, and it is refused with
    // 1500, whereas 0 is accepted as no option set.
    wdopar(&set);
    wdxpar(&set);
    EXPECT_EQ(wdnerrc(wa3drepo(&c, &g, &set)), 1500);
    EXPECT_EQ(wdnerrc(wa3drepo(&g, &g, &none)), 101);
    EXPECT_TRUE(trace_holds("WA3DREPO", 101));
}

TEST_F(SurfaceCurveOperatorsTest, MoreCurvesThanElementsOnAGridAndOnAFogFace) {
    // Straight curves cannot follow (t, 0.3 + 0.2 t) on the paraboloid, which no iso line holds.
    const int32_t acordmax = 2, two = 2;
    ASSERT_EQ(wacnit(&acordmax, &two), 0);
    const int32_t g = db(grid_g()), c = contour(0.3, 0.2), none = 0;
    const int32_t result = wa3drepo(&c, &g, &none);
    ASSERT_EQ(wdntypc(result), db::KTDACV);
    // A negative code accompanies a usable result: the curve is still returned and still has to
    // meet the tolerance.
    EXPECT_EQ(wdnerrc(result), -12019);
    const int32_t n = wdnsiz(&result);
    EXPECT_GT(n, 2);
    double tolerance = 0.0;
    ASSERT_EQ(tol::read_real("ACSPACRB", &tolerance), 0);
    EXPECT_LE(largest_gap(result, 0.3, 0.2, 100), tolerance);

    const int32_t same = db::W_CST_SAME;
    // The face is made from the grid with no boundary curves given.
    const int32_t face = wdlfog(&g, &none, nullptr, &same);
    ASSERT_EQ(wdntypc(face), db::KTCFOG);
    const int32_t on_face = wa3drepo(&c, &face, &none);
    ASSERT_EQ(wdntypc(on_face), db::KTDACV);
    EXPECT_EQ(wdnerrc(on_face), -12019);
    // On a face the result also carries a connection, and through it a 2D image. The image must
    // have as many curves as the 3D result, so the extra cuts have to be made in both.
    const int32_t connections = wdncnxel(&on_face);
    ASSERT_EQ(wdnsiz(&connections), 1);
    int32_t connection = 0;
    wdrlisc(connections, 1, 1, &connection);
    const int32_t images = wdncnxeq(&on_face, &connection);
    ASSERT_EQ(wdnsiz(&images), 1);
    int32_t image = 0;
    wdrlisc(images, 1, 1, &image);
    ASSERT_EQ(wdntypc(image), db::KTDACV);
    EXPECT_EQ(wdnsiz(&image), wdnsiz(&on_face));
    EXPECT_EQ(wdndimc(image), 2);
}

} // namespace
} // namespace qrk::test
