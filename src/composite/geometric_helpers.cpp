// Small geometric helpers of plane and space geometry.
#include "composite/geometric_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "composite/boxes.h"
#include "eval/grid_eval.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/roots.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

using Vec = std::array<double, 3>;

// Has an address because the called routines take the dimension by pointer.
const int32_t three = 3;

Vec load(const double* v) {
    return {v[0], v[1], v[2]};
}
void store(const Vec& v, double* out) {
    std::copy(v.begin(), v.end(), out);
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) {
    return std::sqrt(dot(a, a));
}
Vec scaled(const Vec& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
Vec plus(const Vec& a, const Vec& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// Moves p along n by its signed height over the plane. The normal must have unit length, as it is
// not normalised here: with n = (0, 0, 1), a = (0, 0, 2) and p = (1, 1, 5) the height is 3 and the
// result (1, 1, 2), whereas n = (0, 0, 2) would move z by 12, to -7.
Vec project_on_plane(const Vec& n, const Vec& a, const Vec& p) {
    return minus(p, scaled(n, dot(n, p) - dot(n, a)));
}

// The angle of two vectors in degrees (mangle), or its failure status.
int32_t angle(const Vec& u, const Vec& v, double* degrees) {
    // mangle delivers both units; the value in radians is dropped, and all comparisons in the
    // callers are in degrees.
    double radians = 0.0;
    int32_t status = 0;
    mangle(&three, u.data(), v.data(), degrees, &radians, &status);
    return status;
}

// Returns 0 with the point, -1 for distinct parallel lines, -2 for lines not in one plane, -3 for
// one and the same line, -4 for a null direction and 1 for an unreadable tolerance; a failure of
// the angle routine passes through unchanged. The point is written only with status 0. The
// directions need not have unit length.
int32_t intersect_lines(const Vec& d1, const Vec& p1, const Vec& d2, const Vec& p2, Vec& point) {
    double eps = 0.0, angtol = 0.0;
    if (tol::read_real("DDSPANUL", &eps) != 0 || tol::read_real("DDANGNUL", &angtol) != 0)
        return 1;
    if (norm(d1) <= eps || norm(d2) <= eps)
        return -4;
    const Vec w_full = minus(p2, p1);
    const double wn = norm(w_full);
    // Coincident base points are the answer whatever the directions, so this returns before any
    // parallelism test, and also avoids dividing by a null distance below. Two identical lines
    // given by the same point therefore yield 0, not -3.
    if (wn <= eps) {
        point = scaled(plus(p1, p2), 0.5);
        return 0;
    }
    const Vec w = scaled(w_full, 1.0 / wn), u1 = scaled(d1, 1.0 / norm(d1)),
              u2 = scaled(d2, 1.0 / norm(d2));
    Vec n = cross(u2, w);
    double a = 0.0;
    if (const int32_t st = angle(u2, w, &a); st != 0)
        return st;
    if (norm(n) < eps || std::abs(a) < angtol) {
        // P1 lies on line 2: the plane is that of line 1 and P2, unless line 1 is
        // line 2.
        const Vec m = cross(u1, w);
        double b = 0.0;
        if (const int32_t st = angle(d1, d2, &b); st != 0)
            return st;
        if (norm(m) < eps || std::abs(b) < angtol || std::abs(b - 180.0) < angtol)
            return -3;
        // Perpendicular to u1 by construction, so the coplanarity test below passes: a line
        // through a point of the other always shares a plane with it.
        n = m;
    }
    double c1 = 0.0;
    if (const int32_t st = angle(u1, n, &c1); st != 0)
        return st;
    if (std::abs(c1 - 90.0) > angtol)
        return -2;
    const Vec k = cross(u1, u2);
    double c2 = 0.0;
    if (const int32_t st = angle(u1, u2, &c2); st != 0)
        return st;
    if (norm(k) < eps || std::abs(c2) < angtol || std::abs(c2 - 180.0) < angtol)
        return norm(cross(w_full, u1)) > eps ? -1 : -3;
    const double s1 = dot(w_full, u1), s2 = dot(w_full, u2), c = dot(u1, u2);
    // The squared sine of the angle between the lines, and the divisor below.
    const double q = 1.0 - c * c;
    if (std::abs(q) <= eps)
        return -3;
    point = plus(p1, scaled(u1, (s1 - c * s2) / q));
    return 0;
}

// Renumbers the statuses of intersect_lines: not coplanar becomes -1, the same line -2, and null
// directions or failed steps 1. The outputs are written only with status 0.
int32_t bisector(const Vec& d1, const Vec& p1, const Vec& d2, const Vec& p2, Vec& direction,
                 Vec& point) {
    Vec meet{};
    const int32_t st = intersect_lines(d1, p1, d2, p2, meet);
    if (st == -2)
        return -1;
    if (st == -3)
        return -2;
    // Distinct parallel lines have the mid-line as bisector. Its direction is d1 as given, not
    // normalised, unlike the unit direction of the crossing case.
    if (st == -1) {
        point = scaled(plus(p1, p2), 0.5);
        direction = d1;
        return 0;
    }
    if (st != 0 || norm(d1) <= 1e-12 || norm(d2) <= 1e-12)
        return 1;
    // Adding unit vectors makes the result independent of the lengths of d1 and d2, but not of
    // their senses: (2, 0, 0) and (0, 5, 0) give the diagonal (0.707, 0.707, 0), and reversing one
    // of them selects the other bisector.
    const Vec sum = plus(scaled(d1, 1.0 / norm(d1)), scaled(d2, 1.0 / norm(d2)));
    // Reached with opposite directions when both lines are given by the same point, since
    // intersect_lines then returns before its parallelism tests.
    if (norm(sum) <= 1e-12)
        return 1;
    direction = scaled(sum, 1.0 / norm(sum));
    point = meet;
    return 0;
}

// Both normals must have unit length: the dot products are used as plane offsets and as a cosine.
// Returns -1 for parallel planes, whether distinct or identical.
int32_t intersect_planes(const Vec& n1, const Vec& a1, const Vec& n2, const Vec& a2, Vec& direction,
                         Vec& point) {
    double eps = 0.0, angtol = 0.0;
    if (tol::read_real("DDSPANUL", &eps) != 0 || tol::read_real("DDANGNUL", &angtol) != 0)
        return 1;
    double a = 0.0;
    if (const int32_t st = angle(n1, n2, &a); st != 0)
        return st;
    for (double flat : {0.0, 180.0, 360.0})
        if (std::abs(a - flat) <= angtol)
            return -1;
    const double d1 = dot(n1, a1), d2 = dot(n2, a2), c = dot(n1, n2);
    const double q = 1.0 - c * c;
    if (q <= eps)
        return -1;
    // The point common to both planes that lies nearest the origin. For the planes x = 2 and y =
    // 3: d1 = 2, d2 = 3, c = 0, q = 1, so p = (2, 3, 0) and the line runs along z.
    const Vec p = scaled(plus(scaled(n1, d1 - c * d2), scaled(n2, d2 - c * d1)), 1.0 / q);
    const Vec line = cross(n1, n2);
    direction = scaled(line, 1.0 / norm(line));
    // In exact arithmetic p is already on both planes; projecting it on each and averaging only
    // reduces the rounding left by the division by q, which grows as the planes become nearly
    // parallel.
    point = scaled(plus(project_on_plane(n1, a1, p), project_on_plane(n2, a2, p)), 0.5);
    return 0;
}

// Inverts the map x -> M x + t into x -> Mi x + ti with ti = -Mi t. For M = diag(2, 4) and t = (2,
// 4), Mi = diag(0.5, 0.25) and ti = (-1, -1). `mi` may be the same array as `m`, since it is
// written last, but `ti` must not be `t`: each ti[r] is stored while t is still being read.
int32_t invert(int32_t size, const double* m, const double* t, double* mi, double* ti,
               std::string_view key, std::string_view text) {
    // Column storage: element (r, c) is at r + size * c.
    const auto at = [size](int32_t r, int32_t c) { return r + size * c; };
    double det = 0.0;
    std::array<double, 9> inverse{};
    if (size == 2) {
        det = m[0] * m[3] - m[2] * m[1];
        inverse = {m[3], -m[1], -m[2], m[0]};
    } else {
        // Cofactor C(r, c) of the column-stored matrix; the inverse is the adjugate
        // over det.
        const auto minor = [&](int32_t r, int32_t c) {
            // Taking the following rows and columns cyclically builds the sign into the cofactor.
            // For (0, 1) the product is m12 m20 - m10 m22, already the negated minor, so no factor
            // (-1)^(r + c) is needed.
            const int32_t r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            return m[at(r1, c1)] * m[at(r2, c2)] - m[at(r1, c2)] * m[at(r2, c1)];
        };
        det = m[at(0, 0)] * minor(0, 0) + m[at(1, 0)] * minor(1, 0) + m[at(2, 0)] * minor(2, 0);
        // Row and column are swapped on storing, because the adjugate is the transpose of the
        // cofactor matrix.
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 3; ++c)
                inverse[at(c, r)] = minor(r, c);
    }
    double tolerance = 0.0;
    const bool read = tol::read_real(key, &tolerance) == 0;
    // Written as a negated comparison so that a NaN determinant is refused too. An unreadable
    // tolerance takes the same exit: the outputs become the identity and a null translation, and
    // the status is 1.
    if (!read || !(std::abs(det) > tolerance)) {
        for (int32_t r = 0; r < size; ++r) {
            ti[r] = 0.0;
            for (int32_t c = 0; c < size; ++c)
                mi[at(r, c)] = r == c ? 1.0 : 0.0;
        }
        eval::debug_text(text);
        return 1;
    }
    for (int32_t k = 0; k < size * size; ++k)
        inverse[k] /= det;
    for (int32_t r = 0; r < size; ++r) {
        double sum = 0.0;
        for (int32_t c = 0; c < size; ++c)
            sum += inverse[at(r, c)] * t[c];
        ti[r] = -sum;
    }
    std::copy_n(inverse.begin(), size * size, mi);
    return 0;
}

// Gathers the parameters delivered by mpjpc3 and keeps the one nearest to p. The curve is taken on
// [0, 1]. Having no candidate is not a failure: the status is 0, `found` is 0 and the other
// outputs keep their former contents.
int32_t project_on_curve(int32_t d, int32_t n, const double* block, const double* p, int32_t* found,
                         double* distance, double* foot, double* parameter) {
    if (d < 1 || d > math::space_components || n < 1 || n > math::max_coefficients)
        return 1;
    double stol = 0.0, ptol = 0.0;
    meps3d(&stol);
    meps1(&ptol);
    const int32_t capacity = 41, m = math::max_coefficients;
    const std::array<double, 2> limits{0.0, 1.0};
    std::array<double, capacity> isolated{}, work{};
    std::array<double, 2 * capacity> first{}, second{};
    int32_t ni = 0, nf = 0, ns = 0, status = 0;
    // mpjpc3 is given the full size m for the block, so the n coefficients are copied into an
    // array of that size with zeros behind them.
    std::vector<double> padded(static_cast<std::size_t>(d * m), 0.0);
    std::copy_n(block, d * n, padded.begin());
    mpjpc3(&d, &n, &m, padded.data(), limits.data(), p, &stol, &stol, &ptol, &capacity, &ni,
           isolated.data(), &nf, first.data(), &ns, second.data(), work.data(), &status);
    if (status > 0)
        return 1;
    // Isolated parameters count one value each; the two other lists hold two values per entry,
    // hence the bounds 2 * nf and 2 * ns.
    std::vector<double> candidates(isolated.begin(), isolated.begin() + ni);
    for (int32_t k = 0; k < 2 * nf; ++k)
        candidates.push_back(first[k]);
    for (int32_t k = 0; k < 2 * ns; ++k)
        candidates.push_back(second[k]);
    if (candidates.empty()) {
        *found = 0;
        return 0;
    }
    *found = 1;
    // A negative value means nothing has been kept yet, as a distance cannot be negative.
    double best = -1.0;
    for (double t : candidates) {
        std::array<double, 3> q{};
        mpocrb(&d, &n, block, &d, &t, q.data());
        double dist = 0.0;
        dsptpt(&d, p, q.data(), &dist);
        // The strict comparison keeps the earliest candidate on a tie, so an isolated parameter
        // wins over an equally distant one from the later lists.
        if (best < 0.0 || dist < best) {
            best = dist;
            *distance = dist;
            *parameter = t;
            std::copy_n(q.begin(), d, foot);
        }
    }
    return 0;
}

// The patch list, U list and V list of a grid surface (SCA) or of a list standing for one.
bool grid_parts(int32_t label, const eval::Tag& tag, std::array<int32_t, 3>& parts) {
    // Either form fills the parts in the same order, patches, U, V, so callers index them without
    // looking at the tag again.
    if (tag.is("SCA"))
        return pile::read_int(label, "IDEN_ASSO", &parts[0]) == 0 &&
               pile::read_int(label, "IDEN_LPRU", &parts[1]) == 0 &&
               pile::read_int(label, "IDEN_LPRV", &parts[2]) == 0;
    return pile::read_constituents(label, 1, 3, parts.data()) == 0;
}

// Parameter box of an entity; false when a read failed.
bool parameter_box(int32_t label, const eval::Tag& tag, double* box) {
    // The box is ordered u first, u last, v first, v last in each branch. A tag matching no branch
    // leaves it untouched and still returns true.
    if (tag.is("CAR") || tag.is("CAL")) {
        return pile::read_real(label, "DEB_PARAU", &box[0]) == 0 &&
               pile::read_real(label, "FIN_PARAU", &box[1]) == 0 &&
               pile::read_real(label, "DEB_PARAV", &box[2]) == 0 &&
               pile::read_real(label, "FIN_PARAV", &box[3]) == 0;
    }
    if (tag.is("FAC")) {
        const int32_t mode = 3, dim = 2;
        int32_t status = 0;
        vbtdx1(&label, "FACE", &mode, &dim, box, &status, 4);
        return status == 0;
    }
    if (tag.is("SCA") || tag.is("LST")) {
        std::array<int32_t, 3> parts{};
        if (!grid_parts(label, tag, parts))
            return false;
        // The lists are indexed from 1: the first entry and the one at `count` bound the
        // direction. An empty list is a failure.
        for (int32_t k = 0; k < 2; ++k) {
            int32_t count = 0;
            if (pile::read_int(parts[k + 1], "NBR_PARAM", &count) != 0 || count < 1 ||
                pile::read_parameters(parts[k + 1], 1, 1, &box[2 * k]) != 0 ||
                pile::read_parameters(parts[k + 1], count, 1, &box[2 * k + 1]) != 0)
                return false;
        }
    }
    return true;
}

// The (m x m) surface points at equal steps of the box; false when an
// evaluation failed.
bool surface_points(int32_t label, const eval::Tag& tag, const double* box, int32_t m,
                    std::vector<double>& points) {
    // Divides by m - 1, so m must be at least 2; size_of calls this with 3 or more.
    const auto at = [&](int32_t k, int32_t i) {
        return box[2 * k] + (box[2 * k + 1] - box[2 * k]) * i / (m - 1);
    };
    std::vector<double> u(m), v(m);
    for (int32_t i = 0; i < m; ++i) {
        // The last sample takes the end of the box itself, since the interpolated value could
        // round to just past it.
        u[i] = i == m - 1 ? box[1] : at(0, i);
        v[i] = i == m - 1 ? box[3] : at(1, i);
    }
    // Three slots per point, zeroed first, so components an evaluation does not write stay 0.
    // Point (i, j) starts at 3 * (j + m * i), V running fastest: for m = 3, point (1, 2) starts at
    // 15.
    points.assign(static_cast<std::size_t>(3 * m * m), 0.0);
    if (tag.is("SCA") || tag.is("LST")) {
        std::array<int32_t, 3> parts{};
        if (!grid_parts(label, tag, parts))
            return false;
        const int32_t direction = 1;
        const std::array<int32_t, 2> orders{0, 0};
        const double tolerance = 1e-12;
        const std::vector<double> eps(m, tolerance);
        // One call per U value evaluates the whole row of m V values.
        for (int32_t i = 0; i < m; ++i) {
            int32_t status = 0;
            mpogrl(&parts[0], &parts[1], &direction, &u[i], &tolerance, &m, v.data(), eps.data(),
                   orders.data(), &points[3 * m * i], &status);
            if (status != 0)
                return false;
        }
        return true;
    }
    std::vector<double> block(math::space_patch_area);
    int32_t d = 0, nu = 0, nv = 0;
    if (eval::read_patch_block(label, block, d, nu, nv) != eval::BlockRead::ok || d < 1 || d > 3)
        return false;
    for (int32_t i = 0; i < m; ++i)
        for (int32_t j = 0; j < m; ++j)
            mpoca2(&d, &nu, &nv, block.data(), &d, &nu, &nv, &u[i], &v[j],
                   &points[3 * (j + m * i)]);
    return true;
}

// Returns 1 for a level outside 0 to 5 or a failed read, and 2 for a failed evaluation or bounding
// step. By the time 2 is returned, the caller's box has already been updated.
int32_t size_of(int32_t label, int32_t level, double* box, double* size) {
    *size = 0.0;
    if (level < 0 || level > 5)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    // Works on a copy, so a read failing halfway leaves the caller's box as it was.
    std::array<double, 4> found{box[0], box[1], box[2], box[3]};
    if (!parameter_box(label, tag, found.data()))
        return 1;
    std::copy(found.begin(), found.end(), box);
    const bool surface =
        tag.is("SCA") || tag.is("LST") || tag.is("CAR") || tag.is("CAL") || tag.is("FAC");
    // At level 0, or for an entity that is not a surface, only the box is delivered and the size
    // stays 0.
    if (level == 0 || !surface)
        return 0;
    // An odd count puts a sample at the middle of each direction: level 1 gives 3 x 3 points,
    // level 5 gives 11 x 11.
    const int32_t m = 2 * level + 1;
    std::vector<double> points;
    if (!surface_points(label, tag, box, m, points))
        return 2;
    const int32_t count = m * m;
    std::array<double, 3> lower{}, extents{};
    int32_t code = 0;
    mbtcx2(&three, &count, points.data(), &three, lower.data(), extents.data(), &code);
    if (code != 0)
        return 2;
    *size = 2.0 * *std::max_element(extents.begin(), extents.end());
    return 0;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

// The inputs are copied before q is written, so q may be the same array as p. The normal must have
// unit length.
void spjptp(const double* n, const double* a, const double* p, double* q) {
    qrk::rt::guard_void("SPJPTP", 1,
                        [&] { store(project_on_plane(load(n), load(a), load(p)), q); });
}

void epjptp(const double* n, const double* a, const double* p, double* q) {
    qrk::rt::guard_void("EPJPTP", 1,
                        [&] { store(project_on_plane(load(n), load(a), load(p)), q); });
}

// Projects a line on a plane by projecting two of its points. The normal must have unit length.
// Status 1 leaves direction and point unwritten.
void spptpn(const double* n, const double* a, const double* d, const double* p, double* direction,
            double* point, int32_t* status) {
    qrk::rt::guard_status("SPPTPN", status, 1, [&] {
        *status = 0;
        double eps = 0.0;
        if (tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 1;
            return;
        }
        const Vec nn = load(n), aa = load(a), dd = load(d), pp = load(p);
        // A line perpendicular to the plane projects to a single point and has no direction; the
        // outputs are zeroed and the status is -1.
        if (norm(cross(nn, dd)) <= eps) {
            store({0, 0, 0}, direction);
            store({0, 0, 0}, point);
            *status = -1;
            return;
        }
        const Vec q1 = project_on_plane(nn, aa, pp);
        // The second point lies ten times d further along the line. With n = (0, 0, 1), a at the
        // origin, p = (1, 0, 5) and d = (0, 1, 1), the projections are (1, 0, 0) and (1, 10, 0),
        // so the direction is (0, 1, 0).
        const Vec q2 = project_on_plane(nn, aa, plus(pp, scaled(dd, 10.0)));
        const Vec run = minus(q2, q1);
        store(scaled(run, 1.0 / norm(run)), direction);
        store(q1, point);
    });
}

int32_t sdtpjd(const double* a, const double* p, const double* d, const double* l,
               const double* eps) {
    return qrk::rt::guard(
        "SDTPJD", 0,
        [&] {
            const Vec dd = load(d);
            const double length = norm(dd);
            if (length <= 9.999999717180685e-10)
                return 0;
            // Position of p along d, as a fraction of the length l, which must not be zero. With a
            // at the origin, d = (2, 0, 0), l = 4 and p = (3, 5, 0) it is 6 / 2 / 4 = 0.75, so the
            // answer is 1. Being compared with this fraction, eps is relative to l.
            const double s = dot(minus(load(p), load(a)), dd) / length / *l;
            return -*eps <= s && s <= 1.0 + *eps ? 1 : 0;
        },
        1);
}

void sinv2d(const double* m, const double* t, double* mi, double* ti, int32_t* status) {
    qrk::rt::guard_status("SINV2D", status, 1, [&] {
        const eval::LevelTrace trace("SINV2D", 1);
        *status = 0;
        *status = invert(2, m, t, mi, ti, "DDSPANUL", "SINV2D : Le determinant est nul");
        db::report("SINV2D", *status);
    });
}

void sinv3d(const double* m, const double* t, double* mi, double* ti, int32_t* status) {
    qrk::rt::guard_status("SINV3D", status, 1, [&] {
        const eval::LevelTrace trace("SINV3D", 1);
        *status = 0;
        *status = invert(3, m, t, mi, ti, "DADERNUL", "SINV3D : Le determinant est nul");
        db::report("SINV3D", *status);
    });
}

void sintdr(const double* d1, const double* p1, const double* d2, const double* p2, double* i,
            int32_t* status) {
    qrk::rt::guard_status("SINTDR", status, 1, [&] {
        *status = 0;
        // Starts at zero and is stored whatever the status, so a caller sees the origin for each
        // non-zero status.
        Vec point{0, 0, 0};
        *status = intersect_lines(load(d1), load(p1), load(d2), load(p2), point);
        store(point, i);
    });
}

void smeddr(const double* d1, const double* p1, const double* d2, const double* p2,
            double* direction, double* point, int32_t* status) {
    qrk::rt::guard_status("SMEDDR", status, 1, [&] {
        *status = 0;
        Vec dir{0, 0, 0}, at{0, 0, 0};
        *status = bisector(load(d1), load(p1), load(d2), load(p2), dir, at);
        if (*status > 0)
            dir = at = Vec{0, 0, 0};
        store(dir, direction);
        store(at, point);
    });
}

void sintpl(const double* n1, const double* a1, const double* n2, const double* a2,
            double* direction, double* point, int32_t* status) {
    qrk::rt::guard_status("SINTPL", status, 1, [&] {
        *status = 0;
        // Stay null, and are stored so, when the planes are parallel or a step fails.
        Vec dir{0, 0, 0}, at{0, 0, 0};
        *status = intersect_planes(load(n1), load(a1), load(n2), load(a2), dir, at);
        store(dir, direction);
        store(at, point);
    });
}

// Status 0 alone does not mean a foot exists; `found` must be tested before the other outputs are
// read.
void scdpcu(const int32_t* d, const int32_t* n, const double* block, const double* p,
            int32_t* found, double* distance, double* foot, double* parameter, int32_t* status) {
    qrk::rt::guard_status("SCDPCU", status, 1, [&] {
        *status = 0;
        *status = project_on_curve(*d, *n, block, p, found, distance, foot, parameter);
    });
}

// `box` is read as well as written: an entity whose tag supplies no parameter box gets the
// caller's values back.
void msizeg(const int32_t* label, const int32_t* level, double* box, double* size,
            int32_t* status) {
    qrk::rt::guard_status("MSIZEG", status, 1, [&] {
        const eval::LevelTrace trace("MSIZEG", 3);
        *status = 0;
        *status = size_of(*label, *level, box, size);
        db::report("MSIZEG", *status);
    });
}
}
