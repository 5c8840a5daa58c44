// Lists, 2-D lists, float lists and integer lists.
#include "platform/database/lists.h"

#include <algorithm>

#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// The type an appended element must have, 0 for any, -1 when the object takes no appends.
int32_t element_type_for(int32_t container) {
    // A new container type must be added here before append_elements will fill it. KTDAPA falls to
    // the default -1 because it takes two element types, which one return value cannot express;
    // append_elements tests for it separately.
    switch (container) {
    case KTDLIS:
    case KTDCLL:
    case KTDRMU:
    case KTDMXL:
        return 0;
    case KTDACV:
        return KTDOCV;
    case KTCBND:
        return KTCSAR;
    case KTCFAC:
        return KTCBND;
    case KTCENV:
    case KTCSHL:
        return KTCFAC;
    case KTCSOL:
        return KTCENV;
    default:
        return -1;
    }
}

// These are the lists that need no sizes to be opened. KTDMXL is left out because make_grid must
// give it its rows and columns.
bool is_list(int32_t type) {
    return type == KTDLIS || type == KTDCLL || type == KTDRMU;
}

// A negative count becomes an empty span instead of wrapping to a huge size. Callers that must
// refuse a negative count therefore test it before calling.
std::span<const int32_t> span_of(const int32_t* labels, int32_t count) {
    return {labels, static_cast<std::size_t>(std::max(count, 0))};
}

// An object opened empty; its label or an error label.
int32_t open_new(int32_t type) {
    const int32_t label = Store::create(type);
    QrkObject* o = Store::find(label);
    if (o == nullptr)
        return error_label(write_failure);
    // The open state is what append_elements, append_values and close_list test for, so a
    // container has to be opened here before it can be filled.
    o->set_open(true);
    if (type == KTDFLT)
        o->set_reals(W_ARR_FLOAT, {});
    else if (type == KTDINT)
        o->set_ints(W_ARR_INTGER, {});
    else
        o->set_ints(W_ARR_LABELS, {});
    return label;
}

// Closing requires an open object, so a second close of the same list reports write_failure. A
// refused close leaves the object as it was, still open if it was open.
void close_list(int32_t label, std::initializer_list<int32_t> types) {
    QrkObject* o = Store::find_typed(label, types);
    if (o == nullptr)
        return;
    if (!o->is_open()) {
        o->report_failure(write_failure);
        return;
    }
    if (o->type() == KTDMXL &&
        o->int_value(W_NBR_ELEMEN) != o->int_value(W_NBR_ROWS) * o->int_value(W_NBR_COLUMN)) {
        o->report_failure(write_failure);
        return;
    }
    o->set_open(false);
}

// The negative count is tested here because span_of would turn it into 0, and the append would
// then pass as an empty one. A null object is left without a status by this function.
void append_to(QrkObject* o, int32_t count, const int32_t* labels) {
    if (o == nullptr)
        return;
    if (count < 0) {
        o->report_failure(write_failure);
        return;
    }
    append_elements(*o, span_of(labels, count));
}

// Returns the k-th label, counted from 1, or 0 on any failure. The object's type is not tested:
// whatever holds an integer W_ARR_LABELS can be read, open or closed.
int32_t element(int32_t label, int32_t k) {
    QrkObject* o = Store::find(label);
    if (o == nullptr)
        return 0;
    const Attribute* a = o->attribute(W_ARR_LABELS);
    if (a == nullptr || a->real || k < 1 || static_cast<std::size_t>(k) > a->size()) {
        o->report_failure(read_failure);
        return 0;
    }
    return a->ints()[static_cast<std::size_t>(k) - 1];
}

// When the label names no object, the caller's buffer is left untouched and no status is set here.
void read_labels(int32_t label, int32_t start, int32_t count, int32_t* labels) {
    if (QrkObject* o = Store::find(label))
        read_list_labels(*o, start, count, labels);
}

// A 2-D list, opened when labels is null, else closed on rows x columns labels.
int32_t make_grid(int32_t rows, int32_t columns, const int32_t* labels) {
    if (rows < 1)
        return error_label(101);
    // The product is taken in 64 bits because 50000 x 50000, for example, would overflow 32 bits
    // before the comparison. The bound of 2^30 then lets later code, such as the position computed
    // in wdrmxlc, work in 32 bits.
    if (columns < 1 || static_cast<int64_t>(rows) * columns > (1 << 30))
        return error_label(102);
    QrkObject* o = Store::create_object(KTDMXL);
    if (o == nullptr)
        return error_label(write_failure);
    const int32_t label = o->label();
    o->set_open(true);
    // The empty labels, the sizes and the labels' count, in increasing number: each lands last,
    // in room taken for all five.
    o->reserve_attributes(5);
    o->set_new_ints(W_ARR_LABELS, {});
    o->set_new_ints(
        {{W_TYP_COMPON, 0}, {W_NBR_ROWS, rows}, {W_NBR_COLUMN, columns}, {W_NBR_ELEMEN, 0}});
    if (labels == nullptr)
        return label;
    // append_elements refuses before it changes any reference count, so the unfinished grid can be
    // erased with nothing to give back to the elements. The 103 points at labels, the third
    // argument of wdlmxl.
    if (!append_elements(
            *o, {labels, static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)})) {
        Store::erase(label);
        return error_label(103);
    }
    o->set_open(false);
    return label;
}

// One body serves both kinds of value list: T chooses between the real and the integer array, and
// the caller must pass the matching type, KTDFLT with double or KTDINT with int32_t. A count of 0
// gives an empty list.
template <typename T> int32_t make_values(int32_t type, int32_t count, const T* values) {
    if (count < 0)
        return error_label(101);
    const int32_t label = Store::create(type);
    QrkObject* o = Store::find(label);
    if (o == nullptr)
        return error_label(write_failure);
    const std::span<const T> span(values, static_cast<std::size_t>(count));
    if constexpr (std::is_same_v<T, double>)
        o->set_reals(W_ARR_FLOAT, span);
    else
        o->set_ints(W_ARR_INTGER, span);
    return label;
}

// T chooses the array as in make_values, and the type must match it. The whole range is checked
// before copying, so a refused read writes nothing to values.
template <typename T>
void read_values(int32_t label, int32_t type, int32_t start, int32_t count, T* values) {
    QrkObject* o = Store::find_typed(label, {type});
    if (o == nullptr)
        return;
    constexpr bool real = std::is_same_v<T, double>;
    const Attribute* a = o->attribute(real ? W_ARR_FLOAT : W_ARR_INTGER);
    const std::size_t size = a == nullptr ? 0 : a->values<T>().size();
    // With 5 values held, start 4 and count 2 give 3 + 2 = 5 and pass, while start 5 and count 2
    // give 6 and fail. The sum is formed in size_t, so large arguments cannot overflow int32_t.
    if (start < 1 || count < 0 ||
        static_cast<std::size_t>(start) - 1 + static_cast<std::size_t>(count) > size) {
        o->report_failure(read_failure);
        return;
    }
    std::copy_n(a->values<T>().begin() + (start - 1), count, values);
}

// Appends to a float or integer list that is still open; values have no type or reference to
// check, unlike labels. The count must be tested before the span is built, since a negative one
// would convert to a huge size.
template <typename T>
void append_values(int32_t label, int32_t type, int32_t count, const T* values) {
    QrkObject* o = Store::find_typed(label, {type});
    if (o == nullptr)
        return;
    if (!o->is_open() || count < 0) {
        o->report_failure(write_failure);
        return;
    }
    const std::span<const T> span(values, static_cast<std::size_t>(count));
    if constexpr (std::is_same_v<T, double>)
        o->append_reals(W_ARR_FLOAT, span);
    else
        o->append_ints(W_ARR_INTGER, span);
}

} // namespace

namespace qrk::db {

// Copies count labels from the 1-based position start, all or none: a range that runs past the end
// reports read_failure and leaves the buffer untouched. Open containers can be read too, as the
// open state is not tested.
bool read_list_labels(QrkObject& list, int32_t start, int32_t count, int32_t* labels) {
    const Attribute* a = list.attribute(W_ARR_LABELS);
    if (a == nullptr || a->real || start < 1 || count < 0 ||
        static_cast<std::size_t>(start) - 1 + static_cast<std::size_t>(count) > a->size()) {
        list.report_failure(read_failure);
        return false;
    }
    std::copy_n(a->ints().begin() + (start - 1), count, labels);
    return true;
}

// Appends all the labels or none. A first pass checks the container and every element, and only
// then does a second pass change reference counts, so a bad label in the middle leaves no element
// with a stray reference.
bool append_elements(QrkObject& container, std::span<const int32_t> labels) {
    const int32_t wanted = element_type_for(container.type());
    const bool patches = container.type() == KTDAPA;
    bool fits = container.is_open() && (wanted >= 0 || patches);
    for (const int32_t label : labels) {
        // Once fits is false no further label is looked up, and the null element keeps it false to
        // the end of the loop.
        const QrkObject* e = fits ? Store::find(label) : nullptr;
        fits = e != nullptr && (patches ? e->type() == KTDOPA || e->type() == KTDLPA
                                        : wanted == 0 || e->type() == wanted);
    }
    // The labels held, read once for the bound and the component type.
    const std::size_t held = container.ints(W_ARR_LABELS).size();
    // Only containers with fixed sizes have an upper bound. A 2 x 3 grid holding 4 labels takes 2
    // more; a call with 3 is refused whole.
    if (fits && (container.type() == KTDMXL || patches))
        fits =
            held + labels.size() <= static_cast<std::size_t>(container.int_value(W_NBR_ROWS)) *
                                        static_cast<std::size_t>(container.int_value(W_NBR_COLUMN));
    if (!fits) {
        container.report_failure(write_failure);
        return false;
    }
    // Here -1 means no element seen yet and 0 means mixed types. Appending 120006 twice to an
    // empty list gives 120006; a later 120012 turns it to 0. It then stays 0, because no element's
    // type matches it.
    int32_t common = held == 0 ? -1 : container.int_value(W_TYP_COMPON);
    for (const int32_t label : labels) {
        QrkObject* e = Store::find(label);
        // The count rises once per entry, so a label given twice gains two references.
        e->change_ref_count(1);
        common = common == -1 || common == e->type() ? e->type() : 0;
    }
    container.append_ints(W_ARR_LABELS, labels);
    // An empty append to an empty container leaves common at -1, which is stored as 0. An
    // aggregate patch is given no component type here.
    if (!patches)
        container.set_int(W_TYP_COMPON, std::max(common, 0));
    return true;
}

// Makes a closed list in one step by opening it, appending and closing. The result is the list's
// label or an error label; 102 stands for the labels, the second argument of wdllis and wdlrmu.
int32_t make_label_list(int32_t type, std::span<const int32_t> labels) {
    const int32_t label = open_new(type);
    QrkObject* o = Store::find(label);
    // open_new may have returned an error label, which can name an object of another type. The
    // type test keeps this code from writing list attributes on it and passes the label back as it
    // is.
    if (o == nullptr || o->type() != type)
        return label;
    o->set_int(W_TYP_COMPON, 0);
    if (!append_elements(*o, labels)) {
        Store::erase(label);
        return error_label(102);
    }
    o->set_open(false);
    return label;
}

} // namespace qrk::db

extern "C" {

void wdolis(const int32_t* type, int32_t* list) {
    *list = qrk::db::guard_creator("WDOLIS", [&] { return wdolisc(*type); });
}

// Opens an empty list of one of the types is_list accepts; a 2-D list is refused with 101 and
// needs wdomxl.
int32_t wdolisc(int32_t type) {
    return qrk::db::guard_creator("WDOLISC", [&] {
        if (!is_list(type))
            return error_label(101);
        const int32_t label = open_new(type);
        // The type is compared because the label may be an error label, which must be returned
        // unchanged.
        if (QrkObject* o = Store::find(label); o != nullptr && o->type() == type)
            o->set_int(W_TYP_COMPON, 0);
        return label;
    });
}

// The object is looked up without a type test, so this also fills aggregate curves, boundaries,
// faces and the other containers that append_elements accepts. What may go into each is decided
// there.
void wdwlis(const int32_t* list, const int32_t* count, const int32_t* labels) {
    qrk::db::guard_object("WDWLIS", *list, qrk::db::write_failure,
                          [&] { append_to(Store::find(*list), *count, labels); });
}

void wdwlisc(int32_t list, int32_t count, const int32_t* labels) {
    qrk::db::guard_object("WDWLISC", list, qrk::db::write_failure,
                          [&] { append_to(Store::find(list), count, labels); });
}

void wdxlis(const int32_t* list) {
    qrk::db::guard_object("WDXLIS", *list, qrk::db::write_failure, [&] {
        close_list(*list, {KTDLIS, KTDCLL, KTDRMU});
    });
}

void wdxlisc(int32_t list) {
    qrk::db::guard_object("WDXLISC", list, qrk::db::write_failure, [&] {
        close_list(list, {KTDLIS, KTDCLL, KTDRMU});
    });
}

int32_t wdllis(const int32_t* count, const int32_t* labels) {
    return qrk::db::guard_creator("WDLLIS", [&] { return wdllisc(*count, labels); });
}

int32_t wdllisc(int32_t count, const int32_t* labels) {
    return qrk::db::guard_creator("WDLLISC", [&] {
        // Without this test span_of would turn a negative count into an empty list. A count of 0
        // is valid and gives a closed list with no elements.
        if (count < 0)
            return error_label(101);
        return make_label_list(KTDLIS, span_of(labels, count));
    });
}

// Works as wdllis does, but the object made is of type KTDRMU.
int32_t wdlrmu(const int32_t* count, const int32_t* labels) {
    return qrk::db::guard_creator("WDLRMU", [&] {
        if (*count < 0)
            return error_label(101);
        return make_label_list(KTDRMU, span_of(labels, *count));
    });
}

// The type is not restricted to lists, because read_list_labels asks only for an integer
// W_ARR_LABELS.
void wdrlis(const int32_t* list, const int32_t* start, const int32_t* count, int32_t* labels) {
    qrk::db::guard_object("WDRLIS", *list, qrk::db::read_failure,
                          [&] { read_labels(*list, *start, *count, labels); });
}

void wdrlisc(int32_t list, int32_t start, int32_t count, int32_t* labels) {
    qrk::db::guard_object("WDRLISC", list, qrk::db::read_failure,
                          [&] { read_labels(list, start, count, labels); });
}

int32_t wdnlis(const int32_t* list, const int32_t* k) {
    return qrk::rt::guard(
        "WDNLIS", int32_t{0}, [&] { return element(*list, *k); }, qrk::db::read_failure);
}

int32_t wdnlisc(int32_t list, int32_t k) {
    return qrk::rt::guard(
        "WDNLISC", int32_t{0}, [&] { return element(list, k); }, qrk::db::read_failure);
}

// A result of 0 has several meanings: the list is empty, its elements are of different types, or
// the label does not name one of the four list types.
int32_t wdnlty(const int32_t* list) {
    return qrk::rt::guard(
        "WDNLTY", int32_t{0},
        [&] {
            const QrkObject* o = Store::find_typed(*list, {KTDLIS, KTDCLL, KTDRMU, KTDMXL});
            return o != nullptr ? o->int_value(W_TYP_COMPON) : 0;
        },
        qrk::db::read_failure);
}

// The null labels tell make_grid to return the grid open, with its sizes fixed and no elements
// yet.
void wdomxl(const int32_t* rows, const int32_t* columns, int32_t* grid) {
    *grid = qrk::db::guard_creator("WDOMXL", [&] { return make_grid(*rows, *columns, nullptr); });
}

int32_t wdomxlc(int32_t rows, int32_t columns) {
    return qrk::db::guard_creator("WDOMXLC", [&] { return make_grid(rows, columns, nullptr); });
}

void wdwmxl(const int32_t* grid, const int32_t* count, const int32_t* labels) {
    qrk::db::guard_object("WDWMXL", *grid, qrk::db::write_failure,
                          [&] { wdwmxlc(*grid, *count, labels); });
}

// Aggregate patches are accepted beside 2-D lists, so one opened by wdoapa is filled through this
// call. wdxmxl does not close them, as it takes KTDMXL alone.
void wdwmxlc(int32_t grid, int32_t count, const int32_t* labels) {
    qrk::db::guard_object("WDWMXLC", grid, qrk::db::write_failure, [&] {
        append_to(Store::find_typed(grid, {KTDMXL, KTDAPA}), count, labels);
    });
}

void wdxmxl(const int32_t* grid) {
    qrk::db::guard_object("WDXMXL", *grid, qrk::db::write_failure,
                          [&] { close_list(*grid, {KTDMXL}); });
}

void wdxmxlc(int32_t grid) {
    qrk::db::guard_object("WDXMXLC", grid, qrk::db::write_failure,
                          [&] { close_list(grid, {KTDMXL}); });
}

int32_t wdlmxl(const int32_t* rows, const int32_t* columns, const int32_t* labels) {
    return qrk::db::guard_creator("WDLMXL", [&] { return wdlmxlc(*rows, *columns, labels); });
}

int32_t wdlmxlc(int32_t rows, int32_t columns, const int32_t* labels) {
    return qrk::db::guard_creator("WDLMXLC", [&] {
        // make_grid reads null labels as a request for an open grid, so null has to be refused
        // here, or the caller would get an unfilled grid back.
        if (labels == nullptr)
            return error_label(103);
        return make_grid(rows, columns, labels);
    });
}

void wdrmxl(const int32_t* grid, const int32_t* row, const int32_t* column, const int32_t* count,
            int32_t* labels) {
    qrk::db::guard_object("WDRMXL", *grid, qrk::db::read_failure,
                          [&] { wdrmxlc(*grid, *row, *column, *count, labels); });
}

void wdrmxlc(int32_t grid, int32_t row, int32_t column, int32_t count, int32_t* labels) {
    qrk::db::guard_object("WDRMXLC", grid, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(grid, {KTDMXL});
        if (o == nullptr)
            return;
        // Row and column are checked separately because a row that is too large could still give a
        // valid position, but in the next column.
        const int32_t rows = o->int_value(W_NBR_ROWS);
        if (row < 1 || row > rows || column < 1 || column > o->int_value(W_NBR_COLUMN)) {
            o->report_failure(read_failure);
            return;
        }
        // Labels are stored column after column, with rows running fastest. In a grid of 3 rows
        // and 4 columns, row 2 of column 3 is at 2 x 3 + 2 = 8. The count may run on into later
        // columns, here up to 5 labels, and read_list_labels checks its end.
        read_labels(grid, (column - 1) * rows + row, count, labels);
    });
}

int32_t wdlflt(const int32_t* count, const double* values) {
    return qrk::db::guard_creator("WDLFLT", [&] { return make_values(KTDFLT, *count, values); });
}

void wdrflt(const int32_t* list, const int32_t* start, const int32_t* count, double* values) {
    qrk::db::guard_object("WDRFLT", *list, qrk::db::read_failure,
                          [&] { read_values(*list, KTDFLT, *start, *count, values); });
}

void wdrfltc(int32_t list, int32_t start, int32_t count, double* values) {
    qrk::db::guard_object("WDRFLTC", list, qrk::db::read_failure,
                          [&] { read_values(list, KTDFLT, start, count, values); });
}

// The list starts open and empty; wdwflt appends to it, in as many calls as needed, until wdxflt
// closes it.
void wdoflt(int32_t* list) {
    *list = qrk::db::guard_creator("WDOFLT", [&] { return open_new(KTDFLT); });
}

void wdwflt(const int32_t* list, const int32_t* count, const double* values) {
    qrk::db::guard_object("WDWFLT", *list, qrk::db::write_failure,
                          [&] { append_values(*list, KTDFLT, *count, values); });
}

void wdxflt(const int32_t* list) {
    qrk::db::guard_object("WDXFLT", *list, qrk::db::write_failure,
                          [&] { close_list(*list, {KTDFLT}); });
}

int32_t wdlint(const int32_t* count, const int32_t* values) {
    return qrk::db::guard_creator("WDLINT", [&] { return make_values(KTDINT, *count, values); });
}

void wdrint(const int32_t* list, const int32_t* start, const int32_t* count, int32_t* values) {
    qrk::db::guard_object("WDRINT", *list, qrk::db::read_failure,
                          [&] { read_values(*list, KTDINT, *start, *count, values); });
}

// The integer list follows the same order of calls as the float list: wdwint while it is open,
// then wdxint.
void wdoint(int32_t* list) {
    *list = qrk::db::guard_creator("WDOINT", [&] { return open_new(KTDINT); });
}

void wdwint(const int32_t* list, const int32_t* count, const int32_t* values) {
    qrk::db::guard_object("WDWINT", *list, qrk::db::write_failure,
                          [&] { append_values(*list, KTDINT, *count, values); });
}

void wdxint(const int32_t* list) {
    qrk::db::guard_object("WDXINT", *list, qrk::db::write_failure,
                          [&] { close_list(*list, {KTDINT}); });
}
}

// Being noexcept, this function would end the program if an exception got out, so the lookup runs
// inside the guard. The result is kept outside it and starts at 0, which is what the caller gets
// when the lookup fails.
int32_t LocalWdnlis(int32_t list, int32_t k) noexcept {
    int32_t found = 0;
    qrk::db::guard_object("LocalWdnlis", list, qrk::db::read_failure,
                          [&] { found = element(list, k); });
    return found;
}
