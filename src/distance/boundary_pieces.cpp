// Boundary pieces of entities and piece lists, and a sample point.
#include "distance/boundary_pieces.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "eval/iso_curves.h"
#include "eval/pile_access.h"
#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/local_topology.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Breaks an entity or a list of entities into boundary pieces (end points of curves, sides of
// patches, edges of faces, faces of volumes) and repeats that to reach one sample point.
// boundary_list drives the list case: collect visits the elements and elementary_pieces picks a
// routine by dimension. Surface pieces are then rerooted and shared edges merged, in that order,
// because merging discards the ranks that rerooting needs. The two choice values travel through
// these levels: the first steers the images, the second set to 2 asks for the first piece only.
struct Choice {
    int32_t images;
    int32_t extent;
    bool first_only() const { return extent == 2; }
};

// Used by boundary_list and vrdbr0; the vrdbu routines take the two values as they come.
bool valid(const int32_t* choice) {
    return (choice[0] == 1 || choice[0] == 2) && (choice[1] == 1 || choice[1] == 2);
}

// Lifts a nested status out of the range of the caller's own argument codes: 2 becomes 100, while
// 500 stays 500. Without this, a nested 1 or 2 would read as a bad argument of the outer routine.
int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

int32_t write_list(const std::vector<int32_t>& pieces, int32_t* list) {
    const auto n = static_cast<int32_t>(pieces.size());
    int32_t st = 0;
    vwrlst(&n, pieces.data(), list, &st);
    return st == 0 ? 0 : 500;
}

// An image on a new hierarchy rooted at root.
int32_t new_image(int32_t root, const std::vector<int32_t>& ranks, int32_t equation,
                  int32_t* image) {
    const auto n = static_cast<int32_t>(ranks.size());
    int32_t hierarchy = 0, st = 0;
    // The hierarchy must exist before the image, which refers to it by label; if it fails, no
    // image is written.
    vwrhnl(&root, &n, ranks.data(), &hierarchy, &st);
    if (st == 0)
        vwrimg(&hierarchy, &equation, image, &st);
    return st == 0 ? 0 : 500;
}

// Where the images of a list's boundary pieces go: the list, and the ranks down to the element.
struct Rooted {
    int32_t root = 0;
    // One rank per list level, {i1} at depth 1 and {i1, i2} at depth 2; collect refills it for
    // each element.
    std::vector<int32_t> ranks;
};

} // namespace

// Writes the equation, then the image if root is given, then the point. A null root writes the
// point with image 0 and leaves *value untouched. value and equation may be null.
int32_t write_end_point(int32_t d, const double* x, double t, const int32_t* root,
                        std::span<const int32_t> ranks, int32_t* point, int32_t* value,
                        int32_t* equation) {
    int32_t ept = 0, image = 0;
    if (d < 0)
        return pile::reported("VWREPT", 1), 500;
    if (pile::write_equation({x, static_cast<std::size_t>(d)}, &ept) != 0)
        return 500;
    // Set before the image is attempted, so the caller has the equation label even if a later
    // write fails.
    if (equation != nullptr)
        *equation = ept;
    // The image first, so that the point is written with it.
    if (root != nullptr) {
        int32_t parameter = 0, hierarchy = 0;
        if (pile::write_equation({&t, 1}, &parameter) != 0 ||
            pile::write_hierarchy(*root, ranks, &hierarchy) != 0 ||
            pile::write_image(hierarchy, parameter, &image) != 0)
            return 500;
        if (value != nullptr)
            *value = parameter;
    }
    return pile::write_point(ept, image, point) == 0 ? 0 : 500;
}

namespace {

// ---- The boundary routines ----

// The end points' images go on the curve, or on rooted when given.
int32_t curve_ends(int32_t curve, Choice c, int32_t capacity, int32_t* count, int32_t* pieces,
                   const Rooted* rooted = nullptr) {
    // The capacity is tested before anything is written. *count is set only on success, though
    // pieces may already hold a first point when the second fails.
    if (curve < 1)
        return 1;
    const int32_t n = c.first_only() ? 1 : 2;
    if (n > capacity)
        return 2;
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0)
        return 500;
    // A bare equation (ECB) has no limits to read and keeps the interval [0, 1].
    double limits[2] = {0.0, 1.0};
    if (!tag.is("ECB") && pile::read_limits(curve, &limits[0], &limits[1]) != 0)
        return 500;
    int32_t d = 0, m = 0;
    std::vector<double> block;
    if (pile::read_curve_equation(curve, &d, &m, &block) != 0 || d < 1)
        return 500;
    std::vector<double> p(static_cast<std::size_t>(d));
    // Without an image request the root is null, which makes write_end_point skip the image.
    // Otherwise the root is the list from rooted, or the curve itself with no ranks below it.
    const int32_t* root = c.images != 2 ? nullptr : rooted != nullptr ? &rooted->root : &curve;
    const std::span<const int32_t> ranks =
        rooted != nullptr ? std::span<const int32_t>(rooted->ranks) : std::span<const int32_t>();
    // The start comes first, so a request for the first piece alone yields the point at limits[0].
    for (int32_t k = 0; k < n; ++k) {
        const double t = limits[k];
        mpocrb(&d, &m, block.data(), &d, &t, p.data());
        if (write_end_point(d, p.data(), t, root, ranks, &pieces[k]) != 0)
            return 500;
    }
    *count = n;
    return 0;
}

// The parameter box of a patch: [0, 1]^2 for a bare equation.
int32_t patch_limits(int32_t patch, const eval::Tag& tag, std::array<double, 4>* limits) {
    *limits = {0.0, 1.0, 0.0, 1.0};
    if (!tag.is("ECA") && (pile::read_real(patch, "DEB_PARAU", &(*limits)[0]) != 0 ||
                           pile::read_real(patch, "FIN_PARAU", &(*limits)[1]) != 0 ||
                           pile::read_real(patch, "DEB_PARAV", &(*limits)[2]) != 0 ||
                           pile::read_real(patch, "FIN_PARAV", &(*limits)[3]) != 0))
        return 500;
    return 0;
}

// Side k (0 to 3) of a patch over its limits: u start, u end, v start, v end.
int32_t make_side(int32_t patch, const std::array<double, 4>& limits, int32_t k, int32_t* piece) {
    // k indexes direction and limits alike: k = 1 takes direction 1 at the u end, k = 2 takes
    // direction 2 at the v start.
    const std::array<int32_t, 4> direction{1, 1, 2, 2};
    const auto at = static_cast<std::size_t>(k);
    int32_t st = 0;
    vexis1(&patch, &direction[at], &limits[at], piece, &st);
    return st == 0 ? 0 : 500;
}

// With the first piece only, the side made is k = 0, at the u start. The image choice plays no
// part here.
int32_t patch_sides(int32_t patch, const eval::Tag& tag, Choice c, int32_t capacity, int32_t* count,
                    int32_t* pieces) {
    const int32_t n = c.first_only() ? 1 : 4;
    // The caller's array is all the room there is, whoever sized it.
    if (n > capacity)
        return 2;
    std::array<double, 4> limits{};
    if (patch_limits(patch, tag, &limits) != 0)
        return 500;
    for (int32_t k = 0; k < n; ++k)
        if (make_side(patch, limits, k, &pieces[k]) != 0)
            return 500;
    *count = n;
    return 0;
}

int32_t face_edges(int32_t face, Choice c, int32_t capacity, int32_t* count, int32_t* pieces) {
    int32_t frontiers = 0;
    if (pile::read_int(face, "NBR_CONST", &frontiers) != 0)
        return 500;
    int32_t found = 0;
    // Frontiers and elements are numbered from 1, and the pair {i, j} serves unchanged as the
    // ranks of the image's hierarchy.
    for (int32_t i = 1; i <= frontiers; ++i) {
        int32_t frontier = 0, elements = 0;
        if (pile::read_constituents(face, i, 1, &frontier) != 0 ||
            pile::read_int(frontier, "NBR_CONST", &elements) != 0)
            return 500;
        for (int32_t j = 1; j <= elements; ++j) {
            // The count is raised before the test, so an exact fit passes and only one edge too
            // many gives 2. The piece then goes to index found - 1.
            if (++found > capacity)
                return 2;
            int32_t sense = 0, edge = 0, plane = 0, crb = 0, image = 0;
            // This call returns no status; an edge label still below 1 afterwards is how failure
            // shows.
            vlrdo2(&frontier, &j, &sense, &edge, &plane);
            if (edge < 1)
                return 500;
            // The image first, so that the edge's curve is written with it and its sense.
            if ((c.extent == 1 || c.images == 2) && new_image(face, {i, j}, plane, &image) != 0)
                return 500;
            // The image stays 0 only when a single edge without images was asked for. A full
            // extent writes images even unasked, because merge_shared reads IDEN_IMA1 of the
            // repeated edges.
            if (pile::write_oriented_curve(edge, 0, sense, &crb, image) != 0)
                return 500;
            pieces[found - 1] = crb;
            if (c.first_only()) {
                *count = found;
                return 0;
            }
        }
    }
    *count = found;
    return 0;
}

int32_t surface_boundary(int32_t entity, Choice c, int32_t capacity, int32_t* count,
                         int32_t* pieces) {
    if (entity < 1)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0)
        return 500;
    // These three tags are patches with four sides; whatever else arrives is read as a face made
    // of frontiers.
    if (tag.is("ECA") || tag.is("CAR") || tag.is("CAL"))
        return patch_sides(entity, tag, c, capacity, count, pieces);
    return face_edges(entity, c, capacity, count, pieces);
}

// The pieces are the labels of faces already in the volume, read through its envelopes; nothing
// new is written and the image choice is not used.
int32_t volume_faces(int32_t volume, Choice c, int32_t capacity, int32_t* count, int32_t* pieces) {
    eval::Tag tag;
    if (volume < 1 || eval::read_tag(volume, tag) != 0 || !tag.is("EVL"))
        return 1;
    int32_t envelopes = 0, found = 0;
    if (pile::read_int(volume, "NBR_CONST", &envelopes) != 0)
        return 500;
    for (int32_t i = 1; i <= envelopes; ++i) {
        int32_t envelope = 0, faces = 0;
        if (pile::read_constituents(volume, i, 1, &envelope) != 0 ||
            pile::read_int(envelope, "NBR_CONST", &faces) != 0)
            return 500;
        for (int32_t j = 1; j <= faces; ++j) {
            if (++found > capacity)
                return 2;
            if (pile::read_constituents(envelope, j, 1, &pieces[found - 1]) != 0)
                return 500;
            if (c.first_only()) {
                *count = found;
                return 0;
            }
        }
    }
    *count = found;
    return 0;
}

// ---- One elementary entity ----

int32_t sum_of_counts(int32_t entity, int32_t* total) {
    // Adds up the members one level down: faces over a volume's envelopes, edges over a face's
    // frontiers. Envelopes of 6 and 4 faces give 10, exactly the room the boundary routine will
    // need.
    int32_t n = 0;
    if (pile::read_int(entity, "NBR_CONST", &n) != 0)
        return 500;
    *total = 0;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t part = 0, m = 0;
        if (pile::read_constituents(entity, k, 1, &part) != 0 ||
            pile::read_int(part, "NBR_CONST", &m) != 0)
            return 500;
        *total += m;
    }
    return 0;
}

// Common frame of the entry points and of the nested calls that must behave like them: guard,
// trace and report under the given name, then the body's result becomes the status. failure is the
// code handed to the guard. The function is noexcept, so an exception that got past the guard
// would end the program.
template <typename Body>
void run(std::string_view name, int32_t failure, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, status, true);
        *status = 0;
        *status = body();
    });
}

// The boundary pieces of one elementary entity, none for a point; a curve's end points take
// their images on rooted when given.
int32_t elementary_pieces(int32_t entity, const int32_t* choice, const Rooted* rooted,
                          std::vector<int32_t>* pieces, bool* none) {
    // *none is set only once the dimension and any counts have been read. When it is true, *pieces
    // keeps its former contents, so the caller must test it first.
    if (entity < 1)
        return 1;
    int32_t d = 0, st = 0;
    vrddmp(&entity, &d, &st);
    if (st != 0)
        return passed_on(st);
    eval::Tag tag;
    if (const int32_t s = eval::read_tag(entity, tag); s != 0)
        return passed_on(s);
    // Four covers a curve's two ends and a patch's four sides. A face asked for its first edge
    // alone also fits and skips the count; a volume is counted in either case.
    int32_t capacity = 4;
    if (tag.is("EVL") || (tag.is("FAC") && choice[1] == 1))
        if (const int32_t s = sum_of_counts(entity, &capacity); s != 0)
            return s;
    *none = d == 0;
    if (d == 0)
        return 0;
    if (d < 0 || d > 3)
        return 2;
    // At least four slots are allocated even when the count is smaller, while the routines still
    // receive the exact capacity.
    pieces->assign(static_cast<std::size_t>(std::max(capacity, 4)), 0);
    int32_t count = 0;
    // The curve case calls curve_ends directly because vrdbu1 has no argument for rooted; run
    // gives it the same name and status handling.
    if (d == 1)
        run("VRDBU1", 500, &st, [&] {
            return curve_ends(entity, {choice[0], choice[1]}, capacity, &count, pieces->data(),
                              rooted);
        });
    else if (d == 2)
        vrdbu2(&entity, choice, &capacity, &count, pieces->data(), &st);
    else
        vrdbu3(&entity, choice, &capacity, &count, pieces->data(), &st);
    if (st != 0)
        return passed_on(st);
    // Drops the unused slots, which hold 0 and would otherwise be written into the list as labels.
    pieces->resize(static_cast<std::size_t>(count));
    return 0;
}

// A point has no boundary: the answer is list 0 with status 0.
int32_t elementary_boundary(int32_t entity, const int32_t* choice, int32_t* list) {
    std::vector<int32_t> pieces;
    bool none = false;
    if (const int32_t st = elementary_pieces(entity, choice, nullptr, &pieces, &none); st != 0)
        return st;
    if (none) {
        *list = 0;
        return 0;
    }
    return write_list(pieces, list);
}

// ---- A list or an entity ----

struct Found {
    int32_t piece;
    // Ranks of the visited element in the list, counted from 1; 0 where the depth has no such
    // level or no images were asked for.
    int32_t r1;
    int32_t r2;
};

// Collects (piece, r1, r2) of every visited element, in the order visited. The end points of a
// list's curves take their images on the list at once (root_on_entity) rather than on their
// curve first.
// The members of a list of depth 1 are the known ones when given.
int32_t collect(int32_t entity, const int32_t* choice, int32_t h, bool root_on_entity,
                const std::vector<int32_t>* known, std::vector<Found>& found) {
    const Choice c{choice[0], choice[1]};
    // Depth 0 makes a single pass over the entity itself. A first-only request also visits just
    // one element, so at most one piece comes out of the whole list.
    int32_t elements = 1;
    if (known != nullptr && !c.first_only())
        elements = static_cast<int32_t>(known->size());
    else if (h != 0 && !c.first_only() && pile::read_int(entity, "NBR_CONST", &elements) != 0)
        return 500;
    Rooted rooted{entity, {}};
    std::vector<int32_t> pieces;
    for (int32_t i1 = 1; i1 <= elements; ++i1) {
        int32_t element = entity;
        if (known != nullptr)
            element = (*known)[static_cast<std::size_t>(i1) - 1];
        else if (h != 0 && pile::read_constituents(entity, i1, 1, &element) != 0)
            return 500;
        int32_t subs = 1;
        if (h == 2 && !c.first_only() && pile::read_int(element, "NBR_CONST", &subs) != 0)
            return 500;
        for (int32_t i2 = 1; i2 <= subs; ++i2) {
            int32_t visited = element, st = 0;
            if (h == 2 && pile::read_constituents(element, i2, 1, &visited) != 0)
                return 500;
            // Both ranks are assigned and then cut to the depth: at h = 1, {4, 1} becomes {4}.
            if (root_on_entity) {
                rooted.ranks.assign({i1, i2});
                rooted.ranks.resize(static_cast<std::size_t>(h));
            }
            bool none = false;
            run("VRDBR0", 600, &st, [&] {
                return elementary_pieces(visited, choice, root_on_entity ? &rooted : nullptr,
                                         &pieces, &none);
            });
            if (st != 0)
                return passed_on(st);
            // Needed because pieces still holds the previous element's labels here; without the
            // skip they would be added a second time.
            if (none)
                continue;
            const int32_t r1 = h >= 1 && c.images == 2 ? i1 : 0;
            const int32_t r2 = h == 2 && c.images == 2 ? i2 : 0;
            for (const int32_t piece : pieces)
                found.push_back({piece, r1, r2});
        }
    }
    return 0;
}

// Puts the list ranks in front of the image's former ranks and points the same image at the new
// hierarchy, so the piece keeps its image label. With h = 2, ranks 3 and 1 and a former path {2,
// 5}, the new path is {3, 1, 2, 5}.
int32_t reroot(int32_t entity, int32_t h, const Found& f) {
    int32_t image = 0;
    if (pile::read_int(f.piece, "IDEN_IMA1", &image) != 0)
        return 500;
    pile::ImageHierarchy former;
    if (pile::read_hierarchy(image, former) != pile::HierarchyRead::ok)
        return 500;
    std::vector<int32_t> ranks{f.r1, f.r2};
    ranks.resize(static_cast<std::size_t>(h));
    // Only the first former.levels ranks are in use, so the copy stops there.
    ranks.insert(ranks.end(), former.ranks.begin(), former.ranks.begin() + former.levels);
    const auto n = static_cast<int32_t>(ranks.size());
    int32_t hierarchy = 0, st = 0;
    vwrhnl(&entity, &n, ranks.data(), &hierarchy, &st);
    if (st != 0 || pile::write_int(image, "IDEN_HNOL", hierarchy) != 0)
        return 500;
    return 0;
}

// Edges met from several faces are kept once, in the order of their local edges; the further
// faces' images go to the kept piece's IDEN_IMA2.
int32_t merge_shared(std::vector<Found>& found) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const Found& f : found) {
        int32_t edge = 0;
        if (pile::read_int(f.piece, "IDEN_ASSO", &edge) != 0)
            return 500;
        pairs.emplace_back(f.piece, edge);
    }
    // Stability decides which piece survives: among equal edges the one visited first stays in
    // front. Pieces A, B, C on edges 7, 3, 7 sort to B, A, C, so B and A are kept and C's image
    // goes to A.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<Found> kept;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        // After the sort equal edges are adjacent, so comparing with the previous pair finds each
        // repeat, and kept.back() is the piece kept for that edge.
        if (k > 0 && pairs[k].second == pairs[k - 1].second) {
            int32_t image = 0;
            if (pile::read_int(pairs[k].first, "IDEN_IMA1", &image) != 0 ||
                pile::write_int(kept.back().piece, "IDEN_IMA2", image) != 0)
                return 500;
            continue;
        }
        // The ranks are zeroed here, which is why reroot has to run beforehand.
        kept.push_back({pairs[k].first, 0, 0});
    }
    found = std::move(kept);
    return 0;
}

// A list of curves given by its members (known) is of depth and dimension 1.
int32_t boundary_list(int32_t entity, const int32_t* choice, int32_t* list,
                      const std::vector<int32_t>* known = nullptr) {
    // Status 1 is a bad entity, 2 a bad choice and 3 a list nested too deeply; the entity is
    // checked first. *list changes only on success.
    if (entity < 1)
        return 1;
    if (!valid(choice))
        return 2;
    // These defaults stand for a known list of curves, whose depth and dimension are then not
    // read.
    int32_t h = 1, d = 1, st = 0;
    if (known == nullptr) {
        vrddmh(&entity, &h, &st);
        if (st != 0)
            return 500;
        // Found and collect carry two ranks, so deeper nesting could not be described.
        if (h > 2)
            return 3;
        vrddmp(&entity, &d, &st);
        if (st != 0)
            return 500;
    }
    if (d == 0) {
        *list = 0;
        return 0;
    }
    // Surface pieces carry images on their own faces or patches, rerooted below.
    const bool rooted = choice[0] == 2 && h >= 1;
    std::vector<Found> found;
    // End points of curves in a list get their list images at once. A lone curve (h = 0) keeps
    // images rooted on itself.
    if (const int32_t s = collect(entity, choice, h, rooted && d == 1, known, found); s != 0)
        return s;
    // Faces of volumes (d = 3) are existing entities and are left as they are.
    if (rooted && d == 2)
        for (const Found& f : found)
            if (const int32_t s = reroot(entity, h, f); s != 0)
                return s;
    if (d == 2)
        if (const int32_t s = merge_shared(found); s != 0)
            return s;
    std::vector<int32_t> pieces;
    pieces.reserve(found.size());
    for (const Found& f : found)
        pieces.push_back(f.piece);
    int32_t result = 0;
    if (const int32_t s = write_list(pieces, &result); s != 0)
        return s;
    *list = result;
    return 0;
}

// A flag of 2 asks for a point carrying an image, 1 for one without a requested image. A point
// entity is answered directly; others are reduced boundary by boundary.
int32_t sample_point(int32_t entity, int32_t flag, int32_t* point) {
    if (entity < 1)
        return 1;
    if (flag != 1 && flag != 2)
        return 2;
    int32_t d = 0, st = 0;
    vrddmp(&entity, &d, &st);
    if (st != 0)
        return passed_on(st);
    if (d == 0) {
        eval::Tag tag;
        // An EPT is itself the equation; another point entity refers to one through IDEN_EQUA.
        // Either way a new point is written on that equation.
        int32_t equation = entity, pnt = 0;
        if (eval::read_tag(entity, tag) != 0 ||
            (!tag.is("EPT") && pile::read_int(entity, "IDEN_EQUA", &equation) != 0))
            return 500;
        int32_t image = 0;
        if ((flag == 2 && new_image(entity, {}, equation, &image) != 0) ||
            pile::write_point(equation, image, &pnt) != 0)
            return 500;
        *point = pnt;
        return 0;
    }
    // The second value 2 keeps one piece per step, so the lists met on the way down stay at one
    // member.
    const std::array<int32_t, 2> choice{flag, 2};
    int32_t x = entity;
    // A volume goes to a list with one face, then one edge, then one end point, with d running 3,
    // 2, 1, 0. The loop ends because each boundary has a lower dimension than what it bounds.
    while (d >= 1) {
        int32_t boundary = 0;
        vrdbor(&x, choice.data(), &boundary, &st);
        if (st != 0)
            return passed_on(st);
        // vrdbor gives list 0 only for points, and d is at least 1 here, so a 0 counts as a
        // failure.
        if (boundary == 0)
            return 500;
        x = boundary;
        vrddmp(&x, &d, &st);
        if (st != 0)
            return passed_on(st);
    }
    // x is now a list holding the point, not the point itself, so its first member is taken.
    return pile::read_constituents(x, 1, 1, point) == 0 ? 0 : 500;
}

} // namespace

// For callers that already hold the members: it saves reading them back from the list, while list
// still serves as the root of the images. It runs under the name and failure code of vrdbor.
int32_t curve_list_boundary(int32_t list, const std::vector<int32_t>& curves, const int32_t* choice,
                            int32_t* boundary) {
    int32_t st = 0;
    run("VRDBOR", 600, &st, [&] { return boundary_list(list, choice, boundary, &curves); });
    return st;
}

// k follows the order of the limits: 0 and 1 are the u start and end, 2 and 3 the v start and end.
int32_t patch_side(int32_t patch, int32_t k, int32_t* piece) {
    eval::Tag tag;
    std::array<double, 4> limits{};
    if (k < 0 || k > 3 || eval::read_tag(patch, tag) != 0 || patch_limits(patch, tag, &limits) != 0)
        return 500;
    return make_side(patch, limits, k, piece);
}

} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void vrdbor(const int32_t* entity, const int32_t* choice, int32_t* list, int32_t* status) {
    run("VRDBOR", 600, status, [&] { return boundary_list(*entity, choice, list); });
}

void vrdbr0(const int32_t* entity, const int32_t* choice, int32_t* list, int32_t* status) {
    run("VRDBR0", 600, status, [&] {
        // The choice is judged only for a usable entity, so a bad entity yields 1 even when the
        // choice is bad too.
        if (*entity >= 1 && !valid(choice))
            return 2;
        return elementary_boundary(*entity, choice, list);
    });
}

// No rooted argument is passed, so requested images go on the curve itself.
void vrdbu1(const int32_t* curve, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status) {
    run("VRDBU1", 500, status, [&] {
        return curve_ends(*curve, {choice[0], choice[1]}, *capacity, count, pieces);
    });
}

void vrdbu2(const int32_t* entity, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status) {
    run("VRDBU2", 500, status, [&] {
        return surface_boundary(*entity, {choice[0], choice[1]}, *capacity, count, pieces);
    });
}

void vrdbu3(const int32_t* volume, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status) {
    run("VRDBU3", 500, status, [&] {
        return volume_faces(*volume, {choice[0], choice[1]}, *capacity, count, pieces);
    });
}

// Uses the guard and the report directly, without the trace that run adds.
void vrdech(const int32_t* entity, const int32_t* flag, int32_t* point, int32_t* status) {
    rt::guard_status("VRDECH", status, 500, [&] {
        const db::StatusReport report("VRDECH", status, true);
        *status = 0;
        *status = sample_point(*entity, *flag, point);
    });
}
}
