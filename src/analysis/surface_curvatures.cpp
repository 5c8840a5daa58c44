// Fundamental forms, normal curvatures and principal curvatures of surface-like records.
#include "analysis/surface_curvatures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "analysis/frame_service.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// The partial derivative of orders (i, j) at (u, v); false when the evaluation fails.
bool partial(int32_t label, double u, double v, double tol, int32_t i, int32_t j, Vec3& out) {
    // The one tolerance serves both parameter directions.
    const double tols[2] = {tol, tol};
    const int32_t orders[2] = {i, j}, three = 3;
    int32_t st = 0;
    spomg2(&label, &u, &v, tols, orders, &three, out.data(), &st);
    return st == 0;
}

// The partial derivatives of several orders at (u, v) from the grid evaluator's memo, as
// partial gives them one by one, where that memo holds them (see kept_grid_derivatives).
template <std::size_t N>
bool kept_partials(int32_t label, double u, double v,
                   const std::array<std::array<int32_t, 2>, N>& orders,
                   const std::array<Vec3*, N>& out) {
    // The values are packed by order, three reals each: the vector of orders[k] starts at 3 * k.
    // Nothing is copied to out unless the memo call succeeds, so a caller can fall back to partial
    // for the whole set.
    std::array<double, 3 * N> values{};
    if (!eval::kept_grid_derivatives(label, u, v, orders, values.data()))
        return false;
    for (std::size_t k = 0; k < N; ++k)
        std::copy_n(values.begin() + 3 * k, 3, out[k]->begin());
    return true;
}

// The first form is e, f, g and the second l, m, n; a suffix u or v marks the partial by that
// parameter. The zero defaults matter: with order 0 the twelve partials stay 0 and pass the
// finiteness test in forms.
struct Forms {
    Vec3 su{}, sv{}; // the first derivatives the forms come from
    double e = 0, f = 0, g = 0, l = 0, m = 0, n = 0;
    double eu = 0, fu = 0, gu = 0, lu = 0, mu = 0, nu = 0;
    double ev = 0, fv = 0, gv = 0, lv = 0, mv = 0, nv = 0;
};

// The forms with the normal sign (Su x Sv) / D, and their partials for order 1.
int32_t evaluate_forms(int32_t label, double u, double v, double tol, double eps, int32_t order,
                       double sign, Forms& out) {
    Vec3& su = out.su;
    Vec3& sv = out.sv;
    Vec3 suu{}, svv{}, suv{};
    // One memo lookup covers the first and second derivatives together. When it misses, the first
    // derivatives are evaluated alone, and the second ones only after the degeneracy test, so a
    // degenerate point answers 2 even where its second derivatives cannot be evaluated.
    const bool kept = kept_partials<5>(label, u, v, {{{1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}}},
                                       {&su, &sv, &suu, &svv, &suv});
    if (!kept && (!partial(label, u, v, tol, 1, 0, su) || !partial(label, u, v, tol, 0, 1, sv)))
        return 1;
    out.e = dot3(su, su);
    out.f = dot3(su, sv);
    out.g = dot3(sv, sv);
    // |Su x Sv| rather than sqrt(E G - F^2), which cancels at a degenerate point.
    const Vec3 w = cross3(su, sv);
    const double d = norm3(w);
    // A NaN length is not below eps and passes here; it then spreads through the normal into l, m
    // and n, where forms turns it into status 1.
    if (d < eps)
        return 2;
    if (!kept && (!partial(label, u, v, tol, 2, 0, suu) || !partial(label, u, v, tol, 0, 2, svv) ||
                  !partial(label, u, v, tol, 1, 1, suv)))
        return 1;
    // The sign enters only through the normal, so it flips l, m, n and their partials and leaves
    // e, f, g alone.
    const Vec3 n = scaled3(w, sign / d);
    out.l = dot3(n, suu);
    out.m = dot3(n, suv);
    out.n = dot3(n, svv);
    if (order != 1)
        return 0;
    out.eu = 2 * dot3(su, suu);
    out.fu = dot3(suu, sv) + dot3(su, suv);
    out.gu = 2 * dot3(sv, suv);
    out.ev = 2 * dot3(su, suv);
    out.fv = dot3(suv, sv) + dot3(su, svv);
    out.gv = 2 * dot3(sv, svv);
    // Product rule on w = Su x Sv: its u partial is Suu x Sv + Su x Suv, its v partial Suv x Sv +
    // Su x Svv.
    const Vec3 a1 = cross3(suu, sv), a2 = cross3(su, suv), b1 = cross3(suv, sv),
               b2 = cross3(su, svv);
    const Vec3 wu{a1[0] + a2[0], a1[1] + a2[1], a1[2] + a2[2]};
    const Vec3 wv{b1[0] + b2[0], b1[1] + b2[1], b1[2] + b2[2]};
    // These local vectors are the partials of the unit normal; out.nu and out.nv are the partials
    // of the scalar coefficient n.
    Vec3 nu{}, nv{};
    const double d3 = d * d * d;
    for (int r = 0; r < 3; ++r) {
        // Derivative of w / |w|: the part of wu along w only changes the length and must drop out.
        // With w = (0, 0, 2), wu = (1, 0, 4) and sign 1, the z term is 4/2 - 8 * 2/8 = 0 and nu =
        // (0.5, 0, 0).
        nu[r] = sign * (wu[r] / d - dot3(wu, w) * w[r] / d3);
        nv[r] = sign * (wv[r] / d - dot3(wv, w) * w[r] / d3);
    }
    // Third derivatives are needed only for the partials of the second form, so they are fetched
    // after the order test. A memo miss here does not depend on whether the lower orders were
    // kept.
    Vec3 suuu{}, suuv{}, suvv{}, svvv{};
    if (!kept_partials<4>(label, u, v, {{{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
                          {&suuu, &suuv, &suvv, &svvv}) &&
        (!partial(label, u, v, tol, 3, 0, suuu) || !partial(label, u, v, tol, 2, 1, suuv) ||
         !partial(label, u, v, tol, 1, 2, suvv) || !partial(label, u, v, tol, 0, 3, svvv)))
        return 1;
    // Each coefficient is a dot product with the normal, so its partial has two terms: the turning
    // normal against the second derivative, and the normal against the third. The mixed vectors
    // serve twice: Suuv in mu and lv, Suvv in nu and mv.
    out.lu = dot3(nu, suu) + dot3(n, suuu);
    out.mu = dot3(nu, suv) + dot3(n, suuv);
    out.nu = dot3(nu, svv) + dot3(n, suvv);
    out.lv = dot3(nv, suu) + dot3(n, suuv);
    out.mv = dot3(nv, suv) + dot3(n, suvv);
    out.nv = dot3(nv, svv) + dot3(n, svvv);
    return 0;
}

// evaluate_forms, refusing with 1 forms that are not finite: a parameter that is not, or
// derivatives that overflow there, give no forms.
int32_t forms(int32_t label, double u, double v, double tol, double eps, int32_t order, double sign,
              Forms& out) {
    const int32_t st = evaluate_forms(label, u, v, tol, eps, order, sign, out);
    const std::array<double, 18> values{out.e,  out.f,  out.g,  out.l,  out.m,  out.n,
                                        out.eu, out.fu, out.gu, out.lu, out.mu, out.nu,
                                        out.ev, out.fv, out.gv, out.lv, out.mv, out.nv};
    // Only a success is turned into 1; a degenerate point keeps its status 2. On a non-zero status
    // out may be partly filled.
    if (st == 0 &&
        !std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); }))
        return 1;
    return st;
}

// Components of a direction of the code in the basis (Su, Sv), with their partials when
// asked: 0, 1 failure, 2 a bad code.
struct Components {
    // The direction is a Su + b Sv; au, bu and av, bv tell how a and b change along u and v, and
    // remain 0 when order is not 1.
    double a = 0, b = 0, au = 0, bu = 0, av = 0, bv = 0;
};

// Goes through partial without consulting the memo, unlike evaluate_forms.
int32_t first_derivatives(int32_t label, double u, double v, double tol, Vec3& su, Vec3& sv) {
    return partial(label, u, v, tol, 1, 0, su) && partial(label, u, v, tol, 0, 1, sv) ? 0 : 1;
}

// The quadratic form of a symmetric 2 x 2 matrix, hence the doubled cross term. With e = 2, f = 1,
// g = 3 and (a, b) = (1, 2) it gives 2 + 4 + 12 = 18.
double form_value(double e, double f, double g, double a, double b) {
    return e * a * a + 2 * f * a * b + g * b * b;
}

// The unit direction a Su + b Sv; 4 when too short.
int32_t unit_direction(const Vec3& su, const Vec3& sv, double a, double b, double eps,
                       double* unit) {
    const Vec3 t{a * su[0] + b * sv[0], a * su[1] + b * sv[1], a * su[2] + b * sv[2]};
    const int32_t three = 3;
    // Whatever non-zero status munivt gives becomes 4, the callers' code for an unusable
    // direction.
    int32_t st = 0;
    munivt(&three, t.data(), unit, &eps, &st);
    return st == 0 ? 0 : 4;
}

// The curvature is the second form over the first, both taken on the same components, so the
// length of the given direction cancels: doubling it multiplies both by 4. The unit vector is
// produced before the forms are evaluated, so it may be filled although a later step fails and k
// is left untouched.
int32_t normal_curvature(int32_t label, double u, double v, double tol, double eps, double eps2,
                         int32_t code, const double* direction, double* unit, double* k) {
    // DADERNUL is the tolerance handed to mcoord, but it is read before the code is looked at, so
    // a failed read gives 1 for code 2 as well.
    double dadernul = 0.0;
    Vec3 su{}, sv{};
    if (tol::read_real("DADERNUL", &dadernul) != 0 ||
        first_derivatives(label, u, v, tol, su, sv) != 0)
        return 1;
    double ab[2] = {0, 0};
    // Code 2 gives the components in (Su, Sv) directly; code 3 gives a space vector, which mcoord
    // resolves into them.
    if (code == 2) {
        ab[0] = direction[0];
        ab[1] = direction[1];
    } else if (code == 3) {
        int32_t st = 0;
        mcoord(direction, su.data(), sv.data(), &dadernul, ab, &st);
        if (st != 0)
            return 1;
    } else {
        return 2;
    }
    if (unit_direction(su, sv, ab[0], ab[1], eps, unit) != 0)
        return 4;
    Forms fm;
    // Both failures of forms, evaluation and degenerate point, come out as 3 here.
    if (forms(label, u, v, tol, eps2, 0, 1.0, fm) != 0)
        return 3;
    const double i = form_value(fm.e, fm.f, fm.g, ab[0], ab[1]);
    // i is the squared length of a Su + b Sv, so eps bounds a square: with eps 1e-6, a length of
    // 5e-4 gives 2.5e-7 and is refused. Written as a negation so that a NaN is refused too.
    if (!(i > eps))
        return 4;
    *k = form_value(fm.l, fm.m, fm.n, ab[0], ab[1]) / i;
    return 0;
}

// Normal curvature with the chosen normal sign and, for order 1, its derivative along the
// parameter step (cu, cv), the direction itself being allowed to vary with u and v. dk is written
// only for order 1.
int32_t normal_curvature1(int32_t label, double u, double v, double cu, double cv, double tol,
                          double eps, double eps2, int32_t code, const double* direction,
                          const double* direction_u, const double* direction_v, int32_t order,
                          int32_t sign, double* unit, double* k, double* dk) {
    double dadernul = 0.0;
    Vec3 su{}, sv{}, suu{}, suv{}, svv{};
    if (tol::read_real("DADERNUL", &dadernul) != 0 ||
        first_derivatives(label, u, v, tol, su, sv) != 0)
        return 1;
    // Resolving a moving space direction needs the derivatives of Su and Sv. They are evaluated
    // for code 2 as well, although only code 3 uses them.
    if (order == 1 &&
        (!partial(label, u, v, tol, 2, 0, suu) || !partial(label, u, v, tol, 1, 1, suv) ||
         !partial(label, u, v, tol, 0, 2, svv)))
        return 1;
    Components c;
    if (code == 2) {
        c.a = direction[0];
        c.b = direction[1];
        if (order == 1) {
            c.au = direction_u[0];
            c.bu = direction_u[1];
            c.av = direction_v[0];
            c.bv = direction_v[1];
        }
    } else if (code == 3) {
        // For other orders zero vectors replace the direction's partials, so the caller's
        // direction_u and direction_v are not passed on.
        const Vec3 zero{0, 0, 0};
        const double* du = order == 1 ? direction_u : zero.data();
        const double* dv = order == 1 ? direction_v : zero.data();
        double ab[2], abu[2] = {0, 0}, abv[2] = {0, 0};
        int32_t st1 = 0, st2 = 0;
        // One pass per parameter. The u pass takes Suu and Suv as the changes of Su and Sv, the v
        // pass Suv and Svv; swapping them would mix the partials. Both passes resolve the same
        // vector into ab. Without order 1 the second is skipped, leaving st2 and abv at 0.
        mcoord1(&order, direction, su.data(), sv.data(), du, suu.data(), suv.data(), &dadernul, ab,
                abu, &st1);
        if (order == 1)
            mcoord1(&order, direction, su.data(), sv.data(), dv, suv.data(), svv.data(), &dadernul,
                    ab, abv, &st2);
        if (st1 != 0 || st2 != 0)
            return 1;
        c = {ab[0], ab[1], abu[0], abu[1], abv[0], abv[1]};
    } else {
        return 2;
    }
    if (unit_direction(su, sv, c.a, c.b, eps, unit) != 0)
        return 4;
    Forms fm;
    // The sign goes in here, so k and dk both change sign with it.
    if (forms(label, u, v, tol, eps2, order, sign, fm) != 0)
        return 3;
    const double i = form_value(fm.e, fm.f, fm.g, c.a, c.b);
    if (!(i > eps))
        return 4;
    const double ii = form_value(fm.l, fm.m, fm.n, c.a, c.b);
    *k = ii / i;
    if (order != 1)
        return 0;
    // Partial of a quadratic form whose coefficients and components both move: the changed
    // coefficients on the old components, plus twice the form's mixed product of old and changed
    // components. With e = 1, f = 0, g = 1, (a, b) = (1, 0), e1 = 5, a1 = 3 and the other changes
    // 0, it gives 5 + 2 * 3 = 11.
    auto moved = [&](double e, double f, double g, double e1, double f1, double g1, double a1,
                     double b1) {
        return form_value(e1, f1, g1, c.a, c.b) +
               2 * (e * c.a * a1 + f * (a1 * c.b + c.a * b1) + g * c.b * b1);
    };
    // The u and v partials of both forms feed the quotient rule for ii / i, and cu and cv weight
    // the two results; (1, 0) gives the plain u partial. The test on i above keeps the divisor i *
    // i from being zero for a non-negative eps.
    const double iu = moved(fm.e, fm.f, fm.g, fm.eu, fm.fu, fm.gu, c.au, c.bu);
    const double iiu = moved(fm.l, fm.m, fm.n, fm.lu, fm.mu, fm.nu, c.au, c.bu);
    const double iv = moved(fm.e, fm.f, fm.g, fm.ev, fm.fv, fm.gv, c.av, c.bv);
    const double iiv = moved(fm.l, fm.m, fm.n, fm.lv, fm.mv, fm.nv, c.av, c.bv);
    *dk = cu * (i * iiu - ii * iu) / (i * i) + cv * (i * iiv - ii * iv) / (i * i);
    return 0;
}

// Derivative of the normal curvature when the direction turns at a fixed point: direction1 is
// where it is taken, direction2 the change of its components. The surface point does not move, so
// forms of order 0 suffice. Only direction1 yields the unit vector.
int32_t normal_curvature2(int32_t label, double u, double v, double tol, double eps, double eps2,
                          int32_t code, const double* direction1, const double* direction2,
                          double* unit, double* dk) {
    double dadernul = 0.0;
    Vec3 su{}, sv{};
    if (tol::read_real("DADERNUL", &dadernul) != 0 ||
        first_derivatives(label, u, v, tol, su, sv) != 0)
        return 1;
    double ab[2] = {0, 0}, cd[2] = {0, 0};
    if (code == 2) {
        ab[0] = direction1[0];
        ab[1] = direction1[1];
        cd[0] = direction2[0];
        cd[1] = direction2[1];
    } else if (code == 3) {
        int32_t st1 = 0, st2 = 0;
        mcoord(direction1, su.data(), sv.data(), &dadernul, ab, &st1);
        mcoord(direction2, su.data(), sv.data(), &dadernul, cd, &st2);
        if (st1 != 0 || st2 != 0)
            return 1;
    } else {
        return 2;
    }
    if (unit_direction(su, sv, ab[0], ab[1], eps, unit) != 0)
        return 4;
    Forms fm;
    if (forms(label, u, v, tol, eps2, 0, 1.0, fm) != 0)
        return 3;
    // Quotient rule on ii / i by a and by b, weighted by cd. With e = g = 1, f = m = 0, l = 1, n =
    // 3, (a, b) = (1, 1) and cd = (1, 0): i = 2, ii = 4 and dk = (2 * 2 - 4 * 2) / 4 = -1. A
    // change parallel to direction1 gives 0, since the curvature ignores length.
    const double a = ab[0], b = ab[1];
    const double i = form_value(fm.e, fm.f, fm.g, a, b);
    const double ii = form_value(fm.l, fm.m, fm.n, a, b);
    *dk =
        cd[0] * (i * (2 * fm.l * a + 2 * fm.m * b) - ii * (2 * fm.e * a + 2 * fm.f * b)) / (i * i) +
        cd[1] * (i * (2 * fm.m * a + 2 * fm.n * b) - ii * (2 * fm.f * a + 2 * fm.g * b)) / (i * i);
    return 0;
}

// The scale of the forms on a grid surface: 10^(iu + iv) from the parameter ranges.
int32_t grid_scale(int32_t label, double* scale) {
    // Tags other than SCA keep the scale 1. For SCA each parameter range of at least 10 adds the
    // whole part of its decimal logarithm: ranges 2500 and 50 add 3 and 1, giving 10000.
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    *scale = 1.0;
    if (!tag.is("SCA"))
        return 0;
    // The grid's lists and a short list's values in one pass each where they read so;
    // otherwise each read in turn, with its report.
    const pile::BlockReader pile;
    std::array<int32_t, 2> lists{};
    const bool own = pile::read_own_ints_with(
        pile, label, {pile::attribute_number("IDEN_LPRU"), pile::attribute_number("IDEN_LPRV")},
        lists.data());
    int32_t exponent = 0;
    for (int k = 0; k < 2; ++k) {
        int32_t list = lists[k], count = 0;
        double first = 0.0, last = 0.0;
        if (!own && pile::read_int(label, k == 0 ? "IDEN_LPRU" : "IDEN_LPRV", &list) != 0)
            return 1;
        // The short path takes lists of 2 to 16 values. For another length, count still comes from
        // whichever read succeeded, and the first and last values are then read singly.
        std::array<double, 16> values{};
        bool whole = false;
        if (pile::read_own_parameters_with(pile, list, static_cast<int32_t>(values.size()), &count,
                                           values.data()))
            whole = count >= 2 && count <= static_cast<int32_t>(values.size());
        else if (pile::read_int(list, "NBR_PARAM", &count) != 0)
            return 1;
        if (whole) {
            first = values[0];
            last = values[static_cast<std::size_t>(count) - 1];
        } else if (pile::read_parameters(list, 1, 1, &first) != 0 ||
                   pile::read_parameters(list, count, 1, &last) != 0) {
            return 1;
        }
        // The absolute value admits decreasing parameters. Ranges under 10 add nothing, so the
        // exponent is never negative and log10 never sees 0.
        const double range = std::fabs(last - first);
        if (range >= 10.0)
            exponent += static_cast<int32_t>(std::log10(range));
    }
    *scale = static_cast<double>(std::pow(10.0f, static_cast<float>(exponent)));
    return 0;
}

// Normalises a parameter-plane direction, retrying a too short one divided by epsl.
bool unit_plane(double* d, double epsl) {
    // Works in place, so d holds the normalised vector on success. Status 101 is the only one
    // retried: with epsl 1e-16, a component of 1e-18 becomes 1e-2 before the second try. Dividing
    // both components by the same number keeps the direction.
    const int32_t two = 2;
    int32_t st = 0;
    munivt(&two, d, d, &epsl, &st);
    if (st == 101) {
        d[0] /= epsl;
        d[1] /= epsl;
        munivt(&two, d, d, &epsl, &st);
    }
    return st == 0;
}

// The principal curvatures ka <= kb, as the eigenvalues of the second form written in a frame
// orthonormal for the first: the half-difference is a root of a sum of squares, so it does not
// cancel at an umbilic as the discriminant of the quadratic in k does. The frame starts along the
// longer parameter direction.
void umbilic_safe_roots(double e, double f, double g, double l, double m, double n, double* ka,
                        double* kb) {
    // Puts the longer derivative first so that the divisions by e use the larger value. f and m
    // are symmetric in the two parameters and need no exchange; the roots do not depend on the
    // order.
    if (g > e) {
        std::swap(e, g);
        std::swap(l, n);
    }
    // The squared area of the (Su, Sv) parallelogram; it must be positive for the root and the
    // divisions below.
    const double a = e * g - f * f;
    // The frame is Su / |Su| and the unit part of Sv orthogonal to Su. For e = 1, g = 4, f = m =
    // 0, l = 2, n = 4 the swap gives e = 4, g = 1, l = 4, n = 2, then h11 = 1, h22 = 2, mean 1.5
    // and half 0.5: roots 1 and 2.
    const double h11 = l / e, h12 = (m - f * l / e) / std::sqrt(a);
    const double h22 = (e * n - 2 * f * m + f * f * l / e) / a;
    const double mean = 0.5 * (h11 + h22), half = std::hypot(0.5 * (h11 - h22), h12);
    *ka = mean - half;
    *kb = mean + half;
}

// Computes the two curvatures, then a parameter direction for each from the singular matrix left
// by its root, and finally the unit space tangents t1 and t2. Both 0 and -1 are results with
// directions filled in; 1 and 2 are failures.
int32_t principal(int32_t label, double u, double v, double tol, double eps, double tolk,
                  double* k1, double* k2, double* d1, double* d2, double* t1, double* t2) {
    double epsl = 0.0;
    meps1(&epsl);
    Forms fm;
    double scale = 1.0;
    // A degenerate point, status 2 from forms, is reported as 1 here, because 2 is kept for
    // directions that cannot be normalised.
    if (forms(label, u, v, tol, eps, 0, 1.0, fm) != 0 || grid_scale(label, &scale) != 0)
        return 1;
    // Scaling both forms alike leaves the curvatures unchanged, but it multiplies the determinants
    // below by the square of the scale, and so moves them relative to their fixed thresholds.
    const double e = fm.e * scale, f = fm.f * scale, g = fm.g * scale, l = fm.l * scale,
                 m = fm.m * scale, n = fm.n * scale;
    double ka = 0.0, kb = 0.0;
    umbilic_safe_roots(e, f, g, l, m, n, &ka, &kb);
    struct Pqr {
        double p, q, r;
    };
    // The matrix second form minus k times first form, with rows (p, q) and (q, r). At a root it
    // is singular, so (-q, p) and (-r, q) both solve it and are parallel, unless one of them
    // vanishes.
    auto pqr = [&](double k) { return Pqr{l - k * e, m - k * f, n - k * g}; };
    auto det = [](double x1, double y1, double x2, double y2) { return x1 * y2 - x2 * y1; };
    int32_t status = 0;
    // This branch keeps the algebraic order ka <= kb and answers -1; the other orders by
    // magnitude.
    if (scmpval(&ka, &kb, &tolk) != 0) {
        *k1 = ka;
        *k2 = kb;
        status = -1;
        const Pqr p1 = pqr(ka), p2 = pqr(kb);
        // The determinant shows whether the two candidate directions are independent. Where the
        // matrices vanish, as when both forms are proportional, no pair passes and the parameter
        // axes are taken.
        if (std::fabs(det(-p1.q, p1.p, -p2.q, p2.p)) >= epsl) {
            d1[0] = -p1.q, d1[1] = p1.p, d2[0] = -p2.q, d2[1] = p2.p;
        } else if (std::fabs(det(-p1.q, p1.p, -p2.r, p2.q)) >= epsl) {
            d1[0] = -p1.q, d1[1] = p1.p, d2[0] = -p2.r, d2[1] = p2.q;
        } else {
            d1[0] = 1, d1[1] = 0, d2[0] = 0, d2[1] = 1;
        }
    } else {
        // The smaller magnitude goes first: roots -5 and 2 give k1 = 2 and k2 = -5. The matrices
        // are built from k1 and k2 after this choice, so d1 and d2 stay matched to their
        // curvatures.
        const bool a_first = std::fabs(ka) <= std::fabs(kb);
        *k1 = a_first ? ka : kb;
        *k2 = a_first ? kb : ka;
        const Pqr pa = pqr(*k1), pb = pqr(*k2);
        const std::array<std::array<double, 4>, 4> pairs{{
            {-pa.q, pa.p, -pb.q, pb.p},
            {-pa.q, pa.p, -pb.r, pb.q},
            {-pa.r, pa.q, -pb.r, pb.q},
            {-pa.r, pa.q, -pb.q, pb.p},
        }};
        // The last pair is the untested default. With e = g = 1, f = m = 0, l = 1, n = 3 and scale
        // 1, k1 = 1 gives (p, q, r) = (0, 0, 2) and k2 = 3 gives (-2, 0, 0); the first three
        // determinants are 0, and pair 3 supplies (-2, 0) and (0, -2).
        std::size_t chosen = 3;
        for (std::size_t i = 0; i < 3; ++i)
            if (std::fabs(det(pairs[i][0], pairs[i][1], pairs[i][2], pairs[i][3])) >= 1e-7) {
                chosen = i;
                break;
            }
        d1[0] = pairs[chosen][0], d1[1] = pairs[chosen][1];
        d2[0] = pairs[chosen][2], d2[1] = pairs[chosen][3];
    }
    // The forms' own first derivatives; at debug level 2 they are evaluated again, so that the
    // trace shows the evaluations it always showed.
    Vec3 su = fm.su, sv = fm.sv;
    // The parameter directions are normalised before they are combined with Su and Sv below, so d1
    // and d2 return as unit vectors of the parameter plane, not of space.
    if ((nfndeb() >= 2 && first_derivatives(label, u, v, tol, su, sv) != 0) ||
        !unit_plane(d1, epsl) || !unit_plane(d2, epsl))
        return 2;
    const int32_t three = 3;
    Vec3 w1{}, w2{};
    for (int i = 0; i < 3; ++i) {
        w1[i] = d1[0] * su[i] + d1[1] * sv[i];
        w2[i] = d2[0] * su[i] + d2[1] * sv[i];
    }
    // Unit length in the parameter plane does not give unit length in space, hence this second
    // normalisation. It can still fail when the combination of Su and Sv is too short.
    int32_t s1 = 0, s2 = 0;
    munivt(&three, w1.data(), t1, &epsl, &s1);
    munivt(&three, w2.data(), t2, &epsl, &s2);
    if (s1 != 0 || s2 != 0)
        return 2;
    return status;
}

// Slot 0 of an output receives the coefficient, slots 1 and 2 its u and v partials. Without
// partials only slot 0 is touched, so a single real per output is enough.
void store_forms(const Forms& fm, bool with_partials, double* e, double* f, double* g, double* l,
                 double* m, double* n) {
    const double values[6][3] = {{fm.e, fm.eu, fm.ev}, {fm.f, fm.fu, fm.fv}, {fm.g, fm.gu, fm.gv},
                                 {fm.l, fm.lu, fm.lv}, {fm.m, fm.mu, fm.mv}, {fm.n, fm.nu, fm.nv}};
    double* out[6] = {e, f, g, l, m, n};
    for (int i = 0; i < 6; ++i) {
        out[i][0] = values[i][0];
        if (with_partials) {
            out[i][1] = values[i][1];
            out[i][2] = values[i][2];
        }
    }
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void sfrfon(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, double* e, double* f, double* g, double* l, double* m, double* n,
            int32_t* status) {
    qrk::rt::guard_status("SFRFON", status, 1, [&] {
        qrk::db::RoutineTrace trace("SFRFON");
        Forms fm;
        *status = forms(*label, *u, *v, *tol, *eps, 0, 1.0, fm);
        // Runs on failure too: the outputs then hold whatever was computed before the failure, and
        // 0 for the rest.
        store_forms(fm, false, e, f, g, l, m, n);
        qrk::db::report_failure("SFRFON", *status);
    });
}

void sfrfon1(const int32_t* label, const double* u, const double* v, const double* tol,
             const double* eps, const int32_t* order, const int32_t* sign, double* e, double* f,
             double* g, double* l, double* m, double* n, int32_t* status) {
    qrk::rt::guard_status("SFRFON", status, 1, [&] {
        qrk::db::RoutineTrace trace("SFRFON");
        Forms fm;
        *status = forms(*label, *u, *v, *tol, *eps, *order, *sign, fm);
        // The partial slots are written whatever the order, as zeros when it is not 1, so the six
        // outputs need room for three reals even for order 0.
        store_forms(fm, true, e, f, g, l, m, n);
        qrk::db::report_failure("SFRFON", *status);
    });
}

void scurnl(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, const double* eps2, const int32_t* code, const double* direction,
            double* unit, double* k, int32_t* status) {
    qrk::rt::guard_status("SCURNL", status, 1, [&] {
        qrk::db::RoutineTrace trace("SCURNL");
        *status = normal_curvature(*label, *u, *v, *tol, *eps, *eps2, *code, direction, unit, k);
        qrk::db::report_failure("SCURNL", *status);
    });
}

// direction_u and direction_v are handed on as pointers and read only for order 1.
void scurnl1(const int32_t* label, const double* u, const double* v, const double* cu,
             const double* cv, const double* tol, const double* eps, const double* eps2,
             const int32_t* code, const double* direction, const double* direction_u,
             const double* direction_v, const int32_t* order, const int32_t* sign, double* unit,
             double* k, double* dk, int32_t* status) {
    qrk::rt::guard_status("SCURNL", status, 1, [&] {
        qrk::db::RoutineTrace trace("SCURNL");
        *status = normal_curvature1(*label, *u, *v, *cu, *cv, *tol, *eps, *eps2, *code, direction,
                                    direction_u, direction_v, *order, *sign, unit, k, dk);
        qrk::db::report_failure("SCURNL", *status);
    });
}

void scurnl2(const int32_t* label, const double* u, const double* v, const double* tol,
             const double* eps, const double* eps2, const int32_t* code, const double* direction1,
             const double* direction2, double* unit, double* dk, int32_t* status) {
    qrk::rt::guard_status("SCURNL", status, 1, [&] {
        qrk::db::RoutineTrace trace("SCURNL");
        *status = normal_curvature2(*label, *u, *v, *tol, *eps, *eps2, *code, direction1,
                                    direction2, unit, dk);
        qrk::db::report_failure("SCURNL", *status);
    });
}

// The scale used inside does not show in k1 and k2. Status -1 is passed to report_failure like the
// others, although the outputs are filled.
void scurpr(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, const double* tolk, double* k1, double* k2, double* d1, double* d2,
            double* t1, double* t2, int32_t* status) {
    qrk::rt::guard_status("SCURPR", status, 1, [&] {
        qrk::db::RoutineTrace trace("SCURPR");
        *status = principal(*label, *u, *v, *tol, *eps, *tolk, k1, k2, d1, d2, t1, t2);
        qrk::db::report_failure("SCURPR", *status);
    });
}

} // extern "C"
