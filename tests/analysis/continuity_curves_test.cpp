// Continuity at the joints of composite curves and of database aggregate curves.
#include "analysis/continuity_curves.h"

#include "analysis/continuity_fixture.h"
#include "platform/database/attributes.h"

namespace qrk::test {
namespace {

// Joins straight segments into curves, runs the continuity computation over their inner joints and
// compares the codes, joint parameters, worst value and status with those the geometry implies.
// For an aggregate, run makes the call, then attribute and array read back from the same label
// what that call stored. Those reads therefore have to follow run, and a stored value of -1 means
// nothing was written for that kind.
class JointContinuity : public ContinuityTest {
  protected:
    static int32_t attribute(int32_t label, int32_t attr) {
        int32_t value = 0;
        wriattc(label, attr, &value);
        return value;
    }
    static std::vector<int32_t> array(int32_t label, int32_t attr, int32_t n) {
        std::vector<int32_t> values(static_cast<std::size_t>(n));
        // Positions in the stored array count from 1, so this reads its first n values, one per
        // joint.
        const int32_t start = 1;
        wriaat(&label, &attr, &start, &n, values.data());
        return values;
    }
    struct Outcome {
        int32_t status;
        int32_t worst;
        std::vector<int32_t> codes;
        std::vector<double> parameters;
    };
    static Outcome run(int32_t aggregate, int32_t kind) {
        // Only inner joints count: three segments over 0, 1, 2, 3 give n = 2, with joints at 1 and
        // 2.
        const int32_t n = wdnsizc(aggregate) - 1;
        Outcome o{0, 0, std::vector<int32_t>(static_cast<std::size_t>(n)),
                  std::vector<double>(static_cast<std::size_t>(n))};
        scrcty(&aggregate, &kind, &n, o.codes.data(), o.parameters.data(), &o.worst, &o.status);
        return o;
    }
};

TEST_F(JointContinuity, StraightJointsAreG2AndWrittenOnTheAggregate) {
    const int32_t curve = aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0}),
                                     segment({2, 0, 0}, {4, 0, 0})},
                                    {0.0, 1.0, 2.0, 3.0});
    const Outcome g = run(curve, db::W_CST_G_CTY);
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.worst, db::W_CST_G2);
    EXPECT_EQ(g.codes, (std::vector<int32_t>{1003, 1003}));
    EXPECT_EQ(g.parameters, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(attribute(curve, db::W_COD_GEOCON), 1003);
    EXPECT_EQ(array(curve, db::W_ARR_GEOCON, 2), (std::vector<int32_t>{1003, 1003}));
    // Checked before the parametric run below, which fills this attribute; the geometric run must
    // leave it alone.
    EXPECT_EQ(attribute(curve, db::W_COD_CCON), -1);
    // Parametrically the last constituent runs twice as fast: still a linear change of
    // parameter, and both second derivatives are null.
    const Outcome c = run(curve, db::W_CST_C_CTY);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.worst, db::W_CST_C2);
    EXPECT_EQ(attribute(curve, db::W_COD_CCON), 1055);
}

TEST_F(JointContinuity, OneCornerMakesTheWorstCode) {
    const int32_t curve =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 0})}, {0.0, 1.0, 2.0});
    const Outcome g = run(curve, db::W_CST_G_CTY);
    EXPECT_EQ(g.status, 0);
    // The segments share (1, 0, 0) but turn from +x to +y, so only position agrees: order 0, code
    // 1001.
    EXPECT_EQ(g.worst, db::W_CST_G0);
    EXPECT_EQ(g.codes, (std::vector<int32_t>{1001}));
    EXPECT_EQ(array(curve, db::W_ARR_GEOCON, 1), (std::vector<int32_t>{1001}));
}

TEST_F(JointContinuity, ABrokenJointWritesNothing) {
    const int32_t curve =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0})}, {0.0, 1.0, 2.0});
    const Outcome g = run(curve, db::W_CST_G_CTY);
    // The first segment ends at x = 1 and the second starts at x = 2, a gap far beyond tolerance.
    EXPECT_EQ(g.status, 5);
    EXPECT_EQ(attribute(curve, db::W_COD_GEOCON), -1);
    EXPECT_EQ(array(curve, db::W_ARR_GEOCON, 1), (std::vector<int32_t>{-1}));
}

TEST_F(JointContinuity, PileCurveWithoutJoints) {
    const int32_t scr = composite({pile_curve({0, 0, 0, 1, 0, 0})}, {0.0, 1.0});
    std::array<double, 9> block{};
    ASSERT_TRUE(analysis::read_joint_tolerances(block.data()));
    const int32_t geometric = 1, n = 0;
    int32_t worst = 7, status = 7;
    scrcti(&scr, &geometric, &n, nullptr, nullptr, block.data(), &worst, &status);
    // With no joint to lower it, the result stays at the highest order, 2. This is a plain order,
    // not a code such as 1003.
    EXPECT_EQ(worst, 2);
    EXPECT_EQ(status, 0);
}

TEST_F(JointContinuity, UnconvertibleAggregate) {
    const int32_t curve =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0})}, {0.0, 1.0, 2.0});
    // The two segments meet in line, so the status 1 can only come from this error mark, which
    // must be set before run.
    const int32_t error = 1;
    wdwerr(&curve, &error);
    EXPECT_EQ(run(curve, db::W_CST_G_CTY).status, 1);
}

} // namespace
} // namespace qrk::test
