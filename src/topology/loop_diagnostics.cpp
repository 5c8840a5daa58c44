// Diagnostics of trimming loops.
#include "topology/loop_diagnostics.h"

#include <algorithm>
#include <string_view>

#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/loop_orientation.h"
#include "topology/loop_work.h"

namespace qrk::topology::loops {
namespace {

// A typed work table whose release status is seen.
template <typename T> class Table {
  public:
    // The element size picks the allocator: four-byte types go through the integer routines,
    // others through the double ones, and release() must make the same choice. A block offset of 0
    // means that no block is held.
    Table(int32_t count, int32_t tag) : count_(count), tag_(tag) {
        if constexpr (sizeof(T) == 4)
            acrai4(&count_, &tag_, nullptr, &offset_, &status_);
        else
            acrar8(&count_, &tag_, nullptr, &offset_, &status_);
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table() { release(); }

    int32_t status() const { return status_; }
    // The address is worked out from the block offset at each call and not stored, so it holds
    // only while the block is held.
    T* data() const {
        auto bytes = db::block_bytes(offset_);
        return reinterpret_cast<T*>(bytes.data());
    }
    // Clears the offset after the release, so a second call returns 0 and does nothing. The
    // measure can therefore release explicitly to see the status, and the destructor still covers
    // early exits.
    int32_t release() {
        int32_t st = 0;
        if (offset_ == 0)
            return 0;
        if constexpr (sizeof(T) == 4)
            acrdi4(&count_, &tag_, nullptr, &offset_, &st);
        else
            acrdr8(&count_, &tag_, nullptr, &offset_, &st);
        offset_ = 0;
        return st;
    }

  private:
    int32_t count_, tag_;
    int64_t offset_ = 0;
    int32_t status_ = 0;
};

// Copies each loop in turn into loop-table form, has vorie3 measure it, and keeps the largest
// gaps. The outputs are zeroed first, so a failure on loop 3 leaves the maxima of loops 1 and 2.
int32_t measure_loops(int32_t nl, const int32_t* counts, const int32_t* pieces, double* parameter,
                      double* space, int32_t* pairs) {
    *parameter = 0.0;
    *space = 0.0;
    std::fill_n(pairs, 4, 0);
    int32_t largest = 0;
    for (int32_t k = 0; k < nl; ++k)
        largest = std::max(largest, counts[k]);
    // One set of tables sized for the longest loop serves all the loops in turn. The extra element
    // keeps the requested size above zero when there are no loops.
    Table<int32_t> entries(entry_size * largest + 1, 8);
    Table<double> param_ends(4 * largest + 1, 4), space_ends(6 * largest + 1, 4);
    if (entries.status() != 0 || param_ends.status() != 0 || space_ends.status() != 0)
        return 100;
    int32_t status = 0;
    int64_t offset = 0;
    for (int32_t k = 0; k < nl && status == 0; ++k) {
        const int32_t n = counts[k];
        if (n < 1) {
            status = 1;
            break;
        }
        // Widens the five-integer pieces to loop-table entries; the gap measure reads only the
        // first five fields, so the rest need no value.
        for (int32_t p = 1; p <= n; ++p)
            sifill(&piece_size, pieces + piece_size * (offset + p - 1),
                   entries.data() + static_cast<int64_t>(entry_size) * (p - 1));
        // Negative values ask vorie3 for the measured gaps; zero or more would be taken as bounds
        // to check. They are set again for each loop, or the first loop's gaps would become bounds
        // for the second.
        double loop_space = -1.0, loop_parameter = -1.0;
        int32_t detail = 0, st = 0;
        vorie3(&n, entries.data(), space_ends.data(), param_ends.data(), &loop_space,
               &loop_parameter, &detail, &st);
        if (st != 0) {
            status = 1;
            break;
        }
        *parameter = std::max(*parameter, loop_parameter);
        *space = std::max(*space, loop_space);
        offset += n;
    }
    // All three tables are released before the result is chosen, and a failed measure takes
    // precedence over a failed release.
    const int32_t released =
        std::max({entries.release(), param_ends.release(), space_ends.release()});
    return status == 0 && released != 0 ? 200 : status;
}

void describe(int32_t mode, int32_t nu, int32_t nv, int32_t nl, const int32_t* counts,
              const int32_t* pieces) {
    double parameter = 0.0, space = 0.0;
    std::array<int32_t, 4> pairs{};
    int32_t st = 0;
    if (mode == 1) {
        record(-21, {0.0}, {0, nl, nu, nv});
        int32_t total = 0;
        for (int32_t k = 0; k < nl; ++k)
            total += counts[k];
        // The debug level is saved and set to 0 around the measure, then restored before record
        // -8, which needs a non-zero level to be written.
        int32_t level = nfndeb(), zero = 0;
        const int32_t off = 0, set = 2;
        acinit(&off, &zero);
        vdscfr(&nl, counts, pieces, &parameter, &space, pairs.data(), &st);
        acinit(&set, &level);
        record(-8, {parameter, space}, {nl, total});
        return;
    }
    int64_t offset = 0;
    for (int32_t k = 1; k <= nl; ++k) {
        const int32_t n = counts[k - 1];
        const int32_t* slice = pieces + piece_size * offset;
        record(22, {0.0}, {k, nl, n});
        double ls = 0.0, lp = 0.0;
        int32_t ks = 0, kp = 0, detail = 0;
        // Called for record 18, which it writes itself; the lengths returned here are not used.
        voriev(&n, slice, &ls, &lp, &ks, &kp, &detail, &st);
        const int32_t one = 1;
        // The single loop is passed as a set of one, with its own piece count as the count array.
        vdscfr(&one, &n, slice, &parameter, &space, pairs.data(), &st);
        record(-47, {parameter, space}, {0});
        // A negative count advances by nothing, so the slices of later loops do not move
        // backwards.
        offset += std::max(n, 0);
    }
}

} // namespace
} // namespace qrk::topology::loops

using namespace qrk;
using namespace qrk::topology::loops;

extern "C" {

void vobldb(const int32_t* mode, const double*, const double*, const int32_t*, const int32_t* nu,
            const int32_t* nv, const int32_t*, const int32_t*, const int32_t* nl,
            const int32_t* counts, const int32_t* pieces, const int32_t*, int32_t* status) {
    qrk::db::run_traced("VOBLDB", status, 1, [&] {
        if (*mode != 1 && *mode != 2)
            return 1;
        describe(*mode, *nu, *nv, *nl, counts, pieces);
        return 0;
    });
}

void vdscfr(const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* parameter,
            double* space, int32_t* pairs, int32_t* status) {
    qrk::db::run_traced("VDSCFR", status, 100, [&] {
        return measure_loops(*nl, counts, pieces, parameter, space, pairs);
    });
}
}
