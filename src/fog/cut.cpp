// The FOG cut along iso joins: the face's boundary as cell regions, the cells' supports, the
// portions of the boundary's G edges, and the new faces and shell.
#include "fog/cut.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

#include "analysis/local_char_operators.h"
#include "fog/cut_iso_joins.h"
#include "fog/cut_regions.h"
#include "fog/cut_traces.h"
#include "fog/cut_work.h"
#include "fog/shell_check.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/conversion_support.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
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

// Cuts the single face of a shell into new faces, one for each region found within the cells
// formed by the chosen patch joins. The entry whcdfg hands over to cut, which turns the boundary
// into flat records, has shcdfg sort them into regions, gets one support per cell from whcdf1, and
// then walks each region's pieces in order. Runs of boundary records become edge portions through
// whcdf2, and cut line pieces become edges through whcdf3, whose join table is shared by all
// regions and so must be set up before the first one and released after the last. Failures travel
// as error labels, or inside the helpers as plain codes with 0 for success.
constexpr int32_t kewrit = 1, keread = 2, kerini = 200, kesyst = 15000, keinv1 = 101;

void line(const char* text) {
    rt::ListLine(rt::standard_output_unit) << text;
}
void trace(const char* text) {
    if (cut_traced())
        line(text);
}

// Callers return this value directly as the operator's result, so it takes the place of the label
// a successful run would give.
int32_t fail(int32_t code, const char* prefix) {
    return cut_failure(code, prefix);
}

// Label 0 means nothing was made, and a positive status means the object carries an error. Both
// must be tested before a label is passed on.
bool bad(int32_t label) {
    return label == 0 || wdnerrc(label) > 0;
}

// Starts from 0, so the count is defined even if the attribute read leaves it alone.
int32_t count_of(int32_t label) {
    int32_t n = 0;
    const int32_t attr = db::W_NBR_ELEMEN;
    wriatt(&label, &attr, &n);
    return n;
}

// A count of zero or less gives an empty vector and no database call. A failed read is not
// reported here: the caller has to look at the status of the label afterwards. The start index
// counts from 1.
std::vector<int32_t> ints_of(int32_t label, int32_t attr, int32_t start, int32_t count) {
    std::vector<int32_t> out(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0)
        wriaat(&label, &attr, &start, &count, out.data());
    return out;
}

// Works as ints_of does, but on the float array: the size follows the requested count, and the
// status of the list is left for the caller to test.
std::vector<double> reals_of(int32_t label, int32_t start, int32_t count) {
    std::vector<double> out(static_cast<std::size_t>(std::max(count, 0)));
    const int32_t attr = db::W_ARR_FLOAT;
    if (count > 0)
        wrdaat(&label, &attr, &start, &count, out.data());
    return out;
}

// Portions of up to 100 curves need no scratch memory.
constexpr int32_t portion_entries = 100;

// A sub-list of an aggregate curve: its curves first .. first + count - 1 on the parameters.
int32_t sub_curve(int32_t curve, int32_t first, int32_t count, int32_t parameters, int32_t& out) {
    int32_t list = 0, params = 0;
    wdracv(&curve, &list, &params);
    // Only the upper end is checked here. The caller guarantees that first is at least 1 and that
    // count is positive, as portion does before its two calls.
    if (wdnerrc(curve) > 0 || bad(list) || first + count - 1 > count_of(list))
        return keread;
    CutWork<int32_t, portion_entries> labels(count);
    if (labels.refused())
        return kerini;
    const int32_t attr = db::W_ARR_LABELS;
    wriaat(&list, &attr, &first, &count, labels.span().data());
    if (wdnerrc(list) > 0)
        return keread;
    const int32_t sub = wdllis(&count, labels.span().data());
    if (bad(sub))
        return kewrit;
    // The new curve takes the caller's parameter list, which must hold count + 1 values, one more
    // than the curves.
    out = wdlacv(&sub, &parameters);
    return bad(out) ? kewrit : 0;
}

// Copies a run of an edge's curves by cutting the 3D curve and the 2D curve at the same indices
// and joining them again as a new oriented edge. The indices follow the edge's own curve order,
// whatever its orientation in the boundary.
int32_t portion(int32_t face, int32_t k, int32_t first, int32_t last) {
    trace("// ... Entree dans WHCDF2 : Portion d\"edge");
    const int32_t b1 = 1;
    int32_t ne = 0;
    // Checked first, so that a bad face or index is refused without an error left on the face.
    if (wdntypc(face) != db::KTCFOG || bad(face))
        return fail(keread, "// ... ");
    wdrnebng(&face, &b1, &ne);
    if (wdnerrc(face) > 0 || k < 1 || k > ne)
        return fail(keread, "// ... ");
    int32_t edge = 0, curve2d = 0, orientation = 0, curve3d = 0, code = 0;
    wdr1ebng(&face, &b1, &k, &edge, &curve2d, &orientation);
    if (wdnerrc(face) > 0)
        return fail(keread, "// ... ");
    wdrspeog(&edge, &curve3d, &code);
    int32_t list3d = 0, params3d = 0;
    wdracv(&curve3d, &list3d, &params3d);
    if (wdnerrc(edge) > 0 || wdnerrc(curve3d) > 0 || bad(params3d))
        return fail(keread, "// ... ");
    // This counts parameters, not curves: curves 2 to 4 need parameters 2 to 5, so n is 4 and n -
    // 1 = 3 curves are taken. The test n < 2 below therefore refuses a last index smaller than the
    // first.
    const int32_t n = last - first + 2;
    if (first < 1 || n < 2 || last + 1 > count_of(params3d))
        return fail(keread, "// ... ");
    CutWork<double, portion_entries> p(n);
    if (p.refused())
        return fail(kerini, "// ... ");
    const int32_t attr = db::W_ARR_FLOAT;
    wrdaat(&params3d, &attr, &first, &n, p.span().data());
    if (wdnerrc(params3d) > 0)
        return fail(keread, "// ... ");
    // One parameter list serves both new curves, so the 2D and 3D portions stay on the same
    // parameters.
    const int32_t params = wdlflt(&n, p.span().data());
    if (bad(params))
        return fail(kewrit, "// ... ");
    int32_t new3d = 0, new2d = 0;
    if (const int32_t st = sub_curve(curve3d, first, n - 1, params, new3d); st != 0)
        return fail(st, "// ... ");
    if (const int32_t st = sub_curve(curve2d, first, n - 1, params, new2d); st != 0)
        return fail(st, "// ... ");
    const int32_t new_edge = wdleog(&code, &new3d);
    if (bad(new_edge))
        return fail(kewrit, "// ... ");
    trace("// ... Sortie de WHCDF2");
    // The new oriented edge is returned untested, so the caller must check the label, as cut does
    // when it closes a run.
    return wdloeg(&new_edge, &new2d, &orientation);
}

// Builds the list that cut later indexes with the cell numbers of the regions, so the loop order
// is part of the contract: U intervals outside, V intervals inside. With three cut indices each
// way, the cell at i = 1, j = 0 is entry 3.
int32_t cell_supports(int32_t support, int32_t ncu, int32_t ncv, const int32_t* cu,
                      const int32_t* cv, int32_t flag) {
    trace("// ... Entree dans WHCDF1 : Decoupe de la grille");
    if (wdntypc(support) != db::KTDAPA || bad(support))
        return fail(keread, "// ... ");
    int32_t grid = 0, ul = 0, vl = 0, nu = 0;
    wdrapa(&support, &grid, &ul, &vl);
    const int32_t rows = db::W_NBR_ROWS;
    wriatt(&grid, &rows, &nu);
    if (wdnerrc(support) > 0 || bad(grid) || wdnerrc(grid) > 0)
        return fail(keread, "// ... ");
    const int32_t list_type = 130001;
    int32_t result = 0;
    wdolis(&list_type, &result);
    if (bad(result))
        return fail(kewrit, "// ... ");
    // Copies values from through to, both included and counted from 1, into a new float list. It
    // returns a plain code, so that the caller alone turns a failure into a label.
    const auto sub_list = [](int32_t list, int32_t from, int32_t to, int32_t& out) {
        wdoflt(&out);
        if (bad(out))
            return kewrit;
        for (int32_t k = from; k <= to; ++k) {
            const std::vector<double> value = reals_of(list, k, 1);
            if (wdnerrc(list) > 0)
                return keread;
            const int32_t one = 1;
            wdwflt(&out, &one, value.data());
        }
        wdxflt(&out);
        return wdnerrc(out) > 0 ? kewrit : 0;
    };
    // A direction with n cut indices has n - 1 cells, hence the i + 1 bound. Fewer than two
    // indices in either direction leave the list empty.
    for (int32_t i = 0; i + 1 < ncu; ++i)
        for (int32_t j = 0; j + 1 < ncv; ++j) {
            int32_t entry = support;
            if (flag != 0) {
                int32_t cell_u = 0, cell_v = 0;
                // Cut indices count joins from 0 while lists count from 1. For cuts 0, 2, 5 the
                // second cell takes parameters 3 to 6, four values around its three patches 3 to
                // 5. Neighbouring cells both hold the parameter of the join between them.
                if (const int32_t st = sub_list(ul, cu[i] + 1, cu[i + 1] + 1, cell_u); st != 0)
                    return fail(st, "// ... ");
                if (const int32_t st = sub_list(vl, cv[j] + 1, cv[j + 1] + 1, cell_v); st != 0)
                    return fail(st, "// ... ");
                const int32_t pu = cu[i + 1] - cu[i], pv = cv[j + 1] - cv[j];
                wdoapa(&pu, &pv, &entry);
                if (bad(entry))
                    return fail(kewrit, "// ... ");
                // Patches are written with U running fastest, the same order in which the source
                // grid is indexed.
                for (int32_t q = cv[j] + 1; q <= cv[j + 1]; ++q)
                    for (int32_t p = cu[i] + 1; p <= cu[i + 1]; ++p) {
                        // The grid is read as a flat array with nu entries per V row: with nu = 5,
                        // patch p = 3 of row q = 2 is entry (2 - 1) * 5 + 3 = 8.
                        const std::vector<int32_t> patch =
                            ints_of(grid, db::W_ARR_LABELS, (q - 1) * nu + p, 1);
                        if (wdnerrc(grid) > 0)
                            return fail(keread, "// ... ");
                        const int32_t one = 1;
                        wdwmxl(&entry, &one, patch.data());
                        if (wdnerrc(entry) > 0)
                            return fail(kewrit, "// ... ");
                    }
                // The parameter lists are attached only when the patch is closed, after its pu *
                // pv patches have been written.
                wdxapa(&entry, &cell_u, &cell_v);
                if (wdnerrc(entry) > 0)
                    return fail(kewrit, "// ... ");
            }
            const int32_t one = 1;
            wdwlis(&result, &one, &entry);
            if (wdnerrc(result) > 0)
                return fail(kewrit, "// ... ");
        }
    wdxlis(&result);
    trace("// ... Sortie de WHCDF1");
    return result;
}

// Returns 0 instead of an error label when the set cannot be made, which is what the callers test.
// The last argument of each call is the length of the option name, 7 for SUPPORT, and has to
// change with the name.
int32_t check_options() {
    int32_t set = 0;
    wdopar(&set);
    const int32_t full = db::W_CST_FULL, print = 1;
    wdwpai(&set, "SUPPORT", &full, 7);
    wdwpai(&set, "CONSISTENCY", &full, 11);
    wdwpai(&set, "PRINT", &print, 5);
    wdxpar(&set);
    return bad(set) ? 0 : set;
}

// The number of 2D curves of the face's first boundary, or -1 when it cannot be read.
int32_t boundary_size(int32_t face) {
    const int32_t b1 = 1;
    int32_t ne = 0, t = 0;
    wdrnebng(&face, &b1, &ne);
    if (wdnerrc(face) > 0)
        return -1;
    // The sum over the oriented edges is needed before the records exist, because cut sizes its
    // work arrays from it. It later serves as a check on the number of records built.
    for (int32_t k = 1; k <= ne; ++k) {
        int32_t edge = 0, curve2d = 0, orientation = 0, list = 0, params = 0;
        wdr1ebng(&face, &b1, &k, &edge, &curve2d, &orientation);
        wdracv(&curve2d, &list, &params);
        if (wdnerrc(face) > 0 || wdnerrc(curve2d) > 0 || bad(list))
            return -1;
        t += count_of(list);
    }
    return t;
}

// Flat arrays laid out for shcdfg, with t records in loop order. Each record owns 6 integers in
// rec, 42 reals in coef and 2 limits in box, so the three must always grow together.
struct Boundary {
    int32_t t = 0;
    std::vector<int32_t> rec;
    std::vector<double> coef, box;
};

// The records of the face's first boundary. Returns 0 or the failure code.
int32_t boundary_records(int32_t face, const std::vector<double>& upar,
                         const std::vector<double>& vpar, Boundary& out) {
    const int32_t b1 = 1;
    int32_t ne = 0;
    wdrnebng(&face, &b1, &ne);
    if (wdnerrc(face) > 0 || ne < 1)
        return keread;
    const int32_t nu = static_cast<int32_t>(upar.size()) - 1;
    const int32_t nv = static_cast<int32_t>(vpar.size()) - 1;
    // Finds the patch, counted from 1, that holds a parameter. The comparison is strict, so a
    // value on a join goes to the patch after it: with parameters 0, 1, 2 the value 1 gives patch
    // 2. Values at or past the end give n, and values before the start give 1.
    const auto patch_of = [](const std::vector<double>& par, int32_t n, double x) {
        for (int32_t m = 2; m <= n + 1; ++m)
            if (par[m - 1] > x)
                return m - 1;
        return n;
    };
    for (int32_t k = 1; k <= ne; ++k) {
        int32_t edge = 0, curve2d = 0, orientation = 0, curve3d = 0, code = 0;
        wdr1ebng(&face, &b1, &k, &edge, &curve2d, &orientation);
        wdrspeog(&edge, &curve3d, &code);
        int32_t list3d = 0, params3d = 0, list2d = 0, params2d = 0;
        wdracv(&curve3d, &list3d, &params3d);
        wdracv(&curve2d, &list2d, &params2d);
        if (wdnerrc(face) > 0 || wdnerrc(edge) > 0 || wdnerrc(curve3d) > 0 || wdnerrc(curve2d) > 0)
            return keread;
        const int32_t nc = count_of(list2d);
        const std::vector<double> p = reals_of(params3d, 1, count_of(params3d));
        // Each of the nc curves needs a parameter at both ends and a 3D partner of the same index.
        // Without this test the reads of p and list3d below could run past their ends.
        if (static_cast<int32_t>(p.size()) < nc + 1 || count_of(list3d) < nc)
            return keread;
        // The edge's direction along the boundary, used both for the order in which its curves are
        // visited and for the sign stored in each record.
        const int32_t s = orientation == db::W_CST_REVERS ? -1 : 1;
        // A reversed edge's curves run against the boundary: taken last first, the records
        // keep the loop's order, which the regions rely on.
        for (int32_t step = 1; step <= nc; ++step) {
            const int32_t j = s < 0 ? nc + 1 - step : step;
            const int32_t c3 = wdnlis(&list3d, &j), c2 = wdnlis(&list2d, &j);
            int32_t lcv3 = 0, o3 = 0, eq3 = 0, dim = 0, ncoef = 0;
            std::array<double, 2> limits{};
            wdrocv(&c3, &lcv3, &o3);
            wdrlcv(&lcv3, &limits[0], &limits[1], &eq3);
            int32_t lcv2 = 0, o2 = 0, eq2 = 0;
            double t0 = 0, t1 = 0;
            wdrocv(&c2, &lcv2, &o2);
            wdrlcv(&lcv2, &t0, &t1, &eq2);
            // Sized from the equation itself: a curve of any order is read, then refused.
            std::vector<double> c(
                std::max<std::size_t>(2 * 21 + 2 * 21, db::curve_equation_size(eq2)), 0.0);
            wdreq1(&eq2, &dim, &ncoef, c.data());
            if (bad(c3) || bad(c2) || wdnerrc(lcv3) > 0 || wdnerrc(eq2) > 0 || dim != 2 ||
                ncoef < 1 || ncoef > 42)
                return keread;
            // Gives every record the same stride, so record m starts at 42 * (m - 1) in coef
            // whatever the size of its equation.
            c.resize(42);
            // The middle of the curve decides its patch, because its ends may lie on a join, where
            // the choice would be ambiguous.
            const double mid = (p[j - 1] + p[j]) * 0.5;
            const int32_t one = 1, no_options = 0;
            const int32_t point = wdlcoo(&one, &mid);
            const int32_t chars = walccv(&curve2d, &point, &no_options);
            int32_t at = 0, pdim = 0;
            std::array<double, 3> uv{};
            wdrcc0(&chars, &at);
            wdrcoo(&at, &pdim, uv.data());
            if (bad(chars) || bad(at) || pdim != 2)
                return keread;
            // The fields are the coefficient count, the U and V patches, the direction sign, the
            // edge index k and the curve index j. A reversed curve flips the edge's sign, so a
            // reversed curve on a reversed edge gets +1. The last two fields are what cut reads
            // back to rebuild edge portions.
            out.rec.insert(out.rec.end(),
                           {ncoef, patch_of(upar, nu, uv[0]), patch_of(vpar, nv, uv[1]),
                            o3 == db::W_CST_REVERS ? -s : s, k, j});
            out.coef.insert(out.coef.end(), c.begin(), c.end());
            out.box.insert(out.box.end(), limits.begin(), limits.end());
            ++out.t;
        }
    }
    return 0;
}

// The arguments of whcdfg by value: three labels and the flag that is passed on to whcdf1.
struct Cut {
    int32_t shell, u_list, v_list, flag;
};

// Returns the new shell or an error label. The supports argument is assigned only just before the
// successful return, so a caller can take a value still at 0 as a failure.
int32_t cut(const Cut& in, int32_t& supports) {
    if (wdnerrc(in.shell) > 0)
        return fail(keinv1, "// ");
    // Read only once known to be a shell, so that a bad argument keeps no error.
    if (wdntypc(in.shell) != db::KTCSHG)
        return fail(keread, "// ");
    int32_t faces = 0;
    wdrnfshg(&in.shell, &faces);
    if (wdnerrc(in.shell) > 0)
        return fail(keread, "// ");
    const int32_t k1 = 1;
    int32_t face = 0;
    wdr1fshg(&in.shell, &k1, &face);
    if (wdnerrc(in.shell) > 0 || bad(face))
        return fail(keread, "// ");
    // The element count of a face is its number of boundaries. Only the first boundary is read
    // further on, so a face with more would lose the others.
    if (faces != 1 || count_of(face) != 1)
        return fail(keinv1, "// ");
    if (cut_detailed()) {
        line("// Verification de la Shell donnee");
        const int32_t options = check_options();
        if (options == 0)
            return fail(keread, "// ");
        // The check is for the listing only: nothing is taken back from it, and the cut goes on
        // whatever it prints.
        wactrlshg(&in.shell, &options);
    }
    int32_t support = 0, orientation = 0;
    wdrspfog(&face, &support, &orientation);
    int32_t grid = 0, ul = 0, vl = 0;
    wdrapa(&support, &grid, &ul, &vl);
    if (wdnerrc(face) > 0 || wdnerrc(support) > 0)
        return fail(keread, "// ");
    const std::vector<double> upar = reals_of(ul, 1, count_of(ul));
    const std::vector<double> vpar = reals_of(vl, 1, count_of(vl));
    if (upar.size() < 2 || vpar.size() < 2 || wdnerrc(ul) > 0 || wdnerrc(vl) > 0)
        return fail(keread, "// ");
    const int32_t nu = static_cast<int32_t>(upar.size()) - 1;
    const int32_t nv = static_cast<int32_t>(vpar.size()) - 1;
    const int32_t ncu = count_of(in.u_list), ncv = count_of(in.v_list);
    const std::vector<int32_t> cu = ints_of(in.u_list, db::W_ARR_INTGER, 1, ncu);
    const std::vector<int32_t> cv = ints_of(in.v_list, db::W_ARR_INTGER, 1, ncv);
    if (ncu < 1 || ncv < 1 || wdnerrc(in.u_list) > 0 || wdnerrc(in.v_list) > 0)
        return fail(keread, "// ");
    const int32_t t = boundary_size(face);
    if (t < 1)
        return fail(keread, "// ");
    // Room for 5 pieces per boundary curve in a region and for 10 regions per cell. With t = 4,
    // ncu = 3 and ncv = 2, l is 20 and mxfogr is 20, so piece holds 400 entries and iso 1200. A
    // direction with a single cut index has no cell and makes mxfogr 0.
    const int64_t l = 5 * int64_t{t}, mxfogr = 10 * int64_t{ncu - 1} * (ncv - 1);
    if (mxfogr < 1)
        return fail(kesyst, "// ");
    // The product is formed in 64 bits because the array sizes are 32-bit. The iso array is the
    // largest of the four, so this one test covers the other three.
    if (3 * l * mxfogr > std::numeric_limits<int32_t>::max())
        return fail(kerini, "// ");
    db::WorkArray<int32_t> cell(static_cast<int32_t>(mxfogr)), np(static_cast<int32_t>(mxfogr)),
        piece(static_cast<int32_t>(l * mxfogr));
    db::WorkArray<double> iso(static_cast<int32_t>(3 * l * mxfogr));
    if (cell.status() != 0 || np.status() != 0 || piece.status() != 0 || iso.status() != 0)
        return fail(kerini, "// ");
    Boundary b;
    if (const int32_t st = boundary_records(face, upar, vpar, b); st != 0)
        return fail(st, "// ");
    // The arrays above were sized from t, so a different number of records would break the limits
    // given to the region step.
    if (b.t != t)
        return fail(keread, "// ");
    const int32_t nl = static_cast<int32_t>(l), nr = static_cast<int32_t>(mxfogr);
    int32_t nout = 0, st = 0;
    // Fills nout regions: cell gives each one's support index, np its piece count, and piece and
    // iso its pieces, in rows of nl entries.
    shcdfg(&nu, &nv, upar.data(), vpar.data(), &b.t, b.rec.data(), b.coef.data(), b.box.data(),
           &ncu, &ncv, cu.data(), cv.data(), &nl, &nr, &nout, cell.data(), np.data(), piece.data(),
           iso.data(), &st);
    if (st > 0)
        return fail(kesyst, "// ");
    // Called through the exported entry, so it runs behind its own guard. Any failure label it
    // returns is replaced by code 15000.
    const int32_t cells = whcdf1(&support, &ncu, &ncv, cu.data(), cv.data(), &in.flag);
    if (bad(cells))
        return fail(kesyst, "// ");
    // These two values take the place of a support label in the first argument of whcdf3 and
    // select set up and release. From here to the final release, every early return has to release
    // the table first.
    const int32_t init = 0, release = -1;
    if (wdnerrc(whcdf3(&init, nullptr, nullptr, nullptr)) > 0)
        return fail(keread, "// ");
    std::vector<int32_t> new_faces;
    for (int32_t r = 0; r < nout; ++r) {
        std::vector<int32_t> edges;
        int32_t open_edge = 0, open_first = 0, open_last = 0, open_record = 0;
        // Turns the pending run of curves into an edge, and does nothing when no run is pending.
        // The run is cleared before the result is tested, so it cannot be added twice.
        const auto close = [&] {
            if (open_edge == 0)
                return true;
            const int32_t oe = whcdf2(&face, &open_edge, &open_first, &open_last);
            open_edge = 0;
            edges.push_back(oe);
            return !bad(oe);
        };
        bool ok = true;
        for (int32_t p = 0; p < np[r] && ok; ++p) {
            // A positive code is a boundary record counted from 1. Any other code is a cut line
            // piece whose side is the negated code.
            const int32_t code = piece[static_cast<std::size_t>(r) * nl + p];
            if (code > 0) {
                // Records are 6 integers wide: code 3 starts at index 12, with its edge index at
                // 16 and its curve index at 17.
                const int32_t* rec = &b.rec[6 * static_cast<std::size_t>(code - 1)];
                // Only directly consecutive records of one edge are joined, so that a portion
                // never spans curves outside the region. On a reversed edge the curve indices
                // fall, as in 3, 2, 1, and the minimum and maximum still give the range 1 to 3
                // that whcdf2 expects.
                if (open_edge != 0 && rec[4] == open_edge && code == open_record + 1) {
                    open_first = std::min(open_first, rec[5]);
                    open_last = std::max(open_last, rec[5]);
                } else {
                    ok = close();
                    open_edge = rec[4];
                    open_first = open_last = rec[5];
                }
                open_record = code;
            } else {
                // The pending portion must be added before the cut line edge to keep the edges in
                // loop order. It also clears open_edge, so a later record starts a new portion
                // even if its number follows on.
                ok = close();
                const int32_t side = -code;
                // Each piece has three reals in iso, at the same region and piece position as its
                // code.
                const double* row = &iso[3 * (static_cast<std::size_t>(r) * nl + p)];
                const int32_t oe = whcdf3(&support, &side, &row[2], row);
                edges.push_back(oe);
                ok = ok && !bad(oe);
            }
        }
        // The last run has no following piece to close it, so it is closed here, unless a step has
        // already failed.
        ok = ok && close();
        if (!ok) {
            whcdf3(&release, nullptr, nullptr, nullptr);
            return fail(kesyst, "// ");
        }
        const int32_t n = static_cast<int32_t>(edges.size());
        const int32_t boundary = wdlbng(&n, edges.data());
        // The cell number counts from 1 in the order in which whcdf1 lists its supports. Several
        // regions may name the same cell and then share its support.
        const int32_t cell_support = wdnlis(&cells, &cell[r]);
        const int32_t one = 1;
        // The face is not attempted on a bad boundary. Each new face takes the orientation of the
        // original one.
        const int32_t new_face =
            bad(boundary) ? 0 : wdlfog(&cell_support, &one, &boundary, &orientation);
        if (bad(new_face)) {
            whcdf3(&release, nullptr, nullptr, nullptr);
            return fail(kewrit, "// ");
        }
        new_faces.push_back(new_face);
    }
    // The release is tested as well: an error reported here abandons the cut before a shell is
    // made from the faces.
    if (wdnerrc(whcdf3(&release, nullptr, nullptr, nullptr)) > 0)
        return fail(keread, "// ");
    const int32_t n = static_cast<int32_t>(new_faces.size());
    const int32_t result = wdlshg(&n, new_faces.data());
    if (bad(result))
        return fail(kewrit, "// ");
    if (cut_detailed()) {
        line("// Verification Shell resultat");
        const int32_t options = check_options();
        if (options == 0)
            return fail(keread, "// ");
        wactrlshg(&result, &options);
    }
    supports = cells;
    return result;
}

} // namespace
} // namespace qrk::fog

// The caller's supports variable is left untouched on failure, so the result label has to be
// tested first. The exit trace is written for returned error labels too.
extern "C" void whcdfg(const int32_t* shell, const int32_t* u_list, const int32_t* v_list,
                       const int32_t* flag, int32_t* supports, int32_t* result) {
    *result = qrk::rt::guard_label(
        "WHCDFG", 15000, [] { return wdlwerc(15000); },
        [&] {
            using namespace qrk::fog;
            trace("// Entree dans WHCDFG : Decoupe de la FOG");
            int32_t cells = 0;
            const int32_t out = cut({*shell, *u_list, *v_list, *flag}, cells);
            if (cells != 0)
                *supports = cells;
            trace("// Sortie de WHCDFG");
            return out;
        });
}

// Passes the cut arrays on as pointers, so they must hold at least ncu and ncv entries; their
// contents are not checked against the grid's size.
extern "C" int32_t whcdf1(const int32_t* support, const int32_t* ncu, const int32_t* ncv,
                          const int32_t* cu, const int32_t* cv, const int32_t* flag) {
    return qrk::rt::guard_label(
        "WHCDF1", 15000, [] { return wdlwerc(15000); },
        [&] { return qrk::fog::cell_supports(*support, *ncu, *ncv, cu, cv, *flag); });
}

extern "C" int32_t whcdf2(const int32_t* face, const int32_t* k, const int32_t* first,
                          const int32_t* last) {
    return qrk::rt::guard_label(
        "WHCDF2", 15000, [] { return wdlwerc(15000); },
        [&] { return qrk::fog::portion(*face, *k, *first, *last); });
}
