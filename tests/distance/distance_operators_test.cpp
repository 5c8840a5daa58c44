// The distance operators against closed forms on points, tilted and curved aggregates, a polygon
// and the paraboloid-topped block, with their error labels; the space dimension of their inputs;
// the support code of a solution point.
#include "distance/distance_operators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "analysis/db_faces_fixture.h"
#include "distance/kept_pieces.h"
#include "eval/operator_road_fixture.h"
#include "pile/context_read.h"
#include "pile/marks.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"
#include "solutions_fixture.h"

namespace qrk::test {
namespace {

using V3 = std::array<double, 3>;

// An orthonormal frame tilted against the axes, and a point off the origin.
constexpr V3 axis_a{2.0 / 3, 2.0 / 3, 1.0 / 3}, axis_b{1.0 / 3, -2.0 / 3, 2.0 / 3},
    axis_c{2.0 / 3, -1.0 / 3, -2.0 / 3}, offset{0.3, -0.7, 1.1};

// offset + x a + y b + z c.
V3 tilted(double x, double y, double z) {
    V3 p{};
    for (std::size_t k = 0; k < 3; ++k)
        p[k] = offset[k] + x * axis_a[k] + y * axis_b[k] + z * axis_c[k];
    return p;
}

V3 scaled(const V3& v, double s) {
    return {s * v[0], s * v[1], s * v[2]};
}

double gap(const std::vector<double>& p, const std::vector<double>& q) {
    double s = 0.0;
    for (std::size_t k = 0; k < p.size() && k < q.size(); ++k)
        s += (p[k] - q[k]) * (p[k] - q[k]);
    return std::sqrt(s);
}

std::vector<double> as_vector(const V3& v) {
    return {v.begin(), v.end()};
}

class DistanceOperators : public OperatorTest {
  protected:
    struct Solution {
        std::vector<double> p, q;
        int32_t warning_p = 0, warning_q = 0;
    };

    static double value(int32_t result) {
        EXPECT_EQ(wdntyp(&result), db::KTDFLT) << "error " << wdnerr(&result);
        const auto v = read_floats(result);
        return v.size() == 1 ? v[0] : std::nan("");
    }
    // The columns of wadspt's 2 x n result.
    static std::vector<Solution> solutions(int32_t grid) {
        EXPECT_EQ(wdntyp(&grid), db::KTDMXL) << "error " << wdnerr(&grid);
        const int32_t n = wdnsiz(&grid) / 2;
        std::vector<int32_t> labels(static_cast<std::size_t>(2 * n));
        const int32_t row = 1, column = 1, count = 2 * n;
        if (n > 0)
            wdrmxl(&grid, &row, &column, &count, labels.data());
        std::vector<Solution> out;
        for (std::size_t i = 0; i + 1 < labels.size(); i += 2)
            out.push_back({coordinates(labels[i]), coordinates(labels[i + 1]), wdnerr(&labels[i]),
                           wdnerr(&labels[i + 1])});
        return out;
    }
    static double band() {
        double value = 0.0;
        EXPECT_EQ(tol::read_real("ACSPACRB", &value), 0);
        return value;
    }
    // A polynomial curve of any dimension over [u0, u1], coefficients point by point.
    static int32_t curve_of(int32_t dim, const std::vector<double>& c, double u0 = 0.0,
                            double u1 = 1.0) {
        const auto n = static_cast<int32_t>(c.size()) / dim;
        const int32_t equation = wdleq1(&dim, &n, c.data());
        const int32_t limited = wdllcv(&u0, &u1, &equation);
        const int32_t same = db::W_CST_SAME;
        return wdlocv(&limited, &same);
    }
    // An aggregate of a plane curve and a space curve, which the database's own writer refuses:
    // its curve list is changed behind it.
    static int32_t mixed_aggregate() {
        const int32_t flat =
            aggregate({curve_of(2, {0, 1, 1, 0}), curve_of(2, {1, 0, 0, 1})}, {0.0, 1.0, 2.0});
        int32_t curves = 0, params = 0;
        wdracv(&flat, &curves, &params);
        const int32_t first = 1;
        const std::array<int32_t, 2> mixed{wdnlis(&curves, &first),
                                           curve_of(3, {1, 1, 0, 1, 0, 0})};
        db::Store::find(curves)->set_ints(db::W_ARR_LABELS, mixed);
        return flat;
    }
    // The closed polygon through the corners, one segment a side.
    static int32_t polygon(const std::vector<V3>& corners) {
        std::vector<int32_t> sides;
        std::vector<double> params{0.0};
        for (std::size_t k = 0; k < corners.size(); ++k) {
            sides.push_back(segment(corners[k], corners[(k + 1) % corners.size()]));
            params.push_back(static_cast<double>(k + 1));
        }
        return aggregate(sides, params);
    }
};

TEST_F(DistanceOperators, TwoPointsGiveTheirDistanceAndThemselves) {
    const V3 a = tilted(0.2, 0.4, -0.1), b = tilted(0.2 + 3.0, 0.4 + 4.0, -0.1);
    const int32_t p = point(as_vector(a)), q = point(as_vector(b)), none = 0;
    EXPECT_NEAR(value(wadsvl(&p, &q, &none)), 5.0, 1e-12);
    const int32_t grid = wadspt(&p, &q, &none);
    EXPECT_EQ(wdnerr(&grid), 0);
    const auto s = solutions(grid);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_LT(gap(s[0].p, as_vector(a)), 1e-12);
    EXPECT_LT(gap(s[0].q, as_vector(b)), 1e-12);
    EXPECT_EQ(s[0].warning_p, 0);
    EXPECT_EQ(s[0].warning_q, 0);
}

// The parabola (t, t^2, 0), t in [-1, 1], in the tilted frame, as two constituents; from
// (0, 1, 0) the feet are t = +-1/sqrt 2 at sqrt(3)/2, the vertex a local maximum at 1.
TEST_F(DistanceOperators, TiltedParabolaGivesBothFeet) {
    std::vector<double> c;
    for (const V3& v : {offset, axis_a, axis_b})
        c.insert(c.end(), v.begin(), v.end());
    const int32_t parabola =
        aggregate({curve_of(3, c, -1.0, 0.0), curve_of(3, c, 0.0, 1.0)}, {-1.0, 0.0, 1.0});
    const int32_t from = point(as_vector(tilted(0, 1, 0))), none = 0;
    EXPECT_NEAR(value(wadsvl(&from, &parabola, &none)), std::sqrt(3.0) / 2, 1e-8);
    const int32_t grid = wadspt(&from, &parabola, &none);
    EXPECT_EQ(wdnerr(&grid), 0);
    const auto s = solutions(grid);
    ASSERT_EQ(s.size(), 2u);
    const double t = 1.0 / std::sqrt(2.0);
    for (const double sign : {-1.0, 1.0}) {
        const auto foot = as_vector(tilted(sign * t, 0.5, 0));
        const bool found = std::any_of(s.begin(), s.end(), [&](const Solution& x) {
            return gap(x.q, foot) < 1e-6 && x.warning_q == 0;
        });
        EXPECT_TRUE(found) << "no foot at t = " << sign * t;
    }
}

// The plane patch offset + 2u a + 3v b: the foot of the perpendicular from a point 1.5 above it.
TEST_F(DistanceOperators, TiltedPlanePatchGivesTheFootOfThePerpendicular) {
    std::vector<double> c;
    for (const V3& v : {offset, scaled(axis_a, 2.0), scaled(axis_b, 3.0), V3{}})
        c.insert(c.end(), v.begin(), v.end());
    const int32_t plane = one_patch(2, 2, c), none = 0;
    const int32_t from = point(as_vector(tilted(0.8, 2.1, 1.5)));
    EXPECT_NEAR(value(wadsvl(&from, &plane, &none)), 1.5, 1e-9);
    const auto s = solutions(wadspt(&from, &plane, &none));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_LT(gap(s[0].q, as_vector(tilted(0.8, 2.1, 0))), 1e-6);
    EXPECT_EQ(s[0].warning_q, 0);
}

// A patch of area 0.0004 and a segment of length 0.0005, both below DRRACSPA: the closest points
// on each (the whole patch lies within the band) and the list carry the warning of its support.
TEST_F(DistanceOperators, DegenerateSupportsMarkTheirPoints) {
    std::vector<double> c;
    for (const V3& v : {offset, scaled(axis_a, 0.02), scaled(axis_b, 0.02), V3{}})
        c.insert(c.end(), v.begin(), v.end());
    const int32_t speck = one_patch(2, 2, c);
    const int32_t stub = aggregate({segment(tilted(0, 0, 0), tilted(5e-4, 0, 0))}, {0.0, 1.0});
    const int32_t none = 0;
    struct Case {
        int32_t target;
        V3 from;
        double distance;
        int32_t warning;
    };
    // The foot on the segment is its start: its two ends are one point at the length tolerance.
    const Case cases[] = {{speck, tilted(0.01, 0.01, 2.0), 2.0, -11106},
                          {stub, tilted(-0.01, 0.01, 2.0), std::sqrt(4.0 + 2e-4), -11105}};
    for (const auto& k : cases) {
        const int32_t from = point(as_vector(k.from));
        EXPECT_NEAR(value(wadsvl(&from, &k.target, &none)), k.distance, 1e-9);
        const int32_t grid = wadspt(&from, &k.target, &none);
        EXPECT_EQ(wdnerr(&grid), k.warning);
        const auto s = solutions(grid);
        ASSERT_FALSE(s.empty());
        double nearest = HUGE_VAL;
        for (const auto& x : s) {
            nearest = std::min(nearest, gap(x.p, x.q));
            EXPECT_LE(gap(x.p, x.q), k.distance + band());
            EXPECT_EQ(x.warning_p, k.warning);
            EXPECT_EQ(x.warning_q, k.warning);
        }
        EXPECT_NEAR(nearest, k.distance, 1e-9);
    }
}

// Below the bottom face, and beside the face x = 0 (0, v, u v^2 / 2) at u = 0.8, v = 0.5. From
// the second point the top face's edge (0, v, v^2 / 2) also comes within the band: its foot
// solves v^3 / 2 + 0.9 v = 0.5, about 0.00025 farther.
TEST_F(DistanceOperators, PointAgainstTheBlockShell) {
    const int32_t shell = db_shell_of(block_faces), none = 0;
    double v = 0.5;
    for (int k = 0; k < 50; ++k)
        v -= (0.5 * v * v * v + 0.9 * v - 0.5) / (1.5 * v * v + 0.9);
    struct Case {
        std::vector<double> from, to;
        double distance;
        std::vector<std::vector<double>> also;
    };
    const Case cases[] = {{{0.5, 0.5, -2}, {0.5, 0.5, 0}, 2.0, {}},
                          {{-1, 0.5, 0.1}, {0, 0.5, 0.1}, 1.0, {{0, v, v * v / 2}}}};
    for (const auto& c : cases) {
        const int32_t p = point(c.from);
        EXPECT_NEAR(value(wadsvl(&p, &shell, &none)), c.distance, 1e-9);
        const int32_t grid = wadspt(&p, &shell, &none);
        EXPECT_EQ(wdnerr(&grid), 0);
        const auto s = solutions(grid);
        ASSERT_EQ(s.size(), 1 + c.also.size());
        std::vector<std::vector<double>> expected = c.also;
        expected.push_back(c.to);
        for (const auto& e : expected) {
            const bool found = std::any_of(s.begin(), s.end(), [&](const Solution& x) {
                return gap(x.q, e) < 1e-6 && gap(x.p, c.from) < 1e-12;
            });
            EXPECT_TRUE(found) << "no closest point at (" << e[0] << ", " << e[1] << ", " << e[2]
                               << ") from (" << c.from[0] << ", " << c.from[1] << ", " << c.from[2]
                               << ")";
        }
        for (const auto& x : s) {
            EXPECT_LE(gap(x.p, x.q), c.distance + band());
            EXPECT_EQ(x.warning_q, 0);
        }
    }
}

// Two tilted parallel segments 1 apart: one solution, not isolated. Its points, carrying the
// warning, are still usable inputs.
TEST_F(DistanceOperators, ParallelSegmentsAreOneSolutionNotIsolated) {
    const int32_t s1 = aggregate({segment(tilted(0, 0, 0), tilted(3, 0, 0))}, {0.0, 1.0});
    const int32_t s2 = aggregate({segment(tilted(0, 1, 0), tilted(3, 1, 0))}, {0.0, 1.0});
    const int32_t none = 0;
    EXPECT_NEAR(value(wadsvl(&s1, &s2, &none)), 1.0, 1e-9);
    const int32_t grid = wadspt(&s1, &s2, &none);
    EXPECT_EQ(wdnerr(&grid), -11107);
    const auto s = solutions(grid);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(gap(s[0].p, s[0].q), 1.0, 1e-9);
    EXPECT_EQ(s[0].warning_p, -11107);
    EXPECT_EQ(s[0].warning_q, -11107);
    int32_t labels[2] = {0, 0};
    const int32_t row = 1, column = 1, two = 2;
    wdrmxl(&grid, &row, &column, &two, labels);
    EXPECT_NEAR(value(wadsvl(&labels[0], &labels[1], &none)), 1.0, 1e-9);
}

// The centre of a regular 60-gon of circumradius 10 in the tilted plane: the foot on every
// side, its midpoint at 10 cos(pi / 60); the vertices, about 0.014 farther, stay out of the
// band. More solutions than a fixed table of 50 would hold. Along a side the distance moves only
// to second order, so the feet are checked on their own, at the midpoints.
TEST_F(DistanceOperators, CentreOfASixtyGonFindsEverySide) {
    constexpr int n = 60;
    const double pi = std::numbers::pi;
    std::vector<V3> corners;
    for (int k = 0; k < n; ++k)
        corners.push_back(tilted(10 * std::cos(2 * pi * k / n), 10 * std::sin(2 * pi * k / n), 0));
    const int32_t gon = polygon(corners), centre = point(as_vector(tilted(0, 0, 0))), none = 0;
    const double apothem = 10 * std::cos(pi / n);
    EXPECT_NEAR(value(wadsvl(&centre, &gon, &none)), apothem, 1e-9);
    const int32_t grid = wadspt(&centre, &gon, &none);
    EXPECT_EQ(wdnerr(&grid), 0);
    const auto s = solutions(grid);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(n));
    std::set<int> sides;
    for (const auto& x : s) {
        EXPECT_NEAR(gap(x.p, x.q), apothem, 1e-9);
        EXPECT_EQ(x.warning_p, 0);
        EXPECT_EQ(x.warning_q, 0);
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * pi * (k + 0.5) / n;
            if (gap(x.q, as_vector(tilted(apothem * std::cos(angle), apothem * std::sin(angle),
                                          0))) < 1e-9)
                sides.insert(k);
        }
    }
    EXPECT_EQ(sides.size(), static_cast<std::size_t>(n));
}

// Every object a result holds: its points, their equations, images and connections, and the
// images' geometry and the connections' image points.
std::set<int32_t> held_by(int32_t grid) {
    std::set<int32_t> seen{grid};
    std::vector<int32_t> todo;
    const int32_t count = wdnsiz(&grid), row = 1, column = 1;
    todo.resize(static_cast<std::size_t>(count));
    wdrmxl(&grid, &row, &column, &count, todo.data());
    while (!todo.empty()) {
        const int32_t label = todo.back();
        todo.pop_back();
        const db::QrkObject* o = db::Store::find(label);
        if (label == 0 || o == nullptr || !seen.insert(label).second)
            continue;
        if (const auto* p = LabelHandling::GiveObjectAs<Coordinates>(label)) {
            todo.push_back(p->int_value(db::W_PTR_HERDAT));
            for (int32_t i = 0; i < p->Read_W_NBR_IMAGES(); ++i)
                todo.push_back(p->Read_W_ARR_IMAGES(i));
            for (int32_t i = 0; i < p->Read_W_NBR_CONNEC(); ++i)
                todo.push_back(p->Read_W_ARR_CONNEC(i));
        } else if (const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(label)) {
            todo.push_back(pim->Geometry());
        } else if (const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(label)) {
            todo.push_back(c->ImagePoint());
        }
    }
    return seen;
}

// The tilted parabola with the parameters 0, 2, 5 at its breaks: each foot carries its image on
// its constituent at the local parameter t and its connection on the aggregate at the global one,
// each listed by its support. The call makes nothing but what its result holds, and leaves the
// aggregate's count as it was.
TEST_F(DistanceOperators, AFootCarriesItsImageAndConnectionAndNothingElseIsLeft) {
    std::vector<double> c;
    for (const V3& v : {offset, axis_a, axis_b})
        c.insert(c.end(), v.begin(), v.end());
    const std::array<int32_t, 2> halves{curve_of(3, c, -1.0, 0.0), curve_of(3, c, 0.0, 1.0)};
    const int32_t parabola = aggregate({halves[0], halves[1]}, {0.0, 2.0, 5.0});
    const int32_t from = point(as_vector(tilted(0, 1, 0))), none = 0;
    const std::size_t live = db::Store::size();
    const int32_t refs = db::Store::find(parabola)->ref_count();
    const int32_t grid = wadspt(&from, &parabola, &none);
    ASSERT_EQ(wdnerr(&grid), 0);
    EXPECT_EQ(db::Store::size() - live, held_by(grid).size());
    EXPECT_EQ(db::Store::find(parabola)->ref_count(), refs);
    std::array<int32_t, 4> labels{};
    const int32_t row = 1, column = 1, four = 4;
    ASSERT_EQ(wdnsiz(&grid), 4);
    wdrmxl(&grid, &row, &column, &four, labels.data());
    const double t = 1.0 / std::sqrt(2.0);
    for (const int32_t foot : {labels[1], labels[3]}) {
        const auto* p = LabelHandling::GiveObjectAs<Coordinates>(foot);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Read_W_NBR_IMAGES(), 1);
        ASSERT_EQ(p->Read_W_NBR_CONNEC(), 1);
        const int32_t image = p->Read_W_ARR_IMAGES(0), connection = p->Read_W_ARR_CONNEC(0);
        const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(image);
        const auto* con = LabelHandling::GiveObjectAs<ConnectionGS>(connection);
        ASSERT_NE(pim, nullptr);
        ASSERT_NE(con, nullptr);
        const std::vector<double> local = coordinates(pim->Geometry());
        ASSERT_EQ(local.size(), 1u);
        const bool second = local[0] > 0.0;
        EXPECT_NEAR(local[0], second ? t : -t, 1e-6);
        EXPECT_EQ(pim->Support(), halves[second ? 1 : 0]);
        EXPECT_EQ(pim->Element(), foot);
        EXPECT_EQ(pim->Connection(), connection);
        EXPECT_EQ(pim->Hierarchy(), 0);
        const std::vector<double> global = coordinates(con->ImagePoint());
        ASSERT_EQ(global.size(), 1u);
        EXPECT_NEAR(global[0], second ? 2.0 + 3.0 * t : 2.0 * (1.0 - t), 1e-6);
        EXPECT_EQ(con->Element(), foot);
        EXPECT_EQ(con->Support(), parabola);
        ASSERT_EQ(con->Read_W_NBR_IMAGES(), 1);
        EXPECT_EQ(con->Read_W_ARR_IMAGES(0), image);
        const auto* half = LabelHandling::GiveObjectAs<OrientedCurve>(pim->Support());
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(half->Read_W_ARR_SUPIMA(half->Read_W_NBR_SUPIMA() - 1), image);
        const auto* aggregate = LabelHandling::GiveObjectAs<AggregateSupport>(parabola);
        bool listed = false;
        for (int32_t i = 0; i < aggregate->Read_W_NBR_SUPCON(); ++i)
            listed = listed || aggregate->Read_W_ARR_SUPCON(i) == connection;
        EXPECT_TRUE(listed);
    }
}

// A tilted V of two segments, its apex the junction of parameter 1: from above the apex the one
// foot is the apex, where the search finds an image on each side. The foot keeps one, sound, and
// its connection names the junction.
TEST_F(DistanceOperators, AFootOnAJunctionKeepsOneImage) {
    const std::array<int32_t, 2> sides{segment(tilted(-1, -1, 0), tilted(0, 0, 0)),
                                       segment(tilted(0, 0, 0), tilted(1, -1, 0))};
    const int32_t v = aggregate({sides[0], sides[1]}, {0.0, 1.0, 2.0});
    for (const double height : {2.0, 0.5}) {
        const int32_t from = point(as_vector(tilted(0, height, 0))), none = 0;
        const int32_t grid = wadspt(&from, &v, &none);
        ASSERT_EQ(wdnerr(&grid), 0);
        const auto s = solutions(grid);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_LT(gap(s[0].q, as_vector(tilted(0, 0, 0))), 1e-9);
        EXPECT_EQ(s[0].warning_q, 0);
        std::array<int32_t, 2> labels{};
        const int32_t row = 1, column = 1, two = 2;
        wdrmxl(&grid, &row, &column, &two, labels.data());
        const auto* foot = LabelHandling::GiveObjectAs<Coordinates>(labels[1]);
        ASSERT_NE(foot, nullptr);
        ASSERT_EQ(foot->Read_W_NBR_IMAGES(), 1);
        ASSERT_EQ(foot->Read_W_NBR_CONNEC(), 1);
        const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(foot->Read_W_ARR_IMAGES(0));
        const auto* con = LabelHandling::GiveObjectAs<ConnectionGS>(foot->Read_W_ARR_CONNEC(0));
        ASSERT_NE(pim, nullptr);
        ASSERT_NE(con, nullptr);
        EXPECT_TRUE(pim->Support() == sides[0] || pim->Support() == sides[1]);
        const std::vector<double> global = coordinates(con->ImagePoint());
        ASSERT_EQ(global.size(), 1u);
        EXPECT_NEAR(global[0], 1.0, 1e-9);
        EXPECT_EQ(con->Support(), v);
    }
}

// The tilted parabola again, converted afresh at each call under the caller's mark (the search's
// reading of it replayed from the second call on): each call answers and reports as the first,
// also after the aggregate's curves are changed, and a deleted aggregate is refused.
TEST_F(DistanceOperators, ACurveConvertedAtEachCallAnswersAsAtTheFirst) {
    std::vector<double> c;
    for (const V3& v : {offset, axis_a, axis_b})
        c.insert(c.end(), v.begin(), v.end());
    const auto parabola = [&] {
        return aggregate({curve_of(3, c, -1.0, 0.0), curve_of(3, c, 0.0, 1.0)}, {-1.0, 0.0, 1.0});
    };
    const int32_t curve = parabola(), from = point(as_vector(tilted(0, 1, 0))), none = 0;
    struct Call {
        int32_t result = 0;
        std::vector<db::MessageReport> trace;
    };
    const auto marked = [&](int32_t (*op)(const int32_t*, const int32_t*, const int32_t*),
                            int32_t l2) {
        int32_t mark = 0;
        vlbmem("OPS", &mark, 3);
        db::clear_message_trace();
        Call r;
        r.result = op(&from, &l2, &none);
        r.trace = db::message_trace();
        vlbbak("OPS", &mark, 3);
        return r;
    };
    const uint64_t replayed = distance::piece_readings_replayed();
    std::vector<Call> calls;
    for (int k = 0; k < 3; ++k) {
        calls.push_back(marked(wadsvl, curve));
        EXPECT_NEAR(value(calls.back().result), std::sqrt(3.0) / 2, 1e-8) << "call " << k;
    }
    EXPECT_GE(distance::piece_readings_replayed(), replayed + 2);
    for (std::size_t k = 1; k < calls.size(); ++k) {
        EXPECT_EQ(value(calls[k].result), value(calls[0].result)) << "call " << k;
        ASSERT_EQ(calls[k].trace.size(), calls[0].trace.size()) << "call " << k;
        for (std::size_t r = 0; r < calls[0].trace.size(); ++r) {
            EXPECT_EQ(calls[k].trace[r].name, calls[0].trace[r].name) << k << ", " << r;
            EXPECT_EQ(calls[k].trace[r].status, calls[0].trace[r].status) << k << ", " << r;
        }
    }
    // The halves replaced by those of the parabola moved 2 down its axis, of the same records:
    // (t, t^2 - 2) is nearest (0, 1) at its ends, sqrt 5 away.
    std::vector<double> down = c;
    for (std::size_t k = 0; k < 3; ++k)
        down[k] -= 2.0 * axis_b[k];
    int32_t curves = 0, params = 0;
    wdracv(&curve, &curves, &params);
    const std::array<int32_t, 2> moved{curve_of(3, down, -1.0, 0.0), curve_of(3, down, 0.0, 1.0)};
    db::Store::find(curves)->set_ints(db::W_ARR_LABELS, moved);
    EXPECT_NEAR(value(marked(wadsvl, curve).result), std::sqrt(5.0), 1e-8);
    ASSERT_TRUE(LabelHandling::DeleteObject(curve));
    const int32_t refused = marked(wadsvl, curve).result;
    EXPECT_EQ(wdnerr(&refused), 102);
    EXPECT_NEAR(value(marked(wadsvl, parabola()).result), std::sqrt(3.0) / 2, 1e-8);
}

TEST_F(DistanceOperators, ErrorLabelsOfBothOperators) {
    const int32_t p3 = point({0, 0, 0});
    const int32_t plane2 = aggregate({curve_of(2, {0, 1, 1, 0})}, {0.0, 1.0});
    const int32_t mixed = mixed_aggregate();
    const int32_t solid = db_solid_of({db_envelope_of(block_faces)});
    const int32_t set = options({{"X", 1}});
    struct Case {
        int32_t l1, l2, opts, code;
    };
    // The option set wins over the dimensions: it is refused before any input is read further.
    const Case cases[] = {{solid, p3, 0, 101},
                          {p3, solid, 0, 102},
                          {p3, plane2, set, 1500},
                          {p3, plane2, 0, 1022},
                          {mixed, p3, 0, 15000}};
    for (const auto& c : cases) {
        const int32_t r1 = wadsvl(&c.l1, &c.l2, &c.opts), r2 = wadspt(&c.l1, &c.l2, &c.opts);
        EXPECT_EQ(wdnerr(&r1), c.code) << "wadsvl, expected " << c.code;
        EXPECT_EQ(wdnerr(&r2), c.code) << "wadspt, expected " << c.code;
    }
    EXPECT_EQ(wdnerr(&p3), 0);
    EXPECT_EQ(wdnerr(&plane2), 0);
}

TEST_F(DistanceOperators, DimensionOfAnInput) {
    const int32_t flat =
        aggregate({curve_of(2, {0, 1, 1, 0}), curve_of(2, {1, 0, 0, 1})}, {0.0, 1.0, 2.0});
    const int32_t mixed = mixed_aggregate();
    const int32_t solid = db_solid_of({db_envelope_of(block_faces)});
    // An aggregate whose second curve carries an error: the first curve's dimension, refused.
    const int32_t hurt_curve = curve_of(2, {1, 0, 0, 1}), error = 7;
    const int32_t hurt = aggregate({curve_of(2, {0, 1, 1, 0}), hurt_curve}, {0.0, 1.0, 3.0});
    wdwerr(&hurt_curve, &error);
    struct Case {
        int32_t label, dimension, status;
    };
    const Case cases[] = {{point({1, 2, 3}), 3, 0},
                          {point({1, 2}), 2, 0},
                          {flat, 2, 0},
                          {mixed, 2, 1022},
                          {hurt, 2, 15000},
                          {one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}), 3, 0},
                          {db_shell_of(block_faces), 3, 0},
                          {solid, 0, 101}};
    for (const auto& c : cases) {
        EXPECT_EQ(wrdimg(&c.label), c.dimension);
        EXPECT_EQ(wdnerr(&c.label), c.status);
    }
}

// vrdspt on images built by hand: the support a hierarchy names, and whether it is degenerate.
class SupportCode : public SolutionsTest {
  protected:
    struct Result {
        int32_t sup = -1, code = -1, status = -1;
    };
    static Result run(int32_t e, int32_t image) {
        const std::array<double, 2> tol{1e-3, 1e-3};
        Result r;
        vrdspt(&e, &image, tol.data(), &r.sup, &r.code, &r.status);
        return r;
    }
    // The plane patch (s u, s v, 0) in the tilted frame over the box.
    int32_t small_patch(double s, const std::vector<double>& box) {
        std::vector<double> c;
        for (const V3& v : {offset, scaled(axis_a, s), scaled(axis_b, s), V3{}})
            c.insert(c.end(), v.begin(), v.end());
        return patch(3, 2, 2, c, box);
    }
};

TEST_F(SupportCode, SoundOrDegenerateSupports) {
    const V3 o = tilted(0, 0, 0), far = tilted(1, 0, 0), near = tilted(5e-4, 0, 0);
    const int32_t sound =
        curve(3, {o[0], o[1], o[2], far[0] - o[0], far[1] - o[1], far[2] - o[2]}, 0.0, 1.0);
    const int32_t tiny =
        curve(3, {o[0], o[1], o[2], near[0] - o[0], near[1] - o[1], near[2] - o[2]}, 0.0, 1.0);
    const int32_t chain = composite({0.0, 1.0, 2.0}, {sound, tiny});
    // The paraboloid (u, v, (u^2 + v^2) / 2), curved, area 1.28.
    const int32_t bowl = patch(3, 3, 3, {0, 0, 0, 1, 0, 0, 0,   0, 0.5, 0, 1, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 0.5, 0, 0,   0, 0, 0, 0});
    // 0.04 x 0.04 has area 0.0016; limited to half its equation, 0.0008, below 1e-3.
    const int32_t half = small_patch(0.04, {0.0, 0.5, 0.0, 1.0});
    const int32_t whole = small_patch(0.04, {0.0, 1.0, 0.0, 1.0});
    const int32_t speck = small_patch(0.02, {0.0, 1.0, 0.0, 1.0});
    struct Case {
        int32_t e;
        std::vector<int32_t> ranks;
        int32_t sup, code;
    };
    const Case cases[] = {{sound, {}, sound, 0}, {tiny, {}, tiny, 1},  {chain, {1}, sound, 0},
                          {chain, {2}, tiny, 1}, {bowl, {}, bowl, 0},  {whole, {}, whole, 0},
                          {half, {}, half, 2},   {speck, {}, speck, 2}};
    // A curve's length is measured at the first call and kept: the second call gives the same
    // code and reports as the first.
    for (const auto& c : cases) {
        const int32_t image = img(c.e, c.ranks, {0.25, 0.25});
        std::vector<std::vector<std::string>> traces;
        for (int call = 0; call < 2; ++call) {
            db::clear_message_trace();
            const Result r = run(c.e, image);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.sup, c.sup);
            EXPECT_EQ(r.code, c.code) << "support " << c.sup << " call " << call;
            traces.emplace_back();
            for (const auto& m : db::message_trace())
                traces.back().push_back(m.name + ' ' + std::to_string(m.status));
        }
        EXPECT_EQ(traces[0], traces[1]) << testing::PrintToString(traces);
    }
}

TEST_F(SupportCode, MultipleImagesAndUnfollowedLevelsFail) {
    const int32_t line = curve(3, {0, 0, 0, 1, 2, 2}, 0.0, 1.0);
    const int32_t chain = composite({0.0, 1.0}, {line});
    const std::vector<int32_t> pair{img(line, {}, {0.5}), img(line, {}, {0.25})};
    int32_t both = 0, st = 0;
    const auto n = static_cast<int32_t>(pair.size());
    vwrlst(&n, pair.data(), &both, &st);
    ASSERT_EQ(st, 0);
    for (const auto& [e, image] : {std::pair{line, both}, std::pair{chain, img(chain, {1, 1}, {})},
                                   std::pair{chain, img(chain, {1, 1, 1, 1, 1}, {})}}) {
        const Result r = run(e, image);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.sup, 0);
        EXPECT_EQ(r.code, 0);
    }
}

} // namespace
} // namespace qrk::test
