// Fixture F: a 2 x 3 aggregate patch over u (0, 1, 2) and v (0, 1, 2, 3) of bilinear patches of
// the plane z = 0, one FOG face on it bounded by one G boundary of four G oriented edges over the
// grid's borders (v = 0, u = 2, v = 3, u = 0; orientations 1010, 1010, 1011, 1011), each G edge
// on a 3D aggregate curve of its border's pieces with its 2D image, and a G shell of the face.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/database/attributes.h"
#include "platform/database/db_fixture.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"

namespace qrk::db::test {

// The first integer of an attribute.
inline int32_t wnattr(int32_t label, int32_t attr) {
    int32_t value = 0;
    wriattc(label, attr, &value);
    return value;
}

// The oriented segment from a to b over [0, 1] in dim (2 or 3) coordinates.
inline int32_t segment_in(int32_t dim, std::array<double, 3> a, std::array<double, 3> b) {
    const int32_t ncoef = 2;
    std::vector<double> c;
    for (int32_t k = 0; k < dim; ++k)
        c.push_back(a[k]);
    for (int32_t k = 0; k < dim; ++k)
        c.push_back(b[k] - a[k]);
    const int32_t equation = wdleq1(&dim, &ncoef, c.data());
    const double u0 = 0.0, u1 = 1.0;
    const int32_t lcv = wdllcv(&u0, &u1, &equation);
    const int32_t same = W_CST_SAME;
    return wdlocv(&lcv, &same);
}

// The aggregate curve through the corners (0, 1, 2... as parameters), in dim coordinates.
inline int32_t polyline(int32_t dim, const std::vector<std::array<double, 3>>& corners) {
    std::vector<int32_t> pieces;
    std::vector<double> parameters{0.0};
    for (std::size_t k = 1; k < corners.size(); ++k) {
        pieces.push_back(segment_in(dim, corners[k - 1], corners[k]));
        parameters.push_back(static_cast<double>(k));
    }
    const int32_t list = label_list(pieces);
    const int32_t values = float_list(parameters);
    return wdlacv(&list, &values);
}

// The patch of a patch equation over the unit square, in its own sense.
inline int32_t unit_patch(int32_t equation) {
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t lpa = wdllpa(range.data(), range.data(), &equation);
    const int32_t same = W_CST_SAME;
    return wdlopa(&lpa, &same);
}

// The aggregate patch of nu x nv patches (u fastest) over the breaks 0 .. nu and 0 .. nv.
inline int32_t integer_grid(const std::vector<int32_t>& patches, int32_t nu, int32_t nv) {
    const int32_t grid = wdlmxl(&nu, &nv, patches.data());
    std::vector<double> ub, vb;
    for (int32_t k = 0; k <= nu; ++k)
        ub.push_back(k);
    for (int32_t k = 0; k <= nv; ++k)
        vb.push_back(k);
    const int32_t u = float_list(ub), v = float_list(vb);
    return wdlapa(&grid, &u, &v);
}

// The bilinear patch (i + s, j + t, 0) over the unit square.
inline int32_t plane_patch(double i, double j) {
    const int32_t dim = 3, nu = 2, nv = 2;
    const std::array<double, 12> c{i, j, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    return unit_patch(wdleq2(&dim, &nu, &nv, c.data()));
}

struct FixtureF {
    int32_t support = 0;
    std::array<int32_t, 4> curves3d{}, curves2d{}, edges{}, oriented{};
    int32_t boundary = 0, face = 0, shell = 0;
};

inline FixtureF fixture_f() {
    FixtureF f;
    std::vector<int32_t> patches;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i)
            patches.push_back(plane_patch(i, j));
    const int32_t rows = 2, columns = 3;
    const int32_t grid = wdlmxl(&rows, &columns, patches.data());
    const int32_t u = float_list({0.0, 1.0, 2.0});
    const int32_t v = float_list({0.0, 1.0, 2.0, 3.0});
    f.support = wdlapa(&grid, &u, &v);
    const std::array<std::vector<std::array<double, 3>>, 4> borders{{
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}},
        {{0, 3, 0}, {1, 3, 0}, {2, 3, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
    }};
    const std::array<int32_t, 4> orientations{W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_REVERS};
    for (std::size_t k = 0; k < 4; ++k) {
        f.curves3d[k] = polyline(3, borders[k]);
        f.curves2d[k] = polyline(2, borders[k]);
        const int32_t free = W_CST_FREE;
        f.edges[k] = wdleog(&free, &f.curves3d[k]);
        f.oriented[k] = wdloeg(&f.edges[k], &f.curves2d[k], &orientations[k]);
    }
    const int32_t four = 4, one = 1, same = W_CST_SAME;
    f.boundary = wdlbng(&four, f.oriented.data());
    f.face = wdlfog(&f.support, &one, &f.boundary, &same);
    f.shell = wdlshg(&one, &f.face);
    return f;
}

} // namespace qrk::db::test
