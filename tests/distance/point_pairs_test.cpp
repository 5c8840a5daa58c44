// Point against point and point against curve piece: distances, codes, the records and images
// of the solutions, the checks, and the saved curve across a release.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "distance/pair_fixture.h"
#include "distance/point_pairs.h"
#include "eval/flush.h"
#include "pile/marks.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/vector.h"

namespace qrk::test {
namespace {

class PointPairTest : public PairTest {};

TEST_F(PointPairTest, PointPointBeyondTheBoundGivesTheDistanceAndNoList) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({0.6, 0.8, 0});
    const PairResult res = call(vdsu00, a, b, 2, {1e-6, 0.001}, 0.5);
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-15));
    EXPECT_EQ(res.l1, 0);
    EXPECT_EQ(res.l2, 0);
    EXPECT_EQ(res.lc, 0);
}

TEST_F(PointPairTest, EqualPointsGiveOneSolutionImagedOnTheirOwnCoordinates) {
    const int32_t a = pnt({1, 2, 3}), b = ept({1, 2, 3});
    const PairResult res = call(vdsu00, a, b);
    ASSERT_EQ(res.status, 0);
    EXPECT_EQ(res.d, 0.0);
    ASSERT_EQ(items(res.lc), std::vector<int32_t>{1});
    int32_t own_a = 0;
    ASSERT_EQ(pile::read_int(a, "IDEN_EQUA", &own_a), 0);
    for (const auto& [list, piece, own] : {std::tuple{res.l1, a, own_a}, {res.l2, b, b}}) {
        const auto points = items(list);
        ASSERT_EQ(points.size(), 1u);
        int32_t root = 0, equation = 0;
        EXPECT_EQ(image(points[0], &root, &equation), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(root, piece);
        EXPECT_EQ(equation, own);
    }
    const PairResult distance_only = call(vdsu00, a, b, 0);
    EXPECT_EQ(distance_only.status, 0);
    EXPECT_EQ(count(distance_only.lc), 1);
}

TEST_F(PointPairTest, PointPointStatuses) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({1, 0, 0}), flat = ept({1, 0});
    const int32_t seg = line({0, 0, 0}, {1, 0, 0});
    for (const auto& [p1, p2, mode, iopt, status] : {std::tuple{0, b, 2, 0, 1},
                                                     {a, b, 2, 2, 3},
                                                     {a, b, 2, -1, 2},
                                                     {a, b, 5, 0, 6},
                                                     {a, b, -1, 0, 6},
                                                     {a, flat, 2, 0, 4},
                                                     {a, seg, 2, 0, 5}}) {
        EXPECT_EQ(call(vdsu00, p1, p2, mode, {1e-6, 1e-3}, 1e30, iopt).status, status)
            << p1 << " " << p2 << " mode " << mode << " iopt " << iopt;
    }
    // The routines with saved state answer MODE 5 with 7.
    EXPECT_EQ(call(vdsu01, a, seg, 5).status, 7);
}

TEST_F(PointPairTest, PointBeyondASegmentEndGetsThatEnd) {
    const int32_t seg = line({0, 0, 0}, {1, 0, 0});
    for (const auto& [x, dist, t] :
         {std::tuple{2.0, 1.0, 1.0}, {0.5, 0.0, 0.5}, {-0.5, 0.5, 0.0}}) {
        const PairResult res = call(vdsu01, pnt({x, 0, 0}), seg);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, dist, 1e-12)) << x;
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{1}) << x;
        EXPECT_TRUE(near(image(items(res.l2)[0])[0], t, 1e-9)) << x;
    }
}

TEST_F(PointPairTest, PointAtEqualDistanceFromTwoArcsOfAParabolaGetsBoth) {
    // |(t, t^2) - (0, 1)|^2 = t^4 - t^2 + 1, least at t = +-1/sqrt(2), where it is 3/4.
    const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1.0, 1.0);
    const int32_t p = pnt({0, 1, 0});
    const PairResult res = call(vdsu01, parabola, p);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, std::sqrt(3.0) / 2.0, 1e-9));
    ASSERT_EQ(items(res.lc), (std::vector<int32_t>{1, 1}));
    const auto on_curve = items(res.l1), on_point = items(res.l2);
    EXPECT_TRUE(near(std::fabs(image(on_curve[0])[0]), 1.0 / std::sqrt(2.0), 1e-6));
    EXPECT_TRUE(near(image(on_curve[0])[0] + image(on_curve[1])[0], 0.0, 1e-6));
    EXPECT_EQ(on_point[0], on_point[1]);
    const auto x = coords(on_curve[1]);
    EXPECT_TRUE(near(x[1], x[0] * x[0], 1e-12));
}

TEST_F(PointPairTest, CurveReducedToAPointIsAContinuumAtItsStart) {
    const int32_t dot = curve(3, {1, 1, 0, 0, 0, 0}, 0.25, 0.75);
    const int32_t p = pnt({1, 1, 2});
    for (const auto& [p1, p2, code] : {std::tuple{dot, p, 2}, {p, dot, 3}}) {
        const PairResult res = call(vdsu01, p1, p2);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, 2.0, 1e-15));
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{code});
        EXPECT_EQ(image(items(p1 == dot ? res.l1 : res.l2)[0])[0], 0.25);
    }
    const PairResult distance_only = call(vdsu01, p, dot, 0);
    EXPECT_EQ(distance_only.lc, 0);
    EXPECT_TRUE(near(distance_only.d, 2.0, 1e-15));
}

TEST_F(PointPairTest, ABlockLargerThanTheSavedOneIsRefused) {
    // Four coordinates: more than the saved block holds per coefficient.
    const int32_t c4 = equation(4, {0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(call(vdsu01, pnt({0, 0, 0, 1}), c4).status, 500);
}

TEST_F(PointPairTest, ACurveWrittenAtAReleasedLabelIsReadAfresh) {
    const int32_t p = pnt({0, 0, 0});
    ASSERT_EQ(pile::push_mark("PAIRS"), 0);
    const int32_t first = segment<3>({0, 0, 1}, {1, 0, 1});
    EXPECT_TRUE(near(call(vdsu01, p, first).d, 1.0, 1e-12));
    ASSERT_EQ(pile::release_mark("PAIRS"), 0);
    const int32_t second = segment<3>({0, 0, 3}, {1, 0, 3});
    ASSERT_EQ(second, first);
    int32_t st = 0;
    sidini(&st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(call(vdsu01, p, second).d, 3.0, 1e-12));
    // The reset itself needs no labels.
    EXPECT_EQ(call(vdsu01, 0, 0, -1).status, 0);
}

// What a search hands the point routines (the point pieces it keeps, a kept curve's block, the
// image records of each piece) gives what they answer reading the pieces: the distance, codes,
// points and images, the points handed back as the lists hold them. The image records of a point
// piece serve all its pairs; a kept point of another label is read again in its place.
TEST_F(PointPairTest, WhatTheSearchKeepsGivesWhatTheRoutinesRead) {
    // The parabola (t, t^2) turned by 30 degrees in the plane z = 0.5, reversed, over [-1, 0.8]:
    // from its axis point at height 1 the feet lie at t = +-1/sqrt(2), at sqrt(3/4), the ends
    // beyond the band.
    const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
    const int32_t parabola = curve(3, {0, 0, 0.5, c, s, 0, -s, c, 0}, -1.0, 0.8, -1);
    const int32_t p = pnt({-s, c, 0.5}), q = pnt({-s + 0.3, c - 0.4, 0.5});
    distance::pairs::CurvePiece block;
    ASSERT_EQ(distance::pairs::read_curve(parabola, &block), 0);
    distance::pairs::PointPiece kept_p, kept_q;
    distance::pairs::PieceRecords on_p, on_q, on_curve;
    distance::pairs::WrittenPoints written;
    const auto kept_call = [&](bool curve_pair, int32_t p1, int32_t p2,
                               std::array<distance::pairs::PointPiece*, 2> points,
                               std::array<distance::pairs::PieceRecords*, 2> records) {
        distance::PairKinds known{curve_pair && p1 == parabola ? 1 : 0, 3,       points,
                                  curve_pair ? &block : nullptr,        records, &written};
        PairResult res;
        const int32_t iopt = 0, mode = 2;
        const double r = 1e30, tol[2] = {1e-6, 1e-3};
        (curve_pair ? distance::point_curve_of_kinds : distance::point_point_of_kinds)(
            known, &p1, &p2, tol, &r, &iopt, &mode, &res.d, &res.l1, &res.l2, &res.lc, &res.status);
        return res;
    };
    // Each solution's code, then on each side its coordinates and its image's root and values.
    const auto answer = [&](const PairResult& res) {
        std::vector<double> out{res.d};
        for (const int32_t code : items(res.lc))
            out.push_back(code);
        for (const int32_t list : {res.l1, res.l2})
            for (const int32_t point : items(list)) {
                const auto x = coords(point);
                out.insert(out.end(), x.begin(), x.end());
                int32_t root = 0;
                const auto at = image(point, &root);
                out.push_back(root);
                out.insert(out.end(), at.begin(), at.end());
            }
        return out;
    };
    const auto image_of = [](int32_t point) {
        int32_t img = 0;
        EXPECT_EQ(pile::read_int(point, "IDEN_IMA1", &img), 0);
        return img;
    };
    const PairResult read_pq = call(vdsu00, p, q);
    const PairResult kept_pq = kept_call(false, p, q, {&kept_p, &kept_q}, {&on_p, &on_q});
    ASSERT_EQ(kept_pq.status, 0);
    EXPECT_NEAR(kept_pq.d, 0.5, 1e-15);
    EXPECT_EQ(answer(kept_pq), answer(read_pq));
    EXPECT_EQ(kept_p.label, p);
    EXPECT_EQ(kept_q.label, q);
    for (const auto& [k, list] : {std::pair{0, kept_pq.l1}, {1, kept_pq.l2}})
        EXPECT_EQ(std::vector<int32_t>(written.points[k].begin(), written.points[k].end()),
                  items(list));
    // Both orders of the curve pair, the point kept from the first pair.
    for (const bool curve_first : {true, false}) {
        SCOPED_TRACE(curve_first ? "curve first" : "point first");
        const int32_t p1 = curve_first ? parabola : p, p2 = curve_first ? p : parabola;
        const PairResult read = call(vdsu01, p1, p2);
        const PairResult kept =
            curve_first ? kept_call(true, p1, p2, {nullptr, &kept_p}, {&on_curve, &on_p})
                        : kept_call(true, p1, p2, {&kept_p, nullptr}, {&on_p, &on_curve});
        ASSERT_EQ(kept.status, 0);
        EXPECT_NEAR(kept.d, std::sqrt(0.75), 1e-12);
        EXPECT_EQ(answer(kept), answer(read));
        const auto on_point = items(curve_first ? kept.l2 : kept.l1);
        ASSERT_EQ(on_point.size(), 2u);
        EXPECT_EQ(image_of(on_point[0]), image_of(items(kept_pq.l1)[0]));
        EXPECT_EQ(written.points[curve_first ? 0 : 1].size(), 2u);
    }
    // A point kept under another label is read, and kept in its place.
    const PairResult again = kept_call(false, q, p, {&kept_p, &kept_q}, {&on_q, &on_p});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(answer(again), answer(call(vdsu00, q, p)));
    EXPECT_EQ(kept_p.label, q);
    EXPECT_EQ(kept_q.label, p);
}

// An end of the curve that a point pair has written against the same point, no nearer, is
// counted in the distance but not written again; an end elsewhere by one unit in the last place,
// written farther, or against another point is written. On the parabola (t, t^2) turned by 30
// degrees in the plane z = 0.5, reversed, over [-1, 0.8], from half a unit beyond its end along
// the tangent there: the end at distance 0.5 is the only solution.
TEST_F(PointPairTest, AnEndAPointPairWroteIsCountedButNotWrittenAgain) {
    const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
    const int32_t parabola = curve(3, {0, 0, 0.5, c, s, 0, -s, c, 0}, -1.0, 0.8, -1);
    distance::pairs::CurvePiece block;
    ASSERT_EQ(distance::pairs::read_curve(parabola, &block), 0);
    std::array<double, 3> end{};
    const double t = 0.8;
    mpocrb(&block.d, &block.n, block.c.data(), &block.d, &t, end.data());
    const double tx = c - 1.6 * s, ty = s + 1.6 * c, tangent = std::hypot(tx, ty);
    const int32_t p = pnt({end[0] + 0.5 * tx / tangent, end[1] + 0.5 * ty / tangent, 0.5});
    const int32_t other = pnt({0, 0, 0});
    const std::vector<double> at = coords(p);
    double d = 0.0;
    const int32_t three = 3;
    dsptpt(&three, end.data(), at.data(), &d);
    ASSERT_NEAR(d, 0.5, 1e-14);
    std::array<double, 3> moved = end;
    moved[0] = std::nextafter(moved[0], 2.0);
    struct Case {
        const char* name;
        distance::WrittenEnd end;
        bool written;
    };
    const Case cases[] = {
        {"the end", {p, end, d}, false},
        {"the end, written farther", {p, end, std::nextafter(d, 1.0)}, true},
        {"next to the end", {p, moved, d}, true},
        {"another point", {other, end, d}, true},
    };
    for (const bool curve_first : {true, false})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (curve_first ? ", curve first" : ", point first"));
            const int32_t p1 = curve_first ? parabola : p, p2 = curve_first ? p : parabola;
            distance::pairs::WrittenPoints written;
            distance::PairKinds known{curve_first ? 1 : 0, 3, {}, &block, {}, &written};
            known.ends = {&k.end, 1};
            PairResult res;
            const int32_t iopt = 0, mode = 2;
            const double r = 1e30, tol[2] = {1e-6, 1e-3};
            distance::point_curve_of_kinds(known, &p1, &p2, tol, &r, &iopt, &mode, &res.d, &res.l1,
                                           &res.l2, &res.lc, &res.status);
            ASSERT_EQ(res.status, 0);
            EXPECT_EQ(res.d, d);
            if (!k.written) {
                EXPECT_EQ(res.l1, 0);
                EXPECT_EQ(res.l2, 0);
                EXPECT_EQ(res.lc, 0);
                EXPECT_TRUE(written.points[0].empty());
                continue;
            }
            ASSERT_EQ(items(res.lc), std::vector<int32_t>{1});
            const int32_t on_curve = items(curve_first ? res.l1 : res.l2)[0];
            EXPECT_EQ(coords(on_curve), std::vector<double>(end.begin(), end.end()));
            EXPECT_NEAR(image(on_curve)[0], t, 1e-15);
        }
}

// A pile that cannot grow stops a pair's writing at the record that does not fit: that record's
// writer is reported with 2 and the routine with 500. The records of vdsu00 in MODE 2, in the
// order written, with their headers: per point HNL 8, IMG 12, LIM 12 and PNT 20 bytes, then three
// LST of 8.
TEST_F(PointPairTest, APileThatCannotGrowStopsTheWritingAtItsRecordWithItsWritersReport) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({0.3, 0.4, 0});
    const int32_t before = pile::top();
    ASSERT_EQ(call(vdsu00, a, b).status, 0);
    ASSERT_EQ(pile::top() - before, 128);
    using Case = std::tuple<int32_t, const char*>;
    for (const auto& [room, writer] :
         {Case{0, "VWRHNL"}, Case{8, "VWRIMG"}, Case{20, "VWRLIM"}, Case{32, "VWRPNT"},
          Case{60, "VWRIMG"}, Case{104, "VWRLST"}, Case{120, "VWRLST"}}) {
        SCOPED_TRACE(room);
        ASSERT_EQ(pile::push_mark("FULL"), 0);
        // A filler record leaves room bytes under the block's end.
        const int32_t filler = pile::allocated_size() - pile::top() - 4 - room;
        ASSERT_GT(filler, 0);
        const std::vector<std::byte> bytes(static_cast<std::size_t>(filler));
        int32_t label = 0;
        vlwrec(&filler, bytes.data(), &label);
        ASSERT_GT(label, 0);
        db::clear_message_trace();
        db::set_memory_cap(db::bytes_in_use());
        const PairResult res = call(vdsu00, a, b);
        db::set_memory_cap(0);
        EXPECT_EQ(res.status, 500);
        const auto trace = db::message_trace();
        ASSERT_GE(trace.size(), 2u);
        EXPECT_EQ(trace.back().name, "VDSU00");
        EXPECT_EQ(trace.back().status, 500);
        const std::string_view name = writer;
        const bool reported = std::any_of(trace.begin(), trace.end(), [&](const auto& m) {
            return m.name == name && m.status == 2;
        });
        EXPECT_TRUE(reported) << writer;
        ASSERT_EQ(pile::release_mark("FULL"), 0);
    }
}

} // namespace
} // namespace qrk::test
