// The pole converter of aggregate curves and patches: a database aggregate curve (120008) or
// aggregate patch (120014) of polynomial pieces turned into the degree, distinct knots with
// multiplicities and poles of one B-spline of the newer modeler, keeping at each break the
// continuity order the caller asks for. A 2D curve of straight pieces that is one straight
// segment is recognised instead (Run returns 2).
//
// Calling order: constructor, SetCont, Run, GetParams (to size the caller's arrays), GetResult
// (or GetUVPtIso when Run returned 2), destructor. Every member runs behind the exception
// barrier: an exception gives the member's failure (1, or an error label of code 101 for
// GetParams) and is reported under "VyxMathConvertQRK::<member>".
//
// Sizes: GetResult writes at most pieces + 1 knots and multiplicities per direction and at most
// (degree + 1) x dimension x segments pole reals for a curve, (degree in U + 1)(degree in V + 1)
// x 3 x patches in U x patches in V for a patch.
//
// This subsystem's routines called from above: the class (the translators, the plate
// deformation).
#pragma once

#include <memory>
#include <vector>

class VyxCompPolynomialToPoles;
class VyxGridPolynomialToPoles;

// Releases a modeler converter through its Remove.
struct VyxConverterRemoval {
    void operator()(VyxCompPolynomialToPoles* converter) const noexcept;
    void operator()(VyxGridPolynomialToPoles* converter) const noexcept;
};

class VyxMathConvertQRK {
  public:
    // Arguments: label in (the aggregate).
    explicit VyxMathConvertQRK(int label) noexcept;
    // Releases the arrays and converters the object owns, whatever the label has become.
    ~VyxMathConvertQRK();
    VyxMathConvertQRK(const VyxMathConvertQRK&) = delete;
    VyxMathConvertQRK& operator=(const VyxMathConvertQRK&) = delete;

    // The continuity order asked for the whole patch in U and in V, and one order per U and V
    // break (the inner ones kept, the ends ignored).
    // Arguments: setting_u, setting_v in (0 to 2); count_u, count_v in; continuities_u in
    // [count_u]; continuities_v in [count_v] (each 0 to 2).
    // Returns: 0; 1 a setting, count or value out of range (nothing after the first bad value
    // is copied and the settings are not stored).
    int SetCont(int setting_u, int setting_v, int count_u, int count_v, const int* continuities_u,
                const int* continuities_v) noexcept;
    // The curve form: setting, count and continuities [count]; the same rules.
    int SetCont(int setting, int count, const int* continuities) noexcept;

    // Reads the aggregate and makes its converter (a second Run releases the first one).
    // Returns: 0 the converter succeeded; 1 the label is neither an aggregate curve nor an
    // aggregate patch, the continuities were not set for every break (patches in U + 1, in V +
    // 1, or segments + 1), or the converter failed; 2 a 2D curve of straight pieces that is
    // one straight segment, every piece running the same way (no converter made); else the
    // reader's error label or mathematics status.
    int Run() noexcept;

    // Dimension, degrees and patch counts of an aggregate patch; the degree is the largest
    // order minus one, or 1 + the setting when every piece is straight in that direction.
    // Arguments: label in; dim, degree_u, degree_v, patches_u, patches_v out; error out (0, or
    // an error label of code 101 when the aggregate or a patch cannot be read).
    void GetParams(int label, int& dim, int& degree_u, int& degree_v, int& patches_u,
                   int& patches_v, int& error) noexcept;
    // The curve form: dim, degree and segments out; error out as above.
    void GetParams(int label, int& dim, int& degree, int& segments, int& error) noexcept;

    // The B-spline of the patch converter.
    // Arguments: degree_u, degree_v, knots_u, knots_v (distinct counts), poles_u, poles_v out;
    // u_knots, v_knots out [knot counts]; u_multiplicities, v_multiplicities out [knot counts];
    // poles out [poles_u x poles_v x 3, U fastest].
    // Returns: 0; 1 (nothing written) no patch converter, or it did not succeed.
    int GetResult(int& degree_u, int& degree_v, int& knots_u, int& knots_v, int& poles_u,
                  int& poles_v, double* u_knots, double* v_knots, int* u_multiplicities,
                  int* v_multiplicities, double* poles) const noexcept;
    // The curve form: degree, knot count and pole count out; knots, multiplicities [knot count]
    // and poles [pole count x dimension] out. Returns as above, for the curve converter.
    int GetResult(int& degree, int& knot_count, int& pole_count, double* knots, int* multiplicities,
                  double* poles) const noexcept;

    // The start (ua, va) and end (ub, vb) of the straight segment Run recognised.
    // Returns: 0; 1 (nothing written) when the last Run did not return 2.
    int GetUVPtIso(double& ua, double& va, double& ub, double& vb) const noexcept;

    // Arguments: label in; type out (2 aggregate patch, 1 aggregate curve; unchanged otherwise);
    // error out (0, or 1 for another type).
    void GetTypeQRK(int label, int& type, int& error) const noexcept;

    // The readers Run uses: the pieces restricted to their limits over [0, 1] and raised to the
    // common degree, the breaks and the orders.
    // Returns: 0, or an error label of code 101, or the failing mathematics status.
    int ReadPatch() noexcept;
    int ReadCurve() noexcept;

  private:
    int curve_setting_ = 0;
    int curve_degree_ = 14;
    int segments_ = 0;
    int dimension_ = 3;
    int setting_u_ = 0, setting_v_ = 0;
    int degree_u_ = 14, degree_v_ = 14;
    int patches_u_ = 0, patches_v_ = 0;
    std::vector<double> curve_intervals_;
    std::vector<double> curve_breaks_;
    std::vector<int> curve_orders_;
    std::vector<int> curve_continuities_;
    std::vector<double> curve_coefficients_;
    std::vector<double> patch_interval_u_, patch_interval_v_;
    std::vector<double> breaks_u_, breaks_v_;
    std::vector<int> patch_orders_;
    std::vector<int> continuities_u_, continuities_v_;
    std::vector<double> patch_coefficients_;
    std::unique_ptr<VyxCompPolynomialToPoles, VyxConverterRemoval> curve_converter_;
    std::unique_ptr<VyxGridPolynomialToPoles, VyxConverterRemoval> patch_converter_;
    int label_;
    int last_run_ = -1; // what the last Run returned
};
