// A one-face G shell over an NU x NV grid of bilinear patches of the plane z = 0 on the
// parameters 0 .. NU and 0 .. NV: patch (i, j) maps (s, t) to
// (i + s + x(j) + v_slopes[j] t, j + t + y(i) + slopes[i] s), x and y continuous, so the cross
// derivative turns at a join between patches of different slopes, which is then only C0 (no
// v_slopes: all 0). The face is bounded by its four borders (bottom and right used 1010, top and
// left 1011), each G edge (code 1000) on one piece per patch side, its 3D curve in space and its
// 2D curve in the grid's parameters.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {

struct GridShell {
    int32_t shell = 0, face = 0, support = 0;
};

inline GridShell grid_shell(const std::vector<double>& slopes, int32_t nv,
                            std::vector<double> v_slopes = {}) {
    using namespace qrk::db;
    using namespace qrk::db::test;
    const int32_t nu = static_cast<int32_t>(slopes.size());
    v_slopes.resize(static_cast<std::size_t>(nv), 0.0);
    std::vector<double> y{0.0}, x{0.0};
    for (double k : slopes)
        y.push_back(y.back() + k);
    for (double k : v_slopes)
        x.push_back(x.back() + k);
    std::vector<int32_t> patches;
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            const int32_t dim = 3, two = 2;
            const std::array<double, 12> c{i + x[j],    j + y[i], 0, 1, slopes[i], 0,
                                           v_slopes[j], 1,        0, 0, 0,         0};
            patches.push_back(unit_patch(wdleq2(&dim, &two, &two, c.data())));
        }
    GridShell g;
    g.support = integer_grid(patches, nu, nv);
    const double top = nv, right = nu;
    std::array<std::vector<std::array<double, 3>>, 4> space, plane;
    for (int32_t k = 0; k <= nu; ++k) {
        space[0].push_back({k + x[0], y[k], 0});
        plane[0].push_back({double(k), 0, 0});
        space[2].push_back({k + x.back(), top + y[k], 0});
        plane[2].push_back({double(k), top, 0});
    }
    for (int32_t k = 0; k <= nv; ++k) {
        space[1].push_back({right + x[k], k + y.back(), 0});
        plane[1].push_back({right, double(k), 0});
        space[3].push_back({x[k], double(k), 0});
        plane[3].push_back({0, double(k), 0});
    }
    const std::array<int32_t, 4> orientations{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_REVERS};
    std::array<int32_t, 4> oriented{};
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t c3 = polyline(3, space[k]), c2 = polyline(2, plane[k]);
        const int32_t free = W_CST_FREE;
        const int32_t edge = wdleog(&free, &c3);
        oriented[k] = wdloeg(&edge, &c2, &orientations[k]);
    }
    const int32_t four = 4, one = 1, same = W_CST_SAME;
    const int32_t boundary = wdlbng(&four, oriented.data());
    g.face = wdlfog(&g.support, &one, &boundary, &same);
    g.shell = wdlshg(&one, &g.face);
    return g;
}

} // namespace qrk::fog::test

namespace qrk::fog::test {

// A G shell of one face on the support with two boundaries: the given one and the square hole
// [c - 0.25, c + 0.25]^2 (c = (cu, cv) in the support's parameters, the plane's coordinates in
// space), run clockwise.
inline int32_t holed_shell(int32_t support, int32_t boundary, double cu, double cv) {
    using namespace qrk::db;
    using namespace qrk::db::test;
    const std::array<std::array<double, 3>, 5> corners{{{cu - 0.25, cv - 0.25, 0},
                                                        {cu - 0.25, cv + 0.25, 0},
                                                        {cu + 0.25, cv + 0.25, 0},
                                                        {cu + 0.25, cv - 0.25, 0},
                                                        {cu - 0.25, cv - 0.25, 0}}};
    std::array<int32_t, 4> oriented{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::vector<std::array<double, 3>> side{corners[k], corners[k + 1]};
        const int32_t c3 = polyline(3, side), c2 = polyline(2, side);
        const int32_t free = W_CST_FREE, same = W_CST_SAME;
        const int32_t edge = wdleog(&free, &c3);
        oriented[k] = wdloeg(&edge, &c2, &same);
    }
    const int32_t four = 4, two = 2, one = 1, same = W_CST_SAME;
    const std::array<int32_t, 2> boundaries{boundary, wdlbng(&four, oriented.data())};
    const int32_t face = wdlfog(&support, &two, boundaries.data(), &same);
    return wdlshg(&one, &face);
}

} // namespace qrk::fog::test

namespace qrk::fog::test {

// The FOG faces of a G shell, in order.
inline std::vector<int32_t> faces_of(int32_t shell) {
    int32_t n = 0;
    wdrnfshg(&shell, &n);
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t face = 0;
        wdr1fshg(&shell, &k, &face);
        out.push_back(face);
    }
    return out;
}

// The support of a FOG face.
inline int32_t support_of(int32_t face) {
    int32_t support = 0, orientation = 0;
    wdrspfog(&face, &support, &orientation);
    return support;
}

} // namespace qrk::fog::test
