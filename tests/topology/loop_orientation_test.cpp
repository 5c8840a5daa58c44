// Orientation of trimming loops: senses, holes, shuffled and reversed pieces, the outer-border
// fallback and the refusals; the gap measure, the border test, the shortest piece, reversal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "loop_fixture.h"
#include "topology/loop_work.h"

namespace qrk::test {
namespace {

const std::vector<Vec2> unit_square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct Oriented {
    int32_t status = -1, detail = -1;
    double space = 0, parameter = 0;
    std::vector<int32_t> orders;
};

Oriented orient(int32_t sense, int32_t nu, int32_t nv, const std::vector<int32_t>& counts,
                const std::vector<Piece>& pieces) {
    Oriented o;
    o.orders.assign(pieces.size(), 0);
    const std::vector<int32_t> t = LoopTest::table(pieces);
    const std::vector<int32_t> patches(static_cast<std::size_t>(std::max(nu * nv, 1)), 0);
    const int32_t nl = static_cast<int32_t>(counts.size());
    vorien(&sense, &nu, &nv, patches.data(), &nl, counts.data(), t.data(), &o.space, &o.parameter,
           o.orders.data(), &o.detail, &o.status);
    return o;
}

using Orientation = LoopTest;

TEST_F(Orientation, SquareInBothSensesAndGivenShuffledWithAReversedPiece) {
    const std::vector<Piece> square = polygon(unit_square);
    const Oriented plus = orient(1, 1, 1, {4}, square);
    ASSERT_EQ(plus.status, 0);
    EXPECT_EQ(plus.detail, 0);
    EXPECT_TRUE(cyclic(plus.orders, {1, 2, 3, 4}));
    EXPECT_NEAR(signed_area(square, plus.orders.data(), 4), 1.0, 1e-12);
    EXPECT_EQ(plus.space, 1e-9);
    EXPECT_EQ(plus.parameter, 1e-8);

    const Oriented minus = orient(-1, 1, 1, {4}, square);
    ASSERT_EQ(minus.status, 0);
    EXPECT_TRUE(cyclic(minus.orders, {-4, -3, -2, -1}));
    EXPECT_NEAR(signed_area(square, minus.orders.data(), 4), -1.0, 1e-12);

    // Given as (3, 1, 4, 2) of the square's sides, the second one reversed.
    const std::vector<Piece> shuffled{square[2], reversed(square[0]), square[3], square[1]};
    const Oriented again = orient(1, 1, 1, {4}, shuffled);
    ASSERT_EQ(again.status, 0);
    EXPECT_TRUE(cyclic(again.orders, {-2, 4, 1, 3}));
    EXPECT_NEAR(signed_area(shuffled, again.orders.data(), 4), 1.0, 1e-12);
}

TEST_F(Orientation, OuterLoopComesOutInTheSenseAndTheHoleOpposite) {
    std::vector<Piece> pieces = polygon(
        {{0.5, 0.5}, {1, 0.5}, {1.5, 0.5}, {1.5, 1}, {1.5, 1.5}, {1, 1.5}, {0.5, 1.5}, {0.5, 1}});
    const std::vector<Piece> hole = polygon(
        {{0.8, 0.8}, {1, 0.8}, {1.2, 0.8}, {1.2, 1}, {1.2, 1.2}, {1, 1.2}, {0.8, 1.2}, {0.8, 1}});
    pieces.insert(pieces.end(), hole.begin(), hole.end());
    const Oriented o = orient(1, 2, 2, {8, 8}, pieces);
    ASSERT_EQ(o.status, 0);
    EXPECT_NEAR(signed_area(pieces, o.orders.data(), 8), 1.0, 1e-12);
    const std::vector<Piece> second(pieces.begin() + 8, pieces.end());
    std::vector<int32_t> hole_order(o.orders.begin() + 8, o.orders.end());
    EXPECT_NEAR(signed_area(second, hole_order.data(), 8), -0.16, 1e-12);
}

TEST_F(Orientation, LoopOfTwoArcsAndTwoSegmentsKeepsItsCyclicOrder) {
    // Quadratic arcs bulging out of the square [0.2, 0.8]^2 on its bottom and top sides: the
    // curvature changes at every joint, so the chaining may return several contours.
    const std::vector<Piece> loop{
        curve_piece(1, 1, {0.2, 0.2, 0.6, -0.4, 0.0, 0.4}),
        line(1, 1, {0.8, 0.2}, {0.8, 0.8}),
        curve_piece(1, 1, {0.8, 0.8, -0.6, 0.4, 0.0, -0.4}),
        line(1, 1, {0.2, 0.8}, {0.2, 0.2}),
    };
    const std::vector<Piece> given{loop[2], loop[0], loop[3], loop[1]};
    const Oriented o = orient(1, 1, 1, {4}, given);
    ASSERT_EQ(o.status, 0);
    EXPECT_TRUE(cyclic(o.orders, {2, 4, 1, 3}));
    // The start points span the square [0.2, 0.8]^2.
    EXPECT_NEAR(signed_area(given, o.orders.data(), 4), 0.36, 1e-12);
}

TEST_F(Orientation, TriangleWithACollapsedSideChainsByItsEndPoints) {
    // The top side of the cell is one point in space (a pole).
    const Piece bottom = line(1, 1, {0, 0}, {1, 0});
    const Piece right{equation(3, {1, 0, 0, -0.5, 1, 0}), line(1, 1, {1, 0}, {1, 1}).plane, 1, 1,
                      1};
    const Piece pole{equation(3, {0.5, 1, 0, 0, 0, 0}), line(1, 1, {1, 1}, {0, 1}).plane, 1, 1, 1};
    const Piece left{equation(3, {0.5, 1, 0, -0.5, -1, 0}), line(1, 1, {0, 1}, {0, 0}).plane, 1, 1,
                     1};
    const std::vector<Piece> given{bottom, pole, right, reversed(left)};
    const Oriented o = orient(1, 1, 1, {4}, given);
    ASSERT_EQ(o.status, 0);
    EXPECT_TRUE(cyclic(o.orders, {1, 3, 2, -4}));
    EXPECT_EQ(o.parameter, 1e-8);
}

// A loop given in another order and sense: given piece k is piece order[k] of the loop,
// reversed when flipped[k].
struct Arrangement {
    std::vector<int> order;
    std::vector<bool> flipped;

    std::vector<Piece> given(const std::vector<Piece>& loop) const {
        std::vector<Piece> out;
        for (std::size_t k = 0; k < order.size(); ++k)
            out.push_back(flipped[k] ? LoopTest::reversed(loop[order[k]]) : loop[order[k]]);
        return out;
    }
    // The loop's own sequence (its pieces run forward) as signed given indices.
    std::vector<int32_t> expected() const {
        std::vector<int32_t> out(order.size());
        for (std::size_t k = 0; k < order.size(); ++k)
            out[order[k]] = static_cast<int32_t>(k + 1) * (flipped[k] ? -1 : 1);
        return out;
    }
};

TEST_F(Orientation, TriangleWithAPoleInEveryOrderAndSense) {
    // The top side of cell (1, 1) is one point in space (a pole): its sense and its place come
    // from its 2D ends only. On a 1 x 1 grid the loop also lies on the outer border, which must
    // not be what accepts it.
    const std::vector<Piece> loop{
        line(1, 1, {0, 0}, {1, 0}),
        {equation(3, {1, 0, 0, -0.5, 1, 0}), line(1, 1, {1, 0}, {1, 1}).plane, 1, 1, 1},
        {equation(3, {0.5, 1, 0, 0, 0, 0}), line(1, 1, {1, 1}, {0, 1}).plane, 1, 1, 1},
        {equation(3, {0.5, 1, 0, -0.5, -1, 0}), line(1, 1, {0, 1}, {0, 0}).plane, 1, 1, 1}};
    for (const int32_t nu : {2, 1}) {
        Arrangement a{{0, 1, 2, 3}, {}};
        do {
            for (int flips = 0; flips < 16; ++flips) {
                a.flipped.clear();
                for (int k = 0; k < 4; ++k)
                    a.flipped.push_back((flips >> k & 1) != 0);
                const Oriented o = orient(1, nu, 1, {4}, a.given(loop));
                SCOPED_TRACE(::testing::Message()
                             << "grid " << nu << " x 1, order " << a.order[0] << a.order[1]
                             << a.order[2] << a.order[3] << ", flips " << flips);
                ASSERT_EQ(o.status, 0);
                ASSERT_TRUE(cyclic(o.orders, a.expected()));
                ASSERT_EQ(o.parameter, 1e-8);
                ASSERT_EQ(o.space, 1e-9);
            }
        } while (std::next_permutation(a.order.begin(), a.order.end()));
    }
}

// The pieces of a polygon given in grid coordinates, its sides cut where they cross grid lines.
std::vector<Piece> cut_polygon(const std::vector<Vec2>& corners) {
    std::vector<Piece> out;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec2 a = corners[k], b = corners[(k + 1) % corners.size()];
        std::vector<std::pair<double, Vec2>> cuts{{0.0, a}, {1.0, b}};
        for (int c = 0; c < 2; ++c)
            for (double line = std::ceil(std::min(a[c], b[c])); line < std::max(a[c], b[c]);
                 ++line) {
                const double t = (line - a[c]) / (b[c] - a[c]);
                Vec2 p{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
                p[c] = line;
                cuts.push_back({t, p});
            }
        std::sort(cuts.begin(), cuts.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t m = 0; m + 1 < cuts.size(); ++m) {
            const Vec2 p = cuts[m].second, q = cuts[m + 1].second;
            const int32_t i = 1 + static_cast<int32_t>(std::floor((p[0] + q[0]) / 2));
            const int32_t j = 1 + static_cast<int32_t>(std::floor((p[1] + q[1]) / 2));
            out.push_back(LoopTest::line(i, j, {p[0] - (i - 1), p[1] - (j - 1)},
                                         {q[0] - (i - 1), q[1] - (j - 1)}));
        }
    }
    return out;
}

TEST_F(Orientation, StarPolygonsShuffledAndReversedComeOutInTheirOwnSequence) {
    // Random star polygons on a 4 x 4 grid: where a corner lies near a grid line its side leaves
    // a piece shorter than the chaining tolerance, whose sense and place only its 2D ends tell.
    std::mt19937 random(37);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int tiny = 0;
    for (int polygon = 0; polygon < 400; ++polygon) {
        const int m = 5 + static_cast<int>(unit(random) * 8);
        const Vec2 centre{2 + 0.1 * (unit(random) - 0.5), 2 + 0.1 * (unit(random) - 0.5)};
        std::vector<Vec2> corners;
        for (int k = 0; k < m; ++k) {
            const double angle = 2 * M_PI * (k + 0.8 * unit(random)) / m;
            const double radius = 0.4 + 1.5 * unit(random);
            corners.push_back(
                {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle)});
        }
        const std::vector<Piece> loop = cut_polygon(corners);
        for (const Piece& p : loop) {
            const Vec2 s = start_of(p, 1), e = start_of(p, -1);
            tiny += std::hypot(e[0] - s[0], e[1] - s[1]) < 0.001;
        }
        Arrangement a;
        for (std::size_t k = 0; k < loop.size(); ++k)
            a.order.push_back(static_cast<int>(k));
        std::shuffle(a.order.begin(), a.order.end(), random);
        for (std::size_t k = 0; k < loop.size(); ++k)
            a.flipped.push_back(unit(random) < 0.5);
        const std::vector<Piece> given = a.given(loop);
        const Oriented o = orient(1, 4, 4, {static_cast<int32_t>(given.size())}, given);
        SCOPED_TRACE(::testing::Message() << "polygon " << polygon);
        ASSERT_EQ(o.status, 0);
        ASSERT_TRUE(cyclic(o.orders, a.expected()));
    }
    EXPECT_GT(tiny, 0);
}

struct Refusal {
    const char* name;
    int32_t sense, nu, nv;
    std::vector<int32_t> counts;
    int32_t status;
};

TEST_F(Orientation, ArgumentChecks) {
    const std::vector<Piece> square = polygon(unit_square);
    const std::vector<Refusal> cases{
        {"sense 0", 0, 1, 1, {4}, 100},         {"NU -1", 1, -1, 1, {4}, 101},
        {"NV -1", 1, 1, -1, {4}, 102},          {"NL 0", 1, 1, 1, {}, 103},
        {"a piece count 0", 1, 1, 1, {0}, 104},
    };
    for (const Refusal& c : cases) {
        const Oriented o = orient(c.sense, c.nu, c.nv, c.counts, square);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.detail, 0) << c.name;
    }
    // NU = 0 passes the checks; no cell of the grid then holds a piece, so no vote comes.
    EXPECT_EQ(orient(1, 0, 1, {4}, square).status, 2);
}

TEST_F(Orientation, GapsAndCellsThatRefuseALoop) {
    // A border loop whose last side stops 0.2 short of the first: the outer-border case.
    const std::vector<Piece> border{line(1, 1, {0, 0}, {1, 0}), line(1, 1, {1, 0}, {1, 1}),
                                    line(1, 1, {1, 1}, {0, 1}), line(1, 1, {0, 1}, {0, 0.2})};
    const Oriented fallback = orient(1, 1, 1, {4}, border);
    EXPECT_EQ(fallback.status, 0);
    EXPECT_EQ(fallback.orders, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(fallback.parameter, -1.0);
    EXPECT_EQ(fallback.space, 0.0);

    // The same gap inside the cell.
    const std::vector<Piece> inner{
        line(1, 1, {0.2, 0.2}, {0.8, 0.2}), line(1, 1, {0.8, 0.2}, {0.8, 0.8}),
        line(1, 1, {0.8, 0.8}, {0.2, 0.8}), line(1, 1, {0.2, 0.8}, {0.2, 0.4})};
    EXPECT_EQ(orient(1, 1, 1, {4}, inner).status, 3);

    // A space triangle whose first 2D piece ends at u = 0 and the next starts at u = 1.
    const std::array<std::array<double, 3>, 3> a{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    auto side = [&](int k, Vec2 p, Vec2 q) {
        const auto& s = a[k];
        const auto& e = a[(k + 1) % 3];
        return Piece{equation(3, {s[0], s[1], s[2], e[0] - s[0], e[1] - s[1], e[2] - s[2]}),
                     line(1, 1, p, q).plane, 1, 1, 1};
    };
    const std::vector<Piece> seam{side(0, {0.5, 0.2}, {0, 0.5}), side(1, {1, 0.5}, {0.5, 0.8}),
                                  side(2, {0.5, 0.8}, {0.5, 0.2})};
    const Oriented exactly_one = orient(1, 1, 1, {3}, seam);
    EXPECT_EQ(exactly_one.status, 107);
    EXPECT_EQ(exactly_one.detail, 0);

    // Two pieces two columns apart, in the chaining and in the given order.
    const std::vector<Piece> apart{
        {equation(3, {0.5, 0.5, 0, 2, 0, 0}), line(1, 1, {0.5, 0.5}, {0.6, 0.5}).plane, 1, 1, 1},
        {equation(3, {2.5, 0.5, 0, -2, 0, 0}), line(3, 1, {0.6, 0.5}, {0.5, 0.5}).plane, 3, 1, 1}};
    EXPECT_EQ(orient(1, 3, 1, {2}, apart).status, 105);
}

TEST_F(Orientation, WorkMemoryMissing) {
    const std::vector<Piece> square = polygon(unit_square);
    db::set_memory_cap(db::bytes_in_use() + 16);
    const Oriented o = orient(1, 1, 1, {4}, square);
    db::set_memory_cap(0);
    EXPECT_EQ(o.status, 107);
    EXPECT_EQ(o.detail, 3);
}

TEST_F(Orientation, DiagnosticRecordsCountTheCallsOfTheKernelRun) {
    const std::vector<Piece> square = polygon(unit_square);
    set_debug(1);
    orient(1, 1, 1, {4}, square);
    orient(1, 1, 1, {4}, square);
    const auto r = records();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().code, 21);
    std::vector<double> calls;
    for (const auto& rec : r)
        if (rec.code == 21)
            calls.push_back(rec.values[1]);
    // Each test starts its own kernel, so the count starts again at 1.
    EXPECT_EQ(calls, (std::vector<double>{1, 2}));
    EXPECT_EQ(record_codes().back(), 18);
}

TEST_F(Orientation, ReversalOfSignedOrders) {
    std::vector<int32_t> odd{1, -2, 3}, even{1, 2};
    const int32_t three = 3, two = 2;
    voriex(&three, odd.data());
    voriex(&two, even.data());
    EXPECT_EQ(odd, (std::vector<int32_t>{-3, 2, -1}));
    EXPECT_EQ(even, (std::vector<int32_t>{-2, -1}));
}

TEST_F(Orientation, OuterBorderTest) {
    const double tol = 1e-8;
    auto test = [&](const std::vector<Piece>& pieces) {
        const std::vector<int32_t> t = table(pieces);
        const int32_t n = static_cast<int32_t>(pieces.size()), one = 1;
        int32_t st = -1;
        vgrtri(&tol, &n, &one, &one, t.data(), &st);
        return st;
    };
    EXPECT_EQ(test(polygon(unit_square)), 0);
    EXPECT_EQ(test({curve_piece(1, 1, {0, 0, 1, 0, 0, 0.1})}), 1);
    EXPECT_EQ(test({line(1, 1, {0, 0.2}, {0, 0.7})}), 0);
    EXPECT_EQ(test({line(1, 1, {0, 0}, {0, 1}), line(1, 1, {0, 1}, {0, 0})}), 1);
    // Ends within the tolerance of the border are taken on it.
    EXPECT_EQ(test({line(1, 1, {0.5e-8, 0}, {0, 1 - 0.5e-8})}), 0);
}

struct Measured {
    int32_t status = -1;
    double space, parameter;
};

Measured measure(const std::vector<Piece>& pieces, double space, double parameter) {
    const std::vector<int32_t> e = LoopTest::entries(pieces);
    const int32_t n = static_cast<int32_t>(pieces.size());
    std::vector<double> se(6 * pieces.size()), pe(4 * pieces.size());
    Measured m{-1, space, parameter};
    int32_t detail = 0;
    vorie3(&n, e.data(), se.data(), pe.data(), &m.space, &m.parameter, &detail, &m.status);
    return m;
}

TEST_F(Orientation, GapMeasureModes) {
    // A loop on a 2 x 1 grid, scaled by 2 in space: the crossing gap 0.03 is 0.06 in space.
    const std::vector<Piece> loop{
        line(1, 1, {0.5, 0.2}, {0.97, 0.2}, 2.0), line(2, 1, {0, 0.2}, {0.5, 0.2}, 2.0),
        line(2, 1, {0.5, 0.2}, {0.5, 0.8}, 2.0),  line(2, 1, {0.5, 0.8}, {0, 0.8}, 2.0),
        line(1, 1, {1, 0.8}, {0.5, 0.8}, 2.0),    line(1, 1, {0.5, 0.8}, {0.5, 0.2}, 2.0)};
    const Measured measured = measure(loop, -1.0, -1.0);
    EXPECT_EQ(measured.status, 0);
    EXPECT_NEAR(measured.space, 0.06, 1e-12);
    EXPECT_NEAR(measured.parameter, 0.03, 1e-12);
    const Measured met = measure(loop, 0.1, 0.05);
    EXPECT_EQ(met.status, 0);
    EXPECT_EQ(met.space, 0.1);
    EXPECT_EQ(met.parameter, 0.05);
    const Measured exceeded = measure(loop, 0.05, -1.0);
    EXPECT_EQ(exceeded.status, 2);
    EXPECT_EQ(exceeded.space, 0.05);
    EXPECT_NEAR(exceeded.parameter, 0.03, 1e-12);

    std::vector<Piece> apart = loop;
    apart[1].column = 3;
    EXPECT_EQ(measure(apart, -1.0, -1.0).status, 10);
}

TEST_F(Orientation, SeamPieceMetFromTheFarSideIsMeasuredTheOtherWay) {
    // A cylinder cell: u = 0 and u = 1 are one seam, so the seam piece's 3D curve is closed. Run
    // with sign -1 it starts at u = 1, one unit from the previous piece's end at u = 0.
    const Piece before = line(1, 1, {0.5, 0.5}, {0, 0.5});
    const int32_t seam_plane = line(1, 1, {0, 0.5}, {1, 0.5}).plane;
    const Piece closed{equation(3, {0, 0, 0, 0, 0, 0}), seam_plane, 1, 1, -1};
    const Piece open{line(1, 1, {0, 0.5}, {1, 0.5}).space, seam_plane, 1, 1, -1};
    // Flipped, the joint counts 0 and the closing joint (from u = 1 back to 0.5) 0.5.
    EXPECT_NEAR(measure({before, closed}, -1.0, -1.0).parameter, 0.5, 1e-12);
    EXPECT_NEAR(measure({before, open}, -1.0, -1.0).parameter, 1.0, 1e-12);
}

TEST_F(Orientation, ShortestPieceKeepsTheFirstOfEqualOnes) {
    const std::vector<Piece> pieces{line(1, 1, {0, 0}, {0.5, 0}), line(1, 1, {0.5, 0}, {1, 0}),
                                    curve_piece(1, 1, {0, 0, 1, 0, 0, 1})};
    const std::vector<int32_t> t = table(pieces);
    const int32_t n = 3;
    double ls = 0, lp = 0;
    int32_t ks = 0, kp = 0, detail = -1, st = -1;
    voriev(&n, t.data(), &ls, &lp, &ks, &kp, &detail, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(ls, 0.5, 1e-10);
    EXPECT_NEAR(lp, 0.5, 1e-10);
    EXPECT_EQ(ks, 1);
    EXPECT_EQ(kp, 1);
    const std::vector<int32_t> bad{pieces[0].plane, pieces[0].plane, 1, 1, 1};
    const int32_t one = 1;
    voriev(&one, bad.data(), &ls, &lp, &ks, &kp, &detail, &st);
    EXPECT_EQ(st, 107);
    EXPECT_EQ(detail, 1);
}

} // namespace
} // namespace qrk::test
