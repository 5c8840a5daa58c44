// Local parameters of arc-length parametrised constituents and the derivative factors of the
// local parameter, with their one-entry memos.
#include "eval/param_derivatives.h"

#include <array>
#include <cmath>
#include <string_view>

#include "eval/arc_length.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// A curve equation of at most 18 components and 21 coefficients.
using math::curve_area;
using math::max_dimension;

struct Constituent {
    int32_t label = 0;
    int32_t d = 0;
    int32_t n = 0;
    std::array<double, curve_area> block{};
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;
};

// Reads constituent k of the curve with its block, limits and orientation.
int32_t read_constituent(int32_t curve, int32_t k, Constituent& c) {
    ConstituentLimits limits;
    if (!read_constituent_limits(curve, k, limits) ||
        read_curve_block(limits.label, c.block, c.d, c.n) != BlockRead::ok)
        return 1;
    c.label = limits.label;
    c.a = limits.a;
    c.b = limits.b;
    c.orientation = limits.orientation;
    return 0;
}

int32_t read_span(int32_t curve, int32_t k, double span[2]) {
    int32_t lprm = 0;
    if (pile::read_int(curve, "IDEN_LPRM", &lprm) != 0 ||
        pile::read_parameters(lprm, k, 2, span) != 0)
        return 1;
    return 0;
}

// ---- arc-length location -------------------------------------------------------------------

struct ArcMemo {
    int32_t curve = 0;
    int32_t k = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    double length = 0.0;
    Constituent c;

    void clear() {
        curve = 0;
        k = 0;
    }
    bool holds_entries() const { return curve != 0; }
    void forget_from(int32_t position) {
        if (curve != 0 && (curve >= position || c.label >= position))
            clear();
    }
};

// ---- factors of the arc-length parametrisation ---------------------------------------------

struct FactorMemo {
    int32_t curve = 0;
    int32_t k = 0;
    Constituent c;
    double rate = 0.0; // the constituent's length over the width of its global span

    void clear() { curve = 0; }
    bool holds_entries() const { return curve != 0; }
    void forget_from(int32_t position) {
        if (curve != 0 && (curve >= position || c.label >= position))
            clear();
    }
};

struct LinearMemo {
    int32_t curve = 0;
    int32_t k = 0;
    ConstituentLimits c;

    void clear() { *this = {}; }
    bool holds_entries() const { return curve != 0; }
    void forget_from(int32_t position) {
        if (curve != 0 && (curve >= position || c.label >= position))
            clear();
    }
};

// Registered in this order, the order in which the flush empties them.
LabelMemo<ArcMemo> arc_memo{"SSCACR", StoreNotes::noted};
LabelMemo<FactorMemo> first_factor_memo{"SSDACR", StoreNotes::noted};
LabelMemo<LinearMemo> linear_memo{"SSDCAN", StoreNotes::noted};
LabelMemo<FactorMemo> second_factor_memo{"SSD2AC", StoreNotes::noted};

int32_t fill_arc_memo(int32_t curve, int32_t k, double space_tol, ArcMemo& m) {
    int32_t repar = 0;
    if (pile::read_int(curve, "COD_REPAR", &repar) != 0)
        return 1;
    if (repar != 2)
        return 3;
    double span[2];
    if (read_span(curve, k, span) != 0 || read_constituent(curve, k, m.c) != 0 ||
        pile::read_real(m.c.label, "DBL__LONG", &m.length) != 0)
        return 1;
    if (m.length < 0.0) {
        double error = 0.0;
        int32_t flag = 0, st = 0;
        vlnmg0(&m.c.label, &space_tol, &m.length, &error, &flag, &st);
        if (st != 0)
            return 1;
    }
    m.curve = curve;
    m.k = k;
    m.t0 = span[0];
    m.t1 = span[1];
    return 0;
}

// The local parameter of t on constituent k (sscacr without its report).
int32_t arc_local(int32_t curve, double t, int32_t k, double* u) {
    double space_tol = 0.0, parameter_tol = 0.0;
    if (tol::read_real("DRRACSPA", &space_tol) != 0 ||
        tol::read_real("DDPARNUL", &parameter_tol) != 0)
        return 1;
    if (arc_memo.curve != curve || arc_memo.k != k) {
        arc_memo.note_store();
        arc_memo.curve = 0;
        if (const int32_t st = fill_arc_memo(curve, k, space_tol, arc_memo); st != 0) {
            arc_memo.curve = 0;
            return st;
        }
    }
    const ArcMemo& m = arc_memo;
    const double width = m.t1 - m.t0;
    double r = 0.0;
    if (m.c.orientation == 1) {
        r = (t - m.t0) / width;
        if (r < 0.0 && std::fabs(t - m.t0) <= std::fabs(parameter_tol))
            r = 0.0;
    } else {
        r = (m.t1 - t) / width;
        if (r < 0.0 && std::fabs(t - m.t1) <= std::fabs(parameter_tol))
            r = 0.0;
    }
    const double start = 0.0;
    double found = 0.0;
    int32_t iterations = 0, st = 0;
    // The arc is found to the parameter tolerance, far inside the space tolerance of the length.
    const double arc_tol = std::fabs(parameter_tol);
    mposcv(&m.c.d, &m.c.d, &m.c.n, m.c.block.data(), &m.c.a, &m.c.b, &start, &m.length, &r, &found,
           &arc_tol, &iterations, &st);
    if (st != 0 && st != 5)
        return 1;
    *u = found;
    return 0;
}

// A constituent's stored length; one not computed yet is measured (and stored).
int32_t constituent_length(int32_t constituent, double* length) {
    if (pile::read_real(constituent, "DBL__LONG", length) != 0)
        return 1;
    if (*length >= 0.0)
        return 0;
    double space_tol = 0.0, error = 0.0;
    int32_t flag = 0, st = 0;
    if (tol::read_real("DRRACSPA", &space_tol) != 0)
        return 1;
    vlnmg0(&constituent, &space_tol, length, &error, &flag, &st);
    return st == 0 ? 0 : 1;
}

// The arc length grows linearly over the span, so ds/dt is the constituent's length over the
// span's width, whether the spans hold cumulative lengths or lengths normalised to [0, 1].
int32_t prepare_factor(FactorMemo& m, int32_t curve, int32_t k) {
    if (m.curve == curve && m.k == k)
        return 0;
    m.curve = 0;
    int32_t repar = 0;
    if (pile::read_int(curve, "COD_REPAR", &repar) != 0)
        return 1;
    if (repar != 2)
        return 3;
    double span[2], length = 0.0;
    if (read_constituent(curve, k, m.c) != 0 || m.c.d > max_dimension ||
        read_span(curve, k, span) != 0 || span[1] == span[0] ||
        constituent_length(m.c.label, &length) != 0)
        return 1;
    m.rate = length / (span[1] - span[0]);
    m.curve = curve;
    m.k = k;
    return 0;
}

// First (and, when asked, second) derivative of the constituent at u.
void constituent_derivatives(const Constituent& c, double u, double* d1, double* d2) {
    const int32_t one = 1, two = 2;
    mdrvck(&c.n, &c.d, c.block.data(), &one, &u, d1);
    if (d2 != nullptr)
        mdrvck(&c.n, &c.d, c.block.data(), &two, &u, d2);
}

int32_t first_factor(int32_t curve, double u, int32_t k, double* factor) {
    FactorMemo& m = first_factor_memo;
    first_factor_memo.note_store();
    const int32_t st = prepare_factor(m, curve, k);
    if (st != 0)
        return st;
    std::array<double, max_dimension> d1{};
    constituent_derivatives(m.c, u, d1.data(), nullptr);
    const double norm = zsnorm(&m.c.d, d1.data());
    if (norm == 0.0)
        return 1;
    *factor = m.c.orientation * m.rate / norm;
    return 0;
}

int32_t second_factor(int32_t curve, double u, int32_t k, double* factor) {
    FactorMemo& m = second_factor_memo;
    second_factor_memo.note_store();
    const int32_t st = prepare_factor(m, curve, k);
    if (st != 0)
        return st;
    std::array<double, max_dimension> d1{}, d2{};
    constituent_derivatives(m.c, u, d1.data(), d2.data());
    const double square = sc(&m.c.d, d1.data(), d1.data());
    if (square == 0.0)
        return 1;
    *factor = -m.rate * m.rate * sc(&m.c.d, d1.data(), d2.data()) / (square * square);
    return 0;
}

int32_t linear_factor(int32_t curve, int32_t k, double* factor) {
    LinearMemo& m = linear_memo;
    linear_memo.note_store();
    if (m.curve != curve || m.k != k) {
        m.curve = 0;
        if (!read_constituent_limits(curve, k, m.c))
            return 1;
        m.curve = curve;
        m.k = k;
    }
    double span[2];
    if (read_span(curve, k, span) != 0 || span[1] == span[0])
        return 1;
    *factor = m.c.orientation * (m.c.b - m.c.a) / (span[1] - span[0]);
    return 0;
}

// The steps the memoised routines take around their work, kept in one place: label 0 empties
// the routine's memo with status 0; any other label runs it, a non-zero status reported under
// the routine's name.
template <typename Work>
void run_memoised(std::string_view name, int32_t curve, MemoOwner& memo, int32_t* status,
                  Work&& work) noexcept {
    rt::guard_status(name, status, 1, [&] {
        *status = 0;
        if (curve == 0) {
            memo.empty();
            return;
        }
        *status = work();
        db::report_failure(name, *status);
    });
}

// A derivative factor by the curve's COD_PARAM: linear for 1, arc for 2 (arc-length
// parametrisation). 0, or 1 for a failed read, another code or a failed factor.
template <typename Linear, typename Arc>
int32_t by_parametrisation(int32_t curve, Linear linear, Arc arc) {
    int32_t code = 0;
    if (pile::read_int(curve, "COD_PARAM", &code) != 0)
        return 1;
    if (code == 1)
        return linear() == 0 ? 0 : 1;
    if (code == 2)
        return arc() == 0 ? 0 : 1;
    return 1;
}

} // namespace
} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void sscacr(const int32_t* curve, const double* t, const int32_t* k, double* u, int32_t* status) {
    run_memoised("SSCACR", *curve, arc_memo, status, [&] { return arc_local(*curve, *t, *k, u); });
}

void sspder(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status) {
    qrk::rt::guard_status("SSPDER", status, 1, [&] {
        *status = by_parametrisation(
            *curve, [&] { return linear_factor(*curve, *k, factor); },
            [&] { return first_factor(*curve, *u, *k, factor); });
        db::report_failure("SSPDER", *status);
    });
}

void sspdr2(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status) {
    qrk::rt::guard_status("SSPDR2", status, 1, [&] {
        *status = by_parametrisation(
            *curve,
            [&] {
                *factor = 0.0;
                return 0;
            },
            [&] { return second_factor(*curve, *u, *k, factor); });
        db::report_failure("SSPDR2", *status);
    });
}

void ssdcan(const int32_t* curve, const int32_t* k, double* factor, int32_t* status) {
    run_memoised("SSDCAN", *curve, linear_memo, status,
                 [&] { return linear_factor(*curve, *k, factor); });
}

void ssdacr(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status) {
    run_memoised("SSDACR", *curve, first_factor_memo, status,
                 [&] { return first_factor(*curve, *u, *k, factor); });
}

void ssd2ac(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status) {
    run_memoised("SSD2AC", *curve, second_factor_memo, status,
                 [&] { return second_factor(*curve, *u, *k, factor); });
}

} // extern "C"
