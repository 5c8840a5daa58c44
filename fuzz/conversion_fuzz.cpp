// Turns arbitrary bytes into database objects and pile records, then runs the conversions both
// ways, the image and connection services, the super-curve and side tests and the typed
// readers on them. Any crash, overrun or undefined behaviour is a finding.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/db_to_pile.h"
#include "pile/images.h"
#include "pile/local_topology.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/super_curve.h"
#include "pile/support_images.h"
#include "pile/writers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/images.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"
#include "platform/database/topology.h"

namespace {

using namespace qrk::db;
using qrk::fuzz::Bytes;

// One table serves the code arguments drawn in build_db: warp, adj, the wdlsar and closing codes,
// and half of the raw attribute values. Nothing matches a code to its argument, so any of the
// twelve can land in any of those places.
constexpr std::array<int32_t, 12> codes{-1,   1000, 1001, 1002, 1003, 1004,
                                        1005, 1010, 1011, 1012, 1013, 1025};
// Targets of the raw integer writes in case 12 of build_db. The draw uses attributes.size(), so a
// new entry joins in as soon as the declared array size grows with it.
constexpr std::array<int32_t, 14> attributes{W_COD_GEOCON, W_COD_CLOSTR, W_COD_PARAME, W_COD_REPART,
                                             W_COD_WARPIN, W_COD_ORIENT, W_COD_PREIMA, W_ARR_APLNUM,
                                             W_INT_PARDIM, W_INT_SPADIM, W_NBR_ROWS,   W_LBL_U_PARA,
                                             W_PTR_HERDAT, W_PTR_RELDAT};

// Labels made so far, in two pools because database and pile labels go to different functions.
// Nothing is ever removed, so a later step can refer to whatever an earlier one made, and the same
// label may be stored more than once.
struct World {
    std::vector<int32_t> db;
    std::vector<int32_t> pile;
    // The label is drawn without regard to its type, which is how objects end up with parts of the
    // wrong kind. An empty pool gives 0 without reading any input. Indexing relies on small(n)
    // staying below n: three labels give index 0, 1 or 2.
    int32_t any_db(Bytes& in) const {
        return db.empty() ? 0 : db[static_cast<std::size_t>(in.small(int32_t(db.size())))];
    }
    // Same draw on the pile pool. Callers get 0 until a first record has been kept, so the
    // earliest records may refer to label 0.
    int32_t any_pile(Bytes& in) const {
        return pile.empty() ? 0 : pile[static_cast<std::size_t>(in.small(int32_t(pile.size())))];
    }
    // Zero and negative labels are dropped, so a 0 from any_db can only mean that the pool is
    // empty.
    void keep_db(int32_t label) {
        if (label > 0)
            db.push_back(label);
    }
    void keep_pile(int32_t label) {
        if (label > 0)
            pile.push_back(label);
    }
};

// Makes or alters one database object per call. The three sizes are read before the switch even
// for kinds that ignore them; dim is 1 to 3, n 1 to 4 and m 1 to 3, so the counts here are never
// zero. New labels join the pool, where later calls use them as parts.
void build_db(Bytes& in, World& w) {
    const int32_t dim = 1 + in.small(3), n = 1 + in.small(4), m = 1 + in.small(3);
    switch (in.small(16)) {
    case 0:
        w.keep_db(wdlcoo(&dim, in.reals(dim).data()));
        break;
    // The equation, the limited curve and the oriented curve are built in that order because each
    // takes the label of the one before. Only the last label is kept. u0 and u1 are independent,
    // so the limits may come in either order.
    case 1: {
        const int32_t eq = wdleq1(&dim, &n, in.reals(dim * n).data());
        const double u0 = in.real(), u1 = in.real();
        const int32_t lcv = wdllcv(&u0, &u1, &eq);
        const int32_t o = in.byte() % 2 ? W_CST_SAME : W_CST_REVERS;
        w.keep_db(wdlocv(&lcv, &o));
        break;
    }
    case 2: {
        const int32_t eq = wdleq2(&dim, &n, &m, in.reals(dim * n * m).data());
        const double u[2] = {in.real(), in.real()}, v[2] = {in.real(), in.real()};
        const int32_t lpa = wdllpa(u, v, &eq);
        const int32_t o = in.byte() % 2 ? W_CST_SAME : W_CST_REVERS;
        w.keep_db(wdlopa(&lpa, &o));
        break;
    }
    // n parts need n + 1 breaks. They accumulate from 0 by raw steps that may be negative, so the
    // sequence need not increase: steps 1.5 and -0.5 give 0, 1.5, 1.
    case 3: {
        std::vector<int32_t> curves;
        for (int32_t k = 0; k < n; ++k)
            curves.push_back(w.any_db(in));
        std::vector<double> breaks{0.0};
        for (int32_t k = 0; k < n; ++k)
            breaks.push_back(breaks.back() + in.real());
        const int32_t list = wdllis(&n, curves.data());
        const int32_t np = n + 1;
        const int32_t params = wdlflt(&np, breaks.data());
        w.keep_db(wdlacv(&list, &params));
        break;
    }
    // The grid takes n * m labels and needs n + 1 breaks in one direction and m + 1 in the other.
    // With n = 2 and m = 3 that is 6 labels, 3 breaks and 4 breaks.
    case 4: {
        std::vector<int32_t> patches;
        for (int32_t k = 0; k < n * m; ++k)
            patches.push_back(w.any_db(in));
        const int32_t grid = wdlmxl(&n, &m, patches.data());
        std::vector<double> u{0.0}, v{0.0};
        for (int32_t k = 0; k < n; ++k)
            u.push_back(u.back() + in.real());
        for (int32_t k = 0; k < m; ++k)
            v.push_back(v.back() + in.real());
        const int32_t nu = n + 1, nv = m + 1;
        const int32_t lu = wdlflt(&nu, u.data()), lv = wdlflt(&nv, v.data());
        w.keep_db(wdlapa(&grid, &lu, &lv));
        break;
    }
    case 5: {
        std::vector<int32_t> items;
        for (int32_t k = 0; k < n; ++k)
            items.push_back(w.any_db(in));
        w.keep_db(in.byte() % 2 ? wdllis(&n, items.data()) : wdlrmu(&n, items.data()));
        break;
    }
    case 6: {
        std::vector<int32_t> ranks;
        // The bound is drawn again on each test, so the loop reads input even on the test that
        // ends it. It makes at least n passes and at most n + 4, which is why count is taken from
        // the vector afterwards.
        for (int32_t k = 0; k < n + in.small(5); ++k)
            ranks.push_back(in.small(4));
        const int32_t root = w.any_db(in), count = int32_t(ranks.size());
        w.keep_db(wdlhpr(&root, &count, ranks.data()));
        break;
    }
    // The edge is made first because wdlsar takes its label, and both results are kept. The
    // equation is shared between them, while the three codes are drawn separately and need not
    // agree with each other.
    case 7: {
        const int32_t eq = wdleq1(&dim, &n, in.reals(dim * n).data());
        const int32_t warp = codes[size_t(in.small(codes.size()))];
        const int32_t adj = codes[size_t(in.small(codes.size()))];
        const double range[2] = {in.real(), in.real()};
        const int32_t edge = wdledg(&warp, &adj, range, &eq);
        const int32_t o = codes[size_t(in.small(codes.size()))];
        w.keep_db(edge);
        w.keep_db(wdlsar(&edge, &eq, &o));
        break;
    }
    case 8: {
        // An open topology object filled with whatever is there, then closed.
        int32_t object = 0;
        const int32_t which = in.small(5);
        if (which == 0)
            wdobnd(&object);
        else if (which == 1)
            wdofac(&object);
        else if (which == 2)
            wdoenv(&object);
        else if (which == 3)
            wdoshl(&object);
        else
            wdosld(&object);
        // Parts are appended one at a time while the object is open. Its own label joins the pool
        // only after the close, so the parts are drawn from what earlier calls left there.
        for (int32_t k = 0; k < n; ++k) {
            const int32_t part = w.any_db(in), one = 1;
            wdwlis(&object, &one, &part);
        }
        // The code is drawn for all five kinds, though only three of the closing calls take it.
        // The chain below must test which in the same order as the opening chain, so that each
        // object gets the closing call of its own kind.
        const int32_t code = codes[size_t(in.small(codes.size()))];
        if (which == 0)
            wdxbnd(&object);
        else if (which == 1) {
            const int32_t eq = wdleq2(&dim, &n, &m, in.reals(dim * n * m).data());
            const int32_t o = in.byte() % 2 ? W_CST_SAME : W_CST_REVERS;
            wdxfac(&object, &o, &code, &eq);
        } else if (which == 2)
            wdxenv(&object);
        else if (which == 3)
            wdxshl(&object, &code);
        else
            wdxsld(&object, &code);
        w.keep_db(object);
        break;
    }
    // This case and the next alter objects already in the pool and keep nothing new. The three
    // draws are independent, so an element can be given itself as image or support.
    case 9: {
        const int32_t element = w.any_db(in), image = w.any_db(in), support = w.any_db(in);
        wdwima(&element, &image, &support);
        break;
    }
    case 10: {
        const int32_t point = w.any_db(in), image = w.any_db(in), support = w.any_db(in);
        wdwpcn(&point, &image, &support);
        break;
    }
    case 11: {
        std::vector<int32_t> ranks;
        // The bound is redrawn on each test, giving zero to three ranks. Ranks run from -1 to 3,
        // so negative and zero ranks are tried as well.
        for (int32_t k = 0; k < in.small(4); ++k)
            ranks.push_back(in.small(5) - 1);
        wdwimhc(w.any_db(in), w.any_db(in), w.any_db(in), int32_t(ranks.size()), ranks.data());
        break;
    }
    case 12: {
        // Raw attribute writes: codes, labels and dimensions that need not agree.
        const int32_t label = w.any_db(in);
        const int32_t attr = attributes[size_t(in.small(attributes.size()))];
        // Half of the draws take a listed code, the others a number between -999 and 999, since
        // the remainder keeps the sign: -1234 gives -234.
        const int32_t value =
            in.byte() % 2 ? codes[size_t(in.small(codes.size()))] : in.integer() % 1000;
        wuiatt(&label, &attr, &value);
        break;
    }
    // The count always matches the number of reals handed over, from 0 to 7. What may disagree is
    // the attribute with the label, or the count with the attribute.
    case 13: {
        const int32_t label = w.any_db(in), attr = in.byte() % 2 ? W_ARR_U_BOX : W_EQU_PARAME;
        const int32_t count = in.small(8);
        wudaat(&label, &attr, &count, in.reals(count).data());
        break;
    }
    case 14:
        w.keep_db(wdlflt(&n, in.reals(n).data()));
        break;
    default: {
        const int32_t point = w.any_db(in), support = w.any_db(in);
        wddcns(&point, &support);
        break;
    }
    }
}

// Makes or alters one pile record per call. Unlike in build_db, n and m can be 0 here, so empty
// tables and lists are tried too; dim is 1 to 4. A result is kept only when the writer reports
// status 0 and a positive label.
void build_pile(Bytes& in, World& w) {
    int32_t label = 0, st = 0;
    const int32_t dim = 1 + in.small(4), n = in.small(5), m = in.small(4);
    switch (in.small(10)) {
    case 0:
        vwrecb(&dim, &n, in.reals(dim * n).data(), &label, &st);
        break;
    case 1: {
        const int32_t eq = w.any_pile(in);
        const double lo = in.real(), hi = in.real();
        vwrcbl(&eq, &lo, &hi, &label, &st);
        break;
    }
    case 2: {
        const int32_t cbl = w.any_pile(in);
        vwrcrb(&cbl, &label, &st);
        break;
    }
    case 3: {
        std::vector<int32_t> items;
        for (int32_t k = 0; k < n; ++k)
            items.push_back(w.any_pile(in));
        // The four list writers share one signature and get the same items, whatever records those
        // labels stand for. An item is 0 while the pool is empty.
        const int32_t which = in.small(4);
        if (which == 0)
            vwrlst(&n, items.data(), &label, &st);
        else if (which == 1)
            vwrlcb(&n, items.data(), &label, &st);
        else if (which == 2)
            vwrlim(&n, items.data(), &label, &st);
        else
            vwrlpt(&n, items.data(), &label, &st);
        break;
    }
    case 4:
        if (in.byte() % 2)
            vwrlpr(&n, in.reals(n).data(), &label, &st);
        else
            vwrept(&n, in.reals(n).data(), &label, &st);
        break;
    case 5: {
        const int32_t a = w.any_pile(in), b = w.any_pile(in);
        vwrscr(&a, &b, &label, &st);
        break;
    }
    // The ranks run from 1 to 3 and there are n + m of them, between 0 and 7, so a root with no
    // ranks at all is possible.
    case 6: {
        const int32_t root = w.any_pile(in);
        std::vector<int32_t> ranks;
        for (int32_t k = 0; k < n + m; ++k)
            ranks.push_back(1 + in.small(3));
        const int32_t count = n + m;
        vwrhnl(&root, &count, ranks.data(), &label, &st);
        break;
    }
    case 7: {
        const int32_t h = w.any_pile(in), e = w.any_pile(in);
        vwrimg(&h, &e, &label, &st);
        break;
    }
    // Overwrites one field of an existing record with a number from -2 to 3 or with another pile
    // label. Here label and st stay 0, so the test after the switch keeps nothing.
    case 8: {
        const int32_t record = w.any_pile(in);
        const int32_t value = in.small(6) - 2;
        const char* keys[] = {"IDEN_IMAG", "COD_ORIEN", "COD_CONTI", "COD_PARAM", "APL_NUMEN"};
        qrk::pile::write_int(record, keys[in.small(5)], in.byte() % 2 ? value : w.any_pile(in));
        break;
    }
    default: {
        const int32_t u = 2 + m;
        vwreca(&dim, &u, &u, in.reals(dim * u * u).data(), &label, &st);
        break;
    }
    }
    if (st == 0)
        w.keep_pile(label);
}

// Takes at most eight steps, fewer if the input runs out, then reads back the whole pile pool.
// Converted labels return to the pools, so a label that wlzall made in one step can go through
// wzltot in a later one.
void run(Bytes& in, World& w) {
    for (int step = 0; step < 8 && !in.empty(); ++step) {
        switch (in.small(8)) {
        case 0: {
            int32_t label = w.any_db(in);
            w.keep_pile(wlzall(&label));
            break;
        }
        case 1: {
            const int32_t label = w.any_pile(in);
            w.keep_db(wzltot(&label));
            break;
        }
        case 2: {
            // Only images is kept; constituents is dropped. Both start at 0, so a call that leaves
            // them alone adds nothing to the pool.
            int32_t constituents = 0, images = 0;
            CompositeToElementarySupport(w.any_db(in), w.any_db(in), &constituents, &images);
            w.keep_db(images);
            break;
        }
        case 3: {
            int32_t support = 0, image = 0;
            ElementaryToCompositeSupport(w.any_db(in), w.any_db(in), &support, &image);
            w.keep_db(image);
            break;
        }
        case 4: {
            const int32_t curve = w.any_pile(in);
            const double tol = 1e-6;
            int32_t side = 0, st = 0;
            double constant = 0, covered[2] = {0, 0};
            vreccb(&curve, &tol, &side, &constant, covered, &st);
            int32_t result = 0;
            // The trailing 9 is the length of the key, which both possible strings share. A key of
            // another length needs another number.
            vrdlie(&curve, in.byte() % 2 ? "IDEN_IMA1" : "IDEN_IMA2", &result, &st, 9);
            break;
        }
        case 5: {
            int32_t image = 0, support = 0;
            wdrimac(w.any_db(in), in.small(4), &image, &support);
            const int32_t point = w.any_db(in), k = in.small(3), j = in.small(3);
            wdrimc(&point, &k, &j, &image, &support);
            break;
        }
        case 6: {
            int32_t label = w.any_db(in);
            // mode runs from -1 to 2 and level from 0 to 3. Both are drawn before the inner
            // switch, though each branch uses at most one of them.
            const int32_t mode = in.small(4) - 1, level = in.small(4);
            switch (in.small(5)) {
            case 0:
                w.keep_pile(wlzacv(&label, &mode));
                break;
            case 1:
                w.keep_pile(wlzxyz(&label, &mode));
                break;
            case 2:
                w.keep_pile(wlzshl(&label, &level));
                break;
            case 3:
                w.keep_pile(wlzhpr(&label));
                break;
            default:
                w.keep_pile(wlzocv(&label, &mode));
            }
            break;
        }
        default:
            // World is left as it is after either call, so later steps go on drawing labels made
            // before it.
            if (in.byte() % 2)
                wzchng();
            else
                wzclos();
        }
    }
    // Typed readers on everything the pile holds now.
    for (const int32_t label : w.pile) {
        int32_t d = 0, c = 0, cu = 0, cv = 0, st = 0, v = 0;
        std::vector<double> buffer(4096);
        // The buffer holds 4096 doubles, 32768 bytes. The two readers that fill it run only when
        // the record length is below 8 * 4000 = 32000; the readers after the test write single
        // integers and so run on every label.
        if (qrk::pile::record_length(label) < 8 * 4000) {
            vrdecb(&label, &d, &c, buffer.data(), &st);
            vrdeca(&label, &d, &cu, &cv, buffer.data(), &st);
        }
        vrdint(&label, "NBR_CONST", &v, &st, 9);
        vrddmg(&label, &d, &st);
        vrdsup(&label, &d, &st);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static bool started = false;
    int32_t st = 0;
    // wctini runs once per process, as the fuzzer calls this function many times in one process.
    // The calls below it run again for each input.
    if (!started) {
        const int32_t mode = qrk::tol::creation_mode;
        wctini(&mode, &st);
        started = true;
    }
    // The database is ended and begun again at the start of each input, not at its end, so the
    // first call ends it before any wdkini here. This keeps objects of one input from being
    // carried into the next.
    wdkend(&st);
    wdkini(&st);
    vlbini(&st);
    wzclos();
    Bytes in(data, size);
    World w;
    // Up to 23 objects, then up to 23 records, then the conversions: run draws from both pools and
    // would mostly see label 0 if it came first. Each loop also stops when the input is used up.
    const int32_t objects = in.small(24);
    for (int32_t k = 0; k < objects && !in.empty(); ++k)
        build_db(in, w);
    const int32_t records = in.small(24);
    for (int32_t k = 0; k < records && !in.empty(); ++k)
        build_pile(in, w);
    run(in, w);
    wzclos();
    vlbend(&st);
    return 0;
}
