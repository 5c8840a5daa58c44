// Flatness, straightness, circle and shape operators.
#include "analysis/shape_operators.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "analysis/circle_recognition.h"
#include "analysis/line_recognition.h"
#include "analysis/planarity.h"
#include "composite/circle_tolerance.h"
#include "composite/continuity_order.h"
#include "composite/surface_planarity.h"
#include "eval/arc_length.h"
#include "eval/flush.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/mnemonics.h"
#include "pile/pile_to_db.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/shape_records.h"
#include "platform/math/shape_kernels.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Catch-all code, used where a called routine fails without a more exact meaning.
constexpr int32_t other_failure = 15000;
constexpr int32_t wrong_dimension = 1022;
constexpr int32_t degenerate_line = 1031;
constexpr int32_t null_size = 1032;
constexpr int32_t write_failure = 10001;
constexpr int32_t read_failure = 10002;
// Negative codes are warnings. They are set on a result list that still carries its answer, and
// the callers here treat only a status above 0 as a failure.
constexpr int32_t straight_warning = -11114;
constexpr int32_t off_curve_warning = -11113;
constexpr int32_t folded = 1033;
constexpr int32_t not_continuous = 1027;
constexpr int32_t bad_options = 1500;
constexpr int32_t bad_shape = 1501;
constexpr int32_t bad_surface_shape = 1502;
constexpr int32_t shape_operator = 60100;

// Types taken by the separate tests. The combined evaluation accepts fewer: it leaves out the
// limited curve and the limited patch.
constexpr std::initializer_list<int32_t> curve_types = {db::KTDLCV, db::KTDOCV, db::KTDACV};
constexpr std::initializer_list<int32_t> surface_types = {db::KTDLPA, db::KTDOPA, db::KTDAPA,
                                                          db::KTCSHL};

// The code and value list; the warning, when non-zero, set on it.
int32_t result_list(int32_t code, double value, int32_t warning) {
    // Item 1 is the integer code, which code_of reads back, and item 2 the deviation. Callers pass
    // -1.0 when no deviation goes with the answer, as for a recorded shape or a negative result.
    const int32_t one = 1, two = 2;
    const std::array<int32_t, 2> items{wdlint(&one, &code), wdlflt(&one, &value)};
    if (wdntypc(items[0]) != db::KTDINT || wdntypc(items[1]) != db::KTDFLT)
        return eval::error_result(write_failure);
    const int32_t list = wdlrmu(&two, items.data());
    if (wdntypc(list) != db::KTDRMU)
        return eval::error_result(write_failure);
    if (warning != 0)
        wdwerrc(list, warning);
    return list;
}

// The mark and conversion every test runs under: the mark is released and the caches flushed
// on every return after it was pushed; the conversion memo is always freed.
class TestFrame {
  public:
    // Remembers whether the mark was pushed, so that the destructor does not release one that this
    // frame does not own.
    TestFrame() {
        int32_t st = 0;
        blbzz1(&st);
        marked_ = st == 0;
    }
    // A copy would release the same mark a second time.
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;
    ~TestFrame() {
        // Pile labels obtained under the frame must not be used once it has gone. The tests return
        // database lists or error labels, which do not depend on the mark.
        if (marked_) {
            int32_t st = 0;
            blbzz2(&st);
            sidini(&st);
        }
        wzclos();
    }
    bool marked() const { return marked_; }

  private:
    bool marked_ = false;
};

// The pile form of the input; 0 when the conversion failed.
int32_t converted(int32_t label) {
    // A null pile and an error left on the label both count as a failed conversion, so the error
    // is looked up on the same variable that was passed to wlzall.
    int32_t copy = label;
    const int32_t pile = wlzall(&copy);
    return pile == 0 || eval::carries_error(copy) ? 0 : pile;
}

// The dimension of the pile entity; 0 with the error code on failure.
int32_t dimension_of(int32_t pile, int32_t* error) {
    int32_t d = 0, st = 0;
    vrddmg(&pile, &d, &st);
    // Statuses 1 and 3 are reported as a wrong dimension, other non-zero ones as a general
    // failure. As 0 is also the returned value on failure, callers look at the error code.
    if (st == 1 || st == 3) {
        *error = wrong_dimension;
        return 0;
    }
    if (st != 0) {
        *error = other_failure;
        return 0;
    }
    return d;
}

// Under a pushed mark, the tolerance of the test; false when either failed.
bool marked_with_tolerance(const TestFrame& frame, std::string_view key, double* tol) {
    // The tolerance is not read when the mark could not be pushed.
    return frame.marked() && tol::read_real(key, tol) == 0;
}

// The pile form of the input and its dimension; 0, or the error code.
int32_t pile_dimension(int32_t label, int32_t* pile, int32_t* dim) {
    *pile = converted(label);
    // On this path the dimension is left untouched; callers must test the returned code before
    // using either output.
    if (*pile == 0)
        return other_failure;
    int32_t error = 0;
    *dim = dimension_of(*pile, &error);
    return error;
}

// The refusals before a curve test starts: an unreadable label, then one of another type.
std::optional<int32_t> curve_refusal(int32_t label) {
    // Readability comes first, so a label in error is reported as a read failure and not as a
    // wrong type.
    if (eval::carries_error(label))
        return eval::error_result(read_failure);
    if (!eval::has_one_of_types(label, curve_types))
        return eval::error_result(101);
    return std::nullopt;
}

// Answers from the shape already recorded on the label when there is one. Otherwise it converts
// the entity to its pile form, measures it with splacr or splasr, and records the outcome on the
// label, so that a later call can take the short way.
int32_t flatness(int32_t label) {
    if (eval::carries_error(label))
        return eval::error_result(read_failure);
    const bool curve = eval::has_one_of_types(label, curve_types);
    if (!curve && !eval::has_one_of_types(label, surface_types))
        return eval::error_result(101);
    const TestFrame frame;
    double tol = 0.0;
    // Curves and surfaces are each judged by a tolerance of their own.
    if (!marked_with_tolerance(frame, curve ? "ACSPACRB" : "AKSPACAR", &tol))
        return eval::error_result(other_failure);
    // A curve's planarity is recorded as its support, a surface's as its shape, hence the two
    // queries here and the two writers below.
    const int32_t recorded = curve ? wdnsps(&label) : wdnshp(&label);
    if (recorded == db::W_CST_PLANE || recorded == db::W_CST_NOPLAN) {
        // The record distinguishes "not planar" from "not yet known", but the caller gets the null
        // code for a shape that was not found.
        const int32_t code = recorded == db::W_CST_PLANE ? db::W_CST_PLANE : db::W_CST_NULL;
        const bool line = wdnshp(&label) == db::W_CST_LINE;
        return result_list(code, -1.0, line ? straight_warning : 0);
    }
    int32_t pile = 0, dim = 0;
    if (const int32_t error = pile_dimension(label, &pile, &dim); error != 0)
        return eval::error_result(error);
    // A 2D curve ends here with code 1022, which shape_evaluation relies on to recognise it.
    if (dim != 3)
        return eval::error_result(wrong_dimension);
    int32_t planar = 0, st = 0;
    std::array<double, 3> centroid{};
    std::array<double, 9> axes{};
    std::array<double, 6> box{};
    double deviation = 0.0;
    bool straight = false;
    if (curve) {
        splacr(&pile, &tol, &dim, &planar, centroid.data(), axes.data(), box.data(), &deviation,
               &st);
        // Status -12 comes with planar set to true, so a straight curve goes on to have its plane
        // recorded and gets only a warning on the result.
        straight = st == -12;
        if (st == 13)
            return eval::error_result(null_size);
    } else {
        splasr(&pile, &tol, &dim, &planar, centroid.data(), axes.data(), box.data(), &deviation,
               &st);
        // For surfaces the straight case is the positive status 12 and stops the test, unlike the
        // -12 of curves.
        if (st == 12)
            return eval::error_result(degenerate_line);
        if (st == 13)
            return eval::error_result(null_size);
    }
    // Comes after the statuses with a code of their own, and lets -12 through.
    if (st > 0)
        return eval::error_result(other_failure);
    // The negative outcome is recorded too, which spares a later call the measurement.
    if (planar == 0) {
        const int32_t none = db::W_CST_NOPLAN;
        if (curve)
            wdwsps(&label, &none);
        else
            wdwshp(&label, &none);
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
        return result_list(db::W_CST_NULL, -1.0, 0);
    }
    // The axes are stored column by column, so the third one, the normal of the mean plane, starts
    // at real 6. With the centroid it defines the recorded plane.
    wdwple(&label, centroid.data(), axes.data() + 6);
    const int32_t three = 3, inertia = db::W_CST_INERTI, conbox = db::W_LBL_CONBOX;
    const int32_t system = wdlaxs(&three, centroid.data(), axes.data());
    // The box holds its three minima first and its three maxima from real 3, both in the principal
    // frame.
    const int32_t inertia_box = wdlcbx(&three, box.data(), box.data() + 3, &inertia);
    if (wdntypc(system) != db::KTDAXS || wdntypc(inertia_box) != db::KTDCBX)
        return eval::error_result(write_failure);
    wuiatt(&label, &conbox, &inertia_box);
    if (eval::carries_error(label))
        return eval::error_result(write_failure);
    // The label itself is left with code 0; the warning for a straight curve goes on the result
    // list instead.
    wdwerrc(label, 0);
    return result_list(db::W_CST_PLANE, deviation, straight ? straight_warning : 0);
}

// The coordinates of a pile point (PNT); false when they cannot be read.
bool point_coordinates(int32_t point, std::array<double, 3>* x) {
    // Goes through the point's equation to reach its coordinates. Exactly three are required, so a
    // 2D point gives false; the one caller asks for 3D curves only.
    int32_t equation = 0, d = 0, st = 0;
    if (pile::read_int(point, "IDEN_EQUA", &equation) != 0)
        return false;
    st = pile::read_coordinates(equation, 3, &d, x->data());
    return st == 0 && d == 3;
}

// Follows the same course as flatness: the record first, then the measurement by sreccr, then the
// line written on the label. A negative outcome is returned without being recorded.
int32_t straightness(int32_t label) {
    if (const auto refused = curve_refusal(label))
        return *refused;
    const TestFrame frame;
    double tol = 0.0;
    if (!marked_with_tolerance(frame, "ACSPACRB", &tol))
        return eval::error_result(other_failure);
    // Only a recorded line gives an early answer; with any other recorded shape the curve is
    // measured.
    if (wdnshp(&label) == db::W_CST_LINE)
        return result_list(db::W_CST_LINE, -1.0, 0);
    int32_t pile = 0, dim = 0;
    if (const int32_t error = pile_dimension(label, &pile, &dim); error != 0)
        return eval::error_result(error);
    if (dim != 2 && dim != 3)
        return eval::error_result(wrong_dimension);
    // Asked before the line is written, so that a plane already recorded is kept rather than
    // replaced by the arbitrary one chosen below.
    const bool plane_known = dim == 3 && wdnsps(&label) == db::W_CST_PLANE;
    int32_t line = 0, st = 0;
    std::array<int32_t, 2> points{};
    double deviation = 0.0;
    sreccr(&pile, &tol, &dim, &line, points.data(), &deviation, &st);
    if (st == 13)
        return eval::error_result(null_size);
    if (st > 0)
        return eval::error_result(other_failure);
    // A negative status does not stop the test: it becomes the same warning whether or not the
    // curve turns out to be a line.
    const int32_t warning = st < 0 ? off_curve_warning : 0;
    if (line == 0)
        return result_list(db::W_CST_NULL, -1.0, warning);
    // The end points exist as pile entities, while the label's record needs database points, so
    // both are converted and checked before anything is written.
    const int32_t first = wzltot(&points[0]);
    const int32_t second = wzltot(&points[1]);
    if (wdntypc(first) != db::KTDXYZ || wdntypc(second) != db::KTDXYZ)
        return eval::error_result(other_failure);
    wdwlin(&label, &first, &second);
    if (eval::carries_error(label))
        return eval::error_result(write_failure);
    // A line in space lies in infinitely many planes. When none is recorded, one of them is
    // chosen, so that the planarity of the curve is known from now on.
    if (dim == 3 && !plane_known) {
        std::array<double, 3> a{}, b{};
        if (!point_coordinates(points[0], &a) || !point_coordinates(points[1], &b))
            return eval::error_result(read_failure);
        double ddspanul = 0.0;
        if (tol::read_real("DDSPANUL", &ddspanul) != 0)
            return eval::error_result(other_failure);
        // From the second end point to the first. For a = (0, 0, 0) and b = (2, 0, 0) it is (-2,
        // 0, 0); the sign does not matter for a plane containing the line.
        const std::array<double, 3> direction{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        std::array<double, 9> basis{};
        scbase(direction.data(), &ddspanul, basis.data(), &st);
        if (st != 0)
            return eval::error_result(other_failure);
        // The plane passes through the first end point and takes the first three reals of the
        // basis as its normal.
        wdwple(&label, a.data(), basis.data());
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
    }
    return result_list(db::W_CST_LINE, deviation, warning);
}

// Derives a circle tolerance from the curve, passes any plane already recorded to scircr, and
// writes on the label what was learnt: the circle, and the plane or its absence where that was
// still open.
int32_t circle_test(int32_t label) {
    if (const auto refused = curve_refusal(label))
        return *refused;
    const TestFrame frame;
    double acspacrb = 0.0;
    if (!marked_with_tolerance(frame, "ACSPACRB", &acspacrb))
        return eval::error_result(other_failure);
    const int32_t pile = converted(label);
    if (pile == 0)
        return eval::error_result(other_failure);
    const double precision = 0.001;
    double epscir = 0.0, length = 0.0, error = 0.0;
    int32_t st = 0, measured = 0;
    scirto(&pile, &precision, &epscir, &st);
    // Status 10 means a curve of null size and has a code of its own; the test for other positive
    // statuses must come after it.
    if (st == 10)
        return eval::error_result(null_size);
    if (st > 0)
        return eval::error_result(other_failure);
    vlnmg0(&pile, &acspacrb, &length, &error, &measured, &st);
    if (st != 0)
        return eval::error_result(other_failure);
    // The second tolerance is capped at 1 and at a hundredth of the length, but is not less than
    // the curve tolerance. With epscir 0.5, length 20 and acspacrb 0.001 it is 0.2; with length
    // 0.05 the cap gives 0.0005, which is raised to 0.001.
    const std::array<double, 2> tols{acspacrb,
                                     std::max(std::min({epscir, 1.0, 0.01 * length}), acspacrb)};
    // Reached after the size has been checked, so a curve of null size is refused even if its
    // record says circle.
    if (wdnshp(&label) == db::W_CST_CIRCLE)
        return result_list(db::W_CST_CIRCLE, -1.0, 0);
    int32_t error_code = 0;
    const int32_t dim = dimension_of(pile, &error_code);
    if (error_code != 0)
        return eval::error_result(error_code);
    if (dim != 2 && dim != 3)
        return eval::error_result(wrong_dimension);
    int32_t known = 0;
    std::array<double, 3> plane_point{}, plane_normal{};
    int32_t support = -1;
    // Only a space curve has a plane to ask about. In 2D the support stays -1 and known stays 0,
    // and the plane arrays are passed as zeros.
    if (dim == 3) {
        support = wdnsps(&label);
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
        if (support == db::W_CST_PLANE) {
            // Logical true is -1 for these routines. The recorded plane then goes in with the
            // call, and it is not written again afterwards.
            known = -1;
            wdrple(&label, plane_point.data(), plane_normal.data());
            if (eval::carries_error(label))
                return eval::error_result(write_failure);
        }
    }
    int32_t circle = 0, planar = 0;
    std::array<double, 3> centre{}, normal{};
    std::array<int32_t, 2> points{};
    double theta = 0.0, radius = 0.0, deviation = 0.0;
    scircr(&pile, tols.data(), &dim, &known, plane_point.data(), plane_normal.data(), &circle,
           &planar, centre.data(), normal.data(), points.data(), &theta, &radius, &deviation, &st);
    // Statuses 13 and 14 have codes of their own and are tested before the general failure.
    if (st == 13)
        return eval::error_result(null_size);
    if (st == 14)
        return eval::error_result(folded);
    if (st > 0)
        return eval::error_result(other_failure);
    // A straight curve stops the recognition before its plane is decided: nothing is known.
    if (st == -12)
        return result_list(db::W_CST_NULL, -1.0, 0);
    if (circle != 0) {
        const int32_t first = wzltot(&points[0]);
        const int32_t second = wzltot(&points[1]);
        if (wdntypc(first) != db::KTDXYZ || wdntypc(second) != db::KTDXYZ)
            return eval::error_result(other_failure);
        // In space a circle is placed by its centre and the normal of its plane, in 2D by its
        // centre alone.
        const int32_t place =
            dim == 3 ? wdlpax(&dim, centre.data(), normal.data()) : wdlcoo(&dim, centre.data());
        if (eval::carries_error(place))
            return eval::error_result(write_failure);
        wdwcir(&label, &place, &first, &second, &radius, &theta);
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
    }
    // The plane is recorded even when the curve is not a circle, since its planarity was settled
    // on the way; a plane known beforehand is left alone.
    if (dim == 3 && planar != 0 && known == 0) {
        wdwple(&label, centre.data(), normal.data());
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
    } else if (dim == 3 && planar == 0 && support == -1) {
        // Written only where no support was recorded, so an existing entry is not overwritten.
        const int32_t none = db::W_CST_NOPLAN;
        wdwsps(&label, &none);
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
    }
    return circle != 0 ? result_list(db::W_CST_CIRCLE, deviation, 0)
                       : result_list(db::W_CST_NULL, -1.0, 0);
}

// The continuity order check with "ORDER" = order, under a mark of its own so that its pile
// records and conversion go when it returns.
int32_t order_check(int32_t curve, int32_t order) {
    // The order goes in through an option set, which is filled and closed before the check
    // receives it. Callers judge the returned label by its error code: 0 for continuity met,
    // negative for not met, positive for a failure.
    int32_t set = 0;
    wdopar(&set);
    const std::string_view key = "ORDER";
    wdwpai(&set, key.data(), &order, static_cast<int>(key.size()));
    wdxpar(&set);
    const TestFrame frame;
    if (!frame.marked())
        return eval::error_result(other_failure);
    return wscnhc(&curve, &set);
}

// The code of a test's result list; false when it cannot be read.
bool code_of(int32_t result, int32_t* code) {
    // The code is the first item of the list, as result_list puts it there.
    const int32_t codes = wdnlisc(result, 1);
    if (wdntypc(codes) != db::KTDINT)
        return false;
    const int32_t start = 1, one = 1;
    wdrint(&codes, &start, &one, code);
    return !eval::carries_error(codes);
}

// The requested shape from the option set: 1026 without one; an error code otherwise.
int32_t requested_shape(int32_t set, bool surface, int32_t* requested) {
    constexpr std::size_t value_len = 32;
    std::array<char, value_len> value{};
    // Filled with blanks, so that a call without an option set looks the same as a blank value
    // below.
    value.fill(' ');
    if (set != 0) {
        if (eval::check_option_set(set, shape_operator) != 0 || eval::carries_error(set))
            return bad_options;
        int32_t found = 0;
        const std::string_view key = "SHAPE";
        wdrpac(&set, key.data(), &found, value.data(), static_cast<int>(key.size()),
               static_cast<int>(value_len));
        if (eval::carries_error(set))
            return read_failure;
        // An option set that does not give SHAPE is refused; leaving the choice open is done by
        // passing no set.
        if (found != 1)
            return bad_options;
    }
    const std::string_view v(value.data(), value.size());
    const auto is = [&](std::string_view name) {
        // The name must be followed by nothing but blanks: "LINE" padded to 32 characters matches,
        // "LINES" does not.
        return v.substr(0, name.size()) == name &&
               v.find_first_not_of(' ', name.size()) == std::string_view::npos;
    };
    const bool blank = v.find_first_not_of(' ') == std::string_view::npos;
    *requested = db::W_CST_FULL;
    // Without a set the request stays W_CST_FULL, which makes each stage that suits the entity
    // eligible.
    if (set != 0) {
        if (is("PLANE"))
            *requested = db::W_CST_PLANE;
        else if (is("LINE"))
            *requested = db::W_CST_LINE;
        else if (is("CIRCLE"))
            *requested = db::W_CST_CIRCLE;
        else
            return bad_shape;
    }
    // A surface can be asked for PLANE or for nothing in particular; LINE and CIRCLE are valid
    // names but are refused for it.
    if (surface && !blank && !is("PLANE"))
        return bad_surface_shape;
    return 0;
}

// The stages run so far: the answer and the results kept for it.
struct Stages {
    int32_t answer = db::W_CST_NULL;
    // Labels of the result lists, 0 while no test has produced one of that kind.
    int32_t positive = 0, negative = 0;
    // Keeps a test's result under its code; true when it found the shape.
    void keep(int32_t result, int32_t code, int32_t shape) {
        // A later find replaces an earlier one, and a later negative does not undo it. For an
        // unrecorded planar circle the plane is kept first, the line test adds a negative, and the
        // circle then becomes the answer.
        if (code == shape) {
            answer = shape;
            positive = result;
        } else {
            negative = result;
        }
    }
};

// Tries plane, line and circle in that order, using the records on the label to skip tests whose
// outcome is known. An aggregate curve must first be continuous in position, since its pieces are
// to be judged as one curve.
int32_t shape_evaluation(int32_t label, int32_t options) {
    const bool curve = eval::has_one_of_types(label, {db::KTDOCV, db::KTDACV});
    if (!curve && !eval::has_one_of_types(label, {db::KTDOPA, db::KTDAPA, db::KTCSHL}))
        return eval::error_result(101);
    const bool aggregate = wdntypc(label) == db::KTDACV;
    int32_t continuity = -1;
    if (aggregate) {
        // A value of -1 after the read means that no continuity has been recorded for the
        // aggregate.
        const int32_t attr = db::W_COD_GEOCON;
        wriatt(&label, &attr, &continuity);
        if (eval::carries_error(label))
            return eval::error_result(read_failure);
        // The code found here serves this call's stages only: no attribute is written.
        if (continuity == -1) {
            const int32_t check = order_check(label, db::W_CST_G0);
            // The sign decides: positive is a failure of the check itself, negative a gap between
            // pieces, and 0 lets the evaluation go on as G0.
            const int32_t status = wdnerrc(check);
            if (status > 0)
                return eval::error_result(other_failure);
            if (status < 0)
                return eval::error_result(not_continuous);
            continuity = db::W_CST_G0;
        }
        if (continuity == db::W_CST_NO_G0)
            return eval::error_result(not_continuous);
    }
    int32_t requested = 0;
    if (const int32_t refused = requested_shape(options, !curve, &requested); refused != 0)
        return eval::error_result(refused);
    // Local copies of the record. The stages update them when they find a shape, so that the
    // following stages see it.
    int32_t shape = wdnshp(&label);
    int32_t support = curve ? wdnsps(&label) : -1;
    if (eval::carries_error(label))
        return eval::error_result(read_failure);
    Stages stages;
    // Keeps a test's result; otherwise the label to hand back at once.
    const auto kept_result = [&stages](int32_t result, int32_t found,
                                       int32_t* code) -> std::optional<int32_t> {
        // A positive status is handed back as it is; a negative one is a warning, and its list is
        // still read and kept.
        if (wdnerrc(result) > 0)
            return result;
        if (!code_of(result, code))
            return eval::error_result(read_failure);
        stages.keep(result, *code, found);
        return std::nullopt;
    };
    const int32_t none = 0;
    // A full request wants each shape; any other wants just the one named.
    const auto wants = [&](int32_t s) { return requested == db::W_CST_FULL || requested == s; };

    if (wants(db::W_CST_PLANE)) {
        // A curve is tested when its support says neither planar nor not planar. A surface is
        // tested when it has no recorded shape or is recorded as a cone.
        const bool run = curve ? support != db::W_CST_PLANE && support != db::W_CST_NOPLAN
                               : shape == -1 || shape == db::W_CST_CONE;
        // A recorded plane is taken as the answer without a test, so there is no result list to
        // keep.
        if (!run && (curve ? support : shape) == db::W_CST_PLANE)
            stages.answer = db::W_CST_PLANE;
        if (run) {
            const int32_t result = w1flat(&label, &none);
            const int32_t status = wdnerrc(result);
            // A 2D curve has no plane to find. That is an error when a plane was asked for by
            // name; in a full request the evaluation goes on to line and circle.
            if (status == wrong_dimension && (!curve || requested == db::W_CST_PLANE))
                return result;
            if (status == wrong_dimension) {
                // The refusal is being passed over, so its error code is cleared from the label
                // that is dropped.
                wdwerrc(result, 0);
            } else if (status > 0) {
                return result;
            } else {
                int32_t code = 0;
                if (const auto back = kept_result(result, db::W_CST_PLANE, &code))
                    return *back;
                if (code == db::W_CST_PLANE)
                    (curve ? support : shape) = db::W_CST_PLANE;
            }
        }
    }
    if (curve && wants(db::W_CST_LINE)) {
        // A curve recorded as not planar cannot be a line, so the test is skipped for it. A
        // recorded circle does not prevent the test.
        if ((shape == -1 || shape == db::W_CST_CIRCLE) && support != db::W_CST_NOPLAN) {
            int32_t code = 0;
            if (const auto back = kept_result(w1stra(&label, &none), db::W_CST_LINE, &code))
                return *back;
            // Closes the circle stage for this curve, which requires a shape that is unset or
            // already a circle.
            if (code == db::W_CST_LINE)
                shape = db::W_CST_LINE;
        } else if (shape == db::W_CST_LINE) {
            stages.answer = db::W_CST_LINE;
        }
    }
    if (curve && wants(db::W_CST_CIRCLE)) {
        // A circle is planar too, so a curve recorded as not planar is not tested.
        if (shape == -1 && support != db::W_CST_NOPLAN) {
            bool tangent = true;
            // With only positional continuity recorded, the pieces may meet at corners, which a
            // circle cannot have. Four sides of a square pass G0 but not G1, so the circle test is
            // not run for them.
            if (aggregate && (continuity == db::W_CST_G0 || continuity == db::W_CST_C0)) {
                const int32_t status = wdnerrc(order_check(label, db::W_CST_G1));
                if (status > 0)
                    return eval::error_result(other_failure);
                // A negative status here means a corner, which rules out the circle without being
                // an error.
                tangent = status == 0;
            }
            if (tangent) {
                int32_t code = 0;
                if (const auto back = kept_result(w1crcl(&label, &none), db::W_CST_CIRCLE, &code))
                    return *back;
            }
        } else if (shape == db::W_CST_CIRCLE) {
            stages.answer = db::W_CST_CIRCLE;
        }
    }
    // A list from a test is preferred because it carries the deviation or a warning. A new one
    // with -1.0 is made when none was kept, as when the answer comes from the record alone.
    const int32_t kept = stages.answer == db::W_CST_NULL ? stages.negative : stages.positive;
    return kept != 0 ? kept : result_list(stages.answer, -1.0, 0);
}

// Supplies the label returned when the barrier stops an exception.
int32_t failed_operation() {
    return eval::error_result(other_failure);
}

// A null label is refused as another type is.
template <typename Body> int32_t run(std::string_view name, const int32_t* label, Body&& body) {
    // Both the trace and the null test stand inside the barrier, so an exception from either the
    // trace or the body gives an error label and does not reach the caller.
    return rt::guard_label(name, other_failure, failed_operation, [&] {
        const db::RoutineTrace trace(name);
        return label != nullptr ? body() : eval::error_result(101);
    });
}

} // namespace
} // namespace qrk::analysis

extern "C" {

// The options are accepted for the common calling form and not read; the evaluation passes the
// address of a zero.
int32_t w1flat(const int32_t* label, const int32_t* /*options*/) {
    return qrk::analysis::run("W1FLAT", label, [&] { return qrk::analysis::flatness(*label); });
}

int32_t w1stra(const int32_t* label, const int32_t* /*options*/) {
    return qrk::analysis::run("W1STRA", label, [&] { return qrk::analysis::straightness(*label); });
}

int32_t w1crcl(const int32_t* label, const int32_t* /*options*/) {
    return qrk::analysis::run("W1CRCL", label, [&] { return qrk::analysis::circle_test(*label); });
}

// The options address must not be null, unlike in the single tests; an option label of 0 stands
// for no options.
int32_t washev(const int32_t* label, const int32_t* options) {
    return qrk::analysis::run("WASHEV", label, [&] {
        const int32_t result = options != nullptr
                                   ? qrk::analysis::shape_evaluation(*label, *options)
                                   : qrk::eval::error_result(101);
        const int32_t status = wdnerrc(result);
        // Only failures are reported under the operator's name. A result with a negative status is
        // returned quietly, its warning still on it.
        if (status > 0) {
            const std::string_view name = "WASHEV";
            aerqrk(name.data(), &status, static_cast<int>(name.size()));
        }
        return result;
    });
}
}
