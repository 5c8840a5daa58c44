// FOG inputs to classical ones: fixture P's G shell to a classical shell of six faces with
// their rows, second conversions, the shell check's verdicts, bad inputs, the conversion of what
// is connected, and a G edge shared by two FOG faces, or a seam within one, becoming one
// classical edge.
#include "fog/fog_test_support.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fog/fixture_p.h"
#include "fog/shell_fixture.h"
#include "platform/database/objects.h"

namespace qrk::fog::test {
namespace {

using db::test::wnattr;

// The table's rows whose classical (FOG) label is given.
std::vector<int32_t> rows_of(int32_t classical, int32_t fog) {
    // A label of 0 leaves its column unconstrained: rows_of(face, 0) finds a classical face's rows
    // and rows_of(0, edge) those of a G edge. The indices come out in increasing order, which the
    // callers rely on when they take rows[0] as the earlier row.
    std::vector<int32_t> out;
    const TableFogNofog* t = table();
    for (int32_t i = 0; i < t->Index(); ++i)
        if ((classical == 0 || t->ClassicalLabel(i) == classical) &&
            (fog == 0 || t->FogLabel(i) == fog))
            out.push_back(i);
    return out;
}

// The patch equations of an aggregate patch, in grid order.
std::vector<int32_t> patch_equations(int32_t support) {
    std::vector<int32_t> out;
    // Two links are followed, from the patch to what it refers to and from there to its equation.
    // The position in the result is the patch's place in the grid, and the tests turn it back into
    // a column and a row.
    for (const int32_t patch : labels(support))
        out.push_back(wnattr(wnattr(patch, db::W_PTR_RELDAT), db::W_PTR_HERDAT));
    return out;
}

// The edges the sides of a classical shell's faces refer to.
std::vector<int32_t> side_edges(int32_t shell) {
    std::vector<int32_t> out;
    // Repeated labels are kept on purpose: an edge appears once for each side that refers to it,
    // so counting a label here gives the number of its uses.
    for (const int32_t face : labels(shell))
        for (const int32_t boundary : labels(face))
            for (const int32_t side : labels(boundary))
                out.push_back(wnattr(side, db::W_PTR_RELDAT));
    return out;
}

// Adds InitFog to the kernel start of FogTest. The inherited TearDown calls EndFog2 until
// opening_count() is 0, so the tests close nothing themselves.
class FogToClassicalTest : public FogTest {
  protected:
    void SetUp() override {
        // The kernel has to be started before InitFog is called, so the base class goes first.
        FogTest::SetUp();
        ASSERT_EQ(InitFog(), 0);
    }
};

TEST_F(FogToClassicalTest, GShellBecomesAShellOfGridPatchFaces) {
    const auto p = fixture_p();
    const double area = 6.0;
    const int32_t box = db::test::float_list({0.0, 2.0}), shape = db::W_CST_PLANE,
                  shape_label = db::test::float_list({1.0});
    const int32_t area_attr = db::W_FLT_AREA, box_attr = db::W_LBL_CONBOX,
                  shape_attr = db::W_COD_SHAPE, label_attr = db::W_LBL_SHAPE;
    // The four attributes are put on the G shell before the conversion, because the end of the
    // test looks for the same values on the classical shell.
    wudatt(&p.shell, &area_attr, &area);
    wuiatt(&p.shell, &box_attr, &box);
    wuiatt(&p.shell, &shape_attr, &shape);
    wuiatt(&p.shell, &label_attr, &shape_label);

    const int32_t shell = waefgnfg(&p.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL) << wdnerrc(shell);
    const std::vector<int32_t> faces = labels(shell);
    ASSERT_EQ(faces.size(), 6u);
    const std::vector<int32_t> equations = patch_equations(wnattr(p.face, db::W_PTR_RELDAT));
    std::vector<int32_t> patches_met;
    for (const int32_t face : faces) {
        const std::vector<int32_t> rows = rows_of(face, 0);
        ASSERT_EQ(rows.size(), 1u);
        const int32_t row = rows[0];
        EXPECT_EQ(table()->FogLabel(row), p.face);
        EXPECT_EQ(table()->ShellLabel(row), shell);
        // A classical face is matched to its patch by label: it must refer to the very equation
        // object of the FOG support, so an equal copy would fail here.
        const auto at =
            std::find(equations.begin(), equations.end(), wnattr(face, db::W_PTR_RELDAT));
        ASSERT_NE(at, equations.end());
        const auto k = static_cast<int32_t>(at - equations.begin());
        patches_met.push_back(k);
        // The grid runs through u first, two patches to a row, so k % 2 is the column and k / 2,
        // divided as integers, the row. For k = 5 this gives i = 1, j = 2 and the expected range
        // {1, 2, 2, 3}: u from 1 to 2, v from 2 to 3.
        const double i = k % 2, j = k / 2;
        const std::array<double, 4> expected{i, i + 1, j, j + 1};
        for (int32_t v = 0; v < 4; ++v)
            EXPECT_EQ(table()->Value(row, v + 1), expected[static_cast<std::size_t>(v)]) << k;
        // One case written out by hand checks the formula for the expected values itself, apart
        // from what the table holds.
        if (k == 3) {
            const std::array<double, 4> patch4{1, 2, 1, 2};
            EXPECT_EQ(expected, patch4);
        }
    }
    // The order of the faces in the shell is left open. Once sorted, the indices must be 0 to 5,
    // so each patch has given exactly one face.
    std::sort(patches_met.begin(), patches_met.end());
    EXPECT_EQ(patches_met, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // One edge row per border piece, on its G edge with its range in the edge's curve.
    int32_t edge_rows = 0;
    for (std::size_t k = 0; k < 4; ++k)
        for (const int32_t row : rows_of(0, p.edges[k])) {
            ++edge_rows;
            EXPECT_EQ(wdntypc(table()->ClassicalLabel(row)), db::KTCEDG);
            const double t0 = table()->Value(row, 1);
            EXPECT_EQ(table()->Value(row, 2), t0 + 1.0);
        }
    // Two borders are 2 long and two are 3 long, and each piece covers a parameter length of 1: 2
    // + 2 + 3 + 3 = 10.
    EXPECT_EQ(edge_rows, 10);

    double carried = 0.0;
    wrdattc(shell, db::W_FLT_AREA, &carried);
    EXPECT_EQ(carried, area);
    EXPECT_EQ(wnattr(shell, db::W_LBL_CONBOX), box);
    EXPECT_EQ(wnattr(shell, db::W_COD_SHAPE), shape);
    EXPECT_EQ(wnattr(shell, db::W_LBL_SHAPE), shape_label);
    EXPECT_EQ(transferred_inputs()->Contains(p.shell), 1);

    // A second conversion makes nothing.
    const std::size_t objects = db::Store::size();
    // Both counts are taken before the second call. The returned label alone would not show
    // objects or rows made on the way.
    const int32_t rows = table()->Index();
    EXPECT_EQ(FogNofogExp(p.shell), shell);
    EXPECT_EQ(db::Store::size(), objects);
    EXPECT_EQ(table()->Index(), rows);
}

TEST_F(FogToClassicalTest, SupportPatchOffTheUnitSquare) {
    const auto p = fixture_p();
    std::vector<int32_t> given;
    // This replaces the face's support, so the equations must be read from the face afterwards, as
    // is done below.
    rebox_first_patch(p, &given);
    const int32_t shell = FogNofogExp(p.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL) << wdnerrc(shell);
    const std::vector<int32_t> faces = labels(shell);
    ASSERT_EQ(faces.size(), 6u);
    const std::vector<int32_t> equations = patch_equations(wnattr(p.face, db::W_PTR_RELDAT));
    for (const int32_t face : faces) {
        const std::vector<int32_t> rows = rows_of(face, 0);
        ASSERT_EQ(rows.size(), 1u);
        const auto at =
            std::find(equations.begin(), equations.end(), wnattr(face, db::W_PTR_RELDAT));
        ASSERT_NE(at, equations.end());
        const auto k = static_cast<int32_t>(at - equations.begin());
        // The rows hold parameters of the grid, not of the patch's own equation. The first patch's
        // equation runs over s from 0.5 to 1, yet its row must start at u = 0, since 2 * 0.5 - 1 =
        // 0.
        EXPECT_EQ(table()->Value(rows[0], 1), k % 2) << k;
        EXPECT_EQ(table()->Value(rows[0], 3), k / 2) << k;
    }
}

TEST_F(FogToClassicalTest, PointConvertedTwiceIsRecordedOnce) {
    const double at[3] = {1.0, 2.0, 3.0};
    const int32_t point = wdlcooc(3, at);
    EXPECT_EQ(waefgnfg(&point), point);
    EXPECT_EQ(FogNofogExp(point), point);
    ASSERT_EQ(transferred_inputs()->Count(), 1);
    EXPECT_EQ(transferred_inputs()->Element(0), point);
}

TEST_F(FogToClassicalTest, ShellCheckDecides) {
    G2Spec apart;
    apart.shared_in_b = db::W_CST_SAME;
    const int32_t refused = FogNofogExp(fixture_g2(apart).shell);
    EXPECT_EQ(wdntypc(refused), db::KTDERR);
    EXPECT_EQ(wdnerrc(refused), 101);

    double ratio = 0.0;
    int32_t st = 0;
    // The last argument is the length of the name, which has eight characters.
    scxrdd("DRRACPAR", &ratio, &st, 8);
    G2Spec gap;
    gap.a2d[0] = {{0, 0, 0}, {1.0 - 11.0 * ratio, 0, 0}};
    const G2 g = fixture_g2(gap);
    const int32_t none = 0;
    // This makes sure that the check does report something on this shell. The conversion that
    // follows then shows that 1027 does not stop it, unlike the refusal above.
    ASSERT_EQ(wactrlshg(&g.shell, &none), 1027);
    EXPECT_EQ(wdntypc(FogNofogExp(g.shell)), db::KTCSHL);
}

TEST_F(FogToClassicalTest, InputsOfOtherKindsAreRefused) {
    const auto p = fixture_p();
    const int32_t shell = FogNofogExp(p.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL);
    const int32_t face = labels(shell)[0];
    const int32_t curve = db::test::segment_in(3, {0, 0, 0}, {1, 0, 0});
    const int32_t error = wdlwerc(7);
    // The FOG face is refused on its own although the shell that holds it was converted just
    // before.
    for (const int32_t label : {face, curve, error, p.face}) {
        const int32_t r = FogNofogExp(label);
        EXPECT_EQ(wdntypc(r), db::KTDERR) << label;
        EXPECT_EQ(wdnerrc(r), 101) << label;
        EXPECT_EQ(wdnerrc(FogNofogImp(label)), 101) << label;
    }
    // A refusal is a new error object; the number of the refused face itself must stay 0.
    EXPECT_EQ(wdnerrc(face), 0);
}

TEST_F(FogToClassicalTest, ConnectedPointBringsItsShellFirst) {
    const auto p = fixture_p();
    const double at[2] = {0.5, 0.5}, xyz[3] = {0.5, 0.5, 0.0};
    const int32_t image = wdlcooc(2, at), point = wdlcooc(3, xyz);
    ASSERT_GT(wdwparco(&point, &image, &p.face), 0);
    EXPECT_EQ(waifgnfg(&point), point);
    ASSERT_EQ(transferred_inputs()->Count(), 2);
    EXPECT_EQ(transferred_inputs()->Element(0), p.shell);
    EXPECT_EQ(transferred_inputs()->Element(1), point);
    // Its image on the face of the first patch, made once the shell's rows existed.
    EXPECT_EQ(wdnima(&point), 1);
}

TEST_F(FogToClassicalTest, ShellBringsThePointsOnItsFacesFirst) {
    const auto p = fixture_p();
    const double at[2] = {1.5, 2.5}, xyz[3] = {1.5, 2.5, 0.0};
    const int32_t image = wdlcooc(2, at), point = wdlcooc(3, xyz);
    ASSERT_GT(wdwparco(&point, &image, &p.face), 0);
    const int32_t shell = waifgnfg(&p.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL);
    ASSERT_EQ(transferred_inputs()->Count(), 2);
    EXPECT_EQ(transferred_inputs()->Element(0), point);
    EXPECT_EQ(transferred_inputs()->Element(1), p.shell);
    // Imaged when the shell was converted, on the face of the last patch.
    ASSERT_EQ(wdnima(&point), 1);
    int32_t pim = 0;
    wriaatc(point, db::W_ARR_IMAGES, 1, 1, &pim);
    // The way back from the point goes through its image to the classical face, then to that
    // face's row. (1.5, 2.5) lies in the cell [1, 2] x [2, 3], so the row's lower bounds are 1 and
    // 2.
    const int32_t row = table()->FindClassical(wnattr(pim, db::W_PTR_SUPPOR));
    ASSERT_GE(row, 0);
    EXPECT_EQ(table()->Value(row, 1), 1.0);
    EXPECT_EQ(table()->Value(row, 3), 2.0);
}

TEST_F(FogToClassicalTest, GEdgeSharedByTwoFacesBecomesOneEdge) {
    const G2 g = fixture_g2();
    const int32_t shell = FogNofogExp(g.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL) << wdnerrc(shell);
    ASSERT_EQ(wdnsizc(shell), 2);
    const std::vector<int32_t> rows = rows_of(0, g.shared);
    ASSERT_EQ(rows.size(), 2u);
    const int32_t first = table()->ClassicalLabel(rows[0]);
    const int32_t second = table()->ClassicalLabel(rows[1]);
    // Each of the two faces has its own row for the G edge, with its own classical label. Both
    // sides nevertheless refer to the first row's edge, and no side to the second's.
    ASSERT_NE(first, second);
    const std::vector<int32_t> edges = side_edges(shell);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), first), 2);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), second), 0);
    // A G shell given no area carries the default of a shell's.
    double area = 0.0;
    wrdattc(shell, db::W_FLT_AREA, &area);
    EXPECT_EQ(area, -1.0);
}

// A FOG face round a triangular prism: three flat patches over u (0, 1, 2, 3) closing on
// themselves, the seam a G edge of code 1001 used along u = 3 and, reversed, along u = 0.
TEST_F(FogToClassicalTest, SeamWithinOneFaceBecomesOneEdge) {
    // The first corner is repeated at the end, so patch i can run from corner i to corner i + 1
    // and the third one closes the prism.
    const std::array<std::array<double, 2>, 4> corners{{{0, 0}, {1, 0}, {0, 1}, {0, 0}}};
    std::vector<int32_t> patches;
    for (std::size_t i = 0; i < 3; ++i) {
        const int32_t dim = 3, two = 2;
        const auto& a = corners[i];
        const auto& b = corners[i + 1];
        // The coefficients go in threes: constant, s, t and s t. The patch is a + s (b - a) + t
        // (0, 0, 1); for i = 1 it starts at (1, 0, 0) and reaches (0, 1, 0) at s = 1, t = 0.
        const std::array<double, 12> c{a[0], a[1], 0, b[0] - a[0], b[1] - a[1], 0,
                                       0,    0,    1, 0,           0,           0};
        const int32_t equation = wdleq2(&dim, &two, &two, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t lpa = wdllpa(range.data(), range.data(), &equation);
        const int32_t same = db::W_CST_SAME;
        patches.push_back(wdlopa(&lpa, &same));
    }
    const int32_t three = 3, one = 1;
    const int32_t grid = wdlmxl(&three, &one, patches.data());
    // Each list has one break more than there are patches in its direction: four for three patches
    // in u, two for one in v.
    const int32_t u = db::test::float_list({0, 1, 2, 3}), v = db::test::float_list({0, 1});
    const int32_t support = wdlapa(&grid, &u, &v);
    const Corners bottom{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    const Corners top{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}};
    const Corners bottom2d{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const Corners top2d{{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    const int32_t g0 = db::W_CST_G0, same = db::W_CST_SAME, revers = db::W_CST_REVERS;
    const int32_t seam_curve = db::test::polyline(3, {{0, 0, 0}, {0, 0, 1}});
    const int32_t seam = wdleog(&g0, &seam_curve);
    // The seam is one curve in space but needs two in the parameters, at u = 3 and at u = 0, both
    // running upwards like the 3D curve.
    const int32_t at_end = db::test::polyline(2, {{3, 0, 0}, {3, 1, 0}});
    const int32_t at_start = db::test::polyline(2, {{0, 0, 0}, {0, 1, 0}});
    // The boundary is a single loop round the parameter rectangle: along the bottom to u = 3, up
    // the seam, back along the top, down the seam at u = 0. Both seam uses name the same G edge,
    // which is what lets them become one classical edge.
    const int32_t around = fog_face(
        support, {oriented(db::W_CST_FREE, bottom, bottom2d, same), wdloeg(&seam, &at_end, &same),
                  oriented(db::W_CST_FREE, top, top2d, revers), wdloeg(&seam, &at_start, &revers)});
    const int32_t fog_shell = wdlshg(&one, &around);
    const int32_t shell = FogNofogExp(fog_shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL) << wdnerrc(shell);
    EXPECT_EQ(wdnsizc(shell), 3);
    const std::vector<int32_t> rows = rows_of(0, seam);
    // One row for each use of the seam, although both uses belong to the same FOG face.
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<int32_t> edges = side_edges(shell);
    const int32_t first = table()->ClassicalLabel(rows[0]);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), first), 2);
}

} // namespace
} // namespace qrk::fog::test
