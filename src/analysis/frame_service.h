// The common steps of the frame services: locating a global parameter on a composite curve,
// reading the constituent into the service's memo, and small vector helpers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "analysis/frame_memo.h"

namespace qrk::analysis {

using Vec3 = std::array<double, 3>;

inline Vec3 load3(const double* v) {
    return {v[0], v[1], v[2]};
}
inline void store3(const Vec3& v, double* out) {
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}
inline double dot3(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Vec3 cross3(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm3(const Vec3& a) {
    return std::sqrt(dot3(a, a));
}
inline Vec3 scaled3(const Vec3& a, double s) {
    return {a[0] * s, a[1] * s, a[2] * s};
}
// Multiplies the first n reals of v by s.
inline void scale_in_place(double* v, int n, double s) {
    for (int i = 0; i < n; ++i)
        v[i] *= s;
}

// Where a global parameter falls: the constituent's rank and the local parameter.
struct Located {
    int32_t rank = 0;
    double tl = 0.0;
};

// Locates t on the curve (spscip) and loads the constituent into the memo. Returns 0;
// spscip's status when t is not located; read_failed when a read failed; too_large when the
// constituent is larger than the memo (dimension above 3 or more than 21 coefficients).
inline constexpr int32_t read_failed = -4;
inline constexpr int32_t too_large = -3;
int32_t locate_constituent(eval::LabelMemo<ConstituentMemo>& memo, int32_t curve, double t,
                           double tol, Located& where);

// locate_constituent for a Darboux service, with the constituent's first image and support
// read when the constituent changed (a missing image or a failed read gives read_failed and
// empties the memo).
int32_t locate_on_support(eval::LabelMemo<DarbouxMemo>& memo, int32_t curve, double t, double tol,
                          Located& where);

// du/dt on the located constituent (sspder); 1 when it fails.
int32_t chain_factor(int32_t curve, const Located& where, double* s);

// The Darboux axes from the unit tangent in e1 and the unit normal e2: e3 = e1 x e2, then
// e1 = e2 x e3, neither renormalised; false when a product is shorter than eps.
inline bool darboux_axes(double* e1, const double* e2, double* e3, double eps) {
    const Vec3 w = cross3(load3(e1), load3(e2));
    if (norm3(w) < eps)
        return false;
    store3(w, e3);
    const Vec3 u = cross3(load3(e2), w);
    if (norm3(u) < eps)
        return false;
    store3(u, e1);
    return true;
}

// The weak flag of the fixed-direction frames.
int32_t weak_mode();

} // namespace qrk::analysis
