// Restriction of composite curves.
#include "composite/composite_restriction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "composite/composite_building.h"
#include "composite/curve_extension.h"
#include "composite/support_curves.h"
#include "eval/arc_length.h"
#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/reexpress.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// Bounds the coefficients per coordinate; the work blocks hold three times as many, which is why
// dimensions above 3 are refused before they are filled.
constexpr int32_t max_count = math::max_coefficients;
constexpr int32_t largest_pieces = 20;

// Builds the bounded curve on the equation over [c, d], then the oriented record on top of it.
// Orientation 1 and image 0 leave the record as vwrcrb wrote it. The output is assigned only once
// every write has succeeded, so on failure the caller's variable keeps its earlier value.
int32_t write_curve(int32_t equation, double c, double d, int32_t orientation, int32_t image,
                    int32_t* curve) {
    int32_t cbl = 0, crb = 0, st = 0;
    vwrcbl(&equation, &c, &d, &cbl, &st);
    if (st == 0)
        vwrcrb(&cbl, &crb, &st);
    if (st != 0 || (orientation == -1 && pile::write_int(crb, "COD_ORIEN", -1) != 0) ||
        (image != 0 && pile::write_int(crb, "IDEN_IMA1", image) != 0))
        return 2;
    *curve = crb;
    return 0;
}

// An image of a new curve or list holding two reals, hung on the record itself.
int32_t error_image(int32_t root, int32_t rank, double first, double second, int32_t* image) {
    const std::array<double, 2> values{first, second};
    // Rank 0 gives a hierarchy of no levels, which designates the root itself; a positive rank
    // gives one level, which designates that constituent of the root list. Ranks count from 1, so
    // a caller holding a vector index must add 1.
    const int32_t two = 2, levels = rank > 0 ? 1 : 0;
    int32_t ept = 0, hnl = 0, st = 0;
    vwrept(&two, values.data(), &ept, &st);
    if (st == 0)
        vwrhnl(&root, &levels, &rank, &hnl, &st);
    if (st == 0)
        vwrimg(&hnl, &ept, image, &st);
    return st == 0 ? 0 : 2;
}

// Exactly n equal pieces of [a, b] rewritten over [c, d] as new equations.
int32_t cut_fixed(int32_t equation, const double* window, const double* target, int32_t n,
                  std::vector<int32_t>& pieces, std::vector<double>& breaks) {
    // The arrays have room for three coordinates, so the dimension test below has to pass before
    // mfmcb2 and vwrecb use d.
    std::array<double, 3 * max_count> block{}, piece{};
    int32_t d = 0, count = 0;
    if (eval::read_curve_block(equation, block, d, count) != eval::BlockRead::ok || d < 1 || d > 3)
        return 2;
    pieces.assign(static_cast<std::size_t>(n), 0);
    breaks.assign(static_cast<std::size_t>(n + 1), 0.0);
    for (int32_t k = 0; k < n; ++k) {
        // Bounds come from the whole window and not from the previous bound, so rounding does not
        // build up, and the last one is window[1] itself. With window [0.2, 0.8] and n = 3 the
        // breaks are 0.2, 0.4, 0.6 and 0.8.
        const std::array<double, 2> span{
            window[0] + (window[1] - window[0]) * k / n,
            k + 1 == n ? window[1] : window[0] + (window[1] - window[0]) * (k + 1) / n};
        breaks[k] = span[0];
        breaks[k + 1] = span[1];
        int32_t st = 0;
        // Each piece is re-expressed over the full target interval, not over a share of it. The
        // breaks are therefore the only trace of where a piece lay in the window.
        mfmcb2(&d, &count, block.data(), &d, span.data(), piece.data(), target, &st);
        if (st != 0)
            return 1;
        vwrecb(&d, &count, piece.data(), &pieces[k], &st);
        if (st != 0)
            return 2;
    }
    return 0;
}

// The fewest pieces within their radius bound; false (warning 3) when none up
// to the limit.
int32_t cut_within(int32_t equation, const double* window, const double* target, double bound,
                   int32_t max_pieces, std::vector<int32_t>& pieces, std::vector<double>& breaks,
                   bool* found) {
    // Both buffers are sized for the worst case, max_pieces pieces and one more break, because
    // vexcb4 fills them through bare pointers. They are cut down to the count it returns
    // afterwards.
    pieces.assign(static_cast<std::size_t>(max_pieces), 0);
    breaks.assign(static_cast<std::size_t>(max_pieces + 1), 0.0);
    int32_t n = 0, code = 0, st = 0;
    vexcb4(&equation, window, target, &bound, &max_pieces, &n, pieces.data(), breaks.data(), &code,
           &st);
    if (st == 2)
        return 2;
    if (st != 0)
        return 1;
    *found = code == 0;
    // When no cut was found both vectors end up empty, so a caller must test found before it uses
    // back() or an index.
    pieces.resize(static_cast<std::size_t>(*found ? n : 0));
    breaks.resize(static_cast<std::size_t>(*found ? n + 1 : 0));
    return 0;
}

// Cuts the window of one constituent into pieces over target and writes them as new curves. Mode 0
// re-expresses the equations exactly; mode 1, where the curve has an image, rebuilds the space
// pieces from the plane ones through vexcl5. Returns 2 for a bad mode or a record failure and 1
// for a computation failure. Warning 3 comes with status 0 and a zero result, so callers must
// check the warning too; warning 2 still delivers a result.
int32_t constituent_piece(int32_t curve, const double* window, const double* target, int32_t mode,
                          double surface_tolerance, double bound, int32_t max_pieces,
                          int32_t coefficients, int32_t* result, int32_t* warning) {
    *result = 0;
    *warning = 0;
    if (mode != 0 && mode != 1)
        return 2;
    // Values from 1 to 19 are taken as given and anything else becomes 20: 5 stays 5, while 0 and
    // 50 both give 20.
    const int32_t limit = max_pieces >= 1 && max_pieces <= 19 ? max_pieces : largest_pieces;
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 2;
    // Only a CRB record is asked for its orientation and image; another kind goes on as forward
    // and without an image, and so takes the branch with no plane curve.
    int32_t orientation = 1, image = 0, equation = 0;
    if (tag.is("CRB") && (pile::read_int(curve, "COD_ORIEN", &orientation) != 0 ||
                          pile::read_int(curve, "IDEN_IMA1", &image) != 0))
        return 2;
    if (pile::read_int(curve, "IDEN_EQUA", &equation) != 0)
        return 2;
    std::vector<int32_t> space, plane;
    std::vector<double> breaks;
    std::vector<std::array<double, 4>> errors;
    int32_t hierarchy = 0;
    bool found = true;
    if (image != 0) {
        int32_t plane_eq = 0, support = 0, patch = 0;
        if (image_plane_and_patch(image, &plane_eq, &support, &patch) != 0 ||
            pile::read_int(image, "IDEN_HNOL", &hierarchy) != 0)
            return 2;
        std::array<double, 3> p00{}, p11{};
        const std::array<double, 2> origin{0, 0}, corner{1, 1};
        int32_t st = 0;
        // The support is evaluated at its parameter corners (0, 0) and (1, 1), and the distance
        // between the two points serves as the scale between space and the parameter plane.
        vposx0(&support, origin.data(), p00.data(), &st);
        if (st == 0)
            vposx0(&support, corner.data(), p11.data(), &st);
        if (st != 0)
            return 1;
        int32_t dim = 0;
        vrddmg(&support, &dim, &st);
        if (st != 0 || dim < 1 || dim > 3)
            return 2;
        double span = 0.0;
        dsptpt(&dim, p00.data(), p11.data(), &span);
        // Turns the space bound into one for the plane curve by dividing by that distance. A bound
        // of 1e-7 with a distance of 100 gives 1e-9. When the distance does not exceed the bound,
        // 1 is used, which also avoids a division by zero.
        const double plane_bound = span > bound ? bound / span : 1.0;
        std::vector<double> plane_breaks;
        if (const int32_t s = cut_within(plane_eq, window, target, plane_bound, limit, plane,
                                         plane_breaks, &found);
            s != 0)
            return s;
        if (!found) {
            *warning = 3;
            return 0;
        }
        if (mode == 1) {
            // Breaks are gathered only for a target of exactly [0, 1], since only then is a
            // composite curve with a parameter list written at the end.
            const bool unit = target[0] == 0.0 && target[1] == 1.0;
            const int32_t pieces = static_cast<int32_t>(plane.size());
            std::vector<int32_t> new_plane;
            breaks.clear();
            for (int32_t k = 0; k < pieces; ++k) {
                // Each plane piece may use what is left of the limit after one place is set aside
                // for each plane piece still to come. With a limit of 20 and 3 plane pieces the
                // first may take 18; if it does, the other two get 1 each.
                int32_t room = limit - static_cast<int32_t>(space.size()) - (pieces - k - 1);
                room = std::max(room, 1);
                std::vector<int32_t> sub_space(static_cast<std::size_t>(room)),
                    sub_plane(static_cast<std::size_t>(room));
                std::vector<double> intervals(static_cast<std::size_t>(4 * room));
                const int32_t option = 1;
                int32_t n = 0, flag = 0, st2 = 0;
                vexcl5(&plane[k], target, &patch, &surface_tolerance, &coefficients, &room, &option,
                       &n, sub_space.data(), sub_plane.data(), intervals.data(), &flag, &st2);
                if (st2 != 0)
                    return st2 == 2 ? 2 : 1;
                if (flag == 1)
                    *warning = 2;
                // Space and plane pieces and their errors are appended together, so that index k
                // means the same piece in all three vectors; the writing loop below relies on
                // this.
                for (int32_t j = 0; j < n; ++j) {
                    space.push_back(sub_space[j]);
                    new_plane.push_back(sub_plane[j]);
                    errors.push_back({intervals[4 * j], intervals[4 * j + 1], intervals[4 * j + 2],
                                      intervals[4 * j + 3]});
                    if (unit) {
                        // The start of a sub-piece is known within target, so its fraction r is
                        // carried over to the break interval of its plane piece. A start of 0.25
                        // in a plane piece lying between 0.5 and 1.0 gives the break 0.625.
                        const double r = (intervals[4 * j] - target[0]) / (target[1] - target[0]);
                        breaks.push_back(plane_breaks[k] +
                                         r * (plane_breaks[k + 1] - plane_breaks[k]));
                    }
                }
            }
            // The loop records only the start of each piece; the closing break is added here,
            // which makes one break more than there are pieces.
            if (unit)
                breaks.push_back(plane_breaks.back());
            // The first cut of the plane curve is replaced by the finer pieces returned with the
            // space curves, otherwise plane[k] would no longer belong to space[k].
            plane = new_plane;
        } else {
            std::vector<double> space_breaks;
            if (const int32_t s =
                    cut_within(equation, window, target, bound, limit, space, space_breaks, &found);
                s != 0)
                return s;
            if (!found) {
                *warning = 3;
                return 0;
            }
            // Both cuts with the same count, so that each space piece has its plane
            // piece.
            const int32_t n = static_cast<int32_t>(std::max(space.size(), plane.size()));
            if (const int32_t s = cut_fixed(equation, window, target, n, space, breaks); s != 0)
                return s;
            if (const int32_t s = cut_fixed(plane_eq, window, target, n, plane, plane_breaks);
                s != 0)
                return s;
        }
    } else {
        if (const int32_t s =
                cut_within(equation, window, target, bound, limit, space, breaks, &found);
            s != 0)
            return s;
        if (!found) {
            *warning = 3;
            return 0;
        }
    }
    std::vector<int32_t> curves(space.size());
    std::size_t largest = 0;
    for (std::size_t k = 0; k < space.size(); ++k) {
        int32_t img = 0, st = 0;
        if (image != 0) {
            vwrimg(&hierarchy, &plane[k], &img, &st);
            if (st != 0)
                return 2;
        }
        if (write_curve(space[k], target[0], target[1], orientation, img, &curves[k]) != 0)
            return 2;
        if (mode == 1 && image != 0) {
            int32_t init = 0;
            if (error_image(curves[k], 0, errors[k][2], errors[k][3], &init) != 0 ||
                pile::write_int(curves[k], "IDEN_INIT", init) != 0)
                return 2;
            // The strict comparison keeps the lowest index when errors are equal.
            if (errors[k][2] > errors[largest][2])
                largest = k;
        }
    }
    const int32_t n = static_cast<int32_t>(curves.size());
    int32_t list = 0, st = 0;
    vwrlcb(&n, curves.data(), &list, &st);
    if (st != 0)
        return 2;
    // The list gets an image of its own with the errors of its worst piece and that piece's rank.
    // The test on n protects errors[largest], which does not exist when there are no pieces.
    if (mode == 1 && image != 0 && n > 0) {
        int32_t init = 0;
        if (error_image(list, static_cast<int32_t>(largest) + 1, errors[largest][2],
                        errors[largest][3], &init) != 0 ||
            pile::write_int(list, "IDEN_INIT", init) != 0)
            return 2;
    }
    // A target of [0, 1] yields a composite curve (SCR) with the breaks as parameters; any other
    // target yields the bare list of curves. Callers have to look at the tag to know which one
    // they hold.
    if (target[0] == 0.0 && target[1] == 1.0) {
        const int32_t nb = static_cast<int32_t>(breaks.size());
        int32_t lpr = 0, scr = 0;
        vwrlpr(&nb, breaks.data(), &lpr, &st);
        if (st == 0)
            vwrscr(&lpr, &list, &scr, &st);
        if (st != 0)
            return 2;
        *result = scr;
    } else {
        *result = list;
    }
    return 0;
}

// Tolerances read from the session: space is the shortest length accepted for a curve, joint
// replaces it in dimension 2, and parameter is the smallest gap accepted between the two bounds.
struct Tolerances {
    double space = 0.0, joint = 0.0, parameter = 0.0;
};

// The length is meaningful only when status comes back as 0, so callers test both.
double length_of(int32_t curve, double tolerance, int32_t* status) {
    double length = 0.0, error = 0.0;
    int32_t flag = 0;
    vlnmg0(&curve, &tolerance, &length, &error, &flag, status);
    return length;
}

// The piece of one constituent over its local window, as a single new curve; 1
// no piece, -1 a radius or piece failure.
int32_t constituent_restricted(int32_t constituent, double a, double b, int32_t coefficients,
                               double bound, int32_t* piece) {
    int32_t equation = 0;
    double lower = 0.0, upper = 0.0;
    if (pile::read_int(constituent, "IDEN_EQUA", &equation) != 0 ||
        pile::read_real(constituent, "DEB_PARAU", &lower) != 0 ||
        pile::read_real(constituent, "FIN_PARAU", &upper) != 0)
        return 1;
    double radius = 0.0;
    int32_t st = 0;
    vbrmx0(&equation, &bound, &radius, &st);
    // A radius inside the window would cut it: raise the bound until it lies
    // outside.
    for (int32_t step = 0; st == 0 && a <= radius && radius <= b; ++step) {
        // Ends the search when raising the bound never moves the radius out of the window; a
        // radius equal to a or b still counts as inside.
        if (step > 400)
            return -1;
        bound *= 10.0;
        vbrmx0(&equation, &bound, &radius, &st);
    }
    if (st != 0)
        return -1;
    // The target is the constituent's own parameter interval, so the new piece keeps the same
    // limits however small its window is.
    const std::array<double, 2> window{a, b}, target{lower, upper};
    const int32_t mode = 0, one = 1;
    const double unused = 0.0;
    int32_t result = 0, warning = 0;
    // At most one piece is asked for, in mode 0, which does not read the surface tolerance. The
    // orientation of the constituent is carried over to the piece, so the direction of travel is
    // unchanged.
    vrpcb1(&constituent, window.data(), target.data(), &mode, &unused, &bound, &one, &coefficients,
           &result, &warning, &st);
    if (st != 0)
        return -1;
    // A window that cannot be kept in one piece comes back as warning 3 with status 0, so the
    // status test above does not catch it.
    if (warning == 3 || result == 0)
        return 1;
    eval::Tag tag;
    // The result is a composite curve when the constituent runs over [0, 1] and a list otherwise.
    // The first case is unwrapped through IDEN_ASSO, so that the single curve is read from a list
    // either way.
    int32_t list = result;
    if (read_tag(result, tag) != 0 ||
        (tag.is("SCR") && pile::read_int(result, "IDEN_ASSO", &list) != 0) ||
        pile::read_constituents(list, 1, 1, piece) != 0)
        return 1;
    return 0;
}

// Cuts the curve to [t1, t2]: both bounds are located, the end constituents are rewritten over
// their remaining windows, and those in between are reused as they are. Returns 1 for a failed
// read or a missing piece, 2 for a failed write, 3 for a curve too short to cut, 4 for refused
// bounds and -1 for a failed computation.
int32_t restrict_curve(int32_t curve, double t1, double t2, double eps, int32_t coefficients,
                       int32_t distribution, int32_t* result) {
    Tolerances tol;
    if (tol::read_real("DRRACSPA", &tol.space) != 0 ||
        tol::read_real("DRRACPAR", &tol.joint) != 0 ||
        tol::read_real("DDPARNUL", &tol.parameter) != 0)
        return 1;
    // Starting radius bounds for the two ends. They are passed by value, so raising one inside
    // constituent_restricted does not affect the other.
    double b1 = 1e-7, b2 = 1e-7;
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    int32_t dim = 0, st = 0;
    vrddmg(&curve, &dim, &st);
    if (st != 0)
        return 1;
    const double delta = dim == 2 ? tol.joint : tol.space;
    // The call on the left sets st before the right side reads it, so the order of the two tests
    // matters: a failed length must not be taken for a short curve.
    if (length_of(curve, delta, &st) < delta && st == 0)
        return 3;
    if (st != 0)
        return 1;
    // The code after this assumes the first bound comes first; the negated test also refuses
    // NaN.
    if (!std::isfinite(t1) || !std::isfinite(t2) || !(t2 - t1 >= tol.parameter))
        return 4;
    int32_t k1 = 0, k2 = 0, pos = 0, cod = 0, c1 = 0, c2 = 0, o1 = 0, o2 = 0;
    double u1 = 0.0, u2 = 0.0;
    std::array<double, 2> span{}, lim1{}, lim2{};
    const double minus = -eps;
    // The start is located with eps and the end with -eps, so a bound lying on a joint is not
    // settled the same way at both ends. The calls give the constituent's rank (from 1), the local
    // parameter and the constituent itself.
    spsci3(&curve, &t1, &eps, &k1, &u1, &pos, span.data(), &cod, lim1.data(), &c1, &o1, &st);
    if (st == 0)
        spsci3(&curve, &t2, &minus, &k2, &u2, &pos, span.data(), &cod, lim2.data(), &c2, &o2, &st);
    if (st == 2)
        return 4;
    if (st != 0)
        return -1;
    // The local limits and orientation of a located constituent (a CBL runs
    // forwards).
    const auto read_local = [](int32_t c, double* lo, double* hi, int32_t* o) {
        eval::Tag kind;
        *o = 1;
        return read_tag(c, kind) == 0 && pile::read_real(c, "DEB_PARAU", lo) == 0 &&
               pile::read_real(c, "FIN_PARAU", hi) == 0 &&
               (!kind.is("CRB") || pile::read_int(c, "COD_ORIEN", o) == 0);
    };
    const bool composite = tag.is("SCR");
    if (k1 == k2) {
        double lo = 0.0, hi = 0.0;
        int32_t o = 1;
        if (!read_local(c1, &lo, &hi, &o))
            return 1;
        // On a reversed constituent the local parameter falls as the curve advances, so the two
        // are swapped to keep a below b: u1 = 0.8 and u2 = 0.3 give the window [0.3, 0.8].
        const double a = o == -1 ? u2 : u1, b = o == -1 ? u1 : u2;
        int32_t piece = 0;
        if (const int32_t s = constituent_restricted(c1, a, b, coefficients, b1, &piece); s != 0)
            return s;
        // A plain curve gives back a plain curve, while a composite one stays composite even with
        // a single constituent.
        if (!composite) {
            *result = piece;
        } else {
            const std::vector<double> params = distribution == 0 || distribution == 1
                                                   ? std::vector<double>{0.0, 1.0}
                                                   : std::vector<double>{t1, t2};
            if (write_composite_curve(params, std::array<int32_t, 1>{piece}, result) != 0 ||
                pile::write_int(*result, "COD_REPAR", distribution + 1) != 0)
                return 2;
        }
    } else {
        int32_t list = 0, lpr = 0, n = 0;
        if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
            pile::read_int(curve, "IDEN_LPRM", &lpr) != 0 ||
            pile::read_int(curve, "NBR_CONST", &n) != 0)
            return 1;
        std::vector<int32_t> curves(static_cast<std::size_t>(n));
        // The n constituents have n + 1 joints. Ranks count from 1 and the vectors from 0, so
        // constituent k is curves[k - 1] and runs from joints[k - 1] to joints[k].
        std::vector<double> joints(static_cast<std::size_t>(n + 1));
        if (pile::read_constituents(list, 1, n, curves.data()) != 0 ||
            pile::read_parameters(lpr, 1, n + 1, joints.data()) != 0)
            return 1;
        double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
        int32_t or1 = 1, or2 = 1;
        if (!read_local(c1, &lo1, &hi1, &or1) || !read_local(c2, &lo2, &hi2, &or2))
            return 1;
        int32_t first = 0, last = 0;
        // The first piece runs from u1 to where the constituent is left: its upper limit when it
        // goes forwards, its lower one when reversed. The last piece below mirrors this, from
        // where its constituent is entered to u2.
        if (const int32_t s = constituent_restricted(c1, or1 == 1 ? u1 : lo1, or1 == 1 ? hi1 : u1,
                                                     coefficients, b1, &first);
            s != 0)
            return s;
        if (const int32_t s = constituent_restricted(c2, or2 == 1 ? lo2 : u2, or2 == 1 ? u2 : hi2,
                                                     coefficients, b2, &last);
            s != 0)
            return s;
        const double first_length = length_of(first, delta, &st);
        if (st != 0)
            return 1;
        const double last_length = length_of(last, delta, &st);
        if (st != 0)
            return 1;
        // A piece shorter than the connection tolerance is dropped, its joint
        // becoming the end.
        bool keep_first = first_length >= delta, keep_last = last_length >= delta;
        // With neighbouring constituents there is nothing between the two ends, so dropping both
        // would leave no curve; both are then kept although they are short.
        if (!keep_first && !keep_last && k2 == k1 + 1)
            keep_first = keep_last = true;
        std::vector<int32_t> pieces;
        std::vector<double> params;
        if (keep_first) {
            pieces.push_back(first);
            params.push_back(t1);
        }
        for (int32_t k = k1 + 1; k < k2; ++k)
            pieces.push_back(curves[k - 1]);
        // Adds the joints between the two end constituents. For k1 = 2 and k2 = 5 the pieces are
        // the first, constituents 3 and 4, and the last, and the parameters are t1, joints[2],
        // joints[3], joints[4] and t2: five for four pieces. Without the first piece, t1 goes too
        // and joints[2] becomes the start.
        for (int32_t k = k1; k < k2; ++k)
            params.push_back(joints[k]);
        if (keep_last) {
            pieces.push_back(last);
            params.push_back(t2);
        }
        const int32_t m = static_cast<int32_t>(pieces.size());
        // Distribution 0 spaces the parameters evenly, so 4 pieces give 0, 0.25, 0.5, 0.75 and 1.
        // Distribution 1 spaces them by length, and any other value keeps the parameters of the
        // source curve.
        if (distribution == 0) {
            for (int32_t i = 0; i <= m; ++i)
                params[i] = static_cast<double>(i) / m;
        } else if (distribution == 1) {
            std::vector<double> cumulative{0.0};
            for (int32_t piece : pieces) {
                const double l = length_of(piece, delta, &st);
                if (st != 0)
                    return 1;
                cumulative.push_back(cumulative.back() + l);
            }
            // The negated test stops a zero total and a NaN alike before the division.
            if (!(cumulative.back() > 0.0))
                return -1;
            // The total is the last element and is divided last, so each earlier value is divided
            // by the unchanged total. Lengths 1 and 3 give 0, 0.25 and 1.
            for (double& v : cumulative)
                v /= cumulative.back();
            params = cumulative;
        }
        if (write_composite_curve(params, pieces, result) != 0 ||
            pile::write_int(*result, "COD_REPAR", distribution) != 0)
            return 2;
        // With the source parameters kept, the continuity code of the source list is copied to the
        // new list as well.
        if (distribution == 2) {
            int32_t continuity = 0, new_list = 0;
            if (pile::read_int(list, "COD_CONTI", &continuity) != 0 ||
                pile::read_int(*result, "IDEN_ASSO", &new_list) != 0)
                return 1;
            if (pile::write_int(new_list, "COD_CONTI", continuity) != 0)
                return 2;
        }
    }
    // The finished curve is measured again, as the pieces may add up to less than the connection
    // tolerance.
    if (length_of(*result, delta, &st) < delta || st != 0)
        return -1;
    return 0;
}

// Finds the constituents that hold t1 and t2, cuts the curve through slmscb unless they are the
// first and the last, and hands the outcome to mrepex. A failure before that last step gives 500;
// otherwise the status is the one mrepex returns.
int32_t support_piece(int32_t curve, double t1, double t2, int32_t* result) {
    double ptol = 0.0, stol = 0.0;
    int32_t lpr = 0, n = 0, k1 = 0, k2 = 0, st = 0;
    if (tol::read_real("DDPARNUL", &ptol) != 0 || tol::read_real("DDSPANUL", &stol) != 0 ||
        pile::read_int(curve, "IDEN_LPRM", &lpr) != 0 ||
        pile::read_int(curve, "NBR_CONST", &n) != 0)
        return 500;
    const double minus = -ptol;
    splpin(&lpr, &t1, &ptol, &k1, &st);
    if (st == 1)
        return 500;
    splpin(&lpr, &t2, &minus, &k2, &st);
    if (st == 1)
        return 500;
    int32_t piece = curve;
    if (k1 != 1 || k2 != n) {
        int32_t order = 0;
        if (tol::read_integer("ACORDMAX", &order) != 0)
            return 500;
        const std::array<double, 2> window{t1, t2};
        // Distribution 2 keeps the parameters of the source curve, so the cut curve still runs
        // from t1 to t2, or from the nearest joint where a short end piece was dropped.
        const int32_t keep = 2;
        slmscb(&curve, window.data(), &stol, &order, &keep, &piece, &st);
        if (st > 0)
            return 500;
    }
    mrepex(&piece, result, &st);
    return st;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

// Callable form of restrict_curve, also used by support_piece. The body runs under guard_status
// because the vectors inside can throw when memory runs out, and an exception must not cross the C
// interface.
void slmscb(const int32_t* curve, const double* window, const double* tolerance,
            const int32_t* coefficients, const int32_t* distribution, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("SLMSCB", status, 1, [&] {
        const db::RoutineTrace trace("SLMSCB");
        *status = 0;
        *status = restrict_curve(*curve, window[0], window[1], *tolerance, *coefficients,
                                 *distribution, result);
        db::report_failure("SLMSCB", *status);
    });
}

// Callable form of constituent_piece; constituent_restricted goes through it as well, so a failure
// there is also reported under this name. Unlike its two neighbours it opens no trace.
void vrpcb1(const int32_t* curve, const double* window, const double* target, const int32_t* mode,
            const double* surface_tolerance, const double* bound, const int32_t* max_pieces,
            const int32_t* coefficients, int32_t* result, int32_t* warning, int32_t* status) {
    qrk::rt::guard_status("VRPCB1", status, 1, [&] {
        *status = 0;
        *status = constituent_piece(*curve, window, target, *mode, *surface_tolerance, *bound,
                                    *max_pieces, *coefficients, result, warning);
        db::report_failure("VRPCB1", *status);
    });
}

// Callable form of support_piece, with the two bounds passed as separate arguments and not as a
// window.
void shc32d(const int32_t* curve, const double* t1, const double* t2, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("SHC32D", status, 1, [&] {
        const db::RoutineTrace trace("SHC32D");
        *status = 0;
        *status = support_piece(*curve, *t1, *t2, result);
        db::report_failure("SHC32D", *status);
    });
}
}
