// Closest-point parameters of two curves.
#include "distance/closest_parameters.h"

#include <cmath>
#include <string_view>

#include "distance/distance_driver.h"
#include "distance/image_parameters.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

constexpr std::string_view name = "VDSTX1";
constexpr int32_t lists_unread = 500;

// Entry and exit traces at debug level 3 or more.
class Level3Trace {
  public:
    // The debug level is read once and kept, so the entry and exit traces stay paired even if the
    // level changes during the call.
    Level3Trace() : on_(nfndeb() >= 3) {
        if (on_)
            db::write_entry_trace(name);
    }
    Level3Trace(const Level3Trace&) = delete;
    Level3Trace& operator=(const Level3Trace&) = delete;
    ~Level3Trace() {
        if (on_)
            db::write_exit_trace(name);
    }

  private:
    bool on_;
};

int32_t first_point(int32_t list, int32_t* point) {
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 1 ||
        pile::read_constituents(list, 1, 1, point) != 0)
        return lists_unread;
    return 0;
}

// The first parameter of the point's image on its curve; several images (a joint) are no fault.
int32_t parameter(int32_t curve, int32_t point, int32_t which, double* t) {
    // With room for one value, only the first image's parameter is wanted. A negative status is
    // let through, while a positive one, no image at all or a value that is not finite counts as a
    // failure.
    const int32_t room = 1;
    int32_t count = 0, aux = 0, st = 0;
    vexsp1(&curve, &point, &which, &room, &count, t, &aux, &st);
    return st > 0 || count < 1 || !std::isfinite(*t) ? 1 : 0;
}

int32_t closest(int32_t e1, int32_t e2, const double* tol, int32_t iopt, double* dmin, double* t1,
                double* t2, int32_t* lcod) {
    if (iopt != 0)
        return 4;
    const double unbounded = -1.0;
    // The images are what parameter() reads afterwards: without them the solution points would
    // carry no link back to a parameter on their curve.
    const int32_t images = 2;
    int32_t lpt1 = 0, lpt2 = 0, st = 0;
    vdsmg1(&e1, &e2, tol, &unbounded, &iopt, &images, dmin, &lpt1, &lpt2, lcod, &st);
    if (st != 0)
        return st;
    int32_t p1 = 0, p2 = 0;
    if (first_point(lpt1, &p1) != 0 || first_point(lpt2, &p2) != 0)
        return lists_unread;
    // The driver has already filled dmin and lcod, so a status of 1 from here leaves them set; t1
    // may be set as well when only the second curve fails.
    if (parameter(e1, p1, 1, t1) != 0 || parameter(e2, p2, 1, t2) != 0)
        return 1;
    return 0;
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vdstx1(const int32_t* e1, const int32_t* e2, const double* tol, const int32_t* iopt,
            double* dmin, double* t1, double* t2, int32_t* lcod, int32_t* ier) {
    qrk::rt::guard_status(name, ier, 100, [&] {
        // Declared before the report and so destroyed after it, which puts the exit trace last.
        const Level3Trace trace;
        const qrk::db::StatusReport report(name, ier, true);
        *ier = 0;
        *lcod = 0;
        *ier = closest(*e1, *e2, tol, *iopt, dmin, t1, t2, lcod);
    });
}
}
