// The fill's test supports and sides: the plane P = (u, v, 0), the paraboloid Q = (u, v, u^2 +
// v^2), the parabolic cylinder R = (u, v, v^2), the tilted plane T = (u, v cos 0.3, v sin 0.3)
// and the saddle B = (u, v, u^2 - v^2 + uv) with the sides of its square hole H = [0.25, 0.75]^2,
// sides as composite curves whose constituents carry their image on a support, and the boundary
// context set through its functions.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/composite_fixture.h"
#include "eval/dispatch.h"
#include "fill/fill_blocks.h"

namespace qrk::test {

inline double b_height(double u, double v) {
    return u * u - v * v + u * v;
}

// The partial derivative of orders (i, j) of B(u, v).
inline fill::Vector3 partial_b(double u, double v, int i, int j) {
    if (i == 0 && j == 0)
        return {u, v, b_height(u, v)};
    if (i == 1 && j == 0)
        return {1, 0, 2 * u + v};
    if (i == 0 && j == 1)
        return {0, 1, u - 2 * v};
    if (i + j != 2)
        return {0, 0, 0};
    return {0, 0, i == 2 ? 2.0 : (j == 2 ? -2.0 : 1.0)};
}

class FillTest : public CompositeTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        fill::boundary_context() = {};
    }

    // Patch coefficients (3 components, nu x nv, u fastest) from (i, j, component, value)
    // entries: the monomial u^i v^j.
    int32_t monomial_patch(int32_t nu, int32_t nv,
                           const std::vector<std::array<double, 4>>& terms) {
        std::vector<double> c(static_cast<std::size_t>(3 * nu * nv), 0.0);
        for (const auto& t : terms)
            c[static_cast<std::size_t>(t[2] + 3 * (t[0] + nu * t[1]))] += t[3];
        return patch(3, nu, nv, c);
    }
    int32_t plane_p() { return monomial_patch(2, 2, {{1, 0, 0, 1}, {0, 1, 1, 1}}); }
    int32_t paraboloid_q() {
        return monomial_patch(3, 3, {{1, 0, 0, 1}, {0, 1, 1, 1}, {2, 0, 2, 1}, {0, 2, 2, 1}});
    }
    int32_t cylinder_r() {
        return monomial_patch(2, 3, {{1, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 1}});
    }
    int32_t tilted_t() {
        return monomial_patch(2, 2,
                              {{1, 0, 0, 1}, {0, 1, 1, std::cos(0.3)}, {0, 1, 2, std::sin(0.3)}});
    }

    // The monomial terms of B over [u0, u0 + du] x [v0, v0 + dv], on the unit square.
    static std::vector<std::array<double, 4>> strip_terms(double u0, double du, double v0,
                                                          double dv) {
        return {{0, 0, 0, u0},
                {1, 0, 0, du},
                {0, 0, 1, v0},
                {0, 1, 1, dv},
                {0, 0, 2, b_height(u0, v0)},
                {1, 0, 2, 2 * u0 * du + du * v0},
                {2, 0, 2, du * du},
                {0, 1, 2, -2 * v0 * dv + u0 * dv},
                {0, 2, 2, -dv * dv},
                {1, 1, 2, du * dv}};
    }
    int32_t strip_of_b(double u0, double du, double v0, double dv) {
        return monomial_patch(3, 3, strip_terms(u0, du, v0, dv));
    }
    // Side s of H (1: u = 0.25, 2: u = 0.75, 3: v = 0.25, 4: v = 0.75) as its slot runs it
    // (sides 1 and 2 with v, sides 3 and 4 with u) or, reversed, the other way, over [a, b] in n
    // equal constituents, each with its image on the strip of B beyond the side, or on
    // supports[k] for constituent k when given (the same unit square).
    int32_t hole_side(int32_t side, bool reversed = false, int32_t n = 1, double a = 0.0,
                      double b = 1.0, const std::vector<int32_t>& supports = {}) {
        const bool along_v = side <= 2;
        const double fixed = side % 2 == 1 ? 0.25 : 0.75;
        static constexpr std::array<std::array<double, 4>, 4> strips{{{0, 0.25, 0.25, 0.5},
                                                                      {0.75, 0.25, 0.25, 0.5},
                                                                      {0.25, 0.5, 0, 0.25},
                                                                      {0.25, 0.5, 0.75, 0.25}}};
        const auto& box = strips[static_cast<std::size_t>(side - 1)];
        const int32_t strip = strip_of_b(box[0], box[1], box[2], box[3]);
        // Position P0 + P1 t + P2 t^2 and image Q0 + Q1 t of the side's parameter t in [0, 1].
        const fill::Vector3 p0 = along_v ? fill::Vector3{fixed, 0.25, b_height(fixed, 0.25)}
                                         : fill::Vector3{0.25, fixed, b_height(0.25, fixed)};
        const fill::Vector3 p1 = along_v ? fill::Vector3{0, 0.5, 0.5 * fixed - 0.25}
                                         : fill::Vector3{0.5, 0, 0.25 + 0.5 * fixed};
        const fill::Vector3 p2{0, 0, along_v ? -0.25 : 0.25};
        static constexpr std::array<std::array<double, 2>, 4> starts{
            {{1, 0}, {0, 0}, {0, 1}, {0, 0}}};
        const std::array<double, 2> q0 = starts[static_cast<std::size_t>(side - 1)];
        const std::array<double, 2> q1 =
            along_v ? std::array<double, 2>{0, 1} : std::array<double, 2>{1, 0};
        std::vector<int32_t> pieces;
        std::vector<double> breaks;
        for (int32_t k = 0; k < n; ++k) {
            // t = alpha + beta w on the constituent's own [0, 1].
            const double beta = (reversed ? -1.0 : 1.0) / n;
            const double alpha =
                reversed ? 1.0 - static_cast<double>(k) / n : static_cast<double>(k) / n;
            std::vector<double> space(9), plane(4);
            for (std::size_t r = 0; r < 3; ++r) {
                space[r] = p0[r] + p1[r] * alpha + p2[r] * alpha * alpha;
                space[3 + r] = (p1[r] + 2 * p2[r] * alpha) * beta;
                space[6 + r] = p2[r] * beta * beta;
            }
            for (std::size_t r = 0; r < 2; ++r) {
                plane[r] = q0[r] + q1[r] * alpha;
                plane[2 + r] = q1[r] * beta;
            }
            const int32_t support =
                supports.empty() ? strip : supports[static_cast<std::size_t>(k)];
            pieces.push_back(on_support(space, plane, support, 0.0, 1.0));
            breaks.push_back(a + (b - a) * k / n);
        }
        breaks.push_back(b);
        return composite(breaks, pieces);
    }

    // A constituent on [a, b] with its 3D equation and its image (2D equation) on a support.
    int32_t on_support(const std::vector<double>& space, const std::vector<double>& plane,
                       int32_t support, double a, double b) {
        const int32_t c = curve(3, space, a, b);
        give_image(c, plane, support);
        return c;
    }
    // A composite curve of straight segments through the points, each with its image (x, y) on
    // the support, over equal spans of [a, b].
    int32_t polyline(const std::vector<fill::Vector3>& points, int32_t support, double a = 0.0,
                     double b = 1.0) {
        const std::size_t n = points.size() - 1;
        std::vector<int32_t> segments;
        std::vector<double> breaks;
        for (std::size_t k = 0; k <= n; ++k)
            breaks.push_back(a + (b - a) * static_cast<double>(k) / static_cast<double>(n));
        for (std::size_t k = 0; k < n; ++k) {
            const fill::Vector3& p = points[k];
            const fill::Vector3& q = points[k + 1];
            segments.push_back(on_support({p[0], p[1], p[2], q[0] - p[0], q[1] - p[1], q[2] - p[2]},
                                          {p[0], p[1], q[0] - p[0], q[1] - p[1]}, support, 0.0,
                                          1.0));
        }
        return composite(breaks, segments);
    }
    // A side of order 1 along the x axis over [xs.front(), xs.back()] broken at xs, its
    // constituents' images (t, 0) on P and on T in turn, cross direction (0, 1, 0) and cross law
    // 2: its first cross derivative jumps by 2 sin 0.3 at each break.
    int32_t alternating_side(int32_t slot, const std::vector<double>& xs) {
        std::vector<int32_t> pieces;
        const int32_t p = plane_p(), t = tilted_t();
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            pieces.push_back(
                on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, i % 2 == 0 ? p : t, xs[i], xs[i + 1]));
        const int32_t label = composite(xs, pieces);
        set_side(slot, label, 1, {0, 1, 0}, {0, 1, 0}, {xs.front(), xs.back()}, law({2.0}));
        return label;
    }
    // The derivative of orders (i, j) of a grid surface at (u, v).
    fill::Vector3 at(int32_t sca, double u, double v, int i = 0, int j = 0) {
        const double tol[2] = {1e-12, 1e-12};
        const int32_t orders[2] = {i, j}, d = 3;
        fill::Vector3 out{};
        int32_t st = 0;
        spomg2(&sca, &u, &v, tol, orders, &d, out.data(), &st);
        EXPECT_EQ(st, 0);
        return out;
    }
    // A scalar law of the given power coefficients.
    int32_t law(const std::vector<double>& c) { return equation(1, c); }

    // Puts a side into the boundary context.
    void set_side(int32_t side, int32_t label, int32_t order, const fill::Vector3& start,
                  const fill::Vector3& end, fill::Range range, int32_t cross_law) {
        fill::BoundaryContext& c = fill::boundary_context();
        c.boundaries[side - 1] = label;
        c.orders[side - 1] = order;
        c.start_directions[side - 1] = start;
        c.end_directions[side - 1] = end;
        c.side_ranges[side - 1] = range;
        c.cross_laws[side - 1] = cross_law;
        c.contact_modes[side - 1] = 1;
    }
    void set_target_ranges(fill::Range first, fill::Range second) {
        fill::boundary_context().first_pair_range = first;
        fill::boundary_context().second_pair_range = second;
    }
};

// Index of the vector of cross order k and along order j in a contact table of last slot L.
inline int32_t contact_index(int32_t L, int32_t k, int32_t j) {
    return 3 * (j + (L + 1) * k);
}

} // namespace qrk::test
