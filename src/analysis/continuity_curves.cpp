// Continuity at the joints of a composite curve.
#include "analysis/continuity_curves.h"

#include <algorithm>
#include <array>
#include <span>

#include "analysis/continuity_codes.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {

// Tests a composite curve against itself at its inner joints, from just before and just after the
// shared parameter, and keeps the smallest order found. Both entry points end in joint_orders:
// scrcti returns the plain orders under the caller's tolerances, while scrcty reads the tolerance
// block, converts the aggregate to a pile curve under a mark, turns the orders into database codes
// and writes them on the aggregate. In scrcty the codes array thus holds orders first and is
// overwritten in place with codes.
bool read_joint_tolerances(double* block) {
    const std::array<std::pair<const char*, bool>, 9> keys{{{"DDPARNUL", false},
                                                            {"KAEPSDIS", false},
                                                            {"EPSANGG1", true},
                                                            {"EPSANGG2", true},
                                                            {"DDSPANUL", false},
                                                            {"KAMAXLEN", false},
                                                            {"KPERCENT", false},
                                                            {"EPSANGK1", true},
                                                            {"EPSANGK2", true}}};
    // A key's position in the table is its index in the block, so the table cannot be reordered
    // without changing the readers of the block.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [key, angle] = keys[i];
        if ((angle ? tol::read_angle(key, &block[i]) : tol::read_real(key, &block[i])) != 0)
            return false;
    }
    return true;
}

namespace {

int32_t joint_orders(int32_t curve, bool geometric, int32_t n, int32_t* codes, double* parameters,
                     const double* tol, int32_t* worst) {
    *worst = 2;
    if (n < 1)
        return 0;
    // Value 1 of the list is the start of the curve, so the inner joints begin at value 2: with n
    // = 3, parameters receives values 2, 3 and 4.
    int32_t list = 0;
    if (pile::read_int(curve, "IDEN_LPRM", &list) != 0 ||
        pile::read_parameters(list, 2, n, parameters) != 0)
        return 1;
    const std::array<int32_t, 2> sides{-1, 1};
    const std::array<double, 4> parametric{tol[0], tol[1], tol[7], tol[8]};
    // The curve's dimension, read once the first joint's test has read it without failure.
    int32_t dim = -1;
    for (int32_t k = 0; k < n; ++k) {
        const std::array<double, 2> t{parameters[k], parameters[k]};
        const double* tolerances = geometric ? tol : parametric.data();
        int32_t order = -1;
        int32_t status = 0;
        if (dim != -1)
            status = joint_order(geometric, curve, curve, t.data(), sides.data(), tolerances, dim,
                                 &order);
        else if (geometric)
            scrgcp(&curve, &curve, t.data(), sides.data(), tolerances, &order, &status);
        else
            scrkcp(&curve, &curve, t.data(), sides.data(), tolerances, &order, &status);
        // Only a positive status is a failure. The parametric test's -1 and -2 mean that
        // derivatives could not be compared, and the order reached before that still counts.
        if (status > 0)
            return 2;
        // With a single joint no later test would use the dimension, so it is not read. If the
        // read fails, dim stays -1 and the next joint goes through the entry point that reads it
        // itself.
        if (dim == -1 && n > 1) {
            int32_t read = 0;
            vrddmg(&curve, &dim, &read);
            if (read != 0)
                dim = -1;
        }
        codes[k] = order;
        *worst = std::min(*worst, order);
    }
    // A gap does not stop the loop, so codes is complete even when -1 is returned.
    return *worst == -1 ? -1 : 0;
}

int32_t write_codes(int32_t aggregate, bool geometric, int32_t n, const int32_t* codes,
                    int32_t worst) {
    const int32_t worst_attr = geometric ? db::W_COD_GEOCON : db::W_COD_CCON;
    const int32_t joints_attr = geometric ? db::W_ARR_GEOCON : db::W_ARR_CCON;
    wuiatt(&aggregate, &worst_attr, &worst);
    if (n > 0)
        wuiaat(&aggregate, &joints_attr, &n, codes);
    return wdnerrc(aggregate) > 0 ? 2 : 0;
}

int32_t aggregate_joints(int32_t aggregate, int32_t kind, int32_t n, int32_t* codes,
                         double* parameters, int32_t* worst) {
    std::array<double, 9> tol{};
    if (!read_joint_tolerances(tol.data()))
        return 4;
    // The mark and the flush on every exit; the records converted live under the mark.
    eval::OperatorRoad road({.mark = "SCRCTY  ", .flush_on_entry = false});
    // The conversion works on a copy, because aggregate is still needed as the target of the
    // attribute writes.
    int32_t converted = aggregate;
    const int32_t curve = wlzall(&converted);
    if (curve == 0 || wdnerrc(converted) > 0)
        return 1;
    const bool geometric = kind == db::W_CST_G_CTY;
    int32_t order = 2;
    const int32_t status = joint_orders(curve, geometric, n, codes, parameters, tol.data(), &order);
    // A gap must be told apart before the general check, or it would come out as 3. On this exit
    // codes still holds orders and worst is not set.
    if (status == -1)
        return 5;
    if (status != 0)
        return 3;
    int32_t code_status = 0;
    *worst = continuity_code(geometric, order, &code_status);
    // Geometric orders 2, 1, 2 become 1003, 1002, 1003, with 1002 as the worst.
    for (int32_t k = 0; k < n && code_status == 0; ++k)
        codes[k] = continuity_code(geometric, codes[k], &code_status);
    if (code_status != 0)
        return 4;
    return write_codes(aggregate, geometric, n, codes, *worst);
}

} // namespace
} // namespace qrk::analysis

extern "C" void scrcti(const int32_t* curve, const int32_t* geometric, const int32_t* n,
                       int32_t* codes, double* parameters, const double* tolerances, int32_t* worst,
                       int32_t* status) {
    qrk::rt::guard_status("SCRCTI", status, 1, [&] {
        *status = qrk::analysis::joint_orders(*curve, (*geometric & 1) != 0, *n, codes, parameters,
                                              tolerances, worst);
        qrk::db::report_failure("SCRCTI", *status);
    });
}

extern "C" void scrcty(const int32_t* aggregate, const int32_t* kind, const int32_t* n,
                       int32_t* codes, double* parameters, int32_t* worst, int32_t* status) {
    qrk::rt::guard_status("SCRCTY", status, 1, [&] {
        *status = qrk::analysis::aggregate_joints(*aggregate, *kind, *n, codes, parameters, worst);
        qrk::db::report_failure("SCRCTY", *status);
    });
}
