// The sweep's option sets and result shells in FOG form, and the smooth runs of curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fog_test_support.h"
#include "grid_shell_fixture.h"
#include "paraboloid_fixture.h"
#include "platform/database/fog_fixture.h"
#include "platform/database/topology.h"
#include "qrkops.h"

namespace {

using namespace qrk::db;
using namespace qrk::db::test;
using namespace qrk::fog::test;
using P = std::array<double, 3>;

// A shell a sweep would give on a grid: one classical face per listed cell, each on its patch's
// equation and bounded counterclockwise in the cell's unit square; an edge bounding two faces is
// shared (G1), one bounding a single face free. The loop of a flipped cell runs clockwise.
int32_t result_shell(const ParaboloidGrid& g, const std::vector<std::array<int32_t, 2>>& cells,
                     const std::vector<std::array<int32_t, 2>>& flipped = {}) {
    // Edges by (direction, i, j): 0 the one from (i, j) to (i + 1, j), 1 from (i, j) to (i, j + 1).
    std::map<std::array<int32_t, 3>, int32_t> uses;
    const auto sides_of = [](int32_t i, int32_t j) {
        return std::array<std::array<int32_t, 3>, 4>{
            {{0, i, j}, {1, i + 1, j}, {0, i, j + 1}, {1, i, j}}};
    };
    for (const auto& c : cells)
        for (const auto& key : sides_of(c[0], c[1]))
            ++uses[key];
    std::map<std::array<int32_t, 3>, int32_t> edges;
    for (const auto& [key, count] : uses) {
        const double x = key[1], y = key[2];
        const int32_t equation =
            surface_line_equation(x, y, key[0] == 0 ? x + 1 : x, key[0] == 0 ? y : y + 1);
        const int32_t warping = 1025, adjacency = count == 1 ? W_CST_FREE : W_CST_G1;
        const std::array<double, 2> range{0.0, 1.0};
        edges[key] = wdledg(&warping, &adjacency, range.data(), &equation);
    }
    // The 2D curve of each side, along its edge's parameter, and its sense in the loop.
    const std::array<std::array<P, 2>, 4> planes{{{{{0, 0, 0}, {1, 0, 0}}},
                                                  {{{1, 0, 0}, {1, 1, 0}}},
                                                  {{{0, 1, 0}, {1, 1, 0}}},
                                                  {{{0, 0, 0}, {0, 1, 0}}}}};
    const std::array<int32_t, 4> senses{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_REVERS};
    std::vector<int32_t> faces;
    for (const auto& c : cells) {
        int32_t boundary = 0;
        wdobnd(&boundary);
        const auto keys = sides_of(c[0], c[1]);
        const bool clockwise = std::find(flipped.begin(), flipped.end(), c) != flipped.end();
        for (std::size_t k = 0; k < 4; ++k) {
            const int32_t sense = clockwise ? W_CST_SAME + W_CST_REVERS - senses[k] : senses[k];
            const int32_t dim = 2, two = 2;
            const std::array<double, 4> coefficients{planes[k][0][0], planes[k][0][1],
                                                     planes[k][1][0] - planes[k][0][0],
                                                     planes[k][1][1] - planes[k][0][1]};
            const int32_t plane = wdleq1(&dim, &two, coefficients.data());
            const int32_t side = wdlsar(&edges[keys[k]], &plane, &sense);
            const int32_t one = 1;
            wdwlis(&boundary, &one, &side);
        }
        wdxbnd(&boundary);
        int32_t face = 0;
        wdofac(&face);
        const int32_t one = 1, same = W_CST_SAME, warping = 1025;
        wdwlis(&face, &one, &boundary);
        wdxfac(&face, &same, &warping, &g.equations[static_cast<std::size_t>(c[1] * g.nu + c[0])]);
        faces.push_back(face);
    }
    const int32_t warping = -1, n = static_cast<int32_t>(faces.size());
    return wdlshl(&warping, &n, faces.data());
}

using Use = BoundaryUse;

// The oriented start and end points of a boundary use.
std::array<P, 2> ends_of(const Use& u) {
    const auto r = range_of(u.curve3d);
    const P a = point_of(u.curve3d, r[0]), b = point_of(u.curve3d, r[1]);
    return u.orientation == W_CST_SAME ? std::array<P, 2>{a, b} : std::array<P, 2>{b, a};
}

class SweepFormsTest : public EndTolerancedTest {
  protected:
    // The face of a G shell on the surface bounded by four uses, one per side of the grid's
    // square [0, n]^2 (corners in space on the surface), in chain order from any corner.
    static void expect_square_boundary(int32_t g_shell, int32_t surface, double n) {
        ASSERT_EQ(wdntyp(&g_shell), KTCSHG) << wdnerr(&g_shell);
        const std::vector<int32_t> faces = faces_of(g_shell);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(support_of(faces[0]), surface);
        int32_t boundaries = 0;
        wdrnbfog(&faces[0], &boundaries);
        EXPECT_EQ(boundaries, 1);
        const std::vector<Use> uses = boundary_uses(faces[0]);
        ASSERT_EQ(uses.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto e = ends_of(uses[k]);
            EXPECT_LT(gap(e[1], ends_of(uses[(k + 1) % 4])[0]), 1e-12) << k;
            // A side: its ends are two adjacent corners of the square.
            const double dx = std::abs(e[1][0] - e[0][0]), dy = std::abs(e[1][1] - e[0][1]);
            EXPECT_NEAR(dx + dy, n, 1e-12) << k;
            EXPECT_NEAR(dx * dy, 0.0, 1e-12) << k;
            for (const P& p : e) {
                EXPECT_NEAR(std::min(p[0], n - p[0]) * std::min(p[1], n - p[1]), 0.0, 1e-12);
                EXPECT_NEAR(p[2], paraboloid_z(p[0], p[1]), 1e-12);
            }
        }
    }
};

TEST_F(SweepFormsTest, OptionSetsCopiedWithTheirSupportsInClassicalForm) {
    const int32_t zero = 0, code = 70203;
    EXPECT_EQ(strpar(&zero, &code), 0);

    const int32_t g_shell = grid_shell({0.0, 0.0}, 3).shell;
    int32_t set = 0;
    wdopar(&set);
    const double percent = 0.25;
    wdwpai(&set, "CHOICE_SUPPORT", &g_shell, 14);
    wdwpad(&set, "PERCENT_G0_DRIVE", &percent, 16);
    wdwpac(&set, "DIRECTION", "HORIZONTAL", 9, 10);
    wdxpar(&set);

    ASSERT_EQ(wainifog(), 0);
    const int32_t copy = strpar(&set, &code);
    const int32_t classical = waifgnfg(&g_shell);
    ASSERT_EQ(waendfog(), 0);
    ASSERT_EQ(wdntyp(&copy), KTPPPP) << wdnerr(&copy);
    EXPECT_NE(copy, set);
    EXPECT_EQ(wdntyp(&classical), KTCSHL);
    int32_t found = 0, support = 0;
    wdrpai(&copy, "CHOICE_SUPPORT", &found, &support, 14);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(support, classical);
    double real = 0.0;
    wdrpad(&copy, "PERCENT_G0_DRIVE", &found, &real, 16);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(real, 0.25);
    std::array<char, 10> text{};
    wdrpac(&copy, "DIRECTION", &found, text.data(), 9, 10);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::string(text.data(), 10), "HORIZONTAL");
    EXPECT_EQ(wdnerr(&copy), 0);

    // The given set is as it was.
    wdrpai(&set, "CHOICE_SUPPORT", &found, &support, 14);
    EXPECT_EQ(support, g_shell);
    EXPECT_EQ(wdnerr(&set), 0);

    const int32_t refused = text_options({{"SHAPE", "UNKNOWN"}});
    EXPECT_EQ(wdnerrc(strpar(&refused, &code)), 1500);
    EXPECT_EQ(wdnerr(&refused), 0);
}

TEST_F(SweepFormsTest, SmoothRuns) {
    // A circle of radius 1 about the origin, four cubic quarters meeting tangentially.
    const double kappa = 4.0 * (std::sqrt(2.0) - 1.0) / 3.0;
    std::vector<int32_t> quarters;
    for (int32_t q = 0; q < 4; ++q) {
        const double a = q * M_PI / 2, c = std::cos(a), s = std::sin(a);
        // Bezier points of the quarter from angle a, in the quarter's own frame.
        const std::array<std::array<double, 2>, 4> b{{{1, 0}, {1, kappa}, {kappa, 1}, {0, 1}}};
        std::array<P, 4> w{};
        for (std::size_t k = 0; k < 4; ++k)
            w[k] = {c * b[k][0] - s * b[k][1], s * b[k][0] + c * b[k][1], 0};
        std::array<double, 12> coefficients{};
        for (std::size_t e = 0; e < 3; ++e) {
            coefficients[e] = w[0][e];
            coefficients[3 + e] = 3 * (w[1][e] - w[0][e]);
            coefficients[6 + e] = 3 * (w[2][e] - 2 * w[1][e] + w[0][e]);
            coefficients[9 + e] = w[3][e] - 3 * w[2][e] + 3 * w[1][e] - w[0][e];
        }
        const int32_t dim = 3, four = 4, same = W_CST_SAME;
        const int32_t equation = wdleq1(&dim, &four, coefficients.data());
        const double u0 = 0.0, u1 = 1.0;
        const int32_t limited = wdllcv(&u0, &u1, &equation);
        const int32_t oriented = wdlocv(&limited, &same);
        const int32_t list = label_list({oriented}), values = float_list({0.0, 1.0});
        quarters.push_back(wdlacv(&list, &values));
    }
    // Given from the second quarter on: the run still starts where no curve leads in smoothly.
    const std::vector<int32_t> circle{quarters[1], quarters[2], quarters[3], quarters[0]};
    int32_t n = 4;
    const int32_t one_run = strcon(circle.data(), &n);
    ASSERT_EQ(wdntyp(&one_run), KTDLIS) << wdnerr(&one_run);
    ASSERT_EQ(wdnsiz(&one_run), 1);
    EXPECT_EQ(wdnerr(&one_run), 0);
    const int32_t first = 1;
    const int32_t run = wdnlis(&one_run, &first);
    int32_t pieces = 0, parameters = 0;
    wdracv(&run, &pieces, &parameters);
    std::array<double, 5> values{};
    const int32_t five = 5;
    wdrflt(&parameters, &first, &five, values.data());
    EXPECT_EQ(values, (std::array<double, 5>{0, 1, 2, 3, 4}));

    const P a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    const std::array<int32_t, 4> square{polyline(3, {a, b}), polyline(3, {b, c}),
                                        polyline(3, {c, d}), polyline(3, {d, a})};
    n = 4;
    const int32_t four_runs = strcon(square.data(), &n);
    ASSERT_EQ(wdnsiz(&four_runs), 4);
    EXPECT_EQ(wdnerr(&four_runs), 0);
    for (int32_t k = 1; k <= 4; ++k) {
        const int32_t r = wdnlis(&four_runs, &k);
        const P start = point_of(r, 0.0), end = point_of(r, 1.0);
        const std::array<P, 4> corners{a, b, c, d};
        EXPECT_LT(gap(start, corners[static_cast<std::size_t>(k - 1)]), 1e-15) << k;
        EXPECT_LT(gap(end, corners[static_cast<std::size_t>(k % 4)]), 1e-15) << k;
    }

    // A separate triangle after the square: left out, and said.
    std::vector<int32_t> two_loops(square.begin(), square.end());
    const P e{3, 0, 0}, f{4, 0, 0}, h{3, 1, 0};
    for (const int32_t t : {polyline(3, {e, f}), polyline(3, {f, h}), polyline(3, {h, e})})
        two_loops.push_back(t);
    n = 7;
    const int32_t left_out = strcon(two_loops.data(), &n);
    EXPECT_EQ(wdntyp(&left_out), KTDLIS);
    EXPECT_EQ(wdnsiz(&left_out), 4);
    EXPECT_EQ(wdnerr(&left_out), -12021);

    // A continuity code that cannot be had: a point among the curves.
    const int32_t three = 3;
    const int32_t point = wdlcoo(&three, a.data());
    const std::array<int32_t, 2> with_point{square[0], point};
    n = 2;
    EXPECT_EQ(wdnerrc(strcon(with_point.data(), &n)), 15000);

    // Runs that do not close, and no curve at all.
    n = 3;
    EXPECT_EQ(wdnerrc(strcon(square.data(), &n)), 1200);
    n = 0;
    EXPECT_EQ(wdnerrc(strcon(square.data(), &n)), 15000);
}

TEST_F(SweepFormsTest, ResultShellOfFourFacesBecomesOneFogFace) {
    const ParaboloidGrid s = paraboloid(2, 2);
    const int32_t shell = result_shell(s, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    ASSERT_EQ(wdntyp(&shell), KTCSHL) << wdnerr(&shell);
    const int32_t g_shell = stransnf(&shell, &s.patch);
    expect_square_boundary(g_shell, s.patch, 2.0);
    EXPECT_EQ(wdnerr(&g_shell), 0);
    // Each side a run of two pieces, one per patch along it.
    for (const Use& u : boundary_uses(faces_of(g_shell)[0]))
        EXPECT_EQ(wdnsizc(u.curve3d), 2);
}

TEST_F(SweepFormsTest, TwoElementResultGetsItsOwnConnector) {
    const ParaboloidGrid s = paraboloid(2, 2);
    const int32_t shell = result_shell(s, {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    const int32_t three = 3;
    const std::array<double, 3> c{0.5, 0.5, 0.05};
    const int32_t point = wdlcoo(&three, c.data());
    const int32_t result = label_list({point, shell});
    const int32_t out = stransnf(&result, &s.patch);
    ASSERT_EQ(wdntyp(&out), KTDLIS) << wdnerr(&out);
    ASSERT_EQ(wdnsiz(&out), 2);
    EXPECT_EQ(qrk::fog::opening_count(), 0);
    const int32_t one = 1, two = 2;
    EXPECT_EQ(wdnlis(&out, &one), point);
    expect_square_boundary(wdnlis(&out, &two), s.patch, 2.0);

    // Inside an open connector: refused, and that connector stays open.
    ASSERT_EQ(wainifog(), 0);
    qrk::fog::transferred_inputs()->Append(point);
    const int32_t refused = stransnf(&result, &s.patch);
    EXPECT_EQ(wdnerr(&refused), 15000);
    EXPECT_EQ(qrk::fog::opening_count(), 1);
    ASSERT_NE(qrk::fog::transferred_inputs(), nullptr);
    EXPECT_EQ(qrk::fog::transferred_inputs()->Contains(point), 1);
    EXPECT_EQ(waendfog(), 0);
}

TEST_F(SweepFormsTest, AHoleIsLeftOutAndSaid) {
    const ParaboloidGrid s = paraboloid(3, 3);
    std::vector<std::array<int32_t, 2>> cells;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i)
            if (i != 1 || j != 1)
                cells.push_back({i, j});
    const int32_t shell = result_shell(s, cells);
    const int32_t g_shell = stransnf(&shell, &s.patch);
    expect_square_boundary(g_shell, s.patch, 3.0);
    EXPECT_EQ(wdnerr(&g_shell), -12021);
    for (const Use& u : boundary_uses(faces_of(g_shell)[0]))
        EXPECT_EQ(wdnsizc(u.curve3d), 3);
}

TEST_F(SweepFormsTest, RunsThatDoNotCloseFailTheResult) {
    // The loop of the corner face (1, 1) runs against the others: from the bottom side the runs
    // reach (2, 1), where no free edge starts.
    const ParaboloidGrid s = paraboloid(2, 2);
    const int32_t shell = result_shell(s, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 1}});
    const int32_t out = stransnf(&shell, &s.patch);
    EXPECT_EQ(wdnerr(&out), 15000);
}

} // namespace
