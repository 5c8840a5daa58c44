// Adaptive piecewise polynomial approximation: of a vector function known only through a
// callback (mapfnc), and of a curve on a patch, S(c(t)) (mapck5).
//
// Each piece of K coefficients matches the function, and its derivatives below the continuity
// order, at both of its ends (so that neighbouring pieces join with that continuity) and
// interpolates it at the K - 2r interior Chebyshev-Lobatto points of the piece; the piece with
// the worst error is halved until every piece meets its tolerances or the piece limit is
// reached. Accuracy: the error of a piece is measured, per group of components, as the largest
// Euclidean deviation from the function at 4K + 4 Chebyshev points of the piece (interleaved
// with the interpolation points, so that every lobe of the error curve is sampled about four
// times), multiplied by 1.25 to cover the peaks between samples; for a smooth function the
// error falls like that of the best approximation of degree K - 1.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

extern "C" {
// The callback: dimension; interval [a, b] being approximated (2 reals); t; order k (0 to
// the continuity order - 1); values out (dimension reals, the k-th derivative at t); status
// out (0, or non-zero to stop the approximation).
typedef void (*qrk_math_function)(const int32_t* dimension, const double* interval, const double* t,
                                  const int32_t* order, double* values, int32_t* status);

// Piecewise polynomial approximation of a vector function on [a, b]; piece k's coefficient
// j of component r lands at r + d (j + L k) of the coefficients, the rest of each piece's L
// columns set to 0.
//   d             in       dimension (1 to 63)
//   g             in       group count (>= 1)
//   dims          in       [g] group dimensions, their sum d
//   interval      in       [2] reals [a, b], a < b
//   function      in       the callback
//   continuity    in       r: 1 values match at the breaks, 2 also the first derivatives, 3
//                          also the second (the callback is asked for orders 0 to r - 1)
//   leading       in       L, leading size (K to 21)
//   max_pieces    in       P, piece limit (>= 1)
//   coefficients  in       K, coefficients per piece (2r to L)
//   tolerances    in       [g] reals (> 0), one per group, on the Euclidean deviation of its
//                          components
//   range         in       [2] reals [c, d] (c != d), over which every piece is expressed
//   first_pieces  in       the search starts from that many equal pieces (clamped to 1..P)
//   n             out      piece count
//   counts        out      [P] coefficient counts (K for each piece)
//   blocks        out      [d x L x P] coefficients
//   breaks        out      [P + 1] reals in [a, b], n + 1 written
//   max_errors    out      [g x P] largest errors, entry (group, piece)
//   rms_errors    out      [g x P] root-mean-square errors, entry (group, piece)
//   status        out
// Status: 0 every piece within its tolerances; -1 the piece limit was reached first (the
// pieces are usable, the errors say by how much they miss); 100 bad arguments; 101 the
// callback failed, or memory exhausted (nothing usable); 102 a piece's interpolation system
// was singular.
void mapfnc(const int32_t* d, const int32_t* g, const int32_t* dims, const double* interval,
            qrk_math_function function, const int32_t* continuity, const int32_t* leading,
            const int32_t* max_pieces, const int32_t* coefficients, const double* tolerances,
            const double* range, const int32_t* first_pieces, int32_t* n, int32_t* counts,
            double* blocks, double* breaks, double* max_errors, double* rms_errors,
            int32_t* status);

// The space curve S(u(t), v(t)) of a plane curve through a patch, for t in [c, d], as
// polynomial pieces each expressed over [c, d].
//   nu, nv        in       patch counts (1 to 21)
//   patch         in       [pd x lu x lv] patch block
//   pd            in       patch dimension (1 to 3)
//   lu, lv        in       leading sizes (lu >= nu, lv >= nv)
//   cdim          in       curve dimension (2)
//   nc            in       curve count (1 to 21)
//   curve         in       [2 x nc] curve block
//   range         in       [2] reals [c, d], c < d
//   continuity    in       r, as for mapfnc
//   coefficients  in       K, coefficients per piece
//   tol           in       tolerance (> 0), on the distance
//   ldo, lko      in       output leading sizes (ldo >= pd, lko >= K)
//   max_pieces    in       P, piece limit (1 to 200)
//   blocks        out      [ldo x lko x P] pieces
//   n             out      piece count
//   counts        out      [P] coefficient counts
//   intervals     out      [4 x P] per piece: its interval of t, its largest error and its
//                          root-mean-square error
//   code          out
// Code: 0; -1 usable, some piece misses the tolerance; 100 bad arguments or memory exhausted;
// 102 singular fit.
void mapck5(const int32_t* nu, const int32_t* nv, const double* patch, const int32_t* pd,
            const int32_t* lu, const int32_t* lv, const int32_t* cdim, const int32_t* nc,
            const double* curve, const double* range, const int32_t* continuity,
            const int32_t* coefficients, const double* tol, const int32_t* ldo, const int32_t* lko,
            const int32_t* max_pieces, double* blocks, int32_t* n, int32_t* counts,
            double* intervals, int32_t* code);
}

namespace qrk::math {

// A function sampled by the approximation: writes the order-k derivative at t into values
// and returns 0, or a non-zero status that stops the approximation.
using SampledFunction = std::function<int(double t, int order, double* values)>;

struct ApproximationRequest {
    std::span<const int> groups;        // dimension of each group of components
    std::span<const double> tolerances; // one per group
    double a = 0.0, b = 1.0;            // the function's interval
    int continuity = 1;                 // orders matched at the breaks
    int coefficients = 4;               // per piece
    int max_pieces = 1;
    int first_pieces = 1;
    double c = 0.0, d = 1.0; // every piece expressed over [c, d]
};

struct ApproximatedPiece {
    double t0 = 0.0, t1 = 0.0;
    std::vector<double> coefficients; // c(dimension, coefficients) over [c, d]
    std::vector<double> max_error;    // per group
    std::vector<double> rms_error;    // per group
};

struct Approximation {
    std::vector<ApproximatedPiece> pieces;
    int status = 0; // as mapfnc's
};

// The adaptive approximation behind mapfnc and mapck5; the request is assumed checked.
Approximation approximate_function(const ApproximationRequest& request,
                                   const SampledFunction& function);

} // namespace qrk::math
