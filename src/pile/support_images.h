// Point and curve images moved between an aggregate support (aggregate curve 120008 or
// aggregate patch 120014) and its elementary constituents (oriented curves or patches).
//
// Both services are object-registry services: they start with QrkInit(0) and a reset of the
// registry's current error, report a failure by setting it (ErrorHandling) and, on exit, attach
// it to the object named by their first argument. Error codes: 1 a numeric case that cannot be
// mapped (a range or span not wider than the offset), a failed span search, a failed pile
// conversion or side test, or a failed list operation; 2 no memory for the break values, or
// memory exhausted (an exception stopped inside the service or a registry member it calls,
// reported under the name of the one that stopped it); 3 a wrong type or dimension, a failed
// attribute read, a parametrisation other than canonical (W_COD_PARAME 1012) or an unsupported
// combination (a curve image on an aggregate curve). Objects created before a failure stay in
// the database; the outputs are then left untouched.
//
// The routines below, in qrk::pile, are what both services are built on. Each returns true on
// success; it returns false, with the current error set (codes as above), on failure, and at
// once, doing nothing, when the current error is already set on entry (BisectBreaks, which
// reports through its status, excepted). Outputs may be partly written when one fails. Spans and
// ranks are 1-based; a patch rank is (j - 1) x W_NBR_ROWS + i for U span i and V span j. End
// flags are 0 inside a span, 1 at (or within |offset| of) its start, 2 at its end. Arrays of two
// hold the U then the V value; curve coefficients are 2 x order reals, u and v side by side.
#pragma once

#include <cstdint>

namespace qrk::pile {

// Span of x in n increasing values: n, x, values[n], tolerance in; span (lo; 0 unless status is
// 0), nearness (1 x within tolerance of value(lo), then 2 of value(lo + 1)), status (0; 1
// fewer than two values; 2 x outside them) out. A value on an interior break lies in the span
// that ends there.
void BisectBreaks(int32_t n, double x, const double* values, double tolerance, int32_t* span,
                  int32_t* nearness, int32_t* status);

// Span of x in the breaks held by float list `list` (110002), x, offset d in; span out. A positive
// d moves a value on a break into the span starting there, a negative d into the span ending
// there; values beyond the ends clamp to the end spans. Errors 1 (bisection fails), 2, 3.
bool FindParameterSpan(int32_t list, double x, double d, int32_t* span);

// Constituent of aggregate curve acv holding global u, offset d in; its rank, the local parameter
// (a span end gives the range end, reversed when the orientation is -1), end flag, span [lo, hi],
// range [a, b], constituent label and orientation (+1 or -1) out. Errors 1, 3.
bool CurvePointToConstituent(int32_t acv, double u, double d, int32_t* rank, double* local,
                             int32_t* flag, double* span, double* range, int32_t* constituent,
                             int32_t* orientation);

// Constituent of aggregate patch apa holding global x[2], offsets[2] in; spans index[2] (i, j),
// local[2], flags[2], span bounds spans[4] (ulo, uhi, vlo, vhi), patch range[4] (ua, ub, va, vb)
// and constituent label out. Errors 1, 3.
bool PatchPointToConstituent(int32_t apa, const double* x, const double* offsets, int32_t* index,
                             double* local, int32_t* flags, double* spans, double* range,
                             int32_t* constituent);

// Constituent of aggregate patch apa holding the middle of 2D curve image `image` (its 2 x order
// coefficients, evaluated at (bounds[0] + bounds[1]) / 2), offsets[2] in; spans index[2],
// mapped[2 x order] coefficients in the constituent's parameters, flags[2] (set only where the
// curve runs along the span end, side test vreccb on the image in the pile) and constituent
// label out; mapped may be coefficients. Errors 1 (pile conversion or side test fails), 3 (also
// order < 1).
bool PatchCurveToConstituent(int32_t apa, int32_t image, const double* coefficients,
                             const double* offsets, int32_t order, const double* bounds,
                             int32_t* index, double* mapped, int32_t* flags, int32_t* constituent);

// Global parameter on aggregate curve acv of local parameter x on its constituent at rank,
// offset in; global and end flag out. Errors 1, 3.
bool ConstituentPointToCurve(int32_t acv, int32_t rank, double x, double offset, double* global,
                             int32_t* flag);

// Global parameters on aggregate patch apa of local x[2] on its constituent at rank, offsets[2]
// in; global[2] and flags[2] out. Errors 1, 3.
bool ConstituentPointToPatch(int32_t apa, int32_t rank, const double* x, const double* offsets,
                             double* global, int32_t* flags);

// Coefficients on aggregate patch apa of a 2D curve given on its constituent at rank:
// coefficients[2 x order], offsets[2], order in; mapped[2 x order] out (may be coefficients).
// Errors 1, 3 (also order < 1).
bool ConstituentCurveToPatch(int32_t apa, int32_t rank, const double* coefficients,
                             const double* offsets, int32_t order, double* mapped);

// What ElementaryToCompositeSupport gives for a hierarchy of root whose first rank is rank,
// without such a hierarchy: root (aggregate curve or patch), rank, image in; composite image out
// (as there); constituent in, the element at rank of root when the caller has read it, else 0;
// parameter in, with a constituent, the one coordinate of image when the caller has just made it
// (a point of dimension 1 without error), else null. Errors 1, 2, 3 as there.
bool ElementaryToComposite(int32_t root, int32_t rank, int32_t image, int32_t* composite_image,
                           int32_t constituent = 0, const double* parameter = nullptr);

} // namespace qrk::pile

// The constituents of an aggregate support that hold an image given in its global parameters,
// and the image in each one's own parameters. An image on a break is returned on every
// constituent that touches it (two on a curve, up to four at a patch corner); a point below the
// first break of a curve is taken as lying on it. A curve image is converted into the pile
// (wlzall) for the side test vreccb, so the pile must exist.
// Arguments: support in (aggregate curve or patch); image in (a point of dimension 1 on an
// aggregate curve, 2 on a patch, or an oriented 2D curve on a patch only); constituents out and
// images out (two closed lists 130001, element for element; set only on success).
// Errors: 1, 2, 3 as above, attached to the support.
void CompositeToElementarySupport(int32_t support, int32_t image, int32_t* constituents,
                                  int32_t* images) noexcept;
// The root aggregate of an image hierarchy and an image on one of its constituents re-expressed
// in the root's global parameters.
// Arguments: hierarchy in (120003, its root the aggregate, its first rank the constituent);
// image in (a point or oriented curve in that constituent's parameters); support out (the
// root) and composite image out (a new point or oriented curve; both set only on success).
// Errors: 1, 2, 3 as above, attached to the hierarchy.
void ElementaryToCompositeSupport(int32_t hierarchy, int32_t image, int32_t* support,
                                  int32_t* composite_image) noexcept;
