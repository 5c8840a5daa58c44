// Shape records: a plane recorded on a surface as its shape and on a curve as its support shape,
// read back; "no plane" clears the plane's label; lines and circles; the defaults of the types
// that hold shapes; refusals.
#include "platform/database/shape_records.h"

#include <gtest/gtest.h>

#include <array>

#include "db_fixture.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/queries.h"

namespace qrk::db::test {
namespace {

// Writes shape information onto curves and patches and reads it back through the attributes it
// leaves there. The fixture's helpers build a fresh curve or patch and fetch one integer
// attribute; the tests then follow the link from the carrier to the label of its plane, line or
// circle. Outcomes are kept as a status on a label, so wdnerrc is asked after a call, and the
// plane test resets that status where an earlier refusal would blur the next result.
class ShapeRecords : public Database {
  protected:
    static int32_t limited_curve() {
        const int32_t dim = 3, n = 2;
        const double c[6] = {0, 0, 0, 1, 0, 0};
        const int32_t eq = wdleq1(&dim, &n, c);
        const double u0 = 0, u1 = 1;
        return wdllcv(&u0, &u1, &eq);
    }
    static int32_t limited_patch() {
        const int32_t dim = 3, n = 2;
        const double c[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
        const int32_t eq = wdleq2(&dim, &n, &n, c);
        const double r[2] = {0, 1};
        return wdllpa(r, r, &eq);
    }
    static int32_t attr(int32_t label, int32_t number) {
        // The seed -99 differs from the defaults 0 and -1, so a read that stores nothing cannot
        // pass for a default.
        int32_t v = -99;
        wriattc(label, number, &v);
        return v;
    }
};

TEST_F(ShapeRecords, PlaneOnSurfaceAndOnCurve) {
    const double p[3] = {1, 2, 3}, n[3] = {0, 0.6, 0.8};
    for (const int32_t label : {limited_patch(), limited_curve()}) {
        // A patch records its plane as the shape, a curve as the support shape; this flag picks
        // the query and the link attribute to check.
        const bool surface = wdntypc(label) == db::KTDLPA;
        // Defaults: -1, 0, -1, 0 and no box.
        EXPECT_EQ(wdnshp(&label), -1);
        EXPECT_EQ(wdnsps(&label), -1);
        EXPECT_EQ(attr(label, db::W_LBL_SHAPE), 0);
        EXPECT_EQ(attr(label, db::W_LBL_CONBOX), 0);
        // The sevens show whether a refused read leaves the caller's point as it was.
        double q[3] = {7, 7, 7}, m[3] = {7, 7, 7};
        wdrple(&label, q, m);
        EXPECT_EQ(wdnerrc(label), 2);
        EXPECT_EQ(q[0], 7.0);
        // Clears the 2 left by the refused read, so the 0 checked next belongs to the write.
        wdwerrc(label, 0);

        wdwple(&label, p, n);
        EXPECT_EQ(wdnerrc(label), 0);
        EXPECT_EQ(surface ? wdnshp(&label) : wdnsps(&label), db::W_CST_PLANE);
        const int32_t plane = attr(label, surface ? db::W_LBL_SHAPE : db::W_LBL_SUPSHP);
        EXPECT_EQ(wdntypc(plane), db::KTDPLN);
        wdrple(&label, q, m);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(q[i], p[i]);
            EXPECT_EQ(m[i], n[i]);
        }
        const int32_t none = db::W_CST_NOPLAN;
        if (surface)
            wdwshp(&label, &none);
        else
            wdwsps(&label, &none);
        EXPECT_EQ(attr(label, surface ? db::W_LBL_SHAPE : db::W_LBL_SUPSHP), 0);
        wdrple(&label, q, m);
        EXPECT_EQ(wdnerrc(label), 2);
    }
}

TEST_F(ShapeRecords, LineCircleAndRefusals) {
    const int32_t curve = limited_curve();
    const int32_t dim = 3;
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    const int32_t pa = wdlcoo(&dim, a), pb = wdlcoo(&dim, b);
    wdwlin(&curve, &pa, &pb);
    EXPECT_EQ(wdnshp(&curve), db::W_CST_LINE);
    // The link is fetched again after the circle is written, because the same curve then points to
    // a circle instead of this line.
    const int32_t line = attr(curve, db::W_LBL_SHAPE);
    EXPECT_EQ(wdntypc(line), db::KTDLIN);
    EXPECT_EQ(attr(line, db::W_LBL_START), pa);
    EXPECT_EQ(attr(line, db::W_LBL_END), pb);

    const int32_t axis = wdlpax(&dim, a, b);
    ASSERT_EQ(wdntypc(axis), db::KTDAXI);
    const double radius = 10.0, angle = -90.0;
    wdwcir(&curve, &axis, &pa, &pb, &radius, &angle);
    EXPECT_EQ(wdnshp(&curve), db::W_CST_CIRCLE);
    const int32_t circle = attr(curve, db::W_LBL_SHAPE);
    EXPECT_EQ(wdntypc(circle), db::KTDCIR);
    EXPECT_EQ(attr(circle, db::W_LBL_AXCEN), axis);
    double r = 0, t = 0;
    wrdattc(circle, db::W_FLT_RADIUS, &r);
    wrdattc(circle, db::W_FLT_ANGLE, &t);
    EXPECT_EQ(r, 10.0);
    EXPECT_EQ(t, -90.0);

    // A line on a patch, a circle through a non-point, a bad axis placement.
    const int32_t patch = limited_patch();
    wdwlin(&patch, &pa, &pb);
    EXPECT_EQ(wdnerrc(patch), 101);
    // The curve's own label stands where a point label is expected; the refusal is recorded on the
    // curve being written.
    wdwcir(&curve, &axis, &curve, &pb, &radius, &angle);
    EXPECT_EQ(wdnerrc(curve), 1);
    const int32_t two = 2;
    // A refused creation still returns a label, and its status tells why: here dimension 2 instead
    // of 3.
    EXPECT_EQ(wdnerrc(wdlpax(&two, a, b)), 101);
    const double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int32_t system = wdlaxs(&dim, a, axes);
    EXPECT_EQ(wdntypc(system), db::KTDAXS);
    const int32_t four = 4;
    EXPECT_EQ(wdnerrc(wdlaxs(&four, a, axes)), 101);
}

} // namespace
} // namespace qrk::db::test
