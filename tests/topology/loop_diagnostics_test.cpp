// Diagnostics of trimming loops: the records of both modes with the gaps they carry, the
// refused mode, and a loop whose cells are not neighbours.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "loop_fixture.h"

namespace qrk::test {
namespace {

// Runs the loop diagnostics on two fixed loops with known gaps and compares the records they print
// with values worked out by hand. SetUp builds the ten pieces, describe passes them to vobldb in a
// given mode, and records() returns what was written. The debug level has to be set before
// describe is called. The last test calls vdscfr directly to see the gaps it returns on failure.
class Diagnostics : public LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        // Loop 1: a square of cell (1, 1) whose last side stops 0.05 short of the first.
        loops_ = {line(1, 1, {0.2, 0.2}, {0.8, 0.2}), line(1, 1, {0.8, 0.2}, {0.8, 0.8}),
                  line(1, 1, {0.8, 0.8}, {0.2, 0.8}), line(1, 1, {0.2, 0.8}, {0.2, 0.25})};
        // Loop 2: across cells 1 and 2, 4 times larger in space, crossing with a gap of 0.03.
        const double s = 4.0;
        // Scaled by 4, the parameter gap of 0.03 between u = 0.97 and the side of cell 2 becomes
        // 0.12 in space.
        for (const Piece& p :
             {line(1, 1, {0.5, 0.2}, {0.97, 0.2}, s), line(2, 1, {0, 0.2}, {0.5, 0.2}, s),
              line(2, 1, {0.5, 0.2}, {0.5, 0.8}, s), line(2, 1, {0.5, 0.8}, {0, 0.8}, s),
              line(1, 1, {1, 0.8}, {0.5, 0.8}, s), line(1, 1, {0.5, 0.8}, {0.5, 0.2}, s)})
            loops_.push_back(p);
    }

    int32_t describe(int32_t mode) {
        const std::vector<int32_t> t = table(loops_);
        // The counts split the ten pieces in order: the first 4 are loop 1, the next 6 loop 2.
        const std::vector<int32_t> counts{4, 6};
        const int32_t nu = 2, nv = 1, nl = 2, orientation = 1;
        const double space = 0.0, tolerance = 0.0;
        int32_t st = -1;
        vobldb(&mode, &space, &tolerance, &orientation, &nu, &nv, nullptr, nullptr, &nl,
               counts.data(), t.data(), nullptr, &st);
        return st;
    }

    std::vector<Piece> loops_;
};

void expect_values(const DiagnosticRecord& r, int32_t code, const std::vector<double>& values) {
    EXPECT_EQ(r.code, code);
    // Stops this helper before the loop could index past the shorter list.
    ASSERT_EQ(r.values.size(), values.size()) << "record " << code;
    for (std::size_t k = 0; k < values.size(); ++k)
        // Lengths come from a quadrature to 1e-10 relative.
        EXPECT_NEAR(r.values[k], values[k], 1e-9) << "record " << code << " value " << k;
}

TEST_F(Diagnostics, AllLoopsTogetherWithTheirTracingOff) {
    set_debug(2);
    EXPECT_EQ(describe(1), 0);
    const auto r = records();
    ASSERT_EQ(r.size(), 2u);
    expect_values(r[0], -21, {0.0, 0, 2, 2, 1});
    // The two largest gaps come from different loops: 0.05 in the parameters from loop 1, 0.12 in
    // space from loop 2.
    expect_values(r[1], -8, {0.05, 0.12, 2, 10});
    const std::string text = out_.str();
    EXPECT_NE(text.find("VOBLDB"), std::string::npos);
    EXPECT_EQ(text.find("VDSCFR"), std::string::npos);
    // The level is 2 again after the call, even though no VDSCFR trace was printed.
    EXPECT_EQ(nfndeb(), 2);
}

TEST_F(Diagnostics, EachLoopInTurn) {
    set_debug(1);
    EXPECT_EQ(describe(2), 0);
    const auto r = records();
    ASSERT_EQ(r.size(), 6u);
    expect_values(r[0], 22, {0.0, 1, 2, 4});
    // The shortest piece is the fourth, from 0.8 down to 0.25, in space and parameters alike.
    expect_values(r[1], 18, {0.55, 0.55, 4, 4});
    expect_values(r[2], -47, {0.05, 0.05, 0});
    expect_values(r[3], 22, {0.0, 2, 2, 6});
    // Here the first piece is shortest: 0.97 - 0.5 = 0.47 in the parameters, 4 times that in
    // space.
    expect_values(r[4], 18, {1.88, 0.47, 1, 1});
    expect_values(r[5], -47, {0.03, 0.12, 0});
}

TEST_F(Diagnostics, OtherModesAreRefused) {
    set_debug(1);
    EXPECT_EQ(describe(3), 1);
    EXPECT_TRUE(records().empty());
}

TEST_F(Diagnostics, LoopInCellsTwoColumnsApartKeepsTheEarlierGaps) {
    std::vector<Piece> pieces = loops_;
    // Indices 4 and 5 are the first two pieces of loop 2. The loop still ends in column 1, so
    // closing it would jump from column 1 to column 3.
    pieces[5].column = 3;
    pieces[4].column = 3;
    const std::vector<int32_t> t = table(pieces);
    const std::vector<int32_t> counts{4, 6};
    const int32_t nl = 2;
    double parameter = -1, space = -1;
    std::array<int32_t, 4> pairs{1, 1, 1, 1};
    int32_t st = -1;
    vdscfr(&nl, counts.data(), t.data(), &parameter, &space, pairs.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_NEAR(parameter, 0.05, 1e-12);
    // Only loop 1's gap is reported; the 0.12 of loop 2 does not appear.
    EXPECT_NEAR(space, 0.05, 1e-12);
    EXPECT_EQ(pairs, (std::array<int32_t, 4>{0, 0, 0, 0}));
}

} // namespace
} // namespace qrk::test
