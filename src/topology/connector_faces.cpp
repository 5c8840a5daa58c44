// Loop tolerances and the trimmed topology of connector faces.
#include "topology/connector_faces.h"

#include <algorithm>
#include <string_view>

#include "eval/pile_access.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/grid_topology.h"
#include "topology/local_walk.h"
#include "topology/loop_orientation.h"
#include "topology/loop_work.h"
#include "topology/trimmed_entry.h"

namespace qrk::topology {
namespace {

// Measures the gaps between consecutive pieces of trimming loops and builds the trimmed topology
// of a face read from the pile. The face routine checks the support grid, has its topology made,
// turns each frontier curve into five integers, and passes these through the exported gap measure
// before the final build. The order matters, because the measure replaces the space tolerance that
// the grid steps need and relies on the grid's closure being set beforehand.
constexpr double least_gap = 1e-8;
constexpr double largest_parameter_gap = 0.1;
constexpr std::string_view incompatible = "VFOGF0 : donnees incompatibles";

// Both outputs get their floor before any check, so a refusal on the counts still leaves 1e-8 in
// each.
int32_t measure(int32_t nl, const int32_t* counts, const int32_t* pieces, double* space,
                double* parameter) {
    *space = least_gap;
    *parameter = least_gap;
    if (nl < 1)
        return 1;
    int64_t total = 0;
    int32_t largest = 0;
    for (int32_t l = 0; l < nl; ++l) {
        if (counts[l] < 1)
            return 1;
        total += counts[l];
        largest = std::max(largest, counts[l]);
    }
    // The product is formed in 64 bits and checked before it is narrowed. The two smaller sizes
    // then fit as well, since the largest loop is no longer than the total.
    if (8 * total > INT32_MAX)
        return 1;
    db::WorkArray<double> space_ends(6 * largest), param_ends(4 * largest);
    db::WorkArray<int32_t> entries(static_cast<int32_t>(8 * total));
    if (space_ends.status() != 0 || param_ends.status() != 0 || entries.status() != 0)
        return 1;
    // Widens each piece from five integers to the eight that vorie3 is given, with the last three
    // zero.
    for (int64_t k = 0; k < total; ++k)
        for (int32_t f = 0; f < 8; ++f)
            entries[static_cast<std::size_t>(8 * k + f)] = f < 5 ? pieces[5 * k + f] : 0;
    int64_t first = 0;
    for (int32_t l = 0; l < nl; ++l) {
        // Negative starts cannot win the max below, so a gap that vorie3 leaves unset keeps the
        // floor.
        double s = -1.0, p = -1.0;
        int32_t detail = 0, st = 0;
        vorie3(&counts[l], entries.data() + 8 * first, space_ends.data(), param_ends.data(), &s, &p,
               &detail, &st);
        // Only a positive status stops the measure; after a negative one the loop's gaps still
        // count.
        if (st > 0)
            return 1;
        *space = std::max(*space, s);
        *parameter = std::max(*parameter, p);
        // Counts pieces, not integers, hence the factor 8 where it is used.
        first += counts[l];
    }
    return 0;
}

// Returns 2 whether or not the message is written, which depends on nfndeb.
int32_t refuse() {
    if (nfndeb() != 0)
        swrdbg(incompatible.data(), static_cast<int>(incompatible.size()));
    return 2;
}

// The result is handed to the last call alone, so every earlier return leaves it as the caller had
// it.
int32_t connector_face(int32_t face, double* space, double* parameter, int32_t* result) {
    int32_t support = 0, orientation = 0;
    eval::Tag tag;
    if (pile::read_int(face, "IDEN_EQUA", &support) != 0 ||
        pile::read_int(face, "COD_ORIEN", &orientation) != 0 || eval::read_tag(support, tag) != 0)
        return 500;
    if (!tag.is("SCA"))
        return refuse();
    int32_t n = 0, nu = 0, nv = 0;
    if (pile::read_int(support, "NBR_CONST", &n) != 0 ||
        pile::read_int(support, "GRILLE__U", &nu) != 0 ||
        pile::read_int(support, "GRILLE__V", &nv) != 0)
        return 500;
    // For example, a 3 by 2 grid must have exactly 6 constituents. Both sizes being at least 1
    // also keeps the division by nu below valid.
    if (nu < 1 || nv < 1 || static_cast<int64_t>(nu) * nv != n)
        return refuse();
    db::WorkArray<int32_t> patches(n, 20);
    if (patches.status() != 0)
        return 600;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t patch = 0;
        if (!read_constituent(support, k, &patch) ||
            pile::read_int(patch, "IDEN_EQUA", &patches[static_cast<std::size_t>(k - 1)]) != 0)
            return 500;
    }
    int32_t nf = 0;
    if (!read_count(face, &nf))
        return 500;
    db::WorkArray<int32_t> counts(nf, 10);
    if (counts.status() != 0)
        return 600;
    int64_t total = 0;
    // A first pass takes only the piece counts, so that one array can be sized for all loops; the
    // second pass fills it.
    for (int32_t r = 1; r <= nf; ++r) {
        int32_t frontier = 0, m = 0;
        if (!read_constituent(face, r, &frontier) || !read_count(frontier, &m))
            return 500;
        counts[static_cast<std::size_t>(r - 1)] = m;
        total += m;
    }
    if (5 * total > INT32_MAX)
        return 600;
    db::WorkArray<int32_t> pieces(static_cast<int32_t>(5 * total), 50);
    if (pieces.status() != 0)
        return 600;
    int32_t envelope = 0, detail = 0, st = 0;
    // Must run before vcotol, while space still holds the caller's tolerance and not the measured
    // gap.
    vgrill(space, &orientation, &nu, &nv, patches.data(), &envelope, &detail, &st);
    if (st != 0)
        return 1;
    int64_t at = 0;
    for (int32_t r = 1; r <= nf; ++r) {
        int32_t frontier = 0;
        if (!read_constituent(face, r, &frontier))
            return 500;
        // The index at runs on across the loops, so their pieces lie back to back as vcotol and
        // vcompl expect.
        for (int32_t k = 1; k <= counts[static_cast<std::size_t>(r - 1)]; ++k, ++at) {
            int32_t sign = 0, curve = 0, plane = 0, edge = 0, image = 0, hierarchy = 0, root = 0,
                    levels = 0, rank = 0;
            vlrdo2(&frontier, &k, &sign, &curve, &plane);
            if (curve < 1)
                return 500;
            // Each read needs the identifier found by an earlier one: curve to image, image to
            // hierarchy, hierarchy to root and level count. The first failure ends the chain.
            if (pile::read_int(curve, "IDEN_ASSO", &edge) != 0 ||
                pile::read_int(curve, "IDEN_IMA1", &image) != 0 ||
                pile::read_int(image, "IDEN_HNOL", &hierarchy) != 0 ||
                pile::read_int(hierarchy, "IDEN_RACN", &root) != 0 ||
                pile::read_int(hierarchy, "NBR_NIVEA", &levels) != 0)
                return 500;
            // The level count is checked before TBI_NIVEA is read, because rank has room for a
            // single level.
            if (root != support || levels != 1)
                return refuse();
            if (pile::read_int(hierarchy, "TBI_NIVEA", &rank) != 0)
                return 500;
            if (rank < 1 || rank > n)
                return refuse();
            int32_t* p = pieces.data() + 5 * at;
            p[0] = edge;
            p[1] = plane;
            // Ranks run along u first: with nu = 3, rank 5 gives 4 % 3 + 1 = 2 in u and 4 / 3 + 1
            // = 2 in v.
            p[2] = (rank - 1) % nu + 1;
            p[3] = (rank - 1) / nu + 1;
            p[4] = sign;
        }
    }
    // The gaps of a loop across a seam are measured across it, as the grid topology joined it.
    loops::GridClosure closure{nu, nv, false, false};
    // Closure is judged with the caller's space tolerance, so this too has to come before vcotol.
    if (grid_closure(*space, nu, nv, patches.data(), &closure.closed_u, &closure.closed_v) != 0)
        return 500;
    // Stays alive to the end of the function, and so spans vcompl as well as vcotol.
    const loops::ClosureScope seams(closure);
    double measured = 0.0;
    // The parameter gap goes to a local variable, since the caller's value is still needed for the
    // larger of the two; space is overwritten directly.
    vcotol(&nf, counts.data(), pieces.data(), space, &measured, &st);
    // A gap beyond what the loop orientation accepts is an open loop, not a tolerance.
    if (st != 0 || measured > largest_parameter_gap)
        return 1;
    *parameter = std::max(*parameter, measured);
    vcompl(space, parameter, &orientation, &nu, &nv, patches.data(), &envelope, &nf, counts.data(),
           pieces.data(), patches.data(), result, &detail, &st);
    // Unlike in the loop measure, a negative status counts as failure here too.
    return st != 0 ? 1 : 0;
}

} // namespace
} // namespace qrk::topology

using namespace qrk::topology;

extern "C" {

void vcotol(const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* space,
            double* parameter, int32_t* status) {
    qrk::db::run_traced("VCOTOL", status, 1,
                        [&] { return measure(*nl, counts, pieces, space, parameter); });
}

void vfogf0(const int32_t* face, double* space, double* parameter, int32_t* result,
            int32_t* status) {
    qrk::db::run_traced("VFOGF0", status, 600,
                        [&] { return connector_face(*face, space, parameter, result); });
}
}
