// Contact evaluation along fill boundaries.
#include "fill/contact_eval.h"

#include <array>
#include <cmath>

#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "fill/fill_blocks.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"

namespace qrk::fill {
namespace {

// Turns a parameter on a fill side into position, first and second cross derivatives with their
// derivatives along the side. contact_table is the centre: it finds the constituent holding the
// parameter, fills the position rows from the curve or its image, then combines support partials
// with the cross law in first_cross and second_cross. The second needs the coordinates a and b
// that the first computes, so their order is fixed. target_table rescales the table to another
// parameter range and contact_values packs it without gaps. Directions, ranges and laws come from
// the shared boundary context, indexed by side number minus one.
constexpr int32_t last_slot = 4;
constexpr int32_t cross_orders = 3;
constexpr int32_t table_size = 3 * (last_slot + 1) * cross_orders;

// Derivatives 0 to 3 of a scalar along the side.
using Series = std::array<double, 4>;

// Row j holds the Leibniz weights of a j-th derivative of a product: row 3 gives (fg)''' = f g'''
// + 3 f' g'' + 3 f'' g' + f''' g.
constexpr double binomial[5][5] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};

// Applies the Leibniz rule order by order. Series has four terms, so n must not exceed 3; terms
// above n stay 0. With f = {2, 1}, g = {3, 4} and n = 1 the result is {6, 2 * 4 + 1 * 3 = 11}.
Series product(const Series& f, const Series& g, int32_t n) {
    Series h{};
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i <= j; ++i)
            h[j] += binomial[j][i] * f[i] * g[j - i];
    return h;
}

double dot(const double* p, const double* q) {
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}

Vector3 cross(const double* p, const double* q) {
    return {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
}

// The derivatives to order n of the product p . q of two vector series laid `stride` reals
// apart, q's series given by its first `q_orders` terms (the others 0).
Series dot_series(const double* p, int32_t p_stride, const double* q, int32_t q_stride,
                  int32_t q_orders, int32_t n) {
    Series s{};
    // The bound l < q_orders also keeps reads inside q: the direction D is stored as two vectors
    // only, so l must stop at 1 even when j reaches 3.
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t l = 0; l <= j && l < q_orders; ++l)
            s[j] += binomial[j][l] * dot(q + q_stride * l, p + p_stride * (j - l));
    return s;
}

// Projects the blended direction D on the tangent plane by least squares, giving a and b, then
// forms c (a Su + b Sv) with the product rule. The outputs are written only after every check has
// passed, so a non-zero return leaves them untouched.
int32_t first_cross(const double* d0, const double* d1, double u, const double* range,
                    const double* partials, int32_t n, const double* c, double* a_out,
                    double* b_out, double* x_out) {
    double eps = 0.0;
    if (n < 0 || n > 3 || tol::read_real("DDSPANUL", &eps) != 0)
        return 1;
    // The division by width below needs a finite, non-zero value; a range with a NaN or infinite
    // end is turned away here too.
    const double width = range[1] - range[0];
    if (width == 0.0 || !std::isfinite(width))
        return 1;
    // D and D' laid as a two-term series; D'' and beyond vanish.
    std::array<double, 6> d{};
    // For range [0, 2] and u = 0.5 this gives D = 0.75 D0 + 0.25 D1 and D' = (D1 - D0) / 2.
    for (int i = 0; i < 3; ++i) {
        d[i] = ((range[1] - u) * d0[i] + (u - range[0]) * d1[i]) / width;
        d[3 + i] = (d1[i] - d0[i]) / width;
    }
    const double* su = partials;
    const double* sv = partials + 3;
    // The stride of 6 steps over an Su, Sv pair, so each series runs through the along orders of
    // one partial. These three hold the Gram matrix entries and their derivatives, r1 and r2 the
    // right-hand sides Su . D and Sv . D.
    const Series g11 = dot_series(su, 6, su, 6, n + 1, n);
    const Series g22 = dot_series(sv, 6, sv, 6, n + 1, n);
    const Series g12 = dot_series(su, 6, sv, 6, n + 1, n);
    const Series r1 = dot_series(su, 6, d.data(), 3, 2, n);
    const Series r2 = dot_series(sv, 6, d.data(), 3, 2, n);
    const Vector3 normal = cross(su, sv);
    // |Su x Sv|^2 is G11 G22 - G12^2 without its cancellation.
    const double delta = dot(normal.data(), normal.data());
    // The diagonal entries are squared lengths, so eps is compared with squares: a partial of
    // length 1e-3 counts as 1e-6. With both partials short no tangent direction can be chosen.
    if (std::fabs(g11[0]) < eps && std::fabs(g22[0]) < eps)
        return 1;
    Series a{}, b{};
    if (std::fabs(g11[0]) >= eps && std::fabs(g22[0]) >= eps && delta >= eps) {
        // Writing D = a Su + b Sv + g N, the product (D x Sv) . N keeps only a |N|^2, since N x Sv
        // is perpendicular to N. The normal part of D drops out, and b follows in the same way.
        const Vector3 dv = cross(d.data(), sv), ud = cross(su, d.data());
        a[0] = dot(dv.data(), normal.data()) / delta;
        b[0] = dot(ud.data(), normal.data()) / delta;
        // The normal equations differentiated j times, solved for the j-th derivatives.
        for (int32_t j = 1; j <= n; ++j) {
            double rhs1 = r1[j], rhs2 = r2[j];
            // Terms with i >= 1 use only lower derivatives of a and b, already found because j
            // ascends. For j = 1 the system is G11 a' + G12 b' = r1' - G11' a - G12' b, and
            // likewise for the second row.
            for (int32_t i = 1; i <= j; ++i) {
                rhs1 -= binomial[j][i] * (g11[i] * a[j - i] + g12[i] * b[j - i]);
                rhs2 -= binomial[j][i] * (g12[i] * a[j - i] + g22[i] * b[j - i]);
            }
            // Cramer's rule with the same matrix at each order, so delta, at least eps in this
            // branch, serves all of them.
            a[j] = (g22[0] * rhs1 - g12[0] * rhs2) / delta;
            b[j] = (g11[0] * rhs2 - g12[0] * rhs1) / delta;
        }
    } else if (std::fabs(g11[0]) >= eps && std::fabs(g22[0]) < eps) {
        // Sv is too short to take part, so the direction becomes Su itself. The higher terms of a,
        // and all of b, keep their initial zeros.
        a[0] = 1.0;
    } else {
        // Reached when Su is short, and also when both partials are long enough but nearly
        // parallel, which makes delta small.
        b[0] = 1.0;
    }
    // Two nested product rules: y is the m-th derivative of a Su + b Sv, and the outer sum
    // multiplies that series by c. For j = 1 this is X' = c (a Su + b Sv)' + c' (a Su + b Sv).
    for (int32_t j = 0; j <= n; ++j) {
        a_out[j] = a[j];
        b_out[j] = b[j];
        for (int i = 0; i < 3; ++i) {
            double sum = 0.0;
            for (int32_t k = 0; k <= j; ++k) {
                const int32_t m = j - k;
                double y = 0.0;
                for (int32_t l = 0; l <= m; ++l)
                    y += binomial[m][l] * (a[l] * su[6 * (m - l) + i] + b[l] * sv[6 * (m - l) + i]);
                sum += binomial[j][k] * c[k] * y;
            }
            x_out[3 * j + i] = sum;
        }
    }
    return 0;
}

// Builds the series of a^2, ab, b^2 and c^2 first, then multiplies the bracket of second partials
// by c^2 last. With constant a = 1, b = 2, c = 3 the value is 9 (Suu + 4 Suv + 4 Svv).
int32_t second_cross(const double* second, const double* a_in, const double* b_in,
                     const double* c_in, int32_t n, double* out) {
    if (n < 0 || n > 2)
        return 100;
    // Callers pass only n + 1 terms, so these are copied into zeroed four-term series before
    // product sees them.
    Series a{}, b{}, c{};
    for (int32_t j = 0; j <= n; ++j) {
        a[j] = a_in[j];
        b[j] = b_in[j];
        c[j] = c_in[j];
    }
    const Series aa = product(a, a, n), ab = product(a, b, n), bb = product(b, b, n);
    const Series cc = product(c, c, n);
    for (int i = 0; i < 3; ++i) {
        Series w{};
        for (int32_t j = 0; j <= n; ++j)
            for (int32_t l = 0; l <= j; ++l) {
                // Each along order takes nine reals: Suu at 0, Suv at 3 and Svv at 6.
                const double* p = second + 9 * (j - l);
                w[j] += binomial[j][l] * (aa[l] * p[i] + 2.0 * ab[l] * p[3 + i] + bb[l] * p[6 + i]);
            }
        const Series q = product(cc, w, n);
        for (int32_t j = 0; j <= n; ++j)
            out[3 * j + i] = q[j];
    }
    return 0;
}

// Separates a record that cannot be read (500) from one that is readable but no scalar law (1),
// and both from a failed evaluation (100). values must have room for n + 1 reals.
int32_t law_values(int32_t law, int32_t n, double u, double* values) {
    if (n < 0 || n > 3)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(law, tag) != 0)
        return 500;
    if (!tag.is("ECB"))
        return 1;
    std::array<double, math::curve_area> block{};
    int32_t d = 0, count = 0;
    const eval::BlockRead read = eval::read_curve_block(law, block, d, count);
    if (read == eval::BlockRead::read_failed)
        return 500;
    if (read != eval::BlockRead::ok || d != 1 || count < 1)
        return 1;
    // mdrvcb takes its arguments by address, so the dimension needs a variable of its own.
    const int32_t one = 1;
    int32_t st = 0;
    mdrvcb(&n, &one, &count, block.data(), &u, values, &st);
    return st == 0 ? 0 : 100;
}

// Two routes: selector 0 differentiates the curve's own equation, any other value differentiates
// the image's plane curve composed with its patch. Only derivatives are produced, so out starts at
// order 1 and n = 0 is refused.
int32_t along_derivatives(int32_t label, double u, double s, int32_t n, int32_t selector,
                          double* out) {
    if (n < 1)
        return 100;
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 500;
    const bool composite = tag.is("SCR");
    if (!composite && !tag.is("CRB") && !tag.is("CBL"))
        return 100;
    eval::CurveLocation where;
    // For a single curve the label is its own constituent and u is already local; only a composite
    // has to be located, with s choosing the constituent at a breakpoint.
    int32_t constituent = label;
    double local = u;
    if (composite) {
        if (eval::locate_curve(label, u, s, where) != 0)
            return 100;
        constituent = where.constituent;
        local = where.u;
    }
    std::array<double, math::max_dimension> v{};
    if (selector == 0) {
        if (n > 2)
            return 100;
        for (int32_t k = 1; k <= n; ++k) {
            int32_t d = 0;
            v.fill(0.0);
            const int32_t st = composite
                                   ? eval::composite_derivative(label, u, s, k, &d, v.data())
                                   : eval::evaluate_equation(constituent, local, k, &d, v.data());
            if (st != 0)
                return 100;
            // An equation of fewer than three dimensions is padded with zeros, so each row has
            // three reals whatever the curve's dimension.
            for (int i = 0; i < 3; ++i)
                out[3 * (k - 1) + i] = i < d ? v[i] : 0.0;
        }
        return 0;
    }
    if (n > 4)
        return 100;
    int32_t image = 0, support = 0, orientation = 1;
    if (pile::read_int(constituent, selector == 1 ? "IDEN_IMA1" : "IDEN_IMA2", &image) != 0 ||
        pile::read_int(constituent, "COD_ORIEN", &orientation) != 0)
        return 500;
    // Label 0 means the constituent has no such image, reported as 100 rather than as a read
    // failure.
    if (image == 0)
        return 100;
    if (!pile::image_support(image, &support))
        return 500;
    math::SpacePatchBlock patch{};
    math::PlaneCurveBlock plane{};
    int32_t dp = 0, nu = 0, nv = 0, dc = 0, nc = 0;
    const eval::BlockRead patch_read = eval::read_patch_block(support, patch, dp, nu, nv);
    const eval::BlockRead plane_read = eval::read_curve_block(image, plane, dc, nc);
    if (patch_read == eval::BlockRead::read_failed || plane_read == eval::BlockRead::read_failed)
        return 500;
    // The composition needs a patch in space and a curve in the patch's two parameters; other
    // dimensions would not fit the fixed layout of c.
    if (patch_read != eval::BlockRead::ok || plane_read != eval::BlockRead::ok || dp != 3 ||
        dc != 2)
        return 100;
    double factor = orientation;
    if (composite) {
        double a = 0.0, b = 0.0;
        if (pile::read_limits(constituent, &a, &b) != 0)
            return 500;
        // Chain rule from the side's parameter to the constituent's. With orientation -1, limits
        // [0, 1] and span [2, 4] the factor is -0.5, so rows 1, 2 and 3 are multiplied by -0.5,
        // 0.25 and -0.125.
        factor *= (b - a) / (where.t1 - where.t0);
    }
    std::array<double, 3 * 5> c{};
    int32_t st = 0;
    mdrcbl(&nu, &nu, &nv, patch.data(), &nc, plane.data(), &local, &n, c.data(), &st);
    if (st != 0)
        return 100;
    double scale = 1.0;
    // Vector 0 of c is skipped, so row j - 1 of out receives derivative j. scale holds factor^j by
    // the time it is used.
    for (int32_t j = 1; j <= n; ++j) {
        scale *= factor;
        for (int i = 0; i < 3; ++i)
            out[3 * (j - 1) + i] = c[3 * j + i] * scale;
    }
    return 0;
}

// Along orders vary fastest, then cross orders. For e = 3 and L = 2, cross order 1 with along
// order 2 starts at 3 * (2 + 3 * 1) = 15.
double* slot(double* table, int32_t e, int32_t L, int32_t k, int32_t j) {
    return table + e * (j + (L + 1) * k);
}

// The interval of the constituent holding u and that constituent, for a composite curve or a
// single curve.
int32_t holding_constituent(int32_t label, double u, double s, double* interval,
                            int32_t* constituent, bool* composite) {
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 500;
    *composite = tag.is("SCR");
    if (*composite) {
        int32_t count = 0;
        if (pile::read_int(label, "NBR_CONST", &count) != 0)
            return 500;
        if (count < 1)
            return 1;
        eval::CurveLocation where;
        if (eval::locate_curve(label, u, s, where) != 0)
            return 100;
        interval[0] = where.t0;
        interval[1] = where.t1;
        *constituent = where.constituent;
        return 0;
    }
    // Other kinds end here, CBL included, although along_derivatives accepts it.
    if (!tag.is("CRB"))
        return 1;
    if (pile::read_limits(label, &interval[0], &interval[1]) != 0)
        return 500;
    *constituent = label;
    return 0;
}

// The cross direction is blended over the whole side, so a composite needs its first and last
// parameters rather than the interval of one constituent.
int32_t whole_range(int32_t label, const double* interval, bool composite, double* range) {
    if (!composite) {
        range[0] = interval[0];
        range[1] = interval[1];
        return 0;
    }
    int32_t list = 0, count = 0;
    // The order matters: the list label must be read before its count, and the count before the
    // last parameter. Positions in the list start at 1.
    if (pile::read_int(label, "IDEN_LPRM", &list) != 0 ||
        pile::read_int(list, "NBR_PARAM", &count) != 0 || count < 1 ||
        pile::read_parameters(list, 1, 1, &range[0]) != 0 ||
        pile::read_parameters(list, count, 1, &range[1]) != 0)
        return 500;
    return 0;
}

int32_t contact_table(int32_t label, int32_t L, const int32_t* D, double u, int32_t e, double s,
                      double* table) {
    // All bounds are tested before the first write to the table. They also size the local arrays
    // below: D[0] <= 4 fits the four rows, D[1] <= 3 the four terms of each cross series.
    if (L < 0 || L > last_slot || D[0] > 4 || D[1] > 3 || D[2] > 2 || e < 1 || e > 3)
        return 1;
    for (int32_t k = 0; k < cross_orders; ++k)
        if (D[k] < -1 || D[k] > L)
            return 1;
    // Clearing comes before the evaluations, so unrequested slots read 0. A later failure can
    // leave the table partly filled.
    for (int32_t i = 0; i < e * (L + 1) * cross_orders; ++i)
        table[i] = 0.0;
    double interval[2] = {0.0, 0.0};
    int32_t constituent = 0, dimension = 0, image = 0;
    bool composite = false;
    if (const int32_t st = holding_constituent(label, u, s, interval, &constituent, &composite);
        st != 0)
        return st;
    if (pile::read_int(constituent, "DIM_ESPAC", &dimension) != 0 ||
        pile::read_int(constituent, "IDEN_IMA1", &image) != 0)
        return 500;
    if (dimension != e && dimension != 2 * e && dimension != 3 * e)
        return 1;
    // The image is preferred when there is one. Without it along_derivatives stops at order 2, so
    // D[0] = 3 then fails with 100.
    const int32_t selector = image != 0 ? 1 : 0;
    if (D[0] >= 0) {
        std::array<double, math::max_dimension> point{};
        const int32_t zero = 0;
        int32_t st = 0;
        spomg1(&label, &u, &s, &zero, &selector, point.data(), &st);
        if (st != 0)
            return 100;
        for (int32_t i = 0; i < e; ++i)
            table[i] = point[i];
        // along_derivatives refuses n = 0, so a request for the position alone must not reach it.
        if (D[0] > 0) {
            std::array<double, 3 * 4> rows{};
            if (const int32_t st2 = along_derivatives(label, u, s, D[0], selector, rows.data());
                st2 != 0)
                return st2 == 500 ? 500 : 100;
            for (int32_t j = 1; j <= D[0]; ++j)
                for (int32_t i = 0; i < e; ++i)
                    slot(table, e, L, 0, j)[i] = rows[3 * (j - 1) + i];
        }
    }
    // Both cross orders share one set of partials, taken to the larger count. When neither is
    // wanted the function ends before side_of, so a label that is no side can still give
    // positions.
    const int32_t along = std::max(D[1], D[2]);
    if (along < 0)
        return 0;
    const int32_t side = side_of(label);
    if (side == 0)
        return 1;
    double range[2] = {0.0, 0.0};
    if (const int32_t st = whole_range(label, interval, composite, range); st != 0)
        return st;
    // One support evaluation gives the partials of both cross orders.
    const int32_t orders = D[2] >= 0 ? 2 : 1;
    std::array<double, 3 * 10 * 4> e30{};
    std::array<double, 2 * 4> image_derivatives{};
    int32_t st = 0;
    // Receives the interval of the constituent holding u, whereas first_cross below gets the range
    // of the whole side.
    sdrhc1(&label, interval, &u, &orders, &along, e30.data(), image_derivatives.data(), &st);
    if (st != 0)
        return 100;
    const BoundaryContext& context = boundary_context();
    std::array<double, 4> c{};
    if (law_values(context.cross_laws[side - 1], along, u, c.data()) != 0)
        return 100;
    std::array<double, 6 * 4> partials{};
    std::array<double, 9 * 4> second{};
    // Each along order of e30 spans ten vectors, of which 1 and 2 are used as Su and Sv and 3 to 5
    // as Suu, Suv and Svv. For j = 1, Sv starts at 30 + 6 = 36 and Suu at 39.
    for (int32_t j = 0; j <= along; ++j)
        for (int i = 0; i < 3; ++i) {
            for (int r = 0; r < 2; ++r)
                partials[6 * j + 3 * r + i] = e30[30 * j + 3 * (1 + r) + i];
            for (int r = 0; r < 3; ++r)
                second[9 * j + 3 * r + i] = e30[30 * j + 3 * (3 + r) + i];
        }
    std::array<double, 4> a{}, b{};
    std::array<double, 3 * 4> x{};
    // Runs even when D[1] is -1, because second_cross needs a and b; the copy loop after it then
    // writes nothing.
    if (first_cross(context.start_directions[side - 1].data(),
                    context.end_directions[side - 1].data(), u, range, partials.data(), along,
                    c.data(), a.data(), b.data(), x.data()) != 0)
        return 100;
    for (int32_t j = 0; j <= D[1]; ++j)
        for (int32_t i = 0; i < e; ++i)
            slot(table, e, L, 1, j)[i] = x[3 * j + i];
    if (D[2] >= 0) {
        std::array<double, 3 * 3> q{};
        if (second_cross(second.data(), a.data(), b.data(), c.data(), D[2], q.data()) != 0)
            return 100;
        for (int32_t j = 0; j <= D[2]; ++j)
            for (int32_t i = 0; i < e; ++i)
                slot(table, e, L, 2, j)[i] = q[3 * j + i];
    }
    return 0;
}

// Maps t linearly to the side's own range, calls contact_table there, then turns derivatives in u
// into derivatives in t.
int32_t target_table(int32_t label, int32_t L, const int32_t* D, double t, int32_t e, double s,
                     double* table) {
    const int32_t side = side_of(label);
    if (side == 0)
        return 1;
    const Range target = target_range(side);
    const Range own = boundary_context().side_ranges[side - 1];
    const double c = target[0], d = target[1], a = own[0], b = own[1];
    // The negated test also rejects a NaN t. The width check protects the division that gives f.
    if (!(t >= c && t <= d) || d - c <= 1e-12)
        return 1;
    const double f = (b - a) / (d - c);
    double u = a;
    // The ends are assigned directly, so rounding cannot push u past a or b and lose the end
    // point.
    if (t == d) {
        u = b;
    } else if (t > c) {
        // With own range [0, 1] and target [2, 6], f = 0.25 and t = 3 gives u = 0.25.
        u = a + (t - c) * f;
        if (!(u >= a && u <= b))
            return 1;
    }
    if (contact_table(label, L, D, u, e, s, table) != 0)
        return 100;
    // Along order 0 needs no factor, so j starts at 1. For f = 0.25 the first derivatives are
    // multiplied by 0.25 and the second by 0.0625, in every cross order.
    for (int32_t k = 0; k < cross_orders; ++k) {
        double scale = 1.0;
        for (int32_t j = 1; j <= D[k]; ++j) {
            scale *= f;
            for (int32_t i = 0; i < e; ++i)
                slot(table, e, L, k, j)[i] *= scale;
        }
    }
    return 0;
}

// The callback forms: cross orders 0 to `order`, along orders 0 to n + order - k.
int32_t contact_values(int32_t label, int32_t n, double u, int32_t e, double s, int32_t order,
                       double* values) {
    if (n < 0 || e < 1 || e > 3)
        return 100;
    const int32_t L = n + order;
    // For n = 1 and order 2 the counts are {3, 2, 1}, which makes 4 + 3 + 2 = 9 vectors, or 27
    // reals when e is 3.
    const int32_t D[3] = {n + order, order >= 1 ? n + order - 1 : -1, order == 2 ? n : -1};
    // Sized for the largest L and e. contact_table refuses anything larger before it writes, so an
    // n that is too big gives 100 without overrunning this array.
    std::array<double, table_size> table{};
    if (contact_table(label, L, D, u, e, s, table.data()) != 0)
        return 100;
    int32_t out = 0;
    for (int32_t k = 0; k <= order; ++k)
        for (int32_t j = 0; j <= D[k]; ++j)
            for (int32_t i = 0; i < e; ++i)
                values[out++] = slot(table.data(), e, L, k, j)[i];
    return 0;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void scld31(const double* start, const double* end, const double* u, const double* range,
            const double* partials, const int32_t* n, const double* c, double* a, double* b,
            double* x, int32_t* status) {
    db::run_traced("SCLD31", status, 1, [&] {
        return fill::first_cross(start, end, *u, range, partials, *n, c, a, b, x);
    });
}

void vpocnt(const int32_t* label, const int32_t* L, const int32_t* D, const double* u,
            const int32_t* e, const double* s, double* table, int32_t* status) {
    db::run_traced("VPOCNT", status, 100,
                   [&] { return fill::contact_table(*label, *L, D, *u, *e, *s, table); });
}

void vrgpos(const int32_t* label, const int32_t* L, const int32_t* D, const double* t,
            const int32_t* e, const double* s, double* table, int32_t* status) {
    db::run_traced("VRGPOS", status, 100,
                   [&] { return fill::target_table(*label, *L, D, *t, *e, *s, table); });
}

void vpocn0(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status) {
    db::run_traced("VPOCN0", status, 100,
                   [&] { return fill::contact_values(*label, *n, *u, *e, *s, 0, values); });
}

void vpocn1(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status) {
    db::run_traced("VPOCN1", status, 100,
                   [&] { return fill::contact_values(*label, *n, *u, *e, *s, 1, values); });
}

void vpocn2(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status) {
    // The largest case, n = 2 with e = 3, returns 5 + 4 + 3 = 12 vectors, so values needs 36
    // reals.
    db::run_traced("VPOCN2", status, 100,
                   [&] { return fill::contact_values(*label, *n, *u, *e, *s, 2, values); });
}

void vdrhct(const int32_t* label, const double* u, const double* s, const int32_t* n,
            const int32_t* selector, double* out, int32_t* status) {
    db::run_traced("VDRHCT", status, 100,
                   [&] { return fill::along_derivatives(*label, *u, *s, *n, *selector, out); });
}

void vpdpoi(const int32_t* law, const int32_t* n, const double* u, double* values,
            int32_t* status) {
    db::run_traced("VPDPOI", status, 100, [&] { return fill::law_values(*law, *n, *u, values); });
}

void vdpsig(const double* second, const double* a, const double* b, const double* c,
            const int32_t* n, double* values, int32_t* status) {
    db::run_traced("VDPSIG", status, 100,
                   [&] { return fill::second_cross(second, a, b, c, *n, values); });
}
