// The FOG cut at C2 discontinuities: the breaks of a support or curve, the cut index lists, the
// division of a curve and the C2 marks.
#include "fog/cut_c2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "analysis/continuity_operators.h"
#include "composite/division_operators.h"
#include "fog/cut.h"
#include "fog/cut_traces.h"
#include "fog/cut_work.h"
#include "fog/sweep_settings.h"
#include "pile/db_to_pile.h"
#include "pile/lists.h"
#include "pile/pile_to_db.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/numbers.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::fog {
namespace {

constexpr int32_t kewrit = 1, keread = 2, kerini = 200, kesyst = 15000, keinv1 = 101;
// Supports and curves of up to 9 patches or pieces in a direction need no scratch memory.
constexpr int32_t fixed_entries = 10;
// The merge tolerance of the saved section list, a single-precision 1.0e-8.
constexpr double merge_tolerance = 9.99999993922529e-09;

using Reals = CutWork<double, fixed_entries>;
using Codes = CutWork<int32_t, fixed_entries>;

void detail(const char* text) {
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << text;
}
void detail(const char* text, int32_t value) {
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << text << value;
}
void slashes(int32_t n) {
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << std::string(static_cast<std::size_t>(n), '/');
}

int32_t fail(int32_t code) {
    return cut_failure(code, "// ");
}

bool bad(int32_t label) {
    return label == 0 || wdnerrc(label) > 0;
}

struct Names {
    const char* entry;
    const char* exit;
    const char* detailed_exit;
};

// Runs an operator between its entry and exit lines, the exit ones on every exit.
template <typename Body> int32_t traced(const Names& names, Body&& body) {
    if (cut_traced())
        rt::ListLine(rt::standard_output_unit) << names.entry;
    const int32_t out = body();
    detail("//");
    detail(names.detailed_exit);
    slashes(45);
    if (cut_traced())
        rt::ListLine(rt::standard_output_unit) << names.exit;
    return out;
}

// The index (from 1) of the parameter nearest to t, the first of equal distances winning.
int32_t nearest(std::span<const double> p, double t) {
    double best = 0.0;
    aovor8(&best);
    int32_t index = 1;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (const double d = std::fabs(p[i] - t); d < best) {
            best = d;
            index = static_cast<int32_t>(i) + 1;
        }
    return index;
}

// The joins of a support or curve below C2 (waactyf), or 0 when they cannot be found.
int32_t c2_breaks(int32_t entity) {
    const int32_t kind = db::W_CST_C_CTY, order = db::W_CST_C2, no_options = 0;
    const int32_t breaks = waactyf(&entity, &kind, &order, &no_options);
    return wdnerrc(breaks) > 0 ? 0 : breaks;
}

// count values of a float list into out. Returns false when they cannot be read.
bool read_values(int32_t list, int32_t count, std::span<double> out) {
    const int32_t start = 1;
    if (count < 1 || static_cast<std::size_t>(count) > out.size() || wdnsizc(list) < count)
        return false;
    wdrflt(&list, &start, &count, out.data());
    return wdnerrc(list) == 0;
}

// A failed write leaves the object's status as it was: the failure is the operator's alone.
bool written(int32_t label, int32_t before) {
    if (wdnerrc(label) <= 0)
        return true;
    wdwerrc(label, before);
    return false;
}

// Writes the C2 code of a support or curve. Returns whether it was written.
bool mark_code(int32_t label) {
    const int32_t c2 = db::W_CST_C2, ccon = db::W_COD_CCON, before = wdnerrc(label);
    wuiatt(&label, &ccon, &c2);
    return written(label, before);
}

// Writes count entries of 1055 into an array attribute. Returns 0 or the failure code.
int32_t mark_joins(int32_t label, int32_t attribute, int32_t count) {
    Codes codes(count);
    if (codes.refused())
        return kerini;
    if (count < 1)
        return 0;
    for (int32_t& c : codes.span())
        c = db::W_CST_C2;
    const int32_t before = wdnerrc(label);
    wuiaat(&label, &attribute, &count, codes.span().data());
    return written(label, before) ? 0 : kewrit;
}

int32_t mark_patch(int32_t patch) {
    int32_t nu = 0, nv = 0;
    const int32_t rows = db::W_NBR_ROWS, columns = db::W_NBR_COLUMN;
    wriatt(&patch, &rows, &nu);
    wriatt(&patch, &columns, &nv);
    if (bad(patch))
        return keread;
    if (!mark_code(patch))
        return kewrit;
    if (const int32_t st = mark_joins(patch, db::W_ARR_CCON_U, nu - 1); st != 0)
        return st;
    return mark_joins(patch, db::W_ARR_CCON_V, nv - 1);
}

// The saved section list merged into a direction's breaks; the breaks as they were when the
// merge fails.
int32_t merged_breaks(int32_t breaks, int32_t saved) {
    int32_t first = breaks, second = saved;
    const int32_t a = wlzall(&first), b = wlzall(&second);
    if (a == 0 || b == 0)
        return breaks;
    int32_t merged = 0, st = 0;
    vfulpr(&merge_tolerance, &a, &b, &merged, &st);
    if (st != 0)
        return breaks;
    const int32_t out = wzltot(&merged);
    return bad(out) ? breaks : out;
}

struct Direction {
    int32_t n;          // patches
    int32_t parameters; // float list of the n + 1 parameters
};

// The cut index list of one direction: 0, the joins nearest to the breaks, n. Returns the list
// or 0 with the failure code in code.
int32_t cut_indices(const Direction& d, int32_t breaks, Reals& work, int32_t& code) {
    int32_t list = 0;
    wdoint(&list);
    if (bad(list))
        return code = kewrit, 0;
    int32_t last = -1;
    const auto append = [&](int32_t j) {
        // A repeat would make a cell of no width.
        if (j == last)
            return true;
        const int32_t one = 1;
        wdwint(&list, &one, &j);
        last = j;
        return wdnerrc(list) == 0;
    };
    if (!append(0))
        return code = kewrit, 0;
    if (breaks != 0 && wdnerrc(breaks) == 0) {
        const std::span<double> p = work.span().first(static_cast<std::size_t>(d.n) + 1);
        if (!read_values(d.parameters, d.n + 1, p))
            return code = keread, 0;
        const int32_t count = wdnsizc(breaks);
        for (int32_t k = 1; k <= count; ++k) {
            double t = 0.0;
            const int32_t one = 1;
            wdrflt(&breaks, &k, &one, &t);
            if (wdnerrc(breaks) != 0)
                return code = keread, 0;
            const int32_t j = nearest(p, t) - 1;
            if (j > 0 && j <= d.n && !append(j))
                return code = keread, 0;
        }
    }
    // Ends at n whatever the breaks: a list short of it would not describe the cells.
    if (!append(d.n))
        return code = kewrit, 0;
    wdxint(&list);
    if (bad(list))
        return code = kewrit, 0;
    return list;
}

int32_t cut_c2(int32_t shell) {
    slashes(46);
    detail("//  WHCDC2 : Shell avec Face continues C2  // ");
    detail("//  -------------------------------------  // ");
    if (wdnerrc(shell) > 0)
        return fail(keinv1);
    // Read only once known to be a shell, so that a bad argument keeps no error.
    if (wdntypc(shell) != db::KTCSHG)
        return fail(keread);
    int32_t faces = 0, face = 0;
    const int32_t k1 = 1;
    wdrnfshg(&shell, &faces);
    wdr1fshg(&shell, &k1, &face);
    if (wdnerrc(shell) > 0 || bad(face))
        return fail(keread);
    int32_t boundaries = 0;
    wdrnbfog(&face, &boundaries);
    if (wdnerrc(face) > 0)
        return fail(keread);
    // Only one face and one boundary would be cut and marked: refuse what would be dropped.
    if (faces != 1 || boundaries != 1)
        return fail(keinv1);
    int32_t support = 0, orientation = 0, nu = 0, nv = 0;
    wdrspfog(&face, &support, &orientation);
    if (wdnerrc(face) > 0 || bad(support))
        return fail(keread);
    const int32_t rows = db::W_NBR_ROWS, columns = db::W_NBR_COLUMN;
    wriatt(&support, &rows, &nu);
    wriatt(&support, &columns, &nv);
    if (wdnerrc(support) > 0 || nu < 1 || nv < 1)
        return fail(keread);
    detail("//");
    detail("//---Caracteristiques de la Shell donnee---");
    detail("//   Nombre de Ca en U :", nu);
    detail("//   Nombre de Ca en V :", nv);
    detail("//");
    int32_t grid = 0, ul = 0, vl = 0;
    wdrapa(&support, &grid, &ul, &vl);
    if (wdnerrc(support) > 0 || bad(ul) || bad(vl))
        return fail(keread);
    Reals work(std::max(nu, nv) + 1);
    if (work.refused())
        return fail(kerini);

    const int32_t breaks = c2_breaks(support);
    if (breaks == 0)
        return fail(kesyst);
    const bool listed = wdntypc(breaks) == db::KTDCLL;
    int32_t flag = 0, saved = 0;
    const int32_t fetch = 2;
    shllim(&fetch, &flag, &saved);

    int32_t lists[2] = {0, 0};
    const Direction directions[2] = {{nu, ul}, {nv, vl}};
    for (int32_t d = 0; d < 2; ++d) {
        const int32_t k = d + 1;
        int32_t b = listed ? wdnlisc(breaks, k) : 0;
        if (flag == 0 && saved != 0) {
            if (d == 0)
                b = ul;
            else
                b = b == 0 || wdnerrc(b) != 0 ? saved : merged_breaks(b, saved);
        }
        int32_t code = 0;
        lists[d] = cut_indices(directions[d], b, work, code);
        if (lists[d] == 0)
            return fail(code);
    }
    detail("//---Recherche des discontinuites C2---");
    detail("//   en U : ", wdnsizc(lists[0]) - 2);
    detail("//   en V : ", wdnsizc(lists[1]) - 2);

    if (wdnsizc(lists[0]) <= 2 && wdnsizc(lists[1]) <= 2) {
        detail("//");
        detail("//---Mise a jour codes de continuites C2---");
        const int32_t st = mark_patch(support);
        return st != 0 ? fail(st) : shell;
    }
    detail("//");
    detail("//---Operation de decoupe---");
    const int32_t separate = 1;
    int32_t supports = 0, result = 0;
    whcdfg(&shell, &lists[0], &lists[1], &separate, &supports, &result);
    if (wdnerrc(result) > 0)
        return result;
    detail("//");
    detail("//---Mise a jour codes de continuites C2---");
    const int32_t count = wdnsizc(supports);
    for (int32_t k = 1; k <= count; ++k)
        if (const int32_t st = mark_patch(wdnlisc(supports, k)); st != 0)
            return fail(st);
    return result;
}

// The piece of the curve between two of its parameters, appended to the list. Returns 0 or the
// failure code.
int32_t append_piece(int32_t curve, double from, double to, int32_t list) {
    const int32_t one = 1, global = db::W_CST_GLOBAL, no_options = 0;
    const int32_t box = wdlcbx(&one, &from, &to, &global);
    if (bad(box))
        return kesyst;
    const int32_t piece = wapdivf(&curve, &box, &no_options);
    if (bad(piece))
        return kesyst;
    wdwlis(&list, &one, &piece);
    return wdnerrc(list) > 0 ? kewrit : 0;
}

int32_t cut_c2_curve(int32_t curve) {
    slashes(46);
    detail("//  WHCDC2CV : Aggregate Curve continue C2  //");
    detail("//  --------------------------------------  //");
    if (wdntypc(curve) != db::KTDACV)
        return fail(keread);
    int32_t n = 0;
    const int32_t elements = db::W_NBR_ELEMEN;
    wriatt(&curve, &elements, &n);
    if (bad(curve) || n < 1)
        return fail(keread);
    detail("//");
    detail("//---Caracteristiques de l\"ACV donnee---");
    detail("//   Nombre de Courbes :", n);
    detail("//");
    int32_t curves = 0, parameters = 0;
    wdracv(&curve, &curves, &parameters);
    if (wdnerrc(curve) > 0 || bad(parameters))
        return fail(keread);
    Reals work(n + 1);
    if (work.refused())
        return fail(kerini);

    const int32_t breaks = c2_breaks(curve);
    if (breaks == 0)
        return fail(kesyst);
    const int32_t list_type = db::KTDLIS;
    int32_t result = 0;
    wdolis(&list_type, &result);
    if (bad(result))
        return fail(kewrit);
    const int32_t type = wdntypc(breaks);
    const int32_t b = type == db::KTDFLT                         ? breaks
                      : type >= db::KTDLIS && type <= db::KTDMXL ? wdnlisc(breaks, 1)
                                                                 : 0;
    const int32_t nb = bad(b) || wdntypc(b) != db::KTDFLT ? 0 : wdnsizc(b);
    if (nb == 0) {
        const int32_t one = 1;
        wdwlis(&result, &one, &curve);
        if (wdnerrc(result) > 0)
            return fail(kewrit);
    } else {
        const std::span<double> p = work.span();
        if (!read_values(parameters, n + 1, p))
            return fail(keread);
        int32_t prev = 1;
        for (int32_t k = 1; k <= nb; ++k) {
            double t = 0.0;
            const int32_t one = 1;
            wdrflt(&b, &k, &one, &t);
            if (wdnerrc(b) != 0)
                return fail(keread);
            const int32_t i = nearest(p, t);
            // A break on the last cut's parameter would make a piece of no length.
            if (i <= prev)
                continue;
            if (const int32_t st = append_piece(curve, p[prev - 1], p[i - 1], result); st != 0)
                return fail(st);
            prev = i;
        }
        if (prev <= n)
            if (const int32_t st = append_piece(curve, p[prev - 1], p[n], result); st != 0)
                return fail(st);
    }
    wdxlis(&result);
    if (bad(result))
        return fail(kewrit);
    detail("//---Recherche des discontinuites C2---");
    detail("//", nb);
    detail("//");
    detail("//---Mise a jour codes de continuites C2---");
    const int32_t count = wdnsizc(result);
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t piece = wdnlisc(result, k);
        if (wdnerrc(result) > 0 || bad(piece))
            return fail(kewrit);
        if (!mark_code(piece))
            return fail(keread);
        int32_t m = 0;
        wriatt(&piece, &elements, &m);
        if (wdnerrc(piece) > 0)
            return fail(kewrit);
        if (const int32_t st = mark_joins(piece, db::W_ARR_CCON, m - 1); st != 0)
            return fail(st);
    }
    return result;
}

} // namespace
} // namespace qrk::fog

extern "C" int32_t whcdc2(const int32_t* shell) {
    return qrk::rt::guard_label(
        "WHCDC2", 15000, [] { return wdlwerc(15000); },
        [&] {
            return qrk::fog::traced(
                {" Entree dans WHCDC2", " Sortie de WHCDC2", "// Sortie de WHCDC2 ..."},
                [&] { return qrk::fog::cut_c2(*shell); });
        });
}

extern "C" int32_t whcdc2cv(const int32_t* curve) {
    return qrk::rt::guard_label(
        "WHCDC2CV", 15000, [] { return wdlwerc(15000); },
        [&] {
            return qrk::fog::traced(
                {" Entree dans WHCDC2CV", " Sortie de WHCDC2CV", "// Sortie de WHCDC2CV ..."},
                [&] { return qrk::fog::cut_c2_curve(*curve); });
        });
}
