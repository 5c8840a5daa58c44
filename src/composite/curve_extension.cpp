// Curve extension, radius bounds, and the cutting of extended equations into
// pieces.
#include "composite/curve_extension.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "eval/arc_length.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/math/approximation.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// Sizes the fixed arrays below and bounds the piece size in pieces_on_patch, so a count above it
// never reaches that function's buffers.
constexpr int32_t max_count = math::max_coefficients;

// Coefficients in rising degree, packed by the actual dimension: the term of degree k starts at
// c[d * k], not c[3 * k]. For d = 2 the degree 3 term is c[6] and c[7].
struct Curve {
    int32_t d = 0, n = 0;
    std::array<double, 3 * max_count> c{};
};

// The block is handed to the library with its own d, nu and nv as storage sizes, so it is packed
// without gaps. It sits on the heap, since a full patch takes 3 * max_count * max_count reals.
struct Patch {
    int32_t d = 0, nu = 0, nv = 0;
    std::vector<double> c = std::vector<double>(3 * max_count * max_count);
};

bool read_curve(int32_t label, Curve& curve) {
    return eval::read_space_curve(label, curve.c, curve.d, curve.n);
}

bool read_patch(int32_t label, Patch& patch) {
    return eval::read_space_patch(label, patch.c, patch.d, patch.nu, patch.nv);
}

// Solves m R^(k-1) = B 2^(e1-2) for each term, m being the norm of its coefficient, and keeps the
// smallest R. With B = 1 a unit coefficient of degree 20 gives 2^(1022/20), about 2^51, while one
// of degree 2 gives 2^511 and leaves the starting 2^256 in place.
int32_t radius_bound(const Curve& curve, double bound, double* radius) {
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // bounds; the logarithm below needs a positive bound.
    if (!(bound > 0.0))
        return 2;
    int32_t e1 = 0, e2 = 0;
    aovbr8(&e1, &e2);
    // The limit is held as a logarithm because the product itself would overflow: with e1 = 1024
    // it passes the largest double from B = 4 on.
    const double c = std::log(bound) + (e1 - 2) * std::log(2.0);
    double r = std::exp2(std::exp2(e2 - 3));
    // Starts at the linear term: the constant one does not grow with the parameter, and its degree
    // 0 would be the divisor below.
    for (int32_t k = 2; k <= curve.n; ++k) {
        // A zero coefficient sets no limit on the parameter, so its term is passed over.
        const double m = zsnorm(&curve.d, &curve.c[curve.d * (k - 1)]);
        if (m > 0.0)
            r = std::min(r, std::exp((c - std::log(m)) / (k - 1)));
    }
    *radius = r;
    return 0;
}

int32_t radius_of(int32_t equation, double bound, double* radius) {
    // Tested before the read, so a bad bound gives 2 without touching the record.
    if (!(bound > 0.0))
        return 2;
    Curve curve;
    if (!read_curve(equation, curve))
        return 2;
    return radius_bound(curve, bound, radius);
}

// The geometry a search runs on: a space curve, or a plane curve through a
// patch.
struct Track {
    // The labels are kept beside the coefficients because the arc length routines take records,
    // while point and start_of work on the blocks. Both must describe the same geometry, which
    // load_track sees to.
    int32_t equation = 0, patch_label = 0;
    Curve curve;
    Patch patch;
    bool on_patch = false;

    // Components past the dimension stay zero. On a patch the curve gives (u, v) first and the
    // patch is then evaluated there.
    std::array<double, 3> point(double t) const {
        std::array<double, 3> p{};
        if (!on_patch) {
            mpocrb(&curve.d, &curve.n, curve.c.data(), &curve.d, &t, p.data());
            return p;
        }
        std::array<double, 2> uv{};
        const int32_t two = 2;
        mpocrb(&two, &curve.n, curve.c.data(), &two, &t, uv.data());
        mpoca2(&patch.d, &patch.nu, &patch.nv, patch.c.data(), &patch.d, &patch.nu, &patch.nv,
               &uv[0], &uv[1], p.data());
        return p;
    }
    // Dimension of what point returns: on a patch it is that of the patch, not the 2 of the plane
    // curve.
    int32_t dimension() const { return on_patch ? patch.d : curve.d; }
    // Arc length between two parameters, in ascending order.
    int32_t arc(double a, double b, double precision, double* length, double* error) const {
        // A downward search passes its far parameter below t0; sorting lets both directions give
        // the library ascending limits.
        const double lo = std::min(a, b), hi = std::max(a, b);
        int32_t flag = 0, status = 0;
        if (on_patch)
            vlneq1(&equation, &patch_label, &lo, &hi, &precision, length, error, &flag, &status);
        else
            vlneq0(&equation, &lo, &hi, &precision, length, error, &flag, &status);
        return status;
    }
};

// t and reached carry a result only when code is 0; otherwise search leaves them as they were.
struct Search {
    double t = 0.0, reached = 0.0;
    int32_t code = 0;
};

// Speed at t0 and the magnitude bound of the search's radius; false when a
// derivative fails.
bool start_of(const Track& track, double t0, double tol, double* speed, double* bound) {
    // In space the tolerance itself serves as the magnitude bound, and the speed is the norm of
    // the first derivative.
    if (!track.on_patch) {
        std::array<double, 3> v{};
        const int32_t one = 1;
        mdrvck(&track.curve.n, &track.curve.d, track.curve.c.data(), &one, &t0, v.data());
        *speed = zsnorm(&track.curve.d, v.data());
        *bound = tol;
        return true;
    }
    // Receives the point and its first derivative together: uv[0] and uv[1] are the patch
    // parameters, uv[2] and uv[3] their rates of change with t.
    std::array<double, 4> uv{};
    const int32_t one = 1, two = 2;
    int32_t status = 0;
    mdrvcb(&one, &two, &track.curve.n, track.curve.c.data(), &t0, uv.data(), &status);
    if (status != 0)
        return false;
    const Patch& p = track.patch;
    std::array<double, 3> su{}, sv{}, w{};
    mdrpu1(&p.d, &p.nu, &p.nu, &p.nv, p.c.data(), &uv[0], &uv[1], su.data());
    mdrpv1(&p.d, &p.nu, &p.nu, &p.nv, p.c.data(), &uv[0], &uv[1], sv.data());
    // Chain rule: the velocity in space is u' Su + v' Sv, so its norm is the speed along the
    // surface and not in the parameter plane.
    for (int32_t e = 0; e < p.d; ++e)
        w[e] = uv[2] * su[e] + uv[3] * sv[e];
    *speed = zsnorm(&p.d, w.data());
    // A small step in (u, v) moves the surface point by at most root times its size to first
    // order, so tol / root carries the space tolerance over to the parameter plane. For tol 0.001
    // and root 10 the bound is 0.0001. When root is no larger than tol, the bound is held at 1,
    // which also avoids dividing by zero.
    const double root = std::sqrt(sc(&p.d, su.data(), su.data()) + sc(&p.d, sv.data(), sv.data()));
    *bound = root <= tol ? 1.0 : tol / root;
    return true;
}

// Finds a parameter that overshoots the length, not the exact one; place_on then locates the exact
// point inside the bracket. The return value tells of failed computations, while out.code tells
// whether the length was reached.
int32_t search(const Track& track, double t0, int32_t direction, const double* tol, double length,
               Search& out) {
    out.code = 0;
    if (length <= 0.0) {
        out.t = t0;
        out.reached = 0.0;
        return 0;
    }
    double speed = 0.0, bound = 0.0, radius = 0.0;
    if (!start_of(track, t0, tol[0], &speed, &bound))
        return 1;
    // On a patch this is still the radius of the plane curve, because t is its parameter. The
    // bound comes from start_of and is not the caller's B, which extend applies at the end.
    if (radius_bound(track.curve, bound, &radius) != 0)
        return 1;
    // The furthest parameter allowed in the search direction: a radius of 50 gives 50 upward and
    // -50 downward.
    const double signed_bound = radius * direction;
    // Negative when t0 already lies past that limit, for example t0 = 60 going up with a radius of
    // 50.
    if ((signed_bound - t0) * direction < 0.0) {
        out.code = 1;
        return 0;
    }
    // First guess from constant speed: t0 = 1, length 4 and speed 2 going down give t = -1.
    // Comparing by product keeps a zero speed out of the division; that case starts at the limit
    // instead.
    double t = length <= speed * direction * (signed_bound - t0) ? t0 + direction * length / speed
                                                                 : signed_bound;
    // A chord is never longer than its arc, so a chord above the length proves an overshoot
    // without integrating. With length 1 and chords of 5, 2 and 0.8 at distances 8, 4 and 2 from
    // t0, the halving keeps 4.
    const auto chord = [&](double at) {
        const auto p0 = track.point(t0), p1 = track.point(at);
        const int32_t d = track.dimension();
        double dist = 0.0;
        dsptpt(&d, p0.data(), p1.data(), &dist);
        return dist;
    };
    // Halve the step while the chord alone exceeds the length; keep the last such
    // parameter.
    if (chord(t) > length)
        for (double next = (t0 + t) / 2; chord(next) > length; next = (t0 + next) / 2)
            t = next;
    // The arc length is asked for at ten times the space tolerance; the error it returns is
    // allowed for in the test below.
    const double precision = 10.0 * tol[0];
    // Doubling reaches any bound below 2^256 from a step of the smallest real well within this.
    for (int32_t step = 0; step < 4096 && t != t0; ++step) {
        double arc = 0.0, error = 0.0;
        if (track.arc(t0, t, precision, &arc, &error) != 0)
            return 1;
        // The length must be exceeded even after taking off the error estimate: for length 10, an
        // arc of 10.02 with error 0.05 is not enough and the step grows again.
        if (arc - error > length) {
            out.t = t;
            out.reached = arc;
            return 0;
        }
        // The arc is still too short at the limit, and no further parameter may be tried.
        if (t == signed_bound)
            break;
        // Doubles the distance from t0, not t itself, and stops at the limit: from t0 = 0 with a
        // limit of 10, 3 goes to 6 and then to 10.
        t = t0 + 2.0 * (t - t0);
        if ((t - signed_bound) * direction > 0.0)
            t = signed_bound;
    }
    out.code = radius > 100.0 ? 2 : 1;
    return 0;
}

// Patch label 0 selects the space case. With a patch the curve must have dimension 2, since its
// values are used as (u, v); this is tested before the patch is read.
int32_t load_track(int32_t equation, int32_t patch, Track& track) {
    track.equation = equation;
    track.patch_label = patch;
    track.on_patch = patch != 0;
    if (!read_curve(equation, track.curve))
        return 2;
    if (track.on_patch && (track.curve.d != 2 || !read_patch(patch, track.patch)))
        return 2;
    return 0;
}

// Passes on 2 from loading and 1 from the search unchanged; code is then left as the caller had
// it.
int32_t search_on(int32_t equation, int32_t patch, double t0, int32_t direction, const double* tol,
                  double length, double* t, double* reached, int32_t* code) {
    Track track;
    if (const int32_t st = load_track(equation, patch, track); st != 0)
        return st;
    Search found;
    const int32_t st = search(track, t0, direction, tol, length, found);
    if (st != 0)
        return st;
    *code = found.code;
    if (found.code == 0) {
        *t = found.t;
        *reached = found.reached;
    }
    return 0;
}

// The fraction is measured from a, so a caller who knows the distance from b must convert it
// first, as extend does for the lower limit.
int32_t place_on(int32_t equation, int32_t patch, double a, double b, double length,
                 double fraction, const double* tol, double* parameter) {
    Track track;
    if (const int32_t st = load_track(equation, patch, track); st != 0)
        return st;
    double t = 0.0;
    if (patch == 0) {
        const Curve& c = track.curve;
        const double s0 = 0.0;
        int32_t steps = 0, status = 0;
        mposcv(&c.d, &c.d, &c.n, c.c.data(), &a, &b, &s0, &length, &fraction, &t, &tol[0], &steps,
               &status);
        // Only positive values count as failure; a negative one still yields the parameter.
        if (status > 0)
            return 1;
    } else {
        const Patch& p = track.patch;
        int32_t code = 0;
        mposcl(&track.curve.n, track.curve.c.data(), &p.d, &p.nu, &p.nv, p.c.data(), &a, &b,
               &length, &fraction, &tol[0], &t, &code);
        // Kept apart from the other failures so that extend can tell a point not found on the
        // surface from a failed computation.
        if (code == 5)
            return 3;
        if (code > 0)
            return 1;
    }
    *parameter = t;
    return 0;
}

int32_t extend(int32_t curve, double length, int32_t end, const double* tol, double bound,
               double* limits, int32_t* code) {
    if (!(tol[0] > 0.0)) {
        *code = 0;
        return 2;
    }
    // Decided before any record is read, so a length this short gives code 3 even for a curve that
    // could not be read.
    if (length <= tol[0]) {
        *code = 3;
        return 0;
    }
    int32_t orientation = 0, image = 0, equation = 0, patch = 0;
    if (pile::read_int(curve, "COD_ORIEN", &orientation) != 0 ||
        pile::read_int(curve, "IDEN_IMA1", &image) != 0)
        return 2;
    // Without an image the curve's own equation is used and patch stays 0, which selects the space
    // routines. With one, the equation becomes the plane curve and the patch comes from the
    // support.
    if (image == 0) {
        if (pile::read_int(curve, "IDEN_EQUA", &equation) != 0)
            return 2;
    } else {
        int32_t support = 0;
        if (const int32_t st = image_plane_and_patch(image, &equation, &support, &patch); st != 0)
            return st;
    }
    if (end < 1 || end > 3)
        return 2;
    // Turns the end code into parameter sides. With orientation -1 and end 1, start_is_lower is
    // false, so lower_moves is false and upper_moves is true: the oriented start sits at the upper
    // limit.
    const bool start_is_lower = orientation == 1;
    const bool lower_moves = end == 3 || (end == 1) == start_is_lower;
    const bool upper_moves = end == 3 || (end == 2) == start_is_lower;
    double lower = 0.0, upper = 0.0;
    if (pile::read_real(curve, "DEB_PARAU", &lower) != 0 ||
        pile::read_real(curve, "FIN_PARAU", &upper) != 0)
        return 2;
    // Set before the searches, so an exit with code 2, 4 or 5 still returns usable values. With
    // end code 3 the lower limit may by then have moved while the upper has not.
    limits[0] = lower;
    limits[1] = upper;
    *code = 0;
    for (int32_t direction : {-1, 1}) {
        if ((direction < 0 && !lower_moves) || (direction > 0 && !upper_moves))
            continue;
        const double from = direction < 0 ? lower : upper;
        double t = 0.0, reached = 0.0;
        int32_t found = 0;
        if (search_on(equation, patch, from, direction, tol, length, &t, &reached, &found) != 0)
            return 1;
        // The search's codes are renumbered for the caller: 1 becomes 2, and 2 becomes 5.
        if (found != 0) {
            *code = found == 1 ? 2 : 5;
            return 0;
        }
        // The bracket runs upward in both cases, so going down the fraction counts from the far
        // end t. For length 2 and reached 5 it is 0.6 of [t, lower] going down and 0.4 of [upper,
        // t] going up.
        double placed = 0.0;
        const int32_t st = direction < 0 ? place_on(equation, patch, t, lower, reached,
                                                    (reached - length) / reached, tol, &placed)
                                         : place_on(equation, patch, upper, t, reached,
                                                    length / reached, tol, &placed);
        if (st == 3 && direction < 0) {
            *code = 4;
            return 0;
        }
        if (st != 0)
            return 1;
        limits[direction < 0 ? 0 : 1] = placed;
    }
    // The final check uses the caller's magnitude bound, whereas the searches took theirs from the
    // tolerance, so a length that was reached can still end in code 1.
    double radius = 0.0;
    if (radius_of(equation, bound, &radius) != 0)
        return 1;
    if (std::abs(limits[0]) > radius || std::abs(limits[1]) > radius)
        *code = 1;
    return 0;
}

// Reads the block of a curve as three components (a plane or line curve padded
// with zeros).
bool read_space_block(int32_t curve, Curve& block, std::array<double, 3 * max_count>& space) {
    if (!read_curve(curve, block))
        return false;
    space.fill(0.0);
    // Moves coefficients from stride d to stride 3: for a plane curve, c[2] and c[3] go to
    // space[3] and space[4], and space[5] stays zero.
    for (int32_t k = 0; k < block.n; ++k)
        for (int32_t e = 0; e < block.d; ++e)
            space[3 * k + e] = block.c[block.d * k + e];
    return true;
}

// True when the extension lies below the curve in parameter, so interval[0] is its outer bound and
// interval[1] the end joined to the curve. Any other pairing, end code 3 included, gives false.
bool at_equation_start(int32_t end, int32_t orientation) {
    return (end == 1 && orientation == 1) || (end == 2 && orientation == -1);
}

// Only the outer bound moves, up to the inflection nearest the curve, so the interval stays joined
// to it.
int32_t shorten_at_inflection(int32_t curve, double* interval, int32_t end) {
    double tolerance = 0.0;
    int32_t orientation = 0;
    Curve block;
    std::array<double, 3 * max_count> space{};
    if (tol::read_real("DDSPANUL", &tolerance) != 0 || !read_space_block(curve, block, space) ||
        pile::read_int(curve, "COD_ORIEN", &orientation) != 0)
        return 1;
    std::array<double, 2 * max_count> found{};
    int32_t count = 0, code = 0;
    mflx31(space.data(), &block.n, interval, &tolerance, &count, found.data(), &code);
    if (code != 0)
        return 1;
    // Without an inflection the interval is left as it is, with status 0.
    if (count == 0)
        return 0;
    // Relies on the parameters being in ascending order. Below the curve, [-5, 0] with inflections
    // at -4 and -1 becomes [-1, 0]; above it, [0, 5] with 1 and 4 becomes [0, 1].
    if (at_equation_start(end, orientation))
        interval[0] = found[count - 1];
    else
        interval[1] = found[0];
    return 0;
}

// Takes the tangent T at the inner end and looks for zeros of T.C'(t): while that product is
// positive the curve advances along T, and a zero is where it may start to turn back.
int32_t shorten_at_turn(int32_t curve, double* interval, int32_t end) {
    double ptol = 0.0, stol = 0.0;
    int32_t orientation = 0;
    Curve block;
    if (tol::read_real("DDPARNUL", &ptol) != 0 || tol::read_real("DDSPANUL", &stol) != 0 ||
        !read_curve(curve, block) || pile::read_int(curve, "COD_ORIEN", &orientation) != 0)
        return 1;
    const bool at_start = at_equation_start(end, orientation);
    // The inner end is the one joined to the curve: the upper bound when extending below it, the
    // lower bound otherwise.
    const double at = at_start ? interval[1] : interval[0];
    std::array<double, 3> tangent{};
    double speed = 0.0;
    int32_t order = 0, side = 0, status = 0;
    mvtang(&block.d, &block.n, block.c.data(), &at, &stol, interval, tangent.data(), &speed, &order,
           &side, &status);
    if (status != 0)
        return 1;
    std::array<double, 3 * max_count> derivative{};
    int32_t count = 0;
    derivc(&block.d, &block.n, block.c.data(), &count, derivative.data());
    // No derivative coefficients means there is no direction to turn from, so the interval is
    // kept.
    if (count < 1)
        return 0;
    // T is constant, so T.C'(t) is a polynomial in t with as many coefficients as the derivative.
    std::vector<double> f(static_cast<std::size_t>(count));
    const int32_t three = 3;
    for (int32_t k = 0; k < count; ++k)
        f[k] = sc(&three, tangent.data(), &derivative[3 * k]);
    std::vector<double> roots(static_cast<std::size_t>(count)), crossings(2 * count + 2),
        touchings(2 * count + 2);
    int32_t nroots = 0, ncross = 0, ntouch = 0, code = 0;
    mrs1d0(f.data(), &count, interval, &ptol, &stol, roots.data(), &nroots, crossings.data(),
           &ncross, touchings.data(), &ntouch, &code);
    if (code > 0)
        return 1;
    // When there are roots, only the sides named below move a bound; end code 3 leaves the
    // interval unchanged here, while shorten_at_inflection would move the upper bound.
    if (nroots == 0)
        return 0;
    if (at_start)
        interval[0] = roots[nroots - 1];
    else if ((end == 1 && orientation == -1) || (end == 2 && orientation == 1))
        interval[1] = roots[0];
    return 0;
}

// Tries 1, 2, 3 and more equal pieces and stops at the first count whose pieces all pass, so the
// result is the smallest that works. n is written only on that success.
int32_t cut_pieces(int32_t equation, const double* interval, const double* target, double bound,
                   int32_t max_pieces, int32_t* n, int32_t* pieces, double* breaks, int32_t* code) {
    Curve curve;
    if (!read_curve(equation, curve))
        return 2;
    // Every piece is run over the whole target interval, so its radius must cover the target end
    // furthest from zero: for [-3, 2] that is 3.
    const double reach = std::max(std::abs(target[0]), std::abs(target[1]));
    const double a = interval[0], b = interval[1];
    for (int32_t count = 1; count <= max_pieces; ++count) {
        bool within = true;
        for (int32_t k = 0; k < count && within; ++k) {
            // The last piece ends at b itself instead of a computed value, so rounding cannot
            // shift the end of the interval. [0, 3] in three pieces gives the breaks 0, 1, 2 and
            // 3.
            const std::array<double, 2> piece{a + (b - a) * k / count,
                                              k + 1 == count ? b : a + (b - a) * (k + 1) / count};
            breaks[k] = piece[0];
            if (k + 1 == count)
                breaks[count] = piece[1];
            // Starts as a copy so that d and n are already right for radius_bound; only the
            // coefficients are replaced.
            Curve rewritten = curve;
            int32_t status = 0, label = 0;
            mfmcb2(&curve.d, &curve.n, curve.c.data(), &curve.d, piece.data(), rewritten.c.data(),
                   target, &status);
            if (status != 0)
                return 1;
            // The record is written before its radius is known, so a rejected count also creates
            // records, and the next count writes its labels over theirs in pieces.
            vwrecb(&curve.d, &curve.n, rewritten.c.data(), &label, &status);
            if (status != 0)
                return 1;
            pieces[k] = label;
            double radius = 0.0;
            if (radius_bound(rewritten, bound, &radius) != 0)
                return 1;
            // One piece that falls short ends this count at once; the remaining pieces are neither
            // rewritten nor written.
            within = radius >= reach;
        }
        if (within) {
            *n = count;
            *code = 0;
            return 0;
        }
    }
    *code = 1;
    return 0;
}

int32_t pieces_on_patch(int32_t plane, const double* target, int32_t patch_label, double tolerance,
                        int32_t coefficients, int32_t max_pieces, int32_t option, int32_t* n,
                        int32_t* space, int32_t* planes, double* intervals, int32_t* flag) {
    // Zero asks for the default of 20, so it must be replaced before the range test, which would
    // let it through as a size of zero.
    if (max_pieces == 0)
        max_pieces = 20;
    if (max_pieces < 0 || max_pieces > 20)
        return 3;
    Curve curve;
    Patch patch;
    if (!read_curve(plane, curve) || curve.d != 2 || !read_patch(patch_label, patch))
        return 2;
    // Checked before the buffers are sized from it; a bad count gives 1, not the 2 of an
    // unreadable equation.
    if (coefficients < 1 || coefficients > max_count)
        return 1;
    const int32_t two = 2;
    // Each piece has a slot of fixed size, whatever count it ends up with. For d = 3 and 10
    // coefficients, piece 2 starts at 60 even if piece 1 used only 6 of its 10.
    std::vector<double> blocks(static_cast<std::size_t>(patch.d * coefficients * max_pieces));
    std::vector<int32_t> counts(static_cast<std::size_t>(max_pieces));
    std::vector<double> found(static_cast<std::size_t>(4 * max_pieces));
    int32_t count = 0, code = 0;
    mapck5(&patch.nu, &patch.nv, patch.c.data(), &patch.d, &patch.nu, &patch.nv, &two, &curve.n,
           curve.c.data(), target, &option, &coefficients, &tolerance, &patch.d, &coefficients,
           &max_pieces, blocks.data(), &count, counts.data(), found.data(), &code);
    // The count is checked as well as the code because it drives the loop over the buffers. A code
    // of -1 is not a failure: the pieces are kept and the flag records the missed tolerance.
    if (code > 0 || count < 1 || count > max_pieces)
        return 1;
    *flag = code == -1 ? 1 : 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t label = 0, status = 0;
        vwrecb(&patch.d, &counts[k], &blocks[static_cast<std::size_t>(patch.d * coefficients * k)],
               &label, &status);
        if (status != 0)
            return 2;
        space[k] = label;
        // A single piece covers the whole curve, so the given label is reused and no new plane
        // equation is written.
        if (count == 1) {
            planes[k] = plane;
        } else {
            // The first two of the four reals of a piece are its interval, so found[4 * k] can be
            // passed directly as the range to re-express over the target.
            Curve piece = curve;
            mfmcb2(&two, &curve.n, curve.c.data(), &two, &found[4 * k], piece.c.data(), target,
                   &status);
            if (status != 0)
                return 1;
            vwrecb(&two, &curve.n, piece.c.data(), &label, &status);
            if (status != 0)
                return 2;
            planes[k] = label;
        }
    }
    // Intervals and count are handed over only once every piece is written; after a failure some
    // labels may be filled while n is untouched.
    std::copy_n(found.begin(), 4 * count, intervals);
    *n = count;
    return 0;
}

} // namespace

// The plane label is read first, so it may already be set when a later step fails; the outputs
// count only when 0 is returned.
int32_t image_plane_and_patch(int32_t image, int32_t* plane, int32_t* support, int32_t* patch) {
    if (pile::read_int(image, "IDEN_EQUA", plane) != 0)
        return 2;
    pile::ImageHierarchy hierarchy;
    // A missing root counts as an unreadable record and gives 2, while missing or too many levels
    // give 1, the same as a walk that fails.
    switch (pile::read_hierarchy(image, hierarchy)) {
    case pile::HierarchyRead::no_root:
        return 2;
    case pile::HierarchyRead::no_levels:
    case pile::HierarchyRead::too_deep:
        return 1;
    case pile::HierarchyRead::ok:
        break;
    }
    if (!pile::walk_hierarchy(hierarchy, support))
        return 1;
    return pile::read_int(*support, "IDEN_EQUA", patch) == 0 ? 0 : 2;
}

} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void vexcb0(const int32_t* curve, const double* length, const int32_t* end, const double* tol,
            const double* bound, double* limits, int32_t* code, int32_t* status) {
    // The third argument is the status given when memory runs out: 1 here and in the other entries
    // except vbrmx0, which passes 2.
    qrk::rt::guard_status("VEXCB0", status, 1, [&] {
        const eval::LevelTrace trace("VEXCB0", 3);
        *status = 0;
        *status = extend(*curve, *length, *end, tol, *bound, limits, code);
    });
}

void vexcb1(const int32_t* equation, const double* t0, const int32_t* direction, const double* tol,
            const double* length, double* t, double* reached, int32_t* code, int32_t* status) {
    // The patch argument 0 makes search_on work in space.
    qrk::rt::guard_status("VEXCB1", status, 1, [&] {
        const eval::LevelTrace trace("VEXCB1", 3);
        *status = 0;
        *status = search_on(*equation, 0, *t0, *direction, tol, *length, t, reached, code);
    });
}

void vexcl1(const int32_t* curve, const int32_t* patch, const double* t0, const int32_t* direction,
            const double* tol, const double* length, double* t, double* reached, int32_t* code,
            int32_t* status) {
    // A patch label below 1 is refused here, because search_on would take 0 to mean a space curve
    // and measure the plane curve itself.
    qrk::rt::guard_status("VEXCL1", status, 1, [&] {
        const eval::LevelTrace trace("VEXCL1", 3);
        *status = 0;
        *status = *patch < 1
                      ? 2
                      : search_on(*curve, *patch, *t0, *direction, tol, *length, t, reached, code);
    });
}

void vexcb2(const int32_t* equation, const double* a, const double* b, const double* length,
            const double* fraction, const double* tol, double* parameter, int32_t* status) {
    qrk::rt::guard_status("VEXCB2", status, 1, [&] {
        const eval::LevelTrace trace("VEXCB2", 3);
        *status = 0;
        *status = place_on(*equation, 0, *a, *b, *length, *fraction, tol, parameter);
    });
}

void vexcl2(const int32_t* curve, const int32_t* patch, const double* a, const double* b,
            const double* length, const double* fraction, const double* tol, double* parameter,
            int32_t* status) {
    // As in vexcl1, a label below 1 is stopped before place_on could read 0 as the space case.
    qrk::rt::guard_status("VEXCL2", status, 1, [&] {
        const eval::LevelTrace trace("VEXCB2", 3);
        *status = 0;
        *status =
            *patch < 1 ? 2 : place_on(*curve, *patch, *a, *b, *length, *fraction, tol, parameter);
    });
}

void vbrmx0(const int32_t* equation, const double* bound, double* radius, int32_t* status) {
    // Passes 2 as the memory status, so this entry has a single failure value.
    qrk::rt::guard_status("VBRMX0", status, 2, [&] {
        const eval::LevelTrace trace("VBRMX0", 3);
        *status = 0;
        *status = radius_of(*equation, *bound, radius);
    });
}

void srflx0(const int32_t* curve, double* interval, const int32_t* end, int32_t* status) {
    qrk::rt::guard_status("SRFLX0", status, 1, [&] {
        *status = 0;
        *status = shorten_at_inflection(*curve, interval, *end);
        // Called after the result is stored, and for status 0 as well.
        db::report("SRFLX0", *status);
    });
}

void srptr0(const int32_t* curve, double* interval, const int32_t* end, int32_t* status) {
    qrk::rt::guard_status("SRPTR0", status, 1, [&] {
        *status = 0;
        *status = shorten_at_turn(*curve, interval, *end);
        db::report("SRPTR0", *status);
    });
}

void vexcb4(const int32_t* equation, const double* interval, const double* target,
            const double* bound, const int32_t* max_pieces, int32_t* n, int32_t* pieces,
            double* breaks, int32_t* code, int32_t* status) {
    qrk::rt::guard_status("VEXCB4", status, 1, [&] {
        const eval::LevelTrace trace("VEXCB4", 3);
        *status = 0;
        *status =
            cut_pieces(*equation, interval, target, *bound, *max_pieces, n, pieces, breaks, code);
    });
}

void vexcl5(const int32_t* curve, const double* target, const int32_t* patch,
            const double* tolerance, const int32_t* coefficients, const int32_t* max_pieces,
            const int32_t* option, int32_t* n, int32_t* space, int32_t* plane, double* intervals,
            int32_t* flag, int32_t* status) {
    // The flag is cleared before the work starts, so a call that fails early still leaves it at 0.
    qrk::rt::guard_status("VEXCL5", status, 1, [&] {
        const eval::LevelTrace trace("VEXCL5", 2);
        *status = 0;
        *flag = 0;
        *status = pieces_on_patch(*curve, target, *patch, *tolerance, *coefficients, *max_pieces,
                                  *option, n, space, plane, intervals, flag);
        db::report("VEXCL5", *status);
    });
}
}
