// Local characteristics operators on aggregate curves and patches.
#include "analysis/local_char_operators.h"

#include <array>
#include <cmath>

#include "analysis/normals_curvatures.h"
#include "eval/dispatch.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/images.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/images.h"
#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/math/block_limits.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::analysis {
namespace {

using eval::carries_error;
using eval::error_result;

// These values are handed to error_result, which turns them into the label an operator returns;
// the helpers below return the bare code, with 0 for success.
constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
constexpr int32_t other_failure = 15000;
constexpr int32_t outside = 1200;

// The defaults apply when no option set is given or a key is absent: approach from before the
// parameter, position alone, no connection to the support. A curve uses side_u and leaves side_v
// untouched.
struct Options {
    int32_t side_u = -1;
    int32_t side_v = -1;
    int32_t order = db::W_CST_G0;
    bool image = false;
};

// A side option: found values 1082 and 1083; false for another value.
bool read_side(int32_t set, std::string_view key, int32_t* side) {
    // An absent key is not an error: the side keeps its default and the answer is true.
    int32_t value = 0;
    if (!eval::read_integer_option(set, key, &value))
        return true;
    if (value != db::W_CST_BEFORE && value != db::W_CST_AFTER)
        return false;
    *side = value == db::W_CST_AFTER ? 1 : -1;
    return true;
}

// The options of either operator; 0 or the failure code.
int32_t read_options(int32_t set, bool patch, Options* out) {
    // The set must be of the kind that belongs to the operator, 60301 for a patch and 60300 for a
    // curve, before its keys are read.
    if (const int32_t code = eval::check_option_set(set, patch ? 60301 : 60300); code != 0)
        return code;
    if (set == 0)
        return 0;
    if (patch ? !(read_side(set, "ACCES_WAY_U", &out->side_u) &&
                  read_side(set, "ACCES_WAY_V", &out->side_v))
              : !read_side(set, "ACCES_WAY", &out->side_u))
        return 1501;
    int32_t value = 0;
    // G3 is accepted for a curve and refused for a patch, whose characteristics stop at the second
    // order.
    if (eval::read_integer_option(set, "CODE_ORDER", &value)) {
        const bool allowed = value == db::W_CST_G0 || value == db::W_CST_G1 ||
                             value == db::W_CST_G2 || (!patch && value == db::W_CST_G3);
        if (!allowed)
            return 1501;
        out->order = value;
    }
    if (eval::read_integer_option(set, "IMAGE", &value)) {
        if (value != 0 && value != 1)
            return 1501;
        out->image = value == 1;
    }
    return 0;
}

// The pile copy of an aggregate (wlzall) in copy; 0 or the conversion failure as the operators
// give it.
int32_t pile_copy(int32_t object, int32_t* copy) {
    // wlzall works on a local copy of the label, and that copy is where the error is looked up
    // afterwards, so the caller's label stays as it was.
    int32_t converted = object;
    *copy = wlzall(&converted);
    if (*copy != 0 && !carries_error(converted))
        return 0;
    // The category of the conversion error selects the operator's code: 2 gives 10002, 1 gives
    // 10001, and the rest, including a null copy without either category, gives 15000.
    switch (wdnerrc(converted)) {
    case 2:
        return read_failure;
    case 1:
        return creation_failure;
    default:
        return other_failure;
    }
}

// Returns 0 on failure, as value_list does, so that a caller can create several objects and test
// them together before attaching them.
int32_t vector_object(const double* components) {
    const int32_t three = 3;
    const int32_t v = wdlvec(&three, components);
    return carries_error(v) ? 0 : v;
}

int32_t value_list(double value) {
    const int32_t one = 1;
    const int32_t list = wdlflt(&one, &value);
    return carries_error(list) ? 0 : list;
}

// The result point, connected to the support through the parameter point when asked.
int32_t result_point(int32_t dim, const double* coordinates, bool image, int32_t parameter_point,
                     int32_t support) {
    // The coordinates are read as dim reals, so the buffer behind them must hold at least that
    // many. A failed connection is detected on the point itself.
    const int32_t point = wdlcoo(&dim, coordinates);
    if (carries_error(point))
        return 0;
    if (image) {
        wdwpcn(&point, &parameter_point, &support);
        if (carries_error(point))
            return 0;
    }
    return point;
}

// The indicators of the curve characteristics: the tangent is a first-order one, the normal is
// defined, the curvature is unbounded (the tangent came from a higher derivative).
struct Indicators {
    bool tangent;
    bool normal;
    bool infinite;
};

// The first flag has more than two outcomes: 0 means an ordinary tangent, 1 one taken from a
// higher derivative, and another value leaves both tangent and infinite false.
Indicators indicators_of(const std::array<int32_t, 3>& flags) {
    return {flags[0] == 0, flags[1] == 0, flags[0] == 1};
}

// The warning and final order of the curve characteristics, by the evaluator's status and
// indicators.
void curve_outcome(int32_t status, Indicators ind, int32_t asked, int32_t* warning,
                   int32_t* order) {
    *order = asked;
    *warning = 0;
    // The order of the tests matters, since the first match wins. A status of -2 with flags {1, 0,
    // 0} is passed over by its own branch because the curvature is unbounded, and ends as -11122
    // with the order lowered to G1. Warnings -11123 and -11124 keep the order asked.
    if (status == 1) {
        *warning = -11105;
        *order = db::W_CST_G0;
    } else if (status == -1) {
        *warning = -11114;
        *order = db::W_CST_G1;
    } else if (status == -2 && !ind.infinite) {
        *warning = -11126;
        *order = db::W_CST_G2;
    } else if (!ind.tangent && !ind.infinite) {
        *warning = -11123;
    } else if (!ind.normal && ind.infinite) {
        *warning = -11122;
        *order = db::W_CST_G1;
    } else if (!ind.normal) {
        *warning = -11124;
    } else if (ind.infinite) {
        *warning = -11122;
        *order = db::W_CST_G1;
    }
}

// What wdntypc answers, read in place: the read cannot throw, so its barrier adds nothing.
int32_t type_of(int32_t label) {
    // A label with no object gives type 0 instead of an exception, and the caller then refuses it
    // as a wrong type.
    const db::QrkObject* o = db::Store::find(label);
    return o != nullptr ? o->type() : 0;
}

// The checks both operators start with: the support's and the point's types, the options, the
// parameter tolerance and the point's coordinates (as many as the support has parameters).
// 0 or the failure code.
int32_t start_checks(int32_t support, int32_t support_type, int32_t point, int32_t set,
                     Options* options, double* ddparnul, std::array<double, 3>* parameters) {
    // The types come first, so a wrong support gives 101 even when the point or the options are
    // wrong too. The support type also selects the option set and the number of parameters
    // expected.
    if (type_of(support) != support_type)
        return 101;
    if (type_of(point) != db::KTDXYZ)
        return 102;
    const bool patch = support_type == db::KTDAPA;
    if (const int32_t code = read_options(set, patch, options); code != 0)
        return code;
    if (tol::read_real("DDPARNUL", ddparnul) != 0)
        return other_failure;
    int32_t dim = 0;
    wdrcoo(&point, &dim, parameters->data());
    if (carries_error(point))
        return other_failure;
    // A curve needs a point of one coordinate and a patch one of two; another count is refused,
    // because the missing parameters would silently be read as 0.
    return dim == (patch ? 2 : 1) ? 0 : 1022;
}

// Computes everything on the pile copy first and creates the result objects afterwards, so a
// refused parameter or a failed evaluation leaves no partial result. The order finally written may
// be lower than the one asked; the warning on the result tells why. Failures are returned as error
// labels, never as bare codes.
int32_t curve_characteristics(int32_t curve, int32_t point, int32_t set) {
    Options options;
    double ddparnul = 0.0;
    std::array<double, 3> parameters{};
    if (const int32_t code =
            start_checks(curve, db::KTDACV, point, set, &options, &ddparnul, &parameters);
        code != 0)
        return error_result(code);
    const double t = parameters[0];
    double p1 = 0.0, pn = 0.0;
    if (!eval::parameter_range(curve, db::W_LBL_U_PARA, &p1, &pn))
        return error_result(other_failure);
    // The margin is absolute here: with a range of [0, 10] and DDPARNUL at 0.001, 10.0005 is
    // accepted and 10.002 refused. The patch operator scales its margin by the range instead.
    if (!rt::inside(t, p1 - ddparnul, pn + ddparnul))
        return error_result(outside);
    int32_t scr = 0;
    if (const int32_t code = pile_copy(curve, &scr); code != 0)
        return error_result(code);

    // The evaluators receive t unchanged and the signed offset beside it. The sign tells which
    // side is wanted, which matters at a joint between two constituents: side -1 gives -DDPARNUL.
    const double offset = options.side_u * ddparnul;
    std::array<double, math::max_dimension> position{};
    const int32_t zero = 0;
    int32_t status = 0;
    spomg1(&scr, &t, &offset, &zero, &zero, position.data(), &status);
    // Status 2 is a parameter out of range and other positive values are failures; negative ones
    // are let through with the position computed.
    if (status == 2)
        return error_result(outside);
    if (status > 0)
        return error_result(other_failure);

    int32_t mask = 0;
    // The mask is cumulative, one bit per order: G2 sends 3, so the first-order data is requested
    // with the second. G0 leaves 0 and the characteristics are not evaluated at all.
    switch (options.order) {
    case db::W_CST_G1:
        mask = 1;
        break;
    case db::W_CST_G2:
        mask = 3;
        break;
    case db::W_CST_G3:
        mask = 7;
        break;
    default:
        break;
    }
    std::array<double, 3> tangent{}, normal{}, binormal{};
    std::array<double, 2> third{};
    std::array<int32_t, 3> flags{};
    double curvature = 0.0;
    int32_t warning = 0;
    // When sprscr is not called, order stays G0 and warning 0, so the result holds the position
    // alone.
    int32_t order = db::W_CST_G0;
    if (mask != 0) {
        int32_t derivative_order = 0;
        status = 0;
        sprscr(&scr, &t, &offset, &mask, &derivative_order, tangent.data(), normal.data(),
               binormal.data(), &curvature, third.data(), flags.data(), &status);
        // The codes differ from those of spomg1: here 3 is the parameter out of range and 2 a
        // failure. Status 1 is not fatal, as curve_outcome turns it into a warning and a
        // position-only result.
        if (status == 2)
            return error_result(other_failure);
        if (status == 3)
            return error_result(outside);
        curve_outcome(status, indicators_of(flags), options.order, &warning, &order);
    }

    const int32_t space = wdndimc(curve);
    const int32_t result = result_point(space, position.data(), options.image, point, curve);
    if (result == 0)
        return error_result(other_failure);
    const int32_t lcc = wdllcc(&result);
    if (carries_error(lcc))
        return error_result(creation_failure);
    // The groups written from here follow the final order, not options.order, so data the
    // evaluator could not supply is left out. They are cumulative: G3 writes the tangent, the
    // normal with its curvature, and the two third-order values.
    if (order != db::W_CST_G0) {
        const int32_t tangent_vector = vector_object(tangent.data());
        if (tangent_vector == 0)
            return error_result(other_failure);
        wdwcc1(&lcc, &tangent_vector);
        if (carries_error(lcc))
            return error_result(creation_failure);
    }
    if (order == db::W_CST_G2 || order == db::W_CST_G3) {
        if (!indicators_of(flags).normal)
            for (double& c : normal)
                c = -c;
        // The components come from a three-real buffer even on a plane curve, whose point has just
        // the curve's own dimension.
        const int32_t normal_vector = vector_object(normal.data());
        const int32_t curvature_list = value_list(curvature);
        if (normal_vector == 0 || curvature_list == 0)
            return error_result(other_failure);
        wdwcc2(&lcc, &normal_vector, &curvature_list);
        if (carries_error(lcc))
            return error_result(creation_failure);
    }
    if (order == db::W_CST_G3) {
        const int32_t first = value_list(third[0]);
        const int32_t second = value_list(third[1]);
        if (first == 0 || second == 0)
            return error_result(other_failure);
        wdwcc3(&lcc, &first, &second);
        if (carries_error(lcc))
            return error_result(creation_failure);
    }
    // The warning goes on last, so that the carries_error tests above see nothing but what the
    // writers left on the result.
    wdwerrc(lcc, warning);
    return lcc;
}

// Follows the same path as the curve operator, with two parameters, two sides and a 3D result. The
// position is required; a missing normal or curvature lowers the order and leaves a warning, while
// other positive statuses end in an error label.
int32_t patch_characteristics(int32_t patch, int32_t point, int32_t set) {
    Options options;
    double ddparnul = 0.0;
    std::array<double, 3> parameters{};
    if (const int32_t code =
            start_checks(patch, db::KTDAPA, point, set, &options, &ddparnul, &parameters);
        code != 0)
        return error_result(code);
    const double u = parameters[0], v = parameters[1];
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    if (!eval::parameter_range(patch, db::W_LBL_U_PARA, &a, &b) ||
        !eval::parameter_range(patch, db::W_LBL_V_PARA, &c, &d))
        return error_result(other_failure);
    // Each margin is DDPARNUL times the length of its own range: for u on [0, 10] and DDPARNUL at
    // 0.001, values from -0.01 to 10.01 are accepted.
    if (!rt::inside(u, a - (b - a) * ddparnul, b + (b - a) * ddparnul) ||
        !rt::inside(v, c - (d - c) * ddparnul, d + (d - c) * ddparnul))
        return error_result(outside);
    int32_t sca = 0;
    if (const int32_t code = pile_copy(patch, &sca); code != 0)
        return error_result(code);

    const std::array<double, 2> offsets{options.side_u * ddparnul, options.side_v * ddparnul};
    double space = 0.0;
    if (tol::read_real("DDSPANUL", &space) != 0)
        return error_result(other_failure);
    std::array<double, 3> position{};
    const std::array<int32_t, 2> orders{0, 0};
    const int32_t three = 3;
    int32_t status = 0;
    spomg2(&sca, &u, &v, offsets.data(), orders.data(), &three, position.data(), &status);
    // Unlike on a curve, a negative status also stops the operator here.
    if (status != 0)
        return error_result(other_failure);

    // This is a plain selector and not a set of bits as for curves: 0 skips sprmg2, and the value
    // 1 lets the statuses that concern curvature alone be ignored. sprmg2 itself does not receive
    // it.
    const int32_t mask = options.order == db::W_CST_G1 ? 1 : options.order == db::W_CST_G2 ? 2 : 0;
    int32_t order = options.order;
    int32_t warning = 0;
    std::array<double, 3> normal{}, d1{}, d2{};
    double k1 = 0.0, k2 = 0.0;
    if (mask != 0) {
        status = 0;
        sprmg2(&sca, &u, &v, offsets.data(), &space, normal.data(), &k1, &k2, d1.data(), d2.data(),
               &status);
        // For G1 this status changes nothing. For G2 the order is kept, so directions and
        // curvatures are still written, together with the warning.
        if (status == -1) {
            if (mask != 1)
                warning = -10000;
        } else if (status == 1) {
            // Without a normal nothing beyond the position can be written, whichever order was
            // asked.
            warning = -11124;
            order = db::W_CST_G0;
        } else if (status == 2) {
            // The normal remains usable, so G2 falls back to G1; a request for G1 already has all
            // it needs and gets no warning.
            if (mask != 1) {
                warning = -11125;
                order = db::W_CST_G1;
            }
        } else if (status > 0) {
            return error_result(other_failure);
        }
    }

    const int32_t result = result_point(3, position.data(), options.image, point, patch);
    if (result == 0)
        return error_result(other_failure);
    const int32_t lcf = wdllcf(&result);
    if (carries_error(lcf))
        return error_result(creation_failure);
    if (order == db::W_CST_G1 || order == db::W_CST_G2) {
        const int32_t normal_vector = vector_object(normal.data());
        if (normal_vector == 0)
            return error_result(other_failure);
        wdwcf1(&lcf, &normal_vector);
        if (carries_error(lcf))
            return error_result(other_failure);
    }
    if (order == db::W_CST_G2) {
        // d1 goes with k1 and d2 with k2. wdwcf2 takes both directions before both curvatures, so
        // swapping one pair without the other would attach a curvature to the wrong direction.
        const int32_t min_direction = vector_object(d1.data());
        const int32_t max_direction = vector_object(d2.data());
        const int32_t min_curvature = value_list(k1);
        const int32_t max_curvature = value_list(k2);
        if (min_direction == 0 || max_direction == 0 || min_curvature == 0 || max_curvature == 0)
            return error_result(other_failure);
        wdwcf2(&lcf, &min_direction, &max_direction, &min_curvature, &max_curvature);
        if (carries_error(lcf))
            return error_result(creation_failure);
    }
    if (warning != 0)
        wdwerrc(lcf, warning);
    return lcf;
}

// Lets walccv do the whole computation and changes nothing unless IMAGE is 1. In that case walccv
// has already linked the result point through wdwpcn; the point is read back from the result and
// goes through wddcnima, then wdwparco, with the same parameter point and curve.
int32_t curve_characteristics_fog(int32_t curve, int32_t point, int32_t set) {
    const int32_t result = walccv(&curve, &point, &set);
    int32_t image = 0;
    // The tests run from left to right: a set of 0 or of another type is never searched for the
    // key, and an absent key counts as no image.
    const bool asked = set != 0 && wdntypc(set) == db::KTPPPP &&
                       eval::read_integer_option(set, "IMAGE", &image) && image == 1;
    if (!asked || carries_error(result))
        return result;
    int32_t located = 0;
    wriattc(result, db::W_LBL_COOR, &located);
    if (carries_error(result))
        return error_result(other_failure);
    wddcnima(&located);
    if (carries_error(located) || carries_error(wdwparco(&located, &point, &curve)))
        return error_result(other_failure);
    return result;
}

// Takes the first and last entries of the curve's parameter list and evaluates a position at each
// through walccv. Returns a plain status: 1 wrong object, 6 a failed read or an empty list, 7 the
// parameter point not created, 5 a failed evaluation. When the second end fails, ends[0] has
// already been set.
int32_t end_points(int32_t curve, int32_t* ends) {
    if (wdntypc(curve) != db::KTDACV || carries_error(curve))
        return 1;
    int32_t constituents = 0, parameters = 0;
    wdracv(&curve, &constituents, &parameters);
    const int32_t n = wdnsizc(parameters);
    if (carries_error(curve) || carries_error(parameters) || n < 1)
        return 6;
    for (int k = 0; k < 2; ++k) {
        double t = 0.0;
        // List entries count from 1, so the last is n. With a single entry both ends come from the
        // same parameter.
        wdrfltc(parameters, k == 0 ? 1 : n, 1, &t);
        if (carries_error(parameters))
            return 6;
        const int32_t one = 1;
        const int32_t point = wdlcoo(&one, &t);
        if (carries_error(point))
            return 7;
        // An option set of 0 selects the defaults, so each result carries a position and no
        // derivatives or image.
        const int32_t none = 0;
        const int32_t result = walccv(&curve, &point, &none);
        if (carries_error(result))
            return 5;
        wdrcc0(&result, &ends[k]);
        if (carries_error(result))
            return 5;
    }
    return 0;
}

} // namespace
} // namespace qrk::analysis

namespace {

// The refusal of an operator stopped by an exception: the error label of other failures.
int32_t failed_operation() {
    return qrk::eval::error_result(15000);
}

} // namespace

extern "C" int32_t walccv(const int32_t* curve, const int32_t* point, const int32_t* options) {
    return qrk::rt::guard_label("WALCCV", 15000, failed_operation, [&] {
        qrk::eval::OperatorRoad road({.mark = "WALCCV", .report = "WALCCV"});
        return road.finish(qrk::analysis::curve_characteristics(*curve, *point, *options));
    });
}

// No OperatorRoad is opened here, as the call to walccv inside opens its own.
extern "C" int32_t walccvf(const int32_t* curve, const int32_t* point, const int32_t* options) {
    return qrk::rt::guard_label("WALCCVF", 15000, failed_operation, [&] {
        return qrk::analysis::curve_characteristics_fog(*curve, *point, *options);
    });
}

extern "C" int32_t walcgs(const int32_t* patch, const int32_t* point, const int32_t* options) {
    return qrk::rt::guard_label("WALCGS", 15000, failed_operation, [&] {
        qrk::eval::OperatorRoad road({.mark = "WALCGS", .flush_on_entry = false});
        return road.finish(qrk::analysis::patch_characteristics(*patch, *point, *options));
    });
}

extern "C" void sexptco(const int32_t* curve, int32_t* ends, int32_t* status) {
    // An exception is reported as status 5, the same value as a failed evaluation.
    qrk::rt::guard_status("SEXPTCO", status, 5,
                          [&] { *status = qrk::analysis::end_points(*curve, ends); });
}
