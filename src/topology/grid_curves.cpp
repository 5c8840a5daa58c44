// 2D curves to 3D curves on a grid or face.
#include "topology/grid_curves.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "composite/support_curves.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/grid_params.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/accumulators.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/grid_curve_approx.h"
#include "topology/grid_line_cuts.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

using eval::BlockRead;
using eval::Tag;

struct Tolerances {
    // Also the step given to the curve and surface evaluations of iso_piece.
    double parameter = 0.0; // DDPARNUL
    // Largest gap allowed between an iso curve and the true curve on the surface.
    double distance = 0.0;  // KAEPSDIS
    // Decides both whether a constituent is an iso line and whether two constituents share the
    // same one.
    double iso = 0.0;       // DRRACPAR
};

// A one-patch grid over [0, 1] x [0, 1], stored as IDEN_INIT of the support.
int32_t one_patch_grid(int32_t support, const Tag& tag, int32_t* grid) {
    // A patch goes into the grid itself; for a face, a new patch is made on its equation, with the
    // face's orientation.
    int32_t patch = support, st = 0;
    const double zero = 0.0, one = 1.0;
    if (tag.is("FAC")) {
        int32_t equation = 0, orientation = 1, cal = 0;
        if (pile::read_int(support, "IDEN_EQUA", &equation) != 0 ||
            pile::read_int(support, "COD_ORIEN", &orientation) != 0)
            return 100;
        vwrcal(&equation, &zero, &one, &zero, &one, &cal, &st);
        if (st == 0)
            vwrcar(&cal, &patch, &st);
        if (st != 0 || pile::write_int(patch, "COD_ORIEN", orientation) != 0)
            return 100;
    }
    const int32_t n = 1, two = 2;
    const std::array<double, 2> unit{zero, one};
    int32_t lca = 0, lpru = 0, lprv = 0;
    vwrlca(&n, &patch, &lca, &st);
    if (st == 0)
        vwrlpr(&two, unit.data(), &lpru, &st);
    if (st == 0)
        vwrlpr(&two, unit.data(), &lprv, &st);
    if (st == 0)
        vwrsca(&lpru, &lprv, &lca, grid, &st);
    // The link in IDEN_INIT is what support_grid reads later for a patch or a face, and how
    // patch_places gets from a face to its grid. A further call on the same support replaces it
    // with a new grid.
    if (st != 0 || pile::write_int(*grid, "COD_REPAU", 1) != 0 ||
        pile::write_int(*grid, "COD_REPAV", 1) != 0 ||
        pile::write_int(support, "IDEN_INIT", *grid) != 0)
        return 100;
    return 0;
}

// Brings the curve into the parameters of the support's grid, cuts it there and returns the result
// as a list of one item.
int32_t per_patch(int32_t curve, int32_t source, int32_t support, int32_t* list) {
    Tag tag;
    if (eval::read_tag(support, tag) != 0)
        return 100;
    int32_t grid = support, st = 0;
    if (tag.is("CAR") || tag.is("FAC")) {
        if (one_patch_grid(support, tag, &grid) != 0)
            return 100;
    } else if (!tag.is("SCA")) {
        return 100;
    }
    int32_t moved = curve;
    // A negative source says that the curve is already in the grid's parameters, so the transfer
    // by mrep01 is skipped.
    if (source >= 0) {
        mrep01(&curve, &source, &grid, &moved, &st);
        if (st != 0)
            return 100;
    }
    int32_t cut = 0;
    mrep02(&moved, &grid, &cut, &st);
    if (st > 0)
        return 100;
    // A warning from the cut does not stop the work: the list is still written, and -2 is returned
    // with it.
    const int32_t warning = st < 0 ? -2 : 0, one = 1;
    vwrlst(&one, &cut, list, &st);
    return st == 0 ? warning : 100;
}

// An iso constituent as mrciso answers it.
struct IsoLine {
    // 0 when the constituent is no iso line, 1 when u is fixed, 2 when v is fixed.
    int32_t code = 0;
    double value = 0.0;
    // The two ends of the running parameter, in the grid's parameters.
    std::array<double, 2> range{};
};

// A new CRB on [0, 1] of an equation re-expressed from its own interval (mfmgc1).
int32_t on_unit_interval(int32_t curve, int32_t* crb) {
    // The new curve does not take over an orientation, so both uses in iso_piece write COD_ORIEN
    // afterwards.
    const std::array<double, 2> unused{0.0, 0.0}, unit{0.0, 1.0};
    const int32_t mode = 1, given = 0, reserved = 0;
    int32_t equation = 0, cbl = 0, st = 0;
    mfmgc1(&curve, unused.data(), unit.data(), &mode, &given, &reserved, &equation, &st);
    if (st != 0)
        return passed(st);
    vwrcbl(&equation, &unit[0], &unit[1], &cbl, &st);
    if (st == 0)
        vwrcrb(&cbl, crb, &st);
    return st == 0 ? 0 : 500;
}

// The point of a curve at t (orientation +1) or at 1 - t (-1); the last sample is exactly 0.
int32_t sample(int32_t crb, int32_t orientation, double t, bool last, double tol, double* point) {
    // With orientation -1, t = 0.25 is evaluated at 0.75, so t advances along the oriented curve
    // in either case.
    const double s = orientation == 1 ? t : (last ? 0.0 : 1.0 - t);
    const int32_t order = 0, selector = 0;
    int32_t st = 0;
    spomg1(&crb, &s, &tol, &order, &selector, point, &st);
    return st;
}

// The iso-line shortcut of one piece: its 3D curve, or 0 when the piece does not qualify.
int32_t iso_piece(int32_t piece, int32_t support_grid, const Tolerances& tol, int32_t* space) {
    *space = 0;
    // Works in two passes. The first requires all constituents to lie on one iso line; the second
    // builds a 3D iso curve for each and checks it against the surface. A return of 0 with space
    // still 0 is no failure: the caller then approximates the piece.
    std::vector<int32_t> c;
    if (read_constituent_list(piece, c) != 0 || c.empty())
        return 500;
    std::vector<IsoLine> iso(c.size());
    for (std::size_t j = 0; j < c.size(); ++j) {
        std::array<double, math::plane_curve_area> block{};
        std::array<double, 2> limits{};
        int32_t d = 0, n = 0;
        const BlockRead read = eval::read_curve_block(c[j], block, d, n);
        if (read == BlockRead::read_failed || pile::read_limits(c[j], &limits[0], &limits[1]) != 0)
            return 500;
        // An equation that can be read but is not 2D is a fault of the curve given, hence 1 and
        // not 500.
        if (read != BlockRead::ok || d != 2)
            return 1;
        const int32_t two = 2;
        mrciso(&two, &n, block.data(), limits.data(), &tol.iso, &iso[j].code, &iso[j].value,
               iso[j].range.data());
        // Each constituent is compared with the first and not with its neighbour, so that small
        // differences cannot add up along the piece.
        if (iso[j].code == 0 || iso[j].code != iso[0].code ||
            std::abs(iso[j].value - iso[0].value) > tol.iso)
            return 0;
    }
    // Indices into (u, v) pairs: code 1 gives fixed = 0 and running = 1, code 2 gives fixed = 1
    // and running = 0.
    const int32_t code = iso[0].code, fixed = code - 1, running = 2 - code;
    std::vector<int32_t> made;
    for (std::size_t j = 0; j < c.size(); ++j) {
        const IsoLine& line = iso[j];
        double lower = 0.0, upper = 0.0;
        int32_t orientation = 1, w = c[j];
        if (pile::read_limits(c[j], &lower, &upper) != 0 ||
            pile::read_int(c[j], "COD_ORIEN", &orientation) != 0)
            return 500;
        // The samples below run over [0, 1], so w must have these limits; a constituent that
        // already has them is used as it is.
        if (lower != 0.0 || upper != 1.0) {
            if (const int32_t st = on_unit_interval(c[j], &w); st != 0)
                return st;
            // The re-expressed curve runs along the piece as its constituent did.
            if (pile::write_int(w, "COD_ORIEN", orientation) != 0)
                return 500;
        }
        // The patch holding the middle of the iso stretch, its spans and its own box (for a
        // patch or a face, those of its one-patch grid).
        std::array<double, 2> global{}, local{}, step{tol.parameter, tol.parameter};
        global[fixed] = iso[0].value;
        // The middle is taken because an end of the stretch may lie on a border between two
        // patches, where the choice of patch would be open.
        global[running] = 0.5 * (line.range[0] + line.range[1]);
        std::array<int32_t, 2> cell{}, flags{};
        std::array<double, 4> spans{}, box{};
        int32_t patch = 0, st = 0;
        spscal(&support_grid, global.data(), step.data(), cell.data(), local.data(), flags.data(),
               spans.data(), box.data(), &patch, &st);
        if (st != 0)
            return passed(st);
        std::array<double, math::max_coefficients * math::max_coefficients * 3> surface{};
        int32_t d = 0, nu = 0, nv = 0;
        if (eval::read_patch_block(patch, surface, d, nu, nv) != BlockRead::ok || d != 3)
            return 500;
        std::array<double, math::max_dimension> start{};
        // Taken at parameter 0 whatever the orientation: it shows which way the equation of w
        // runs, and the orientation is added further down.
        if (sample(w, 1, 0.0, false, tol.parameter, start.data()) != 0)
            return 100;
        std::array<double, 3 * math::max_coefficients> iso_block{};
        const int32_t three = 3, direction = code;
        int32_t count = 0, equation = 0, cbl = 0, r = 0;
        // The iso curve is extracted from the patch's own equation, so the fixed value must be the
        // local one and not the grid's.
        mexis1(&three, &nu, &nv, surface.data(), &three, &nu, &nv, &direction, &local[fixed],
               iso_block.data(), &count);
        if (count < 1)
            return 100;
        vwrecb(&three, &count, iso_block.data(), &equation, &st);
        if (st != 0)
            return 500;
        // Both arrays hold u start, u end, v start, v end, so the running direction begins at
        // index 0 for u and 2 for v.
        const std::array<double, 2> span{spans[2 * running], spans[2 * running + 1]},
            own{box[2 * running], box[2 * running + 1]};
        std::array<double, 2> mapped{};
        const int32_t plus = 1;
        // Carries both ends of the stretch from the patch's span in the grid to its own box, the
        // parameters in which the iso equation is written.
        for (int32_t e = 0; e < 2; ++e) {
            stulug(span.data(), own.data(), &plus, &line.range[e], &mapped[e], &st);
            if (st != 0)
                return passed(st);
        }
        // Limiting the equation to the mapped ends and then re-expressing it makes r run over [0,
        // 1] from range[0] to range[1].
        vwrcbl(&equation, &mapped[0], &mapped[1], &cbl, &st);
        if (st != 0)
            return 500;
        if (const int32_t s = on_unit_interval(cbl, &r); s != 0)
            return s;
        // Same sense when the work curve starts at the stretch's start (compared with its end,
        // so that rounding of the two evaluations cannot flip it).
        const bool same =
            std::abs(start[running] - line.range[0]) <= std::abs(start[running] - line.range[1]);
        // If w falls from 1 to 0 on a range {0, 1}, its start is at distance 1 from the first end
        // and 0 from the second, so same is false. With o = 1, r then gets -1 and is followed
        // backwards, in step with w.
        const int32_t o = orientation, ro = same ? o : -o;
        if (pile::write_int(r, "COD_ORIEN", ro) != 0)
            return 500;
        int32_t coefficients = 0;
        if (pile::read_int(w, "NBR_COEFU", &coefficients) != 0)
            return 500;
        // Two samples more than w has coefficients, evenly spaced with both ends included: 4
        // coefficients give 6 samples, at 0, 0.2, 0.4, 0.6, 0.8 and 1.
        const int32_t samples = coefficients + 2;
        for (int32_t k = 1; k <= samples; ++k) {
            const bool last = k == samples;
            const double t = last ? 1.0 : static_cast<double>(k - 1) / (coefficients + 1);
            std::array<double, math::max_dimension> uv{}, xyz{};
            std::array<double, 3> s{};
            // Both curves are taken at the same t, so the check covers the parameter as well as
            // the shape: a curve on the right line but at another pace fails it.
            if (sample(w, o, t, last, tol.parameter, uv.data()) != 0 ||
                sample(r, ro, t, last, tol.parameter, xyz.data()) != 0)
                return 100;
            const std::array<int32_t, 2> orders{0, 0};
            // The reference point is the surface of the whole grid at the 2D curve's point,
            // independent of the patch chosen above.
            mpogr2(&three, &support_grid, step.data(), &uv[0], &uv[1], orders.data(), s.data(),
                   &st);
            if (st != 0)
                return 100;
            double gap = 0.0;
            dsptpt(&three, s.data(), xyz.data(), &gap);
            // Written as a negation so that a gap that is not a number is refused too. One bad
            // sample gives up the shortcut for the whole piece.
            if (!(gap <= tol.distance))
                return 0;
        }
        made.push_back(r);
    }
    // One 3D curve was made per constituent, so the piece's own breakpoint list fits the new curve
    // unchanged.
    const int32_t n = static_cast<int32_t>(made.size());
    int32_t lcb = 0, lpr = 0, scr = 0, st = 0;
    if (pile::read_int(piece, "IDEN_LPRM", &lpr) != 0)
        return 500;
    vwrlcb(&n, made.data(), &lcb, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, &scr, &st);
    if (st != 0)
        return 500;
    const std::array<double, 4> unit{0.0, 1.0, 0.0, 1.0};
    // Pairs the new curves with the piece's constituents by position and gives them their images,
    // as at the end of an approximation.
    mrep05(&scr, &piece, unit.data(), "IDEN_IMA1", &st, 9);
    if (st != 0)
        return passed(st);
    *space = scr;
    return 0;
}

// An accumulator of kind LST by handle, closed (into a record) on every exit.
class ResultList {
  public:
    ResultList() = default;
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;
    // Reached with the list still open when an entry returns early; the label it yields is
    // dropped.
    ~ResultList() {
        if (open_) {
            int32_t label = 0, st = 0;
            vliscl(&handle_, &label, &st);
        }
    }
    int32_t open() {
        int32_t st = 0;
        vlisop("LST", &handle_, &st, 3);
        // A failed opening leaves the flag false, so the destructor does not close a handle that
        // was never obtained.
        open_ = st == 0;
        return st;
    }
    int32_t add(int32_t item) {
        int32_t st = 0;
        vlisad(&handle_, &item, &st);
        return st;
    }
    int32_t close(int32_t* label) {
        int32_t st = 0;
        vliscl(&handle_, label, &st);
        // Cleared even when the close failed, so that the destructor does not try a second time.
        open_ = false;
        // A negative status counts as success here.
        return st > 0 ? st : 0;
    }

  private:
    int32_t handle_ = 0;
    bool open_ = false;
};

// Adds to the accumulator that older_entry opened with voplis; no handle is involved, so the calls
// must lie between that opening and its vcllis.
bool single_accumulator_add(int32_t item) {
    int32_t st = 0;
    vadlis("LST", &item, &st, 3);
    return st == 0;
}

// The checks and the 2D curve shared by both entries; total < 0 for mretop.
struct Request {
    int32_t curve = 0, support = 0, mode = 0, max_curves = 0, total = 0, count = 0;
    double tolerance = 0.0;
    // True for mretopg, false for mretop; it decides the modes allowed, the status numbers and how
    // mode 2 is read.
    bool general = true;
};

// The plain values are tested before the support's records are read, so with several bad arguments
// the first test in this order gives the status.
int32_t check(const Request& q, int32_t check_word) {
    // Mode 2, the 3D result, belongs to the general entry; the older one asks for 3D with mode 1.
    const int32_t highest = q.general ? 2 : 1;
    if ((check_word != 0 && check_word != 1) || q.mode < -1 || q.mode > highest)
        return 4;
    // The same fault has two numbers because the general entry uses 5 for a negative total.
    if (q.max_curves < 1)
        return q.general ? 8 : 5;
    if (q.general && q.total < 0)
        return 5;
    if (q.count < 2)
        return 6;
    // Negated so that a tolerance that is not a number is refused along with zero and negative
    // ones.
    if (!(q.tolerance > 0.0))
        return 7;
    Tag tag;
    if (eval::read_tag(q.support, tag) != 0)
        return 3;
    if (tag.is("SCA")) {
        int32_t nu = 0, nv = 0;
        if (pile::read_int(q.support, "GRILLE__U", &nu) != 0 ||
            pile::read_int(q.support, "GRILLE__V", &nv) != 0)
            return 500;
        // A grid without at least one patch in both directions is refused as a support.
        return nu >= 1 && nv >= 1 ? 0 : 3;
    }
    return tag.is("CAR") || tag.is("FAC") ? 0 : 3;
}

// The curve as an SCR: itself, or a CRB wrapped on its limits.
int32_t as_composite(int32_t curve, int32_t* scr) {
    Tag tag;
    if (eval::read_tag(curve, tag) != 0)
        return 1;
    if (tag.is("SCR")) {
        *scr = curve;
        return 0;
    }
    if (!tag.is("CRB"))
        return 1;
    std::array<double, 2> limits{};
    if (pile::read_limits(curve, &limits[0], &limits[1]) != 0)
        return 500;
    const int32_t one = 1, two = 2;
    int32_t lcb = 0, lpr = 0, st = 0;
    // The wrapping composite has the curve as its one constituent and the curve's two limits as
    // its breakpoints, so the parameter does not change.
    vwrlcb(&one, &curve, &lcb, &st);
    if (st == 0)
        vwrlpr(&two, limits.data(), &lpr, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, scr, &st);
    if (st != 0 || pile::write_int(*scr, "COD_REPAR", 1) != 0)
        return 500;
    return 0;
}

// The 2D curve and its source, cut per patch (the list of mrep2d) and the status so far.
int32_t plane_pieces(const Request& q, int32_t* list) {
    // A 3D curve is first replaced by its 2D trace on the support it came from; a 2D one is used
    // directly. Either way mrep2d receives a 2D composite and a source that says whose parameters
    // it is in.
    int32_t scr = 0, dimension = 0, st = 0;
    if (const int32_t s = as_composite(q.curve, &scr); s != 0)
        return s;
    vrddmg(&scr, &dimension, &st);
    if (st != 0)
        return st == 3 ? 1 : 500;
    int32_t plane = scr, source = 0;
    if (dimension == 3) {
        // The source support must be known before mrep2d can carry the curve over to the requested
        // one; without it the answer is 2.
        vrdsup(&scr, &source, &st);
        if (st == 2 || st == 3)
            return 2;
        if (st != 0)
            return passed(st);
        mrepex(&scr, &plane, &st);
        if (st == 2)
            return 2;
        if (st != 0)
            return passed(st);
    } else if (dimension == 2) {
        // With -1 the curve is taken as already in the grid's parameters and per_patch does not
        // transfer it; with 0 it goes through mrep01.
        source = q.mode == -1 || (q.general && q.mode == 2) ? -1 : 0;
    } else {
        return 1;
    }
    const std::array<int32_t, 2> options{0, q.mode};
    mrep2d(&plane, &source, &q.support, options.data(), list, &st);
    if (st > 0)
        return 100;
    // Zero or a warning; the list is usable in both cases.
    return st < 0 ? st : 0;
}

// For a patch or a face this relies on the IDEN_INIT that one_patch_grid wrote, so it must come
// after plane_pieces.
int32_t support_grid(int32_t support, int32_t* grid) {
    Tag tag;
    if (eval::read_tag(support, tag) != 0)
        return 500;
    if (tag.is("SCA")) {
        *grid = support;
        return 0;
    }
    return pile::read_int(support, "IDEN_INIT", grid) == 0 ? 0 : 500;
}

// Cuts the curve in 2D, then, for mode 2, tries the exact iso curve on each piece and approximates
// where that does not apply. The 3D curves are listed in the order of the pieces.
int32_t general_entry(const Request& q, int32_t check_word, int32_t* result) {
    Tolerances tol;
    if (tol::read_real("DDPARNUL", &tol.parameter) != 0 ||
        tol::read_real("KAEPSDIS", &tol.distance) != 0 || tol::read_real("DRRACPAR", &tol.iso) != 0)
        return 100;
    if (const int32_t st = check(q, check_word); st != 0)
        return st;
    int32_t list = 0;
    // A negative value is kept as the starting status and can be replaced below by a 3D warning.
    int32_t status = plane_pieces(q, &list);
    if (status > 0)
        return status;
    const bool three_d = q.mode == 2;
    if (!three_d) {
        *result = list;
        return status;
    }
    int32_t grid = 0;
    if (const int32_t st = support_grid(q.support, &grid); st != 0)
        return st;
    std::vector<int32_t> pieces;
    if (read_list(list, pieces) != 0)
        return 500;
    ResultList results;
    if (results.open() != 0)
        return 600;
    for (const int32_t piece : pieces) {
        int32_t space = 0;
        if (const int32_t st = iso_piece(piece, grid, tol, &space); st != 0)
            return st;
        // The piece's own breakpoints serve as the intervals to approximate. The total limit
        // applies to each piece afresh, since it is passed unchanged to every call.
        if (space == 0) {
            int32_t lpr = 0, st = 0;
            if (pile::read_int(piece, "IDEN_LPRM", &lpr) != 0)
                return 500;
            mrep3dg(&piece, &q.support, &lpr, &q.max_curves, &q.total, &q.count, &q.tolerance,
                    &space, &st);
            // The two ways of running out of curves are renumbered 11 and 12, because 1 and 2
            // already stand for faults of the curve and its source.
            if (st == 1)
                return 11;
            if (st == 2)
                return 12;
            if (st > 0)
                return 100;
            // -3 replaces any earlier warning, while -4 is set only when there is none. A cut
            // warning of -2 thus survives -4 but not -3.
            if (st == -1)
                status = -3;
            if (st == -2 && status == 0)
                status = -4;
        }
        if (results.add(space) != 0)
            return 500;
    }
    if (results.close(result) != 0)
        return 500;
    return status;
}

// Follows the same path as general_entry without the iso shortcut and without a total limit: each
// piece is approximated by mrep3d.
int32_t older_entry(const Request& q, int32_t check_word, int32_t* result) {
    if (const int32_t st = check(q, check_word); st != 0)
        return st;
    int32_t list = 0;
    int32_t status = plane_pieces(q, &list);
    if (status > 0)
        return status;
    if (q.mode != 1) {
        *result = list;
        return status;
    }
    std::vector<int32_t> pieces;
    if (read_list(list, pieces) != 0)
        return 500;
    int32_t st = 0;
    voplis("LST", &st, 3);
    if (st != 0)
        return 500;
    // The accumulator has no owner object here, so each failure after voplis goes through this
    // closing step. The failure's own status is returned unless the closing fails as well, which
    // gives 500.
    const auto discard = [](int32_t failure) {
        int32_t none = 0, s = 0;
        vcllis("ZZZ", &none, &s, 3);
        return s == 0 ? failure : 500;
    };
    for (const int32_t piece : pieces) {
        int32_t lpr = 0, space = 0;
        if (pile::read_int(piece, "IDEN_LPRM", &lpr) != 0)
            return discard(500);
        mrep3d(&piece, &q.support, &lpr, &q.max_curves, &q.count, &q.tolerance, &space, &st);
        if (st > 0)
            return discard(100);
        // This entry has a single approximation warning, and it replaces a warning from the cut.
        if (st < 0)
            status = -3;
        if (!single_accumulator_add(space))
            return discard(500);
    }
    vcllis("LST", result, &st, 3);
    if (st > 0)
        return discard(500);
    return status;
}

} // namespace
} // namespace qrk::topology

using namespace qrk::topology;

extern "C" {

void mretopg(const int32_t* curve, const int32_t* support, const int32_t* options,
             const int32_t* max_curves, const int32_t* total, const int32_t* count,
             const double* tolerance, int32_t* result, int32_t* status) {
    qrk::db::run_reported("MRETOPG", status, 600, [&] {
        // Must come before the request is built, which reads options[1]. The first option is the
        // check word, the second the mode.
        if (options == nullptr)
            return 4;
        const Request q{*curve, *support, options[1], *max_curves,
                        *total, *count,   *tolerance, true};
        return general_entry(q, options[0], result);
    });
}

void mretop(const int32_t* curve, const int32_t* support, const int32_t* options,
            const int32_t* max_curves, const int32_t* count, const double* tolerance,
            int32_t* result, int32_t* status) {
    qrk::db::run_reported("MRETOP", status, 600, [&] {
        if (options == nullptr)
            return 4;
        // The total is fixed at 0; check does not test it for this entry, and mrep3d does not take
        // one.
        const Request q{*curve, *support, options[1], *max_curves, 0, *count, *tolerance, false};
        return older_entry(q, options[0], result);
    });
}

void mrep2d(const int32_t* curve, const int32_t* source, const int32_t* support,
            const int32_t* options, int32_t* list, int32_t* status) {
    qrk::db::run_reported("MREP2D", status, 100, [&] {
        static_cast<void>(options);
        return per_patch(*curve, *source, *support, list);
    });
}
}
