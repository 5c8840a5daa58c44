// The sweep's intersection of two entities with its corner check.
#include "distance/sweep_intersections.h"

#include <array>
#include <cmath>
#include <string_view>

#include "analysis/curve_frames.h"
#include "distance/entity_intersection.h"
#include "eval/image_points.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"

namespace qrk::distance {
namespace {

// Decides whether the first intersection point of two entities falls on a sharp joint of the
// second one. Control runs from the exported shcint2 through intersect, which computes the points
// and their codes, to corner_status, which turns the first point into a parameter on the composite
// curve and compares the unit tangents on the two sides of the joint. The point list is handed out
// before these checks, so a caller can receive points together with a non-zero status.
constexpr std::string_view name = "SHCINT";
// The largest turn of the unit tangent at a joint, in radians, that is not a corner.
constexpr double corner_angle = 0.01;

// 0 no corner, 4 a corner, 1 a failed read, location or comparison.
int32_t corner_status(int32_t point, int32_t second, double tol) {
    eval::Tag tag;
    if (eval::read_tag(second, tag) != 0)
        return 1;
    // Other types have no joints to test, so they pass without being located.
    if (!tag.is("SCR"))
        return 0;
    const int32_t selector = 2;
    double t = 0.0;
    int32_t rank = 0, st = 0;
    shcci0(&point, &selector, &t, &rank, &st);
    if (st != 0)
        return 1;
    int32_t k = 0, position = 0;
    double u = 0.0;
    spscip(&second, &t, &tol, &k, &u, &position, &st);
    if (st != 0)
        return 1;
    // Position 0 means the parameter is not at a joint, so no tangents are compared.
    if (position == 0)
        return 0;
    // The dimension is read from constituent k and must be 1 to 3, because the tangent arrays
    // below hold three numbers.
    int32_t constituent = 0, dim = 0;
    if (pile::read_constituents(second, k, 1, &constituent) != 0 ||
        pile::read_int(constituent, "DIM_ESPAC", &dim) != 0 || dim < 1 || dim > 3)
        return 1;
    std::array<double, 3> after{}, before{};
    const double ahead = tol, behind = -tol;
    sstgte(&second, &t, &ahead, after.data(), &st);
    if (st != 0)
        return 1;
    sstgte(&second, &t, &behind, before.data(), &st);
    if (st != 0)
        return 1;
    double degrees = 0.0, radians = 0.0;
    mangle(&dim, after.data(), before.data(), &degrees, &radians, &st);
    if (st != 0)
        return 1;
    // A turn of 0.02 radian gives 4, one of 0.005 gives 0.
    return radians > corner_angle ? 4 : 0;
}

int32_t intersect(int32_t first, int32_t second, double tol, int32_t* lpt) {
    const int32_t fresh_images = 2;
    int32_t points = 0, codes = 0, st = 0;
    // A failure here leaves the list at the zero set by shcint2.
    vintmg(&first, &second, &tol, &fresh_images, &points, &codes, &st);
    if (st != 0)
        return 1;
    *lpt = points;
    int32_t ncode = 0;
    if (pile::read_int(codes, "NBR_CONST", &ncode) != 0 || ncode < 1)
        return 1;
    int32_t code = 0;
    if (pile::read_constituents(codes, 1, 1, &code) != 0 || code == 2)
        return 1;
    int32_t npoint = 0;
    if (pile::read_int(points, "NBR_CONST", &npoint) != 0)
        return 1;
    if (npoint < 1)
        return 2;
    int32_t point = 0;
    if (pile::read_constituents(points, 1, 1, &point) != 0)
        return 1;
    return corner_status(point, second, tol);
}

} // namespace
} // namespace qrk::distance

extern "C" {

void shcint2(const int32_t* first, const int32_t* second, const double* tol, int32_t* lpt,
             int32_t* ier) {
    qrk::db::run_traced(qrk::distance::name, ier, 1, [&] {
        *lpt = 0;
        return qrk::distance::intersect(*first, *second, *tol, lpt);
    });
}
}
