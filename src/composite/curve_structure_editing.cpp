// Composite curve editing: reversal, fusion and removal of short constituents.
#include "composite/curve_structure_editing.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "composite/composite_building.h"
#include "composite/curve_extension.h"
#include "eval/arc_length.h"
#include "eval/image_points.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

using Point = std::array<double, 3>;

void debug(std::string_view text) {
    if (nfndeb() != 0)
        swrdbg(text.data(), static_cast<int>(text.size()));
}

// Copies the integers in the order given and stops at the first failed read or write, so on false
// the earlier keys are already on the target record.
bool copy_ints(int32_t from, int32_t to, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        int32_t v = 0;
        if (pile::read_int(from, key, &v) != 0 || pile::write_int(to, key, v) != 0)
            return false;
    }
    return true;
}

// A tag that cannot be read counts as another kind, so callers handle a bad label and a wrong
// record with one test.
bool is_kind(int32_t label, std::string_view kind) {
    eval::Tag tag;
    return eval::read_tag(label, tag) == 0 && tag.is(kind);
}

int32_t reverse_curve(int32_t crb, int32_t* reversed) {
    int32_t cbl = 0, orientation = 0;
    if (!is_kind(crb, "CRB") || pile::read_int(crb, "IDEN_ASSO", &cbl) != 0 ||
        pile::read_int(crb, "COD_ORIEN", &orientation) != 0)
        return 500;
    int32_t label = 0, st = 0;
    vwrcrb(&cbl, &label, &st);
    // vwrcrb is given only the CBL, so the remaining fields are written here. *reversed is set
    // after the last write, so a failure at any step leaves the caller's label untouched.
    if (st != 0 || pile::write_int(label, "COD_ORIEN", -orientation) != 0 ||
        !copy_ints(crb, label, {"IDEN_IMA1", "IDEN_IMA2", "IDEN_INIT", "APL_NUMEN"}))
        return 500;
    *reversed = label;
    return 0;
}

constexpr std::string_view access_line = "VINMG1 : probleme dans acces aux structures MG ";

int32_t access_failure() {
    debug(access_line);
    return 500;
}

// A negative count is a failure too, which lets callers use n as an array size and loop bound
// without a further test.
int32_t constituent_count(int32_t list, int32_t* n) {
    return pile::read_int(list, "NBR_CONST", n) == 0 && *n >= 0 ? 0 : 1;
}

// Treats the entity as a set of lists: subs holds the lists to walk, curves is one buffer shared
// by all of them, and lists collects the rewritten ones. Depth 0 leaves early with a single curve,
// depth 1 returns its only list, and greater depths wrap the lists in an LST.
int32_t reverse_entity(int32_t entity, int32_t mode, int32_t* result) {
    int32_t depth = 0, st = 0;
    vrddmh(&entity, &depth, &st);
    if (st != 0)
        return access_failure();
    std::vector<int32_t> subs{entity};
    int32_t largest = 1;
    if (depth >= 2) {
        int32_t m = 0;
        if (constituent_count(entity, &m) != 0)
            return access_failure();
        subs.assign(static_cast<std::size_t>(m), 0);
        if (m > 0 && pile::read_constituents(entity, 1, m, subs.data()) != 0)
            return access_failure();
    }
    if (depth >= 1) {
        largest = 0;
        // The curve buffer is allocated once, for the longest list. Lists of 3, 5 and 2 curves
        // give largest = 5, and the later loop reuses those entries for each list.
        for (const int32_t sub : subs) {
            int32_t n = 0;
            if (constituent_count(sub, &n) != 0)
                return access_failure();
            largest = std::max(largest, n);
        }
    }
    const auto count = static_cast<int32_t>(subs.size());
    const db::WorkArray<int32_t> curves(largest), lists(count);
    if (curves.status() != 0 || lists.status() != 0) {
        debug("VINMG1 : erreur dans gestion des allocs ");
        return 600;
    }
    if (depth == 0) {
        vinmu1(&entity, result, &st);
        return st == 0 ? 0 : 1;
    }
    for (int32_t j = 0; j < count; ++j) {
        int32_t n = 0;
        if (constituent_count(subs[j], &n) != 0 ||
            (n > 0 && pile::read_constituents(subs[j], 1, n, curves.data()) != 0))
            return access_failure();
        for (int32_t k = 0; k < n; ++k) {
            // Input and output are the same entry. This works because vinmu1 hands the input label
            // on by value before the output is written.
            vinmu1(&curves[k], &curves[k], &st);
            if (st != 0)
                return 1;
        }
        // Only the n entries of this list are reversed; the buffer may be longer and still hold
        // labels from an earlier list.
        if (mode > 0)
            std::reverse(curves.data(), curves.data() + n);
        vwrlcb(&n, curves.data(), &lists[j], &st);
        if (st != 0)
            return access_failure();
    }
    if (depth == 1) {
        *result = lists[0];
        return 0;
    }
    if (mode == 2)
        std::reverse(lists.data(), lists.data() + count);
    int32_t lst = 0;
    vwrlst(&count, lists.data(), &lst, &st);
    if (st != 0)
        return access_failure();
    *result = lst;
    return 0;
}

int32_t reverse_composite(int32_t scr, int32_t* reversed) {
    int32_t lcb = 0, lpr = 0, np = 0, cod_param = 0, cod_repar = 0;
    if (!is_kind(scr, "SCR") || pile::read_int(scr, "IDEN_ASSO", &lcb) != 0 ||
        pile::read_int(scr, "IDEN_LPRM", &lpr) != 0 || pile::read_int(lpr, "NBR_PARAM", &np) != 0 ||
        np < 1 || pile::read_int(scr, "COD_PARAM", &cod_param) != 0 ||
        pile::read_int(scr, "COD_REPAR", &cod_repar) != 0)
        return 100;
    // Mode 1 also reverses the order of the constituents. With mode 0 each would be turned round
    // in its old place, and the end of one would no longer meet the start of the next.
    const int32_t order = 1;
    int32_t curves = 0, st = 0;
    vinmg1(&lcb, &order, &curves, &st);
    if (st != 0)
        return 100;
    const db::WorkArray<double> p(np), mirrored(np);
    if (p.status() != 0 || mirrored.status() != 0 ||
        pile::read_parameters(lpr, 1, np, p.data()) != 0)
        return 100;
    // Mirrors the values so that the span lengths follow the reversed constituents while the range
    // stays the same. For p = 0, 1, 3 the result is 0, 2, 3: spans of 1 and 2 become spans of 2
    // and 1.
    for (int32_t j = 0; j < np; ++j)
        mirrored[j] = p[0] + p[np - 1] - p[np - 1 - j];
    int32_t list = 0, label = 0;
    vwrlpr(&np, mirrored.data(), &list, &st);
    // The curve is written only if its parameter list was, and st then carries the first failure
    // to the test below.
    if (st == 0)
        vwrscr(&list, &curves, &label, &st);
    if (st != 0 || pile::write_int(label, "COD_PARAM", cod_param) != 0 ||
        pile::write_int(label, "COD_REPAR", cod_repar) != 0)
        return 100;
    *reversed = label;
    return 0;
}

// An oriented curve of the chain and its end points in its direction of travel.
struct ChainCurve {
    int32_t scr = 0;
    Point start{}, end{};
};

double gap(const Point& p, const Point& q) {
    const int32_t three = 3;
    double d = 0.0;
    dsptpt(&three, p.data(), q.data(), &d);
    return d;
}

constexpr std::string_view generic_line = "SCRFUS: Erreur generique";

int32_t fusion_failure() {
    debug(generic_line);
    return 1;
}

// Resets c completely before evaluating, so no end point of an earlier curve survives; after false
// the ends must not be used.
bool read_ends(int32_t scr, ChainCurve& c) {
    const int32_t order = 0;
    int32_t st = 0;
    c = ChainCurve{scr};
    sexmg1(&scr, &order, c.start.data(), c.end.data(), &st);
    return st == 0;
}

// The curve travelled the other way, its ends swapped.
bool flip(ChainCurve& c) {
    // c changes only once the reversed record exists. Swapping the ends already read avoids
    // evaluating the new curve.
    int32_t reversed = 0, st = 0;
    vinscr(&c.scr, &reversed, &st);
    if (st != 0)
        return false;
    c.scr = reversed;
    std::swap(c.start, c.end);
    return true;
}

// Orients each curve to fit its neighbour, puts the constituent lists in order of travel, then has
// slsfus join them and slcbsc build the curve. The first curve is never reversed; its direction is
// the reference for the whole chain. The inputs' own parameter lists are not read.
int32_t fuse(int32_t n, const int32_t* curves, int32_t code, int32_t cod_param, int32_t* result) {
    if (n < 2)
        return fusion_failure();
    double e = 0.0;
    if (tol::read_real("DRRACSPA", &e) != 0)
        return fusion_failure();
    const db::WorkArray<int32_t> oriented(n), lists(n);
    if (oriented.status() != 0 || lists.status() != 0) {
        debug("SCRFUS: Erreur alloc");
        return 100;
    }
    const auto not_continuous = [] {
        debug("SCRFUS: Les SCR ne sont pas continues a DRRACSPA");
        return 2;
    };
    ChainCurve first, second;
    if (!read_ends(curves[0], first) || !read_ends(curves[1], second))
        return fusion_failure();
    bool forward = true, reverse = false;
    // The first match wins, so the order of the tests decides when several ends coincide. Example
    // on a line: first runs from 0 to 1 and second from 0 to -1. The starts meet, so the chain
    // runs backward and second is flipped to run from -1 to 0, ending where first starts.
    if (gap(first.start, second.start) <= e) {
        forward = false;
        reverse = true;
    } else if (gap(first.start, second.end) <= e) {
        forward = false;
    } else if (gap(first.end, second.start) > e) {
        if (gap(first.end, second.end) > e)
            return not_continuous();
        reverse = true;
    }
    if (reverse && !flip(second))
        return fusion_failure();
    oriented[0] = first.scr;
    oriented[1] = second.scr;
    // Taken after the possible flip, so its ends are those of the oriented curve and the next one
    // is tested against the true free end.
    ChainCurve previous = second;
    for (int32_t i = 2; i < n; ++i) {
        ChainCurve next;
        if (!read_ends(curves[i], next))
            return fusion_failure();
        // Going forward, the next curve must start at the previous end; going backward, it must
        // end at the previous start. Mixing the two would test against a joint that is already
        // taken.
        const Point& free_end = forward ? previous.end : previous.start;
        const Point& kept_side = forward ? next.start : next.end;
        const Point& flipped_side = forward ? next.end : next.start;
        // The unreversed side is tried first, so a closed curve whose two ends both touch the
        // chain keeps its direction.
        if (gap(free_end, kept_side) > e) {
            if (gap(free_end, flipped_side) > e)
                return not_continuous();
            if (!flip(next))
                return fusion_failure();
        }
        oriented[i] = next.scr;
        previous = next;
    }
    // A backward chain was gathered from its last curve to its first, so it is read from the far
    // end. With n = 3 the lists come from oriented[2], oriented[1], oriented[0].
    for (int32_t i = 0; i < n; ++i)
        if (pile::read_int(oriented[forward ? i : n - 1 - i], "IDEN_ASSO", &lists[i]) != 0)
            return fusion_failure();
    int32_t joined = 0, st = 0;
    slsfus(&n, lists.data(), &joined, &st);
    if (st != 0)
        return fusion_failure();
    slcbsc(&joined, &code, &cod_param, result, &st);
    return st == 0 ? 0 : fusion_failure();
}

// Grows a kept constituent by length at one end (vexcb0 end code) on a new CBL and CRB; a
// declined extension keeps it as it is.
int32_t grow(int32_t* crb, int32_t end, double length, double bound, double accuracy) {
    const double tol[2] = {accuracy, accuracy};
    double limits[2] = {0.0, 0.0};
    int32_t code = 0, st = 0;
    vexcb0(crb, &length, &end, tol, &bound, limits, &code, &st);
    if (st != 0)
        return 1;
    // *crb is untouched here, so the caller goes on with the constituent it already had.
    if (code != 0)
        return 0;
    int32_t cbl = 0, equation = 0, init = 0;
    if (pile::read_int(*crb, "IDEN_ASSO", &cbl) != 0 ||
        pile::read_int(cbl, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(*crb, "IDEN_INIT", &init) != 0)
        return 1;
    int32_t new_cbl = 0, new_crb = 0;
    // The new limits go on a separate CBL because the old one still belongs to the input curve.
    // Both CBLs refer to the same equation record.
    vwrcbl(&equation, &limits[0], &limits[1], &new_cbl, &st);
    if (st != 0 || !copy_ints(cbl, new_cbl, {"COD_GAUCH"}))
        return 1;
    vwrcrb(&new_cbl, &new_crb, &st);
    if (st != 0 || !copy_ints(*crb, new_crb, {"COD_ORIEN", "IDEN_IMA1", "IDEN_IMA2", "APL_NUMEN"}))
        return 1;
    // A negative IDEN_INIT is a cached box of the old limits.
    if (init > 0 && pile::write_int(new_crb, "IDEN_INIT", init) != 0)
        return 1;
    *crb = new_crb;
    return 0;
}

// Measures every constituent first, then makes a single pass that keeps the long ones and lets
// them grow over the removed ones. Nothing is written until the measurements show both a short and
// a long constituent.
int32_t drop_short(int32_t scr, int32_t* result) {
    double shortest = 0.0, accuracy = 0.0;
    int32_t lcb = 0, lpr = 0, n = 0, np = 0;
    // n constituents need n + 1 parameter values, one at each joint and at both ends; the pass
    // below reads p[k] and p[n] on that basis.
    if (!is_kind(scr, "SCR") || tol::read_real("DRRACSPA", &shortest) != 0 ||
        tol::read_real("ACSPACRB", &accuracy) != 0 || pile::read_int(scr, "IDEN_ASSO", &lcb) != 0 ||
        constituent_count(lcb, &n) != 0 || pile::read_int(scr, "IDEN_LPRM", &lpr) != 0 ||
        pile::read_int(lpr, "NBR_PARAM", &np) != 0 || np != n + 1)
        return 1;
    std::vector<int32_t> parts(static_cast<std::size_t>(n));
    std::vector<double> lengths(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(lcb, 1, n, parts.data()) != 0)
        return 1;
    for (int32_t k = 0; k < n; ++k) {
        double error = 0.0;
        int32_t flag = 0, st = 0;
        vlnmg0(&parts[k], &shortest, &lengths[k], &error, &flag, &st);
        if (st != 0)
            return 1;
    }
    // A length exactly equal to the tolerance counts as short.
    const auto is_short = [&](double length) { return length <= shortest; };
    // Both tests hold for an empty list, so this one must come first: a curve without constituents
    // gives -1, not 1.
    if (std::none_of(lengths.begin(), lengths.end(), is_short))
        return -1;
    // No constituent left is no curve.
    if (std::all_of(lengths.begin(), lengths.end(), is_short))
        return 1;
    const db::WorkArray<int32_t> kept(n);
    const db::WorkArray<double> p(n + 1), kept_p(n + 1);
    if (kept.status() != 0 || p.status() != 0 || kept_p.status() != 0 ||
        pile::read_parameters(lpr, 1, n + 1, p.data()) != 0)
        return 1;
    const int32_t start = 1, end = 2;
    int32_t m = 0;
    double leading = 0.0;
    // Example with tolerance 0.01, lengths 0.001, 5, 0.002, 4 and p = 0, 1, 2, 3, 4. The second
    // constituent is kept at value 1 and grows by 0.0001 at its start, then by 0.0002 at its end;
    // the fourth is kept at value 3. The new list is 1, 3, 4.
    for (int32_t k = 0; k < n; ++k) {
        const double length = lengths[k];
        if (!is_short(length)) {
            kept[m] = parts[k];
            kept_p[m] = p[k];
            ++m;
            // m == 1 with k > 0 happens only at the first kept constituent when short ones came
            // before it, so leading is complete and is used once.
            if (m == 1 && k > 0 && grow(&kept[0], start, 0.1 * leading, leading, accuracy) != 0)
                return 1;
        } else if (m > 0) {
            // Several short constituents in a row each call grow on the same entry, and every call
            // starts from the CRB left by the one before.
            if (grow(&kept[m - 1], end, 0.1 * length, length, accuracy) != 0)
                return 1;
        } else {
            leading += length;
        }
    }
    // The closing value is the input's last one, even if the last constituents were removed. At
    // least one was kept, so m is 1 or more.
    kept_p[m] = p[n];
    const int32_t values = m + 1;
    int32_t list = 0, curves = 0, st = 0;
    vwrlpr(&values, kept_p.data(), &list, &st);
    if (st == 0)
        vwrlcb(&m, kept.data(), &curves, &st);
    if (st == 0)
        vwrscr(&list, &curves, result, &st);
    return st == 0 ? 0 : 1;
}

} // namespace
} // namespace qrk::composite

using namespace qrk::composite;

extern "C" {

void vinmu1(const int32_t* curve, int32_t* reversed, int32_t* status) {
    qrk::db::run_traced("VINMU1", status, 500, [&] { return reverse_curve(*curve, reversed); });
}

void vinmg1(const int32_t* entity, const int32_t* mode, int32_t* result, int32_t* status) {
    qrk::db::run_traced("VINMG1", status, 600,
                        [&] { return reverse_entity(*entity, *mode, result); });
}

void vinscr(const int32_t* curve, int32_t* reversed, int32_t* status) {
    qrk::db::run_traced("VINSCR", status, 100, [&] { return reverse_composite(*curve, reversed); });
}

void scrfus(const int32_t* count, const int32_t* curves, const int32_t* code,
            const int32_t* cod_param, int32_t* result, int32_t* status) {
    qrk::db::run_traced("SCRFUS", status, 100,
                        [&] { return fuse(*count, curves, *code, *cod_param, result); });
}

void shclft1(const int32_t* curve, int32_t* result, int32_t* status) {
    qrk::db::run_traced("SHCLFT", status, 1, [&] { return drop_short(*curve, result); });
}

} // extern "C"
