// Jumps of a fill side's contact data at its inner breakpoints.
#include "fill/contact_jumps.h"

#include <array>
#include <cmath>
#include <vector>

#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"

namespace qrk::fill {
namespace {

// Measures how far a composite side's contact data jumps at each inner breakpoint. side_jumps
// calls the callback twice per breakpoint, with side steps of opposite sign, and compares the
// length of each difference vector with its own tolerance. Breakpoints with a jump above tolerance
// go to the retained parameters, while a record of lengths is written for each inner one. Results
// gather in Jumps and are stored as pile lists at the end, their labels returned through vcntfc.
constexpr int32_t max_values = 36;

// The order named by n and a count of values, or -1.
int32_t order_of(int32_t n, int32_t count) {
    // Tries each order until its vector count matches. For n = 1 the candidates are 2, 5 and 9
    // vectors, so a count of 15 names order 1 and 27 names order 2.
    for (int32_t o = 0; o <= 2; ++o) {
        int32_t vectors = 0;
        for (int32_t k = 0; k <= o; ++k)
            vectors += n + o - k + 1;
        if (3 * vectors == count)
            return o;
    }
    return -1;
}

// Index in the tolerance block of cross order k, along order j.
int32_t tolerance_index(int32_t k, int32_t j) {
    // Entry 0 is the side step, so tolerances start at 1: five for cross order 0, four for order 1
    // and three for order 2. Cross order 1 with along order 2 uses entry 8.
    constexpr int32_t first[3] = {1, 6, 10};
    return first[k] + j;
}

// The label and position lists open with a 1 for the side's start and are closed with a 1 for its
// end. This keeps records aligned with all breakpoints and, when lists are asked for, the other
// two aligned with retained.
struct Jumps {
    std::vector<double> retained;
    std::vector<int32_t> jump_lists{1};
    std::vector<int32_t> positions{1};
    std::vector<int32_t> records{1};
};

int32_t write_values(const std::vector<double>& values, int32_t* label) {
    const int32_t count = static_cast<int32_t>(values.size());
    int32_t st = 0;
    vwrlpr(&count, values.data(), label, &st);
    return st == 0 ? 0 : 500;
}

int32_t write_labels(const std::vector<int32_t>& labels, int32_t* label) {
    const int32_t count = static_cast<int32_t>(labels.size());
    int32_t st = 0;
    vwrlst(&count, labels.data(), label, &st);
    return st == 0 ? 0 : 500;
}

int32_t side_jumps(int32_t side, fill_contact_callback callback, int32_t count, int32_t n,
                   const double* tolerances, bool lists, int32_t* retained, int32_t* jump_lists,
                   int32_t* jump_positions, int32_t* records) {
    if (n < 0 || n > 2)
        return 1;
    const int32_t order = order_of(n, count);
    if (order < 0)
        return 2;
    eval::Tag tag;
    if (eval::read_tag(side, tag) != 0)
        return 400;
    if (!tag.is("SCR"))
        return 1;
    int32_t curves = 0, first = 0, e = 0, list = 0, p_count = 0;
    if (pile::read_int(side, "IDEN_ASSO", &curves) != 0 ||
        pile::read_constituents(curves, 1, 1, &first) != 0 ||
        pile::read_int(first, "DIM_ESPAC", &e) != 0 ||
        pile::read_int(side, "IDEN_LPRM", &list) != 0 ||
        pile::read_int(list, "NBR_PARAM", &p_count) != 0)
        return 400;
    if (p_count < 2 || e != 3)
        return 1;
    std::vector<double> p(static_cast<std::size_t>(p_count));
    if (pile::read_parameters(list, 1, p_count, p.data()) != 0)
        return 400;
    // Cross and along order of each vector, in callback order.
    std::array<std::array<int32_t, 2>, max_values / 3> orders{};
    int32_t vectors = 0;
    for (int32_t k = 0; k <= order; ++k)
        for (int32_t j = 0; j <= n + order - k; ++j)
            orders[vectors++] = {k, j};
    const double step = tolerances[0], minus = -step;
    Jumps out;
    out.retained.push_back(p.front());
    // The two ends have data on one side only and are not tested. With p_count = 2 the loop does
    // not run and the lists hold just their end entries.
    for (int32_t i = 1; i + 1 < p_count; ++i) {
        std::array<double, max_values> after{}, before{};
        int32_t st = 0, st2 = 0;
        callback(&side, &n, &p[i], &e, &step, after.data(), &st);
        if (st == 0)
            callback(&side, &n, &p[i], &e, &minus, before.data(), &st2);
        if (st != 0 || st2 != 0)
            return 100;
        std::vector<double> jump(static_cast<std::size_t>(count));
        for (int32_t r = 0; r < count; ++r)
            jump[r] = after[r] - before[r];
        std::vector<double> record(9, 0.0);
        bool kept = false;
        int32_t position = 0;
        // Vector 0 is the position; its jump is stored with the others but never decides whether a
        // breakpoint is kept.
        for (int32_t v = 1; v < vectors; ++v) {
            double sum = 0.0;
            for (int32_t r = 0; r < e; ++r)
                sum += jump[e * v + r] * jump[e * v + r];
            const double length = std::sqrt(sum);
            const auto [k, j] = orders[v];
            if (!(length > tolerances[tolerance_index(k, j)]))
                continue;
            // The record has three columns per cross order, so higher along orders find no place
            // in it, yet they still cause the breakpoint to be retained. Lengths within tolerance
            // stay 0.
            if (j <= 2)
                record[3 * k + j] = length;
            if (!kept)
                out.retained.push_back(p[i]);
            kept = true;
            // Overwritten by each later vector above tolerance, so the last one in callback order
            // remains. The position counts from 1: v = 4 gives 3 * 4 + 1 = 13.
            position = e * v + 1;
        }
        if (lists && kept) {
            int32_t label = 0;
            if (const int32_t w = write_values(jump, &label); w != 0)
                return w;
            out.jump_lists.push_back(label);
            out.positions.push_back(position);
        }
        int32_t label = 0;
        if (const int32_t w = write_values(record, &label); w != 0)
            return w;
        out.records.push_back(label);
    }
    out.retained.push_back(p.back());
    out.jump_lists.push_back(1);
    out.positions.push_back(1);
    out.records.push_back(1);
    if (const int32_t w = write_values(out.retained, retained); w != 0)
        return w;
    // Without the flag these two outputs keep the 0 that vcntfc gave them before the call.
    if (lists) {
        if (const int32_t w = write_labels(out.jump_lists, jump_lists); w != 0)
            return w;
        if (const int32_t w = write_labels(out.positions, jump_positions); w != 0)
            return w;
    }
    return write_labels(out.records, records);
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void vcntfc(const int32_t* side, fill_contact_callback callback, const int32_t* count,
            const int32_t* n, const double* tolerances, const int32_t* list_flag, int32_t* retained,
            int32_t* jump_lists, int32_t* jump_positions, int32_t* records, int32_t* status) {
    db::run_traced("VCNTFC", status, 600, [&] {
        *retained = 0;
        *jump_lists = 0;
        *jump_positions = 0;
        *records = 0;
        return fill::side_jumps(*side, callback, *count, *n, tolerances, *list_flag != 0, retained,
                                jump_lists, jump_positions, records);
    });
}
