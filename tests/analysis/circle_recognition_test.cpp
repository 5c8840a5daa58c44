// Circle recognition: an arc in a tilted plane carried back into space, a closed circle, an
// ellipse, a twisted cubic, straight curves and refused inputs.
#include "analysis/circle_recognition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../eval/eval_fixture.h"
#include "arc_fixture.h"
#include "pile/readers.h"

namespace qrk::test {
namespace {

// Runs scircr on curves whose shape is known beforehand and checks the circle, plane, end points
// and status it gives back. Most curves are chains of Bezier quarter arcs built by quarters(),
// laid in a tilted plane, flat in 2D or stretched into an ellipse; the others are lines, flat arcs
// and a cubic. The expected flags are -1 for yes and 0 for no, and swept angles are in degrees.
constexpr double pi = std::numbers::pi;

// The flags, status, points, radius and deviation start at values the tests do not accept, so an
// output left unwritten shows up as a failure.
struct Answer {
    int32_t status = -99, circle = 1, planar = 1;
    std::array<double, 3> centre{}, normal{};
    std::array<int32_t, 2> points{-1, -1};
    double theta = 0.0, radius = -1.0, deviation = -1.0;
};

class CircleRecognitionTest : public EvalTest {
  protected:
    Answer recognise(int32_t curve, int32_t dim, const double* plane = nullptr) {
        const double tols[2] = {1e-3, 0.01};
        const int32_t given = plane != nullptr ? -1 : 0;
        const double none[6] = {};
        // With no plane given, the zeros still provide valid addresses for the origin (p) and the
        // normal (p + 3).
        const double* p = plane != nullptr ? plane : none;
        Answer a;
        scircr(&curve, tols, &dim, &given, p, p + 3, &a.circle, &a.planar, a.centre.data(),
               a.normal.data(), a.points.data(), &a.theta, &a.radius, &a.deviation, &a.status);
        return a;
    }
    // Follows the point to its equation and reads the coordinates there. EXPECT is used because
    // the ASSERT macros cannot stand in a function that returns a value.
    std::array<double, 3> point(int32_t pnt) {
        int32_t equation = 0, n = 0, st = 0;
        std::array<double, 3> x{};
        EXPECT_EQ(pile::read_int(pnt, "IDEN_EQUA", &equation), 0);
        vrdept(&equation, &n, x.data(), &st);
        EXPECT_EQ(st, 0);
        return x;
    }
    // Quarters of radius 10 about c in the plane (u, v), one after the other from angle 0.
    int32_t quarters(int count, const std::vector<double>& c, const std::vector<double>& u,
                     const std::vector<double>& v) {
        std::vector<int32_t> curves;
        std::vector<double> breaks{0.0};
        for (int i = 0; i < count; ++i) {
            // The length of c sets the dimension, so the same helper builds plane and space
            // curves.
            const auto d = static_cast<int32_t>(c.size());
            // Arc i starts at i * 90 degrees, where the one before it ends, so the chain is
            // continuous and four arcs close it.
            curves.push_back(curve(d, arc_coefficients(10.0, i * pi / 2, pi / 2, c, u, v), 0, 1));
            breaks.push_back(i + 1.0);
        }
        return composite(breaks, curves);
    }
    static void expect_near(const std::array<double, 3>& x, const std::array<double, 3>& y,
                            double tol) {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(x[i], y[i], tol) << "coordinate " << i;
    }
};

// u and v are orthogonal unit vectors, and u x v = (0, 0.6, 0.8) is the normal of their plane.
const std::vector<double> centre{1, 2, 3}, u{1, 0, 0}, v{0, 0.8, -0.6};

// Q in the plane of normal (0, 0.6, 0.8) about (1, 2, 3), found planar or given its plane.
TEST_F(CircleRecognitionTest, TiltedQuarterIsACircularArc) {
    const double plane[6] = {1, 2, 3, 0, 0.6, 0.8};
    // The cast gives both list entries the same pointer type, which the braced list needs.
    for (const double* given : {static_cast<const double*>(nullptr), plane}) {
        SCOPED_TRACE(given != nullptr ? "plane given" : "plane found");
        const Answer a = recognise(quarters(1, centre, u, v), 3, given);
        ASSERT_EQ(a.status, 0);
        EXPECT_EQ(a.circle, -1);
        EXPECT_EQ(a.planar, -1);
        // Either direction of the normal is accepted, so the expected vector takes the sign of the
        // answer, and the angle below is compared without its sign.
        const double sense = a.normal[2] > 0 ? 1.0 : -1.0;
        expect_near(a.normal, {0, 0.6 * sense, 0.8 * sense}, 1e-9);
        expect_near(a.centre, {1, 2, 3}, 1e-9);
        EXPECT_NEAR(a.radius, 10.0, 1e-9);
        EXPECT_NEAR(std::fabs(a.theta), 90.0, 1e-9);
        EXPECT_GT(a.deviation, 0.0);
        // The Bezier quarter strays from its circle by 2.7e-4 of the radius, which is 2.7e-3 for
        // radius 10.
        EXPECT_LT(a.deviation, 2.8e-3);
        // The ends are centre + 10 u = (11, 2, 3) and centre + 10 v = (1, 10, -3).
        expect_near(point(a.points[0]), {11, 2, 3}, 1e-9);
        expect_near(point(a.points[1]), {1, 10, -3}, 1e-9);
    }
}

TEST_F(CircleRecognitionTest, ClosedCircleEllipseAndTwistedCubic) {
    const Answer closed = recognise(quarters(4, centre, u, v), 3);
    ASSERT_EQ(closed.status, 0);
    EXPECT_EQ(closed.circle, -1);
    EXPECT_NEAR(std::fabs(closed.theta), 360.0, 1e-12);
    expect_near(point(closed.points[0]), point(closed.points[1]), 1e-12);
    expect_near(closed.centre, {1, 2, 3}, 1e-2);

    // Twice around in the plane: one turn, ending where it starts.
    const Answer twice = recognise(quarters(8, {0, 0}, {1, 0}, {0, 1}), 2);
    ASSERT_EQ(twice.status, 0);
    EXPECT_EQ(twice.circle, -1);
    // Eight quarters sweep 720 degrees, but the answer is expected to be a single turn.
    EXPECT_NEAR(std::fabs(twice.theta), 360.0, 1e-12);
    EXPECT_EQ(point(twice.points[0]), point(twice.points[1]));

    // The closed circle scaled by (2, 1, 1): planar, no circle.
    const Answer ellipse = recognise(quarters(4, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}), 3);
    // The half axes are 20 and 10, so the curve must pass as planar and fail as a circle.
    EXPECT_EQ(ellipse.status, 0);
    EXPECT_EQ(ellipse.planar, -1);
    EXPECT_EQ(ellipse.circle, 0);
    // With no circle the point is expected to be 0, not the -1 it started with.
    EXPECT_EQ(ellipse.points[0], 0);
    EXPECT_NEAR(std::fabs(ellipse.normal[2]), 1.0, 1e-9);

    // Coefficients come in blocks of three per power, so this is (t, t^2, t^3), which lies in no
    // plane.
    const Answer twisted = recognise(curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, 1), 3);
    EXPECT_EQ(twisted.status, 0);
    EXPECT_EQ(twisted.planar, 0);
    EXPECT_EQ(twisted.circle, 0);
}

TEST_F(CircleRecognitionTest, StraightCurvesAndRefusals) {
    EXPECT_EQ(recognise(line({0, 0, 0}, {1, 2, 2}), 3).status, -12);
    EXPECT_EQ(recognise(line({0, 0}, {1, 2}), 2).status, -12);
    // Radius 1000 over a chord of 1: flat within the deviation tolerance.
    const double alpha = 2 * std::asin(1.0 / 2000.0);
    // The sagitta is about 1 / (8 * 1000) = 1.25e-4, far below the 0.01 tolerance, so the arc must
    // get the same status as a straight line.
    for (const int32_t d : {2, 3}) {
        const std::vector<double> o(d, 0.0);
        std::vector<double> e1(d, 0.0), e2(d, 0.0);
        e1[0] = 1;
        e2[1] = 1;
        EXPECT_EQ(
            recognise(curve(d, arc_coefficients(1000.0, 0.2, alpha, o, e1, e2), 0, 1), d).status,
            -12)
            << d;
    }
    // Lists of several curves, a wrong dimension, a curve too short.
    int32_t lcb = 0, st = 0;
    const int32_t two = 2;
    for (const int32_t d : {2, 3}) {
        const std::vector<double> o(d, 0.0), q(d, 1.0);
        // The second line starts and ends at q; the list is expected to be refused with status 1
        // in both dimensions.
        const int32_t parts[2] = {line(o, q), line(q, q)};
        vwrlcb(&two, parts, &lcb, &st);
        EXPECT_EQ(recognise(lcb, d).status, 1) << d;
    }
    // A space curve announced as dimension 2.
    EXPECT_EQ(recognise(quarters(1, centre, u, v), 2).status, 1);
    // The length 5e-4 is below the 1e-3 tolerance, and this status must win over the -12 for
    // straight curves.
    EXPECT_EQ(recognise(line({0, 0, 0}, {5e-4, 0, 0}), 3).status, 13);
}

} // namespace
} // namespace qrk::test
