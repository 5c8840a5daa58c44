// Database to pile conversion.
#include "pile/db_to_pile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "pile/conversion_reads.h"
#include "pile/conversion_replay.h"
#include "pile/images.h"
#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/memo.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/conversion_support.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/database/topology.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk;
using namespace qrk::db;

namespace {

// Turns a database object into pile records, depth first. A typical converter checks the object's
// type and error state, asks the memo for an existing record, reads the attributes, converts the
// objects it refers to, writes its own record and saves it in the memo. wlzall is the outermost
// entry and adds replay; wlzone and its narrower siblings choose a converter by type. Points and
// curves may be written without images in a first pass and completed in a later one. A failure
// leaves an error label in the caller's variable, with 0 or that label as the result.
constexpr int32_t write_failed = 1;
constexpr int32_t read_failed = 2;
constexpr int32_t not_accepted = 101;
constexpr int32_t bad_level = 102;
constexpr int32_t internal = 15000;

// A code the translation leaves unwritten.
constexpr int32_t not_written = INT32_MIN;

// Hierarchy levels a database hierarchy holds here, and the pile's envelope level added on a
// shell root.
constexpr int32_t max_levels = 7;

// An image re-expressed only when its range and its curve's limits differ by more than this.
constexpr double range_match = 1e-5;

// Puts an error label of the code into the caller's variable; the pile result is then 0.
int32_t fail(int32_t* label, int32_t code, std::string_view name) {
    *label = wdlwerc(code);
    // The caller's variable has already lost the source label here, which is why converters that
    // need the label afterwards copy it into source first.
    db::report(name, code);
    return 0;
}

// The refusal of a conversion stopped by an exception (reported by the barrier): an error label
// of code 15000 in the caller's variable, pile result 0.
int32_t refuse(int32_t* label) {
    *label = wdlwerc(internal);
    return 0;
}

// Attribute reads that leave the source unmarked; false when the read fails or the object
// carries an error.
bool read_attr(int32_t label, int32_t attr, int32_t* value) {
    // The object's error state is tested after the read, so a value obtained from an object in
    // error is still a failure. The value may have been filled by then, so callers must go by the
    // result.
    return read_attribute(label, attr, value) && !has_error(label);
}

bool read_attr(int32_t label, int32_t attr, double* value) {
    return read_attribute(label, attr, value) && !has_error(label);
}

// The same on an object already found: one lookup serves all of a source's reads.
bool read_attr(const QrkObject& object, int32_t attr, int32_t* value) {
    // A status above 0 is the error state; zero and negative ones pass, the same limit as start()
    // applies when it finds an object.
    return read_elements(object, attr, 1, 1, value) && object.status() <= 0;
}

bool read_attr(const QrkObject& object, int32_t attr, double* value) {
    return read_elements(object, attr, 1, 1, value) && object.status() <= 0;
}

bool read_ints(int32_t label, int32_t attr, int32_t count, std::span<int32_t> values) {
    // A count of 0 skips the read, so an empty list succeeds without touching values, but the
    // error state is tested all the same. The span must have room for count integers, since its
    // size is not compared with count.
    return (count == 0 || read_elements(label, attr, 1, count, values.data())) && !has_error(label);
}

// The outcome of a memo lookup: a recorded result, none, a pending entry, or a failure.
struct Lookup {
    // Above 0 this is the pile label of the record, 0 means no entry, -1 an entry that waits for
    // its completion, and anything lower a failure. A false hit() alone therefore does not mean
    // that the object may be converted: -1 and the failures have to be told apart from 0 first.
    int32_t answer;
    bool hit() const { return answer > 0; }
    bool pending() const { return answer == -1; }
    bool failed() const { return answer < 0 && answer != -1; }
};

Lookup lookup(int32_t label, int32_t mode, int32_t kind) {
    return {wzmemo(&label, &mode, &kind)};
}

// Records label -> result; false (the caller's variable then carries an error of code 1) when
// the memo refused it.
bool save(int32_t* label, int32_t result, int32_t mode) {
    // The caller's own variable is passed, not a copy, because a refusal comes back as an error
    // label in it. Callers therefore just return 0 when save is false, without calling fail()
    // again.
    wzsave(label, &result, &mode);
    return !has_error(*label);
}

// A sub-conversion on its own variable; 0 when the variable comes back carrying an error.
template <typename Converter> int32_t convert(int32_t label, Converter converter) {
    // The converter works on a copy, so the failure of a part leaves the caller's label alone and
    // the caller can put its own error in its own variable. Both tests below are needed: the
    // dispatchers return the error label itself, so a result other than 0 does not prove success
    // unless the variable is free of error.
    int32_t variable = label;
    const int32_t result = converter(&variable);
    return has_error(variable) || result <= 0 ? 0 : result;
}

int32_t memo_mode(int32_t conversion_mode) {
    // Odd modes give 1, the complete conversion, and even ones give 2, the conversion that leaves
    // images for later. The remainder is compared with 0 and not with 1 because -1 % 2 is -1 in
    // C++: the mode -1 used by convert_any must count as odd.
    return conversion_mode % 2 != 0 ? 1 : 2;
}

// Code translations; false for a value outside the table.
bool continuity_code(int32_t value, bool patch, int32_t* code) {
    // The code is set for the values in the table and left untouched for the rest, so it may be
    // used after a true result only.
    switch (value) {
    case W_CST_NO_G0:
        *code = -1;
        return true;
    case W_CST_G0:
        *code = 0;
        return true;
    case W_CST_G1:
    case W_CST_G1MOIN:
        *code = 1;
        return true;
    case W_CST_G2:
        *code = 2;
        return true;
    // Both values are accepted, yet have no pile code: the conversion goes on and the attribute is
    // left out.
    case -1:
    case W_CST_G_INF:
        *code = not_written;
        return true;
    case W_CST_FREE:
        *code = not_written;
        // Free continuity is accepted for an aggregate of patches and refused for one of curves:
        // wlzapa passes true here and wlzacv false.
        return patch;
    default:
        return false;
    }
}

bool closure_code(int32_t value, int32_t* code) {
    *code = value == W_CST_CLOSED ? 1 : value == W_CST_OPENED ? 2 : not_written;
    // An unset closure (-1) is accepted and leaves the attribute unwritten. A value outside the
    // table also yields not_written, so the two can be told apart by the result alone.
    return value == W_CST_CLOSED || value == W_CST_OPENED || value == -1;
}

bool parametrisation_code(int32_t value, int32_t* code) {
    *code = value == W_CST_LOCCUR ? 2 : 1;
    // An unset value counts as canonical and gives 1, where closure_code would leave the attribute
    // unwritten. An unknown value gives 1 as well, but with a false result.
    return value == W_CST_LOCCUR || value == W_CST_CANONI || value == -1;
}

bool repartition_code(int32_t value, int32_t* code) {
    switch (value) {
    case W_CST_UNIFOR:
        *code = 1;
        return true;
    case W_CST_LENGTH:
        *code = 2;
        return true;
    case W_CST_SHAPED:
        *code = 3;
        return true;
    case -1:
        *code = not_written;
        return true;
    default:
        return false;
    }
}

bool orientation_code(int32_t value, int32_t* code) {
    *code = value == W_CST_SAME ? 1 : -1;
    // An unknown orientation has already set the code to -1, the same as a reversed one, so the
    // result must be tested before the code is used.
    return value == W_CST_SAME || value == W_CST_REVERS;
}

// Warping of a limited curve, face, shell (packed) or solid (packed).
enum class Warped { curve, face, shell, solid };

bool warping_code(int32_t value, Warped what, int32_t* code) {
    const bool null = value == W_CST_NULL;
    if (!null && value != W_CST_FULL && value != -1)
        return false;
    // An unset warping (-1) has a different default for each kind: unwritten for a curve, 1 as for
    // a null warping on a face, but 12 on a shell and 2 on a solid, as for a full one. A null
    // warping on a shell gives 11.
    switch (what) {
    case Warped::curve:
        *code = null ? 1 : value == W_CST_FULL ? 2 : not_written;
        return true;
    case Warped::face:
        *code = value == W_CST_FULL ? 2 : 1;
        return true;
    case Warped::shell:
        *code = null ? 11 : 12;
        return true;
    case Warped::solid:
        *code = null ? 1 : 2;
        return true;
    }
    return false;
}

int32_t written(int32_t status) {
    // Any status other than 0 becomes write_failed, a code that the caller can hand straight to
    // fail().
    return status == 0 ? 0 : write_failed;
}

// Writes an integer attribute unless its translation left it unwritten.
int32_t write_code(int32_t record, std::string_view key, int32_t code) {
    // A code left unwritten counts as success, so calls can be chained without a separate test for
    // it.
    return code == not_written ? 0 : written(pile::write_int(record, key, code));
}

// The parametric dimension of an image's support: its own, or its root's for a hierarchy.
bool support_dimension(int32_t support, int32_t* dimension) {
    int32_t carrier = support;
    // A hierarchy has no dimension of its own here, so the object at its root is measured instead.
    // If the root cannot be read, the dimension is left as it was; a negative dimension is a
    // failure too.
    if (wdntypc(support) == KTDHPR && !read_attr(support, W_LBL_TREROO, &carrier))
        return false;
    *dimension = parametric_dimension(carrier);
    return *dimension >= 0;
}

// Converts the images of a point or oriented curve into an image list set on its record.
// A point's images on supports of dimension 1 or more are converted, a curve's on supports of
// dimension 2 or more; the others leave 0 in the list. The status code of a failure, else 0.
int32_t convert_images(const QrkObject& object, int32_t record, bool point) {
    const int32_t element = object.label();
    const auto n = static_cast<int32_t>(object.ints(W_ARR_IMAGES).size());
    if (object.status() > 0)
        return read_failed;
    // Most elements have no image or a few: their labels stay off the heap.
    SmallVector<int32_t, 8> images;
    if (n < 0)
        return internal;
    images.assign(static_cast<std::size_t>(n), 0);
    // Images are numbered from 1 in the database and stored from 0 in the array, hence the k - 1
    // below.
    for (int32_t k = 1; k <= n; ++k) {
        int32_t image = 0, support = 0, dimension = 0;
        wdrimac(element, k, &image, &support);
        if (ErrorHandling::IsErrorSet() || !support_dimension(support, &dimension))
            return read_failed;
        images[static_cast<std::size_t>(k - 1)] = 0;
        // The skipped image keeps its place as a 0, so the later ones stay at their database
        // ranks. For a curve with images on supports of dimension 1 and 2, the list is 0 followed
        // by the record of the second image.
        if (dimension < (point ? 1 : 2))
            continue;
        int32_t third = element;
        // A point lying on a curve or an edge has that carrier converted before its image, so the
        // carrier's records come first in the pile. For a hierarchy the carrier is its root. In
        // the other cases the third argument stays the database element, which wlzequ needs for
        // the image of a curve.
        if (point && dimension == 1) {
            int32_t carrier = support;
            if (wdntypc(support) == KTDHPR && !read_attr(support, W_LBL_TREROO, &carrier))
                return read_failed;
            third = convert(carrier, wlzdm1);
            if (third == 0)
                return internal;
        }
        // wlzpim reports its failure in the image variable, so it gets copies, and the labels read
        // from the database stay as they were.
        int32_t image_variable = image, support_variable = support;
        const int32_t img = wlzpim(&image_variable, &support_variable, &third);
        if (img <= 0 || has_error(image_variable))
            return internal;
        images[static_cast<std::size_t>(k - 1)] = img;
    }
    int32_t lim = 0;
    // With no images at all, an empty list record is still written, so a record that passes here
    // has IDEN_IMAG set.
    if (pile::write_image_list(std::span(images.data(), static_cast<std::size_t>(n)), &lim) != 0)
        return write_failed;
    return written(pile::write_int(record, "IDEN_IMAG", lim));
}

int32_t preferred_image(const QrkObject& curve, int32_t crb) {
    int32_t rank = 0;
    if (!read_attr(curve, W_COD_PREIMA, &rank))
        return read_failed;
    // A rank of 0 or less means that no image is preferred: nothing is written and the result is
    // success.
    return rank > 0 ? written(pile::write_int(crb, "RANG_PREF", rank)) : 0;
}

// A curve equation's coefficients read into an array sized from the equation itself.
bool read_curve_coefficients(int32_t label, int32_t* dim, int32_t* ncoef, std::vector<double>* c) {
    // The array must have its full size before wdreq1 runs, because that call gets a bare pointer
    // and fills it without being told the room available.
    c->assign(curve_equation_size(label), 0.0);
    *dim = 0;
    *ncoef = 0;
    wdreq1(&label, dim, ncoef, c->data());
    // The dimension and count returned must account for the whole array: dimension 2 with 6
    // coefficients needs exactly 12 reals. The test on dim is separate because a dimension of 0
    // would match an empty array.
    return !has_error(label) && static_cast<std::size_t>(*dim) * *ncoef == c->size() && *dim > 0;
}

int32_t point_equation(int32_t* label) {
    const int32_t source = *label;
    int32_t dim = 0;
    double xyz[3] = {0.0, 0.0, 0.0};
    wdreq0(label, &dim, xyz);
    if (has_error(source))
        return fail(label, read_failed, "WLZEQU");
    int32_t ept = 0, st = 0;
    vwrept(&dim, xyz, &ept, &st);
    return st == 0 ? ept : fail(label, write_failed, "WLZEQU");
}

// Writes the equation of a curve's image with its parameters brought in line with what carries it.
// An edge is re-expressed on its own range. An image curve is re-expressed on the limits of the
// element's limited curve, so that both run over the same parameters in the same direction. The
// element is read in the second case only, where it must be a label that wdrocv takes.
int32_t curve_image_equation(int32_t* label, int32_t element) {
    const int32_t source = *label;
    const bool edge = wdntypc(source) == KTCEDG;
    double range[2] = {0.0, 1.0};
    int32_t image_orientation = W_CST_SAME;
    if (!read_elements(source, W_ARR_U_BOX, 1, 2, range) || has_error(source) ||
        (!edge && !read_attr(source, W_COD_ORIENT, &image_orientation)))
        return fail(label, read_failed, "WLZEQU");
    int32_t dim = 0, ncoef = 0, st = 0;
    std::vector<double> c;
    if (!read_curve_coefficients(source, &dim, &ncoef, &c))
        return fail(label, read_failed, "WLZEQU");
    if (edge) {
        // A range of exactly 0 to 1 leaves the coefficients untouched. Otherwise marc41 rewrites
        // them in place, the same array being its input and its output.
        if (range[0] != 0.0 || range[1] != 1.0)
            marc41(&dim, &dim, &ncoef, c.data(), &range[0], &range[1], c.data(), &st);
    } else {
        int32_t lcv = 0, element_orientation = 0, equation = 0;
        double limits[2] = {0.0, 0.0};
        wdrocv(&element, &lcv, &element_orientation);
        if (has_error(element))
            return fail(label, read_failed, "WLZEQU");
        wdrlcv(&lcv, &limits[0], &limits[1], &equation);
        if (has_error(lcv))
            return fail(label, read_failed, "WLZEQU");
        // When the image and the element run in opposite directions, the ends of the range are
        // exchanged so that range[0] is the image parameter facing limits[0]. A range of 0 to 2
        // with a same-sense image and a reversed element becomes 2 to 0; when both are reversed it
        // stays 0 to 2. An orientation outside the two known values causes no exchange.
        const bool same = image_orientation == W_CST_SAME;
        if (same != (element_orientation == W_CST_SAME) &&
            is_one_of(image_orientation, {W_CST_SAME, W_CST_REVERS}) &&
            is_one_of(element_orientation, {W_CST_SAME, W_CST_REVERS}))
            std::swap(range[0], range[1]);
        // After an exchange the difference is large, 2 for a range of 2 to 0 against limits of 0
        // to 2, so the curve is re-expressed and its direction turns. Ranges that agree skip the
        // call and the coefficients go to the pile exactly as read. Here too the array is both
        // input and output.
        if (std::abs(range[0] - limits[0]) > range_match ||
            std::abs(range[1] - limits[1]) > range_match)
            mfmcb2(&dim, &ncoef, c.data(), &dim, range, c.data(), limits, &st);
    }
    // The status is still 0 if neither routine was called, and a negative one is let through: only
    // positive values stop the conversion.
    if (st > 0)
        return fail(label, internal, "WLZEQU");
    int32_t ecb = 0;
    vwrecb(&dim, &ncoef, c.data(), &ecb, &st);
    return st == 0 ? ecb : fail(label, write_failed, "WLZEQU");
}

// Writes the equation of a patch's image with the coefficients as they are read; unlike a curve's,
// they are not re-expressed on another range. The array takes its size from the equation first,
// because wdreq2 fills it through a bare pointer.
int32_t patch_image_equation(int32_t* label) {
    const int32_t source = *label;
    std::vector<double> c(patch_equation_size(source), 0.0);
    int32_t dim = 0, nu = 0, nv = 0, st = 0;
    wdreq2(&source, &dim, &nu, &nv, c.data());
    if (has_error(source))
        return fail(label, read_failed, "WLZEQU");
    int32_t eca = 0;
    vwreca(&dim, &nu, &nv, c.data(), &eca, &st);
    return st == 0 ? eca : fail(label, write_failed, "WLZEQU");
}

// What the faces, envelopes, shells and solids share: parts converted at level 1 and the
// local record written on them, then the full record.
struct TopologyKind {
    std::string_view name;
    int32_t type;
    // The memo kind under which the full record is kept. Shells and solids share pile::EVL, but an
    // entry belongs to one source label, and the type check comes before the lookup, so one is not
    // answered for the other.
    int32_t full_kind;
};

// The parts of a topology object (attribute 86 of them in attribute 5).
bool read_parts(int32_t label, std::vector<int32_t>* parts) {
    int32_t n = 0;
    if (!read_attr(label, W_NBR_ELEMEN, &n) || n < 0)
        return false;
    // The negative count has been refused above; cast to size_t it would have become an enormous
    // size.
    parts->assign(static_cast<std::size_t>(n), 0);
    return read_ints(label, W_ARR_LABELS, n, *parts);
}

// Frame of the four topology converters up to the memo: the nesting, type and level checks and
// the lookup of the full record. Returns true when the caller is to go on; otherwise *result
// holds what to return.
bool topology_start(const pile::ConversionDepth& nest, int32_t* label, const int32_t* level,
                    const TopologyKind& kind, int32_t* result) {
    *result = 0;
    // The checks go from cheap to specific: depth, error state, type, level, then the memo. The
    // type must be known before the lookup, because the memo kind depends on it.
    if (nest.too_deep()) {
        fail(label, internal, kind.name);
        return false;
    }
    if (has_error(*label)) {
        fail(label, read_failed, kind.name);
        return false;
    }
    if (wdntypc(*label) != kind.type) {
        fail(label, not_accepted, kind.name);
        return false;
    }
    if (*level != 1 && *level != 2) {
        fail(label, bad_level, kind.name);
        return false;
    }
    const Lookup found = lookup(*label, 1, kind.full_kind);
    // Topology objects have no pass to complete, so a pending entry is as much a failure as a
    // negative answer of another value.
    if (found.failed() || found.pending()) {
        fail(label, internal, kind.name);
        return false;
    }
    if (!found.hit())
        return true;
    if (*level == 2) {
        *result = found.answer;
        return false;
    }
    // The memo holds the full record, but a level 1 caller builds on the local one, which is
    // reached through the full record's IDEN_ASSO. Without this step an envelope would be written
    // over full faces when its faces are already known.
    int32_t local = 0;
    if (pile::read_int(found.answer, "IDEN_ASSO", &local) != 0 || local <= 0) {
        fail(label, internal, kind.name);
        return false;
    }
    *result = local;
    return false;
}

// Writes the full record on the local one, its entity number at level 2, and records it.
int32_t topology_finish(int32_t* label, const int32_t* level, const TopologyKind& kind,
                        int32_t local, int32_t number,
                        void (*writer)(const int32_t*, int32_t*, int32_t*)) {
    // The local writers give back a label and no status, so a label of 0 or less is how their
    // failure shows; it is tested here for all the topology converters.
    if (local <= 0)
        return fail(label, write_failed, kind.name);
    int32_t full = 0, st = 0;
    writer(&local, &full, &st);
    // An entity number of 0 stands for none, and level 1 leaves it at 0, so APL_NUMEN is written
    // for a numbered object at level 2 only.
    if (st != 0 || (number != 0 && pile::write_int(full, "APL_NUMEN", number) != 0))
        return fail(label, write_failed, kind.name);
    // The full record is saved whichever level was asked for, because topology_start can get from
    // it to the local one. A level 1 conversion thus writes both records and returns the local
    // one.
    if (!save(label, full, 1))
        return 0;
    return *level == 2 ? full : local;
}

// The entity number of a topology object at level 2 (none at level 1).
bool topology_number(int32_t label, const int32_t* level, int32_t* number) {
    *number = 0;
    return *level != 2 || read_attr(label, W_ARR_APLNUM, number);
}

// Converts every part at level 1 with the converter; false when one fails.
bool convert_parts(const std::vector<int32_t>& parts,
                   int32_t (*converter)(int32_t*, const int32_t*), std::vector<int32_t>* out) {
    const int32_t one = 1;
    out->assign(parts.size(), 0);
    // The records keep the order of the parts. The first failure stops the loop and leaves zeros
    // in the remaining places, so the vector is of use after a true result only.
    for (std::size_t k = 0; k < parts.size(); ++k) {
        (*out)[k] = convert(parts[k], [&](int32_t* v) { return converter(v, &one); });
        if ((*out)[k] == 0)
            return false;
    }
    return true;
}

int32_t count_of(const std::vector<int32_t>& v) {
    return static_cast<int32_t>(v.size());
}

// What an envelope, shell or solid reads before its local record: its parts converted at level
// 1, its entity number and (shell, solid) its warping code.
struct Assembly {
    std::vector<int32_t> locals;
    int32_t number = 0;
    // Stays 0 for an envelope, for which no warping is read.
    int32_t code = 0;
};

// False once the caller's variable carries the failure.
bool read_assembly(int32_t* label, const int32_t* level, const TopologyKind& kind,
                   int32_t (*converter)(int32_t*, const int32_t*), std::optional<Warped> warped,
                   Assembly* out) {
    const int32_t source = *label;
    std::vector<int32_t> parts;
    int32_t warping = -1;
    // All of the object's own attributes are read before any part is converted, so an unreadable
    // one stops the work before the parts have added records to the pile. An envelope passes no
    // warped value and its warping is not asked for.
    if (!read_parts(source, &parts) || (warped && !read_attr(source, W_COD_WARPIN, &warping)) ||
        !topology_number(source, level, &out->number)) {
        fail(label, read_failed, kind.name);
        return false;
    }
    // The warping code comes first in the condition, so a value outside the table ends the
    // conversion before the parts are touched.
    if ((warped && !warping_code(warping, *warped, &out->code)) ||
        !convert_parts(parts, converter, &out->locals)) {
        fail(label, internal, kind.name);
        return false;
    }
    return true;
}

// Common start of the plain converters: error status, type, memo. Returns true when the
// caller converts; otherwise *result holds what to return.
// The source object, found once, is left in *source when the caller converts.
bool start(int32_t* label, std::initializer_list<int32_t> types, int32_t mode, int32_t kind,
           std::string_view name, int32_t* result, bool* pending = nullptr,
           QrkObject** source = nullptr) {
    *result = 0;
    QrkObject* const o = Store::find(*label);
    // An object that does not exist and one that carries an error get the same answer, a read
    // failure.
    if (o == nullptr || o->status() > 0) {
        fail(label, read_failed, name);
        return false;
    }
    if (source != nullptr)
        *source = o;
    if (!is_one_of(o->type(), types)) {
        fail(label, not_accepted, name);
        return false;
    }
    const Lookup found = lookup(*label, mode, kind);
    if (found.hit()) {
        *result = found.answer;
        return false;
    }
    // A converter that can finish an earlier partial conversion passes pending and takes over from
    // here. For the others a pending entry falls through to the failure test below, since they
    // have no second pass.
    if (found.pending() && pending != nullptr) {
        *pending = true;
        return true;
    }
    if (found.failed() || found.pending()) {
        fail(label, internal, name);
        return false;
    }
    return true;
}

// Completion of a pending point or curve: its recorded record gains its images.
int32_t complete(int32_t* label, const QrkObject& object, int32_t kind, bool point,
                 std::string_view name) {
    // The first lookup, in mode 1, answered -1 and not the label; asking in mode 2 gives the
    // record that the earlier pass wrote.
    const Lookup found = lookup(*label, 2, kind);
    if (!found.hit())
        return fail(label, internal, name);
    // A limited curve has neither images nor a preferred image to add, so its record is complete
    // as it stands and only the memo entry is brought up to date.
    if (object.type() == KTDLCV)
        return save(label, found.answer, 3) ? found.answer : 0;
    // The preferred image is an attribute of curves; for points the step is passed over.
    if (!point)
        if (int32_t code = preferred_image(object, found.answer); code != 0)
            return fail(label, code, name);
    if (int32_t code = convert_images(object, found.answer, point); code != 0)
        return fail(label, code, name);
    // The same record is saved again in mode 3. Nothing was replaced, only extended, so pile
    // records that already refer to it gain the images too.
    return save(label, found.answer, 3) ? found.answer : 0;
}

// The curves of an aggregate converted with a mode; false when one fails.
// Most aggregates hold a few curves: their records' labels stay off the heap.
using CurveRecords = SmallVector<int32_t, 16>;

// The mode is handed on to wlzocv for each curve, so the curves are left without images or
// completed together with their aggregate. The label of the parameter list comes back in params
// for the caller to convert. crbs follows the order of the database list.
bool aggregate_curves(QrkObject& acv, int32_t mode, CurveRecords* crbs, int32_t* params) {
    int32_t label = 0;
    if (!read_aggregate_curve(acv, &label, params) || acv.status() > 0)
        return false;
    QrkObject* const list = Store::find(label);
    if (list == nullptr || list->status() > 0)
        return false;
    const int32_t n = element_count(*list);
    if (list->status() > 0 || n < 0)
        return false;
    WorkArray<int32_t> curves(n);
    if (curves.status() != 0)
        return false;
    // An empty aggregate is valid: no labels are read, and crbs ends up empty with a true result.
    if (n > 0 && !read_list_labels(*list, 1, n, curves.data()))
        return false;
    if (list->status() > 0)
        return false;
    crbs->assign(static_cast<std::size_t>(n), 0);
    // A failure leaves crbs filled up to the curve that failed, with zeros from there on.
    for (int32_t k = 0; k < n; ++k) {
        (*crbs)[static_cast<std::size_t>(k)] = convert(
            curves[static_cast<std::size_t>(k)], [&](int32_t* v) { return wlzocv(v, &mode); });
        if ((*crbs)[static_cast<std::size_t>(k)] == 0)
            return false;
    }
    return true;
}

// The elements of a list converted with wlzone.
bool list_elements(int32_t list, std::vector<int32_t>* out) {
    const int32_t n = wdnsizc(list);
    if (has_error(list) || n < 0)
        return false;
    WorkArray<int32_t> elements(n);
    if (elements.status() != 0)
        return false;
    // The database call is skipped for an empty list, which gives an empty vector and a true
    // result.
    if (n > 0)
        wdrlisc(list, 1, n, elements.data());
    if (has_error(list))
        return false;
    out->assign(static_cast<std::size_t>(n), 0);
    for (int32_t k = 0; k < n; ++k) {
        (*out)[static_cast<std::size_t>(k)] =
            convert(elements[static_cast<std::size_t>(k)], wlzone);
        if ((*out)[static_cast<std::size_t>(k)] == 0)
            return false;
    }
    return true;
}

// First recorded result of a list among the kinds, in order.
int32_t list_lookup(int32_t label, std::initializer_list<int32_t> kinds, bool* failed) {
    *failed = false;
    // A negative answer under one kind does not end the search, because a later kind may still
    // hold the record: with -1 for the first kind and 40 for the second, the result is 40 while
    // failed stays true. Callers must therefore look at the result first and at failed only when
    // it is 0.
    for (const int32_t kind : kinds) {
        const Lookup found = lookup(label, 1, kind);
        if (found.hit())
            return found.answer;
        if (found.answer < 0)
            *failed = true;
    }
    return 0;
}

// Returns what a dispatcher returns: the result, or the error label its variable received.
int32_t dispatched(const int32_t* label, int32_t result) {
    return has_error(*label) ? *label : result;
}

// The converter wlzone picks for the object's type, run on the caller's variable; wlztop, wlzdm1
// and wlzpim pick among the same, so that one type always converts one way.
int32_t convert_any(int32_t* label) {
    // These ask for the most complete form: mode -1 is odd and so includes images, and level 2
    // makes the topology converters return the full record and not the local one.
    const int32_t complete_mode = -1, level = 2;
    switch (type_of(*label)) {
    case KTDXYZ:
        return wlzxyz(label, &complete_mode);
    case KTDEQ0:
        return wlzeq0(label);
    case KTDEQ1:
        return wlzeq1(label);
    // A bare limited curve goes through wlzocv and gets an oriented curve record with the same
    // sense, so whoever receives the result need not deal with two sorts of curve. Limited patches
    // go through wlzopa for the same effect.
    case KTDLCV:
    case KTDOCV:
        return wlzocv(label, &complete_mode);
    case KTDACV:
        return wlzacv(label, &complete_mode);
    case KTDEQ2:
        return wlzeq2(label);
    case KTDLPA:
    case KTDOPA:
        return wlzopa(label);
    case KTDAPA:
        return wlzapa(label);
    case KTCSOL:
        return wlzsol(label, &level);
    case KTCSHL:
        return wlzshl(label, &level);
    case KTCENV:
        return wlzenv(label, &level);
    case KTCFAC:
        return wlzfac(label, &level);
    case KTCBND:
        return wlzbnd(label);
    case KTCEDG:
        return wlzedg(label);
    default:
        // The restricted dispatchers and wlzpim have filtered the type before they come here, so
        // this refusal belongs to wlzone and is reported under its name.
        return fail(label, not_accepted, "WLZONE");
    }
}

// wlzone restricted to some of its types, for the dispatchers that take fewer.
int32_t restricted(int32_t* label, std::initializer_list<int32_t> types, std::string_view name) {
    // The comma runs fail() for its effect and then returns the error label it has just put in
    // *label. A plain return of fail() would give 0, which is not what a dispatcher answers.
    if (has_error(*label))
        return fail(label, read_failed, name), *label;
    if (!is_one_of(wdntypc(*label), types))
        return fail(label, not_accepted, name), *label;
    return dispatched(label, convert_any(label));
}

// The n reals of an equation or a float list (read_reals fills them, false when it fails) written
// as the pile record write_record makes, then recorded: the record, or 0 after a failure.
template <typename Reader, typename Writer>
int32_t reals_record(int32_t* label, int32_t n, std::string_view name, Reader read_reals,
                     Writer write_record) {
    const int32_t source = *label;
    // A cubic's or a bicubic's reals are gathered without a heap block.
    SmallVector<double, 48> values;
    if (n < 0)
        return fail(label, internal, name);
    // A bicubic in space has 4 * 4 * 3 = 48 reals, which just fills the space held without the
    // heap. A count of 0 is accepted: the reader is not called and the writer gets no values.
    values.assign(static_cast<std::size_t>(n), 0.0);
    if ((n > 0 && !read_reals(values.data())) || has_error(source))
        return fail(label, read_failed, name);
    int32_t record = 0, st = 0;
    write_record(values.data(), &record, &st);
    if (st != 0)
        return fail(label, write_failed, name);
    // The record is saved after a successful write only, so a failed equation leaves no memo entry
    // and would be tried again.
    return save(label, record, 1) ? record : 0;
}

// What wlzall converts an object to, by its type.
int32_t convert_all(int32_t* label) {
    const QrkObject* o = Store::find(*label);
    if (o == nullptr || o->status() > 0)
        return fail(label, read_failed, "WLZALL");
    switch (o->type()) {
    case KTDFLT:
        return wlzflt(label);
    case KTDLIS: {
        int32_t element_type = 0;
        if (!read_attr(*o, W_TYP_COMPON, &element_type))
            return fail(label, read_failed, "WLZALL");
        // A list whose declared component type is point, oriented curve or oriented patch gets a
        // list record of its own kind. Any other component type, limited curves included, gives
        // the general list record.
        return is_one_of(element_type, {KTDXYZ, KTDOCV, KTDOPA}) ? wlzlis(label) : wlzrmu(label);
    }
    case KTDCLL:
    case KTDRMU:
        return wlzrmu(label);
    default:
        // On failure this branch returns the error label where the list branches return 0. Code
        // that calls wlzall must look for an error in its variable and not just compare the result
        // with 0.
        return wlzone(label);
    }
}

// A point of three coordinates without images that the memo has not met, converted outside any
// recording: wlzone's records, memo entries, reports and failures, without its dispatch or the
// recording that such a point never gets. False, having done nothing, for any other object.
bool fresh_point(int32_t* label, int32_t* result) {
    const QrkObject* o = Store::find(*label);
    // The tests here only look, so that the ordinary path can run after a false result as if
    // nothing had been tried. A point that the memo already holds must be answered from it, and
    // while the memo is logging, the conversion has to go through the recorded path.
    if (o == nullptr || o->type() != KTDXYZ || o->status() > 0 || !o->ints(W_ARR_IMAGES).empty() ||
        pile::memo_logging() || pile::memo_direction() < 0 ||
        pile::memo_holds_any(std::span(label, 1)))
        return false;
    // Both read as read_attr reads them, in one walk of the point's attributes.
    int32_t words[2] = {0, 0};
    // The two attributes are named in increasing order for the single walk below; the assertion
    // stops the build if the constants ever change places.
    static_assert(W_ARR_APLNUM < W_PTR_HERDAT);
    if (!o->first_ints({W_ARR_APLNUM, W_PTR_HERDAT}, words))
        return false;
    const int32_t number = words[0];
    int32_t equation = words[1];
    const QrkObject* e = Store::find(equation);
    const Attribute* dimension = e != nullptr ? e->attribute(W_INT_SPADIM) : nullptr;
    std::array<double, 3> xyz{};
    const int32_t dim = 3, complete = 1;
    // The equation must be an ordinary one of dimension 3 whose coordinates can be read. Anything
    // else, damaged objects included, goes to wlzxyz, which gives the proper error. An equation
    // already in the memo is refused too: its existing record has to be used again, and the code
    // below writes a new one without asking.
    if (e == nullptr || e->type() != KTDEQ0 || e->status() > 0 || dimension == nullptr ||
        dimension->ints().empty() || dimension->ints().front() != dim ||
        !read_elements(*e, W_EQU_PARAME, 1, dim, xyz.data()) ||
        pile::memo_holds_any(std::span(&equation, 1)))
        return false;
    const pile::ConversionDepth nest;
    // The memo is opened last, and only when its direction is still 0, because this step has an
    // effect that the tests before it do not have.
    if (nest.too_deep() || (pile::memo_direction() == 0 && !wzopen(&complete)))
        return false;
    *result = rt::guard_label(
        "WLZXYZ", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            // wlzeq0's part, then wlzxyz's, each failure as theirs.
            int32_t variable = equation, ept = 0, pnt = 0, st = 0;
            // The equation is written and saved before the point, the order that wlzxyz follows
            // through wlzeq0, so the records and memo entries come out in the same sequence as on
            // the ordinary path.
            vwrept(&dim, xyz.data(), &ept, &st);
            if (st != 0)
                fail(&variable, write_failed, "WLZEQ0");
            else if (!save(&variable, ept, 1))
                ept = 0;
            // A failed equation write is reported under WLZEQ0 and then again here under WLZXYZ,
            // just as when wlzxyz finds that convert() gave 0 for its equation.
            if (st != 0 || ept <= 0)
                return fail(label, internal, "WLZXYZ");
            vwrpnt(&ept, &pnt, &st);
            if (st != 0 || (number != 0 && pile::write_int(pnt, "APL_NUMEN", number) != 0))
                return fail(label, write_failed, "WLZXYZ");
            // The point has no images, but the empty list is written and attached all the same, as
            // convert_images does for a count of 0.
            int32_t lim = 0;
            if (pile::write_image_list({}, &lim) != 0 ||
                pile::write_int(pnt, "IDEN_IMAG", lim) != 0)
                return fail(label, write_failed, "WLZXYZ");
            return save(label, pnt, 1) ? pnt : 0;
        });
    *result = dispatched(label, *result);
    // True even if the conversion failed: the failure has been reported and *result holds the
    // error label. A false would send the point through the ordinary path and report it a second
    // time.
    return true;
}

} // namespace

extern "C" {

int32_t wlzall(int32_t* label) {
    return rt::guard_label(
        "WLZALL", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            // Tried before the recording exists, because fresh_point declines as soon as the memo
            // is logging.
            if (int32_t point = 0; fresh_point(label, &point))
                return point;
            // The recording takes the source label now, since a failed conversion replaces it in
            // *label. The object stays alive until the return, so conversions nested in
            // convert_all fall within its lifetime.
            pile::ConversionRecording recording(*label);
            if (recording.replayed() != 0)
                return recording.replayed();
            const int32_t result = convert_all(label);
            recording.keep(*label, result);
            return result;
        });
}

int32_t wlzone(int32_t* label) {
    return rt::guard_label(
        "WLZONE", internal, [&] { return refuse(label), *label; },
        [&]() -> int32_t {
            if (has_error(*label))
                return fail(label, read_failed, "WLZONE"), *label;
            return dispatched(label, convert_any(label));
        });
}

int32_t wlztop(int32_t* label) {
    return rt::guard_label(
        "WLZTOP", internal, [&] { return refuse(label), *label; },
        [&]() -> int32_t {
            // The types accepted at the root of a hierarchy: wlzhpr converts its root through
            // here.
            return restricted(label, {KTDACV, KTDAPA, KTCSHL}, "WLZTOP");
        });
}

int32_t wlzdm1(int32_t* label) {
    return rt::guard_label(
        "WLZDM1", internal, [&] { return refuse(label), *label; },
        [&]() -> int32_t {
            // The one-dimensional carriers. convert_images sends the support of a point's image
            // through here when that support has dimension 1.
            return restricted(label, {KTDOCV, KTDACV, KTCEDG}, "WLZDM1");
        });
}

int32_t wlzeq0(int32_t* label) {
    return rt::guard_label(
        "WLZEQ0", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(label, {KTDEQ0}, 1, pile::EPT, "WLZEQ0", &result))
                return result;
            const int32_t source = *label;
            // For a point equation the dimension is also the number of reals: 3 gives three
            // coordinates. A dimension of 0 is let through and leads to a record without
            // coordinates.
            const int32_t dim = wdndimc(source);
            if (has_error(source) || dim < 0)
                return fail(label, read_failed, "WLZEQ0");
            return reals_record(
                label, dim, "WLZEQ0",
                [&](double* c) { return read_elements(source, W_EQU_PARAME, 1, dim, c); },
                [&](const double* c, int32_t* ept, int32_t* st) { vwrept(&dim, c, ept, st); });
        });
}

int32_t wlzeq1(int32_t* label) {
    return rt::guard_label(
        "WLZEQ1", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            QrkObject* source = nullptr;
            if (!start(label, {KTDEQ1}, 1, pile::ECB, "WLZEQ1", &result, nullptr, &source))
                return result;
            const int32_t dim = space_dimension(*source), order = source->int_value(W_INT_UORDER);
            // The coefficients found once serve the size check and the copy.
            const std::span<const double> coefficients = source->reals(W_EQU_PARAME);
            // One status test after the reads covers the dimension, the order and the coefficients
            // together. The stored reals must match exactly, so a curve of dimension 3 and order 4
            // needs 12; vwrecb would otherwise be told a size that the array does not have. The
            // product is formed in size_t so that two large values do not overflow an int32_t.
            if (source->status() > 0 || dim < 1 || order < 1 ||
                static_cast<std::size_t>(dim) * static_cast<std::size_t>(order) !=
                    coefficients.size())
                return fail(label, read_failed, "WLZEQ1");
            const int32_t n = dim * order;
            return reals_record(
                label, n, "WLZEQ1",
                [&](double* c) {
                    std::copy(coefficients.begin(), coefficients.end(), c);
                    return true;
                },
                [&](const double* c, int32_t* ecb, int32_t* st) {
                    vwrecb(&dim, &order, c, ecb, st);
                });
        });
}

int32_t wlzeq2(int32_t* label) {
    return rt::guard_label(
        "WLZEQ2", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            QrkObject* source = nullptr;
            if (!start(label, {KTDEQ2}, 1, pile::ECA, "WLZEQ2", &result, nullptr, &source))
                return result;
            const int32_t dim = space_dimension(*source);
            const int32_t nu = source->int_value(W_INT_UORDER),
                          nv = source->int_value(W_INT_VORDER);
            const std::span<const double> coefficients = source->reals(W_EQU_PARAME);
            // The same agreement as for a curve, with two orders: dimension 3 with orders 4 and 4
            // needs 48 reals. Each factor must be at least 1, since a zero would match an empty
            // array and describe no surface.
            if (source->status() > 0 || dim < 1 || nu < 1 || nv < 1 ||
                static_cast<std::size_t>(dim) * static_cast<std::size_t>(nu) *
                        static_cast<std::size_t>(nv) !=
                    coefficients.size())
                return fail(label, read_failed, "WLZEQ2");
            const int32_t n = dim * nu * nv;
            return reals_record(
                label, n, "WLZEQ2",
                [&](double* c) {
                    // The coefficients are copied in the order in which the database holds them;
                    // nothing is rearranged between its layout and the pile's.
                    std::copy(coefficients.begin(), coefficients.end(), c);
                    return true;
                },
                [&](const double* c, int32_t* eca, int32_t* st) {
                    vwreca(&dim, &nu, &nv, c, eca, st);
                });
        });
}

int32_t wlzequ(int32_t* image, const int32_t* element) {
    return rt::guard_label(
        "WLZEQU", internal, [&] { return refuse(image); },
        [&]() -> int32_t {
            if (has_error(*image))
                return fail(image, read_failed, "WLZEQU");
            const int32_t type = wdntypc(*image);
            // The kind depends on the sort of image: points give a point equation, oriented curves
            // and edges a curve equation, oriented patches and faces a surface equation. Limited
            // curves and patches are not accepted as images.
            int32_t kind = 0;
            if (type == KTDXYZ)
                kind = pile::EPT;
            else if (type == KTDOCV || type == KTCEDG)
                kind = pile::ECB;
            else if (type == KTDOPA || type == KTCFAC)
                kind = pile::ECA;
            else
                return fail(image, not_accepted, "WLZEQU");
            // The memo is consulted, but neither this function nor its three helpers save the
            // equation they write. Asking again for an image that the memo does not know writes
            // another record.
            const Lookup found = lookup(*image, 1, kind);
            if (found.hit())
                return found.answer;
            if (found.answer < 0)
                return fail(image, internal, "WLZEQU");
            if (kind == pile::EPT)
                return point_equation(image);
            // The element matters for curve images alone; the point and patch helpers do not
            // receive it.
            if (kind == pile::ECB)
                return curve_image_equation(image, *element);
            return patch_image_equation(image);
        });
}

int32_t wlzlcv(int32_t* label) {
    return rt::guard_label(
        "WLZLCV", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            QrkObject* source = nullptr;
            if (!start(label, {KTDLCV}, 1, pile::CBL, "WLZLCV", &result, nullptr, &source))
                return result;
            double umin = 0.0, umax = 0.0, length = -1.0;
            int32_t equation = 0, warping = -1, skew = not_written;
            if (!read_limited_curve(*source, &umin, &umax, &equation) ||
                !read_attr(*source, W_FLT_LENGTH, &length) ||
                !read_attr(*source, W_COD_WARPIN, &warping))
                return fail(label, read_failed, "WLZLCV");
            // Checked before the equation is converted, so an unknown warping adds nothing to the
            // pile.
            if (!warping_code(warping, Warped::curve, &skew))
                return fail(label, internal, "WLZLCV");
            const int32_t ecb = convert(equation, wlzeq1);
            if (ecb == 0)
                return fail(label, internal, "WLZLCV");
            int32_t cbl = 0;
            // The warping goes directly to the writer, not through write_code, so the not_written
            // marker must be turned into 0 here or INT32_MIN would reach the record. The length is
            // handed over as read, -1.0 included.
            if (pile::write_limited_curve(ecb, umin, umax, skew == not_written ? 0 : skew, length,
                                          &cbl) != 0)
                return fail(label, write_failed, "WLZLCV");
            return save(label, cbl, 1) ? cbl : 0;
        });
}

int32_t wlzocv(int32_t* label, const int32_t* mode) {
    return rt::guard_label(
        "WLZOCV", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            // Counts this conversion among those in progress for as long as it runs. The images of
            // a curve lead to supports, whose own curves and points may have images in turn, so a
            // chain of references could otherwise go on without a limit.
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZOCV");
            const int32_t memo = memo_mode(*mode);
            int32_t result = 0;
            bool pending = false;
            QrkObject* object = nullptr;
            if (!start(label, {KTDOCV, KTDLCV}, memo, pile::CRB, "WLZOCV", &result, &pending,
                       &object))
                return result;
            if (pending)
                return complete(label, *object, pile::CRB, false, "WLZOCV");
            const int32_t source = *label;
            const bool oriented = object->type() == KTDOCV;
            // The defaults describe a limited curve used directly: it is its own carrier, with the
            // same sense. An oriented curve replaces the first two with what it refers to.
            int32_t lcv = source, orientation = W_CST_SAME, number = 0, sense = 1;
            if (oriented)
                read_oriented_curve(*object, &lcv, &orientation);
            if (!read_attr(*object, W_ARR_APLNUM, &number))
                return fail(label, read_failed, "WLZOCV");
            const int32_t cbl = convert(lcv, wlzlcv);
            if (cbl == 0 || !orientation_code(orientation, &sense))
                return fail(label, internal, "WLZOCV");
            int32_t crb = 0;
            if (pile::write_oriented_curve(cbl, number, sense, &crb) != 0)
                return fail(label, write_failed, "WLZOCV");
            // In mode 2 the record is saved without images, and a later call in mode 1 finds it
            // pending and goes to complete(). A limited curve stops here in either mode, having no
            // images to convert.
            if (memo == 2 || !oriented)
                return save(label, crb, memo) ? crb : 0;
            if (int32_t code = preferred_image(*object, crb); code != 0)
                return fail(label, code, "WLZOCV");
            if (int32_t code = convert_images(*object, crb, false); code != 0)
                return fail(label, code, "WLZOCV");
            // In mode 1 the entry is made after the images, so while they are being converted the
            // memo does not yet know this curve. A support that leads back to it is not answered
            // from the memo, and it is the depth count that ends such a chain.
            return save(label, crb, 1) ? crb : 0;
        });
}

int32_t wlzlpa(int32_t* label) {
    return rt::guard_label(
        "WLZLPA", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(label, {KTDLPA}, 1, pile::CAL, "WLZLPA", &result))
                return result;
            const int32_t source = *label;
            double u[2] = {0.0, 0.0}, v[2] = {0.0, 0.0}, area = -1.0;
            int32_t equation = 0;
            wdrlpac(source, u, v, &equation);
            if (has_error(source) || !read_attr(source, W_FLT_AREA, &area))
                return fail(label, read_failed, "WLZLPA");
            const int32_t eca = convert(equation, wlzeq2);
            if (eca == 0)
                return fail(label, internal, "WLZLPA");
            int32_t cal = 0, st = 0;
            vwrcal(&eca, &u[0], &u[1], &v[0], &v[1], &cal, &st);
            // An area of exactly -1.0 is taken as unset and DBL__AIRE is left out of the record.
            if (st != 0 || (area != -1.0 && pile::write_real(cal, "DBL__AIRE", area) != 0))
                return fail(label, write_failed, "WLZLPA");
            return save(label, cal, 1) ? cal : 0;
        });
}

int32_t wlzopa(int32_t* label) {
    return rt::guard_label(
        "WLZOPA", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            QrkObject* object = nullptr;
            if (!start(label, {KTDOPA, KTDLPA}, 1, pile::CAR, "WLZOPA", &result, nullptr, &object))
                return result;
            const int32_t source = *label;
            // A limited patch stands for itself with the same orientation; an oriented one
            // supplies the patch it refers to and its own orientation.
            int32_t lpa = source, orientation = W_CST_SAME, number = 0;
            if (object->type() == KTDOPA)
                read_oriented_patch(*object, &lpa, &orientation);
            if (!read_attr(*object, W_ARR_APLNUM, &number))
                return fail(label, write_failed, "WLZOPA");
            const int32_t cal = convert(lpa, wlzlpa);
            if (cal == 0)
                return fail(label, internal, "WLZOPA");
            int32_t car = 0, st = 0;
            vwrcar(&cal, &car, &st);
            // COD_ORIEN is written for a reversed patch only; for the rest the record keeps what
            // vwrcar put there.
            if (st != 0 ||
                (orientation == W_CST_REVERS && pile::write_int(car, "COD_ORIEN", -1) != 0))
                return fail(label, write_failed, "WLZOPA");
            if (number != 0 && pile::write_int(car, "APL_NUMEN", number) != 0)
                return fail(label, read_failed, "WLZOPA");
            return save(label, car, 1) ? car : 0;
        });
}

int32_t wlzacv(int32_t* label, const int32_t* mode) {
    return rt::guard_label(
        "WLZACV", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZACV");
            const int32_t memo = memo_mode(*mode);
            int32_t result = 0;
            bool pending = false;
            QrkObject* object = nullptr;
            if (!start(label, {KTDACV}, memo, pile::SCR, "WLZACV", &result, &pending, &object))
                return result;
            const int32_t source = *label;
            CurveRecords crbs;
            int32_t params = 0;
            if (pending) {
                // The aggregate's own record was finished in the first pass and only its curves
                // lack their images. Converting them again in mode 1 completes each one in place,
                // so the labels gathered in crbs are not needed, and the record found is saved as
                // complete.
                const Lookup found = lookup(source, 2, pile::SCR);
                if (!found.hit())
                    return fail(label, internal, "WLZACV");
                if (!aggregate_curves(*object, 1, &crbs, &params))
                    return fail(label, read_failed, "WLZACV");
                return save(label, found.answer, 3) ? found.answer : 0;
            }
            std::array<int32_t, 5> read{};
            // Five attributes are fetched in one call. The names in the binding below must follow
            // the order of this list, since nothing but position connects them.
            if (!object->first_ints(
                    {W_ARR_APLNUM, W_COD_GEOCON, W_COD_CLOSTR, W_COD_PARAME, W_COD_REPART},
                    read.data()) ||
                object->status() > 0)
                return fail(label, read_failed, "WLZACV");
            const auto [number, geocon, closure, parametrisation, repartition] = read;
            int32_t conti = 0, ferme = 0, param = 1, repar = 0;
            // The codes are all checked before any curve is converted, so a value outside its
            // table leaves the pile unchanged.
            if (!continuity_code(geocon, false, &conti) || !closure_code(closure, &ferme) ||
                !parametrisation_code(parametrisation, &param) ||
                !repartition_code(repartition, &repar))
                return fail(label, internal, "WLZACV");
            // The caller's mode is passed on unchanged: an even one leaves the curves pending, in
            // step with the entry that the aggregate itself gets at the end.
            if (!aggregate_curves(*object, *mode, &crbs, &params))
                return fail(label, read_failed, "WLZACV");
            pile::CurveListCodes codes;
            codes.number = number;
            codes.order = 1;
            // An unwritten closure or continuity leaves the default of CurveListCodes in place, so
            // the not_written marker does not reach the writer.
            if (ferme != not_written)
                codes.closure = ferme;
            if (conti != not_written)
                codes.continuity = conti;
            int32_t lcb = 0, scr = 0;
            if (pile::write_curve_list(std::span(crbs.data(), crbs.size()), codes, &lcb) != 0)
                return fail(label, write_failed, "WLZACV");
            const int32_t lpr = convert(params, wlzflt);
            if (lpr == 0)
                return fail(label, read_failed, "WLZACV");
            // The curve list and the parameter list must exist before the set that joins them. An
            // unset repartition is passed as 0, whereas the three known ones are 1 to 3.
            if (pile::write_curve_set(lpr, lcb, param == 2 ? 2 : 1,
                                      repar != not_written ? repar : 0, &scr) != 0)
                return fail(label, write_failed, "WLZACV");
            // Saving with memo and not with a fixed 1 is what makes the entry pending after a mode
            // 2 conversion, so that a later complete call comes back for the images.
            return save(label, scr, memo) ? scr : 0;
        });
}

int32_t wlzapa(int32_t* label) {
    return rt::guard_label(
        "WLZAPA", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZAPA");
            int32_t result = 0;
            if (!start(label, {KTDAPA}, 1, pile::SCA, "WLZAPA", &result))
                return result;
            const int32_t source = *label;
            int32_t grid = 0, u_list = 0, v_list = 0;
            wdrapa(&source, &grid, &u_list, &v_list);
            if (has_error(source))
                return fail(label, read_failed, "WLZAPA");
            // The size of the grid gives the number of patches, and their labels are read below in
            // one run, in the order in which the grid stores them.
            const int32_t n = wdnsizc(grid);
            if (has_error(grid) || n < 0)
                return fail(label, read_failed, "WLZAPA");
            WorkArray<int32_t> patches(n);
            if (patches.status() != 0)
                return fail(label, internal, "WLZAPA");
            int32_t number = 0, geocon = -1, closure = -1, conti = 0, ferme = 0;
            if (!read_ints(grid, W_ARR_LABELS, n, patches.span()) ||
                !read_attr(source, W_ARR_APLNUM, &number) ||
                !read_attr(source, W_COD_GEOCON, &geocon) ||
                !read_attr(source, W_COD_CLOSTR, &closure))
                return fail(label, read_failed, "WLZAPA");
            if (!continuity_code(geocon, true, &conti) || !closure_code(closure, &ferme))
                return fail(label, internal, "WLZAPA");
            // Both parameter lists are converted before either is tested, so when the first fails
            // the second has still been converted and may report its own error.
            const int32_t lpru = convert(u_list, wlzflt), lprv = convert(v_list, wlzflt);
            if (lpru == 0 || lprv == 0)
                return fail(label, internal, "WLZAPA");
            std::vector<int32_t> cars(static_cast<std::size_t>(n), 0);
            // Patches are converted in grid order and the list record keeps that order. The first
            // failure ends the loop.
            for (std::size_t k = 0; k < cars.size(); ++k)
                if ((cars[k] = convert(patches[k], wlzopa)) == 0)
                    return fail(label, internal, "WLZAPA");
            int32_t lca = 0, sca = 0, st = 0;
            vwrlca(&n, cars.data(), &lca, &st);
            // The conditions run from left to right and stop at the first failure, so no attribute
            // is written on the list unless vwrlca has succeeded. Closure and continuity go
            // through write_code because either may be unset.
            if (st != 0 || written(pile::write_int(lca, "COD_ORDLS", 1)) != 0 ||
                write_code(lca, "COD_CONTI", conti) != 0 ||
                write_code(lca, "COD_FERME", ferme) != 0 ||
                (number != 0 && pile::write_int(lca, "APL_NUMEN", number) != 0))
                return fail(label, write_failed, "WLZAPA");
            vwrsca(&lpru, &lprv, &lca, &sca, &st);
            if (st != 0)
                return fail(label, write_failed, "WLZAPA");
            return save(label, sca, 1) ? sca : 0;
        });
}

int32_t wlzflt(int32_t* label) {
    return rt::guard_label(
        "WLZFLT", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            QrkObject* source = nullptr;
            if (!start(label, {KTDFLT}, 1, pile::LPR, "WLZFLT", &result, nullptr, &source))
                return result;
            // The status is not tested here: reals_record looks at the source's error state before
            // it writes. An empty list is accepted and gives a parameter record without values.
            const std::span<const double> floats = source->reals(W_ARR_FLOAT);
            const auto n = static_cast<int32_t>(floats.size());
            return reals_record(
                label, n, "WLZFLT",
                [&](double* v) {
                    std::copy(floats.begin(), floats.end(), v);
                    return true;
                },
                [&](const double* v, int32_t* lpr, int32_t* st) { vwrlpr(&n, v, lpr, st); });
        });
}

int32_t wlzlis(int32_t* label) {
    return rt::guard_label(
        "WLZLIS", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZLIS");
            if (has_error(*label))
                return fail(label, read_failed, "WLZLIS");
            if (wdntypc(*label) != KTDLIS)
                return fail(label, not_accepted, "WLZLIS");
            bool failed = false;
            // The component type has not been read at this point, so the three kinds of list that
            // this function can write are tried in turn.
            if (int32_t found = list_lookup(*label, {pile::LPT, pile::LCB, pile::LCA}, &failed))
                return found;
            if (failed)
                return fail(label, internal, "WLZLIS");
            const int32_t source = *label;
            std::vector<int32_t> elements;
            // The elements are converted before the component type is looked at, so the list's
            // records follow those of its elements, and a type refused below has had its elements
            // converted already.
            if (!list_elements(source, &elements))
                return fail(label, internal, "WLZLIS");
            int32_t element_type = 0;
            if (!read_attr(source, W_TYP_COMPON, &element_type))
                return fail(label, read_failed, "WLZLIS");
            // The declared component type alone decides the kind of list; the elements themselves
            // are not compared with it.
            const int32_t kind = element_type == KTDXYZ   ? pile::LPT
                                 : element_type == KTDOCV ? pile::LCB
                                 : element_type == KTDOPA ? pile::LCA
                                                          : 0;
            if (kind == 0)
                return fail(label, not_accepted, "WLZLIS");
            int32_t list = 0;
            if (pile::write_label_list(kind, elements, &list) != 0)
                return fail(label, write_failed, "WLZLIS");
            return save(label, list, 1) ? list : 0;
        });
}

int32_t wlzrmu(int32_t* label) {
    return rt::guard_label(
        "WLZRMU", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZRMU");
            if (has_error(*label))
                return fail(label, read_failed, "WLZRMU");
            if (!is_one_of(wdntypc(*label), {KTDLIS, KTDCLL, KTDRMU}))
                return fail(label, not_accepted, "WLZRMU");
            bool failed = false;
            // The general list is tried first, then the typed ones. A list that wlzlis has already
            // converted is thus answered with that record, and no second list is written for the
            // same elements.
            if (int32_t found =
                    list_lookup(*label, {pile::LST, pile::LPT, pile::LCB, pile::LCA}, &failed))
                return found;
            if (failed)
                return fail(label, internal, "WLZRMU");
            std::vector<int32_t> elements;
            if (!list_elements(*label, &elements))
                return fail(label, internal, "WLZRMU");
            int32_t list = 0;
            // Whatever the elements are, a new record made here is a general list, so collections
            // of mixed types are accepted provided wlzone can convert each element.
            if (pile::write_label_list(pile::LST, elements, &list) != 0)
                return fail(label, write_failed, "WLZRMU");
            return save(label, list, 1) ? list : 0;
        });
}

int32_t wlzxyz(int32_t* label, const int32_t* mode) {
    return rt::guard_label(
        "WLZXYZ", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZXYZ");
            const int32_t memo = memo_mode(*mode);
            int32_t result = 0;
            bool pending = false;
            QrkObject* object = nullptr;
            if (!start(label, {KTDXYZ}, memo, pile::PNT, "WLZXYZ", &result, &pending, &object))
                return result;
            if (pending)
                return complete(label, *object, pile::PNT, true, "WLZXYZ");
            int32_t equation = 0, number = 0;
            if (!read_attr(*object, W_PTR_HERDAT, &equation) ||
                !read_attr(*object, W_ARR_APLNUM, &number))
                return fail(label, read_failed, "WLZXYZ");
            // The equation goes through its own converter and memo entry, so two points that refer
            // to one equation share a single equation record.
            const int32_t ept = convert(equation, wlzeq0);
            if (ept == 0)
                return fail(label, internal, "WLZXYZ");
            int32_t pnt = 0, st = 0;
            vwrpnt(&ept, &pnt, &st);
            if (st != 0 || (number != 0 && pile::write_int(pnt, "APL_NUMEN", number) != 0))
                return fail(label, write_failed, "WLZXYZ");
            // The point is usable without its images and is saved as such; complete() adds them
            // when a complete conversion asks for the same point.
            if (memo == 2)
                return save(label, pnt, 2) ? pnt : 0;
            if (int32_t code = convert_images(*object, pnt, true); code != 0)
                return fail(label, code, "WLZXYZ");
            return save(label, pnt, 1) ? pnt : 0;
        });
}

int32_t wlzpim(int32_t* image, int32_t* support, const int32_t* element) {
    return rt::guard_label(
        "WLZPIM", internal, [&] { return refuse(image); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(image, internal, "WLZPIM");
            // The equation is converted on a copy, so that a failure inside wlzequ is replaced by
            // this function's own error in *image. Failures concerning the support are put in
            // *image as well, and *support is not changed.
            int32_t image_variable = *image;
            const int32_t equation = wlzequ(&image_variable, element);
            if (equation <= 0 || has_error(image_variable))
                return fail(image, internal, "WLZPIM");
            int32_t hnl = 0;
            // A hierarchy gives its node directly, with its levels. Any other support is a plain
            // object that has to be converted and then wrapped in a node.
            if (wdntypc(*support) == KTDHPR) {
                hnl = convert(*support, wlzhpr);
                if (hnl == 0)
                    return fail(image, write_failed, "WLZPIM");
            } else {
                if (!is_one_of(wdntypc(*support), {KTCEDG, KTDOCV, KTCFAC, KTDOPA}))
                    return fail(image, not_accepted, "WLZPIM");
                const int32_t record = convert(*support, convert_any);
                if (record == 0)
                    return fail(image, internal, "WLZPIM");
                // A plain support gets a node with no levels and so a null array of levels. The
                // image record can then refer to a node in both cases.
                const int32_t none = 0;
                int32_t st = 0;
                vwrhnl(&record, &none, nullptr, &hnl, &st);
                if (st != 0)
                    return fail(image, write_failed, "WLZPIM");
            }
            int32_t img = 0, st = 0;
            // The node and the equation are both finished by now, as the image record is made from
            // their two labels. It is not saved in the memo here; the caller puts it in the image
            // list.
            vwrimg(&hnl, &equation, &img, &st);
            return st == 0 ? img : fail(image, write_failed, "WLZPIM");
        });
}

int32_t wlzhpr(int32_t* label) {
    return rt::guard_label(
        "WLZHPR", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            if (nest.too_deep())
                return fail(label, internal, "WLZHPR");
            int32_t result = 0;
            if (!start(label, {KTDHPR}, 1, pile::HNL, "WLZHPR", &result))
                return result;
            const int32_t source = *label;
            // Place 0 is kept free for a level that may be put in front, so the array has 8 places
            // for the 7 levels that the database can give, and reading starts at place 1.
            std::array<int32_t, max_levels + 1> ranks{};
            int32_t root = 0, count = 0;
            const int32_t capacity = max_levels;
            wdrhpr(&source, &root, &count, ranks.data() + 1, &capacity);
            // The count is checked against the capacity before it is used, which also keeps the
            // increment below within the array.
            if (has_error(source) || count < 0 || count > max_levels)
                return fail(label, read_failed, "WLZHPR");
            const int32_t record = convert(root, wlztop);
            if (record == 0)
                return fail(label, internal, "WLZHPR");
            // The pile holds a shell's faces in its one envelope: that level comes first.
            const int32_t* levels = ranks.data() + 1;
            // For a shell with the single rank 3, the levels become 1, 3 and the count 2. A full
            // set of 7 becomes 8 and just fits. A hierarchy without levels designates the shell
            // itself, so nothing is put in front.
            if (wdntypc(root) == KTCSHL && count >= 1) {
                ranks[0] = 1;
                levels = ranks.data();
                ++count;
            }
            int32_t hnl = 0, st = 0;
            vwrhnl(&record, &count, levels, &hnl, &st);
            if (st != 0)
                return fail(label, write_failed, "WLZHPR");
            return save(label, hnl, 1) ? hnl : 0;
        });
}

int32_t wlzedg(int32_t* label) {
    return rt::guard_label(
        "WLZEDG", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(label, {KTCEDG}, 1, pile::ARE, "WLZEDG", &result))
                return result;
            const int32_t source = *label;
            int32_t warping = 0, adjacency = 0, equation = 0;
            double range[2] = {0.0, 0.0};
            wdredg(&source, &warping, &adjacency, range, &equation);
            if (has_error(source))
                return fail(label, read_failed, "WLZEDG");
            const int32_t ecb = convert(equation, wlzeq1);
            if (ecb == 0)
                return fail(label, read_failed, "WLZEDG");
            // The code is a number of two digits, the warping giving the tens and the adjacency
            // the units. A null warping with G1 adjacency gives 12, and an unset warping on a free
            // edge gives 23.
            int32_t code = 0;
            if (warping == W_CST_NULL)
                code = 10;
            else if (warping == W_CST_FULL || warping == -1)
                code = 20;
            else
                return fail(label, internal, "WLZEDG");
            // G1 and G2 share the digit 2. An unset adjacency is refused, although an unset
            // warping is accepted as full.
            if (adjacency == W_CST_G0)
                code += 1;
            else if (adjacency == W_CST_G1 || adjacency == W_CST_G2)
                code += 2;
            else if (adjacency == W_CST_FREE)
                code += 3;
            else
                return fail(label, internal, "WLZEDG");
            int32_t are = 0;
            vlware(&code, &ecb, &range[0], &range[1], &are);
            if (are <= 0)
                return fail(label, write_failed, "WLZEDG");
            return save(label, are, 1) ? are : 0;
        });
}

// Converts a side of a boundary into three values and writes no record for the side itself, so
// there is nothing to save: its edge and equation have memo entries of their own. The three
// outputs are set on success only. The result is the edge's record, or the error label after a
// failure.
int32_t wlzsar(int32_t* side, int32_t* sense, int32_t* edge, int32_t* equation) {
    return rt::guard_label(
        "WLZSAR", internal, [&] { return refuse(side), *side; },
        [&]() -> int32_t {
            if (has_error(*side))
                return fail(side, read_failed, "WLZSAR"), *side;
            if (wdntypc(*side) != KTCSAR)
                return fail(side, not_accepted, "WLZSAR"), *side;
            const int32_t source = *side;
            int32_t db_edge = 0, db_equation = 0, orientation = 0;
            wdrsar(&source, &db_edge, &db_equation, &orientation);
            if (has_error(source))
                return fail(side, read_failed, "WLZSAR"), *side;
            const int32_t are = convert(db_edge, wlzedg);
            // If the edge failed, the equation is not converted, and the 0 carries the failure
            // into the one test below.
            const int32_t ecb = are == 0 ? 0 : convert(db_equation, wlzeq1);
            int32_t s = 0;
            if (ecb == 0 || !orientation_code(orientation, &s))
                return fail(side, internal, "WLZSAR"), *side;
            *sense = s;
            *edge = are;
            *equation = ecb;
            return are;
        });
}

int32_t wlzbnd(int32_t* label) {
    return rt::guard_label(
        "WLZBND", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            int32_t result = 0;
            if (!start(label, {KTCBND}, 1, pile::FRN, "WLZBND", &result))
                return result;
            const int32_t source = *label;
            std::vector<int32_t> sides;
            if (!read_parts(source, &sides))
                return fail(label, read_failed, "WLZBND");
            // Each side takes three places: sense, edge record, equation record. The side with
            // index 2 fills places 6, 7 and 8.
            WorkArray<int32_t> elements(3 * count_of(sides));
            if (elements.status() != 0)
                return fail(label, internal, "WLZBND");
            for (std::size_t k = 0; k < sides.size(); ++k) {
                int32_t side = sides[k];
                // The result is ignored because a failure also shows as an error label in side, a
                // copy, so the list of sides is not altered.
                wlzsar(&side, &elements[3 * k], &elements[3 * k + 1], &elements[3 * k + 2]);
                if (has_error(side))
                    return fail(label, internal, "WLZBND");
            }
            const int32_t n = count_of(sides);
            int32_t frn = 0;
            vlwdom(&n, elements.data(), &frn);
            if (frn <= 0)
                return fail(label, write_failed, "WLZBND");
            return save(label, frn, 1) ? frn : 0;
        });
}

int32_t wlzfac(int32_t* label, const int32_t* level) {
    return rt::guard_label(
        "WLZFAC", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            // With level 1 the caller gets the local face on which envelopes and shells are built,
            // with level 2 the full record.
            const TopologyKind kind{"WLZFAC", KTCFAC, pile::FAC};
            int32_t result = 0;
            if (!topology_start(nest, label, level, kind, &result))
                return result;
            const int32_t source = *label;
            std::vector<int32_t> boundaries;
            int32_t orientation = 0, warping = -1, equation = 0, number = 0;
            if (!read_parts(source, &boundaries) ||
                !read_attr(source, W_COD_ORIENT, &orientation) ||
                !read_attr(source, W_COD_WARPIN, &warping) ||
                !read_attr(source, W_PTR_RELDAT, &equation) ||
                !topology_number(source, level, &number))
                return fail(label, read_failed, kind.name);
            // The codes are translated before the surface and the boundaries are converted, so an
            // unknown value adds no records.
            int32_t sense = 0, skew = 0;
            if (!orientation_code(orientation, &sense) ||
                !warping_code(warping, Warped::face, &skew))
                return fail(label, internal, kind.name);
            const int32_t eca = convert(equation, wlzeq2);
            if (eca == 0)
                return fail(label, internal, kind.name);
            std::vector<int32_t> frontiers(boundaries.size(), 0);
            // The surface equation is already in the pile, and the boundaries follow in database
            // order. One that fails ends the face, though those before it keep their records and
            // memo entries.
            for (std::size_t k = 0; k < boundaries.size(); ++k)
                if ((frontiers[k] = convert(boundaries[k], wlzbnd)) == 0)
                    return fail(label, internal, kind.name);
            const int32_t n = count_of(frontiers);
            int32_t local = 0;
            vlwfac(&skew, &sense, &eca, &n, frontiers.data(), &local);
            return topology_finish(label, level, kind, local, number, vwrfac);
        });
}

int32_t wlzenv(int32_t* label, const int32_t* level) {
    return rt::guard_label(
        "WLZENV", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            const TopologyKind kind{"WLZENV", KTCENV, pile::ENV};
            int32_t result = 0;
            if (!topology_start(nest, label, level, kind, &result))
                return result;
            Assembly faces;
            // The plain 0 is enough here, because read_assembly has already reported the failure
            // and put the error label in the caller's variable.
            if (!read_assembly(label, level, kind, wlzfac, std::nullopt, &faces))
                return 0;
            const int32_t n = count_of(faces.locals);
            int32_t local = 0;
            vlwenv(&n, faces.locals.data(), &local);
            return topology_finish(label, level, kind, local, faces.number, vwrenv);
        });
}

int32_t wlzshl(int32_t* label, const int32_t* level) {
    return rt::guard_label(
        "WLZSHL", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            const TopologyKind kind{"WLZSHL", KTCSHL, pile::EVL};
            int32_t result = 0;
            if (!topology_start(nest, label, level, kind, &result))
                return result;
            Assembly faces;
            if (!read_assembly(label, level, kind, wlzfac, Warped::shell, &faces))
                return 0;
            // The database shell holds its faces directly, while the pile's volume record is made
            // of envelopes. The faces are therefore put into one envelope, and the volume is
            // written on that one. This is the added level that wlzhpr puts in front for a shell
            // root.
            const int32_t n = count_of(faces.locals), one = 1;
            int32_t envelope = 0, local = 0;
            vlwenv(&n, faces.locals.data(), &envelope);
            // Tested here because topology_finish sees the volume alone and could not tell that
            // its envelope was missing.
            if (envelope <= 0)
                return fail(label, write_failed, kind.name);
            vlwvol(&faces.code, &one, &envelope, &local);
            return topology_finish(label, level, kind, local, faces.number, vwrevl);
        });
}

int32_t wlzsol(int32_t* label, const int32_t* level) {
    return rt::guard_label(
        "WLZSOL", internal, [&] { return refuse(label); },
        [&]() -> int32_t {
            const pile::ConversionDepth nest;
            const TopologyKind kind{"WLZSOL", KTCSOL, pile::EVL};
            int32_t result = 0;
            if (!topology_start(nest, label, level, kind, &result))
                return result;
            Assembly envelopes;
            // The envelopes are converted at level 1 and ask for their faces at level 1 in turn,
            // so the solid is built on local records all the way down.
            if (!read_assembly(label, level, kind, wlzenv, Warped::solid, &envelopes))
                return 0;
            const int32_t n = count_of(envelopes.locals);
            int32_t local = 0;
            // The same writer serves shells, with codes 10 higher: a null warping is 1 for a solid
            // and 11 for a shell, which keeps the two apart although both end as pile::EVL.
            vlwvol(&envelopes.code, &n, envelopes.locals.data(), &local);
            return topology_finish(label, level, kind, local, envelopes.number, vwrevl);
        });
}
}
