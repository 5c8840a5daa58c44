// Continuation tracer: branches of the circle, of the two-cylinder curve and of straight lines
// across many cells, traced into pieces read back by the solver against their closed forms;
// the border steps, cell crossings and the ends of a branch.
#include "distance/tracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "solver_fixture.h"

namespace qrk::test {
namespace {

struct Branch {
    int32_t status = -9, breaks = 0, cells = 0, pieces = 0, endcode = -9;
    std::array<int32_t, 36> marks{};
};

class TracerTest : public SolverFixture {
  protected:
    Branch trace(std::vector<int32_t> lists, std::vector<double> z, qrk_equation_callback cb,
                 std::vector<int32_t> mono = {}) {
        Branch b;
        int32_t n = static_cast<int32_t>(z.size()) - 1;
        if (mono.empty())
            mono.assign(static_cast<std::size_t>(n), 0);
        b.marks.fill(-7);
        mppbg2(&n, lists.data(), cb, z.data(), tol_.data(), mono.data(), &b.breaks, &b.cells,
               &b.pieces, &b.endcode, b.marks.data(), &b.status);
        mono_ = mono;
        return b;
    }
    // The cell indices of every piece, as integers.
    std::vector<std::vector<int32_t>> piece_cells(const Branch& b) {
        std::vector<std::vector<int32_t>> out;
        for (int32_t label : labels(b.cells)) {
            std::vector<int32_t> c;
            for (double v : point(label))
                c.push_back(static_cast<int32_t>(v));
            out.push_back(c);
        }
        return out;
    }
    // Solves at t in the piece whose span holds it.
    int32_t solve(const Branch& b, const std::vector<int32_t>& lists, qrk_equation_callback cb,
                  double t, double* x, double* dx, const std::vector<double>& tol) {
        const std::vector<double> br = reals(b.breaks);
        std::size_t k = 0;
        while (k + 2 < br.size() && t > br[k + 1])
            ++k;
        int32_t n = static_cast<int32_t>(lists.size()) - 1, st = -9, order = 0;
        const int32_t piece = labels(b.pieces)[k], cells = labels(b.cells)[k];
        mppob0(&n, lists.data(), cb, &t, &piece, &cells, tol.data(), &order, x, dx, &st);
        return st;
    }
    std::vector<double> tol_{1e-9, 1e-10, 1e-12, -1};
    std::vector<int32_t> mono_;
};

TEST_F(TracerTest, CircleBranchIsReadBackOnTheCircle) {
    const std::vector<int32_t> lists{lpr({-0.8, -0.4, 0, 0.4, 0.8}), lpr({0.5, 0.9, 1.1})};
    const Branch b = trace(lists, {0.1, 0.99}, circle);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(b.endcode, 0);
    const double r = std::sqrt(0.19);
    const std::vector<double> expected{-0.8, -r, -0.4, 0, 0.4, r, 0.8};
    const std::vector<double> br = reals(b.breaks);
    ASSERT_EQ(br.size(), expected.size());
    for (std::size_t k = 0; k < br.size(); ++k)
        EXPECT_TRUE(near(br[k], expected[k], 1e-6)) << k;
    const std::vector<std::vector<int32_t>> cells{{1, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 1}};
    EXPECT_EQ(piece_cells(b), cells);
    EXPECT_EQ((std::vector<int32_t>(b.marks.begin(), b.marks.begin() + 4)),
              (std::vector<int32_t>{1, 0, 1, 0}));
    // Every stored piece holds its points in increasing t.
    for (int32_t piece : labels(b.pieces)) {
        const std::vector<double> t = reals(labels(piece)[0]);
        EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    }
    for (int32_t i = 0; i < 50; ++i) {
        const double x = -0.79 + 1.58 * i / 49.0;
        double y = 0, dy = 0;
        ASSERT_EQ(solve(b, lists, circle, x, &y, &dy, tol_), 0) << x;
        EXPECT_TRUE(near(y, std::sqrt(1 - x * x), 1e-10)) << x;
    }
}

TEST_F(TracerTest, EveryStoredTangentIsTheCirclesAtItsPoint) {
    // The points where the branch meets y = 0.9 end pieces by a border step; with P6 below 2 no
    // Jacobian is evaluated there by the step itself.
    const std::vector<int32_t> lists{lpr({-0.8, -0.4, 0, 0.4, 0.8}), lpr({0.5, 0.9, 1.1})};
    for (const double p6 : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(p6);
        tol_ = {1e-9, 1e-10, 1e-12, 0, 0, p6, -1};
        const Branch b = trace(lists, {0.1, 0.99}, circle);
        ASSERT_EQ(b.status, 0);
        int32_t borders = 0;
        for (int32_t piece : labels(b.pieces)) {
            const std::vector<double> t = reals(labels(piece)[0]);
            const std::vector<int32_t> points = labels(labels(piece)[1]);
            for (std::size_t k = 0; k < t.size(); ++k) {
                const std::vector<double> pt = point(points[k]);
                EXPECT_TRUE(near(pt[1], -t[k] / pt[0], 1e-9)) << t[k];
                borders += near(pt[0], 0.9, 1e-9) ? 1 : 0;
            }
        }
        EXPECT_EQ(borders, 4);
    }
}

TEST_F(TracerTest, TwoCylinderBranchAndItsTangent) {
    const std::vector<int32_t> lists{lpr({-0.9, -0.3, 0.9}), lpr({1.5, 2.5}), lpr({0.3, 0.7, 1.1})};
    const Branch b = trace(lists, {0.2, 1.8, 0.98}, cylinders);
    ASSERT_EQ(b.status, 0);
    const double r = std::sqrt(0.51);
    const std::vector<double> expected{-0.9, -r, -0.3, r, 0.9};
    const std::vector<double> br = reals(b.breaks);
    ASSERT_EQ(br.size(), expected.size());
    for (std::size_t k = 0; k < br.size(); ++k)
        EXPECT_TRUE(near(br[k], expected[k], 1e-6)) << k;
    const std::vector<double> sweep{1e-9, 1e-10, 1e-12, 0, 0, 3, -1};
    for (double x : {-0.85, -0.5, 0.0, 0.5, 0.85}) {
        double yz[2] = {}, d[2] = {};
        const double y = std::sqrt(3 + x * x), z = std::sqrt(1 - x * x);
        ASSERT_EQ(solve(b, lists, cylinders, x, yz, d, tol_), 0);
        EXPECT_TRUE(near(yz[0], y, 1e-9));
        EXPECT_TRUE(near(yz[1], z, 1e-9));
        ASSERT_EQ(solve(b, lists, cylinders, x, yz, d, sweep), 0);
        EXPECT_TRUE(near(d[0], x / y, 1e-9));
        EXPECT_TRUE(near(d[1], -x / z, 1e-9));
    }
}

TEST_F(TracerTest, MonotoneUnknownStopsTheBackwardDirection) {
    const std::vector<int32_t> lists{lpr({-0.9, -0.3, 0.9}), lpr({1.5, 2.5}), lpr({0.3, 0.7, 1.1})};
    const Branch b = trace(lists, {0.2, 1.8, 0.98}, cylinders, {1, 0});
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(mono_, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(b.endcode, 50000);
    const std::vector<double> br = reals(b.breaks);
    EXPECT_GE(br.front(), 0.0);
    EXPECT_LT(br.front(), 0.2);

    // A start point already moving against its recorded direction: no piece either way.
    const Branch none = trace(lists, {0.2, 1.8, 0.98}, cylinders, {-2, 0});
    EXPECT_EQ(none.status, -2);
    EXPECT_EQ(none.breaks, 0);
}

TEST_F(TracerTest, BranchAcrossManyCells) {
    const std::vector<int32_t> lists{range(0, 1, 10), range(0, 0.5, 6)};
    const Branch b = trace(lists, {5.5, 2.85}, straight);
    ASSERT_EQ(b.status, 0);
    const std::vector<double> br = reals(b.breaks);
    ASSERT_EQ(br.size(), 21u);
    for (int32_t k = 0; k < 10; ++k) {
        EXPECT_TRUE(near(br[2 * k], k, 1e-8));
        EXPECT_TRUE(near(br[2 * k + 1], k + 0.8, 1e-8));
    }
    const std::vector<std::vector<int32_t>> cells = piece_cells(b);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // The piece's middle lies in its cells.
        const double x = (br[k] + br[k + 1]) / 2, y = x / 2 + 0.1;
        EXPECT_EQ(cells[k][0], static_cast<int32_t>(x) + 1) << k;
        EXPECT_EQ(cells[k][1], static_cast<int32_t>(y / 0.5) + 1) << k;
    }

    // A start cell that holds no solution moves to its neighbour and gives the same branch.
    const Branch moved = trace(lists, {5.5, 3.2}, straight);
    ASSERT_EQ(moved.status, 0);
    EXPECT_EQ(reals(moved.breaks), br);
    EXPECT_EQ(piece_cells(moved), cells);
    const Branch lost = trace(lists, {5.5, 4.2}, straight);
    EXPECT_EQ(lost.status, -1);
    EXPECT_EQ(lost.breaks, 0);
    EXPECT_EQ(lost.endcode, 0);
}

TEST_F(TracerTest, CornerCrossingsAndSinglePointBranch) {
    slope = 1.0;
    offset = 0.0;
    const std::vector<int32_t> lists{range(0, 1, 4), range(0, 1, 4)};
    const Branch b = trace(lists, {2.5, 2.5}, straight);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(b.endcode, 30);
    const std::vector<double> br = reals(b.breaks);
    ASSERT_EQ(br.size(), 5u);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_TRUE(near(br[k], k, 1e-9));
    EXPECT_EQ(piece_cells(b), (std::vector<std::vector<int32_t>>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));

    const std::vector<int32_t> square{lpr({0, 1}), lpr({-1, 0})};
    const Branch point = trace(square, {0, 0}, straight);
    EXPECT_EQ(point.status, -2);
    EXPECT_EQ(point.breaks, 0);
    EXPECT_EQ((std::vector<int32_t>(point.marks.begin(), point.marks.begin() + 4)),
              (std::vector<int32_t>{1, 1, 0, 1}));
}

// The falling line y = 4 - x over the unit cells of [0, 4] x [0, 5]: every branch, whatever
// its start, is the four pieces between the knots of x, piece k in cells (k, 5 - k), and reads
// back y = 4 - x.
class FallingLineTest : public TracerTest {
  protected:
    void expect_whole_line(const std::vector<double>& start) {
        SCOPED_TRACE(testing::Message() << "start (" << start[0] << ", " << start[1] << ")");
        slope = -1.0;
        offset = 4.0;
        const std::vector<int32_t> lists{range(0, 1, 4), range(0, 1, 5)};
        const Branch b = trace(lists, start, straight);
        ASSERT_EQ(b.status, 0);
        const std::vector<double> br = reals(b.breaks);
        ASSERT_EQ(br.size(), 5u);
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_TRUE(near(br[k], k, 1e-9)) << k;
        EXPECT_EQ(piece_cells(b),
                  (std::vector<std::vector<int32_t>>{{1, 4}, {2, 3}, {3, 2}, {4, 1}}));
        ASSERT_EQ(labels(b.pieces).size(), 4u);
        for (const double x : {0.0, 0.5, 1.25, 2.0, 2.5, 3.75, 4.0}) {
            double y = 0, dy = 0;
            ASSERT_EQ(solve(b, lists, straight, x, &y, &dy, tol_), 0) << x;
            EXPECT_TRUE(near(y, 4 - x, 1e-9)) << x;
        }
    }
};

TEST_F(FallingLineTest, StartOnAKnotWithOnePointFirstPiecesKeepsTheFirstForwardPiece) {
    // At (0, 4) the backward piece ends at once (the end of x's list) and the forward one
    // leaves its cell of y at once: neither holds two points.
    expect_whole_line({0, 4});
}

TEST_F(FallingLineTest, DecreasingBranchGoesOnPastTheCornersGoingBackward) {
    // Going backward y rises: at each corner the crossing first keeps y's cell, which the branch
    // only touches, before the cell above it.
    expect_whole_line({2.5, 1.5});
    expect_whole_line({2, 2});
}

TEST_F(TracerTest, TooManyPiecesAndInvalidInput) {
    slope = 0.0;
    offset = 0.0;
    const std::vector<int32_t> lists{range(0, 1, 600), lpr({-1, 1})};
    const Branch b = trace(lists, {0.5, 0}, straight);
    EXPECT_EQ(b.status, 4);
    EXPECT_EQ(b.breaks, 0);

    int32_t n = 0, mono = 0, label = 0, out = 0, st = -9;
    std::array<int32_t, 4> marks{};
    double z[2] = {0.5, 0};
    mppbg2(&n, &label, straight, z, tol_.data(), &mono, &out, &out, &out, &out, marks.data(), &st);
    EXPECT_EQ(st, 3);
    // A start value outside its list.
    const std::vector<int32_t> small{lpr({0, 1}), lpr({-1, 1})};
    EXPECT_EQ(trace(small, {2.0, 0.0}, straight).status, 3);
}

class StepTest : public SolverFixture {
  protected:
    // The circle at x with its block (inverse included), in the cells of box.
    void at(double x, const std::vector<double>& box) {
        box_ = box;
        const double y = std::sqrt(1 - x * x);
        z_ = {x, y, x, y};
        int32_t flag = 2, code = 0, st = 0;
        const int32_t n = 1;
        mpsem1(&n, cells_, circle, z_.data(), p_.data(), &flag, block_.data(), w_.data(), &code,
               &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(code, 0);
        calls = {};
    }
    int32_t border_step(std::array<int32_t, 2> flags, int32_t dir, double* znew, int32_t* code) {
        const int32_t n = 1;
        const double kappa = -1, divisor = 1.6, radius = -1;
        int32_t count = 0, st = -9;
        mptrb0(&n, cells_, box_.data(), circle, z_.data(), p_.data(), &dir, &kappa, &divisor,
               &count, flags.data(), &radius, znew, block_.data(), w_.data(), code, &st);
        return st;
    }
    const int32_t cells_[2] = {1, 1};
    std::vector<double> box_;
    std::array<double, 4> z_{};
    std::array<double, 7> p_{1e-9, 1e-10, 1e-12, 1e-10, 0, 0, 0};
    std::array<double, distance::max_block> block_{};
    std::array<double, 3> w_{1, 1, 1};
};

TEST_F(StepTest, BorderStepsBehindNearestAndReFixed) {
    double znew[4] = {};
    int32_t code = -1;
    // Going up in x the circle's y falls, and its unclamped value is already below the lower
    // border it moves to.
    at(0.42, {0.4, 0.5, 0.85, 0.9});
    z_[1] = 0.85;
    z_[3] = 0.84;
    ASSERT_EQ(border_step({1, 1}, 1, znew, &code), 0);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(calls.total(), 0);

    // t's end is nearer than y's border: landed on t's border.
    at(0.42, {0.4, 0.43, 0.5, 1.1});
    ASSERT_EQ(border_step({1, 1}, 1, znew, &code), 0);
    EXPECT_EQ(code, 2);
    EXPECT_DOUBLE_EQ(znew[0], 0.43);
    EXPECT_TRUE(near(znew[1], std::sqrt(1 - 0.43 * 0.43), 1e-10));

    // The prediction reaches t's end first (0.016 against 0.01625), the corrector clamps y on
    // 0.9, y becomes the fixed variable and the step lands where the circle meets y = 0.9.
    at(0.42, {0.4, 0.436, 0.9, 1.1});
    std::array<int32_t, 2> flags{1, 1};
    const int32_t n = 1, dir = 1;
    const double kappa = -1, divisor = 1.6, radius = -1;
    int32_t count = 0, st = -9;
    mptrb0(&n, cells_, box_.data(), circle, z_.data(), p_.data(), &dir, &kappa, &divisor, &count,
           flags.data(), &radius, znew, block_.data(), w_.data(), &code, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(near(znew[0], std::sqrt(0.19), 1e-10));
    EXPECT_EQ(znew[1], 0.9);
    EXPECT_EQ(flags[1], 2);
}

TEST(StepKernels, QuadraticRoots) {
    struct Case {
        double a, b, c, r1, r2;
    } cases[] = {
        {0, 0, 3, -1, -1}, {0, 1, -2, 2, -1}, {1, -3, 2, 1, 2},
        {1, 0, 1, -1, -1}, {1, 1, -2, 1, -1}, {1, 1, -1e19, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        double r1 = 0, r2 = 0;
        const double eps = 1e-12;
        mpsem2(&c.a, &c.b, &c.c, &eps, &r1, &r2);
        EXPECT_DOUBLE_EQ(r1, c.r1);
        EXPECT_DOUBLE_EQ(r2, c.r2);
    }
}

// Records the cells of every evaluation.
std::vector<std::array<int32_t, 3>> seen;
extern "C" void recording(const int32_t* n, const double* z, const int32_t* k, const int32_t* mode,
                          double* fv, double* jx, double* ft, double* w, int32_t* st) {
    seen.push_back({k[0], k[1], k[2]});
    cylinders(n, z, k, mode, fv, jx, ft, w, st);
}

class CrossingTest : public SolverFixture {
  protected:
    std::array<double, 7> p_{1e-9, 1e-10, 1e-12, 1e-10, 0, 0, 0};
    std::array<double, 5> w_{1, 1, 1, 1, 1};
};

TEST_F(CrossingTest, EndOfTsListAndUpperEndOfAnUnknown) {
    // The two-cylinder point at x = 0.9, the last cell of x; y inside; z on the upper border
    // of its last cell.
    const std::vector<int32_t> lists{lpr({-0.9, 0.9}), lpr({1.5, 2.5}), lpr({0.3, 1.1})};
    const int32_t cells[3] = {1, 1, 1}, n = 2, up = 1;
    const double box[6] = {-0.9, 0.9, 1.5, 2.5, 0.3, 1.1};
    double z[6] = {0.9, std::sqrt(3.81), std::sqrt(0.19)};
    int32_t done = -1, next = 0, code = -1, st = -9, marks[3] = {-1, -1, -1};
    double zn[6] = {};
    mpdpi2(&n, lists.data(), cells, box, cylinders, z, w_.data(), p_.data(), &up, &done, &next, zn,
           &code, marks, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(marks[0], 1);

    // Going down from there, z at 1.1 in its last cell: marked, no pass up; t passes down into
    // no cell (the first): the branch ends, z marked.
    z[0] = -0.5;
    z[2] = 1.1;
    const int32_t down = -1;
    mpdpi2(&n, lists.data(), cells, box, cylinders, z, w_.data(), p_.data(), &down, &done, &next,
           zn, &code, marks, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(marks[0], 0);
    EXPECT_EQ(marks[2], 1);
    EXPECT_EQ(calls.total(), 0);
}

TEST_F(CrossingTest, TwoInnerBordersInOdometerOrder) {
    // A start on the inner borders of y (2.0) and z (0.7): the options are y down, stay, up and
    // z down, stay, up; the first combination holding the curve at x = 0.5 (y = 1.80, z = 0.87)
    // is y down, z staying.
    const std::vector<int32_t> lists{lpr({-0.9, 0.9}), lpr({1.5, 2.0, 2.5}), lpr({0.3, 0.7, 1.1})};
    const int32_t cells[3] = {1, 2, 2}, n = 2;
    const double box[6] = {-0.9, 0.9, 2.0, 2.5, 0.7, 1.1};
    const double z[3] = {0.5, 2.0, 0.7};
    int32_t flag = -1, label = 0, st = -9;
    double znew[6] = {};
    seen.clear();
    mpdpi1(&n, lists.data(), cells, box, recording, z, w_.data(), p_.data(), &flag, &label, znew,
           &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(flag, 0);
    EXPECT_TRUE(near(znew[1], std::sqrt(3.25), 1e-9));
    EXPECT_TRUE(near(znew[2], std::sqrt(0.75), 1e-9));
    const std::vector<double> kept = point(label);
    EXPECT_EQ(kept, (std::vector<double>{1, 1, 2}));
    // The evaluations of each tried combination, in odometer order: z down, then z staying.
    std::vector<std::array<int32_t, 3>> starts;
    for (const auto& k : seen)
        if (starts.empty() || starts.back() != k)
            starts.push_back(k);
    const std::vector<std::array<int32_t, 3>> expected{{1, 1, 1}, {1, 1, 2}};
    EXPECT_EQ(starts, expected);
}

class PieceTest : public SolverFixture {
  protected:
    std::array<double, 7> p_{1e-9, 1e-10, 1e-12, 1e-10, 0, 0, 0};
};

TEST_F(PieceTest, MonotoneTurnEndsThePieceBeforeTheOffendingPoint) {
    // The circle from x = 0.3 backward: y rises until x = 0 and falls after it.
    const std::vector<int32_t> lists{lpr({-0.8, 0.8}), lpr({0.5, 1.1})};
    const int32_t cells = ept({1, 1}), n = 1, dir = -1;
    const double y = std::sqrt(0.91);
    const double z[4] = {0.3, y, 0.3, y};
    int32_t mono = 1, piece = 0, done = 0, next = 0, code = -1, marks[2] = {}, st = -9;
    double tend = 0, zn[4] = {};
    mppbu3(&n, lists.data(), &cells, circle, z, p_.data(), &dir, &mono, &tend, &piece, &done, &next,
           zn, &code, marks, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mono, -2); // dy/dx = -x/y < 0 at the start
    const std::vector<double> t = reals(labels(piece)[0]);
    EXPECT_TRUE(std::is_sorted(t.begin(), t.end()));
    EXPECT_GE(t.front(), 0.0);
    EXPECT_DOUBLE_EQ(t.back(), 0.3);
    EXPECT_DOUBLE_EQ(tend, t.front());
    for (int32_t label : labels(labels(piece)[1])) {
        const std::vector<double> pt = point(label);
        EXPECT_LE(pt[1], 0.0); // every stored derivative has the recorded sign
    }

    // A start that already breaks the recorded direction: no piece.
    mono = 2;
    mppbu3(&n, lists.data(), &cells, circle, z, p_.data(), &dir, &mono, &tend, &piece, &done, &next,
           zn, &code, marks, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(piece, 0);
}

// e^-x (y - x/2): the line y = x/2, whose Jacobian e^-x fades until the step control finds the
// system too ill-conditioned (P3 beta > P2 once x passes ln 100).
extern "C" void fading(const int32_t* n, const double* z, const int32_t*, const int32_t* mode,
                       double* fv, double* jx, double* ft, double* w, int32_t* st) {
    count_call(mode, n, w, st);
    const double a = std::exp(-z[0]);
    fv[0] = a * (z[1] - z[0] / 2);
    if (*mode >= 1)
        jx[0] = a;
    if (*mode == 2)
        ft[0] = -a * (z[1] - z[0] / 2) - a / 2;
}

TEST_F(PieceTest, LongPieceStoppedByConditioningSaysSoAtDebugLevelZero) {
    ASSERT_EQ(nfndeb(), 0);
    const std::vector<int32_t> lists{lpr({0, 10}), lpr({-1, 6})};
    const int32_t cells = ept({1, 1}), n = 1, dir = 1;
    const double z[4] = {0.5, 0.25, 0.5, 0.25};
    int32_t mono = 0, piece = 0, done = 0, next = 0, code = -1, marks[2] = {}, st = -9;
    double tend = 0, zn[4] = {};
    mppbu3(&n, lists.data(), &cells, fading, z, p_.data(), &dir, &mono, &tend, &piece, &done, &next,
           zn, &code, marks, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(done, 1);
    // The one line written names the points traced, one more than the piece keeps, and the
    // outcome 3, each item after one blank.
    const std::string text = out_.str(), head = " modif MPPBU3 : on a  ";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    const int32_t traced = std::stoi(text.substr(head.size()));
    EXPECT_GT(traced, 20);
    EXPECT_EQ(text, head + std::to_string(traced) + "  points, et icd = 3\n");
    const std::vector<double> t = reals(labels(piece)[0]);
    EXPECT_EQ(static_cast<int32_t>(t.size()), traced - 1);
    EXPECT_DOUBLE_EQ(tend, t.back());
    EXPECT_GT(t.back(), 4.0);
    EXPECT_LT(t.back(), std::log(100.0) + 0.5);
    // Every kept point lies on the line with its slope.
    const std::vector<int32_t> points = labels(labels(piece)[1]);
    ASSERT_EQ(points.size(), t.size());
    for (std::size_t k = 0; k < t.size(); ++k) {
        const std::vector<double> pt = point(points[k]);
        EXPECT_TRUE(near(pt[0], t[k] / 2, 1e-9)) << t[k];
        EXPECT_TRUE(near(pt[1], 0.5, 1e-9)) << t[k];
    }
}

} // namespace
} // namespace qrk::test
