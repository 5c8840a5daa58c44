// Boundary preparation of the fill: side checks, chaining, C1 parametrisation, re-limiting at
// the corners.
#include "fill/boundary_preparation.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "composite/composite_building.h"
#include "composite/composite_restriction.h"
#include "distance/closest_parameters.h"
#include "distance/distance_driver.h"
#include "eval/arc_length.h"
#include "eval/dispatch.h"
#include "fill/fill_blocks.h"
#include "pile/chaining_callback.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/chaining.h"
#include "platform/runtime/text.h"
#include "topology/surface_curve_records.h"

namespace qrk::fill {
namespace {

// A tolerance not in force at the order checked.
constexpr double not_in_force = 1000.0;
// The smallest range a re-limited side keeps.
constexpr double shortest_range = 0.001;

// An empty list is a success here, with out left empty; callers that need a first constituent test
// for that themselves. A negative count is refused before it could size the vector.
int32_t read_constituent_list(int32_t label, std::vector<int32_t>* out) {
    int32_t n = 0;
    if (pile::read_int(label, "NBR_CONST", &n) != 0 || n < 0)
        return 1;
    out->assign(static_cast<std::size_t>(n), 0);
    if (n > 0 && pile::read_constituents(label, 1, n, out->data()) != 0)
        return 1;
    return 0;
}

int32_t parameter_count(int32_t lpr, int32_t* n) {
    return pile::read_int(lpr, "NBR_PARAM", n);
}

// [a, b] of a side: the limits of a curve, the ends of a composite curve's parameter list.
int32_t read_side_range(int32_t label, Range* range) {
    std::string tag;
    if (pile::read_tag(label, &tag) != 0)
        return 1;
    if (tag == "CRB")
        return pile::read_limits(label, &(*range)[0], &(*range)[1]) == 0 ? 0 : 1;
    // Both ends come from the parameter list, so it must hold at least two values; the inner ones
    // are not read.
    int32_t lpr = 0, n = 0;
    if (pile::read_int(label, "IDEN_LPRM", &lpr) != 0 || parameter_count(lpr, &n) != 0 || n < 2)
        return 1;
    if (pile::read_parameters(lpr, 1, 1, &(*range)[0]) != 0 ||
        pile::read_parameters(lpr, n, 1, &(*range)[1]) != 0)
        return 1;
    return 0;
}

// The C1-consistent composite curve (COD_PARAM 1) of a curve, an SCR or an LCB, refused when
// it keeps a tangent break inside: 0; 1 the reparametrisation failed; 2 a record read or
// write; 3 a tangent break.
int32_t make_consistent(int32_t curve, double angle, int32_t* result) {
    int32_t made = 0, breaks = 0, st = 0, n = 0;
    sscpcf(&curve, &angle, &made, &breaks, &st);
    if (st != 0)
        return 1;
    if (parameter_count(breaks, &n) != 0)
        return 2;
    // The two ends alone make a list of 2. A third value is a break inside, for example 0, 0.4, 1,
    // and the side is refused before COD_PARAM is written.
    if (n > 2)
        return 3;
    if (pile::write_int(made, "COD_PARAM", 1) != 0)
        return 2;
    *result = made;
    return 0;
}

// The chained contour of a side, checked to be one contour: 0, 4 not one contour, 20 the
// chaining failed, 500 a record read.
int32_t chain_side(int32_t side, int32_t chaining_order, const std::array<double, 3>& tolerances,
                   int32_t* contour) {
    // The chaining is repeated from order 0 upward, with one more real tolerance each time. For
    // order 1 the passes use (t0, 1000, 1000, 1000) and then (t0, t1, 1000, 1000). Every pass must
    // give one contour, and the caller receives the contour of the last pass.
    for (int32_t k = 0; k <= chaining_order; ++k) {
        std::array<double, 4> t{not_in_force, not_in_force, not_in_force, not_in_force};
        for (int32_t m = 0; m <= k; ++m)
            t[static_cast<std::size_t>(m)] = tolerances[static_cast<std::size_t>(m)];
        // Without signs, the chaining writes a reversed constituent's new orientation into its
        // record, so a pass can change the stored side and the next pass starts from that state.
        const int32_t option = 1, with_signs = 0;
        int32_t signs = 0, st = 0;
        double work = 0.0;
        schlcb(&side, &t[0], &t[1], &t[2], &t[3], &k, &option, &with_signs, contour, &signs, &work,
               &st);
        // A warning of -1 from the chaining is treated as a side that does not form one contour.
        if (st == -1)
            return 4;
        if (st != 0)
            return 20;
        std::vector<int32_t> members;
        if (read_constituent_list(*contour, &members) != 0 || members.empty())
            return 500;
        std::string tag;
        if (pile::read_tag(members[0], &tag) != 0)
            return 500;
        // With several contours the result is a list of lists, so its first member is itself an
        // LST. A single contour holds constituents directly.
        if (tag == "LST")
            return 4;
    }
    return 0;
}

// Validates the four slots, then chains, reparametrises and measures each side. The checks run in
// a fixed order and the first failure decides the status when several inputs are wrong. count and
// present are filled early and may be set on failure, while prepared stays at zero until every
// side has passed.
int32_t check_and_prepare(const int32_t* labels, const int32_t* orders, int32_t mode,
                          std::string_view kind, const int32_t* chaining, int32_t* count,
                          int32_t* present, int32_t* prepared) {
    *count = 0;
    for (int32_t s = 0; s < side_slots; ++s) {
        present[s] = 0;
        prepared[s] = 0;
    }
    for (int32_t s = 0; s < side_slots; ++s) {
        if (labels[s] == 0)
            continue;
        std::string tag;
        if (pile::read_tag(labels[s], &tag) != 0)
            return 500;
        if (tag != "SCR")
            return 11;
        // Slots are stored from 1 and packed: sides in slots 1, 3 and 4 give present = 1, 3, 4 and
        // count 3.
        present[(*count)++] = s + 1;
    }
    if (*count < 2)
        return 5;
    for (int32_t s = 0; s < side_slots; ++s) {
        const int32_t o = orders[s];
        // Order -1 and an empty slot go together. A side with order -1 gives 2, and so does an
        // empty slot with order 0, 1 or 2.
        if (o == -1) {
            if (labels[s] != 0)
                return 2;
            continue;
        }
        if (o < -1 || o > 2)
            return 12;
        if (labels[s] == 0)
            return 2;
        // Images are examined only when tangency or more is asked for and the second chaining
        // option is 1.
        if (o < 1 || chaining[1] != 1)
            continue;
        std::vector<int32_t> members;
        if (read_constituent_list(labels[s], &members) != 0)
            return 500;
        for (const int32_t c : members) {
            int32_t first = 0, second = 0;
            if (pile::read_int(c, "IDEN_IMA1", &first) != 0 ||
                pile::read_int(c, "IDEN_IMA2", &second) != 0)
                return 500;
            // Each constituent must have a first image and no second one; the two cases have their
            // own statuses, 2 and 3.
            if (first < 1)
                return 2;
            if (second > 0)
                return 3;
        }
    }
    if (mode < 0 || mode > 2)
        return 15;
    if (kind != "SCA" && kind != "EVL")
        return 13;
    const int32_t chaining_order = chaining[0];
    if (chaining_order < -1 || chaining_order > 2 || chaining[1] < 0 || chaining[1] > 1)
        return 14;

    // The position of a key is the order it belongs to, so order 1 reads the first two. With
    // chaining order -1 nothing is read and no side is chained below.
    static constexpr std::array<std::string_view, 3> keys{"DRRACSPA", "CBVARTGT", "CBVARCRB"};
    std::array<double, 3> tolerances{};
    for (int32_t k = 0; k <= chaining_order; ++k)
        if (tol::read_real(keys[static_cast<std::size_t>(k)], &tolerances[k]) != 0)
            return 20;

    // The side each slot is prepared from: the stored composite curve, or its constituents in
    // chained order when the chaining put them in another order, so that the prepared side is
    // one contour.
    std::array<int32_t, side_slots> sources{};
    for (int32_t p = 0; p < *count; ++p) {
        const int32_t s = present[p] - 1;
        sources[s] = labels[s];
        if (chaining_order < 0)
            continue;
        int32_t contour = 0;
        if (const int32_t st = chain_side(labels[s], chaining_order, tolerances, &contour); st != 0)
            return st;
        // A side with a single constituent comes back as the same label, and there is nothing to
        // reorder.
        if (contour == labels[s])
            continue;
        std::vector<int32_t> stored, chained;
        if (read_constituent_list(labels[s], &stored) != 0 ||
            read_constituent_list(contour, &chained) != 0)
            return 500;
        // The comparison is on labels and their order only. An orientation turned during chaining
        // does not show here, but it is already in the constituent's record.
        if (stored == chained)
            continue;
        const int32_t n = static_cast<int32_t>(chained.size());
        int32_t st = 0;
        // The reordered constituents go into a new record and the stored side keeps its own order.
        // make_consistent accepts this form as well as a stored composite curve.
        vwrlcb(&n, chained.data(), &sources[s], &st);
        if (st != 0)
            return 500;
    }

    double angle = 0.0;
    if (tol::read_angle("CBVARTGT", &angle) != 0)
        return 20;
    std::array<int32_t, side_slots> made{};
    for (int32_t p = 0; p < *count; ++p) {
        const int32_t s = present[p] - 1;
        // The three failures are translated: a failed reparametrisation gives 20, a record failure
        // 500, and a tangent break 4, the same status as a side that is not one contour.
        if (const int32_t st = make_consistent(sources[s], angle, &made[s]); st != 0)
            return st == 1 ? 20 : st == 2 ? 500 : 4;
    }

    double drracspa = 0.0;
    if (tol::read_real("DRRACSPA", &drracspa) != 0)
        return 20;
    for (int32_t p = 0; p < *count; ++p) {
        const int32_t s = present[p] - 1;
        double length = 0.0, error = 0.0;
        int32_t flag = 0, st = 0;
        vlnmg0(&made[s], &drracspa, &length, &error, &flag, &st);
        if (st != 0)
            return 20;
        // Written as a negated comparison so that a length that is not a number is refused as
        // well. The length is that of the prepared curve.
        if (!(length > drracspa))
            return 1;
    }
    for (int32_t s = 0; s < side_slots; ++s)
        prepared[s] = made[s];
    return 0;
}

// Orders the constituents of a curve into contours and writes each as a list. The chaining gives
// contour sizes and one run of signed ranks: sizes 2, 1 with entries 1, -3, 2 mean a contour of
// constituents 1 and 3, the latter reversed, and another of constituent 2. Returns 0, -1 when the
// chaining warned but gave a usable result, or 1 on failure.
int32_t chain(int32_t curve, const std::array<double, 4>& t, int32_t order, int32_t option,
              bool with_signs, int32_t* contours, int32_t* signs, double* work) {
    *contours = 0;
    *signs = 0;
    pile::set_current_composite(curve);
    std::vector<int32_t> members;
    if (read_constituent_list(curve, &members) != 0 || members.empty())
        return 1;
    // One constituent needs no chaining. The curve itself is returned rather than a new list, and
    // signs stays 0 even when signs were asked for.
    if (members.size() == 1) {
        *contours = curve;
        return 0;
    }
    // The dimension is taken from the first constituent and used for all of them.
    int32_t dimension = 0;
    if (pile::read_int(members[0], "DIM_ESPAC", &dimension) != 0)
        return 1;
    const int32_t n = static_cast<int32_t>(members.size());
    const db::WorkArray<int32_t> sizes(n), entries(n);
    if (sizes.status() != 0 || entries.status() != 0)
        return 1;
    int32_t count = 0, st = 0;
    scntrd(&dimension, sxrcb5, &n, &t[0], &t[1], &t[2], &t[3], &order, &option, &count,
           sizes.data(), entries.data(), work, &st);
    if ((st != 0 && st != -1) || count < 1 || count > n)
        return 1;
    // Kept apart because the list writers below reuse st; the warning would otherwise be lost.
    const int32_t warning = st;

    std::vector<int32_t> contour_lists, sign_lists;
    int32_t next = 0;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t size = sizes[static_cast<std::size_t>(c)];
        // Sizes come from the chaining and index the entries, so a running total above n is
        // refused before anything is read past the end.
        if (size < 1 || next + size > n)
            return 1;
        std::vector<int32_t> contour;
        std::vector<double> numbers;
        for (int32_t m = 0; m < size; ++m, ++next) {
            // The sign is the direction and the magnitude a rank from 1. Zero has no meaning here
            // and falls to the range check.
            const int32_t e = entries[static_cast<std::size_t>(next)];
            const int32_t rank = e < 0 ? -e : e;
            if (rank < 1 || rank > n)
                return 1;
            const int32_t member = members[static_cast<std::size_t>(rank - 1)];
            // Without signs the reversal has to be recorded in the constituent, so its stored
            // orientation is negated. With signs the constituent is left alone and the negative
            // entry goes into the parameter list. A later failure does not undo orientations
            // already written.
            if (e < 0 && !with_signs) {
                int32_t orientation = 0;
                if (pile::read_int(member, "COD_ORIEN", &orientation) != 0 ||
                    pile::write_int(member, "COD_ORIEN", -orientation) != 0)
                    return 1;
            }
            contour.push_back(member);
            numbers.push_back(e);
        }
        int32_t list = 0;
        vwrlst(&size, contour.data(), &list, &st);
        if (st != 0)
            return 1;
        contour_lists.push_back(list);
        if (with_signs) {
            int32_t lpr = 0;
            vwrlpr(&size, numbers.data(), &lpr, &st);
            if (st != 0)
                return 1;
            sign_lists.push_back(lpr);
        }
    }
    // A single contour is returned as its own list; several are wrapped in an outer list, and
    // their signs likewise. chain_side relies on this difference in depth to recognise more than
    // one contour.
    if (count == 1) {
        *contours = contour_lists[0];
        *signs = with_signs ? sign_lists[0] : 0;
        return warning;
    }
    vwrlst(&count, contour_lists.data(), contours, &st);
    if (st != 0)
        return 1;
    if (with_signs) {
        vwrlst(&count, sign_lists.data(), signs, &st);
        if (st != 0)
            return 1;
    }
    return warning;
}

// The first two form the pair handed to the closest-point search. epsilon works on parameters
// instead, as the margin in move_end.
struct Tolerances {
    double drracspa = 0.0;
    double acspacrb = 0.0;
    double epsilon = 0.0;
};

int32_t read_corner_tolerances(Tolerances* t) {
    if (tol::read_real("DRRACSPA", &t->drracspa) != 0 ||
        tol::read_real("ACSPACRB", &t->acspacrb) != 0 ||
        tol::read_real("DDPARNUL", &t->epsilon) != 0)
        return 1;
    return 0;
}

// t1 belongs to the first element passed and t2 to the second, so the order of the arguments at
// each call matters.
struct Closest {
    double distance = 0.0;
    double t1 = 0.0;
    double t2 = 0.0;
};

int32_t closest_points(int32_t e1, int32_t e2, const Tolerances& t, Closest* c) {
    const std::array<double, 2> pair{t.drracspa, t.acspacrb};
    const int32_t option = 0;
    int32_t codes = 0, st = 0;
    vdstx1(&e1, &e2, pair.data(), &option, &c->distance, &c->t1, &c->t2, &codes, &st);
    return st;
}

// ranges is a flat array of pairs and sides count from 1: side 3 has its start at index 4 and its
// end at index 5.
double* range_of(double* ranges, int32_t side) {
    return ranges + 2 * (side - 1);
}

// Moves the end of a side lying at a corner onto the corner's parameter t, when t lies inside
// the range by more than epsilon.
void move_end(double* ranges, int32_t side, SideEnd end, double t, double epsilon) {
    double* r = range_of(ranges, side);
    // A range can only shrink. With [0, 1] and epsilon 0.001, a start at 0.0005 changes nothing
    // while 0.2 gives [0.2, 1]. Repeated calls on the same end therefore keep the tightest value.
    if (end == SideEnd::start) {
        if (t - epsilon > r[0])
            r[0] = t;
    } else if (r[1] > t + epsilon) {
        r[1] = t;
    }
}

// Cuts a side to its range and replaces both label and range by those of the piece. They are
// written together at the end, so a failure leaves both as they were. Returns 0, 1 for a tolerance
// not read, 2 for a failed cut or record, 3 for a tangent break.
int32_t relimit(int32_t* label, double* range) {
    double drracspa = 0.0, angle = 0.0;
    int32_t max_order = 0;
    if (tol::read_real("DRRACSPA", &drracspa) != 0 ||
        tol::read_integer("ACORDMAX", &max_order) != 0 || tol::read_angle("CBVARTGT", &angle) != 0)
        return 1;
    const int32_t code = 0;
    int32_t piece = 0, st = 0;
    slmscb(label, range, &drracspa, &max_order, &code, &piece, &st);
    if (st != 0)
        return 2;
    std::string tag;
    if (pile::read_tag(piece, &tag) != 0)
        return 2;
    int32_t result = piece;
    int32_t orientation = 1;
    if (tag != "SCR" && pile::read_int(piece, "COD_ORIEN", &orientation) != 0)
        return 2;
    // A composite piece or a reversed one is made consistent first. A piece of another kind that
    // is not reversed is used as it is.
    if (tag == "SCR" || orientation == -1) {
        if (const int32_t st = make_consistent(piece, angle, &result); st != 0)
            return st == 3 ? 3 : 2;
    }
    // The range is read back from the result because the new curve has its own parameters, which
    // need not equal the limits asked for.
    Range r{};
    if (read_side_range(result, &r) != 0)
        return 2;
    *label = result;
    range[0] = r[0];
    range[1] = r[1];
    return 0;
}

// The corner routines' form of a re-limiting status.
int32_t relimit_side(int32_t* labels, double* ranges, int32_t side) {
    // A tangent break becomes 9 so that prepare_corners can tell it from the rest; a missing
    // tolerance and a failed cut both become 2.
    const int32_t st = relimit(&labels[side - 1], range_of(ranges, side));
    return st == 0 ? 0 : st == 3 ? 9 : 2;
}

double width(const double* ranges, int32_t side) {
    const double* r = ranges + 2 * (side - 1);
    return r[1] - r[0];
}

// Works in two passes. All corners are located on the uncut sides, each tightening one end of two
// ranges, and only then is each side cut once. Cutting earlier would replace a label and its
// parameters while other corners still refer to them.
int32_t four_sides(int32_t* labels, double* ranges) {
    Tolerances t;
    if (read_corner_tolerances(&t) != 0)
        return 1;
    for (int32_t corner = 1; corner <= corners; ++corner) {
        const CornerSide a = corner_side(corner, 1), b = corner_side(corner, 2);
        Closest c;
        if (closest_points(labels[a.side - 1], labels[b.side - 1], t, &c) != 0)
            return 1;
        move_end(ranges, a.side, a.end, c.t1, t.epsilon);
        move_end(ranges, b.side, b.end, c.t2, t.epsilon);
    }
    for (int32_t side = 1; side <= side_slots; ++side)
        if (const int32_t st = relimit_side(labels, ranges, side); st != 0)
            return st;
    // Measured on the ranges read back after cutting. The negated comparison also refuses a width
    // that is not a number.
    for (int32_t side = 1; side <= side_slots; ++side)
        if (!(width(ranges, side) > shortest_range))
            return -2;
    return 0;
}

// Opposite sides are paired 1 with 2 and 3 with 4.
int32_t opposite_of(int32_t side) {
    return side + (side % 2 == 1 ? 1 : -1);
}

// Handles three sides, where the one facing the empty slot crosses the other two. That lone side
// is located and cut first, then the pair, whose far ends may meet in a point and make the empty
// slot a degenerate side. It returns 1, 2 or 9 on failure.
int32_t three_sides(const int32_t* present, int32_t* labels, double drracspa, int32_t* corner_list,
                    double* ranges, int32_t* degenerate) {
    // The four slots add up to 10, so the remainder is the empty one. With sides 1, 3 and 4 it is
    // 10 - 8 = 2; the lone side is then 1, the pair is 3 and 4, and the corners are 1 and 2.
    const int32_t missing = 10 - present[0] - present[1] - present[2];
    static constexpr std::array<std::array<int32_t, 2>, 4> corners_without{
        {{3, 4}, {1, 2}, {2, 4}, {1, 3}}};
    if (missing < 1 || missing > 4)
        return 1;
    for (int32_t k = 0; k < 4; ++k)
        corner_list[k] = k < 2 ? corners_without[static_cast<std::size_t>(missing - 1)][k] : 0;
    Tolerances t;
    if (read_corner_tolerances(&t) != 0)
        return 1;
    const int32_t lone = opposite_of(missing);
    const int32_t p = lone >= 3 ? 1 : 3, q = p + 1;
    Closest lp, lq;
    if (closest_points(labels[lone - 1], labels[p - 1], t, &lp) != 0 ||
        closest_points(labels[lone - 1], labels[q - 1], t, &lq) != 0)
        return 1;
    // The lone side starts at p and ends at q, p being the lower slot of the pair.
    move_end(ranges, lone, SideEnd::start, lp.t1, t.epsilon);
    move_end(ranges, lone, SideEnd::end, lq.t1, t.epsilon);
    if (const int32_t st = relimit_side(labels, ranges, lone); st != 0)
        return st;
    if (!(width(ranges, lone) > shortest_range))
        return 2;
    Closest pq;
    // Neither side of the pair has been cut yet, so these parameters can be compared with tp and
    // tq, which were found on the same curves.
    if (closest_points(labels[p - 1], labels[q - 1], t, &pq) != 0)
        return 1;
    const double tp = lp.t2, tq = lq.t2;
    // With slot 2 or 4 empty the lone side is 1 or 3, where the pair starts; otherwise the pair
    // ends on it. This decides which end of p and q is trimmed.
    const bool starts_at_lone = missing == 2 || missing == 4;
    const SideEnd end = starts_at_lone ? SideEnd::start : SideEnd::end;
    move_end(ranges, p, end, tp, t.epsilon);
    move_end(ranges, q, end, tq, t.epsilon);
    // The contact counts only when it lies on the part of both sides that is kept. With tp = 0.1
    // on sides starting at the lone side, a contact at 0.9 passes and one at 0.05, in the part
    // trimmed off, does not.
    const bool closes = starts_at_lone ? pq.t1 >= tp && pq.t2 >= tq : pq.t1 <= tp && pq.t2 <= tq;
    // On this path the pair is returned uncut: the ranges carry the moved ends but the labels are
    // still those passed in.
    if (pq.distance <= drracspa && closes) {
        *degenerate = missing;
        return 0;
    }
    for (const int32_t side : {p, q})
        if (const int32_t st = relimit_side(labels, ranges, side); st != 0)
            return st;
    if (!(width(ranges, p) > shortest_range) || !(width(ranges, q) > shortest_range))
        return 2;
    return 0;
}

// Two sides either cross, one from each pair, and share one corner, or face each other and share
// none. A failed tolerance or distance gives 100 and a crossing side left too short gives -2;
// cutting statuses pass through.
int32_t two_sides(const int32_t* present, int32_t* labels, double drracspa, int32_t* corner_list,
                  double* ranges, int32_t* degenerate) {
    for (int32_t k = 0; k < 4; ++k)
        corner_list[k] = 0;
    Tolerances t;
    if (read_corner_tolerances(&t) != 0)
        return 100;
    const int32_t i = present[0], j = present[1];
    Closest c;
    if (closest_points(labels[i - 1], labels[j - 1], t, &c) != 0)
        return 100;
    if (i <= 2 && j >= 3) {
        // Sides 1 and 3 meet at corner 1, 1 and 4 at corner 2, 2 and 3 at corner 3, 2 and 4 at
        // corner 4.
        corner_list[0] = i == 1 ? j - 2 : j;
        // Side j starts at side 1 and ends at side 2, while side i starts at side 3 and ends at
        // side 4. The slot of one side therefore tells which end of the other is at the corner.
        move_end(ranges, j, i == 1 ? SideEnd::start : SideEnd::end, c.t2, t.epsilon);
        move_end(ranges, i, j == 3 ? SideEnd::start : SideEnd::end, c.t1, t.epsilon);
        for (const int32_t side : {i, j})
            if (const int32_t st = relimit_side(labels, ranges, side); st != 0)
                return st;
        if (!(width(ranges, i) >= shortest_range) || !(width(ranges, j) >= shortest_range))
            return -2;
        return 0;
    }
    // Each side's own parameter list decides which of its ends the contact lies at.
    const double* ri = range_of(ranges, i);
    const double* rj = range_of(ranges, j);
    const double middle_i = ri[0] + 0.5 * (ri[1] - ri[0]);
    const double middle_j = rj[0] + 0.5 * (rj[1] - rj[0]);
    if (c.distance <= drracspa) {
        // Facing sides that touch in the upper half of both ranges meet at their ends, so the
        // crossing slot there has shrunk to a point: 4 for sides 1 and 2, 2 for sides 3 and 4.
        // With ranges [0, 1], contacts at 1 and 0.98 qualify. Contact in both lower halves gives 3
        // or 1.
        if (c.t1 >= middle_i && c.t2 >= middle_j) {
            *degenerate = i == 1 ? 4 : 2;
            return 0;
        }
        if (c.t1 <= middle_i && c.t2 <= middle_j) {
            *degenerate = i == 1 ? 3 : 1;
            return 0;
        }
    }
    // Reached when the sides stay apart or touch at the start of one and the end of the other.
    // Both are then cut to their full ranges, which still normalises their form.
    for (const int32_t side : {i, j})
        if (const int32_t st = relimit_side(labels, ranges, side); st != 0)
            return st;
    return 0;
}

// Fills the range of each present side, then hands over by number of sides. Labels and ranges are
// updated in place, slots without a side keep whatever range they had, and outputs may be partly
// written on failure.
int32_t prepare_corners(int32_t count, const int32_t* present, int32_t* labels, double drracspa,
                        int32_t* corner_count, int32_t* corner_list, double* ranges,
                        int32_t* degenerate) {
    *degenerate = 0;
    *corner_count = 0;
    for (int32_t k = 0; k < 4; ++k)
        corner_list[k] = 0;
    if (count < 2 || count > 4)
        return 1;
    for (int32_t p = 0; p < count; ++p) {
        const int32_t side = present[p];
        // The slots must rise strictly. The three-side and two-side cases depend on it, since they
        // take the first entry as the lower slot; this also excludes duplicates.
        if (side < 1 || side > side_slots || (p > 0 && side <= present[p - 1]))
            return 1;
        Range r{};
        if (read_side_range(labels[side - 1], &r) != 0)
            return 500;
        range_of(ranges, side)[0] = r[0];
        range_of(ranges, side)[1] = r[1];
    }
    int32_t st = 0;
    if (count == 4) {
        st = four_sides(labels, ranges);
        if (st == 0) {
            *corner_count = 4;
            for (int32_t k = 0; k < 4; ++k)
                corner_list[k] = k + 1;
        }
    } else if (count == 3) {
        *corner_count = 2;
        st = three_sides(present, labels, drracspa, corner_list, ranges, degenerate);
    } else {
        st = two_sides(present, labels, drracspa, corner_list, ranges, degenerate);
        // Only crossing sides set a corner number; facing sides leave the list at zero and the
        // count at 0.
        if (st == 0 && corner_list[0] > 0)
            *corner_count = 1;
    }
    // 9, -2 and 0 go out unchanged, and other positive values are merged into 1. A short side in
    // the three-side case, 2 inside, thus reaches the caller as 1, as does the 100 of the two-side
    // case.
    if (st == 9 || st == -2 || st == 0)
        return st;
    return st > 0 ? 1 : st;
}

// The end points of a side as point records.
int32_t end_points(int32_t side, std::array<int32_t, 2>* points) {
    Range r{};
    if (read_side_range(side, &r) != 0)
        return 500;
    // The side is evaluated at order 0 at both ends of its range, and the first three values of
    // the result are written as the point. Each call creates new point records.
    for (int32_t e = 0; e < 2; ++e) {
        std::array<double, 18> out{};
        const double step = 0.0;
        const int32_t order = 0, selector = 0;
        int32_t st = 0;
        spomg1(&side, &r[static_cast<std::size_t>(e)], &step, &order, &selector, out.data(), &st);
        if (st != 0)
            return 100;
        if (topology::write_point(3, out.data(), &(*points)[static_cast<std::size_t>(e)]) != 0)
            return 500;
    }
    return 0;
}

// The side run the other way, over the same range, as a new composite curve.
int32_t turned_round(int32_t side, int32_t* result) {
    // The lists must match, one more parameter than constituents, because each reversed
    // constituent takes over the interval it had.
    std::vector<int32_t> members;
    int32_t lpr = 0, n = 0;
    if (read_constituent_list(side, &members) != 0 || members.empty() ||
        pile::read_int(side, "IDEN_LPRM", &lpr) != 0 || parameter_count(lpr, &n) != 0 ||
        n != static_cast<int32_t>(members.size()) + 1)
        return 500;
    std::vector<double> t(static_cast<std::size_t>(n));
    if (pile::read_parameters(lpr, 1, n, t.data()) != 0)
        return 500;
    // Parameters 0, 1, 3 become 0, 2, 3: the middle value is 0 + (3 - 1). The ends are then set
    // again from the originals, since front + (back - front) can differ from back by rounding and
    // the range must stay the same.
    std::vector<double> reflected(t.size());
    for (std::size_t k = 0; k < t.size(); ++k)
        reflected[k] = t.front() + (t.back() - t[t.size() - 1 - k]);
    reflected.front() = t.front();
    reflected.back() = t.back();
    std::vector<int32_t> turned;
    // Each constituent is written anew on the same curve with the same images and the opposite
    // orientation, so the records of the given side are not altered.
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        int32_t curve = 0, images = 0, orientation = 1, crb = 0, st = 0;
        if (pile::read_int(*it, "IDEN_ASSO", &curve) != 0 ||
            pile::read_int(*it, "IDEN_IMAG", &images) != 0 ||
            pile::read_int(*it, "COD_ORIEN", &orientation) != 0)
            return 500;
        vwrcrb(&curve, &crb, &st);
        if (st != 0 || pile::write_int(crb, "IDEN_IMAG", images) != 0 ||
            pile::write_int(crb, "COD_ORIEN", -orientation) != 0)
            return 500;
        turned.push_back(crb);
    }
    // Both codes are taken from the given side so that the turned one is described in the same
    // way.
    int32_t parametrisation = 1, repartition = 0, list = 0, curves = 0, st = 0;
    if (pile::read_int(side, "COD_PARAM", &parametrisation) != 0 ||
        pile::read_int(side, "COD_REPAR", &repartition) != 0)
        return 500;
    const int32_t count = static_cast<int32_t>(turned.size());
    vwrlpr(&n, reflected.data(), &list, &st);
    if (st != 0)
        return 500;
    vwrlcb(&count, turned.data(), &curves, &st);
    if (st != 0)
        return 500;
    return pile::write_curve_set(list, curves, parametrisation, repartition, result) == 0 ? 0 : 500;
}

using Slots = std::array<int32_t, side_slots>;

// Whether opposite sides keep apart and the two sides of every corner meet; a slot is empty when
// its entry is 0, and near(a, b) tells whether the sides in slots a and b come within DRRACSPA.
template <typename Near> bool numbering_holds(const Slots& labels, Near&& near) {
    // first counts slots from 1, so labels[first] is already the side after it: the pairs tested
    // are 1 with 2 and 3 with 4. A pair with an empty slot passes.
    for (int32_t first = 1; first <= side_slots; first += 2)
        if (labels[first - 1] != 0 && labels[first] != 0 && near(first, first + 1))
            return false;
    for (int32_t corner = 1; corner <= corners; ++corner) {
        const int32_t a = corner_side(corner, 1).side, b = corner_side(corner, 2).side;
        if (labels[a - 1] != 0 && labels[b - 1] != 0 && !near(a, b))
            return false;
    }
    return true;
}

// Finds slots for the given sides so that opposite ones keep apart and neighbours meet, moving
// each order along with its side. Numbering that already holds is kept, and so is numbering for
// which no arrangement works; both return 0, so the status does not tell whether the slots are
// consistent.
int32_t rearrange(Slots* labels, Slots* orders, double drracspa) {
    std::vector<int32_t> given;
    for (int32_t s = 0; s < side_slots; ++s)
        if ((*labels)[s] != 0)
            given.push_back(s);
    const std::size_t m = given.size();
    // Which given sides meet, computed once for every arrangement tried.
    std::array<std::array<bool, side_slots>, side_slots> meet{};
    for (std::size_t p = 0; p < m; ++p)
        for (std::size_t q = p + 1; q < m; ++q) {
            double d = 0.0;
            if (const int32_t st =
                    minimum_distance((*labels)[given[p]], (*labels)[given[q]], drracspa, &d);
                st != 0)
                return st;
            meet[given[p]][given[q]] = meet[given[q]][given[p]] = d <= drracspa;
        }
    Slots source{}; // per slot the given slot (from 1) it takes its side from, 0 when empty
    for (int32_t s = 0; s < side_slots; ++s)
        source[s] = (*labels)[s] != 0 ? s + 1 : 0;
    // Here the slots hold the numbers of given sides instead of labels. numbering_holds only tests
    // them against 0, and the lambda looks the pair up in the table, so trying an arrangement
    // computes no distance.
    const auto holds = [&](const Slots& from) {
        return numbering_holds(
            from, [&](int32_t a, int32_t b) { return meet[from[a - 1] - 1][from[b - 1] - 1]; });
    };
    if (holds(source))
        return 0;
    // Walking round the contour passes the slots 3, 2, 4, 1, so neighbours in this list share a
    // corner. The first arrangement tried places the sides in the order given along that walk:
    // three sides go to slots 3, 2 and 4.
    static constexpr Slots around{3, 2, 4, 1};
    Slots order{0, 1, 2, 3};
    // The order starts sorted, so next_permutation goes through all 24. With fewer than four sides
    // the surplus entries are not used and some arrangements come up more than once.
    do {
        Slots from{};
        for (std::size_t k = 0; k < m; ++k)
            from[around[order[k]] - 1] = given[k] + 1;
        if (holds(from)) {
            // Copies are needed because the slots are overwritten while their old contents are
            // still being read. An empty slot gets order -1, the value check_and_prepare expects
            // for it.
            const Slots old_labels = *labels, old_orders = *orders;
            for (int32_t s = 0; s < side_slots; ++s) {
                (*labels)[s] = from[s] != 0 ? old_labels[from[s] - 1] : 0;
                (*orders)[s] = from[s] != 0 ? old_orders[from[s] - 1] : -1;
            }
            return 0;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    return 0;
}

// Whether a side runs against its slot: its start should lie at its start crossing side and its
// end at its end crossing side.
int32_t runs_against(const Slots& labels, int32_t side, bool* against) {
    *against = false;
    // Sides 1 and 2 run from side 3 to side 4, and sides 3 and 4 from side 1 to side 2.
    const int32_t at_start = side <= 2 ? 3 : 1, at_end = at_start + 1;
    const int32_t start_side = labels[at_start - 1], end_side = labels[at_end - 1];
    double drracspa = 0.0;
    if (tol::read_real("DRRACSPA", &drracspa) != 0)
        return 100;
    std::array<int32_t, 2> ends{};
    if (const int32_t st = end_points(labels[side - 1], &ends); st != 0)
        return st;
    // The distances of the side's ends to the crossing sides they should lie at, kept and
    // swapped.
    double kept = 0.0, swapped = 0.0;
    bool any = false;
    for (const auto& [crossing, start_end] : {std::pair{start_side, 0}, std::pair{end_side, 1}}) {
        if (crossing == 0)
            continue;
        any = true;
        double d0 = 0.0, d1 = 0.0;
        if (const int32_t st = minimum_distance(ends[0], crossing, drracspa, &d0); st != 0)
            return st;
        if (const int32_t st = minimum_distance(ends[1], crossing, drracspa, &d1); st != 0)
            return st;
        // Two sums are compared, the side as it runs and the side turned. If its start is 0 from
        // the start crossing and 5 from the other, and its end the opposite, kept is 0 and swapped
        // 10, so it stays. With one crossing side only that one contributes.
        kept += start_end == 0 ? d0 : d1;
        swapped += start_end == 0 ? d1 : d0;
    }
    if (!any) {
        // Without crossing sides the odd side of a pair sets the direction and is left as it is;
        // only the even one is compared with it. Index side - 2 is that partner, for example index
        // 0, side 1, for side 2.
        if (side % 2 == 1 || labels[side - 2] == 0)
            return 0;
        // No crossing side: run like the other side of the pair.
        std::array<int32_t, 2> other{};
        if (const int32_t st = end_points(labels[side - 2], &other); st != 0)
            return st;
        std::array<double, 4> d{};
        for (int32_t k = 0; k < 4; ++k)
            if (const int32_t st = minimum_distance(ends[static_cast<std::size_t>(k / 2)],
                                                    other[static_cast<std::size_t>(k % 2)],
                                                    drracspa, &d[static_cast<std::size_t>(k)]);
                st != 0)
                return st;
        // The four distances are start to start, start to end, end to start and end to end, so the
        // first and last describe sides running alike. The comparison below is strict, and a tie
        // leaves the side unturned.
        kept = d[0] + d[3];
        swapped = d[1] + d[2];
    }
    *against = swapped < kept;
    return 0;
}

// Renumbers the sides held in the boundary context and turns those that run against their slot.
// All work is done on copies and the context is updated only after the last step that can fail, so
// a failure leaves the context as it was.
int32_t arrange() {
    BoundaryContext& context = boundary_context();
    double drracspa = 0.0;
    if (tol::read_real("DRRACSPA", &drracspa) != 0)
        return 100;
    Slots labels = context.boundaries, orders = context.orders;
    if (const int32_t st = rearrange(&labels, &orders, drracspa); st != 0)
        return st;
    // Turned sides go into a second array while the tests keep reading the first. A turned
    // crossing side covers the same points, so the distances, and the result, do not depend on
    // which side is handled first.
    Slots oriented = labels;
    for (int32_t side = 1; side <= side_slots; ++side) {
        if (labels[side - 1] == 0)
            continue;
        bool against = false;
        if (const int32_t st = runs_against(labels, side, &against); st != 0)
            return st;
        if (against)
            if (const int32_t st = turned_round(labels[side - 1], &oriented[side - 1]); st != 0)
                return st;
    }
    context.boundaries = oriented;
    context.orders = orders;
    // The table of present sides has to follow the new numbering, so it is rebuilt from the final
    // slots, in rising order as prepare_corners requires.
    DriverTables& tables = driver_tables();
    tables.side_count = 0;
    tables.present_sides = {};
    for (int32_t side = 1; side <= side_slots; ++side)
        if (oriented[side - 1] != 0)
            tables.present_sides[tables.side_count++] = side;
    return 0;
}

} // namespace

// One tolerance serves for both entries of the pair, and whatever status the distance routine
// gives is reduced to 0 or 100. d is meaningful only with 0.
int32_t minimum_distance(int32_t e1, int32_t e2, double tolerance, double* d) {
    const std::array<double, 2> pair{tolerance, tolerance};
    const double no_limit = -1.0;
    const int32_t option = 0, mode = 0;
    int32_t points1 = 0, points2 = 0, codes = 0, st = 0;
    vdsmg1(&e1, &e2, pair.data(), &no_limit, &option, &mode, d, &points1, &points2, &codes, &st);
    return st == 0 ? 0 : 100;
}

int32_t arrange_sides() {
    return arrange();
}

} // namespace qrk::fill

using namespace qrk;

void srever(const int32_t* labels, const int32_t* orders, const int32_t* mode, const char* kind,
            const int32_t* chaining, int32_t* count, int32_t* present, int32_t* prepared,
            int32_t* status, int kind_len) {
    // Trailing blanks of the kind are removed first, so that a padded argument still equals SCA or
    // EVL.
    db::run_traced("SREVER", status, 500, [&] {
        return fill::check_and_prepare(labels, orders, *mode,
                                       rt::trim_right(rt::arg_text(kind, kind_len)), chaining,
                                       count, present, prepared);
    });
}

void schlcb(const int32_t* curve, const double* t1, const double* t2, const double* t3,
            const double* t4, const int32_t* order, const int32_t* option,
            const int32_t* with_signs, int32_t* contours, int32_t* signs, double* work,
            int32_t* status) {
    db::run_traced("SCHLCB", status, 1, [&] {
        return fill::chain(*curve, {*t1, *t2, *t3, *t4}, *order, *option, *with_signs != 0,
                           contours, signs, work);
    });
}

void vrege1(const int32_t* count, const int32_t* present, int32_t* labels, const double* drracspa,
            int32_t* corners, int32_t* corner_list, double* ranges, int32_t* degenerate,
            int32_t* status) {
    db::run_traced("VREGE1", status, 1, [&] {
        return fill::prepare_corners(*count, present, labels, *drracspa, corners, corner_list,
                                     ranges, degenerate);
    });
}

void vrege6(int32_t* labels, double* ranges, int32_t* status) {
    // ranges must hold the four ranges on entry, as prepare_corners would fill them. The statuses
    // come out unmerged, so 2 can appear here where VREGE1 gives 1.
    db::run_traced("VREGE6", status, 1, [&] { return fill::four_sides(labels, ranges); });
}

void vrege7(const int32_t* present, int32_t* labels, const double* drracspa, int32_t* corner_list,
            double* ranges, int32_t* degenerate, int32_t* status) {
    // The degenerate slot is cleared here because three_sides writes it only when the pair closes
    // in a point. The ranges of the three sides must already be filled.
    db::run_traced("VREGE7", status, 1, [&] {
        *degenerate = 0;
        return fill::three_sides(present, labels, *drracspa, corner_list, ranges, degenerate);
    });
}

void vrege8(const int32_t* present, int32_t* labels, const double* drracspa, int32_t* corner_list,
            double* ranges, int32_t* degenerate, int32_t* status) {
    // As for VREGE7, the flag is cleared before the call and the ranges are input. A failed
    // tolerance or distance comes out as 100 instead of being merged into 1.
    db::run_traced("VREGE8", status, 100, [&] {
        *degenerate = 0;
        return fill::two_sides(present, labels, *drracspa, corner_list, ranges, degenerate);
    });
}

void vrege9(int32_t* label, double* range, int32_t* status) {
    // Called directly, a tangent break is reported as 3; the value 9 is used only when the cut
    // goes through the corner routines.
    db::run_traced("VREGE9", status, 2, [&] { return fill::relimit(label, range); });
}
