// Database faces over whole patches (four iso edges, sides on the unit square counter-clockwise),
// shells and solids of them, for the operators' tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/face_fixture.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/topology.h"
#include "platform/math/patch_blocks.h"

namespace qrk::test {

// The face of the patch over the domain [u0, u1] x [v0, v1] (the whole patch by default).
inline int32_t db_patch_face(const Patch& p, std::array<double, 4> domain = {0, 1, 0, 1}) {
    const auto [u0, u1, v0, v1] = domain;
    const auto c = p.block();
    const int32_t dim = 3, two = 2, free = db::W_CST_FREE, full = db::W_CST_FULL;
    const int32_t surface = wdleq2(&dim, &p.nu, &p.nv, c.data());
    // v = v0 (+), u = u1 (+), v = v1 (-), u = u0 (-): (direction, value, side line over the
    // running parameter, its range, orientation).
    struct Side {
        int32_t direction;
        double value;
        std::array<double, 4> line;
        std::array<double, 2> range;
        int32_t orientation;
    };
    const std::array<Side, 4> sides{{{2, v0, {0, v0, 1, 0}, {u0, u1}, db::W_CST_SAME},
                                     {1, u1, {u1, 0, 0, 1}, {v0, v1}, db::W_CST_SAME},
                                     {2, v1, {0, v1, 1, 0}, {u0, u1}, db::W_CST_REVERS},
                                     {1, u0, {u0, 0, 0, 1}, {v0, v1}, db::W_CST_REVERS}}};
    int32_t boundary = 0, face = 0;
    wdobnd(&boundary);
    for (const auto& s : sides) {
        std::array<double, 63> iso{};
        int32_t n = 0;
        mexis1(&dim, &p.nu, &p.nv, c.data(), &dim, &p.nu, &p.nv, &s.direction, &s.value, iso.data(),
               &n);
        const int32_t curve = wdleq1(&dim, &n, iso.data());
        const int32_t edge = wdledg(&full, &free, s.range.data(), &curve);
        const int32_t line = wdleq1(&two, &two, s.line.data());
        const int32_t side = wdlsar(&edge, &line, &s.orientation);
        const int32_t one = 1;
        wdwlis(&boundary, &one, &side);
    }
    wdxbnd(&boundary);
    wdofac(&face);
    const int32_t one = 1, same = db::W_CST_SAME;
    wdwlis(&face, &one, &boundary);
    wdxfac(&face, &same, &full, &surface);
    return face;
}

inline int32_t db_shell_of(const std::vector<int32_t>& faces) {
    int32_t shell = 0;
    const auto n = static_cast<int32_t>(faces.size());
    const int32_t full = db::W_CST_FULL;
    wdoshl(&shell);
    if (n > 0)
        wdwlis(&shell, &n, faces.data());
    wdxshl(&shell, &full);
    return shell;
}

// An envelope of the faces, the part a solid holds for each of its shells.
inline int32_t db_envelope_of(const std::vector<int32_t>& faces) {
    int32_t envelope = 0;
    const auto n = static_cast<int32_t>(faces.size());
    wdoenv(&envelope);
    wdwlis(&envelope, &n, faces.data());
    wdxenv(&envelope);
    return envelope;
}

template <std::size_t N> int32_t db_envelope_of(const std::array<Patch, N>& patches) {
    std::vector<int32_t> faces;
    for (const auto& p : patches)
        faces.push_back(db_patch_face(p));
    return db_envelope_of(faces);
}

inline int32_t db_solid_of(const std::vector<int32_t>& shells) {
    int32_t solid = 0;
    const auto n = static_cast<int32_t>(shells.size());
    const int32_t full = db::W_CST_FULL;
    wdosld(&solid);
    wdwlis(&solid, &n, shells.data());
    wdxsld(&solid, &full);
    return solid;
}

template <std::size_t N> int32_t db_shell_of(const std::array<Patch, N>& patches) {
    std::vector<int32_t> faces;
    for (const auto& p : patches)
        faces.push_back(db_patch_face(p));
    return db_shell_of(faces);
}

// The unit cube scaled by s about the origin and moved by t, its faces' normals turned inward
// when inward.
inline std::array<Patch, 6> scaled_cube(double s, double t, bool inward) {
    std::array<Patch, 6> out = cube_faces;
    for (auto& p : out) {
        for (auto& term : p.terms) {
            if (term.i == 0 && term.j == 0)
                term.value = s * term.value + t;
            else
                term.value *= s;
            if (inward)
                std::swap(term.i, term.j);
        }
        // Every coordinate gets the offset, also those the patch holds constant at 0.
        for (int r = 0; r < 3; ++r) {
            bool has_constant = false;
            for (const auto& term : p.terms)
                has_constant = has_constant || (term.r == r && term.i == 0 && term.j == 0);
            if (!has_constant)
                p.terms.push_back({r, 0, 0, t});
        }
        if (inward)
            std::swap(p.nu, p.nv);
    }
    return out;
}

} // namespace qrk::test
