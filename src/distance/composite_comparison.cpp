// Comparison of two composite curves or surfaces, constituent by constituent.
#include "distance/composite_comparison.h"

#include <array>
#include <string_view>

#include "distance/distance_driver.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/equation_comparison.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"

namespace qrk::distance {
namespace {

constexpr std::string_view name = "SCMPSC";
constexpr int32_t unread = 500;

enum class Family { none, curves, surfaces };

// A tag outside the four known ones is not an error here: it gives Family::none with status 0,
// which compare turns into status 1, while an unreadable tag ends in 500.
int32_t family_of(int32_t label, Family* family) {
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return unread;
    if (tag.is("SCR") || tag.is("LCB"))
        *family = Family::curves;
    else if (tag.is("SCA") || tag.is("LCA"))
        *family = Family::surfaces;
    else
        *family = Family::none;
    return 0;
}

struct Tolerances {
    std::array<double, 2> pair{}; // DRRACSPA, ACSPACRB
    double equations = 0.0;       // DDSPANUL
};

// What the tests need of B's constituents, one slot each, read once.
struct Other {
    // Slot i of each array describes constituent i + 1 of B. An entry of used is 0 while the slot
    // is free and 1 once a constituent of A has taken it.
    db::WorkArray<int32_t> used, label, support, equation, orientation;
    explicit Other(int32_t n) : used(n), label(n), support(n), equation(n), orientation(n) {}
    int32_t status() const {
        for (const auto* a : {&used, &label, &support, &equation, &orientation})
            if (a->status() != 0)
                return a->status();
        return 0;
    }
};

int32_t read_other(int32_t b, int32_t n, Other* o) {
    // An empty B has no constituents 1 to n to ask for, so the read is skipped and A's
    // constituents all end with code 0.
    if (n == 0)
        return 0;
    if (pile::read_constituents(b, 1, n, o->label.data()) != 0)
        return 100;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t c = o->label[static_cast<std::size_t>(k)];
        if (pile::read_int(c, "IDEN_ASSO", &o->support[static_cast<std::size_t>(k)]) != 0 ||
            pile::read_int(c, "IDEN_EQUA", &o->equation[static_cast<std::size_t>(k)]) != 0 ||
            pile::read_int(c, "COD_ORIEN", &o->orientation[static_cast<std::size_t>(k)]) != 0)
            return unread;
    }
    return 0;
}

// The point at the middle of a constituent's parameter range, written as a pile point.
int32_t middle_point(int32_t c, Family family, int32_t* point) {
    std::array<double, 18> x{};
    int32_t d = 0;
    double u0 = 0.0, u1 = 0.0;
    if (pile::read_limits(c, &u0, &u1) != 0)
        return unread;
    // Limits of 2 and 6 give u = 4; a surface takes the middle of its v range in the same way
    // below.
    const double u = (u0 + u1) / 2.0;
    if (family == Family::curves) {
        if (eval::evaluate_equation(c, u, 0, &d, x.data()) != 0)
            return 3;
    } else {
        double v0 = 0.0, v1 = 0.0;
        // The dimension is read from the record here because spomca returns only coordinates,
        // whereas evaluate_equation fills d itself for a curve.
        if (pile::read_real(c, "DEB_PARAV", &v0) != 0 ||
            pile::read_real(c, "FIN_PARAV", &v1) != 0 || pile::read_int(c, "DIM_ESPAC", &d) != 0)
            return unread;
        const std::array<double, 2> uv{u, (v0 + v1) / 2.0};
        int32_t st = 0;
        spomca(&c, uv.data(), x.data(), &st);
        if (st != 0)
            return 3;
    }
    int32_t ept = 0, st = 0;
    vwrept(&d, x.data(), &ept, &st);
    if (st == 0)
        vwrpnt(&ept, point, &st);
    return st == 0 ? 0 : unread;
}

// One constituent of A against the unmatched ones of B: its code and the 0-based slot of B
// it matched (-1 when none).
class Matcher {
  public:
    Matcher(int32_t c, Family family, const Tolerances& tol, Other& other, int32_t n)
        : c_(c), family_(family), tol_(tol), other_(other), n_(n) {}

    int32_t match(int32_t* unmatched, double* code, int32_t* slot) {
        *code = 0.0;
        *slot = -1;
        // Slots are tried in B's order and the first one to pass any test wins, so an early weak
        // match beats a later strong one: if slot 0 has an equal equation and slot 1 is the same
        // record, the code is 3, not 1. The loop also ends as soon as B has no free slot left.
        for (int32_t k = 0; k<n_&& * unmatched> 0; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (other_.used[i] != 0)
                continue;
            int32_t found = 0;
            if (const int32_t st = test(i, &found); st != 0)
                return st;
            if (found == 0)
                continue;
            *code = found;
            *slot = k;
            other_.used[i] = 1;
            --*unmatched;
            return 0;
        }
        return 0;
    }

  private:
    // Tests run from the cheapest to the dearest, and each one that passes returns at once. What
    // they need of c is fetched on first use and kept for the following slots; code stays 0 when
    // no test passes.
    int32_t test(std::size_t i, int32_t* code) {
        if (c_ == other_.label[i]) {
            *code = 1;
            return 0;
        }
        if (!attributes_read_) {
            if (pile::read_int(c_, "IDEN_ASSO", &support_) != 0 ||
                pile::read_int(c_, "COD_ORIEN", &orientation_) != 0 ||
                pile::read_int(c_, "IDEN_EQUA", &equation_) != 0)
                return unread;
            attributes_read_ = true;
        }
        // Orientations of 1 and -1 give -2, and two equal ones give 2, so the sign tells whether
        // the two constituents run the same way on their shared support.
        if (support_ == other_.support[i]) {
            *code = 2 * orientation_ * other_.orientation[i];
            return 0;
        }
        // A shared equation record settles the matter without calling smemeq, which is left for
        // distinct records.
        if (equation_ == other_.equation[i]) {
            *code = 3;
            return 0;
        }
        int32_t equal = 0, st = 0;
        smemeq(&equation_, &other_.equation[i], &tol_.equations, &equal, &st);
        if (st != 0)
            return 2;
        if (equal != 0) {
            *code = 3;
            return 0;
        }
        // A label of 0 means the middle point has not been made yet, so at most one is written for
        // c however many slots reach this test.
        if (point_ == 0)
            if (const int32_t bad = middle_point(c_, family_, &point_); bad != 0)
                return bad;
        // Only a distance within DRRACSPA counts, so no pair beyond it need be examined.
        const int32_t iopt = 0, mode = 0;
        double dmin = 0.0;
        int32_t lpt1 = 0, lpt2 = 0, lcod = 0;
        vdsmg1(&other_.label[i], &point_, tol_.pair.data(), &tol_.pair[0], &iopt, &mode, &dmin,
               &lpt1, &lpt2, &lcod, &st);
        if (st != 0)
            return 3;
        if (dmin <= tol_.pair[0])
            *code = 10;
        return 0;
    }

    int32_t c_;
    Family family_;
    const Tolerances& tol_;
    Other& other_;
    int32_t n_;
    bool attributes_read_ = false;
    int32_t support_ = 0, orientation_ = 0, equation_ = 0, point_ = 0;
};

// Constituents of A are taken in order and each claims its slot of B for good, so an earlier one
// can take a slot that a later one would also have matched. Swapping the order of A can therefore
// change the result.
int32_t compare(int32_t a, int32_t b, int32_t* result) {
    Tolerances tol;
    if (tol::read_real("DRRACSPA", &tol.pair[0]) != 0 ||
        tol::read_real("ACSPACRB", &tol.pair[1]) != 0 ||
        tol::read_real("DDSPANUL", &tol.equations) != 0)
        return 10;
    Family fa = Family::none, fb = Family::none;
    if (family_of(a, &fa) != 0 || family_of(b, &fb) != 0)
        return unread;
    if (fa == Family::none || fa != fb)
        return 1;
    int32_t na = 0, nb = 0;
    if (pile::read_int(a, "NBR_CONST", &na) != 0 || pile::read_int(b, "NBR_CONST", &nb) != 0 ||
        na < 0 || nb < 0)
        return unread;
    // Both counts are known to be non-negative here, so they can size the arrays.
    Other other(nb);
    db::WorkArray<double> codes(na), positions(na);
    if (other.status() != 0 || codes.status() != 0 || positions.status() != 0)
        return 100;
    if (const int32_t st = read_other(b, nb, &other); st != 0)
        return st;
    const int32_t zero = 0;
    int32_t equal = 0, st = 0;
    // A failure of this call ends the routine with 2 before any constituent is compared, even
    // where the cheaper tests would never have reached smemeq.
    smemeq(&zero, &zero, &tol.equations, &equal, &st);
    if (st != 0)
        return 2;
    int32_t unmatched = nb;
    for (int32_t k = 1; k <= na; ++k) {
        int32_t c = 0;
        if (pile::read_constituents(a, k, 1, &c) != 0)
            return unread;
        // A new Matcher for each constituent is required, because the attributes and middle point
        // it keeps belong to one c; the used slots and the unmatched count carry over through
        // other and unmatched.
        Matcher m(c, fa, tol, other, nb);
        int32_t slot = -1;
        const auto i = static_cast<std::size_t>(k - 1);
        if (const int32_t bad = m.match(&unmatched, &codes[i], &slot); bad != 0)
            return bad;
        // Turns the 0-based slot into a position in B: slot 2 becomes 3, and the -1 of no match
        // becomes 0.
        positions[i] = slot + 1;
    }
    std::array<int32_t, 2> lists{};
    vwrlpr(&na, codes.data(), &lists[0], &st);
    // Each write runs only if the one before succeeded, since the outer list needs the labels of
    // both inner lists.
    if (st == 0)
        vwrlpr(&na, positions.data(), &lists[1], &st);
    const int32_t two = 2;
    if (st == 0)
        vwrlst(&two, lists.data(), result, &st);
    return st == 0 ? 0 : unread;
}

} // namespace
} // namespace qrk::distance

extern "C" {

void scmpsc(const int32_t* a, const int32_t* b, int32_t* result, int32_t* ier) {
    *result = 0;
    qrk::db::run_reported(qrk::distance::name, ier, 100, [&] {
        // The label goes to a local first and reaches the caller only with status 0, so result
        // stays 0 after a failure.
        int32_t label = 0;
        const int32_t st = qrk::distance::compare(*a, *b, &label);
        if (st == 0)
            *result = label;
        return st;
    });
}
}
