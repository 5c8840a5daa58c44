// Flatness and straightness operators.
#include "analysis/shape_operators.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "analysis/line_recognition.h"
#include "analysis/planarity.h"
#include "composite/surface_planarity.h"
#include "eval/flush.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/database/shape_records.h"
#include "platform/math/shape_kernels.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

constexpr int32_t other_failure = 15000;
constexpr int32_t wrong_dimension = 1022;
constexpr int32_t degenerate_line = 1031;
constexpr int32_t null_size = 1032;
constexpr int32_t write_failure = 10001;
constexpr int32_t read_failure = 10002;
constexpr int32_t straight_warning = -11114;
constexpr int32_t off_curve_warning = -11113;

constexpr std::initializer_list<int32_t> curve_types = {db::KTDLCV, db::KTDOCV, db::KTDACV};
constexpr std::initializer_list<int32_t> surface_types = {db::KTDLPA, db::KTDOPA, db::KTDAPA,
                                                          db::KTCSHL};

// The code and value list; the warning, when non-zero, set on it.
int32_t result_list(int32_t code, double value, int32_t warning) {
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
    TestFrame() {
        int32_t st = 0;
        blbzz1(&st);
        marked_ = st == 0;
    }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;
    ~TestFrame() {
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
    int32_t copy = label;
    const int32_t pile = wlzall(&copy);
    return pile == 0 || eval::carries_error(copy) ? 0 : pile;
}

// The dimension of the pile entity; 0 with the error code on failure.
int32_t dimension_of(int32_t pile, int32_t* error) {
    int32_t d = 0, st = 0;
    vrddmg(&pile, &d, &st);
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

int32_t flatness(int32_t label) {
    if (eval::carries_error(label))
        return eval::error_result(read_failure);
    const bool curve = eval::has_one_of_types(label, curve_types);
    if (!curve && !eval::has_one_of_types(label, surface_types))
        return eval::error_result(101);
    const TestFrame frame;
    if (!frame.marked())
        return eval::error_result(other_failure);
    double tol = 0.0;
    if (tol::read_real(curve ? "ACSPACRB" : "AKSPACAR", &tol) != 0)
        return eval::error_result(other_failure);
    const int32_t recorded = curve ? wdnsps(&label) : wdnshp(&label);
    if (recorded == db::W_CST_PLANE || recorded == db::W_CST_NOPLAN) {
        const int32_t code = recorded == db::W_CST_PLANE ? db::W_CST_PLANE : db::W_CST_NULL;
        const bool line = wdnshp(&label) == db::W_CST_LINE;
        return result_list(code, -1.0, line ? straight_warning : 0);
    }
    const int32_t pile = converted(label);
    if (pile == 0)
        return eval::error_result(other_failure);
    int32_t error = 0;
    const int32_t dim = dimension_of(pile, &error);
    if (error != 0)
        return eval::error_result(error);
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
        straight = st == -12;
        if (st == 13)
            return eval::error_result(null_size);
    } else {
        splasr(&pile, &tol, &dim, &planar, centroid.data(), axes.data(), box.data(), &deviation,
               &st);
        if (st == 12)
            return eval::error_result(degenerate_line);
        if (st == 13)
            return eval::error_result(null_size);
    }
    if (st > 0)
        return eval::error_result(other_failure);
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
    wdwple(&label, centroid.data(), axes.data() + 6);
    const int32_t three = 3, inertia = db::W_CST_INERTI, conbox = db::W_LBL_CONBOX;
    const int32_t system = wdlaxs(&three, centroid.data(), axes.data());
    const int32_t inertia_box = wdlcbx(&three, box.data(), box.data() + 3, &inertia);
    if (wdntypc(system) != db::KTDAXS || wdntypc(inertia_box) != db::KTDCBX)
        return eval::error_result(write_failure);
    wuiatt(&label, &conbox, &inertia_box);
    if (eval::carries_error(label))
        return eval::error_result(write_failure);
    wdwerrc(label, 0);
    return result_list(db::W_CST_PLANE, deviation, straight ? straight_warning : 0);
}

// The coordinates of a pile point (PNT); false when they cannot be read.
bool point_coordinates(int32_t point, std::array<double, 3>* x) {
    int32_t equation = 0, d = 0, st = 0;
    if (pile::read_int(point, "IDEN_EQUA", &equation) != 0)
        return false;
    vrdept(&equation, &d, x->data(), &st);
    return st == 0 && d == 3;
}

int32_t straightness(int32_t label) {
    if (eval::carries_error(label))
        return eval::error_result(read_failure);
    if (!eval::has_one_of_types(label, curve_types))
        return eval::error_result(101);
    const TestFrame frame;
    if (!frame.marked())
        return eval::error_result(other_failure);
    double tol = 0.0;
    if (tol::read_real("ACSPACRB", &tol) != 0)
        return eval::error_result(other_failure);
    if (wdnshp(&label) == db::W_CST_LINE)
        return result_list(db::W_CST_LINE, -1.0, 0);
    const int32_t pile = converted(label);
    if (pile == 0)
        return eval::error_result(other_failure);
    int32_t error = 0;
    const int32_t dim = dimension_of(pile, &error);
    if (error != 0)
        return eval::error_result(error);
    if (dim != 2 && dim != 3)
        return eval::error_result(wrong_dimension);
    const bool plane_known = dim == 3 && wdnsps(&label) == db::W_CST_PLANE;
    int32_t line = 0, st = 0;
    std::array<int32_t, 2> points{};
    double deviation = 0.0;
    sreccr(&pile, &tol, &dim, &line, points.data(), &deviation, &st);
    if (st == 13)
        return eval::error_result(null_size);
    if (st > 0)
        return eval::error_result(other_failure);
    const int32_t warning = st < 0 ? off_curve_warning : 0;
    if (line == 0)
        return result_list(db::W_CST_NULL, -1.0, warning);
    const int32_t first = wzltot(&points[0]);
    const int32_t second = wzltot(&points[1]);
    if (wdntypc(first) != db::KTDXYZ || wdntypc(second) != db::KTDXYZ)
        return eval::error_result(other_failure);
    wdwlin(&label, &first, &second);
    if (eval::carries_error(label))
        return eval::error_result(write_failure);
    if (dim == 3 && !plane_known) {
        std::array<double, 3> a{}, b{};
        if (!point_coordinates(points[0], &a) || !point_coordinates(points[1], &b))
            return eval::error_result(read_failure);
        double ddspanul = 0.0;
        if (tol::read_real("DDSPANUL", &ddspanul) != 0)
            return eval::error_result(other_failure);
        const std::array<double, 3> direction{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        std::array<double, 9> basis{};
        scbase(direction.data(), &ddspanul, basis.data(), &st);
        if (st != 0)
            return eval::error_result(other_failure);
        wdwple(&label, a.data(), basis.data());
        if (eval::carries_error(label))
            return eval::error_result(write_failure);
    }
    return result_list(db::W_CST_LINE, deviation, warning);
}

int32_t failed_operation() {
    return eval::error_result(other_failure);
}

template <typename Body> int32_t run(std::string_view name, Body&& body) {
    return rt::guard_label(name, other_failure, failed_operation, [&] {
        const db::RoutineTrace trace(name);
        return body();
    });
}

} // namespace
} // namespace qrk::analysis

extern "C" {

int32_t w1flat(const int32_t* label, const int32_t* /*options*/) {
    return qrk::analysis::run("W1FLAT", [&] { return qrk::analysis::flatness(*label); });
}

int32_t w1stra(const int32_t* label, const int32_t* /*options*/) {
    return qrk::analysis::run("W1STRA", [&] { return qrk::analysis::straightness(*label); });
}
}
