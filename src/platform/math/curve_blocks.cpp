// Curve blocks of the mathematics layer.
#include "platform/math/curve_blocks.h"

#include <algorithm>

#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

extern "C" {

QRK_MATH_FMA_CLONES void mpocrb(const int32_t* d, const int32_t* n, const double* block,
                                const int32_t* ld, const double* t, double* point) {
    qrk::rt::guard_void("MPOCRB", 1, [&] { math::horner_point(*d, *n, block, *ld, *t, point); });
}

QRK_MATH_FMA_CLONES void mdrvck(const int32_t* n, const int32_t* d, const double* block,
                                const int32_t* k, const double* t, double* vector) {
    qrk::rt::guard_void("MDRVCK", 1, [&] {
        for (int r = 0; r < *d; ++r)
            vector[r] = *k < 0 ? 0.0 : math::horner_derivative(*n, block + r, *d, *k, *t);
    });
}

QRK_MATH_FMA_CLONES void mdrvcb(const int32_t* k, const int32_t* d, const int32_t* n,
                                const double* block, const double* t, double* out,
                                int32_t* status) {
    qrk::rt::guard_status("MDRVCB", status, 1, [&] {
        *status = 0;
        if (*k < 0 || *d < 1 || *n < 0) {
            *status = 1;
            qrk::db::report("MDRVCB", *status);
            return;
        }
        for (int j = 0; j <= *k; ++j)
            for (int r = 0; r < *d; ++r)
                out[r + j * *d] = math::horner_derivative(*n, block + r, *d, j, *t);
    });
}

void mcdriv(const int32_t* d, const int32_t* n, const double* block, const int32_t* k,
            int32_t* count, double* out) {
    qrk::rt::guard_void("MCDRIV", 1, [&] {
        const int dim = std::max(*d, 0);
        const int order = std::max(*k, 0);
        const int size = *n;
        const int m = std::max(size - order, 1);
        *count = m;
        for (int i = 0; i < m; ++i)
            for (int r = 0; r < dim; ++r)
                out[r + i * dim] = i + order < size ? math::falling_factorial(i + order, order) *
                                                          block[r + (i + order) * dim]
                                                    : 0.0;
    });
}

void derivc(const int32_t* d, const int32_t* n, const double* block, int32_t* count, double* out) {
    qrk::rt::guard_void("DERIVC", 1, [&] {
        constexpr int stride = 3;
        const int dim = *d;
        const int size = *n;
        if (dim < 1 || dim > stride || size < 2) {
            *count = 0;
            return;
        }
        *count = size - 1;
        for (int i = 1; i < size; ++i)
            for (int r = 0; r < stride; ++r)
                out[r + (i - 1) * stride] = r < dim ? i * block[r + i * dim] : 0.0;
    });
}

void maugcv(const int32_t* d, int32_t* n, double* block, const int32_t* m, int32_t* status) {
    qrk::rt::guard_status("MAUGCV", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *n < 1 || *m > math::max_coefficients) {
            *status = 1;
            qrk::db::report("MAUGCV", *status);
            return;
        }
        if (*m <= *n)
            return;
        std::fill(block + *n * *d, block + *m * *d, 0.0);
        *n = *m;
    });
}

} // extern "C"
