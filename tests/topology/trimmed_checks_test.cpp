// The trimmed topology's side-piece moves, tolerance tries, argument refusals, refused work
// memory, the border gap of unshared sides, and the face routines outside a try.
#include <gtest/gtest.h>

#include "platform/database/scratch.h"
#include "topology/trimmed_entry.h"
#include "topology/trimmed_faces.h"
#include "topology/trimmed_tables.h"
#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

// Checks routines below the trimmed topology's entry point one at a time, mostly by handing them
// small piece tables and reading back what they changed. A table row is five integers per piece,
// with column and row third and fourth, and the loops follow each other in the order of their
// counts. The tests share the pile and the captured output unit set up by the base fixture.
// Routines that work on the current try need a TryScope open around the call, while vcompu and
// vcompl are called without one.
class TrimmedChecksTest : public TrimmedTest {};

TEST_F(TrimmedChecksTest, SidePiecesMoveToTheCellOnTheFacesSide) {
    // One piece on a cell side and where it must end up. A piece of loop 1 has its face on the
    // left of its direction, one of loop 2 on the right, and the piece moves when that side is a
    // neighbouring cell of the grid. Example: v = 1 of cell (1, 1) run in +u has its left above,
    // so it becomes v = 0 of cell (1, 2) and starts at (0.2, 0) instead of (0.2, 1).
    struct Case {
        int32_t loop;
        Vec2 from, to;
        int32_t column, row, moved_column, moved_row;
        Vec2 moved_start;
    };
    const Case cases[] = {
        {1, {0.2, 1}, {0.8, 1}, 1, 1, 1, 2, {0.2, 0}}, // v = 1 side in +u: up
        {1, {0.8, 1}, {0.2, 1}, 1, 1, 1, 1, {0.8, 1}}, // in -u: stays
        {1, {0, 0.2}, {0, 0.8}, 1, 1, 1, 1, {0, 0.2}}, // u = 0 of column 1 in +v: no column 0
        {1, {1, 0.2}, {1, 0.8}, 1, 1, 1, 1, {1, 0.2}}, // u = 1 in +v: stays
        {2, {0.2, 1}, {0.8, 1}, 1, 1, 1, 1, {0.2, 1}}, // a hole's piece: the opposite cases
        {2, {0.8, 1}, {0.2, 1}, 1, 1, 1, 2, {0.8, 0}},
        {2, {1, 0.2}, {1, 0.8}, 1, 1, 2, 1, {0, 0.2}},
    };
    for (const Case& c : cases) {
        // The filler lies inside cell (2, 2), off every side. It supplies the other loop, so the
        // position in the table alone decides whether the tested piece counts as loop 1 or as loop
        // 2.
        const Piece filler = line(2, 2, {0.4, 0.4}, {0.6, 0.6});
        Piece p = line(c.column, c.row, c.from, c.to);
        std::vector<Piece> pieces =
            c.loop == 1 ? std::vector<Piece>{p, filler} : std::vector<Piece>{filler, p};
        std::vector<int32_t> rows = table(pieces);
        const std::vector<int32_t> counts{1, 1};
        const int32_t nl = 2, nu = 2, nv = 2;
        const double tol = 1e-6;
        int32_t st = -1;
        vfcnul(&tol, rows.data(), &nl, counts.data(), &nu, &nv, &st);
        ASSERT_EQ(st, 0);
        // vfcnul rewrites the table in place. With one piece per loop, the second loop's row
        // starts at offset 5.
        const int32_t* moved = rows.data() + (c.loop == 1 ? 0 : 5);
        EXPECT_EQ(moved[2], c.moved_column) << "case from " << c.from[0] << ", " << c.from[1];
        EXPECT_EQ(moved[3], c.moved_row) << "case from " << c.from[0] << ", " << c.from[1];
        // The moved row's first two values are read back as a piece, because a move has to change
        // the curve as well as the cell numbers.
        const Piece after{moved[0], moved[1], 1, 1, 1};
        const Vec2 s = start_of(after, 1);
        EXPECT_TRUE(near(s, c.moved_start)) << s[0] << ", " << s[1];
    }
}

TEST_F(TrimmedChecksTest, FailedTriesWidenTheTolerance) {
    const auto outer = polygon({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
    // The hole crosses u = 1 while the outer loop stays inside patch 1, which is refused at each
    // tolerance tried here, so the whole sequence of tries can be seen.
    const auto hole = polygon({{0.8, 0.4}, {0.8, 0.6}, {1, 0.6}, {1.2, 0.6}, {1.2, 0.4}, {1, 0.4}});
    struct Case {
        double given;
        std::vector<double> tried;
    };
    const Case cases[] = {{0.0005, {0.0005, 0.001, 0.005}}, {0.005, {0.005, 0.01}}, {0.01, {0.01}}};
    for (const Case& c : cases) {
        // Emptying the captured output keeps the records of the previous case out of this one's
        // count.
        out_.str("");
        set_debug(1);
        const Trim t = trim(2, 1, {outer, hole}, c.given);
        set_debug(0);
        EXPECT_EQ(t.status, 2);
        std::vector<double> tried;
        for (const auto& r : records())
            if (r.code == 64 || r.code == 65) {
                // The first value of a 64 or 65 record is the tolerance of that try. Code 65
                // belongs to a try at 0.01 or above, and 64 to a smaller one: starting from 0.0005
                // the last try is at 0.005, so no 65 appears.
                tried.push_back(r.values[0]);
                EXPECT_EQ(r.code, r.values[0] >= 0.01 ? 65 : 64);
            }
        ASSERT_EQ(tried.size(), c.tried.size()) << "given " << c.given;
        for (std::size_t k = 0; k < tried.size(); ++k)
            EXPECT_NEAR(tried[k], c.tried[k], 1e-15) << "given " << c.given;
    }
}

// Holds one valid argument set as members, so that a test can spoil a single value and call again.
// The members are public because the fault lambdas reach them through a reference to this base
// class, which C++ does not allow for protected members.
class TrimmedRefusalTest : public TrimmedTest {
  protected:
    void SetUp() override {
        TrimmedTest::SetUp();
        reset();
    }

  public:
    // A valid try: the square [0.25, 0.75]^2 in cell (1, 1) of a 2 x 2 grid.
    void reset() {
        space = 1e-8;
        tolerance = 1e-6;
        orientation = 1;
        nu = nv = 2;
        nl = 1;
        counts = {4};
        patches = squares(2, 2);
        // The envelope must be built from the patches just made, so the order of these two lines
        // matters. The output members result, detail and status are not reset and keep the values
        // of the last call.
        envelope = grid(2, 2, patches).envelope;
        pieces = table(polygon({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}));
        marks.assign(4, 0);
    }
    int32_t run_try() {
        vcompu(&space, &tolerance, &orientation, &nu, &nv, patches.data(), &envelope, &nl,
               counts.data(), pieces.data(), marks.data(), &result, &detail, &status);
        return status;
    }
    double space = 1e-8, tolerance = 1e-6;
    int32_t orientation = 1, nu = 2, nv = 2, nl = 1, envelope = 0, result = 0, detail = -1,
            status = -1;
    std::vector<int32_t> patches, pieces, marks, counts{4};
};

TEST_F(TrimmedRefusalTest, BadArgumentsGiveTwo) {
    // The unspoiled arguments must pass first, otherwise a 2 below could come from something other
    // than the fault.
    ASSERT_EQ(run_try(), 0);
    // Each entry spoils one argument. The last three change the first piece's row: column 3 in a
    // grid of 2, row 0 below the first row, and 2 as its fifth value.
    const std::vector<std::function<void(TrimmedRefusalTest&)>> faults{
        [](auto& t) { t.envelope = 0; },     [](auto& t) { t.space = 0.0; },
        [](auto& t) { t.tolerance = -0.5; }, [](auto& t) { t.nl = 0; },
        [](auto& t) { t.orientation = 0; },  [](auto& t) { t.nu = 0; },
        [](auto& t) { t.counts[0] = 0; },    [](auto& t) { t.pieces[2] = 3; },
        [](auto& t) { t.pieces[3] = 0; },    [](auto& t) { t.pieces[4] = 2; },
    };
    for (std::size_t k = 0; k < faults.size(); ++k) {
        reset();
        faults[k](*this);
        EXPECT_EQ(run_try(), 2) << "fault " << k;
        EXPECT_EQ(detail, 0) << "fault " << k;
    }
    reset();
    // The same negative tolerance gives 2 from vcompu but 100 from vcompl.
    tolerance = -0.5;
    vcompl(&space, &tolerance, &orientation, &nu, &nv, patches.data(), &envelope, &nl,
           counts.data(), pieces.data(), marks.data(), &result, &detail, &status);
    EXPECT_EQ(status, 100);
}

TEST_F(TrimmedRefusalTest, RefusedWorkMemoryGivesDetailThree) {
    // Leaves 256 bytes above what is in use, too little for the try's work memory.
    db::set_memory_cap(db::bytes_in_use() + 256);
    // EXPECT, not ASSERT, lets the test go on after a failure and reach the line that sets the cap
    // back to 0.
    EXPECT_EQ(run_try(), 1);
    EXPECT_EQ(detail, 3);
    db::set_memory_cap(0);
    EXPECT_EQ(topology::trimmed::current_try(), nullptr);
}

TEST_F(TrimmedChecksTest, UnsharedSideClosesTheFaceOnAFreeEdgeAndRefusesTheTry) {
    // The second patch is lifted by this much, so the two sides at u = 1 are too far apart for the
    // grid to join them.
    const double raise = 2e-6; // twice the grid's tolerance
    const std::vector<int32_t> patches{
        square(1, 1), bilinear({1, 0, raise}, {2, 0, raise}, {1, 1, raise}, {2, 1, raise})};
    const Built b = grid(2, 1, patches);
    ASSERT_EQ(b.status, 0);
    const auto loop =
        polygon({{0.5, 0.25}, {1, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {1, 0.75}, {0.5, 0.75}});
    std::vector<int32_t> pieces = table(loop), marks{0, 0};
    const std::vector<int32_t> counts{6};
    const double space = 1e-8, tolerance = 1e-6;
    const int32_t orientation = 1, nu = 2, nv = 1, nl = 1;
    int32_t result = 0, detail = 0, st = -1;
    // The scope stays open after vcompz returns, which keeps the try's faces and piece count
    // readable for the checks below.
    topology::trimmed::TryScope scope({2, 1, 6, 2, 1});
    ASSERT_EQ(scope.status(), 0);
    vcompz(&space, &tolerance, &orientation, &nu, &nv, patches.data(), &b.envelope, &nl,
           counts.data(), pieces.data(), marks.data(), &result, &detail, &st);
    EXPECT_EQ(st, 2);
    auto* t = topology::trimmed::current_try();
    // Across a shared side the neighbour would receive a piece for the run along u = 1. Here the
    // count stays at the loop's own six.
    EXPECT_EQ(t->piece_count, 6) << "no piece handed over";
    ASSERT_EQ(t->face_count, 1);
    const auto f = frontiers(t->face(1));
    ASSERT_EQ(f.size(), 1u);
    // Cell 1 holds three loop pieces, its bottom, top and left, and the fourth element is the run
    // that closes the gap on u = 1.
    ASSERT_EQ(f[0].size(), 4u);
    expect_closed(f[0]);
    int32_t free_edges = 0;
    for (const Element& e : f[0])
        if (std::fabs(element_start(e)[0] - 1.0) <= tol2d &&
            std::fabs(element_end(e)[0] - 1.0) <= tol2d) {
            // Only the closing run has both ends on u = 1; the bottom and top pieces touch it with
            // one end. It goes up from 0.25 to 0.75, with the face on its left.
            ++free_edges;
            EXPECT_EQ(code(e.edge), 23);
            EXPECT_TRUE(near(element_start(e), {1, 0.25}));
            EXPECT_TRUE(near(element_end(e), {1, 0.75}));
        }
    EXPECT_EQ(free_edges, 1);
}

TEST_F(TrimmedChecksTest, FaceRoutinesOutsideATryGiveOneAndTouchNothing) {
    // The outputs start at -5, so a routine that wrote to a checked one before noticing that no
    // try is open would be caught.
    int32_t i = 1, o = -5, o2 = -5, o3 = -5, o4 = -5, detail = -5, st = 0;
    double d = 0.5, out = -5.0;
    const std::array<double, 2> point{0.5, 0.5};
    const std::vector<std::function<void()>> calls{
        [&] { vcompf(&d, &i, &i, &i, &i, &o, &detail, &st); },
        [&] { vcompw(&i, &d, &detail, &st); },
        [&] { vcompn(&i, &i, &i, &d, &o, &out, &o2, &detail, &st); },
        [&] { vcompg(&i, &i, &i, point.data(), &d, &o, &out, &o2, &detail, &st); },
        [&] { vcompe(&i, &d, &i, &o, &st); },
        [&] { vcomp8(&o, &st); },
        [&] { vcompq(&i, &i, &detail, &st); },
        [&] { vcompx(&i, &detail, &st); },
        [&] { vcomp7(&i, &i, &o, &o2, &st); },
        [&] { vcompt(&i, &i, &o, &st); },
        [&] { vcompa(&i, &detail, &st); },
        [&] { vcompc(&i, &o, &detail, &st); },
        [&] { vcompd(&i, &i, &i, &o, &st); },
        [&] { vcomps(&i, &detail, &st); },
        [&] { vcompm(&i, &o, &o2, &o3, &o4, &st); },
        [&] { vcompp(&i, &st); },
        [&] { vcompo(&i, &i, &detail, &st); },
        [&] { vcompj(&i, &detail, &st); },
        [&] { vcompi(&i, &detail, &st); },
        [&] { vcompb(&detail, &st); },
    };
    const int32_t top = pile::top();
    for (std::size_t k = 0; k < calls.size(); ++k) {
        // Cleared before each call, so the 1 must come from this routine and not from the one
        // before.
        st = 0;
        calls[k]();
        EXPECT_EQ(st, 1) << "routine " << k;
        EXPECT_EQ(o, -5) << "routine " << k;
        EXPECT_EQ(detail, -5) << "routine " << k;
        EXPECT_EQ(out, -5.0) << "routine " << k;
    }
    EXPECT_EQ(pile::top(), top);
}

} // namespace
} // namespace qrk::test
