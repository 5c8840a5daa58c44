// Solution images on the operands.
#include "distance/solution_images.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "eval/curve_eval.h"
#include "eval/iso_curves.h"
#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Four ranks fit one path; the seven slots hold the four of a first path and the last three of a
// second, as SlotsOf joins them.
constexpr int32_t path_ranks = 4;
constexpr int32_t max_levels = 7;
constexpr std::size_t max_list_images = 10;
// Points on points on points...: the longest walk down to a curve or surface followed.
constexpr int walk_limit = 16;

using Path = ImagePath;
static_assert(std::tuple_size_v<Path> == 1 + path_ranks);
using Slots = std::array<int32_t, max_levels>;
// SlotsOf writes through a Slots reference straight into ImageRanks::ranks, so the two must be one
// type.
static_assert(std::is_same_v<Slots, decltype(ImageRanks::ranks)>);

int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

eval::Tag tag_of(int32_t label, int32_t* st) {
    eval::Tag tag;
    *st = eval::read_tag(label, tag) == 0 ? 0 : 500;
    return tag;
}

int32_t parametric_dimension(int32_t label, int32_t* d) {
    int32_t st = 0;
    vrddmp(&label, d, &st);
    return st == 0 ? 0 : passed_on(st);
}

int32_t multiple(int32_t label, bool* is) {
    int32_t m = 0;
    if (pile::read_int(label, "UNIT_MULT", &m) != 0)
        return 500;
    *is = m == 2;
    return 0;
}

// The record a descendant is known by: its IDEN_ASSO for the kinds that carry one (0 when
// none).
int32_t association(int32_t label, int32_t* assoc) {
    int32_t st = 0;
    const eval::Tag tag = tag_of(label, &st);
    *assoc = 0;
    if (st != 0)
        return st;
    for (const std::string_view kind : {"CRB", "CAR", "FAC", "ENV", "EVL", "SCR", "SCA"})
        if (tag.is(kind))
            return pile::read_int(label, "IDEN_ASSO", assoc) == 0 ? 0 : 500;
    return 0;
}

int32_t constituent(int32_t label, int32_t rank, int32_t* out) {
    return pile::read_constituents(label, rank, 1, out) == 0 ? 0 : 500;
}

// Every descendant of an operand with the ranks leading to it, breadth first from the operand.
int32_t build_paths(int32_t operand, std::vector<Path>& paths) {
    // The vector is both result and queue: the loop runs on over the children it appends and ends
    // when no FAC or multiple is left to open. It must come in empty, or older paths would be
    // opened again.
    paths.push_back({operand, 0, 0, 0, 0});
    for (std::size_t k = 0; k < paths.size(); ++k) {
        // A copy, because push_back below can move the vector's storage.
        const Path record = paths[k];
        int32_t s = 0;
        const eval::Tag tag = tag_of(record[0], &s);
        bool is_multiple = false;
        if (s != 0 || (s = multiple(record[0], &is_multiple)) != 0)
            return s;
        if (!tag.is("FAC") && !is_multiple)
            continue;
        // Ranks start at 1, so the first 0 is the next free slot; a FAC or multiple with all four
        // taken cannot be opened further and gives 2. From {c, 2, 0, 0, 0}, the third constituent
        // gets {its record, 2, 3, 0, 0}.
        const auto free = std::find(record.begin() + 1, record.end(), 0);
        if (free == record.end())
            return 2;
        int32_t n = 0;
        if (pile::read_int(record[0], "NBR_CONST", &n) != 0)
            return 500;
        for (int32_t j = 1; j <= n; ++j) {
            int32_t c = 0, assoc = 0;
            if ((s = constituent(record[0], j, &c)) != 0 || (s = association(c, &assoc)) != 0)
                return s;
            Path child = record;
            // Stored under its associated record when it has one, the same key that path_key
            // computes for a support; the two must change together or find_path no longer matches
            // them.
            child[0] = assoc != 0 ? assoc : c;
            child[static_cast<std::size_t>(free - record.begin())] = j;
            paths.push_back(child);
        }
    }
    return 0;
}

// An image followed down to a support of dimension at least 1.
struct Walk {
    int32_t equation = 0;
    pile::ImageHierarchy h;
    int32_t support = 0;
    int32_t dimension = 0;
    int32_t list = 0; // the last list of images met
};

int32_t take_image(int32_t image, Walk& w) {
    int32_t st = 0;
    const eval::Tag tag = tag_of(image, &st);
    if (st != 0)
        return st;
    if (tag.is("LST")) {
        // Only the first image of a list is followed; the list is remembered so that rebuild_point
        // can deal with the others.
        w.list = image;
        if (constituent(image, 1, &image) != 0)
            return 500;
    }
    if (pile::read_int(image, "IDEN_EQUA", &w.equation) != 0 ||
        pile::read_hierarchy(image, w.h) != pile::HierarchyRead::ok)
        return 500;
    w.support = w.h.root;
    return 0;
}

// A support of dimension 0 is itself a point, so its own image is taken next, until a curve or
// surface is reached. The step limit ends a chain that loops: status 3 once the first image and 16
// more have all led to points.
int32_t walk_down(int32_t image, Walk& w) {
    if (const int32_t st = take_image(image, w); st != 0)
        return st;
    for (int step = 0;; ++step) {
        if (const int32_t st = parametric_dimension(w.support, &w.dimension); st != 0)
            return st;
        if (w.dimension != 0)
            return 0;
        if (step == walk_limit)
            return 3;
        int32_t next = 0;
        if (pile::read_int(w.support, "IDEN_IMA1", &next) != 0)
            return 500;
        if (const int32_t st = take_image(next, w); st != 0)
            return st;
    }
}

int32_t new_point_equation(const std::array<double, 2>& uv, int32_t* equation) {
    const int32_t two = 2;
    int32_t st = 0;
    vwrept(&two, uv.data(), equation, &st);
    return st == 0 ? 0 : 500;
}

int32_t curve_parameter(int32_t equation, double* t) {
    int32_t d = 0, st = 0;
    std::array<double, 3> x{};
    // The equation must be of dimension 1, its single coordinate being the parameter; a point
    // given by (u, v) is refused with 500.
    if (pile::read_int(equation, "DIM_ESPAC", &d) != 0 || d != 1)
        return 500;
    vrdept(&equation, &d, x.data(), &st);
    if (st != 0)
        return 500;
    *t = x[0];
    return 0;
}

// (u, v) of a point at parameter t of a curve through the curve's own image.
int32_t image_uv(int32_t image, double t, std::array<double, 2>& uv) {
    const int32_t order = 0;
    int32_t d = 0, st = 0;
    std::array<double, 18> value{};
    mpomc2(&image, &t, &order, &d, value.data(), &st);
    if (st != 0 || d != 2)
        return 2;
    uv = {value[0], value[1]};
    return 0;
}

// Evaluates the curve's image at the point's parameter to get (u, v), then finds the record that
// image lies on. The outputs are written only after the last step that can fail, and peq and crv
// come by value, so rebuild_point can pass the same Walk fields in and out.
int32_t surface_parameters(int32_t peq, int32_t crv, int32_t keep, int32_t* uveq, int32_t* hnl,
                           int32_t* sup, pile::ImageHierarchy* chain = nullptr) {
    eval::Tag tag;
    if (eval::read_tag(crv, tag) != 0 || !tag.is("CRB"))
        return 1;
    double t = 0.0;
    int32_t image = 0;
    pile::ImageHierarchy h;
    std::array<double, 2> uv{};
    if (curve_parameter(peq, &t) != 0 || pile::read_int(crv, "IDEN_IMA1", &image) != 0 ||
        image_uv(image, t, uv) != 0 || pile::read_hierarchy(image, h) != pile::HierarchyRead::ok)
        return 2;
    int32_t support = h.root;
    // Follows the ranks from the root but leaves the last keep of them unused: 3 levels with keep
    // 2 descend by ranks[0] only, and a keep at or above the level count stays at the root.
    for (int32_t level = 0; level < h.levels - keep; ++level)
        if (constituent(support, h.ranks[static_cast<std::size_t>(level)], &support) != 0)
            return 2;
    int32_t equation = 0;
    if (new_point_equation(uv, &equation) != 0)
        return 2;
    *uveq = equation;
    *hnl = h.label;
    *sup = support;
    if (chain != nullptr)
        *chain = h;
    return 0;
}

// A point on a side curve of a patch (single-patch operand) or of a grid surface's patch: the
// pair (u, v) on the patch.
int32_t side_to_patch(int32_t operand, const eval::Tag& kind, Walk& w) {
    int32_t side = w.support, st = 0;
    bool is_multiple = false;
    if ((st = multiple(side, &is_multiple)) != 0)
        return st;
    if (is_multiple && constituent(side, 1, &side) != 0)
        return 500;
    int32_t own = 0;
    if (pile::read_int(side, "IDEN_IMA1", &own) != 0)
        return 500;
    // A side curve without an image has nothing to be mapped through; the walk is left unchanged
    // and the point stays on the curve.
    if (own == 0)
        return 0;
    pile::ImageHierarchy h;
    double t = 0.0;
    if (pile::read_hierarchy(own, h) != pile::HierarchyRead::ok ||
        (st = curve_parameter(w.equation, &t)) != 0)
        return 500;
    int32_t patch = operand;
    std::array<double, 2> uv{};
    bool found = false;
    // On a grid the patch is the constituent named by the first rank of the side's image, and the
    // boundary is recognised by comparing points in space: the side and each iso curve are
    // evaluated at the same t.
    if (kind.is("SCA")) {
        if (h.levels < 1)
            return 3;
        if (constituent(operand, h.ranks[0], &patch) != 0)
            return 500;
        double eps = 0.0;
        meps1(&eps);
        const int32_t order = 0;
        std::array<double, 3> x{}, y{};
        mpomg1(&side, &t, &eps, &order, x.data(), &st);
        if (st != 0)
            return 500;
        // The iso boundaries in order: u = 0, u = 1, v = 0, v = 1.
        for (int b = 0; b < 4 && !found; ++b) {
            const int32_t direction = b < 2 ? 1 : 2;
            const double value = b % 2 == 0 ? 0.0 : 1.0;
            int32_t iso = 0;
            vexis1(&patch, &direction, &value, &iso, &st);
            if (st != 0)
                continue;
            mpomg1(&iso, &t, &eps, &order, y.data(), &st);
            if (st != 0)
                continue;
            const int32_t three = 3;
            double gap = 0.0;
            dsptpt(&three, x.data(), y.data(), &gap);
            if (gap < eps) {
                // The fixed parameter takes the boundary's value and the other takes t: b = 1
                // gives (1, t) and b = 2 gives (t, 0).
                uv = direction == 1 ? std::array<double, 2>{value, t}
                                    : std::array<double, 2>{t, value};
                found = true;
            }
        }
    }
    // The only way for a single patch, and the fallback for a grid side that matched no boundary.
    if (!found && image_uv(own, t, uv) != 0)
        return 500;
    if (new_point_equation(uv, &w.equation) != 0)
        return 500;
    // The chain must go with the new equation: rebuild_point reads w.h after this, and the point's
    // old ranks led to the curve.
    w.h = h;
    w.support = patch;
    return 0;
}

// The record a support is known by in the path store.
int32_t path_key(int32_t operand, int32_t support, int32_t* key) {
    *key = support;
    // The operand is stored by build_paths under its own label, even when it has an associated
    // record, so it is looked up that way.
    if (support == operand)
        return 0;
    int32_t assoc = 0;
    if (const int32_t st = association(support, &assoc); st != 0)
        return st;
    if (assoc != 0)
        *key = assoc;
    return 0;
}

// The rank slots of the paths of one record, taken in the store's order, and their count.
class SlotsOf {
  public:
    explicit SlotsOf(Slots& slots) : slots_(slots) { slots_.fill(0); }

    // The first path fills slots 0 to 3, the second adds its ranks from the second on to slots 4
    // to 6, and a third is refused with 3. {c, 1, 2, 3, 4} then {c, 5, 6, 0, 0} give 1 2 3 4 6 0
    // 0, five levels.
    int32_t add(const Path& p) {
        if (found_ == 0)
            std::copy(p.begin() + 1, p.end(), slots_.begin());
        else if (found_ == 1)
            std::copy(p.begin() + 2, p.end(), slots_.begin() + path_ranks);
        else
            return 3;
        ++found_;
        return 0;
    }

    // The levels are the unbroken run of positive ranks from the first slot. A positive rank after
    // a gap, as when a first path of two ranks is followed by a second of two (2 3 0 0 1 0 0), is
    // refused with 3.
    int32_t count(int32_t* n) const {
        *n = 0;
        while (*n < max_levels && slots_[static_cast<std::size_t>(*n)] > 0)
            ++*n;
        if (std::any_of(slots_.begin() + *n, slots_.end(), [](int32_t r) { return r > 0; }))
            return 3;
        return 0;
    }

  private:
    Slots& slots_;
    int found_ = 0;
};

// The rank slots of a support found in the path store, and their count.
int32_t find_path(const std::vector<Path>& paths, int32_t operand, int32_t support, Slots& slots,
                  int32_t* n) {
    // A support absent from the store leaves the slots at 0 and gives n = 0 with status 0, the
    // same as the operand itself, so the image is then written directly on the operand.
    int32_t a = 0;
    if (const int32_t st = path_key(operand, support, &a); st != 0)
        return st;
    SlotsOf of(slots);
    for (const Path& p : paths)
        if (p[0] == a)
            if (const int32_t st = of.add(p); st != 0)
                return st;
    return of.count(n);
}

int32_t write_image(int32_t operand, int32_t n, const int32_t* ranks, int32_t equation,
                    int32_t* image) {
    int32_t hnl = 0, st = 0;
    vwrhnl(&operand, &n, ranks, &hnl, &st);
    if (st != 0)
        return 500;
    vwrimg(&hnl, &equation, image, &st);
    return st == 0 ? 0 : 500;
}

enum class Variant { grid_sides, surface_curves };

// Walks the point's image down to a curve or surface, moves it from curve to surface where the
// variant asks for it, then writes it again from the operand with the ranks of the path store. The
// point record is changed only by the last line, so a failure before it leaves the point on its
// old image.
int32_t rebuild_point(int32_t operand, const eval::Tag& kind, int32_t operand_dimension,
                      Variant variant, const std::vector<Path>& paths, int32_t point) {
    int32_t image = 0;
    if (pile::read_int(point, "IDEN_IMA1", &image) != 0)
        return 500;
    Walk w;
    if (const int32_t st = walk_down(image, w); st != 0)
        return st;
    if (w.dimension == 1) {
        if (variant == Variant::grid_sides &&
            (kind.is("SCA") || kind.is("CAR") || kind.is("CAL") || kind.is("ECA"))) {
            if (const int32_t st = side_to_patch(operand, kind, w); st != 0)
                return st;
        } else if (variant == Variant::surface_curves && operand_dimension == 2) {
            bool is_multiple = false;
            if (const int32_t st = multiple(w.support, &is_multiple); st != 0)
                return st;
            // Read while w.support is still the outer record, because the next step replaces a
            // multiple by its constituent, whose UNIT_MULT may differ.
            int32_t keep = 0;
            if (kind.is("FAC") || kind.is("EVL"))
                keep = 2;
            else if (pile::read_int(w.support, "UNIT_MULT", &keep) != 0)
                return 500;
            if (is_multiple &&
                (w.h.levels < 1 || constituent(w.support, w.h.ranks[0], &w.support) != 0))
                return 500;
            int32_t hnl = 0;
            if (surface_parameters(w.equation, w.support, keep, &w.equation, &hnl, &w.support,
                                   &w.h) != 0)
                return 500;
        }
    }
    bool is_multiple = false;
    if (const int32_t st = multiple(w.support, &is_multiple); st != 0)
        return st;
    // A multiple support is followed by its ranks down to the single piece, the record that the
    // path store is searched for.
    if (is_multiple)
        for (int32_t level = 0; level < w.h.levels; ++level)
            if (constituent(w.support, w.h.ranks[static_cast<std::size_t>(level)], &w.support) != 0)
                return 500;
    Slots slots{};
    int32_t n = 0;
    if (const int32_t st = find_path(paths, operand, w.support, slots, &n); st != 0)
        return st;
    int32_t rebuilt = 0;
    if (const int32_t st = write_image(operand, n, slots.data(), w.equation, &rebuilt); st != 0)
        return st;
    if (w.list != 0) {
        int32_t count = 0;
        if (pile::read_int(w.list, "NBR_CONST", &count) != 0)
            return 500;
        // At most ten images survive, the one rebuilt above included: a list of 14 keeps members 1
        // to 10, and a negative count is taken as 0.
        const auto kept =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), max_list_images);
        std::vector<int32_t> images{rebuilt};
        for (std::size_t m = 1; m < kept; ++m) {
            int32_t member = 0;
            if (constituent(w.list, static_cast<int32_t>(m) + 1, &member) != 0)
                return 500;
            Walk mw;
            if (const int32_t st = walk_down(member, mw); st != 0)
                return st;
            // Other members share the first image's path except for their own last ranks: with
            // ranks 2 1 4 and a member of one level with rank 7, from is 2 and the result is 2 1
            // 7. A member with more levels than n gives only its first n.
            Slots ranks = slots;
            const int32_t levels = mw.h.levels;
            const int32_t from = levels > n ? 0 : n - levels;
            for (int32_t i = 0; i < levels && from + i < n; ++i)
                ranks[static_cast<std::size_t>(from + i)] = mw.h.ranks[static_cast<std::size_t>(i)];
            int32_t other = 0;
            if (const int32_t st = write_image(operand, n, ranks.data(), mw.equation, &other);
                st != 0)
                return st;
            images.push_back(other);
        }
        // A list is written only for two images or more; a lone one is referred to directly.
        if (images.size() > 1) {
            const auto size = static_cast<int32_t>(images.size());
            int32_t list = 0, st = 0;
            vwrlst(&size, images.data(), &list, &st);
            if (st != 0)
                return 500;
            rebuilt = list;
        }
    }
    return pile::write_int(point, "IDEN_IMA1", rebuilt) == 0 ? 0 : 500;
}

// A point whose image lies on a curve of ranks known (no list, no side or surface to map it
// to): its image re-rooted without the walk down. False, and nothing written, when the point's
// image is a list.
int32_t rebuild_known(int32_t operand, int32_t point, const KnownImage& known, bool* done) {
    *done = false;
    const pile::BlockReader pile;
    // A point reaches its image through its image list.
    int32_t image = 0;
    if (!pile::read_held_int_with(pile, point, pile::attribute_number("IDEN_IMA1"), &image) &&
        pile::read_int_with(pile, point, "IDEN_IMA1", &image) != 0)
        return 500;
    // A record of a known kind names its tag in its header; read_tag reports the others.
    int32_t kind = 0, length = 0, st = 0;
    if (pile::record_header(pile, image, &kind, &length) && kind >= 1 && kind <= pile::kind_count) {
        // done is still false, so rebuild_images sends the point through rebuild_point, which
        // rebuilds the members of the list.
        if (kind == pile::LST)
            return 0;
    } else if (const eval::Tag tag = tag_of(image, &st); st != 0 || tag.is("LST")) {
        return st;
    }
    // A known equation of 0 means that the image's own is kept and only the ranks change.
    int32_t equation = known.equation;
    if (equation == 0 && pile::read_int_with(pile, image, "IDEN_EQUA", &equation) != 0)
        return 500;
    int32_t rebuilt = 0;
    if (st = write_image(operand, known.ranks->levels, known.ranks->ranks.data(), equation,
                         &rebuilt);
        st != 0)
        return st;
    *done = true;
    return pile::write_int(point, "IDEN_IMA1", rebuilt) == 0 ? 0 : 500;
}

// Operand 1 is finished before operand 2 and the first failure returns at once, so points already
// handled keep their new images.
int32_t rebuild_images(int32_t e1, int32_t e2, int32_t lpt1, int32_t lpt2, Variant variant,
                       const std::array<const std::vector<Path>*, 2>& given = {},
                       const KnownImages& known = {}, const RebuildInputs& inputs = {}) {
    if (e1 < 1 || e2 < 1 || lpt1 < 1 || lpt2 < 1)
        return 1;
    const std::array<int32_t, 2> operands{e1, e2}, lists{lpt1, lpt2};
    std::vector<int32_t> read;
    for (std::size_t k = 0; k < 2; ++k) {
        // A negative dimension means that the caller does not know it. Below 1 the operand is a
        // point, with no descendants to root an image on, and its list is not touched.
        int32_t d = inputs.dimensions[k];
        if (d < 0)
            if (const int32_t st = parametric_dimension(operands[k], &d); st != 0)
                return st;
        if (d < 1)
            continue;
        int32_t st = 0;
        const eval::Tag kind = tag_of(operands[k], &st);
        if (st != 0)
            return st;
        std::vector<Path> built;
        if (given[k] == nullptr && (st = build_paths(operands[k], built)) != 0)
            return st;
        const std::vector<Path>& paths = given[k] != nullptr ? *given[k] : built;
        std::span<const int32_t> points = inputs.points[k];
        if (!inputs.points_known) {
            int32_t n = 0;
            if (pile::read_int(lists[k], "NBR_CONST", &n) != 0 || n < 0)
                return 500;
            // One buffer serves both passes; the span over the first operand's points is done with
            // before this resize can move the storage.
            read.resize(static_cast<std::size_t>(n));
            if (n > 0 && pile::read_constituents(lists[k], 1, n, read.data()) != 0)
                return 500;
            points = read;
        }
        // A side of a patch or a curve of a surface maps its points on: those walk down.
        const bool may_know = known && d == 1 && !kind.is("SCA") && !kind.is("CAR") &&
                              !kind.is("CAL") && !kind.is("ECA");
        for (const int32_t point : points) {
            bool done = false;
            // The shortcut needs ranks and a level count of 0 or more; otherwise done stays false
            // and the point is walked down.
            if (may_know)
                if (const KnownImage image = known(static_cast<int>(k), point);
                    image.ranks != nullptr && image.ranks->levels >= 0)
                    if ((st = rebuild_known(operands[k], point, image, &done)) != 0)
                        return st;
            if (!done && (st = rebuild_point(operands[k], kind, d, variant, paths, point)) != 0)
                return st;
        }
    }
    return 0;
}

template <typename Body>
void run(std::string_view name, int32_t* status, int32_t failure, bool every_exit,
         Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, status, every_exit);
        *status = 0;
        *status = body();
    });
}

} // namespace

int32_t image_paths(int32_t operand, std::vector<ImagePath>* paths) {
    paths->clear();
    return build_paths(operand, *paths);
}

int32_t image_ranks(const std::vector<ImagePath>& paths, int32_t operand,
                    const std::vector<int32_t>& supports, std::vector<ImageRanks>* out) {
    out->assign(supports.size(), {});
    // Each record's paths in the store's order, found at once for all supports.
    std::unordered_map<int32_t, std::vector<std::size_t>> of_record;
    // The index lists keep the store's order, which decides which path comes first and so which
    // ranks SlotsOf keeps.
    for (std::size_t k = 0; k < paths.size(); ++k)
        of_record[paths[k][0]].push_back(k);
    for (std::size_t s = 0; s < supports.size(); ++s) {
        int32_t key = 0;
        if (const int32_t st = path_key(operand, supports[s], &key); st != 0)
            return st;
        ImageRanks& r = (*out)[s];
        SlotsOf of(r.ranks);
        int32_t st = 0;
        if (const auto found = of_record.find(key); found != of_record.end())
            for (const std::size_t k : found->second)
                if (st = of.add(paths[k]); st != 0)
                    break;
        // Ranks that cannot be joined cost only this support its entry, reset to the default, and
        // the call goes on. A support absent from the store gets 0 levels.
        int32_t n = 0;
        if (st == 0 && of.count(&n) == 0)
            r.levels = n;
        else
            r = {};
    }
    return 0;
}

int32_t rebuild_solution_images(int32_t e1, int32_t e2, int32_t lpt1, int32_t lpt2,
                                bool surface_curves, const std::vector<ImagePath>* paths1,
                                const std::vector<ImagePath>* paths2, const KnownImages& known,
                                const RebuildInputs& inputs) {
    int32_t status = 0;
    run(surface_curves ? "VDSHNL2" : "VDSHNL", &status, 500, false, [&] {
        return rebuild_images(e1, e2, lpt1, lpt2,
                              surface_curves ? Variant::surface_curves : Variant::grid_sides,
                              {paths1, paths2}, known, inputs);
    });
    return status;
}

} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vdshnl(const int32_t* e1, const int32_t* e2, const int32_t* lpt1, const int32_t* lpt2,
            int32_t* status) {
    run("VDSHNL", status, 500, false,
        [&] { return rebuild_images(*e1, *e2, *lpt1, *lpt2, Variant::grid_sides); });
}

void vdshnl2(const int32_t* e1, const int32_t* e2, const int32_t* lpt1, const int32_t* lpt2,
             int32_t* status) {
    run("VDSHNL2", status, 500, false,
        [&] { return rebuild_images(*e1, *e2, *lpt1, *lpt2, Variant::surface_curves); });
}

void vdstuv(const int32_t* peq, const int32_t* crv, const int32_t* keep, int32_t* uveq,
            int32_t* hnl, int32_t* sup, int32_t* status) {
    run("VDSTUV", status, 2, true, [&] {
        // The inputs are copied before the outputs are written, so a caller may pass one variable
        // for both, such as peq and uveq.
        const int32_t in_peq = *peq, in_crv = *crv, in_keep = *keep;
        return surface_parameters(in_peq, in_crv, in_keep, uveq, hnl, sup);
    });
}
}
