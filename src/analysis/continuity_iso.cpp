// Continuity of composite grid surfaces along iso lines.
#include "analysis/continuity_iso.h"

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/continuity_codes.h"
#include "analysis/continuity_surfaces.h"
#include "eval/dispatch.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/readers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {

// Finds the continuity of two surfaces, or of one composite surface with itself, along iso lines,
// by sampling point pairs and keeping the smallest order. scatkc samples two lines whose relative
// running direction is known; scagki first derives that direction from the lines' end points, then
// calls scatkc. ssucnt runs scatkc over the inner iso lines of one surface, compared with itself
// from both sides. ssucty does the same in both directions on a converted patch, turns the orders
// into database codes and writes them on the patch, unless a gap ends the work first.
bool read_iso_tolerances(double* block) {
    if (tol::read_real("DDPARNUL", &block[0]) != 0 || tol::read_real("KAEPSDIS", &block[1]) != 0 ||
        tol::read_angle("EPSANGN1", &block[2]) != 0 ||
        tol::read_angle("EPSNK1GR", &block[3]) != 0 ||
        tol::read_angle("EPSNK2GR", &block[4]) != 0 || tol::read_real("KAMAXLEN", &block[5]) != 0 ||
        tol::read_real("KPERCENT", &block[6]) != 0)
        return false;
    // The cross-derivative angles are widened for sampling along a whole line.
    block[3] *= 50.0;
    block[4] *= 50.0;
    return true;
}

namespace {

// The parameter list along an iso line: its count, first and last values. Status 0, 1 a bad
// direction, 2 a failed read.
struct Line {
    int32_t count = 0;
    double first = 0.0, last = 0.0;
};

// Along a line of direction 1, u is constant and v varies, so its values come from the v list;
// direction 2 takes the u list.
int32_t read_line(int32_t surface, int32_t direction, Line* line) {
    if (direction != 1 && direction != 2)
        return 1;
    int32_t list = 0;
    // The order of these reads matters: count must be known and at least 1 before it can serve as
    // the position of the last value.
    if (pile::read_int(surface, direction == 1 ? "IDEN_LPRV" : "IDEN_LPRU", &list) != 0 ||
        pile::read_int(list, "NBR_PARAM", &line->count) != 0 || line->count < 1 ||
        pile::read_parameters(list, 1, 1, &line->first) != 0 ||
        pile::read_parameters(list, line->count, 1, &line->last) != 0)
        return 2;
    return 0;
}

// (u, v) of the point at s on the iso line of that direction and constant parameter.
std::array<double, 2> on_line(int32_t direction, double constant, double s) {
    // With constant 0.5 and s = 2, direction 1 gives (0.5, 2) and direction 2 gives (2, 0.5).
    return direction == 1 ? std::array<double, 2>{constant, s} : std::array<double, 2>{s, constant};
}

int32_t sample_lines(int32_t s1, int32_t s2, const int32_t* directions, const double* parameters,
                     bool same, bool geometric, const int32_t* sides, const double* tol,
                     int32_t* code) {
    Line l1, l2;
    if (const int32_t st = read_line(s1, directions[0], &l1); st != 0)
        return st;
    if (const int32_t st = read_line(s2, directions[1], &l2); st != 0)
        return st;
    // The step count below is taken from the first line alone and divides both, so lines with
    // different numbers of parameters are refused here.
    if (l1.count != l2.count)
        return 3;
    // Five steps for each interval of the list: 4 parameters make 3 intervals and n = 15. The
    // steps are equal over the whole line, so samples need not fall on the listed parameters when
    // these are unevenly spaced.
    const int32_t n = 5 * (l1.count - 1);
    const double step1 = (l1.last - l1.first) / n;
    const double step2 = (l2.last - l2.first) / n;
    // The geometric and parametric tests take different selections from the seven values. The two
    // angles widened by read_iso_tolerances, entries 3 and 4, go only to the parametric test.
    const std::array<double, 5> geometric_block{tol[0], tol[1], tol[2], tol[5], tol[6]};
    const std::array<double, 4> parametric_block{tol[0], tol[1], tol[3], tol[4]};
    *code = 5;
    for (int32_t i = 1; i <= n; ++i) {
        const double t1 = l1.first + i * step1;
        // For lines running opposite ways the second parameter counts down. With n = 10, i = 1
        // pairs step 1 of the first line with step 9 of the second, and i = 10 pairs the end of
        // the first with the start of the second.
        const double t2 = l2.first + (same ? i : n - i) * step2;
        const auto p1 = on_line(directions[0], parameters[0], t1);
        const auto p2 = on_line(directions[1], parameters[1], t2);
        const std::array<double, 4> uv{p1[0], p1[1], p2[0], p2[1]};
        int32_t order = -1;
        int32_t status = 0;
        if (geometric)
            scagcp(&s1, &s2, uv.data(), sides, geometric_block.data(), &order, &status);
        else
            scakcp(&s1, &s2, uv.data(), sides, directions, parametric_block.data(), &order,
                   &status);
        // A negative status does not stop the sampling; the order delivered with it enters the
        // minimum like the others.
        if (status > 0)
            return 4;
        *code = std::min(*code, order);
    }
    return 0;
}

bool surface_point(int32_t surface, std::array<double, 2> uv, const double* offsets,
                   std::array<double, 3>* out) {
    // Derivative orders 0, 0 ask for the position alone. A nonzero status of either sign makes the
    // caller give up.
    const std::array<int32_t, 2> orders{0, 0};
    const int32_t dim = 3;
    int32_t status = 0;
    spomg2(&surface, &uv[0], &uv[1], offsets, orders.data(), &dim, out->data(), &status);
    return status == 0;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const int32_t three = 3;
    double d = 0.0;
    dsptpt(&three, a.data(), b.data(), &d);
    return d;
}

// Compares the end points in both pairings: start with start and end with end means the lines run
// the same way, start with end and end with start means they run opposite ways. The result becomes
// the same flag of scatkc, which does the actual continuity test.
int32_t match_lines(int32_t s1, int32_t s2, const int32_t* directions, const double* parameters,
                    const int32_t* sides, bool geometric, const double* tol, int32_t* code) {
    Line l1, l2;
    if (const int32_t st = read_line(s1, directions[0], &l1); st != 0)
        return st;
    if (const int32_t st = read_line(s2, directions[1], &l2); st != 0)
        return st;
    // The block's first two values serve as the side offsets of these end evaluations.
    const double* offsets = tol;
    std::array<double, 3> a1{}, b1{}, a2{}, b2{};
    if (!surface_point(s1, on_line(directions[0], parameters[0], l1.first), offsets, &a1) ||
        !surface_point(s1, on_line(directions[0], parameters[0], l1.last), offsets, &b1) ||
        !surface_point(s2, on_line(directions[1], parameters[1], l2.first), offsets, &a2) ||
        !surface_point(s2, on_line(directions[1], parameters[1], l2.last), offsets, &b2))
        return 1;
    const double e = tol[1];
    const double aa = distance(a1, a2), bb = distance(b1, b2);
    const double ab = distance(a1, b2), ba = distance(b1, a2);
    const bool ends_same = aa < e && bb < e;
    // This is not the plain negation of ends_same: a distance exactly equal to e makes both false.
    // Such a case matches none of the branches below and ends with status 1. The crossed pair of
    // flags works alike.
    const bool ends_apart = aa > e || bb > e;
    const bool crossed = ab < e && ba < e;
    const bool crossed_apart = ab > e || ba > e;
    bool same = true;
    if (ends_same && crossed) {
        // Both lines closed on the same point: their points at one third decide.
        std::array<double, 3> t1{}, t2{};
        // One third is used because the middle could not tell the directions apart: halfway along,
        // a line and its reverse are at the same point, while at one third the reverse is at the
        // other's two thirds.
        if (!surface_point(
                s1, on_line(directions[0], parameters[0], l1.first + (l1.last - l1.first) / 3.0),
                offsets, &t1) ||
            !surface_point(
                s2, on_line(directions[1], parameters[1], l2.first + (l2.last - l2.first) / 3.0),
                offsets, &t2))
            return 1;
        // Points that differ are taken to mean opposite directions without a further check; the
        // samples of scatkc then show whether the lines really coincide.
        same = distance(t1, t2) < e;
    } else if (ends_same && !crossed) {
        same = true;
    } else if (ends_apart && crossed) {
        same = false;
    } else if (ends_apart && crossed_apart) {
        *code = -1;
        // Lines whose ends match in neither pairing are a valid result, so the status is 0 and
        // only the code tells of the gap.
        return 0;
    } else {
        return 1;
    }
    const int32_t same_flag = same ? 1 : 0;
    const int32_t geometric_flag = geometric ? 1 : 0;
    int32_t status = 0;
    scatkc(&s1, &s2, directions, parameters, &same_flag, &geometric_flag, sides, tol, code,
           &status);
    return status == 0 ? 0 : 1;
}

// Walks the iso lines between the first and last parameter, which are the surface's borders. With
// fewer than three parameters there is no inner line, and worst keeps 30, the order for nothing to
// test.
int32_t inner_lines(int32_t surface, bool geometric, int32_t direction, int32_t count,
                    double* parameters, const double* tol, int32_t* codes, int32_t* worst) {
    *worst = 30;
    if (direction != 1 && direction != 2)
        return 1;
    // The entries are a (u, v) pair for each of the two evaluations, laid out like the sample
    // points. Only the constant coordinate changes side, u for direction 1 and v for direction 2,
    // so the line is approached from both sides.
    const std::array<int32_t, 4> sides = direction == 1 ? std::array<int32_t, 4>{-1, -1, 1, -1}
                                                        : std::array<int32_t, 4>{-1, -1, -1, 1};
    int32_t list = 0;
    // The list is chosen the opposite way to read_line, because here the constant parameters of
    // the lines are wanted, not the values along them.
    if (pile::read_int(surface, direction == 1 ? "IDEN_LPRU" : "IDEN_LPRV", &list) != 0 ||
        pile::read_parameters(list, 1, count, parameters) != 0)
        return 2;
    const std::array<int32_t, 2> directions{direction, direction};
    const int32_t same = 1;
    const int32_t geometric_flag = geometric ? 1 : 0;
    for (int32_t k = 2; k <= count - 1; ++k) {
        const std::array<double, 2> t{parameters[k - 1], parameters[k - 1]};
        int32_t order = -1;
        int32_t status = 0;
        scatkc(&surface, &surface, directions.data(), t.data(), &same, &geometric_flag,
               sides.data(), tol, &order, &status);
        if (status != 0)
            return 3;
        // With count = 4 the lines at values 2 and 3 are tested and fill codes[0] and codes[1].
        codes[k - 2] = order;
        *worst = std::min(*worst, order);
        // A gap ends the walk at once, so the entries of codes for later lines are not written.
        if (*worst == -1)
            return 4;
    }
    return 0;
}

int32_t patch_lines(int32_t patch, int32_t kind, int32_t count_u, int32_t count_v,
                    double* parameters_u, double* parameters_v, int32_t n_u, int32_t n_v,
                    int32_t* codes_u, int32_t* codes_v, int32_t* worst_u, int32_t* worst_v) {
    std::array<double, 7> tol{};
    if (!read_iso_tolerances(tol.data()))
        return 4;
    // The mark and the flush on every exit; the records converted live under the mark.
    eval::OperatorRoad road({.mark = "SSUCTY", .flush_on_entry = false});
    int32_t converted = patch;
    const int32_t surface = wlzall(&converted);
    if (surface == 0 || wdnerrc(converted) > 0)
        return 1;
    const bool geometric = kind == db::W_CST_G_CTY;
    int32_t order_u = 30, order_v = 30;
    for (const int32_t direction : {1, 2}) {
        const int32_t status = direction == 1
                                   ? inner_lines(surface, geometric, 1, count_u, parameters_u,
                                                 tol.data(), codes_u, &order_u)
                                   : inner_lines(surface, geometric, 2, count_v, parameters_v,
                                                 tol.data(), codes_v, &order_v);
        // Status 4 of inner_lines is a gap, not a failure, and must be caught before the other
        // statuses are merged into 3. Nothing has been written on the patch yet.
        if (status == 4)
            return -1;
        if (status != 0)
            return 3;
    }
    // A direction without inner lines has order 30 and so does not lower the result: 30 and 1 give
    // 1.
    const int32_t overall_order = std::min(order_u, order_v);
    if (overall_order < 0)
        return -1;
    int32_t st = 0;
    const int32_t overall = continuity_code(geometric, overall_order, &st);
    // continuity_code resets its status on each call, so st shows only the latest conversion.
    // Gathering the statuses here keeps an earlier failure from being lost.
    int32_t code_status = st;
    *worst_u = continuity_code(geometric, order_u, &st);
    code_status |= st;
    *worst_v = continuity_code(geometric, order_v, &st);
    code_status |= st;
    // inner_lines fills count_u - 2 entries, so n_u must not exceed that, or values never set by
    // the test would be converted. The same holds for n_v and count_v.
    for (int32_t k = 0; k < n_u; ++k) {
        codes_u[k] = continuity_code(geometric, codes_u[k], &st);
        code_status |= st;
    }
    for (int32_t k = 0; k < n_v; ++k) {
        codes_v[k] = continuity_code(geometric, codes_v[k], &st);
        code_status |= st;
    }
    if (code_status != 0)
        return 4;
    const int32_t overall_attr = geometric ? db::W_COD_GEOCON : db::W_COD_CCON;
    const int32_t u_attr = geometric ? db::W_ARR_GCON_U : db::W_ARR_CCON_U;
    const int32_t v_attr = geometric ? db::W_ARR_GCON_V : db::W_ARR_CCON_V;
    // The attributes go on the database patch, not on the converted surface, and the error count
    // is looked at once, after the last write.
    wuiatt(&patch, &overall_attr, &overall);
    if (n_u > 0)
        wuiaat(&patch, &u_attr, &n_u, codes_u);
    if (n_v > 0)
        wuiaat(&patch, &v_attr, &n_v, codes_v);
    return wdnerrc(patch) > 0 ? 2 : 0;
}

} // namespace
} // namespace qrk::analysis

// match_lines and inner_lines call this entry instead of sample_lines, so a failed sampling is
// reported under this name first and then under the caller's own name and status.
extern "C" void scatkc(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
                       const double* parameters, const int32_t* same, const int32_t* geometric,
                       const int32_t* sides, const double* tolerances, int32_t* code,
                       int32_t* status) {
    qrk::rt::guard_status("SCATKC", status, 1, [&] {
        *status = qrk::analysis::sample_lines(*surface1, *surface2, directions, parameters,
                                              (*same & 1) != 0, (*geometric & 1) != 0, sides,
                                              tolerances, code);
        qrk::db::report_failure("SCATKC", *status);
    });
}

// The sides come before the geometric flag here, unlike in scatkc. Both are pointers to the same
// type, so a swap would compile.
extern "C" void scagki(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
                       const double* parameters, const int32_t* sides, const int32_t* geometric,
                       const double* tolerances, int32_t* code, int32_t* status) {
    qrk::rt::guard_status("SCAGKI", status, 1, [&] {
        *status = qrk::analysis::match_lines(*surface1, *surface2, directions, parameters, sides,
                                             (*geometric & 1) != 0, tolerances, code);
        qrk::db::report_failure("SCAGKI", *status);
    });
}

extern "C" void ssucnt(const int32_t* surface, const int32_t* geometric, const int32_t* direction,
                       const int32_t* count, double* parameters, const int32_t*,
                       const double* tolerances, int32_t* codes, int32_t* worst, int32_t* status) {
    qrk::rt::guard_status("SSUCNT", status, 1, [&] {
        *status = qrk::analysis::inner_lines(*surface, (*geometric & 1) != 0, *direction, *count,
                                             parameters, tolerances, codes, worst);
        qrk::db::report_failure("SSUCNT", *status);
    });
}

// worst_u and worst_v are set only after both directions have been tested. When a gap or a failed
// line test ends the call, codes_u and codes_v can hold plain orders instead of database codes.
extern "C" void ssucty(const int32_t* patch, const int32_t* kind, const int32_t* count_u,
                       const int32_t* count_v, double* parameters_u, double* parameters_v,
                       const int32_t* n_u, const int32_t* n_v, int32_t* codes_u, int32_t* codes_v,
                       int32_t* worst_u, int32_t* worst_v, int32_t* status) {
    qrk::rt::guard_status("SSUCTY", status, 1, [&] {
        *status = qrk::analysis::patch_lines(*patch, *kind, *count_u, *count_v, parameters_u,
                                             parameters_v, *n_u, *n_v, codes_u, codes_v, worst_u,
                                             worst_v);
        qrk::db::report_failure("SSUCTY", *status);
    });
}
