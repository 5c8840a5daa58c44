// Local faces for the mass-property tests: patch equations from their terms, faces trimmed by
// loops of plane arcs, single-patch faces, and the paraboloid-topped block with its closed forms.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/local_topology.h"
#include "pile/single_patch_faces.h"
#include "pile/writers.h"

namespace qrk::test {

// One coefficient of a patch block: component r, degrees (i, j).
struct Term {
    int r, i, j;
    double value;
};

struct Patch {
    int32_t nu, nv;
    std::vector<Term> terms;
    // Packed c(3, nu, nv), or laid with leading sizes lead x lead.
    std::vector<double> block(int32_t lead = 0) const {
        const int32_t lu = lead > 0 ? lead : nu, lv = lead > 0 ? lead : nv;
        std::vector<double> c(static_cast<std::size_t>(3 * lu * lv), 0.0);
        for (const auto& t : terms)
            c[static_cast<std::size_t>(t.r + 3 * (t.i + lu * t.j))] = t.value;
        return c;
    }
};

// One frontier element: its sense, its plane curve c(2, n) over [a, b] and, when given, its
// space curve (else the plane curve with z = 0, the edge of a patch (u, v, 0)).
struct Arc {
    int32_t sense;
    std::vector<double> plane;
    double a = 0.0, b = 1.0;
    std::vector<double> space = {};
};

// The straight arc from p to q on [0, 1].
inline Arc segment(std::array<double, 2> p, std::array<double, 2> q, int32_t sense = 1) {
    return {sense, {p[0], p[1], q[0] - p[0], q[1] - p[1]}};
}

// The square [lo, hi]^2 counter-clockwise, or clockwise.
inline std::vector<Arc> square(double lo, double hi, bool clockwise = false) {
    std::vector<std::array<double, 2>> c{{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    if (clockwise)
        c = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    std::vector<Arc> loop;
    for (std::size_t k = 0; k < 4; ++k)
        loop.push_back(segment(c[k], c[(k + 1) % 4]));
    return loop;
}

inline const Patch plane_patch{2, 2, {{0, 1, 0, 1.0}, {1, 0, 1, 1.0}}};

// The paraboloid-topped block over the unit square: six faces, S_u x S_v outward.
inline const std::array<Patch, 6> block_faces{{
    {3, 3, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 2, 0, 0.5}, {2, 0, 2, 0.5}}}, // top
    {2, 2, {{0, 0, 1, 1}, {1, 1, 0, 1}}},                                 // bottom
    {2, 3, {{1, 0, 1, 1}, {2, 1, 2, 0.5}}},                               // x = 0
    {3, 2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 1, 0.5}, {2, 2, 1, 0.5}}}, // x = 1
    {3, 2, {{0, 1, 0, 1}, {2, 2, 1, 0.5}}},                               // y = 0
    {2, 3, {{0, 0, 1, 1}, {1, 0, 0, 1}, {2, 1, 0, 0.5}, {2, 1, 2, 0.5}}}, // y = 1
}};
// The unit cube, S_u x S_v outward.
inline const std::array<Patch, 6> cube_faces{{
    {2, 2, {{0, 0, 1, 1}, {1, 1, 0, 1}}},               // z = 0: (v, u, 0)
    {2, 2, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 0, 0, 1}}}, // z = 1: (u, v, 1)
    {2, 2, {{1, 0, 1, 1}, {2, 1, 0, 1}}},               // x = 0: (0, v, u)
    {2, 2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 1, 1}}}, // x = 1: (1, u, v)
    {2, 2, {{0, 1, 0, 1}, {2, 0, 1, 1}}},               // y = 0: (u, 0, v)
    {2, 2, {{0, 0, 1, 1}, {1, 0, 0, 1}, {2, 1, 0, 1}}}, // y = 1: (v, 1, u)
}};

// The paraboloid's area over the unit square.
inline constexpr double paraboloid_area = 1.2807892752734039;
// The block's volume, first moment and tensor about the origin.
inline constexpr double block_volume = 1.0 / 3.0;
inline constexpr std::array<double, 3> block_moment{5.0 / 24, 5.0 / 24, 7.0 / 90};
inline constexpr std::array<double, 9> block_tensor{58.0 / 315,  -1.0 / 8,    -13.0 / 240,
                                                    -1.0 / 8,    58.0 / 315,  -13.0 / 240,
                                                    -13.0 / 240, -13.0 / 240, 14.0 / 45};

// A tensor moved from the origin to r, for a body of measure m and first moment g about 0.
inline std::array<double, 9> shifted_tensor(const std::array<double, 9>& t, double m,
                                            const std::array<double, 3>& g,
                                            const std::array<double, 3>& r) {
    // Second moments S_ij = integral of x_i x_j, from the tensor: S = trace(T)/2 I - T.
    const double half_trace = 0.5 * (t[0] + t[4] + t[8]);
    std::array<double, 9> out{};
    std::array<double, 9> s{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double sij = (i == j ? half_trace : 0.0) - t[3 * i + j];
            s[3 * i + j] = sij - r[i] * g[j] - r[j] * g[i] + m * r[i] * r[j];
        }
    const double trace = s[0] + s[4] + s[8];
    for (int k = 0; k < 9; ++k)
        out[k] = (k % 4 == 0 ? trace : 0.0) - s[k];
    return out;
}

class FaceTest : public EvalTest {
  protected:
    int32_t equation_of(const Patch& p) {
        const auto c = p.block();
        const int32_t d = 3;
        int32_t label = 0, st = 0;
        vwreca(&d, &p.nu, &p.nv, c.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A local face on the patch trimmed by the loops.
    int32_t face(const Patch& p, const std::vector<std::vector<Arc>>& loops,
                 int32_t orientation = 1, int32_t skew = 2) {
        const int32_t support = equation_of(p);
        std::vector<int32_t> frontiers;
        for (const auto& loop : loops) {
            std::vector<int32_t> elements;
            for (const auto& arc : loop) {
                const int32_t plane = equation(2, arc.plane);
                std::vector<double> space = arc.space;
                if (space.empty())
                    for (std::size_t k = 0; k < arc.plane.size(); k += 2)
                        space.insert(space.end(), {arc.plane[k], arc.plane[k + 1], 0.0});
                const int32_t curve = equation(3, space);
                const int32_t code = 13;
                int32_t edge = 0;
                vlware(&code, &curve, &arc.a, &arc.b, &edge);
                elements.insert(elements.end(), {arc.sense, edge, plane});
            }
            const auto n = static_cast<int32_t>(loop.size());
            int32_t frontier = 0;
            vlwdom(&n, elements.data(), &frontier);
            EXPECT_GT(frontier, 0);
            frontiers.push_back(frontier);
        }
        const auto n = static_cast<int32_t>(frontiers.size());
        int32_t label = 0;
        vlwfac(&skew, &orientation, &support, &n, frontiers.data(), &label);
        EXPECT_GT(label, 0);
        return label;
    }
    // The face of a whole patch through swrkf1.
    int32_t block_face(const Patch& p) {
        const auto wide = p.block(21);
        int32_t label = 0, st = 0;
        swrkf1(&p.nu, &p.nv, wide.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
};

} // namespace qrk::test
