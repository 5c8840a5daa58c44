// Cached boxes of pieces, and connected parts.
#include "distance/piece_boxes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "composite/boxes.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/conversion_reads.h"
#include "pile/local_topology.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Builds the two-point box list of a piece, reusing one written earlier where it can, and splits a
// list or a volume into connected parts. piece_box looks for a cached label in the piece's record
// and in the owners table, and otherwise has write_box store the corners that box_corners
// computes. connected_parts sorts members by dimension and lets runs chain the curves by end-point
// gap and the faces by shared edges. The record and the table must agree before a box is reused.
// passed_on keeps a callee's status above 100 and turns the others into 100.
int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

// Box list -> the piece it was written for, sorted on the box list. A release forgets the
// entries whose box list or piece it freed: a box list is written after its piece, so those are
// the lists from the released position on, the end of the table, and the release costs what it
// frees, however many entries callers without a mark of their own left below it.
struct BoxOwners {
    // Strictly ascending by box list label, which the binary search needs; add keeps it so by
    // cutting the tail before it appends.
    std::vector<std::pair<int32_t, int32_t>> entries;

    void clear() { entries.clear(); }
    // With lists 10, 20 and 30 held, forget_from(20) leaves only 10.
    void forget_from(int32_t position) { entries.erase(first_from(position), entries.end()); }
    // The search stops at the first entry not below the label, which may be a larger one, so the
    // label is compared again. The piece must match too: a record naming a list written for
    // another piece is refused.
    bool owns(int32_t list, int32_t piece) const {
        const auto at = first_from(list);
        return at != entries.end() && at->first == list && at->second == piece;
    }
    // A new list lies at the top: a list kept at or above it would name space freed since.
    void add(int32_t list, int32_t piece) {
        forget_from(list);
        entries.emplace_back(list, piece);
    }

  private:
    std::vector<std::pair<int32_t, int32_t>>::const_iterator first_from(int32_t list) const {
        // INT32_MIN sorts ahead of any piece label, so the search lands on the list's own entry
        // and not past it.
        return std::lower_bound(entries.begin(), entries.end(), std::pair{list, INT32_MIN});
    }
};

eval::LabelMemo<BoxOwners>& box_owners() {
    static eval::LabelMemo<BoxOwners> memo("VRDBTE", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

int32_t write_box(int32_t piece, int32_t mode, int32_t type, int32_t* list) {
    std::vector<double> lower, upper;
    // The corners are computed before anything is written, so a failed box computation leaves no
    // new records; its status is returned unchanged, while a failed write gives 500.
    if (const int32_t st = box_corners(piece, mode, type, &lower, &upper); st != 0)
        return st;
    const auto d = static_cast<int32_t>(lower.size());
    int32_t st = 0;
    std::array<int32_t, 2> corners{};
    vwrept(&d, lower.data(), &corners[0], &st);
    if (st == 0)
        vwrept(&d, upper.data(), &corners[1], &st);
    const int32_t two = 2;
    // The list comes last because it names the two points by label, minima first.
    if (st == 0)
        vwrlst(&two, corners.data(), list, &st);
    return st == 0 ? 0 : 500;
}

int32_t piece_box(int32_t piece, int32_t mode, int32_t type, int32_t* list) {
    if (piece < 1)
        return 1;
    if (mode < 1 || mode > 3)
        return 2;
    if (type != 1)
        return 3;
    int32_t cached = 0;
    const int32_t st = pile::read_int(piece, "IDEN_INIT", &cached);
    // Status 3 is not an error here: the piece is still boxed, but the result is not stored in its
    // record.
    const bool cacheable = st == 0;
    if (st != 0 && st != 3)
        return 500;
    BoxOwners& owners = box_owners();
    // A stored -57 stands for box list 57, and is used only while the table pairs 57 with this
    // very piece. Otherwise the box is computed again.
    if (cacheable && cached < 0 && owners.owns(-cached, piece)) {
        *list = -cached;
        return 0;
    }
    // The label is held locally so that *list stays untouched if the write fails.
    int32_t result = 0;
    if (const int32_t s = write_box(piece, mode, type, &result); s != 0)
        return s;
    *list = result;
    // Zero and a negative label the table no longer backs are overwritten below; a positive value
    // is left alone.
    if (!cacheable || cached > 0)
        return 0;
    // *list is already set at this point, so the caller has a usable box list even with status -1.
    if (pile::write_int(piece, "IDEN_INIT", -result) != 0)
        return -1;
    // Entered only once the record holds the label, so that the table never claims a link that was
    // not stored.
    owners.add(result, piece);
    return 0;
}

// ---- Connected parts ----

struct Ends {
    // Only the first d coordinates of each end are filled in; the rest stay zero.
    std::array<double, 3> start{};
    std::array<double, 3> end{};
    int32_t d = 0;
};

int32_t curve_ends(int32_t curve, Ends* e) {
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0)
        return 500;
    double a = 0.0, b = 1.0;
    // An ECB has no limits read for it and is evaluated from 0 to 1.
    if (!tag.is("ECB") && pile::read_limits(curve, &a, &b) != 0)
        return 500;
    int32_t n = 0;
    std::vector<double> block;
    // The bound of 3 on the dimension protects the fixed three-slot end arrays that mpocrb fills
    // next.
    if (pile::read_curve_equation(curve, &e->d, &n, &block) != 0 || e->d < 1 || e->d > 3)
        return 500;
    mpocrb(&e->d, &n, block.data(), &e->d, &a, e->start.data());
    mpocrb(&e->d, &n, block.data(), &e->d, &b, e->end.data());
    return 0;
}

// Smallest of the four end-to-end distances, so the direction in which either curve runs does not
// matter. Curves of different dimension are compared on the coordinates both have.
double gap(const Ends& x, const Ends& y) {
    const int32_t d = std::min(x.d, y.d);
    double best = 0.0, g = 0.0;
    dsptpt(&d, x.start.data(), y.start.data(), &best);
    for (const auto* p : {&x.start, &x.end})
        for (const auto* q : {&y.start, &y.end}) {
            dsptpt(&d, p->data(), q->data(), &g);
            best = std::min(best, g);
        }
    return best;
}

// Appends without clearing, which lets share_edge collect the edges of two faces in one vector.
int32_t face_edges(int32_t face, std::vector<int32_t>* edges) {
    int32_t frontiers = 0;
    if (pile::read_int(face, "NBR_CONST", &frontiers) != 0)
        return 500;
    for (int32_t i = 1; i <= frontiers; ++i) {
        int32_t frontier = 0, n = 0;
        if (pile::read_constituents(face, i, 1, &frontier) != 0 ||
            pile::read_int(frontier, "NBR_CONST", &n) != 0)
            return 500;
        for (int32_t j = 1; j <= n; ++j) {
            int32_t sense = 0, edge = 0, plane = 0;
            vlrdo2(&frontier, &j, &sense, &edge, &plane);
            if (edge < 1)
                return 500;
            edges->push_back(edge);
        }
    }
    return 0;
}

int32_t share_edge(int32_t a, int32_t b, bool* shared) {
    *shared = false;
    eval::Tag ta, tb;
    if (eval::read_tag(a, ta) != 0 || eval::read_tag(b, tb) != 0)
        return 500;
    // Surfaces other than faces have no edge list to compare, so they never join a neighbour.
    if (!ta.is("FAC") || !tb.is("FAC"))
        return 0;
    std::vector<int32_t> edges;
    if (const int32_t st = face_edges(a, &edges); st != 0)
        return st;
    if (const int32_t st = face_edges(b, &edges); st != 0)
        return st;
    // Sorting brings equal labels side by side, where one pass finds them.
    std::sort(edges.begin(), edges.end());
    *shared = std::adjacent_find(edges.begin(), edges.end()) != edges.end();
    return 0;
}

int32_t write_labels(const std::vector<int32_t>& labels, int32_t* list) {
    const auto n = static_cast<int32_t>(labels.size());
    int32_t st = 0;
    vwrlst(&n, labels.data(), list, &st);
    return st == 0 ? 0 : 500;
}

// Splits members into runs whose consecutive members join; each run becomes an LST part.
template <typename Joins>
int32_t runs(const std::vector<int32_t>& members, Joins&& joins, std::vector<int32_t>* parts) {
    std::vector<int32_t> run;
    for (std::size_t k = 0; k < members.size(); ++k) {
        bool joined = false;
        if (k > 0)
            if (const int32_t st = joins(members[k - 1], members[k], &joined); st != 0)
                return st;
        // The run is closed before the current member is added. If A joins B but B does not join
        // C, the parts are [A, B] and [C].
        if (k > 0 && !joined) {
            int32_t part = 0;
            if (const int32_t st = write_labels(run, &part); st != 0)
                return st;
            parts->push_back(part);
            run.clear();
        }
        run.push_back(members[k]);
    }
    // The last run has no following member to close it; an empty member list writes no part.
    if (!run.empty()) {
        int32_t part = 0;
        if (const int32_t st = write_labels(run, &part); st != 0)
            return st;
        parts->push_back(part);
    }
    return 0;
}

int32_t connected_parts(int32_t entity, int32_t* flag, int32_t* result) {
    *flag = -1;
    double tol = 0.0;
    if (const int32_t st = tol::read_real("DDSPANUL", &tol); st != 0)
        return passed_on(st);
    if (entity < 1)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0)
        return 500;
    int32_t n = 0;
    std::vector<int32_t> parts;
    if (tag.is("EVL")) {
        if (pile::read_int(entity, "NBR_CONST", &n) != 0)
            return 500;
        // A volume with a single envelope leaves parts empty and so ends with flag -1.
        if (n >= 2) {
            parts.resize(static_cast<std::size_t>(n));
            if (pile::read_constituents(entity, 1, n, parts.data()) != 0)
                return 500;
        }
    } else if (tag.is("LST") || tag.is("LCB") || tag.is("LPT")) {
        if (pile::read_int(entity, "NBR_CONST", &n) != 0 || n < 0)
            return 500;
        std::vector<int32_t> members(static_cast<std::size_t>(n)), curves, surfaces;
        if (n > 0 && pile::read_constituents(entity, 1, n, members.data()) != 0)
            return 500;
        // Points go straight into parts, so they precede the curve runs, and those precede the
        // surface runs, wherever the members stood in the list. Order within each kind is kept,
        // since only neighbours of the same kind are compared.
        for (const int32_t member : members) {
            int32_t d = 0, st = 0;
            vrddmp(&member, &d, &st);
            if (st != 0)
                return passed_on(st);
            if (d == 0)
                parts.push_back(member);
            else if (d == 1)
                curves.push_back(member);
            else if (d == 2)
                surfaces.push_back(member);
        }
        const auto curves_join = [&](int32_t a, int32_t b, bool* joined) {
            Ends ea, eb;
            if (curve_ends(a, &ea) != 0 || curve_ends(b, &eb) != 0)
                return 500;
            *joined = gap(ea, eb) <= tol;
            return 0;
        };
        if (const int32_t st = runs(curves, curves_join, &parts); st != 0)
            return st;
        if (const int32_t st = runs(surfaces, share_edge, &parts); st != 0)
            return st;
    }
    // One part or none is a normal outcome: status 0, flag still -1 and *result not written.
    if (parts.size() < 2)
        return 0;
    if (const int32_t st = write_labels(parts, result); st != 0)
        return st;
    *flag = 0;
    return 0;
}

} // namespace

int32_t box_corners(int32_t piece, int32_t mode, int32_t type, std::vector<double>* lower,
                    std::vector<double>* upper) {
    std::array<double, 6> box{};
    int32_t st = 0, d = 0;
    vbtmg0(&piece, &mode, &type, box.data(), &st);
    if (st != 0)
        return passed_on(st);
    vrddmg(&piece, &d, &st);
    if (st != 0)
        return passed_on(st);
    // The box array has room for three axes of two values each.
    if (d < 1 || d > 3)
        return 100;
    lower->resize(static_cast<std::size_t>(d));
    upper->resize(static_cast<std::size_t>(d));
    // The box interleaves minimum and maximum per axis: 0, 4, 1, 3 in the plane gives lower (0, 1)
    // and upper (4, 3).
    for (int32_t e = 0; e < d; ++e) {
        (*lower)[static_cast<std::size_t>(e)] = box[2 * e];
        (*upper)[static_cast<std::size_t>(e)] = box[2 * e + 1];
    }
    return 0;
}

} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void vrdbte(const int32_t* piece, const int32_t* mode, const int32_t* type, int32_t* list,
            int32_t* status) {
    rt::guard_status("VRDBTE", status, 500, [&] {
        const db::StatusReport report("VRDBTE", status);
        *status = 0;
        *status = piece_box(*piece, *mode, *type, list);
    });
}

void vrdcnx(const int32_t* entity, int32_t* flag, int32_t* parts, int32_t* status) {
    rt::guard_status("VRDCNX", status, 600, [&] {
        const db::StatusReport report("VRDCNX", status, true);
        *status = 0;
        *status = connected_parts(*entity, flag, parts);
    });
}
}
