// The G shell of one FOG face over a grid, and the chaining of curves end to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fog_test_support.h"
#include "grid_shell_fixture.h"
#include "paraboloid_fixture.h"
#include "pile/marks.h"
#include "pile/store.h"
#include "platform/database/fog_fixture.h"
#include "qrkops.h"

namespace {

using namespace qrk::db;
using namespace qrk::db::test;
using namespace qrk::fog::test;

using Use = BoundaryUse;

class GridShellTest : public EndTolerancedTest {
  protected:
    void SetUp() override {
        EndTolerancedTest::SetUp();
        g_ = paraboloid(2, 3);
        top_ = qrk::pile::top();
        height_ = qrk::pile::mark_height();
    }
    int32_t shell(int32_t boundaries, int32_t options) {
        const int32_t out = washgrd(&g_.patch, &boundaries, &options);
        EXPECT_EQ(qrk::pile::top(), top_);
        EXPECT_EQ(qrk::pile::mark_height(), height_);
        return out;
    }
    int32_t sorted(int32_t curves, int32_t options = 0) {
        const int32_t out = wasortcr(&curves, &options);
        EXPECT_EQ(qrk::pile::top(), top_);
        return out;
    }
    // The four borders in the fixed order u = 0, u = 2, v = 0, v = 3, each running in increasing
    // v or u.
    std::array<int32_t, 4> borders() {
        return {line_on(g_, {0, 0}, {0, 3}), line_on(g_, {2, 0}, {2, 3}),
                line_on(g_, {0, 0}, {2, 0}), line_on(g_, {0, 3}, {2, 3})};
    }
    // The one face of a shell bounded in the order v = 0, u = 2, v = 3, u = 0 with 1010, 1010,
    // 1011, 1011, each 3D curve on the surface and each 2D curve its border line.
    void expect_border_shell(int32_t shell) {
        ASSERT_EQ(wdntyp(&shell), KTCSHG) << wdnerr(&shell);
        const std::vector<int32_t> faces = faces_of(shell);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(support_of(faces[0]), g_.patch);
        const std::vector<Use> uses = boundary_uses(faces[0]);
        ASSERT_EQ(uses.size(), 4u);
        // Each side: which grid coordinate is fixed, at what value, and its oriented start.
        const std::array<std::size_t, 4> fixed{1, 0, 1, 0};
        const std::array<double, 4> at{0, 2, 3, 0};
        const std::array<int32_t, 4> senses{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_REVERS};
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE("side " + std::to_string(k + 1));
            EXPECT_EQ(uses[k].orientation, senses[k]);
            EXPECT_EQ(uses[k].code, W_CST_FREE);
            const auto r = range_of(uses[k].curve3d);
            EXPECT_EQ(range_of(uses[k].curve2d), r);
            for (int32_t s = 0; s < 20; ++s) {
                const double t = r[0] + (r[1] - r[0]) * (s + 0.5) / 20.0;
                const auto p = point_of(uses[k].curve3d, t), q = point_of(uses[k].curve2d, t);
                EXPECT_NEAR(p[2], paraboloid_z(p[0], p[1]), 1e-9) << t;
                EXPECT_NEAR(q[fixed[k]], at[k], 1e-9) << t;
                EXPECT_NEAR(q[0], p[0], 1e-9) << t;
                EXPECT_NEAR(q[1], p[1], 1e-9) << t;
            }
        }
        // The boundary runs around the square from (0, 0): each use starts where the last ends.
        std::array<double, 3> at_end{0, 0, 0};
        for (const Use& u : uses) {
            const auto r = range_of(u.curve3d);
            const bool same = u.orientation == W_CST_SAME;
            EXPECT_LT(gap(point_of(u.curve3d, same ? r[0] : r[1]), at_end), 1e-12);
            at_end = point_of(u.curve3d, same ? r[1] : r[0]);
        }
    }
    ParaboloidGrid g_;
    int32_t top_ = 0, height_ = 0;
};

TEST_F(GridShellTest, TheGridsBordersWithoutOptionsOrUnknown) {
    expect_border_shell(shell(0, 0));
    expect_border_shell(shell(0, text_options({{"SHAPE", "UNKNOWN"}})));
}

TEST_F(GridShellTest, FourGivenBordersAsSpecialGiveTheSameShell) {
    const auto b = borders();
    expect_border_shell(
        shell(label_list({b.begin(), b.end()}), text_options({{"SHAPE", "SPECIAL"}})));
}

TEST_F(GridShellTest, ShuffledCurvesOneReversedAreChainedAsUnknown) {
    const auto b = borders();
    const int32_t reversed = line_on(g_, {2, 3}, {2, 0});
    // Given: v = 3 (increasing u), u = 2 reversed, u = 0, v = 0.
    const int32_t list = label_list({b[3], reversed, b[0], b[2]});
    const int32_t out = shell(list, text_options({{"SHAPE", "UNKNOWN"}}));
    ASSERT_EQ(wdntyp(&out), KTCSHG) << wdnerr(&out);
    const std::vector<Use> uses = boundary_uses(faces_of(out)[0]);
    ASSERT_EQ(uses.size(), 4u);
    // Chained from v = 3: u = 2 reversed meets it by its start, v = 0 by its end, u = 0 by its
    // start.
    const std::array<int32_t, 4> curves{b[3], reversed, b[2], b[0]};
    const std::array<int32_t, 4> senses{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_SAME};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(uses[k].curve3d, curves[k]) << k;
        EXPECT_EQ(uses[k].orientation, senses[k]) << k;
        EXPECT_EQ(uses[k].code, W_CST_FREE);
    }
}

TEST_F(GridShellTest, AnOpenChainOrAGapInsideIt) {
    const auto b = borders();
    const int32_t unknown = text_options({{"SHAPE", "UNKNOWN"}});
    // u = 0 stops 1e-5 short of (0, 0): the chain does not close.
    const int32_t short_side = line_on(g_, {0, 1e-5}, {0, 3});
    const int32_t open = shell(label_list({b[2], b[1], b[3], short_side}), unknown);
    EXPECT_EQ(wdntyp(&open), KTDERR);
    EXPECT_EQ(wdnerr(&open), 1200);
    // u = 2 starts 1e-5 above (2, 0): nothing continues v = 0.
    const int32_t gapped = line_on(g_, {2, 1e-5}, {2, 3});
    const int32_t list = label_list({b[2], gapped, b[3], b[0]});
    const int32_t chain = sorted(list);
    EXPECT_EQ(wdnerr(&chain), 1027);
    const int32_t out = shell(list, unknown);
    EXPECT_EQ(wdnerr(&out), 15000);
}

TEST_F(GridShellTest, Refusals) {
    const auto b = borders();
    const int32_t four = label_list({b.begin(), b.end()});
    const int32_t special = text_options({{"SHAPE", "SPECIAL"}});
    const int32_t unknown = text_options({{"SHAPE", "UNKNOWN"}});
    const int32_t plane = polyline(2, {{0, 0, 0}, {1, 0, 0}});
    const int32_t tiny = line_on(g_, {0, 0}, {5e-7, 0});
    const std::vector<int32_t> many(1001, b[0]);
    const int32_t point = [] {
        const int32_t three = 3;
        const std::array<double, 3> c{0, 0, 0};
        return wdlcoo(&three, c.data());
    }();
    struct Case {
        const char* what;
        int32_t patch, boundaries, options, code;
    };
    const std::vector<Case> cases{
        {"a list without options", g_.patch, four, 0, 1500},
        {"two items", g_.patch, 0, text_options({{"SHAPE", "UNKNOWN"}, {"DIRECTION", "U"}}), 1500},
        {"SHAPE ROUND", g_.patch, 0, text_options({{"SHAPE", "ROUND"}}), 1501},
        {"SPECIAL with three curves", g_.patch, label_list({b[0], b[1], b[2]}), special, 1501},
        {"SPECIAL in boundary order", g_.patch, label_list({b[2], b[1], b[3], b[0]}), special,
         1030},
        {"a 2D curve", g_.patch, label_list({b[2], plane}), unknown, 1022},
        {"a curve shorter than KAEPSDIS", g_.patch, label_list({b[2], tiny}), unknown, 1013},
        {"1001 curves", g_.patch, label_list(many), unknown, 1102},
        {"not an aggregate patch", b[0], 0, 0, 101},
        {"boundaries neither a list nor 0", g_.patch, point, unknown, 102},
    };
    for (const Case& c : cases) {
        const int32_t out = washgrd(&c.patch, &c.boundaries, &c.options);
        EXPECT_EQ(wdntyp(&out), KTDERR) << c.what;
        EXPECT_EQ(wdnerr(&out), c.code) << c.what;
        EXPECT_EQ(qrk::pile::top(), top_) << c.what;
        EXPECT_EQ(qrk::pile::mark_height(), height_) << c.what;
    }
    const int32_t tiny_list = label_list({tiny});
    EXPECT_EQ(wdnerrc(sorted(tiny_list)), 1013);
}

TEST_F(GridShellTest, AFullMarkStackRefusesTheCall) {
    int32_t st = 0;
    for (int32_t k = qrk::pile::mark_height(); k < qrk::pile::mark_capacity; ++k) {
        const std::string name = "FULL" + std::to_string(k);
        vlbmem(name.c_str(), &st, static_cast<int>(name.size()));
    }
    const int32_t none = 0;
    const int32_t out = washgrd(&g_.patch, &none, &none);
    const int32_t list = label_list({line_on(g_, {0, 0}, {0, 3})});
    const int32_t chain = wasortcr(&list, &none);
    const std::string bottom = "FULL" + std::to_string(height_);
    vlbbak(bottom.c_str(), &st, static_cast<int>(bottom.size()));
    EXPECT_EQ(wdnerr(&out), 15000);
    EXPECT_EQ(wdnerr(&chain), 15000);
    EXPECT_EQ(qrk::pile::mark_height(), height_);
}

// wasortcr on the square A (0, 0, 0), B (1, 0, 0), C (1, 1, 0), D (0, 1, 0).
class SortTest : public GridShellTest {
  protected:
    using P = std::array<double, 3>;
    static int32_t side(P a, P b) { return polyline(3, {a, b}); }
    // The ordered curves and orientations of a result.
    static void read(int32_t result, std::vector<int32_t>* curves, std::vector<int32_t>* senses) {
        ASSERT_EQ(wdntyp(&result), KTDLIS) << wdnerr(&result);
        ASSERT_EQ(wdnsiz(&result), 2);
        const int32_t one = 1, two = 2;
        const int32_t ordered = wdnlis(&result, &one), orientations = wdnlis(&result, &two);
        for (int32_t k = 1; k <= wdnsiz(&ordered); ++k) {
            curves->push_back(wdnlis(&ordered, &k));
            const int32_t list = wdnlis(&orientations, &k);
            int32_t sense = 0;
            wdrint(&list, &one, &one, &sense);
            senses->push_back(sense);
        }
    }
    const P a_{0, 0, 0}, b_{1, 0, 0}, c_{1, 1, 0}, d_{0, 1, 0};
};

TEST_F(SortTest, TheSquareWithOneSideDrawnBackwards) {
    const int32_t ab = side(a_, b_), dc = side(d_, c_), bc = side(b_, c_), da = side(d_, a_);
    const int32_t result = sorted(label_list({ab, dc, bc, da}));
    std::vector<int32_t> curves, senses;
    read(result, &curves, &senses);
    EXPECT_EQ(curves, (std::vector<int32_t>{ab, bc, dc, da}));
    EXPECT_EQ(senses, (std::vector<int32_t>{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_SAME}));
    EXPECT_EQ(wdnerr(&result), 0);
}

TEST_F(SortTest, EndsMeetStrictlyBelowTheToleranceAndCloseWithinIt) {
    const P a_half{0.5e-6, 0, 0}, a_far{1e-6, 0, 0};
    // The last side ends 0.5e-6 from A, the first starts there: they chain, then close.
    const int32_t close =
        sorted(label_list({side(a_half, b_), side(b_, c_), side(c_, d_), side(d_, a_)}));
    EXPECT_EQ(wdnerr(&close), 0);
    // A side starting exactly 1e-6 from where the chain stands does not chain.
    const int32_t apart = sorted(label_list({side(d_, a_), side(a_far, b_), side(b_, c_)}));
    EXPECT_EQ(wdnerr(&apart), 1027);
    // A closing gap of exactly 1e-6 is no warning.
    const int32_t closing =
        sorted(label_list({side(a_far, b_), side(b_, c_), side(c_, d_), side(d_, a_)}));
    EXPECT_EQ(wdntyp(&closing), KTDLIS);
    EXPECT_EQ(wdnerr(&closing), 0);
}

TEST_F(SortTest, SingleCurvesAndOptions) {
    const int32_t closed = polyline(3, {a_, b_, c_, d_, a_});
    const int32_t given = label_list({closed});
    const int32_t result = sorted(given);
    ASSERT_EQ(wdntyp(&result), KTDLIS);
    const int32_t one = 1, two = 2;
    EXPECT_EQ(wdnlis(&result, &one), given);
    const int32_t senses = wdnlis(&result, &two);
    const int32_t first = wdnlis(&senses, &one);
    int32_t sense = 0;
    wdrint(&first, &one, &one, &sense);
    EXPECT_EQ(sense, W_CST_SAME);
    EXPECT_EQ(wdnerr(&result), 0);

    const int32_t open = sorted(label_list({polyline(3, {a_, b_, c_})}));
    EXPECT_EQ(wdntyp(&open), KTDLIS);
    EXPECT_EQ(wdnerr(&open), -12016);

    const int32_t options = text_options({{"SHAPE", "UNKNOWN"}});
    EXPECT_EQ(wdnerrc(sorted(given, options)), 1500);
}

TEST_F(SortTest, WorkMemoryRefused) {
    // 100 sides along x: the arrays of their ends take 800 bytes each.
    std::vector<int32_t> sides;
    for (int32_t k = 0; k < 100; ++k)
        sides.push_back(side({double(k), 0, 0}, {k + 1.0, 0, 0}));
    const int32_t list = label_list(sides);
    const int32_t none = 0;
    // A first call grows the pile; then the room left holds the lengths' work (a few kilobytes
    // at a time) but not the seven arrays (5200 bytes).
    const int32_t warm = wasortcr(&list, &none);
    EXPECT_EQ(wdnerr(&warm), -12016);
    set_memory_cap(bytes_in_use() + 4500);
    const int32_t out = wasortcr(&list, &none);
    set_memory_cap(0);
    EXPECT_EQ(wdnerr(&out), 15000);
    EXPECT_EQ(wdnerr(&list), 0);
}

} // namespace
