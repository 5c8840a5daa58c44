// Affine maps: frames onto frames, rotations, projections, inverses, block transforms, the
// plane copy of a composite curve, and the weak flag.
#include "composite/transforms.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "analysis/weak_flag.h"
#include "eval/dispatch.h"
#include "eval/eval_fixture.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

using Mat = std::array<double, 9>;

// Checks affine maps stored as a matrix by columns and a translation. The helper computes t + M x,
// reading m[i + 3 j] as row i, column j, and the tests on frames, rotation about a point and
// projection send chosen points through it to compare with images known from geometry. The others
// compare matrices or coefficient blocks directly, copy a composite curve into the plane, or
// exercise a stored flag. Statuses start at -1, which none of the expected codes equals.
std::array<double, 3> apply(const Mat& m, const std::array<double, 3>& t,
                            const std::array<double, 3>& x) {
    std::array<double, 3> y{};
    for (int i = 0; i < 3; ++i)
        y[i] = t[i] + m[i] * x[0] + m[i + 3] * x[1] + m[i + 6] * x[2];
    return y;
}

class TransformsTest : public EvalTest {};

TEST_F(TransformsTest, BlockTransformMovesTheConstantTermAsAPoint) {
    std::vector<double> block{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Mat identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double t[3] = {10, 20, 30};
    const int32_t three = 3;
    // Only the first triple takes t. The others multiply powers of the parameter, so shifting them
    // would change the shape of the curve instead of moving it.
    stfcrb(&three, identity.data(), t, block.data(), &three);
    EXPECT_EQ(block, (std::vector<double>{11, 22, 33, 4, 5, 6, 7, 8, 9}));
    // A swap of x and y (by columns) acts on every coefficient.
    const Mat swap{0, 1, 0, 1, 0, 0, 0, 0, 1};
    const double zero[3] = {0, 0, 0};
    stfcrb(&three, swap.data(), zero, block.data(), &three);
    EXPECT_EQ(block, (std::vector<double>{22, 11, 33, 5, 4, 6, 8, 7, 9}));
    // A count beyond 21 changes nothing.
    const int32_t too_many = 22;
    // Had the map been applied, the first value would be 11 + 10 = 21 instead of staying at 22.
    stfcrb(&three, swap.data(), t, block.data(), &too_many);
    EXPECT_EQ(block[0], 22.0);
}

TEST_F(TransformsTest, FrameOntoFrame) {
    // Principal frame (centroid; axes) onto the unit frame: M = axes^T, T = -M centroid.
    const double c = std::sqrt(0.5);
    const double g[3] = {1, 2, 3}, a1[3] = {c, c, 0}, a2[3] = {-c, c, 0}, a3[3] = {0, 0, 1};
    const double o[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
    const int32_t three = 3;
    Mat m{};
    std::array<double, 3> t{};
    int32_t st = -1;
    stqc3d(&three, g, a1, a2, a3, o, e1, e2, e3, m.data(), t.data(), &st);
    ASSERT_EQ(st, 0);
    // The rows of M are the axes a1, a2, a3; listed by columns they read (c, -c, 0), (c, c, 0),
    // (0, 0, 1).
    const Mat expected{c, -c, 0, c, c, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(m[i], expected[i], 1e-15)) << i;
    // The point passed is the centroid g, which must land on the origin.
    const auto image = apply(m, t, {1, 2, 3});
    for (double x : image)
        EXPECT_TRUE(near(x, 0.0, 1e-15));
    // A degenerate first frame gives 1.
    stqc3d(&three, g, a1, a1, a3, o, e1, e2, e3, m.data(), t.data(), &st);
    EXPECT_EQ(st, 1);
    // A left-handed second frame is reported on the display substitute and goes on.
    const double minus_e3[3] = {0, 0, -1};
    // The first frame is the standard one, so M sends e3 to -e3 and is a reflection. The call
    // writes a message but still succeeds with a usable matrix.
    stqc3d(&three, o, e1, e2, e3, o, e1, e2, minus_e3, m.data(), t.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(m[8], -1.0);
    EXPECT_NE(out_.str().find("SAFFIC"), std::string::npos);
}

TEST_F(TransformsTest, RotationAboutAnAxisThroughAPoint) {
    const int32_t three = 3;
    const double a[3] = {1, 0, 0}, angle = 90.0;
    // The array is not const because the call writes the unit axis back into it.
    double axis[3] = {0, 0, 2};
    Mat m{};
    std::array<double, 3> t{};
    int32_t st = -1;
    stro3d(&three, a, axis, &angle, m.data(), t.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(axis[2], 1.0); // normalised in place
    // The angle is in degrees. Relative to a, the point is (1, 0, 0); a quarter turn gives (0, 1,
    // 0), and adding a back gives (1, 1, 0).
    const auto y = apply(m, t, {2, 0, 0});
    EXPECT_TRUE(near(y[0], 1.0, 1e-15));
    EXPECT_TRUE(near(y[1], 1.0, 1e-15));
    EXPECT_TRUE(near(y[2], 0.0, 1e-15));
    double null_axis[3] = {0, 0, 0};
    stro3d(&three, a, null_axis, &angle, m.data(), t.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(TransformsTest, ObliqueProjection) {
    const int32_t three = 3;
    const double p0[3] = {0, 0, 2};
    // The normal has length 3, yet the image must land exactly on z = 2, so its length must not
    // affect the map.
    double n[3] = {0, 0, 3}, d[3] = {0, 0, 1};
    Mat m{};
    std::array<double, 3> t{};
    int32_t st = -1;
    strfpj(&three, p0, n, d, m.data(), t.data(), &st);
    ASSERT_EQ(st, 0);
    auto y = apply(m, t, {5, 6, 7}); // orthogonal projection onto z = 2
    EXPECT_EQ(y, (std::array<double, 3>{5, 6, 2}));
    double n2[3] = {0, 0, 1}, d2[3] = {1, 0, 1};
    // From the origin the ray (s, 0, s) meets z = 2 at s = 2, hence the image (2, 0, 2).
    strfpj(&three, p0, n2, d2, m.data(), t.data(), &st);
    ASSERT_EQ(st, 0);
    y = apply(m, t, {0, 0, 0}); // along (1, 0, 1) to z = 2
    EXPECT_TRUE(near(y[0], 2.0, 1e-15));
    EXPECT_TRUE(near(y[2], 2.0, 1e-15));
    // This direction lies in the plane, so n . d = 0 and a line along it has no single meeting
    // point with the plane.
    double n3[3] = {0, 0, 1}, in_plane[3] = {1, 0, 0};
    strfpj(&three, p0, n3, in_plane, m.data(), t.data(), &st);
    EXPECT_EQ(st, 2);
}

TEST_F(TransformsTest, RotationMatricesAndTheirDerivative) {
    const int32_t two = 2;
    const double ninety = 90.0, axis[3] = {0, 0, 5};
    std::array<double, 4> r2{};
    stfrot(&two, &ninety, axis, r2.data());
    // ((0, -1), (1, 0)) by rows is (0, 1, -1, 0) by columns.
    EXPECT_TRUE(near(r2[0], 0.0, 1e-15));
    // The sine of 90 degrees comes out as exactly 1, while the cosine of a rounded pi / 2 is a
    // tiny non-zero number, so only the diagonal entry gets a tolerance.
    EXPECT_EQ(r2[1], 1.0);
    EXPECT_EQ(r2[2], -1.0);
    // The derivative matches a central difference of the matrix in both dimensions.
    const double angle = 37.0, rate = 2.5, h = 1e-5;
    // This axis has length 3, so the comparison also covers an axis that is not a unit vector.
    const double tilted[3] = {1, 2, 2};
    for (int32_t dim : {2, 3}) {
        Mat plus{}, minus{}, derivative{};
        const double a1 = angle + h, a0 = angle - h;
        stfrot(&dim, &a1, tilted, plus.data());
        stfrot(&dim, &a0, tilted, minus.data());
        stfrotd(&dim, &angle, &rate, tilted, derivative.data());
        for (int i = 0; i < dim * dim; ++i) {
            // Both the angle and h are in degrees, so the quotient is a change per degree and
            // needs no factor of pi / 180. Multiplying by rate applies the chain rule for an angle
            // that varies at that rate.
            const double fd = (plus[i] - minus[i]) / (2 * h) * rate;
            EXPECT_TRUE(near(derivative[i], fd, 1e-8)) << dim << " " << i;
        }
    }
}

TEST_F(TransformsTest, InverseOfAMap) {
    const int32_t three = 3;
    const Mat m{2, 0, 0, 0, 4, 0, 0, 0, 8};
    const double t[3] = {2, 4, 8};
    Mat mi{};
    std::array<double, 3> ti{};
    int32_t st = -1;
    stfinv(&three, m.data(), t, mi.data(), ti.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(mi[4], 0.25);
    // The inverse translation is minus the inverse matrix times t: -(2 / 2, 4 / 4, 8 / 8). Powers
    // of two divide exactly, which permits the equality test.
    EXPECT_EQ(ti, (std::array<double, 3>{-1, -1, -1}));
    // The first two columns are equal, so the matrix has no inverse.
    const Mat singular{1, 1, 0, 1, 1, 0, 0, 0, 1};
    stfinv(&three, singular.data(), t, mi.data(), ti.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(TransformsTest, PlaneCopyOfACompositeCurve) {
    const int32_t a = line({0, 0, 0}, {1, 2, 0}, 0.0, 1.0);
    // The second piece has its own range [2, 3] and runs backwards, while the composite covers it
    // with [1, 2]. The copy must keep both the range and the orientation.
    const int32_t b = line({1, 2, 0}, {1, 0, 0}, 2.0, 3.0, -1);
    const int32_t scr = composite({0.0, 1.0, 2.0}, {a, b});
    int32_t plane = 0, st = -1;
    stf2cr(&scr, &plane, &st);
    ASSERT_EQ(st, 0);
    // The copy refers to the same parameter list record as the source, so a change to that record
    // would affect both curves.
    EXPECT_EQ(int_of(plane, "IDEN_LPRM"), int_of(scr, "IDEN_LPRM"));
    const auto parts = constituents_of(int_of(plane, "IDEN_ASSO"));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(int_of(parts[1], "COD_ORIEN"), -1);
    EXPECT_EQ(real_of(parts[1], "DEB_PARAU"), 2.0);
    EXPECT_EQ(int_of(parts[1], "DIM_ESPAC"), 2);
    double p[18];
    const double t = 0.5, tol = 1e-9;
    // The value 0.5 falls in the first piece, where (t, 2 t, 0) gives (0.5, 1) once z is dropped.
    sposcr(&plane, &t, &tol, p, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(p[0], 0.5);
    EXPECT_EQ(p[1], 1.0);
    // A record that is not a composite curve gives 1.
    stf2cr(&a, &plane, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(TransformsTest, WeakFlagStoresAndRefusesOtherModes) {
    int32_t value = -5;
    const int32_t get = 2, set = 1, other = 3;
    shweak(&get, &value);
    // The flag outlives each call, so its first value is kept and put back at the end. The checks
    // in between are non-fatal, so that last step is reached even when one fails.
    const int32_t initial = value;
    int32_t one = 1;
    shweak(&set, &one);
    shweak(&get, &value);
    EXPECT_EQ(value, 1);
    int32_t seven = 7;
    // Mode 3 is neither get nor set: the call prints an error and the stored 1 is not replaced by
    // 7.
    shweak(&other, &seven);
    shweak(&get, &value);
    EXPECT_EQ(value, 1);
    EXPECT_NE(out_.str().find(" ******** Erreur SHWEAK ********"), std::string::npos);
    int32_t restore = initial;
    shweak(&set, &restore);
}

} // namespace
} // namespace qrk::test
