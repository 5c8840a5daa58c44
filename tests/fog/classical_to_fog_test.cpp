// Classical results back to FOG form: fixture C's shell to a G shell of two FOG faces sharing
// one G edge, with its rows and attributes; second conversions, warnings, bad inputs, lists and
// two-dimensional lists; the round trip of fixture P's G shell; the objects connected on a result
// converted first; the traces of the shell conversion.
#include "fog/fog_test_support.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "fog/classical_fixture.h"
#include "fog/fixture_p.h"
#include "platform/database/objects.h"

namespace qrk::fog::test {
namespace {

using db::test::wnattr;

// The table's rows whose four values are the given ones.
std::vector<int32_t> rows_with(const std::array<double, 4>& values) {
    std::vector<int32_t> out;
    const TableFogNofog* t = table();
    // Rows count from 0 and value columns from 1. The comparison is exact, which suits ranges such
    // as 0.0 and 1.0 that are stored without rounding.
    for (int32_t i = 0; i < t->Index(); ++i)
        if (t->Value(i, 1) == values[0] && t->Value(i, 2) == values[1] &&
            t->Value(i, 3) == values[2] && t->Value(i, 4) == values[3])
            out.push_back(i);
    return out;
}

// One use of an edge by a face. The curve and orientation belong to the use, so a shared edge
// shows up twice with the same edge label and different values beside it.
struct OrientedEdge {
    int32_t edge, curve, orientation;
};

// Flattens the boundaries of a FOG face into one list, in boundary order and then edge order.
// Callers rely on that order to find a given side by its index. Both ranks passed to the readers
// count from 1.
std::vector<OrientedEdge> oriented_edges(int32_t fog_face) {
    std::vector<OrientedEdge> out;
    int32_t nb = 0;
    wdrnbfog(&fog_face, &nb);
    for (int32_t k = 1; k <= nb; ++k) {
        int32_t n = 0;
        wdrnebng(&fog_face, &k, &n);
        for (int32_t j = 1; j <= n; ++j) {
            OrientedEdge e{};
            wdr1ebng(&fog_face, &k, &j, &e.edge, &e.curve, &e.orientation);
            out.push_back(e);
        }
    }
    return out;
}

// Each test starts with the conversion opened by InitFog; without it convert answers with error
// 15000, as BadInputsAndLists shows after EndFog2.
class ClassicalToFogTest : public FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        ASSERT_EQ(InitFog(), 0);
    }
    static int32_t convert(int32_t label) { return waenfgfg(&label); }
};

TEST_F(ClassicalToFogTest, ShellBecomesAGShellWithOneGEdgePerSharedEdge) {
    const auto c = fixture_c();
    const int32_t g = convert(c.shell);
    ASSERT_EQ(wdntypc(g), db::KTCSHG) << wdnerrc(g);
    int32_t n = 0;
    wdrnfshg(&g, &n);
    ASSERT_EQ(n, 2);
    std::array<int32_t, 2> faces{};
    for (int32_t k = 1; k <= 2; ++k)
        wdr1fshg(&g, &k, &faces[static_cast<std::size_t>(k - 1)]);
    std::vector<OrientedEdge> all;
    for (std::size_t k = 0; k < 2; ++k) {
        int32_t support = 0, orientation = 0;
        wdrspfog(&faces[k], &support, &orientation);
        EXPECT_EQ(orientation, db::W_CST_SAME);
        const auto patches = labels(support);
        // Stops the test here if the support is not a single patch, since patches[0] is read next.
        ASSERT_EQ(patches.size(), 1u);
        int32_t lpa = wnattr(patches[0], db::W_PTR_RELDAT), equation = 0;
        double u[2] = {}, v[2] = {};
        wdrlpa(&lpa, u, v, &equation);
        // The patch must refer to the classical face's own equation label, not to an equal copy.
        // Both faces have the range [0, 1] x [0, 1], because the second patch is (1 + s, t, 0) and
        // its offset lies in the equation rather than in the parameters.
        EXPECT_EQ(equation, c.equations[k]);
        EXPECT_EQ(u[0], 0.0);
        EXPECT_EQ(u[1], 1.0);
        EXPECT_EQ(v[0], 0.0);
        EXPECT_EQ(v[1], 1.0);
        const auto oriented = oriented_edges(faces[k]);
        EXPECT_EQ(oriented.size(), 4u);
        // Four uses per face are appended, so indices 0 to 3 are the first face's sides and 4 to 7
        // the second's.
        all.insert(all.end(), oriented.begin(), oriented.end());
    }
    std::set<int32_t> gedges;
    for (const auto& e : all)
        gedges.insert(e.edge);
    // Eight uses less one repeat of the shared edge leave seven distinct G edges.
    EXPECT_EQ(gedges.size(), 7u);
    // The shared edge: second side of the first face, last of the second.
    EXPECT_EQ(all[1].edge, all[7].edge);
    // Each face keeps its own 2D line for the shared edge: s = 1 on the first patch, s = 0 on the
    // second.
    EXPECT_NE(all[1].curve, all[7].curve);
    EXPECT_EQ(all[1].orientation, db::W_CST_SAME);
    // The shared edge runs from (1, 0, 0) to (1, 1, 0). The second face's boundary comes down it
    // to close at its start, hence the reversed use.
    EXPECT_EQ(all[7].orientation, db::W_CST_REVERS);
    int32_t curve = 0, code = 0;
    wdrspeog(&all[1].edge, &curve, &code);
    EXPECT_EQ(code, 1001);
    // The G edge's curve: one piece over the classical edge's own range of its equation.
    const auto pieces = labels(curve);
    ASSERT_EQ(pieces.size(), 1u);
    int32_t lcv = 0, orientation = 0, equation = 0;
    double u0 = -1.0, u1 = -1.0;
    wdrocv(&pieces[0], &lcv, &orientation);
    wdrlcv(&lcv, &u0, &u1, &equation);
    EXPECT_EQ(equation, wnattr(c.shared, db::W_PTR_HERDAT));
    EXPECT_EQ(u0, 0.0);
    EXPECT_EQ(u1, 1.0);
    wdrspeog(&all[0].edge, &curve, &code);
    EXPECT_EQ(code, db::W_CST_FREE);

    // Faces are found by the values 0, 1, 0, 1 and edges by 0, 1, 0, 0, so neither search can pick
    // up the other's rows. The face rows are expected in the order of the faces in the shell.
    const auto face_rows = rows_with({0.0, 1.0, 0.0, 1.0});
    ASSERT_EQ(face_rows.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(table()->ClassicalLabel(face_rows[k]), c.faces[k]);
        EXPECT_EQ(table()->FogLabel(face_rows[k]), faces[k]);
        EXPECT_EQ(table()->ShellLabel(face_rows[k]), c.shell);
    }
    const auto edge_rows = rows_with({0.0, 1.0, 0.0, 0.0});
    ASSERT_EQ(edge_rows.size(), 7u);
    std::vector<int32_t> classical;
    for (const int32_t row : edge_rows) {
        classical.push_back(table()->ClassicalLabel(row));
        EXPECT_EQ(table()->ShellLabel(row), c.shell);
        EXPECT_TRUE(gedges.count(table()->FogLabel(row)) == 1);
    }
    EXPECT_EQ(std::count(classical.begin(), classical.end(), c.shared), 1);
    // Both lists are sorted so that the order in which edges were recorded does not matter. The
    // fixture's list leaves out the second face's last side, the shared edge, and so also holds
    // seven labels.
    std::sort(classical.begin(), classical.end());
    auto edges = c.edges;
    std::sort(edges.begin(), edges.end());
    EXPECT_EQ(classical, edges);

    EXPECT_EQ(wnattr(g, db::W_COD_SHAPE), db::W_CST_PLANE);
    EXPECT_EQ(wnattr(g, db::W_LBL_SHAPE), c.equations[0]);
    EXPECT_EQ(wnattr(g, db::W_LBL_CONBOX), c.box);
    double area = 0.0;
    wrdattc(g, db::W_FLT_AREA, &area);
    EXPECT_EQ(area, 2.0);

    // The size is taken after the first conversion: a repeat must return the same G shell, create
    // no object and add no second output.
    const std::size_t objects = db::Store::size();
    EXPECT_EQ(convert(c.shell), g);
    EXPECT_EQ(db::Store::size(), objects);
    EXPECT_EQ(transferred_outputs()->Count(), 1);
}

TEST_F(ClassicalToFogTest, WarningIsCarriedToTheGShell) {
    const auto c = fixture_c();
    wdwerrc(c.shell, -12016);
    const int32_t g = convert(c.shell);
    EXPECT_EQ(wdntypc(g), db::KTCSHG);
    EXPECT_EQ(wdnerrc(g), -12016);
}

TEST_F(ClassicalToFogTest, BadInputsAndLists) {
    const auto c = fixture_c();
    const int32_t ocv = db::test::segment_in(3, {0, 0, 0}, {1, 0, 0});
    const int32_t error = wdlwerc(7);
    // A classical face, a 3D segment and an error object are all refused alike. The error object's
    // own number 7 is replaced by 101.
    for (const int32_t bad : {c.faces[0], ocv, error}) {
        const int32_t r = convert(bad);
        EXPECT_EQ(wdntypc(r), db::KTDERR);
        EXPECT_EQ(wdnerrc(r), 101) << bad;
    }
    EXPECT_EQ(wdnerrc(convert(db::test::label_list({}))), 15000);
    ASSERT_EQ(EndFog2(), 0);
    EXPECT_EQ(wdnerrc(convert(c.shell)), 15000);
    ASSERT_EQ(InitFog(), 0);

    const int32_t list = db::test::label_list({c.shell, ocv});
    const auto out = labels(convert(list));
    // A bad element becomes an error at its own place in the result and does not spoil the shell
    // beside it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(wdntypc(out[0]), db::KTCSHG);
    EXPECT_EQ(wdnerrc(out[1]), 101);
}

TEST_F(ClassicalToFogTest, TwoDimensionalListKeepsRowsAndColumns) {
    std::vector<int32_t> points;
    for (int32_t k = 0; k < 6; ++k) {
        const double x[3] = {static_cast<double>(k), 0.0, 0.0};
        points.push_back(wdlcooc(3, x));
    }
    // Six distinct points in two rows of three make any swap of rows and columns visible.
    const int32_t grid = wdlmxlc(2, 3, points.data());
    const int32_t out = convert(grid);
    ASSERT_EQ(wdntypc(out), db::KTDMXL);
    EXPECT_NE(out, grid);
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t col = 1; col <= 3; ++col) {
            int32_t given = 0, got = 0;
            wdrmxlc(grid, r, col, 1, &given);
            wdrmxlc(out, r, col, 1, &got);
            EXPECT_EQ(got, given) << r << " " << col;
        }
}

TEST_F(ClassicalToFogTest, PointConvertedTwiceIsRecordedOnce) {
    const double x[3] = {1.0, 2.0, 3.0};
    const int32_t point = wdlcooc(3, x);
    EXPECT_EQ(convert(point), point);
    EXPECT_EQ(convert(point), point);
    EXPECT_EQ(transferred_outputs()->Count(), 1);
    EXPECT_EQ(transferred_outputs()->Element(0), point);
}

TEST_F(ClassicalToFogTest, RoundTripGivesBackTheGShell) {
    const auto p = fixture_p();
    const int32_t classical = waefgnfg(&p.shell);
    ASSERT_EQ(wdntypc(classical), db::KTCSHL) << wdnerrc(classical);
    // Both counts are taken after the forward conversion, so the way back has to find the existing
    // rows and add neither a row nor an object.
    const std::size_t objects = db::Store::size();
    const int32_t rows = table()->Index();
    EXPECT_EQ(convert(classical), p.shell);
    EXPECT_EQ(table()->Index(), rows);
    EXPECT_EQ(db::Store::size(), objects);
}

TEST_F(ClassicalToFogTest, ConnectedShellIsConvertedFirst) {
    const auto c = fixture_c();
    const double x[3] = {0.25, 0.5, 0.0}, st[2] = {0.25, 0.5};
    const int32_t point = wdlcooc(3, x), at = wdlcooc(2, st), rank = 1;
    wdwimhc(point, at, c.shell, 1, &rank);
    ASSERT_LE(wdnerrc(point), 0);
    // The shell was not converted beforehand; converting the point connected to it must do so,
    // which the table row looked up next proves.
    EXPECT_EQ(wainfgfg(&point), point);
    const int32_t row = table()->FindClassical(c.faces[0]);
    ASSERT_GE(row, 0);
    int32_t fog_face = table()->FogLabel(row);
    // The image is now read through the FOG face. Its parameters stay (0.25, 0.5) because that
    // face keeps the classical patch and its range.
    std::vector<int32_t> images = labels(wdncnxeq(&point, &fog_face));
    ASSERT_EQ(images.size(), 1u);
    int32_t dim = 0;
    double uv[3] = {};
    wdrcooc(images[0], &dim, uv);
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(uv[0], 0.25);
    EXPECT_EQ(uv[1], 0.5);
}

// The lines of a trace that begin with the text.
int32_t count_lines(const std::string& trace, const std::string& start) {
    // Counts a match only at the start of the trace or just after a newline, so the same text
    // inside a line is passed over. The search text must not be empty, or the position would never
    // advance.
    int32_t n = 0;
    std::size_t at = 0;
    while ((at = trace.find(start, at)) != std::string::npos) {
        if (at == 0 || trace[at - 1] == '\n')
            ++n;
        at += start.size();
    }
    return n;
}

TEST_F(ClassicalToFogTest, TracesUnderTestMessagesOnly) {
    // The cast gives both elements the type const char*, which the braced list needs to be
    // deduced.
    for (const char* dump : {"BUG_MESSAGES", static_cast<const char*>(nullptr)}) {
        const DumpSetting setting(dump);
        const auto c = fixture_c();
        ASSERT_EQ(wdntypc(convert(c.shell)), db::KTCSHG);
        EXPECT_EQ(trace_, "");
    }
    const DumpSetting setting("TEST_MESSAGES");
    // A new shell is needed for the traces, since one converted earlier is simply given back.
    const auto c = fixture_c();
    ASSERT_EQ(wdntypc(convert(c.shell)), db::KTCSHG);
    EXPECT_EQ(trace_.substr(0, trace_.find('\n')), "ConvShlShg : init OK");
    // Eight sides are visited: seven meet an edge for the first time, and the eighth finds the
    // shared edge already converted.
    EXPECT_EQ(count_lines(trace_, "EDG non traitee : Label = "), 7);
    EXPECT_EQ(count_lines(trace_, "EDG already converted : Label = " + std::to_string(c.shared)),
              1);
    EXPECT_EQ(count_lines(trace_, "  : lecture de la liste l apres insertion :  { "), 7);
}

} // namespace
} // namespace qrk::fog::test
