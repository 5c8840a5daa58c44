// Border runs of 2D equations and pile curves, and the super-curve of a curve's images.
#include <gtest/gtest.h>

#include <vector>

#include "conversion_fixture.h"
#include "pile/queries.h"
#include "pile/super_curve.h"
#include "pile/writers.h"

namespace {

using qrk::test::ConversionTest;

// Checks how runs along lines of constant u or v are classified, first from raw 2D coefficients,
// then from pile curves and chains of them. The helpers build on each other: ecb stores
// coefficients as an equation, crb turns that into an oriented curve, and scr joins curves into a
// composite, which side_of_curve classifies like a single curve. The last tests attach 2D images
// to 3D curves, so that the side comes from the images and depends on their sharing one support.
constexpr double eps = 1e-6;

// The defaults are values no case expects of a successful call, so an output left unwritten shows
// up in the comparisons.
struct Side {
    int32_t side = -99;
    double constant = -1.0;
    double covered[2] = {-1.0, -1.0};
    int32_t status = -99;
};

Side side_of_equation(std::vector<double> c) {
    Side s;
    // Coefficients come in (u, v) pairs by rising power: {0.3, 0.2, 0, 0.4} is u = 0.3, v = 0.2 +
    // 0.4t, which gives n = 2.
    const auto n = static_cast<int32_t>(c.size() / 2);
    vrecc2(&n, c.data(), &eps, &s.side, &s.constant, s.covered, &s.status);
    return s;
}

struct EquationCase {
    const char* what;
    std::vector<double> coefficients;
    int32_t side;
    double constant;
    double lo, hi;
    int32_t status;
};

// In the expected codes the last digit is 1 for constant u and 2 for constant v, the sign gives
// the direction, 100 is added for the quadratic rows and 200 for a partial run. Thus {0.3, 0.6, 0,
// -0.4} runs from v = 0.6 down to 0.2 and gives -201, while the covered interval stays in rising
// order, 0.2 to 0.6.
TEST(SideOfEquation, IsoLinesFullPartialAndNone) {
    const std::vector<EquationCase> cases = {
        {"segment u = 0.3 upwards", {0.3, 0, 0, 1}, 1, 0.3, 0, 1, 0},
        {"segment u = 0.3 downwards", {0.3, 1, 0, -1}, -1, 0.3, 0, 1, 0},
        {"quadratic on the same segment", {0.3, 0, 0, 0.5, 0, 0.5}, 101, 0.3, 0, 1, 0},
        {"quadratic reversed", {0.3, 1, 0, -0.5, 0, -0.5}, -101, 0.3, 0, 1, 0},
        {"segment v = 0.4", {0, 0.4, 1, 0}, 2, 0.4, 0, 1, 0},
        {"partial run (0.3, 0.2)-(0.3, 0.6)", {0.3, 0.2, 0, 0.4}, 201, 0.3, 0.2, 0.6, 0},
        {"partial run backwards", {0.3, 0.6, 0, -0.4}, -201, 0.3, 0.2, 0.6, 0},
        {"diagonal", {0, 0, 1, 1}, 0, -1, 0, 1, 0},
        {"closed, chord to 0.3 not along an axis", {0, 0, 1, 1, -1, -1}, 0, -1, 0, 1, 0},
        {"closed, chord to 0.3 along u", {0, 0, 1, 0, -1, 0}, 0, -1, 0, 1, 1},
        {"curved run leaving the line", {0.3, 0, 0.5, 1, -0.5, 0}, 0, -1, 0, 1, 0},
    };
    for (const EquationCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Side s = side_of_equation(c.coefficients);
        EXPECT_EQ(s.side, c.side);
        EXPECT_EQ(s.status, c.status);
        // With side 0 the constant and interval in the table are only fillers and are not
        // compared.
        if (c.side != 0) {
            EXPECT_NEAR(s.constant, c.constant, 1e-12);
            EXPECT_NEAR(s.covered[0], c.lo, 1e-12);
            EXPECT_NEAR(s.covered[1], c.hi, 1e-12);
        }
    }
}

// Pile records of 2D and 3D curves.
int32_t ecb(std::vector<double> c, int32_t dim) {
    const auto n = static_cast<int32_t>(c.size()) / dim;
    int32_t label = 0, st = 0;
    vwrecb(&dim, &n, c.data(), &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

int32_t crb(int32_t equation, int32_t orientation = 1) {
    const double lo = 0.0, hi = 1.0;
    int32_t cbl = 0, curve = 0, st = 0;
    vwrcbl(&equation, &lo, &hi, &cbl, &st);
    vwrcrb(&cbl, &curve, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(qrk::pile::write_int(curve, "COD_ORIEN", orientation), 0);
    return curve;
}

// Each curve gets a parameter span of length 1, so n curves need n + 1 breaks: three curves give
// 0, 1, 2, 3.
int32_t scr(std::vector<int32_t> curves) {
    std::vector<double> breaks;
    for (std::size_t k = 0; k <= curves.size(); ++k)
        breaks.push_back(static_cast<double>(k));
    const auto n = static_cast<int32_t>(curves.size()), np = n + 1;
    int32_t lcb = 0, lpr = 0, label = 0, st = 0;
    vwrlcb(&n, curves.data(), &lcb, &st);
    vwrlpr(&np, breaks.data(), &lpr, &st);
    vwrscr(&lpr, &lcb, &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

Side side_of_curve(int32_t curve) {
    Side s;
    vreccb(&curve, &eps, &s.side, &s.constant, s.covered, &s.status);
    return s;
}

TEST_F(ConversionTest, ChainOfPartialRunsCoversTheSide) {
    const int32_t a = crb(ecb({0.3, 0, 0, 0.2}, 2));
    const int32_t b = crb(ecb({0.3, 0.2, 0, 0.4}, 2));
    const int32_t c = crb(ecb({0.3, 0.6, 0, 0.4}, 2));
    EXPECT_EQ(side_of_curve(b).side, 201);
    const Side chain = side_of_curve(scr({a, b, c}));
    EXPECT_EQ(chain.status, 0);
    EXPECT_EQ(chain.side, 1);
    EXPECT_NEAR(chain.constant, 0.3, 1e-12);
    // Constituents running backwards under COD_ORIEN -1 give the same run reversed.
    const int32_t ra = crb(ecb({0.3, 0, 0, 0.2}, 2), -1);
    const int32_t rb = crb(ecb({0.3, 0.2, 0, 0.4}, 2), -1);
    const int32_t rc = crb(ecb({0.3, 0.6, 0, 0.4}, 2), -1);
    // The order is reversed too: turned round, c runs from 1 to 0.6, b from 0.6 to 0.2 and a from
    // 0.2 to 0, so the ends still meet.
    EXPECT_EQ(side_of_curve(scr({rc, rb, ra})).side, -1);
    // A gap-free chain that stops short stays partial.
    const Side partial = side_of_curve(scr({a, b}));
    EXPECT_EQ(partial.side, 201);
    EXPECT_NEAR(partial.covered[0], 0.0, 1e-12);
    EXPECT_NEAR(partial.covered[1], 0.6, 1e-12);
}

// A 3D curve whose first image lies on root (a surface record) along u = 0.3.
int32_t curve_with_image(int32_t root) {
    // The 3D curve is the diagonal from (0, 0, 0) to (1, 1, 1); the line u = 0.3 exists only in
    // its 2D image.
    const int32_t curve = crb(ecb({0, 0, 0, 1, 1, 1}, 3));
    const int32_t none = 0;
    int32_t hnl = 0, img = 0, lim = 0, st = 0;
    vwrhnl(&root, &none, nullptr, &hnl, &st);
    const int32_t image_equation = ecb({0.3, 0, 0, 1}, 2);
    vwrimg(&hnl, &image_equation, &img, &st);
    const int32_t one = 1;
    vwrlim(&one, &img, &lim, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(qrk::pile::write_int(curve, "IDEN_IMAG", lim), 0);
    return curve;
}

// All 2 x 2 x 3 coefficients are zero, as the tests use the surface only as a support label. Each
// call makes a new record.
int32_t surface_record() {
    const std::vector<double> c(12, 0.0);
    const int32_t dim = 3, nu = 2, nv = 2;
    const double lo = 0.0, hi = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&dim, &nu, &nv, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    EXPECT_EQ(st, 0);
    return car;
}

TEST_F(ConversionTest, SuperCurveOfImagesOnOneSupport) {
    const int32_t support = surface_record();
    // Both images must name the same surface label, so the record is made once and reused.
    const int32_t composite = scr({curve_with_image(support), curve_with_image(support)});
    int32_t result = 0, st = -9;
    vrdlie(&composite, "IDEN_IMA1", &result, &st, 9);
    ASSERT_EQ(st, 0);
    int32_t dim = 0;
    vrddmg(&result, &dim, &st);
    // The result is built from the 2D images, not from the 3D constituents.
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(side_of_curve(composite).side, 1);

    // Each constituent lists a single image, so asking for a third gives status 2.
    vrdlie(&composite, "IDEN_IMA3", &result, &st, 9);
    EXPECT_EQ(st, 2);
}

// The two surfaces hold the same coefficients but are separate records, and that alone makes the
// supports differ.
TEST_F(ConversionTest, ImagesOnTwoSupportsHaveNoSide) {
    const int32_t composite =
        scr({curve_with_image(surface_record()), curve_with_image(surface_record())});
    int32_t result = 0, st = 0;
    vrdlie(&composite, "IDEN_IMA1", &result, &st, 9);
    EXPECT_EQ(st, 3);
    const Side s = side_of_curve(composite);
    // The mismatch is status 3 when the images are requested directly, but for the side query it
    // just means no side, with status 0.
    EXPECT_EQ(s.side, 0);
    EXPECT_EQ(s.status, 0);
}

} // namespace
