// Careless and hostile calls into the distance routines: each row of a table is one call on a
// broken argument and the status it must give, under the sanitizers, never a crash, an overrun or
// a non-finite result reported as success.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "distance/frontiers.h"
#include "distance/planar_envelope.h"
#include "distance/point_in_volume.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One hostile call: what it gives the routine, the call itself returning the routine's status,
// and the status it must give. Further rows go into the tables below or into a table of their own.
struct Row {
    std::string what;
    std::function<int32_t()> call;
    int32_t status;
};

void expect_statuses(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.call(), r.status);
    }
}

class HostileDistanceInput : public VolumeTest {
  protected:
    // A 3D curve (CRB) on [0, 1] of n coefficients all equal to value.
    int32_t filled_curve(int32_t n, double value) {
        return curve(3, std::vector<double>(static_cast<std::size_t>(3 * n), value), 0.0, 1.0);
    }
    // The CAR over [0, 1]^2 of 2 x 2 coefficients all equal to value.
    int32_t filled_patch(double value) { return patch(3, 2, 2, std::vector<double>(12, value)); }

    static int32_t in_volume(int32_t pt, int32_t vol) {
        double tol = 1e-3;
        int32_t pos = 9, ienv = 9, st = -1;
        viepv1(&pt, &vol, &tol, &pos, &ienv, &st);
        return st;
    }
    static int32_t ray_cast(int32_t pt, int32_t env) {
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        viepe1(&pt, &env, &tol, &res, &iface, &st);
        return st;
    }
    static int32_t planar(int32_t pt, int32_t env) {
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        viepe2(&pt, &env, &tol, &res, &iface, &st);
        return st;
    }
};

// A record that is not a point, given as the point to classify, is refused with 500 before its
// coefficients are read: they would overrun the three coordinates.
TEST_F(HostileDistanceInput, ARecordThatIsNotAPointIsRefusedAsThePoint) {
    const int32_t general = holed_cube(2), flat = holed_cube(1);
    const int32_t env = box_envelope({0, 0, 0}, 1.0);
    int32_t zero_length = 0, st = 0;
    const int32_t eq = equation(3, {0.5, 0.5, 0.5, 1, 0, 0});
    const double a = 0.5;
    vwrcbl(&eq, &a, &a, &zero_length, &st);
    EXPECT_EQ(st, 0);
    const int32_t seven = line({0.5, 0.5, 0.5}, {1, 0, 0});
    EXPECT_EQ(pile::write_int(seven, "COD_ORIEN", 7), 0);
    const std::vector<std::pair<std::string, int32_t>> points{
        {"ECB of 8 coefficients", equation(3, std::vector<double>(24, 0.5))},
        {"ECB of 21 coefficients", equation(3, std::vector<double>(63, 0.5))},
        {"ECB of 2 coefficients", equation(3, std::vector<double>(6, 0.5))},
        {"CRB of NaN", filled_curve(4, nan)},
        {"CRB of inf", filled_curve(4, inf)},
        {"CRB of 1e300", filled_curve(4, 1e300)},
        {"constant CRB", filled_curve(1, 0.5)},
        {"zero-length CBL", zero_length},
        {"COD_ORIEN 7", seven},
        {"constant CAR", filled_patch(0.5)},
        {"NaN CAR", filled_patch(nan)},
    };
    std::vector<Row> rows;
    for (const auto& [what, pt] : points) {
        rows.push_back({"viepv1 general, " + what, [=] { return in_volume(pt, general); }, 500});
        rows.push_back({"viepv1 planar, " + what, [=] { return in_volume(pt, flat); }, 500});
        rows.push_back({"viepe1, " + what, [=] { return ray_cast(pt, env); }, 500});
        rows.push_back({"viepe2, " + what, [=] { return planar(pt, env); }, 500});
    }
    const int32_t plane_point = [&] {
        const int32_t two = 2;
        const double x[2] = {0.5, 0.5};
        int32_t ept = 0, s = 0;
        vwrept(&two, x, &ept, &s);
        return ept;
    }();
    rows.push_back(
        {"viepe1, a point of dimension 2", [=] { return ray_cast(plane_point, env); }, 2});
    rows.push_back({"viepe2, a point of dimension 2", [=] { return planar(plane_point, env); }, 3});
    expect_statuses(rows);
}

// Counts and labels at the ends of their range are refused before any arithmetic or read on them.
TEST_F(HostileDistanceInput, CountsAndLabelsAtTheEndsOfTheirRange) {
    const int32_t pt = point3({0.5, 0.5, 0.5});
    const int32_t face = holed_face();
    const std::vector<double> uv(6, 0.5);
    const auto in_face = [=](int32_t npt) {
        std::vector<int32_t> pos(3, 99);
        int32_t st = -1;
        viepf1(&face, &npt, uv.data(), pos.data(), &st);
        return st;
    };
    expect_statuses({
        {"viepe1, envelope INT32_MIN",
         [=] { return ray_cast(pt, std::numeric_limits<int32_t>::min()); }, 1},
        {"viepf1, 2^20 points in an array of 3", [=] { return in_face(1 << 20); }, 14},
        {"viepf1, 101 points", [=] { return in_face(101); }, 14},
        {"viepf1, -1 points", [=] { return in_face(-1); }, 14},
        {"viepf1, 3 points", [=] { return in_face(3); }, 0},
    });
}

} // namespace
} // namespace qrk::test
