// Derivatives of composite curves and of curves on patches, and the Hermite block.
#include "eval/composite_derivatives.h"

#include <array>
#include <cmath>

#include "eval/curve_eval.h"
#include "eval/memo_registry.h"
#include "eval/param_derivatives.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/hermite.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

using math::curve_area;
using math::max_dimension;

// du/dt of the located constituent: the linear map's slope, or sspder's.
int32_t map_factor(int32_t curve, const CurveLocation& w, double* x) {
    // In the linear case the factor is a constant slope and needs no further call: with b - a = 3,
    // t1 - t0 = 1.5 and orientation -1 it is -2, the sign showing that the constituent is run
    // backwards.
    if (w.cod_param == 1) {
        // An empty global interval would divide by zero; the 1 returned here becomes the caller's
        // status 1.
        if (w.t1 == w.t0)
            return 1;
        *x = w.orientation * (w.b - w.a) / (w.t1 - w.t0);
        return 0;
    }
    // Other parametrisations have a factor that varies along the constituent, so it is asked for
    // at the local parameter just located.
    int32_t st = 0;
    sspder(&curve, &w.u, &w.k, x, &st);
    return st == 0 ? 0 : 1;
}

// ---- the six-slot constituent caches of sd2scr and sd3scr ----------------------------------

struct ConstituentSlot {
    // Label of the cached curve; 0 marks a slot that holds nothing usable, whatever the other
    // fields contain.
    int32_t curve = 0;
    // Label read from IDEN_ASSO, through which the constituents are reached; forget_from tests it
    // as well as the curve label.
    int32_t list = 0;
    int32_t cod_param = 0;
    // Rank of the constituent whose coefficients are in block, 0 while the block is not valid. A
    // slot holds one constituent at a time.
    int32_t rank = 0;
    int32_t d = 0;
    int32_t n = 0;
    std::array<double, curve_area> block{};
};

// Six slots; the third-derivative cache takes only linearly parametrised curves.
template <bool linear_only> class ConstituentCache {
  public:
    // Zeroing the labels is enough, because lookups compare nothing else and a reused slot has its
    // rank reset before it is read again.
    void clear() {
        for (int32_t i = 1; i <= filled_; ++i)
            slots_[i].curve = 0;
        filled_ = last_ = 0;
        write_memo_emptied();
    }
    bool holds_entries() const { return filled_ > 0; }
    // A forgotten slot keeps its place in the round robin; no curve label 0 is ever looked up.
    void forget_from(int32_t position) {
        // A slot becomes invalid as soon as either label it was read through lies at or beyond the
        // given position.
        for (int32_t i = 1; i <= filled_; ++i)
            if (slots_[i].curve >= position || slots_[i].list >= position)
                slots_[i].curve = 0;
    }

    // The slot of the curve with the block of constituent k, or a status.
    int32_t fetch(int32_t curve, int32_t k, ConstituentSlot** found) {
        // A hit on the curve still leaves the block to be checked: it may belong to another
        // constituent of the same curve.
        ConstituentSlot* s = find(curve);
        bool fresh = false;
        int32_t index = 0;
        if (s == nullptr) {
            // Slots fill in order 1 to 6, then the one after the last loaded is replaced: last_ =
            // 3 gives 4, and last_ = 6 gives 6 % 6 + 1 = 1.
            index = filled_ < count ? filled_ + 1 : last_ % count + 1;
            s = &slots_[index];
            // The slot is disowned before any read, so a failure part way cannot leave the old
            // curve's label on the new curve's data.
            s->curve = 0;
            s->rank = 0;
            if (pile::read_int(curve, "IDEN_ASSO", &s->list) != 0 ||
                pile::read_int(curve, "COD_PARAM", &s->cod_param) != 0)
                return 1;
            // The slot still carries label 0 here, so a curve refused for its COD_PARAM is never
            // kept and is read again on the next call.
            if (linear_only && s->cod_param != 1)
                return 3;
            fresh = true;
        }
        // Moving to another constituent of a known curve rereads only the block; the list label
        // and COD_PARAM stay. The rank is zeroed first because the read overwrites the block in
        // place.
        if (s->rank != k) {
            int32_t constituent = 0;
            s->rank = 0;
            if (pile::read_constituents(s->list, k, 1, &constituent) != 0 ||
                read_curve_block(constituent, s->block, s->d, s->n) == BlockRead::read_failed) {
                s->curve = 0;
                return 1;
            }
            // Only read_failed was caught above, so a block too large for the array is stopped
            // here: status 3 when the dimension is the cause, 1 when it is the number of
            // coefficients.
            if (s->d > max_dimension || s->d * s->n > static_cast<int32_t>(curve_area)) {
                s->curve = 0;
                return s->d > max_dimension ? 3 : 1;
            }
            s->rank = k;
        }
        // A new slot gets its label only once its block is complete. last_ moves on loads and not
        // on hits, so replacement follows the order of loading, not of use.
        if (fresh) {
            s->curve = curve;
            last_ = index;
            if (index > filled_)
                filled_ = index;
        }
        *found = s;
        return 0;
    }

  private:
    static constexpr int32_t count = 6;

    ConstituentSlot* find(int32_t curve) {
        // Forgotten slots carry label 0, so looking up 0 would match one of them.
        if (curve == 0)
            return nullptr;
        // The search runs from the latest load back to the oldest: with six slots filled and last_
        // = 3 the order is 3, 2, 1, 6, 5, 4.
        for (int32_t i = last_; i >= 1; --i)
            if (slots_[i].curve == curve)
                return &slots_[i];
        for (int32_t i = filled_; i > last_; --i)
            if (slots_[i].curve == curve)
                return &slots_[i];
        return nullptr;
    }

    // Slot 0 is never filled, which lets last_ = 0 mean that nothing has been loaded.
    std::array<ConstituentSlot, count + 1> slots_; // slots 1..6
    int32_t filled_ = 0;
    int32_t last_ = 0;
};

// The two orders keep separate caches because the third-derivative one refuses curves that the
// second-derivative one accepts. composite_derivative shares this one with sd2scr.
LabelMemo<ConstituentCache<false>> second_cache{"SD2SCR", StoreNotes::noted};
LabelMemo<ConstituentCache<true>> third_cache{"SD3SCR", StoreNotes::noted};

// Second or third derivative through a constituent cache.
template <bool linear_only>
int32_t higher_derivative(LabelMemo<ConstituentCache<linear_only>>& cache, int32_t order,
                          int32_t curve, double t, double tol, int32_t* dimension, double* values) {
    ConstituentSlot* s = nullptr;
    int32_t k = 0, position = 0, st = 0;
    double u = 0.0;
    // Turns the global parameter into a constituent rank and a local parameter; a failure is
    // handed back with its own status.
    spscip(&curve, &t, &tol, &k, &u, &position, &st);
    if (st != 0)
        return st;
    cache.note_store();
    st = cache.fetch(curve, k, &s);
    if (st != 0)
        return st;
    // This derivative is with respect to the local parameter; the change to the global one is the
    // scaling at the end.
    mdrvck(&s->n, &s->d, s->block.data(), &order, &u, values);
    // For arc length the full second derivative is P''(du/dt)^2 + P' d2u/dt2, and the last term
    // exactly cancels the part of P'' along P'. Removing that part therefore avoids computing
    // d2u/dt2. With P' = (2, 0) and P'' = (3, 4), along is 6 / 4 = 1.5 and (0, 4) remains.
    if (order == 2 && s->cod_param == 2) {
        // The first derivative below goes into an array of three reals, so a larger dimension must
        // stop here.
        if (s->d > 3)
            return 3;
        std::array<double, 3> d1{};
        const int32_t one = 1;
        mdrvck(&s->n, &s->d, s->block.data(), &one, &u, d1.data());
        const double norm = zsnorm(&s->d, d1.data());
        // The projection divides by the squared norm, and a null tangent gives no direction to
        // project on.
        if (norm < 1e-12)
            return 1;
        const double along = sc(&s->d, values, d1.data()) / (norm * norm);
        for (int32_t r = 0; r < s->d; ++r)
            values[r] -= d1[r] * along;
    }
    double x = 0.0;
    sspder(&curve, &u, &k, &x, &st);
    if (st != 0)
        return 1;
    // Under a linear map each differentiation brings out one more factor du/dt: a slope of -2
    // multiplies a third derivative by -8. The arc-length case has already been reduced to a
    // single (du/dt)^2 term.
    const double scale = std::pow(x, order);
    for (int32_t r = 0; r < s->d; ++r)
        values[r] *= scale;
    *dimension = s->d;
    return 0;
}

int32_t nth_derivative(int32_t curve, double t, double tol, int32_t n, int32_t* dimension,
                       double* values) {
    CurveLocation w;
    const int32_t st = locate_curve(curve, t, tol, w);
    if (st != 0)
        return st;
    // Beyond the first order a non-linear map would add terms in its own higher derivatives, which
    // the single power of du/dt below does not carry.
    if (w.cod_param != 1 && n > 1)
        return 3;
    // Goes through the equation cache of curve_eval.cpp. Its statuses, including the one for a
    // negative order, all become 3.
    if (evaluate_equation(w.constituent, w.u, n, dimension, values, w.equation) != 0)
        return 3;
    // A point does not depend on the speed of the parametrisation, so it needs no factor.
    if (n <= 0)
        return 0;
    double x = 0.0;
    if (map_factor(curve, w, &x) != 0)
        return 1;
    const double scale = n == 1 ? x : std::pow(x, n);
    for (int32_t r = 0; r < *dimension; ++r)
        values[r] *= scale;
    return 0;
}

// The pairs (a, b) of sderh3's output, in order.
constexpr int pair_a[10] = {0, 1, 0, 2, 1, 0, 3, 2, 1, 0};
// Read together with pair_a, index by index: entry 4 of both gives the pair (1, 1).
constexpr int pair_b[10] = {0, 0, 1, 0, 1, 2, 0, 1, 2, 3};
// Number of pairs with a + b <= n, that is (n + 1)(n + 2) / 2; n = 2 takes the first 6.
constexpr int pairs_up_to[4] = {1, 3, 6, 10};

} // namespace

int32_t composite_derivative(int32_t curve, double t, double tol, int32_t k, int32_t* dimension,
                             double* values) {
    // The second order needs the cached route because nth_derivative refuses it on curves that are
    // not linearly parametrised.
    if (k == 2)
        return higher_derivative(second_cache, 2, curve, t, tol, dimension, values);
    return nth_derivative(curve, t, tol, k, dimension, values);
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void sdrscr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status) {
    qrk::rt::guard_status("SDRSCR", status, 1, [&] {
        // The dimension is dropped, so the caller must already know how many reals were written
        // and leave room for them.
        int32_t d = 0;
        *status = nth_derivative(*curve, *t, *tol, 1, &d, values);
        db::report_failure("SDRSCR", *status);
    });
}

void sd2scr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status) {
    qrk::rt::guard_status("SD2SCR", status, 1, [&] {
        db::RoutineTrace trace("SD2SCR");
        *status = 0;
        if (*curve == 0) {
            second_cache.clear();
            return;
        }
        int32_t d = 0;
        *status = higher_derivative(second_cache, 2, *curve, *t, *tol, &d, values);
        db::report_failure("SD2SCR", *status);
    });
}

void sd3scr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status) {
    qrk::rt::guard_status("SD3SCR", status, 1, [&] {
        db::RoutineTrace trace("SD3SCR");
        *status = 0;
        // Empties the third-derivative blocks alone; those of sd2scr stay.
        if (*curve == 0) {
            third_cache.clear();
            return;
        }
        int32_t d = 0;
        *status = higher_derivative(third_cache, 3, *curve, *t, *tol, &d, values);
        db::report_failure("SD3SCR", *status);
    });
}

void sdnscr(const int32_t* curve, const double* t, const double* tol, const int32_t* n,
            double* values, int32_t* status) {
    qrk::rt::guard_status("SDNSCR", status, 1, [&] {
        // Order 2 on an arc-length curve is refused on this route, although sd2scr computes it.
        int32_t d = 0;
        *status = nth_derivative(*curve, *t, *tol, *n, &d, values);
        db::report_failure("SDNSCR", *status);
    });
}

void sderh3(const int32_t* n, const int32_t* m, const double* d, const double* c,
            const double* factors, double* e) {
    qrk::rt::guard_void("SDERH3", 1, [&] {
        db::RoutineTrace trace("SDERH3");
        const int32_t big = *n + *m;
        // The patch table has n + m + 1 entries in each direction, with the component varying
        // fastest, then a, then b. For n = 1 and m = 2 the side is 4, and S(1, 2) starts at 3 * (1
        // + 4 * 2) = 27.
        const std::ptrdiff_t side = big + 1;
        const double x = factors[0], y = factors[1];
        // S(a, b): the patch derivative of orders a in u, b in v; zero beyond the table.
        auto s = [&](int a, int b, int r) {
            return a <= big && b <= big ? d[r + 3 * (a + side * b)] : 0.0;
        };
        // c[0] and c[1] are the image point, which the chain rule does not use. The first
        // derivatives can be read even for m = 0, since c always has m + 2 columns.
        const double u1 = c[2], v1 = c[3];
        const double u2 = *m >= 2 ? c[4] : 0.0, v2 = *m >= 2 ? c[5] : 0.0;
        const double u3 = *m >= 3 ? c[6] : 0.0, v3 = *m >= 3 ? c[7] : 0.0;
        const double uu = x * u1, vv = x * v1;
        // An n outside 0..3 gives no pairs and leaves e untouched.
        const int count = *n >= 0 && *n <= 3 ? pairs_up_to[*n] : 0;
        for (int p = 0; p < count; ++p) {
            const int a = pair_a[p], b = pair_b[p];
            for (int r = 0; r < 3; ++r) {
                // Each pair takes 3 reals and each order 10 pairs, hence the steps of 30 below:
                // pair 4, component 2, order 1 lands at 2 + 12 + 30 = 44.
                double* out = e + r + 3 * p;
                out[0] = s(a, b, r);
                if (*m >= 1)
                    out[30] = s(a + 1, b, r) * uu + s(a, b + 1, r) * vv;
                // The second derivative of u in t is x * x * u2 + y * u1: with x = 2, y = 3, u1 =
                // 1 and u2 = 0.5 it is 2 + 3 = 5.
                if (*m >= 2)
                    out[60] = s(a + 2, b, r) * uu * uu + 2 * s(a + 1, b + 1, r) * uu * vv +
                              s(a, b + 2, r) * vv * vv + s(a + 1, b, r) * (x * x * u2 + y * u1) +
                              s(a, b + 1, r) * (x * x * v2 + y * v1);
                if (*m >= 3)
                    out[90] =
                        s(a + 3, b, r) * uu * uu * uu + 3 * s(a + 2, b + 1, r) * uu * uu * vv +
                        3 * s(a + 1, b + 2, r) * uu * vv * vv + s(a, b + 3, r) * vv * vv * vv +
                        3 * (s(a + 2, b, r) * uu * x * x * u2 +
                             s(a + 1, b + 1, r) * (uu * x * x * v2 + vv * x * x * u2) +
                             s(a, b + 2, r) * vv * x * x * v2) +
                        s(a + 1, b, r) * (x * x * x * u3 + 3 * x * y * u2) +
                        s(a, b + 1, r) * (x * x * x * v3 + 3 * x * y * v2);
            }
        }
    });
}

void sdrhc1(const int32_t* curve, const double* interval, const double* t, const int32_t* n,
            const int32_t* m, double* e, double* image, int32_t* status) {
    qrk::rt::guard_status("SDRHC1", status, 1, [&] {
        db::RoutineTrace trace("SDRHC1");
        *status = 0;
        Tag tag;
        int32_t constituent = *curve;
        double tau = 0.0, x = 1.0, y = 0.0;
        const double t0 = interval[0], t1 = interval[1];
        // These limits also protect the fixed arrays below, which are sized for n + m = 5 and m +
        // 1 = 4.
        if (*n < 0 || *n > 2 || *m < 0 || *m > 3 || read_tag(*curve, tag) != 0) {
            *status = 1;
        } else if (tag.is("SCR")) {
            int32_t code = 0;
            if (pile::read_int(*curve, "COD_PARAM", &code) != 0) {
                *status = 2;
            } else if (code != 1 || *t < t0 - 1e-8 || *t >= t1 + 1e-8) {
                *status = 1;
            } else {
                // The sign of the tolerance keeps a bound on a junction inside the interval: at
                // the start the location leans forward, at the end backward. On [1, 2], t = 2 gets
                // -1e-8 and t = 1.5 gets 0.
                const double tol = *t < t0 + 1e-8 ? 1e-8 : (*t < t1 - 1e-8 ? 0.0 : -1e-8);
                int32_t k = 0, position = 0, st = 0;
                spscip(curve, t, &tol, &k, &tau, &position, &st);
                if (st != 0) {
                    *status = 4;
                } else {
                    int32_t list = 0;
                    sspder(curve, &tau, &k, &x, &st);
                    int32_t st2 = st;
                    if (st2 == 0)
                        sspdr2(curve, &tau, &k, &y, &st2);
                    // The located constituent replaces the curve, so the image and its support are
                    // read from it below.
                    if (st2 != 0 || pile::read_int(*curve, "IDEN_ASSO", &list) != 0 ||
                        pile::read_constituents(list, k, 1, &constituent) != 0)
                        *status = 2;
                }
            }
        } else if (tag.is("CRB")) {
            // A CRB is mapped from [0, 1] onto itself, so du/dt is just the orientation and y
            // stays 0. The interval argument plays no part here.
            int32_t orientation = 1, st = 0;
            const double unit[2] = {0.0, 1.0};
            if (pile::read_int(*curve, "COD_ORIEN", &orientation) != 0) {
                *status = 2;
            } else {
                stulug(unit, unit, &orientation, t, &tau, &st);
                if (st != 0)
                    *status = 2;
                x = orientation;
            }
        } else {
            *status = 1;
        }
        static math::SpacePatchBlock patch{};
        math::PlaneCurveBlock plane{};
        int32_t img = 0, support = 0, dp = 0, nu = 0, nv = 0, dc = 0, nc = 0;
        // The tests run in order, each needing the label found by the one before. The patch must
        // be in space and the image in the plane, because the arrays and the kernel assume 3 and 2
        // components.
        if (*status == 0 &&
            (pile::read_int(constituent, "IDEN_IMA1", &img) != 0 ||
             !pile::image_support(img, &support) ||
             read_patch_block(support, patch, dp, nu, nv) != BlockRead::ok || dp != 3 ||
             read_curve_block(img, plane, dc, nc) != BlockRead::ok || dc != 2))
            *status = 2;
        if (*status == 0) {
            double uv[2];
            const int32_t two = 2, order = *n + *m, cube = *m + 1;
            // The image's point gives the (u, v) at which the patch is differentiated.
            mpocrb(&two, &nc, plane.data(), &two, &tau, uv);
            std::array<double, 3 * 6 * 6> d{};
            std::array<double, 2 * 5> c{};
            int32_t st = 0;
            mdrcar(&order, &nu, &nv, patch.data(), &uv[0], &uv[1], d.data(), &st);
            int32_t st2 = 0;
            // One order more than m is needed, because the image output runs from the first
            // derivative to the (m + 1)-th.
            if (st == 0)
                mdrvcb(&cube, &two, &nc, plane.data(), &tau, c.data(), &st2);
            if (st != 0 || st2 != 0) {
                *status = 5;
            } else {
                for (int comp = 0; comp < 2; ++comp) {
                    const double c1 = c[2 + comp], c2 = c[4 + comp];
                    const double c3 = *m >= 2 ? c[6 + comp] : 0.0, c4 = *m >= 3 ? c[8 + comp] : 0.0;
                    const double orders[4] = {
                        x * c1, x * x * c2 + y * c1, x * x * x * c3 + 3 * x * y * c2,
                        x * x * x * x * c4 + 6 * x * x * y * c3 + 3 * y * y * c2};
                    for (int o = 0; o <= *m; ++o)
                        image[2 * o + comp] = orders[o];
                }
                const double factors[2] = {x, y};
                sderh3(n, m, d.data(), c.data(), factors, e);
            }
        }
        db::report_failure("SDRHC1", *status);
    });
}

void sdrcnn(const int32_t* d, const int32_t* p, const double* start, const int32_t* q,
            const double* end, const double* interval, int32_t* count, double* coefficients,
            int32_t* status) {
    qrk::rt::guard_status("SDRCNN", status, 1, [&] {
        db::RoutineTrace trace("SDRCNN");
        const db::StatusReport report("SDRCNN", status);
        *status = 0;
        if (*p < 0 || *p > 10 || *q < 0 || *q > 10) {
            *status = 1;
            return;
        }
        // Largest p + q let through by the test above, so the basis matrix always fits.
        constexpr int32_t ld = 20;
        std::array<double, ld * ld> h{};
        // The basis routine takes the highest derivative order at each end, one less than the
        // count: p = 4 gives 3.
        const int32_t orders[2] = {*p - 1, *q - 1};
        int32_t code = 0;
        mherm2(interval, orders, &ld, nullptr, h.data(), &code);
        if (code >= 1) {
            *status = 2;
            return;
        }
        const int32_t total = *p + *q;
        *count = total;
        for (int32_t j = 0; j < total; ++j)
            for (int32_t r = 0; r < *d; ++r) {
                // Row j of h holds the weights of coefficient j: columns 0 to p - 1 multiply the
                // start derivatives, columns p to p + q - 1 the end ones.
                double sum = 0.0;
                for (int32_t k = 0; k < *p; ++k)
                    sum += start[r + *d * k] * h[j + ld * k];
                for (int32_t k = 0; k < *q; ++k)
                    sum += end[r + *d * k] * h[j + ld * (*p + k)];
                coefficients[r + *d * j] = sum;
            }
    });
}

} // extern "C"
