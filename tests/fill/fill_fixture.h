// The fill's test supports and sides: the plane P = (u, v, 0), the paraboloid Q = (u, v, u^2 +
// v^2), the parabolic cylinder R = (u, v, v^2) and the tilted plane T = (u, v cos 0.3, v sin 0.3),
// sides as composite curves whose constituents carry their image on a support, and the boundary
// context set through its functions.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/composite_fixture.h"
#include "fill/fill_blocks.h"

namespace qrk::test {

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
