// Point in a volume.
#include "distance/point_in_volume.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "composite/boxes.h"
#include "distance/candidate_store.h"
#include "distance/frontiers.h"
#include "distance/planar_envelope.h"
#include "distance/ray_direction.h"
#include "pile/context_read.h"
#include "pile/conversion_reads.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/database/scratch.h"
#include "platform/math/intersections.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/surface_normals.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

using V3 = std::array<double, 3>;

// Both parameter strides of the packed block. read_face_patch refuses a patch with more than 21
// coefficients in u or v, since it would not fit.
constexpr int32_t block_size = 21;
// Room for the hits of one ray on one face. Each hit takes two parameters, so uv holds 20 doubles.
constexpr int32_t hit_capacity = 10;
constexpr double angle_step = 0.2;
// Ten additions of 0.2 stay within this bound and the eleventh passes it, so the rays run from a =
// 0 to a = 2.0.
constexpr double last_angle = 2.0;

// Keeps a callee's status only above 100 and turns every other one into 100: 600 stays 600, 7
// becomes 100. A callee's small code can then not be taken for one of this routine's own, such as
// 1, 2 or 3.
int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

// The corners of a box, as a list of two points.
int32_t corner_list(const std::array<double, 6>& box, int32_t* list) {
    const int32_t three = 3, two = 2;
    // The box alternates minimum and maximum axis by axis, so the even entries form one corner and
    // the odd entries the opposite one.
    const V3 lower{box[0], box[2], box[4]}, upper{box[1], box[3], box[5]};
    std::array<int32_t, 2> corners{};
    int32_t st = 0;
    vwrept(&three, lower.data(), &corners[0], &st);
    if (st == 0)
        vwrept(&three, upper.data(), &corners[1], &st);
    if (st == 0)
        vwrlst(&two, corners.data(), list, &st);
    return st == 0 ? 0 : 500;
}

// A face's support patch packed in a 21 x 21 block, with its own packed coefficients, and the
// face's domain box (umin, umax, vmin, vmax): a face may run anywhere in its support's plane.
struct FacePatch {
    // A factor in the sign test of ray_cast: a negative value swaps inside and outside for a hit
    // on this face.
    int32_t orientation = 1;
    int32_t nu = 0;
    int32_t nv = 0;
    // Packed nu by nv, the layout handed to mvtnml for the normal. The block below holds the same
    // numbers at strides of 21 for mjptpb and mpoca2, so the two must not be swapped in a call.
    std::vector<double> coefficients;
    std::vector<double> block;
    std::array<double, 4> domain{};
};

int32_t read_face_patch(int32_t face, FacePatch& f) {
    int32_t d = 0;
    // The counts are checked before the packing below, because the block has a fixed size: 3 x 21
    // x 21 = 1323 doubles. A patch outside dimension 3 is refused here too.
    if (pile::read_int(face, "COD_ORIEN", &f.orientation) != 0 ||
        pile::read_patch_equation(face, &d, &f.nu, &f.nv, &f.coefficients) != 0 || d != 3 ||
        f.nu < 1 || f.nv < 1 || f.nu > block_size || f.nv > block_size)
        return 500;
    const int32_t mode = 3, two = 2;
    int32_t st = 0;
    vbtdx1(&face, "FACE", &mode, &two, f.domain.data(), &st, 4);
    if (st != 0)
        return passed_on(st);
    f.block.assign(3 * block_size * block_size, 0.0);
    const int32_t three = 3;
    mfmca8(&three, &f.nu, &f.nv, &three, &block_size, &block_size, f.coefficients.data(),
           f.block.data());
    return 0;
}

// Finds the nearest hit on any face for one ray, then takes the side from the normal there. With p
// = (0,0,0), hit (2,0,0), normal (1,0,0), orientation 1 and a positive label, t = 2 and the result
// is -1, inside; a negative label gives t = -2 and 1, outside.
int32_t ray_cast(int32_t pt, int32_t signed_env, double* tol, int32_t* res, int32_t* iface) {
    *iface = 0;
    // The envelope -INT32_MIN does not exist: its label cannot be negated.
    if (signed_env == 0 || signed_env == std::numeric_limits<int32_t>::min() || pt < 1)
        return 1;
    // Written as a negation so that a NaN is replaced as well as zero and negative values.
    if (!(*tol > 0.0))
        if (const int32_t st = tol::read_real("DDSPANUL", tol); st != 0)
            return passed_on(st);
    // The sign of the label is split off here: s carries it to the final test, and the reads below
    // use the positive label.
    const double s = signed_env < 0 ? -1.0 : 1.0;
    const int32_t env = signed_env < 0 ? -signed_env : signed_env;
    int32_t n = 0;
    if (pile::read_int(env, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    db::WorkArray<double> boxes(6 * n, 24);
    db::WorkArray<int32_t> listed(n, 10);
    if (boxes.status() != 0 || listed.status() != 0)
        return 600;
    V3 p{};
    if (const int32_t st = read_space_point(pt, p, 2); st != 0)
        return st;
    std::vector<int32_t> faces(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(env, 1, n, faces.data()) != 0)
        return 500;
    double huge = 0.0;
    aovor8(&huge);
    // Starts inverted, each minimum at huge and each maximum at -huge, so the first face box
    // replaces all six values.
    std::array<double, 6> whole{huge, -huge, huge, -huge, huge, -huge};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t mode = 1, type = 1;
        double* box = boxes.data() + 6 * i;
        int32_t st = 0;
        vbtmg0(&faces[static_cast<std::size_t>(i)], &mode, &type, box, &st);
        if (st != 0)
            return passed_on(st);
        for (int c = 0; c < 3; ++c) {
            whole[2 * c] = std::min(whole[2 * c], box[2 * c]);
            whole[2 * c + 1] = std::max(whole[2 * c + 1], box[2 * c + 1]);
        }
    }
    int32_t corners = 0;
    if (const int32_t st = corner_list(whole, &corners); st != 0)
        return st;
    double gap = 0.0;
    int32_t st = 0;
    vdsbb0(&pt, &corners, &gap, &st);
    if (st != 0)
        return passed_on(st);
    // Strictly greater: a point exactly TOL away from the box still goes on to the rays.
    if (gap > *tol) {
        *res = 1;
        return 0;
    }
    // The direction through the least covered cell. Its vector (cos theta + cos phi, sin theta,
    // sin phi) does not point into that cell (its angle in the (x, z) plane is about half of
    // phi), so the windows do not tell which faces it meets: every face is intersected.
    V3 d{};
    int32_t m = 0;
    viedir(p.data(), &n, boxes.data(), d.data(), &m, listed.data(), &st);
    if (st != 0)
        return passed_on(st);
    const std::array<double, 2> precision{1e-06, 0.001};
    for (double a = 0.0;;) {
        // Hits are judged afresh for each ray, so the nearest distance and both flags must be
        // reset inside this loop.
        double nearest = huge;
        bool hit = false, spoiled = false;
        FacePatch best;
        std::array<double, 2> best_uv{};
        V3 best_q{};
        for (int32_t rank = 1; rank <= n; ++rank) {
            const int32_t face = faces[static_cast<std::size_t>(rank - 1)];
            FacePatch f;
            if (const int32_t s2 = read_face_patch(face, f); s2 != 0)
                return s2;
            // A face without extent in its parameter plane holds no hit.
            if (!(f.domain[0] < f.domain[1] && f.domain[2] < f.domain[3]))
                continue;
            const int32_t three = 3, capacity = hit_capacity;
            int32_t count = 0, kind = 0;
            std::array<double, 2 * hit_capacity> uv{};
            mjptpb(&three, &block_size, &block_size, f.block.data(), &f.nu, &f.nv, f.domain.data(),
                   d.data(), p.data(), precision.data(), &capacity, &count, uv.data(), &kind,
                   nullptr, &st);
            // Status 2 counts as no hit on this face. It has to be tested before the general
            // failure test, which would otherwise end the whole call.
            if (st == 2)
                continue;
            if (st > 0)
                return passed_on(st);
            if (st < 0) {
                // A doubtful attempt: no face of it may become the nearest.
                nearest = 0.0;
                hit = false;
                // No distance is below zero, so later faces cannot set hit again. They are still
                // intersected, because one of them may lie within TOL of the point and settle the
                // result at once.
                spoiled = true;
                continue;
            }
            if (count < 1)
                continue;
            std::array<int32_t, hit_capacity> pos{};
            viepf1(&face, &count, uv.data(), pos.data(), &st);
            if (st != 0)
                return passed_on(st);
            for (int32_t h = 0; h < count; ++h) {
                // Hits that viepf1 marks negative are dropped; those marked 0 or above stay
                // candidates.
                if (pos[static_cast<std::size_t>(h)] < 0)
                    continue;
                V3 q{};
                mpoca2(&three, &f.nu, &f.nv, f.block.data(), &three, &block_size, &block_size,
                       &uv[static_cast<std::size_t>(2 * h)],
                       &uv[static_cast<std::size_t>(2 * h + 1)], q.data());
                const double e =
                    std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                              (p[2] - q[2]) * (p[2] - q[2]));
                // A hit this close ends the search whatever the other faces give, even on a
                // spoiled ray. The rank counts from 1 in the order of the envelope's constituents.
                if (e < *tol) {
                    *res = 0;
                    *iface = rank;
                    return 0;
                }
                if (e < nearest) {
                    nearest = e;
                    hit = true;
                    // f lives for one turn of the face loop only, so the patch is copied for the
                    // normal computed after it.
                    best = f;
                    best_uv = {uv[static_cast<std::size_t>(2 * h)],
                               uv[static_cast<std::size_t>(2 * h + 1)]};
                    best_q = q;
                }
            }
        }
        // Every face was intersected: a clean ray that meets none leaves the closed envelope.
        if (!hit && !spoiled) {
            *res = 1;
            return 0;
        }
        // Stays 0 when the ray was spoiled, which fails the test below and leads to the next ray.
        double t = 0.0;
        if (hit) {
            V3 normal{};
            double length = 0.0;
            int32_t order_u = 0, order_v = 0;
            mvtnml(&best.nu, &best.nu, &best.nv, best.coefficients.data(), &best_uv[0], &best_uv[1],
                   tol, normal.data(), &length, &order_u, &order_v, &st);
            if (st > 0)
                return passed_on(st);
            // A status below -1 reverses the normal, while -1 leaves it as computed.
            if (st < -1)
                for (double& c : normal)
                    c = -c;
            const V3 w{best_q[0] - p[0], best_q[1] - p[1], best_q[2] - p[2]};
            // The next turn starts from the vector to this hit, not from the ray's former
            // direction.
            d = w;
            t = best.orientation * s * (normal[0] * w[0] + normal[1] * w[1] + normal[2] * w[2]);
        }
        // t near zero means the ray runs almost along the face or the hit is very near, so its
        // sign decides nothing and the ray is turned.
        if (std::fabs(t) > *tol) {
            *res = t > *tol ? -1 : 1;
            return 0;
        }
        a += angle_step;
        if (a > last_angle)
            return 3;
        // The turns add up, since d itself is changed. The first one uses a = 0.2 and adds about
        // (0.980, 0.199, 0.2).
        d = {d[0] + std::cos(a), d[1] + std::sin(a), d[2] + a};
    }
}

// Walks the envelopes in order and stops at the first that does not leave the point on the
// material's side. If envelope 3 answers -1, r becomes 1, so POS and IENV are both 3.
int32_t classify(int32_t pt, int32_t vol, double* tol, int32_t* pos, int32_t* ienv) {
    *ienv = 0;
    if (pt < 1 || vol < 1)
        return 1;
    int32_t planar = 0, n = 0;
    if (pile::read_int(vol, "COD_GAUCH", &planar) != 0 || pile::read_int(vol, "NBR_CONST", &n) != 0)
        return 500;
    if (n < 1) {
        *pos = 1;
        return 0;
    }
    for (int32_t k = 1; k <= n; ++k) {
        int32_t env = 0;
        if (pile::read_constituents(vol, k, 1, &env) != 0)
            return 500;
        int32_t res = 0, face = 0, st = 0;
        if (planar == 1) {
            // The label goes unsigned here: a count of crossings does not depend on how the faces
            // are oriented.
            viepe2(&pt, &env, tol, &res, &face, &st);
        } else {
            const int32_t signed_env = k >= 2 ? -env : env;
            viepe1(&pt, &signed_env, tol, &res, &face, &st);
        }
        if (st != 0)
            return passed_on(st);
        // Being outside a cavity means being in the material, so the answer changes sign from the
        // second envelope on. Negative r then means the same for all of them.
        const int32_t r = k == 1 ? res : -res;
        // Set at each envelope passed, so when the loop runs out POS is already -1 and IENV still
        // 0.
        if (r < 0) {
            *pos = -1;
            continue;
        }
        *pos = r == 0 ? 0 : k;
        *ienv = k;
        return 0;
    }
    return 0;
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void viepv1(const int32_t* pt, const int32_t* vol, double* tol, int32_t* pos, int32_t* ienv,
            int32_t* status) {
    qrk::db::run_traced("VIEPV1", status, 100, [&] { return classify(*pt, *vol, tol, pos, ienv); });
}

void viepe1(const int32_t* pt, const int32_t* env, double* tol, int32_t* res, int32_t* iface,
            int32_t* status) {
    qrk::db::run_traced("VIEPE1", status, 600,
                        [&] { return ray_cast(*pt, *env, tol, res, iface); });
}
}
