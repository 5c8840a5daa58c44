// Search, sort and merge of tables in the mathematics layer.
#include "platform/math/search.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <vector>

#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Sorts the records of a table by one column through a permutation, so that records of any
// width move whole and equal keys keep their order.
template <typename T, typename Less>
void sort_records(int count, int width, T* table, int key, Less less) {
    if (count < 2 || width < 1 || key < 1 || key > width)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::span<T> records(table, static_cast<std::size_t>(count) * w);
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(records[a * w + key - 1], records[b * w + key - 1]);
    });
    const std::vector<T> copy(records.begin(), records.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        std::copy_n(copy.begin() + order[i] * w, w, records.begin() + i * w);
}

} // namespace

extern "C" {

void msrrei(const double* t, const int32_t* n, const double* w, int32_t* index, int32_t* flag,
            int32_t* status) {
    qrk::rt::guard_status("MSRREI", status, 1, [&] {
        *status = 0;
        *flag = 0;
        const int count = *n;
        if (count < 2) {
            *index = 0;
            *status = 1;
            return;
        }
        const double x = *t;
        if (!(x >= w[0])) {
            *index = 1;
            *status = 2;
            return;
        }
        if (!(x <= w[count - 1])) {
            *index = count - 1;
            *status = 2;
            return;
        }
        // The last break at or below x, kept below the last break so that w(n) belongs to the last
        // interval.
        const double* past = std::upper_bound(w, w + count, x);
        const int j = std::clamp(static_cast<int>(past - w), 1, count - 1);
        *index = j;
        *flag = w[j - 1] == x || w[j] == x ? 1 : 0;
    });
}

void sintab(const int32_t* value, const int32_t* count, const int32_t* table, int32_t* position) {
    qrk::rt::guard_void("SINTAB", 1, [&] {
        *position = 0;
        for (int i = 0; i < *count; ++i)
            if (table[i] == *value) {
                *position = i + 1;
                return;
            }
    });
}

void vsheli(const int32_t* count, const int32_t* width, int32_t* table, const int32_t* key) {
    qrk::rt::guard_void("VSHELI", 1, [&] {
        sort_records(*count, *width, table, *key, [](int32_t a, int32_t b) { return a < b; });
    });
}

void vsheld(const int32_t* count, const int32_t* width, double* table, const int32_t* key) {
    qrk::rt::guard_void("VSHELD", 1, [&] {
        sort_records(*count, *width, table, *key,
                     [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
    });
}

void mmrgtb(const double* tolerance, const int32_t* n1, const double* t1, const int32_t* n2,
            const double* t2, int32_t* count, double* table) {
    qrk::rt::guard_void("MMRGTB", 1, [&] {
        const double tol = std::max(*tolerance, 0.0);
        const int capacity = *count;
        const int c1 = std::max(*n1, 0);
        const int c2 = std::max(*n2, 0);
        int written = 0;
        auto put = [&](double value) {
            if (written > 0 && value - table[written - 1] <= tol)
                return true;
            if (written >= capacity)
                return false;
            table[written++] = value;
            return true;
        };
        int i = 0;
        int j = 0;
        bool fits = true;
        while (fits && (i < c1 || j < c2)) {
            if (j >= c2 || (i < c1 && t1[i] <= t2[j] + tol)) {
                // A value of the second table within the tolerance of this one gives way to it.
                while (j < c2 && std::fabs(t2[j] - t1[i]) <= tol)
                    ++j;
                fits = put(t1[i++]);
            } else {
                fits = put(t2[j++]);
            }
        }
        *count = fits ? written : -1;
    });
}

void vlsvns(const int32_t* n, const double* a, const double* b, const double* tolerance,
            double* direction, int32_t* status) {
    qrk::rt::guard_status("VLSVNS", status, 1, [&] {
        *status = 0;
        const int dim = *n;
        if (dim < 1) {
            *status = 1;
            return;
        }
        double distance = 0.0;
        dsptpt(n, a, b, &distance);
        if (!(distance > *tolerance) || !std::isfinite(distance)) {
            std::fill_n(direction, dim, 0.0);
            *status = 1;
            return;
        }
        for (int i = 0; i < dim; ++i)
            direction[i] = (b[i] - a[i]) / distance;
    });
}

} // extern "C"
