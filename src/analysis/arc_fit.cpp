// Arc fit of a plane curve and its verdict.
#include "analysis/arc_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/curve_frames.h"
#include "analysis/deviation.h"
#include "analysis/line_recognition.h"
#include "eval/arc_length.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/image_points.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Fits one circular arc to a plane curve and decides whether the curve is a line, an arc, a circle
// or none of these. The end points and tangents give a curvature and a signed sweep, a deviation
// measurement accepts or rejects them, and the curve's length then reveals extra turns or a
// mismatch. A Fit carries these results from fit_arc through check_length to judge, which may
// flatten the arc into a line. The entry mrsarc returns the raw fit and mrsar2 the verdict, both
// through traced_fit.
constexpr double full_turn = 2.0 * std::numbers::pi;

using Vec2 = std::array<double, 2>;

// Positive when v lies counterclockwise of u. With dot as the second argument of atan2 it gives
// the signed angle from u to v.
double cross(const Vec2& u, const Vec2& v) {
    return u[0] * v[1] - u[1] * v[0];
}
double dot(const Vec2& u, const Vec2& v) {
    return u[0] * v[0] + u[1] * v[1];
}

// The start a, the end b and the normal n at a, pointing away from the centre. The curvature k is
// unsigned, with 0 for a line; the direction of turning is in the sign of theta, and turns carries
// the same sign. In code, 1 means too short and 2 a length the arc does not explain. The flag says
// the deviation test passed; if the fit stops early, fields not reached keep their zeros.
struct Fit {
    Vec2 a{}, b{}, n{};
    double k = 0.0, theta = 0.0, deviation = 0.0;
    int32_t turns = 0, code = 0;
    bool flag = false;
};

// By use: drracspa compares lengths and distances, ddspanul guards against vanishing lengths and
// curvatures, ddparnul goes to the point evaluation, and ddangnul limits how far a turn count may
// be from a whole number.
struct Tolerances {
    double drracspa = 0.0, ddspanul = 0.0, ddparnul = 0.0, ddangnul = 0.0;
};

bool point_at(int32_t curve, double t, double tol, Vec2* p) {
    const int32_t order = 0, in_space = 0;
    int32_t st = 0;
    spomg1(&curve, &t, &tol, &order, &in_space, p->data(), &st);
    return st == 0;
}

bool tangent_at(int32_t curve, double t, double tol, Vec2* g) {
    int32_t st = 0;
    sstgte(&curve, &t, &tol, g->data(), &st);
    return st == 0;
}

// Here s is a fraction of the curve's length, such as 0.25, and not a curve parameter.
bool parameter_at(int32_t curve, double s, const std::array<double, 2>& pair, double* t) {
    int32_t position = 0, st = 0;
    mpossw(&curve, &s, pair.data(), t, &position, &st);
    return st == 0;
}

// The outward normal at the start for a centre on the side of w from the tangent t.
Vec2 outward(const Vec2& t, const Vec2& w) {
    // For tangent (1, 0) and w = (0, 1) the centre lies to the left, so the result is (0, -1). A
    // zero cross product takes this first case too.
    return cross(t, w) >= 0.0 ? Vec2{t[1], -t[0]} : Vec2{-t[1], t[0]};
}

// The closed branch: the radius estimated at the point p of tangent g, from the start a; no
// estimate (false) when p is too near a or the chord runs along the tangent.
bool radius_estimate(const Vec2& a, const Vec2& p, const Vec2& g, double drracspa, double* r) {
    // Uses the chord rule: a chord equals twice the radius times the sine of its angle with the
    // tangent. A quarter of a unit circle has a chord of 1.414 at 45 degrees, giving 1.414 / (2 *
    // 0.707) = 1. The absolute value makes the direction of travel irrelevant.
    const Vec2 e{p[0] - a[0], p[1] - a[1]};
    const double length = std::hypot(e[0], e[1]);
    const double s = std::sin(std::atan2(cross(g, e), dot(g, e)));
    if (length <= drracspa || s == 0.0)
        return false;
    *r = length / std::fabs(2.0 * s);
    return true;
}

// Step 6 of the fit: the curve's length against the fit's, counting whole extra turns.
void check_length(double length, const Tolerances& tol, double chord, Fit* f) {
    // Below the curvature limit the arc is treated as straight, since dividing by k would be
    // meaningless, and the chord is its length.
    const double s = f->k >= tol.ddspanul ? std::fabs(f->theta) / f->k : chord;
    const double e = length - s;
    if (std::fabs(e) < tol.drracspa)
        return;
    // This test must precede the relative one, which divides by length.
    if (length <= tol.ddspanul) {
        f->code = 1;
        return;
    }
    if (std::fabs(e / length) < 0.01)
        return;
    // The curve is shorter than the fitted arc, so the other arc over the same chord is tried: a
    // sweep of 270 degrees becomes -90.
    if (e < 0.0) {
        f->theta += f->theta >= 0.0 ? -full_turn : full_turn;
        if (f->k > 0.0 && std::fabs(length - std::fabs(f->theta) / f->k) < tol.drracspa)
            return;
    }
    // Counts the turns beyond theta. With k = 1, theta = pi and a length of 5 pi, m is (5 pi - pi)
    // / (2 pi) = 2. A value too far from a whole number means the length is not that of a repeated
    // arc.
    const double m = (length * f->k - std::fabs(f->theta)) / full_turn;
    const auto n = static_cast<int32_t>(m + 0.5);
    if (std::fabs(m - n) >= tol.ddangnul)
        f->code = 2;
    else
        f->turns = f->theta < 0.0 ? -n : n;
    // The total length with the extra turns must also agree within 1 percent; otherwise the count
    // is withdrawn.
    if (f->k > tol.ddspanul &&
        std::fabs(length - (full_turn * n + std::fabs(f->theta)) / f->k) / length > 0.01) {
        f->turns = 0;
        f->code = 2;
    }
}

// Returns 1 when a tolerance or an evaluation cannot be had. A curve that merely does not fit an
// arc returns 0 with the flag still false, so callers must look at both.
int32_t fit_arc(int32_t curve, const double* tols, Fit* f) {
    Tolerances tol;
    if (tol::read_real("DRRACSPA", &tol.drracspa) != 0 ||
        tol::read_real("DDSPANUL", &tol.ddspanul) != 0 ||
        tol::read_real("DDPARNUL", &tol.ddparnul) != 0 ||
        tol::read_real("DDANGNUL", &tol.ddangnul) != 0)
        return 1;
    const std::array<double, 2> pair{tol.drracspa, tols[0]};
    // The points and tangents are read into plane vectors: a curve of another dimension would
    // overrun them.
    int32_t curve_dim = 0, st = 0;
    vrddmg(&curve, &curve_dim, &st);
    if (st != 0 || curve_dim != 2)
        return 1;
    double t0 = 0.0, t1 = 0.0;
    vrdcex(&curve, &t0, &t1, &st);
    if (st != 0 || !point_at(curve, t0, tol.ddparnul, &f->a) ||
        !point_at(curve, t1, tol.ddparnul, &f->b))
        return 1;
    const Vec2 d{f->b[0] - f->a[0], f->b[1] - f->a[1]};
    const double chord = std::hypot(d[0], d[1]);
    Vec2 t{};
    if (!tangent_at(curve, t0, tol.ddspanul, &t))
        return 1;
    if (chord >= tol.drracspa) {
        // An arc sweeps twice the angle between its start tangent and its chord. A quarter of a
        // unit circle has phi = 45 degrees, theta = 90 degrees and k = 2 * 0.707 / 1.414 = 1. A
        // tangent along the chord gives k = 0, a line.
        const double phi = std::atan2(cross(t, d), dot(t, d));
        f->theta = 2.0 * phi;
        f->k = std::fabs(2.0 * std::sin(phi)) / chord;
        f->n = outward(t, d);
    } else {
        // When the ends meet, the chord has no usable direction, so the radius is estimated at a
        // quarter and three quarters of the length instead.
        std::array<double, 2> u{}, r{};
        std::array<Vec2, 2> p{}, g{};
        for (std::size_t j = 0; j < 2; ++j) {
            if (!parameter_at(curve, j == 0 ? 0.25 : 0.75, pair, &u[j]) ||
                !tangent_at(curve, u[j], tol.ddspanul, &g[j]) ||
                !point_at(curve, u[j], tol.ddparnul, &p[j]))
                return 1;
            if (!radius_estimate(f->a, p[j], g[j], tol.drracspa, &r[j]))
                return 0;
        }
        // Two estimates that disagree rule out a circle: with tols[1] = 0.01, radii of 5.00 and
        // 5.03 differ by more than 0.02.
        if (std::fabs(r[0] - r[1]) > 2.0 * tols[1])
            return 0;
        f->k = 1.0 / ((r[0] + r[1]) / 2.0);
        // The quarter point shows on which side the curve winds, which fixes both the normal and
        // the sign of the full turn.
        const Vec2 e1{p[0][0] - f->a[0], p[0][1] - f->a[1]};
        f->n = outward(t, e1);
        f->theta = cross(t, e1) >= 0.0 ? full_turn : -full_turn;
    }
    const int32_t dim = 2, mode = 3, samples = 0;
    int32_t flag = 0;
    mdmdpc(&curve, &dim, f->a.data(), f->n.data(), &f->k, &tols[1], &tols[0], &mode, &samples,
           &f->deviation, &flag, &st);
    if (st != 0)
        return 1;
    f->flag = flag != 0;
    if (!f->flag)
        return 0;
    // Deviation alone cannot tell one pass along the arc from several or from a doubling back, so
    // the length is compared as well.
    double length = 0.0, error = 0.0;
    int32_t measured = 0;
    vlnmg0(&curve, &tols[0], &length, &error, &measured, &st);
    if (st != 0)
        return 1;
    check_length(length, tol, chord, f);
    return 0;
}

// The fit under mrsarc's trace and report; an output the fit does not reach keeps its value.
int32_t traced_fit(int32_t curve, const double* tols, Fit* f) {
    const eval::LevelTrace trace("MRSARC", 3);
    return db::StatusReport("MRSARC").finish(fit_arc(curve, tols, f));
}

// Sagitta term of the fit's chord (fit code 2: the largest distance between the end points and
// the points at 0.33 and 0.67 of the length); false when a point cannot be had.
bool sagitta(int32_t curve, const Fit& f, const std::array<double, 2>& pair, double* sigma) {
    // The result is in units of the radius. For an ordinary arc it is the small-angle form of 1 -
    // cos(theta / 2): theta = 0.2 gives 0.005.
    if (f.code != 2) {
        *sigma = f.theta * f.theta / 8.0;
        return true;
    }
    std::array<Vec2, 4> p{};
    const int32_t order = 0;
    int32_t st = 0;
    sexmg1(&curve, &order, p[0].data(), p[1].data(), &st);
    if (st != 0)
        return false;
    for (std::size_t j = 2; j < 4; ++j) {
        double u = 0.0;
        if (!parameter_at(curve, j == 2 ? 0.33 : 0.67, pair, &u) ||
            !point_at(curve, u, pair[1], &p[j]))
            return false;
    }
    // A curve with an unexplained length may run past its end points, so the widest pair of the
    // four points serves as the chord. With half a chord of 0.6 radius, h = 0.6 and the result is
    // 1 - 0.8 = 0.2.
    double d = 0.0;
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            d = std::max(d, std::hypot(p[i][0] - p[j][0], p[i][1] - p[j][1]));
    // A chord longer than the diameter would take a root of a negative number.
    const double h = std::min(d * f.k / 2.0, 1.0);
    *sigma = 1.0 - std::sqrt(1.0 + h) * std::sqrt(1.0 - h);
    return true;
}

// The code is 0 for no match, 1 too short, 2 line, 3 arc, 4 full circle, 5 arc with extra turns
// and -3 arc with an unexplained length. That last case has fold 2, and a line of such length has
// fold 1. Centre and radius stay 0 except for circular results.
struct Verdict {
    int32_t code = 0, fold = 0;
    Vec2 c{};
    double radius = 0.0;
};

int32_t judge(int32_t curve, const double* tols, double bound, Fit* f, Verdict* v) {
    double ddspanul = 0.0, ddparnul = 0.0;
    if (tol::read_real("DDSPANUL", &ddspanul) != 0 || tol::read_real("DDPARNUL", &ddparnul) != 0)
        return 1;
    const std::array<double, 2> pair{tols[0], ddparnul};
    double length = 0.0, error = 0.0;
    int32_t measured = 0, st = 0;
    vlnmg0(&curve, &tols[0], &length, &error, &measured, &st);
    if (st != 0)
        return 2;
    // The fit still runs for a short curve, because it supplies the end points; the verdict is
    // returned only afterwards.
    if (length < tols[0]) {
        v->code = 1;
        f->deviation = length;
    }
    st = traced_fit(curve, tols, f);
    if (st != 0)
        return st;
    const double floor = ddspanul * ddspanul;
    // The smallest curvature still accepted as an arc, from bound as the largest radius: 1000
    // gives 0.001 unless the floor is higher. A bound at or below the floor, zero included, is not
    // divided by.
    const double kmin = bound > floor ? std::max(1.0 / bound, floor) : floor;
    if (v->code == 1)
        return 0;
    if (f->flag && f->turns == 0 && f->k != 0.0) {
        double sigma = 0.0;
        if (!sagitta(curve, *f, pair, &sigma))
            return 1;
        // A line is preferred if the tolerance left after the deviation covers the sagitta. With k
        // = 0.01, theta = 0.02, tols[1] = 0.01 and a deviation of 0.002, 0.00008 exceeds 0.00005,
        // so the deviation becomes 0.007. It must be updated before k is cleared, since it divides
        // by k.
        if ((tols[1] - f->deviation) * f->k > sigma) {
            f->deviation += sigma / f->k;
            f->k = 0.0;
        } else if (f->k < kmin) {
            f->flag = false;
        }
    }
    if (f->code == 1) {
        v->code = 1;
        return 0;
    }
    if (!f->flag)
        return 0;
    if (f->k != 0.0) {
        if (f->code == 2) {
            v->code = -3;
            v->fold = 2;
        } else if (f->turns == 0) {
            // Exact equality works for closed curves because the fit stores full_turn itself as
            // their sweep.
            v->code = std::fabs(f->theta) == full_turn ? 4 : 3;
        } else {
            v->code = 5;
            // The sweep becomes the total angle; turns has the sign of theta, so the magnitude
            // grows.
            f->theta += full_turn * f->turns;
        }
        v->radius = 1.0 / f->k;
        // The normal points away from the centre, so the centre lies one radius back along it: a =
        // (1, 0), n = (1, 0) and k = 0.5 give (-1, 0).
        v->c = {f->a[0] - f->n[0] / f->k, f->a[1] - f->n[1] / f->k};
        return 0;
    }
    v->code = 2;
    v->radius = 0.0;
    if (f->code == 2) {
        v->fold = 1;
        const int32_t dim = 2, global = 0;
        // The normal turned by a quarter gives the direction of the line, up to its sign.
        const Vec2 along{f->n[1], -f->n[0]};
        std::array<double, 2> extent{};
        std::array<int32_t, 2> points{};
        int32_t swapped = 0;
        sbtpsc(&curve, &dim, f->a.data(), along.data(), &global, &ddparnul, extent.data(),
               points.data(), &swapped, &st);
        if (st > 0)
            return 1;
    }
    return 0;
}

} // namespace
} // namespace qrk::analysis

extern "C" {

void mrsarc(const int32_t* curve, const double* tols, double* a, double* b, double* n, double* k,
            double* theta, int32_t* turns, int32_t* fit, double* deviation, int32_t* flag,
            int32_t* status) {
    qrk::rt::guard_status("MRSARC", status, 1, [&] {
        *status = 0;
        // The fit starts from zeros, so the outputs are defined even when the status is not 0 and
        // the fit stopped midway.
        qrk::analysis::Fit f;
        *status = qrk::analysis::traced_fit(*curve, tols, &f);
        std::copy(f.a.begin(), f.a.end(), a);
        std::copy(f.b.begin(), f.b.end(), b);
        std::copy(f.n.begin(), f.n.end(), n);
        *k = f.k;
        *theta = f.theta;
        *turns = f.turns;
        *fit = f.code;
        *deviation = f.deviation;
        *flag = f.flag ? -1 : 0;
    });
}

void mrsar2(const int32_t* curve, const double* tols, const double* bound, int32_t* code, double* a,
            double* b, double* c, double* radius, double* theta, int32_t* fold, double* deviation,
            int32_t* status) {
    qrk::rt::guard_status("MRSAR2", status, 1, [&] {
        const qrk::db::StatusReport report("MRSAR2", status);
        *status = 0;
        qrk::analysis::Fit f;
        qrk::analysis::Verdict v;
        *status = qrk::analysis::judge(*curve, tols, *bound, &f, &v);
        *code = v.code;
        *fold = v.fold;
        std::copy(f.a.begin(), f.a.end(), a);
        std::copy(f.b.begin(), f.b.end(), b);
        std::copy(v.c.begin(), v.c.end(), c);
        *radius = v.radius;
        *theta = f.theta;
        *deviation = f.deviation;
        if (nfndeb() >= 2)
            qrk::db::write_exit_trace("MRSAR2");
    });
}
}
