// Chaining of curves handed out by a callback into contours.
#include "platform/math/chaining.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::horner_derivative;
using qrk::math::max_coefficients;
using qrk::math::space_components;

using Vec = std::array<double, space_components>;

// One end of a constituent as a contour meets it: its point, the tangent of travel out of
// the contour (or into it) and the curvature vector.
struct End {
    Vec point{}, tangent{}, curvature{};
    bool null_tangent = false;
};

struct Constituent {
    End at[2]; // at t = 0 and t = 1, tangents along the parameter
    // Its ends meet within the position tolerance (a point, a closed curve, a piece shorter
    // than the tolerance): it fits at any contour end lying at that point.
    bool closed = false;
};

double dot(const Vec& a, const Vec& b, int d) {
    double s = 0.0;
    for (int r = 0; r < d; ++r)
        s += a[r] * b[r];
    return s;
}

double distance(const Vec& a, const Vec& b, int d) {
    double s = 0.0;
    for (int r = 0; r < d; ++r)
        s += (a[r] - b[r]) * (a[r] - b[r]);
    return std::sqrt(s);
}

End end_at(int d, int n, const double* c, double t, double tpos) {
    End e;
    Vec d1{}, d2{};
    for (int r = 0; r < d; ++r) {
        e.point[r] = horner_derivative(n, c + r, d, 0, t);
        d1[r] = horner_derivative(n, c + r, d, 1, t);
        d2[r] = horner_derivative(n, c + r, d, 2, t);
    }
    const double speed = std::sqrt(dot(d1, d1, d));
    e.null_tangent = !(speed > tpos);
    if (e.null_tangent)
        return e;
    for (int r = 0; r < d; ++r)
        e.tangent[r] = d1[r] / speed;
    const double along = dot(d2, e.tangent, d);
    for (int r = 0; r < d; ++r)
        e.curvature[r] = (d2[r] - along * e.tangent[r]) / (speed * speed);
    return e;
}

// The end where a run of constituent k leaves (last = true) or enters, with the tangent of
// travel.
End run_end(const Constituent& k, bool reversed, bool last, int d) {
    End e = k.at[last != reversed ? 1 : 0];
    if (reversed)
        for (int r = 0; r < d; ++r)
            e.tangent[r] = -e.tangent[r];
    return e;
}

struct Rules {
    int d;
    double tpos, ttan, tcurv;
    int order;
};

struct Joint {
    bool holds = false;
    bool null_refused = false;
    double gap = 0.0;
};

// The joint from a leaving end to an entering end.
Joint joint(const End& out, const End& in, const Rules& rules) {
    Joint j;
    j.gap = distance(out.point, in.point, rules.d);
    if (!(j.gap <= rules.tpos))
        return j;
    if (rules.order >= 1) {
        if (out.null_tangent || in.null_tangent) {
            j.holds = rules.ttan >= 180.0;
            j.null_refused = !j.holds;
            return j;
        }
        if (rules.ttan < 180.0) {
            const double c = dot(out.tangent, in.tangent, rules.d);
            Vec cross{};
            for (int r = 0; r < rules.d; ++r)
                cross[r] = in.tangent[r] - c * out.tangent[r];
            const double s = std::sqrt(dot(cross, cross, rules.d));
            const double degrees = std::atan2(s, c) * 180.0 / std::acos(-1.0);
            if (!(degrees <= rules.ttan))
                return j;
        }
    }
    if (rules.order >= 2) {
        const double k1 = std::sqrt(dot(out.curvature, out.curvature, rules.d));
        const double k2 = std::sqrt(dot(in.curvature, in.curvature, rules.d));
        if (!(distance(out.curvature, in.curvature, rules.d) <=
              rules.tcurv * std::max({1.0, k1, k2})))
            return j;
    }
    j.holds = true;
    return j;
}

} // namespace

extern "C" {

void scntrd(const int32_t* d, qrk_chain_callback cb, const int32_t* n, const double* tpos,
            const double* ttan, const double* tcurv, const double* /*t4*/, const int32_t* order,
            const int32_t* option, int32_t* ncont, int32_t* sizes, int32_t* entries, double* work,
            int32_t* status) {
    qrk::db::StatusReport report("SCNTRD", status);
    qrk::rt::guard_status("SCNTRD", status, 1, [&] {
        *status = 0;
        const int dim = *d, count = *n, ord = *order;
        if (dim < 1 || dim > space_components || count < 1 || cb == nullptr || ord < 0 ||
            (*option != 0 && *option != 1) || !(*tpos >= 0.0) || (ord >= 1 && !(*ttan >= 0.0)) ||
            (ord >= 2 && !(*tcurv >= 0.0))) {
            *status = 1;
            return;
        }
        const Rules rules{dim, *tpos, ord >= 1 ? *ttan : 180.0, ord >= 2 ? *tcurv : 0.0, ord};
        std::vector<Constituent> pieces(static_cast<std::size_t>(count));
        for (int32_t k = 1; k <= count; ++k) {
            std::array<double, space_components * max_coefficients> c{};
            int32_t given = dim, m = 0, st = 0;
            cb(&given, &k, &m, c.data(), &st);
            if (st != 0 || given != dim || m < 1 || m > max_coefficients) {
                *status = 2;
                return;
            }
            Constituent& p = pieces[k - 1];
            for (int t = 0; t < 2; ++t)
                p.at[t] = end_at(dim, m, c.data(), t, rules.tpos);
            p.closed = distance(p.at[0].point, p.at[1].point, dim) <= rules.tpos;
        }
        std::vector<bool> used(static_cast<std::size_t>(count), false);
        std::vector<int32_t> chained, contour_sizes;
        double largest_gap = 0.0;
        bool refused = false;
        // A run of constituent k that nothing unused ends in front of: where an open chain
        // begins. Growing at the end only (option 1), a contour started anywhere else would
        // leave what lies before it to a contour of its own, whatever the chain's joints.
        auto enters_free = [&](int k, bool reversed) {
            const End in = run_end(pieces[k], reversed, false, dim);
            for (int m = 0; m < count; ++m)
                if (m != k && !used[m] && !pieces[m].closed)
                    for (const bool r : {false, true})
                        if (joint(run_end(pieces[m], r, true, dim), in, rules).holds)
                            return false;
            return true;
        };
        // The first run of a contour: with option 0 the first unused constituent; with
        // option 1 the first unused run that begins a chain (a closed constituent lying at its
        // start goes first), else the first unused constituent.
        auto first_run = [&]() -> int32_t {
            int first = 0;
            while (used[first])
                ++first;
            if (*option == 0)
                return first + 1;
            for (int k = first; k < count; ++k) {
                if (used[k] || pieces[k].closed)
                    continue;
                for (const bool reversed : {false, true}) {
                    if (!enters_free(k, reversed))
                        continue;
                    const End in = run_end(pieces[k], reversed, false, dim);
                    for (int c = first; c < count; ++c)
                        if (!used[c] && pieces[c].closed)
                            for (const bool r : {false, true})
                                if (joint(run_end(pieces[c], r, true, dim), in, rules).holds)
                                    return r ? -(c + 1) : c + 1;
                    return reversed ? -(k + 1) : k + 1;
                }
            }
            return first + 1;
        };
        for (int done = 0; done < count;) {
            const int32_t start = first_run();
            used[std::abs(start) - 1] = true;
            std::deque<int32_t> contour{start};
            auto piece = [&](int32_t entry) -> const Constituent& {
                return pieces[std::abs(entry) - 1];
            };
            // Grows the contour by constituent k at either end if a joint holds there.
            auto grow = [&](int k, const End& tail, const End& head) {
                for (int side = 0; side < (*option == 0 ? 2 : 1); ++side)
                    for (const bool reversed : {false, true}) {
                        const bool at_tail = side == 0;
                        const End e = run_end(pieces[k], reversed, !at_tail, dim);
                        const Joint j = at_tail ? joint(tail, e, rules) : joint(e, head, rules);
                        refused = refused || j.null_refused;
                        if (!j.holds)
                            continue;
                        const int32_t entry = reversed ? -(k + 1) : k + 1;
                        if (at_tail)
                            contour.push_back(entry);
                        else
                            contour.push_front(entry);
                        used[k] = true;
                        largest_gap = std::max(largest_gap, j.gap);
                        return true;
                    }
                return false;
            };
            for (bool grown = true; grown;) {
                grown = false;
                const End tail = run_end(piece(contour.back()), contour.back() < 0, true, dim);
                const End head = run_end(piece(contour.front()), contour.front() < 0, false, dim);
                // Closed constituents are tried first: once the contour grows past the point
                // where one fits, that point is no longer an end and the constituent would be
                // left alone, so the contours would depend on the order they are given in.
                for (const bool closed : {true, false})
                    for (int k = 0; k < count && !grown; ++k)
                        if (!used[k] && pieces[k].closed == closed)
                            grown = grow(k, tail, head);
            }
            done += static_cast<int>(contour.size());
            chained.insert(chained.end(), contour.begin(), contour.end());
            contour_sizes.push_back(static_cast<int32_t>(contour.size()));
        }
        *ncont = static_cast<int32_t>(contour_sizes.size());
        std::copy(contour_sizes.begin(), contour_sizes.end(), sizes);
        std::copy(chained.begin(), chained.end(), entries);
        work[0] = largest_gap;
        *status = refused ? -1 : 0;
    });
}

} // extern "C"
