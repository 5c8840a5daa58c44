// Pile to database conversion.
#include "pile/pile_to_db.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/images.h"
#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/memo.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/images.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/topology.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk;
using namespace qrk::db;
using qrk::pile::Kind;

namespace {

// The codes this conversion reports: 1 for a refused database write, 2 for a record that cannot be
// read, 101 for a kind or shape that is not taken, and 15000 for a failed sub-conversion, a code
// outside a translation table, a memo failure or nesting that is too deep.
constexpr int32_t write_failed = 1;
constexpr int32_t read_failed = 2;
constexpr int32_t not_accepted = 101;
constexpr int32_t internal = 15000;

// A database code the translation leaves unwritten.
constexpr int32_t unwritten = -1;

// The level count that stands for two hierarchies of three levels each.
constexpr int32_t split_levels = 6;

// Reports the code under the routine's name and returns a new error label, which callers hand back
// as their own result. Each level reports again: an unreadable equation under a CBL gives 2 from
// WZLECB, then 15000 from WZLCBL.
int32_t error(int32_t code, std::string_view name) {
    db::report(name, code);
    return wdlwerc(code);
}

// Callers take a value below 1 to mean that the record's header cannot be read.
int32_t kind_of(int32_t label) {
    return pile::record_kind(label);
}

// The raw answer of wzmemo: positive a result label, 0 nothing recorded, -1 an entry still without
// its images, other negative values a memo that cannot serve.
struct Lookup {
    int32_t answer;
    bool hit() const { return answer > 0; }
    bool pending() const { return answer == -1; }
};

// The negative modes used here keep the memo in the pile-to-database direction; a positive one
// would make it drop its entries. Asking with -2 instead of -1 is how a pending entry's label is
// obtained.
Lookup lookup(int32_t label, int32_t mode, int32_t type) {
    return {wzmemo(&label, &mode, &type)};
}

// Records label -> result; the result, or the error label the memo put in its place.
int32_t saved(int32_t label, int32_t result, int32_t mode) {
    // wzsave may overwrite both of its labels with error labels, so it works on copies and the
    // caller's source label stays usable.
    int32_t source = label, recorded = result;
    wzsave(&source, &recorded, &mode);
    return recorded;
}

// Common start: readable kind among the accepted ones, then the memo. Returns true when the
// caller converts; otherwise *result holds what to return.
bool start(int32_t label, std::initializer_list<int32_t> kinds, int32_t mode, int32_t type,
           std::string_view name, int32_t* result, bool* pending = nullptr) {
    // The kind is tested before the memo is asked, so an unreadable or foreign label does not
    // reach the memo.
    const int32_t kind = kind_of(label);
    if (kind < 1) {
        *result = error(read_failed, name);
        return false;
    }
    if (!is_one_of(kind, kinds)) {
        *result = error(not_accepted, name);
        return false;
    }
    const Lookup found = lookup(label, mode, type);
    if (found.hit()) {
        *result = found.answer;
        return false;
    }
    // A pending entry is an answer just for callers that can complete one and pass the pointer.
    // For the others it falls through to the test below and becomes an internal error.
    if (found.pending() && pending != nullptr) {
        *pending = true;
        return true;
    }
    // Takes the remaining negative answers: pending without a pointer to tell it, and a memo that
    // could not be opened.
    if (found.answer < 0) {
        *result = error(internal, name);
        return false;
    }
    // Nothing is recorded for this label and type. *result is left untouched, and the caller must
    // end with saved() so that the next request finds the object.
    return true;
}

// Turns the reader's status, where 0 means success, into true for success, so reads can be chained
// with || and stop at the first failure.
bool read(int32_t label, std::string_view key, int32_t* value) {
    return pile::read_int(label, key, value) == 0;
}

bool read(int32_t label, std::string_view key, double* value) {
    return pile::read_real(label, key, value) == 0;
}

// The labels of a record's TBI_CONST array; their count from the record's header when it
// gives it.
template <typename Labels> bool read_labels(int32_t label, Labels* labels) {
    int32_t n = 0;
    // A negative count must be refused here, since the cast to an unsigned size below would turn
    // it into an enormous allocation.
    if (pile::read_int(label, "NBR_CONST", &n) != 0 || n < 0)
        return false;
    labels->assign(static_cast<std::size_t>(n), 0);
    // An empty record succeeds with an empty list and no array read. Constituents are numbered
    // from 1, so the request covers ranks 1 to n.
    return n == 0 || pile::read_constituents(label, 1, n, labels->data()) == 0;
}

// A sub-conversion's result, or 0 when it is an error label.
int32_t converted(int32_t result) {
    // Reduces a failure to 0, so callers test one value. The inner error label is dropped because
    // the caller makes one under its own name and code.
    return has_error(result) ? 0 : result;
}

// Code translations (pile value -> database value); false outside the table.
bool continuity_value(int32_t code, int32_t* value) {
    // Indexed by code + 2: -2 selects the -1 that leaves the attribute unwritten, -1 selects
    // W_CST_NO_G0, and 2 selects W_CST_G2 at index 4.
    static constexpr std::array<int32_t, 5> values{-1, W_CST_NO_G0, W_CST_G0, W_CST_G1, W_CST_G2};
    if (code < -2 || code > 2)
        return false;
    *value = values[static_cast<std::size_t>(code + 2)];
    return true;
}

bool closure_value(int32_t code, int32_t* value) {
    *value = code == 1 ? W_CST_CLOSED : code == 2 ? W_CST_OPENED : unwritten;
    // Code 0 is valid but has no database value: the function succeeds and write_code then leaves
    // the attribute alone.
    return code >= 0 && code <= 2;
}

bool parametrisation_value(int32_t code, int32_t* value) {
    *value = code == 2 ? W_CST_LOCCUR : W_CST_CANONI;
    // *value is already set to W_CST_CANONI for a code outside the table, so the returned flag has
    // to be tested before the value is used.
    return code == 1 || code == 2;
}

bool repartition_value(int32_t code, int32_t* value) {
    // Indexed by the code itself; 0 is accepted and leaves the attribute unwritten, 3 gives
    // W_CST_SHAPED.
    static constexpr std::array<int32_t, 4> values{unwritten, W_CST_UNIFOR, W_CST_LENGTH,
                                                   W_CST_SHAPED};
    if (code < 0 || code > 3)
        return false;
    *value = values[static_cast<std::size_t>(code)];
    return true;
}

// Warping: 1 and 2 everywhere; 0 (unwritten) only where allowed.
bool warping_value(int32_t code, bool zero_allowed, int32_t* value) {
    *value = code == 1 ? W_CST_NULL : code == 2 ? W_CST_FULL : unwritten;
    // With zero_allowed false, a code of 0 fails the conversion instead of leaving the attribute
    // unwritten. Limited curves of kind CBL and volumes allow it; edges and faces do not.
    return code == 1 || code == 2 || (code == 0 && zero_allowed);
}

bool orientation_value(int32_t code, int32_t* value) {
    *value = code == 1 ? W_CST_SAME : W_CST_REVERS;
    // A sense is 1 or -1. Zero is refused, although *value then already holds W_CST_REVERS.
    return code == 1 || code == -1;
}

bool adjacency_value(int32_t code, int32_t* value) {
    // Indexed by code + 1, so -1 gives W_CST_FREE and 2 gives W_CST_G2. Unlike the continuity
    // table it has no unwritten entry: a code that passes always yields a value to write.
    static constexpr std::array<int32_t, 4> values{W_CST_FREE, W_CST_G0, W_CST_G1, W_CST_G2};
    if (code < -1 || code > 2)
        return false;
    *value = values[static_cast<std::size_t>(code + 1)];
    return true;
}

// Attribute writes on a created object; false when the object then carries an error.
bool write_code(int32_t object, int32_t attr, int32_t value) {
    // An unwritten value skips the write but not the error test, so the call still tells of an
    // error the object already carried.
    if (value != unwritten)
        wuiatt(&object, &attr, &value);
    return !has_error(object);
}

// A length or an area, unless the record left it unknown (-1).
bool write_measure(int32_t object, int32_t attr, double value) {
    // The exact comparison is sound because -1.0 is a marker with an exact floating-point form,
    // not a computed length. Any other value is written, zero included.
    if (value != -1.0)
        wudatt(&object, &attr, &value);
    return !has_error(object);
}

bool write_number(int32_t object, int32_t number) {
    // Number 0 means that the record has none. The object is not examined in this case, so callers
    // check its error state before calling.
    if (number == 0)
        return true;
    // The attribute is an array of four integers; the number goes first and the rest are zero. The
    // count n passed below must match this size.
    const std::array<int32_t, 4> values{number, 0, 0, 0};
    const int32_t attr = W_ARR_APLNUM, n = 4;
    wuiaat(&object, &attr, &n, values.data());
    return !has_error(object);
}

// Adds one element at a time, so the container's order is the order of the calls.
bool append(int32_t container, int32_t element) {
    const int32_t one = 1;
    wdwlis(&container, &one, &element);
    return !has_error(container);
}

// A hierarchy an image is attached on: a database root and the ranks below it; split, whether the
// caller attaches on both halves of a split hierarchy (case 4) too.
struct Levels {
    bool split = false;
    int32_t root = 0;
    int32_t count = 0;
    // Borrowed, not owned: it points into the ranks of the hierarchy the caller keeps, which must
    // outlive this structure.
    const int32_t* ranks = nullptr;
};

// A point an equation's conversion has just made (label 0 for none: the memo answered, or the
// equation is no point's), and its coordinates.
struct MadePoint {
    // Filled in last, once the memo has accepted the point. While it is 0 the coordinates beside
    // it must not be trusted to describe an image object.
    int32_t label = 0;
    int32_t dimension = 0;
    std::array<double, 3> xyz{};
};

// wzlequ, telling the point it makes.
int32_t equation_converted(int32_t label, const double* limits, MadePoint* made);

// Attaches an image object on a hierarchy (wdwimh); an image point just made (made) is not read
// back.
bool attach_on_levels(int32_t element, int32_t image, const Levels& l,
                      const MadePoint* made = nullptr) {
    // The short way takes a single coordinate, so it serves points on curves alone. Comparing
    // labels makes sure that the coordinates belong to this very object and not to one the memo
    // answered.
    if (made != nullptr && made->label == image && made->dimension == 1)
        pile::write_made_image_on_hierarchy(element, image, made->xyz[0], l.root, l.count, l.ranks);
    else
        wdwimh(&element, &image, &l.root, &l.count, l.ranks);
    return !has_error(element);
}

// The hierarchy of an image record, its root's parametric dimension and kind (0 when its header
// cannot be read). A root of a kind that fixes its dimension, as every root but a list does,
// gives it without vrddmp's reads.
bool image_root(int32_t image, pile::ImageHierarchy* h, int32_t* dimension, int32_t* kind,
                const pile::KnownImage* known) {
    // Resolved from the attribute's name on the first call and kept, since this function runs for
    // each image.
    static const int32_t dimension_number = pile::attribute_number("DIM_PARAM");
    int32_t st = 0;
    // The hierarchy read in advance is used just for the image it was read from; another image in
    // the same list reads its own.
    if (known != nullptr && known->image == image)
        *h = known->hierarchy;
    else if (pile::read_hierarchy(image, *h) != pile::HierarchyRead::ok)
        return false;
    // The header gives both dimension and kind in one step. A list does not fix its dimension by
    // its kind, so it goes on to vrddmp.
    if (pile::header_int(h->root, dimension_number, dimension, kind) && *kind != Kind::LST)
        return true;
    vrddmp(&h->root, dimension, &st);
    return st == 0;
}

// A point or curve record's images: most have one or two, which stay off the heap.
using ImageLabels = SmallVector<int32_t, 4>;

// The non-zero images of a point or curve record.
bool images_of(int32_t record, ImageLabels* images) {
    int32_t lim = 0;
    // The images are reached in two steps: the attribute gives the label of a list record, and
    // that record's constituents are the image labels.
    if (pile::read_int(record, "IDEN_IMAG", &lim) != 0)
        return false;
    return read_labels(lim, images);
}

// wzlhnl's conversion. A hierarchy its caller has read whole (known) is not read again, nor its
// root converted again when the caller has converted it (known_root, else 0). A caller
// that attaches an image on the hierarchy and keeps nothing else of it gives levels: then no
// database hierarchy is made for case 1, nor for case 4 when levels says split (nothing would hold
// it); levels gets the root and ranks it would hold (the second half of case 4 following the
// first) and the result is the root.
int32_t hierarchy_converted(int32_t hierarchy, const pile::ImageHierarchy* known, int32_t* support,
                            int32_t* second_support, int32_t* case_code,
                            Levels* levels_out = nullptr, int32_t known_root = 0) {
    // An exception leaves an error label in *support as well as in the result, because
    // image_geometry judges by the outputs and ignores the returned label.
    return rt::guard_label(
        "WZLHNL", internal, [&] { return *support = wdlwerc(internal); },
        [&]() -> int32_t {
            // Conversions can nest in a loop: a curve's image leads to a hierarchy, its root, the
            // root's curves and their images. A record enters the memo when its conversion ends,
            // so the memo alone would not stop a record that leads back to itself.
            const pile::ConversionDepth depth;
            const auto failed = [&](int32_t code) { return *support = error(code, "WZLHNL"); };
            if (depth.too_deep())
                return failed(internal);
            const int32_t kind = kind_of(hierarchy);
            if (kind != Kind::HNL)
                return failed(kind < 1 ? read_failed : not_accepted);
            int32_t root = 0, count = 0;
            std::vector<int32_t> ranks;
            const int32_t* levels = nullptr;
            if (known != nullptr) {
                root = known->root;
                count = known->levels;
                // Ranks of a known hierarchy are used in place, which lets levels_out carry a
                // pointer to them after the return. levels_out must therefore come with known,
                // since the local vector used otherwise ends with this call.
                levels = known->ranks.data();
            } else {
                if (!read(hierarchy, "IDEN_RACN", &root) || !read(hierarchy, "NBR_NIVEA", &count))
                    return failed(read_failed);
                // Tested before the count is cast to an unsigned size for the room test.
                if (count < 0)
                    return failed(not_accepted);
                // The level array runs to the record's end: room from the record's length.
                ranks.resize(static_cast<std::size_t>(pile::record_length(hierarchy)) / 4 + 1);
                // The buffer has one word more than the whole record can hold, so the array fits
                // whatever it contains. A record of 40 bytes gives 11 places, and a count of 11 or
                // more is refused as unreadable.
                if (static_cast<std::size_t>(count) >= ranks.size() ||
                    (count > 0 && !read(hierarchy, "TBI_NIVEA", ranks.data())))
                    return failed(read_failed);
                levels = ranks.data();
            }
            // A root converted by the caller is taken as it is. Otherwise wzlrac converts it, or
            // finds it in the memo, before the cases are told apart by its database type.
            const int32_t db_root = known_root > 0 ? known_root : converted(wzlrac(&root));
            if (db_root == 0)
                return failed(internal);
            const int32_t root_type = wdntypc(db_root);
            int32_t result = 0;
            // Ranks below the root need a root that has parts; without ranks the root itself is
            // the support. The two branches accept different root types for that reason.
            if (count > 0) {
                // A database shell holds its faces directly, as wzlevl builds it, while the pile
                // puts an envelope between. The envelope's rank is skipped: ranks 1, 4, 2 become
                // 4, 2 and the count 2. This has to precede the test for six levels.
                if (root_type == KTCSHL) {
                    ++levels;
                    --count;
                } else if (!is_one_of(root_type, {KTDACV, KTDAPA, KTCBND})) {
                    return failed(not_accepted);
                }
                // The short way gives root and ranks without making a hierarchy object. Six levels
                // take it just when the caller can attach on both halves; otherwise the code below
                // makes two objects.
                if (levels_out != nullptr && (count != split_levels || levels_out->split)) {
                    // The ranks the database hierarchy's writer would refuse.
                    if (std::any_of(levels, levels + count, [](int32_t r) { return r < 0; }))
                        return failed(write_failed);
                    *case_code = count == split_levels ? 4 : 1;
                    levels_out->root = db_root;
                    // For six levels the caller gets the first three, and finds the other three at
                    // ranks + 3.
                    levels_out->count = count == split_levels ? split_levels / 2 : count;
                    levels_out->ranks = levels;
                    // Returns before saved(): no object stands for the hierarchy record, so there
                    // is nothing to record in the memo.
                    return *support = db_root;
                }
                if (count == split_levels) {
                    const int32_t half = split_levels / 2;
                    *case_code = 4;
                    // The first half takes ranks 0 to 2 and the second ranks 3 to 5, both under
                    // the same root.
                    result = wdlhpr(&db_root, &half, levels);
                    *second_support =
                        has_error(result) ? result : wdlhpr(&db_root, &half, levels + half);
                    // A failure of the second half replaces the first half's label, so that the
                    // common error test below sees it.
                    if (has_error(*second_support))
                        result = *second_support;
                } else {
                    // A recorded hierarchy stands for one hierarchy; the split one is made again.
                    const Lookup found = lookup(hierarchy, -1, KTDHPR);
                    // Answers other than a hit, negative ones included, lead to a new hierarchy
                    // here; a memo that cannot serve shows itself in the save at the end.
                    if (found.hit()) {
                        *case_code = 1;
                        return *support = found.answer;
                    }
                    *case_code = 1;
                    result = wdlhpr(&db_root, &count, levels);
                }
                if (has_error(result))
                    return failed(write_failed);
            } else if (is_one_of(root_type, {KTDOCV, KTDOPA, KTCFAC, KTCEDG})) {
                *case_code = 2;
                // The root is one simple element (curve, patch, face or edge) and serves as the
                // support itself.
                result = db_root;
            } else if (is_one_of(root_type, {KTDACV, KTDAPA})) {
                *case_code = 3;
                // The root is a composite curve or patch and no rank says which part is meant. A
                // point can still be attached to it, a curve cannot.
                result = db_root;
            } else {
                return failed(not_accepted);
            }
            *support = saved(hierarchy, result, -1);
            // Returns what the memo left in *support, which is an error label if the entry could
            // not be recorded.
            return *support;
        });
}

// wzlimg's conversion. The image's hierarchy its caller has read whole (known) is not read again,
// nor its root converted again (known_root, as hierarchy_converted takes it).
int32_t image_converted(int32_t image, int32_t orientation, const double* limits,
                        const pile::ImageHierarchy* known, int32_t* image_object, int32_t* support,
                        int32_t* second_support, int32_t* case_code, Levels* levels_out = nullptr,
                        int32_t known_root = 0, MadePoint* made = nullptr) {
    return rt::guard_label(
        "WZLIMG", internal, [&] { return *image_object = *support = wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            // Both outputs get the same error label, so a caller that looks at either one sees the
            // failure.
            const auto failed = [&](int32_t code) {
                *image_object = error(code, "WZLIMG");
                *support = *image_object;
                return *image_object;
            };
            if (depth.too_deep())
                return failed(internal);
            if (kind_of(image) != Kind::IMG)
                return failed(kind_of(image) < 1 ? read_failed : not_accepted);
            // A known hierarchy also supplies its label, which spares the read of IDEN_HNOL below.
            int32_t equation = 0, hierarchy = known != nullptr ? known->label : 0;
            if (pile::read_int(image, "IDEN_EQUA", &equation) != 0 ||
                (known == nullptr && !read(image, "IDEN_HNOL", &hierarchy)))
                return failed(read_failed);
            int32_t object = converted(equation_converted(equation, limits, made));
            if (object == 0)
                return failed(internal);
            // A curve's equation comes back as a limited curve without orientation, so the owner's
            // orientation is added here. Points and patches pass unchanged, and so does an object
            // that is already oriented.
            if (wdntypc(object) == KTDLCV) {
                object = wdlocv(&object, &orientation);
                if (has_error(object))
                    return failed(internal);
            }
            // The image object exists by now; if its support fails, it is dropped and both outputs
            // become the error label.
            if (converted(hierarchy_converted(hierarchy, known, support, second_support, case_code,
                                              levels_out, known_root)) == 0)
                return failed(internal);
            *image_object = object;
            return object;
        });
}

// One image of a point or curve record as wzlimg converts it; skipped when the image is empty or
// its support has fewer parametric dimensions than the owner takes. On a hierarchy (cases 1 and 4)
// the levels name the root and ranks, read from the image's hierarchy kept here.
struct ImageGeometry {
    // When this is set and no code is returned, the other members mean nothing and the caller goes
    // on to the next image.
    bool skipped = false;
    int32_t object = 0;
    int32_t support = 0;
    // The second half's hierarchy object of case 4, made just when levels does not ask for the
    // split; otherwise it stays 0.
    int32_t second = 0;
    // How the support is named: 1 ranks below a root, 2 a simple element by itself, 3 a composite
    // without ranks, 4 two sets of three ranks. The attach functions choose their database call by
    // it.
    int32_t case_code = 0;
    pile::ImageHierarchy hierarchy;
    // Its ranks point into the hierarchy member above. A copy of this structure would still point
    // into the one it was copied from, so it is filled and used in place.
    Levels levels;
    MadePoint made;
};

// wzldm1 on an image's root of dimension 1 and that kind, converted. A composite curve the memo
// holds (an operator's input, once the memo is reversed) is the memo's answer, as wzlscr would
// find it.
int32_t curve_root(int32_t root, int32_t kind) {
    // Only the composite curve is worth asking for here; the other kinds reach their own memo
    // lookup through wzldm1.
    if (kind == Kind::SCR) {
        const pile::ConversionDepth depth;
        // When nesting is too deep the lookup is left out and counts as no hit; wzldm1 below then
        // meets the same limit and reports it. The depth guard ends with this block, before that
        // call.
        const Lookup found = depth.too_deep() ? Lookup{0} : lookup(root, -1, KTDACV);
        if (found.hit())
            return converted(found.answer);
    }
    return converted(wzldm1(&root));
}

// The code of a failure, else 0. A point's image on a curve support converts that support first.
int32_t image_geometry(int32_t image, int32_t min_dimension, int32_t orientation,
                       const double* limits, ImageGeometry* g,
                       const pile::KnownImage* known = nullptr) {
    // A point is attached on both halves of a split hierarchy; a curve takes the first as support.
    g->levels.split = min_dimension == 1;
    pile::ImageHierarchy& h = g->hierarchy;
    int32_t dimension = 0, kind = 0;
    // A zero label in the list is an empty place, not a failure.
    g->skipped = image == 0;
    if (g->skipped)
        return 0;
    // Fills the hierarchy in place, which matters because the levels set further on keep a pointer
    // into it.
    if (!image_root(image, &h, &dimension, &kind, known))
        return read_failed;
    // Tested before anything is converted, so a skipped image leaves no object in the database. A
    // curve owner asks for 2 and passes over images on curves, whose dimension is 1; a point owner
    // asks for 1 and takes them.
    g->skipped = dimension < min_dimension;
    if (g->skipped)
        return 0;
    // The root converted here is the memo's answer to the hierarchy's own conversion of it.
    const int32_t root = dimension == 1 ? curve_root(h.root, kind) : 0;
    // A support of dimension 1 that failed to convert stops here. For other dimensions root stays
    // 0, which tells hierarchy_converted to convert it itself.
    if (dimension == 1 && root == 0)
        return internal;
    // The returned label is not used; success is read from the object and the support below.
    image_converted(image, orientation, limits, &h, &g->object, &g->support, &g->second,
                    &g->case_code, &g->levels, root, &g->made);
    return has_error(g->object) || has_error(g->support) ? internal : 0;
}

// Attaches a curve record's images (on supports of dimension 2 or more) to its oriented curve;
// the code of a failure, else 0.
int32_t attach_curve_images(int32_t crb, int32_t curve, int32_t orientation, const double* limits) {
    int32_t rank = 0;
    ImageLabels images;
    if (!read(crb, "RANG_PREF", &rank) || !images_of(crb, &images))
        return read_failed;
    // The rank goes through write_code, so a value of -1 is taken as unwritten and leaves the
    // attribute alone.
    if (!write_code(curve, W_COD_PREIMA, rank))
        return write_failed;
    for (const int32_t image : images) {
        ImageGeometry g;
        // The first failure ends the loop. Images attached before it stay on the curve, but the
        // caller returns an error label and does not record the curve.
        if (int32_t code = image_geometry(image, 2, orientation, limits, &g))
            return code;
        if (g.skipped)
            continue;
        // A composite support without ranks does not say on which part the curve lies, so it is
        // refused.
        if (g.case_code == 3)
            return not_accepted;
        if (g.case_code == 1) {
            if (!attach_on_levels(curve, g.object, g.levels))
                return write_failed;
        } else {
            // Takes case 2, where the support is the element itself, and case 4, where it is the
            // hierarchy object of the first half.
            wdwima(&curve, &g.object, &g.support);
            if (has_error(curve))
                return write_failed;
        }
    }
    return 0;
}

// Attaches a point record's images (on supports of dimension 1 or more) to its point.
int32_t attach_point_images(int32_t pnt, int32_t point, const pile::KnownImage* known) {
    ImageLabels images;
    // A count of zero or more says that the caller has already read the image list, and an empty
    // list is then a valid answer. A negative count makes it be read here.
    if (known != nullptr && known->count >= 0)
        images.assign(known->listed.begin(), known->listed.begin() + known->count);
    else if (!images_of(pnt, &images))
        return read_failed;
    // Orientation and limits matter to curve equations. A point's conversion uses neither, so
    // fixed values fill the parameters that image_geometry shares with curves.
    const int32_t orientation = W_CST_SAME;
    const double limits[2] = {0.0, 0.0};
    for (const int32_t image : images) {
        ImageGeometry g;
        if (int32_t code = image_geometry(image, 1, orientation, limits, &g, known))
            return code;
        if (g.skipped)
            continue;
        bool attached = true;
        // Unlike a curve, a point may lie on a composite support without ranks; wdwpcn takes the
        // composite as a whole.
        if (g.case_code == 3) {
            wdwpcn(&point, &g.object, &g.support);
            attached = !has_error(point);
        } else if (g.case_code == 1 || g.case_code == 4) {
            // The second half shares root and count with the first and starts count ranks further
            // on: with six ranks, at the fourth. It is prepared for case 1 too, but the condition
            // below then does not use it.
            Levels second = g.levels;
            second.ranks += second.count;
            attached = attach_on_levels(point, g.object, g.levels, &g.made) &&
                       (g.case_code == 1 || attach_on_levels(point, g.object, second, &g.made));
        } else {
            // Case 2 remains: the support is a simple element and no ranks are needed.
            wdwima(&point, &g.object, &g.support);
            attached = !has_error(point);
        }
        if (!attached)
            return write_failed;
    }
    return 0;
}

// The limits of a created limited curve, read back.
bool limits_of(int32_t lcv, double* limits) {
    // The limits come from the database curve and not from the pile record, so the images get the
    // ones the object really has, even when the memo supplied it.
    int32_t equation = 0;
    wdrlcv(&lcv, &limits[0], &limits[1], &equation);
    return !has_error(lcv);
}

// The oriented curve and limits a recorded curve was created with.
bool curve_of(int32_t ocv, int32_t* orientation, double* limits) {
    int32_t lcv = 0;
    wdrocv(&ocv, &lcv, orientation);
    // The orientation is written even when false is returned; the limits are read just when the
    // oriented curve was readable.
    return !has_error(ocv) && limits_of(lcv, limits);
}

// Odd modes ask for a complete conversion and even ones for a conversion without images: 1, 3 and
// -1 give -1, while 2 and -2 give -2. Comparing with 0 matters, because -1 % 2 is -1 in C++.
int32_t memo_mode(int32_t mode) {
    return mode % 2 != 0 ? -1 : -2;
}

// Opens a database collection, fills it with the converted records and closes it.
template <typename Converter>
int32_t collect(int32_t container, const std::vector<int32_t>& records, Converter converter,
                std::string_view name) {
    // Catches a failed opening here, so callers need no test between their opening call and this
    // one.
    if (has_error(container))
        return error(write_failed, name);
    for (const int32_t record : records) {
        // A record listed twice converts once: the second time the memo answers, and the same
        // object is appended again.
        const int32_t part = converted(converter(record));
        if (part == 0)
            return error(internal, name);
        if (!append(container, part))
            return error(write_failed, name);
    }
    // Success returns the container still to be closed. Callers do that themselves, since the
    // closing calls differ in their arguments.
    return container;
}

int32_t list_of(int32_t label, int32_t type, std::initializer_list<int32_t> kinds,
                std::string_view name) {
    const pile::ConversionDepth depth;
    int32_t result = 0;
    if (depth.too_deep())
        return error(internal, name);
    if (!start(label, kinds, -1, type, name, &result))
        return result;
    std::vector<int32_t> elements;
    // The labels are read before the list is opened, so an unreadable record leaves no list
    // behind.
    if (!read_labels(label, &elements))
        return error(read_failed, name);
    int32_t list = 0;
    wdolis(&type, &list);
    const int32_t filled = collect(
        list, elements, [](int32_t e) { return wzluni(&e); }, name);
    if (has_error(filled))
        return filled;
    // A list is recorded just after it is closed without error, so the memo does not hand out an
    // unfinished one.
    wdxlis(&list);
    if (has_error(list))
        return error(write_failed, name);
    return saved(label, list, -1);
}

int32_t equation_converted(int32_t label, const double* limits, MadePoint* made) {
    return rt::guard_label(
        "WZLEQU", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const int32_t kind = kind_of(label);
            if (kind < 1)
                return error(read_failed, "WZLEQU");
            // The types asked are those of image objects. The equation routines ask for other
            // types on the same labels, so an equation converted for a curve of its own is not
            // mistaken for an image here.
            const int32_t type = kind == Kind::EPT   ? KTDXYZ
                                 : kind == Kind::ECB ? KTDOCV
                                 : kind == Kind::ECA ? KTDOPA
                                                     : 0;
            if (type == 0)
                return error(not_accepted, "WZLEQU");
            const Lookup found = lookup(label, -1, type);
            if (found.hit())
                return found.answer;
            if (found.answer < 0)
                return error(internal, "WZLEQU");
            int32_t object = 0;
            if (kind == Kind::EPT) {
                // Room for three coordinates: a longer point is refused before it is read.
                int32_t dim = 0, st = 0;
                std::array<double, 3> xyz{};
                // The usual point reads in one pass; any other as vrdept reads and reports it.
                if (pile::read_own_point(label, 3, &dim, xyz.data()) != 0 || dim < 1) {
                    // The dimension is checked against the three places of xyz before vrdept
                    // writes into them.
                    if (pile::read_int(label, "DIM_ESPAC", &dim) != 0 || dim < 1 || dim > 3)
                        return error(read_failed, "WZLEQU");
                    vrdept(&label, &dim, xyz.data(), &st);
                    if (st != 0)
                        return error(read_failed, "WZLEQU");
                }
                object = wdlxyz(&dim, &xyz[0], &xyz[1], &xyz[2]);
                // Dimension and coordinates are noted now, the label after the save; until then
                // attach_on_levels does not recognise the point.
                if (made != nullptr && !has_error(object)) {
                    made->dimension = dim;
                    made->xyz = xyz;
                }
            } else {
                const int32_t equation =
                    converted(kind == Kind::ECB ? wzlecb(&label) : wzleca(&label));
                if (equation == 0)
                    return error(read_failed, "WZLEQU");
                if (kind == Kind::ECB) {
                    // The caller's limits cut the curve, so it runs over the owner's parameter
                    // range. The orientation is left to image_converted.
                    object = wdllcv(&limits[0], &limits[1], &equation);
                } else {
                    // A patch ignores the limits given and covers 0 to 1 in both directions, with
                    // its natural orientation.
                    const double unit[2] = {0.0, 1.0};
                    const int32_t same = W_CST_SAME;
                    const int32_t lpa = wdllpa(unit, unit, &equation);
                    // An error label from the limited patch goes on unchanged to the common test,
                    // so the second call does not work on it.
                    object = has_error(lpa) ? lpa : wdlopa(&lpa, &same);
                }
            }
            if (has_error(object))
                return error(write_failed, "WZLEQU");
            const int32_t result = saved(label, object, -1);
            // If the memo refused the entry, result is an error label and differs from object.
            // made then keeps label 0, and the short way of attaching is not taken.
            if (made != nullptr && made->dimension > 0 && result == object)
                made->label = object;
            return result;
        });
}

} // namespace

namespace qrk::pile {

bool header_int(int32_t label, int32_t number, int32_t* value, int32_t* kind) {
    int32_t length = 0, word = 0;
    *kind = 0;
    // The kind is the top byte of the header word, so 0x05000010 is kind 5. Records the quick view
    // does not reach have their header read by record_header.
    if (record_view().header_word(label, &word)) [[likely]]
        *kind = word >> 24;
    else if (!record_header(label, kind, &length))
        return false;
    const int32_t way = layout(*kind, number).value_kind;
    // Only values laid out as a constant or a count can be had from the record this way; others
    // give false. *kind is set by then, also when the value is not.
    return (way == constant || way == count) &&
           read_own_ints_with(BlockReader{}, label, {number}, value);
}

int32_t convert_point(int32_t label, int32_t mode, const KnownImage* known) {
    return rt::guard_label(
        "WZLPNT", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLPNT");
            const int32_t memo = memo_mode(mode);
            int32_t result = 0;
            bool pending = false;
            if (!start(label, {Kind::PNT}, memo, KTDXYZ, "WZLPNT", &result, &pending))
                return result;
            // An earlier call with an even mode made this point without images. It is fetched with
            // mode -2, completed in place and recorded with -3, so labels already handed out stay
            // valid.
            if (pending) {
                const Lookup found = lookup(label, -2, KTDXYZ);
                if (!found.hit())
                    return error(internal, "WZLPNT");
                if (int32_t code = attach_point_images(label, found.answer, known))
                    return error(code, "WZLPNT");
                return saved(label, found.answer, -3);
            }
            static constexpr int32_t number_attribute = attribute_number("APL_NUMEN");
            std::array<double, 3> xyz{};
            std::vector<double> coordinates;
            int32_t number = 0, dim = 0;
            const double* at = xyz.data();
            // One pass reads coordinates and number together for points of up to three dimensions.
            if (pile::read_point_and_int(label, number_attribute, xyz, &dim, &number) != 0) {
                // A larger point than the usual one takes a heap block.
                int32_t st = pile::read_point_equation(label, xyz, &dim);
                // Status 2 means that the coordinates do not fit the fixed array. They are read
                // again into a vector, and "at" must follow them there.
                if (st == 2) {
                    st = pile::read_point_equation(label, &coordinates);
                    dim = static_cast<int32_t>(coordinates.size());
                    at = coordinates.data();
                }
                if (st != 0 || read_int(label, "APL_NUMEN", &number) != 0)
                    return error(read_failed, "WZLPNT");
            }
            const int32_t point = wdlcoo(&dim, at);
            if (has_error(point) || !write_number(point, number))
                return error(write_failed, "WZLPNT");
            // Without images the entry stays pending until a later call with an odd mode attaches
            // them.
            if (memo == -2)
                return saved(label, point, -2);
            // The images come before the save, so the memo holds the point as complete only when
            // they are attached.
            if (int32_t code = attach_point_images(label, point, known))
                return error(code, "WZLPNT");
            return saved(label, point, -1);
        });
}

} // namespace qrk::pile

extern "C" {

// The widest entry point: list records are told apart here, and other readable kinds go on to
// wzluni. LST and the typed lists LPT, LCB and LCA become different database list types.
int32_t wzltot(const int32_t* label) {
    return rt::guard_label(
        "WZLTOT", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            switch (kind_of(*label)) {
            case Kind::LPR:
                return wzllpr(label);
            case Kind::LST:
                return wzllst(label);
            case Kind::LPT:
            case Kind::LCB:
            case Kind::LCA:
                return wzllsh(label);
            default:
                // An unreadable label is reported here under this name instead of going one level
                // further down.
                return kind_of(*label) < 1 ? error(read_failed, "WZLTOT") : wzluni(label);
            }
        });
}

// Differs from wzlrac in what CBL and CAL become: here they give a limited curve or patch, there
// an oriented one. Equations and points are taken here and refused there.
int32_t wzluni(const int32_t* label) {
    return rt::guard_label(
        "WZLUNI", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const int32_t complete_mode = -1;
            switch (kind_of(*label)) {
            case Kind::EPT:
                return wzlept(label);
            case Kind::ECB:
                return wzlecb(label);
            case Kind::ECA:
                return wzleca(label);
            case Kind::PNT:
                return wzlpnt(label, &complete_mode);
            case Kind::CBL:
                return wzlcbl(label);
            case Kind::CAL:
                return wzlcal(label);
            default:
                // The composite curves and patches and the topology convert as roots do.
                return wzlrac(label);
            }
        });
}

// Converts what can be the root of a hierarchy or an aggregate's part. CBL and CRB both give an
// oriented curve, CAL and CAR both an oriented patch, because a root must be of an oriented type.
int32_t wzlrac(const int32_t* label) {
    return rt::guard_label(
        "WZLRAC", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const int32_t complete_mode = -1;
            switch (kind_of(*label)) {
            case Kind::CBL:
            case Kind::CRB:
                return wzlcrb(label, &complete_mode);
            case Kind::SCR:
                return wzlscr(label, &complete_mode);
            case Kind::CAL:
            case Kind::CAR:
                return wzlcar(label);
            case Kind::SCA:
                return wzlsca(label);
            case Kind::ARE:
                return wzlare(label);
            case Kind::FRN:
                return wzlfrn(label);
            case Kind::FAC:
            case Kind::FAC_LOCAL:
                return wzlfac(label);
            case Kind::ENV:
            case Kind::ENV_LOCAL:
                return wzlenv(label);
            case Kind::EVL:
            case Kind::EVL_LOCAL:
                return wzlevl(label);
            default:
                return error(kind_of(*label) < 1 ? read_failed : not_accepted, "WZLRAC");
            }
        });
}

int32_t wzldm1(const int32_t* label) {
    return rt::guard_label(
        "WZLDM1", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            // Records of dimension 1 convert as roots do.
            const int32_t kind = kind_of(*label);
            // Filters before handing on, so a patch or a face, which wzlrac would convert, is
            // refused with 101.
            if (!is_one_of(kind, {Kind::CBL, Kind::CRB, Kind::SCR, Kind::ARE, Kind::FRN}))
                return error(kind < 1 ? read_failed : not_accepted, "WZLDM1");
            return wzlrac(label);
        });
}

int32_t wzlept(const int32_t* label) {
    return rt::guard_label(
        "WZLEPT", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::EPT}, -1, KTDEQ0, "WZLEPT", &result))
                return result;
            std::vector<double> coordinates;
            if (pile::read_point_equation(*label, &coordinates) != 0)
                return error(read_failed, "WZLEPT");
            // The dimension is the number of coordinates read, so it needs no attribute of its
            // own.
            const auto dim = static_cast<int32_t>(coordinates.size());
            const int32_t equation = wdleq0(&dim, coordinates.data());
            if (has_error(equation))
                return error(write_failed, "WZLEPT");
            return saved(*label, equation, -1);
        });
}

int32_t wzlecb(const int32_t* label) {
    return rt::guard_label(
        "WZLECB", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::ECB}, -1, KTDEQ1, "WZLECB", &result))
                return result;
            int32_t dim = 0, n = 0;
            std::vector<double> c;
            // The reader sizes the coefficient array itself and gives dimension and count with it;
            // the three go on to the database unchanged.
            if (pile::read_curve_equation(*label, &dim, &n, &c) != 0)
                return error(read_failed, "WZLECB");
            const int32_t equation = wdleq1(&dim, &n, c.data());
            if (has_error(equation))
                return error(write_failed, "WZLECB");
            return saved(*label, equation, -1);
        });
}

int32_t wzleca(const int32_t* label) {
    return rt::guard_label(
        "WZLECA", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::ECA}, -1, KTDEQ2, "WZLECA", &result))
                return result;
            int32_t dim = 0, nu = 0, nv = 0;
            std::vector<double> c;
            // The same scheme as for a curve, with a count for each of the two parameter
            // directions.
            if (pile::read_patch_equation(*label, &dim, &nu, &nv, &c) != 0)
                return error(read_failed, "WZLECA");
            const int32_t equation = wdleq2(&dim, &nu, &nv, c.data());
            if (has_error(equation))
                return error(write_failed, "WZLECA");
            return saved(*label, equation, -1);
        });
}

int32_t wzlequ(const int32_t* label, const double* limits) {
    // No MadePoint is asked for, so the result is the label alone.
    return equation_converted(*label, limits, nullptr);
}

int32_t wzlcbl(const int32_t* label) {
    return rt::guard_label(
        "WZLCBL", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            // An edge record is accepted too, since it carries the same equation, limits, skew and
            // length attributes read below.
            if (!start(*label, {Kind::CBL, Kind::ARE}, -1, KTDLCV, "WZLCBL", &result))
                return result;
            const bool cbl = kind_of(*label) == Kind::CBL;
            int32_t equation = 0, skew = 0, warping = unwritten;
            double lower = 0.0, upper = 0.0, length = -1.0;
            if (!read(*label, "IDEN_EQUA", &equation) || !read(*label, "DEB_PARAU", &lower) ||
                !read(*label, "FIN_PARAU", &upper) || !read(*label, "COD_GAUCH", &skew) ||
                !read(*label, "DBL__LONG", &length))
                return error(read_failed, "WZLCBL");
            // The skew code 0 passes for a CBL and stays unwritten; for an ARE it fails the
            // conversion.
            if (!warping_value(skew, cbl, &warping))
                return error(internal, "WZLCBL");
            const int32_t db_equation = converted(wzlecb(&equation));
            if (db_equation == 0)
                return error(internal, "WZLCBL");
            const int32_t lcv = wdllcv(&lower, &upper, &db_equation);
            // The conditions run from left to right and stop at the first failure, so no attribute
            // is written on a curve that could not be made. A length of -1.0 is left out.
            if (has_error(lcv) || !write_code(lcv, W_COD_WARPIN, warping) ||
                !write_measure(lcv, W_FLT_LENGTH, length))
                return error(write_failed, "WZLCBL");
            return saved(*label, lcv, -1);
        });
}

int32_t wzlcrb(const int32_t* label, const int32_t* mode) {
    return rt::guard_label(
        "WZLCRB", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLCRB");
            const int32_t memo = memo_mode(*mode);
            int32_t result = 0;
            bool pending = false;
            // Accepting a pending entry is what lets a composite curve be converted first without
            // images and completed later.
            if (!start(*label, {Kind::CRB, Kind::CBL}, memo, KTDOCV, "WZLCRB", &result, &pending))
                return result;
            double limits[2] = {0.0, 0.0};
            int32_t orientation = W_CST_SAME;
            if (pending) {
                // Orientation and limits are read back from the curve made earlier, so that its
                // images get the same ones although the record is not converted again.
                const Lookup found = lookup(*label, -2, KTDOCV);
                if (!found.hit() || !curve_of(found.answer, &orientation, limits))
                    return error(internal, "WZLCRB");
                if (int32_t code = attach_curve_images(*label, found.answer, orientation, limits))
                    return error(code, "WZLCRB");
                return saved(*label, found.answer, -3);
            }
            const bool crb = kind_of(*label) == Kind::CRB;
            // A bare CBL acts as its own limited curve, with sense 1 and no number; a CRB replaces
            // the three values by its attributes.
            int32_t cbl = *label, number = 0, sense = 1;
            if (crb && (!read(*label, "COD_ORIEN", &sense) || !read(*label, "APL_NUMEN", &number) ||
                        !read(*label, "IDEN_ASSO", &cbl)))
                return error(read_failed, "WZLCRB");
            if (!orientation_value(sense, &orientation))
                return error(internal, "WZLCRB");
            const int32_t lcv = converted(wzlcbl(&cbl));
            if (lcv == 0)
                return error(internal, "WZLCRB");
            // The images must run over the same parameter range as the curve, so the limits are
            // taken from the object just made or found.
            if (!limits_of(lcv, limits))
                return error(read_failed, "WZLCRB");
            const int32_t curve = wdlocv(&lcv, &orientation);
            if (has_error(curve) || !write_number(curve, number))
                return error(write_failed, "WZLCRB");
            // With mode -2 the curve is recorded as pending and its images wait. A record that is
            // no CRB has no image list to go through, so it ends here in either mode.
            if (memo == -2 || !crb)
                return saved(*label, curve, memo);
            if (int32_t code = attach_curve_images(*label, curve, orientation, limits))
                return error(code, "WZLCRB");
            return saved(*label, curve, -1);
        });
}

int32_t wzlcal(const int32_t* label) {
    return rt::guard_label(
        "WZLCAL", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::CAL}, -1, KTDLPA, "WZLCAL", &result))
                return result;
            int32_t equation = 0;
            // The area starts at the marker for an unknown measure, and a record that holds -1
            // leaves the attribute unwritten.
            double u[2] = {0.0, 0.0}, v[2] = {0.0, 0.0}, area = -1.0;
            if (!read(*label, "IDEN_EQUA", &equation) || !read(*label, "DEB_PARAU", &u[0]) ||
                !read(*label, "FIN_PARAU", &u[1]) || !read(*label, "DEB_PARAV", &v[0]) ||
                !read(*label, "FIN_PARAV", &v[1]) || !read(*label, "DBL__AIRE", &area))
                return error(read_failed, "WZLCAL");
            const int32_t db_equation = converted(wzleca(&equation));
            if (db_equation == 0)
                return error(internal, "WZLCAL");
            const int32_t lpa = wdllpa(u, v, &db_equation);
            // Just the area is written besides the limits; number and orientation belong to the
            // oriented patch that wzlcar makes.
            if (has_error(lpa) || !write_measure(lpa, W_FLT_AREA, area))
                return error(write_failed, "WZLCAL");
            return saved(*label, lpa, -1);
        });
}

int32_t wzlcar(const int32_t* label) {
    return rt::guard_label(
        "WZLCAR", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::CAR, Kind::CAL}, -1, KTDOPA, "WZLCAR", &result))
                return result;
            // The defaults serve a bare CAL, which stands for itself with sense 1 and no number. A
            // CAR replaces them and names its CAL in IDEN_ASSO.
            int32_t cal = *label, number = 0, sense = 1, orientation = W_CST_SAME;
            if (kind_of(*label) == Kind::CAR &&
                (!read(*label, "COD_ORIEN", &sense) || !read(*label, "APL_NUMEN", &number) ||
                 !read(*label, "IDEN_ASSO", &cal)))
                return error(read_failed, "WZLCAR");
            if (!orientation_value(sense, &orientation))
                return error(internal, "WZLCAR");
            const int32_t lpa = converted(wzlcal(&cal));
            if (lpa == 0)
                return error(internal, "WZLCAR");
            const int32_t patch = wdlopa(&lpa, &orientation);
            if (has_error(patch) || !write_number(patch, number))
                return error(write_failed, "WZLCAR");
            return saved(*label, patch, -1);
        });
}

int32_t wzlscr(const int32_t* label, const int32_t* mode) {
    return rt::guard_label(
        "WZLSCR", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLSCR");
            const int32_t memo = memo_mode(*mode);
            int32_t result = 0;
            bool pending = false;
            if (!start(*label, {Kind::SCR}, memo, KTDACV, "WZLSCR", &result, &pending))
                return result;
            std::vector<int32_t> curves;
            // Read before the two ways part: a pending curve needs its parts completed, a new one
            // needs them converted.
            if (!read_labels(*label, &curves))
                return error(read_failed, "WZLSCR");
            const int32_t odd = 1;
            if (pending) {
                const Lookup found = lookup(*label, -2, KTDACV);
                if (!found.hit())
                    return error(internal, "WZLSCR");
                // The aggregate already holds these curves, so nothing is appended. The odd mode
                // makes wzlcrb attach the images each pending curve still lacks.
                for (const int32_t curve : curves)
                    if (converted(wzlcrb(&curve, &odd)) == 0)
                        return error(internal, "WZLSCR");
                return saved(*label, found.answer, -3);
            }
            int32_t conti = 0, ferme = 0, number = 0, param = 0, repar = 0, parameters = 0;
            if (!read(*label, "COD_CONTI", &conti) || !read(*label, "COD_FERME", &ferme) ||
                !read(*label, "APL_NUMEN", &number) || !read(*label, "COD_PARAM", &param) ||
                !read(*label, "COD_REPAR", &repar) || !read(*label, "IDEN_LPRM", &parameters))
                return error(read_failed, "WZLSCR");
            int32_t geocon = 0, closure = 0, parametrisation = 0, repartition = 0;
            // The codes are translated before the aggregate is opened, so a value outside a table
            // leaves no open aggregate behind.
            if (!continuity_value(conti, &geocon) || !closure_value(ferme, &closure) ||
                !parametrisation_value(param, &parametrisation) ||
                !repartition_value(repar, &repartition))
                return error(internal, "WZLSCR");
            const int32_t list = converted(wzllpr(&parameters));
            if (list == 0)
                return error(internal, "WZLSCR");
            int32_t aggregate = 0;
            wdoacv(&aggregate);
            // The parts are converted in the caller's own mode, so the composite and its curves
            // are pending or complete together.
            const int32_t filled = collect(
                aggregate, curves, [&](int32_t c) { return wzlcrb(&c, mode); }, "WZLSCR");
            if (has_error(filled))
                return filled;
            // Closing takes the parameter list, so that list had to be converted first. The codes
            // and the number are written on the closed aggregate.
            wdxacv(&aggregate, &list);
            if (has_error(aggregate) || !write_code(aggregate, W_COD_GEOCON, geocon) ||
                !write_code(aggregate, W_COD_CLOSTR, closure) ||
                !write_code(aggregate, W_COD_REPART, repartition) ||
                !write_code(aggregate, W_COD_PARAME, parametrisation) ||
                !write_number(aggregate, number))
                return error(write_failed, "WZLSCR");
            // Recorded in the mode asked: -2 leaves the composite pending for the branch above, -1
            // makes it complete.
            return saved(*label, aggregate, memo);
        });
}

int32_t wzlsca(const int32_t* label) {
    return rt::guard_label(
        "WZLSCA", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLSCA");
            int32_t result = 0;
            if (!start(*label, {Kind::SCA}, -1, KTDAPA, "WZLSCA", &result))
                return result;
            int32_t u_list = 0, v_list = 0, lca = 0, nu = 0, nv = 0, number = 0, conti = 0,
                    ferme = 0;
            std::vector<int32_t> patches;
            // The patches hang on the record named by IDEN_ASSO, while the two parameter lists
            // give the size of the grid.
            if (!read(*label, "IDEN_LPRU", &u_list) || !read(*label, "IDEN_LPRV", &v_list) ||
                !read(*label, "IDEN_ASSO", &lca) || !read_labels(lca, &patches) ||
                !read(u_list, "NBR_PARAM", &nu) || !read(v_list, "NBR_PARAM", &nv))
                return error(read_failed, "WZLSCA");
            // n parameters bound n - 1 intervals: 4 in u and 3 in v make a grid of 3 by 2.
            const int32_t rows = nu - 1, columns = nv - 1;
            // The grid of that example needs exactly 6 patches. The product is formed in 64 bits,
            // as two large counts could overflow 32.
            if (static_cast<int64_t>(rows) * columns != static_cast<int64_t>(patches.size()))
                return error(not_accepted, "WZLSCA");
            if (!read(*label, "APL_NUMEN", &number) || !read(*label, "COD_CONTI", &conti) ||
                !read(*label, "COD_FERME", &ferme))
                return error(read_failed, "WZLSCA");
            int32_t grid = 0;
            wdomxl(&rows, &columns, &grid);
            if (has_error(grid))
                return error(write_failed, "WZLSCA");
            for (const int32_t patch : patches) {
                const int32_t opa = converted(wzlcar(&patch));
                if (opa == 0)
                    return error(internal, "WZLSCA");
                const int32_t one = 1;
                // Patches enter the grid one by one in the record's order, which must be the order
                // the database matrix fills in.
                wdwmxl(&grid, &one, &opa);
                if (has_error(grid))
                    return error(write_failed, "WZLSCA");
            }
            int32_t geocon = 0, closure = 0;
            if (!continuity_value(conti, &geocon) || !closure_value(ferme, &closure))
                return error(internal, "WZLSCA");
            const int32_t u = converted(wzllpr(&u_list)), v = converted(wzllpr(&v_list));
            if (u == 0 || v == 0)
                return error(internal, "WZLSCA");
            // The matrix has to be closed before the composite patch can be made from it. If
            // closing fails, its label goes on as the patch and the test below catches it.
            wdxmxl(&grid);
            const int32_t patch = has_error(grid) ? grid : wdlapa(&grid, &u, &v);
            if (has_error(patch) || !write_number(patch, number) ||
                !write_code(patch, W_COD_GEOCON, geocon) ||
                !write_code(patch, W_COD_CLOSTR, closure))
                return error(write_failed, "WZLSCA");
            return saved(*label, patch, -1);
        });
}

int32_t wzllpr(const int32_t* label) {
    return rt::guard_label(
        "WZLLPR", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::LPR}, -1, KTDFLT, "WZLLPR", &result))
                return result;
            int32_t n = 0;
            // A negative count is refused before it sizes the vector.
            if (!read(*label, "NBR_PARAM", &n) || n < 0)
                return error(read_failed, "WZLLPR");
            std::vector<double> values(static_cast<std::size_t>(n));
            // An empty list skips the read and becomes an empty database list. Parameters are
            // numbered from 1.
            if (n > 0 && pile::read_parameters(*label, 1, n, values.data()) != 0)
                return error(read_failed, "WZLLPR");
            const int32_t list = wdlflt(&n, values.data());
            if (has_error(list))
                return error(write_failed, "WZLLPR");
            return saved(*label, list, -1);
        });
}

int32_t wzllsh(const int32_t* label) {
    return rt::guard_label(
        "WZLLSH", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            // Gives a list of type KTDLIS and takes the typed lists alone; a LST is refused with
            // 101.
            return list_of(*label, KTDLIS, {Kind::LPT, Kind::LCB, Kind::LCA}, "WZLLSH");
        });
}

int32_t wzllst(const int32_t* label) {
    return rt::guard_label(
        "WZLLST", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            // Takes a LST as well as the typed lists and gives type KTDRMU. The memo is asked by
            // type, so a list already converted by wzllsh is not returned here in the wrong form.
            return list_of(*label, KTDRMU, {Kind::LST, Kind::LPT, Kind::LCB, Kind::LCA}, "WZLLST");
        });
}

int32_t wzlpnt(const int32_t* label, const int32_t* mode) {
    return qrk::pile::convert_point(*label, *mode, nullptr);
}

int32_t wzlimg(const int32_t* image, const int32_t* orientation, const double* limits,
               int32_t* image_object, int32_t* support, int32_t* second_support,
               int32_t* case_code) {
    // No levels are passed, so the caller receives real hierarchy objects: one in case 1, two in
    // case 4.
    return image_converted(*image, *orientation, limits, nullptr, image_object, support,
                           second_support, case_code);
}

int32_t wzlhnl(const int32_t* hierarchy, int32_t* support, int32_t* second_support,
               int32_t* case_code) {
    return hierarchy_converted(*hierarchy, nullptr, support, second_support, case_code);
}

int32_t wzlare(const int32_t* label) {
    return rt::guard_label(
        "WZLARE", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::ARE}, -1, KTCEDG, "WZLARE", &result))
                return result;
            int32_t equation = 0, skew = 0, adjacency = 0;
            double range[2] = {0.0, 0.0};
            if (!read(*label, "IDEN_EQUA", &equation) || !read(*label, "COD_GAUCH", &skew) ||
                !read(*label, "COD_ADJAC", &adjacency) || !read(*label, "DEB_PARAU", &range[0]) ||
                !read(*label, "FIN_PARAU", &range[1]))
                return error(read_failed, "WZLARE");
            const int32_t db_equation = converted(wzlecb(&equation));
            if (db_equation == 0)
                return error(internal, "WZLARE");
            int32_t warping = 0, geocon = 0;
            // Both codes need a database value, because wdledg takes them as arguments; an unset
            // warping could not be left out as it is on a volume.
            if (!warping_value(skew, false, &warping) || !adjacency_value(adjacency, &geocon))
                return error(internal, "WZLARE");
            const int32_t edge = wdledg(&warping, &geocon, range, &db_equation);
            if (has_error(edge))
                return error(write_failed, "WZLARE");
            return saved(*label, edge, -1);
        });
}

int32_t wzlarc(const int32_t* sense, const int32_t* edge, const int32_t* equation) {
    return rt::guard_label(
        "WZLARC", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t orientation = 0;
            // The three argument checks answer 101, 102 and 103, so the last digit tells which
            // argument was wrong.
            if (!orientation_value(*sense, &orientation))
                return error(not_accepted, "WZLARC");
            if (kind_of(*edge) != Kind::ARE)
                return error(102, "WZLARC");
            if (kind_of(*equation) != Kind::ECB)
                return error(103, "WZLARC");
            const int32_t db_edge = converted(wzlare(edge));
            // The equation is converted only if the edge was, and a failed edge also gives 0 here,
            // so the one test below covers both.
            const int32_t db_equation = db_edge == 0 ? 0 : converted(wzlecb(equation));
            if (db_equation == 0)
                return error(internal, "WZLARC");
            const int32_t side = wdlsar(&db_edge, &db_equation, &orientation);
            // The side is returned without a memo entry: it depends on sense, edge and equation
            // together, while an entry is keyed on a single label.
            return has_error(side) ? error(write_failed, "WZLARC") : side;
        });
}

int32_t wzlfrn(const int32_t* label) {
    return rt::guard_label(
        "WZLFRN", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(*label, {Kind::FRN}, -1, KTCBND, "WZLFRN", &result))
                return result;
            int32_t n = 0;
            if (!read(*label, "NBR_CONST", &n) || n < 0)
                return error(read_failed, "WZLFRN");
            int32_t boundary = 0;
            wdobnd(&boundary);
            if (has_error(boundary))
                return error(write_failed, "WZLFRN");
            // Sides are numbered from 1 and appended in the record's order, so the boundary keeps
            // its sequence.
            for (int32_t i = 1; i <= n; ++i) {
                int32_t sense = 0, edge = 0, equation = 0;
                vlrdo2(label, &i, &sense, &edge, &equation);
                // An edge label of 0 is how a failed read shows; it is tested before the three
                // values are used.
                if (edge == 0)
                    return error(read_failed, "WZLFRN");
                const int32_t side = converted(wzlarc(&sense, &edge, &equation));
                if (side == 0)
                    return error(internal, "WZLFRN");
                if (!append(boundary, side))
                    return error(write_failed, "WZLFRN");
            }
            wdxbnd(&boundary);
            if (has_error(boundary))
                return error(write_failed, "WZLFRN");
            // Recorded after closing, so a boundary that is met again is taken from the memo as a
            // finished object.
            return saved(*label, boundary, -1);
        });
}

int32_t wzlfac(const int32_t* label) {
    return rt::guard_label(
        "WZLFAC", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLFAC");
            int32_t result = 0;
            if (!start(*label, {Kind::FAC, Kind::FAC_LOCAL}, -1, KTCFAC, "WZLFAC", &result))
                return result;
            int32_t skew = 0, sense = 0, equation = 0, number = 0;
            std::vector<int32_t> frontiers;
            if (!read(*label, "COD_GAUCH", &skew) || !read(*label, "COD_ORIEN", &sense) ||
                !read(*label, "IDEN_EQUA", &equation) || !read(*label, "APL_NUMEN", &number) ||
                !read_labels(*label, &frontiers))
                return error(read_failed, "WZLFAC");
            int32_t face = 0;
            wdofac(&face);
            // The frontiers become boundaries inside the open face; surface, orientation and
            // warping are not needed until it is closed.
            const int32_t filled = collect(
                face, frontiers, [](int32_t f) { return wzlfrn(&f); }, "WZLFAC");
            if (has_error(filled))
                return filled;
            int32_t orientation = 0, warping = 0;
            if (!orientation_value(sense, &orientation) || !warping_value(skew, false, &warping))
                return error(internal, "WZLFAC");
            const int32_t db_equation = converted(wzleca(&equation));
            if (db_equation == 0)
                return error(internal, "WZLFAC");
            // Closing gives the face its orientation, warping and surface in one call, so the
            // three must be ready by now. The number can be written once that has succeeded.
            wdxfac(&face, &orientation, &warping, &db_equation);
            if (has_error(face) || !write_number(face, number))
                return error(write_failed, "WZLFAC");
            return saved(*label, face, -1);
        });
}

int32_t wzlenv(const int32_t* label) {
    return rt::guard_label(
        "WZLENV", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLENV");
            int32_t result = 0;
            if (!start(*label, {Kind::ENV, Kind::ENV_LOCAL}, -1, KTCENV, "WZLENV", &result))
                return result;
            int32_t number = 0;
            std::vector<int32_t> faces;
            if (!read_labels(*label, &faces) || !read(*label, "APL_NUMEN", &number))
                return error(read_failed, "WZLENV");
            int32_t envelope = 0;
            wdoenv(&envelope);
            // A face shared with an envelope already converted comes from the memo, so both
            // envelopes hold the same database face.
            const int32_t filled = collect(
                envelope, faces, [](int32_t f) { return wzlfac(&f); }, "WZLENV");
            if (has_error(filled))
                return filled;
            wdxenv(&envelope);
            if (has_error(envelope) || !write_number(envelope, number))
                return error(write_failed, "WZLENV");
            return saved(*label, envelope, -1);
        });
}

int32_t wzlevl(const int32_t* label) {
    return rt::guard_label(
        "WZLEVL", internal, [&] { return wdlwerc(internal); },
        [&]() -> int32_t {
            const pile::ConversionDepth depth;
            if (depth.too_deep())
                return error(internal, "WZLEVL");
            int32_t result = 0;
            // The kind does not tell whether the volume became a solid or a shell, so the memo is
            // asked for a solid here and for a shell in start(). An unreadable label skips the
            // first lookup and is reported by start().
            if (kind_of(*label) >= 1) {
                const Lookup solid = lookup(*label, -1, KTCSOL);
                if (solid.hit())
                    return solid.answer;
            }
            if (!start(*label, {Kind::EVL, Kind::EVL_LOCAL}, -1, KTCSHL, "WZLEVL", &result))
                return result;
            int32_t ferme = 0, skew = 0, number = 0, dimension = 0;
            std::vector<int32_t> parts;
            if (!read_labels(*label, &parts) || !read(*label, "COD_FERME", &ferme) ||
                !read(*label, "COD_GAUCH", &skew) || !read(*label, "APL_NUMEN", &number) ||
                !read(*label, "DIM_PARAM", &dimension))
                return error(read_failed, "WZLEVL");
            int32_t closure = 0, warping = 0;
            // Both codes are checked for solids and shells alike, so a bad closure code fails a
            // solid too although just a shell stores it. Warping 0 is allowed here.
            if (!closure_value(ferme, &closure) || !warping_value(skew, true, &warping))
                return error(internal, "WZLEVL");
            int32_t volume = 0;
            // Dimension 3 makes a solid whose parts are envelopes. Other values make a shell.
            if (dimension == 3) {
                wdosld(&volume);
                const int32_t filled = collect(
                    volume, parts, [](int32_t e) { return wzlenv(&e); }, "WZLEVL");
                if (has_error(filled))
                    return filled;
                wdxsld(&volume, &warping);
            } else {
                std::vector<int32_t> faces;
                // A shell holds faces without an envelope between, so the record must have exactly
                // one envelope, whose faces are then taken. hierarchy_converted drops the
                // envelope's rank to match; change the two together.
                if (parts.size() != 1)
                    return error(not_accepted, "WZLEVL");
                if (!read_labels(parts.front(), &faces))
                    return error(read_failed, "WZLEVL");
                wdoshl(&volume);
                const int32_t filled = collect(
                    volume, faces, [](int32_t f) { return wzlfac(&f); }, "WZLEVL");
                if (has_error(filled))
                    return filled;
                wdxshl(&volume, &warping);
                // Written after the shell is closed; code 0 means unwritten and leaves the
                // attribute alone.
                if (!write_code(volume, W_COD_CLOSTR, closure))
                    return error(write_failed, "WZLEVL");
            }
            // Common end of both branches: an error from closing the solid shows here, before the
            // number is written.
            if (has_error(volume) || !write_number(volume, number))
                return error(write_failed, "WZLEVL");
            return saved(*label, volume, -1);
        });
}
}
