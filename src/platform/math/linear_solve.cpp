// Small dense linear systems solved by Gaussian elimination with partial pivoting.
#include "platform/math/linear_solve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

extern "C" {

void rslw(const double* a, double* b, const int32_t* n, const int32_t* m, double* w1, double* w2,
          const int32_t* lda, const int32_t* ldb, const double* eps, int32_t* code) {
    // An exception must not read as "solved": it gives the failure that leaves B as it was.
    qrk::rt::guard_status("RSLW", code, 3, [&] {
        const int size = *n, rhs = *m;
        if (size < 1 || size > qrk::math::max_coefficients || rhs < 1 || *lda < size ||
            *ldb < size || !(*eps >= 0.0)) {
            *code = 3;
            return;
        }
        auto at = [&](int i, int j) -> double& {
            return w1[i + static_cast<std::ptrdiff_t>(size) * j];
        };
        double largest = 0.0;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                at(i, j) = a[i + static_cast<std::ptrdiff_t>(*lda) * j];
                largest = std::max(largest, std::fabs(at(i, j)));
            }
        std::vector<double> x(static_cast<std::size_t>(size) * rhs);
        for (int j = 0; j < rhs; ++j)
            for (int i = 0; i < size; ++i)
                x[i + static_cast<std::size_t>(size) * j] =
                    b[i + static_cast<std::ptrdiff_t>(*ldb) * j];
        const double threshold = *eps * largest;
        for (int k = 0; k < size; ++k) {
            int p = k;
            for (int i = k + 1; i < size; ++i)
                if (std::fabs(at(i, k)) > std::fabs(at(p, k)))
                    p = i;
            w2[k] = p + 1;
            if (!(std::fabs(at(p, k)) > threshold) || at(p, k) == 0.0) {
                *code = 2;
                return;
            }
            if (p != k) {
                for (int j = 0; j < size; ++j)
                    std::swap(at(p, j), at(k, j));
                for (int j = 0; j < rhs; ++j)
                    std::swap(x[p + static_cast<std::size_t>(size) * j],
                              x[k + static_cast<std::size_t>(size) * j]);
            }
            for (int i = k + 1; i < size; ++i) {
                const double f = at(i, k) / at(k, k);
                at(i, k) = f;
                for (int j = k + 1; j < size; ++j)
                    at(i, j) -= f * at(k, j);
                for (int j = 0; j < rhs; ++j)
                    x[i + static_cast<std::size_t>(size) * j] -=
                        f * x[k + static_cast<std::size_t>(size) * j];
            }
        }
        for (int j = 0; j < rhs; ++j) {
            double* col = x.data() + static_cast<std::size_t>(size) * j;
            for (int i = size - 1; i >= 0; --i) {
                double s = col[i];
                for (int q = i + 1; q < size; ++q)
                    s -= at(i, q) * col[q];
                col[i] = s / at(i, i);
            }
            for (int i = 0; i < size; ++i)
                b[i + static_cast<std::ptrdiff_t>(*ldb) * j] = col[i];
        }
        *code = 1;
    });
}

} // extern "C"
