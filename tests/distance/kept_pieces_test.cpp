// The decompositions the minimum-distance driver keeps across searches: a search on a kept
// entity answers and reports as one that decomposes it, and neither a release that frees the
// entity nor a write to its records leaves the next search with the pieces it had.
#include "distance/kept_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "distance/distance_driver.h"
#include "distance_fixture.h"
#include "eval/flush.h"
#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/marks.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

struct Search {
    int32_t status = -1;
    double dmin = -1.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0;
};

class KeptPiecesTest : public VolumeTest {
  protected:
    static Search search(int32_t e1, int32_t e2, int32_t mode, bool arcs = true) {
        const std::array<double, 2> tol{1e-6, 1e-6};
        const double dmax = -1.0;
        const int32_t iopt = 0;
        Search s;
        (arcs ? vdsmg1 : vdsmg2)(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &s.dmin, &s.lpt1,
                                 &s.lpt2, &s.lcod, &s.status);
        return s;
    }
    // Everything a search with images answers but the labels it made: the distance, then per
    // solution its code and, on each operand, the point and each of its images (root, ranks and
    // equation).
    std::string answer(const Search& s) {
        std::string out;
        const auto put = [&out](double v) {
            char text[32];
            std::snprintf(text, sizeof text, " %.17g", v);
            out += text;
        };
        out += "status " + std::to_string(s.status) + " dmin";
        put(s.dmin);
        const std::vector<int32_t> codes = members(s.lcod);
        const std::array<std::vector<int32_t>, 2> points{members(s.lpt1), members(s.lpt2)};
        for (std::size_t k = 0; k < codes.size(); ++k) {
            out += "\ncode " + std::to_string(codes[k]);
            for (const auto& side : points) {
                out += "\n  at";
                for (const double x : point_of(side.at(k)))
                    put(x);
                int32_t image = int_of(side[k], "IDEN_IMA1");
                eval::Tag tag;
                EXPECT_EQ(eval::read_tag(image, tag), 0);
                const std::vector<int32_t> images =
                    tag.is("LST") ? members(image) : std::vector<int32_t>{image};
                for (const int32_t m : images) {
                    const auto [root, ranks] = hierarchy_of(m);
                    out += "\n  image on " + std::to_string(root) + " ranks";
                    for (const int32_t r : ranks)
                        out += " " + std::to_string(r);
                    out += " at";
                    for (const double x : point_of(int_of(m, "IDEN_EQUA")))
                        put(x);
                }
            }
        }
        return out;
    }
    // The coordinates of the points of a solution list, in order.
    std::vector<double> coordinates(int32_t list) {
        std::vector<double> all;
        const int32_t n = int_of(list, "NBR_CONST");
        for (int32_t k = 1; k <= n; ++k) {
            int32_t point = 0;
            EXPECT_EQ(pile::read_constituents(list, k, 1, &point), 0);
            std::vector<double> x;
            EXPECT_EQ(pile::read_point_equation(point, &x), 0);
            all.insert(all.end(), x.begin(), x.end());
        }
        return all;
    }
    // The segment from p to q as a composite of one curve.
    int32_t segment_curve(const P3& p, const P3& q) {
        return composite(
            {0, 1}, {curve(3, {p[0], p[1], p[2], q[0] - p[0], q[1] - p[1], q[2] - p[2]}, 0, 1)});
    }
};

TEST_F(KeptPiecesTest, AKeptEntityAnswersAndReportsAsItsDecomposition) {
    struct Case {
        int32_t entity, point;
        double distance;
    };
    // The parabola (t, t^2, 0) over [-1, 1] in two halves, from (0, 1, 0): feet at t^2 = 1/2.
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t parabola = composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    // The bowl (u, v, u^2 + v^2) in two patches meeting at u = 0, from (0, 0, -1): its vertex.
    const std::vector<double> q{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    const int32_t bowl = grid(
        {-1, 0, 1}, {-1, 1}, {patch(3, 3, 3, q, {-1, 0, -1, 1}), patch(3, 3, 3, q, {0, 1, -1, 1})});
    for (const Case& k : {Case{parabola, point3({0, 1, 0}), std::sqrt(0.75)},
                          Case{bowl, point3({0, 0, -1}), 1.0}}) {
        // The first search stores the pieces' lengths in them, a change the next one reads afresh.
        ASSERT_EQ(search(k.point, k.entity, 1).status, 0);
        std::vector<Search> runs;
        std::vector<std::vector<db::MessageReport>> traces;
        for (int r = 0; r < 2; ++r) {
            db::clear_message_trace();
            runs.push_back(search(k.point, k.entity, 1));
            traces.push_back(db::message_trace());
            ASSERT_EQ(runs.back().status, 0);
            EXPECT_GE(distance::kept_piece_entries(), 1u) << "run " << r;
        }
        EXPECT_NEAR(runs[0].dmin, k.distance, 1e-9);
        EXPECT_EQ(std::memcmp(&runs[0].dmin, &runs[1].dmin, sizeof(double)), 0);
        EXPECT_EQ(int_of(runs[0].lcod, "NBR_CONST"), int_of(runs[1].lcod, "NBR_CONST"));
        EXPECT_EQ(coordinates(runs[0].lpt2), coordinates(runs[1].lpt2));
        ASSERT_EQ(traces[0].size(), traces[1].size());
        for (std::size_t r = 0; r < traces[0].size(); ++r) {
            EXPECT_EQ(traces[0][r].name, traces[1][r].name) << r;
            EXPECT_EQ(traces[0][r].status, traces[1][r].status) << r;
        }
    }
    // The entities' pieces; a lone point is its own piece and is not kept.
    EXPECT_EQ(distance::kept_piece_entries(), 2u);
}

// With images the pieces of an entity of curves are kept apart, its end points written when a
// pair needs them: searches on the kept pieces give the images, codes and order of solutions
// that the decomposition gives, on curves tilted, over non-unit domains, meeting at a corner
// (a point there carries the images of both curves), in a list of composites, one reversed, and
// a point nearest both ends of a curve (its pairs with the curve and each end share its images).
TEST_F(KeptPiecesTest, WithImagesAKeptEntityAnswersAsItsDecomposition) {
    // A turn of 30 degrees about z, then of 40 about x.
    const double a = 0.5235987755982988, b = 0.6981317007977318;
    const auto turned = [&](const P3& p) {
        const P3 q{std::cos(a) * p[0] - std::sin(a) * p[1], std::sin(a) * p[0] + std::cos(a) * p[1],
                   p[2]};
        return P3{q[0], std::cos(b) * q[1] - std::sin(b) * q[2],
                  std::sin(b) * q[1] + std::cos(b) * q[2]};
    };
    // The parabola (t, t^2, 0) turned, its coefficients in t, over [lo, hi].
    const auto parabola = [&](double lo, double hi, int32_t orientation = 1) {
        const P3 x = turned({1, 0, 0}), y = turned({0, 1, 0});
        return curve(3, {0, 0, 0, x[0], x[1], x[2], y[0], y[1], y[2]}, lo, hi, orientation);
    };
    const auto line = [&](const P3& p, const P3& q) {
        const P3 s = turned(p), e = turned(q);
        return curve(3, {s[0], s[1], s[2], e[0] - s[0], e[1] - s[1], e[2] - s[2]}, 0, 1);
    };
    struct Case {
        const char* name;
        int32_t e1, e2;
        double distance; // < 0: not checked
    };
    // From (0, 1, 0) the parabola's feet are at t^2 = 1/2, in its first and last pieces.
    const int32_t three =
        composite({-1, -0.5, 0.5, 1}, {parabola(-1, -0.5), parabola(-0.5, 0.5), parabola(0.5, 1)});
    const int32_t corner =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0})});
    const int32_t nested = list({composite({-1, 0}, {parabola(-1, 0)}),
                                 composite({0, 2, 3}, {parabola(0, 0.5), parabola(0.5, 1)})});
    const int32_t reversed = composite({-1, 0, 1}, {parabola(-1, 0), parabola(0, 1, -1)});
    const int32_t across = composite({0, 1}, {line({-2, 0.5, 0.3}, {2, 0.5, 0.3})});
    // From (0, 3, 0) the least of t^2 + (t^2 - 3)^2 over [-1, 1] is 5, at both ends.
    const int32_t cup = composite({-1, 1}, {parabola(-1, 1)});
    const double sqrt_half = std::sqrt(0.5);
    const std::vector<Case> cases{
        {"three pieces", point3(turned({0, 1, 0})), three, std::sqrt(0.75)},
        {"operand 2 first", three, point3(turned({0, 1, 0})), std::sqrt(0.75)},
        {"corner", point3(turned({2, -1, 0})), corner, std::sqrt(2.0)},
        {"nested", point3(turned({0, 1, 0})), nested, std::sqrt(0.75)},
        {"reversed", point3(turned({0, 1, 0})), reversed, std::sqrt(0.75)},
        // At the end of the reversed piece, and at the vertex where nested's lists meet.
        {"reversed end", point3(turned({2, 1, 0})), reversed, 1.0},
        {"nested junction", point3(turned({0, -1, 0})), nested, 1.0},
        {"reversed junction", point3(turned({0, -1, 0})), reversed, 1.0},
        {"two curves", three, across, std::hypot(0.5 - sqrt_half * sqrt_half, 0.3)},
        {"ends", corner, point3(turned({0, 0, 0})), 0.0},
        {"itself", across, across, 0.0},
        {"both ends", point3(turned({0, 3, 0})), cup, std::sqrt(5.0)},
        {"both ends, operand 2", cup, point3(turned({0, 3, 0})), std::sqrt(5.0)},
    };
    for (const bool arcs : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (arcs ? " vdsmg1" : " vdsmg2"));
            ASSERT_EQ(eval::flush_operation(), 0);
            std::string fresh;
            {
                // Nothing is kept at a debug level.
                const DebugLevel debug(2);
                fresh = answer(search(c.e1, c.e2, 2, arcs));
            }
            if (c.distance >= 0.0) {
                EXPECT_NEAR(search(c.e1, c.e2, 0).dmin, c.distance, 1e-9);
            }
            // The first reads the pieces and keeps them, the others take them.
            for (int run = 0; run < 3; ++run)
                EXPECT_EQ(answer(search(c.e1, c.e2, 2, arcs)), fresh) << "run " << run;
        }
    EXPECT_GE(distance::kept_piece_entries(), 1u);
}

TEST_F(KeptPiecesTest, ARecordTakingAReleasedLabelIsDecomposedAfresh) {
    const int32_t point = point3({0, 0, 0});
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t near = segment_curve({-1, 1, 0}, {1, 1, 0});
    for (int32_t mode : {0, 2, 0, 2})
        EXPECT_NEAR(search(point, near, mode).dmin, 1.0, 1e-12);
    ASSERT_EQ(pile::release_mark("KEPT"), 0);
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t far = segment_curve({-1, 10, 0}, {1, 10, 0});
    ASSERT_EQ(far, near);
    for (int32_t mode : {0, 1, 2}) {
        const Search s = search(point, far, mode);
        EXPECT_NEAR(s.dmin, 10.0, 1e-12) << "mode " << mode;
        if (mode == 2) {
            ASSERT_EQ(members(s.lpt2).size(), 1u);
            EXPECT_TRUE(same_point(point_of(members(s.lpt2)[0]), {0, 10, 0}, 1e-12));
        }
    }
    ASSERT_EQ(pile::release_mark("KEPT"), 0);
}

// The same records made again after a release (an operand converted at each call) replay the
// first reading, its stored lengths and its reports; other bytes at the same labels, a record
// changed under the same labels, or fewer records left under the top are read afresh.
TEST_F(KeptPiecesTest, RecordsMadeAgainWithTheSameBytesReplayTheirReading) {
    const int32_t point = point3({0, 0, 0});
    struct Run {
        Search s;
        std::vector<db::MessageReport> trace;
        double length = -1.0;
    };
    const auto run = [&](const P3& p, const P3& q, int32_t* crb) {
        EXPECT_EQ(pile::push_mark("KEPT"), 0);
        const int32_t c = segment_curve(p, q);
        EXPECT_EQ(pile::read_constituents(c, 1, 1, crb), 0);
        db::clear_message_trace();
        Run r;
        r.s = search(point, c, 0);
        r.trace = db::message_trace();
        EXPECT_EQ(pile::read_real(int_of(*crb, "IDEN_ASSO"), "DBL__LONG", &r.length), 0);
        EXPECT_EQ(pile::release_mark("KEPT"), 0);
        return r;
    };
    int32_t crb = 0, again = 0;
    const Run first = run({-1, 1, 0}, {1, 1, 0}, &crb);
    EXPECT_NEAR(first.s.dmin, 1.0, 1e-12);
    EXPECT_NEAR(first.length, 2.0, 1e-12);
    const uint64_t replayed = distance::piece_readings_replayed();
    const Run second = run({-1, 1, 0}, {1, 1, 0}, &again);
    ASSERT_EQ(again, crb);
    EXPECT_EQ(distance::piece_readings_replayed(), replayed + 1);
    EXPECT_EQ(std::memcmp(&first.s.dmin, &second.s.dmin, sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(&first.length, &second.length, sizeof(double)), 0)
        << "the stored length is written again";
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (std::size_t r = 0; r < first.trace.size(); ++r) {
        EXPECT_EQ(first.trace[r].name, second.trace[r].name) << r;
        EXPECT_EQ(first.trace[r].status, second.trace[r].status) << r;
    }
    // Other coordinates at the same labels.
    const Run moved = run({-1, 3, 0}, {1, 3, 0}, &again);
    ASSERT_EQ(again, crb);
    EXPECT_NEAR(moved.s.dmin, 3.0, 1e-12);
    // The same bytes with a record changed after they were made, under the same labels.
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t c = segment_curve({-1, 1, 0}, {1, 1, 0});
    ASSERT_EQ(pile::write_real(int_of(crb, "IDEN_ASSO"), "FIN_PARAU", 0.25), 0);
    const uint64_t before_change = distance::piece_readings_replayed();
    EXPECT_NEAR(search(point, c, 0).dmin, std::hypot(0.5, 1.0), 1e-12);
    EXPECT_EQ(distance::piece_readings_replayed(), before_change);
    ASSERT_EQ(pile::release_mark("KEPT"), 0);
    // The label named again, its records no longer all under the top: a point there instead.
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t other = point3({0, 0, 4});
    EXPECT_NEAR(search(point, other, 0).dmin, 4.0, 1e-12);
    ASSERT_EQ(pile::release_mark("KEPT"), 0);
}

// With images too: a composite made again with the same bytes replays its reading and gives
// the same answer; at other coordinates under the same labels it is read afresh.
TEST_F(KeptPiecesTest, WithImagesRecordsMadeAgainReplayTheirReading) {
    const int32_t point = point3({0.5, 0, 0});
    const auto run = [&](double h, int32_t* made) {
        EXPECT_EQ(pile::push_mark("KEPT"), 0);
        *made = composite({0, 1, 2},
                          {curve(3, {0, h, 0, 1, 0, 0}, 0, 1), curve(3, {1, h, 0, 0, 1, 0}, 0, 1)});
        const std::string a = answer(search(point, *made, 2, false));
        EXPECT_EQ(pile::release_mark("KEPT"), 0);
        return a;
    };
    int32_t first = 0, again = 0;
    const std::string fresh = run(1, &first);
    const uint64_t replayed = distance::piece_readings_replayed();
    EXPECT_EQ(run(1, &again), fresh);
    ASSERT_EQ(again, first);
    EXPECT_EQ(distance::piece_readings_replayed(), replayed + 1);
    // Lower by 0.75: the foot on the first curve at parameter 0.5, at distance 0.25.
    const std::string moved = run(0.25, &again);
    ASSERT_EQ(again, first);
    EXPECT_NE(moved, fresh);
    EXPECT_NE(moved.find("dmin 0.25"), std::string::npos) << moved;
    EXPECT_NE(moved.find("ranks 1 at 0.5"), std::string::npos) << moved;
}

TEST_F(KeptPiecesTest, AWriteToTheEntitysRecordsIsReadByTheNextSearch) {
    for (const int32_t mode : {0, 2}) {
        const int32_t crb = curve(3, {0, 0, 0, 1, 0, 0}, 0, 1);
        const int32_t point = point3({1.5, 0, 0});
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(search(point, crb, mode).dmin, 0.5, 1e-12);
        ASSERT_EQ(pile::write_real(int_of(crb, "IDEN_ASSO"), "FIN_PARAU", 0.5), 0);
        const Search s = search(point, crb, mode);
        EXPECT_NEAR(s.dmin, 1.0, 1e-12) << "mode " << mode;
        if (mode == 2) {
            // The end point at the new upper limit, its image the parameter there.
            ASSERT_EQ(members(s.lpt2).size(), 1u);
            const int32_t image = int_of(members(s.lpt2)[0], "IDEN_IMA1");
            EXPECT_EQ(point_of(int_of(image, "IDEN_EQUA")), std::vector<double>{0.5});
        }
    }
}

} // namespace
} // namespace qrk::test
