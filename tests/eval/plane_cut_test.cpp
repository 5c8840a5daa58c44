// Intersection of a plane and a composite curve.
#include "eval/plane_cut.h"

#include <gtest/gtest.h>

#include "eval_fixture.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"

namespace qrk::test {
namespace {

// Tests build a plane and a composite curve, run iplscr on the two labels and compare the status,
// the code and the parameters listed in the record lpr. run keeps all of that in one Result, so a
// refusal and a cut are checked with the same fields.
class PlaneCutTest : public EvalTest {
  protected:
    struct Result {
        // Starting values that no successful call is expected to give, so a test can tell an
        // output iplscr left alone from one it wrote.
        int32_t status = -99, code = -7, lpr = -7;
        std::vector<double> values;
    };
    Result run(int32_t plane, int32_t scr) {
        Result r;
        iplscr(&plane, &scr, &r.code, &r.lpr, &r.status);
        // After a refusal lpr still holds -7 and after a miss it is 0; neither is a record to
        // read, so values stays empty.
        if (r.status == 0 && r.lpr > 0) {
            int32_t n = 0;
            EXPECT_EQ(pile::read_int(r.lpr, "NBR_PARAM", &n), 0);
            r.values.resize(static_cast<std::size_t>(n));
            EXPECT_EQ(pile::read_parameters(r.lpr, 1, n, r.values.data()), 0);
        }
        return r;
    }
    // The normal goes in as given, without scaling, which lets cases use (0,0,-2) or (1,1,0).
    int32_t plane(const std::vector<double>& point, const std::vector<double>& normal) {
        const int32_t three = 3;
        int32_t ept = 0, pnt = 0, evc = 0, vec = 0, pln = 0, st = 0;
        // The order is fixed by the labels: ept before pnt, evc before vec, and both pnt and vec
        // before pln, which refers to them.
        vwrept(&three, point.data(), &ept, &st);
        vwrpnt(&ept, &pnt, &st);
        vwrevc(&three, normal.data(), &evc, &st);
        vwrvec(&evc, &vec, &st);
        vwrpln(&pnt, &vec, &pln, &st);
        EXPECT_EQ(st, 0);
        return pln;
    }
    // (0,0,-1) + (0,0,1) s, then (0,0,0) + (0,0,2) s, over [0, 1, 2].
    int32_t upright() {
        return composite({0, 1, 2}, {line({0, 0, -1}, {0, 0, 1}), line({0, 0, 0}, {0, 0, 2})});
    }
    // Read at run time, so that offsets such as 5 t and 50 t keep their place relative to the 10 t
    // band whatever the tolerance is.
    double ddparnul() {
        double t = 0.0;
        EXPECT_EQ(tol::read_real("DDPARNUL", &t), 0);
        return t;
    }
};

TEST_F(PlaneCutTest, CodesAndValuesOfTheCuts) {
    const int32_t flat =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 1, 0})});
    // The first line stays in z = 0, the second climbs from z = -1 to 1 and crosses at its middle,
    // so at 1.5 on the composite curve.
    const int32_t half_flat =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, -1}, {0, 0, 2})});
    // On upright() the second line has z = 2 (u - 1), so z = 0.5 is met at u = 1.25. At the joint
    // both lines reach z = 0 at u = 1, and one value is expected, not two.
    const struct {
        const char* what;
        int32_t plane, scr, code;
        std::vector<double> values;
    } cases[] = {
        {"crossing the second constituent", plane({0, 0, 0.5}, {0, 0, 1}), upright(), 10, {1.25}},
        {"through the joint", plane({0, 0, 0}, {0, 0, 1}), upright(), 10, {1.0}},
        {"missing the plane", plane({0, 0, 5}, {0, 0, 1}), upright(), 0, {}},
        {"lying in a tilted normal's plane", plane({3, 3, 0}, {0, 0, -2}), flat, 2, {}},
        {"one lying, one crossing", plane({0, 0, 0}, {0, 0, 1}), half_flat, 11, {1.5}},
    };
    for (const auto& c : cases) {
        const Result r = run(c.plane, c.scr);
        ASSERT_EQ(r.status, 0) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        // Fatal, because the loop below indexes both vectors by the expected size.
        ASSERT_EQ(r.values.size(), c.values.size()) << c.what;
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_TRUE(near(r.values[k], c.values[k], 1e-9)) << c.what;
        // Without a crossing the label is set to 0, also for code 2, where the whole curve lies in
        // the plane.
        if (c.values.empty()) {
            EXPECT_EQ(r.lpr, 0) << c.what;
        }
    }
}

TEST_F(PlaneCutTest, CurvedReversedConstituentMapsItsRootsOntoItsInterval) {
    // (s, s^2, 0) on [2, 4] cut by the tilted plane x + y = 0.39 at s = 0.3; reversed, the same
    // point sits at 4 - 0.6.
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
    // On the curve x + y is s + s^2, and 0.3 + 0.09 = 0.39. The other root, -1.3, is far outside
    // [0, 1], so one value remains, at 2 + 2 * 0.3 = 2.6.
    const int32_t cut = plane({0.39, 0, 0}, {1, 1, 0});
    const Result forward = run(cut, composite({2, 4}, {curve(3, c, 0, 1)}));
    ASSERT_EQ(forward.status, 0);
    EXPECT_EQ(forward.code, 10);
    ASSERT_EQ(forward.values.size(), 1u);
    EXPECT_TRUE(near(forward.values[0], 2.6, 1e-9));
    const Result reversed = run(cut, composite({2, 4}, {curve(3, c, 0, 1, -1)}));
    ASSERT_EQ(reversed.status, 0);
    ASSERT_EQ(reversed.values.size(), 1u);
    EXPECT_TRUE(near(reversed.values[0], 3.4, 1e-9));
}

TEST_F(PlaneCutTest, RootJustBeyondTheEndIsClampedAndFartherOnesMiss) {
    const double t = ddparnul();
    const int32_t rising = composite({0, 1}, {line({0, 0, -1}, {0, 0, 1})});
    // The line has z = s - 1, so the plane is met at s = 1 + 5 t, past the end but inside the
    // band. The result must be the end itself, hence the exact comparison.
    const Result kept = run(plane({0, 0, 5 * t}, {0, 0, 1}), rising);
    ASSERT_EQ(kept.status, 0);
    ASSERT_EQ(kept.values.size(), 1u);
    EXPECT_EQ(kept.values[0], 1.0);
    // Beyond the band of 10 t: refused, with nothing written.
    const Result beyond = run(plane({0, 0, 50 * t}, {0, 0, 1}), rising);
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.code, -7);
    EXPECT_EQ(beyond.lpr, -7);
    // A crossing of the line's extension far from the end is no root of the constituent.
    const Result far = run(plane({0, 0, 0.5}, {0, 0, 1}), rising);
    // z = 0.5 is met at s = 1.5. Unlike the near miss above this is an ordinary answer: status 0,
    // with code and label both written as 0.
    ASSERT_EQ(far.status, 0);
    EXPECT_EQ(far.code, 0);
    EXPECT_EQ(far.lpr, 0);
}

// The double root of 0.25 - s + s^2 must not be listed twice, and it carries the same code 10 as a
// plain crossing.
TEST_F(PlaneCutTest, TangentConstituentGivesItsContactOnce) {
    // (s, 0, (s - 0.5)^2) on [1, 3] touches z = 0 at s = 0.5, at 2 on the composite curve.
    const Result r = run(plane({0, 0, 0}, {0, 0, 1}),
                         composite({1, 3}, {curve(3, {0, 0, 0.25, 1, 0, -1, 0, 0, 1}, 0, 1)}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.code, 10);
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_TRUE(near(r.values[0], 2.0, 1e-9));
}

TEST_F(PlaneCutTest, RefusedInputs) {
    const int32_t z0 = plane({0, 0, 0}, {0, 0, 1});
    // The line would meet z = 0 at s = 0.5, between the bounds 0.2 and 0.9, so status 2 comes from
    // the restriction and not from a missed cut.
    const int32_t restricted = composite({0, 1}, {line({0, 0, -1}, {0, 0, 2}, 0.2, 0.9)});
    const int32_t in_2d = composite({0, 1}, {line({0, -1}, {0, 2})});
    const struct {
        const char* what;
        int32_t plane, scr, status;
    } cases[] = {
        {"restricted constituent", z0, restricted, 2},
        {"constituent of dimension 2", z0, in_2d, 1},
        {"a curve for the plane", upright(), upright(), 1},
        {"a plane for the curve", z0, z0, 1},
    };
    for (const auto& c : cases) {
        int32_t code = -7, lpr = -7;
        Result r;
        // Both outputs start at -7 and must still hold it afterwards: a refused call reports
        // through its status alone.
        iplscr(&c.plane, &c.scr, &code, &lpr, &r.status);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(code, -7) << c.what;
        EXPECT_EQ(lpr, -7) << c.what;
    }
}

} // namespace
} // namespace qrk::test
