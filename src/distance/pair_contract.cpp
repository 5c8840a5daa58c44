// What the elementary pair routines share.
#include "distance/pair_contract.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "composite/boxes.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/numbers.h"
#include "platform/database/objects.h"

namespace qrk::distance::pairs {

// Half the maximum leaves headroom, so Band, which starts its best distance here, can add its band
// without overflowing to infinity.
double no_distance() {
    double largest = 0.0;
    aovor8(&largest);
    return largest / 2.0;
}

// Statuses follow the order of the tests, so a call with several bad arguments reports the first
// one only: p1 = 0 with iopt = 7 gives 1, not 2.
int32_t check_arguments(int32_t p1, int32_t p2, int32_t iopt, int32_t mode) {
    if (p1 < 1 || p2 < 1)
        return 1;
    if (iopt > 3 || iopt < 0)
        return 2;
    // Options 1 to 3 are in range yet still refused, with a status of their own: iopt = 2 gives 3,
    // while iopt = 4 has already given 2. Only 0 goes on.
    if (iopt != 0)
        return 3;
    if (mode < -1 || mode > 3)
        return 7;
    return 0;
}

// kind1 and space are written only on success. A caller accepting its two kinds in either order
// learns from kind1 which argument is which.
int32_t check_pair(int32_t p1, int32_t p2, int32_t iopt, int32_t mode, int32_t kind_a,
                   int32_t kind_b, int32_t* kind1, int32_t* space) {
    if (const int32_t st = check_arguments(p1, p2, iopt, mode); st != 0)
        return st;
    int32_t g1 = 0, g2 = 0, k1 = 0, k2 = 0, st = 0;
    vrddmg(&p1, &g1, &st);
    if (st == 0)
        vrddmg(&p2, &g2, &st);
    // A callee's low status is raised to 100 so that it cannot be taken for one of the argument
    // statuses 1 to 7: a 3 from vrddmg comes out as 100, a 500 stays 500.
    if (st != 0)
        return passed_on(st);
    if (g1 != g2)
        return 4;
    vrddmp(&p1, &k1, &st);
    if (st == 0)
        vrddmp(&p2, &k2, &st);
    if (st != 0)
        return passed_on(st);
    if (!((k1 == kind_a && k2 == kind_b) || (k1 == kind_b && k2 == kind_a)))
        return 5;
    *kind1 = k1;
    *space = g1;
    return 0;
}

int32_t read_point(int32_t label, PointPiece* p) {
    eval::Tag tag;
    // An EPT serves as its own equation; for another tag the label is replaced by the one read
    // from IDEN_EQUA.
    int32_t equation = label;
    if (eval::read_tag(label, tag) != 0 ||
        (!tag.is("EPT") && pile::read_int(label, "IDEN_EQUA", &equation) != 0))
        return 500;
    int32_t d = 0, st = 0;
    // The dimension is checked before vrdept is given the block, which has room for three
    // coordinates only.
    if (pile::read_int(equation, "DIM_ESPAC", &d) != 0 || d < 1 || d > 3)
        return 500;
    // Filled in a local first, so the caller's piece stays untouched when the coordinates cannot
    // be read.
    PointPiece read{label, equation, {}};
    vrdept(&equation, &d, read.x.data(), &st);
    if (st != 0)
        return 500;
    *p = read;
    return 0;
}

int32_t read_curve(int32_t label, CurvePiece* c) {
    eval::Tag tag;
    int32_t d = 0, n = 0, st = 0;
    if (eval::read_tag(label, tag) != 0 || pile::read_int(label, "DIM_ESPAC", &d) != 0 ||
        pile::read_int(label, "NBR_COEFU", &n) != 0)
        return 500;
    // Larger blocks than the fixed ones are refused before anything is read into them.
    if (d < 1 || d > 3 || n < 1 || n > max_count)
        return 500;
    // The label is cleared before the block is overwritten and set again as the last step, so a
    // read that fails in between leaves label 0 and not the old label over mixed contents. A
    // refusal above this line leaves the piece as it was.
    c->label = 0;
    vrdecb(&label, &d, &n, c->c.data(), &st);
    if (st != 0)
        return 500;
    c->d = d;
    c->n = n;
    c->limits = {0.0, 1.0};
    c->orientation = 1;
    // A bare equation (ECB) keeps the [0, 1] set above; other tags must supply both limits, or the
    // read fails.
    if (!tag.is("ECB") && (pile::read_real(label, "DEB_PARAU", &c->limits[0]) != 0 ||
                           pile::read_real(label, "FIN_PARAU", &c->limits[1]) != 0))
        return 500;
    if (tag.is("CRB") && pile::read_int(label, "COD_ORIEN", &c->orientation) != 0)
        return 500;
    c->label = label;
    return 0;
}

int32_t read_patch(int32_t label, FaceBox face_box, PatchPiece* p) {
    eval::Tag tag;
    int32_t d = 0, nu = 0, nv = 0, st = 0;
    if (eval::read_tag(label, tag) != 0 || pile::read_int(label, "DIM_ESPAC", &d) != 0 ||
        pile::read_int(label, "NBR_COEFU", &nu) != 0 ||
        pile::read_int(label, "NBR_COEFV", &nv) != 0)
        return 500;
    // With both counts at most 21 and dimension at most 3, the block needs at most 21 x 21 x 3 =
    // 1323 doubles, the exact size of PatchPiece::c.
    if (d < 1 || d > 3 || nu < 1 || nu > max_count || nv < 1 || nv > max_count)
        return 500;
    // Same protocol as read_curve: label 0 while the piece is being filled, the real label only
    // once everything has been read.
    p->label = 0;
    vrdeca(&label, &d, &nu, &nv, p->c.data(), &st);
    if (st != 0)
        return 500;
    p->d = d;
    p->nu = nu;
    p->nv = nv;
    p->box = {0.0, 1.0, 0.0, 1.0};
    p->face = 0;
    if (tag.is("FAC")) {
        p->face = label;
        // With FaceBox::unit the face keeps the [0, 1] x [0, 1] box set above and vbtdx1 is not
        // called.
        if (face_box == FaceBox::domain) {
            const int32_t mode = 3, two = 2;
            vbtdx1(&label, "FACE", &mode, &two, p->box.data(), &st, 4);
            if (st != 0)
                return passed_on(st);
        }
    } else if (!tag.is("ECA")) {
        if (pile::read_real(label, "DEB_PARAU", &p->box[0]) != 0 ||
            pile::read_real(label, "FIN_PARAU", &p->box[1]) != 0 ||
            pile::read_real(label, "DEB_PARAV", &p->box[2]) != 0 ||
            pile::read_real(label, "FIN_PARAV", &p->box[3]) != 0)
            return 500;
    }
    p->label = label;
    return 0;
}

// With a tolerance of 1e-6, a side of 100 gives max(1e-6, 1e-5) = 1e-5, while a side of 1 leaves
// the tolerance in charge.
double merge_radius(double length_tol, double larger_side) {
    return std::max(length_tol, 1e-7 * larger_side);
}

namespace {

// Whether |a - b| <= radius. The length is never below its largest component, so a component
// beyond the radius settles it without the length.
bool within(const std::array<double, 3>& a, const std::array<double, 3>& b, double radius) {
    if (std::fabs(a[0] - b[0]) > radius || std::fabs(a[1] - b[1]) > radius ||
        std::fabs(a[2] - b[2]) > radius)
        return false;
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) <= radius;
}

std::array<double, 2> between(const std::array<double, 2>& a, const std::array<double, 2>& b,
                              double w) {
    return {a[0] + w * (b[0] - a[0]), a[1] + w * (b[1] - a[1])};
}

// Sums over both parameters of both pieces whatever their kinds; entries left at their zero
// default on both feet add nothing, so one formula serves points, curves and surfaces.
double squared_parameter_gap(const Foot& a, const Foot& b) {
    const auto& p = a.s.s1.params;
    const auto& q = b.s.s1.params;
    const auto& r = a.s.s2.params;
    const auto& w = b.s.s2.params;
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
           (r[0] - w[0]) * (r[0] - w[0]) + (r[1] - w[1]) * (r[1] - w[1]);
}

double parameter_gap(const Foot& a, const Foot& b) {
    return std::sqrt(squared_parameter_gap(a, b));
}

// The first pair of members, in their order, at the widest parameter gap. The square root rounds
// gaps a little apart to one value, so the first pair is looked for among those whose root is the
// widest's, found by the squares alone. A gap is the same both ways, so each pair is formed once,
// the earlier member first; a member with itself only when no gap is wider than none.
std::pair<std::size_t, std::size_t> widest_pair(const std::vector<Foot>& feet,
                                                const std::vector<std::size_t>& members) {
    const std::size_t n = members.size();
    double largest = -1.0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            largest = std::max(largest, squared_parameter_gap(feet[members[i]], feet[members[j]]));
    // Covers a single member, where largest is still -1, and members that all share the same
    // parameters. The caller recognises this case by the two indices being equal.
    if (!(largest > 0.0))
        return {members[0], members[0]};
    const double widest = std::sqrt(largest);
    // A square root halves relative differences, so squares a few roundings apart can share one
    // root. The margin of 8 epsilon lets those through and spares the root for pairs clearly
    // narrower.
    const double near = largest * (1.0 - 8.0 * std::numeric_limits<double>::epsilon());
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (const double sq = squared_parameter_gap(feet[members[i]], feet[members[j]]);
                sq >= near && std::sqrt(sq) == widest)
                return {members[i], members[j]};
    return {members[0], members[0]};
}

} // namespace

// For distances 2.0 and 2.1 with a band of 0.01 the limit is 2.01, and the distances at a quarter,
// half and three quarters of the way must not exceed it. The test is written negated so that a NaN
// distance counts as not joined.
bool joined(const Foot& a, const Foot& b, double band, const DistanceAt& at) {
    const double limit = std::min(a.distance, b.distance) + band;
    for (const double w : {0.25, 0.5, 0.75})
        if (!(at(between(a.s.s1.params, b.s.s1.params, w),
                 between(a.s.s2.params, b.s.s2.params, w)) <= limit))
            return false;
    return true;
}

bool feet_near(const Foot& a, const Foot& b, double radius) {
    return within(a.s.s1.x, b.s.s1.x, radius) && within(a.s.s2.x, b.s.s2.x, radius);
}

void merge_feet(std::vector<Foot>* feet, double radius, double band, const DistanceAt& at) {
    std::vector<std::size_t> order(feet->size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    // Sorting indices leaves the feet in place for the final copy. Stability makes the earlier of
    // two equally distant feet the one that survives.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (*feet)[a].distance < (*feet)[b].distance;
    });
    std::vector<std::size_t> lower;
    std::vector<bool> dropped(feet->size(), false);
    for (const std::size_t k : order) {
        Foot& f = (*feet)[k];
        // Only feet already kept are compared, so merging does not chain. With feet at 0, 0.8 and
        // 1.6 radii, in rising distance, the second merges into the first, but the third is 1.6
        // radii from the first and stays.
        for (const std::size_t j : lower) {
            Foot& g = (*feet)[j];
            if (feet_near(f, g, radius) && joined(f, g, band, at)) {
                g.s.code = std::max(g.s.code, f.s.code);
                dropped[k] = true;
                break;
            }
        }
        if (!dropped[k])
            lower.push_back(k);
    }
    std::vector<Foot> kept;
    for (std::size_t k = 0; k < feet->size(); ++k)
        if (!dropped[k])
            kept.push_back((*feet)[k]);
    *feet = std::move(kept);
}

void thin_continua(std::vector<Foot>* feet, double band, const DistanceAt& at,
                   const MiddleOf& middle_of) {
    const std::size_t n = feet->size();
    std::vector<std::size_t> group(n);
    for (std::size_t k = 0; k < n; ++k)
        group[k] = k;
    // Finds a group's representative, pointing each visited entry at its grandparent on the way so
    // that later lookups are shorter.
    const auto root = [&](std::size_t k) {
        while (group[k] != k)
            k = group[k] = group[group[k]];
        return k;
    };
    const auto continuum = [&](std::size_t k) { return (*feet)[k].s.code != 1; };
    // Unlike merge_feet, joining is transitive here: if A joins B and B joins C, all three form
    // one group even when A and C fail the test directly. Comparing roots first avoids the
    // distance evaluations of joined for pairs already grouped.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < i && continuum(i); ++j)
            if (continuum(j) && root(i) != root(j) && joined((*feet)[i], (*feet)[j], band, at))
                group[root(i)] = root(j);
    // The members of each group, in their order.
    std::vector<std::vector<std::size_t>> groups(n);
    for (std::size_t k = 0; k < n; ++k)
        if (continuum(k))
            groups[root(k)].push_back(k);
    // Everything starts as kept, so code 1 feet and groups too small to thin pass through
    // unchanged.
    std::vector<bool> keep(n, true);
    // A middle given for a group of two, to follow its later member.
    std::vector<std::optional<Foot>> added(n);
    for (const std::vector<std::size_t>& members : groups) {
        // Without middle_of a group of three already has its two ends and a middle, so thinning
        // starts at four; with it, even two feet may gain a middle. Empty entries, those of
        // indices that are not roots, are skipped as well.
        if (members.size() < (middle_of ? 2u : 4u))
            continue;
        const auto [a, b] = widest_pair(*feet, members);
        std::size_t middle = a;
        double off = std::numeric_limits<double>::infinity();
        for (const std::size_t k : members) {
            // The middle is the foot whose gaps to both ends differ least. With ends at parameters
            // 0 and 1 and others at 0.2, 0.45 and 0.9, the differences are 0.6, 0.1 and 0.8, so
            // 0.45 is taken; a tie goes to the earlier foot.
            const double o = std::fabs(parameter_gap((*feet)[k], (*feet)[a]) -
                                       parameter_gap((*feet)[k], (*feet)[b]));
            if (k != a && k != b && o < off) {
                off = o;
                middle = k;
            }
        }
        for (const std::size_t k : members)
            keep[k] = k == a || k == b || k == middle;
        // Equal ends mean no spread in parameters, so there is no segment on which to ask for a
        // middle.
        if (!middle_of || a == b)
            continue;
        if (middle != a && middle != b) {
            if (const std::optional<Foot> m = middle_of((*feet)[a], (*feet)[b], (*feet)[middle]))
                (*feet)[middle] = *m;
        } else {
            // No third foot was found, so a stands in as the chosen one. The result is held aside
            // because inserting now would shift the indices the other groups use; an empty result
            // adds nothing.
            added[std::max(a, b)] = middle_of((*feet)[a], (*feet)[b], (*feet)[a]);
        }
    }
    std::vector<Foot> kept;
    for (std::size_t k = 0; k < n; ++k) {
        if (keep[k])
            kept.push_back((*feet)[k]);
        if (added[k])
            kept.push_back(*added[k]);
    }
    *feet = std::move(kept);
}

namespace {

// The points of one side, and the one HNL of its piece once an image needs it.
class SideWriter {
  public:
    SideWriter(const PieceSide& side, int32_t mode, int32_t space)
        : side_(side), mode_(mode), space_(space) {}

    int32_t point(const SolutionSide& s, int32_t* pnt) {
        // A point piece has the same point for every solution: the first call writes the PNT,
        // later ones return its label. shared_ is set only after that write succeeds.
        if (side_.kind == 0 && shared_ != 0) {
            *pnt = shared_;
            return 0;
        }
        const auto size = [](int32_t n) { return static_cast<std::size_t>(n); };
        int32_t equation = side_.equation;
        if (side_.kind != 0 && pile::write_equation({s.x.data(), size(space_)}, &equation) != 0)
            return 500;
        // The image first, so that the point is written with it.
        int32_t image = 0;
        if (mode_ >= 2) {
            int32_t image_equation = equation;
            // The image's equation holds the parameters as coordinates, one for a curve and two
            // for a surface. A point piece uses its own EPT for both roles.
            if (side_.kind != 0 &&
                pile::write_equation({s.params.data(), size(side_.kind)}, &image_equation) != 0)
                return 500;
            if (image_on(image_equation, &image) != 0)
                return 500;
        }
        if (pile::write_point(equation, image, pnt) != 0)
            return 500;
        if (side_.kind == 0)
            shared_ = *pnt;
        return 0;
    }

  private:
    // On a point piece the image is that of the point's own EPT for every solution.
    int32_t image_on(int32_t equation, int32_t* image) {
        PieceRecords* kept = side_.kept;
        const bool same = side_.kind == 0 && kept != nullptr;
        if (same && kept->image != 0) {
            *image = kept->image;
            return 0;
        }
        // The HNL comes from this writer, then from the caller's records, and is written only when
        // both are 0. A new one is handed back to the caller's records, so the next pair on the
        // same piece reuses it.
        if (hierarchy_ == 0 && kept != nullptr)
            hierarchy_ = kept->hierarchy;
        if (hierarchy_ == 0) {
            if (pile::write_hierarchy(side_.label, {}, &hierarchy_) != 0)
                return 500;
            if (kept != nullptr)
                kept->hierarchy = hierarchy_;
        }
        if (pile::write_image(hierarchy_, equation, image) != 0)
            return 500;
        // Only a point piece's image is remembered; on a curve or surface it depends on the
        // solution's parameters.
        if (same)
            kept->image = *image;
        return 0;
    }

    PieceSide side_;
    int32_t mode_;
    int32_t space_;
    int32_t hierarchy_ = 0;
    int32_t shared_ = 0;
};

// The codes and the points of each side, one LST each, in that order.
int32_t write_lists(std::span<const int32_t> lists, std::size_t count,
                    std::array<int32_t, 3>* labels) {
    // The block holds three runs of count labels; with count = 2, entries 0 and 1 are the codes, 2
    // and 3 the points of side 1, 4 and 5 those of side 2.
    for (std::size_t k = 0; k < 3; ++k)
        if (const int32_t st = pile::write_list(lists.subspan(k * count, count), &(*labels)[k]);
            st != 0)
            return st;
    return 0;
}

} // namespace

int32_t write_solutions(int32_t mode, int32_t space, const PieceSide& side1, const PieceSide& side2,
                        std::span<const Solution> kept, bool always, int32_t* l1, int32_t* l2,
                        int32_t* lc, WrittenPoints* written) {
    *l1 = *l2 = *lc = 0;
    if (written != nullptr) {
        for (auto& side : written->points)
            side.clear();
        written->codes.clear();
        for (auto& side : written->x)
            side.clear();
    }
    // Mode 0 alone is cut off here; modes -1 and 1 go on to write points and lists, without
    // images.
    if (kept.empty() || (mode == 0 && !always))
        return 0;
    // The writers live for this call only, so sharing of images across calls goes through
    // PieceSide::kept.
    SideWriter w1(side1, mode, space), w2(side2, mode, space);
    // The codes and the points of each side, one after the other in one block.
    const std::size_t count = kept.size();
    db::SmallVector<int32_t, 24> lists;
    lists.assign(3 * count, 0);
    int32_t* const codes = lists.data();
    int32_t* const points1 = codes + count;
    int32_t* const points2 = points1 + count;
    for (std::size_t k = 0; k < count; ++k) {
        if (const int32_t st = w1.point(kept[k].s1, &points1[k]); st != 0)
            return st;
        if (const int32_t st = w2.point(kept[k].s2, &points2[k]); st != 0)
            return st;
        codes[k] = kept[k].code;
    }
    std::array<int32_t, 3> labels{};
    // The output labels are assigned only after all three lists are written, so a failure leaves
    // them at the 0 set on entry.
    if (write_lists({lists.data(), lists.size()}, count, &labels) != 0)
        return 500;
    *lc = labels[0];
    *l1 = labels[1];
    *l2 = labels[2];
    if (written != nullptr) {
        written->points[0].assign(points1, points1 + count);
        written->points[1].assign(points2, points2 + count);
        written->codes.assign(codes, codes + count);
        for (const Solution& s : kept) {
            written->x[0].append(&s.s1.x, &s.s1.x + 1);
            written->x[1].append(&s.s2.x, &s.s2.x + 1);
        }
    }
    return 0;
}

} // namespace qrk::distance::pairs
