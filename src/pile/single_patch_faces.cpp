// Single-patch faces.
#include "pile/single_patch_faces.h"

#include <array>
#include <string>
#include <string_view>

#include "pile/lists.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/patch_iso_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Builds a face in the pile from one polynomial patch, bounded by the four curves where u or v is
// 0 or 1. One path starts from a patch equation already stored, the other from a bare coefficient
// block that it stores first. Both then follow the same order, since each record refers to earlier
// ones: side lines, equation, four edges, frontier, face. The caller's face is assigned only after
// the last write succeeds, and records written before a failing step are not taken back here.
constexpr int32_t dim = math::space_components;
// Serves both as the upper bound on either coefficient count and as the spacing of the block given
// to swrkf1.
constexpr int32_t lead = math::max_coefficients;
// Positions in the side-line array, which differ from the order in which the loop around the face
// visits the sides.
enum Side { u0 = 0, u1 = 1, v0 = 2, v1 = 3 };

// An edge on a 3D iso curve over [0, 1]; 0 on failure.
int32_t iso_edge(int32_t count, const double* curve, int32_t code) {
    int32_t ecb = 0, st = 0;
    vwrecb(&dim, &count, curve, &ecb, &st);
    if (st != 0 || ecb <= 0)
        return 0;
    const double lower = 0.0, upper = 1.0;
    // vlware returns no status, so the zero set here is what marks an edge that was not written.
    int32_t edge = 0;
    vlware(&code, &ecb, &lower, &upper, &edge);
    return edge;
}

int32_t patch_face(int32_t sides_array[4], int32_t support, int32_t* face) {
    if (support <= 0)
        return 1;
    // Only the first entry decides whether the lines are created. With {5, 0, 7, 8} nothing is
    // filled in and the check below returns 1.
    if (sides_array[0] <= 0) {
        int32_t st = 0;
        vlwiso(sides_array, &st);
        if (st != 0)
            return 500;
    }
    for (int k = 0; k < 4; ++k)
        if (sides_array[k] <= 0)
            return 1;
    std::string tag;
    if (read_tag(support, &tag) != 0)
        return 500;
    // An ECA record is its own equation; any other kind is followed through IDEN_EQUA, and the
    // face is written on the equation, not on the support.
    int32_t equation = support;
    if (tag != "ECA" && read_int(support, "IDEN_EQUA", &equation) != 0)
        return 500;
    // vrdeca copies all the equation holds: its dimension and counts must fit the block first.
    int32_t nu = 0, nv = 0, held = 0;
    if (read_int(equation, "DIM_ESPAC", &held) != 0 || held != dim ||
        read_int(equation, "NBR_COEFU", &nu) != 0 || read_int(equation, "NBR_COEFV", &nv) != 0 ||
        nu < 1 || nv < 1 || nu > lead || nv > lead)
        return 500;
    math::SpacePatchBlock block{};
    int32_t d = 0, st = 0;
    vrdeca(&equation, &d, &nu, &nv, block.data(), &st);
    if (st != 0 || d != dim)
        return 500;
    // u = 0, v = 0, u = 1, v = 1, each with its side line and its sense in the loop.
    struct Iso {
        int32_t selector;
        double value;
        Side side;
        int32_t sense;
    };
    // The order and senses close the loop: down u = 0 from (0,1) to (0,0), along v = 0 to (1,0),
    // up u = 1 to (1,1), back along v = 1 to (0,1).
    constexpr std::array<Iso, 4> isos{
        {{1, 0.0, u0, -1}, {2, 0.0, v0, +1}, {1, 1.0, u1, +1}, {2, 1.0, v1, -1}}};
    std::array<int32_t, 12> elements{};
    for (std::size_t k = 0; k < isos.size(); ++k) {
        math::SpaceCurveBlock curve{};
        int32_t count = 0;
        mexis1(&dim, &nu, &nv, block.data(), &dim, &nu, &nv, &isos[k].selector, &isos[k].value,
               curve.data(), &count);
        // The code depends on this curve's own count, so edges of one face may differ: 2
        // coefficients give 13, 3 give 23.
        const int32_t edge = iso_edge(count, curve.data(), count <= 2 ? 13 : 23);
        if (edge <= 0)
            return 500;
        // Each element takes three slots: sense, edge, side line. For k = 2 these are slots 6 to
        // 8, holding +1, the u = 1 edge and sides_array[1].
        elements[3 * k] = isos[k].sense;
        elements[3 * k + 1] = edge;
        elements[3 * k + 2] = sides_array[isos[k].side];
    }
    const int32_t four = 4, one = 1, skew = 2, orientation = 1;
    int32_t frontier = 0;
    vlwdom(&four, elements.data(), &frontier);
    if (frontier <= 0)
        return 500;
    int32_t local = 0;
    vlwfac(&skew, &orientation, &equation, &one, &frontier, &local);
    if (local <= 0)
        return 500;
    *face = local;
    return 0;
}

// The failing step's status after its debug line.
int32_t step_failed(int32_t status, std::string_view message) {
    // The length is passed along because a string_view need not end in a null character.
    swrdbg(message.data(), static_cast<int>(message.size()));
    return status;
}

int32_t block_face(int32_t nu, int32_t nv, const double* block, int32_t* face) {
    // Checked before anything is written, and before the counts size any copy into the fixed
    // blocks.
    if (nu < 1 || nv < 1 || nu > lead || nv > lead)
        return 2;
    std::array<int32_t, 4> sides{};
    int32_t st = 0;
    vlwiso(sides.data(), &st);
    if (st != 0 || sides[0] <= 0 || sides[1] <= 0 || sides[2] <= 0 || sides[3] <= 0)
        return step_failed(1, "PB. A LA CREATION EN ZTV DES ARETS 2D");
    math::SpacePatchBlock packed{};
    // Repacks from a spacing of 21 to one of nu, because the calls below receive only nu and nv
    // and could not step over the unused coefficients.
    vlstce(&nu, &nv, &lead, block, &nu, packed.data());
    int32_t equation = 0;
    vwreca(&dim, &nu, &nv, packed.data(), &equation, &st);
    if (st != 0 || equation <= 0)
        return step_failed(2, "PB. A LA CREATION EN ZTV DU CARREAU");
    // u = 0 and u = 1 run in V, v = 0 and v = 1 in U.
    std::array<int32_t, 4> edges{};
    // k follows the Side order, so edges and sides share an index; even k takes the value 0, odd k
    // takes 1.
    for (int k = 0; k < 4; ++k) {
        math::SpaceCurveBlock curve{};
        const double value = k % 2 == 0 ? 0.0 : 1.0;
        if (k < 2)
            veisou(&nu, &nv, packed.data(), &value, curve.data());
        else
            veisov(&nu, &nv, packed.data(), &value, curve.data());
        // A curve at constant u keeps the V count and the reverse: with nu = 2 and nv = 4, edges 0
        // and 1 have 4 coefficients, edges 2 and 3 have 2.
        edges[k] = iso_edge(k < 2 ? nv : nu, curve.data(), 21);
        if (edges[k] <= 0)
            return step_failed(3, "PB. A LA CREATION EN ZTV DES ARETES 3D");
    }
    const std::array<int32_t, 12> elements{+1, edges[2], sides[v0], +1, edges[1], sides[u1],
                                           -1, edges[3], sides[v1], -1, edges[0], sides[u0]};
    const int32_t four = 4, one = 1, orientation = 1;
    int32_t frontier = 0;
    vlwdom(&four, elements.data(), &frontier);
    if (frontier <= 0)
        return step_failed(4, "PB. A LA CREATION EN ZTV DU DOMAINE");
    // One count above 2 is enough for 2: a 2 by 3 patch gets 2, a 2 by 2 patch gets 1.
    const int32_t skew = nu <= 2 && nv <= 2 ? 1 : 2;
    int32_t local = 0;
    vlwfac(&skew, &orientation, &equation, &one, &frontier, &local);
    if (local <= 0)
        return step_failed(5, "PB. A LA CREATION EN ZTV DE LA FACE");
    *face = local;
    return 0;
}

} // namespace
} // namespace qrk::pile

extern "C" {

void vcrfca(const int32_t* support, int32_t* sides, int32_t* face, int32_t* status) {
    // An exception ends as 500, the same status as a failed read or write.
    qrk::rt::guard_status("VCRFCA", status, 500, [&] {
        const qrk::db::StatusReport report("VCRFCA", status);
        *status = 0;
        *status = qrk::pile::patch_face(sides, *support, face);
    });
}

void swrkf1(const int32_t* nu, const int32_t* nv, const double* block, int32_t* face,
            int32_t* status) {
    // An exception at any step gives 5, so that status alone does not prove the face write was
    // reached.
    qrk::rt::guard_status("SWRKF1", status, 5, [&] {
        // Declared before the report, so it is destroyed after it.
        const qrk::db::RoutineTrace trace("SWRKF1");
        const qrk::db::StatusReport report("SWRKF1", status);
        *status = 0;
        *status = qrk::pile::block_face(*nu, *nv, block, face);
    });
}
}
