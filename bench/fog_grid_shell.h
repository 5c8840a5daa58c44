// The G shell of one FOG face over an n x n grid of flat patches of the plane z = 0, bounded by
// its four borders (4 n border pieces), and the kernel started once, for the FOG benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "qrkops.h"

namespace fog_bench {

inline void start_kernel() {
    static const bool started = [] {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        return st == 0;
    }();
    (void)started;
}

inline int32_t values(const std::vector<double>& v) {
    const auto n = static_cast<int32_t>(v.size());
    return wdlflt(&n, v.data());
}

// The straight aggregate curve through the corners, one piece per step, parameters 0, 1, 2...
inline int32_t polyline(int32_t dim, const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> pieces;
    std::vector<double> t{0.0};
    const int32_t two = 2, same = 1010;
    const double zero = 0.0, one = 1.0;
    for (std::size_t k = 1; k < corners.size(); ++k) {
        std::vector<double> c(static_cast<std::size_t>(2 * dim), 0.0);
        for (std::size_t d = 0; d < 2; ++d) {
            c[d] = corners[k - 1][d];
            c[static_cast<std::size_t>(dim) + d] = corners[k][d] - corners[k - 1][d];
        }
        const int32_t equation = wdleq1(&dim, &two, c.data());
        const int32_t lcv = wdllcv(&zero, &one, &equation);
        pieces.push_back(wdlocv(&lcv, &same));
        t.push_back(static_cast<double>(k));
    }
    const auto n = static_cast<int32_t>(pieces.size());
    const int32_t list = wdllis(&n, pieces.data());
    const int32_t parameters = values(t);
    return wdlacv(&list, &parameters);
}

// The G shell of one FOG face over the n x n grid of the plane z = 0, bounded by its borders.
inline int32_t grid_shell(int32_t n) {
    const int32_t dim = 3, two = 2, same = 1010;
    std::vector<int32_t> patches;
    std::vector<double> breaks;
    for (int32_t k = 0; k <= n; ++k)
        breaks.push_back(static_cast<double>(k));
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const std::array<double, 12> c{
                static_cast<double>(i), static_cast<double>(j), 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
            const int32_t equation = wdleq2(&dim, &two, &two, c.data());
            const std::array<double, 2> range{0.0, 1.0};
            const int32_t lpa = wdllpa(range.data(), range.data(), &equation);
            patches.push_back(wdlopa(&lpa, &same));
        }
    const int32_t grid = wdlmxl(&n, &n, patches.data());
    const int32_t u = values(breaks), v = values(breaks);
    const int32_t support = wdlapa(&grid, &u, &v);
    const int32_t shape = 74, plane = 1035;
    wuiatt(&support, &shape, &plane);
    const auto m = static_cast<double>(n);
    std::array<std::vector<std::array<double, 2>>, 4> borders;
    for (int32_t k = 0; k <= n; ++k) {
        const auto s = static_cast<double>(k);
        borders[0].push_back({s, 0.0});
        borders[1].push_back({m, s});
        borders[2].push_back({s, m});
        borders[3].push_back({0.0, s});
    }
    const std::array<int32_t, 4> orientations{1010, 1010, 1011, 1011};
    std::array<int32_t, 4> oriented{};
    const int32_t free = 1000;
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t curve3d = polyline(3, borders[k]), curve2d = polyline(2, borders[k]);
        const int32_t edge = wdleog(&free, &curve3d);
        oriented[k] = wdloeg(&edge, &curve2d, &orientations[k]);
    }
    const int32_t four = 4, one = 1;
    const int32_t boundary = wdlbng(&four, oriented.data());
    const int32_t face = wdlfog(&support, &one, &boundary, &same);
    return wdlshg(&one, &face);
}

} // namespace fog_bench
