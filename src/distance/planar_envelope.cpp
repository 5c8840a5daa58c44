// Point against a planar envelope.
#include "distance/planar_envelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "pile/context_read.h"
#include "pile/conversion_reads.h"
#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/moments.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

using V3 = std::array<double, 3>;

// The ray's first angle and the parallel threshold, single-precision values widened.
constexpr double first_angle = 0.20000000298023224;
// Bounds the size of the dot product of a face's normal and the ray direction. The direction is
// not normalised: for angle a its length is sqrt(1 + a * a).
constexpr double parallel_limit = 0.009999999776482582;
constexpr double angle_step = 0.2;
// The first angle lies slightly above 0.2, so the tenth would be about 2.000000003 and fails this
// bound. Nine directions are tried, from 0.2 to 1.8.
constexpr double last_angle = 2.0;

// Lifting low callee statuses to 100 keeps them apart from the small codes planar_envelope returns
// itself, such as 1 for a bad label.
int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

double dot(const V3& a, const V3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

V3 minus(const V3& a, const V3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

int32_t read_real_tolerance(double* e) {
    const int32_t st = tol::read_real("DDSPANUL", e);
    return st == 0 ? 0 : passed_on(st);
}

// An edge of a loop: its orientation in the loop, its curve's equation and limits.
struct Edge {
    // With 1 the loop runs along the curve from t0 to t1; any other value is taken as reversed.
    int32_t orientation = 1;
    int32_t n = 0;
    std::vector<double> block;
    double t0 = 0.0;
    double t1 = 0.0;
    // Relies on read_edge having accepted the curve: three coordinates and at least one
    // coefficient.
    V3 at(double t) const {
        V3 x{};
        const int32_t d = 3;
        mpocrb(&d, &n, block.data(), &d, &t, x.data());
        return x;
    }
};

int32_t read_edge(int32_t frontier, int32_t i, Edge& e) {
    int32_t curve = 0, image = 0, d = 0;
    vlrdo2(&frontier, &i, &e.orientation, &curve, &image);
    // The label is tested first, so the equation and limits are read only for a positive one.
    if (curve < 1 || pile::read_curve_equation(curve, &d, &e.n, &e.block) != 0 || d != 3 ||
        e.n < 1 || pile::read_limits(curve, &e.t0, &e.t1) != 0)
        return 500;
    return 0;
}

int32_t loop_of(int32_t face, int32_t k, int32_t* frontier, int32_t* edges) {
    if (pile::read_constituents(face, k, 1, frontier) != 0 ||
        pile::read_int(*frontier, "NBR_CONST", edges) != 0 || *edges < 0)
        return 500;
    return 0;
}

// Only the first loop of the face enters the plane computation. The tolerance is read before the
// label is checked, so its failure is reported ahead of a bad face.
int32_t face_plane(int32_t face, V3& normal, V3& p0) {
    double e = 0.0;
    if (const int32_t st = read_real_tolerance(&e); st != 0)
        return st;
    if (face < 1)
        return 1;
    int32_t frontier = 0, m = 0;
    if (const int32_t st = loop_of(face, 1, &frontier, &m); st != 0)
        return st;
    // Two points of three coordinates for each of the m edges.
    db::WorkArray<double> points(6 * m, 30);
    if (points.status() != 0)
        return 600;
    for (int32_t i = 1; i <= m; ++i) {
        Edge edge;
        if (const int32_t st = read_edge(frontier, i, edge); st != 0)
            return st;
        const V3 start = edge.at(edge.orientation == 1 ? edge.t0 : edge.t1);
        const V3 middle = edge.at(0.5);
        for (int c = 0; c < 3; ++c) {
            // Starts fill the first m points and middles the next m. With m = 4, the second edge's
            // start takes slots 3 to 5 and its middle slots 15 to 17.
            points[static_cast<std::size_t>(3 * (i - 1) + c)] = start[c];
            points[static_cast<std::size_t>(3 * (m + i - 1) + c)] = middle[c];
        }
    }
    double aux = 0.0;
    int32_t st = 0;
    vplmo2(&m, points.data(), &e, normal.data(), p0.data(), &aux, &st);
    return st == 0 ? 0 : passed_on(st);
}

// The chords of every loop of a face, in loop order.
int32_t face_chords(int32_t face, std::vector<std::vector<std::array<V3, 2>>>& loops) {
    int32_t count = 0;
    if (pile::read_int(face, "NBR_CONST", &count) != 0 || count < 0)
        return 500;
    for (int32_t k = 1; k <= count; ++k) {
        int32_t frontier = 0, n = 0;
        if (const int32_t st = loop_of(face, k, &frontier, &n); st != 0)
            return st;
        // The reference stays valid through the inner loop because loops does not grow again until
        // the next k.
        auto& chords = loops.emplace_back();
        for (int32_t j = 1; j <= n; ++j) {
            Edge edge;
            if (const int32_t st = read_edge(frontier, j, edge); st != 0)
                return st;
            const V3 a = edge.at(edge.t0), b = edge.at(edge.t1);
            // Reversed edges are swapped so that the chords all follow the loop's sense; the
            // normal summed in point_in_face depends on that.
            chords.push_back(edge.orientation == 1 ? std::array<V3, 2>{a, b}
                                                   : std::array<V3, 2>{b, a});
        }
    }
    return 0;
}

// The foot is clamped to the segment: for q = (5, 0, 0), a at the origin and b = (3, 0, 0), s
// drops from 5/3 to 1 and the distance is 2. A chord of zero length is treated as the point a.
double segment_distance(const V3& q, const V3& a, const V3& b) {
    const V3 ab = minus(b, a), aq = minus(q, a);
    const double length2 = dot(ab, ab);
    const double s = length2 > 0.0 ? std::clamp(dot(aq, ab) / length2, 0.0, 1.0) : 0.0;
    const V3 foot{a[0] + s * ab[0], a[1] + s * ab[1], a[2] + s * ab[2]};
    const V3 gap = minus(q, foot);
    return std::sqrt(dot(gap, gap));
}

// Sets *res to 0 within tolerance of a chord, -1 inside the face, 1 outside the outer loop, and to
// the loop's rank, 2 or more, inside an inner loop. *loop names the loop that decided, or stays 0
// for a point inside.
int32_t point_in_face(const V3& q, int32_t face, int32_t* res, int32_t* loop) {
    *loop = 0;
    *res = -1;
    double e = 0.0;
    if (const int32_t st = read_real_tolerance(&e); st != 0)
        return st;
    if (face < 1)
        return 1;
    std::vector<std::vector<std::array<V3, 2>>> loops;
    if (const int32_t st = face_chords(face, loops); st != 0)
        return st;
    if (loops.empty())
        return 0;
    // The plane's axes from the outer loop's chord polygon (its Newell normal).
    V3 normal{};
    // Summed round a closed loop, the cross products give a vector along the normal, twice the
    // enclosed area long, wherever the origin lies.
    for (const auto& c : loops.front()) {
        const V3 w = cross(c[0], c[1]);
        for (int i = 0; i < 3; ++i)
            normal[i] += w[i];
    }
    const double length = std::sqrt(dot(normal, normal));
    // A loop enclosing no area has no usable normal, so the point is reported outside loop 1. The
    // negated test also catches a length that is not a number.
    if (!(length > 0.0)) {
        *res = 1;
        *loop = 1;
        return 0;
    }
    for (double& c : normal)
        c /= length;
    // The helper must not be nearly parallel to the normal, or the cross product would vanish: a
    // normal of (1, 0, 0) takes the y axis instead.
    const V3 helper = std::fabs(normal[0]) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
    V3 e1 = cross(normal, helper);
    const double l1 = std::sqrt(dot(e1, e1));
    for (double& c : e1)
        c /= l1;
    // Already of unit length, as normal and e1 are perpendicular unit vectors.
    const V3 e2 = cross(normal, e1);
    // Coordinates are taken relative to q, so the counting ray starts at the origin and a crossing
    // lies ahead when its first coordinate is positive.
    const auto plane = [&](const V3& x) {
        const V3 r = minus(x, q);
        return std::array<double, 2>{dot(r, e1), dot(r, e2)};
    };
    for (std::size_t k = 0; k < loops.size(); ++k) {
        const auto rank = static_cast<int32_t>(k + 1);
        bool inside = false;
        for (const auto& c : loops[k]) {
            // Nearness to a chord is tested before the crossing is counted, so a point on the
            // boundary is not left to the parity count, where rounding could tip it either way.
            if (segment_distance(q, c[0], c[1]) <= e) {
                *res = 0;
                *loop = rank;
                return 0;
            }
            const auto a = plane(c[0]), b = plane(c[1]);
            // The ray from q along +e1, each chord counted on the half-open span of its ends.
            if ((a[1] > 0.0) != (b[1] > 0.0)) {
                // The ends lie on different sides of the ray's line, so the divisor is not zero.
                // Ends (2, -1) and (4, 1) meet it at x = 3, ahead of q, and flip the parity.
                const double x = a[0] + (0.0 - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
                if (x > 0.0)
                    inside = !inside;
            }
        }
        // A point outside the first loop is outside the face, so the inner loops are not looked
        // at.
        if (k == 0 && !inside) {
            *res = 1;
            *loop = 1;
            return 0;
        }
        if (k > 0 && inside) {
            *res = rank;
            *loop = rank;
            return 0;
        }
    }
    *res = -1;
    return 0;
}

// Two tests are combined: a point within tolerance of a face is on the envelope, and otherwise the
// parity of face crossings along a ray tells inside from outside. *iface receives the face's rank
// in the envelope, counted from 1, not its label, and stays 0 when the point is on no face.
int32_t planar_envelope(int32_t pt, int32_t env, double* tol, int32_t* res, int32_t* iface) {
    if (env < 1 || pt < 1)
        return 1;
    *iface = 0;
    // A tolerance that is zero, negative or not a number is replaced by DDSPANUL, and the caller
    // sees the new value through the pointer.
    if (!(*tol > 0.0))
        if (const int32_t st = read_real_tolerance(tol); st != 0)
            return st;
    V3 p{};
    // The 3 is the status returned for a point that is not three-dimensional.
    if (const int32_t st = read_space_point(pt, p, 3); st != 0)
        return st;
    int32_t n = 0;
    if (pile::read_int(env, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    std::vector<int32_t> faces(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(env, 1, n, faces.data()) != 0)
        return 500;
    for (double a = first_angle; a <= last_angle; a += angle_step) {
        // The third component grows with the angle, so each retry changes the ray's slope as well
        // as its heading.
        const V3 d{std::cos(a), std::sin(a), a};
        int32_t crossings = 0;
        bool turned = false;
        for (int32_t k = 1; k <= n && !turned; ++k) {
            const int32_t face = faces[static_cast<std::size_t>(k - 1)];
            V3 normal{}, p0{};
            if (const int32_t st = face_plane(face, normal, p0); st != 0)
                return passed_on(st);
            const double height = dot(normal, minus(p, p0));
            int32_t pos = 0, loop = 0;
            if (std::fabs(height) <= *tol) {
                // Removing the signed height along the normal drops p onto the face's plane, where
                // point_in_face can judge it.
                const V3 foot{p[0] - height * normal[0], p[1] - height * normal[1],
                              p[2] - height * normal[2]};
                if (const int32_t st = point_in_face(foot, face, &pos, &loop); st != 0)
                    return passed_on(st);
                // Inside the face or on its boundary both mean on the envelope, so the search ends
                // without finishing the crossing count.
                if (pos <= 0) {
                    *res = 0;
                    *iface = k;
                    return 0;
                }
            }
            // A ray almost parallel to a face cannot be counted on it: where it still crosses
            // inside the face it is turned, as at an edge.
            const bool grazing = std::fabs(dot(normal, d)) <= parallel_limit;
            V3 q{};
            int32_t st = 0;
            pjptpl(p.data(), p0.data(), normal.data(), d.data(), q.data(), &st);
            // A ray that grazes the plane may have no intersection to compute; that face then adds
            // no crossing. The same failure on a steeper face is a real error.
            if (st != 0 && grazing)
                continue;
            if (st != 0)
                return passed_on(st);
            // The intersection is taken on the whole line, so points behind p are dropped to leave
            // a half-line.
            if (dot(minus(q, p), d) < 0.0)
                continue;
            if ((st = point_in_face(q, face, &pos, &loop)) != 0)
                return passed_on(st);
            // A hit on an edge may belong to two neighbouring faces and be counted twice, so the
            // whole direction is given up and the count restarts with the next angle.
            if (pos == 0 || (grazing && pos < 0))
                turned = true;
            else if (pos < 0)
                ++crossings;
        }
        // An odd count means inside: from within a cube the ray leaves through one face, from
        // outside it crosses none or two.
        if (!turned) {
            *res = crossings % 2 == 1 ? -1 : 1;
            return 0;
        }
    }
    // Reached only when each direction was turned away; *res is then left as it was.
    return 2;
}

} // namespace

// The caller chooses the status for a point of another dimension, as each routine numbers its
// errors its own way; a wrong kind or a failed read gives 500.
int32_t read_space_point(int32_t label, V3& p, int32_t wrong_dimension) {
    const int32_t kind = pile::record_kind(label);
    if (kind != pile::PNT && kind != pile::EPT)
        return 500;
    std::vector<double> x;
    if (pile::read_point_equation(label, &x) != 0)
        return 500;
    if (x.size() != 3)
        return wrong_dimension;
    std::copy(x.begin(), x.end(), p.begin());
    return 0;
}

namespace {

// The body's return value becomes the status, so each entry point below only supplies its
// computation and its failure code.
template <typename Body>
void run(std::string_view name, int32_t* status, int32_t failure, Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, status, true);
        *status = 0;
        *status = body();
    });
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void viepe2(const int32_t* pt, const int32_t* env, double* tol, int32_t* res, int32_t* iface,
            int32_t* status) {
    run("VIEPE2", status, 100, [&] { return planar_envelope(*pt, *env, tol, res, iface); });
}

void viepl0(const int32_t* face, double* n, double* p0, int32_t* status) {
    run("VIEPL0", status, 600, [&] {
        V3 normal{}, point{};
        const int32_t st = face_plane(*face, normal, point);
        // The results pass through locals, so the caller's arrays keep their contents when the
        // plane could not be found.
        if (st == 0) {
            std::copy(normal.begin(), normal.end(), n);
            std::copy(point.begin(), point.end(), p0);
        }
        return st;
    });
}

void viepf2(const double* q, const int32_t* face, int32_t* res, int32_t* loop, int32_t* status) {
    run("VIEPF2", status, 100, [&] {
        *res = -1;
        *loop = 0;
        // The crossing count ignores any offset of q along the normal, while the distance to the
        // chords is measured in space; a q off the plane is therefore less readily found on the
        // boundary.
        return point_in_face({q[0], q[1], q[2]}, *face, res, loop);
    });
}
}
