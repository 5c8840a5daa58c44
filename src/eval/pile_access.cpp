// Reading helpers shared by the evaluation routines.
#include "eval/pile_access.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"

namespace qrk::eval {
namespace {

constexpr int32_t kind_ecb = 14;
constexpr int32_t kind_eca = 15;

// The equation record a label reaches, or 0 when there is none, with the bytes of its
// coefficient array (from its third data word to the record's end), which the reader copies whole.
// A non-zero known is the label's IDEN_EQUA, already read.
int32_t equation_record(const pile::BlockReader& pile, int32_t label, int32_t equation_kind,
                        std::size_t* bytes, int32_t known = 0) {
    int32_t kind = 0, length = 0, equation = label;
    // A label that is itself the wanted equation is used directly. Otherwise one IDEN_EQUA step is
    // followed, trying the known value, then the held attribute, then the general read.
    if (!pile::record_header(pile, label, &kind, &length) || kind != equation_kind) {
        equation = known;
        const bool found =
            known != 0 ||
            pile::read_held_int_with(pile, label, pile::attribute_number("IDEN_EQUA"), &equation) ||
            pile::read_int_with(pile, label, "IDEN_EQUA", &equation) == 0;
        // The record reached must have the wanted kind: a curve equation is refused where a patch
        // is asked for, and no second step is tried.
        if (!found || !pile::record_header(pile, equation, &kind, &length) || kind != equation_kind)
            return 0;
    }
    *bytes = length >= 8 ? static_cast<std::size_t>(length - 8) : 0;
    return equation;
}

// Widens before multiplying, so large counts do not overflow 32 bits. Arguments must not be
// negative, as they would become huge; callers test that first.
std::size_t product(int32_t a, int32_t b, int32_t c = 1) {
    return static_cast<std::size_t>(a) * static_cast<std::size_t>(b) * static_cast<std::size_t>(c);
}

} // namespace

int32_t read_tag(int32_t label, Tag& tag) {
    // A readable record of a kind in the table gives its tag at once; vrdtyp reports the others.
    int32_t word = 0;
    // The kind is the top byte of the header word. The lower bound rejects 0 and also negative
    // words, whose shifted value stays negative.
    if (pile::record_view().header_word(label, &word) && (word >> 24) >= 1 &&
        (word >> 24) <= pile::kind_count) {
        const std::string_view text = pile::kind_tag(word >> 24);
        // Blanks first, so a tag shorter than the field ends in spaces and not in old characters;
        // no terminator is written.
        std::fill(std::begin(tag.text), std::end(tag.text), ' ');
        text.copy(tag.text, std::size(tag.text));
        return 0;
    }
    int32_t status = 0;
    vrdtyp(&label, tag.text, &status, 3);
    return status;
}

// On too_large, d and n are still set, telling the caller what size the block has. copied, when
// given, receives the byte length of the stored array, which may exceed what d * n needs.
BlockRead read_curve_block(int32_t label, std::span<double> area, int32_t& d, int32_t& n,
                           std::size_t* copied, int32_t known_equation) {
    const pile::BlockReader pile;
    std::size_t bytes = 0;
    const int32_t equation = equation_record(pile, label, kind_ecb, &bytes, known_equation);
    if (equation == 0)
        return BlockRead::read_failed;
    int32_t dim = 0, count = 0;
    // The reader copies the whole array: it must fit before anything is read into the area.
    if (bytes > area.size_bytes()) {
        if (pile::read_int_with(pile, equation, "DIM_ESPAC", &dim) != 0 ||
            pile::read_int_with(pile, equation, "NBR_COEFU", &count) != 0)
            return BlockRead::read_failed;
        d = dim;
        n = count;
        return BlockRead::too_large;
    }
    // The direct reader is given the area's size; the general one is not, and relies on the size
    // test above to stay within the area.
    const int32_t status =
        pile::read_own_curve_equation_with(pile, equation, area.size_bytes(), &dim, &count,
                                           area.data())
            ? 0
            : pile::read_curve_equation(pile, equation, &dim, &count, area.data());
    if (status != 0 || dim < 0 || count < 0)
        return BlockRead::read_failed;
    d = dim;
    n = count;
    if (copied != nullptr)
        *copied = bytes;
    // The record must hold all the coefficients its sizes announce. With 96 bytes, dimension 3 and
    // 4 coefficients need 12 reals and pass; 5 coefficients need 15 and fail.
    return product(dim, count) <= bytes / 8 ? BlockRead::ok : BlockRead::read_failed;
}

// Differs from the curve reader in that too_large leaves d, nu and nv untouched, and that a count
// of 0 either way is a failed read.
BlockRead read_patch_block(int32_t label, std::span<double> area, int32_t& d, int32_t& nu,
                           int32_t& nv) {
    std::size_t bytes = 0;
    const int32_t equation = equation_record(pile::BlockReader{}, label, kind_eca, &bytes);
    if (equation == 0)
        return BlockRead::read_failed;
    int32_t dim = 0, cu = 0, cv = 0, status = 0;
    // Must precede vrdeca, which receives no area size and could otherwise write past the end.
    if (bytes > area.size_bytes())
        return BlockRead::too_large;
    vrdeca(&equation, &dim, &cu, &cv, area.data(), &status);
    if (status != 0 || dim < 0 || cu < 1 || cv < 1)
        return BlockRead::read_failed;
    d = dim;
    nu = cu;
    nv = cv;
    return product(dim, cu, cv) <= bytes / 8 ? BlockRead::ok : BlockRead::read_failed;
}

// The block is read before the sizes are tested, so on false d, n and the area may already have
// changed.
bool read_space_curve(int32_t label, std::span<double> area, int32_t& d, int32_t& n) {
    return read_curve_block(label, area, d, n) == BlockRead::ok && d >= 1 &&
           d <= math::space_components && n >= 1 && n <= math::max_coefficients;
}

// nu and nv need no lower test here, because read_patch_block has already refused counts below 1.
bool read_space_patch(int32_t label, std::span<double> area, int32_t& d, int32_t& nu, int32_t& nv) {
    return read_patch_block(label, area, d, nu, nv) == BlockRead::ok && d >= 1 &&
           d <= math::space_components && nu <= math::max_coefficients &&
           nv <= math::max_coefficients;
}

// The end is tested first, so it wins where both ends are within tolerance: on [0, 1] with tol
// 0.6, t = 0.5 gives 2. Values outside the span take the flag of the nearer end.
int32_t flag_of(double t, double tol, double t0, double t1) {
    const double e = std::fabs(tol);
    if (t >= t1 - e)
        return 2;
    if (t <= t0 + e)
        return 1;
    return 0;
}

// The level is compared once and kept in on_, so the exit message matches the entry message even
// if the debug level changes in between.
LevelTrace::LevelTrace(std::string_view name, int32_t level) : name_(name), on_(nfndeb() >= level) {
    if (on_)
        genmsg(name_.data(), static_cast<int>(name_.size()));
}

// Runs on every way out of the scope, so early returns need no exit message of their own.
LevelTrace::~LevelTrace() {
    if (on_)
        gsomsg(name_.data(), static_cast<int>(name_.size()));
}

namespace {

// Each step tries a direct read and falls back to the general one, so a failed direct read is not
// an error by itself.
bool listed_constituent(const pile::BlockReader& pile, int32_t list, int32_t k,
                        ConstituentLimits& c) {
    // The orientation is usually the constituent's own word and its limits one label away.
    if (!pile::read_own_constituent_with(pile, list, k, &c.label) &&
        pile::read_constituents_with(pile, list, k, 1, &c.label) != 0)
        return false;
    // One call yields the limits, the orientation and the equation label, which read_curve_block
    // can take as known_equation. The fallback below asks only for limits and orientation.
    if (pile::read_held_limits_and_own_int_with(pile, c.label, pile::attribute_number("COD_ORIEN"),
                                                &c.a, &c.b, &c.orientation,
                                                pile::attribute_number("IDEN_EQUA"), &c.equation))
        return true;
    return pile::read_limits_with(pile, c.label, &c.a, &c.b) == 0 &&
           (pile::read_own_ints_with(pile, c.label, {pile::attribute_number("COD_ORIEN")},
                                     &c.orientation) ||
            pile::read_int_with(pile, c.label, "COD_ORIEN", &c.orientation) == 0);
}

} // namespace

// Goes from the curve to its constituent list through IDEN_ASSO, then reads entry k; false when
// either stage fails.
bool read_constituent_limits(int32_t curve, int32_t k, ConstituentLimits& c) {
    const pile::BlockReader pile;
    int32_t list = 0;
    return pile::read_int_with(pile, curve, "IDEN_ASSO", &list) == 0 &&
           listed_constituent(pile, list, k, c);
}

// For callers that already hold the list label, which saves the IDEN_ASSO read.
bool read_listed_constituent(int32_t list, int32_t k, ConstituentLimits& c) {
    return listed_constituent(pile::BlockReader{}, list, k, c);
}

// Written with the entry and exit traces, at debug level 2 or more.
void write_memo_emptied() {
    if (nfndeb() >= 2)
        swrdbg("ON DESTOCKE", 11);
}

// Any non-zero debug level is enough here, whereas the memo line above needs level 2.
void debug_text(std::string_view text) {
    if (nfndeb() != 0)
        swrdbg(text.data(), static_cast<int>(text.size()));
}

} // namespace qrk::eval
