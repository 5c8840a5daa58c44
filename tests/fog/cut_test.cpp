// The FOG cut along iso joins, on the one-face shell over a 2 x 3 grid bounded by its borders.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fog_test_support.h"
#include "grid_shell_fixture.h"
#include "platform/database/fog_fixture.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/units.h"
#include "qrkops.h"
#include "shell_fixture.h"

namespace {

using namespace qrk::db;
using namespace qrk::db::test;
using qrk::fog::test::faces_of;
using qrk::fog::test::support_of;

// Label of an integer list made from the values.
int32_t ints(const std::vector<int32_t>& values) {
    const int32_t n = static_cast<int32_t>(values.size());
    return wdlint(&n, values.data());
}

// A one-face shell over an n x n grid of unit plane patches, bounded by its four borders.
int32_t square_shell(int32_t n) {
    return qrk::fog::test::grid_shell(std::vector<double>(n, 0.0), n).shell;
}

class CutTest : public qrk::fog::test::FogTest {
  protected:
    // Cuts the shell at the given patch indices and returns the resulting label, which stands for
    // a shell or for an error. The supports list goes to supports_.
    int32_t run(int32_t shell, const std::vector<int32_t>& u, const std::vector<int32_t>& v,
                int32_t flag) {
        const int32_t ul = ints(u), vl = ints(v);
        // A preset that is no label: the refusal tests check that it is still there, so a failed
        // cut has not touched the caller's variable.
        supports_ = -7;
        int32_t result = 0;
        whcdfg(&shell, &ul, &vl, &flag, &supports_, &result);
        return result;
    }
    // The first boundary of the face as a flat list of pairs: the k-th edge, counted from 1, is at
    // 2(k - 1) and its orientation right after it. Four edges give eight entries.
    static std::vector<int32_t> oriented_edges(int32_t face) {
        const int32_t b1 = 1;
        int32_t n = 0;
        wdrnebng(&face, &b1, &n);
        std::vector<int32_t> out;
        for (int32_t k = 1; k <= n; ++k) {
            int32_t edge = 0, curve = 0, orientation = 0;
            wdr1ebng(&face, &b1, &k, &edge, &curve, &orientation);
            out.push_back(edge);
            out.push_back(orientation);
        }
        return out;
    }
    int32_t supports_ = 0;
};

// The grid is kept whole in u and cut after its first row in v, so the faces cover one row and two
// rows of patches.
TEST_F(CutTest, CutAtAJoinInVGivesTwoFacesSharingOneIsoEdge) {
    const FixtureF f = fixture_f();
    const int32_t result = run(f.shell, {0, 2}, {0, 1, 3}, 1);
    ASSERT_EQ(wdntypc(result), KTCSHG) << wdnerrc(result);
    const std::vector<int32_t> faces = faces_of(result);
    ASSERT_EQ(faces.size(), 2u);
    ASSERT_EQ(wdnsizc(supports_), 2);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t support = support_of(faces[k]);
        EXPECT_EQ(support, wdnlisc(supports_, k + 1));
        // Flag 1 gives each face a support of its own, cut down to its part of the grid.
        EXPECT_NE(support, f.support);
        int32_t grid = 0, ul = 0, vl = 0;
        wdrapa(&support, &grid, &ul, &vl);
        // A parameter list has one entry more than there are patches: two in u give 3, and one or
        // two rows in v give 2 or 3.
        EXPECT_EQ(wdnsizc(ul), 3);
        EXPECT_EQ(wdnsizc(vl), k == 0 ? 2 : 3);
    }
    // The lower face: bottom, the right edge's first curve, the iso edge, the left edge's last
    // curve; the upper one: the rest of the right edge, the top, the rest of the left, the iso.
    const std::vector<int32_t> lower = oriented_edges(faces[0]);
    const std::vector<int32_t> upper = oriented_edges(faces[1]);
    ASSERT_EQ(lower.size(), 8u);
    ASSERT_EQ(upper.size(), 8u);
    // Third edge of the lower face and fourth of the upper one: one and the same label, used in
    // opposite directions as neighbours with the same orientation need.
    EXPECT_EQ(lower[4], upper[6]);
    EXPECT_EQ(lower[5], W_CST_REVERS);
    EXPECT_EQ(upper[7], W_CST_SAME);
    EXPECT_EQ(wnattr(lower[4], W_COD_GEOCON), W_CST_G0);
    // The right edge's curves fall in both regions: two portions, each a new G edge, of one
    // and two curves; the bottom edge, wholly in one region, still gets a new one.
    const auto curves_of = [](int32_t edge) {
        int32_t curve = 0, code = 0, list = 0, parameters = 0;
        wdrspeog(&edge, &curve, &code);
        wdracv(&curve, &list, &parameters);
        return wdnsizc(list);
    };
    EXPECT_NE(lower[2], upper[0]);
    for (int32_t e : {lower[0], lower[2], upper[0]})
        for (int32_t given : f.edges)
            EXPECT_NE(e, given) << "portions get new G edges";
    // The three curves of the right edge are shared out at the cut, 1 below and 2 above.
    EXPECT_EQ(curves_of(lower[2]), 1);
    EXPECT_EQ(curves_of(upper[0]), 2);
}

// A 2D edge curve of more coefficients than a cell's curve holds is refused after a read sized
// from the curve itself, not read into the cell's array.
TEST_F(CutTest, AnEdgeCurveOfTooHighAnOrderIsRefused) {
    const FixtureF f = fixture_f();
    const int32_t two = 2, fifty = 50, same = W_CST_SAME, free = W_CST_FREE;
    std::vector<int32_t> pieces;
    for (int32_t k = 0; k < 2; ++k) {
        // Fifty coefficients for each of two coordinates, all zero but the first two powers: the
        // curve is still the plain segment (k + t, 0) along the bottom border. Its shape is right,
        // and its order alone is out of bounds.
        std::vector<double> c(2 * 50, 0.0);
        c[0] = k;
        c[2] = 1.0;
        const int32_t equation = wdleq1(&two, &fifty, c.data());
        const double lower = 0.0, upper = 1.0;
        const int32_t limited = wdllcv(&lower, &upper, &equation);
        pieces.push_back(wdlocv(&limited, &same));
    }
    const int32_t list = label_list(pieces), values = float_list({0.0, 1.0, 2.0});
    const int32_t curve2d = wdlacv(&list, &values);
    const int32_t edge = wdleog(&free, &f.curves3d[0]);
    // The other three oriented edges are the fixture's own, so the first one is the sole
    // difference from a face that can be cut.
    std::array<int32_t, 4> oriented = f.oriented;
    oriented[0] = wdloeg(&edge, &curve2d, &same);
    const int32_t four = 4, one = 1;
    const int32_t boundary = wdlbng(&four, oriented.data());
    const int32_t face = wdlfog(&f.support, &one, &boundary, &same);
    const int32_t shell = wdlshg(&one, &face);
    EXPECT_NE(wdntypc(run(shell, {0, 2}, {0, 1, 3}, 1)), KTCSHG);
}

// Each patch of the 3 x 3 grid becomes a face. The middle one, fifth of nine, touches no border,
// so its boundary is made entirely of iso edges.
TEST_F(CutTest, InteriorCellsGetAFaceOfFourSharedIsoEdges) {
    const int32_t shell = square_shell(3);
    const int32_t result = run(shell, {0, 1, 2, 3}, {0, 1, 2, 3}, 1);
    ASSERT_EQ(wdntypc(result), KTCSHG) << wdnerrc(result);
    const std::vector<int32_t> faces = faces_of(result);
    ASSERT_EQ(faces.size(), 9u);
    const std::vector<int32_t> middle = oriented_edges(faces[4]);
    ASSERT_EQ(middle.size(), 8u);
    std::vector<int32_t> others;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (f != 4)
            for (int32_t e : oriented_edges(faces[f]))
                others.push_back(e);
    // Steps over the orientations. One occurrence among the other faces means that exactly two
    // faces use the edge, so neighbours share it instead of holding copies.
    for (std::size_t e = 0; e < 8; e += 2) {
        EXPECT_EQ(wnattr(middle[e], W_COD_GEOCON), W_CST_G0);
        EXPECT_EQ(std::count(others.begin(), others.end(), middle[e]), 1) << e;
    }
    const int32_t no_options = 0;
    EXPECT_NE(wactrlshg(&result, &no_options), 15003);
}

// With flag 0 the faces differ by their boundaries alone and all stand on the uncut support.
TEST_F(CutTest, FlagZeroKeepsTheSupport) {
    const FixtureF f = fixture_f();
    const int32_t result = run(f.shell, {0, 2}, {0, 1, 3}, 0);
    ASSERT_EQ(wdntypc(result), KTCSHG) << wdnerrc(result);
    for (int32_t face : faces_of(result))
        EXPECT_EQ(support_of(face), f.support);
}

TEST_F(CutTest, RefusedShellsWriteNoSupports) {
    const FixtureF f = fixture_f();
    const int32_t two = qrk::fog::test::fixture_g2().shell;
    EXPECT_EQ(wdnerrc(run(two, {0, 1}, {0, 1}, 1)), 101);
    EXPECT_EQ(supports_, -7);
    // The same support, outer boundary and cuts as in a cut that succeeds, so the hole is what
    // gets the shell refused.
    const int32_t holed = qrk::fog::test::holed_shell(f.support, f.boundary, 1.0, 1.5);
    EXPECT_EQ(wdnerrc(run(holed, {0, 2}, {0, 1, 3}, 1)), 101);
    EXPECT_EQ(supports_, -7);
    // A face where a shell is expected gives a read failure. The error sits on the returned label,
    // and the face that was passed in stays unmarked.
    EXPECT_EQ(wdnerrc(run(f.face, {0, 2}, {0, 1, 3}, 1)), 2);
    EXPECT_EQ(wdnerrc(f.face), 0);
    EXPECT_EQ(supports_, -7);
    // One byte above present use makes the next real request for memory fail. The cap is lifted
    // before the checks so that it cannot disturb them.
    set_memory_cap(bytes_in_use() + 1);
    const int32_t refused = run(f.shell, {0, 2}, {0, 1, 3}, 1);
    set_memory_cap(0);
    EXPECT_EQ(wdnerrc(refused), 200);
    EXPECT_EQ(supports_, -7);
    int32_t code = 2;
    // This marks the fixture's shell itself as being in error, so it has to come after the other
    // uses of that shell.
    wdwerr(&f.shell, &code);
    EXPECT_EQ(wdnerrc(run(f.shell, {0, 2}, {0, 1, 3}, 1)), 101);
    EXPECT_EQ(supports_, -7);
}

// Bad portions and supports are refused with a read failure and leave the face and the support
// as they were.
TEST_F(CutTest, HelpersRefuseWhatTheyCannotRead) {
    const FixtureF f = fixture_f();
    struct Portion {
        int32_t k, first, last;
    };
    // Edge k must be 1 to 4, and the portion must lie within the edge's curves in rising order.
    // Edge 2, the right one, has three curves, so the last three cases start at 0, run backwards
    // and go one past the end.
    for (const Portion& p : {Portion{0, 1, 1}, Portion{5, 1, 1}, Portion{2, 0, 1}, Portion{2, 2, 1},
                             Portion{2, 1, 4}}) {
        const int32_t got = whcdf2(&f.face, &p.k, &p.first, &p.last);
        EXPECT_EQ(wdnerrc(got), 2) << p.k << " " << p.first << " " << p.last;
        EXPECT_EQ(wdnerrc(f.face), 0) << p.k << " " << p.first << " " << p.last;
    }
    // A valid portion, the whole right edge, so the shell passed in place of a face is the one
    // thing wrong.
    const int32_t k = 2, first = 1, last = 3;
    EXPECT_EQ(wdntypc(whcdf2(&f.shell, &k, &first, &last)), KTDERR);
    EXPECT_EQ(wdnerrc(f.shell), 0);
    const int32_t two = 2, flag = 1;
    const std::array<int32_t, 2> cuts{0, 2};
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    // Level -1 prints errors without the entry and exit lines, so the whole output can be compared
    // with a single message.
    int32_t option = 2, level = -1;
    acinit(&option, &level);
    // A face is passed where the grid support belongs; the cuts themselves would fit.
    const int32_t refused = whcdf1(&f.face, &two, &two, cuts.data(), cuts.data(), &flag);
    level = 0;
    acinit(&option, &level);
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(wdnerrc(refused), 2);
    EXPECT_EQ(out.str(), " // ... Erreur : Probleme en lecture de datum\n");
    EXPECT_EQ(wdnerrc(f.face), 0);
}

// A portion of more curves than the fixed arrays hold takes scratch arrays: refused, 200.
TEST_F(CutTest, LongPortionsTakeScratchArrays) {
    // A grid of 120 by 1 patches, whose first border edge therefore consists of 120 curves.
    const auto g = qrk::fog::test::grid_shell(std::vector<double>(120, 0.0), 1);
    const int32_t k = 1, first = 1, last = 120, short_last = 99;
    // Under this cap the long portion fails for want of scratch memory, while 99 curves still fit
    // the fixed arrays and go through. That shows which of the two paths takes memory.
    set_memory_cap(bytes_in_use() + 1);
    const int32_t refused = whcdf2(&g.face, &k, &first, &last);
    const int32_t fixed = whcdf2(&g.face, &k, &first, &short_last);
    set_memory_cap(0);
    EXPECT_EQ(wdnerrc(refused), 200);
    EXPECT_EQ(wdntypc(fixed), KTCOEG) << wdnerrc(fixed);
    // Without the cap the same long portion succeeds, so the refusal came from memory and not from
    // the length.
    const int32_t whole = whcdf2(&g.face, &k, &first, &last);
    ASSERT_EQ(wdntypc(whole), KTCOEG) << wdnerrc(whole);
    int32_t edge = 0, curve = 0, code = 0, list = 0, parameters = 0;
    wriattc(whole, W_PTR_RELDAT, &edge);
    wdrspeog(&edge, &curve, &code);
    wdracv(&curve, &list, &parameters);
    EXPECT_EQ(wdnsizc(list), 120);
    // Joined pieces need a parameter at each end and at each join: 120 + 1.
    EXPECT_EQ(wdnsizc(parameters), 121);
}

TEST_F(CutTest, DetailLevelTracesAndChecksTheShells) {
    const FixtureF f = fixture_f();
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    int32_t option = 2, level = 0;
    acinit(&option, &level);
    run(f.shell, {0, 2}, {0, 1, 3}, 1);
    const std::string quiet = out.str();
    // Copied now, because the second run adds the report of the shell check to trace_.
    const std::string unchecked = trace_;
    // This level turns on the entry and exit lines as well as the checks of the given and the
    // resulting shell.
    level = -2412;
    acinit(&option, &level);
    const int32_t result = run(f.shell, {0, 2}, {0, 1, 3}, 1);
    level = 0;
    acinit(&option, &level);
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(quiet, "");
    EXPECT_EQ(unchecked, "");
    EXPECT_NE(trace_, "") << "the shell check prints its report";
    EXPECT_EQ(wdntypc(result), KTCSHG);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind(" // Entree dans WHCDFG : Decoupe de la FOG\n", 0), 0u);
    // Apart from the opening line checked above, the lines may come in any order.
    for (const char* line :
         {" // Verification de la Shell donnee\n", " // Verification Shell resultat\n",
          " // ... Entree dans WHCDF1 : Decoupe de la grille\n", " // ... Sortie de WHCDF1\n",
          " // ... Entree dans WHCDF2 : Portion d\"edge\n", " // ... Sortie de WHCDF2\n",
          " // Sortie de WHCDFG\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The cut is valid, so detailed tracing must not bring up an error message.
    EXPECT_EQ(text.find("Erreur"), std::string::npos);
}

} // namespace
