// The newer modeler's pole converters: a composite polynomial curve, or a grid of polynomial
// patches, rewritten as one B-spline (degree, distinct knots with multiplicities, poles) that
// reproduces the pieces and keeps at each inner break the continuity order asked for.
//
// Method: each piece's Bezier poles over its break interval are laid end to end, every break
// having multiplicity degree (the ends degree + 1); each inner knot is then removed down to
// multiplicity degree - continuity by the standard knot-removal equations, solved from both
// sides of the knot.
//
// Accuracy: a piece may miss the next one, and a removal's two one-sided solutions may differ,
// by at most 1e-6 times the extent of all the poles (the diagonal of their box); the shared or
// removed pole is then the mean of the two. Beyond that the converter fails: it never hands
// back poles that do not reproduce the pieces. It also fails for a break asked continuity
// outside 0 to degree - 1 (the ends are ignored), breaks not increasing, a local interval of
// zero length, or counts out of range. A result holds at most pieces + 1 distinct knots and
// pieces x degree + 1 poles per direction.
//
// Poles are consecutive coordinate tuples; in a grid the U index runs fastest.
#pragma once

#include <vector>

struct ConverterBuilder;

// A modeler converter of a composite polynomial curve. Made by CreateCompPolynomialToPoles,
// released by Remove.
class VyxCompPolynomialToPoles {
  public:
    bool IsDone() const { return done_; }
    int Degree() const { return degree_; }
    int NbKnots() const { return static_cast<int>(knots_.size()); }
    int NbPoles() const { return dim_ == 0 ? 0 : static_cast<int>(poles_.size()) / dim_; }
    // Writes NbKnots() values, NbKnots() multiplicities, NbPoles() x dimension reals.
    void Knots(double* values) const;
    void Multiplicities(int* values) const;
    void Poles(double* values) const;
    // Releases the converter.
    void Remove();

  private:
    friend struct ConverterBuilder;
    VyxCompPolynomialToPoles() = default;
    bool done_ = false;
    int dim_ = 0;
    int degree_ = 0;
    std::vector<double> knots_;
    std::vector<int> multiplicities_;
    std::vector<double> poles_;
};

// Arguments: dimension (1 to 3); segments (>= 1); degree (1 to 20); continuities [segments + 1],
// 0 to 2, the ends ignored; orders [segments], each 1 to degree + 1; coefficients [segments x
// (degree + 1) x dimension], per segment and per coefficient the coordinates side by side, the
// constant term first; intervals [2 x segments], each piece's local range; breaks [segments +
// 1], increasing.
// Returns: a new converter (ask IsDone), null only when memory is exhausted.
VyxCompPolynomialToPoles* CreateCompPolynomialToPoles(int dim, int segments, int degree,
                                                      const int* continuities, const int* orders,
                                                      const double* coefficients,
                                                      const double* intervals,
                                                      const double* breaks);

// A modeler converter of a grid of 3D polynomial patches. Made by CreateGridPolynomialToPoles,
// released by Remove.
class VyxGridPolynomialToPoles {
  public:
    bool IsDone() const { return done_; }
    int UDegree() const { return degree_[0]; }
    int VDegree() const { return degree_[1]; }
    int NbUKnots() const { return static_cast<int>(knots_[0].size()); }
    int NbVKnots() const { return static_cast<int>(knots_[1].size()); }
    int NbUPoles() const { return count_[0]; }
    int NbVPoles() const { return count_[1]; }
    void UKnots(double* values) const;
    void VKnots(double* values) const;
    void UMultiplicities(int* values) const;
    void VMultiplicities(int* values) const;
    // Writes NbUPoles() x NbVPoles() points of 3 reals, U fastest.
    void Poles(double* values) const;
    void Remove();

  private:
    friend struct ConverterBuilder;
    VyxGridPolynomialToPoles() = default;
    bool done_ = false;
    int degree_[2] = {0, 0};
    int count_[2] = {0, 0};
    std::vector<double> knots_[2];
    std::vector<int> multiplicities_[2];
    std::vector<double> poles_;
};

// Arguments: patches in U and in V (>= 1); degrees in U and in V (1 to 20); continuities in U
// [patches in U + 1] and in V [patches in V + 1], 0 to 2, the ends ignored; orders [2 x patches],
// each (1 to degree in U + 1, 1 to degree in V + 1); coefficients, per patch (U fastest over
// the patches), (degree in U + 1)(degree in V + 1) x 3 reals, the U coefficient index slowest,
// then V, then the coordinates; the local U and V intervals [2] of every patch; breaks in U
// [patches in U + 1] and in V [patches in V + 1], increasing.
// Returns: a new converter (ask IsDone), null only when memory is exhausted.
VyxGridPolynomialToPoles*
CreateGridPolynomialToPoles(int patches_u, int patches_v, int degree_u, int degree_v,
                            const int* continuities_u, const int* continuities_v, const int* orders,
                            const double* coefficients, const double* interval_u,
                            const double* interval_v, const double* breaks_u,
                            const double* breaks_v);
