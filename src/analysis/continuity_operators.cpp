// Continuity operators on database aggregates.
#include "analysis/continuity_operators.h"

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/continuity_codes.h"
#include "analysis/continuity_curves.h"
#include "analysis/continuity_iso.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "platform/database/attributes.h"
#include "platform/database/cell_lists.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using eval::carries_error;
using eval::error_result;

constexpr int32_t broken = 1027;
constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
constexpr int32_t other_failure = 15000;
// Negative because it is a warning, so a "status > 0" test does not catch it. low_joints compares
// it by value to tell an empty direction from one with a selection.
constexpr int32_t nothing_selected = -11117;

bool valid_kind(int32_t kind) {
    return kind == db::W_CST_G_CTY || kind == db::W_CST_C_CTY;
}

// The error test comes first, so the type is queried only on an entity that carries no error.
bool is_aggregate(int32_t entity) {
    return !carries_error(entity) && eval::has_one_of_types(entity, {db::KTDACV, db::KTDAPA});
}

// Builds the database list from the codes in the order given. A failed creation is already turned
// into the 10001 label here, so callers return the result unchecked.
int32_t integer_list(std::initializer_list<int32_t> codes) {
    const std::vector<int32_t> values(codes);
    const auto n = static_cast<int32_t>(values.size());
    const int32_t list = wdlint(&n, values.data());
    return carries_error(list) ? error_result(creation_failure) : list;
}

// wriattc has no status argument: a failed read shows as an error on the label itself. A label
// already in error before the call therefore also gives 1, and value must not be used then.
int32_t read_int_attr(int32_t label, int32_t attr, int32_t* value) {
    wriattc(label, attr, value);
    return carries_error(label) ? 1 : 0;
}

int32_t curve_continuity(int32_t curve, int32_t kind) {
    const int32_t size = wdnsizc(curve);
    if (carries_error(curve) || size < 1)
        return error_result(other_failure);
    // A curve of n + 1 constituents has n joints, and the two arrays below hold one entry per
    // joint: 4 constituents give 3 codes and 3 parameters.
    const int32_t n = size - 1;
    // Without a joint there is nothing to compare, so the answer is the kind's INF code, and
    // scrcty is not called with empty arrays.
    if (n == 0)
        return integer_list({kind == db::W_CST_G_CTY ? db::W_CST_G_INF : db::W_CST_C_INF});
    std::vector<int32_t> codes(static_cast<std::size_t>(n));
    std::vector<double> parameters(static_cast<std::size_t>(n));
    int32_t worst = 0;
    int32_t status = 0;
    scrcty(&curve, &kind, &n, codes.data(), parameters.data(), &worst, &status);
    // Statuses 2 and 5 keep labels of their own, 10001 and 1027. The other nonzero statuses merge
    // into 15000, so the order of these three tests matters.
    if (status == 2)
        return error_result(creation_failure);
    if (status == 5)
        return error_result(broken);
    if (status != 0)
        return error_result(other_failure);
    return integer_list({worst});
}

int32_t patch_continuity(int32_t patch, int32_t kind) {
    int32_t rows = 0, columns = 0;
    if (read_int_attr(patch, db::W_NBR_ROWS, &rows) != 0 ||
        read_int_attr(patch, db::W_NBR_COLUMN, &columns) != 0 || rows < 1 || columns < 1)
        return error_result(other_failure);
    // The parameters include both borders, the codes only the inner lines. With 3 rows and 1
    // column, u has 4 entries and n_u is 2, while v has 2 entries and n_v is 0.
    std::vector<double> u(static_cast<std::size_t>(rows + 1)),
        v(static_cast<std::size_t>(columns + 1));
    // At least one element is kept even when the direction has no inner line, because data() of an
    // empty vector may be null. The true count still goes through n_u and n_v.
    std::vector<int32_t> codes_u(static_cast<std::size_t>(std::max(rows - 1, 1)));
    std::vector<int32_t> codes_v(static_cast<std::size_t>(std::max(columns - 1, 1)));
    const int32_t count_u = rows + 1, count_v = columns + 1;
    const int32_t n_u = rows - 1, n_v = columns - 1;
    int32_t worst_u = 0, worst_v = 0, status = 0;
    ssucty(&patch, &kind, &count_u, &count_v, u.data(), v.data(), &n_u, &n_v, codes_u.data(),
           codes_v.data(), &worst_u, &worst_v, &status);
    // A broken line is the one negative status handled here. The test for positive statuses below
    // would let it pass as a success.
    if (status == -1)
        return error_result(broken);
    if (status > 0)
        return error_result(other_failure);
    return integer_list({worst_u, worst_v});
}

// The options are tested before the kind, unlike in low_joints. A call with both wrong gets 1500
// here and 102 there.
int32_t continuity(int32_t entity, int32_t kind, int32_t options) {
    if (!is_aggregate(entity))
        return error_result(101);
    if (options != 0)
        return error_result(1500);
    if (!valid_kind(kind))
        return error_result(102);
    // Past the checks the type is one of the two aggregate types, so whatever is not a curve is a
    // patch.
    return wdntypc(entity) == db::KTDACV ? curve_continuity(entity, kind)
                                         : patch_continuity(entity, kind);
}

// Whether the code is below the order; status 1 for a combination the table does not hold.
bool below(int32_t kind, int32_t order, int32_t code, int32_t* status) {
    *status = 0;
    struct Row {
        int32_t kind, order;
        std::array<int32_t, 3> below; // 0 ends the list
        std::array<int32_t, 3> not_below;
    };
    // One row per kind and order above the lowest, with the known codes split in two. For 1086 and
    // 1003, code 1002 is in the first list and gives true, code 1003 is in the second and gives
    // false, and code 1051 is in neither and gives status 1.
    static constexpr std::array<Row, 4> rows{{
        {1086, 1002, {1001, 0, 0}, {1002, 1003, 0}},
        {1086, 1003, {1001, 1002, 0}, {1003, 0, 0}},
        {1087, 1046, {1045, 0, 0}, {1046, 1055, 0}},
        {1087, 1055, {1045, 1046, 0}, {1055, 0, 0}},
    }};
    // Nothing ranks below the lowest order of a kind, so the answer is false with status 0
    // whatever the code, even one the table does not know.
    if ((kind == 1086 && order == 1001) || (kind == 1087 && order == 1045))
        return false;
    for (const Row& row : rows) {
        if (row.kind != kind || row.order != order)
            continue;
        // Zeros fill the unused places of the lists, so a code of 0 would match the filling. The
        // extra test sends it on to status 1 instead.
        if (std::find(row.below.begin(), row.below.end(), code) != row.below.end() && code != 0)
            return true;
        if (std::find(row.not_below.begin(), row.not_below.end(), code) != row.not_below.end() &&
            code != 0)
            return false;
        // Kind and order identify a single row, so once its lists have failed no later row can
        // match, and control falls to the failure below.
        break;
    }
    *status = 1;
    return false;
}

// Packs the chosen parameters at the front of values, which needs room for count entries. With
// kind 1086, order 1003, codes 1001, 1003, 1002 and parameters 1.0, 2.0, 3.0, values starts with
// 1.0, 3.0 and selected is 2.
int32_t select(int32_t count, const double* parameters, const int32_t* codes, int32_t kind,
               int32_t order, int32_t* selected, double* values) {
    *selected = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t status = 0;
        const bool take = below(kind, order, codes[k], &status);
        // The walk stops at the first code that cannot be ranked. The entries copied before it and
        // their count stay in the outputs.
        if (status > 0)
            return status;
        if (take)
            values[(*selected)++] = parameters[k];
    }
    return 0;
}

// Treats any kind other than the geometric one as parametric, so valid_kind must have accepted the
// kind first.
bool order_allowed(int32_t kind, int32_t order) {
    if (kind == db::W_CST_G_CTY)
        return order == db::W_CST_G0 || order == db::W_CST_G1 || order == db::W_CST_G2;
    return order == db::W_CST_C0 || order == db::W_CST_C1 || order == db::W_CST_C2;
}

// The selected parameters of one direction (or of a curve's joints) as a float list, or the -11117
// label; failure codes through code.
int32_t selected_parameters(int32_t entity, int32_t list_attr, int32_t codes_attr, int32_t n,
                            int32_t kind, int32_t order, int32_t* code) {
    // A return of 0 means failure, and code is set only then. Any other return is a usable result:
    // the float list or the warning label.
    int32_t list = 0;
    if (read_int_attr(entity, list_attr, &list) != 0) {
        *code = creation_failure;
        return 0;
    }
    std::vector<double> parameters(static_cast<std::size_t>(n));
    std::vector<int32_t> codes(static_cast<std::size_t>(n));
    // Positions count from 1 and the list includes both ends, so reading from 2 skips the start
    // parameter. A curve of 4 constituents has 5 parameters; with n = 3 this reads positions 2 to
    // 4, one for each joint code.
    wdrfltc(list, 2, n, parameters.data());
    const int32_t first = 1;
    wriaat(&entity, &codes_attr, &first, &n, codes.data());
    // Both reads report on their labels, so one test after the pair covers them before the arrays
    // are used.
    if (carries_error(list) || carries_error(entity)) {
        *code = creation_failure;
        return 0;
    }
    std::vector<double> values(static_cast<std::size_t>(n));
    int32_t selected = 0;
    if (select(n, parameters.data(), codes.data(), kind, order, &selected, values.data()) != 0) {
        *code = other_failure;
        return 0;
    }
    // An empty selection is a result and not a failure: code stays as it was and no empty list is
    // created.
    if (selected == 0)
        return error_result(nothing_selected);
    const int32_t result = wdlflt(&selected, values.data());
    if (carries_error(result)) {
        *code = creation_failure;
        return 0;
    }
    return result;
}

// Works from the codes stored on the entity and runs the analysis only when there are none, then
// filters them through selected_parameters, once for a curve and once per direction for a patch.
int32_t low_joints(int32_t entity, int32_t kind, int32_t order, int32_t options) {
    if (!is_aggregate(entity))
        return error_result(101);
    if (!valid_kind(kind))
        return error_result(102);
    if (!order_allowed(kind, order))
        return error_result(103);
    if (options != 0)
        return error_result(1500);
    const bool curve = wdntypc(entity) == db::KTDACV;
    const int32_t size = wdnsizc(entity);
    if (carries_error(entity))
        return error_result(creation_failure);
    // A single constituent has no joint or inner line, so it leaves here before any attribute is
    // read.
    if (size == 1)
        return error_result(nothing_selected);
    const bool geometric = kind == db::W_CST_G_CTY;
    int32_t worst = -1;
    if (read_int_attr(entity, geometric ? db::W_COD_GEOCON : db::W_COD_CCON, &worst) != 0)
        return error_result(creation_failure);
    // A stored worst code of -1 marks an entity not yet analysed for this kind. waccty must run
    // before the reads below, since they rely on the codes it leaves on the entity.
    if (worst == -1) {
        const int32_t analysed = waccty(&entity, &kind, &options);
        const int32_t status = wdnerrc(analysed);
        // Only the error state of the result matters here, as the codes are read back from the
        // entity. 1027 is passed on, and other positive statuses become 15000.
        if (status == broken)
            return error_result(broken);
        if (status > 0)
            return error_result(other_failure);
    }
    int32_t code = 0;
    if (curve) {
        const int32_t result = selected_parameters(entity, db::W_LBL_U_PARA,
                                                   geometric ? db::W_ARR_GEOCON : db::W_ARR_CCON,
                                                   size - 1, kind, order, &code);
        return result == 0 ? error_result(code) : result;
    }
    int32_t rows = 0, columns = 0;
    if (read_int_attr(entity, db::W_NBR_ROWS, &rows) != 0 ||
        read_int_attr(entity, db::W_NBR_COLUMN, &columns) != 0)
        return error_result(creation_failure);
    std::array<int32_t, 2> results{};
    bool any = false;
    // Rows divide U and columns divide V, so each direction pairs its own count, parameter list
    // and code array. The arrays depend on the kind, the parameter lists do not.
    const struct {
        int32_t n, list_attr, codes_attr;
    } directions[2] = {
        {rows - 1, db::W_LBL_U_PARA, geometric ? db::W_ARR_GCON_U : db::W_ARR_CCON_U},
        {columns - 1, db::W_LBL_V_PARA, geometric ? db::W_ARR_GCON_V : db::W_ARR_CCON_V},
    };
    for (int d = 0; d < 2; ++d) {
        const auto& dir = directions[d];
        // A patch of 3 rows and 1 column has 2 inner U lines and no inner V line. The V entry gets
        // the warning label directly, because no code array is written for such a direction.
        if (dir.n < 1) {
            results[d] = error_result(nothing_selected);
            continue;
        }
        results[d] =
            selected_parameters(entity, dir.list_attr, dir.codes_attr, dir.n, kind, order, &code);
        // A real failure in either direction discards the whole result, including a U list already
        // made.
        if (results[d] == 0)
            return error_result(code);
        any = any || wdnerrc(results[d]) != nothing_selected;
    }
    // Two empty directions collapse into a single warning label. If just one is empty, the list
    // below still holds two entries, so the U result stays first and the V result second.
    if (!any)
        return error_result(nothing_selected);
    const int32_t two = 2;
    const int32_t list = wdlcll(&two, results.data());
    return carries_error(list) ? error_result(creation_failure) : list;
}

// Where a place lies on an entity's pile record: the parameter, the iso direction and sides.
struct Place {
    double parameter = 0.0;
    // Stays 0 for a curve, which has no iso line. A curve also uses only the first of the two
    // sides.
    int32_t direction = 0;
    std::array<int32_t, 2> sides{};
};

bool place_valid(int32_t type, int32_t place) {
    if (type == db::KTDACV)
        return place == db::W_CST_START || place == db::W_CST_END;
    // The range test relies on the four patch places having consecutive values, 1088 to 1091.
    return place >= db::W_CST_UMIN && place <= db::W_CST_VMAX;
}

// Expects a place already accepted by place_valid, since the last branch of each choice below
// takes whatever remains. The contents of out count only when the result is true.
bool read_place(int32_t entity, int32_t place, Place* out) {
    const bool in_v = place == db::W_CST_VMIN || place == db::W_CST_VMAX;
    const bool at_end =
        place == db::W_CST_END || place == db::W_CST_UMAX || place == db::W_CST_VMAX;
    int32_t list = 0;
    if (read_int_attr(entity, in_v ? db::W_LBL_V_PARA : db::W_LBL_U_PARA, &list) != 0)
        return false;
    // The low end is the first entry of the parameter list. The high end is the entry after the
    // last constituent: with 3 rows, W_CST_UMAX reads position 4.
    int32_t position = 1;
    if (at_end) {
        int32_t count = 0;
        const int32_t attr = place == db::W_CST_END    ? db::W_NBR_ELEMEN
                             : place == db::W_CST_UMAX ? db::W_NBR_ROWS
                                                       : db::W_NBR_COLUMN;
        if (read_int_attr(entity, attr, &count) != 0)
            return false;
        position = count + 1;
    }
    wdrfltc(list, position, 1, &out->parameter);
    if (carries_error(list))
        return false;
    // The side is +1 where the entity lies above the place's parameter and -1 where it lies below.
    // On a patch the U side comes first, and the side along the boundary line itself is -1 in all
    // four cases.
    switch (place) {
    case db::W_CST_START:
        out->sides = {1, 0};
        break;
    case db::W_CST_END:
        out->sides = {-1, 0};
        break;
    case db::W_CST_UMIN:
        out->direction = 1;
        out->sides = {1, -1};
        break;
    case db::W_CST_UMAX:
        out->direction = 1;
        out->sides = {-1, -1};
        break;
    case db::W_CST_VMIN:
        out->direction = 2;
        out->sides = {-1, 1};
        break;
    default:
        out->direction = 2;
        out->sides = {-1, -1};
        break;
    }
    return true;
}

int32_t boundary_continuity(int32_t entity1, int32_t entity2, int32_t place1, int32_t place2,
                            int32_t kind, int32_t options) {
    if (!is_aggregate(entity1))
        return error_result(101);
    if (!is_aggregate(entity2))
        return error_result(102);
    // The types are compared before the places are checked, so one type serves to validate both
    // places.
    const int32_t type = wdntypc(entity1);
    const bool curves = type == db::KTDACV;
    if (wdntypc(entity2) != type)
        return error_result(1216);
    const int32_t dim1 = wdndimc(entity1);
    const int32_t dim2 = wdndimc(entity2);
    // Dimensions must agree only for curves; for patches they are read but not compared.
    if (curves && dim1 != dim2)
        return error_result(1216);
    if (!place_valid(type, place1))
        return error_result(103);
    if (!place_valid(type, place2))
        return error_result(104);
    if (!valid_kind(kind))
        return error_result(105);
    if (options != 0)
        return error_result(1500);

    // One block for each test: surface goes to scagki, geometric_block to scrgcp and
    // parametric_block to scrkcp. The same tolerance can sit at different positions in them, so
    // they are not interchangeable.
    std::array<double, 7> surface{};
    std::array<double, 7> geometric_block{};
    std::array<double, 4> parametric_block{};
    // The chain stops at the first failed read. Apart from DRRACPAR, the values are read whatever
    // the kind or type, so a missing one refuses the call even if the chosen test would not use
    // it.
    const bool read =
        tol::read_real("DDPARNUL", &surface[0]) == 0 &&
        tol::read_real("KAEPSDIS", &surface[1]) == 0 &&
        tol::read_angle("EPSANGN1", &surface[2]) == 0 &&
        tol::read_angle("EPSNK1GR", &surface[3]) == 0 &&
        tol::read_angle("EPSNK2GR", &surface[4]) == 0 &&
        tol::read_real("KAMAXLEN", &surface[5]) == 0 &&
        tol::read_real("KPERCENT", &surface[6]) == 0 &&
        tol::read_angle("EPSANGK1", &parametric_block[2]) == 0 &&
        tol::read_angle("EPSANGK2", &parametric_block[3]) == 0 &&
        tol::read_angle("EPSANGG1", &geometric_block[2]) == 0 &&
        tol::read_angle("EPSANGG2", &geometric_block[3]) == 0 &&
        tol::read_real("DDSPANUL", &geometric_block[4]) == 0 &&
        (!curves || dim1 != 2 || tol::read_real("DRRACPAR", &parametric_block[1]) == 0);
    if (!read)
        return error_result(other_failure);
    parametric_block[0] = geometric_block[0] = surface[0];
    // For plane curves this slot already holds DRRACPAR from the chain above and must not be
    // overwritten. In the other cases it takes KAEPSDIS.
    if (!(curves && dim1 == 2))
        parametric_block[1] = surface[1];
    geometric_block[1] = surface[1];
    geometric_block[5] = surface[5];
    geometric_block[6] = surface[6];

    // wlzall takes the label by address, so it works on copies. entity1 and entity2 keep their
    // values for read_place, which reads the parameters from the database entities.
    int32_t converted1 = entity1, converted2 = entity2;
    const int32_t pile1 = wlzall(&converted1);
    const int32_t pile2 = wlzall(&converted2);
    if (pile1 == 0 || pile2 == 0 || carries_error(converted1) || carries_error(converted2))
        return error_result(read_failure);
    Place a, b;
    if (!read_place(entity1, place1, &a) || !read_place(entity2, place2, &b))
        return error_result(read_failure);

    const bool geometric = kind == db::W_CST_G_CTY;
    int32_t order = -1;
    int32_t status = 0;
    if (curves) {
        const std::array<double, 2> t{a.parameter, b.parameter};
        const std::array<int32_t, 2> sides{a.sides[0], b.sides[0]};
        if (geometric)
            scrgcp(&pile1, &pile2, t.data(), sides.data(), geometric_block.data(), &order, &status);
        else
            scrkcp(&pile1, &pile2, t.data(), sides.data(), parametric_block.data(), &order,
                   &status);
    } else {
        const std::array<int32_t, 2> directions{a.direction, b.direction};
        const std::array<double, 2> t{a.parameter, b.parameter};
        // The two sides of the first patch come before those of the second. No sense is passed,
        // because scagki works out from the lines themselves whether they run the same way.
        const std::array<int32_t, 4> sides{a.sides[0], a.sides[1], b.sides[0], b.sides[1]};
        const int32_t flag = geometric ? 1 : 0;
        scagki(&pile1, &pile2, directions.data(), t.data(), sides.data(), &flag, surface.data(),
               &order, &status);
    }
    // An order of -1 with status 0 is not a failure. It means the places do not touch, and
    // continuity_code turns it into the code for that.
    if (status > 0)
        return error_result(other_failure);
    const int32_t code = continuity_code(geometric, order, &status);
    if (status != 0)
        return error_result(other_failure);
    return integer_list({code});
}

// A FOG face stands for its support; 0 when the face cannot give it.
int32_t fog_support(int32_t entity) {
    // An entity that is not a FOG face passes through unchanged, so wacctyf and waactyf accept a
    // plain aggregate too, and its type is checked later by the operator they call.
    if (wdntypc(entity) != db::KTCFOG)
        return entity;
    int32_t support = 0, orientation = 0;
    wdrspfog(&entity, &support, &orientation);
    return carries_error(entity) ? 0 : support;
}

} // namespace
} // namespace qrk::analysis

namespace {

// The refusal of an operator stopped by an exception: the error label of other failures.
int32_t failed_operation() {
    return qrk::eval::error_result(15000);
}

} // namespace

extern "C" int32_t waccty(const int32_t* entity, const int32_t* kind, const int32_t* options) {
    return qrk::rt::guard_label("WACCTY", 15000, failed_operation, [&] {
        const qrk::db::RoutineTrace trace("WACCTY  ");
        // The finished result, list or error label, passes through the road, which does the
        // reporting. When low_joints calls waccty, a failure is therefore reported under both
        // names.
        qrk::eval::OperatorRoad road(
            {.flush_on_entry = false, .flush_on_exit = false, .report = "WACCTY"});
        return road.finish(qrk::analysis::continuity(*entity, *kind, *options));
    });
}

extern "C" int32_t waacty(const int32_t* entity, const int32_t* kind, const int32_t* order,
                          const int32_t* options) {
    return qrk::rt::guard_label("WAACTY", 15000, failed_operation, [&] {
        const qrk::db::RoutineTrace trace("WAACTY  ");
        qrk::eval::OperatorRoad road(
            {.flush_on_entry = false, .flush_on_exit = false, .report = "WAACTY  "});
        return road.finish(qrk::analysis::low_joints(*entity, *kind, *order, *options));
    });
}

extern "C" int32_t wacctyf(const int32_t* entity, const int32_t* kind, const int32_t* options) {
    return qrk::rt::guard_label("WACCTYF", 15000, failed_operation, [&] {
        const int32_t support = qrk::analysis::fog_support(*entity);
        if (support == 0)
            return qrk::eval::error_result(10002);
        // The trace and the report come from waccty, so this wrapper sets up neither. The local
        // support outlives the call that takes its address.
        return waccty(&support, kind, options);
    });
}

extern "C" int32_t waactyf(const int32_t* entity, const int32_t* kind, const int32_t* order,
                           const int32_t* options) {
    return qrk::rt::guard_label("WAACTYF", 15000, failed_operation, [&] {
        const int32_t support = qrk::analysis::fog_support(*entity);
        if (support == 0)
            return qrk::eval::error_result(10002);
        return waacty(&support, kind, order, options);
    });
}

extern "C" int32_t wabcty(const int32_t* entity1, const int32_t* entity2, const int32_t* place1,
                          const int32_t* place2, const int32_t* kind, const int32_t* options) {
    return qrk::rt::guard_label("WABCTY", 15000, failed_operation, [&] {
        return qrk::analysis::boundary_continuity(*entity1, *entity2, *place1, *place2, *kind,
                                                  *options);
    });
}

extern "C" int32_t sc1gt2(const int32_t* kind, const int32_t* order, const int32_t* code,
                          int32_t* status) {
    // Set before the guarded call, so an exception leaves the answer at false while the guard sets
    // status to 1.
    int32_t result = 0;
    qrk::rt::guard_status("SC1GT2", status, 1, [&] {
        result = qrk::analysis::below(*kind, *order, *code, status) ? 1 : 0;
    });
    return result;
}

extern "C" void saacty(const int32_t* count, const double* parameters, const int32_t* codes,
                       const int32_t* kind, const int32_t* order, int32_t* selected, double* values,
                       int32_t* status) {
    // selected and values are filled as the walk goes on, so after a nonzero status they may hold
    // a partial selection. Callers must test status first.
    qrk::rt::guard_status("SAACTY", status, 1, [&] {
        *status = qrk::analysis::select(*count, parameters, codes, *kind, *order, selected, values);
    });
}
