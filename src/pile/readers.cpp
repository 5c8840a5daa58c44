// Typed attribute readers.
#include "pile/readers.h"

#include <array>
#include <cstring>

#include "pile/layout.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

// A chain of indirect labels is at most a few records long; a longer one loops.
constexpr int max_hops = 64;

struct Found {
    int32_t record = 0;
    int32_t kind = 0;
    int32_t length = 0;
    LayoutEntry entry{};
    // Whether the attribute asked for alongside took every hop the same way, and so ends in
    // the same record.
    bool together = false;

    // The same record seen for another attribute it holds itself.
    Found with(int32_t number) const { return {record, kind, length, layout(kind, number), true}; }
};

// Whether a second attribute leaves a record the way the first one does.
bool same_way(LayoutEntry first, LayoutEntry second) {
    if (first.value_kind == indirect)
        return second.value_kind == indirect && second.offset == first.offset;
    return second.value_kind != indirect;
}

// Follows the layout from label to the record that holds the attribute in a way other than
// through a label, telling for each non-zero of also whether its way is the same at every hop,
// and so ends in the same record. Returns 0, 2 (record not readable) or 4 (kind outside the
// table).
template <std::size_t N>
int32_t follow_all(const BlockReader& pile, int32_t label, int32_t number, Found* out,
                   const std::array<int32_t, N>& also, std::array<bool, N>* together) {
    for (std::size_t k = 0; k < N; ++k)
        (*together)[k] = also[k] != 0;
    int32_t current = label;
    for (int hop = 0; hop < max_hops; ++hop) {
        int32_t kind = 0, length = 0;
        if (!record_header(pile, current, &kind, &length)) {
            db::report("VRDTPS", 1);
            return 2;
        }
        if (kind < 1 || kind > kind_count) {
            db::report("VRDTAB", 1);
            return 4;
        }
        const LayoutEntry e = layout(kind, number);
        for (std::size_t k = 0; k < N; ++k)
            (*together)[k] = (*together)[k] && same_way(e, layout(kind, also[k]));
        if (e.value_kind != indirect) {
            // Field by field: a whole Found built on the stack and copied makes the processor
            // wait on its narrow stores for the wide load of the copy.
            out->record = current;
            out->kind = kind;
            out->length = length;
            out->entry = e;
            out->together = false;
            return 0;
        }
        if (!pile.read_word(current + e.offset - 1, &current))
            return 2;
    }
    return 2;
}

// follow_all for one attribute also (or none, 0), out->together telling of its way.
int32_t follow(const BlockReader& pile, int32_t label, int32_t number, Found* out,
               int32_t also = 0) {
    std::array<bool, 1> together{};
    const int32_t st =
        follow_all(pile, label, number, out, std::array<int32_t, 1>{also}, &together);
    if (st == 0)
        out->together = together[0];
    return st;
}

// The packed words of local edges and volumes.
int32_t decode_packed(int32_t kind, int32_t number, int32_t v) {
    constexpr int32_t left = attribute_number("COD_GAUCH"),
                      adjacency = attribute_number("COD_ADJAC"),
                      model = attribute_number("COD__BORD"),
                      dimension = attribute_number("DIM_PARAM");
    if (kind == ARE) {
        if (number == left)
            return v / 10;
        if (number == adjacency) {
            const int32_t r = v % 10;
            return r == 1 ? 0 : r == 2 ? 1 : r == 3 ? -1 : r;
        }
    } else if (kind == EVL_LOCAL) {
        if (number == left)
            return v % 10;
        if (number == model)
            return v / 10 - 1;
        if (number == dimension)
            return 3 - v / 10;
    }
    return v;
}

// Bytes of the record from 1-based position p to its end.
int32_t bytes_to_end(const Found& f, int32_t p) {
    return f.length - p + 5;
}

// The count attribute f reached: the elements from its offset to the record's end, of a width in
// words given by the offset's remainder by 4.
int32_t count_of(int32_t length, int32_t p) {
    const int32_t w = p % 4;
    return w == 0 ? 0 : (length + w - p) / (4 * w);
}

int32_t count_of(const Found& f) {
    return count_of(f.length, f.entry.offset);
}

// The usual ways, in line and without a report: the quick readers below read what the general
// ones read, in the same order, and give false (no output written) wherever the general ones take
// another way or fail; the caller then runs the general one, for its status and reports. A
// position read twice leaves the floor notes as once.

// A chain the quick readers follow is a few labels long; a longer one takes the general way.
constexpr int quick_hops = 4;

LayoutEntry entry_of(int32_t kind, int32_t number) {
    return layout_table[static_cast<std::size_t>(number - 1)][static_cast<std::size_t>(kind - 1)];
}

// follow for an attribute number of the table, and also (0 for none) when it leaves each record
// on the way as the first does, so that the same record holds both; every record on the way one
// of the view.
[[gnu::always_inline]] inline bool quick_follow(RecordView pile, int32_t label, int32_t number,
                                                int32_t also, Found* f) {
    int32_t current = label;
    for (int hop = 0; hop < quick_hops; ++hop) {
        int32_t word = 0;
        if (!pile.header_word(current, &word))
            return false;
        const int32_t kind = word >> 24;
        if (kind < 1 || kind > kind_count)
            return false;
        const int32_t length = word & length_mask;
        const LayoutEntry e = entry_of(kind, number);
        if (also != 0 && !same_way(e, entry_of(kind, also)))
            return false;
        if (e.value_kind != indirect) {
            f->record = current;
            f->kind = kind;
            f->length = length;
            f->entry = e;
            f->together = also != 0;
            return true;
        }
        if (e.offset < 1 || e.offset + 3 > length + 4)
            return false;
        current = pile.word(current + e.offset - 1);
    }
    return false;
}

// int_at for a stored word, a count, a constant or an array of a record quick_follow reached.
[[gnu::always_inline]] inline bool quick_int_at(RecordView pile, const Found& f, int32_t number,
                                                int32_t* value) {
    const int32_t p = f.entry.offset;
    switch (f.entry.value_kind) {
    case stored: {
        if (p < 5 || p + 3 > f.length + 4)
            return false;
        const int32_t v = pile.word(f.record + p - 1);
        *value = f.kind == ARE || f.kind == EVL_LOCAL ? decode_packed(f.kind, number, v) : v;
        return true;
    }
    case count:
        *value = count_of(f.length, p);
        return true;
    case constant:
        *value = p;
        return true;
    case array: {
        // The record's bytes from the array's start to its end, none when fewer than a word.
        const int32_t n = f.length - p + 5;
        if (p < 1)
            return false;
        if (n >= 4)
            pile.bytes(f.record + p - 1, n, value);
        return true;
    }
    default:
        return false;
    }
}

bool valid_number(int32_t number) {
    return number >= 1 && number <= attribute_count;
}

// The integer attribute number held by the record f reached for it, for the ways other than a
// stored word or a count.
[[gnu::noinline]] int32_t int_not_stored_at(const BlockReader& pile, const Found& f,
                                            int32_t* value) {
    const int32_t p = f.entry.offset;
    switch (f.entry.value_kind) {
    case constant:
        *value = p;
        return 0;
    case array: {
        const int32_t n = bytes_to_end(f, p);
        if (n >= 4 && !pile.read_bytes(f.record + p - 1, n, value))
            return 2;
        return 0;
    }
    case derived_dimension: {
        int32_t nu = 0, nv = 0;
        if (!pile.read_word(f.record + 4, &nu) || !pile.read_word(f.record + 8, &nv))
            return 2;
        // A patch equation without coefficients has no dimension.
        *value = nu > 0 && nv > 0 ? (f.length - 8) / (8 * nu * nv) : 0;
        return 0;
    }
    default:
        return 3;
    }
}

// The integer attribute number held by the record f reached for it. A stored word or a count,
// the usual ways, are read here, inlined into the caller.
[[gnu::always_inline]] inline int32_t int_at(const BlockReader& pile, const Found& f,
                                             int32_t number, int32_t* value) {
    if (f.entry.value_kind == count) {
        *value = count_of(f);
        return 0;
    }
    if (f.entry.value_kind != stored)
        return int_not_stored_at(pile, f, value);
    const int32_t p = f.entry.offset;
    int32_t v = 0;
    if (p < 5 || p + 3 > f.length + 4 || !pile.read_word(f.record + p - 1, &v))
        return 2;
    // Only local edges and volumes pack their words.
    *value = f.kind == ARE || f.kind == EVL_LOCAL ? decode_packed(f.kind, number, v) : v;
    return 0;
}

// The record of label that holds the attribute number (0 for an invalid key).
int32_t find_attribute(const BlockReader& pile, int32_t label, int32_t number, Found* f) {
    if (label < 1)
        return 1;
    if (!valid_number(number))
        return 4;
    return follow(pile, label, number, f);
}

[[gnu::noinline]] int32_t general_int_status(const BlockReader& pile, int32_t label, int32_t number,
                                             int32_t* value) {
    Found f;
    if (int32_t st = find_attribute(pile, label, number, &f); st != 0)
        return st;
    return int_at(pile, f, number, value);
}

[[gnu::always_inline]] inline bool quick_int(RecordView pile, int32_t label, int32_t number,
                                             int32_t* value) {
    Found f;
    return valid_number(number) && quick_follow(pile, label, number, 0, &f) &&
           quick_int_at(pile, f, number, value);
}

[[gnu::always_inline]] inline int32_t int_status(const BlockReader& pile, int32_t label,
                                                 int32_t number, int32_t* value) {
    if (quick_int(pile.records(), label, number, value)) [[likely]]
        return 0;
    return general_int_status(pile, label, number, value);
}

// The real attribute held by the record f reached for it, inlined into the caller.
[[gnu::always_inline]] inline int32_t real_at(const BlockReader& pile, const Found& f,
                                              double* value) {
    const int32_t p = f.entry.offset;
    switch (f.entry.value_kind) {
    case stored: {
        double v = 0.0;
        if (p < 5 || p + 7 > f.length + 4 || !pile.read_real(f.record + p - 1, &v))
            return 2;
        *value = v;
        return 0;
    }
    case constant:
        *value = static_cast<double>(p);
        return 0;
    case array: {
        const int32_t n = bytes_to_end(f, p);
        if (n >= 8 && !pile.read_bytes(f.record + p - 1, n, value))
            return 2;
        return 0;
    }
    default:
        return 3;
    }
}

// real_at for a stored real, a constant or an array of a record quick_follow reached.
[[gnu::always_inline]] inline bool quick_real_at(RecordView pile, const Found& f, double* value) {
    const int32_t p = f.entry.offset;
    if (f.entry.value_kind == stored) {
        if (p < 5 || p + 7 > f.length + 4)
            return false;
        *value = pile.real(f.record + p - 1);
        return true;
    }
    if (f.entry.value_kind == constant) {
        *value = static_cast<double>(p);
        return true;
    }
    if (f.entry.value_kind == array && p >= 1) {
        const int32_t n = f.length - p + 5;
        if (n >= 8)
            pile.bytes(f.record + p - 1, n, value);
        return true;
    }
    return false;
}

[[gnu::noinline]] int32_t general_real_status(const BlockReader& pile, int32_t label,
                                              int32_t number, double* value) {
    Found f;
    if (int32_t st = find_attribute(pile, label, number, &f); st != 0)
        return st;
    return real_at(pile, f, value);
}

[[gnu::always_inline]] inline bool quick_real(RecordView pile, int32_t label, int32_t number,
                                              double* value) {
    Found f;
    return valid_number(number) && quick_follow(pile, label, number, 0, &f) &&
           quick_real_at(pile, f, value);
}

int32_t real_status(const BlockReader& pile, int32_t label, int32_t number, double* value) {
    if (quick_real(pile.records(), label, number, value)) [[likely]]
        return 0;
    return general_real_status(pile, label, number, value);
}

// The dimension, count and coefficients of a curve equation, 1 when a read fails: the three
// reads in turn, with the record's header read once when the label holds them itself.
int32_t equation_status(const BlockReader& pile, int32_t label, int32_t* dimension, int32_t* count,
                        double* coefficients) {
    const int32_t dim = attribute_number("DIM_ESPAC"), nbr = attribute_number("NBR_COEFU"),
                  coeff = attribute_number("TBD_COEFF");
    Found f;
    if (label < 1 || follow(pile, label, dim, &f, nbr) != 0 || int_at(pile, f, dim, dimension) != 0)
        return 1;
    if (f.together ? int_at(pile, f.with(nbr), nbr, count) != 0
                   : int_status(pile, label, nbr, count) != 0)
        return 1;
    const bool held = f.record == label && layout(f.kind, coeff).value_kind != indirect;
    return (held ? real_at(pile, f.with(coeff), coefficients)
                 : real_status(pile, label, coeff, coefficients)) != 0
               ? 1
               : 0;
}

// The DIM_ESPAC coordinates of a point, 1 when a read fails or the coefficient array holds fewer:
// only that many are copied, so that a record other than a point (a curve's coefficient table)
// never writes past the caller's room for its dimension.
[[gnu::noinline]] int32_t general_point_status(const BlockReader& pile, int32_t label,
                                               int32_t* dimension, double* coordinates) {
    constexpr int32_t dim = attribute_number("DIM_ESPAC"), coeff = attribute_number("TBD_COEFF");
    Found f;
    int32_t d = 0;
    if (label < 1 || follow(pile, label, dim, &f, coeff) != 0 || int_at(pile, f, dim, &d) != 0 ||
        d < 0)
        return 1;
    Found c;
    if (f.together)
        c = f.with(coeff);
    else if (follow(pile, label, coeff, &c) != 0)
        return 1;
    if (c.entry.value_kind != array)
        return 1;
    const int32_t p = c.entry.offset;
    if (static_cast<int64_t>(8) * d > bytes_to_end(c, p))
        return 1;
    if (d > 0 && !pile.read_bytes(c.record + p - 1, 8 * d, coordinates))
        return 1;
    *dimension = d;
    return 0;
}

// The point's dimension and coordinates when they read quickly: 0 read; 1 not read; 2 the
// dimension (set) passes room, no coordinate copied.
[[gnu::always_inline]] inline int32_t quick_point_in(RecordView pile, int32_t label, int32_t room,
                                                     int32_t* dimension, double* coordinates) {
    constexpr int32_t dim = attribute_number("DIM_ESPAC"), coeff = attribute_number("TBD_COEFF");
    Found f;
    int32_t d = 0;
    if (!quick_follow(pile, label, dim, coeff, &f) || f.entry.value_kind == array ||
        !quick_int_at(pile, f, dim, &d) || d < 0)
        return 1;
    const LayoutEntry c = entry_of(f.kind, coeff);
    if (c.value_kind != array || c.offset < 1 ||
        static_cast<int64_t>(8) * d > f.length - c.offset + 5)
        return 1;
    *dimension = d;
    if (d > room)
        return 2;
    if (d > 0)
        pile.bytes(f.record + c.offset - 1, 8 * d, coordinates);
    return 0;
}

[[gnu::always_inline]] inline bool quick_point(RecordView pile, int32_t label, int32_t* dimension,
                                               double* coordinates) {
    int32_t d = 0;
    if (quick_point_in(pile, label, INT32_MAX, &d, coordinates) != 0)
        return false;
    *dimension = d;
    return true;
}

int32_t point_status(const BlockReader& pile, int32_t label, int32_t* dimension,
                     double* coordinates) {
    if (quick_point(pile.records(), label, dimension, coordinates)) [[likely]]
        return 0;
    return general_point_status(pile, label, dimension, coordinates);
}

// Shared by the range readers: the array attribute's record and start after the count check.
[[gnu::noinline]] int32_t general_range_status(const BlockReader& pile, int32_t label,
                                               int32_t first, int32_t count, int32_t count_number,
                                               int32_t array_number, int32_t width, void* out) {
    if (label < 1 || first < 1 || count < 1)
        return 1;
    // The count and the array usually sit in one record: its way is then followed once.
    Found counted;
    int32_t n = 0;
    if (follow(pile, label, count_number, &counted, array_number) != 0 ||
        int_at(pile, counted, count_number, &n) != 0)
        return 2;
    if (static_cast<int64_t>(first) + count - 1 > n)
        return 1;
    Found f;
    if (counted.together)
        f = counted.with(array_number);
    else if (follow(pile, label, array_number, &f) != 0)
        return 3;
    if (f.entry.value_kind != array)
        return 1;
    const int32_t p = f.entry.offset;
    auto* bytes = static_cast<unsigned char*>(out);
    if (f.kind == FRN) {
        // Elements of three words: the constituent label is the second one of each.
        for (int32_t k = 0; k < count; ++k)
            if (!pile.read_bytes(f.record + p - 1 + 12 * (first - 1 + k) + 4, 4, bytes + 4 * k))
                return 2;
        return 0;
    }
    const int32_t start = p + width * (first - 1);
    if (start + width * count - 1 > f.length + 4 ||
        !pile.read_bytes(f.record + start - 1, width * count, out))
        return 2;
    return 0;
}

// The count and the array in one record, not a frontier's, the usual case.
[[gnu::always_inline]] inline bool quick_range(RecordView pile, int32_t label, int32_t first,
                                               int32_t count, int32_t count_number,
                                               int32_t array_number, int32_t width, void* out) {
    Found f;
    int32_t n = 0;
    if (first < 1 || count < 1 || !quick_follow(pile, label, count_number, array_number, &f) ||
        f.kind == FRN || f.entry.value_kind == array || !quick_int_at(pile, f, count_number, &n) ||
        static_cast<int64_t>(first) + count - 1 > n)
        return false;
    const LayoutEntry a = entry_of(f.kind, array_number);
    const int32_t start = a.offset + width * (first - 1);
    if (a.value_kind != array || a.offset < 1 || start + width * count - 1 > f.length + 4)
        return false;
    pile.bytes(f.record + start - 1, width * count, out);
    return true;
}

// The readers' general ways with their reports, out of line: a quick read that did not take
// goes here with what it was given.
[[gnu::noinline]] int32_t reported_int(int32_t label, int32_t number, int32_t* value) {
    const int32_t st = general_int_status(BlockReader{}, label, number, value);
    db::report_failure("VRDINT", st);
    return st;
}

[[gnu::noinline]] int32_t reported_int_with(const BlockReader& pile, int32_t label, int32_t number,
                                            int32_t* value) {
    const int32_t st = general_int_status(pile, label, number, value);
    db::report_failure("VRDINT", st);
    return st;
}

[[gnu::noinline]] int32_t reported_real(int32_t label, int32_t number, double* value) {
    const int32_t st = general_real_status(BlockReader{}, label, number, value);
    db::report_failure("VRDDBL", st);
    return st;
}

constexpr int32_t constituent_count = attribute_number("NBR_CONST");
constexpr int32_t constituent_labels = attribute_number("TBI_CONST");

[[gnu::noinline]] int32_t reported_constituents(const BlockReader& pile, int32_t label,
                                                int32_t first, int32_t count, int32_t* labels) {
    const int32_t st = general_range_status(pile, label, first, count, constituent_count,
                                            constituent_labels, 4, labels);
    db::report_failure("VRDCNS", st);
    return st;
}

} // namespace

int32_t read_int(int32_t label, std::string_view key, int32_t* value) {
    return read_int_number(label, attribute_number(key), value);
}

int32_t read_int_with(const BlockReader& pile, int32_t label, std::string_view key,
                      int32_t* value) {
    return read_int_number_with(pile, label, attribute_number(key), value);
}

int32_t read_int_number(int32_t label, int32_t number, int32_t* value) {
    if (quick_int(record_view(), label, number, value)) [[likely]]
        return 0;
    return reported_int(label, number, value);
}

int32_t read_int_number_with(const BlockReader& pile, int32_t label, int32_t number,
                             int32_t* value) {
    if (quick_int(pile.records(), label, number, value)) [[likely]]
        return 0;
    return reported_int_with(pile, label, number, value);
}

int32_t read_real(int32_t label, std::string_view key, double* value) {
    return read_real_number(label, attribute_number(key), value);
}

int32_t read_real_number(int32_t label, int32_t number, double* value) {
    if (quick_real(record_view(), label, number, value)) [[likely]]
        return 0;
    return reported_real(label, number, value);
}

namespace {

// read_coordinates through the checked reads, which say what fails.
[[gnu::noinline]] int32_t read_coordinates_checked(int32_t label, int32_t room, int32_t* dimension,
                                                   double* coordinates) {
    const BlockReader pile;
    int32_t d = 0;
    int32_t st =
        int_status(pile, label, attribute_number("DIM_ESPAC"), &d) != 0 || d > room ? 1 : 0;
    if (st == 0)
        st = point_status(pile, label, dimension, coordinates);
    db::report_failure("VRDEPT", st);
    return st;
}

} // namespace

int32_t read_own_point(int32_t label, int32_t room, int32_t* dimension, double* coordinates) {
    int32_t d = 0;
    const int32_t st = quick_point_in(record_view(), label, room, &d, coordinates);
    if (st != 1)
        *dimension = d;
    return st;
}

int32_t read_coordinates(int32_t label, int32_t room, int32_t* dimension, double* coordinates) {
    int32_t d = 0;
    if (quick_point_in(record_view(), label, room, &d, coordinates) == 0) [[likely]] {
        *dimension = d;
        return 0;
    }
    return read_coordinates_checked(label, room, dimension, coordinates);
}

int32_t read_limits(int32_t label, double* lower, double* upper) {
    return read_limits_with(BlockReader{}, label, lower, upper);
}

int32_t read_limits_with(const BlockReader& pile, int32_t label, double* lower, double* upper) {
    constexpr int32_t first = attribute_number("DEB_PARAU"), last = attribute_number("FIN_PARAU");
    // Both limits usually sit in one record reached one way: that way is then followed once.
    Found f;
    if (quick_follow(pile.records(), label, first, last, &f) &&
        quick_real_at(pile.records(), f, lower) &&
        quick_real_at(pile.records(), f.with(last), upper)) [[likely]]
        return 0;
    int32_t st = label < 1 ? 1 : follow(pile, label, first, &f, last);
    if (st == 0)
        st = real_at(pile, f, lower);
    db::report_failure("VRDDBL", st);
    if (st != 0)
        return st;
    if (!f.together) {
        st = real_status(pile, label, last, upper);
        db::report_failure("VRDDBL", st);
        return st;
    }
    st = real_at(pile, f.with(last), upper);
    db::report_failure("VRDDBL", st);
    return st;
}

int32_t read_patch_limits(int32_t label, double* limits) {
    const BlockReader pile;
    static constexpr std::array<std::string_view, 4> keys{"DEB_PARAU", "FIN_PARAU", "DEB_PARAV",
                                                          "FIN_PARAV"};
    const std::array<int32_t, 3> others{attribute_number(keys[1]), attribute_number(keys[2]),
                                        attribute_number(keys[3])};
    // The four usually sit in one record reached one way: that way is then followed once.
    Found f;
    std::array<bool, 3> together{};
    int32_t st =
        label < 1 ? 1 : follow_all(pile, label, attribute_number(keys[0]), &f, others, &together);
    if (st == 0)
        st = real_at(pile, f, &limits[0]);
    db::report_failure("VRDDBL", st);
    for (std::size_t k = 0; st == 0 && k < others.size(); ++k) {
        st = together[k] ? real_at(pile, f.with(others[k]), &limits[k + 1])
                         : real_status(pile, label, others[k], &limits[k + 1]);
        db::report_failure("VRDDBL", st);
    }
    return st;
}

int32_t read_constituents(int32_t label, int32_t first, int32_t count, int32_t* labels) {
    if (quick_range(record_view(), label, first, count, constituent_count, constituent_labels, 4,
                    labels)) [[likely]]
        return 0;
    return reported_constituents(BlockReader{}, label, first, count, labels);
}

int32_t read_constituents_with(const BlockReader& pile, int32_t label, int32_t first, int32_t count,
                               int32_t* labels) {
    if (quick_range(pile.records(), label, first, count, constituent_count, constituent_labels, 4,
                    labels)) [[likely]]
        return 0;
    return reported_constituents(pile, label, first, count, labels);
}

int32_t read_parameters(int32_t label, int32_t first, int32_t count, double* values) {
    const BlockReader pile;
    int32_t st = 0;
    if (!quick_range(pile.records(), label, first, count, attribute_number("NBR_PARAM"),
                     attribute_number("TBD_PARAM"), 8, values))
        st = general_range_status(pile, label, first, count, attribute_number("NBR_PARAM"),
                                  attribute_number("TBD_PARAM"), 8, values);
    db::report_failure("VRDPAR", st);
    return st;
}

int32_t read_curve_equation(const BlockReader& pile, int32_t label, int32_t* dimension,
                            int32_t* count, double* coefficients) {
    int32_t d = 0, n = 0;
    const int32_t st = equation_status(pile, label, &d, &n, coefficients);
    if (st == 0) {
        *dimension = d;
        *count = n;
    }
    db::report_failure("VRDECB", st);
    return st;
}

namespace {

// The readable record at label, of a kind in the table; false, reporting nothing, otherwise.
bool own_record(const BlockReader& pile, int32_t label, Found* f) {
    f->record = label;
    return label >= 1 && record_header(pile, label, &f->kind, &f->length) && f->kind >= 1 &&
           f->kind <= kind_count;
}

// The record that the record f reaches for the attribute number through exactly one label and
// that holds it otherwise; false, reporting nothing, when the way is another.
bool one_hop(const BlockReader& pile, const Found& f, int32_t number, Found* held) {
    const LayoutEntry way = layout(f.kind, number);
    int32_t next = 0;
    if (way.value_kind != indirect || !pile.read_word(f.record + way.offset - 1, &next) ||
        !own_record(pile, next, held))
        return false;
    held->entry = layout(held->kind, number);
    return held->entry.value_kind != indirect;
}

bool int_word(int32_t kind) {
    return kind == stored || kind == count || kind == constant;
}

bool real_word(int32_t kind) {
    return kind == stored || kind == constant;
}

// read_own_ints_with's way for a record outside the view, out of line: the usual read then
// saves the registers this one needs.
[[gnu::noinline]] bool general_own_ints(const BlockReader& pile, int32_t label,
                                        std::initializer_list<int32_t> numbers, int32_t* values) {
    Found own;
    if (!own_record(pile, label, &own))
        return false;
    for (const int32_t number : numbers) {
        own.entry = layout(own.kind, number);
        if (!int_word(own.entry.value_kind) || int_at(pile, own, number, values++) != 0)
            return false;
    }
    return true;
}

} // namespace

bool read_own_ints_with(const BlockReader& pile, int32_t label,
                        std::initializer_list<int32_t> numbers, int32_t* values) {
    // A record of the view is read with no check but its own bounds.
    const RecordView view = pile.records();
    int32_t word = 0;
    if (view.header_word(label, &word)) [[likely]] {
        Found f;
        f.record = label;
        f.kind = word >> 24;
        f.length = word & length_mask;
        bool read = true;
        int32_t* out = values;
        for (const int32_t number : numbers) {
            f.entry = layout(f.kind, number);
            read = int_word(f.entry.value_kind) && quick_int_at(view, f, number, out++);
            if (!read)
                break;
        }
        if (read)
            return true;
    }
    return general_own_ints(pile, label, numbers, values);
}

bool read_own_list_with(const BlockReader& pile, int32_t label, int32_t kind, int32_t room,
                        int32_t* members, int32_t* labels) {
    const RecordView view = pile.records();
    int32_t word = 0;
    // Kinds that pack their words take the general way.
    if (kind == FRN || kind == ARE || kind == EVL_LOCAL || !view.header_word(label, &word) ||
        word >> 24 != kind)
        return false;
    const int32_t length = word & length_mask;
    const LayoutEntry c = layout(kind, constituent_count), a = layout(kind, constituent_labels);
    int32_t n = 0;
    if (c.value_kind == count)
        n = count_of(length, c.offset);
    else if (c.value_kind == stored && c.offset >= 5 && c.offset + 3 <= length + 4)
        n = view.word(label + c.offset - 1);
    else
        return false;
    if (n < 1 || n > room || a.value_kind != array || a.offset < 1 ||
        static_cast<int64_t>(a.offset) + 4 * static_cast<int64_t>(n) - 1 > length + 4)
        return false;
    view.bytes(label + a.offset - 1, 4 * n, labels);
    *members = n;
    return true;
}

bool read_held_limits_and_own_int_with(const BlockReader& pile, int32_t label, int32_t number,
                                       double* lower, double* upper, int32_t* value,
                                       int32_t held_number, int32_t* held_value) {
    const int32_t first = attribute_number("DEB_PARAU"), last = attribute_number("FIN_PARAU");
    Found own, held;
    int32_t v = 0;
    double a = 0.0, b = 0.0;
    if (!own_record(pile, label, &own))
        return false;
    own.entry = layout(own.kind, number);
    if (!int_word(own.entry.value_kind) || int_at(pile, own, number, &v) != 0 ||
        !one_hop(pile, own, first, &held) ||
        !same_way(layout(own.kind, first), layout(own.kind, last)) ||
        !real_word(held.entry.value_kind) || !real_word(layout(held.kind, last).value_kind) ||
        real_at(pile, held, &a) != 0 || real_at(pile, held.with(last), &b) != 0)
        return false;
    if (held_value != nullptr) {
        // Through the same label it ends in the record just read.
        const Found other = held.with(held_number);
        int32_t h = 0;
        *held_value = same_way(layout(own.kind, first), layout(own.kind, held_number)) &&
                              int_word(other.entry.value_kind) &&
                              int_at(pile, other, held_number, &h) == 0
                          ? h
                          : 0;
    }
    *lower = a;
    *upper = b;
    *value = v;
    return true;
}

bool read_held_int_with(const BlockReader& pile, int32_t label, int32_t number, int32_t* value) {
    Found own, held;
    int32_t v = 0;
    if (!own_record(pile, label, &own) || !one_hop(pile, own, number, &held) ||
        !int_word(held.entry.value_kind) || int_at(pile, held, number, &v) != 0)
        return false;
    *value = v;
    return true;
}

bool read_own_constituent_with(const BlockReader& pile, int32_t label, int32_t k,
                               int32_t* constituent) {
    const int32_t nbr = attribute_number("NBR_CONST"), tbi = attribute_number("TBI_CONST");
    Found counted;
    if (k < 1 || !own_record(pile, label, &counted) || counted.kind == FRN)
        return false;
    counted.entry = layout(counted.kind, nbr);
    const LayoutEntry labels = layout(counted.kind, tbi);
    int32_t n = 0, v = 0;
    if (counted.entry.value_kind == indirect || labels.value_kind != array ||
        int_at(pile, counted, nbr, &n) != 0 || k > n)
        return false;
    const int32_t start = labels.offset + 4 * (k - 1);
    if (start + 3 > counted.length + 4 || !pile.read_word(label + start - 1, &v))
        return false;
    *constituent = v;
    return true;
}

bool read_own_curve_equation_with(const BlockReader& pile, int32_t label, std::size_t room,
                                  int32_t* dimension, int32_t* count, double* coefficients) {
    Found f;
    if (!own_record(pile, label, &f))
        return false;
    const int32_t dim = attribute_number("DIM_ESPAC"), nbr = attribute_number("NBR_COEFU"),
                  coeff = attribute_number("TBD_COEFF");
    f.entry = layout(f.kind, dim);
    const Found counted = f.with(nbr), held = f.with(coeff);
    int32_t d = 0, n = 0;
    if (!int_word(f.entry.value_kind) || !int_word(counted.entry.value_kind) ||
        held.entry.value_kind != array || int_at(pile, f, dim, &d) != 0 ||
        int_at(pile, counted, nbr, &n) != 0)
        return false;
    const int32_t bytes = bytes_to_end(held, held.entry.offset);
    if (bytes >= 8 && (static_cast<std::size_t>(bytes) > room ||
                       !pile.read_bytes(label + held.entry.offset - 1, bytes, coefficients)))
        return false;
    *dimension = d;
    *count = n;
    return true;
}

bool read_own_parameters_with(const BlockReader& pile, int32_t label, int32_t room, int32_t* count,
                              double* values) {
    Found counted;
    if (!own_record(pile, label, &counted) || counted.kind == FRN)
        return false;
    const int32_t nbr = attribute_number("NBR_PARAM"), tbd = attribute_number("TBD_PARAM");
    counted.entry = layout(counted.kind, nbr);
    const LayoutEntry values_entry = layout(counted.kind, tbd);
    int32_t n = 0;
    if (counted.entry.value_kind == indirect || values_entry.value_kind != array ||
        int_at(pile, counted, nbr, &n) != 0)
        return false;
    if (n >= 2 && n <= room) {
        const int32_t p = values_entry.offset;
        if (p + 8 * n - 1 > counted.length + 4 || !pile.read_bytes(label + p - 1, 8 * n, values))
            return false;
    }
    *count = n;
    return true;
}

} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

void vrdint(const int32_t* label, const char* key, int32_t* value, int32_t* status, int key_len) {
    rt::guard_status("VRDINT", status, 2,
                     [&] { *status = read_int(*label, rt::arg_text(key, key_len), value); });
}

void vrddbl(const int32_t* label, const char* key, double* value, int32_t* status, int key_len) {
    rt::guard_status("VRDDBL", status, 2,
                     [&] { *status = read_real(*label, rt::arg_text(key, key_len), value); });
}

void vrdcns(const int32_t* label, const int32_t* first, const int32_t* count, int32_t* labels,
            int32_t* status) {
    rt::guard_status("VRDCNS", status, 2,
                     [&] { *status = read_constituents(*label, *first, *count, labels); });
}

void vrdpar(const int32_t* label, const int32_t* first, const int32_t* count, double* values,
            int32_t* status) {
    rt::guard_status("VRDPAR", status, 2,
                     [&] { *status = read_parameters(*label, *first, *count, values); });
}

void vrdecb(const int32_t* label, int32_t* dimension, int32_t* count, double* coefficients,
            int32_t* status) {
    rt::guard_status("VRDECB", status, 1, [&] {
        *status = read_curve_equation(BlockReader{}, *label, dimension, count, coefficients);
    });
}

void vrdeca(const int32_t* label, int32_t* dimension, int32_t* count_u, int32_t* count_v,
            double* coefficients, int32_t* status) {
    rt::guard_status("VRDECA", status, 1, [&] {
        const BlockReader pile;
        int32_t d = 0, nu = 0, nv = 0;
        *status =
            int_status(pile, *label, attribute_number("DIM_ESPAC"), &d) != 0 ||
                    int_status(pile, *label, attribute_number("NBR_COEFU"), &nu) != 0 ||
                    int_status(pile, *label, attribute_number("NBR_COEFV"), &nv) != 0 ||
                    real_status(pile, *label, attribute_number("TBD_COEFF"), coefficients) != 0
                ? 1
                : 0;
        if (*status == 0) {
            *dimension = d;
            *count_u = nu;
            *count_v = nv;
        }
        db::report_failure("VRDECA", *status);
    });
}

void vrdept(const int32_t* label, int32_t* dimension, double* coordinates, int32_t* status) {
    rt::guard_status("VRDEPT", status, 1, [&] {
        *status = point_status(BlockReader{}, *label, dimension, coordinates);
        db::report_failure("VRDEPT", *status);
    });
}
}
