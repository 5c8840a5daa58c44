// Intersection of two entities.
#include "distance/entity_intersection.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "distance/distance_driver.h"
#include "distance/image_parameters.h"
#include "eval/arc_length.h"
#include "eval/grid_params.h"
#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Turns the result of a minimum-distance search between two operands into new points with codes.
// After intersect has checked kinds and dimensions and measured the curves, it runs vdsmg1 and
// joins its three parallel lists into Solution records. Then select recodes those records or
// collapses them to one, write_point makes a new point for each that is left, and write_lists
// hands out both lists as the last step. The first failure ends the run with its status, and
// nothing is remembered between calls.
constexpr std::string_view name = "VINTMG";
// The limit is tested before a point is written: 100 solutions succeed, and the 101st ends the
// call with status 3.
constexpr int32_t most_points = 100;
// Sizes the two arrays that vexsp1 fills and also bounds a multiple image: ten constituents are
// accepted, eleven give status 3.
constexpr int32_t most_images = 10;
// Single-precision 1e-8 widened to double.
constexpr double surface_tol = 9.99999993922529e-09;

// The tags are filled by intersect before any other function looks at them. Only operand 1 has a
// surface test, because operand 2 must be a curve.
struct Operands {
    int32_t e1 = 0, e2 = 0;
    eval::Tag t1, t2;
    bool curve1() const { return t1.is("CRB") || t1.is("CBL") || t1.is("SCR"); }
    bool surface1() const { return t1.is("CAR") || t1.is("SCA"); }
};

bool is_curve(const eval::Tag& t) {
    return t.is("CRB") || t.is("CBL") || t.is("SCR");
}

// Any non-zero status of vlnmg0, a negative one included, becomes 4, the status vintmg gives for a
// failed length. The other two outputs are dropped.
int32_t length_of(int32_t e, double tol, double* length) {
    double error = 0.0;
    int32_t flag = 0, st = 0;
    vlnmg0(&e, &tol, length, &error, &flag, &st);
    return st == 0 ? 0 : 4;
}

// Reads a whole list into a vector. An empty list is a success with an empty vector, while a
// negative count is refused before the cast to size_t would turn it into a huge size.
int32_t members_of(int32_t list, std::vector<int32_t>* out) {
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return 1;
    out->resize(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(list, 1, n, out->data()) != 0)
        return 1;
    return 0;
}

// Whether a multiple image of a point on a composite curve lies on a constituent shorter than
// tol: sets *is_short; statuses as vintmg.
int32_t on_short_constituent(int32_t image_list, double tol, bool* is_short) {
    std::vector<int32_t> images;
    if (members_of(image_list, &images) != 0)
        return 1;
    if (images.size() > most_images)
        return 3;
    for (const int32_t image : images) {
        pile::ImageHierarchy h;
        // The level count is looked at even though the read failed, to tell a hierarchy that is
        // too deep (3) from an unreadable one (1).
        if (pile::read_hierarchy(image, h) != pile::HierarchyRead::ok)
            return h.levels > pile::max_hierarchy_levels ? 3 : 1;
        // With exactly one level, ranks[0] is directly the rank of the constituent under the root;
        // deeper chains are not followed.
        if (h.levels != 1)
            return 3;
        int32_t constituent = 0;
        if (pile::read_constituents(h.root, h.ranks[0], 1, &constituent) != 0)
            return 1;
        double length = 0.0;
        if (const int32_t st = length_of(constituent, tol, &length); st != 0)
            return st;
        // The comparison is strict, so a constituent exactly tol long is not short. One short
        // constituent settles the answer and the rest are not measured.
        if (length < tol) {
            *is_short = true;
            return 0;
        }
    }
    return 0;
}

// A pair of point labels, on operand 1 and operand 2. The code starts as the one given by the
// search and is rewritten by select into the one returned to the caller.
struct Solution {
    int32_t p1 = 0, p2 = 0, code = 0;
};

// The image of each point with its UNIT_MULT, where 2 is handled as a list of images and 1 as a
// single one.
struct PointImages {
    int32_t image1 = 0, image2 = 0, mult1 = 0, mult2 = 0;
};

int32_t read_images(const Solution& s, PointImages* im) {
    if (pile::read_int(s.p1, "IDEN_IMA1", &im->image1) != 0 ||
        pile::read_int(s.p2, "IDEN_IMA1", &im->image2) != 0 ||
        pile::read_int(im->image1, "UNIT_MULT", &im->mult1) != 0 ||
        pile::read_int(im->image2, "UNIT_MULT", &im->mult2) != 0)
        return 1;
    return 0;
}

// The solutions written: an overlap or a degenerate operand gives one, else all of them.
int32_t select(const Operands& ops, double tol, std::vector<Solution>* sols) {
    // Set only by solutions having a multiple image; a later one replaces an earlier one, so the
    // last such overlap is the one kept.
    std::optional<std::size_t> overlap;
    for (std::size_t k = 0; k < sols->size(); ++k) {
        // A reference, so that code 3 set below changes the caller's vector in place.
        Solution& s = (*sols)[k];
        PointImages im;
        if (read_images(s, &im) != 0)
            return 1;
        // A continuum on operand 1, whatever it is on operand 2.
        const bool not_isolated = s.code == 2 || s.code == 4;
        // With two single images no short constituent has to be ruled out, so a continuum is
        // accepted at once and replaces all solutions. For example, search codes 1, 4, 1 become
        // one solution of code 2. An isolated pair keeps its code.
        if (im.mult1 == 1 && im.mult2 == 1) {
            if (not_isolated) {
                *sols = {Solution{s.p1, s.p2, 2}};
                return 0;
            }
            continue;
        }
        bool is_short = false;
        if (im.mult1 == 2 && ops.t1.is("SCR"))
            if (const int32_t st = on_short_constituent(im.image1, tol, &is_short); st != 0)
                return st;
        // Operand 2 is examined only if operand 1 showed no short constituent, since one is enough
        // to decide.
        if (!is_short && im.mult2 == 2 && ops.t2.is("SCR"))
            if (const int32_t st = on_short_constituent(im.image2, tol, &is_short); st != 0)
                return st;
        // Shortness is tested before the overlap: a solution of code 2 lying on a short
        // constituent becomes 3 and does not collapse the list.
        if (is_short)
            s.code = 3;
        else if (not_isolated)
            overlap = k;
    }
    // Applied only after the loop, because a later solution may still return its own overlap or
    // fail. Solutions already recoded to 3 are dropped here too.
    if (overlap) {
        const Solution s = (*sols)[*overlap];
        *sols = {Solution{s.p1, s.p2, 2}};
    }
    return 0;
}

// Writes an image from the bottom up: the image record needs the labels of both its equation and
// its hierarchy. The number of values gives the dimension, 1 for a curve parameter and 2 for (u,
// v). No ranks means an image directly on the root, and vwrhnl is then given the address of a
// dummy integer, as an empty span may hold a null pointer.
int32_t new_image(int32_t root, std::span<const int32_t> ranks, std::span<const double> values,
                  int32_t* image) {
    const auto d = static_cast<int32_t>(values.size());
    const auto levels = static_cast<int32_t>(ranks.size());
    const int32_t none = 1;
    int32_t ept = 0, hnl = 0, st = 0;
    vwrept(&d, values.data(), &ept, &st);
    if (st != 0)
        return 1;
    vwrhnl(&root, &levels, levels > 0 ? ranks.data() : &none, &hnl, &st);
    if (st != 0)
        return 1;
    vwrimg(&hnl, &ept, image, &st);
    return st == 0 ? 0 : 1;
}

// A surface image: a patch's (u, v) are its parameters already; a grid's patch-local (u, v)
// become the grid's global ones.
int32_t surface_image(const Operands& ops, int32_t p1, int32_t* image) {
    int32_t old = 0, mult = 0;
    if (pile::read_int(p1, "IDEN_IMA1", &old) != 0 || pile::read_int(old, "UNIT_MULT", &mult) != 0)
        return 1;
    // Only the first image of a multiple one is carried over; its label replaces that of the list.
    if (mult == 2 && pile::read_constituents(old, 1, 1, &old) != 0)
        return 1;
    int32_t equation = 0, d = 0, st = 0;
    std::array<double, 3> uv{};
    if (pile::read_int(old, "IDEN_EQUA", &equation) != 0)
        return 1;
    if (pile::read_coordinates(equation, 3, &d, uv.data()) != 0 || d != 2)
        return 1;
    if (ops.t1.is("CAR"))
        return new_image(ops.e1, {}, std::span(uv.data(), 2), image);
    pile::ImageHierarchy h;
    if (pile::read_hierarchy(old, h) != pile::HierarchyRead::ok || h.levels < 1)
        return 1;
    const std::array<double, 2> tols{surface_tol, -surface_tol};
    std::array<double, 2> global{};
    std::array<int32_t, 2> flags{};
    spscag(&h.root, &h.ranks[0], uv.data(), tols.data(), global.data(), flags.data(), &st);
    if (st != 0)
        return 1;
    // The rank chain is copied from the old hierarchy, but the root is operand 1 itself and the
    // values are the global parameters.
    return new_image(ops.e1, std::span(h.ranks.data(), static_cast<std::size_t>(h.levels)), global,
                     image);
}

// Fresh curve images of the point: one per distinct parameter, at most `room`.
int32_t curve_images(int32_t e, int32_t pnt, int32_t room, std::vector<int32_t>* images) {
    // The arrays hold most_images entries, so room must not exceed that; the callers pass 10 and
    // 1. A negative status is accepted as long as at least one parameter came back.
    const int32_t which = 1;
    std::array<double, most_images> t{};
    std::array<int32_t, most_images> aux{};
    int32_t count = 0, st = 0;
    vexsp1(&e, &pnt, &which, &room, &count, t.data(), aux.data(), &st);
    if (st > 0 || count < 1)
        return 1;
    for (int32_t i = 0; i < count; ++i) {
        int32_t image = 0;
        if (new_image(e, {}, std::span(&t[static_cast<std::size_t>(i)], 1), &image) != 0)
            return 1;
        images->push_back(image);
    }
    return 0;
}

int32_t images_of_new_point(const Operands& ops, const Solution& s, int32_t mode, int32_t* i1,
                            int32_t* i2) {
    if (mode != 2) {
        if (pile::read_int(s.p1, "IDEN_IMA1", i1) != 0 ||
            pile::read_int(s.p2, "IDEN_IMA1", i2) != 0)
            return 1;
        return 0;
    }
    if (ops.surface1()) {
        if (surface_image(ops, s.p1, i1) != 0)
            return 1;
    } else {
        std::vector<int32_t> images;
        if (curve_images(ops.e1, s.p1, most_images, &images) != 0)
            return 1;
        // A single image is stored as it is; a list is written only when the point has several
        // parameters on operand 1.
        if (images.size() == 1) {
            *i1 = images[0];
        } else {
            const auto n = static_cast<int32_t>(images.size());
            int32_t st = 0;
            vwrlst(&n, images.data(), i1, &st);
            if (st != 0)
                return 1;
        }
    }
    std::vector<int32_t> second;
    // Room for one parameter only, so operand 2 gets a single image. A failure here is 4, whereas
    // the same failure on operand 1 is 1.
    if (curve_images(ops.e2, s.p2, 1, &second) != 0)
        return 4;
    *i2 = second[0];
    return 0;
}

// Copies the coordinates of the point on operand 1 into a new record, in their own dimension; the
// point on operand 2 contributes only its image.
int32_t write_point(const Operands& ops, const Solution& s, int32_t mode, int32_t* point) {
    int32_t equation = 0, d = 0, st = 0;
    std::array<double, 3> x{};
    if (pile::read_int(s.p1, "IDEN_EQUA", &equation) != 0)
        return 1;
    if (pile::read_coordinates(equation, 3, &d, x.data()) != 0)
        return 1;
    int32_t ept = 0;
    vwrept(&d, x.data(), &ept, &st);
    if (st != 0)
        return 1;
    vwrpnt(&ept, point, &st);
    if (st != 0)
        return 1;
    int32_t i1 = 0, i2 = 0;
    if (const int32_t bad = images_of_new_point(ops, s, mode, &i1, &i2); bad != 0)
        return bad;
    if (pile::write_int(*point, "IDEN_IMA1", i1) != 0 ||
        pile::write_int(*point, "IDEN_IMA2", i2) != 0)
        return 1;
    return 0;
}

int32_t write_lists(std::span<const int32_t> points, std::span<const int32_t> codes, int32_t* lpt,
                    int32_t* lcod) {
    const auto n = static_cast<int32_t>(points.size());
    int32_t a = 0, b = 0, st = 0;
    // An empty point list is written with the general list writer, a filled one with vwrlpt. The
    // codes must be as many as the points, since n serves both, and the outputs are set only once
    // both lists exist.
    if (n == 0)
        vwrlst(&n, points.data(), &a, &st);
    else
        vwrlpt(&n, points.data(), &a, &st);
    if (st != 0)
        return 1;
    vwrlst(&n, codes.data(), &b, &st);
    if (st != 0)
        return 1;
    *lpt = a;
    *lcod = b;
    return 0;
}

int32_t intersect(int32_t e1, int32_t e2, double tol, int32_t mode, int32_t* lpt, int32_t* lcod) {
    Operands ops{e1, e2, {}, {}};
    if (eval::read_tag(e1, ops.t1) != 0 || eval::read_tag(e2, ops.t2) != 0)
        return 1;
    // The order of operands matters: a surface is taken only as operand 1, so a curve followed by
    // a surface gives status 2.
    if (!(ops.curve1() || ops.surface1()) || !is_curve(ops.t2))
        return 2;
    int32_t d1 = 0, d2 = 0, st = 0;
    vrddmg(&e1, &d1, &st);
    if (st != 0)
        return 1;
    vrddmg(&e2, &d2, &st);
    if (st != 0)
        return 1;
    if (d1 != d2)
        return 3;
    double l1 = 0.0, l2 = 0.0;
    if (ops.curve1())
        if (const int32_t bad = length_of(e1, tol, &l1); bad != 0)
            return bad;
    if (const int32_t bad = length_of(e2, tol, &l2); bad != 0)
        return bad;

    const std::array<double, 2> pair{tol, tol};
    const double dmax = 0.0;
    const int32_t iopt = 0, images = 2;
    double dmin = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, codes = 0;
    vdsmg1(&e1, &e2, pair.data(), &dmax, &iopt, &images, &dmin, &lpt1, &lpt2, &codes, &st);
    if (st != 0)
        return 4;
    std::vector<int32_t> p1, p2, c;
    if (members_of(lpt1, &p1) != 0 || members_of(lpt2, &p2) != 0 || members_of(codes, &c) != 0)
        return 1;
    // The lists are indexed together below, so unequal lengths must stop here.
    if (p1.size() != p2.size() || c.size() != p1.size())
        return 2;
    // No intersection is a success with two empty lists. Leaving here also guarantees that element
    // 0 exists below.
    if (p1.empty())
        return write_lists({}, {}, lpt, lcod);

    std::vector<Solution> sols;
    for (std::size_t k = 0; k < p1.size(); ++k)
        sols.push_back({p1[k], p2[k], c[k]});
    // A short operand is degenerate as a whole: the first pair alone is kept with code 3 and
    // select is skipped. The curve1() test is needed because l1 stays 0 for a surface and would
    // otherwise count as short.
    if ((ops.curve1() && l1 < tol) || l2 < tol)
        sols = {Solution{p1[0], p2[0], 3}};
    else if (const int32_t bad = select(ops, tol, &sols); bad != 0)
        return bad;

    std::vector<int32_t> points, written_codes;
    for (const Solution& s : sols) {
        if (points.size() == most_points)
            return 3;
        int32_t point = 0;
        if (const int32_t bad = write_point(ops, s, mode, &point); bad != 0)
            return bad;
        points.push_back(point);
        written_codes.push_back(s.code);
    }
    return write_lists(points, written_codes, lpt, lcod);
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vintmg(const int32_t* e1, const int32_t* e2, const double* tol, const int32_t* mode,
            int32_t* lpt, int32_t* lcod, int32_t* ier) {
    qrk::rt::guard_status(name, ier, 1, [&] {
        const qrk::db::RoutineTrace trace(name);
        const qrk::db::StatusReport report(name, ier);
        *ier = 0;
        *lpt = 0;
        *lcod = 0;
        *ier = intersect(*e1, *e2, *tol, *mode, lpt, lcod);
    });
}
}
