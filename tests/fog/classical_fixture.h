// Fixture C: a classical shell of two faces on the bilinear patches of the plane z = 0 over
// [0, 1] x [0, 1] and [1, 2] x [0, 1], each bounded by one boundary of four sides; the sides along
// x = 1 share one edge (code 1001), the six others are free (1000). The shell carries a shape
// code, a shape label, the area 2.0 and a box label.
#pragma once

#include <array>
#include <vector>

#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {

struct FixtureC {
    int32_t shell = 0, shared = 0, box = 0;
    std::array<int32_t, 2> faces{}, equations{};
    std::vector<int32_t> edges;
};

// The line from a to b over [0, 1] in dim coordinates.
inline int32_t line_equation(int32_t dim, std::array<double, 3> a, std::array<double, 3> b) {
    const int32_t two = 2;
    std::vector<double> c;
    for (int32_t k = 0; k < dim; ++k)
        c.push_back(a[k]);
    for (int32_t k = 0; k < dim; ++k)
        c.push_back(b[k] - a[k]);
    return wdleq1(&dim, &two, c.data());
}

inline int32_t classical_edge(int32_t code, std::array<double, 3> a, std::array<double, 3> b) {
    const int32_t full = db::W_CST_FULL;
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t equation = line_equation(3, a, b);
    return wdledg(&full, &code, range.data(), &equation);
}

// A face on the patch (x0 + s, t, 0) whose boundary runs through its four sides' edges, each
// with its 2D line (from, to) and orientation.
inline int32_t classical_face(double x0, const std::array<int32_t, 4>& edges,
                              const std::array<std::array<double, 4>, 4>& lines,
                              const std::array<int32_t, 4>& orientations, int32_t* equation) {
    int32_t boundary = 0, face = 0;
    wdobnd(&boundary);
    const int32_t one = 1;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& l = lines[k];
        const int32_t curve = line_equation(2, {l[0], l[1], 0}, {l[2], l[3], 0});
        const int32_t side = wdlsar(&edges[k], &curve, &orientations[k]);
        wdwlis(&boundary, &one, &side);
    }
    wdxbnd(&boundary);
    wdofac(&face);
    wdwlis(&face, &one, &boundary);
    const int32_t dim = 3, nu = 2, nv = 2;
    const std::array<double, 12> c{x0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    *equation = wdleq2(&dim, &nu, &nv, c.data());
    const int32_t same = db::W_CST_SAME, full = db::W_CST_FULL;
    wdxfac(&face, &same, &full, equation);
    return face;
}

inline FixtureC fixture_c() {
    FixtureC c;
    const int32_t free = db::W_CST_FREE, g0 = 1001;
    const int32_t same = db::W_CST_SAME, revers = db::W_CST_REVERS;
    c.shared = classical_edge(g0, {1, 0, 0}, {1, 1, 0});
    const std::array<int32_t, 4> a{classical_edge(free, {0, 0, 0}, {1, 0, 0}), c.shared,
                                   classical_edge(free, {1, 1, 0}, {0, 1, 0}),
                                   classical_edge(free, {0, 1, 0}, {0, 0, 0})};
    const std::array<int32_t, 4> b{classical_edge(free, {1, 0, 0}, {2, 0, 0}),
                                   classical_edge(free, {2, 0, 0}, {2, 1, 0}),
                                   classical_edge(free, {2, 1, 0}, {1, 1, 0}), c.shared};
    c.faces[0] = classical_face(0.0, a, {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}}},
                                {same, same, same, same}, &c.equations[0]);
    c.faces[1] = classical_face(1.0, b, {{{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}}},
                                {same, same, same, revers}, &c.equations[1]);
    c.edges.assign(a.begin(), a.end());
    c.edges.insert(c.edges.end(), b.begin(), b.end() - 1);
    const int32_t warping = -1, two = 2;
    c.shell = wdlshl(&warping, &two, c.faces.data());
    c.box = db::test::float_list({0.0, 2.0});
    const double area = 2.0;
    const int32_t shape_attr = db::W_COD_SHAPE, label_attr = db::W_LBL_SHAPE,
                  area_attr = db::W_FLT_AREA, box_attr = db::W_LBL_CONBOX, plane = db::W_CST_PLANE;
    wuiatt(&c.shell, &shape_attr, &plane);
    wuiatt(&c.shell, &label_attr, &c.equations[0]);
    wudatt(&c.shell, &area_attr, &area);
    wuiatt(&c.shell, &box_attr, &c.box);
    return c;
}

} // namespace qrk::fog::test
