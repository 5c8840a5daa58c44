// The distance operators, the space dimension of their inputs and the support code of a
// solution point.
#include "distance/distance_operators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/face_integration.h"
#include "distance/distance_driver.h"
#include "eval/arc_length.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/db_to_pile.h"
#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/single_patch_faces.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

using namespace qrk::db;

constexpr int32_t kiicrv = -11105, kiicar = -11106, kiiint = -11107;

// The common space dimension of an aggregate curve's curves when every object on the way reads
// cleanly and they agree, as the readers below would find it without setting a status; false
// otherwise, for the readers to say what fails.
bool clean_aggregate_dimension(int32_t label, int32_t* dimension) {
    const QrkObject* a = Store::find(label);
    if (a == nullptr || a->type() != KTDACV || a->status() > 0 || a->is_open())
        return false;
    const QrkObject* list = Store::find(a->int_value(W_PTR_HERDAT));
    if (list == nullptr || list->type() != KTDLIS || list->status() > 0)
        return false;
    const std::span<const int32_t> curves = list->ints(W_ARR_LABELS);
    int32_t first = 0;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const QrkObject* c = Store::find(curves[k]);
        const Attribute* d = c != nullptr ? c->attribute(W_INT_SPADIM) : nullptr;
        if (c == nullptr || c->status() > 0 || d == nullptr || d->ints().empty() ||
            (k > 0 && d->ints().front() != first))
            return false;
        first = d->ints().front();
    }
    *dimension = first;
    return !curves.empty();
}

// The type of label as wdntyp gives it, read by a caller that has it already.
int32_t dimension_of(int32_t label, int32_t type) {
    if (type == KTDLIS) {
        const int32_t first = 1;
        const int32_t e = wdnlis(&label, &first);
        type = wdnerr(&label) <= 0 && e > 0 ? wdntyp(&e) : 0;
    }
    const auto fail = [&](int32_t code, int32_t value) {
        wdwerr(&label, &code);
        return value;
    };
    // A point read cleanly gives its own dimension, as wdndim would.
    if (const QrkObject* o = type == KTDXYZ ? Store::find(label) : nullptr;
        o != nullptr && o->status() <= 0) {
        const Attribute* d = o->attribute(W_INT_SPADIM);
        if (d != nullptr && !d->ints().empty())
            return d->ints().front();
    }
    switch (type) {
    case KTDXYZ:
    case KTDOCV:
    case KTDOPA:
    case KTCFAC: {
        const int32_t d = wdndim(&label);
        return wdnerr(&label) > 0 ? fail(15000, 0) : d;
    }
    case KTDACV: {
        if (int32_t d = 0; clean_aggregate_dimension(label, &d))
            return d;
        int32_t curves = 0, parameters = 0;
        wdracv(&label, &curves, &parameters);
        if (wdnerr(&label) > 0 || curves <= 0)
            return fail(15000, 0);
        const int32_t n = wdnsiz(&curves);
        if (wdnerr(&curves) > 0)
            return fail(15000, 0);
        int32_t first = 0;
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t c = wdnlis(&curves, &k);
            const int32_t d = c > 0 ? wdndim(&c) : 0;
            if (wdnerr(&curves) > 0 || c <= 0 || wdnerr(&c) > 0)
                return fail(15000, first);
            if (k == 1)
                first = d;
            else if (d != first)
                return fail(1022, first);
        }
        return first;
    }
    case KTDAPA:
    case KTCSHL:
        return 3;
    default:
        return fail(101, 0);
    }
}

// The face a CAR stands for: its equation over its limits, restricted first when they are not
// the unit square.
int32_t car_face(int32_t patch) {
    constexpr int32_t lead = math::max_coefficients;
    double limits[4] = {0, 1, 0, 1};
    const char* keys[4] = {"DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV"};
    bool whole = true;
    for (int k = 0; k < 4; ++k) {
        if (pile::read_real(patch, keys[k], &limits[k]) != 0)
            return 0;
        whole = whole && limits[k] == (k % 2 == 0 ? 0.0 : 1.0);
    }
    // vrdeca writes all its equation holds: every count is checked against the block first.
    int32_t equation = 0, nu = 0, nv = 0, dim = 0, st = 0;
    if (pile::read_int(patch, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(equation, "DIM_ESPAC", &dim) != 0 ||
        pile::read_int(equation, "NBR_COEFU", &nu) != 0 ||
        pile::read_int(equation, "NBR_COEFV", &nv) != 0 || dim != 3 || nu < 1 || nv < 1 ||
        nu > lead || nv > lead)
        return 0;
    math::SpacePatchBlock block{};
    vrdeca(&equation, &dim, &nu, &nv, block.data(), &st);
    if (st != 0 || dim != 3)
        return 0;
    const int32_t three = 3;
    mfmca8(&three, &nu, &nv, &three, &lead, &lead, block.data(), block.data());
    if (!whole) {
        mcar61(&nu, &lead, &nv, block.data(), &limits[0], &limits[1], &limits[2], &limits[3],
               block.data(), &st);
        if (st != 0)
            return 0;
    }
    int32_t face = 0;
    swrkf1(&nu, &nv, block.data(), &face, &st);
    return st == 0 ? face : 0;
}

// What vrdspt reads of its entity, the same for every image on it.
struct SupportEntity {
    bool read = false;
    bool face_or_volume = false;
};

bool read_entity(int32_t e, SupportEntity* entity) {
    eval::Tag tag;
    if (eval::read_tag(e, tag) != 0)
        return false;
    *entity = {true, tag.is("FAC") || tag.is("EVL")};
    return true;
}

// vrdspt's body. A caller that keeps what it read of the entity (entity, null else) or knows the
// image is no list (single) has them not read again; one that gives read gets the image's
// hierarchy there once it is read whole (read->image left as it was otherwise).
int32_t support_code(int32_t e, SupportEntity* entity, int32_t img, bool single, const double* tol,
                     int32_t* sup, int32_t* code, pile::KnownImage* read = nullptr) {
    *sup = 0;
    *code = 0;
    int32_t mult = 0;
    if (!single && (pile::read_int(img, "UNIT_MULT", &mult) != 0 || mult == 2))
        return 1;
    pile::ImageHierarchy h;
    if (pile::read_hierarchy(img, h) != pile::HierarchyRead::ok)
        return 1;
    if (read != nullptr) {
        read->image = img;
        read->hierarchy = h;
    }
    // An operator's own operand, kept by the caller, reads cleanly: its tag matters only to a
    // hierarchy of two levels.
    SupportEntity own;
    SupportEntity& held = entity != nullptr ? *entity : own;
    if ((entity == nullptr || h.levels == 2) && !held.read && !read_entity(e, &held))
        return 1;
    const bool face_or_volume = held.face_or_volume;
    int32_t s = h.root;
    if (h.levels == 0)
        s = e;
    else if ((h.levels == 2 && !face_or_volume) || (h.levels > 4 && h.levels != 7) || h.levels < 0)
        return 1;
    const int32_t steps = h.levels == 7 ? 4 : h.levels;
    for (int32_t k = 0; k < steps; ++k)
        if (pile::read_constituents(s, h.ranks[static_cast<std::size_t>(k)], 1, &s) != 0)
            return 1;
    *sup = s;
    int32_t dim = 0;
    static const int32_t mult_number = pile::attribute_number("UNIT_MULT");
    static const int32_t dim_number = pile::attribute_number("DIM_PARAM");
    // Both words read in one pass where the support holds them; one by one otherwise, with the
    // reports of the reads that fail.
    int32_t both[2] = {0, 0};
    const bool together =
        pile::read_own_ints_with(pile::BlockReader{}, s, {mult_number, dim_number}, both);
    if (!together && pile::read_int(s, "UNIT_MULT", &mult) != 0)
        return 1;
    if ((together ? both[0] : mult) == 2)
        return 0;
    if (together)
        dim = both[1];
    else if (pile::read_int(s, "DIM_PARAM", &dim) != 0)
        return 1;
    int32_t st = 0;
    if (dim == 1) {
        double length = 0.0, error = 0.0;
        int32_t flag = 0;
        vlnmg0(&s, tol, &length, &error, &flag, &st);
        if (st != 0)
            return 1;
        *code = length < tol[0] ? 1 : 0;
        return 0;
    }
    if (dim != 2)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(s, tag) != 0)
        return 1;
    const int32_t face = tag.is("CAR") ? car_face(s) : s;
    double area = 0.0;
    if (face <= 0)
        return 1;
    vlafac(&face, tol, &area, &st);
    if (st != 0)
        return 1;
    *code = std::abs(area) < tol[0] ? 2 : 0;
    return 0;
}

// vrdspt as its callers see it, traced and reported, around the body given.
template <typename Body> void support_entry(int32_t* ier, Body&& body) {
    *ier = 0;
    const qrk::db::StatusReport report("VRDSPT", ier);
    const qrk::db::RoutineTrace trace("VRDSPT");
    qrk::rt::guard_status("VRDSPT", ier, 1, [&] { *ier = body(); });
}

// A failure that ends an operator with its error label's code.
struct Refused {
    int32_t code;
};

void refuse_if(bool failed, int32_t code) {
    if (failed)
        throw Refused{code};
}

bool accepted(int32_t type) {
    return type == KTDXYZ || type == KTDACV || type == KTDAPA || type == KTCSHL;
}

int32_t converted(int32_t label) {
    int32_t copy = label;
    const int32_t pile_label = wlzall(&copy);
    const int32_t left = status_of(copy);
    refuse_if(left == 2, 10002);
    refuse_if(left == 1, 10001);
    refuse_if(left > 0 || pile_label <= 0, 15000);
    return pile_label;
}

// What both operators check and convert before the search.
struct Operands {
    int32_t p1 = 0, p2 = 0;
    bool point1 = false, point2 = false;
    double tol[2] = {0, 0};
};

Operands common_entry(int32_t l1, int32_t l2, int32_t opts) {
    Operands o;
    // wdntyp's answers, read without its barriers.
    const int32_t t1 = type_of(l1);
    refuse_if(!accepted(t1), 101);
    const int32_t t2 = type_of(l2);
    refuse_if(!accepted(t2), 102);
    refuse_if(opts != 0, 1500);
    o.point1 = t1 == KTDXYZ;
    o.point2 = t2 == KTDXYZ;
    // wrdimg on the types read above. A warning an input carries (a point of an earlier wadspt)
    // leaves it usable.
    const auto dimension = [](int32_t label, int32_t type) {
        return rt::guard("WRDIMG", int32_t{0}, [&] { return dimension_of(label, type); });
    };
    const int32_t d1 = dimension(l1, t1);
    refuse_if(status_of(l1) > 0, 15000);
    const int32_t d2 = dimension(l2, t2);
    refuse_if(status_of(l2) > 0, 15000);
    refuse_if(d1 != d2, 1022);
    o.p1 = converted(l1);
    o.p2 = converted(l2);
    // Both keys are read at every call: their places in the context are found once.
    static tol::KnownKey resolution, chord;
    refuse_if(tol::read_real("DRRACSPA", &resolution, &o.tol[0]) != 0 ||
                  tol::read_real("ACSPACRB", &chord, &o.tol[1]) != 0,
              15000);
    return o;
}

// Frees the conversion memo at every exit.
struct MemoRelease {
    MemoRelease() = default;
    MemoRelease(const MemoRelease&) = delete;
    MemoRelease& operator=(const MemoRelease&) = delete;
    ~MemoRelease() { wzclos(); }
};

int32_t labelled(int32_t (*body)(int32_t, int32_t, int32_t), const int32_t* l1, const int32_t* l2,
                 const int32_t* opts) {
    const MemoRelease memo;
    try {
        refuse_if(l1 == nullptr, 101);
        refuse_if(l2 == nullptr, 102);
        refuse_if(opts == nullptr, 1500);
        return body(*l1, *l2, *opts);
    } catch (const Refused& r) {
        return wdlwerc(r.code);
    }
}

int32_t distance_value(int32_t l1, int32_t l2, int32_t opts) {
    Operands o = common_entry(l1, l2, opts);
    const double none = -1.0;
    const int32_t iopt = 0, mode = 0;
    double dmin = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0, st = 0;
    vdsmg1(&o.p1, &o.p2, o.tol, &none, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &st);
    refuse_if(st != 0, 15000);
    const int32_t one = 1;
    const int32_t list = wdlflt(&one, &dmin);
    refuse_if(status_of(list) != 0, 15000);
    return list;
}

int32_t member_count(int32_t list) {
    int32_t n = 0;
    refuse_if(pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0, 15000);
    return n;
}

// A search's lists hold one member mostly: it is read in one pass where the list holds it.
void read_members(const pile::BlockReader& reader, int32_t list, int32_t n, int32_t* out) {
    if (n == 1 && pile::read_own_constituent_with(reader, list, 1, out))
        return;
    refuse_if(n > 0 && pile::read_constituents_with(reader, list, 1, n, out) != 0, 15000);
}

// The image a solution point keeps; single, that it was no list (read as such already); what
// the point's conversion may take as read: its image list, and the kept image's hierarchy once
// the support code has read it.
struct KeptImage {
    int32_t label = 0;
    bool single = false;
    pile::KnownImage known;
};

// The labels of a point's image list into known (as made), when the point holds it as an image
// list whose header gives their count: the first is the point's first image (IDEN_IMA1). Count
// -1, nothing reported, otherwise.
void image_list(const pile::BlockReader& reader, int32_t point, pile::KnownImage& known) {
    static const int32_t list_number = pile::attribute_number("IDEN_IMAG");
    static const int32_t count_number = pile::attribute_number("NBR_CONST");
    int32_t list = 0, n = 0;
    if (!pile::read_own_ints_with(reader, point, {list_number}, &list) || list <= 0)
        return;
    const auto room = static_cast<int32_t>(known.listed.size());
    if (pile::read_own_list_with(reader, list, pile::LIM, room, &n, known.listed.data())) {
        known.count = n;
        return;
    }
    // An image list's count is the one its length gives.
    if (pile::record_kind(list) == pile::LIM &&
        pile::read_own_ints_with(reader, list, {count_number}, &n) && n >= 1 &&
        static_cast<std::size_t>(n) <= known.listed.size() &&
        pile::read_constituents_with(reader, list, 1, n, known.listed.data()) == 0)
        known.count = n;
}

// Replaces a list of images on the point by its first image, into kept (as made). The point's
// image list read here serves its conversion, the first image as kept.
void keep_first_image(int32_t point, KeptImage& kept) {
    static const int32_t mult_number = pile::attribute_number("UNIT_MULT");
    int32_t image = 0, mult = 0;
    // One reader serves the point's list and its first image: nothing is written between.
    const pile::BlockReader reader;
    pile::KnownImage& known = kept.known;
    image_list(reader, point, known);
    if (known.count > 0)
        image = known.listed[0];
    else
        refuse_if(pile::read_int(point, "IDEN_IMA1", &image) != 0, 15000);
    if (!pile::read_own_ints_with(reader, image, {mult_number}, &mult))
        refuse_if(pile::read_int(image, "UNIT_MULT", &mult) != 0, 15000);
    kept.single = mult != 2;
    if (kept.single) {
        kept.label = image;
        return;
    }
    int32_t first = 0;
    refuse_if(pile::read_constituents(image, 1, 1, &first) != 0 ||
                  pile::write_int(point, "IDEN_IMA1", first) != 0,
              15000);
    known.listed[0] = first;
    kept.label = first;
}

// vrdspt on an operand whose tag the operator reads once, at its first solution.
class SupportCodes {
  public:
    SupportCodes(int32_t operand, const double* tol) : operand_(operand), tol_(tol) {}

    int32_t code(KeptImage& image, int32_t* last) {
        int32_t sup = 0, st = 0;
        support_entry(&st, [&] {
            return support_code(operand_, &entity_, image.label, image.single, tol_, &sup, last,
                                &image.known);
        });
        refuse_if(st != 0, 15000);
        return *last;
    }

  private:
    int32_t operand_;
    const double* tol_;
    SupportEntity entity_;
};

int32_t closest_points(int32_t l1, int32_t l2, int32_t opts) {
    Operands o = common_entry(l1, l2, opts);
    const double none = -1.0;
    const int32_t iopt = 0, mode = 2;
    double dmin = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0, st = 0;
    vdsmg2(&o.p1, &o.p2, o.tol, &none, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &st);
    refuse_if(st != 0, 15000);
    // The three lists read whole in one pass each where they hold a few members alike; counted,
    // then read, otherwise.
    constexpr int32_t few = 4;
    std::array<int32_t, 3 * few> listed{};
    std::array<int32_t, 3> counts{};
    const bool whole = [&] {
        const pile::BlockReader reader;
        const int32_t lists[3] = {lpt1, lpt2, lcod};
        for (std::size_t k = 0; k < 3; ++k)
            if (!pile::read_own_list_with(reader, lists[k], pile::LST, few, &counts[k],
                                          &listed[few * k]))
                return false;
        return counts[1] == counts[0] && counts[2] == counts[0];
    }();
    const int32_t n = whole ? counts[0] : member_count(lpt1);
    refuse_if(!whole && (member_count(lpt2) != n || member_count(lcod) != n), 15000);
    // The solutions' labels, codes and warnings, and the grid's points, in one block.
    // A call finds one or a few solutions: their block stays off the heap.
    const auto size = static_cast<std::size_t>(n);
    SmallVector<int32_t, 24> block;
    block.assign(6 * size, 0);
    int32_t* const pts1 = block.data();
    int32_t* const pts2 = pts1 + size;
    int32_t* const codes = pts2 + size;
    // One warning per solution, however many the search found.
    int32_t* const warnings = codes + size;
    int32_t* const points = warnings + size;
    if (whole) {
        for (std::size_t i = 0; i < size; ++i) {
            pts1[i] = listed[i];
            pts2[i] = listed[few + i];
            codes[i] = listed[2 * few + i];
        }
    } else {
        // Nothing is written while the three lists are read.
        const pile::BlockReader reader;
        read_members(reader, lpt1, n, pts1);
        read_members(reader, lpt2, n, pts2);
        read_members(reader, lcod, n, codes);
    }
    // A call usually finds one solution: its two images stay off the heap.
    std::array<KeptImage, 2> one_pair;
    std::vector<KeptImage> pairs;
    if (size > 1)
        pairs.resize(2 * size);
    const std::span<KeptImage> images =
        size > 1 ? std::span<KeptImage>(pairs) : std::span<KeptImage>(one_pair.data(), 2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        keep_first_image(pts1[i], images[2 * i]);
        keep_first_image(pts2[i], images[2 * i + 1]);
    }
    // A list rewritten may be another point's too: then every point's list is read again.
    if (std::any_of(images.begin(), images.end(), [](const KeptImage& k) { return !k.single; }))
        for (KeptImage& k : images)
            k.known.count = -1;
    // The solutions the grid takes: all, or the one that is not isolated.
    std::size_t first = 0, kept = size;
    bool not_isolated = false;
    int32_t last = 0;
    SupportCodes codes1(o.p1, o.tol), codes2(o.p2, o.tol);
    for (std::size_t i = 0; i < size; ++i) {
        if (!o.point1 && codes1.code(images[2 * i], &last) > 0) {
            warnings[i] = last;
            continue;
        }
        if (!o.point2 && codes2.code(images[2 * i + 1], &last) > 0) {
            warnings[i] = last;
            continue;
        }
        if (codes[i] > 1) {
            first = i;
            kept = 1;
            warnings[i] = 3;
            not_isolated = true;
            break;
        }
    }
    refuse_if(!wzchng(), 15000);
    const int32_t rows = 2, columns = static_cast<int32_t>(kept);
    int32_t grid = 0;
    wdomxl(&rows, &columns, &grid);
    refuse_if(status_of(grid) != 0, 15000);
    const int32_t flag = -1, count = 2 * columns;
    const int32_t warning_of[4] = {0, kiicrv, kiicar, kiiint};
    int32_t* made = points;
    for (std::size_t i = first; i < first + kept; ++i) {
        for (const std::size_t side : {std::size_t{0}, std::size_t{1}}) {
            // The image list and the hierarchy read above are not read again.
            const int32_t point = pile::convert_point(side == 0 ? pts1[i] : pts2[i], flag,
                                                      &images[2 * i + side].known);
            refuse_if(point <= 0 || status_of(point) > 0, 15000);
            if (warnings[i] > 0)
                wdwerr(&point, &warning_of[warnings[i]]);
            *made++ = point;
        }
    }
    // The grid takes its points in one append, in the order they were made.
    wdwmxl(&grid, &count, points);
    refuse_if(status_of(grid) != 0, 15000);
    wdxmxl(&grid);
    refuse_if(status_of(grid) != 0, 15000);
    if (not_isolated)
        wdwerr(&grid, &kiiint);
    if (last == 1 || last == 2)
        wdwerr(&grid, &warning_of[last]);
    return grid;
}

} // namespace
} // namespace qrk::distance

extern "C" int32_t wrdimg(const int32_t* label) {
    return qrk::rt::guard("WRDIMG", int32_t{0},
                          [&] { return qrk::distance::dimension_of(*label, wdntyp(label)); });
}

extern "C" void vrdspt(const int32_t* e, const int32_t* img, const double* tol, int32_t* sup,
                       int32_t* code, int32_t* ier) {
    qrk::distance::support_entry(
        ier, [&] { return qrk::distance::support_code(*e, nullptr, *img, false, tol, sup, code); });
}

extern "C" int32_t wadsvl(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    return qrk::rt::guard_label(
        "WADSVL", 15000, [] { return wdlwerc(15000); },
        [&] { return qrk::distance::labelled(qrk::distance::distance_value, l1, l2, opts); });
}

extern "C" int32_t wadspt(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    return qrk::rt::guard_label(
        "WADSPT", 15000, [] { return wdlwerc(15000); },
        [&] { return qrk::distance::labelled(qrk::distance::closest_points, l1, l2, opts); });
}
