// The decompositions the minimum-distance driver keeps across searches: a search on a kept
// entity answers and reports as one that decomposes it, and neither a release that frees the
// entity nor a write to its records leaves the next search with the pieces it had.
#include "distance/kept_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "distance/distance_driver.h"
#include "pile/conversion_reads.h"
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
    static Search search(int32_t e1, int32_t e2, int32_t mode) {
        const std::array<double, 2> tol{1e-6, 1e-6};
        const double dmax = -1.0;
        const int32_t iopt = 0;
        Search s;
        vdsmg1(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &s.dmin, &s.lpt1, &s.lpt2, &s.lcod,
               &s.status);
        return s;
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

TEST_F(KeptPiecesTest, ARecordTakingAReleasedLabelIsDecomposedAfresh) {
    const int32_t point = point3({0, 0, 0});
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t near = segment_curve({-1, 1, 0}, {1, 1, 0});
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(search(point, near, 0).dmin, 1.0, 1e-12);
    ASSERT_EQ(pile::release_mark("KEPT"), 0);
    ASSERT_EQ(pile::push_mark("KEPT"), 0);
    const int32_t far = segment_curve({-1, 10, 0}, {1, 10, 0});
    ASSERT_EQ(far, near);
    for (int32_t mode : {0, 1})
        EXPECT_NEAR(search(point, far, mode).dmin, 10.0, 1e-12) << "mode " << mode;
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

TEST_F(KeptPiecesTest, AWriteToTheEntitysRecordsIsReadByTheNextSearch) {
    const int32_t crb = curve(3, {0, 0, 0, 1, 0, 0}, 0, 1);
    const int32_t point = point3({1.5, 0, 0});
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(search(point, crb, 0).dmin, 0.5, 1e-12);
    ASSERT_EQ(pile::write_real(int_of(crb, "IDEN_ASSO"), "FIN_PARAU", 0.5), 0);
    EXPECT_NEAR(search(point, crb, 0).dmin, 1.0, 1e-12);
}

} // namespace
} // namespace qrk::test
