// List records and small writers.
#include "pile/lists.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/database/temp_records.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Tables of reals up to this size need no scratch memory.
constexpr int32_t small_table = 10;

// The text goes out only when nfndeb() is non-zero, so a caller still has to return its own status
// to report the condition.
void debug_message(std::string_view text) {
    if (nfndeb() != 0)
        db::debug_line() << text;
}

// A table of reals: on the stack when small, else in the scratch area.
class RealTable {
  public:
    // A count of 10 or less, zero included, stays in small_; from 11 on the scratch array is
    // engaged. Check status() before using data(), because only the scratch case can fail. The
    // small case points into the object itself, so the pointer lasts no longer than the table.
    explicit RealTable(int32_t count) {
        if (count > small_table)
            scratch_.emplace(count);
    }
    int32_t status() const { return scratch_ ? scratch_->status() : 0; }
    double* data() { return scratch_ ? scratch_->data() : small_.data(); }

  private:
    std::array<double, small_table> small_{};
    std::optional<db::WorkArray<double>> scratch_;
};

// Takes the sum in 64 bits so that the comparison happens before any narrowing to int32_t; callers
// cast or add in 32 bits only after it has passed.
bool total_fits(int64_t total) {
    return total <= std::numeric_limits<int32_t>::max();
}

// Reads the whole list into scratch memory, reverses it there and writes the result as a list of
// the same kind. Returns 1 when a read, the memory or the write fails and 2 for a tag that is not
// handled; in both cases *reversed keeps its former value.
int32_t reverse_list(int32_t list, int32_t* reversed) {
    // Label 0 stands for no list and reverses to 0, which counts as success.
    if (list == 0) {
        *reversed = 0;
        return 0;
    }
    std::string tag;
    if (read_tag(list, &tag) != 0)
        return 1;
    int32_t n = 0, label = 0, status = 0;
    if (tag == "LPR") {
        if (read_int(list, "NBR_PARAM", &n) != 0)
            return 1;
        // The status test comes first in the condition below, so short-circuiting keeps the read
        // from touching memory that was not obtained.
        db::WorkArray<double> values(n);
        if (values.status() != 0 || read_parameters(list, 1, n, values.data()) != 0)
            return 1;
        sinvr8(&n, values.data());
        vwrlpr(&n, values.data(), &label, &status);
    } else if (tag == "LST" || tag == "LPT" || tag == "LCB" || tag == "LCA" || tag == "LIM") {
        if (read_int(list, "NBR_CONST", &n) != 0)
            return 1;
        db::WorkArray<int32_t> labels(n);
        if (labels.status() != 0 || read_constituents(list, 1, n, labels.data()) != 0)
            return 1;
        // Only the order of the labels changes; the constituents they name are not modified.
        sinvin(&n, labels.data());
        // The kind is taken from the source record, so an LCB gives an LCB and an LPT gives an
        // LPT.
        status = write_label_list(record_kind(list),
                                  labels.span().first(static_cast<std::size_t>(n)), &label);
    } else {
        return 2;
    }
    if (status != 0)
        return 1;
    *reversed = label;
    return 0;
}

// One non-empty list waiting to be joined: its label and its element count, kept so that join need
// not read the count again.
struct Piece {
    int32_t label;
    int32_t count;
};

// Joins the elements of the non-empty lists into one scratch array, then writes it: -1 when
// there is nothing, the one list itself when only one has elements, 100 no scratch memory, 500
// a read or the write failed.
template <typename T, typename Read, typename Write>
int32_t join(const std::vector<Piece>& pieces, std::string_view empty_message, int32_t* result,
             Read read, Write write) {
    // Summed in 64 bits, since several valid int32_t counts can together exceed the int32_t range.
    int64_t total = 0;
    for (const Piece& p : pieces)
        total += p.count;
    if (total == 0) {
        debug_message(empty_message);
        return -1;
    }
    // No record is written here: the caller gets the input label back, so the result and the input
    // are the same record. The same list given twice makes two pieces and does not take this path.
    if (pieces.size() == 1) {
        *result = pieces[0].label;
        return 0;
    }
    if (!total_fits(total))
        return 100;
    const auto n = static_cast<int32_t>(total);
    db::WorkArray<T> values(n);
    if (values.status() != 0)
        return 100;
    // Offset of the next free element. With counts 3 and 2, n is 5, the first read fills elements
    // 0 to 2 and the second starts at 3.
    int32_t at = 0;
    for (const Piece& p : pieces) {
        if (read(p.label, 1, p.count, values.data() + at) != 0)
            return 500;
        at += p.count;
    }
    return write(std::span<const T>(values.data(), static_cast<std::size_t>(n)), result) == 0 ? 0
                                                                                              : 500;
}

// Returns 1 for an entry that is not an LPR and 500 when a tag or count cannot be read; otherwise
// the status comes from join. Entries of 0 are skipped, and lists without parameters are dropped
// after their tag has been checked, so an empty list of the wrong kind is still refused.
int32_t concatenate_parameters(std::span<const int32_t> lists, int32_t* result) {
    std::vector<Piece> pieces;
    for (const int32_t l : lists) {
        if (l == 0)
            continue;
        std::string tag;
        if (read_tag(l, &tag) != 0)
            return 500;
        if (tag != "LPR") {
            debug_message("SLPFUS: Un des elt n'est pas une liste de param.");
            return 1;
        }
        int32_t n = 0;
        if (read_int(l, "NBR_PARAM", &n) != 0)
            return 500;
        if (n > 0)
            pieces.push_back({l, n});
    }
    // Adapts vwrlpr, which takes a count and a pointer, to the span and returned status that join
    // expects.
    const auto write = [](std::span<const double> values, int32_t* label) {
        const auto n = static_cast<int32_t>(values.size());
        int32_t status = 0;
        vwrlpr(&n, values.data(), label, &status);
        return status;
    };
    return join<double>(pieces, "SLPFUS: Les listes sont toutes vides", result, read_parameters,
                        write);
}

// Works like concatenate_parameters but on labels, and also settles the kind of the result.
// Returns 1 for an entry of an unsuitable kind, 2 for an LPR and 500 for a failed read; otherwise
// the status comes from join.
int32_t concatenate_labels(std::span<const int32_t> lists, int32_t* result) {
    std::vector<Piece> pieces;
    int32_t common = 0; // the kind shared by the non-empty lists, -1 when they differ
    for (const int32_t l : lists) {
        if (l == 0)
            continue;
        std::string tag;
        if (read_tag(l, &tag) != 0)
            return 500;
        if (tag == "LPR") {
            debug_message(
                "SLSFUS: Les listes de parametres ne sont pas ACCEPTEES, UTILISER SLPFUS");
            return 2;
        }
        const bool accepted = tag[0] == 'L' || tag == "SCR" || tag == "SCA";
        int32_t n = 0;
        const int32_t st = read_int(l, "NBR_CONST", &n);
        // Status 3 from the count read is treated as a wrong kind of entry, not as a read failure.
        // A record of another kind whose count reads as 0 is not refused; it is skipped below like
        // an empty list.
        if (st == 3 || (st == 0 && n > 0 && !accepted)) {
            debug_message(
                "SLSFUS: Un element de la table n'est ni de type LISTE, NI DE TYPE SUPER-*");
            return 1;
        }
        if (st != 0)
            return 500;
        if (n == 0)
            continue;
        // The composites SCR and SCA count as the lists LCB and LCA, so an SCR joined with an LCB
        // still gives an LCB.
        const int32_t kind = tag == "SCR" ? LCB : tag == "SCA" ? LCA : record_kind(l);
        // Kinds are positive, so once -1 is set no later kind can match it. LPT, LCB, LPT gives 9,
        // then -1, then -1 again.
        common = common == 0 || common == kind ? kind : -1;
        pieces.push_back({l, n});
    }
    // Captures common by value, so it must stay after the loop that settles it. For image lists it
    // returns 0 without setting the label, which leaves the 0 stored by slsfus; a single image
    // list never gets here, as join returns it directly.
    const auto write = [common](std::span<const int32_t> labels, int32_t* label) {
        // Image lists are not concatenated.
        if (common == LIM)
            return 0;
        // Mixed kinds (-1) and kinds without a case of their own fall back to the general LST.
        const int32_t kind = common == LPT || common == LCB || common == LCA ? common : LST;
        return write_label_list(kind, labels, label);
    };
    return join<int32_t>(pieces, "SLSFUS: Les listes sont toutes vides", result, read_constituents,
                         write);
}

// Returns 1 when either record is not an LPR, 2 when a read, the merge or the write fails, and 3
// when the combined size is too large or memory is short.
int32_t merge_parameters(double tolerance, int32_t first, int32_t second, int32_t* result) {
    std::string tag_a, tag_b;
    if (read_tag(first, &tag_a) != 0 || read_tag(second, &tag_b) != 0)
        return 2;
    if (tag_a != "LPR" || tag_b != "LPR")
        return 1;
    int32_t na = 0, nb = 0;
    if (read_int(first, "NBR_PARAM", &na) != 0 || read_int(second, "NBR_PARAM", &nb) != 0)
        return 2;
    if (!total_fits(static_cast<int64_t>(na) + nb))
        return 3;
    // Passed to mmrgtb by address: it goes in as the size of c and is used afterwards as the
    // number of values to write, a negative number meaning failure.
    int32_t merged = na + nb;
    // Each table chooses its storage separately: with 6 and 5 values, a and b stay on the stack
    // while c, with 11, needs scratch memory.
    RealTable a(na), b(nb), c(merged);
    if (a.status() != 0 || b.status() != 0 || c.status() != 0)
        return 3;
    if ((na > 0 && read_parameters(first, 1, na, a.data()) != 0) ||
        (nb > 0 && read_parameters(second, 1, nb, b.data()) != 0))
        return 2;
    mmrgtb(&tolerance, &na, a.data(), &nb, b.data(), &merged, c.data());
    int32_t status = 0;
    vwrlpr(&merged, c.data(), result, &status);
    return merged >= 0 && status == 0 ? 0 : 2;
}

// One list per temporary store, of records of T written with the given writer.
template <typename T, typename Writer>
int32_t lists_of_stores(std::span<const int32_t> stores, int32_t* results, Writer writer) {
    // The record width in bytes, 8 for the reals of slpstr and 4 for the labels of slssor; T must
    // match what the stores hold.
    const int32_t width = sizeof(T);
    for (std::size_t k = 0; k < stores.size(); ++k) {
        int32_t n = 0, status = 0;
        // Fetches the number of records in the store; the final 7 is the length of the name
        // "TOPDATA".
        qgmuin(&stores[k], "TOPDATA", &n, &status, 7);
        if (status != 0 || n < 0)
            return 1;
        db::WorkArray<T> values(n);
        if (values.status() != 0)
            return 1;
        // Store records are numbered from 1 and the array from 0, hence j - 1. A failure ends the
        // whole run, but the results of earlier stores have already been set.
        for (int32_t j = 1; j <= n; ++j) {
            qgmbre(&stores[k], &j, &width, &values[static_cast<std::size_t>(j - 1)], &status);
            if (status != 0)
                return 1;
        }
        writer(&n, values.data(), &results[k], &status);
        if (status != 0)
            return 1;
    }
    return 0;
}

// Builds the chain from the bottom up: the ECB holds the coefficients, the CBL bounds it by the
// limits, and the CRB refers to the CBL. Each step needs the label of the one before, so the first
// failure skips the rest and gives 1, with *curve unchanged.
int32_t curve_from_block(int32_t dimension, int32_t max_count, int32_t count,
                         const double* coefficients, const double* limits, int32_t* curve) {
    // Equal limits are accepted; only a reversed pair or too many coefficients gives 2.
    if (count > max_count || limits[0] > limits[1])
        return 2;
    int32_t ecb = 0, cbl = 0, crb = 0, status = 0;
    vwrecb(&dimension, &count, coefficients, &ecb, &status);
    if (status == 0)
        vwrcbl(&ecb, &limits[0], &limits[1], &cbl, &status);
    if (status == 0)
        vwrcrb(&cbl, &crb, &status);
    if (status != 0)
        return 1;
    *curve = crb;
    return 0;
}

// The ECB of the 2D segment of the block (start, direction); 0 when it could not be written.
int32_t segment(const std::array<double, 4>& block) {
    // Two coefficients of two coordinates each account for the four values of the block.
    const int32_t dimension = 2, count = 2;
    int32_t label = 0, status = 0;
    vwrecb(&dimension, &count, block.data(), &label, &status);
    return status == 0 ? label : 0;
}

// Copies integer attributes, then real ones, from one record onto another; false on failure.
bool copy_attributes(int32_t from, int32_t to, std::initializer_list<std::string_view> ints,
                     std::initializer_list<std::string_view> reals = {}) {
    // Stops at the first failure, so attributes copied before it remain on the target record.
    for (const auto key : ints) {
        int32_t v = 0;
        if (read_int(from, key, &v) != 0 || write_int(to, key, v) != 0)
            return false;
    }
    for (const auto key : reals) {
        double v = 0.0;
        if (read_real(from, key, &v) != 0 || write_real(to, key, v) != 0)
            return false;
    }
    return true;
}

// A new CRB on a new CBL on the equation of curve c; 0 on failure.
int32_t copy_curve(int32_t c) {
    // The equation is shared, not duplicated: the new CBL is written on the same equation label
    // with the same bounds.
    int32_t cbl = 0, equation = 0;
    double lower = 0.0, upper = 0.0;
    if (read_int(c, "IDEN_ASSO", &cbl) != 0 || read_int(cbl, "IDEN_EQUA", &equation) != 0 ||
        read_real(cbl, "DEB_PARAU", &lower) != 0 || read_real(cbl, "FIN_PARAU", &upper) != 0)
        return 0;
    int32_t new_cbl = 0, new_crb = 0, status = 0;
    vwrcbl(&equation, &lower, &upper, &new_cbl, &status);
    // vwrcbl receives only the equation and the bounds, so these attributes have to be carried
    // over separately.
    if (status != 0 || !copy_attributes(cbl, new_cbl, {"COD_GAUCH"}, {"DBL__LONG"}))
        return 0;
    vwrcrb(&new_cbl, &new_crb, &status);
    // The IDEN_ attributes are copied as plain integers, so the new curve refers to the same
    // records as the old one.
    if (status != 0 ||
        !copy_attributes(c, new_crb,
                         {"COD_ORIEN", "IDEN_IMA1", "IDEN_IMA2", "IDEN_INIT", "APL_NUMEN"}))
        return 0;
    return new_crb;
}

// Copies an SCR together with its list of curves, the curves themselves and its parameter list.
// The order is fixed by the labels: curves before the LCB, then the LPR, and the SCR last because
// it needs both lists. *copy is set only when all of it has succeeded.
int32_t copy_composite(int32_t scr, int32_t* copy) {
    int32_t lcb = 0, lpr = 0, n = 0, np = 0;
    if (read_int(scr, "IDEN_ASSO", &lcb) != 0 || read_int(scr, "IDEN_LPRM", &lpr) != 0 ||
        read_int(lcb, "NBR_CONST", &n) != 0 || read_int(lpr, "NBR_PARAM", &np) != 0 || n < 0)
        return 1;
    // The copies are gathered here rather than in the shared LCB accumulator, which the caller may
    // hold open.
    std::vector<int32_t> curves(static_cast<std::size_t>(n));
    if (n > 0 && read_constituents(lcb, 1, n, curves.data()) != 0)
        return 1;
    // Replaces each source label by that of its copy in place, which keeps the curve order and so
    // the match with the parameter list copied below.
    for (int32_t& c : curves)
        if ((c = copy_curve(c)) == 0)
            return 1;
    int32_t new_lcb = 0, new_lpr = 0, new_scr = 0, status = 0;
    vwrlcb(&n, curves.data(), &new_lcb, &status);
    if (status != 0 ||
        !copy_attributes(lcb, new_lcb,
                         {"COD_ORDLS", "COD_CONTI", "COD_FERME", "COD__BORD", "APL_NUMEN"}))
        return 1;
    db::WorkArray<double> parameters(np);
    if (parameters.status() != 0 || (np > 0 && read_parameters(lpr, 1, np, parameters.data()) != 0))
        return 1;
    vwrlpr(&np, parameters.data(), &new_lpr, &status);
    if (status == 0)
        vwrscr(&new_lpr, &new_lcb, &new_scr, &status);
    if (status != 0 || !copy_attributes(scr, new_scr, {"COD_PARAM", "COD_REPAR"}))
        return 1;
    *copy = new_scr;
    return 0;
}

// Accepts SCR and CRB; any other tag gives 1, the same status as a failed copy.
int32_t copy_entity(int32_t label, int32_t* copy) {
    std::string tag;
    if (read_tag(label, &tag) != 0)
        return 1;
    if (tag == "SCR")
        return copy_composite(label, copy);
    if (tag != "CRB")
        return 1;
    const int32_t c = copy_curve(label);
    if (c == 0)
        return 1;
    *copy = c;
    return 0;
}

// A zero or negative count becomes an empty span. Without the test, a negative count cast to
// size_t would turn into a huge length.
template <typename T> std::span<const T> items(const T* values, int32_t count) {
    return count > 0 ? std::span<const T>(values, static_cast<std::size_t>(count))
                     : std::span<const T>();
}

} // namespace
} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

// Reverses in place, so 1, 2, 3 becomes 3, 2, 1; a count of 1 or less leaves the array alone.
// reverse_list uses it for labels.
void sinvin(const int32_t* count, int32_t* values) {
    rt::guard_void("SINVIN", 1, [&] {
        const db::RoutineTrace trace("SINVIN");
        if (*count > 1)
            std::reverse(values, values + *count);
    });
}

void sinvr8(const int32_t* count, double* values) {
    rt::guard_void("SINVR8", 1, [&] {
        const db::RoutineTrace trace("SINVR8");
        if (*count > 1)
            std::reverse(values, values + *count);
    });
}

void sinvls(const int32_t* list, int32_t* reversed, int32_t* status) {
    rt::guard_status("SINVLS", status, 1, [&] {
        const db::RoutineTrace trace("SINVLS");
        *status = reported("SINVLS", reverse_list(*list, reversed));
    });
}

// The result is cleared first, so it reads 0 when all lists are empty (status -1) or when joining
// fails.
void slpfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status) {
    rt::guard_status("SLPFUS", status, 100, [&] {
        const db::RoutineTrace trace("SLPFUS");
        *result = 0;
        *status = reported("SLPFUS", concatenate_parameters(items(lists, *count), result));
    });
}

// The clearing of the result matters here beyond failures: concatenate_labels can succeed without
// setting it, when several image lists are given.
void slsfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status) {
    rt::guard_status("SLSFUS", status, 100, [&] {
        const db::RoutineTrace trace("SLSFUS");
        *result = 0;
        *status = reported("SLSFUS", concatenate_labels(items(lists, *count), result));
    });
}

// The result is not cleared beforehand, so it has a meaning only when the status is 0.
void vfulpr(const double* tolerance, const int32_t* first, const int32_t* second, int32_t* result,
            int32_t* status) {
    rt::guard_status("VFULPR", status, 3, [&] {
        const db::RoutineTrace trace("VFULPR");
        *status = reported("VFULPR", merge_parameters(*tolerance, *first, *second, result));
    });
}

// The results array needs one place per store, filled in the order of the stores. A count of zero
// or less does nothing and gives status 0.
void slpstr(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status) {
    rt::guard_status("SLPSTR", status, 1, [&] {
        const db::RoutineTrace trace("SLPSTR");
        *status =
            reported("SLPSTR", lists_of_stores<double>(items(stores, *count), results, vwrlpr));
    });
}

void slssor(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status) {
    rt::guard_status("SLSSOR", status, 1, [&] {
        const db::RoutineTrace trace("SLSSOR");
        *status =
            reported("SLSSOR", lists_of_stores<int32_t>(items(stores, *count), results, vwrlst));
    });
}

void semgcb(const int32_t* dimension, const int32_t* max_count, const int32_t* count,
            const double* coefficients, const double* limits, int32_t* curve, int32_t* status) {
    rt::guard_status("SEMGCB", status, 1, [&] {
        const db::RoutineTrace trace("SEMGCB");
        *status = reported("SEMGCB", curve_from_block(*dimension, *max_count, *count, coefficients,
                                                      limits, curve));
    });
}

void vlwe2d(const double* p0, const double* p1, int32_t* equation, int32_t* status) {
    rt::guard_status("VLWE2D", status, 10, [&] {
        // The second point is turned into a direction from the first: (1, 2) and (4, 6) give the
        // block 1, 2, 3, 4, so parameter 0 is the first point and parameter 1 the second.
        const int32_t label = segment({p0[0], p0[1], p1[0] - p0[0], p1[1] - p0[1]});
        *status = reported("VLWE2D", label == 0 ? 10 : 0);
        // On failure the caller's equation is left as it was, unlike vlwiso, which stores the 0.
        if (label != 0)
            *equation = label;
    });
}

void vlwiso(int32_t* equations, int32_t* status) {
    rt::guard_status("VLWISO", status, 1, [&] {
        // The sides of the unit square as start and direction: first = 0, first = 1, second = 0,
        // second = 1. Callers depend on this order, both for the four labels and for the status.
        constexpr std::array<std::array<double, 4>, 4> sides{
            {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 1, 0}}};
        *status = 0;
        for (std::size_t k = 0; k < sides.size(); ++k) {
            // The status is the number of the side that failed, from 1. If the third fails, the
            // status is 3, its label is 0, the first two labels are set and the fourth is not
            // touched.
            equations[k] = segment(sides[k]);
            if (equations[k] == 0) {
                *status = reported("VLWISO", static_cast<int32_t>(k + 1));
                return;
            }
        }
    });
}

void sclomg(const int32_t* label, int32_t* copy, int32_t* status) {
    rt::guard_status("SCLOMG", status, 1,
                     [&] { *status = reported("SCLOMG", copy_entity(*label, copy)); });
}
}
