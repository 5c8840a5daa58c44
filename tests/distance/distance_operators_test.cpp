// The distance operators on database points, curves and shells against closed forms, with their
// error labels.
#include "distance/distance_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/db_faces_fixture.h"
#include "eval/operator_road_fixture.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"

namespace qrk::test {
namespace {

class DistanceOperators : public OperatorTest {
  protected:
    static double value(int32_t result) {
        EXPECT_EQ(wdntyp(&result), db::KTDFLT) << "error " << wdnerr(&result);
        const auto v = read_floats(result);
        return v.size() == 1 ? v[0] : std::nan("");
    }
    static std::vector<double> coordinates(int32_t point) {
        int32_t dim = 0;
        std::vector<double> x(3, 0.0);
        wdrcoo(&point, &dim, x.data());
        return x;
    }
    static int32_t column_point(int32_t grid, int32_t row, int32_t column) {
        const int32_t one = 1;
        int32_t p = 0;
        wdrmxl(&grid, &row, &column, &one, &p);
        return p;
    }
};

TEST_F(DistanceOperators, TwoPointsGiveTheirDistanceAndThemselves) {
    const int32_t a = point({1, 2, 3}), b = point({4, 6, 3}), none = 0;
    EXPECT_NEAR(value(wadsvl(&a, &b, &none)), 5.0, 1e-12);
    const int32_t grid = wadspt(&a, &b, &none);
    ASSERT_EQ(wdnerr(&grid), 0);
    EXPECT_EQ(wdnsiz(&grid), 2);
    const int32_t p = column_point(grid, 1, 1), q = column_point(grid, 2, 1);
    EXPECT_EQ(wdnerr(&p), 0);
    EXPECT_EQ(wdnerr(&q), 0);
    EXPECT_NEAR(coordinates(q)[1] - coordinates(p)[1], 4.0, 1e-12);
}

TEST_F(DistanceOperators, PointAgainstTheBlockShell) {
    const int32_t shell = db_shell_of(block_faces), none = 0;
    // Below the bottom face, and beside the face x = 0: exact closest points.
    struct Case {
        std::vector<double> from, to;
        double distance;
    };
    const Case cases[] = {{{0.5, 0.5, -2}, {0.5, 0.5, 0}, 2.0},
                          {{-1, 0.5, 0.1}, {0, 0.5, 0.1}, 1.0}};
    for (const auto& c : cases) {
        const int32_t p = point(c.from);
        EXPECT_NEAR(value(wadsvl(&p, &shell, &none)), c.distance, 1e-6);
        const int32_t grid = wadspt(&p, &shell, &none);
        ASSERT_EQ(wdnerr(&grid), 0);
        const auto x = coordinates(column_point(grid, 2, 1));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(x[static_cast<std::size_t>(k)], c.to[static_cast<std::size_t>(k)], 1e-6);
    }
}

TEST_F(DistanceOperators, ParallelSegmentsAreNotIsolated) {
    const int32_t s1 = aggregate({segment({0, 0, 0}, {2, 0, 0})}, {0.0, 1.0});
    const int32_t s2 = aggregate({segment({0, 1, 0}, {2, 1, 0})}, {0.0, 1.0});
    const int32_t none = 0;
    EXPECT_NEAR(value(wadsvl(&s1, &s2, &none)), 1.0, 1e-9);
    const int32_t grid = wadspt(&s1, &s2, &none);
    EXPECT_EQ(wdnerr(&grid), -11107);
    EXPECT_EQ(wdnsiz(&grid), 2);
    const int32_t p = column_point(grid, 1, 1);
    EXPECT_EQ(wdnerr(&p), -11107);
}

TEST_F(DistanceOperators, ErrorLabels) {
    const int32_t p3 = point({0, 0, 0});
    const int32_t solid = db_solid_of({db_envelope_of(block_faces)});
    const int32_t set = options({{"X", 1}});
    struct Case {
        int32_t l1, l2, opts, code;
    };
    const Case cases[] = {{solid, p3, 0, 101}, {p3, solid, 0, 102}, {p3, p3, set, 1500}};
    for (const auto& c : cases) {
        const int32_t r1 = wadsvl(&c.l1, &c.l2, &c.opts), r2 = wadspt(&c.l1, &c.l2, &c.opts);
        EXPECT_EQ(wdnerr(&r1), c.code);
        EXPECT_EQ(wdnerr(&r2), c.code);
    }
}

} // namespace
} // namespace qrk::test
