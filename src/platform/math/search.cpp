// Search, sort and merge of tables in the mathematics layer.
#include "platform/math/search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>

#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Work arrays of the sorts: a handful of records, the usual case, takes no heap block.
template <typename T> using Work = qrk::db::SmallVector<T, 16>;

// A stable sort of a permutation: insertion for a few records (std::stable_sort takes a heap
// buffer even for two), std::stable_sort beyond; both give the one stable order.
template <typename Less> void stable_order(int* first, int* last, Less less) {
    // The limit matches the 16 inline entries of Work, so a permutation short enough to need no
    // heap block of its own is also sorted without one.
    if (last - first > 16) {
        std::stable_sort(first, last, less);
        return;
    }
    // The records before i are already in order; the moving one passes back over those it is
    // strictly less than and stops at an equal one, which keeps equal records in their first
    // order. Keys 5, 3, 3 give the order 1, 2, 0.
    for (int* i = first + 1; i < last; ++i) {
        const int moving = *i;
        int* j = i;
        for (; j > first && less(moving, *(j - 1)); --j)
            *j = *(j - 1);
        *j = moving;
    }
}

// Rewrites the records of a table in the given order, through a copy.
template <typename T> void reorder(int count, std::size_t width, T* table, const int* order) {
    // order[i] is the old number of the record that goes to place i. The copy is needed because
    // writing place i may destroy a record that a later place still has to read.
    Work<T> copy;
    copy.assign(table, table + static_cast<std::size_t>(count) * width);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
        std::copy_n(copy.data() + static_cast<std::size_t>(order[i]) * width, width,
                    table + i * width);
}

// Sorts the records of a table by one column through a permutation, so that records of any
// width move whole and equal keys keep their order.
template <typename T, typename Less>
void sort_records(int count, int width, T* table, int key, Less less) {
    // These cases leave the table untouched, and they also keep the column offset key - 1 within a
    // record for the comparisons below.
    if (count < 2 || width < 1 || key < 1 || key > width)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::span<T> records(table, static_cast<std::size_t>(count) * w);
    Work<int> order;
    order.assign(static_cast<std::size_t>(count), 0);
    std::iota(order.begin(), order.end(), 0);
    // Only record numbers move during the sort; the table stays still until reorder, so the
    // numbers keep pointing at the right keys throughout. The predicate must be a strict order,
    // false for equal keys, or stability is lost.
    stable_order(order.begin(), order.end(), [&](int a, int b) {
        return less(records[a * w + key - 1], records[b * w + key - 1]);
    });
    reorder(count, w, table, order.data());
}

// Disjoint sets of record numbers, joined by the near pairs.
class Groups {
  public:
    explicit Groups(int n) {
        // Each record starts as its own parent, that is, as a set of one.
        parent_.assign(static_cast<std::size_t>(n), 0);
        std::iota(parent_.begin(), parent_.end(), 0);
    }
    int root(int i) {
        // Each step also links the record to its grandparent, which halves the path, so later
        // searches from the same records are shorter. A root is its own parent, which ends the
        // loop.
        while (parent_[i] != i)
            i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void join(int a, int b) {
        a = root(a);
        b = root(b);
        // The lesser root becomes the parent, so a parent's number never exceeds its child's and
        // no cycle can form. The root is thus the least record number of the set, not its least
        // point.
        if (a != b)
            parent_[std::max(a, b)] = std::min(a, b);
    }

  private:
    Work<int> parent_;
};

// The new order of the records (record numbers from 0) for mtri3d, into order [n].
void near_point_order(int n, int dims, const double* points, double tol, int* order) {
    auto at = [&](int i, int r) { return points[static_cast<std::size_t>(i) * dims + r]; };
    auto distance = [&](int a, int b) {
        double sum = 0.0;
        for (int r = 0; r < dims; ++r)
            sum += (at(a, r) - at(b, r)) * (at(a, r) - at(b, r));
        return std::sqrt(sum);
    };
    const auto count = static_cast<std::size_t>(n);
    Work<int> sorted;
    sorted.assign(count, 0);
    std::iota(sorted.begin(), sorted.end(), 0);
    // Lexicographic order of the points, with the record number as last resort, so that coincident
    // points have one definite order although std::sort is not stable. Coordinates must be finite:
    // a NaN would break the ordering std::sort relies on, and sort_near_points refuses it
    // beforehand.
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) {
        for (int r = 0; r < dims; ++r)
            if (at(a, r) != at(b, r))
                return at(a, r) < at(b, r);
        return a < b;
    });
    // Only records whose first coordinates lie within tol of each other can be near.
    Groups groups(n);
    // Since sorted increases in the first coordinate, the inner loop can stop at the first gap
    // above tol: each later record is at least as far away. When many records share a first
    // coordinate, the number of pairs tested grows as the square of their count.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count && at(sorted[j], 0) - at(sorted[i], 0) <= tol; ++j)
            if (distance(sorted[i], sorted[j]) <= tol)
                groups.join(sorted[i], sorted[j]);
    // Members of each group in increasing order; groups by their least member: each group's
    // slot is its rank of first appearance, and the groups are laid out one after another.
    Work<int> slot, start;
    // slot is indexed by a group's root record and start by its slot number; -1 marks a root not
    // met yet.
    slot.assign(count, -1);
    start.assign(count + 1, 0);
    int groups_met = 0;
    for (const int i : sorted) {
        int& s = slot[static_cast<std::size_t>(groups.root(i))];
        if (s < 0)
            s = groups_met++;
        // Sizes are counted one place ahead, so that the running sum turns them into first
        // positions. Groups of 2, 1 and 3 records give 0, 2, 1, 3 and then 0, 2, 3, 6: group g
        // fills start[g] up to, but not including, start[g + 1].
        ++start[static_cast<std::size_t>(s) + 1];
    }
    for (int g = 0; g < groups_met; ++g)
        start[static_cast<std::size_t>(g) + 1] += start[static_cast<std::size_t>(g)];
    {
        // next holds the free place of each group and advances as members are laid down; start
        // must stay intact because the walk below reads its bounds again.
        Work<int> next;
        next.assign(start.begin(), start.begin() + groups_met);
        for (const int i : sorted)
            order[next[static_cast<std::size_t>(
                slot[static_cast<std::size_t>(groups.root(i))])]++] = i;
    }
    for (int g = 0; g < groups_met; ++g) {
        // Nearest-unvisited walk from the least member; ties go to the lesser member.
        int* const group = order + start[static_cast<std::size_t>(g)];
        const int size =
            start[static_cast<std::size_t>(g) + 1] - start[static_cast<std::size_t>(g)];
        for (int k = 1; k < size; ++k) {
            // The strict comparison below keeps the first of several equally near members, which
            // is the lesser one as long as the members not yet taken remain in sorted order.
            int best = k;
            double best_distance = distance(group[k - 1], group[k]);
            for (int j = k + 1; j < size; ++j)
                if (const double d = distance(group[k - 1], group[j]); d < best_distance) {
                    best = j;
                    best_distance = d;
                }
            // Brings the nearest member to place k and shifts the ones it passed by one, keeping
            // their order; a plain swap would upset the order that settles ties. With (0,0),
            // (1,3), (2,0), the distances from the first are about 3.16 and 2, so the walk becomes
            // (0,0), (2,0), (1,3).
            std::rotate(group + k, group + best, group + best + 1);
        }
    }
}

int32_t sort_near_points(int n, int width, double* rows, const int32_t* columns, double tol,
                         double* copy) {
    // A fourth column of 0 means points of three coordinates.
    const int dims = columns[3] == 0 ? 3 : 4;
    Work<double> points;
    points.assign(static_cast<std::size_t>(n) * dims, 0.0);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < dims; ++r) {
            const double x = rows[static_cast<std::size_t>(i) * width + columns[r] - 1];
            // Every coordinate is checked before a row or the caller's work array is written, so a
            // refusal leaves the rows as they were. Only the point columns are checked; other
            // reals of a record may hold anything.
            if (!std::isfinite(x))
                return 1;
            points[static_cast<std::size_t>(i) * dims + r] = x;
        }
    if (n < 2)
        return 0;
    const std::size_t w = static_cast<std::size_t>(width);
    std::copy_n(rows, static_cast<std::size_t>(n) * w, copy);
    // With two records the tolerance cannot matter: joined in one group or standing as two, the
    // lesser point comes first.
    if (n == 2)
        return qrk::math::order_few_near_rows(n, width, rows, columns) ? 0 : 1;
    Work<int> order;
    order.assign(static_cast<std::size_t>(n), 0);
    near_point_order(n, dims, points.data(), tol, order.data());
    // order[i] names the old record for place i, read from the copy because rows is being
    // overwritten.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        std::copy_n(copy + order[i] * w, w, rows + i * w);
    return 0;
}

} // namespace

namespace qrk::math {

bool order_few_near_rows(int32_t n, int32_t width, double* rows, const int32_t* columns) {
    // Larger tables are refused, since from three records on the order depends on the tolerance,
    // which is not passed here.
    if (n < 0 || n > 2)
        return false;
    const int dims = columns[3] == 0 ? 3 : 4;
    std::array<std::array<double, 4>, 2> x{};
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < dims; ++r)
            if (x[i][r] = rows[static_cast<std::size_t>(i) * width + columns[r] - 1];
                !std::isfinite(x[i][r]))
                return false;
    // One row is its own order; two, joined or not, come by their least point.
    if (n < 2)
        return true;
    // Index of the first coordinate in which the two points differ, or dims when they coincide.
    const auto differs =
        std::mismatch(x[0].begin(), x[0].begin() + dims, x[1].begin()).first - x[0].begin();
    // The bound is tested first, as differs equals dims for coincident points and would then index
    // past the coordinates in use. Such points keep their order; otherwise whole rows are
    // exchanged, not just the point columns.
    if (differs < dims && x[1][differs] < x[0][differs])
        std::swap_ranges(rows, rows + width, rows + width);
    return true;
}

} // namespace qrk::math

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
        // Written as a negation so that a NaN t also ends here, with index 1 and status 2, rather
        // than reaching the search.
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
        // past - w counts the breaks at or below x, which is the 1-based number of the last of
        // them. For w = 0, 1, 1, 2, x = 1 gives 3, the interval after the double break, while x =
        // 2 gives 4 and is brought back to 3.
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
        // A plain a < b would make NaN equivalent to every number, which is not a consistent order
        // and could leave even the numbers unsorted. Here NaNs are equivalent only to one another,
        // so they gather at the end in their first order.
        sort_records(*count, *width, table, *key,
                     [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
    });
}

void mmrgtb(const double* tolerance, const int32_t* n1, const double* t1, const int32_t* n2,
            const double* t2, int32_t* count, double* table) {
    qrk::rt::guard_void("MMRGTB", 1, [&] {
        const double tol = std::max(*tolerance, 0.0);
        // The capacity must be read now, because the same argument receives the merged count at
        // the end.
        const int capacity = *count;
        const int c1 = std::max(*n1, 0);
        const int c2 = std::max(*n2, 0);
        int written = 0;
        // Returns false only when a value has to be written and there is no room; a dropped value
        // counts as success, so a full table does not fail on duplicates. The gap is taken from
        // the last value written, not the last one seen: with tolerance 1, the values 0, 0.6, 1.2
        // leave 0 and 1.2.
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
            // The tolerance on the right lets a value of the first table go ahead of a slightly
            // smaller one of the second, which is then skipped. For t1 = 1.0, t2 = 0.95, 1.5 and
            // tolerance 0.1, 1.0 <= 1.05 holds, 0.95 is passed over, and the result is 1.0, 1.5.
            // The tests on i and j come first so that an exhausted table is not read.
            if (j >= c2 || (i < c1 && t1[i] <= t2[j] + tol)) {
                // A value of the second table within the tolerance of this one gives way to it.
                while (j < c2 && std::fabs(t2[j] - t1[i]) <= tol)
                    ++j;
                fits = put(t1[i++]);
            } else {
                // Reached when the first table is used up or its next value lies more than the
                // tolerance above this one, so no later value of it can claim this one.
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
        // The negated comparison also catches a NaN distance. An infinite one is refused because
        // dividing finite differences by it would give a zero vector instead of a unit one.
        if (!(distance > *tolerance) || !std::isfinite(distance)) {
            std::fill_n(direction, dim, 0.0);
            *status = 1;
            return;
        }
        for (int i = 0; i < dim; ++i)
            direction[i] = (b[i] - a[i]) / distance;
    });
}

void mtri3d(const int32_t* n, const int32_t* width, double* rows, const int32_t* k1,
            const int32_t* k2, const int32_t* k3, const int32_t* k4, const double* tol, double* w1,
            double* /*w2*/, int32_t* status) {
    qrk::rt::guard_status("MTRI3D", status, 1, [&] {
        const qrk::db::StatusReport report("MTRI3D", status);
        *status = 0;
        const int32_t columns[4] = {*k1, *k2, *k3, *k4};
        // The three coordinate columns must exist in the record; only the fourth may be 0.
        const bool columns_valid =
            std::all_of(columns, columns + 3, [&](int32_t k) { return k >= 1 && k <= *width; }) &&
            columns[3] >= 0 && columns[3] <= *width;
        // Null arrays are accepted when there are no records. The negated test refuses a NaN
        // tolerance, and the finiteness test an infinite one.
        if (*n < 0 || *width < 1 || !columns_valid || !(*tol >= 0.0) || !std::isfinite(*tol) ||
            (*n > 0 && (rows == nullptr || w1 == nullptr))) {
            *status = 1;
            return;
        }
        *status = sort_near_points(*n, *width, rows, columns, *tol, w1);
    });
}

void vtri2i(const int32_t* n, const int32_t* width, int32_t* table, const int32_t* k1,
            const int32_t* k2, const int32_t* k3, int32_t* w1, int32_t* /*w2*/, int32_t* /*w3*/,
            int32_t* status) {
    qrk::rt::guard_status("VTRI2I", status, 1, [&] {
        const qrk::db::StatusReport report("VTRI2I", status);
        *status = 0;
        const int count = *n, w = *width;
        auto key_valid = [&](int32_t k, bool may_be_zero) {
            return (k >= 1 && k <= w) || (may_be_zero && k == 0);
        };
        if (count < 0 || w < 1 || !key_valid(*k1, false) || !key_valid(*k2, true) ||
            !key_valid(*k3, true) || (count > 0 && (table == nullptr || w1 == nullptr))) {
            *status = 1;
            return;
        }
        // Nothing to sort; the work array is left unwritten here.
        if (count < 2)
            return;
        std::array<int32_t, 3> keys{};
        std::size_t key_count = 0;
        // Absent keys are squeezed out and the rest made 0-based, so a third key still counts when
        // the second is 0: keys 2, 0, 1 become columns 1, 0 with key_count 2.
        for (const int32_t k : {*k1, *k2, *k3})
            if (k != 0)
                keys[key_count++] = k - 1;
        const std::size_t stride = static_cast<std::size_t>(w);
        int* const order = w1;
        std::iota(order, order + count, 0);
        // The first key that differs decides. When all agree the result is false both ways, which
        // marks the records as equivalent and lets the stable sort keep their order.
        stable_order(order, order + count, [&](int a, int b) {
            for (std::size_t k = 0; k < key_count; ++k)
                if (table[a * stride + keys[k]] != table[b * stride + keys[k]])
                    return table[a * stride + keys[k]] < table[b * stride + keys[k]];
            return false;
        });
        reorder(count, stride, table, order);
    });
}

void uadsol(const int32_t* dim, const double* value, const double* tol, const int32_t* capacity,
            int32_t* count, double* list, int32_t* status) {
    qrk::rt::guard_status("UADSOL", status, 1, [&] {
        const qrk::db::StatusReport report("UADSOL", status);
        *status = 0;
        const int d = *dim, used = *count;
        // The order of the tests matters: value is read only once d is known to be at least 1, and
        // used is known to lie within the capacity before the list is scanned.
        if (d < 1 || *capacity < 0 || used < 0 || used > *capacity || !(*tol >= 0.0) ||
            !std::isfinite(*tol) ||
            !std::all_of(value, value + d, [](double x) { return std::isfinite(x); })) {
            *status = 1;
            return;
        }
        const std::size_t stride = static_cast<std::size_t>(d);
        for (int j = 0; j < used; ++j) {
            const double* entry = list + j * stride;
            bool same = true;
            // The comparison is per component, not by distance: with tolerance 1, (0, 0) and (0.9,
            // 0.9) count as the same although they are about 1.27 apart.
            for (int r = 0; r < d && same; ++r)
                same = std::fabs(entry[r] - value[r]) <= *tol;
            if (same)
                return;
        }
        // Tested only after the scan, so a value already listed gives status 0 even when the list
        // is full.
        if (used == *capacity) {
            *status = 1;
            return;
        }
        std::copy_n(value, d, list + used * stride);
        *count = used + 1;
    });
}

} // extern "C"
