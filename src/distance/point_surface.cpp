// Elementary pair routine of a point piece and a surface piece, and the split in nine.
#include "distance/point_surface.h"

#include <array>
#include <cmath>
#include <vector>

#include "composite/boxes.h"
#include "composite/surface_restriction.h"
#include "distance/frontiers.h"
#include "distance/pair_contract.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/math/distance_search.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/vector.h"

namespace qrk::distance {
namespace {

using namespace pairs;

// The kept list of the last split names pile records that a release can free.
struct SplitMemo : NineSplit {
    void clear() { list = 0; }
    bool holds_entries() const { return list != 0; }
    // A release frees the records from the given position up, so a list at or above it is dropped:
    // with list 120, a release from 100 empties the memo and one from 121 leaves it. The box stays
    // as it was, so list has to be looked at first.
    void forget_from(int32_t position) {
        if (list >= position)
            list = 0;
    }
};

eval::LabelMemo<SplitMemo>& split_memo() {
    static eval::LabelMemo<SplitMemo> memo("SPLITPATCHINNINE", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

// The patch to cut and its box: a CAR or CAL itself, else a new CAL and CAR on the equation over
// a face's domain box ([0, 1]^2 for a bare equation).
int32_t patch_to_cut(int32_t patch, int32_t* cut, std::array<double, 4>* box) {
    eval::Tag tag;
    if (eval::read_tag(patch, tag) != 0)
        return 1;
    *box = {0.0, 1.0, 0.0, 1.0};
    if (tag.is("CAR") || tag.is("CAL")) {
        *cut = patch;
        if (pile::read_real(patch, "DEB_PARAU", &(*box)[0]) != 0 ||
            pile::read_real(patch, "FIN_PARAU", &(*box)[1]) != 0 ||
            pile::read_real(patch, "DEB_PARAV", &(*box)[2]) != 0 ||
            pile::read_real(patch, "FIN_PARAV", &(*box)[3]) != 0)
            return 1;
        return 0;
    }
    // An ECA is its own equation and keeps the [0, 1]^2 set above; only a face replaces both.
    int32_t equation = patch;
    if (tag.is("FAC")) {
        const int32_t mode = 3, two = 2;
        int32_t st = 0;
        vbtdx1(&patch, "FACE", &mode, &two, box->data(), &st, 4);
        if (st != 0 || pile::read_int(patch, "IDEN_EQUA", &equation) != 0)
            return 1;
    } else if (!tag.is("ECA")) {
        return 1;
    }
    int32_t cal = 0, st = 0;
    vwrcal(&equation, &(*box)[0], &(*box)[1], &(*box)[2], &(*box)[3], &cal, &st);
    if (st == 0)
        vwrcar(&cal, cut, &st);
    return st == 0 ? 0 : 1;
}

// Cuts row by row, u running inside v, and returns the list of nine or 0. The memo is emptied
// first and filled only after the list is written, so a failure at any step leaves no kept split
// rather than the previous one.
int32_t split(int32_t patch) {
    SplitMemo& memo = split_memo();
    memo.list = 0;
    int32_t cut = 0;
    std::array<double, 4> box{};
    if (patch_to_cut(patch, &cut, &box) != 0)
        return 0;
    double par_null = 0.0;
    int32_t max_u = 0, max_v = 0;
    if (tol::read_real("DDPARNUL", &par_null) != 0 || tol::read_integer("AKORDMXU", &max_u) != 0 ||
        tol::read_integer("AKORDMXV", &max_v) != 0)
        return 0;
    const double du = (box[1] - box[0]) / 3.0, dv = (box[3] - box[2]) / 3.0;
    std::array<int32_t, 9> pieces{};
    double v0 = box[2];
    for (int32_t j = 0; j < 3; ++j) {
        // The last third ends on the box's own limit, not on a sum of rounded steps: over [0, 1]
        // the bounds are 0, dv, dv + dv and then exactly 1, so the pieces reach the patch's sides.
        // The same holds for u below.
        const double v1 = j == 2 ? box[3] : v0 + dv;
        double u0 = box[0];
        for (int32_t i = 0; i < 3; ++i) {
            const double u1 = i == 2 ? box[1] : u0 + du;
            const std::array<double, 4> part{u0, u1, v0, v1};
            const int32_t three = 3;
            int32_t st = 0, piece = 0;
            slmsca(&cut, part.data(), &par_null, &three, &max_u, &max_v, &piece, &st);
            // A negative status is let through as long as a piece came back; a single piece
            // refused abandons the whole split.
            if (st > 0 || piece == 0)
                return 0;
            // This numbering, with u running fastest, is what map_from_piece undoes by k % 3 and k
            // / 3: i = 2, j = 1 gives piece 5.
            pieces[static_cast<std::size_t>(i + 3 * j)] = piece;
            u0 = u1;
        }
        v0 = v1;
    }
    const int32_t nine = 9;
    int32_t list = 0, st = 0;
    vwrlst(&nine, pieces.data(), &list, &st);
    if (st != 0)
        return 0;
    memo.list = list;
    for (int e = 0; e < 4; ++e)
        memo.box[e] = box[static_cast<std::size_t>(e)];
    return list;
}

// Rank of a piece in the kept list, from 0, or -1 when there is no split, the list cannot be read
// or the piece is not in it; the caller treats these alike.
int32_t position_in_split(const NineSplit& s, int32_t piece) {
    if (s.list == 0)
        return -1;
    std::array<int32_t, 9> pieces{};
    if (pile::read_constituents(s.list, 1, 9, pieces.data()) != 0)
        return -1;
    for (int32_t k = 0; k < 9; ++k)
        if (pieces[static_cast<std::size_t>(k)] == piece)
            return k;
    return -1;
}

// Finds which ninth the piece is, then carries the pair back with the kept box. It depends on the
// split made last, so a piece that belongs only to an earlier split is not found and gives 0.
int32_t mapped_list(int32_t piece, int32_t list) {
    if (wdntyp(&list) != db::KTDFLT)
        return 0;
    const int32_t k = position_in_split(split_memo(), piece);
    if (k < 0)
        return 0;
    std::array<double, 2> in{}, out{};
    const int32_t first = 1, two = 2;
    wdrflt(&list, &first, &two, in.data());
    if (wdnerr(&list) != 0)
        return 0;
    map_from_piece(split_memo(), k, in.data(), out.data());
    const int32_t result = wdlflt(&two, out.data());
    return wdnerr(&result) == 0 ? result : 0;
}

// The last point and patch that vdsu02 read.
struct PointPatchMemo {
    PointPiece point;
    PatchPiece patch;

    void clear() { point.label = patch.label = 0; }
    bool holds_entries() const { return point.label != 0 || patch.label != 0; }
    // The two labels are tested apart, so a release that frees the patch can leave the point
    // usable and save its next read.
    void forget_from(int32_t position) {
        if (point.label >= position)
            point.label = 0;
        if (patch.label >= position)
            patch.label = 0;
    }
};

eval::LabelMemo<PointPatchMemo>& point_patch_memo() {
    static eval::LabelMemo<PointPatchMemo> memo("VDSU02", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

struct Foot {
    double u;
    double v;
    bool warned;
};

constexpr int32_t projection_capacity = 50;

// Feet of the point on one block over the box, appended; -1 when the projection asks for a
// split.
int32_t project(int32_t d, int32_t nu, int32_t nv, const double* block, const double* box,
                const double* point, const std::array<double, 2>& tols, std::vector<Foot>* feet) {
    // Six numbers are reserved for each foot, of which the first two, u and v, are used here.
    std::array<double, 6 * projection_capacity> sols{};
    int32_t count = 0, st = 0;
    mpjpk4(&d, &nu, &nv, block, &nu, &nv, box, point, tols.data(), &projection_capacity, &count,
           sols.data(), &st);
    // A positive status is an error, -3 becomes the status 2 of too many feet, and -1 asks the
    // caller to split and adds no foot. Other negative values still give feet, marked warned.
    if (st > 0)
        return passed_on(st);
    if (st == -3)
        return 2;
    if (st == -1)
        return -1;
    for (int32_t k = 0; k < count; ++k)
        feet->push_back({sols[static_cast<std::size_t>(6 * k)],
                         sols[static_cast<std::size_t>(6 * k + 1)], st < 0});
    return 0;
}

// Feet over the nine pieces of a split, mapped back onto the patch and merged.
int32_t project_split(const PatchPiece& patch, const double* point,
                      const std::array<double, 2>& tols, double par_null, std::vector<Foot>* feet) {
    const int32_t list = split(patch.label);
    if (list == 0)
        return 100;
    // Bound after split, which fills this memo. The reference follows the memo, so another split
    // before the loop ends would change the box under it.
    const NineSplit& s = split_memo();
    std::array<int32_t, 9> pieces{};
    if (pile::read_constituents(list, 1, 9, pieces.data()) != 0)
        return 500;
    std::vector<Foot> all;
    PatchPiece piece;
    for (int32_t k = 0; k < 9; ++k) {
        if (const int32_t st =
                read_patch(pieces[static_cast<std::size_t>(k)], FaceBox::unit, &piece);
            st != 0)
            return st;
        std::vector<Foot> found;
        // The pieces are written onto the whole patch's limits, so the projection runs over
        // patch.box and not over the ninth: a foot found at the middle of the box is the middle of
        // the piece until map_from_piece moves it.
        const int32_t st = project(piece.d, piece.nu, piece.nv, piece.c.data(), patch.box.data(),
                                   point, tols, &found);
        // A piece too curved for its own sampling only warns: the others still answer.
        if (st != 0 && st != -1)
            return st;
        for (Foot f : found) {
            const std::array<double, 2> local{f.u, f.v};
            std::array<double, 2> uv{};
            map_from_piece(s, k, local.data(), uv.data());
            all.push_back({uv[0], uv[1], f.warned});
        }
    }
    const double merge = 10.0 * par_null;
    // A foot on a side shared by two pieces can be found from both, so a foot is dropped when a
    // later one lies within ten parameter tolerances of it. The last of a cluster stays: with A
    // near B and B near C, only C is kept, even if A and C are farther apart.
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool duplicate = false;
        for (std::size_t j = i + 1; j < all.size() && !duplicate; ++j)
            duplicate = std::hypot(all[i].u - all[j].u, all[i].v - all[j].v) < merge;
        if (!duplicate)
            feet->push_back(all[i]);
    }
    return 0;
}

// Projects on the whole patch first and on the nine pieces only if that gives up, then filters the
// feet by face and band. The distance of each foot is computed anew from the patch, not taken from
// the projection.
int32_t point_surface(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt,
                      int32_t mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc) {
    double space_null = 0.0, par_null = 0.0;
    if (const int32_t st = tol::read_real("DDSPANUL", &space_null); st != 0)
        return passed_on(st);
    if (const int32_t st = tol::read_real("DDPARNUL", &par_null); st != 0)
        return passed_on(st);
    PointPatchMemo& memo = point_patch_memo();
    if (mode == -1) {
        memo.clear();
        return 0;
    }
    int32_t kind1 = 0, space = 0;
    if (const int32_t st = check_pair(p1, p2, iopt, mode, 0, 2, &kind1, &space); st != 0)
        return st;
    const bool surface_is_p1 = kind1 == 2;
    const int32_t point_label = surface_is_p1 ? p2 : p1;
    const int32_t surface_label = surface_is_p1 ? p1 : p2;
    // Label 0 marks an empty slot and differs from the labels check_pair lets through, so a
    // cleared memo is read again.
    if (memo.point.label != point_label)
        if (const int32_t st = read_point(point_label, &memo.point); st != 0)
            return st;
    if (memo.patch.label != surface_label)
        if (const int32_t st = read_patch(surface_label, FaceBox::domain, &memo.patch); st != 0)
            return st;
    const PatchPiece& s = memo.patch;
    const PointPiece& p = memo.point;
    const std::array<double, 2> tols{tol[1], space_null};
    std::vector<Foot> feet;
    int32_t st = project(s.d, s.nu, s.nv, s.c.data(), s.box.data(), p.x.data(), tols, &feet);
    if (st == -1)
        st = project_split(s, p.x.data(), tols, par_null, &feet);
    if (st != 0)
        return st;
    Band<Solution> band(r, tol[1], projection_capacity);
    const int32_t continuum = surface_is_p1 ? 2 : 3;
    for (const Foot& f : feet) {
        if (s.face != 0) {
            const int32_t one = 1;
            const std::array<double, 2> uv{f.u, f.v};
            int32_t pos = 0;
            viepf1(&s.face, &one, uv.data(), &pos, &st);
            if (st != 0)
                return passed_on(st);
            // Only 1, strictly inside, keeps a foot; one on the frontier is dropped here although
            // the grid below accepts such points.
            if (pos != 1)
                continue;
        }
        SolutionSide on_surface{{}, {f.u, f.v}}, on_point{p.x, {}};
        mpoca2(&s.d, &s.nu, &s.nv, s.c.data(), &s.d, &s.nu, &s.nv, &f.u, &f.v, on_surface.x.data());
        double dist = 0.0;
        dsptpt(&s.d, on_surface.x.data(), p.x.data(), &dist);
        const int32_t code = f.warned ? continuum : 1;
        const Solution sol = surface_is_p1 ? Solution{code, on_surface, on_point}
                                           : Solution{code, on_point, on_surface};
        // Nonzero once more solutions are kept than the band's capacity; the lists are then not
        // written.
        if (const int32_t over = band.offer(dist, sol); over != 0)
            return over;
    }
    *d = band.distance();
    // With no foot kept the nearest point lies on a side: a 3 x 3 grid of the box's points bounds
    // the distance (for a face, those inside it or on its frontier).
    if (band.kept().empty())
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j <= 2; ++j) {
                const std::array<double, 2> uv{s.box[0] + (s.box[1] - s.box[0]) * i / 2.0,
                                               s.box[2] + (s.box[3] - s.box[2]) * j / 2.0};
                if (s.face != 0) {
                    const int32_t one = 1;
                    int32_t pos = 0;
                    viepf1(&s.face, &one, uv.data(), &pos, &st);
                    if (st != 0)
                        return passed_on(st);
                    // If all nine points of the grid fall outside the face, d keeps the band's
                    // value.
                    if (pos < 0)
                        continue;
                }
                std::array<double, 3> x{};
                mpoca2(&s.d, &s.nu, &s.nv, s.c.data(), &s.d, &s.nu, &s.nv, &uv[0], &uv[1],
                       x.data());
                double dist = 0.0;
                dsptpt(&s.d, x.data(), p.x.data(), &dist);
                *d = std::min(*d, dist);
            }
    const PieceSide surface_side{s.label, 2, 0}, point_side{point_label, 0, p.equation};
    return surface_is_p1 ? write_solutions(mode, space, surface_side, point_side, band.kept(),
                                           false, l1, l2, lc)
                         : write_solutions(mode, space, point_side, surface_side, band.kept(),
                                           false, l1, l2, lc);
}

} // namespace

// Refers to the live memo: the next split or release changes what it shows, and list 0 means there
// is no split to map from.
const NineSplit& last_split() {
    return split_memo();
}

// Turns the piece's parameters into fractions of the box and places them in cell (i, j). On [0,
// 1]^2, (0.5, 0.5) on piece 5 has i = 2, j = 1 and maps to (2.5 / 3, 1.5 / 3), about (0.833, 0.5).
// The box must have a nonzero width in both directions, as both are divided by.
void map_from_piece(const NineSplit& split, int32_t k, const double* piece_uv, double* uv) {
    const double a = split.box[0], b = split.box[1], c = split.box[2], e = split.box[3];
    const int32_t i = k % 3, j = k / 3;
    uv[0] = a + (i + (piece_uv[0] - a) / (b - a)) * (b - a) / 3.0;
    uv[1] = c + (j + (piece_uv[1] - c) / (e - c)) * (e - c) / 3.0;
}

} // namespace qrk::distance

using namespace qrk::distance;

int32_t SplitPatchInNine(const int32_t* patch, const int32_t* second) {
    return qrk::rt::guard("SplitPatchInNine", int32_t{0}, [&] {
        return *second == 0 ? split(*patch) : mapped_list(*patch, *second);
    });
}

extern "C" void vdsu02(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
                       const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1,
                       int32_t* l2, int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDSU02", 500, ier,
                    [&] { return point_surface(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc); });
}
