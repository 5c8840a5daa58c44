// Hostile and careless calls into the distance routines: each row of a table is one call with
// one argument broken, and the status or error label it must give, with nothing written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "distance/distance_driver.h"
#include "distance/distance_operators.h"
#include "eval/operator_road_fixture.h"
#include "pair_fixture.h"
#include "platform/database/errors.h"

namespace qrk::test {
namespace {

// The arguments of vdsmg1 before its status, in order.
enum DriverArgument { e1, e2, tol, dmax, iopt, mode, dmin, lpt1, lpt2, lcod };

struct NullDriverArgument {
    DriverArgument argument;
    int32_t mode;
    int32_t status;
};

class HostileDistanceTest : public PairTest {};

TEST_F(HostileDistanceTest, DriverRefusesANullArgumentBeforeWritingAnything) {
    const int32_t p = pnt({0.0, 0.0, 0.0}), q = pnt({3.0, 4.0, 0.0});
    const std::vector<NullDriverArgument> rows{
        {e1, 1, 1},   {e2, 1, 2},   {tol, 1, 5},  {dmax, 1, 5}, {iopt, 1, 3}, {mode, 1, 4},
        {dmin, 1, 5}, {lpt1, 0, 5}, {lpt2, 0, 5}, {lcod, 0, 5}, {lpt1, 2, 5}, {lcod, 1, 5},
    };
    for (const auto& row : rows) {
        for (const auto routine : {vdsmg1, vdsmg2}) {
            const std::array<double, 2> tolerances{1e-6, 1e-3};
            const double bound = -1.0;
            const int32_t zero = 0;
            double distance = -7.0;
            int32_t l1 = -7, l2 = -7, lc = -7, st = -99;
            const auto keep = [&](DriverArgument a, auto* x) {
                return a == row.argument ? nullptr : x;
            };
            routine(keep(e1, &p), keep(e2, &q), keep(tol, tolerances.data()), keep(dmax, &bound),
                    keep(iopt, &zero), keep(mode, &row.mode), keep(dmin, &distance),
                    keep(lpt1, &l1), keep(lpt2, &l2), keep(lcod, &lc), &st);
            const std::string what = "argument " + std::to_string(row.argument) + " null, mode " +
                                     std::to_string(row.mode);
            EXPECT_EQ(st, row.status) << what;
            EXPECT_EQ(distance, -7.0) << what;
            EXPECT_EQ(l1, -7) << what;
            EXPECT_EQ(l2, -7) << what;
            EXPECT_EQ(lc, -7) << what;
        }
    }
}

class HostileDistanceOperatorTest : public OperatorTest {};

TEST_F(HostileDistanceOperatorTest, OperatorsRefuseANullLabelOrOptions) {
    const int32_t p = point({0.0, 0.0, 0.0}), q = point({3.0, 4.0, 0.0}), none = 0;
    struct Row {
        const int32_t* l1;
        const int32_t* l2;
        const int32_t* opts;
        int32_t error;
    };
    const std::vector<Row> rows{
        {nullptr, &q, &none, 101},
        {&p, nullptr, &none, 102},
        {&p, &q, nullptr, 1500},
        {nullptr, nullptr, nullptr, 101},
    };
    for (const auto& row : rows)
        for (const auto routine : {wadsvl, wadspt}) {
            const int32_t label = routine(row.l1, row.l2, row.opts);
            EXPECT_EQ(wdnerr(&label), row.error);
        }
}

} // namespace
} // namespace qrk::test
