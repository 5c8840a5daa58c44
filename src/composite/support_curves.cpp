// Curves moved into a support's parameter space.
#include "composite/support_curves.h"

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "composite/geometric_helpers.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/lists.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

using eval::BlockRead;
using eval::read_curve_block;
using eval::read_tag;
using eval::Tag;

// Builds new 2D composite curves by rewriting the polynomial equations of an existing curve's
// constituents one at a time, then joining the results on the source's parameter list. One path
// takes the preferred image of a 3D constituent and, on a grid, carries it from its patch's box
// into the cell that patch occupies; the other carries a 2D curve from one support's box onto
// another's. Both paths test a box for degeneracy before dividing by its sides, and both keep the
// constituents' own limits. The result label is written last, so a failing call leaves it
// untouched.
constexpr int32_t max_count = math::max_coefficients;
using Box = std::array<double, 4>;
const Box unit_square{0.0, 1.0, 0.0, 1.0};

// The affine move of a 2D block from box a onto box b, coordinate by
// coordinate.
void move_block(double* block, int32_t n, const Box& from, const Box& to) {
    for (int32_t e = 0; e < 2; ++e) {
        // Divides by the side of the source box, so callers must have rejected a degenerate box
        // first.
        const double scale = (to[2 * e + 1] - to[2 * e]) / (from[2 * e + 1] - from[2 * e]);
        // Coefficient k of coordinate e sits at e + 2k. The constant term is a position and takes
        // the shift and the scale; higher terms take the scale alone. From [0, 1] onto [2, 4] the
        // scale is 2: a constant 0.5 becomes 3, a linear term 0.25 becomes 0.5.
        block[e] = to[2 * e] + (block[e] - from[2 * e]) * scale;
        for (int32_t k = 1; k < n; ++k)
            block[e + 2 * k] *= scale;
    }
}

// Absolute lengths are compared, so a box with decreasing limits is accepted; a side exactly equal
// to the tolerance passes too.
bool degenerate(const Box& box, double tolerance) {
    return std::abs(box[1] - box[0]) < tolerance || std::abs(box[3] - box[2]) < tolerance;
}

// The parameter box of a support (msizeg at level 0).
int32_t support_box(int32_t support, Box& box) {
    const int32_t level = 0;
    double size = 0.0;
    int32_t st = 0;
    msizeg(&support, &level, box.data(), &size, &st);
    // Statuses up to 100 would collide with the callers' own answers, so msizeg's 1 and 2 become
    // 100, while a status above 100 is kept.
    return st == 0 ? 0 : (st > 100 ? st : 100);
}

int32_t new_curve(const double* block, int32_t n, double lower, double upper, int32_t* curve) {
    const int32_t two = 2, max = max_count;
    const std::array<double, 2> limits{lower, upper};
    int32_t st = 0;
    semgcb(&two, &max, &n, block, limits.data(), curve, &st);
    return st == 0 ? 0 : 500;
}

// Common end of both paths: the new constituents are grouped in a list, then tied to the source's
// own IDEN_LPRM label. With repar set, COD_REPAR is copied too; move_curve leaves it out.
int32_t finish(int32_t source, std::span<const int32_t> curves, int32_t* result, bool repar) {
    const int32_t n = static_cast<int32_t>(curves.size());
    int32_t lcb = 0, lpr = 0, scr = 0, st = 0, code = 0;
    if (pile::read_int(source, "IDEN_LPRM", &lpr) != 0)
        return 500;
    vwrlcb(&n, curves.data(), &lcb, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, &scr, &st);
    if (st != 0)
        return 500;
    if (repar && (pile::read_int(source, "COD_REPAR", &code) != 0 ||
                  pile::write_int(scr, "COD_REPAR", code) != 0))
        return 500;
    *result = scr;
    return 0;
}

int32_t images_on_support(int32_t curve, int32_t* result) {
    double tolerance = 0.0;
    if (tol::read_real("DDPARNUL", &tolerance) != 0)
        return 500;
    int32_t support = 0, st = 0;
    vrdsup(&curve, &support, &st);
    // Statuses 2 and 3, or a label below 1, mean there is no usable common support. This must come
    // before the general test, which would turn them into 100.
    if (st == 2 || st == 3 || (st == 0 && support < 1))
        return 2;
    if (st != 0)
        return st > 100 ? st : 100;
    Tag tag;
    if (read_tag(support, tag) != 0)
        return 500;
    const bool grid = tag.is("SCA");
    if (!grid && !tag.is("CAR") && !tag.is("FAC"))
        return 2;
    int32_t columns = 0, lpru = 0, lprv = 0, patches = 0;
    std::vector<double> u, v;
    if (grid) {
        if (pile::read_int(support, "GRILLE__U", &columns) != 0)
            return 500;
        // The column count is the divisor that turns a patch rank into a cell below, so zero has
        // to stop here.
        if (columns < 1)
            return 1;
        int32_t nu = 0, nv = 0;
        if (pile::read_int(support, "IDEN_LPRU", &lpru) != 0 ||
            pile::read_int(support, "IDEN_LPRV", &lprv) != 0 ||
            pile::read_int(support, "IDEN_ASSO", &patches) != 0 ||
            pile::read_int(lpru, "NBR_PARAM", &nu) != 0 ||
            pile::read_int(lprv, "NBR_PARAM", &nv) != 0)
            return 500;
        u.resize(static_cast<std::size_t>(nu));
        v.resize(static_cast<std::size_t>(nv));
        if (pile::read_parameters(lpru, 1, nu, u.data()) != 0 ||
            pile::read_parameters(lprv, 1, nv, v.data()) != 0)
            return 500;
    }
    int32_t list = 0, n = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0)
        return 500;
    db::WorkArray<int32_t> made(n);
    if (made.status() != 0)
        return 600;
    for (int32_t j = 1; j <= n; ++j) {
        int32_t c = 0, orientation = 0, rank = 0, images = 0, image = 0;
        double lower = 0.0, upper = 0.0;
        // The reads chain from left to right: constituent, then its list of images, then the image
        // at the preferred rank. The limits come from the constituent, not from the image.
        if (pile::read_constituents(list, j, 1, &c) != 0 ||
            pile::read_real(c, "DEB_PARAU", &lower) != 0 ||
            pile::read_real(c, "FIN_PARAU", &upper) != 0 ||
            pile::read_int(c, "COD_ORIEN", &orientation) != 0 ||
            pile::read_int(c, "RANG_PREF", &rank) != 0 ||
            pile::read_int(c, "IDEN_IMAG", &images) != 0 ||
            pile::read_constituents(images, rank, 1, &image) != 0)
            return 500;
        std::array<double, 2 * max_count> block{};
        int32_t d = 0, count = 0, equation = 0;
        if (pile::read_int(image, "IDEN_EQUA", &equation) != 0 ||
            read_curve_block(equation, block, d, count) != BlockRead::ok || d != 2 || count < 1)
            return 500;
        const bool reversed = orientation == -1;
        if (reversed) {
            // The reversed equation runs the image from its end to its start over the
            // limits.
            const std::array<double, 2> from{lower, upper}, onto{upper, lower};
            // The block is both input and output. With limits 0 and 2, the new equation at 0.5
            // gives the point the old one had at 1.5, so the limits can stay in increasing order.
            mfmcb2(&d, &count, block.data(), &d, from.data(), block.data(), onto.data(), &st);
            if (st != 0)
                return 100;
        }
        if (grid) {
            pile::ImageHierarchy hierarchy;
            const pile::HierarchyRead read = pile::read_hierarchy(image, hierarchy);
            if (read == pile::HierarchyRead::too_deep)
                return 2;
            if (read != pile::HierarchyRead::ok)
                return 500;
            // At least one level is needed for the index levels - 1 below to be valid.
            if (hierarchy.levels < 1 || hierarchy.levels > 2)
                return 2;
            const int32_t k = hierarchy.ranks[hierarchy.levels - 1];
            // Patches are numbered from 1 along u first. With 3 columns, patch 5 gives iu = 2 and
            // iv = (5 - 2) / 3 + 1 = 2; patch 6 has remainder 0, so iu = 3 and iv = (6 - 3) / 3 +
            // 1 = 2.
            const int32_t iu = k % columns == 0 ? columns : k % columns;
            const int32_t iv = (k - iu) / columns + 1;
            // A cell needs both of its ends: u[iu] and v[iv] are read below, so each list must
            // hold one value more than the cell's number.
            if (iu + 1 > static_cast<int32_t>(u.size()) || iv + 1 > static_cast<int32_t>(v.size()))
                return 500;
            int32_t patch = 0;
            if (pile::read_constituents(patches, k, 1, &patch) != 0)
                return 500;
            Box box{};
            if (const int32_t s = support_box(patch, box); s != 0)
                return s;
            if (degenerate(box, tolerance))
                return 3;
            // Only the curve's coordinates move, its parameter does not, hence the unchanged
            // limits. For a unit patch box and the cell [2, 4] x [5, 6], the point (0.5, 0.5) goes
            // to (3, 5.5).
            move_block(block.data(), count, box, {u[iu - 1], u[iu], v[iv - 1], v[iv]});
            if (new_curve(block.data(), count, lower, upper, &made[j - 1]) != 0)
                return 500;
        } else if (reversed) {
            // The reversed equation exists only in the local block, so it needs a record of its
            // own.
            if (new_curve(block.data(), count, lower, upper, &made[j - 1]) != 0)
                return 500;
        } else {
            // An unreversed image on a patch or face needs no new coefficients: the existing
            // equation label is used again with the constituent's limits.
            int32_t cbl = 0;
            vwrcbl(&equation, &lower, &upper, &cbl, &st);
            if (st == 0)
                vwrcrb(&cbl, &made[j - 1], &st);
            if (st != 0)
                return 500;
        }
    }
    return finish(curve, made.span().first(static_cast<std::size_t>(n)), result, true);
}

int32_t move_curve(int32_t curve, int32_t source, int32_t target, int32_t* result) {
    double tolerance = 0.0;
    if (tol::read_real("DDPARNUL", &tolerance) != 0)
        return 500;
    // Label 0 must be caught before read_tag, since it stands for the unit square and not for a
    // record. Faces get the unit square as well, without going through msizeg.
    const auto box_of = [](int32_t support, Box& box) {
        Tag tag;
        if (support == 0) {
            box = unit_square;
            return 0;
        }
        if (read_tag(support, tag) != 0)
            return 500;
        if (tag.is("FAC")) {
            box = unit_square;
            return 0;
        }
        return support_box(support, box);
    };
    // The zeros matter: msizeg leaves the box as passed for kinds it does not handle, and a zero
    // box is then refused as degenerate.
    Box from{}, to{};
    if (const int32_t s = box_of(source, from); s != 0)
        return s;
    if (degenerate(from, tolerance))
        return 2;
    // box_of would accept 0 as the unit square, which is allowed for the source but not for the
    // target.
    if (target == 0)
        return 2;
    if (const int32_t s = box_of(target, to); s != 0)
        return s;
    if (degenerate(to, tolerance))
        return 2;
    int32_t list = 0, n = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0)
        return 500;
    db::WorkArray<int32_t> made(n);
    if (made.status() != 0)
        return 600;
    std::vector<int32_t> constituents(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(list, 1, n, constituents.data()) != 0)
        return 500;
    for (int32_t j = 0; j < n; ++j) {
        std::array<double, 2 * max_count> block{};
        double lower = 0.0, upper = 0.0;
        int32_t d = 0, count = 0;
        if (pile::read_real(constituents[j], "DEB_PARAU", &lower) != 0 ||
            pile::read_real(constituents[j], "FIN_PARAU", &upper) != 0)
            return 500;
        const BlockRead read = read_curve_block(constituents[j], block, d, count);
        // A failed read is separated first, because d is still no evidence about the curve then;
        // other refusals and a dimension other than 2 give status 1.
        if (read == BlockRead::read_failed)
            return 500;
        if (d != 2 || read != BlockRead::ok)
            return 1;
        move_block(block.data(), count, from, to);
        if (new_curve(block.data(), count, lower, upper, &made[j]) != 0)
            return 500;
    }
    return finish(curve, made.span().first(static_cast<std::size_t>(n)), result, false);
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

// The guard is given 600 as the status for an exception, the same value as for work memory not
// obtained.
void mrepex(const int32_t* curve, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("MREPEX", status, 600, [&] {
        *status = 0;
        *status = images_on_support(*curve, result);
        db::report_failure("MREPEX", *status);
    });
}

void mrep01(const int32_t* curve, const int32_t* source, const int32_t* target, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("MREP01", status, 600, [&] {
        *status = 0;
        *status = move_curve(*curve, *source, *target, result);
        db::report_failure("MREP01", *status);
    });
}
}
