// Builds curves, composite curves, patches and grids from arbitrary bytes, in the pile and in
// the database, then drives the evaluators, the composite builders, restriction, arc lengths and
// the exported operators with raw reals (NaN, infinities, huge and tiny values), windows in both
// orders and hostile labels. Any crash, overrun or undefined behaviour is a finding.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/continuity_operators.h"
#include "analysis/local_char_operators.h"
#include "composite/composite_building.h"
#include "composite/composite_restriction.h"
#include "composite/division_operators.h"
#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/iso_operator.h"
#include "eval/memo_registry.h"
#include "eval/param_derivatives.h"
#include "eval/param_location.h"
#include "eval/reversal_operator.h"
#include "fuzz_input.h"
#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/kernel.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"

namespace {

using namespace qrk;
using fuzz::Bytes;

// What the input built; every list may stay empty.
struct World {
    std::vector<int32_t> curves;     // pile CRBs
    std::vector<int32_t> composites; // pile SCRs
    std::vector<int32_t> grids;      // pile SCAs
    std::vector<int32_t> db_curves;  // database aggregate curves
    std::vector<int32_t> db_patches; // database aggregate patches
    std::vector<int32_t> all;        // every label made, for hostile picks
};

// Chooses a label by the first byte modulo 8: 0 gives a fixed odd value, 1 any label made so far,
// the rest a label from the wanted pool. So 16 goes to the odd values, 9 to w.all and 10 to from.
// An empty from falls back to w.all, and if that is empty too, a raw byte serves as the label.
int32_t pick(Bytes& in, const std::vector<int32_t>& from, const World& w) {
    const uint8_t how = in.byte();
    if (how % 8 == 0) {
        constexpr std::array<int32_t, 6> wild{0, -1, 1, 7, 1 << 30, -(1 << 30)};
        return wild[static_cast<std::size_t>(in.byte()) % wild.size()];
    }
    const std::vector<int32_t>& pool = how % 8 == 1 || from.empty() ? w.all : from;
    if (pool.empty())
        return in.byte();
    return pool[static_cast<std::size_t>(in.byte()) % pool.size()];
}

// Builds one curve in three chained writes, each taking the label of the one before. Returns the
// label, or 0 when nothing was kept, which pile_composite uses to leave the curve out.
int32_t pile_curve(Bytes& in, World& w) {
    const int32_t d = 1 + in.small(3), n = 1 + in.small(6);
    const std::vector<double> c = in.reals(d * n);
    // Three times out of four the window is increasing, with a length from 1/32 to 8: byte 31
    // gives 32/32 = 1. Otherwise b is raw and may lie before a, equal it or not be a number.
    const double a = in.real(), b = in.byte() % 4 == 0 ? in.real() : a + (1 + in.byte()) / 32.0;
    int32_t eq = 0, cbl = 0, crb = 0, st = 0;
    vwrecb(&d, &n, c.data(), &eq, &st);
    vwrcbl(&eq, &a, &b, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    // Only the status of the last writer is tested. If an earlier one leaves its label at 0, that
    // 0 is passed on to the next writer.
    if (st != 0 || crb == 0)
        return 0;
    // The orientation is changed in the finished record, so its label stays the same and the
    // reversed curve is used like the others.
    if (in.byte() % 3 == 0)
        pile::write_int(crb, "COD_ORIEN", -1);
    w.curves.push_back(crb);
    w.all.push_back(crb);
    return crb;
}

// Builds up to two composites over the same list of curves: one with breaks from the input, one
// with breaks chosen by slcbsc. The curves also stay in w.curves as picks of their own.
void pile_composite(Bytes& in, World& w) {
    const int32_t n = 1 + in.small(4);
    std::vector<int32_t> parts;
    for (int32_t k = 0; k < n; ++k)
        if (const int32_t c = pile_curve(in, w); c != 0)
            parts.push_back(c);
    if (parts.empty())
        return;
    // The count comes from the curves that were really built, not from n, and there is one more
    // break than curves. If n is 4 and one curve fails, the list has 3 labels and 4 breaks.
    const auto count = static_cast<int32_t>(parts.size()), values = count + 1;
    const std::vector<double> p = in.breaks(values);
    int32_t lpr = 0, lcb = 0, scr = 0, st = 0;
    vwrlpr(&values, p.data(), &lpr, &st);
    vwrlcb(&count, parts.data(), &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    if (st != 0 || scr == 0)
        return;
    // Half of the composites get these two fields overwritten, with 1 to 3 and 0 to 3,
    // independently of the breaks already stored.
    if (in.byte() % 2 == 0) {
        pile::write_int(scr, "COD_PARAM", 1 + in.small(3));
        pile::write_int(scr, "COD_REPAR", in.small(4));
    }
    w.composites.push_back(scr);
    w.all.push_back(scr);
    // The builder's distributions over the same constituents.
    constexpr std::array<int32_t, 9> codes{0, 1, 2, 3, 10, 11, 12, 13, 5};
    const int32_t code = codes[static_cast<std::size_t>(in.byte()) % codes.size()];
    const int32_t param = 1 + in.small(2);
    int32_t built = 0;
    // The builder takes the list of curves but not lpr, so the first composite's breaks play no
    // part. It is reached only if that first composite was written; its own result is kept on
    // status 0 and a nonzero label.
    slcbsc(&lcb, &code, &param, &built, &st);
    if (st == 0 && built != 0) {
        w.composites.push_back(built);
        w.all.push_back(built);
    }
}

// Builds a grid of 1 to 3 columns by 1 or 2 rows. Neighbouring patches share their limits, as
// patch i ends at u[i + 1], where patch i + 1 starts.
void pile_grid(Bytes& in, World& w) {
    const int32_t columns = 1 + in.small(3), rows = 1 + in.small(2);
    const std::vector<double> u = in.breaks(columns + 1), v = in.breaks(rows + 1);
    std::vector<int32_t> patches;
    // Rows are the outer loop, so patch (i, j) lands at index j * columns + i: with three columns,
    // (1, 1) is at index 4. Changing the loop order would move the patches away from the breaks
    // they were cut to.
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i) {
            const int32_t d = 3, nu = 1 + in.small(3), nv = 1 + in.small(3);
            const std::vector<double> c = in.reals(d * nu * nv);
            int32_t eca = 0, cal = 0, car = 0, st = 0;
            vwreca(&d, &nu, &nv, c.data(), &eca, &st);
            vwrcal(&eca, &u[i], &u[i + 1], &v[j], &v[j + 1], &cal, &st);
            vwrcar(&cal, &car, &st);
            // The label is stored even if a writer failed and left it at 0. The list therefore
            // always has columns * rows entries and the later patches keep their places; only the
            // status of the grid itself decides whether it is kept.
            patches.push_back(car);
        }
    // These count the breaks in each direction, unlike the nu and nv inside the loop, which count
    // coefficients.
    const auto nu = static_cast<int32_t>(u.size()), nv = static_cast<int32_t>(v.size());
    const auto n = static_cast<int32_t>(patches.size());
    int32_t lpru = 0, lprv = 0, lca = 0, sca = 0, st = 0;
    vwrlpr(&nu, u.data(), &lpru, &st);
    vwrlpr(&nv, v.data(), &lprv, &st);
    vwrlca(&n, patches.data(), &lca, &st);
    vwrsca(&lpru, &lprv, &lca, &sca, &st);
    if (st == 0 && sca != 0) {
        w.grids.push_back(sca);
        w.all.push_back(sca);
    }
}

int32_t float_list(const std::vector<double>& values) {
    const auto n = static_cast<int32_t>(values.size());
    return wdlflt(&n, values.data());
}

// Builds 1 to 3 oriented curves in three dimensions and joins them with one more break than
// curves. The label goes into the pools without a test, so db_curves may hold whatever wdlacv
// returned.
void db_curve(Bytes& in, World& w) {
    const int32_t n = 1 + in.small(3);
    std::vector<int32_t> parts;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t dim = 3, ncoef = 1 + in.small(4);
        const std::vector<double> c = in.reals(dim * ncoef);
        const int32_t eq = wdleq1(&dim, &ncoef, c.data());
        // The default window has length 1, but for a large u0 the sum rounds back to u0: 1e300 + 1
        // is 1e300, which gives a window of no length.
        const double u0 = in.real(), u1 = in.byte() % 4 == 0 ? in.real() : u0 + 1.0;
        const int32_t lcv = wdllcv(&u0, &u1, &eq);
        const int32_t orientation = in.byte() % 3 == 0 ? db::W_CST_REVERS : db::W_CST_SAME;
        parts.push_back(wdlocv(&lcv, &orientation));
    }
    const auto count = static_cast<int32_t>(parts.size());
    const int32_t list = wdllis(&count, parts.data());
    const int32_t params = float_list(in.breaks(count + 1));
    const int32_t acv = wdlacv(&list, &params);
    w.db_curves.push_back(acv);
    w.all.push_back(acv);
}

// Builds a single patch and wraps it in a 1 by 1 grid, so two breaks per direction are enough. The
// first pair of limits is raw and may be reversed; the second stays at 0 and 1.
void db_patch(Bytes& in, World& w) {
    const int32_t dim = 3, nu = 1 + in.small(3), nv = 1 + in.small(3), one = 1;
    const std::vector<double> c = in.reals(dim * nu * nv);
    const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
    const std::array<double, 2> ru{in.real(), in.real()}, rv{0.0, 1.0};
    const int32_t lpa = wdllpa(ru.data(), rv.data(), &eq);
    const int32_t orientation = in.byte() % 3 == 0 ? db::W_CST_REVERS : db::W_CST_SAME;
    const int32_t opa = wdlopa(&lpa, &orientation);
    const int32_t grid = wdlmxl(&one, &one, &opa);
    const int32_t u = float_list(in.breaks(2)), v = float_list(in.breaks(2));
    const int32_t apa = wdlapa(&grid, &u, &v);
    w.db_patches.push_back(apa);
    w.all.push_back(apa);
}

int32_t db_point(Bytes& in, int32_t dim) {
    const std::vector<double> x = in.reals(dim);
    return wdlcoo(&dim, x.data());
}

// Returns 0, meaning no option set, half of the time. Otherwise the set is opened, given one entry
// and closed, in that order, before its label is used. Key and value are drawn separately, so a
// key can receive a value that belongs to another.
int32_t db_options(Bytes& in) {
    if (in.byte() % 2 == 0)
        return 0;
    constexpr std::array<const char*, 4> keys{"CODE_ORDER", "ACCES_WAY", "ACCES_WAY_U", "IMAGE"};
    constexpr std::array<int32_t, 6> values{1001, 1002, 1003, 1081, 1082, 1083};
    int32_t set = 0;
    wdopar(&set);
    const char* key = keys[static_cast<std::size_t>(in.byte()) % keys.size()];
    const int32_t value = values[static_cast<std::size_t>(in.byte()) % values.size()];
    // The key's length is passed as a separate argument, 5 for IMAGE, and is measured from the
    // string, so keys of different lengths can be added freely.
    wdwpai(&set, key, &value, static_cast<int>(std::strlen(key)));
    wdxpar(&set);
    return set;
}

// Runs one operator on labels from World and drops the result. It adds nothing to the pools, so
// calls influence each other only through the kernel and the input they consume. The composite is
// drawn before the switch, even for cases that do not use it.
void act(Bytes& in, World& w) {
    std::array<double, 64> out{};
    int32_t st = 0, k = 0, position = 0;
    // t is raw, so it can be far outside any window or not a number. Three times out of four the
    // tolerance is 1e-9, otherwise it is raw too.
    double u = 0.0, t = in.real(), tol = in.byte() % 4 == 0 ? in.real() : 1e-9;
    const int32_t composite = pick(in, w.composites, w);
    switch (in.small(20)) {
    case 0:
        sposcr(&composite, &t, &tol, out.data(), &st);
        break;
    case 1:
        sdrscr(&composite, &t, &tol, out.data(), &st);
        break;
    case 2:
        sd2scr(&composite, &t, &tol, out.data(), &st);
        break;
    case 3:
        sd3scr(&composite, &t, &tol, out.data(), &st);
        break;
    case 4: {
        // Orders run from -1 to 3, so a negative order is tried besides the usual ones.
        const int32_t n = in.small(5) - 1;
        sdnscr(&composite, &t, &tol, &n, out.data(), &st);
        break;
    }
    case 5: {
        // A round trip first: the k and u that spscip finds for t go back through spsci4, which
        // overwrites t. The call after it uses values that spscip never produced, k from -1 to 4
        // and a raw u.
        spscip(&composite, &t, &tol, &k, &u, &position, &st);
        if (st == 0)
            spsci4(&composite, &k, &u, &tol, &t, &position, &st);
        k = in.small(6) - 1;
        u = in.real();
        spsci4(&composite, &k, &u, &tol, &t, &position, &st);
        break;
    }
    case 6: {
        const int32_t label = pick(in, w.curves, w), order = in.small(4) - 1;
        mpomg1(&label, &t, &tol, &order, out.data(), &st);
        break;
    }
    case 7: {
        // The first tolerance is drawn here and the second is the common one. The same pair and
        // the same t then go to both a composite and a curve.
        const std::array<double, 2> tols{in.byte() % 4 == 0 ? in.real() : 1e-9, tol};
        mpossw(&composite, &t, tols.data(), &u, &position, &st);
        const int32_t label = pick(in, w.curves, w);
        mposcw(&label, &t, tols.data(), &u, &st);
        break;
    }
    case 8: {
        // The label comes from w.all, so grids and database objects reach the length operators as
        // well as curves. t and t2 are unrelated, so the interval can run backwards.
        const int32_t label = pick(in, w.all, w);
        double length = 0.0, error = 0.0;
        int32_t flag = 0;
        vlnmg0(&label, &tol, &length, &error, &flag, &st);
        const std::array<double, 2> tols{tol, 1e-9};
        const double t2 = in.real();
        vlnmg1(&label, &t, &t2, tols.data(), &length, &error, &flag, &st);
        break;
    }
    case 9: {
        // Windows in either order, on curves and composites alike.
        const int32_t label = pick(in, w.all, w);
        const std::array<double, 2> window{t, in.real()};
        const int32_t coefficients = in.small(25), distribution = in.small(4);
        int32_t result = 0;
        slmscb(&label, window.data(), &tol, &coefficients, &distribution, &result, &st);
        break;
    }
    case 10: {
        const int32_t grid = pick(in, w.grids, w);
        const std::array<double, 2> tols{tol, in.byte() % 4 == 0 ? in.real() : 1e-9};
        const double v = in.real();
        // Both orders run from 0 to 3, and d from 0 to 4. The grids are built with three
        // coordinates, so d often differs from what they hold.
        const std::array<int32_t, 2> orders{in.small(4), in.small(4)};
        const int32_t d = in.small(5);
        mpogr2(&d, &grid, tols.data(), &t, &v, orders.data(), out.data(), &st);
        break;
    }
    case 11: {
        const double threshold = in.real();
        const int32_t mode = in.small(4);
        spndmg(&composite, &t, &tol, &threshold, &mode, out.data(), &st);
        break;
    }
    case 12: {
        const int32_t c = pick(in, w.composites, w);
        // This first call still sees the starting values, 0 for both u and k. The calls after it
        // use a k from 1 to 4 and a raw u.
        ssdacr(&c, &u, &k, &u, &st);
        k = 1 + in.small(4);
        u = in.real();
        sspder(&c, &u, &k, out.data(), &st);
        sspdr2(&c, &u, &k, out.data(), &st);
        sscacr(&c, &t, &k, &u, &st);
        break;
    }
    case 13: {
        const int32_t curve = pick(in, w.db_curves, w), point = db_point(in, 1);
        const int32_t options = db_options(in);
        walccv(&curve, &point, &options);
        break;
    }
    case 14: {
        const int32_t patch = pick(in, w.db_patches, w), point = db_point(in, 2);
        const int32_t options = db_options(in);
        walcgs(&patch, &point, &options);
        break;
    }
    case 15: {
        const int32_t patch = pick(in, w.db_patches, w), options = db_options(in);
        // t goes into a list of one value and is passed in one of the two parameter slots, with
        // label 0 in the other, so each call fixes a single direction.
        const int32_t value = float_list({t}), none = 0;
        if (in.byte() % 2 == 0)
            wsisocvf(&patch, &value, &none, &options);
        else
            wsisocvf(&patch, &none, &value, &options);
        break;
    }
    case 16: {
        const int32_t curve = pick(in, w.db_curves, w), options = db_options(in);
        // The box has one dimension and runs from t to an unrelated real, so its lower bound may
        // exceed its upper one.
        const std::array<double, 1> lo{t}, hi{in.real()};
        const int32_t one = 1, code = db::W_CST_GLOBAL;
        const int32_t box = wdlcbx(&one, lo.data(), hi.data(), &code);
        w1pdi1(&curve, &box, &options);
        break;
    }
    case 17: {
        const int32_t curve = pick(in, w.db_curves, w), options = db_options(in);
        wacvorien(&curve, &options);
        break;
    }
    case 18: {
        // The entity is drawn from w.all, so pile labels are handed to this operator too. kind
        // runs from 1000 to 1029.
        const int32_t entity = pick(in, w.all, w), options = db_options(in);
        const int32_t kind = 1000 + in.small(30);
        waccty(&entity, &kind, &options);
        break;
    }
    default: {
        // Both curves come from the same pool and may be the same label. The two places and the
        // kind share one table, so kind can also equal p1 or p2.
        const int32_t first = pick(in, w.db_curves, w), second = pick(in, w.db_curves, w);
        constexpr std::array<int32_t, 5> places{1078, 1079, 1086, 1001, 1090};
        const int32_t p1 = places[static_cast<std::size_t>(in.byte()) % places.size()];
        const int32_t p2 = places[static_cast<std::size_t>(in.byte()) % places.size()];
        const int32_t kind = places[static_cast<std::size_t>(in.byte()) % places.size()];
        const int32_t options = db_options(in);
        wabcty(&first, &second, &p1, &p2, &kind, &options);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // If the kernel does not start, the input is skipped with 0, the value libFuzzer expects from
    // a normal run, and wkxend is not called.
    if (!fuzz::start_kernel())
        return 0;
    Bytes in(data, size);
    World w;
    // Between 0 and 11 builds. With none, the pools stay empty and pick falls back to raw bytes
    // and its fixed values.
    const int32_t builds = in.small(12);
    for (int32_t k = 0; k < builds && !in.empty(); ++k) {
        switch (in.small(4)) {
        case 0:
            pile_composite(in, w);
            break;
        case 1:
            pile_grid(in, w);
            break;
        case 2:
            db_curve(in, w);
            break;
        default:
            db_patch(in, w);
            break;
        }
    }
    // The loop ends only because act reads input on each pass, before its switch. A version of act
    // that could return without reading would never let it finish.
    while (!in.empty())
        act(in, w);
    int32_t st = 0;
    // Pairs with start_kernel at the top. An early return added between the two would have to make
    // this call as well.
    wkxend(&st);
    return 0;
}
