// Cell regions of the FOG cut: positions on a cell's perimeter, the perimeter walk, and the
// regions of a boundary loop over a grid of cells, interior cells included.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <utility>
#include <vector>

#include "fog_test_support.h"
#include "platform/runtime/units.h"
#include "qrkops.h"

namespace {

using qrk::fog::test::FogTest;
constexpr double tol = 1e-12;

// A boundary loop of straight curves in the arrays shcdfg takes. Each curve runs over its own
// interval and may be stored against the loop (sign -1).
struct Loop {
    std::vector<int32_t> rec;
    std::vector<double> coef, box;

    // The ends are given in the loop's direction. With reversed set they are swapped, so the
    // stored curve runs from b to a while its sign -1 says that the loop uses it backwards.
    void line(std::array<double, 2> a, std::array<double, 2> b, int32_t pu, int32_t pv,
              bool reversed = false, double t0 = 0.0, double t1 = 1.0) {
        if (reversed)
            std::swap(a, b);
        // Six integers for each curve: the coefficient count, the patch in u, the patch in v, the
        // sign and two ones. The bad-input test overwrites fields of this record by their index.
        rec.insert(rec.end(), {2, pu, pv, reversed ? -1 : 1, 1, 1});
        // Each curve takes a fixed block of 42 doubles whatever its count, with the two
        // coordinates interleaved: power k of coordinate r is at 2k + r.
        std::vector<double> c(42, 0.0);
        for (int r = 0; r < 2; ++r) {
            // The line is written in the curve's own parameter, not in [0, 1]. From u = 0 to 1
            // over [2, 5] the slope is 1/3 and the constant -2/3, which gives 0 at t = 2 and 1 at
            // t = 5.
            c[2 + r] = (b[r] - a[r]) / (t1 - t0);
            c[r] = a[r] - c[2 + r] * t0;
        }
        coef.insert(coef.end(), c.begin(), c.end());
        box.insert(box.end(), {t0, t1});
    }
    int32_t count() const { return static_cast<int32_t>(box.size() / 2); }
};

// Holds the arguments of one shcdfg call and the arrays it fills. Output starts at -99, a value no
// expected result uses, so a test can tell an entry left alone from one that was written.
struct Cut {
    Cut(std::vector<double> u, std::vector<double> v, std::vector<int32_t> cuts_u,
        std::vector<int32_t> cuts_v)
        : upar(std::move(u)), vpar(std::move(v)), cu(std::move(cuts_u)), cv(std::move(cuts_v)) {}

    std::vector<double> upar, vpar;
    std::vector<int32_t> cu, cv;
    // Zero lets run choose the sizes; a test sets them beforehand to provoke an overflow. run
    // stores its choice here, so a second run on the same object keeps the first one's sizes.
    int32_t l = 0, mxfogr = 0;
    int32_t nout = -99, status = -99;
    std::vector<int32_t> cell, np, piece;
    std::vector<double> iso;

    void run(const Loop& loop) {
        const int32_t nu = static_cast<int32_t>(upar.size()) - 1;
        const int32_t nv = static_cast<int32_t>(vpar.size()) - 1;
        const int32_t t = loop.count();
        const int32_t ncu = static_cast<int32_t>(cu.size()), ncv = static_cast<int32_t>(cv.size());
        // l is the room for pieces in one region. Six curves give 30, and region r then starts at
        // piece[30 r].
        if (l == 0)
            l = 5 * t;
        // Ten regions for each cell of the cut: cuts {0, 1} by {0, 1, 2} make two cells and so 20
        // regions.
        if (mxfogr == 0)
            mxfogr = 10 * (ncu - 1) * (ncv - 1);
        cell.assign(mxfogr, -99);
        np.assign(mxfogr, -99);
        piece.assign(static_cast<std::size_t>(l) * mxfogr, -99);
        iso.assign(3 * static_cast<std::size_t>(l) * mxfogr, -99.0);
        shcdfg(&nu, &nv, upar.data(), vpar.data(), &t, loop.rec.data(), loop.coef.data(),
               loop.box.data(), &ncu, &ncv, cu.data(), cv.data(), &l, &mxfogr, &nout, cell.data(),
               np.data(), piece.data(), iso.data(), &status);
    }
    // r counts from 0. np[r] must have been written by run: left at -99 it would put the end of
    // the range before its beginning.
    std::vector<int32_t> pieces(int r) const {
        return {piece.begin() + r * l, piece.begin() + r * l + np[r]};
    }
    // Start, end and constant value of piece p, three doubles each, laid out in step with the
    // piece array. Tests read it for the negative pieces, the ones that follow a cell side.
    std::array<double, 3> iso_of(int r, int p) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(r) * l + p);
        return {iso[at], iso[at + 1], iso[at + 2]};
    }
};

void expect_iso(const std::array<double, 3>& got, double start, double end, double value) {
    EXPECT_NEAR(got[0], start, tol);
    EXPECT_NEAR(got[1], end, tol);
    EXPECT_NEAR(got[2], value, tol);
}

class CutRegionsTest : public FogTest {
  protected:
    void set_level(int32_t level) {
        const int32_t option = 2;
        acinit(&option, &level);
    }
    // The level outlives a test, so it goes back to 0 here even when an assertion ended the test
    // early.
    void TearDown() override {
        set_level(0);
        FogTest::TearDown();
    }
};

// A position is the value of the side's first corner plus the distance walked from it: corners
// 1003, 2006, 4010 and 5014, counter-clockwise. (1.2, 0.9) is nearest the top side, which starts
// at (2, 1), so it gets 4010 + 0.8. A position below the reference gets 10000 more: (1, 0) would
// be 1004, and with reference 4500 it is 11004, while 5014.5 stays.
TEST_F(CutRegionsTest, PerimeterPositionsGrowCounterClockwiseFromTheLowerLeftCorner) {
    const double umin = 0, umax = 2, vmin = 0, vmax = 1;
    struct Case {
        double x, y, reference, position, snapped_x, snapped_y;
    };
    const Case cases[] = {
        {0, 0, 0, 1003, 0, 0},         {2, 0, 0, 2006, 2, 0},          {2, 1, 0, 4010, 2, 1},
        {0, 1, 0, 5014, 0, 1},         {0, 0.5, 4500, 5014.5, 0, 0.5}, {1, 0, 4500, 11004, 1, 0},
        {1.2, 0.9, 0, 4010.8, 1.2, 1}, {1.9, 0.4, 0, 2006.4, 2, 0.4},
    };
    for (const Case& c : cases) {
        double p[2] = {c.x, c.y};
        double position = 0;
        shcdxx(&umin, &umax, &vmin, &vmax, p, &c.reference, &position);
        EXPECT_NEAR(position, c.position, 1e-9) << c.x << ", " << c.y;
        // The point is moved onto its side in place, and the coordinate must equal the side's
        // exactly, hence no tolerance.
        EXPECT_EQ(p[0], c.snapped_x);
        EXPECT_EQ(p[1], c.snapped_y);
    }
}

// p2 lies behind p1 on the bottom side, so a counter-clockwise walk has to pass all four corners
// and ends with a second piece on the bottom.
TEST_F(CutRegionsTest, WalkBehindOnTheSameSideGoesOnceRound) {
    const double umin = 0, umax = 2, vmin = 0, vmax = 1;
    const double p1[2] = {1.5, 0}, p2[2] = {0.5, 0};
    // One piece is already there, and the walk appends after it: 1 + 5 fills the six places
    // exactly, and the 7 must survive.
    int32_t l = 6, np = 1, status = -9;
    std::vector<int32_t> piece(l, 7);
    std::vector<double> iso(3 * l, 0.0);
    shcdis(&umin, &umax, &vmin, &vmax, p1, p2, &np, &l, piece.data(), iso.data(), &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(np, 6);
    EXPECT_EQ(piece, (std::vector<int32_t>{7, -1, -2, -3, -4, -1}));
    // Bottom and top pieces run in u at a constant v, right and left ones in v at a constant u.
    // Top and left have start above end because the walk goes down in their parameter.
    const double expected[5][3] = {{1.5, 2, 0}, {0, 1, 2}, {2, 0, 1}, {1, 0, 0}, {0, 0.5, 0}};
    for (int p = 0; p < 5; ++p)
        expect_iso({iso[3 * (p + 1)], iso[3 * (p + 1) + 1], iso[3 * (p + 1) + 2]}, expected[p][0],
                   expected[p][1], expected[p][2]);

    // The same five pieces with room for four: the walk stops with 111 and leaves np at the number
    // that fitted.
    l = 4;
    np = 0;
    shcdis(&umin, &umax, &vmin, &vmax, p1, p2, &np, &l, piece.data(), iso.data(), &status);
    EXPECT_EQ(status, 111);
    EXPECT_EQ(np, 4);
}

// The unit square bounded by six curves, the right and left sides split at v = 0.5; some are
// stored reversed and over intervals other than [0, 1].
Loop six_curve_square() {
    // Regions name these curves by their rank from 1: 1 is the bottom, 2 and 3 the right side, 4
    // the top, 5 and 6 the left side.
    Loop loop;
    loop.line({0, 0}, {1, 0}, 1, 1, false, 2, 5);
    loop.line({1, 0}, {1, 0.5}, 1, 1, true);
    loop.line({1, 0.5}, {1, 1}, 1, 2, false, -3, -1);
    loop.line({1, 1}, {0, 1}, 1, 2, true, 1, 4);
    loop.line({0, 1}, {0, 0.5}, 1, 2);
    loop.line({0, 0.5}, {0, 0}, 1, 1, true, 0.5, 0.75);
    return loop;
}

TEST_F(CutRegionsTest, CutOnceInVClosesEachHalfAlongTheCut) {
    // The cuts are indices into the parameter lists, not parameters: 1 in the last list means v =
    // 0.5.
    Cut cut{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
    cut.run(six_curve_square());
    ASSERT_EQ(cut.status, 0);
    ASSERT_EQ(cut.nout, 2);
    EXPECT_EQ(cut.cell[0], 1);
    // Positive entries are loop curves, negative ones cell sides numbered from the bottom
    // counter-clockwise. Curve 2 ends at (1, 0.5), side -3 goes back along the cut to (0, 0.5),
    // and curve 6 closes the region.
    EXPECT_EQ(cut.pieces(0), (std::vector<int32_t>{1, 2, -3, 6}));
    expect_iso(cut.iso_of(0, 2), 1, 0, 0.5);
    EXPECT_EQ(cut.cell[1], 2);
    EXPECT_EQ(cut.pieces(1), (std::vector<int32_t>{3, 4, 5, -1}));
    // The upper half follows the same cut as its bottom side, the opposite way to the lower half.
    expect_iso(cut.iso_of(1, 3), 0, 1, 0.5);
}

TEST_F(CutRegionsTest, SingleCellAndBadInputWriteNoRegion) {
    // Leaving out index 1 joins both patches into one cell, so there is nothing to cut. That is
    // reported as -1, apart from the positive codes for errors.
    Cut single{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 2}};
    single.run(six_curve_square());
    EXPECT_EQ(single.status, -1);
    EXPECT_EQ(single.nout, -99);
    EXPECT_EQ(single.np[0], -99);

    struct Case {
        const char* what;
        int field, value;
    };
    // 22 is one more than the 21 coefficients for each coordinate that a block of 42 holds, a sign
    // must be 1 or -1, and the grid has two patches in v.
    const Case cases[] = {{"22 coefficients", 0, 22}, {"sign 0", 3, 0}, {"V patch 3", 2, 3}};
    for (const Case& c : cases) {
        Loop loop = six_curve_square();
        // Six integers a record, so this is the third curve.
        loop.rec[6 * 2 + c.field] = c.value;
        Cut cut{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
        cut.run(loop);
        EXPECT_EQ(cut.status, 1) << c.what;
        EXPECT_EQ(cut.np[0], -99) << c.what;
    }
    // The cuts must start at 0, grow strictly and end at the patch count: the first list stops
    // short of 2, the second repeats 1, the third starts late.
    for (const std::vector<int32_t>& cv : {std::vector<int32_t>{0, 1}, {0, 1, 1, 2}, {1, 2}}) {
        Cut cut{{0, 1}, {0, 0.5, 1}, {0, 1}, cv};
        cut.run(six_curve_square());
        EXPECT_EQ(cut.status, 1) << cv.size();
    }
    // The same rule in u, broken the other way: the cut runs to 2 on a grid of one patch.
    Cut short_u{{0, 1}, {0, 0.5, 1}, {0, 2}, {0, 1, 2}};
    short_u.run(six_curve_square());
    EXPECT_EQ(short_u.status, 1);
}

TEST_F(CutRegionsTest, FullRegionsAndAFailedWalkGive100) {
    Cut walk{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
    // Each half needs four pieces. Two places are used up by curves 1 and 2 before the cut can be
    // followed, and three leave no room for the last curve.
    walk.l = 2;
    walk.run(six_curve_square());
    EXPECT_EQ(walk.status, 100);
    Cut curves{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
    curves.l = 3;
    curves.run(six_curve_square());
    EXPECT_EQ(curves.status, 100);
    Cut regions{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
    // This cut yields two regions, yet room for exactly two is already refused, with a code of its
    // own.
    regions.mxfogr = 2;
    regions.run(six_curve_square());
    EXPECT_EQ(regions.status, 110);
}

// The border of a 3 x 3 grid on uneven parameters, one curve per patch side.
Loop grid_border(const std::vector<double>& u, const std::vector<double>& v) {
    // Counter-clockwise from the lower left corner: curves 1 to 3 are the bottom, 4 to 6 the right
    // side, 7 to 9 the top from right to left, 10 to 12 the left side downwards. Some are reversed
    // or shifted to vary the storage.
    Loop loop;
    for (int i = 0; i < 3; ++i)
        loop.line({u[i], v[0]}, {u[i + 1], v[0]}, i + 1, 1, i == 1, 1, 3);
    for (int j = 0; j < 3; ++j)
        loop.line({u[3], v[j]}, {u[3], v[j + 1]}, 3, j + 1, j == 0);
    for (int i = 3; i > 0; --i)
        loop.line({u[i], v[3]}, {u[i - 1], v[3]}, i, 3, i == 3, -2, 0);
    for (int j = 3; j > 0; --j)
        loop.line({u[0], v[j]}, {u[0], v[j - 1]}, 1, j);
    return loop;
}

TEST_F(CutRegionsTest, InteriorCellInsideTheLoopGetsItsFourSides) {
    const std::vector<double> u{-1, 0.5, 2, 4}, v{10, 11, 13, 14};
    Cut cut{u, v, {0, 1, 2, 3}, {0, 1, 2, 3}};
    cut.run(grid_border(u, v));
    ASSERT_EQ(cut.status, 0);
    ASSERT_EQ(cut.nout, 9);
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(cut.cell[r], r + 1);
    EXPECT_EQ(cut.pieces(0), (std::vector<int32_t>{1, -2, -3, 12}));
    // Curve 11 is the middle of the left border, so cell 2 lies above cell 1: cells are counted up
    // v first, then along u.
    EXPECT_EQ(cut.pieces(1), (std::vector<int32_t>{11, -1, -2, -3}));
    // No curve touches the middle cell. Its region comes from lying inside the loop and consists
    // of its own four sides.
    EXPECT_EQ(cut.pieces(4), (std::vector<int32_t>{-1, -2, -3, -4}));
    expect_iso(cut.iso_of(4, 0), 0.5, 2, 11);
    expect_iso(cut.iso_of(4, 1), 11, 13, 2);
    expect_iso(cut.iso_of(4, 2), 2, 0.5, 13);
    expect_iso(cut.iso_of(4, 3), 13, 11, 0.5);
}

// The loop stays within the first cell without touching its sides, so that region has curves
// alone. The middle cell is free of curves as in the test before, but lies outside the loop and
// must not get a region.
TEST_F(CutRegionsTest, CellsOutsideTheLoopStayWithoutRegion) {
    const std::vector<double> u{0, 1, 2, 3}, v{0, 1, 2, 3};
    Loop loop;
    loop.line({0.2, 0.2}, {0.8, 0.2}, 1, 1);
    loop.line({0.8, 0.2}, {0.8, 0.8}, 1, 1, true);
    loop.line({0.8, 0.8}, {0.2, 0.8}, 1, 1);
    loop.line({0.2, 0.8}, {0.2, 0.2}, 1, 1);
    Cut cut{u, v, {0, 1, 2, 3}, {0, 1, 2, 3}};
    cut.run(loop);
    ASSERT_EQ(cut.status, 0);
    ASSERT_EQ(cut.nout, 1);
    EXPECT_EQ(cut.pieces(0), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(CutRegionsTest, TracesFollowTheDebugLevel) {
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    // A single cell makes each run end in the no-cut message, which shows what a level lets
    // through: nothing at 0, the error at -1.
    Cut quiet{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 2}};
    quiet.run(six_curve_square());
    const std::string at_zero = out.str();
    set_level(-1);
    quiet.run(six_curve_square());
    // The stream keeps growing, so each run's text is taken from where the earlier ones ended.
    const std::string at_minus_one = out.str().substr(at_zero.size());
    set_level(1);
    Cut traced{{0, 1}, {0, 0.5, 1}, {0, 1}, {0, 1, 2}};
    traced.run(six_curve_square());
    const std::string at_one = out.str().substr(at_zero.size() + at_minus_one.size());
    // The stream is local; the unit must let go of it before the test returns.
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    EXPECT_EQ(at_zero, "");
    EXPECT_EQ(at_minus_one, " // ... Erreur : Aucune decoupe\n");
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // text begins with the line.
    EXPECT_EQ(at_one.rfind(" // ... Entree dans SHCDFG : Calcul Decoupe \n", 0), 0u);
    EXPECT_NE(at_one.find(" // ... ... Entree dans SHCDIS : Jointure par Iso\n"),
              std::string::npos);
    EXPECT_NE(at_one.find(" // ... Sortie de SHCDFG 0\n"), std::string::npos);
    EXPECT_EQ(at_one.find("Valeur"), std::string::npos);
}

} // namespace
