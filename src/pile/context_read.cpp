// Tolerance readers, approximation parameters by number, the curvature test values and the callers'
// overrides.
#include "pile/context_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "pile/context_store.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/system/constants.h"

namespace qrk::tol {
namespace {

constexpr int degrees_to_radians_entry = 4;

// Keys whose values read_angle may convert. The list is consulted only when debugging is on, so a
// new angle key missing here fails with 1001 in a debugging run and still reads normally
// otherwise.
constexpr std::array<std::string_view, 12> angle_keys{
    "PTVARANG", "CBVARTGT", "CBVARNOR", "CAVARNOR", "DDANGNUL", "EPSANGG1",
    "EPSANGG2", "EPSANGN1", "EPSANGK1", "EPSANGK2", "EPSNK1GR", "EPSNK2GR",
};

// The position, counted from 1, is the accuracy number that callers pass to wacndb: number 3 is
// KAMAXLEN. Reordering the list would silently redirect their overrides. Every key here is of real
// type, as read_real requires.
constexpr std::array<std::string_view, 13> accuracy_keys{
    "AKSPACAR", "DRRACSPA", "KAMAXLEN", "ACSPACRB", "DRRACPAR", "DDPARNUL", "DDANGNUL",
    "KAEPSDIS", "EPSANGG1", "EPSANGG2", "KPERCENT", "EPSANGN1", "DDSPANUL",
};

// Numbers 1 to 5 of wacnit, by position; all are integer keys.
constexpr std::array<std::string_view, 5> integer_keys{
    "ACNBRCRB", "ACORDMAX", "AKNBRCAR", "AKORDMXU", "AKORDMXV",
};

// Separates the two ways a read can fail: 2 when the key cannot be read from the current context,
// 3 when it is read but has the other type. The typed readers pass these statuses on unchanged.
int32_t read_typed(std::string_view key, int32_t type, Value* v) {
    if (read_name(current_context(), key, v) != 0)
        return 2;
    return v->type == type ? 0 : 3;
}

bool is_angle_key(std::string_view key) {
    // Trailing blanks are dropped first, so a key handed over in a blank-padded field still
    // matches.
    const std::string_view k = rt::trim_right(key);
    for (std::string_view a : angle_keys)
        if (k == a)
            return true;
    return false;
}

// The kept parameter 9 of vlparm.
double& kept_parameter() {
    // This value belongs to the process, not to the context: it starts at 21 and changes only
    // through vlparm in mode 2, so creating a new context does not reset it.
    static double value = 21.0;
    return value;
}

// A vlparm number served from a key, with its type.
struct Parameter {
    std::string_view key;
    int32_t type;
};

// Row n serves parameter n. Rows 8 and 9 are empty because read_parameter handles those numbers
// before it reaches the table: 8 is refused and 9 is the kept value. Numbers 3 and 7 share one
// key.
constexpr std::array<Parameter, 12> parameters{{
    {"PANBRFAC", integer_type},
    {"DAANGFAC", real_type},
    {"DRRACSPA", real_type},
    {"UNNBRPNT", integer_type},
    {"AKORDMXV", integer_type},
    {"AKSPACAR", real_type},
    {"DRRACSPA", real_type},
    {"", 0},
    {"", 0},
    {"CBVARTGT", real_type},
    {"CBINFLEX", real_type},
    {"AKNBRCAR", integer_type},
}};

int32_t read_parameter(int32_t number, double* value) {
    if (number < 1 || number > static_cast<int32_t>(parameters.size()) || number == 8)
        return 2;
    if (number == 9) {
        note_context_read();
        *value = kept_parameter();
        return 0;
    }
    Value v;
    // Parameter 5 needs both AKORDMXU and AKORDMXV to be readable integers. The first is only
    // checked; the value returned is that of AKORDMXV, read below.
    if (number == 5 && read_typed("AKORDMXU", integer_type, &v) != 0)
        return 3;
    const Parameter& p = parameters[static_cast<std::size_t>(number) - 1];
    if (read_typed(p.key, p.type, &v) != 0)
        return 3;
    // The integer override accepts -1 for AKNBRCAR, but a negative number is not handed out as
    // parameter 12.
    if (number == 12 && v.integer < 0)
        return 3;
    *value = p.type == integer_type ? static_cast<double>(v.integer) : v.real;
    return 0;
}

int32_t set_parameter(int32_t number, double value) {
    // The value must survive the truncation to a 32-bit integer.
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // Only parameter 9 can be set. The finiteness test also rejects NaN, which would pass both
    // range comparisons.
    if (number != 9 || !std::isfinite(value) || value < low || value > high)
        return 2;
    // The fraction is cut towards zero, so 21.9 is kept as 21 and -3.7 as -3.
    kept_parameter() = std::trunc(value);
    return 0;
}

// With the default context, KAMAXLEN 10000 and KAEPSDIS 0.001 give a radius of 10000 * 10000 / 8 /
// 0.001 = 1.25e10 and an inverse radius of 8e-11. DDSPANUL 1e-9 caps the limit at 1e9, and the
// percentage is 0.02. If a read fails, the two radius outputs stay untouched, while the percentage
// has already been written.
int32_t curvature_test(double* inverse_radius, double* radius_limit, double* percentage) {
    double e = 0.0, length = 0.0, d = 0.0;
    if (read_real("KPERCENT", percentage) != 0 || read_real("KAEPSDIS", &e) != 0 ||
        read_real("KAMAXLEN", &length) != 0 || read_real("DDSPANUL", &d) != 0)
        return 1;
    // The radius of the circle whose sagitta over the length L is e.
    const double radius = length * length * 0.125 / e;
    *inverse_radius = 1.0 / radius;
    *radius_limit = std::min(1.0 / d, radius);
    return 0;
}

// Saved values and their key indexes, paired by position, oldest first. Only the first count slots
// are meaningful. push does not test for room, so the caller must compare count with
// override_capacity beforehand, as override_value does.
template <typename T> struct OverrideStack {
    int count = 0;
    std::array<T, override_capacity> saved{};
    std::array<int32_t, override_capacity> index{};

    void push(T value, int32_t key) {
        saved[static_cast<std::size_t>(count)] = value;
        index[static_cast<std::size_t>(count)] = key;
        ++count;
    }
};

// The process-wide state shared by wacndb, wacnit, wacnxx and walast. Overrides pile up here until
// walast undoes all of them; there is no way to undo a single one.
struct Overrides {
    bool set_up = false;
    OverrideStack<double> reals;
    OverrideStack<int32_t> integers;
};

Overrides& overrides() {
    static Overrides o;
    return o;
}

bool debugging() {
    return nfndeb() != 0;
}

// The key index of an override's key, with the failure line when it has none.
int32_t override_index(std::string_view key, std::string_view routine) {
    int32_t level = 0, index = 0, st = 0;
    // The level that comes back is not used. The index 0 is kept as the failure result, which is
    // why override_value refuses it.
    scxxex(key.data(), &level, &index, &st, static_cast<int>(key.size()));
    if (st != 0) {
        db::debug_line() << std::string(routine) + ": SCXXEX IER = " << st;
        return 0;
    }
    return index;
}

// What differs between the overrides of accuracies and of integer parameters.
template <typename T> struct OverrideKind {
    // The texts, table, stack and functions that override_value needs for one value type. The
    // stack is a reference into the shared state, so a push through this temporary object outlives
    // it.
    std::string_view routine;
    std::span<const std::string_view> keys;
    std::string_view unknown; // the line for a number outside the table
    bool unknown_shows_number;
    std::string_view reader_failure;
    std::string_view pushed;
    OverrideStack<T>& stack;
    bool (*accepts)(T);
    int32_t (*read)(std::string_view, T*);
    void (*write)(int32_t, T);
};

// Everything that can refuse the override runs before the push: room, value, number, reading the
// current value and finding the index. A return of 1 from those tests therefore leaves the stack
// and the cached value as they were.
template <typename T> int32_t override_value(const OverrideKind<T>& kind, int32_t number, T value) {
    if (debugging())
        db::debug_line() << std::string(kind.routine) + ": PARNUM, PARVAL " << number << value;
    // Called on every override, yet it clears the counts only the first time, so values saved
    // earlier survive.
    wacnxx();
    if (kind.stack.count >= override_capacity || !kind.accepts(value))
        return 1;
    if (number < 1 || number > static_cast<int32_t>(kind.keys.size())) {
        if (kind.unknown_shows_number)
            db::debug_line() << kind.unknown << number;
        else
            db::debug_line() << kind.unknown;
        return 1;
    }
    const std::string_view key = kind.keys[static_cast<std::size_t>(number) - 1];
    T current{};
    if (const int32_t st = kind.read(key, &current)) {
        db::debug_line() << kind.reader_failure << st;
        return 1;
    }
    const int32_t index = override_index(key, kind.routine);
    if (index == 0)
        return 1;
    // The old value is saved before the new one is written, because walast can restore only what
    // is on the stack.
    kind.stack.push(current, index);
    if (debugging())
        db::debug_line() << kind.pushed << kind.stack.count << current << index;
    kind.write(index, value);
    return 0;
}

int32_t override_real(int32_t number, double value) {
    // The type of the read field selects the two-argument read_real from its overloads. The
    // acceptance test requires a finite value above zero; NaN fails the first comparison.
    const OverrideKind<double> kind{
        "WACNDB",
        accuracy_keys,
        "WACNDB: this accuracy is unknown ! ",
        true,
        "WACNDB: SCXRDD IER = ",
        "WACNDB: NBDBL, DBLVAL, DBLPNT ",
        overrides().reals,
        [](double v) { return v > 0.0 && std::isfinite(v); },
        read_real,
        set_cached_real,
    };
    return override_value(kind, number, value);
}

int32_t override_integer(int32_t number, int32_t value) {
    // Here -1 is the smallest accepted value, so zero and -1 can be set, unlike the accuracies,
    // which must be positive.
    const OverrideKind<int32_t> kind{
        "WACNIT",
        integer_keys,
        "WACNIT: this parameter is unknown !",
        false,
        "WACNIT: SCXRDI IER = ",
        "WACNIT: NBINT, INTVAL, INTPNT ",
        overrides().integers,
        [](int32_t v) { return v >= -1; },
        read_integer,
        set_cached_integer,
    };
    return override_value(kind, number, value);
}

} // namespace

int32_t read_real(std::string_view key, double* value) {
    Value v;
    const int32_t st = read_typed(key, real_type, &v);
    *value = st == 0 ? v.real : 0.0;
    return st;
}

// Same statuses as the other overload, but the caller's KnownKey is passed along to read_name. The
// status starts at 2 so that a failed read needs no branch of its own.
int32_t read_real(std::string_view key, KnownKey* known, double* value) {
    Value v;
    int32_t st = 2;
    if (read_name(current_context(), key, known, &v) == 0)
        st = v.type == real_type ? 0 : 3;
    *value = st == 0 ? v.real : 0.0;
    return st;
}

int32_t read_integer(std::string_view key, int32_t* value) {
    Value v;
    const int32_t st = read_typed(key, integer_type, &v);
    *value = st == 0 ? v.integer : 0;
    return st;
}

int32_t read_angle(std::string_view key, double* radians) {
    *radians = 0.0;
    // The debugging level is read once and decides both the key check and the reporting. With
    // debugging off, any real key is converted without a check and nothing is reported here.
    const bool checked = nfndeb() >= 1;
    if (checked && !is_angle_key(key)) {
        db::report("SCXRDA", 1001);
        return 1001;
    }
    const int32_t st = read_real(key, radians);
    // The conversion is applied only after a good read; on failure read_real has already set the
    // result to 0.0.
    if (st == 0)
        *radians *= sys::real_constant(degrees_to_radians_entry);
    if (checked)
        db::report("SCXRDA", st);
    return st;
}

int override_count_real() {
    return overrides().reals.count;
}

int override_count_integer() {
    return overrides().integers.count;
}

} // namespace qrk::tol

using namespace qrk;

extern "C" {

void scxrdd(const char* key, double* value, int32_t* status, int key_len) {
    // The key arrives as characters plus a length and is turned into text by arg_text. An
    // exception yields 2, the same status as a key that cannot be read.
    rt::guard_status("SCXRDD", status, 2, [&] {
        *status = tol::read_real(rt::arg_text(key, key_len), value);
        db::report_failure("SCXRDD", *status);
    });
}

void scxrdi(const char* key, int32_t* value, int32_t* status, int key_len) {
    rt::guard_status("SCXRDI", status, 2, [&] {
        *status = tol::read_integer(rt::arg_text(key, key_len), value);
        db::report_failure("SCXRDI", *status);
    });
}

void scxrda(const char* key, double* value, int32_t* status, int key_len) {
    rt::guard_status("SCXRDA", status, 2,
                     [&] { *status = tol::read_angle(rt::arg_text(key, key_len), value); });
}

void vlparm(const int32_t* mode, const int32_t* number, double* value, int32_t* status) {
    rt::guard_status("VLPARM", status, 3, [&] {
        // Mode 1 reads and mode 2 sets; any other mode gives status 1. The read goes through a
        // local variable, so the caller's value is left alone when the read fails.
        if (*mode == 1) {
            double v = 0.0;
            *status = tol::read_parameter(*number, &v);
            if (*status == 0)
                *value = v;
        } else if (*mode == 2) {
            *status = tol::set_parameter(*number, *value);
        } else {
            *status = 1;
        }
        db::report("VLPARM", *status);
    });
}

void vndegm(int32_t* order, int32_t* status) {
    rt::guard_status("VNDEGM", status, 3, [&] {
        const int32_t mode = 1, number = 5;
        double value = 0.0;
        // The call goes through the public entry, so a failure is also reported under VLPARM. In
        // the default context the order is 15, the AKORDMXV value; after a failure it is 0.
        vlparm(&mode, &number, &value, status);
        *order = *status == 0 ? static_cast<int32_t>(std::trunc(value)) : 0;
    });
}

void sepscur(double* inverse_radius, double* radius_limit, double* percentage, int32_t* status) {
    rt::guard_status("SEPSCUR", status, 1, [&] {
        *status = tol::curvature_test(inverse_radius, radius_limit, percentage);
    });
}

int32_t wacndb(const int32_t* number, const double* value) {
    // This entry has no status argument: the outcome is the return value, and an exception gives
    // 1, like a refused override.
    return rt::guard(
        "WACNDB", int32_t{1}, [&]() -> int32_t { return tol::override_real(*number, *value); }, 1);
}

int32_t wacnit(const int32_t* number, const int32_t* value) {
    return rt::guard(
        "WACNIT", int32_t{1}, [&]() -> int32_t { return tol::override_integer(*number, *value); },
        1);
}

void walast() {
    rt::guard_void("WALAST", 1, [&] {
        auto& o = tol::overrides();
        const bool debugging = tol::debugging();
        if (debugging)
            db::debug_line() << "WALAST: NBINT, NBDBL " << o.integers.count << o.reals.count;
        // Undoing runs from the newest entry to the oldest. If one key was overridden twice and
        // the saved values are 0.001 and then 0.01, the 0.001 is written last, so the value from
        // before the first override wins.
        for (int ip = o.integers.count; ip >= 1; --ip) {
            const auto k = static_cast<std::size_t>(ip) - 1;
            if (debugging)
                db::debug_line() << "WALAST: IP, INTPNT(IP), INTVAL(IP) " << ip
                                 << o.integers.index[k] << o.integers.saved[k];
            tol::set_cached_integer(o.integers.index[k], o.integers.saved[k]);
        }
        // Integers and reals can be undone separately because no key is in both override tables.
        for (int ip = o.reals.count; ip >= 1; --ip) {
            const auto k = static_cast<std::size_t>(ip) - 1;
            if (debugging)
                db::debug_line() << "WALAST: IP, DBLPNT(IP), DBLVAL(IP) " << ip << o.reals.index[k]
                                 << o.reals.saved[k];
            tol::set_cached_real(o.reals.index[k], o.reals.saved[k]);
        }
        // The counts are cleared only after every value has been written back. A second call then
        // finds nothing to restore and changes nothing.
        o.integers.count = 0;
        o.reals.count = 0;
    });
}

void wacnxx() {
    rt::guard_void("WACNXX", 1, [&] {
        auto& o = tol::overrides();
        // Only the first call resets the counts. Clearing them later would lose the saved values,
        // and walast could no longer restore them.
        if (!o.set_up) {
            o.set_up = true;
            o.integers.count = 0;
            o.reals.count = 0;
        }
        if (tol::debugging())
            db::debug_line() << "WACNXX: INCINI, NBINT, NDDBL " << int32_t{o.set_up ? 1 : 0}
                             << o.integers.count << o.reals.count;
    });
}
}
