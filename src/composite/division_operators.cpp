// Division operators on curves and patches.
#include "composite/division_operators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "composite/composite_restriction.h"
#include "composite/surface_restriction.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/marks.h"
#include "pile/mnemonics.h"
#include "pile/pile_to_db.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::composite {
namespace {

using eval::carries_error;
using eval::error_result;

// Error code used when the curve's range cannot be read or when the entity has no usable pile
// form.
constexpr int32_t read_or_conversion = 2;
// Equal to the code the entry barrier gives for a stopped exception, so a caller cannot tell a
// failed connection step from an exception by the code alone.
constexpr int32_t other_failure = 15000;

// The 6 is the length of the name handed to w9serr, so a routine name passed here must have
// exactly six characters, as SCXRDD, SCXRDI, SLMSCB and SLMSCA do.
int32_t translated(const char* routine, int32_t status) {
    return w9serr(routine, &status, 6);
}

// The VLBXX mark of one division, released on every exit.
class CutMark {
  public:
    CutMark() {
        int32_t status = 0;
        vlbxx1(&status);
    }
    // A copy would release the same mark a second time on its destruction.
    CutMark(const CutMark&) = delete;
    CutMark& operator=(const CutMark&) = delete;
    ~CutMark() {
        int32_t status = 0;
        vlbxx2(&status);
    }
};

// The box's corners: dimension and the two corners as given; false when it carries an error.
bool read_box(int32_t box, int32_t* dim, std::array<double, 3>* first,
              std::array<double, 3>* second) {
    // The label is tested before the read, for an error or a wrong type, and again after it,
    // because a failure of the read itself shows up as an error on the box.
    if (carries_error(box) || wdntypc(box) != db::KTDCBX)
        return false;
    wdrcbx(&box, dim, first->data(), second->data());
    return !carries_error(box);
}

// The curve's parameter range: an aggregate's first and last parameters, an oriented curve's
// limits.
bool curve_range(int32_t curve, double* first, double* last) {
    // The two stored limits of an oriented curve are sorted, so callers can rely on first <= last
    // whatever their order in the database. An aggregate takes the other road, through its
    // parameter label.
    if (wdntypc(curve) == db::KTDOCV) {
        std::array<double, 2> range{};
        const int32_t start = 1, count = 2, attr = db::W_ARR_U_BOX;
        wrdaat(&curve, &attr, &start, &count, range.data());
        *first = std::min(range[0], range[1]);
        *last = std::max(range[0], range[1]);
        return !carries_error(curve);
    }
    return eval::parameter_range(curve, db::W_LBL_U_PARA, first, last);
}

// The piece of a converted pile entity back in the database, with the cutting's warning.
int32_t piece_back(int32_t pile_piece, int32_t warning) {
    // A positive code replaces the piece by an error label. Otherwise a non-zero warning is
    // attached to the piece, which is still returned as a result.
    const int32_t piece = wzltot(&pile_piece);
    if (const int32_t code = wdnerrc(piece); code > 0)
        return error_result(code);
    if (warning != 0)
        wdwerrc(piece, warning);
    return piece;
}

// The cheap tests on the box come first, then the range test, and only then the mark, the
// conversion and the cut. The option test follows the conversion, so a curve that cannot be
// converted gives 2 even when an option set is present.
int32_t divide_curve(int32_t curve, int32_t box, int32_t options) {
    int32_t dim = 0;
    std::array<double, 3> c1{}, c2{};
    if (!read_box(box, &dim, &c1, &c2))
        return error_result(102);
    if (dim != 1)
        return error_result(1022);
    double ddparnul = 0.0;
    if (const int32_t st = tol::read_real("DDPARNUL", &ddparnul); st != 0)
        return error_result(translated("SCXRDD", st));
    // Equality passes: a box exactly DDPARNUL wide is still cut.
    if (ddparnul > std::fabs(c2[0] - c1[0]))
        return error_result(1013);
    // Sorting makes the corner order irrelevant: corners 5 and 2 give the window [2, 5].
    const std::array<double, 2> window{std::min(c1[0], c2[0]), std::max(c1[0], c2[0])};
    double p1 = 0.0, pn = 0.0;
    if (!curve_range(curve, &p1, &pn))
        return error_result(read_or_conversion);
    // Both ends are tested against the range widened by DDPARNUL. With a range [0, 10] and a
    // tolerance of 0.001, a window from -0.0005 to 4 is accepted and one from -0.002 to 4 gives
    // 1200. The window is not clamped afterwards; slmscb receives it as it stands, together with
    // the tolerance.
    if (!rt::inside(window[0], p1 - ddparnul, pn + ddparnul) ||
        !rt::inside(window[1], p1 - ddparnul, pn + ddparnul))
        return error_result(1200);
    // Declared before the conversion so that the mark covers it, the cut and the way back to the
    // database: the return expression is evaluated before the destructor releases the mark.
    const CutMark mark;
    int32_t converted = curve;
    const int32_t pile_curve = wlzall(&converted);
    if (pile_curve == 0 || carries_error(converted))
        return error_result(read_or_conversion);
    if (options != 0)
        return error_result(1500);
    int32_t order = 0;
    if (const int32_t st = tol::read_integer("ACORDMAX", &order); st != 0)
        return error_result(translated("SCXRDI", st));
    // Distribution 2 keeps the curve's own parameters.
    const int32_t distribution = 2;
    int32_t piece = 0, status = 0;
    slmscb(&pile_curve, window.data(), &ddparnul, &order, &distribution, &piece, &status);
    int32_t warning = 0;
    // The sign decides: a positive status ends the division with an error label, while a negative
    // one becomes a warning and the piece is kept.
    if (status > 0)
        return error_result(translated("SLMSCB", status));
    if (status < 0)
        warning = translated("SLMSCB", status);
    return piece_back(piece, warning);
}

// Same course as divide_curve with two directions, two orders and no range read.
int32_t divide_patch(int32_t patch, int32_t box, int32_t options) {
    int32_t dim = 0;
    std::array<double, 3> c1{}, c2{};
    if (!read_box(box, &dim, &c1, &c2))
        return error_result(102);
    if (dim != 2)
        return error_result(1022);
    double ddparnul = 0.0;
    if (const int32_t st = tol::read_real("DDPARNUL", &ddparnul); st != 0)
        return error_result(translated("SCXRDD", st));
    // One thin side is enough to refuse the box, even if the other is wide.
    if (ddparnul > std::fabs(c2[0] - c1[0]) || ddparnul > std::fabs(c2[1] - c1[1]))
        return error_result(1013);
    // Laid out as u min, u max, v min, v max: corners (4, 1) and (0, 3) give {0, 4, 1, 3}.
    const std::array<double, 4> window{std::min(c1[0], c2[0]), std::max(c1[0], c2[0]),
                                       std::min(c1[1], c2[1]), std::max(c1[1], c2[1])};
    const CutMark mark;
    int32_t converted = patch;
    const int32_t pile_patch = wlzall(&converted);
    if (pile_patch == 0 || carries_error(converted))
        return error_result(read_or_conversion);
    if (options != 0)
        return error_result(1500);
    int32_t order_u = 0, order_v = 0;
    if (const int32_t st = tol::read_integer("AKORDMXU", &order_u); st != 0)
        return error_result(translated("SCXRDI", st));
    if (const int32_t st = tol::read_integer("AKORDMXV", &order_v); st != 0)
        return error_result(translated("SCXRDI", st));
    const int32_t space = 3;
    int32_t piece = 0, status = 0;
    slmsca(&pile_patch, window.data(), &ddparnul, &space, &order_u, &order_v, &piece, &status);
    int32_t warning = 0;
    if (status > 0)
        return error_result(translated("SLMSCA", status));
    if (status < 0)
        warning = translated("SLMSCA", status);
    return piece_back(piece, warning);
}

// Dispatches through the exported entries instead of calling divide_curve or divide_patch
// directly, so an exception is stopped and reported under the name of the inner operator and
// arrives here as an ordinary error label.
int32_t divide(int32_t entity, int32_t box, int32_t options) {
    int32_t result = 0;
    if (eval::has_one_of_types(entity, {db::KTDOCV, db::KTDACV}))
        result = w1pdi1(&entity, &box, &options);
    else if (eval::has_one_of_types(entity, {db::KTDOPA, db::KTDAPA}))
        result = w1pdi2(&entity, &box, &options);
    else
        return error_result(101);
    if (const int32_t code = wdnerrc(result); code > 0)
        return error_result(code);
    return result;
}

// Carries the connections of the divided curve over to its piece on [a, b].
int32_t carry_connections(int32_t curve, int32_t piece, double a, double b, double ddparnul) {
    // Works in two passes. The first finds the elements the curve lies on and joins the piece to
    // each of them through the matching part of the curve's image. The second takes the elements
    // lying on the curve and joins them to the piece through their points.
    std::vector<int32_t> supports;
    if (!eval::listed_distinct_labels(wdncnxel(&curve), &supports))
        return other_failure;
    for (int32_t support : supports) {
        std::vector<int32_t> images;
        if (!eval::listed_labels(wdncnxeq(&curve, &support), &images))
            return other_failure;
        for (int32_t s : images) {
            double s1 = 0.0, sn = 0.0;
            if (!curve_range(s, &s1, &sn))
                return other_failure;
            // Keeps only images sharing at least DDPARNUL with [a, b]. For [2, 5] and a tolerance
            // of 0.001, an image on [5, 8] merely touches the end and is skipped.
            if (!(s1 <= b - ddparnul && a + ddparnul <= sn))
                continue;
            int32_t joined = s;
            // An image overshooting the window by no more than DDPARNUL is used whole; a longer
            // one is clipped, so [0, 10] against [2, 5] is cut on [2, 5]. The overlap test above
            // keeps the clipped interval, rounding apart, from being thinner than DDPARNUL, which
            // the division would refuse with 1013.
            if (s1 < a - ddparnul || b + ddparnul < sn) {
                const int32_t one = 1;
                const double lo = std::max(s1, a), hi = std::min(sn, b);
                const int32_t code = db::W_CST_GLOBAL;
                const int32_t box = wdlcbx(&one, &lo, &hi, &code);
                const int32_t none = 0;
                // Calls wapdiv and not wapdivf, so the recursion stops here: the image's own
                // connections are not carried over.
                joined = wapdiv(&s, &box, &none);
                if (carries_error(box) || carries_error(joined))
                    return other_failure;
            }
            if (carries_error(wdwparco(&piece, &joined, &support)))
                return other_failure;
        }
    }
    // The roles are now reversed: the curve is the support, and the images are points whose first
    // coordinate is a parameter on it.
    std::vector<int32_t> elements;
    if (!eval::listed_distinct_labels(wdncnxsu(&curve), &elements))
        return other_failure;
    for (int32_t element : elements) {
        std::vector<int32_t> points;
        if (!eval::listed_labels(wdncnxeq(&element, &curve), &points))
            return other_failure;
        for (int32_t p : points) {
            int32_t dim = 0;
            std::array<double, 3> x{};
            wdrcoo(&p, &dim, x.data());
            if (carries_error(p) || dim < 1)
                return other_failure;
            // With [2, 5] and a tolerance of 0.001, a point at 5.0005 is kept and one at 5.002 is
            // skipped.
            if (!(a - x[0] <= ddparnul && x[0] - b <= ddparnul))
                continue;
            int32_t image = p;
            // A kept point just outside is replaced by a new one-dimensional point on the nearer
            // end, 5.0005 becoming 5. A point inside is connected under its own label.
            if (x[0] < a || x[0] > b) {
                const int32_t one = 1;
                const double end = x[0] < a ? a : b;
                image = wdlcoo(&one, &end);
                if (carries_error(image))
                    return other_failure;
            }
            if (carries_error(wdwparco(&element, &image, &piece)))
                return other_failure;
        }
    }
    return 0;
}

// Divides through wapdiv first, then repairs the connections. Oriented curves and patches, which
// wapdiv would take, are refused here.
int32_t divide_fog(int32_t entity, int32_t box, int32_t options) {
    double ddparnul = 0.0;
    if (tol::read_real("DDPARNUL", &ddparnul) != 0)
        return error_result(other_failure);
    if (carries_error(entity) || !eval::has_one_of_types(entity, {db::KTDACV, db::KTDAPA}))
        return error_result(101);
    const int32_t piece = wapdiv(&entity, &box, &options);
    if (const int32_t code = wdnerrc(piece); code > 0)
        return error_result(code);
    // A patch is finished at this point; connections are carried over for curves only.
    if (wdntypc(entity) == db::KTDAPA)
        return piece;
    // wapdiv returns the piece alone, so the box is read again for its ends. Its dimension is
    // known to be 1, since the cut has succeeded.
    int32_t dim = 0;
    std::array<double, 3> c1{}, c2{};
    if (!read_box(box, &dim, &c1, &c2))
        return error_result(102);
    const double a = std::min(c1[0], c2[0]), b = std::max(c1[0], c2[0]);
    if (const int32_t code = carry_connections(entity, piece, a, b, ddparnul); code != 0)
        return error_result(code);
    return piece;
}

} // namespace
} // namespace qrk::composite

extern "C" int32_t wapdiv(const int32_t* entity, const int32_t* box, const int32_t* options) {
    return qrk::rt::guard_label(
        "WAPDIV", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            qrk::eval::OperatorRoad road({.mark = "WAPDIV", .report = "WAPDIV"});
            return road.finish(qrk::composite::divide(*entity, *box, *options));
        });
}

extern "C" int32_t w1pdi1(const int32_t* curve, const int32_t* box, const int32_t* options) {
    return qrk::rt::guard_label(
        "W1PDI1", 15000, [] { return qrk::eval::error_result(15000); },
        [&] { return qrk::composite::divide_curve(*curve, *box, *options); });
}

extern "C" int32_t w1pdi2(const int32_t* patch, const int32_t* box, const int32_t* options) {
    return qrk::rt::guard_label(
        "W1PDI2", 15000, [] { return qrk::eval::error_result(15000); },
        [&] { return qrk::composite::divide_patch(*patch, *box, *options); });
}

extern "C" int32_t wapdivf(const int32_t* entity, const int32_t* box, const int32_t* options) {
    // No operator road is opened at this level: each inner wapdiv opens and finishes its own,
    // while the connection reads and writes run outside them.
    return qrk::rt::guard_label(
        "WAPDIVF", 15000, [] { return qrk::eval::error_result(15000); },
        [&] { return qrk::composite::divide_fog(*entity, *box, *options); });
}
