// Typed record writers and the in-place updaters.
#include "pile/writers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

// A chain of image lists is one record long; a longer one loops.
constexpr int max_hops = 64;

// 0 when every label is >= 1 and, with a tag given, carries that tag; 1 for a bad label, 2 when a
// tag cannot be read.
int32_t check_labels(std::span<const int32_t> labels, std::string_view tag) {
    // Without a tag the pile is not read at all, so status 2 cannot arise on this path. An empty
    // list passes with or without a tag.
    if (tag.empty()) {
        for (const int32_t l : labels)
            if (l < 1)
                return 1;
        return 0;
    }
    // One reader serves the whole run of labels.
    BlockReader pile;
    // The first label that fails decides the status. With a tag given, a list of an unreadable
    // label followed by 0 gives 2, because the 0 is not reached.
    for (const int32_t l : labels) {
        if (l < 1)
            return 1;
        // A readable record of the tag passes without the reader; any other goes through it,
        // which reports the refusal.
        int32_t kind = 0, length = 0;
        if (record_header(pile, l, &kind, &length) && kind_tag(kind) == tag)
            continue;
        // vrdtyp is given room for exactly three characters and no terminator, which is why the
        // views below take their length from the array.
        std::array<char, 3> t{};
        int32_t status = 0;
        vrdtyp(&l, t.data(), &status, 3);
        // Status 2 means the tag could not be read; a tag that was read but differs from the
        // wanted one is a bad argument and gives 1 below.
        if (status != 0)
            return 2;
        if (std::string_view(t.data(), t.size()) != tag)
            return 1;
        // Reached when vrdtyp confirms the tag although the direct header read did not; the
        // remaining labels then start from a new reader instead of the one opened before the call.
        pile = BlockReader{};
    }
    return 0;
}

// Checks a label argument >= 1 of the given tag: 0, 1 or 2 as check_labels.
int32_t check_label(int32_t label, std::string_view tag) {
    // The span covers the by-value parameter, which outlives the call, so one label takes the same
    // path as a list of length 1.
    return check_labels(std::span(&label, 1), tag);
}

// A count of 0 or less gives an empty span and leaves the pointer unused. The test comes before
// the cast because -1 turned into std::size_t would be a huge length.
template <typename T> std::span<const T> items(const T* values, int32_t count) {
    return count > 0 ? std::span<const T>(values, static_cast<std::size_t>(count))
                     : std::span<const T>();
}

// Appends the record; the writer's status: 0, or 2 when appending or typing failed.
int32_t append(const RecordData& data, int32_t kind, int32_t* label) {
    // The label is assigned on success alone. Callers set it to 0 beforehand, so a failed append
    // leaves 0 there.
    const int32_t written = data.append(kind);
    if (written == 0)
        return 2;
    *label = written;
    return 0;
}

// append for an empty or a long record of only words or only reals, through RecordData (its
// placeholder byte, its size check).
template <typename T>
[[gnu::noinline]] int32_t append_gathered(std::span<const T> items, int32_t kind, int32_t* label) {
    // With an empty span nothing is put, the size stays 0, and RecordData::append then writes its
    // single placeholder byte.
    RecordData data;
    if constexpr (std::is_same_v<T, double>)
        data.reals(items);
    else
        data.words(items);
    return append(data, kind, label);
}

// append for a record of only words or only reals: a few of them go straight from the caller's
// data into the pile.
template <typename T> int32_t append_items(std::span<const T> items, int32_t kind, int32_t* label) {
    // The limit is in bytes, so it means 16 words or 8 reals: a list of 16 labels is written
    // directly, one of 17 is gathered first.
    constexpr std::size_t few = 64;
    // Empty spans must leave here too. They have no data to point at, and a direct write would
    // pass length 0 instead of the one placeholder byte.
    if (items.empty() || items.size_bytes() > few) [[unlikely]]
        return append_gathered(items, kind, label);
    // The narrowing cast cannot lose anything, as the length is between 4 and 64 bytes here.
    const int32_t written =
        append_with_kind(kind, static_cast<int32_t>(items.size_bytes()), items.data());
    if (written == 0)
        return 2;
    *label = written;
    return 0;
}

// Records of one fixed part and an array of labels (LPT, LCB, LCA).
int32_t write_labels(std::string_view name, int32_t kind, int32_t fixed_words,
                     std::span<const int32_t> fixed, int32_t count, const int32_t* labels,
                     std::string_view tag, int32_t* label) {
    *label = 0;
    // The sum is done in 64 bits, so a count near the int32_t maximum is refused instead of
    // wrapping. Three labels after seven fixed words give 4 * (3 + 7) = 40 bytes. This test must
    // precede the label check, which would otherwise walk a list whose length has not been
    // accepted.
    if (count < 0 || !record_fits(4 * (static_cast<int64_t>(count) + fixed_words)))
        return reported(name, 1);
    const auto list = items(labels, count);
    // Labels are checked before anything is appended, so a refused list leaves no record behind.
    if (int32_t st = check_labels(list, tag); st != 0)
        return reported(name, st);
    // With no fixed part the labels are already the whole record and need not be copied together
    // first.
    if (fixed.empty())
        return reported(name, append_items(list, kind, label));
    // The fixed words go first, which keeps them at the same place whatever the length of the
    // list. fixed_words must equal the size of fixed, because the size check above relies on it.
    return reported(name, append(RecordData().words(fixed).words(list), kind, label));
}

// Records holding only an array of reals (LPR, EPT, EVC).
int32_t write_reals(std::string_view name, int32_t kind, int32_t count, const double* values,
                    int32_t* label) {
    *label = 0;
    // The limit of 2^24 - 1 bytes allows 2097151 reals. The values themselves are not examined, so
    // NaN and infinities are stored as given.
    if (count < 0 || !record_fits(8 * static_cast<int64_t>(count)))
        return reported(name, 1);
    return reported(name, append_items(items(values, count), kind, label));
}

// Records of one label argument >= 1 (of the given tag when not empty) and a fixed layout.
int32_t write_on(std::string_view name, int32_t kind, int32_t on, std::string_view tag,
                 const RecordData& data, int32_t* label) {
    *label = 0;
    // The data was already built by the caller, but RecordData touches the pile in append alone,
    // so a refused label still writes nothing.
    if (int32_t st = check_label(on, tag); st != 0)
        return reported(name, st);
    return reported(name, append(data, kind, label));
}

// Overwrites one attribute: reads the record's header for its kind, asks the layout where that
// kind keeps the attribute, and writes there. When an image key is stored behind a link, it moves
// to the linked record and repeats. width is 4 for an integer or 8 for a real, and value must
// point to that many bytes.
int32_t update(int32_t label, int32_t number, const void* value, int32_t width) {
    if (label < 1)
        return 1;
    // attribute_number gives 0 for an invalid key. The label is tested first, so a bad label with
    // a bad key reports 1.
    if (number == 0)
        return 3;
    // Keys name their numbers one to one, so the image keys are recognised by number.
    constexpr int32_t first_image = attribute_number("IDEN_IMA1");
    constexpr int32_t second_image = attribute_number("IDEN_IMA2");
    // The width test keeps real updates from following a link: an image key that is indirect in
    // the record gives them status 4.
    const bool image = width == 4 && (number == first_image || number == second_image);
    int32_t current = label;
    // The bound ends a chain that loops back on itself, which would otherwise keep this going for
    // ever.
    for (int hop = 0; hop < max_hops; ++hop) {
        int32_t kind = 0, length = 0;
        if (!record_header(BlockReader{}, current, &kind, &length))
            return 2;
        // Tested before the layout is consulted, so a local topology record gives 5 whatever the
        // key. It applies to a record reached through a link as well.
        if (kind >= ARE && kind <= EVL_LOCAL)
            return 5;
        if (kind < 1 || kind > kind_count)
            return 3;
        // The lookup is repeated at each hop because the same key sits at another place, or is
        // absent, in a record of another kind.
        const LayoutEntry e = layout(kind, number);
        // The word at the attribute's position is the label of the next record. It replaces
        // current, and the same key is then looked up there.
        if (image && e.value_kind == indirect) {
            if (!read_word(current + e.offset - 1, &current))
                return 2;
            continue;
        }
        // Anything not held in the record itself is refused, including a link met with a key that
        // is not an image key.
        if (e.value_kind != stored)
            return 4;
        // A record shorter than its kind's layout cannot take the value.
        if (e.offset < 5 || e.offset + width - 1 > length + 4)
            return 2;
        // The two widths copy without a library call.
        const int32_t at = current + e.offset - 1;
        // Offsets count from 1 and include the four header bytes, hence the - 1 in the address.
        // The test above keeps the whole value inside the record: with 16 data bytes, the last
        // offset for a 4-byte value is 17, as 17 + 3 = 20 = 16 + 4.
        if (width == 4) {
            int32_t word = 0;
            std::memcpy(&word, value, 4);
            return write_word(at, word) ? 0 : 2;
        }
        // A width other than 4 is taken as 8, so a new caller with another width would need its
        // own branch.
        double real = 0.0;
        std::memcpy(&real, value, 8);
        return write_real(at, real) ? 0 : 2;
    }
    // Reached after max_hops links without finding a stored value; it counts as a record on the
    // way that cannot be read.
    return 2;
}

// The fixed words of an LCB, before its count.
std::array<int32_t, 7> curve_list_fixed(const CurveListCodes& c) {
    // Default codes give {0, 0, 0, 0, -2, 0, 0}. The seven words must match the fixed_words value
    // of 7 passed to write_labels for this kind.
    return {c.number, 0, c.closure, c.order, c.continuity, 0, 0};
}

// A point or oriented curve record (its words, given its image list) made on the record at on, its
// image list holding image (0 for none) written first: status 1 when on is below 1, 2 when the list
// or the record cannot be written.
template <typename Data>
int32_t write_imaged(std::string_view name, int32_t on, int32_t image, int32_t kind, int32_t* label,
                     Data data) {
    // 2 is both the starting value and the one handed to the guard, so an exception stopped inside
    // the writer ends as status 2.
    int32_t status = 2;
    rt::guard_status(name, &status, 2, [&] {
        *label = 0;
        // Tested before the image list is written, so a bad argument adds nothing to the pile.
        if (on < 1) {
            status = reported(name, 1);
            return;
        }
        int32_t lim = 0;
        const std::array<int32_t, 1> images{image};
        // The list has to exist first, because the record stores its label. A failure here is
        // reported twice, under VWRLIM by write_image_list and then under the caller's name.
        if (write_image_list(images, &lim) > 0 || lim == 0) {
            status = reported(name, 2);
            return;
        }
        const auto words = data(lim);
        // The span type is spelled out because T cannot be deduced from a std::array. The four or
        // six words make 16 or 24 bytes, which append_items writes directly.
        status = reported(name, append_items(std::span<const int32_t>(words), kind, label));
    });
    return status;
}

} // namespace

// Equal limits are accepted. The warping and length values are stored without a check, and the
// equation's tag is not read.
int32_t write_limited_curve(int32_t equation, double lower, double upper, int32_t warping,
                            double length, int32_t* label) {
    int32_t status = 2;
    rt::guard_status("VWRCBL", &status, 2, [&] {
        *label = 0;
        // Written so that NaN limits are refused too.
        if (equation < 1 || !(lower <= upper)) {
            status = reported("VWRCBL", 1);
            return;
        }
        // Fields are packed without padding: 4 + 4 + 8 + 8 + 8 + 4 = 36 bytes. The order of the
        // calls is the record's layout, so moving one moves the attribute.
        const auto data =
            RecordData().word(equation).word(warping).real(length).real(lower).real(upper).word(0);
        status = reported("VWRCBL", append(data, CBL, label));
    });
    return status;
}

// The image goes into the new list unchecked; 0 leaves the list without an image.
int32_t write_point(int32_t equation, int32_t image, int32_t* label) {
    return write_imaged("VWRPNT", equation, image, PNT, label, [&](int32_t lim) {
        return std::array<int32_t, 4>{0, equation, lim, 1};
    });
}

// The orientation is stored as given, with no test that it is +1 or -1.
int32_t write_oriented_curve(int32_t curve, int32_t number, int32_t orientation, int32_t* label,
                             int32_t image) {
    return write_imaged("VWRCRB", curve, image, CRB, label, [&](int32_t lim) {
        return std::array<int32_t, 6>{number, curve, 0, lim, 1, orientation};
    });
}

int32_t write_curve_list(std::span<const int32_t> curves, const CurveListCodes& codes,
                         int32_t* label) {
    int32_t status = 2;
    // The guard matters for long lists: 7 fixed words and 25 labels fill RecordData's 128 inline
    // bytes exactly (28 + 100), and a 26th label makes it allocate.
    rt::guard_status("VWRLCB", &status, 2, [&] {
        status = write_labels("VWRLCB", LCB, 7, curve_list_fixed(codes),
                              static_cast<int32_t>(curves.size()), curves.data(), "CRB", label);
    });
    return status;
}

int32_t write_curve_set(int32_t parameters, int32_t curves, int32_t parametrisation,
                        int32_t repartition, int32_t* label) {
    int32_t status = 2;
    rt::guard_status("VWRSCR", &status, 2, [&] {
        *label = 0;
        // The parameter list is checked first and the curve list only if that passed, so one
        // status is reported for the first argument that fails.
        int32_t st = check_label(parameters, "LPR");
        if (st == 0)
            st = check_label(curves, "LCB");
        if (st != 0) {
            status = reported("VWRSCR", st);
            return;
        }
        const auto data =
            RecordData().word(parameters).word(curves).word(parametrisation).word(repartition);
        status = reported("VWRSCR", append(data, SCR, label));
    });
    return status;
}

// Moves a record that has outgrown the inline room to the heap. With 28 bytes held and 104
// arriving, the 28 are copied over, the 104 follow, and size_ becomes 132. As that exceeds 128,
// each later put comes here too.
void RecordData::spill(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::byte*>(data);
    // An empty spill_ marks the first spill. Without this copy the fields put so far would be
    // lost, since append reads from spill_ alone once it holds something.
    if (spill_.empty())
        spill_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
    spill_.insert(spill_.end(), p, p + n);
    size_ += n;
}

int32_t read_tag(int32_t label, std::string* tag) {
    // A record of a kind in the table gives its tag at once; vrdtyp reports the others.
    int32_t word = 0;
    // The kind is the top byte of the header word: 0x05000010 >> 24 is 5. The shift is signed, so
    // a word with its top bit set gives a negative number and fails the first range test.
    if (record_view().header_word(label, &word) && (word >> 24) >= 1 &&
        (word >> 24) <= kind_count) {
        tag->assign(kind_tag(word >> 24));
        return 0;
    }
    std::array<char, 3> t{};
    int32_t status = 0;
    vrdtyp(&label, t.data(), &status, 3);
    // The tag is assigned on failure as well, so the caller's string does not keep an earlier
    // value.
    tag->assign(status == 0 ? std::string_view(t.data(), t.size()) : std::string_view());
    return status;
}

int32_t write_image_list(std::span<const int32_t> images, int32_t* label) {
    *label = 0;
    if (!record_fits(4 * static_cast<int64_t>(images.size())))
        return reported("VWRLIM", 1);
    // IDEN_IMA1 and IDEN_IMA2 are always present: missing images are 0.
    if (images.size() < 2) {
        // One image 7 becomes {7, 0} and an empty list becomes {0, 0}, so a list record has at
        // least 8 data bytes and does not use the placeholder byte.
        std::array<int32_t, 2> first{0, 0};
        std::copy(images.begin(), images.end(), first.begin());
        return reported("VWRLIM", append_items(std::span<const int32_t>(first), LIM, label));
    }
    // The images are not checked here; zero or negative values are stored as given.
    return reported("VWRLIM", append_items(images, LIM, label));
}

int32_t write_equation(std::span<const double> values, int32_t* label) {
    return write_reals("VWREPT", EPT, static_cast<int32_t>(values.size()), values.data(), label);
}

int32_t write_hierarchy(int32_t root, std::span<const int32_t> ranks, int32_t* label) {
    *label = 0;
    // The extra 4 bytes are the root, which shares the record with the ranks. All ranks are tested
    // before anything is appended.
    if (root < 1 || !record_fits(4 + 4 * static_cast<int64_t>(ranks.size())) ||
        std::any_of(ranks.begin(), ranks.end(), [](int32_t r) { return r < 1; }))
        return reported("VWRHNL", 1);
    // A hierarchy without ranks is a record of one word, the root.
    if (ranks.empty())
        return reported("VWRHNL", append_items(std::span<const int32_t>(&root, 1), HNL, label));
    // A root and a few ranks are gathered on the stack, in the record's order.
    constexpr std::size_t few = 15;
    // 15 ranks and the root make 16 words, or 64 bytes, the most append_items writes directly. A
    // larger value here would still give the same record, but through the gathered path.
    if (ranks.size() <= few) {
        // The root takes the first place and the rest start at 0; the span below covers the filled
        // words alone.
        std::array<int32_t, few + 1> words{root};
        std::copy(ranks.begin(), ranks.end(), words.begin() + 1);
        return reported(
            "VWRHNL",
            append_items(std::span<const int32_t>(words.data(), ranks.size() + 1), HNL, label));
    }
    return reported("VWRHNL", append(RecordData().word(root).words(ranks), HNL, label));
}

int32_t write_image(int32_t hierarchy, int32_t equation, int32_t* label) {
    *label = 0;
    // An equation of 0 is accepted, while the hierarchy must be a label.
    if (hierarchy < 1 || equation < 0)
        return reported("VWRIMG", 1);
    // The record holds the equation first, the reverse of the argument order.
    const std::array<int32_t, 2> words{equation, hierarchy};
    return reported("VWRIMG", append_items(std::span<const int32_t>(words), IMG, label));
}

// The empty tag means labels of any kind are accepted, and an empty list is written with the
// placeholder byte.
int32_t write_list(std::span<const int32_t> labels, int32_t* label) {
    return write_labels("VWRLST", LST, 0, {}, static_cast<int32_t>(labels.size()), labels.data(),
                        "", label);
}

int32_t write_int(int32_t label, std::string_view key, int32_t value) {
    return write_int_number(label, attribute_number(key), value);
}

// Text keys, literal keys and vwrint all end here, so their failures are reported under the one
// name VWRINT.
int32_t write_int_number(int32_t label, int32_t number, int32_t value) {
    return reported("VWRINT", update(label, number, &value, 4));
}

// The width of 8 sends this to the real branch of update, and image links are not followed.
int32_t write_real(int32_t label, std::string_view key, double value) {
    return reported("VWRDBL", update(label, attribute_number(key), &value, 8));
}

int32_t write_label_list(int32_t kind, std::span<const int32_t> labels, int32_t* label) {
    const auto n = static_cast<int32_t>(labels.size());
    // Stays 1 for a kind without a case below; *label is then left as it was. The other kinds have
    // both values set by their writer.
    int32_t status = 1;
    switch (kind) {
    case LPT:
        vwrlpt(&n, labels.data(), label, &status);
        break;
    case LCB:
        vwrlcb(&n, labels.data(), label, &status);
        break;
    case LCA:
        vwrlca(&n, labels.data(), label, &status);
        break;
    case LST:
        vwrlst(&n, labels.data(), label, &status);
        break;
    case LIM:
        vwrlim(&n, labels.data(), label, &status);
        break;
    default:
        break;
    }
    return status;
}

} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

// No guard is needed here, nor in vwrcbl, vwrcrb and vwrscr, because the functions they call set
// up their own.
void vwrpnt(const int32_t* equation, int32_t* label, int32_t* status) {
    *status = qrk::pile::write_point(*equation, 0, label);
}

void vwrcbl(const int32_t* equation, const double* lower, const double* upper, int32_t* label,
            int32_t* status) {
    *status = write_limited_curve(*equation, *lower, *upper, 0, -1.0, label);
}

// Passes number 0 and orientation 1; the omitted image defaults to 0.
void vwrcrb(const int32_t* curve, int32_t* label, int32_t* status) {
    *status = write_oriented_curve(*curve, 0, 1, label);
}

void vwrcal(const int32_t* equation, const double* u_lower, const double* u_upper,
            const double* v_lower, const double* v_upper, int32_t* label, int32_t* status) {
    rt::guard_status("VWRCAL", status, 2, [&] {
        *label = 0;
        // Each pair uses the negated form, so a NaN in either direction is refused, as for a
        // limited curve.
        if (*equation < 1 || !(*u_lower <= *u_upper) || !(*v_lower <= *v_upper)) {
            *status = reported("VWRCAL", 1);
            return;
        }
        // Two words, five reals and a final word: 8 + 40 + 4 = 52 bytes, in the order the record
        // keeps them.
        const auto data = RecordData()
                              .word(*equation)
                              .word(0)
                              .real(-1.0)
                              .real(*u_lower)
                              .real(*u_upper)
                              .real(*v_lower)
                              .real(*v_upper)
                              .word(0);
        *status = reported("VWRCAL", append(data, CAL, label));
    });
}

// The empty tag means the patch is checked to be >= 1 but its kind is not read. The last word, 1,
// is the orientation.
void vwrcar(const int32_t* patch, int32_t* label, int32_t* status) {
    rt::guard_status("VWRCAR", status, 2, [&] {
        *status = write_on("VWRCAR", CAR, *patch, "",
                           RecordData().word(0).word(*patch).word(0).word(1), label);
    });
}

void vwrfac(const int32_t* local_face, int32_t* label, int32_t* status) {
    rt::guard_status("VWRFAC", status, 2, [&] {
        *status = write_on("VWRFAC", FAC, *local_face, "",
                           RecordData().word(0).word(*local_face).word(0).word(0), label);
    });
}

void vwrenv(const int32_t* local_envelope, int32_t* label, int32_t* status) {
    rt::guard_status("VWRENV", status, 2, [&] {
        *status = write_on("VWRENV", ENV, *local_envelope, "",
                           RecordData().word(0).word(*local_envelope).word(0).word(0), label);
    });
}

void vwrevl(const int32_t* local_volume, int32_t* label, int32_t* status) {
    // The guard and write_on must use the same name so that both kinds of failure are reported
    // alike. This record has five words, one more than those of vwrfac and vwrenv.
    rt::guard_status("VWRVOL", status, 2, [&] {
        *status = write_on("VWRVOL", EVL, *local_volume, "",
                           RecordData().word(0).word(*local_volume).word(0).word(0).word(0), label);
    });
}

void vwrlpt(const int32_t* count, const int32_t* points, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLPT", status, 2, [&] {
        // One zero word precedes the labels, so three points make 4 * (1 + 3) = 16 data bytes.
        const std::array<int32_t, 1> fixed{0};
        *status = write_labels("VWRLPT", LPT, 1, fixed, *count, points, "PNT", label);
    });
}

void vwrlcb(const int32_t* count, const int32_t* curves, int32_t* label, int32_t* status) {
    // Default codes are used, so this gives the same record as write_curve_list with an unchanged
    // CurveListCodes.
    rt::guard_status("VWRLCB", status, 2, [&] {
        *status =
            write_labels("VWRLCB", LCB, 7, curve_list_fixed({}), *count, curves, "CRB", label);
    });
}

void vwrlst(const int32_t* count, const int32_t* labels, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLST", status, 2, [&] {
        *status = write_labels("VWRLST", LST, 0, {}, *count, labels, "", label);
    });
}

void vwrlpr(const int32_t* count, const double* values, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLPR", status, 2,
                     [&] { *status = write_reals("VWRLPR", LPR, *count, values, label); });
}

void vwrept(const int32_t* count, const double* values, int32_t* label, int32_t* status) {
    rt::guard_status("VWREPT", status, 2,
                     [&] { *status = write_reals("VWREPT", EPT, *count, values, label); });
}

void vwrecb(const int32_t* dimension, const int32_t* count, const double* coefficients,
            int32_t* label, int32_t* status) {
    rt::guard_status("VWRECB", status, 2, [&] {
        *label = 0;
        // Both factors are 32-bit, so the 64-bit product cannot overflow even for values refused
        // just below. Dimension 3 with 4 coefficients gives 12 reals and 8 + 96 = 104 bytes.
        const int64_t reals = static_cast<int64_t>(*dimension) * *count;
        if (*dimension < 0 || *count < 0 || *count > max_coefficients ||
            !record_fits(8 + 8 * reals)) {
            *status = reported("VWRECB", 1);
            return;
        }
        // The cast of reals is exact: the size check has already held it to 2097150 at most.
        const auto data = RecordData()
                              .word(*dimension)
                              .word(*count)
                              .reals(items(coefficients, static_cast<int32_t>(reals)));
        *status = reported("VWRECB", append(data, ECB, label));
    });
}

void vwreca(const int32_t* dimension, const int32_t* count_u, const int32_t* count_v,
            const double* coefficients, int32_t* label, int32_t* status) {
    rt::guard_status("VWRECA", status, 2, [&] {
        *label = 0;
        const int64_t reals = static_cast<int64_t>(*dimension) * *count_u * *count_v;
        if (*dimension < 0 || *count_u < 0 || *count_v < 0 || *count_u > max_coefficients ||
            *count_v > max_coefficients || !record_fits(8 + 8 * reals)) {
            *status = reported("VWRECA", 1);
            return;
        }
        // The dimension sets the length but is not stored. For 3 by 4 by 5 there are 60 reals, and
        // 480 / 8 / (4 * 5) gives the 3 back.
        const auto data = RecordData().word(*count_u).word(*count_v).reals(
            items(coefficients, static_cast<int32_t>(reals)));
        *status = reported("VWRECA", append(data, ECA, label));
    });
}

void vwrhnl(const int32_t* root, const int32_t* count, const int32_t* ranks, int32_t* label,
            int32_t* status) {
    rt::guard_status("VWRHNL", status, 2, [&] {
        *label = 0;
        // Must be tested here: items turns a negative count into an empty span, and
        // write_hierarchy would then write a record of the root alone.
        if (*count < 0) {
            *status = reported("VWRHNL", 1);
            return;
        }
        *status = write_hierarchy(*root, items(ranks, *count), label);
    });
}

void vwrimg(const int32_t* hierarchy, const int32_t* equation, int32_t* label, int32_t* status) {
    // write_image has no guard of its own, so it is placed here.
    rt::guard_status("VWRIMG", status, 2,
                     [&] { *status = write_image(*hierarchy, *equation, label); });
}

void vwrscr(const int32_t* parameters, const int32_t* curves, int32_t* label, int32_t* status) {
    *status = write_curve_set(*parameters, *curves, 1, 0, label);
}

void vwrlca(const int32_t* count, const int32_t* patches, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLCA", status, 2, [&] {
        // Eight fixed words, with the continuity -2 in fifth place. The grid counts start at 0 and
        // are filled in by vwrsca.
        const std::array<int32_t, 8> fixed{0, 0, 0, 0, -2, 0, 0, 0};
        *status = write_labels("VWRLCA", LCA, 8, fixed, *count, patches, "CAR", label);
    });
}

void vwrsca(const int32_t* parameters_u, const int32_t* parameters_v, const int32_t* patches,
            int32_t* label, int32_t* status) {
    rt::guard_status("VWRSCA", status, 2, [&] {
        *label = 0;
        // The tags are checked in argument order and the first failure stops the rest, before
        // anything is written.
        int32_t st = check_label(*parameters_u, "LPR");
        if (st == 0)
            st = check_label(*parameters_v, "LPR");
        if (st == 0)
            st = check_label(*patches, "LCA");
        if (st != 0) {
            *status = reported("VWRSCA", st);
            return;
        }
        const auto data =
            RecordData().word(*parameters_u).word(*parameters_v).word(*patches).word(0).word(0);
        // The new label is held back here until the grid counts are set, so *label stays 0 if a
        // later step fails.
        int32_t sca = 0;
        st = append(data, SCA, &sca);
        int32_t nu = 0, nv = 0;
        // Both counts are read before either is written, so an unreadable count leaves the patch
        // list unchanged. Five parameters in U bound four patches, hence nu - 1. A failed
        // write_int is also reported under VWRINT.
        if (st == 0 && (read_int(*parameters_u, "NBR_PARAM", &nu) != 0 ||
                        read_int(*parameters_v, "NBR_PARAM", &nv) != 0 ||
                        write_int(*patches, "GRILLE__U", nu - 1) != 0 ||
                        write_int(*patches, "GRILLE__V", nv - 1) != 0))
            st = 2;
        if (st == 0)
            *label = sca;
        *status = reported("VWRSCA", st);
    });
}

void vwrlim(const int32_t* count, const int32_t* images, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLIM", status, 2, [&] {
        *label = 0;
        // As in vwrhnl, a negative count would otherwise pass as an empty list and give a record
        // of two zero images.
        if (*count < 0) {
            *status = reported("VWRLIM", 1);
            return;
        }
        *status = write_image_list(items(images, *count), label);
    });
}

void vwrevc(const int32_t* count, const double* values, int32_t* label, int32_t* status) {
    rt::guard_status("VWREVC", status, 2,
                     [&] { *status = write_reals("VWREVC", EVC, *count, values, label); });
}

void vwrvec(const int32_t* coordinates, int32_t* label, int32_t* status) {
    // The real follows the word directly, with no padding, for 12 data bytes. The coordinates
    // label is checked to be >= 1, but its kind is not read.
    rt::guard_status("VWRVEC", status, 2, [&] {
        *status = write_on("VWRVEC", VEC, *coordinates, "",
                           RecordData().word(*coordinates).real(-1.0), label);
    });
}

void vwrpln(const int32_t* point, const int32_t* vector, int32_t* label, int32_t* status) {
    rt::guard_status("VWRPLN", status, 2, [&] {
        *label = 0;
        // A plane may have no point (0) but needs a vector; neither label's kind is read.
        if (*point < 0 || *vector < 1) {
            *status = reported("VWRPLN", 1);
            return;
        }
        const auto data = RecordData().word(*point).word(*vector).word(0).word(0);
        *status = reported("VWRPLN", append(data, PLN, label));
    });
}

void vwrloi(const int32_t* trajectory, const int32_t* law_type, int32_t* label, int32_t* status) {
    rt::guard_status("VWRLOI", status, 2, [&] {
        *label = 0;
        // A trajectory of 0 is accepted, and the law type goes into the last word unchecked.
        if (*trajectory < 0) {
            *status = reported("VWRLOI", 1);
            return;
        }
        const auto data = RecordData().word(*trajectory).word(0).word(0).word(*law_type);
        *status = reported("VWRLOI", append(data, LOI, label));
    });
}

void vwrint(const int32_t* label, const char* key, const int32_t* value, int32_t* status,
            int key_len) {
    // The key arrives as characters with a separate length and is looked up at each call, unlike a
    // literal key passed to the write_int template.
    rt::guard_status("VWRINT", status, 2,
                     [&] { *status = write_int(*label, rt::arg_text(key, key_len), *value); });
}

void vwrdbl(const int32_t* label, const char* key, const double* value, int32_t* status,
            int key_len) {
    rt::guard_status("VWRDBL", status, 2,
                     [&] { *status = write_real(*label, rt::arg_text(key, key_len), *value); });
}
}
