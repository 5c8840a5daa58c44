// The surface z = (x^2 + y^2) / 10 as an NU x NV aggregate patch over u (0 .. NU) and v (0 .. NV),
// one biquadratic patch per cell, patch (i, j) mapping (s, t) to (i + s, j + t, z); so a point's
// grid parameters are its x and y. Curves on it are made of pieces over straight lines of a
// cell's unit square, each 3D piece exact (quadratic) and imaged on its patch.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "fog_test_support.h"
#include "platform/database/fog_fixture.h"
#include "qrkops.h"

namespace qrk::fog::test {

inline double paraboloid_z(double x, double y) {
    return (x * x + y * y) / 10.0;
}

// The patch equation of cell (i, j).
inline int32_t paraboloid_equation(int32_t i, int32_t j) {
    std::array<double, 27> c{};
    const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
    at(0, 0, 0) = i;
    at(0, 0, 1) = j;
    at(0, 0, 2) = paraboloid_z(i, j);
    at(1, 0, 0) = 1;
    at(1, 0, 2) = 2.0 * i / 10.0;
    at(2, 0, 2) = 0.1;
    at(0, 1, 1) = 1;
    at(0, 1, 2) = 2.0 * j / 10.0;
    at(0, 2, 2) = 0.1;
    const int32_t dim = 3, three = 3;
    return wdleq2(&dim, &three, &three, c.data());
}

struct ParaboloidGrid {
    int32_t patch = 0;
    int32_t nu = 0, nv = 0;
    std::vector<int32_t> equations; // cell (i, j) at j * nu + i
};

inline ParaboloidGrid paraboloid(int32_t nu, int32_t nv) {
    using namespace qrk::db;
    using namespace qrk::db::test;
    ParaboloidGrid g;
    g.nu = nu;
    g.nv = nv;
    std::vector<int32_t> patches;
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            g.equations.push_back(paraboloid_equation(i, j));
            patches.push_back(unit_patch(g.equations.back()));
        }
    g.patch = integer_grid(patches, nu, nv);
    return g;
}

// The curve equation over [0, 1] of the surface along the straight line from (x0, y0) to
// (x1, y1) of the plane (x, y): x, y linear, z quadratic.
inline int32_t surface_line_equation(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const std::array<double, 9> c{x0, y0, paraboloid_z(x0, y0),
                                  dx, dy, (2 * x0 * dx + 2 * y0 * dy) / 10.0,
                                  0,  0,  (dx * dx + dy * dy) / 10.0};
    const int32_t dim = 3, three = 3;
    return wdleq1(&dim, &three, c.data());
}

// A straight piece in grid parameters from a to b inside cell (i, j).
struct GridPiece {
    int32_t i = 0, j = 0;
    std::array<double, 2> a{}, b{};
};

// The 3D aggregate curve of the pieces (parameters 0, 1, 2...), each piece imaged on its patch
// by its 2D segment in the cell's unit square.
inline int32_t curve_on(const ParaboloidGrid& g, const std::vector<GridPiece>& pieces) {
    using namespace qrk::db;
    using namespace qrk::db::test;
    std::vector<int32_t> oriented;
    std::vector<double> parameters{0.0};
    for (const GridPiece& p : pieces) {
        const int32_t equation = surface_line_equation(p.a[0], p.a[1], p.b[0], p.b[1]);
        const double u0 = 0.0, u1 = 1.0;
        const int32_t lcv = wdllcv(&u0, &u1, &equation);
        const int32_t same = W_CST_SAME;
        const int32_t ocv = wdlocv(&lcv, &same);
        const int32_t image =
            segment_in(2, {p.a[0] - p.i, p.a[1] - p.j, 0}, {p.b[0] - p.i, p.b[1] - p.j, 0});
        const int32_t rank = p.j * g.nu + p.i + 1, one = 1;
        wdwimh(&ocv, &image, &g.patch, &one, &rank);
        oriented.push_back(ocv);
        parameters.push_back(static_cast<double>(parameters.size()));
    }
    const int32_t list = label_list(oriented), values = float_list(parameters);
    return wdlacv(&list, &values);
}

// The pieces of the straight line from a to b in grid parameters along a grid line (a fixed u
// or v), one per cell it crosses.
inline std::vector<GridPiece> line_pieces(const ParaboloidGrid& g, std::array<double, 2> a,
                                          std::array<double, 2> b) {
    const bool along_u = a[1] == b[1];
    const std::size_t d = along_u ? 0 : 1;
    const double fixed = a[1 - d];
    const int32_t cells = along_u ? g.nu : g.nv, across = along_u ? g.nv : g.nu;
    const int32_t cross = std::min(static_cast<int32_t>(fixed), across - 1);
    const double lo = std::min(a[d], b[d]), hi = std::max(a[d], b[d]);
    std::vector<GridPiece> out;
    for (int32_t c = 0; c < cells; ++c) {
        const double from = std::max(lo, double(c)), to = std::min(hi, double(c + 1));
        if (to <= from)
            continue;
        GridPiece p;
        p.i = along_u ? c : cross;
        p.j = along_u ? cross : c;
        p.a[d] = from;
        p.b[d] = to;
        p.a[1 - d] = p.b[1 - d] = fixed;
        out.push_back(p);
    }
    if (a[d] > b[d]) {
        std::reverse(out.begin(), out.end());
        for (GridPiece& p : out)
            std::swap(p.a, p.b);
    }
    return out;
}

inline int32_t line_on(const ParaboloidGrid& g, std::array<double, 2> a, std::array<double, 2> b) {
    return curve_on(g, line_pieces(g, a, b));
}

// The point of a curve (2D or 3D) at a parameter.
inline std::array<double, 3> point_of(int32_t curve, double t) {
    const int32_t one = 1, none = 0;
    const int32_t parameter = wdlcoo(&one, &t);
    const int32_t characteristics = walccv(&curve, &parameter, &none);
    int32_t point = 0, dim = 0;
    wdrcc0(&characteristics, &point);
    std::array<double, 3> p{};
    wdrcoo(&point, &dim, p.data());
    return p;
}

// The first and last parameters of an aggregate curve.
inline std::array<double, 2> range_of(int32_t curve) {
    int32_t pieces = 0, parameters = 0;
    wdracv(&curve, &pieces, &parameters);
    const int32_t n = wdnsiz(&parameters), one = 1;
    std::array<double, 2> r{};
    wdrflt(&parameters, &one, &one, &r[0]);
    wdrflt(&parameters, &n, &one, &r[1]);
    return r;
}

// An option set of text items.
inline int32_t text_options(const std::vector<std::pair<std::string, std::string>>& items) {
    int32_t set = 0;
    wdopar(&set);
    for (const auto& [key, value] : items)
        wdwpac(&set, key.c_str(), value.c_str(), static_cast<int>(key.size()),
               static_cast<int>(value.size()));
    wdxpar(&set);
    return set;
}

inline double gap(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// One oriented edge of a FOG face's first boundary: its 3D and 2D curves, its orientation and
// its G edge's code.
struct BoundaryUse {
    int32_t curve3d = 0, curve2d = 0, orientation = 0, code = 0;
};

inline std::vector<BoundaryUse> boundary_uses(int32_t face) {
    int32_t n = 0;
    const int32_t one = 1;
    wdrnebng(&face, &one, &n);
    std::vector<BoundaryUse> uses;
    for (int32_t k = 1; k <= n; ++k) {
        BoundaryUse u;
        int32_t edge = 0;
        wdr1ebng(&face, &one, &k, &edge, &u.curve2d, &u.orientation);
        wdrspeog(&edge, &u.curve3d, &u.code);
        uses.push_back(u);
    }
    return uses;
}

// A started kernel with KAEPSDIS 1e-6 (its default 0.0 lets no curve ends meet).
class EndTolerancedTest : public FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        const int32_t number = 8;
        const double value = 1e-6;
        ASSERT_EQ(wacndb(&number, &value), 0);
    }
    void TearDown() override {
        walast();
        FogTest::TearDown();
    }
};

} // namespace qrk::fog::test
