// 3D approximation of a curve lying on a grid.
#include "topology/grid_curve_approx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "composite/composite_reapprox.h"
#include "composite/geometric_helpers.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/runtime/units.h"
#include "topology/grid_line_cuts.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

using Box = std::array<double, 4>;

// The evaluation block of mpoeqg, filled by the drivers.
struct EvaluationBlock {
    // While false, mpoeqg answers status 1 and writes nothing; evaluate tests it before it touches
    // the other fields.
    bool open = false;
    int32_t piece = 0;
    // One box per constituent of piece, in the same order, so that constituent j of the location
    // step finds its patch at j - 1.
    std::vector<Box> boxes;
    int32_t patches = 0;
    // The u list first, then the v list, the order in which mpogr3 receives them.
    std::array<int32_t, 2> lists{};
    // Size of the nudge given to an evaluation; evaluate turns its sign to choose the side of a
    // breakpoint or of a patch border.
    double step = 1e-9;
};

// The callback's argument list has no place for caller data, so the drivers and evaluate meet in
// this one static block.
EvaluationBlock& block() {
    static EvaluationBlock b;
    return b;
}

// Opens the block for one driver call; every exit of the driver closes it.
class BlockWindow {
  public:
    BlockWindow() = default;
    BlockWindow(const BlockWindow&) = delete;
    BlockWindow& operator=(const BlockWindow&) = delete;
    ~BlockWindow() { close(); }
    // To be called once the boxes, the patch list and the parameter lists are in place, since the
    // callback reads them from then on.
    void open() { block().open = true; }
    // Runs twice on a normal end, once by hand and once from the destructor, with no further
    // effect. The patch list, parameter lists and step stay behind, which does no harm:
    // approximate sets them anew before it opens the window.
    void close() {
        block().open = false;
        block().piece = 0;
        block().boxes.clear();
    }
};

// Grid, rank and box of every constituent's patch.
struct PatchPlaces {
    int32_t grid = 0;
    std::vector<int32_t> ranks;
    std::vector<Box> boxes;
};

// Follows each constituent's IDEN_IMA1 up its hierarchy to the root. A grid root gives grid and
// rank directly; a face root gives the grid in its IDEN_INIT. The rank is then turned into a cell
// of the grid's two parameter lists. A return of 1 means an unsuitable layout, 500 a record that
// could not be read.
int32_t patch_places(int32_t curve, PatchPlaces& places) {
    std::vector<int32_t> constituents;
    if (read_constituent_list(curve, constituents) != 0)
        return 500;
    // Columns and parameter lists are read once, at the first constituent; they serve the later
    // ones because a second grid is refused below.
    int32_t columns = 0, previous = 0;
    std::vector<double> u, v;
    places = PatchPlaces{};
    for (const int32_t c : constituents) {
        int32_t image = 0;
        pile::ImageHierarchy h;
        if (pile::read_int(c, "IDEN_IMA1", &image) != 0)
            return 500;
        const pile::HierarchyRead read = pile::read_hierarchy(image, h);
        eval::Tag root;
        if (read == pile::HierarchyRead::no_root || read == pile::HierarchyRead::no_levels ||
            eval::read_tag(h.root, root) != 0)
            return 500;
        int32_t grid = 0, rank = 0;
        if (root.is("SCA")) {
            // Other read outcomes than a missing root or missing levels are judged here, and for a
            // grid root alone: the rank taken below is that of a single level.
            if (read != pile::HierarchyRead::ok || h.levels != 1)
                return 1;
            grid = h.root;
            rank = h.ranks[0];
        } else if (root.is("FAC")) {
            eval::Tag kind;
            if (pile::read_int(h.root, "IDEN_INIT", &grid) != 0)
                return 500;
            if (grid < 1 || eval::read_tag(grid, kind) != 0 || !kind.is("SCA"))
                return 1;
            // A face stands for the first cell of its grid.
            rank = 1;
        } else {
            return 500;
        }
        if (places.grid == 0) {
            int32_t lpru = 0, lprv = 0;
            if (pile::read_int(grid, "GRILLE__U", &columns) != 0 ||
                pile::read_int(grid, "IDEN_LPRU", &lpru) != 0 ||
                pile::read_int(grid, "IDEN_LPRV", &lprv) != 0 || read_values(lpru, u) != 0 ||
                read_values(lprv, v) != 0)
                return 500;
            if (columns < 1)
                return 1;
            places.grid = grid;
        } else if (grid != places.grid) {
            return 1;
        }
        // Successive constituents on one patch reuse the last box. The test for an empty list
        // matters at the start, when previous is 0: a first rank of 0 must still reach the range
        // check below.
        if (rank == previous && !places.boxes.empty()) {
            places.boxes.push_back(places.boxes.back());
        } else {
            // Ranks count from 1 along u, then row by row in v. With 4 columns, rank 7 gives iu =
            // 3 and iv = (7 - 3) / 4 + 1 = 2; rank 8 has remainder 0, so iu = 4 and iv = 2.
            const int32_t iu = rank % columns == 0 ? columns : rank % columns;
            const int32_t iv = (rank - iu) / columns + 1;
            // A list of n values bounds n - 1 cells, so an index equal to the size is already
            // outside. Rank 7 of the example takes u[2], u[3], v[1] and v[2].
            if (rank < 1 || iu >= static_cast<int32_t>(u.size()) ||
                iv >= static_cast<int32_t>(v.size()))
                return 500;
            places.boxes.push_back({u[iu - 1], u[iu], v[iv - 1], v[iv]});
        }
        places.ranks.push_back(rank);
        previous = rank;
    }
    return 0;
}

// The patch list and parameter lists the callback evaluates on: a grid's own, or a one-patch
// list over [0, 1] x [0, 1] for a patch or a face (a new patch on the face's equation).
int32_t support_patches(int32_t support, int32_t* patches, std::array<int32_t, 2>& lists) {
    eval::Tag tag;
    if (eval::read_tag(support, tag) != 0)
        return 100;
    if (tag.is("SCA")) {
        if (pile::read_int(support, "IDEN_ASSO", patches) != 0 ||
            pile::read_int(support, "IDEN_LPRU", &lists[0]) != 0 ||
            pile::read_int(support, "IDEN_LPRV", &lists[1]) != 0)
            return 500;
        return 0;
    }
    int32_t patch = support, st = 0;
    if (tag.is("FAC")) {
        int32_t equation = 0, orientation = 1, cal = 0;
        const double zero = 0.0, one = 1.0;
        if (pile::read_int(support, "IDEN_EQUA", &equation) != 0 ||
            pile::read_int(support, "COD_ORIEN", &orientation) != 0)
            return 500;
        // The face's equation is wrapped as a patch over the unit square, and the face's own
        // orientation is copied onto it.
        vwrcal(&equation, &zero, &one, &zero, &one, &cal, &st);
        if (st == 0)
            vwrcar(&cal, &patch, &st);
        if (st != 0 || pile::write_int(patch, "COD_ORIEN", orientation) != 0)
            return 500;
    } else if (!tag.is("CAR")) {
        return 100;
    }
    const int32_t one = 1;
    const std::array<double, 2> unit{0.0, 1.0};
    const int32_t two = 2;
    vwrlca(&one, &patch, patches, &st);
    if (st == 0 && (pile::write_int(*patches, "GRILLE__U", 1) != 0 ||
                    pile::write_int(*patches, "GRILLE__V", 1) != 0))
        st = 1;
    // A failed GRILLE write has set st to 1, so both parameter lists are skipped and the answer is
    // 500.
    if (st == 0)
        vwrlpr(&two, unit.data(), &lists[0], &st);
    if (st == 0)
        vwrlpr(&two, unit.data(), &lists[1], &st);
    return st == 0 ? 0 : 500;
}

// The approximation controls: value and first-derivative joins when K allows them.
int32_t join_order(int32_t count) {
    // Four coefficients are just enough to meet a value and a first derivative at both ends of a
    // curve; with three or fewer, values alone are asked for.
    return count >= 4 ? 2 : 1;
}

void write_line(std::string_view text, int32_t value, bool with_value) {
    rt::ListLine line(rt::standard_output_unit);
    line << text;
    if (with_value)
        line << value;
}

// The common driver: total < 0 for mrep3d (no total limit).
int32_t approximate(int32_t piece, int32_t support, int32_t parameters, int32_t max_curves,
                    int32_t total, int32_t count, double tolerance, int32_t* result) {
    // The sign of total tells the entries apart: mrep3d passes -1 and is not traced, mrep3dg
    // passes 0 or more.
    const bool traced = total >= 0 && nfndeb() >= 2;
    EvaluationBlock& b = block();
    // Declared ahead of the first return, so that each exit below also empties the block.
    BlockWindow window;
    b.step = 1e-9;
    double spanul = 0.0;
    if (tol::read_real("DDSPANUL", &spanul) != 0)
        return 100;
    b.piece = piece;
    PatchPlaces places;
    if (const int32_t st = patch_places(piece, places); st != 0)
        return passed(st);
    b.boxes = places.boxes;
    if (const int32_t st = support_patches(support, &b.patches, b.lists); st != 0)
        return st;
    window.open();
    std::vector<double> bounds;
    // One interval needs two bounds; this also keeps m at 1 or more.
    if (read_values(parameters, bounds) != 0 || bounds.size() < 2)
        return 500;
    const int32_t m = static_cast<int32_t>(bounds.size()) - 1;
    const bool limited = total > 0;
    // Each later interval has one curve set aside, so the first may take T - m + 1. With T = 10, m
    // = 4 and MAXCV = 5, reserve is 7 and limit 5. If 3 curves are made, reserve becomes 7 - 3 + 1
    // = 5; if 5 more are made, it becomes 1, which leaves one curve for each of the last two
    // intervals: 3 + 5 + 1 + 1 = 10.
    int32_t reserve = limited ? total - m + 1 : 0;
    int32_t limit = limited ? std::min(max_curves, reserve) : max_curves;
    if (limited && limit < 1) {
        if (traced)
            write_line("-E1-MREP3DG: plus de courbes a creer", 0, false);
        return 1;
    }
    int32_t status = 0, running = 0;
    std::vector<int32_t> lists;
    const int32_t three = 3, groups = 1, continuity = join_order(count), first = 1;
    const std::array<double, 2> range{0.0, 1.0};
    for (int32_t i = 0; i < m; ++i) {
        if (traced)
            write_line("-I-MREP3DG: nb  maxi demande MAXCV= ", limit, true);
        const std::array<double, 2> interval{bounds[i], bounds[i + 1]};
        int32_t approx = 0, errors = 0, rms = 0, st = 0;
        // Control comes back into evaluate from inside this call, with this interval's bounds as
        // the ones whose ends it treats apart.
        mapfnk(&three, &groups, &three, interval.data(), mpoeqg, &continuity, &limit, &count,
               &tolerance, range.data(), &first, &approx, &errors, &rms, &st);
        if (st > 0)
            return passed(st);
        // The warning -1 outranks -2: it overwrites it here, while -2 is set further down on a
        // zero status alone.
        if (st < 0)
            status = -1;
        if (errors == 0)
            return 100;
        int32_t curves = 0, made = 0;
        if (pile::read_int(approx, "IDEN_ASSO", &curves) != 0 ||
            pile::read_int(curves, "NBR_CONST", &made) != 0)
            return 500;
        lists.push_back(curves);
        int32_t breaks = 0;
        if (pile::read_int(approx, "IDEN_LPRM", &breaks) != 0)
            return 500;
        if (running == 0) {
            running = breaks;
        } else {
            int32_t merged = 0;
            // Neighbouring intervals share a bound, so their breakpoint lists are merged within
            // DDSPANUL and not simply strung together.
            vfulpr(&spanul, &running, &breaks, &merged, &st);
            if (st != 0)
                return passed(st);
            running = merged;
        }
        if (limited) {
            if (traced)
                write_line("-I-MREP3DG: Nb Cb creee= ", made, true);
            if (made >= 2 && status == 0)
                status = -2;
            // The + 1 gives back the curve set aside for the next interval. As long as made stays
            // within limit, reserve cannot fall below 1.
            reserve = reserve - made + 1;
            limit = std::min(max_curves, reserve);
            if (limit < 1) {
                if (traced)
                    write_line("-E2-MREP3DG: plus de courbes a creer", 0, false);
                return 2;
            }
        }
    }
    // No callback follows. The block's boxes are cleared here, but places and piece are the
    // driver's own and stay usable.
    window.close();
    const int32_t n = static_cast<int32_t>(lists.size());
    int32_t all = 0, raw = 0, st = 0;
    // The intervals' curve lists become one, in interval order, to match the breakpoints gathered
    // in running.
    slsfus(&n, lists.data(), &all, &st);
    if (st != 0)
        return passed(st);
    vwrscr(&running, &all, &raw, &st);
    if (st != 0)
        return 500;
    int32_t own = 0, space = 0, plane = 0;
    if (pile::read_int(piece, "IDEN_LPRM", &own) != 0)
        return 500;
    // Both curves are cut at the other's breakpoints: the 3D curve at the piece's, the 2D piece at
    // the approximation's. They then have the same breakpoints, and mrep05 can pair their
    // constituents by position; it refuses counts that differ.
    mdcscr(&raw, &own, &spanul, &space, &st);
    if (st == 0)
        mdcscr(&piece, &running, &spanul, &plane, &st);
    if (st != 0)
        return passed(st);
    const Box unit{0.0, 1.0, 0.0, 1.0};
    mrep05(&space, &plane, unit.data(), "IDEN_IMA1", &st, 9);
    // The caller's result is set after this test, so a failed attachment leaves it unchanged.
    if (st != 0)
        return passed(st);
    *result = space;
    return status;
}

// The k-th derivative (k = 0 to 2) of the surface along the curve.
void chain(int32_t order, const std::array<std::array<double, 2>, 3>& c, const double* s,
           double* value) {
    // Derivatives are stored with the component running fastest, then the u order a, then the v
    // order b. For order 2, the first component of S_u is s[3], of S_v s[9] and of S_uv s[12].
    const auto at = [&](int32_t a, int32_t b, int32_t e) {
        return s[e + 3 * (a + (order + 1) * b)];
    };
    for (int32_t e = 0; e < 3; ++e) {
        if (order == 0) {
            value[e] = at(0, 0, e);
        } else if (order == 1) {
            // First derivative by the chain rule: S_u u' + S_v v'.
            value[e] = at(1, 0, e) * c[1][0] + at(0, 1, e) * c[1][1];
        } else {
            // Second derivative: S_uu u'^2 + 2 S_uv u'v' + S_vv v'^2 + S_u u'' + S_v v''. The last
            // two terms carry the curvature of the 2D curve itself and vanish for a straight one
            // at constant speed.
            value[e] = at(2, 0, e) * c[1][0] * c[1][0] + 2.0 * at(1, 1, e) * c[1][0] * c[1][1] +
                       at(0, 2, e) * c[1][1] * c[1][1] + at(1, 0, e) * c[2][0] +
                       at(0, 1, e) * c[2][1];
        }
    }
}

// Evaluates the 2D piece at t, finds the constituent and its patch box, evaluates the surface on
// that patch, then combines both by the chain rule. Nothing is written to value before the last
// step.
int32_t evaluate(int32_t dimension, const double* interval, double t, int32_t order,
                 double* value) {
    const EvaluationBlock& b = block();
    if (!b.open)
        return 1;
    if (order < 0 || order > 2 || dimension != 3)
        return 1;
    // At the interval's ends the nudge points inwards, forwards at the start and backwards at the
    // end, so that a breakpoint shared by two intervals is evaluated on the side being
    // approximated.
    double e = b.step;
    if (t == interval[0])
        e = std::abs(b.step);
    if (t == interval[1])
        e = -std::abs(b.step);
    std::array<std::array<double, 2>, 3> c{};
    const int32_t selector = 0;
    // c[0] is the point (u, v), c[1] and c[2] its first and second derivatives; those above the
    // asked order stay zero and are not used.
    for (int32_t k = 0; k <= order; ++k) {
        std::array<double, math::max_dimension> out{};
        int32_t st = 0;
        spomg1(&b.piece, &t, &e, &k, &selector, out.data(), &st);
        if (st != 0)
            return 2;
        c[k] = {out[0], out[1]};
    }
    int32_t j = 0, position = 0, st = 0;
    double local = 0.0;
    // Uses the same signed nudge as the evaluation above, so that the constituent found is the one
    // whose point and derivatives were taken.
    spscip(&b.piece, &t, &e, &j, &local, &position, &st);
    if (st != 0 || j < 1 || j > static_cast<int32_t>(b.boxes.size()))
        return 1;
    const Box& box = b.boxes[j - 1];
    const double u = c[0][0], v = c[0][1], a = std::abs(e);
    // Within the nudge of a patch side, the surface step is turned into the patch. For a box from
    // u = 1 to 2, a curve along u = 2 gets eu = -1e-9 and stays on this patch instead of moving to
    // the one beyond.
    double eu = b.step, ev = b.step;
    if (u - box[0] <= a)
        eu = a;
    if (box[1] - u <= a)
        eu = -a;
    if (v - box[2] <= a)
        ev = a;
    if (box[3] - v <= a)
        ev = -a;
    // Room for order 2, the highest accepted: 3 components x 3 u orders x 3 v orders.
    std::array<double, 27> s{};
    const int32_t three = 3;
    mpogr3(&three, &b.patches, b.lists.data(), &u, &eu, &v, &ev, &order, s.data(), &st);
    if (st != 0)
        return 2;
    chain(order, c, s.data(), value);
    return 0;
}

// The caller's array is filled after all constituents have been placed, so a failure leaves it
// untouched.
int32_t fill_boxes(int32_t curve, double* boxes) {
    PatchPlaces places;
    if (const int32_t st = patch_places(curve, places); st != 0)
        return st;
    for (std::size_t j = 0; j < places.boxes.size(); ++j)
        std::copy(places.boxes[j].begin(), places.boxes[j].end(), boxes + 4 * j);
    return 0;
}

// The patch's own parameter box.
int32_t patch_box(int32_t grid, int32_t rank, Box& box) {
    // Takes the single patch at the given rank of the grid's list and has its box measured, in the
    // patch's own parameters.
    int32_t patches = 0, patch = 0, st = 0;
    if (pile::read_int(grid, "IDEN_ASSO", &patches) != 0 ||
        pile::read_constituents(patches, rank, 1, &patch) != 0)
        return 500;
    const int32_t level = 0;
    double size = 0.0;
    msizeg(&patch, &level, box.data(), &size, &st);
    return st == 0 ? 0 : 100;
}

// Pairs the constituents by position and gives each 3D one a new equation in its patch's local
// parameters. A failure part way leaves the images already written on earlier constituents.
int32_t attach_images(int32_t curve, int32_t plane, std::string_view key) {
    std::vector<int32_t> space, flat;
    if (read_constituent_list(curve, space) != 0 || read_constituent_list(plane, flat) != 0)
        return 500;
    if (space.size() != flat.size())
        return 100;
    PatchPlaces places;
    if (const int32_t st = patch_places(plane, places); st != 0)
        return st;
    for (std::size_t j = 0; j < space.size(); ++j) {
        double a3 = 0.0, b3 = 0.0, a2 = 0.0, b2 = 0.0;
        int32_t o3 = 1, o2 = 1, image = 0, hierarchy = 0;
        if (pile::read_limits(space[j], &a3, &b3) != 0 ||
            pile::read_int(space[j], "COD_ORIEN", &o3) != 0 ||
            pile::read_limits(flat[j], &a2, &b2) != 0 ||
            pile::read_int(flat[j], "COD_ORIEN", &o2) != 0 ||
            pile::read_int(flat[j], "IDEN_IMA1", &image) != 0 ||
            pile::read_int(image, "IDEN_HNOL", &hierarchy) != 0)
            return 500;
        std::array<double, math::plane_curve_area> c{};
        int32_t d = 0, n = 0;
        const eval::BlockRead read = eval::read_curve_block(flat[j], c, d, n);
        if (read == eval::BlockRead::read_failed)
            return 500;
        if (read != eval::BlockRead::ok || d != 2 || n < 1)
            return 100;
        Box own{};
        if (const int32_t st = patch_box(places.grid, places.ranks[j], own); st != 0)
            return st;
        const Box& span = places.boxes[j];
        for (int32_t e = 0; e < 2; ++e) {
            // An affine map of a polynomial: the constant coefficient is shifted and scaled, the
            // higher ones are scaled only. From a span [2, 4] onto [0, 1] the scale is 0.5, so a
            // constant 3 becomes 0.5 and a linear coefficient 2 becomes 1.
            const double scale = (own[2 * e + 1] - own[2 * e]) / (span[2 * e + 1] - span[2 * e]);
            c[e] = own[2 * e] + (c[e] - span[2 * e]) * scale;
            for (int32_t k = 1; k < n; ++k)
                c[e + 2 * k] *= scale;
        }
        // Swapping the source ends reverses the curve: with limits 0 and 1 on both sides and
        // opposite orientations, {1, 0} is mapped onto {0, 1}.
        std::array<double, 2> from{a2, b2};
        if ((o2 < 0) != (o3 < 0))
            std::swap(from[0], from[1]);
        int32_t st = 0;
        // With equal ends the equation already has the right parameter, so it is kept as it is,
        // without rounding.
        if (from[0] != a3 || from[1] != b3) {
            const std::array<double, 2> onto{a3, b3};
            mfmcb2(&d, &n, c.data(), &d, from.data(), c.data(), onto.data(), &st);
            if (st != 0)
                return 100;
        }
        int32_t equation = 0, img = 0;
        vwrecb(&d, &n, c.data(), &equation, &st);
        // The new image keeps the hierarchy of the 2D constituent's image and differs from it in
        // its equation.
        if (st == 0)
            vwrimg(&hierarchy, &equation, &img, &st);
        if (st != 0 || pile::write_int(space[j], key, img) != 0)
            return 500;
    }
    return 0;
}

} // namespace
} // namespace qrk::topology

using namespace qrk::topology;

extern "C" {

void mrep3d(const int32_t* piece, const int32_t* support, const int32_t* parameters,
            const int32_t* max_curves, const int32_t* count, const double* tolerance,
            int32_t* result, int32_t* status) {
    // The total of -1 switches off both the limit on the whole piece and the trace.
    qrk::db::run_reported("MREP3D", status, 600, [&] {
        return approximate(*piece, *support, *parameters, *max_curves, -1, *count, *tolerance,
                           result);
    });
}

void mrep3dg(const int32_t* piece, const int32_t* support, const int32_t* parameters,
             const int32_t* max_curves, const int32_t* total, const int32_t* count,
             const double* tolerance, int32_t* result, int32_t* status) {
    // A negative total is raised to 0, which means no limit, so that it is not taken for the mark
    // of mrep3d.
    qrk::db::run_reported("MREP3DG", status, 600, [&] {
        return approximate(*piece, *support, *parameters, *max_curves, std::max(*total, 0), *count,
                           *tolerance, result);
    });
}

void mpoeqg(const int32_t* dimension, const double* interval, const double* t, const int32_t* order,
            double* value, int32_t* status) {
    qrk::db::run_reported("MPOEQG", status, 1,
                          [&] { return evaluate(*dimension, interval, *t, *order, value); });
}

void mrep04(const int32_t* curve, double* boxes, int32_t* status) {
    qrk::db::run_reported("MREP04", status, 600, [&] { return fill_boxes(*curve, boxes); });
}

void mrep05(const int32_t* curve, const int32_t* plane, const double* target, const char* key,
            int32_t* status, int key_len) {
    qrk::db::run_reported("MREP05", status, 600, [&] {
        static_cast<void>(target);
        return attach_images(*curve, *plane, qrk::rt::trim_right(std::string_view(key, key_len)));
    });
}
}
