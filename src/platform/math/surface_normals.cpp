// Unit normals of one patch block and their first partial derivatives.
#include "platform/math/surface_normals.h"

#include <array>

#include "platform/math/patch_normals.h"
#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Both entries go through normal_of, which has mdrnnn fill the work array and then has mvtnm0 turn
// it into the normal, its length and two singularity flags. mvtnml asks for order 0 and stops
// there. mdvnml asks for order 1 and hands the same work and flags on to mdrnn2, so that call must
// come after a successful normal_of. The work array is local to each call.
constexpr int work_size = 27;

// The normal through the pair routines with the block given twice; the work holds W and its
// derivatives up to order m for the derivatives of the normal.
int32_t normal_of(int32_t m, const int32_t* ld, const int32_t* nu, const int32_t* nv,
                  const double* block, const double* u, const double* v, const double* eps,
                  std::array<double, work_size>& work, double* normal, double* length,
                  int32_t* flag1, int32_t* flag2) {
    // The leading count may exceed nu when the patch sits in a larger array, but a smaller one
    // would make the columns overlap.
    if (*nu < 1 || *nv < 1 || *nu > qrk::math::max_coefficients ||
        *nv > qrk::math::max_coefficients || *ld < *nu)
        return 1;
    const int32_t d = 3, orders[2] = {0, 0};
    int32_t code = 0;
    mdrnnn(&d, nu, nv, ld, nv, block, nu, nv, ld, nv, block, u, v, &m, orders, work.data(), &code);
    if (code != 0)
        return 1;
    // The first tolerance is filled by meps1, the second is the caller's eps.
    double tol[2] = {0.0, *eps};
    meps1(&tol[0]);
    // The same unit interval is passed for u and for v.
    const double box[2] = {0.0, 1.0};
    const int32_t steps = 10;
    mvtnm0(&d, nu, nv, ld, nv, block, nu, nv, ld, nv, block, u, v, box, box, work.data(), tol,
           &steps, normal, length, flag1, flag2, &code);
    return code == 0 ? 0 : 1;
}

} // namespace

extern "C" {

void mvtnml(const int32_t* ld, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, const double* eps, double* normal, double* length,
            int32_t* order_u, int32_t* order_v, int32_t* status) {
    qrk::rt::guard_status("MVTNML", status, 1, [&] {
        std::array<double, work_size> work{};
        int32_t flag1 = 0, flag2 = 0;
        *status = normal_of(0, ld, nu, nv, block, u, v, eps, work, normal, length, &flag1, &flag2);
        // On failure the order outputs are left unwritten.
        if (*status != 0)
            return;
        *order_u = flag1;
        *order_v = flag2;
        // A nonzero status is not always a failure: -1 comes with a usable normal, so callers must
        // test for 1 and not for nonzero.
        if (flag1 != 0 || flag2 != 0)
            *status = -1;
    });
}

void mdvnml(const int32_t* ld, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, const double* eps, double* normal, double* length,
            double* nu_out, double* nv_out, int32_t* order_u, int32_t* order_v, int32_t* status) {
    qrk::rt::guard_status("MDVNML", status, 1, [&] {
        std::array<double, work_size> work{};
        int32_t flag1 = 0, flag2 = 0;
        *status = normal_of(1, ld, nu, nv, block, u, v, eps, work, normal, length, &flag1, &flag2);
        if (*status != 0)
            return;
        *order_u = flag1;
        *order_v = flag2;
        // values(3, 0..1, 0..1): (1, 0) at 3, (0, 1) at 6.
        std::array<double, 12> values{};
        const int32_t three = 3, one = 1, orders[2] = {1, 1}, digits = 10;
        int32_t code = 0;
        mdrnn2(&three, &three, &one, orders, &digits, &flag1, &flag2, work.data(), values.data(),
               &code);
        // The normal, its length and the orders are already stored at this point, so a caller
        // seeing status 1 may still hold a valid normal. Unlike mvtnml, this entry never returns
        // -1 itself.
        if (code != 0) {
            *status = 1;
            return;
        }
        // The twelve values are four vectors of three; the first (0..2) and the last (9..11) are
        // not copied out.
        for (int r = 0; r < 3; ++r) {
            nu_out[r] = values[3 + r];
            nv_out[r] = values[6 + r];
        }
    });
}

} // extern "C"
