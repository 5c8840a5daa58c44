// The candidate store of the minimum-distance search and box distance.
#include "distance/candidate_store.h"

#include <array>
#include <cmath>
#include <vector>

#include "pile/conversion_reads.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/database/temp_records.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

using Record = std::array<double, 4>;
// Size of one Record, four 8-byte reals. Reads, appends and the opening of the second store all
// pass it, so it must change together with Record and with the main store the caller opens.
constexpr int32_t record_bytes = 32;

int32_t empty_store(int32_t store) {
    int32_t st = 0;
    qgmuvs(&store, &st);
    return st == 0 ? 0 : 10;
}

int32_t append(int32_t store, const Record& r) {
    int32_t st = 0, position = 0;
    qgmbws(&store, r.data(), &record_bytes, &position, &st);
    return st == 0 ? 0 : 11;
}

// The trailing 7 is the length of key: TOPDATA and NBBLOCK both have seven characters, and a key
// of another length needs that argument changed.
int32_t inquire(int32_t store, const char* key, int32_t* value) {
    int32_t st = 0;
    qgmuin(&store, key, value, &st, 7);
    return st == 0 ? 0 : 13;
}

int32_t read_record(int32_t store, int32_t k, Record* r) {
    int32_t st = 0;
    qgmbre(&store, &k, &record_bytes, r->data(), &st);
    return st == 0 ? 0 : 14;
}

// The new minimum d lies within the band of the old one: keep only the stored candidates
// within d + t, the new one first.
int32_t rebuild(int32_t store, const Record& candidate, double t) {
    db::TempRecordStore second;
    if (second.open(record_bytes, 1) != 0)
        return 12;
    const int32_t other = *second.handle();
    if (const int32_t st = append(other, candidate); st != 0)
        return st;
    int32_t count = 0;
    if (const int32_t st = inquire(store, "TOPDATA", &count); st != 0)
        return st;
    Record r{};
    for (int32_t k = 1; k <= count; ++k) {
        if (const int32_t st = read_record(store, k, &r); st != 0)
            return st;
        // With a new minimum of 4.95 and t = 0.1 the limit is 5.05, so a stored distance of 5.0
        // stays and one of 5.08 is dropped.
        if (r[3] <= candidate[3] + t)
            if (const int32_t st = append(other, r); st != 0)
                return st;
    }
    // The survivors must all be in the second store before the main one is emptied, since they are
    // read from it; the copy back then starts from nothing and leaves no duplicates.
    if (const int32_t st = empty_store(store); st != 0)
        return st;
    if (const int32_t st = inquire(other, "NBBLOCK", &count); st != 0)
        return st;
    for (int32_t k = 1; k <= count; ++k) {
        if (const int32_t st = read_record(other, k, &r); st != 0)
            return st;
        if (const int32_t st = append(store, r); st != 0)
            return st;
    }
    // Closing explicitly lets a failed close come back as 15.
    return second.close() == 0 ? 0 : 15;
}

int32_t restart(int32_t store, const Record& candidate) {
    if (const int32_t st = empty_store(store); st != 0)
        return st;
    return append(store, candidate);
}

int32_t offer(int32_t store, double* m, double t, double d, int32_t l1, int32_t l2, int32_t lc) {
    if (l1 < 0 || l2 < 0 || lc < 0)
        return 1;
    // Labels are kept as reals without loss, since a double holds any 32-bit integer exactly.
    const Record candidate{static_cast<double>(l1), static_cast<double>(l2),
                           static_cast<double>(lc), d};
    // Contact is already found and this candidate is not one, so it is dropped even inside m + t:
    // with m = 0.05 and t = 0.1, a distance of 0.12 is ignored.
    if (*m <= t && t < d)
        return 0;
    if (d > t) {
        // Candidates stored so far are not nearer than m, so when d + t is below m none can stay
        // in the new band and the filtering copy is skipped.
        if (d < *m - t) {
            if (const int32_t st = restart(store, candidate); st != 0)
                return st;
            *m = d;
            return 0;
        }
        if (d < *m) {
            if (const int32_t st = rebuild(store, candidate, t); st != 0)
                return st;
            *m = d;
            return 0;
        }
        return d > *m + t ? 0 : append(store, candidate);
    }
    // Here d is at most t. If m is too, the contact joins the others and m keeps its value even
    // when d is smaller; otherwise this is the first contact and replaces the whole store.
    if (*m <= d || *m <= t)
        return append(store, candidate);
    if (const int32_t st = restart(store, candidate); st != 0)
        return st;
    *m = d;
    return 0;
}

struct Corners {
    std::vector<double> lower;
    std::vector<double> upper;
};

int32_t read_corner(int32_t label, int32_t d, std::vector<double>* point) {
    int32_t dim = 0;
    if (pile::read_int(label, "DIM_ESPAC", &dim) != 0)
        return 500;
    // Checked before the coordinates are used, because box_gap indexes every corner up to the
    // common dimension d.
    if (dim != d)
        return 2;
    return pile::read_point_equation(label, point) == 0 ? 0 : 500;
}

int32_t read_box(int32_t label, int32_t d, Corners* c) {
    int32_t unit = 0;
    if (pile::read_int(label, "UNIT_MULT", &unit) != 0)
        return 500;
    if (unit != 2) {
        if (const int32_t st = read_corner(label, d, &c->lower); st != 0)
            return st;
        c->upper = c->lower;
        return 0;
    }
    int32_t n = 0;
    if (pile::read_int(label, "NBR_CONST", &n) != 0)
        return 500;
    if (n != 2)
        return 3;
    std::array<int32_t, 2> corners{};
    if (pile::read_constituents(label, 1, 2, corners.data()) != 0)
        return 500;
    if (const int32_t st = read_corner(corners[0], d, &c->lower); st != 0)
        return st;
    return read_corner(corners[1], d, &c->upper);
}

int32_t box_distance(int32_t a, int32_t b, double* distance) {
    if (a < 1 || b < 1)
        return 1;
    int32_t da = 0, db_ = 0, st = 0;
    vrddmg(&a, &da, &st);
    if (st == 0)
        vrddmg(&b, &db_, &st);
    // Reader codes of 100 or less become 100, so they cannot be mistaken for this routine's own 1,
    // 2 or 3.
    if (st != 0)
        return st > 100 ? st : 100;
    if (da != db_ || da < 0)
        return 2;
    Corners ca, cb;
    if (const int32_t s = read_box(a, da, &ca); s != 0)
        return s;
    if (const int32_t s = read_box(b, da, &cb); s != 0)
        return s;
    *distance = box_gap(da, ca.lower.data(), ca.upper.data(), cb.lower.data(), cb.upper.data());
    return 0;
}

} // namespace

double box_gap(int32_t d, const double* lower_a, const double* upper_a, const double* lower_b,
               const double* upper_b) {
    // Points of the pile may have more coordinates than space has.
    std::array<double, 3> room{};
    std::vector<double> wide;
    if (d > 3)
        wide.assign(static_cast<std::size_t>(d), 0.0);
    double* gap = d > 3 ? wide.data() : room.data();
    for (int32_t i = 0; i < d; ++i) {
        // The comparisons include the bounds, so intervals that only touch count as overlapping
        // and the coordinate keeps its initial 0.
        const bool overlap = (lower_a[i] <= lower_b[i] && lower_b[i] <= upper_a[i]) ||
                             (lower_b[i] <= lower_a[i] && lower_a[i] <= upper_b[i]);
        // For disjoint intervals the smaller difference is the space between the facing ends: [0,
        // 1] and [3, 5] give 5 and 2, so the gap is 2.
        if (!overlap)
            gap[i] =
                std::min(std::fabs(lower_a[i] - upper_b[i]), std::fabs(lower_b[i] - upper_a[i]));
    }
    return zsnorm(&d, gap);
}

} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void vdsaj0(const int32_t* store, double* m, const double* t, const double* d, const int32_t* l1,
            const int32_t* l2, const int32_t* lc, int32_t* status) {
    rt::guard_status("VDSAJ0", status, 11, [&] {
        const db::StatusReport report("VDSAJ0", status);
        *status = 0;
        *status = offer(*store, m, *t, *d, *l1, *l2, *lc);
    });
}

void vdsbb0(const int32_t* a, const int32_t* b, double* distance, int32_t* status) {
    rt::guard_status("VDSBB0", status, 500, [&] {
        const db::StatusReport report("VDSBB0", status);
        *status = 0;
        *status = box_distance(*a, *b, distance);
    });
}
}
