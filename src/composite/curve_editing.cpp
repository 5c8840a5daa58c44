// Composite curve editing: sums, degree, affine maps, laws and a Hermite length.
#include "composite/curve_editing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "composite/coefficient_blocks.h"
#include "composite/composite_building.h"
#include "composite/transforms.h"
#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/pile_access.h"
#include "pile/lists.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// The constituents of a CRB (itself), an LCB or an SCR; 2 for another kind, 1 a failed read.
int32_t constituents(int32_t curve, std::vector<int32_t>& out) {
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    if (tag.is("CRB")) {
        out = {curve};
        return 0;
    }
    // An LCB is itself the list to read, while an SCR points to one through IDEN_ASSO; both then
    // share the reading code below.
    int32_t list = curve;
    if (tag.is("SCR")) {
        if (pile::read_int(curve, "IDEN_ASSO", &list) != 0)
            return 1;
    } else if (!tag.is("LCB")) {
        // Kept apart from 1 so that affine can print the type message for a wrong kind and stay
        // silent on a failed read.
        return 2;
    }
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return 1;
    out.assign(static_cast<std::size_t>(n), 0);
    // An empty list is valid: the read is skipped and out stays empty.
    return n == 0 || pile::read_constituents(list, 1, n, out.data()) == 0 ? 0 : 1;
}

int32_t write_list(const std::vector<int32_t>& curves, int32_t* result) {
    const auto n = static_cast<int32_t>(curves.size());
    int32_t st = 0;
    vwrlcb(&n, curves.data(), result, &st);
    return st == 0 ? 0 : 1;
}

// Silent unless a debug unit is set. The 23 is the length of the text with its trailing blank and
// must follow any change to it.
void type_incorrect() {
    if (nfndeb() != 0)
        swrdbg("SHCTRF: type incorrect ", 23);
}

// A gives the count, parameter list, limits and orientations; B gives coefficients alone, matched
// by position in its list. Constituents of B beyond A's count are ignored. B's limits and
// orientations are not compared with A's, so the result is the pointwise sum just where the two
// are parametrised alike.
int32_t sum(int32_t a, int32_t b, int32_t* result) {
    int32_t n = 0, lprm = 0;
    if (pile::read_int(a, "NBR_CONST", &n) != 0)
        return 1;
    if (pile::read_int(a, "IDEN_LPRM", &lprm) != 0)
        return 2;
    db::WorkArray<int32_t> labels(std::max(n, 1));
    std::vector<int32_t> ca, cb;
    if (labels.status() != 0 || constituents(a, ca) != 0 || constituents(b, cb) != 0 ||
        static_cast<int32_t>(cb.size()) < n || static_cast<int32_t>(ca.size()) < n)
        return 1;
    for (int32_t k = 0; k < n; ++k) {
        CurvePiece pa, pb;
        if (!read_piece(ca[k], pa) || !read_piece(cb[k], pb) || pa.d != pb.d)
            return 1;
        // The sum is left in B's block with its count in pb.n, which is why the write below takes
        // those from pb and the rest from pa.
        somcrb(&pa.d, pa.block.data(), &pa.n, pb.block.data(), &pb.n);
        labels[k] =
            write_constituent(pa.d, pb.n, pb.block.data(), pa.a, pa.b, pa.orientation, -1.0);
        if (labels[k] == 0)
            return 1;
    }
    int32_t lcb = 0, st = 0;
    vwrlcb(&n, labels.data(), &lcb, &st);
    if (st != 0)
        return 1;
    vwrscr(&lprm, &lcb, result, &st);
    return st == 0 ? 0 : 1;
}

// *curve changes after the last write has succeeded, so a failed call leaves the caller's label as
// it was. A new CRB is written even when the degree is already high enough.
int32_t raise(int32_t* curve, int32_t degree) {
    CurvePiece p;
    int32_t image = 0;
    if (!read_piece(*curve, p) || pile::read_int(*curve, "IDEN_IMA1", &image) != 0)
        return 1;
    // n coefficients give degree n - 1. With n = 4, degree 5 passes the test and the block grows
    // to 6 coefficients; degree 3 leaves it at 4, so a curve is never lowered.
    if (degree >= p.n) {
        const int32_t target = degree + 1;
        int32_t st = 0;
        maugcv(&p.d, &p.n, p.block.data(), &target, &st);
        if (st != 0)
            return 1;
    }
    // Raising the degree moves no point of the curve, so the stored length still holds; -1.0
    // passes through as not computed.
    const int32_t crb =
        write_constituent(p.d, p.n, p.block.data(), p.a, p.b, p.orientation, p.length);
    // write_constituent knows nothing of the image, so it is carried over here; 0 means there is
    // none.
    if (crb == 0 || (image != 0 && pile::write_int(crb, "IDEN_IMA1", image) != 0))
        return 1;
    *curve = crb;
    return 0;
}

int32_t raise_all(int32_t* curve, int32_t degree) {
    eval::Tag tag;
    if (read_tag(*curve, tag) != 0)
        return 1;
    int32_t scr = *curve, st = 0;
    // The result needs a parameter list, which an LCB lacks, so a composite curve is built from it
    // first.
    if (tag.is("LCB")) {
        const int32_t uniform = 1, linear = 1;
        slcbsc(curve, &uniform, &linear, &scr, &st);
        if (st != 0)
            return 1;
        *curve = scr;
    } else if (!tag.is("SCR")) {
        return 1;
    }
    std::vector<int32_t> parts;
    int32_t lprm = 0, cod_param = 0, cod_repar = 0;
    // vwrscr is not given these two codes; they are kept here and written onto the new composite
    // at the end.
    if (constituents(scr, parts) != 0 || pile::read_int(scr, "IDEN_LPRM", &lprm) != 0 ||
        pile::read_int(scr, "COD_PARAM", &cod_param) != 0 ||
        pile::read_int(scr, "COD_REPAR", &cod_repar) != 0)
        return 1;
    for (int32_t& part : parts)
        if (raise(&part, degree) != 0)
            return 1;
    int32_t lcb = 0, result = 0;
    if (write_list(parts, &lcb) != 0)
        return 1;
    vwrscr(&lprm, &lcb, &result, &st);
    if (st != 0 || pile::write_int(result, "COD_PARAM", cod_param) != 0 ||
        pile::write_int(result, "COD_REPAR", cod_repar) != 0)
        return 1;
    *curve = result;
    return 0;
}

int32_t affine(int32_t curve, const double* translation, const double* matrix, int32_t* result) {
    std::vector<int32_t> parts;
    const int32_t st = constituents(curve, parts);
    if (st == 2)
        type_incorrect();
    if (st != 0)
        return st;
    for (int32_t& part : parts) {
        CurvePiece p;
        if (!read_piece(part, p))
            return 1;
        // The upper-left d x d of M, by columns.
        std::array<double, 9> m{};
        // The columns of matrix are three apart, those of m are d apart. For d = 2, entries 0, 1,
        // 3 and 4 go to m[0] to m[3]; copying the first four in a row would bring in the third
        // row.
        for (int j = 0; j < p.d; ++j)
            for (int i = 0; i < p.d; ++i)
                m[i + p.d * j] = matrix[i + 3 * j];
        stfcrb(&p.d, m.data(), translation, p.block.data(), &p.n);
        // Judged on the d x d part in use: a rotation that tilts the plane in space has a 2 x 2
        // part that is no isometry, so a 2D constituent then loses its stored length. The
        // translation plays no role.
        part = write_constituent(p.d, p.n, p.block.data(), p.a, p.b, p.orientation,
                                 is_isometry(p.d, m.data()) ? p.length : -1.0);
        if (part == 0)
            return 1;
    }
    return write_list(parts, result);
}

// The spans of an SCR's constituents: values 1..n of its list, then its end parameter.
int32_t spans(int32_t curve, int32_t n, std::vector<double>& p) {
    // Fills n + 1 bounds so that constituent k runs from p[k] to p[k + 1]. With list values 0, 2,
    // 5 and end parameter 9, the third constituent gets [5, 9].
    eval::Tag tag;
    int32_t lprm = 0;
    if (read_tag(curve, tag) != 0 || !tag.is("SCR") ||
        pile::read_int(curve, "IDEN_LPRM", &lprm) != 0)
        return 2;
    double first = 0.0, last = 0.0;
    int32_t st = 0;
    vrdcex(&curve, &first, &last, &st);
    p.assign(static_cast<std::size_t>(n) + 1, 0.0);
    if (st != 0 || (n > 0 && pile::read_parameters(lprm, 1, n, p.data()) != 0))
        return 2;
    p[n] = last;
    return 0;
}

// The law holds d values per coefficient, constant term first, so the scan starts at d; a single
// coefficient leaves nothing to scan. The comparison is exact: the smallest higher term drops the
// stored length.
bool constant_law(int32_t d, int32_t count, const double* law) {
    for (int32_t e = d; e < d * count; ++e)
        if (law[e] != 0.0)
            return false;
    return true;
}

// Adds (mode 0) a law of the shifted parameter, or combines (mode 1) a law on the curve's
// range, with every constituent.
int32_t with_law(int32_t curve, int32_t count, const double* law, double s0, bool combined,
                 int32_t mode, int32_t* result) {
    std::vector<int32_t> parts;
    std::vector<double> p;
    // A CRB or an LCB passes the first call but fails in spans for want of a parameter list, so it
    // gives 2 here although affine accepts it.
    if (constituents(curve, parts) != 0 ||
        spans(curve, static_cast<int32_t>(parts.size()), p) != 0) {
        type_incorrect();
        return 2;
    }
    // Must come before the calls below, which write count coefficients into the fixed-size blocks
    // spread and piece.
    if (count < 1 || count > math::max_coefficients)
        return 1;
    math::SpaceCurveBlock spread{};
    const int32_t three = 3;
    // Stretches the law from [0, 1] over the whole curve once, so that the loop can cut each
    // constituent's piece from a law of the global parameter in either mode.
    if (combined) {
        const double zero = 0.0, one = 1.0;
        const int32_t forward = 1;
        stfcrb2(&three, law, &count, &zero, &one, &p.front(), &p.back(), &forward, spread.data());
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        CurvePiece c;
        if (!read_piece(parts[k], c))
            return 1;
        const int32_t d = combined ? 3 : c.d;
        if (combined && c.d != 3)
            return 1;
        double from[2];
        if (combined) {
            from[0] = p[k];
            from[1] = p[k + 1];
        } else {
            // The start of the curve is made to correspond to s0. With s0 = 10 and bounds 2, 3, 5,
            // the second constituent covers [11, 13].
            from[0] = s0 + p[k] - p[0];
            from[1] = s0 + p[k + 1] - p[0];
        }
        // A constituent of orientation -1 runs against the curve, so its limit a meets the end of
        // the span. In the example above the pair becomes 13, 11; without the swap the law would
        // be laid on backwards.
        if (c.orientation == -1)
            std::swap(from[0], from[1]);
        const double to[2] = {c.a, c.b};
        math::SpaceCurveBlock piece{};
        int32_t st = 0;
        // Re-expresses the law so that from[0] falls on c.a and from[1] on c.b; it then shares the
        // constituent's variable and can be combined by coefficients.
        mfmcb2(&d, &count, combined ? spread.data() : law, &d, from, piece.data(), to, &st);
        if (st != 0)
            return 1;
        if (combined)
            s3dcrb(&d, piece.data(), &count, c.block.data(), &c.n, &mode);
        else
            stfcrb1(&d, piece.data(), &count, c.block.data(), &c.n);
        // Tested on the law as given, not on piece, where rounding alone could leave non-zero
        // higher terms.
        const bool keeps = constant_law(d, count, law);
        parts[k] = write_constituent(c.d, c.n, c.block.data(), c.a, c.b, c.orientation,
                                     keeps ? c.length : -1.0);
        if (parts[k] == 0)
            return 1;
    }
    return write_list(parts, result);
}

int32_t hermite_length(double alpha, double beta, const double* p0, const double* p1,
                       const double* t0, const double* t1, const double* interval, double tol,
                       double* length) {
    // Each end is six reals, point then derivative. With beta = 2 and T1 = (-1, 0, 0) the curve
    // arrives with derivative (2, 0, 0): for positive beta, T1 points back along the curve.
    double start[6], end[6];
    for (int r = 0; r < 3; ++r) {
        start[r] = p0[r];
        start[3 + r] = alpha * t0[r];
        end[r] = p1[r];
        end[3 + r] = -beta * t1[r];
    }
    // Two conditions at each end fix four coefficients of three components, hence the capacity 4
    // and the 12 reals.
    const int32_t three = 3, two = 2, capacity = 4;
    int32_t count = 0, st = 0, crb = 0;
    double coefficients[12];
    sdrcnn(&three, &two, start, &two, end, interval, &count, coefficients, &st);
    if (st != 0)
        return 1;
    // The length routine takes a curve record, so the cubic is written as a CRB for it; nothing
    // here removes that record afterwards.
    semgcb(&three, &capacity, &count, coefficients, interval, &crb, &st);
    if (st != 0)
        return 1;
    double error = 0.0;
    int32_t flag = 0;
    vlnmg0(&crb, &tol, length, &error, &flag, &st);
    return st == 0 ? 0 : 1;
}

} // namespace

// The reads stop at the first failure, so p may be partly filled after false and must not be used.
bool read_piece(int32_t crb, CurvePiece& p) {
    return eval::read_curve_block(crb, p.block, p.d, p.n) == eval::BlockRead::ok &&
           pile::read_real(crb, "DEB_PARAU", &p.a) == 0 &&
           pile::read_real(crb, "FIN_PARAU", &p.b) == 0 &&
           pile::read_int(crb, "COD_ORIEN", &p.orientation) == 0 &&
           pile::read_real(crb, "DBL__LONG", &p.length) == 0;
}

// Each record is built on the label of the one before, so the order equation, limited curve, curve
// is fixed.
int32_t write_constituent(int32_t d, int32_t n, const double* block, double a, double b,
                          int32_t orientation, double length) {
    int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
    vwrecb(&d, &n, block, &ecb, &st);
    if (st != 0)
        return 0;
    vwrcbl(&ecb, &a, &b, &cbl, &st);
    if (st != 0)
        return 0;
    vwrcrb(&cbl, &crb, &st);
    if (st != 0 || pile::write_int(crb, "COD_ORIEN", orientation) != 0)
        return 0;
    // A negative length means not computed and is not written. The length goes on the CBL, the
    // orientation on the CRB.
    if (length >= 0.0 && pile::write_real(cbl, "DBL__LONG", length) != 0)
        return 0;
    return crb;
}

// Compares the dot products of the columns with the identity. A scaling by 1.001 gives 1.002001 on
// the diagonal and fails; a mirror passes, since it keeps lengths too.
bool is_isometry(int32_t d, const double* m) {
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            double s = 0.0;
            for (int r = 0; r < d; ++r)
                s += m[r + d * i] * m[r + d * j];
            if (std::fabs(s - (i == j ? 1.0 : 0.0)) > 1e-12)
                return false;
        }
    return true;
}

} // namespace qrk::composite

using namespace qrk::composite;

extern "C" {

// Like the other entry points, runs its worker inside a guard that sets status 1 when an exception
// escapes, and reports under the name used for the trace.
void scrsom(const int32_t* a, const int32_t* b, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SCRSOM", status, 1, [&] {
        qrk::db::RoutineTrace trace("SCRSOM");
        *status = sum(*a, *b, result);
        qrk::db::report_failure("SCRSOM", *status);
    });
}

void shcdeg(int32_t* curve, const int32_t* degree, int32_t* status) {
    qrk::rt::guard_status("SHCDEG", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCDEG");
        *status = raise(curve, *degree);
        qrk::db::report_failure("SHCDEG", *status);
    });
}

// Messages and traces carry the name SHCCTG, so search for that name rather than shcdgs.
void shcdgs(int32_t* curve, const int32_t* degree, int32_t* status) {
    qrk::rt::guard_status("SHCCTG", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCCTG");
        *status = raise_all(curve, *degree);
        qrk::db::report_failure("SHCCTG", *status);
    });
}

// Shares the reported name SHCSCP with shctrf1, so a message alone does not tell which of the two
// failed.
void shctrf(const int32_t* curve, const double* translation, const double* matrix, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("SHCSCP", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCSCP");
        *status = affine(*curve, translation, matrix, result);
        qrk::db::report_failure("SHCSCP", *status);
    });
}

// The 1 passed on fills the mode slot, which with_law ignores when combined is false.
void shctrf1(const int32_t* curve, const int32_t* count, const double* law, const double* s0,
             int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SHCSCP", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCSCP");
        *status = with_law(*curve, *count, law, *s0, false, 1, result);
        qrk::db::report_failure("SHCSCP", *status);
    });
}

// The 0.0 passed on fills the s0 slot, which the combined path does not read.
void shctrf2(const int32_t* curve, const int32_t* count, const double* law, const int32_t* mode,
             int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SHCTRF2", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCTRF2");
        *status = with_law(*curve, *count, law, 0.0, true, *mode, result);
        qrk::db::report_failure("SHCTRF2", *status);
    });
}

// The vectors are not normalised on the way, so alpha and beta scale T0 and T1 as given.
void shcher(const double* alpha, const double* beta, const double* p0, const double* p1,
            const double* t0, const double* t1, const double* interval, const double* tol,
            double* length, int32_t* status) {
    qrk::rt::guard_status("SHCHER", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHCHER");
        *status = hermite_length(*alpha, *beta, p0, p1, t0, t1, interval, *tol, length);
        qrk::db::report_failure("SHCHER", *status);
    });
}

} // extern "C"
