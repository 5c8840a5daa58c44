// The fill end to end: the unit square on P and the hole H = [0.25, 0.75]^2 of the saddle B with
// position, tangent and curvature contact, the same fill whatever order and sense the sides are
// given in, the side tolerance table given back as it was found, and each pair judged with its
// own sides' tolerances.
#include "fill/fill_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "eval/dispatch.h"
#include "fill/continuity.h"
#include "fill/reapproximation.h"
#include "fill_fixture.h"
#include "operators/fill_operators.h"
#include "pile/context_read.h"
#include "pile/kernel.h"
#include "pile/readers.h"
#include "platform/database/errors.h"
#include "platform/database/numbers.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"

namespace qrk::test {
namespace {

using fill::Vector3;
using Table = decltype(fill::FillBlock::side_tolerances);

constexpr Vector3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};

Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vector3 unit(const Vector3& a) {
    const double n = std::sqrt(dot(a, a));
    return {a[0] / n, a[1] / n, a[2] / n};
}

// The parameters of the reference fill at which a rearranged fill should equal it.
using Map = std::function<std::array<double, 2>(double, double)>;

class FillDriverTest : public FillTest {
  protected:
    // A started kernel: the fill's default side tolerance is set at the start.
    void SetUp() override {
        FillTest::SetUp();
        sfdata();
        plane_ = plane_p();
    }
    // The fill block outlives a test: leave it as the library loads it.
    void TearDown() override {
        fill::fill_block() = {};
        FillTest::TearDown();
    }
    // Outputs the run does not write keep their marks.
    struct Fill {
        int32_t status = -100, result = -7, bounds = -7;
    };
    Fill run(std::array<int32_t, 4> labels, std::array<int32_t, 4> orders,
             const std::string& kind = "SCA") {
        // The sweep's settings block: only its first two integers are the fill's.
        const std::array<int32_t, 6> options{1, 1, 7, 7, 1, 1};
        const int32_t mode = 0;
        Fill f;
        sssfil(labels.data(), orders.data(), &mode, kind.data(), options.data(), &f.result,
               &f.bounds, &f.status, static_cast<int>(kind.size()));
        return f;
    }
    // The square's sides: 1 = AD, 2 = BC, 3 = AB, 4 = DC, each run as its slot says or reversed.
    int32_t square_side(int32_t side, bool reversed = false) {
        static constexpr std::array<std::array<Vector3, 2>, 4> ends{
            {{A, D}, {B, C}, {A, B}, {D, C}}};
        const auto& e = ends[static_cast<std::size_t>(side - 1)];
        return reversed ? polyline({e[1], e[0]}, plane_) : polyline({e[0], e[1]}, plane_);
    }
    std::array<int32_t, 4> hole(int32_t pieces = 1) {
        return {hole_side(1, false, pieces), hole_side(2, false, pieces),
                hole_side(3, false, pieces), hole_side(4, false, pieces)};
    }
    static Table table() { return fill::fill_block().side_tolerances; }
    // wssfstrs on a set of CHOICE_SIDE and TOLERANCE; its status.
    static int32_t set_tolerance(int32_t side, double tolerance) {
        int32_t set = 0;
        wdopar(&set);
        wdwpai(&set, "CHOICE_SIDE", &side, 11);
        wdwpad(&set, "TOLERANCE", &tolerance, 9);
        wdxpar(&set);
        return wdnerrc(wssfstrs(&set));
    }

    int32_t plane_ = 0;
};

// The points of side s of the fill's parameter square at 11 even steps, with the point of B
// there: sides 1 and 2 at U = 0 and 1, sides 3 and 4 at V = 0 and 1.
struct SidePoint {
    double U, V, u, v;
};
std::vector<SidePoint> side_points(int32_t side) {
    std::vector<SidePoint> p;
    for (int m = 0; m <= 10; ++m) {
        const double t = m / 10.0, edge = side % 2 == 1 ? 0.0 : 1.0;
        const double U = side <= 2 ? edge : t, V = side <= 2 ? t : edge;
        p.push_back({U, V, 0.25 + 0.5 * U, 0.25 + 0.5 * V});
    }
    return p;
}

TEST_F(FillDriverTest, UnitSquareOfOrderZero) {
    const std::array<int32_t, 4> sides{square_side(1), square_side(2), square_side(3),
                                       square_side(4)};
    const Fill f = run(sides, {0, 0, 0, 0});
    ASSERT_EQ(f.status, 0);
    EXPECT_GT(f.bounds, 0);
    for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
            const double u = a / 4.0, v = b / 4.0;
            const Vector3 p = at(f.result, u, v);
            EXPECT_TRUE(near(p[0], u, 1e-9)) << u << ", " << v;
            EXPECT_TRUE(near(p[1], v, 1e-9)) << u << ", " << v;
            EXPECT_TRUE(near(p[2], 0.0, 1e-9)) << u << ", " << v;
        }
    EXPECT_TRUE(trace_holds("SSSFIL", 0));

    const Fill volume = run(sides, {0, 0, 0, 0}, "EVL");
    ASSERT_EQ(volume.status, 0);
    int32_t skew = 0, border = 0, st = 0;
    vrdint(&volume.result, "COD_GAUCH", &skew, &st, 9);
    vrdint(&volume.result, "COD__BORD", &border, &st, 9);
    EXPECT_EQ(skew + 10 * (border + 1), 12);

    const Fill other = run(sides, {0, 0, 0, 0}, "XYZ");
    EXPECT_EQ(other.status, 13);
    EXPECT_EQ(other.result, 0);
    EXPECT_EQ(other.bounds, -7);

    // Sides 1 and 2 of a triangle meeting at their far ends shrink side 4 to a point.
    const Vector3 apex{0.5, 1, 0};
    const Fill closed =
        run({polyline({A, apex}, plane_), polyline({B, apex}, plane_), square_side(3), 0},
            {0, 0, 0, -1});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.result, 0);
}

TEST_F(FillDriverTest, HoleOfTheSaddleWithTangentAndCurvatureContact) {
    double angle = 0.0;
    ASSERT_EQ(tol::read_angle("DDANGNUL", &angle), 0);
    struct Case {
        const char* what;
        std::array<int32_t, 4> orders;
        bool exact_status;
    };
    const std::vector<Case> cases{
        {"four sides of order 1", {1, 1, 1, 1}, true},
        {"four sides of order 2", {2, 2, 2, 2}, true},
        {"side 2 removed", {1, -1, 1, 1}, false},
        {"sides 1 and 3", {1, -1, 1, -1}, false},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 4> labels = hole();
        for (int32_t s = 0; s < 4; ++s)
            if (c.orders[s] < 0)
                labels[s] = 0;
        const Fill f = run(labels, c.orders);
        if (c.exact_status)
            ASSERT_EQ(f.status, 0) << c.what;
        else
            ASSERT_LE(f.status, 0) << c.what;
        for (int32_t side = 1; side <= 4; ++side) {
            if (c.orders[side - 1] < 0)
                continue;
            for (const SidePoint& q : side_points(side)) {
                const Vector3 p = at(f.result, q.U, q.V), e = partial_b(q.u, q.v, 0, 0);
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(near(p[r], e[r], 0.0005))
                        << c.what << ", side " << side << " at " << q.U << ", " << q.V;
                const Vector3 su = at(f.result, q.U, q.V, 1, 0), sv = at(f.result, q.U, q.V, 0, 1);
                const Vector3 n = unit(cross(su, sv));
                const Vector3 nb =
                    unit(cross(partial_b(q.u, q.v, 1, 0), partial_b(q.u, q.v, 0, 1)));
                EXPECT_LE(std::acos(std::min(1.0, dot(n, nb))), angle)
                    << c.what << ", side " << side << " at " << q.U << ", " << q.V;
                if (c.orders[side - 1] < 2)
                    continue;
                // The normal curvature across the side, in the fill's cross direction d: B's
                // from its fundamental forms with d = a B_u + b B_v.
                const bool across_u = side <= 2;
                const Vector3 d = across_u ? su : sv;
                const Vector3 dd = at(f.result, q.U, q.V, across_u ? 2 : 0, across_u ? 0 : 2);
                const double kf = dot(dd, n) / dot(d, d);
                const Vector3 bu = partial_b(q.u, q.v, 1, 0), bv = partial_b(q.u, q.v, 0, 1);
                const double g11 = dot(bu, bu), g12 = dot(bu, bv), g22 = dot(bv, bv);
                const double r1 = dot(d, bu), r2 = dot(d, bv), det = g11 * g22 - g12 * g12;
                const double a = (g22 * r1 - g12 * r2) / det, b = (g11 * r2 - g12 * r1) / det;
                const double kb = (2 * a * a + 2 * a * b - 2 * b * b) * nb[2] / dot(d, d);
                EXPECT_TRUE(near(kf, kb, 0.01 * std::fabs(kb)))
                    << c.what << ", side " << side << " at " << q.U << ", " << q.V;
            }
        }
    }
}

// The eight maps of the fill's parameter square onto itself that keep its numbering, and the
// slots they put the reference's sides in: slot i of a rearranged fill holds the reference's
// side slots[i - 1], and the rearranged fill S' should be S(map(u, v)).
struct Arrangement {
    const char* what;
    std::array<int32_t, 4> slots;
    Map map;
};
const std::vector<Arrangement>& arrangements() {
    static const std::vector<Arrangement> all{
        {"as given",
         {1, 2, 3, 4},
         [](double u, double v) {
             return std::array{u, v};
         }},
        {"sides 1 and 2 exchanged",
         {2, 1, 3, 4},
         [](double u, double v) {
             return std::array{1 - u, v};
         }},
        {"sides 3 and 4 exchanged",
         {1, 2, 4, 3},
         [](double u, double v) {
             return std::array{u, 1 - v};
         }},
        {"both exchanged",
         {2, 1, 4, 3},
         [](double u, double v) {
             return std::array{1 - u, 1 - v};
         }},
        {"pairs exchanged",
         {3, 4, 1, 2},
         [](double u, double v) {
             return std::array{v, u};
         }},
        {"pairs exchanged, then sides 1 and 2",
         {4, 3, 1, 2},
         [](double u, double v) {
             return std::array{v, 1 - u};
         }},
        {"pairs exchanged, then sides 3 and 4",
         {3, 4, 2, 1},
         [](double u, double v) {
             return std::array{1 - v, u};
         }},
        {"pairs and both exchanged",
         {4, 3, 2, 1},
         [](double u, double v) {
             return std::array{1 - v, 1 - u};
         }},
    };
    return all;
}

// The side of the square an edge point of the reference's parameters lies on.
int32_t edge_of(std::array<double, 2> p) {
    return p[0] == 0.0 ? 1 : p[0] == 1.0 ? 2 : p[1] == 0.0 ? 3 : 4;
}

TEST_F(FillDriverTest, ArrangementsStatedAgreeWithTheirMaps) {
    const std::array<std::array<double, 2>, 4> middles{{{0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}}};
    for (const Arrangement& a : arrangements())
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(a.slots[i], edge_of(a.map(middles[i][0], middles[i][1]))) << a.what;
}

class FillArrangementTest : public FillDriverTest {
  protected:
    // Fills the sides side(j, reversed) given in each arrangement, as given, with the side in
    // slot 1 reversed and with all reversed, and compares each with the reference at the mapped
    // parameters.
    void expect_same_fill(const std::function<int32_t(int32_t, bool)>& side,
                          std::array<int32_t, 4> orders, double tolerance) {
        const Fill reference =
            run({side(1, false), side(2, false), side(3, false), side(4, false)}, orders);
        ASSERT_LE(reference.status, 0);
        for (const Arrangement& a : arrangements())
            for (const int reversed : {0, 1, 4}) {
                std::array<int32_t, 4> labels{}, moved{};
                for (int32_t i = 0; i < 4; ++i) {
                    labels[i] = side(a.slots[i], i < reversed);
                    moved[i] = orders[a.slots[i] - 1];
                }
                const Fill f = run(labels, moved);
                const std::string what =
                    std::string(a.what) + ", " + std::to_string(reversed) + " reversed";
                ASSERT_EQ(f.status, reference.status) << what;
                expect_mapped(f.result, reference.result, a.map, tolerance, what);
            }
    }
    void expect_mapped(int32_t fill, int32_t reference, const Map& map, double tolerance,
                       const std::string& what) {
        for (int a = 0; a <= 4; ++a)
            for (int b = 0; b <= 4; ++b) {
                const double u = a / 4.0, v = b / 4.0;
                const auto m = map(u, v);
                const Vector3 p = at(fill, u, v), e = at(reference, m[0], m[1]);
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(near(p[r], e[r], tolerance)) << what << " at " << u << ", " << v;
            }
    }
};

TEST_F(FillArrangementTest, UnitSquareWhateverTheOrderAndSense) {
    expect_same_fill([&](int32_t s, bool reversed) { return square_side(s, reversed); },
                     {0, 0, 0, 0}, 1e-9);
}

TEST_F(FillArrangementTest, HoleWhateverTheOrderAndSense) {
    // Sides of three constituents over [2, 7], orders moving with their sides.
    expect_same_fill([&](int32_t s, bool reversed) { return hole_side(s, reversed, 3, 2, 7); },
                     {2, 1, 1, 2}, 0.001);
}

TEST_F(FillArrangementTest, HoleInLoopOrder) {
    const Fill reference = run(hole(), {1, 1, 1, 1});
    ASSERT_EQ(reference.status, 0);
    // AB, BC, CD, DA: sides 3, 2, 4 reversed, 1 reversed.
    const Fill f =
        run({hole_side(3), hole_side(2), hole_side(4, true), hole_side(1, true)}, {1, 1, 1, 1});
    ASSERT_EQ(f.status, reference.status);
    expect_mapped(
        f.result, reference.result,
        [](double u, double v) {
            return std::array{u, v};
        },
        0.001, "loop order");
}

TEST_F(FillDriverTest, SideToleranceTableGivenBackAsFound) {
    // Side 3's second half lies on B tilted about side 3: its first cross derivative jumps by
    // about 1.4e-4 at the breakpoint, within the default side tolerance and beyond a tolerance 0.
    std::vector<std::array<double, 4>> tilted = strip_terms(0.25, 0.5, 0, 0.25);
    tilted.push_back({0, 1, 2, 1e-4});
    tilted.push_back({0, 0, 2, -1e-4});
    const std::array<int32_t, 4> sides{
        hole_side(1), hole_side(2),
        hole_side(3, false, 2, 0, 1,
                  {strip_of_b(0.25, 0.5, 0, 0.25), monomial_patch(3, 3, tilted)}),
        hole_side(4)};
    const int32_t none = 0;
    ASSERT_EQ(wdnerrc(wssfstrs(&none)), 0);
    const Fill reference = run(sides, {1, 1, 1, 1});
    ASSERT_LE(reference.status, 0);
    ASSERT_EQ(set_tolerance(0, 0.0), 0);
    ASSERT_EQ(set_tolerance(2, 0.01), 0);
    const Table found = table();
    ASSERT_EQ(found[2][0], 0.01);
    ASSERT_EQ(found[3][3], 0.0);
    // The run takes the default tolerances, not the table's: no cut, the same fill.
    const Fill f = run(sides, {1, 1, 1, 1});
    ASSERT_EQ(f.status, reference.status);
    EXPECT_EQ(table(), found);
    for (const SidePoint& q : side_points(3)) {
        const Vector3 p = at(f.result, q.U, 0.5), e = at(reference.result, q.U, 0.5);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(p[r], e[r]) << q.U;
    }
    EXPECT_EQ(run(sides, {1, 1, 1, 1}, "XYZ").status, 13);
    EXPECT_EQ(table(), found);
    const Vector3 apex{0.5, 1, 0};
    EXPECT_EQ(run({polyline({A, apex}, plane_), polyline({B, apex}, plane_), square_side(3), 0},
                  {0, 0, 0, -1})
                  .status,
              1);
    EXPECT_EQ(table(), found);
}

TEST_F(FillDriverTest, EachPairJudgedWithItsOwnRows) {
    // Sides 2 and 4 only: side 4 of order 0 turns by a first-derivative jump of 0.05 at its
    // middle, which its row (0.1) lets pass and side 2's row (0.0005) would cut.
    ASSERT_EQ(set_tolerance(2, 0.0005), 0);
    ASSERT_EQ(set_tolerance(4, 0.1), 0);
    set_target_ranges({0, 1}, {0, 1});
    const double theta = 2 * std::asin(0.025);
    const Vector3 q{0.5, 1, 0}, r{0.5 + 0.5 * std::cos(theta), 1 + 0.5 * std::sin(theta), 0};
    const int32_t two = polyline({{1, 0, 0}, {1, 1, 0}}, plane_);
    const int32_t four =
        composite({0, 0.5, 1}, {on_support({0, 1, 0, 0.5, 0, 0}, {0, 1, 0.5, 0}, plane_, 0, 1),
                                on_support({q[0], q[1], 0, r[0] - q[0], r[1] - q[1], 0},
                                           {q[0], q[1], r[0] - q[0], r[1] - q[1]}, plane_, 0, 1)});
    set_side(2, two, 0, {-1, 0, 0}, {-1, 0, 0}, {0, 1}, law({1.0}));
    set_side(4, four, 0, {0, -1, 0}, {0, -1, 0}, {0, 1}, law({1.0}));

    const fill::BoundaryContext& cx = fill::boundary_context();
    const std::array<double, 8> ranges{0, 0, 0, 1, 0, 0, 0, 1};
    std::array<double, 96> laws{};
    std::array<int32_t, 16> counts{};
    for (int32_t s = 0; s < 4; ++s) {
        laws[24 * s] = 1.0;
        counts[4 * s] = counts[4 * s + 1] = 1;
    }
    std::array<double, 12> tolerances;
    tolerances.fill(0.001);
    const std::array<int32_t, 6> none{};
    const int32_t pieces = 20, control = 0;
    std::array<int32_t, 2> results{}, errors12{}, errors34{};
    std::array<int32_t, 4> flags{9, 9, 9, 9};
    int32_t st = -100;
    vrgapr(cx.boundaries.data(), ranges.data(), &pieces, &pieces, cx.orders.data(),
           cx.second_pair_range.data(), cx.first_pair_range.data(), none.data(), none.data(),
           laws.data(), counts.data(), tolerances.data(), &control, &results[0], &results[1],
           errors12.data(), errors34.data(), flags.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(flags, (std::array<int32_t, 4>{0, 0, 0, 0}));

    // vrenap on side 4 alone with the contact block of its own row, then of side 2's.
    double step = 0.0, H = 0.0;
    ASSERT_EQ(tol::read_real("DDSPANUL", &step), 0);
    aovor8(&H);
    const auto block = [&](int32_t row) {
        const auto t = table()[static_cast<std::size_t>(row)];
        return std::array<double, 13>{2 * step, t[0], t[1], t[2], H,    H, t[3],
                                      t[4],     t[5], H,    t[6], t[7], H};
    };
    for (const auto& [row, expected] : {std::pair{4, 0}, std::pair{2, 1}}) {
        std::array<double, 26> blocks{};
        const auto own = block(row);
        std::copy(own.begin(), own.end(), blocks.begin() + 13);
        const std::array<int32_t, 2> labels{0, four}, orders{-1, 0}, other{-1, 0};
        const std::array<double, 4> side_ranges{0, 0, 0, 1};
        const std::array<double, 2> target{0, 1};
        int32_t cuts = 0;
        std::array<int32_t, 6> stretch{};
        std::array<int32_t, 2> cut_flags{9, 9};
        vrenap(labels.data(), orders.data(), other.data(), blocks.data(), side_ranges.data(),
               target.data(), &control, &cuts, stretch.data(), cut_flags.data(), &st);
        EXPECT_EQ(st, expected) << "row " << row;
    }
}

} // namespace
} // namespace qrk::test
