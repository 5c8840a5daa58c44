// Iso edges of the FOG cut and the table of pending joins.
#include "fog/cut_iso_joins.h"

#include <cmath>
#include <cstddef>

#include "eval/iso_operator.h"
#include "fog/cut_traces.h"
#include "pile/context_read.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::fog {
namespace {

// A row is six doubles and the table's capacity is counted in doubles, not rows, so one growth
// step of 600 doubles gives room for 100 joins.
constexpr int32_t entry_size = 6;
constexpr int32_t table_step = 100 * entry_size;
constexpr int32_t kewrit = 1, keread = 2, kerini = 200, kesyst = 15000, bad_side = 101;

void detail(const char* text) {
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << text;
}

int32_t fail(int32_t code) {
    return cut_failure(code, "// ... ");
}

// Label 0 counts as a failure too, so a call that yields no label is caught as well as one whose
// label carries an error.
bool bad(int32_t label) {
    return label == 0 || wdnerrc(label) > 0;
}

// The pending joins: value, a, b, edge, orientation, family sign per entry.
struct JoinTable {
    bool open = false;
    // Handle of the scratch block, turned into an address by real_block; 0 means that no block is
    // held. Growth may change it, so a pointer into the table must not be kept across crincr.
    int64_t offset = 0;
    int32_t capacity = 0; // doubles
    int32_t count = 0;    // entries
};

// The table outlives a single call, which lets one region's request find the edge recorded by an
// earlier request. Initialise, extract and release all work on this instance.
JoinTable& joins() {
    static JoinTable table;
    return table;
}

// Does nothing to storage when no block is held. The fields are cleared even if crdelt reports an
// error, so the table counts as closed afterwards; resetting the entry count is left to the
// callers.
int32_t release_block(JoinTable& t) {
    int32_t st = 0;
    if (t.offset != 0) {
        const int32_t elem = 8;
        crdelt(&elem, &t.capacity, nullptr, &t.offset, &st);
    }
    t.offset = 0;
    t.capacity = 0;
    t.open = false;
    return st;
}

int32_t initialise() {
    detail("// ... Initialisation des tables");
    JoinTable& t = joins();
    // A block still held from an earlier cut is given back before crrqst overwrites its offset.
    release_block(t);
    t.count = 0;
    const int32_t elem = 8;
    int32_t st = 0;
    crrqst(&elem, &table_step, nullptr, &t.offset, &st);
    if (st != 0) {
        t.offset = 0;
        return fail(kerini);
    }
    t.capacity = table_step;
    t.open = true;
    return wdlwerc(0);
}

int32_t release() {
    detail("// ... Liberation des tables");
    JoinTable& t = joins();
    // Both values are taken before release_block and the reset below wipe them, since they decide
    // the result.
    const bool was_open = t.open;
    const int32_t remaining = t.count;
    t.count = 0;
    if (release_block(t) != 0 || !was_open)
        return fail(was_open ? kerini : kesyst);
    // An entry still present is an edge requested from one side of a cut line and not from the
    // other, so the release reports failure although the block is gone.
    return remaining > 0 ? fail(kesyst) : wdlwerc(0);
}

// What sets one side apart: which parameter is constant, how the edge is traversed, and a sign for
// the family of lines (1 for constant u, -1 for constant v). Two signs multiply to a positive
// number exactly when the families agree.
struct SideInfo {
    bool constant_u;
    int32_t orientation;
    double family;
    const char* trace;
};

SideInfo side_info(int32_t side) {
    switch (side) {
    case 1:
        return {false, db::W_CST_SAME, -1.0, "// ... Extraction Iso Debut en V="};
    case 2:
        return {true, db::W_CST_SAME, 1.0, "// ... Extraction Iso Fin en U="};
    case 3:
        return {false, db::W_CST_REVERS, -1.0, "// ... Extraction Iso Fin en V="};
    // Stands for side 4; extract has already refused values outside 1 to 4.
    default:
        return {true, db::W_CST_REVERS, 1.0, "// ... Extraction Iso Debut en U="};
    }
}

// The labels of the range's curves, the end ones trimmed to a and b where they do not end on a
// parameter. Returns 0 or the failure code.
int32_t range_curves(int32_t list, int32_t s, int32_t m, const double* p, double a, double b,
                     double eps, int32_t& result) {
    // m parameters bound m - 1 curves, and s is the 1-based position of the first of them in the
    // list.
    const int32_t ncurves = m - 1;
    db::WorkArray<int32_t> labels(ncurves);
    if (labels.status() != 0)
        return kerini;
    const int32_t attr = db::W_ARR_LABELS;
    wriaat(&list, &attr, &s, &ncurves, labels.data());
    if (wdnerrc(list) > 0)
        return keread;
    const bool trim_first = std::fabs(p[0] - a) > eps;
    const bool trim_last = std::fabs(p[m - 1] - b) > eps;
    // Only the end curves can stick out of the interval. With a single curve both passes name
    // index 0; the first pass then trims both ends and the break below stops a second trim.
    for (int32_t k : {0, ncurves - 1}) {
        const bool first = k == 0 && trim_first, last = k == ncurves - 1 && trim_last;
        if (!first && !last)
            continue;
        const int32_t ocv = labels[k];
        int32_t lcv = 0, o = 0, equation = 0;
        double t0 = 0, t1 = 0;
        wdrocv(&ocv, &lcv, &o);
        if (wdnerrc(ocv) > 0)
            return keread;
        wdrlcv(&lcv, &t0, &t1, &equation);
        if (wdnerrc(lcv) > 0)
            return keread;
        const double span = k == 0 ? p[1] - p[0] : p[m - 1] - p[m - 2];
        if (span <= eps)
            continue;
        // The curve's own bounds t0 and t1 need not equal the iso parameters, so the excess is
        // scaled linearly. With p from 0 to 2, a = 0.5 and t from 0 to 1, d_a is 0.5 * 1 / 2 =
        // 0.25.
        const double delta = t1 - t0;
        const double d_a = first ? (a - p[0]) * delta / span : 0.0;
        const double d_b = last ? (p[m - 1] - b) * delta / span : 0.0;
        double n0 = t0, n1 = t1;
        // A reversed curve runs against the iso line, so the excess at a comes off its upper
        // bound: in the example above n1 becomes 0.75 instead of n0 becoming 0.25.
        if (o == db::W_CST_REVERS) {
            n0 += d_b;
            n1 -= d_a;
        } else {
            n0 += d_a;
            n1 -= d_b;
        }
        const int32_t trimmed = wdllcv(&n0, &n1, &equation);
        if (bad(trimmed))
            return kewrit;
        const int32_t oriented = wdlocv(&trimmed, &o);
        if (bad(oriented))
            return kewrit;
        labels[k] = oriented;
        if (ncurves == 1)
            break;
    }
    result = wdllis(&ncurves, labels.data());
    return bad(result) ? kewrit : 0;
}

// Gives the row index of a matching pending join, newest first, or -1. Orientation takes no part
// in the match.
int32_t find_join(const JoinTable& t, double family, double value, double a, double b, double eps) {
    const auto table = db::real_block(t.offset);
    for (int32_t e = t.count - 1; e >= 0; --e) {
        const double* row = &table[static_cast<std::size_t>(e) * entry_size];
        if (row[5] * family > 0.0 && std::fabs(row[0] - value) < eps &&
            std::fabs(row[1] - a) < eps && std::fabs(row[2] - b) < eps)
            return e;
    }
    return -1;
}

int32_t extract(int32_t support, int32_t side, double value, const double* interval) {
    JoinTable& t = joins();
    if (!t.open)
        return fail(kesyst);
    if (side < 1 || side > 4)
        return fail(bad_side);
    double eps = 0.0;
    int32_t st = 0;
    scxrdd("DRRACPAR", &eps, &st, 8);
    if (st != 0)
        return fail(kesyst);
    const SideInfo info = side_info(side);
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << info.trace << value;

    const int32_t one = 1;
    const int32_t values = wdlflt(&one, &value);
    if (bad(values))
        return fail(keread);
    const int32_t none = 0;
    int32_t options = 0;
    wdopar(&options);
    const int32_t before = db::W_CST_BEFORE, image_on = 1;
    wdwpai(&options, "ACCES_WAY", &before, 9);
    wdwpai(&options, "IMAGE", &image_on, 5);
    wdxpar(&options);
    if (bad(options))
        return fail(kewrit);
    // The value goes in the place of the constant parameter and 0 in the other.
    const int32_t iso = info.constant_u ? wsisocvf(&support, &values, &none, &options)
                                        : wsisocvf(&support, &none, &values, &options);
    if (bad(iso))
        return fail(kewrit);
    const int32_t images = wdncnxeq(&iso, &support);
    if (bad(images) || wdnsizc(images) < 1)
        return fail(kewrit);
    int32_t image = 0;
    wdrlis(&images, &one, &one, &image);
    if (bad(image))
        return fail(kewrit);
    // The space curve and its image on the patch are cut in step: the parameters of the space
    // curve serve both, so s and m index either curve list.
    int32_t curves = 0, parameters = 0, image_curves = 0, image_parameters = 0;
    wdracv(&iso, &curves, &parameters);
    wdracv(&image, &image_curves, &image_parameters);
    if (wdnerrc(iso) > 0 || wdnerrc(image) > 0 || bad(parameters))
        return fail(keread);
    int32_t n = 0;
    const int32_t count_attr = db::W_NBR_ELEMEN, float_attr = db::W_ARR_FLOAT;
    wriatt(&parameters, &count_attr, &n);
    if (wdnerrc(parameters) > 0 || n < 2)
        return fail(keread);
    db::WorkArray<double> all(n);
    if (all.status() != 0)
        return fail(kerini);
    wrdaat(&parameters, &float_attr, &one, &n, all.data());
    if (wdnerrc(parameters) > 0)
        return fail(keread);

    const double a = std::fmin(interval[0], interval[1]);
    const double b = std::fmax(interval[0], interval[1]);
    // c counts the parameters strictly inside the interval, and s is the last position at or
    // before a. For parameters 0, 1, 2, 3 and the interval 0.5 to 2.5, c = 2 and s = 1, so m = 4
    // takes all four. For 1 to 2, c = 0, s = 2 and m = 2, with nothing to trim.
    int32_t c = 0, s = 1;
    for (int32_t i = 1; i <= n; ++i) {
        if (all[i - 1] - a > eps && b - all[i - 1] > eps)
            ++c;
        if (i <= n - 1 && all[i - 1] <= a + eps)
            s = i;
    }
    const int32_t m = c + 2;
    if (s + m - 1 > n)
        return fail(keread);
    db::WorkArray<double> p(m);
    if (p.status() != 0)
        return fail(kerini);
    wrdaat(&parameters, &float_attr, &s, &m, p.data());
    if (wdnerrc(parameters) > 0)
        return fail(keread);

    int32_t list3d = 0, list2d = 0;
    if (const int32_t code = range_curves(curves, s, m, p.data(), a, b, eps, list3d); code != 0)
        return fail(code);
    if (const int32_t code = range_curves(image_curves, s, m, p.data(), a, b, eps, list2d);
        code != 0)
        return fail(code);
    // The ends are overwritten only now because range_curves needs the original parameters to work
    // out the trims.
    p[0] = a;
    p[static_cast<std::size_t>(m) - 1] = b;
    const int32_t range = wdlflt(&m, p.data());
    if (bad(range))
        return fail(kewrit);
    // Both aggregates get the same parameter list, so a parameter denotes matching points on the
    // curve and its image.
    const int32_t curve3d = wdlacv(&list3d, &range);
    const int32_t curve2d = wdlacv(&list2d, &range);
    const int32_t g0 = db::W_CST_G0;
    int32_t edge = bad(curve3d) || bad(curve2d) ? 0 : wdleog(&g0, &curve3d);
    if (bad(edge))
        return fail(kewrit);

    const int32_t found = find_join(t, info.family, value, a, b, eps);
    auto table = db::real_block(t.offset);
    if (found >= 0) {
        double* row = &table[static_cast<std::size_t>(found) * entry_size];
        detail("// ... Creation nouvelle jointure");
        if (static_cast<int32_t>(row[4]) == info.orientation)
            detail("// ... Probleme d\"orientation");
        // The recorded edge replaces the one just built, so both regions refer to the same label.
        // Labels are kept as doubles, which hold a 32-bit integer exactly.
        edge = static_cast<int32_t>(row[3]);
        // The rows behind the match move down one place to keep the table dense. With 5 joins and
        // a match at index 2, two rows or 12 doubles move.
        const int32_t moved = (t.count - found - 1) * entry_size;
        srfill(&moved, row + entry_size, row);
        --t.count;
    } else {
        detail("// ... Debut nouvelle jointure");
        // With 100 joins stored, the next needs 606 doubles against 600, so the block grows to
        // 1200. The address is then fetched again, and the capacity updated because release_block
        // passes it to crdelt.
        if ((t.count + 1) * entry_size > t.capacity) {
            const int32_t elem = 8;
            crincr(&elem, &t.capacity, &table_step, nullptr, &t.offset, &st);
            if (st != 0)
                return fail(kerini);
            t.capacity += table_step;
            table = db::real_block(t.offset);
        }
        double* row = &table[static_cast<std::size_t>(t.count) * entry_size];
        row[0] = value;
        row[1] = a;
        row[2] = b;
        row[3] = edge;
        row[4] = info.orientation;
        row[5] = info.family;
        ++t.count;
    }
    // The shared edge is combined with this side's own image and orientation, so the two regions
    // get different oriented edges on one G edge.
    return wdloeg(&edge, &curve2d, &info.orientation);
}

} // namespace

// The table's capacity in entries, for the tests of its growth.
int32_t join_table_capacity() {
    return joins().capacity / entry_size;
}

} // namespace qrk::fog

// A cut calls this with 0 first, then once for each iso piece, and with -1 last.
extern "C" int32_t whcdf3(const int32_t* first, const int32_t* side, const double* value,
                          const double* interval) {
    return qrk::rt::guard_label(
        "WHCDF3", 15000, [] { return wdlwerc(15000); },
        [&] {
            using namespace qrk::fog;
            if (cut_traced())
                qrk::rt::ListLine(qrk::rt::standard_output_unit)
                    << "// ... Entree dans WHCDF3 : Extraction";
            const int32_t result = *first == 0    ? initialise()
                                   : *first == -1 ? release()
                                                  : extract(*first, *side, *value, interval);
            if (cut_traced())
                qrk::rt::ListLine(qrk::rt::standard_output_unit) << "// ... Sortie de WHCDF3";
            return result;
        });
}
