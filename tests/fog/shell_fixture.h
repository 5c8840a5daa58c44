// Fixture G2: two FOG faces on one-patch aggregate patches of the plane z = 0, over [0, 1] x
// [0, 1] and [1, 2] x [0, 1], each with one G boundary of four oriented edges on straight 3D
// aggregate curves with their exact 2D images, sharing the G edge along x = 1 (code 1001), used
// with 1010 by the first face and 1011 by the second; the six border edges have code 1000.
// The corners of the first face's edges can be moved before the build.
#pragma once

#include <array>
#include <vector>

#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {

using Corners = std::vector<std::array<double, 3>>;

struct G2Spec {
    // The first face's free edges in boundary order (bottom, top, left), 3D and 2D corners.
    std::array<Corners, 3> a3d{
        {{{0, 0, 0}, {1, 0, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}};
    std::array<Corners, 3> a2d = a3d;
    // The orientation the second face uses the shared edge with.
    int32_t shared_in_b = db::W_CST_REVERS;
};

struct G2 {
    int32_t a = 0, b = 0, shell = 0, shared = 0;
    std::array<int32_t, 2> supports{};
};

// A one-patch aggregate patch of the plane over [u0, u0 + 1] x [0, 1].
inline int32_t strip_support(double u0) {
    const int32_t patch = db::test::plane_patch(u0, 0.0);
    const int32_t one = 1;
    const int32_t grid = wdlmxl(&one, &one, &patch);
    const int32_t u = db::test::float_list({u0, u0 + 1.0});
    const int32_t v = db::test::float_list({0.0, 1.0});
    return wdlapa(&grid, &u, &v);
}

inline int32_t oriented(int32_t code, const Corners& c3, const Corners& c2, int32_t orientation) {
    const int32_t curve3d = db::test::polyline(3, c3);
    const int32_t curve2d = db::test::polyline(2, c2);
    const int32_t edge = wdleog(&code, &curve3d);
    return wdloeg(&edge, &curve2d, &orientation);
}

inline int32_t fog_face(int32_t support, const std::array<int32_t, 4>& edges) {
    const int32_t four = 4, one = 1, same = db::W_CST_SAME;
    const int32_t boundary = wdlbng(&four, edges.data());
    return wdlfog(&support, &one, &boundary, &same);
}

inline G2 fixture_g2(const G2Spec& spec = {}) {
    using db::W_CST_FREE, db::W_CST_SAME;
    G2 g;
    g.supports = {strip_support(0.0), strip_support(1.0)};
    const Corners shared{{1, 0, 0}, {1, 1, 0}};
    const int32_t g0 = db::W_CST_G0;
    const int32_t curve3d = db::test::polyline(3, shared);
    g.shared = wdleog(&g0, &curve3d);
    const int32_t in_a = db::test::polyline(2, shared), in_b = db::test::polyline(2, shared);
    const int32_t same = W_CST_SAME;
    const int32_t shared_a = wdloeg(&g.shared, &in_a, &same);
    const int32_t shared_b = wdloeg(&g.shared, &in_b, &spec.shared_in_b);
    g.a = fog_face(g.supports[0],
                   {oriented(W_CST_FREE, spec.a3d[0], spec.a2d[0], W_CST_SAME), shared_a,
                    oriented(W_CST_FREE, spec.a3d[1], spec.a2d[1], W_CST_SAME),
                    oriented(W_CST_FREE, spec.a3d[2], spec.a2d[2], W_CST_SAME)});
    const Corners bottom{{1, 0, 0}, {2, 0, 0}}, right{{2, 0, 0}, {2, 1, 0}},
        top{{2, 1, 0}, {1, 1, 0}};
    g.b = fog_face(g.supports[1], {oriented(W_CST_FREE, bottom, bottom, W_CST_SAME),
                                   oriented(W_CST_FREE, right, right, W_CST_SAME),
                                   oriented(W_CST_FREE, top, top, W_CST_SAME), shared_b});
    const int32_t two = 2;
    const std::array<int32_t, 2> faces{g.a, g.b};
    g.shell = wdlshg(&two, faces.data());
    return g;
}

} // namespace qrk::fog::test
