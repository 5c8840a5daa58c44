// Evaluation dispatch by kind, images on supports, and memos across a released label.
#include "eval/dispatch.h"

#include <gtest/gtest.h>

#include <array>

#include "eval/iso_curves.h"
#include "eval_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

class DispatchTest : public EvalTest {
  protected:
    // S(u, v) = (u, v, u v) on [0, 1]^2.
    int32_t saddle() { return patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}); }
    std::array<double, 18> curve_at(int32_t record, double t, int32_t n, int32_t selector,
                                    int32_t* status, double tol = 1e-9) {
        std::array<double, 18> out{};
        out.fill(-7.0);
        spomg1(&record, &t, &tol, &n, &selector, out.data(), status);
        return out;
    }
};

TEST_F(DispatchTest, CurveLikeKindsAndImageSelectors) {
    const int32_t car = saddle();
    const int32_t crb = line({0, 0, 0}, {1, 2, 0});
    int32_t st = 0;
    // No image: selector -1 falls back to space, 1 gives status 5.
    auto p = curve_at(crb, 0.5, 0, -1, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p[1], 1.0);
    curve_at(crb, 0.5, 0, 1, &st);
    EXPECT_EQ(st, 5);
    curve_at(crb, 1.0 + 1e-12, 0, 0, &st);
    EXPECT_EQ(st, 2);
    // With the image (0.25 + 0.5 s, 0.5 s) on the saddle: S at that point.
    give_image(crb, {0.25, 0.0, 0.5, 0.5}, car);
    p = curve_at(crb, 0.5, 0, 1, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(p[2], 0.5 * 0.25, 1e-15));
    p = curve_at(crb, 0.5, 1, -1, &st); // d/ds (u v) = 0.5 v + 0.5 u
    EXPECT_TRUE(near(p[2], 0.5 * 0.25 + 0.5 * 0.5, 1e-15));

    // A composite curve: extrapolated beyond its list, order 3 refused, image through the
    // constituent.
    const int32_t scr = composite({0.0, 2.0}, {crb});
    p = curve_at(scr, 2.5, 0, 0, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(p[1], 2.5, 1e-12));
    curve_at(scr, 1.0, 3, 0, &st);
    EXPECT_EQ(st, 5);
    p = curve_at(scr, 1.0, 0, 1, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(p[2], 0.5 * 0.25, 1e-15));
    curve_at(scr, 2.5, 0, 1, &st); // the image column needs t inside the list
    EXPECT_EQ(st, 1);
    // The third derivative of a cubic CRB.
    const int32_t cubic = curve(1, {0, 0, 0, 2}, 0.0, 1.0);
    EXPECT_EQ(curve_at(cubic, 0.5, 3, 0, &st)[0], 12.0);

    // Points: zeros for a derivative, status 4 beyond 18 coordinates.
    std::vector<double> xyz(19, 1.0);
    int32_t n = 3, ept = 0, pnt = 0;
    vwrept(&n, xyz.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    p = curve_at(pnt, 0.0, 2, 0, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[3], -7.0);
    n = 19;
    vwrept(&n, xyz.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    curve_at(pnt, 0.0, 0, 0, &st);
    EXPECT_EQ(st, 4);
    // Another kind writes nothing.
    p = curve_at(parameters({0.0, 1.0}), 0.0, 0, 0, &st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(p[0], -7.0);
}

TEST_F(DispatchTest, SurfaceLikeKinds) {
    const int32_t car = saddle();
    const double u = 0.5, v = 0.25, tol[2] = {1e-9, 1e-9};
    const int32_t d = 3;
    std::array<double, 27> out{};
    int32_t st = 0, count = 0;
    const int32_t m = 2;
    spomg3(&car, &u, &v, tol, &m, out.data(), &count, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 15);
    const std::array<double, 15> expected{1, 0, v, 0, 1, u, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int q = 0; q < 15; ++q)
        EXPECT_TRUE(near(out[q], expected[q], 1e-15)) << q;
    const int32_t orders[2] = {0, 0};
    spomg2(&car, &u, &v, tol, orders, &d, out.data(), &st);
    EXPECT_TRUE(near(out[2], u * v, 1e-15));
    const int32_t lpr = parameters({0.0, 1.0});
    spomg2(&lpr, &u, &v, tol, orders, &d, out.data(), &st);
    EXPECT_EQ(st, 2);
    // The same point by equation.
    const double uv[2] = {u, v};
    spomca(&car, uv, out.data(), &st);
    EXPECT_TRUE(near(out[2], u * v, 1e-15));
    vposx0(&car, uv, out.data(), &st);
    EXPECT_TRUE(near(out[2], u * v, 1e-15));
    vposx0(&lpr, uv, out.data(), &st);
    EXPECT_EQ(st, 2);
}

TEST_F(DispatchTest, SupportParametersOnAGrid) {
    // A 2 x 1 grid over U [0, 1, 3]; the curve's image lies on patch 2 (local box [0, 1]^2,
    // global [1, 3] x [0, 1]).
    const int32_t g = grid({0.0, 1.0, 3.0}, {0.0, 1.0}, {saddle(), saddle()});
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    give_image(crb, {0.5, 0.0, 0.0, 1.0}, g, {2});
    const int32_t scr = composite({0.0, 1.0}, {crb});
    const double t = 0.25, tol = 1e-9;
    const int32_t zero = 0, one = 1;
    double uv[2];
    int32_t support = 0, st = 0;
    sposc2(&scr, &t, &tol, &zero, &one, uv, &support, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(support, g);
    EXPECT_TRUE(near(uv[0], 2.0, 1e-15));
    EXPECT_TRUE(near(uv[1], 0.25, 1e-15));
    // Support derivatives there: the grid's U runs twice as fast as the patch's u.
    std::array<double, 6> first{};
    std::array<double, 9> second{};
    spod2s(&scr, &t, &tol, first.data(), second.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(first[0], 0.5, 1e-15));
    EXPECT_TRUE(near(second[5], 0.5, 1e-15)); // Suv
    // The image mapped onto the patch itself.
    std::array<double, 3> p{};
    sposcl(&scr, &t, &tol, &zero, &one, p.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(p[2], 0.5 * 0.25, 1e-15));
    // The image's derivative in the support's parameters (of the patch: (0, 1)).
    std::array<double, 2> d_image{};
    spomg2d(&scr, &t, &tol, &one, &one, d_image.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(d_image, (std::array<double, 2>{0.0, 1.0}));
    // Several parameters at once through the composition memo.
    int32_t image = 0, eq = 0, car = 0;
    ASSERT_EQ(pile::read_int(crb, "IDEN_IMA1", &image), 0);
    ASSERT_EQ(pile::read_int(image, "IDEN_EQUA", &eq), 0);
    ASSERT_EQ(pile::read_constituents(g, 2, 1, &car), 0);
    const double ts[3] = {0.0, 0.5, 1.0};
    const int32_t three = 3;
    std::array<double, 9> many{};
    for (int pass = 0; pass < 2; ++pass) {
        spocmp(&eq, &car, &three, ts, &zero, &zero, many.data(), &st);
        ASSERT_EQ(st, 0);
        for (int q = 0; q < 3; ++q)
            EXPECT_TRUE(near(many[3 * q + 2], 0.5 * ts[q], 1e-15));
    }
    const int32_t five = 5;
    spocmp(&eq, &car, &three, ts, &five, &zero, many.data(), &st);
    EXPECT_EQ(st, 1);
    // No patch: refused, even though empty slots of the memo carry label 0.
    const int32_t no_patch = 0;
    spocmp(&eq, &no_patch, &three, ts, &zero, &zero, many.data(), &st);
    EXPECT_EQ(st, 100);
}

TEST_F(DispatchTest, UnitVectorOfAVectorLaw) {
    // D(t) = (1, t, 0): D/|D| and its derivative (0, 1, 0)/|D| - t (1, t, 0)/|D|^3.
    const int32_t scr = composite({0.0, 2.0}, {line({1, 0, 0}, {0, 2, 0})});
    const double t = 1.5, tol = 1e-9, small = 0.1, large = 10.0;
    const int32_t zero = 0, one = 1, two = 2;
    std::array<double, 3> out{};
    int32_t st = 0;
    const double n = std::sqrt(1 + t * t);
    spndmg(&scr, &t, &tol, &small, &zero, out.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(out[1], t / n, 1e-15));
    spndmg(&scr, &t, &tol, &small, &one, out.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(out[0], -t / (n * n * n), 1e-15));
    EXPECT_TRUE(near(out[1], 1 / n - t * t / (n * n * n), 1e-15));
    spndmg(&scr, &t, &tol, &large, &zero, out.data(), &st);
    EXPECT_EQ(st, 2);
    spndmg(&scr, &t, &tol, &small, &two, out.data(), &st);
    EXPECT_EQ(st, 3);
}

TEST_F(DispatchTest, AReusedLabelIsEvaluatedAfreshOnceTheMemosAreEmptied) {
    const double t = 0.5, tol = 0.0;
    std::array<double, 3> p{};
    int32_t st = 0;
    vlbmem("OPERATION", &st, 9);
    const int32_t first = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 0, 0})});
    sposcr(&first, &t, &tol, p.data(), &st);
    EXPECT_EQ(p[0], 0.5);
    vlbbak("OPERATION", &st, 9);
    // The same records rebuilt with another geometry take the same labels.
    const int32_t second = composite({0.0, 1.0}, {line({0, 0, 0}, {0, 4, 0})});
    ASSERT_EQ(second, first);
    ASSERT_EQ(eval::flush_memos(), 0);
    sposcr(&second, &t, &tol, p.data(), &st);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 2.0);
    // The pile end empties them too.
    vlbend(&st);
    vlbini(&st);
    const int32_t third = composite({0.0, 1.0}, {line({0, 0, 0}, {0, 0, 6})});
    ASSERT_EQ(third, first);
    sposcr(&third, &t, &tol, p.data(), &st);
    EXPECT_EQ(p[2], 3.0);
}

TEST_F(DispatchTest, IsoCurvesOfAPatchAndOfAGrid) {
    // S(u, v) = (u, v, u v) on [0, 2] x [1, 3]; the curve u = 0.5 runs over [1, 3].
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 2, 1, 3});
    const int32_t direction = 1;
    const double t = 0.5;
    int32_t crb = 0, st = 0;
    vexis1(&car, &direction, &t, &crb, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(real(crb, "DEB_PARAU"), 1.0);
    EXPECT_EQ(real(crb, "FIN_PARAU"), 3.0);
    int32_t image = 0, hnl = 0, root = 0, levels = -1, orientation = 0;
    ASSERT_EQ(pile::read_int(crb, "IDEN_IMA1", &image), 0);
    ASSERT_EQ(pile::read_int(crb, "COD_ORIEN", &orientation), 0);
    EXPECT_EQ(orientation, 1);
    ASSERT_EQ(pile::read_int(image, "IDEN_HNOL", &hnl), 0);
    ASSERT_EQ(pile::read_int(hnl, "IDEN_RACN", &root), 0);
    ASSERT_EQ(pile::read_int(hnl, "NBR_NIVEA", &levels), 0);
    EXPECT_EQ(root, car);
    EXPECT_EQ(levels, 0);
    std::array<double, 4> line_coefficients{};
    ASSERT_EQ(pile::read_real(image, "TBD_COEFF", line_coefficients.data()), 0);
    EXPECT_EQ(line_coefficients, (std::array<double, 4>{0.5, 0.0, 0.0, 1.0}));
    auto p = curve_at(crb, 2.0, 0, 0, &st);
    EXPECT_EQ(p[2], 1.0);

    // A 3 x 2 grid, direction 2 at a V value in the second row: three curves on patches 4, 5, 6.
    std::vector<int32_t> patches;
    for (int i = 0; i < 6; ++i)
        patches.push_back(saddle());
    const int32_t g = grid({0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 2.0}, patches);
    const int32_t along_u = 2;
    const double v = 1.5;
    int32_t list = 0, count = 0;
    vexis1(&g, &along_u, &v, &list, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(pile::read_int(list, "NBR_CONST", &count), 0);
    ASSERT_EQ(count, 3);
    for (int32_t k = 1; k <= 3; ++k) {
        int32_t piece = 0, rank = 0;
        ASSERT_EQ(pile::read_constituents(list, k, 1, &piece), 0);
        ASSERT_EQ(pile::read_int(piece, "IDEN_IMA1", &image), 0);
        ASSERT_EQ(pile::read_int(image, "IDEN_HNOL", &hnl), 0);
        ASSERT_EQ(pile::read_int(hnl, "TBI_NIVEA", &rank), 0);
        EXPECT_EQ(rank, 3 + k);
        EXPECT_TRUE(near(curve_at(piece, 0.25, 0, 0, &st)[1], 0.5, 1e-15));
    }
    // Beyond the last U value: refused by vexis1, the last column extended by vexis2.
    const double beyond = 3.5;
    vexis1(&g, &direction, &beyond, &list, &st);
    EXPECT_EQ(st, 100);
    vexis2(&g, &direction, &beyond, &list, &st);
    ASSERT_EQ(st, 0);
    int32_t piece = 0;
    ASSERT_EQ(pile::read_constituents(list, 1, 1, &piece), 0);
    EXPECT_TRUE(near(curve_at(piece, 0.5, 0, 0, &st)[0], 1.5, 1e-15));
    const int32_t lpr = parameters({0.0});
    vexis1(&lpr, &direction, &t, &list, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(DispatchTest, IsoCurveStopsAnAllocationFailureThrownInside) {
    std::vector<int32_t> patches;
    for (int i = 0; i < 6; ++i)
        patches.push_back(saddle());
    const int32_t g = grid({0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 2.0}, patches);
    const int32_t along_u = 2;
    const double v = 1.5;
    int32_t list = -3, st = 0;
    {
        const ThrowingScratch scratch;
        vexis1(&g, &along_u, &v, &list, &st);
        EXPECT_EQ(scratch.stopped(), 1);
    }
    // The label array's own failure status, reported under the routine's name; no list made.
    EXPECT_EQ(st, 600);
    EXPECT_EQ(list, -3);
    EXPECT_TRUE(trace_holds("VEXIS1", 600));
    // Once memory is back the same call succeeds: the barrier left nothing half-held.
    vexis1(&g, &along_u, &v, &list, &st);
    EXPECT_EQ(st, 0);
}

} // namespace
} // namespace qrk::test
