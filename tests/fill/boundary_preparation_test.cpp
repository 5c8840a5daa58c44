// Preparation of fill sides: the checks of the sides and options, the chaining of stored-out-of-
// order constituents into one contour, and the corners and re-limiting for four, three and two
// sides, on the unit square ABCD in z = 0 and on shapes cut from it.
#include "fill/boundary_preparation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "eval/dispatch.h"
#include "fill_fixture.h"

namespace qrk::test {
namespace {

using fill::Vector3;

constexpr Vector3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};
// Unit for the defects built below: the short side is half of it, the gap ten times as long.
constexpr double drracspa = 0.001;

// prepare runs srever and leaves its answers in present_ and prepared_; corners runs vrege1 on
// four side slots and returns all its outputs together. Parametrisation may change on the way, so
// results are mostly judged by evaluating points with point().
class BoundaryPreparationTest : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        // Made before any side, since the polylines refer to it as their support.
        plane_ = plane_p();
    }
    // The square's sides: 1 = AD, 2 = BC, 3 = AB, 4 = DC.
    std::array<int32_t, 4> square() {
        // Opposite sides run alike: 1 and 2 both towards +y, 3 and 4 both towards +x. Tests with
        // turned sides rely on this as the normal arrangement.
        return {polyline({A, D}, plane_), polyline({B, C}, plane_), polyline({A, B}, plane_),
                polyline({D, C}, plane_)};
    }
    // The sign of step chooses the constituent at a breakpoint: negative takes the one before it,
    // positive the one after. Elsewhere it can stay 0.
    Vector3 point(int32_t curve, double t, double step = 0.0) {
        std::array<double, 18> out{};
        // Order 0 asks for the position alone, so the first three reals of out are enough.
        const int32_t n = 0, selector = 0;
        int32_t st = 0;
        spomg1(&curve, &t, &step, &n, &selector, out.data(), &st);
        EXPECT_EQ(st, 0);
        return {out[0], out[1], out[2]};
    }
    int32_t prepare(std::array<int32_t, 4> labels, std::array<int32_t, 4> orders,
                    std::array<int32_t, 2> chaining = {1, 1}, int32_t mode = 0,
                    const std::string& kind = "SCA") {
        int32_t count = 0, st = 0;
        // The length of kind follows as a last argument by value, in the Fortran manner for
        // character arguments, so the callee needs no terminating zero.
        srever(labels.data(), orders.data(), &mode, kind.data(), chaining.data(), &count,
               present_.data(), prepared_.data(), &st, static_cast<int>(kind.size()));
        return st;
    }
    // ranges holds two reals for each side slot s, the start at 2 s and the end at 2 s + 1, to be
    // used with the label in labels[s].
    struct Corners {
        int32_t status = 0, count = 0, degenerate = 0;
        std::array<int32_t, 4> list{};
        std::array<double, 8> ranges{};
        std::array<int32_t, 4> labels{};
    };
    Corners corners(std::array<int32_t, 4> labels) {
        Corners c;
        // A copy is handed over for vrege1 to work on, and tests evaluate the ranges on this copy,
        // not on the labels they passed in.
        c.labels = labels;
        std::array<int32_t, 4> present{};
        int32_t count = 0;
        // Packs the one-based numbers of the occupied slots: labels {a, 0, b, 0} give present {1,
        // 3, 0, 0} and count 2.
        for (int32_t s = 0; s < 4; ++s)
            if (labels[s] != 0)
                present[count++] = s + 1;
        const double tolerance = drracspa;
        vrege1(&count, present.data(), c.labels.data(), &tolerance, &c.count, c.list.data(),
               c.ranges.data(), &c.degenerate, &c.status);
        return c;
    }
    void expect_point(const Vector3& p, const Vector3& q, double tol = drracspa) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(p[i], q[i], tol)) << i;
    }

    int32_t plane_ = 0;
    // present_ is packed like the list in corners, whereas prepared_ keeps one entry per side
    // slot, 0 for an absent side. The next prepare writes to both again.
    std::array<int32_t, 4> present_{}, prepared_{};
};

TEST_F(BoundaryPreparationTest, SideChecks) {
    const std::array<int32_t, 4> orders{1, 1, 1, 1};
    // Built before the cases so that every case sees the same pile.
    const int32_t bare = composite({0, 1}, {line({0, 0, 0}, {0, 1, 0})});
    // Starts as a valid side; the first image is then entered a second time as IDEN_IMA2, which is
    // enough to count as a second image.
    const int32_t twice = polyline({A, D}, plane_);
    int32_t image = 0;
    ASSERT_EQ(pile::read_int(curves_of(twice)[0], "IDEN_IMA1", &image), 0);
    ASSERT_EQ(pile::write_int(curves_of(twice)[0], "IDEN_IMA2", image), 0);
    // 0.0005 long, half of drracspa.
    const int32_t tiny = polyline({A, {0, 0.0005, 0}}, plane_);
    // The direction turns from (0.3, 0.5) to (-0.3, 0.5) at the middle vertex, with no gap there.
    const int32_t broken = polyline({A, {0.3, 0.5, 0}, D}, plane_);
    // The first piece ends at y = 0.5 and the second starts at 0.51, in the same direction, so
    // position is the sole thing that breaks.
    const int32_t gap = composite(
        {0, 1, 2}, {on_support({0, 0, 0, 0, 0.5, 0}, {0, 0, 0, 0.5}, plane_, 0, 1),
                    on_support({0, 0.51, 0, 0, 0.49, 0}, {0, 0.51, 0, 0.49}, plane_, 0, 1)});
    const auto s = square();
    const struct {
        const char* what;
        // An order of -1 marks an empty slot and must go with label 0; orders 0, 1 and 2 need a
        // label. With order 0 the side may also lack a first image.
        std::array<int32_t, 4> labels, orders;
        // The chaining order, then the support flag. Order -1 lets the gap pass but not the
        // tangent break, and flag 0 lets a side without a first image pass.
        std::array<int32_t, 2> chaining;
        int32_t mode;
        std::string kind;
        int32_t status;
    } cases[] = {
        {"the square", s, orders, {1, 1}, 0, "SCA", 0},
        {"a curve, not an SCR",
         {curves_of(s[0])[0], s[1], s[2], s[3]},
         orders,
         {1, 1},
         0,
         "SCA",
         11},
        {"one side", {s[0], 0, 0, 0}, {1, -1, -1, -1}, {1, 1}, 0, "SCA", 5},
        {"order 3", s, {1, 3, 1, 1}, {1, 1}, 0, "SCA", 12},
        {"a label with order -1", s, {1, 1, -1, 1}, {1, 1}, 0, "SCA", 2},
        {"order 0 without label", {s[0], s[1], s[2], 0}, {1, 1, 1, 0}, {1, 1}, 0, "SCA", 2},
        {"no first image", {bare, s[1], s[2], s[3]}, orders, {1, 1}, 0, "SCA", 2},
        {"no first image, no check", {bare, s[1], s[2], s[3]}, orders, {1, 0}, 0, "SCA", 0},
        {"no first image, order 0", {bare, s[1], s[2], s[3]}, {0, 1, 1, 1}, {1, 1}, 0, "SCA", 0},
        {"a second image", {twice, s[1], s[2], s[3]}, orders, {1, 1}, 0, "SCA", 3},
        {"mode 3", s, orders, {1, 1}, 3, "SCA", 15},
        {"kind XYZ", s, orders, {1, 1}, 0, "XYZ", 13},
        {"kind EVL", s, orders, {1, 1}, 0, "EVL", 0},
        {"chaining order 3", s, orders, {3, 1}, 0, "SCA", 14},
        {"support flag 2", s, orders, {1, 2}, 0, "SCA", 14},
        {"shorter than DRRACSPA", {tiny, s[1], s[2], s[3]}, orders, {1, 1}, 0, "SCA", 1},
        {"tangent break", {broken, s[1], s[2], s[3]}, orders, {1, 1}, 0, "SCA", 4},
        {"gap of 10 DRRACSPA", {gap, s[1], s[2], s[3]}, orders, {0, 1}, 0, "SCA", 4},
        {"gap, no chaining", {gap, s[1], s[2], s[3]}, orders, {-1, 1}, 0, "SCA", 0},
        {"tangent break, no chaining", {broken, s[1], s[2], s[3]}, orders, {-1, 1}, 0, "SCA", 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prepare(c.labels, c.orders, c.chaining, c.mode, c.kind), c.status) << c.what;
        // Outputs are examined for accepted rows alone; a refusal is judged by its status.
        if (c.status == 0) {
            for (int32_t k = 0; k < 4; ++k)
                EXPECT_EQ(prepared_[k] != 0, c.labels[k] != 0) << c.what << " " << k;
            EXPECT_EQ(integer(prepared_[0], "COD_PARAM"), 1) << c.what;
        }
    }
    // Run again on the plain square because the last row of the table was a refusal, so present_
    // could not be relied on.
    EXPECT_EQ(prepare(s, orders), 0);
    EXPECT_EQ(present_, (std::array<int32_t, 4>{1, 2, 3, 4}));
    // Slots 1 and 3 are empty, so the packed list starts with 2 and 4 and is filled up with zeros.
    EXPECT_EQ(prepare({0, s[1], 0, s[3]}, {-1, 1, -1, 2}), 0);
    EXPECT_EQ(present_, (std::array<int32_t, 4>{2, 4, 0, 0}));
}

TEST_F(BoundaryPreparationTest, SidesStoredOutOfOrderChainIntoOneContour) {
    const Vector3 p1{0, 1.0 / 3, 0}, p2{0, 2.0 / 3, 0};
    const auto segment = [&](Vector3 p, Vector3 q) { return polyline({p, q}, plane_); };
    // Each one-segment polyline is made just to take its single constituent, which is then placed
    // in another composite curve.
    const int32_t s1 = curves_of(segment(A, p1))[0], s2 = curves_of(segment(p1, p2))[0];
    const int32_t s3 = curves_of(segment(D, p2))[0]; // segment 3 stored reversed
    const auto s = square();
    const struct {
        const char* what;
        std::vector<int32_t> stored;
        int32_t reversed;
    } cases[] = {{"(1, 3, 2)", {s1, s3, s2}, s3}};
    for (const auto& c : cases) {
        // The stored order puts s1 on [0, 2], s3 on [2, 3] and s2 on [3, 5]. In space the side is
        // s1, s2, then s3 backwards, so the stored list jumps from p1 to D.
        const int32_t side = composite({0, 2, 3, 5}, c.stored);
        ASSERT_EQ(prepare({side, s[1], s[2], s[3]}, {1, 1, 1, 1}), 0) << c.what;
        // The turn is written into the stored constituent's own record, so preparation changes
        // data that the caller's side refers to.
        EXPECT_EQ(integer(c.reversed, "COD_ORIEN"), -1) << c.what;
        const std::vector<double> t = params(prepared_[0]);
        // Four parameters mean that all three segments are in the one contour. The check is fatal
        // because the points below are taken from this list.
        ASSERT_EQ(t.size(), 4u) << c.what;
        const Vector3 start = point(prepared_[0], t.front()), end = point(prepared_[0], t.back());
        expect_point(start, A);
        expect_point(end, D);
        // Evaluates both neighbours of an inner breakpoint by a step of either sign; equal points
        // mean that no gap is left.
        for (std::size_t k = 1; k + 1 < t.size(); ++k)
            expect_point(point(prepared_[0], t[k], -1e-9), point(prepared_[0], t[k], 1e-9));
        // Over the same point set: the side rises along x = 0 from A to D.
        double last = -1.0;
        // last starts below y = 0. The 1e-12 slack admits rounding but not a piece that is run
        // backwards or repeated.
        for (int m = 0; m <= 30; ++m) {
            const Vector3 q = point(prepared_[0], t.front() + (t.back() - t.front()) * m / 30.0);
            EXPECT_TRUE(near(q[0], 0.0, 1e-12)) << m;
            EXPECT_GT(q[1], last - 1e-12) << m;
            last = q[1];
        }
    }
}

// Stored from its middle, its first segment reversed: the chaining starts where the side
// begins, so the side chains into one contour and its first segment is turned round.
TEST_F(BoundaryPreparationTest, SideStoredFromItsMiddleChains) {
    const Vector3 p1{0, 1.0 / 3, 0}, p2{0, 2.0 / 3, 0};
    const int32_t r1 = curves_of(polyline({p1, A}, plane_))[0];
    const int32_t r2 = curves_of(polyline({p1, p2}, plane_))[0];
    const int32_t r3 = curves_of(polyline({p2, D}, plane_))[0];
    const auto s = square();
    // Chaining on from the first stored piece would go from p2 to D and leave r1 behind. Starting
    // from A gives r1 backwards, then r2, then r3.
    const int32_t side = composite({0, 1, 2, 3}, {r2, r1, r3});
    EXPECT_EQ(prepare({side, s[1], s[2], s[3]}, {1, 1, 1, 1}), 0);
    EXPECT_EQ(integer(r1, "COD_ORIEN"), -1);
}

TEST_F(BoundaryPreparationTest, ChainingInSignedNumbers) {
    const int32_t s1 = curves_of(polyline({A, {0, 0.5, 0}}, plane_))[0];
    const int32_t s2 = curves_of(polyline({D, {0, 0.5, 0}}, plane_))[0];
    // s2 runs from D to the middle and s1 from A to the middle, so the chain has to cross s1
    // backwards.
    const int32_t side = composite({0, 1, 2}, {s2, s1});
    const double t1 = drracspa, t2 = 0.1, t3 = 1000.0, t4 = 1000.0;
    const int32_t order = 1, option = 1, with_signs = 1;
    int32_t contours = 0, signs = 0, st = 0;
    double work = 0.0;
    schlcb(&side, &t1, &t2, &t3, &t4, &order, &option, &with_signs, &contours, &signs, &work, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(curves_of(contours), (std::vector<int32_t>{s2, s1}));
    // Numbers are one-based positions in the stored side, negative where the constituent is run
    // backwards: s2 as stored, then s1 reversed.
    EXPECT_EQ(list_values(signs), (std::vector<double>{1, -2}));
    // With signs requested the turn is reported in the list alone. The record keeps its
    // orientation, unlike after prepare, which sets it to -1.
    EXPECT_EQ(integer(s1, "COD_ORIEN"), 1);
    // One constituent: the curve itself, nothing chained.
    const int32_t one = polyline({A, D}, plane_);
    schlcb(&one, &t1, &t2, &t3, &t4, &order, &option, &with_signs, &contours, &signs, &work, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(contours, one);
}

TEST_F(BoundaryPreparationTest, FourSides) {
    const auto square_sides = square();
    Corners c = corners(square_sides);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.count, 4);
    EXPECT_EQ(c.list, (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(c.degenerate, 0);
    // Sides that already end at the corners keep their full range, 0 at the even entries and 1 at
    // the odd ones.
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_TRUE(near(c.ranges[k], k % 2, 1e-12)) << k;

    // Each segment overshoots its corners by 0.1, on its own range.
    const double o = 0.1;
    // Side 1 covers a length of 1.2 over [2, 5], so A lies at 2 + 3 * 0.1 / 1.2 = 2.25 and D at
    // 4.75. Parameters differ from side to side, so the ends are compared as points.
    c = corners({polyline({{0, -o, 0}, {0, 1 + o, 0}}, plane_, 2, 5),
                 polyline({{1, -o, 0}, {1, 1 + o, 0}}, plane_),
                 polyline({{-o, 0, 0}, {1 + o, 0, 0}}, plane_, -1, 0),
                 polyline({{-o, 1, 0}, {1 + o, 1, 0}}, plane_)});
    ASSERT_EQ(c.status, 0);
    // Start and end of each side in slot order, with the pairs running alike as in square().
    const std::array<std::array<Vector3, 2>, 4> ends{{{A, D}, {B, C}, {A, B}, {D, C}}};
    for (int32_t s = 0; s < 4; ++s)
        for (int32_t e = 0; e < 2; ++e)
            expect_point(point(c.labels[s], c.ranges[2 * s + e]), ends[s][e]);
}

TEST_F(BoundaryPreparationTest, ThreeAndTwoSides) {
    const auto s = square();
    // Middles of the top and bottom edges. Drawing sides 1 and 2 to one of them makes the pair
    // meet there.
    const Vector3 apex{0.5, 1, 0}, bottom{0.5, 0, 0};
    // Corner numbers in list follow from the rows: 1 is A, where sides 1 and 3 meet, 2 is D, 3 is
    // B and 4 is C. Without side 2 that leaves 1 and 2. degenerate is 3 when sides 1 and 2 touch
    // at their starts, where side 3 would lie, and 4 when they touch at their ends.
    const struct {
        const char* what;
        std::array<int32_t, 4> labels;
        int32_t count, degenerate;
        std::array<int32_t, 4> list;
    } cases[] = {
        {"without side 2", {s[0], 0, s[2], s[3]}, 2, 0, {1, 2, 0, 0}},
        {"without side 4", {s[0], s[1], s[2], 0}, 2, 0, {1, 3, 0, 0}},
        {"opposite pair closing at its far ends",
         {polyline({A, apex}, plane_), polyline({B, apex}, plane_), s[2], 0},
         2,
         4,
         {1, 3, 0, 0}},
        {"sides 1 and 3", {s[0], 0, s[2], 0}, 1, 0, {1, 0, 0, 0}},
        {"sides 2 and 4", {0, s[1], 0, s[3]}, 1, 0, {4, 0, 0, 0}},
        {"sides 1 and 2 apart", {s[0], s[1], 0, 0}, 0, 0, {0, 0, 0, 0}},
        {"sides 1 and 2 touching at both starts",
         {polyline({bottom, D}, plane_), polyline({bottom, C}, plane_), 0, 0},
         0,
         3,
         {}},
        // Each end judged against the middle of its own side's range.
        {"both on [0, 0.4] touching at both ends",
         {polyline({A, apex}, plane_, 0, 0.4), polyline({B, apex}, plane_, 0, 0.4), 0, 0},
         0,
         4,
         {}},
        {"on [1, 3] and [0, 0.4] touching at both starts",
         {polyline({bottom, D}, plane_, 1, 3), polyline({bottom, C}, plane_, 0, 0.4), 0, 0},
         0,
         3,
         {}},
    };
    // The last two rows depend on the middle of a side's own range. On [0, 0.4] the touching end
    // 0.4 is below 0.5, yet lies past the middle 0.2 and counts as an end; on [1, 3] the value 1
    // lies before the middle 2 and counts as a start.
    for (const auto& c : cases) {
        const Corners r = corners(c.labels);
        EXPECT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.count, c.count) << c.what;
        EXPECT_EQ(r.degenerate, c.degenerate) << c.what;
        EXPECT_EQ(r.list, c.list) << c.what;
    }
}

// The driver's steps before the re-limiting: the prepared sides and their orders in the context.
class SideArrangementTest : public BoundaryPreparationTest {
  protected:
    // Returns void because the fatal assertions need it. Such a failure leaves this helper but not
    // the calling test.
    void arrange(std::array<int32_t, 4> labels, std::array<int32_t, 4> orders) {
        ASSERT_EQ(prepare(labels, orders), 0);
        // arrange_sides takes no arguments: it finds the sides and orders in the shared context
        // and leaves its result there, so both must be stored first.
        fill::boundary_context().boundaries = prepared_;
        fill::boundary_context().orders = orders;
        ASSERT_EQ(fill::arrange_sides(), 0);
    }
    void expect_runs(int32_t side, const Vector3& from, const Vector3& to) {
        // side is one-based. The label is fetched from the context, since arranging may have put
        // another curve in the slot.
        const int32_t label = fill::boundary_context().boundaries[side - 1];
        const std::vector<double> t = params(label);
        expect_point(point(label, t.front()), from);
        expect_point(point(label, t.back()), to);
    }
};

TEST_F(SideArrangementTest, ValidNumberingKeepsSlotsAndLabels) {
    const auto s = square();
    arrange(s, {1, 0, 2, 1});
    // Equal labels mean that the sides were left in place and not replaced by copies.
    EXPECT_EQ(fill::boundary_context().boundaries, prepared_);
    EXPECT_EQ(fill::boundary_context().orders, (std::array<int32_t, 4>{1, 0, 2, 1}));
    EXPECT_EQ(fill::driver_tables().side_count, 4);
}

TEST_F(SideArrangementTest, ReversedSideIsTurnedRound) {
    const auto s = square();
    // D to A is the wrong way for side 1. The vertex at y = 0.2 is off centre and the range starts
    // at 2, so a list that was merely kept would not fit the turned curve.
    const int32_t da = polyline({D, {0, 0.2, 0}, A}, plane_, 2, 7);
    arrange({da, s[1], s[2], s[3]}, {1, 1, 1, 1});
    expect_runs(1, A, D);
    // The list reflected onto the same range.
    const std::vector<double> given = params(prepared_[0]);
    // For the range [2, 7] a parameter t becomes 9 - t; walking the given list backwards keeps the
    // result rising.
    std::vector<double> reflected;
    for (auto t = given.rbegin(); t != given.rend(); ++t)
        reflected.push_back(given.front() + given.back() - *t);
    const std::vector<double> turned = params(fill::boundary_context().boundaries[0]);
    ASSERT_EQ(turned.size(), reflected.size());
    for (std::size_t k = 0; k < turned.size(); ++k)
        EXPECT_TRUE(near(turned[k], reflected[k], 1e-12)) << k;
    // At t the turned side must give the point that the prepared one has at first + last - t, so
    // the speed along the side is kept as well as its shape.
    for (int m = 0; m <= 10; ++m) {
        const double t = turned.front() + (turned.back() - turned.front()) * m / 10.0;
        expect_point(point(fill::boundary_context().boundaries[0], t),
                     point(prepared_[0], turned.front() + turned.back() - t), 1e-12);
    }
    // The caller's curve is not changed.
    expect_point(point(da, 2), D);

    // Re-limited, it runs over the segment from A to D.
    const Corners c = corners(fill::boundary_context().boundaries);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.count, 4);
    double last = -1.0;
    for (int m = 0; m <= 20; ++m) {
        // Steps evenly through the re-limited range; y must rise strictly, so a side still running
        // downwards fails at the second sample.
        const Vector3 q = point(c.labels[0], c.ranges[0] + (c.ranges[1] - c.ranges[0]) * m / 20.0);
        EXPECT_TRUE(near(q[0], 0.0, 1e-12)) << m;
        EXPECT_GT(q[1], last) << m;
        last = q[1];
    }
    expect_point(point(c.labels[0], c.ranges[0]), A);
    expect_point(point(c.labels[0], c.ranges[1]), D);
}

TEST_F(SideArrangementTest, LoopOrderIsRenumbered) {
    // Given head to tail round the square. DA becomes side 1 and CD side 4, both turned round; BC
    // stays side 2 and AB becomes side 3.
    arrange({polyline({A, B}, plane_), polyline({B, C}, plane_), polyline({C, D}, plane_),
             polyline({D, A}, plane_)},
            {0, 1, 2, 1});
    // Orders travel with their curves: AB brings 0 to slot 3, CD brings 2 to slot 4, and DA and BC
    // keep 1.
    EXPECT_EQ(fill::boundary_context().orders, (std::array<int32_t, 4>{1, 1, 0, 2}));
    expect_runs(1, A, D);
    expect_runs(2, B, C);
    expect_runs(3, A, B);
    expect_runs(4, D, C);
    EXPECT_EQ(fill::driver_tables().present_sides, (std::array<int32_t, 4>{1, 2, 3, 4}));
}

TEST_F(SideArrangementTest, OppositeSidesAloneRunAlike) {
    // Side 2 is given from C to B. With sides 3 and 4 absent no corner fixes its direction, so it
    // has to follow side 1.
    arrange({polyline({A, D}, plane_), polyline({C, B}, plane_), 0, 0}, {1, 1, -1, -1});
    expect_runs(1, A, D);
    expect_runs(2, B, C);
}

} // namespace
} // namespace qrk::test
