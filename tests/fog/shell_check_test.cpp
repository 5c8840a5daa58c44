// The FOG shell check on fixture G2 and its variants: codes, options and the report.
#include "fog/fog_test_support.h"
#include "fog/shell_fixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace qrk::fog::test {
namespace {

// Runs the FOG shell check on small shells from fixture_g2, most of them with one detail of the
// fixture altered, and expects the code which that detail leads to. Calls mostly go through check,
// which turns Options into an option set and hands back what wactrlshg returns: a plain code, or a
// label of type KTDERR that carries one. Report text is read from trace_ and split by lines_of
// where single lines matter. Some tests also call the inner checks directly, to see the gaps and
// distances behind a code.
struct Options {
    int32_t support = -1, consistency = -1, print = -1;
};

// An option set of the options given (-1 leaves one out).
int32_t option_set(const Options& o) {
    int32_t set = 0;
    wdopar(&set);
    const auto put = [&](const char* key, int32_t value) {
        if (value != -1)
            wdwpai(&set, key, &value, 16);
    };
    // Keys are padded with blanks to the 16 characters passed as their length; a shorter literal
    // would be read past its end.
    put("SUPPORT         ", o.support);
    put("CONSISTENCY     ", o.consistency);
    put("PRINT           ", o.print);
    wdxpar(&set);
    return set;
}

// Without options the set is still opened and closed, so wactrlshg gets a set with no entries.
int32_t check(int32_t shell, const Options& o = {}) {
    const int32_t set = option_set(o);
    return wactrlshg(&shell, &set);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// KAEPSDIS through the tolerance overrides, for the tests that need a gap.
void set_eps3d(double value) {
    // A failing ASSERT returns from this helper only, so the calling test would run on after the
    // recorded failure.
    const int32_t number = 8;
    ASSERT_EQ(wacndb(&number, &value), 0);
}

// The text in front of the number, which is matched as a prefix because the number itself is only
// known to a tolerance.
const std::string consistency_line = "%%QRK-I-SHELL-CHECK : Consistency error 2D/3D          ";

TEST_F(FogTest, ValidShellAndItsReport) {
    const G2 g = fixture_g2();
    EXPECT_EQ(CheckFacesConnected(g.shell), 0);
    EXPECT_EQ(FacesAdjacent(g.a, g.b), 1);
    EXPECT_EQ(check(g.shell), 0);
    // Nothing is written without PRINT, so the ten lines below come from the second call alone.
    EXPECT_EQ(trace_, "");
    EXPECT_EQ(check(g.shell, {.print = 1}), 0);
    std::vector<std::string> lines = lines_of(trace_);
    ASSERT_EQ(lines.size(), 10u) << trace_;
    const std::string error = lines[8];
    ASSERT_EQ(error.rfind(consistency_line, 0), 0u) << error;
    EXPECT_NEAR(std::stod(error.substr(consistency_line.size())), 0.0, 1e-12);
    // With the numeric line taken out, the other nine can be compared exactly. The 8 edges are
    // uses, four per face: the shared edge counts twice, though the fixture has only seven
    // distinct edges.
    lines.erase(lines.begin() + 8);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "%%QRK-I-SHELL-CHECK : FOG Faces                        2",
                         "%%QRK-I-SHELL-CHECK : Aggregate patches                2",
                         "%%QRK-I-SHELL-CHECK : FOG Boundary                     2",
                         "%%QRK-I-SHELL-CHECK : FOG Edges                        8",
                         "%%QRK-I-SHELL-CHECK : 3D curves                        8",
                         "%%QRK-I-SHELL-CHECK : 2D curves                        8",
                         "%%QRK-I-SHELL-CHECK : Maximum degree of 3D curves      2",
                         "%%QRK-I-SHELL-CHECK : Maximum degree of 2D curves      2",
                         "%%QRK-I-SHELL-CHECK : The FOG shell is valid.",
                     }));
}

TEST_F(FogTest, ShellsThatCannotBeUsed) {
    // Both faces now run along the shared edge in the same direction, so they do not count as
    // adjacent and the shell is not connected.
    G2Spec same;
    same.shared_in_b = db::W_CST_SAME;
    const G2 twin = fixture_g2(same);
    EXPECT_EQ(FacesAdjacent(twin.a, twin.b), 0);
    EXPECT_EQ(CheckFacesConnected(twin.shell), 1);
    EXPECT_EQ(check(twin.shell), 15003);

    const int32_t zero = 0;
    const int32_t empty = wdlshg(&zero, nullptr);
    EXPECT_EQ(check(empty, {.print = 1}), 15003);
    EXPECT_EQ(trace_, "%%QRK-E-SHELL-CHECK : FOG Face                         0\n");

    // A face given in place of a shell yields an error label with code 101, while the face itself
    // keeps error code 0.
    const G2 g = fixture_g2();
    const int32_t face = check(g.a);
    EXPECT_EQ(wdntypc(face), db::KTDERR);
    EXPECT_EQ(wdnerrc(face), 101);
    EXPECT_EQ(wdnerrc(g.a), 0);
}

TEST_F(FogTest, OptionValues) {
    const G2 g = fixture_g2();
    // Each set holds one refused value and leaves the other options out, so 1501 can only come
    // from that value.
    for (const Options o :
         {Options{.print = 2}, Options{.support = 7}, Options{.consistency = 1024}}) {
        const int32_t result = check(g.shell, o);
        EXPECT_EQ(wdntypc(result), db::KTDERR);
        EXPECT_EQ(wdnerrc(result), 1501);
    }
    // A label that is no option set is not refused: the check still returns 0 for the valid shell.
    const int32_t not_a_set = db::test::float_list({1.0});
    EXPECT_EQ(wactrlshg(&g.shell, &not_a_set), 0);
    EXPECT_EQ(check(g.shell, {.support = 1025, .consistency = 1025}), 0);
    // ctrlshg takes the three values directly, without an option set; a print value of 0 keeps the
    // trace empty.
    const int32_t full = 1026, quiet = 0;
    EXPECT_EQ(ctrlshg(&g.shell, &full, &full, &quiet), 0);
    EXPECT_EQ(trace_, "");
}

TEST_F(FogTest, ClosingGapOfThreeDimensionalPieces) {
    set_eps3d(1e-6);
    G2Spec gap;
    // The left edge ends 2e-6 short of (0, 0), where the bottom edge starts. The 2D corners were
    // copied from a3d when gap was constructed, so they stay exact and gap2d is 0.
    gap.a3d[2] = {{0, 1, 0}, {0, 2e-6, 0}};
    const G2 g = fixture_g2(gap);
    // The minimum starts far above the edge lengths here, so the shortened edge, 1 - 2e-6 long,
    // replaces it.
    double min_length = 1e8, gap3d = 0.0, gap2d = 0.0;
    int32_t n3 = 0, n2 = 0;
    int32_t boundary = 0;
    const int32_t first = 1;
    wdrbng(&g.a, &first, &boundary);
    EXPECT_EQ(CheckBoundaryGaps(boundary, min_length, gap3d, gap2d, n3, n2), -12030);
    EXPECT_NEAR(gap3d, 2e-6, 1e-15);
    EXPECT_EQ(gap2d, 0.0);
    EXPECT_NEAR(min_length, 1.0 - 2e-6, 1e-12);
    EXPECT_EQ(check(g.shell), -12030);
    // The same shell passes once the tolerance, 1e-5, exceeds the gap of 2e-6.
    set_eps3d(1e-5);
    EXPECT_EQ(check(g.shell), 0);
}

TEST_F(FogTest, TwoDimensionalGapAboveTheRatio) {
    double ratio = 0.0;
    int32_t st = 0;
    scxrdd("DRRACPAR", &ratio, &st, 8);
    ASSERT_EQ(st, 0);
    G2Spec gap;
    // Only the 2D bottom edge is shortened: it stops 11 ratios before (1, 0), where the shared
    // edge's image starts.
    gap.a2d[0] = {{0, 0, 0}, {1.0 - 11.0 * ratio, 0, 0}};
    const G2 g = fixture_g2(gap);
    EXPECT_EQ(check(g.shell, {.consistency = 1025, .print = 1}), 1027);
    const std::vector<std::string> lines = lines_of(trace_);
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("%%QRK-I-SHELL-CHECK : 3D curves                        Not Checked"));
    EXPECT_TRUE(has("%%QRK-I-SHELL-CHECK : 2D curves                        Not Checked"));
    EXPECT_TRUE(has("%%QRK-I-SHELL-CHECK : Consistency error 2D/3D          Not Checked"));
    EXPECT_TRUE(has("%%QRK-I-SHELL-CHECK : FOG Edges                        0"));
    EXPECT_TRUE(has("%%QRK-E-SHELL-CHECK : |     tolerance = EPSRAP.      |"));
    EXPECT_TRUE(has("%%QRK-E-SHELL-CHECK : The FOG shell is not valid.")) << trace_;

    // The same size of gap at the point where the loop closes, between the left and the bottom
    // edge, gives -12031 instead of 1027.
    G2Spec closing;
    closing.a2d[2] = {{0, 1, 0}, {0, 11.0 * ratio, 0}};
    EXPECT_EQ(check(fixture_g2(closing).shell, {.consistency = 1025}), -12031);
}

TEST_F(FogTest, PiecesOfTheEdgeCurves) {
    // The 2D curve has two pieces against one in 3D, which gives 1028.
    G2Spec more;
    more.a2d[0] = {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(check(fixture_g2(more).shell), 1028);

    // Both curves get the same two pieces, so the counts agree and the short first piece decides.
    // The minimum is taken over pieces: 0.0005 is reported although the whole edge has length 1.
    G2Spec shorter;
    shorter.a3d[0] = {{0, 0, 0}, {5e-4, 0, 0}, {1, 0, 0}};
    shorter.a2d[0] = shorter.a3d[0];
    EXPECT_EQ(check(fixture_g2(shorter).shell, {.print = 1}), -11105);
    EXPECT_NE(trace_.find("%%QRK-W-SHELL-CHECK : | Minimum edge length is lower |\n"),
              std::string::npos);
    EXPECT_NE(trace_.find("%%QRK-I-SHELL-CHECK : Minimum edge length              0.0005\n"),
              std::string::npos)
        << trace_;
}

// The result of CheckCurveConsistency: the largest distance, or the code its label carries.
struct Consistency {
    int32_t code;
    double distance;
};

Consistency consistency_of(int32_t curve3d, int32_t support, int32_t curve2d) {
    const int32_t result = CheckCurveConsistency(curve3d, support, curve2d, 0, 0, 5);
    if (wdntypc(result) == db::KTDERR)
        return {wdnerrc(result), 0.0};
    // No distance can be -1, so a value that was not read would show up in the comparison.
    double value = -1.0;
    wdrfltc(result, 1, 1, &value);
    return {0, value};
}

TEST_F(FogTest, CurveConsistencyAgainstTheSupport) {
    const int32_t support = strip_support(0.0);
    const auto curve = [](int32_t dim, Corners corners) {
        return db::test::polyline(dim, corners);
    };
    // A tilted 3D segment and its 2D image moved by (0, 0.25) in v, then one over half of it.
    const int32_t tilted = curve(3, {{0.2, 0.1, 0}, {0.8, 0.7, 0}});
    const int32_t moved = curve(2, {{0.2, 0.35, 0}, {0.8, 0.95, 0}});
    // Against the single piece of half, the first piece ends at y = 0.5 where the 2D one ends at y
    // = 1, hence the distance 0.5. Swapping the two puts more pieces in the second curve and gives
    // 1028.
    const int32_t two = curve(3, {{1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}});
    const int32_t half = curve(2, {{1, 0, 0}, {1, 1, 0}});
    // Breaks 0 and 0.7 against the 3D curve's 0, 1, 2.
    const int32_t piece = db::test::segment_in(2, {1, 0, 0}, {1, 1, 0});
    const int32_t pieces = db::test::label_list({piece});
    const int32_t breaks = db::test::float_list({0.0, 0.7});
    const int32_t mismatched = wdlacv(&pieces, &breaks);
    // u = 2.5 lies beyond the support's range [0, 1], which gives -12033.
    const int32_t outside = curve(2, {{2.5, 0, 0}, {2.5, 1, 0}});
    struct Case {
        int32_t curve3d, curve2d, code;
        double distance;
    };
    for (const Case c : {Case{tilted, moved, 0, 0.25}, Case{two, half, 0, 0.5},
                         Case{half, two, 1028, 0.0}, Case{two, mismatched, -12032, 0.0},
                         Case{tilted, outside, -12033, 0.0}, Case{support, moved, 10002, 0.0}}) {
        const Consistency got = consistency_of(c.curve3d, support, c.curve2d);
        EXPECT_EQ(got.code, c.code) << c.curve3d << " " << c.curve2d;
        EXPECT_NEAR(got.distance, c.distance, 1e-12) << c.curve3d << " " << c.curve2d;
    }
    // A face serves as support too, and gives the same 0.25 as its patch does.
    const G2 g = fixture_g2();
    EXPECT_NEAR(consistency_of(tilted, g.a, moved).distance, 0.25, 1e-12);
    // Both labels took part in failing cases above, yet the codes went to the results and not to
    // these inputs.
    EXPECT_EQ(wdnerrc(support), 0);
    EXPECT_EQ(wdnerrc(tilted), 0);
}

TEST_F(FogTest, InternalFailureIsNotSuccess) {
    const G2 g = fixture_g2();
    int32_t st = 0;
    scxucl(&st);
    double value = 0.0;
    scxrdd("ACSPACRB", &value, &st, 8);
    // Makes sure the value really cannot be read before the check runs; otherwise 15000 would not
    // be put down to this failure.
    ASSERT_EQ(st, 2);
    EXPECT_EQ(check(g.shell, {.print = 1}), 15000);
    EXPECT_NE(trace_.find("%%QRK-E-SHELL-CHECK : The FOG shell is not valid."), std::string::npos);
}

} // namespace
} // namespace qrk::fog::test
