// Chaining of trimming loops: contours joined by their nearest ends, the given order as
// fallback, the chaining callback bounded by the loop being chained, and the chords.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "loop_fixture.h"
#include "topology/loop_work.h"

namespace qrk::test {
namespace {

using Chaining = LoopTest;

// A piece whose 3D curve is the segment from a to b (z = 0), all in cell (1, 1).
Piece space_segment(Vec2 a, Vec2 b) {
    return {LoopTest::equation(3, {a[0], a[1], 0, b[0] - a[0], b[1] - a[1], 0}),
            LoopTest::line(1, 1, {0.2, 0.2}, {0.8, 0.2}).plane, 1, 1, 1};
}

struct Chained {
    int32_t status = -1;
    std::vector<int32_t> order, table;
};

Chained chain(const std::vector<Piece>& pieces) {
    const std::vector<int32_t> t = LoopTest::table(pieces);
    const int32_t n = static_cast<int32_t>(pieces.size());
    Chained c;
    c.order.assign(pieces.size(), 0);
    c.table.assign(8 * pieces.size(), 0);
    std::vector<int32_t> sizes(pieces.size()), entries(pieces.size());
    int32_t detail = -1;
    voriek(c.table.data(), &n, t.data(), c.order.data(), sizes.data(), entries.data(), &detail,
           &c.status);
    return c;
}

TEST_F(Chaining, OneContourNeedsNoJoining) {
    const std::vector<Piece> square = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Chained c = chain(square);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.order, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(c.table[8 * 2], square[2].space);
    EXPECT_EQ(c.table[8 * 2 + 4], 1);
}

TEST_F(Chaining, ContoursAreJoinedByTheirNearestEnds) {
    // Contours (1, 2) and (3, 4) with gaps of 0.5 between them.
    const Piece p1 = space_segment({0, 0}, {1, 0}), p2 = space_segment({1, 0}, {1, 1});
    const Chained last_end_nearest =
        chain({p1, p2, space_segment({1, 1.5}, {0, 1.5}), space_segment({0, 1.5}, {0, 0.5})});
    EXPECT_EQ(last_end_nearest.status, 0);
    EXPECT_EQ(last_end_nearest.order, (std::vector<int32_t>{3, 4, 1, 2}));

    const Chained first_start_nearest =
        chain({p1, p2, space_segment({0, 0.5}, {0, 1.5}), space_segment({0, 1.5}, {1, 1.5})});
    EXPECT_EQ(first_start_nearest.status, 0);
    EXPECT_EQ(first_start_nearest.order, (std::vector<int32_t>{-4, -3, 1, 2}));
    EXPECT_EQ(first_start_nearest.table[4], -1);

    // Contours 2 and 3 both end 0.5 from contour 1's start: the earlier one is joined first.
    const Chained tie =
        chain({p1, space_segment({1, 1}, {0, 0.5}), space_segment({2, 2}, {-0.5, 0})});
    EXPECT_EQ(tie.status, 0);
    EXPECT_EQ(tie.order, (std::vector<int32_t>{-3, 2, 1}));
}

TEST_F(Chaining, APoleTakesItsSenseFromIts2DEnds) {
    // The top side of the cell is one point in space: run either way it closes the loop in
    // space, but only run from (0, 1) to (1, 1) does it in the parameters. Given so, reversed.
    const Piece bottom = line(1, 1, {0, 0}, {1, 0});
    const Piece right{equation(3, {1, 0, 0, -0.5, 1, 0}), line(1, 1, {1, 0}, {1, 1}).plane, 1, 1,
                      1};
    const Piece pole{equation(3, {0.5, 1, 0, 0, 0, 0}), line(1, 1, {0, 1}, {1, 1}).plane, 1, 1, 1};
    const Piece left{equation(3, {0.5, 1, 0, -0.5, -1, 0}), line(1, 1, {0, 1}, {0, 0}).plane, 1, 1,
                     1};
    const Chained c = chain({bottom, right, pole, left});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.order, (std::vector<int32_t>{1, 2, -3, 4}));
    EXPECT_EQ(c.table[8 * 2 + 4], -1);
}

TEST_F(Chaining, GivenOrderClosingWithinTheTolerance) {
    const double tol = 0.009999999776482582;
    auto given = [&](double gap) {
        const std::vector<Piece> p{space_segment({0, 0}, {1, 0}), space_segment({1, 0}, {1, 1}),
                                   space_segment({1, 1}, {0, gap})};
        const std::vector<int32_t> t = table(p);
        const int32_t n = 3;
        std::vector<int32_t> order(3, 0);
        int32_t detail = -1, st = -1;
        voriel(&n, t.data(), &tol, order.data(), &detail, &st);
        return std::make_pair(st, order);
    };
    const auto closes = given(0.005);
    EXPECT_EQ(closes.first, 0);
    EXPECT_EQ(closes.second, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(given(0.02).first, 1);
}

TEST_F(Chaining, ChordsInOneCellAndGapsAcrossCells) {
    // Four pieces of one cell, with gaps between them.
    std::vector<Piece> p{line(1, 1, {0.2, 0.2}, {0.8, 0.2}), line(1, 1, {0.81, 0.2}, {0.8, 0.8}),
                         line(1, 1, {0.8, 0.81}, {0.2, 0.8}), line(1, 1, {0.2, 0.79}, {0.2, 0.21})};
    std::vector<int32_t> t = entries(p);
    std::vector<double> ends(16);
    int32_t n = 4, detail = -1, st = -1;
    double tol = -1.0;
    vorieb(&n, t.data(), ends.data(), &tol, &detail, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(tol, 0.0);
    EXPECT_EQ(t[1], p[0].plane);
    auto chord = [&](int32_t k) {
        int32_t label = t[8 * (k - 1) + 1], d = 0, m = 0, s = 0;
        std::array<double, 4> c{};
        vrdecb(&label, &d, &m, c.data(), &s);
        return std::array<double, 4>{c[0], c[1], c[0] + c[2], c[1] + c[3]};
    };
    const std::array<std::array<double, 4>, 3> expected{
        {{0.8, 0.2, 0.8, 0.8}, {0.8, 0.8, 0.2, 0.8}, {0.2, 0.79, 0.2, 0.2}}};
    for (int32_t k = 2; k <= 4; ++k)
        for (int32_t r = 0; r < 4; ++r)
            EXPECT_NEAR(chord(k)[r], expected[k - 2][r], 1e-15) << "piece " << k;

    // A crossing from u = 0.99 of cell 1 to u = 0.005 of cell 2, closing on cell sides.
    p = {line(1, 1, {1.0, 0.8}, {0.99, 0.2}), line(2, 1, {0.005, 0.2}, {0.0, 0.8})};
    t = entries(p);
    n = 2;
    vorieb(&n, t.data(), ends.data(), &tol, &detail, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(tol, 0.01, 1e-15);
}

TEST_F(Chaining, CallbackServesOnlyTheLoopBeingChained) {
    const std::vector<Piece> p = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const std::vector<int32_t> t = entries(p);
    std::array<double, 63> c{};
    int32_t d = 3, count = -7, st = -1;
    const int32_t third = 3, fourth = 4;
    // Outside a chaining nothing is served.
    xfront(&d, &third, &count, c.data(), &st);
    EXPECT_EQ(st, 10);
    EXPECT_EQ(count, -7);
    {
        // A loop of three pieces while the table holds four (an earlier, larger loop).
        const topology::loops::ChainingScope scope(t.data(), 3);
        xfront(&d, &third, &count, c.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(count, 2);
        // The top side from (1, 1) to (0, 1).
        EXPECT_EQ(c[0], 1.0);
        EXPECT_EQ(c[1], 1.0);
        EXPECT_EQ(c[3], -1.0);
        count = -7;
        xfront(&d, &fourth, &count, c.data(), &st);
        EXPECT_EQ(st, 10);
        EXPECT_EQ(count, -7);
        int32_t plane = 2;
        xfront(&plane, &third, &count, c.data(), &st);
        EXPECT_EQ(st, 10);
    }
    xfront(&d, &third, &count, c.data(), &st);
    EXPECT_EQ(st, 10);
}

} // namespace
} // namespace qrk::test
