// Equivalent parameter of two curves without memory.
#include "distance/equivalent_parameter.h"

#include <array>
#include <string_view>

#include "distance/curve_point_parameter.h"
#include "eval/curve_eval.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

constexpr std::string_view name = "SHCEQE";

class Level2Trace {
  public:
    Level2Trace() : on_(nfndeb() >= 2) {
        if (on_)
            db::write_entry_trace(name);
    }
    Level2Trace(const Level2Trace&) = delete;
    Level2Trace& operator=(const Level2Trace&) = delete;
    ~Level2Trace() {
        if (on_)
            db::write_exit_trace(name);
    }

  private:
    bool on_;
};

int32_t equivalent(int32_t a, int32_t b, const double* tol, double t, double* result) {
    const int32_t order = 0, three = 3;
    std::array<double, 3> p{};
    int32_t st = 0;
    mpomg1(&a, &t, &tol[0], &order, p.data(), &st);
    if (st != 0)
        return 1;
    int32_t ept = 0, pnt = 0;
    vwrept(&three, p.data(), &ept, &st);
    if (st != 0)
        return 1;
    vwrpnt(&ept, &pnt, &st);
    if (st != 0)
        return 1;
    // A designation of two integers, no distance bound and no option: the point stays the caller's.
    std::array<int32_t, 2> designation{pnt, 0};
    const double unbounded = -1.0;
    const int32_t options = 0;
    int32_t flag = 0;
    sptscr(&b, designation.data(), &tol[1], &unbounded, &options, result, &flag, &st);
    if (st != 0)
        return 1;
    return (flag & 1) == 0 ? -1 : 0;
}

} // namespace
} // namespace qrk::distance

extern "C" {

void shceqe(const int32_t* a, const int32_t* b, const double* tol, const double* t, double* result,
            int32_t* ier) {
    qrk::rt::guard_status(qrk::distance::name, ier, 1, [&] {
        const qrk::distance::Level2Trace trace;
        const qrk::db::StatusReport report(qrk::distance::name, ier);
        *ier = 0;
        *ier = qrk::distance::equivalent(*a, *b, tol, *t, result);
    });
}
}
