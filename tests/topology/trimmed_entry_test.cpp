// The trimmed topology of a face on a planar grid: the outer-border case, loops inside one
// patch, loops crossing cells (faces handed over to inner cells, holes, border gaps), side
// pieces moved to their face's cell, the tolerance tries and the refusals.
#include "topology/trimmed_entry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pile/store.h"
#include "platform/database/scratch.h"
#include "topology/trimmed_tables.h"
#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

// Runs the whole trimmed topology through trim(), which builds the grid, packs the loops into one
// table and calls vcompl, then reads the resulting envelope back from the pile. The checks go from
// envelope to faces, frontiers and elements, and compare cells, edge codes, closure and signed
// area. In these results code 23 marks an edge used by one face and code 22 a run along a cell
// side shared by two. Loops are given in grid coordinates, with a vertex wherever they cross a
// cell side, while elements are read in their own cell's unit square.
class TrimmedEntryTest : public TrimmedTest {};

TEST_F(TrimmedEntryTest, LoopAlongTheOuterBorderGivesTheUntrimmedEnvelope) {
    const auto loop = polygon({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}});
    // This loop trims nothing away, so the given envelope itself comes back and the pile's top
    // stays where it was before the call. The case passes even with a tolerance of -1 and a space
    // of 0.
    const Trim t = trim(2, 2, {loop}, -1.0, 0.0);
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.result, t.envelope);
    EXPECT_EQ(t.marks, std::vector<int32_t>(4, -1));
    EXPECT_EQ(pile::top(), t.top);
}

TEST_F(TrimmedEntryTest, SquareInsideOneCell) {
    const auto loop = polygon({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    const Trim t = trim(2, 2, {loop});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), std::vector<int32_t>{1});
    // The marks go in as 7, 8, 9, 10. The mark of a cell that received a face becomes -1, and the
    // others keep their value.
    EXPECT_EQ(t.marks, (std::vector<int32_t>{-1, 8, 9, 10}));
    const auto f = frontiers(constituents(t.result)[0]);
    ASSERT_EQ(f.size(), 1u);
    ASSERT_EQ(f[0].size(), 4u);
    for (const Element& e : f[0])
        EXPECT_EQ(code(e.edge), 23);
    expect_closed(f[0]);
    // The area is positive because the loop runs counter-clockwise; 0.5 x 0.5 = 0.25.
    EXPECT_NEAR(area(f[0]), 0.25, 1e-12);
}

TEST_F(TrimmedEntryTest, RectangleAcrossThreeCells) {
    const auto loop = polygon({{0.5, 0.25},
                               {1, 0.25},
                               {2, 0.25},
                               {2.5, 0.25},
                               {2.5, 0.75},
                               {2, 0.75},
                               {1, 0.75},
                               {0.5, 0.75}});
    const Trim t = trim(3, 1, {loop});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(t.marks, std::vector<int32_t>(3, -1));
    double total = 0.0;
    for (const int32_t face : constituents(t.result)) {
        const auto f = frontiers(face);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].size(), 4u);
        expect_closed(f[0]);
        total += area(f[0]);
    }
    // The cells contribute 0.25, 0.5 and 0.25. Areas can be added although each is measured in its
    // own cell, since the cells are unit squares and shifting a closed frontier leaves its area
    // unchanged.
    EXPECT_NEAR(total, 1.0, 1e-12);
    std::map<std::pair<int32_t, int32_t>, int32_t> kinds; // (uses, code) -> edges
    for (const auto& [edge, uses] : edge_uses(t.result))
        ++kinds[{uses, code(edge)}];
    // The eight loop pieces are used once each. The runs along u = 1 and u = 2 are used twice, by
    // the faces on both sides, which accounts for the 2 x 2 + 8 = 12 elements of three four-sided
    // faces.
    EXPECT_EQ(kinds, (std::map<std::pair<int32_t, int32_t>, int32_t>{{{2, 22}, 2}, {{1, 23}, 8}}));
}

TEST_F(TrimmedEntryTest, ClockwiseFacesKeepASidePieceInTheCellTheyLieIn) {
    // Flag -1: the loop runs clockwise, its top along v = 1 of cell 1 with the face below it.
    const auto loop = polygon({{0.25, 0.5}, {0.25, 1}, {0.75, 1}, {0.75, 0.5}});
    // With flag 1 a first-loop piece running in +u along v = 1 would move up to cell 2. With flag
    // -1 the face lies on the right of the direction, here below, so the piece stays in cell 1.
    const Trim t = trim(1, 2, {loop}, 1e-6, 1e-8, {}, -1);
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), std::vector<int32_t>{1});
    EXPECT_EQ(t.marks, (std::vector<int32_t>{-1, 8}));
    const auto f = frontiers(constituents(t.result)[0]);
    ASSERT_EQ(f.size(), 1u);
    expect_closed(f[0]);
    // Negative because the frontier keeps the clockwise direction of the loop.
    EXPECT_NEAR(area(f[0]), -0.25, 1e-12);
}

TEST_F(TrimmedEntryTest, AnOpenLoopIsRefused) {
    // The rectangle [0.5, 1.5] x [0.25, 0.75] without its right side.
    auto loop = polygon({{0.5, 0.25}, {1, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {1, 0.75}, {0.5, 0.75}});
    // Index 2 is the piece from (1.5, 0.25) to (1.5, 0.75), so cell 2 keeps two pieces that no
    // longer meet.
    loop.erase(loop.begin() + 2);
    const Trim t = trim(2, 1, {loop}, 1e-6, 1e-8);
    EXPECT_EQ(t.status, 2);
    // Inside one patch: the square [0.25, 0.75]^2 without its top.
    auto inside = polygon({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    // Index 2 is the top, from (0.75, 0.75) to (0.25, 0.75). This loop touches no cell side, so
    // there is no border along which the gap could be closed.
    inside.erase(inside.begin() + 2);
    EXPECT_EQ(trim(2, 1, {inside}, 1e-6, 1e-8).status, 2);
}

} // namespace
} // namespace qrk::test

namespace qrk::test {
namespace {

// Adds closed curved pieces and whole-envelope readers for loops that split into several faces or
// carry holes.
class TrimmedCellsTest : public TrimmedTest {
  protected:
    // The closed bulge of cell (i, j) from and back to (u0, v0) on its u = 0 side, run
    // counter-clockwise: out below, back above.
    static Piece bulge(int32_t i, int32_t j, double v0) {
        // The coefficients are (u, v) pairs by rising power. They give u = 1.6 t (1 - t), which is
        // 0 at both ends and 0.4 at t = 0.5, and v = v0 - 2 t (1 - t) (1 - 2t), which is below v0
        // in the first half and above it in the second.
        return curve_piece(i, j, {0.0, v0, 1.6, -2.0, -1.6, 6.0, 0.0, -4.0});
    }
    // The faces of an envelope with their frontiers, checked closed.
    static std::vector<std::vector<std::vector<Element>>> faces_of(int32_t envelope) {
        // Indexed by face, then frontier, then element, with the faces in the envelope's order, so
        // an index here matches the one in face_cells.
        std::vector<std::vector<std::vector<Element>>> out;
        for (const int32_t face : constituents(envelope)) {
            out.push_back(frontiers(face));
            for (const auto& f : out.back())
                expect_closed(f);
        }
        return out;
    }
    // Counts the edges by the pair (uses, code); {2, 22} = 12 means twelve shared edges, each
    // standing in two frontier elements.
    static std::map<std::pair<int32_t, int32_t>, int32_t> use_codes(int32_t envelope) {
        std::map<std::pair<int32_t, int32_t>, int32_t> kinds;
        for (const auto& [edge, uses] : edge_uses(envelope))
            ++kinds[{uses, code(edge)}];
        return kinds;
    }
};

TEST_F(TrimmedCellsTest, ASingleClosedPieceIsHalved) {
    // The curve starts and ends at (0.3, 0.5) and reaches u = 0.3 + 0.8 - 0.4 = 0.7 at t = 0.5,
    // where v is 0.5 again. As the only piece of its loop it comes back as two elements that meet
    // at that point.
    const Piece p = curve_piece(1, 1, {0.3, 0.5, 1.6, 2.0, -1.6, -6.0, 0.0, 4.0});
    const Trim t = trim(2, 2, {{p}});
    ASSERT_EQ(t.status, 0) << t.detail;
    const auto faces = faces_of(t.result);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_EQ(faces[0].size(), 1u);
    const auto& f = faces[0][0];
    ASSERT_EQ(f.size(), 2u);
    EXPECT_TRUE(near(element_start(f[0]), {0.3, 0.5}));
    EXPECT_TRUE(near(element_end(f[0]), {0.7, 0.5}));
    EXPECT_TRUE(near(element_start(f[1]), {0.7, 0.5}));
    // The halves' 3D curves meet at the piece's point at 0.5 too.
    int32_t c = 0, equation = 0, d = 0, n = 0, st = 0;
    double lo = 0, hi = 0;
    vlrar1(&f[0].edge, &c, &equation, &lo, &hi);
    // Room for 21 coefficients of three coordinates each.
    std::vector<double> k(63);
    vrdecb(&equation, &d, &n, k.data(), &st);
    double x = 0, y = 0;
    // Summing the coefficients evaluates the polynomial at parameter 1, the end of the first half.
    // Cell (1, 1) maps (u, v) to (u, v, 0), so x and y can be compared with the parameters
    // directly.
    for (int32_t i = 0; i < n; ++i) {
        x += k[3 * i];
        y += k[3 * i + 1];
    }
    EXPECT_NEAR(x, 0.7, 1e-12);
    EXPECT_NEAR(y, 0.5, 1e-12);
    EXPECT_EQ(code(f[0].edge), 23);
    EXPECT_EQ(code(f[1].edge), 23);
}

TEST_F(TrimmedCellsTest, LoopOneInsideAPatchWithAHoleAcrossACellSideIsRefused) {
    const auto outer = polygon({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
    const auto hole = polygon({{0.8, 0.4}, {0.8, 0.6}, {1, 0.6}, {1.2, 0.6}, {1.2, 0.4}, {1, 0.4}});
    // The outer loop stays in patch 1 and the hole reaches into patch 2, beyond what the outer
    // loop encloses.
    EXPECT_EQ(trim(2, 1, {outer, hole}).status, 2);
}

TEST_F(TrimmedCellsTest, SquareOverThreeByThreeCellsReachesTheCentreCell) {
    const auto loop = polygon({{0.5, 0.5},
                               {1, 0.5},
                               {2, 0.5},
                               {2.5, 0.5},
                               {2.5, 1},
                               {2.5, 2},
                               {2.5, 2.5},
                               {2, 2.5},
                               {1, 2.5},
                               {0.5, 2.5},
                               {0.5, 2},
                               {0.5, 1}});
    const Trim t = trim(3, 3, {loop});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const auto faces = faces_of(t.result);
    double total = 0.0;
    for (const auto& face : faces) {
        ASSERT_EQ(face.size(), 1u);
        EXPECT_EQ(face[0].size(), 4u);
        total += area(face[0]);
    }
    EXPECT_NEAR(total, 4.0, 1e-12);
    // The face order was checked above, so index 4 is cell 5. No loop piece enters that cell, and
    // its four sides all come from the runs that close its neighbours.
    for (const Element& e : faces[4][0])
        EXPECT_EQ(code(e.edge), 22) << "the centre face is made of handed-over pieces";
    // A 3 x 3 grid has twelve inner sides, each shared by two faces, and the loop has twelve
    // pieces of its own.
    EXPECT_EQ(use_codes(t.result),
              (std::map<std::pair<int32_t, int32_t>, int32_t>{{{2, 22}, 12}, {{1, 23}, 12}}));
}

TEST_F(TrimmedCellsTest, HoleGoesToTheFaceThatContainsIt) {
    // A C open to the right, with arms at v 0.1 to 0.3 and 0.7 to 0.9 joined by a back at u 0.2 to
    // 0.5. Cells 2 and 3 each get two separate faces, so the cell alone does not tell which face a
    // hole belongs to.
    const auto outer = polygon({{0.2, 0.1},
                                {1, 0.1},
                                {2, 0.1},
                                {2.8, 0.1},
                                {2.8, 0.3},
                                {2, 0.3},
                                {1, 0.3},
                                {0.5, 0.3},
                                {0.5, 0.7},
                                {1, 0.7},
                                {2, 0.7},
                                {2.8, 0.7},
                                {2.8, 0.9},
                                {2, 0.9},
                                {1, 0.9},
                                {0.2, 0.9}});
    const auto hole = polygon({{1.4, 0.15}, {1.4, 0.25}, {1.6, 0.25}, {1.6, 0.15}});
    const Trim t = trim(3, 1, {outer, hole});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2, 2, 3, 3}));
    const auto faces = faces_of(t.result);
    int32_t holed = 0;
    double total = 0.0;
    for (std::size_t k = 0; k < faces.size(); ++k) {
        total += area(faces[k][0]);
        if (faces[k].size() == 2) {
            ++holed;
            EXPECT_EQ(face_cells(t)[k], 2);
            // The lower arm ends at v = 0.3 and the upper one starts at 0.7, so 0.5 separates
            // them. The hole lies between 0.15 and 0.25.
            EXPECT_LT(element_start(faces[k][0][0])[1], 0.5) << "the lower face of cell 2";
            total += area(faces[k][1]);
            // The hole runs clockwise, so its 0.2 x 0.1 counts as negative and can simply be added
            // to the total.
            EXPECT_NEAR(area(faces[k][1]), -0.02, 1e-12);
        }
    }
    EXPECT_EQ(holed, 1);
    // Two arms of 2.6 x 0.2, the back's 0.3 x 0.4 between them, less the hole: 1.04 + 0.12 - 0.02
    // = 1.14.
    EXPECT_NEAR(total, 2.6 * 0.2 * 2 + 0.3 * 0.4 - 0.02, 1e-12);
}

TEST_F(TrimmedCellsTest, HoleThatNoFaceContainsIsRefused) {
    const auto outer =
        polygon({{0.5, 0.25}, {1, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {1, 0.75}, {0.5, 0.75}});
    const auto hole = polygon({{1.7, 0.4}, {1.7, 0.6}, {1.9, 0.6}, {1.9, 0.4}});
    // The outer loop alone succeeds, so the refusal that follows is due to the hole. It lies in
    // cell 2 from u = 1.7, while the face there ends at 1.5.
    EXPECT_EQ(trim(2, 1, {outer}).status, 0);
    EXPECT_EQ(trim(2, 1, {outer, hole}).status, 2);
}

TEST_F(TrimmedCellsTest, CornerAndNearNodeEndsArePlacedWithoutCut) {
    // A gap of 1e-7 is below the default tolerance of 1e-6, so the loop's end near the grid node
    // (1, 1) must be treated like an end exactly on it.
    for (const double gap : {0.0, 1e-7}) {
        const auto loop = polygon({{1, 1 - gap}, {0.5, 0.5}, {1, 0.5}, {1.5, 0.5}});
        const Trim t = trim(2, 2, {loop});
        ASSERT_EQ(t.status, 0) << "gap " << gap;
        EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2})) << "gap " << gap;
        for (const auto& face : frontiers(constituents(t.result)[0]))
            ASSERT_EQ(face.size(), 3u) << "gap " << gap;
        // Cell 1's run along u = 1 ends at the node's end v = 1, not at a cut.
        const auto f = frontiers(constituents(t.result)[0])[0];
        bool run = false;
        for (const Element& e : f)
            if (code(e.edge) == 22) {
                run = true;
                EXPECT_TRUE(near(element_start(e), {1, 0.5}));
                // near() accepts only 1e-9, so a run that stopped at the piece's end, v = 1 -
                // 1e-7, would fail here.
                EXPECT_TRUE(near(element_end(e), {1, 1}));
            }
        // Without this flag the loop above would pass even if no shared run had been found.
        EXPECT_TRUE(run);
    }
}

TEST_F(TrimmedCellsTest, LoopTouchingTheCellBorderAtOnePointClosesByItself) {
    // The triangle leaves and re-enters cell 1 at (1, 0.5), the point where the bulge starts and
    // ends in cell 2. There is no gap along u = 1 to close, so the faces keep three elements and
    // one element, with none added.
    auto tri = polygon({{1, 0.5}, {0.5, 0.75}, {0.5, 0.25}});
    const std::vector<Piece> loop{tri[0], tri[1], tri[2], bulge(2, 1, 0.5)};
    const Trim t = trim(2, 1, {loop});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2}));
    const auto faces = faces_of(t.result);
    EXPECT_EQ(faces[0][0].size(), 3u);
    EXPECT_EQ(faces[1][0].size(), 1u);
    EXPECT_NEAR(area(faces[0][0]), 0.125, 1e-12);
}

TEST_F(TrimmedCellsTest, PassageLeavingWhereAnotherEntersAreMerged) {
    // Only the pieces that make up the path are taken from the three polygons; the closing piece
    // of each is left out of the loop.
    const auto a = polygon({{0.5, 0.2}, {1, 0.4}, {0.8, 0.55}, {1, 0.7}});
    const auto b = polygon({{1, 0.7}, {1.5, 0.7}, {1.5, 0.9}, {1, 0.9}});
    const auto c = polygon({{1, 0.9}, {0.5, 0.9}, {0.5, 0.2}});
    const std::vector<Piece> loop{a[0], bulge(2, 1, 0.4), a[1], a[2], b[0], b[1], b[2], c[0], c[1]};
    const Trim t = trim(2, 1, {loop});
    ASSERT_EQ(t.status, 0) << t.detail;
    EXPECT_EQ(face_cells(t), (std::vector<int32_t>{1, 2, 2}));
    const auto faces = faces_of(t.result);
    // Cell 1 passes through (1, 0.4) without a border run, since its path leaves and enters at the
    // same point. Its six elements are the five loop pieces and the run along u = 1 from v = 0.7
    // to 0.9. In cell 2 the bulge closes by itself, and the other face has three pieces and that
    // same run.
    EXPECT_EQ(faces[0][0].size(), 6u);
    EXPECT_EQ(faces[1][0].size(), 1u);
    EXPECT_EQ(faces[2][0].size(), 4u);
}

} // namespace
} // namespace qrk::test
