// The FOG cut at C2 discontinuities: a curve of cubics joined C1 divided at its breaks, a shell
// over a grid of plane patches of unequal widths cut where the widths change, and the C2 marks.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "fog_test_support.h"
#include "grid_shell_fixture.h"
#include "heap_fault_new.h"
#include "pile/writers.h"
#include "platform/database/fog_fixture.h"
#include "platform/database/scratch.h"
#include "platform/runtime/units.h"
#include "qrkops.h"
#include "shell_fixture.h"

namespace {

using namespace qrk::db;
using namespace qrk::db::test;
using qrk::fog::test::faces_of;
using qrk::fog::test::grid_shell;
using qrk::fog::test::support_of;

// A cubic as its Taylor coefficients at a point.
using Cubic = std::array<double, 4>;

// The cubic's Taylor coefficients at s = d.
Cubic shifted(const Cubic& c, double d) {
    // Each entry is a derivative at d divided by its factorial, so entry 2 is half the second
    // derivative. For {0, 0, 0, 1} and d = 1 the result is {1, 3, 3, 1}, the expansion of (1 + s)
    // cubed.
    return {c[0] + d * (c[1] + d * (c[2] + d * c[3])), c[1] + d * (2 * c[2] + 3 * d * c[3]),
            c[2] + 3 * d * c[3], c[3]};
}

// The piece (t, f(t), 0) over [t0, t1], f the cubic c in s = t - t0, on its own interval
// [0, t1 - t0].
int32_t cubic_piece(const Cubic& c, double t0, double t1) {
    const int32_t dim = 3, four = 4;
    // The coefficients go in triples x, y, z by rising power of s. The first coordinate is t0 + s,
    // so a point's x equals its parameter on the whole curve.
    const std::array<double, 12> coef{t0, c[0], 0, 1, c[1], 0, 0, c[2], 0, 0, c[3], 0};
    const int32_t equation = wdleq1(&dim, &four, coef.data());
    // The piece runs from 0, not from t0, so a cubic given about another point has to be shifted
    // before it is passed in.
    const double lower = 0.0, upper = t1 - t0;
    const int32_t limited = wdllcv(&lower, &upper, &equation);
    const int32_t same = W_CST_SAME;
    return wdlocv(&limited, &same);
}

// There is one more parameter than there are pieces, since both ends are listed: five pieces take
// the six values of p.
int32_t aggregate(const std::vector<int32_t>& pieces, const std::vector<double>& parameters) {
    const int32_t list = label_list(pieces), values = float_list(parameters);
    return wdlacv(&list, &values);
}

// Three cubics over [p1, p2], [p2, p4] and [p4, p6], joined C1 (their second derivatives jump),
// the second and third each split in two at p3 and p5.
constexpr std::array<double, 6> p{-1.0, -0.5, 0.75, 2.0, 2.5, 4.0};
int32_t c1_curve() {
    const Cubic a{0.5, -1, 3, 1};
    const Cubic a_end = shifted(a, p[1] - p[0]);
    // Value and slope carry over from the end of a, which makes the join C1. Adding 1.0 to the
    // quadratic coefficient makes the second derivative jump by 2.
    const Cubic b{a_end[0], a_end[1], a_end[2] + 1.0, -2};
    const Cubic b_end = shifted(b, p[3] - p[1]);
    // The same construction at p[3], where subtracting 2.0 makes the second derivative jump by -4.
    const Cubic c{b_end[0], b_end[1], b_end[2] - 2.0, 0.5};
    // The pieces starting at p[2] and p[4] are the same cubics expanded about a new point, so all
    // derivatives agree there and these joins must not be cut.
    const std::vector<int32_t> pieces{cubic_piece(a, p[0], p[1]), cubic_piece(b, p[1], p[2]),
                                      cubic_piece(shifted(b, p[2] - p[1]), p[2], p[3]),
                                      cubic_piece(c, p[3], p[4]),
                                      cubic_piece(shifted(c, p[4] - p[3]), p[4], p[5])};
    return aggregate(pieces, {p.begin(), p.end()});
}

std::vector<int32_t> int_array(int32_t label, int32_t attr, int32_t count) {
    // Filled with -1 so that entries the read leaves alone differ from the expected mark. A count
    // of 0 skips the read and gives an empty vector.
    std::vector<int32_t> out(static_cast<std::size_t>(count), -1);
    if (count > 0)
        wriaatc(label, attr, 1, count, out.data());
    return out;
}

std::vector<double> floats_of(int32_t list) {
    std::vector<double> out(static_cast<std::size_t>(wdnsizc(list)));
    if (!out.empty())
        wdrfltc(list, 1, static_cast<int32_t>(out.size()), out.data());
    return out;
}

// The curve's or support's C2 marks, with the counts of entries its arrays must hold.
void expect_marked(int32_t label, const std::vector<std::pair<int32_t, int32_t>>& arrays) {
    // The label carries one overall code and an array with one entry per interior join. A single
    // piece has no such join, so its count is 0 and only the overall code is really tested.
    EXPECT_EQ(wnattr(label, W_COD_CCON), W_CST_C2) << label;
    for (const auto& [attr, count] : arrays)
        EXPECT_EQ(int_array(label, attr, count), std::vector<int32_t>(count, W_CST_C2))
            << label << " attribute " << attr;
}

class CutC2Test : public qrk::fog::test::FogTest {
  protected:
    // The level and the saved section list are set through global calls and would reach the next
    // test. They are put back before the base class tears down its own state.
    void TearDown() override {
        set_level(0);
        const int32_t store = 1;
        // A count of 1 undoes the switch value 0 used with a saved section list, and label 0 takes
        // the place of that list.
        int32_t count = 1, label = 0;
        shllim(&store, &count, &label);
        FogTest::TearDown();
    }
    static void set_level(int32_t level) {
        const int32_t option = 2;
        acinit(&option, &level);
    }
    // The support's U and V parameter lists.
    static std::array<std::vector<double>, 2> parameters_of(int32_t support) {
        int32_t grid = 0, ul = 0, vl = 0;
        wdrapa(&support, &grid, &ul, &vl);
        return {floats_of(ul), floats_of(vl)};
    }
};

// Only the two joins with a jump in second derivative divide the curve, giving parts of 1, 2 and 2
// pieces. The smooth joins at p[2] and p[4] remain inside their parts.
TEST_F(CutC2Test, CurveIsDividedAtItsC2BreaksOnly) {
    const int32_t curve = c1_curve();
    const int32_t result = whcdc2cv(&curve);
    ASSERT_EQ(wdntypc(result), KTDLIS) << wdnerrc(result);
    ASSERT_EQ(wdnsizc(result), 3);
    const std::array<std::vector<double>, 3> spans{
        {{p[0], p[1]}, {p[1], p[2], p[3]}, {p[3], p[4], p[5]}}};
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t piece = wdnlisc(result, k + 1);
        ASSERT_EQ(wdntypc(piece), KTDACV);
        int32_t curves = 0, parameters = 0;
        wdracv(&piece, &curves, &parameters);
        const std::vector<double> got = floats_of(parameters);
        ASSERT_EQ(got.size(), spans[k].size()) << k;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], spans[k][i], 1e-12) << k;
        const int32_t n = wnattr(piece, W_NBR_ELEMEN);
        // Parameters outnumber pieces by one, and interior joins are one fewer than pieces, so the
        // three parts need arrays of 0, 1 and 1 marks.
        EXPECT_EQ(n, static_cast<int32_t>(spans[k].size()) - 1);
        expect_marked(piece, {{W_ARR_CCON, n - 1}});
    }
}

TEST_F(CutC2Test, CurveWithoutBreaksComesBackAloneMarked) {
    const Cubic a{0.5, -1, 3, 1};
    const std::vector<int32_t> one{cubic_piece(a, 2.0, 5.0)};
    const int32_t single = aggregate(one, {2.0, 5.0});
    // The second piece is the first cubic shifted by 1.0, so the join at 3.0 exists in the data
    // but has no break.
    const std::vector<int32_t> two{cubic_piece(a, 2.0, 3.0),
                                   cubic_piece(shifted(a, 1.0), 3.0, 5.0)};
    const int32_t smooth = aggregate(two, {2.0, 3.0, 5.0});
    for (const int32_t curve : {single, smooth}) {
        const int32_t result = whcdc2cv(&curve);
        ASSERT_EQ(wdntypc(result), KTDLIS) << wdnerrc(result);
        ASSERT_EQ(wdnsizc(result), 1);
        // The list holds the input label itself, not a copy, so the marks are looked for on the
        // input curve.
        EXPECT_EQ(wdnlisc(result, 1), curve);
        expect_marked(curve, {{W_ARR_CCON, wnattr(curve, W_NBR_ELEMEN) - 1}});
    }
}

TEST_F(CutC2Test, ShellWithoutBreaksIsItsOwnResultWithItsSupportMarked) {
    // Three equal slopes in U and two patches in V give two and one interior joins, the sizes of
    // the two mark arrays.
    const auto g = grid_shell({0.5, 0.5, 0.5}, 2);
    // With nothing to cut the operator returns the label it was given, so a caller must not take
    // the result for a new object.
    EXPECT_EQ(whcdc2(&g.shell), g.shell);
    expect_marked(g.support, {{W_ARR_CCON_U, 2}, {W_ARR_CCON_V, 1}});
}

TEST_F(CutC2Test, BreaksInUCutTheFaceThereAndMarkEveryPiece) {
    // The slope changes only at U join 2, which leaves two patches on each side. Each face
    // therefore keeps one interior join in U and one in V.
    const auto g = grid_shell({0.5, 0.5, -1.0, -1.0}, 2);
    const int32_t result = whcdc2(&g.shell);
    ASSERT_EQ(wdntypc(result), KTCSHG) << wdnerrc(result);
    const std::vector<int32_t> faces = faces_of(result);
    ASSERT_EQ(faces.size(), 2u);
    // The right face keeps its parameters 2 to 4 from the original support; they are not restarted
    // at 0.
    const std::array<std::vector<double>, 2> left{{{0, 1, 2}, {0, 1, 2}}},
        right{{{2, 3, 4}, {0, 1, 2}}};
    EXPECT_EQ(parameters_of(support_of(faces[0])), left);
    EXPECT_EQ(parameters_of(support_of(faces[1])), right);
    for (int32_t face : faces)
        expect_marked(support_of(face), {{W_ARR_CCON_U, 1}, {W_ARR_CCON_V, 1}});
}

// With the sweep's switch 0 and a section list, U is cut at every join and V at the list's
// values and at its breaks: 1.4 and 1.5 (halfway, so the lower join) both map to join 1, counted
// once, and the list still ends at the last join.
TEST_F(CutC2Test, SavedSectionListCutsEveryUJoinAndItsValuesInV) {
    struct Case {
        const char* what;
        std::vector<double> u_slopes, v_slopes, saved;
        std::vector<std::vector<double>> v_cells;
    };
    // In the last case 2.5 lies halfway between joins 2 and 3 and goes to 2, while the slope
    // change in V adds join 1, so the three rows are 0 to 1, 1 to 2 and 2 to 3.
    const Case cases[] = {
        {"no break", {0.5, 0.5, 0.5}, {}, {1.4, 1.5}, {{0, 1}, {1, 2, 3}}},
        {"breaks in U only", {0.5, -1.0, -1.0}, {}, {1.4, 1.5}, {{0, 1}, {1, 2, 3}}},
        {"breaks in V merged", {0.5, 0.5, 0.5}, {0.5, -1.0, -1.0}, {2.5}, {{0, 1}, {1, 2}, {2, 3}}},
    };
    for (const Case& c : cases) {
        const auto g = grid_shell(c.u_slopes, 3, c.v_slopes);
        const int32_t n = static_cast<int32_t>(c.saved.size()), store = 1;
        int32_t pile_list = 0, st = -1;
        vwrlpr(&n, c.saved.data(), &pile_list, &st);
        ASSERT_EQ(st, 0);
        // This 0 is the switch that brings the saved list into play; TearDown sets it back to 1.
        int32_t count = 0;
        shllim(&store, &count, &pile_list);
        const int32_t result = whcdc2(&g.shell);
        ASSERT_EQ(wdntypc(result), KTCSHG) << c.what << ": " << wdnerrc(result);
        const std::vector<int32_t> faces = faces_of(result);
        const std::size_t rows = c.v_cells.size();
        // U is cut at each of its joins even where the slope does not change, so there are always
        // three columns, each with as many faces as there are V cells.
        ASSERT_EQ(faces.size(), 3 * rows) << c.what;
        for (std::size_t k = 0; k < faces.size(); ++k) {
            // The integer division is intended: V runs fastest, so with 3 rows face 4 is column 1,
            // row 1, covering 1 to 2 in U and 1 to 2 in V.
            const double i = static_cast<double>(k / rows);
            const std::array<std::vector<double>, 2> expected{{{i, i + 1}, c.v_cells[k % rows]}};
            EXPECT_EQ(parameters_of(support_of(faces[k])), expected) << c.what << " " << k;
        }
    }
}

TEST_F(CutC2Test, ShellsOfMoreThanOneFaceOrBoundaryAreRefusedUnmarked) {
    const qrk::fog::test::G2 two = qrk::fog::test::fixture_g2();
    const FixtureF f = fixture_f();
    const int32_t holed = qrk::fog::test::holed_shell(f.support, f.boundary, 1.0, 1.5);
    struct Case {
        const char* what;
        int32_t shell, support;
    };
    for (const Case& c :
         {Case{"two faces", two.shell, two.supports[0]}, Case{"a hole", holed, f.support}}) {
        // The code is read before the call, because a refused cut must leave the support as it
        // was, with neither C2 marks nor an error on it.
        const int32_t before = wnattr(c.support, W_COD_CCON);
        EXPECT_EQ(wdnerrc(whcdc2(&c.shell)), 101) << c.what;
        EXPECT_EQ(wnattr(c.support, W_COD_CCON), before) << c.what;
        EXPECT_EQ(wdnerrc(c.support), 0) << c.what;
    }
    // An error code on the shell itself also gives 101, where an error on its support gives 2 in
    // the next test.
    int32_t code = 3;
    wdwerr(&f.shell, &code);
    EXPECT_EQ(wdnerrc(whcdc2(&f.shell)), 101);
}

TEST_F(CutC2Test, UnreadableInputsGive2) {
    const auto g = grid_shell({0.5, 0.5}, 1);
    int32_t code = 2;
    wdwerr(&g.support, &code);
    EXPECT_EQ(wdnerrc(whcdc2(&g.shell)), 2);
    // A point is a valid label of the wrong type. Both operators answer 2 and leave the point
    // without an error of its own.
    const int32_t not_a_curve = point({1, 2, 3});
    EXPECT_EQ(wdnerrc(whcdc2cv(&not_a_curve)), 2);
    EXPECT_EQ(wdnerrc(whcdc2(&not_a_curve)), 2);
    EXPECT_EQ(wdnerrc(not_a_curve), 0);
}

// Up to 9 patches or pieces in a direction the work arrays are the operators' own; beyond, a
// refused scratch request gives 200.
TEST_F(CutC2Test, LongDirectionsTakeScratchArrays) {
    const auto nine = grid_shell(std::vector<double>(9, 0.5), 1);
    const auto twelve = grid_shell(std::vector<double>(12, 0.5), 1);
    const Cubic a{0.5, -1, 3, 1};
    std::vector<int32_t> pieces;
    std::vector<double> parameters{0.0};
    for (int32_t k = 0; k < 12; ++k) {
        // One cubic is expanded about each whole number, so the curve has twelve pieces and no
        // break, and the only difficulty is its length.
        pieces.push_back(cubic_piece(shifted(a, k), k, k + 1));
        parameters.push_back(k + 1);
    }
    const int32_t curve = aggregate(pieces, parameters);
    // The cap leaves a single byte free, so a scratch request fails at once while arrays held by
    // the operators still work.
    set_memory_cap(bytes_in_use() + 1);
    const int32_t long_shell = whcdc2(&twelve.shell);
    const int32_t long_curve = whcdc2cv(&curve);
    const int32_t short_shell = whcdc2(&nine.shell);
    // The cap is lifted before the results are checked and the long shell is cut again; otherwise
    // that second call would be refused too.
    set_memory_cap(0);
    EXPECT_EQ(wdnerrc(long_shell), 200);
    EXPECT_EQ(wdnerrc(long_curve), 200);
    // Only the absence of 200 is required: nine patches must not depend on a scratch request.
    EXPECT_NE(wdnerrc(short_shell), 200);
    // The shell that was refused under the cap now succeeds, so the failed call did not spoil its
    // input.
    EXPECT_EQ(whcdc2(&twelve.shell), twelve.shell);
    expect_marked(twelve.support, {{W_ARR_CCON_U, 11}});
}

// Whatever allocation fails, the result is a clear error label or a complete, marked result.
TEST_F(CutC2Test, AFailedAllocationNeverLeavesAnUnmarkedResult) {
    using qrk::test::HeapFault;
    bool fired = true;
    // Lets a later allocation fail on each pass and ends after the first pass in which no fault
    // fired, when n has gone past the last allocation of the call.
    for (long n = 0; fired; ++n) {
        // A new curve for each pass, built before the fault is set, so that construction is not
        // disturbed and marks from an earlier pass cannot hide a missing one.
        const int32_t curve = c1_curve();
        int32_t result = 0;
        {
            const HeapFault fault(n);
            result = whcdc2cv(&curve);
            // Read inside the block, while the fault object still exists; the checks after the
            // block allocate normally.
            fired = HeapFault::fired();
        }
        const int32_t st = wdnerrc(result);
        if (st != 0) {
            EXPECT_TRUE(st == 1 || st == 2 || st == 200 || st == 15000) << n << ": " << st;
            continue;
        }
        // A result without an error has to be complete, with all three parts marked, even if an
        // allocation failed on the way.
        ASSERT_EQ(wdnsizc(result), 3) << n;
        for (int32_t k = 1; k <= 3; ++k) {
            const int32_t piece = wdnlisc(result, k);
            expect_marked(piece, {{W_ARR_CCON, wnattr(piece, W_NBR_ELEMEN) - 1}});
        }
    }
}

TEST_F(CutC2Test, DetailLevelTracesTheSteps) {
    const auto g = grid_shell({0.5, -1.0}, 1);
    const int32_t curve = c1_curve();
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    whcdc2(&g.shell);
    // The stream is never emptied; each stage is cut out by the length of the text before it, so
    // the calls have to stay in this order.
    const std::string quiet = out.str();
    set_level(1);
    whcdc2cv(&curve);
    const std::string entries = out.str().substr(quiet.size());
    set_level(-2412);
    const int32_t result = whcdc2(&g.shell);
    const std::string text = out.str().substr(quiet.size() + entries.size());
    set_level(0);
    // The stream is local to the test, so the output unit must stop pointing at it before the
    // function ends.
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(quiet, "");
    // Level 1 traces only the entry and the exit; the step by step text needs the level set after
    // it.
    EXPECT_EQ(entries, "  Entree dans WHCDC2CV\n  Sortie de WHCDC2CV\n");
    ASSERT_EQ(wdntypc(result), KTCSHG);
    const std::string slashes46 = " " + std::string(46, '/') + "\n";
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(text.rfind("  Entree dans WHCDC2\n" + slashes46 +
                             " //  WHCDC2 : Shell avec Face continues C2  // \n",
                         0),
              0u);
    for (const std::string line :
         {" //   Nombre de Ca en U : 2\n", " //   Nombre de Ca en V : 1\n",
          " //---Recherche des discontinuites C2---\n //   en U :  1\n //   en V :  0\n",
          " //---Operation de decoupe---\n", " // Entree dans WHCDFG : Decoupe de la FOG\n",
          " //---Mise a jour codes de continuites C2---\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    const std::string end =
        " //\n // Sortie de WHCDC2 ...\n " + std::string(45, '/') + "\n  Sortie de WHCDC2\n";
    // The closing line has 45 slashes against 46 in the opening one, and the comparison with the
    // tail of the text is exact.
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

} // namespace
