// Arc lengths of curve equations, plane curves on patches and pile curves.
#include "eval/arc_length.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

using math::max_coefficients;

// Integration outcome folded into the running results.
struct Measure {
    // Sum of the piece lengths, with the worst piece error and a flag that stays at 1 once a piece
    // has raised it.
    double length = 0.0;
    double error = 0.0;
    int32_t flag = 0;

    // Lengths add up but errors do not: pieces with errors 1e-6 and 3e-6 leave 3e-6. A piece flag
    // other than 1 leaves the running flag as it was.
    void add(double piece, double piece_error, int32_t piece_flag) {
        length += piece;
        error = std::max(error, piece_error);
        if (piece_flag == 1)
            flag = 1;
    }
};

// Splits the integrator's code into flag and status: 0 gives status 0, 1 gives status 0 with the
// flag set, 2 and above give status 1. The flag is not cleared here, so the caller zeroes it
// first.
int32_t integration_status(int32_t code, int32_t* flag) {
    if (code == 1)
        *flag = 1;
    return code >= 2 ? 1 : 0;
}

// Stores a whole constituent's length; an edge (local topology) is never stored, and its
// refusal (status 5) is no failure.
int32_t store_length(int32_t holder, double length) {
    const int32_t status = pile::write_real(holder, "DBL__LONG", length);
    return status == 0 || status == 5 ? 0 : 500;
}

// The last measures of curve blocks, by their coefficients, limits and tolerance: a decomposition
// writes the same equation afresh at every call, and an unchanged block measures the same.
// Keyed by the bytes and not by a label, an entry needs no forgetting.
class BlockLengths {
  public:
    struct Measured {
        double length = 0.0, error = 0.0;
        int32_t code = 0;
    };

    // The hash only picks the slot; a hit needs equal sizes, limits, tolerance and coefficients
    // byte for byte, so two blocks that share a slot cause a miss and not a wrong length. Needs d
    // and n of at least 1, and d * n within the entry's block.
    bool find(int32_t d, int32_t n, const double* c, const double* t, Measured* out) const {
        const Entry& e = slots_[slot(d, n, c, t)];
        // The sizes are compared before the coefficients, since the byte count of the last
        // comparison is meaningful only when both blocks have the same d and n.
        if (!e.used || e.d != d || e.n != n || std::memcmp(e.t, t, sizeof e.t) != 0 ||
            std::memcmp(e.block.data(), c, bytes(d, n)) != 0)
            return false;
        *out = e.measured;
        return true;
    }

    // Each key has one slot and whatever was there is overwritten, so two curves that share a slot
    // and alternate measure afresh each time.
    void keep(int32_t d, int32_t n, const double* c, const double* t, const Measured& m) {
        Entry& e = slots_[slot(d, n, c, t)];
        e.used = true;
        e.d = d;
        e.n = n;
        std::memcpy(e.t, t, sizeof e.t);
        std::memcpy(e.block.data(), c, bytes(d, n));
        e.measured = m;
    }

  private:
    static constexpr std::size_t slot_count = 16;
    struct Entry {
        bool used = false;
        int32_t d = 0, n = 0;
        double t[3] = {0, 0, 0};
        // Sized for the largest curve accepted; only the first d * n values belong to the entry,
        // and what follows may be left from an earlier, larger block.
        std::array<double, 3 * max_coefficients> block{};
        Measured measured;
    };

    static std::size_t bytes(int32_t d, int32_t n) {
        return static_cast<std::size_t>(d) * static_cast<std::size_t>(n) * sizeof(double);
    }

    // Mixes the sizes, the coefficients and then the limits and tolerance into one 64-bit value.
    // The bit patterns are hashed, so 0.0 and -0.0 count as different, which agrees with the byte
    // comparison in find.
    static std::size_t slot(int32_t d, int32_t n, const double* c, const double* t) {
        uint64_t h = 1469598103934665603ULL ^ static_cast<uint64_t>(d * 64 + n);
        const auto mix = [&](double x) { h = (h ^ std::bit_cast<uint64_t>(x)) * 1099511628211ULL; };
        for (std::size_t k = 0; k < static_cast<std::size_t>(d * n); ++k)
            mix(c[k]);
        for (int k = 0; k < 3; ++k)
            mix(t[k]);
        // The remainder by 16 keeps only the low 4 bits, and a product's low bits depend only on
        // its factors' low bits, which are zero in doubles such as 0.5 or 1.0. Folding in the
        // upper half lets the sign, exponent and leading digits affect the slot.
        return static_cast<std::size_t>(h ^ (h >> 32)) % slot_count;
    }

    std::array<Entry, slot_count> slots_{};
};

// One table, built at the first call and kept between calls; vlneq0 reads and fills it.
BlockLengths& block_lengths() {
    static BlockLengths lengths;
    return lengths;
}

} // namespace
} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

// Measures a curve equation between t1 and t2: reads its block, looks for an earlier result under
// the same key, and integrates only on a miss. Status 2 means an unreadable or oversized block, 1
// a failed integration or a length that is not finite; flag 1 comes with status 0.
void vlneq0(const int32_t* label, const double* t1, const double* t2, const double* tol,
            double* length, double* error, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("VLNEQ0", status, 1, [&] {
        LevelTrace trace("VLNEQ0", 3);
        *flag = 0;
        *status = 0;
        std::array<double, 3 * max_coefficients> block{};
        int32_t d = 0, n = 0;
        if (read_curve_block(*label, block, d, n) != BlockRead::ok || d > 3 ||
            n > max_coefficients) {
            *status = 2;
            return;
        }
        // The limits are part of the key in the order given, so the same range reversed is a
        // separate entry.
        const double at[3] = {*t1, *t2, *tol};
        // A dimension or count below 1 would give the table an empty or wrapped byte count, so
        // such a block bypasses it and goes straight to the integrator.
        const bool sized = d >= 1 && n >= 1;
        BlockLengths::Measured m;
        if (!sized || !block_lengths().find(d, n, block.data(), at, &m)) {
            mcglc1(&d, &d, &n, block.data(), t1, t2, tol, &m.length, &m.error, &m.code);
            // Only a measure that went through is kept: a failure is measured (and reported)
            // again.
            if (sized && m.code <= 1 && std::isfinite(m.length) && std::isfinite(m.error))
                block_lengths().keep(d, n, block.data(), at, m);
        }
        *length = m.length;
        *error = m.error;
        *status = std::isfinite(*length) ? integration_status(m.code, flag) : 1;
    });
}

// Measures the curve that a plane curve traces on a patch. The first equation supplies the patch's
// two parameters, so its dimension must be exactly 2, while the patch may have up to 3. Results
// are not kept between calls, unlike in vlneq0.
void vlneq1(const int32_t* curve, const int32_t* patch, const double* t1, const double* t2,
            const double* tol, double* length, double* error, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("VLNEQ1", status, 1, [&] {
        LevelTrace trace("VLNEQ1", 3);
        *flag = 0;
        *status = 0;
        std::array<double, 2 * max_coefficients> plane{};
        std::array<double, 3 * max_coefficients * max_coefficients> surface{};
        int32_t dc = 0, nc = 0, dp = 0, nu = 0, nv = 0;
        if (read_curve_block(*curve, plane, dc, nc) != BlockRead::ok || dc != 2 ||
            nc > max_coefficients ||
            read_patch_block(*patch, surface, dp, nu, nv) != BlockRead::ok || dp > 3 ||
            nu > max_coefficients || nv > max_coefficients) {
            *status = 2;
            return;
        }
        int32_t code = 0;
        mcglc2(&nc, plane.data(), &dp, &nu, &nv, surface.data(), t1, t2, tol, length, error, &code);
        *status = std::isfinite(*length) ? integration_status(code, flag) : 1;
    });
}

// Length of a whole curve: each constituent contributes its stored length or, failing that, is
// measured through vlneq0 and the result stored for later calls. Status 1 is a label of another
// type, 100 a failed measure, 500 a record that cannot be read or written. After a failure the
// outputs hold the sum up to the constituent that failed.
void vlnmg0(const int32_t* label, const double* tol, double* length, double* error, int32_t* flag,
            int32_t* status) {
    qrk::rt::guard_status("VLNMG0", status, 1, [&] {
        *status = 0;
        Measure total;
        Tag tag;
        // A simple curve is handled as a composite of one constituent, itself; only SCR and LCB
        // replace this count.
        int32_t count = 1;
        const bool read = read_tag(*label, tag) == 0;
        const bool composite = read && (tag.is("SCR") || tag.is("LCB"));
        if (!read) {
            *status = 500;
        } else if (!composite && !tag.is("CRB") && !tag.is("CBL") && !tag.is("ARE")) {
            *status = 1;
        } else if (composite && pile::read_int(*label, "NBR_CONST", &count) != 0) {
            *status = 500;
        }
        for (int32_t i = 1; *status == 0 && i <= count; ++i) {
            int32_t constituent = *label;
            double stored = 0.0;
            if ((composite && pile::read_constituents(*label, i, 1, &constituent) != 0) ||
                pile::read_real(constituent, "DBL__LONG", &stored) != 0) {
                *status = 500;
                break;
            }
            // A length that is not finite was never measured: it is measured (and refused) again.
            if (stored >= 0.0 && std::isfinite(stored)) {
                // A stored length brings no error estimate, so it counts with error 0.
                total.add(stored, 0.0, 0);
                continue;
            }
            Tag own;
            // CBL and ARE carry their equation, limits and length themselves; for other types
            // IDEN_ASSO leads to the record that does, and the new length is stored there too.
            int32_t holder = constituent, equation = 0;
            double a = 0.0, b = 0.0;
            if (read_tag(constituent, own) != 0 ||
                (!own.is("CBL") && !own.is("ARE") &&
                 pile::read_int(constituent, "IDEN_ASSO", &holder) != 0) ||
                pile::read_int(holder, "IDEN_EQUA", &equation) != 0 ||
                pile::read_real(holder, "DEB_PARAU", &a) != 0 ||
                pile::read_real(holder, "FIN_PARAU", &b) != 0) {
                *status = 500;
                break;
            }
            double piece = 0.0, piece_error = 0.0;
            int32_t piece_flag = 0, st = 0;
            vlneq0(&equation, &a, &b, tol, &piece, &piece_error, &piece_flag, &st);
            if (st != 0) {
                *status = 100;
                break;
            }
            // Error and flag are folded in at once, but the length is added only after it has been
            // stored, so a refused write leaves it out of the total.
            total.add(0.0, piece_error, piece_flag);
            if (store_length(holder, piece) != 0) {
                *status = 500;
                break;
            }
            total.length += piece;
        }
        *length = total.length;
        *error = total.error;
        *flag = total.flag;
        // An error of exactly 0 gives flag -1, as when every length came from storage or there
        // were no constituents. This replaces a flag of 1.
        if (total.error == 0.0)
            *flag = -1;
        db::report("VLNMG0", *status);
    });
}

// Length between two parameters of a curve. Both ends are located on their constituents; the first
// and last are measured over the part inside the range, those between count whole. tol holds two
// values: tol[0] for the integration, tol[1] for comparing parameters. Equal parameters are
// accepted, t1 above t2 is refused with status 1.
void vlnmg1(const int32_t* label, const double* t1, const double* t2, const double* tol,
            double* length, double* error, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("VLNMG1", status, 1, [&] {
        *status = 0;
        *length = 0.0;
        *error = 0.0;
        *flag = 0;
        Measure total;
        Tag tag;
        // Start and end of the measured range: constituent rank, label, local parameter, limits and
        // orientation.
        struct End {
            int32_t k = 1;
            int32_t constituent = 0;
            double u = 0.0;
            double a = 0.0;
            double b = 0.0;
            int32_t orientation = 1;
        } start, end;
        // The sign is dropped because the two ends are located with tolerances of opposite sign,
        // positive at the start and negative at the end.
        const double ptol = std::fabs(tol[1]);
        if (*t1 > *t2) {
            *status = 1;
        } else if (read_tag(*label, tag) != 0) {
            *status = 500;
        } else if (tag.is("SCR")) {
            int32_t code = 0;
            if (pile::read_int(*label, "COD_PARAM", &code) != 0) {
                *status = 500;
            } else if (code != 1) {
                *status = 1;
            } else {
                CurveLocation w1, w2;
                if (locate_curve(*label, *t1, ptol, w1) != 0 ||
                    locate_curve(*label, *t2, -ptol, w2) != 0 || w1.cod_param != 1 ||
                    w2.cod_param != 1) {
                    *status = 2;
                } else {
                    start = {w1.k, w1.constituent, w1.u, w1.a, w1.b, w1.orientation};
                    end = {w2.k, w2.constituent, w2.u, w2.a, w2.b, w2.orientation};
                }
            }
        } else if (tag.is("CRB") || tag.is("CBL")) {
            double a = 0.0, b = 0.0;
            if (pile::read_real(*label, "DEB_PARAU", &a) != 0 ||
                pile::read_real(*label, "FIN_PARAU", &b) != 0) {
                *status = 500;
            } else {
                // Both ends lie on the curve itself with rank 1, so the loop below runs once and
                // takes the branch where start and end share a constituent.
                start = {1, *label, *t1, a, b, 1};
                end = {1, *label, *t2, a, b, 1};
            }
        } else {
            *status = 1;
        }
        for (int32_t k = start.k; *status == 0 && k <= end.k; ++k) {
            // For a constituent strictly between the ends these values are placeholders; its label
            // and limits are read by rank further down.
            int32_t constituent = k == start.k ? start.constituent : end.constituent;
            double a = k == start.k ? start.a : end.a;
            double b = k == start.k ? start.b : end.b;
            double lo = a, hi = b;
            bool whole = false;
            if (k == start.k || k == end.k) {
                const End& e = k == start.k ? start : end;
                if (k == start.k && k == end.k) {
                    // On a constituent run backwards the start has the larger local parameter:
                    // with start.u = 0.7 and end.u = 0.2 the swap gives lo = 0.2 and hi = 0.7.
                    lo = e.orientation == 1 ? start.u : end.u;
                    hi = e.orientation == 1 ? end.u : start.u;
                } else if (k == start.k) {
                    // From the start point to where the curve leaves the constituent. With limits
                    // 0 to 1 and u = 0.3 this is 0.3 to 1 for orientation 1, and 0 to 0.3
                    // otherwise.
                    lo = e.orientation == 1 ? e.u : e.a;
                    hi = e.orientation == 1 ? e.b : e.u;
                } else {
                    // The mirror case, from where the curve enters the constituent to the end
                    // point: with limits 0 to 1 and u = 0.3, 0 to 0.3 for orientation 1 and 0.3 to
                    // 1 otherwise.
                    lo = e.orientation == 1 ? e.a : e.u;
                    hi = e.orientation == 1 ? e.u : e.b;
                }
                // An end constituent counts as whole when the part left out is shorter than ptol.
                // The comparison is strict, so with ptol = 0 it never does, even when the range
                // covers it exactly.
                whole = std::fabs((e.b - e.a) - (hi - lo)) < ptol;
            } else {
                double stored = 0.0;
                if (pile::read_constituents(*label, k, 1, &constituent) != 0 ||
                    pile::read_real(constituent, "DBL__LONG", &stored) != 0 ||
                    pile::read_real(constituent, "DEB_PARAU", &lo) != 0 ||
                    pile::read_real(constituent, "FIN_PARAU", &hi) != 0) {
                    *status = 500;
                    break;
                }
                // A negative value marks a length not yet measured; otherwise the stored one is
                // used without integrating.
                if (stored >= 0.0) {
                    total.add(stored, 0.0, 0);
                    continue;
                }
                whole = true;
            }
            double piece = 0.0, piece_error = 0.0;
            int32_t piece_flag = 0, st = 0;
            vlneq0(&constituent, &lo, &hi, &tol[0], &piece, &piece_error, &piece_flag, &st);
            if (st != 0) {
                *status = 3;
                break;
            }
            total.add(0.0, piece_error, piece_flag);
            // Only a whole constituent's length may be stored: a partial one would later be taken
            // for the full length, here and in vlnmg0.
            if (whole) {
                Tag own;
                int32_t holder = constituent;
                if (read_tag(constituent, own) != 0 ||
                    (!own.is("CBL") && pile::read_int(constituent, "IDEN_ASSO", &holder) != 0)) {
                    *status = 500;
                    break;
                }
                if (store_length(holder, piece) != 0) {
                    *status = 500;
                    break;
                }
            }
            total.length += piece;
        }
        *length = total.length;
        *error = total.error;
        *flag = total.flag;
        // Same convention as vlnmg0: flag -1 when no measured piece brought an error above 0.
        if (total.error == 0.0)
            *flag = -1;
        db::report("VLNMG1", *status);
    });
}

} // extern "C"
