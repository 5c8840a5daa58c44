// Moments of patches, mean planes of curve chains and point sets, and the meeting point of a
// line and a plane, against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/moments.h"
#include "platform/math/reported_calls.h"

namespace {

using Vec = std::array<double, 3>;

::testing::AssertionResult near(double value, double expected, double tol) {
    // A NaN in value fails the comparison below and is reported as a failure.
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

// Equal up to sign: the larger of the two dot products is 1.
::testing::AssertionResult parallel(const double* a, const Vec& b, double tol) {
    // Both vectors must have unit length, since only then is the absolute dot product 1 exactly
    // when they lie along the same line.
    double dot = 0.0;
    for (int r = 0; r < 3; ++r)
        dot += a[r] * b[r];
    return near(std::fabs(dot), 1.0, tol);
}

// The vector must not be null, as its length is the divisor.
Vec unit(Vec v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

const double third = 1.0 / 3.0;

// A plane: its centre and two orthonormal directions.
struct PlaneFrame {
    // e1 and e2 have unit length and stand at right angles, so the x and y given to at() are true
    // distances in the plane.
    Vec centre, e1, e2;
    Vec at(double x, double y) const {
        return {centre[0] + x * e1[0] + y * e2[0], centre[1] + x * e1[1] + y * e2[1],
                centre[2] + x * e1[2] + y * e2[2]};
    }
    // The cross product e1 x e2 fixes the sign: a loop that turns from e1 towards e2 is
    // counter-clockwise about this normal.
    Vec normal() const {
        return unit({e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                     e1[0] * e2[1] - e1[1] * e2[0]});
    }
};

const PlaneFrame flat{{0.5, 0.5, 0.0}, {1, 0, 0}, {0, 1, 0}};
// The plane x + y + z = 1. The directions (1, -1, 0) and (1, 1, -2) have the cross product (2, 2,
// 2), so its normal is (1, 1, 1) / sqrt(3).
const PlaneFrame tilted{{third, third, third}, unit({1, -1, 0}), unit({1, 1, -2})};

// The patch block c(3, lu, lv) of the map (s, r) -> frame.at(x0 + hx s, y0 + hy r) over the
// square [-1, 1]^2, in slot k of a set of patches.
void bilinear_patch(const PlaneFrame& f, double x0, double y0, double hx, double hy, int lu, int lv,
                    int k, std::vector<double>& blocks) {
    // Each slot takes 3 * lu * lv doubles, so with lu = 2 and lv = 3 slot 1 starts at 18.
    const std::size_t base = static_cast<std::size_t>(3 * lu * lv * k);
    // Grows the array when the slot lies past its end but never shrinks it, so patches written
    // earlier survive. New entries are zero, which supplies the coefficients not set below.
    blocks.resize(std::max(blocks.size(), base + 3 * lu * lv), 0.0);
    const Vec o = f.at(x0, y0);
    for (int r = 0; r < 3; ++r) {
        blocks[base + r] = o[r];
        blocks[base + r + 3] = hx * f.e1[r];
        // One step in the power of s is 3 doubles and one step in the power of r is 3 * lu, so
        // this is the factor of r alone; the factor of s r stays zero.
        blocks[base + r + 3 * lu] = hy * f.e2[r];
    }
}

// All three cases describe the same unit square, so they share the expected values. The mean of
// x^2 over a side of length 1 about its middle is 1/12, and sqrt(3 / 12) = 0.5 is half the side.
TEST(PatchMoments, SquaresFlatTiltedAndSplitGiveTheirClosedForms) {
    struct Case {
        const char* name;
        const PlaneFrame* frame;
        int lu, lv;
        bool split; // two halves instead of one patch
    };
    // lu and lv are the room in the block, while the counts passed later are 2 by 2. The tilted
    // cases have more room than coefficients, so a step taken from the counts would read the wrong
    // entries.
    for (const Case& c : {Case{"flat", &flat, 2, 2, false}, Case{"tilted", &tilted, 3, 4, false},
                          Case{"tilted in halves", &tilted, 2, 3, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> blocks;
        std::vector<int32_t> nus, nvs;
        if (c.split) {
            // Centre -0.25 with half width 0.25 covers x from -0.5 to 0, and the next patch covers
            // 0 to 0.5; together they make up the single square of the other cases.
            bilinear_patch(*c.frame, -0.25, 0, 0.25, 0.5, c.lu, c.lv, 0, blocks);
            bilinear_patch(*c.frame, 0.25, 0, 0.25, 0.5, c.lu, c.lv, 1, blocks);
            nus = {2, 2};
            nvs = {2, 2};
        } else {
            bilinear_patch(*c.frame, 0, 0, 0.5, 0.5, c.lu, c.lv, 0, blocks);
            nus = {2};
            nvs = {2};
        }
        const int32_t dim = 3, n = static_cast<int32_t>(nus.size()), classify = 1;
        double g[3], axes[9], values[3];
        int32_t st = -1;
        mblsr2(&c.lu, &c.lv, &dim, &n, blocks.data(), nus.data(), nvs.data(), &classify, g, axes,
               values, &st);
        ASSERT_EQ(st, 0);
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(near(g[r], c.frame->centre[r], 1e-12));
        EXPECT_TRUE(near(values[0], 0.5, 1e-12));
        EXPECT_TRUE(near(values[1], 0.5, 1e-12));
        EXPECT_EQ(values[2], 0.0);
        // Only the third axis is compared. The first two values are equal, so any pair of
        // perpendicular directions in the plane would serve as the first two axes.
        EXPECT_TRUE(parallel(axes + 6, c.frame->normal(), 1e-12));
    }
}

TEST(PatchMoments, WeightsByAreaNotByParameter) {
    // The unit rectangle [0, 2] x [0, 1] run with x = (s + 1)^2 / 2: its centroid is the
    // rectangle's and its half-extents 1 and 0.5, whatever the parametrisation crowds.
    const int32_t mu = 3, mv = 2, dim = 3, n = 1, nu = 3, nv = 2, classify = 1;
    // Layout is component, then power of s, then power of r. The entries below give x = 0.5 + s +
    // 0.5 s^2, which runs from 0 to 2, and y = 0.5 + 0.5 r.
    std::vector<double> b(3 * mu * mv, 0.0);
    b[0] = 0.5, b[1] = 0.5; // constant
    b[3] = 1.0;             // x: s
    b[6] = 0.5;             // x: s^2
    b[1 + 3 * mu] = 0.5;    // y: r
    double g[3], axes[9], values[3];
    int32_t st = -1;
    mblsr2(&mu, &mv, &dim, &n, b.data(), &nu, &nv, &classify, g, axes, values, &st);
    ASSERT_EQ(st, 0);
    // A plain average over the parameter would give 0.5 + 0.5 / 3, about 0.67, because the mean of
    // s^2 is 1/3. The area weight is what brings it to 1.
    EXPECT_TRUE(near(g[0], 1.0, 1e-12));
    EXPECT_TRUE(near(g[1], 0.5, 1e-12));
    EXPECT_TRUE(near(values[0], 1.0, 1e-12));
    EXPECT_TRUE(near(values[1], 0.5, 1e-12));
    // Here the two extents differ, so the first axis is determined up to sign and can be checked.
    EXPECT_TRUE(parallel(axes, {1, 0, 0}, 1e-12));
}

// The patch is the constant point (1, 0, 0), so valid arguments end in status 2 for lack of area.
// Status 1 marks arguments out of range: two components, or 3 coefficients in a block with room
// for 2.
TEST(PatchMoments, RefusesBadArgumentsAndAPatchWithoutArea) {
    const int32_t mu = 2, mv = 2, three = 3, two = 2, n = 1, nu = 2, nv = 2, big = 3, no = 0;
    std::vector<double> point(12, 0.0);
    point[0] = 1.0;
    double g[3], axes[9], values[3];
    int32_t st = -1;
    mblsr2(&mu, &mv, &three, &n, point.data(), &nu, &nv, &no, g, axes, values, &st);
    EXPECT_EQ(st, 2);
    mblsr2(&mu, &mv, &two, &n, point.data(), &nu, &nv, &no, g, axes, values, &st);
    EXPECT_EQ(st, 1);
    mblsr2(&mu, &mv, &three, &n, point.data(), &big, &nv, &no, g, axes, values, &st);
    EXPECT_EQ(st, 1);
}

// Power-basis block of the cubic Bezier arc p0..p3 in a c(3, 21) slot.
void cubic_slot(const Vec& p0, const Vec& p1, const Vec& p2, const Vec& p3, double* slot) {
    for (int r = 0; r < 3; ++r) {
        slot[r] = p0[r];
        slot[3 + r] = 3 * (p1[r] - p0[r]);
        slot[6 + r] = 3 * (p0[r] - 2 * p1[r] + p2[r]);
        // The four coefficients add up to p3, the end of the arc at t = 1. Only 12 of the 63
        // doubles in a slot are written, so the caller has to supply the rest as zeros.
        slot[9 + r] = -p0[r] + 3 * p1[r] - 3 * p2[r] + p3[r];
    }
}

TEST(MeanPlane, ClosedCubicChainGivesItsPlaneAndCentre) {
    // Four quarter arcs of a rounded square of radius 1.5, the same figure in z = 2 and in a
    // tilted plane: the centroid is the centre by symmetry.
    const PlaneFrame level{{1, -1, 2}, {1, 0, 0}, {0, 1, 0}};
    for (const PlaneFrame* f : {&level, &tilted}) {
        // 63 doubles for each curve, room for 21 coefficients of three components.
        std::vector<double> blocks(63 * 4, 0.0);
        const double r = 1.5, k = 0.55;
        for (int q = 0; q < 4; ++q) {
            const double c = std::cos(q * M_PI / 2), s = std::sin(q * M_PI / 2);
            // Turns a point by q quarter turns before placing it in the plane. Arc q ends at the
            // turned (0, r), which is where arc q + 1 starts, so the chain closes after four arcs.
            auto rot = [&](double x, double y) { return f->at(c * x - s * y, s * x + c * y); };
            cubic_slot(rot(r, 0), rot(r, k * r), rot(k * r, r), rot(0, r), &blocks[63 * q]);
        }
        const int32_t n = 4, counts[4] = {4, 4, 4, 4};
        const double tol = 1e-9;
        int32_t code = -1, st = -1;
        double point[3], normal[3];
        mvdrpn(&n, counts, blocks.data(), &tol, &code, point, normal, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(parallel(normal, f->normal(), 1e-12));
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(near(point[e], f->centre[e], 1e-12));
    }
}

TEST(MeanPlane, SegmentHasNoPlaneAndTwistedCubicIsNotPlanar) {
    const int32_t one = 1, two = 2, four = 4;
    const double tol = 1e-6;
    std::vector<double> segment(63, 0.0), cubic(63, 0.0);
    // The line (1, 0, 0) + t (2, -1, 0.5). Infinitely many planes contain it, so status 20 is
    // expected, with code and point keeping the marks set before the call.
    segment[0] = 1, segment[3] = 2, segment[4] = -1, segment[5] = 0.5;
    cubic[3] = 1, cubic[7] = 1, cubic[11] = 1; // (t, t^2, t^3)
    int32_t code = -7, st = -1;
    double point[3] = {9, 9, 9}, normal[3];
    mvdrpn(&one, &two, segment.data(), &tol, &code, point, normal, &st);
    EXPECT_EQ(st, 20);
    EXPECT_EQ(code, -7);
    EXPECT_EQ(point[0], 9.0);
    mvdrpn(&one, &four, cubic.data(), &tol, &code, point, normal, &st);
    // Not being planar is an answer and not an error: the status is 0 and the code 0, where a
    // planar chain gives code 1.
    EXPECT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    // One more than the 21 coefficients a slot can hold.
    const int32_t bad = 22;
    mvdrpn(&one, &bad, cubic.data(), &tol, &code, point, normal, &st);
    EXPECT_EQ(st, 1);
}

TEST(PointPlane, LoopStartsTurnTheNormal) {
    struct Case {
        const char* name;
        std::vector<Vec> points; // the m starts, then the m other points
        Vec normal, centre;
    };
    const Vec n = tilted.normal();
    auto t = [](double x, double y) { return tilted.at(x, y); };
    const std::vector<Case> cases{
        {"square counter-clockwise",
         {{0, 0, 1},
          {1, 0, 1},
          {1, 1, 1},
          {0, 1, 1},
          {0.5, 0, 1},
          {1, 0.5, 1},
          {0.5, 1, 1},
          {0, 0.5, 1}},
         {0, 0, 1},
         {0.5, 0.5, 1}},
        {"square clockwise",
         {{0, 0, 1},
          {0, 1, 1},
          {1, 1, 1},
          {1, 0, 1},
          {0, 0.5, 1},
          {0.5, 1, 1},
          {1, 0.5, 1},
          {0.5, 0, 1}},
         {0, 0, -1},
         {0.5, 0.5, 1}},
        {"tilted triangle",
         {t(1, 0), t(-0.5, 0.8), t(-0.5, -0.8), t(0.25, 0.4), t(-0.5, 0), t(0.25, -0.4)},
         n,
         t(0, 0)},
        // Two starts enclose nothing: the mid points of the two edges tell the turn.
        {"two edges", {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // points holds the starts followed by as many other points, so the count passed is half
        // its size: 4 for the squares, 3 for the triangle and 2 for the pair of edges.
        const int32_t m = static_cast<int32_t>(c.points.size() / 2);
        const double tol = 1e-9;
        double normal[3], point[3], aux = -1;
        int32_t st = -1;
        vplmo2(&m, c.points.front().data(), &tol, normal, point, &aux, &st);
        ASSERT_EQ(st, 0);
        for (int r = 0; r < 3; ++r) {
            // Compared component by component and not with parallel(), because the sign is the
            // point of this test: reversing the order of the square turns (0, 0, 1) into (0, 0,
            // -1).
            EXPECT_TRUE(near(normal[r], c.normal[r], 1e-12));
            EXPECT_TRUE(near(point[r], c.centre[r], 1e-12));
        }
        EXPECT_TRUE(near(aux, 0.0, 1e-12));
    }
}

TEST(PointPlane, AuxIsTheLargestDeviationAndAlignedPointsHaveNoPlane) {
    // Starts at height +h and mid points at -h about z = 0: the plane is z = 0, aux h.
    const double h = 0.01, tol = 1e-9;
    // The mean height is (4h - 4h) / 8 = 0, so all eight points lie at distance h = 0.01 from the
    // plane.
    const std::vector<Vec> warped{{0, 0, h},    {1, 0, h},    {1, 1, h},    {0, 1, h},
                                  {0.5, 0, -h}, {1, 0.5, -h}, {0.5, 1, -h}, {0, 0.5, -h}};
    const int32_t four = 4, two = 2, one = 1;
    double normal[3], point[3], aux = -1;
    int32_t st = -1;
    vplmo2(&four, warped.front().data(), &tol, normal, point, &aux, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(normal[2], 1.0, 1e-12));
    EXPECT_TRUE(near(aux, h, 1e-12));
    // The third point is off the line by only about 1e-12, well below the tolerance of 1e-9, so
    // the four points count as aligned although they are not exactly so.
    const std::vector<Vec> aligned{{0, 0, 0}, {1, 1, 1}, {2, 2, 2 + 1e-12}, {3, 3, 3}};
    vplmo2(&two, aligned.front().data(), &tol, normal, point, &aux, &st);
    EXPECT_EQ(st, 2);
    vplmo2(&one, aligned.front().data(), &tol, normal, point, &aux, &st);
    EXPECT_EQ(st, 1);
}

TEST(LinePlane, MeetsLevelAndTiltedPlanesAndRefusesParallelLines) {
    const Vec p{0, 0, 5}, p0{0, 0, 1}, down{0, 0, -1}, up{0, 0, 1};
    double q[3] = {9, 9, 9};
    int32_t st = -1;
    // The arguments are the start of the line, a point of the plane, its normal, the direction of
    // the line and the result. Going down from height 5 meets the level z = 1 at (0, 0, 1).
    pjptpl(p.data(), p0.data(), up.data(), down.data(), q, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(q[0], 0, 1e-15) && near(q[1], 0, 1e-15) && near(q[2], 1, 1e-15));
    // x + y + z = 1 met from (1, 2, 3) along x, behind the start: (-4, 2, 3).
    const Vec p1{1, 2, 3}, n{1, 1, 1}, x{1, 0, 0};
    // On (1 + t, 2, 3) the sum is 6 + t, which equals 1 at t = -5. A negative parameter is
    // accepted, and the normal (1, 1, 1) need not have unit length.
    pjptpl(p1.data(), p0.data(), n.data(), x.data(), q, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(q[0], -4, 1e-14) && near(q[1], 2, 1e-14) && near(q[2], 3, 1e-14));
    // (1, -1, 0) has a zero dot product with (1, 1, 1), so the line runs parallel to the plane. A
    // null normal makes that product zero for every direction and ends in the same status.
    const Vec along{1, -1, 0}, null{0, 0, 0};
    double untouched[3] = {9, 9, 9};
    pjptpl(p1.data(), p0.data(), n.data(), along.data(), untouched, &st);
    EXPECT_EQ(st, 1);
    pjptpl(p1.data(), p0.data(), null.data(), x.data(), untouched, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(untouched[0], 9.0);
}

TEST(MomentsFamily, EveryNonZeroStatusReachesTheMessageService) {
    // A block standing at one point: no length.
    const double still[6] = {1, 2, 3, 0, 0, 0}, limits[2] = {0, 1}, unit[2] = {0, 1};
    const double same[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1}, eps = 1e-9;
    const int32_t two = 2, three = 3, four = 4, five = 5, one = 1, empty = 0, no = 0;
    double g[3], axes[9], values[3], work[5], plane[10], out[63], hi, lo, thi, tlo;
    int32_t status = 0;
    // Each entry pairs a routine name and the status expected of it with a call that provokes that
    // status and returns it. The lambdas capture by reference, so they share status and the output
    // arrays, and those must outlive the list.
    const qrk::test::ReportedCall calls[] = {
        {"MBLCR4", 1,
         [&] {
             mblcr4(&four, &two, &one, still, &two, &one, limits, &no, g, axes, values, &status);
             return status;
         }},
        {"MBLCR4", 2,
         [&] {
             // Here the arguments are in range, but both coefficients of the motion leave the
             // point where it is, so the length is zero and the status is 2 instead of 1.
             mblcr4(&three, &two, &one, still, &two, &one, limits, &no, g, axes, values, &status);
             return status;
         }},
        {"MCKPL0", 1,
         [&] {
             mckpl0(&three, &five, same, work, plane, &status);
             return status;
         }},
        {"MCKPL0", 2,
         [&] {
             // Same data as the entry above with a valid count: the three points coincide at (1,
             // 1, 1), so they fix no plane.
             mckpl0(&three, &three, same, work, plane, &status);
             return status;
         }},
        {"MCPOL3", 1,
         [&] {
             mcpol3(&empty, still, out, &status);
             return status;
         }},
        {"MBTPNU", 1,
         [&] {
             mbtpnu(&empty, still, unit, &eps, &hi, &lo, &thi, &tlo, &status);
             return status;
         }},
    };
    qrk::test::expect_each_reported(calls);
}

} // namespace
