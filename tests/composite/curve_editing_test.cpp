// Composite curve edits and derived copies: sums, degree, affine maps, laws, Hermite lengths,
// derivative, frame and normalised copies, and the stored lengths they keep or drop.
#include "composite/curve_editing.h"

#include <gtest/gtest.h>

#include <vector>

#include "composite/derived_copies.h"
#include "eval/dispatch.h"
#include "eval/eval_fixture.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

// Blocks are read as stored and points are evaluated by the composite's global parameter, so a
// test can check coefficients and geometry separately. The tests that compare with first_ or
// second_ must call two_pieces() beforehand.
class CurveEditingTest : public EvalTest {
  protected:
    // Coefficients come back lowest power first, all d components of one power together: the
    // parabola (t, t^2, 0) reads 0,0,0, 1,0,0, 0,1,0. The local buffer holds 63 doubles, so d * n
    // must stay within that: 21 coefficients for a curve in space.
    std::vector<double> block_of(int32_t crb) {
        double c[63];
        int32_t d = 0, n = 0, st = 0;
        vrdecb(&crb, &d, &n, c, &st);
        EXPECT_EQ(st, 0);
        return std::vector<double>(c, c + d * n);
    }
    // The stored length DBL__LONG sits on the record behind a constituent's IDEN_ASSO, not on the
    // constituent itself. On a composite curve the same key leads to the list of constituents.
    int32_t cbl_of(int32_t crb) { return int_of(crb, "IDEN_ASSO"); }
    std::array<double, 3> point(int32_t scr, double t) {
        std::array<double, 3> p{};
        double out[18];
        const double tol = 1e-9;
        int32_t st = 0;
        sposcr(&scr, &t, &tol, out, &st);
        EXPECT_EQ(st, 0);
        std::copy(out, out + 3, p.begin());
        return p;
    }
    // A two-constituent curve on [0, 2]: a parabola on [0, 1] and a reversed segment on [2, 5].
    int32_t two_pieces() {
        // The parabola ends at (1, 1, 0), while the segment (1, 1, t), being reversed, begins at
        // its upper limit t = 5 and ends at t = 2. Global t in [1, 2] therefore maps to the local
        // parameter 5 - 3 (t - 1), and z jumps by 5 at the joint.
        first_ = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
        second_ = line({1, 1, 0}, {0, 0, 1}, 2.0, 5.0, -1);
        // The parabola's true length is about 1.479. Storing 1.5 instead lets the tests tell a
        // length that was carried over from one that was computed again.
        EXPECT_EQ(pile::write_real(cbl_of(first_), "DBL__LONG", 1.5), 0);
        return composite({0.0, 1.0, 2.0}, {first_, second_});
    }
    int32_t first_ = 0, second_ = 0;
};

TEST_F(CurveEditingTest, SumAndDegree) {
    const int32_t scr = two_pieces();
    int32_t sum = 0, st = -1;
    scrsom(&scr, &scr, &sum, &st);
    ASSERT_EQ(st, 0);
    // The sum refers to the very same parameter list as its operand, so a change to that list
    // would show in both curves.
    EXPECT_EQ(int_of(sum, "IDEN_LPRM"), int_of(scr, "IDEN_LPRM"));
    const auto parts = constituents_of(int_of(sum, "IDEN_ASSO"));
    EXPECT_EQ(block_of(parts[0]), (std::vector<double>{0, 0, 0, 2, 0, 0, 0, 2, 0}));
    EXPECT_EQ(int_of(parts[1], "COD_ORIEN"), -1);
    EXPECT_EQ(real_of(parts[1], "FIN_PARAU"), 5.0);

    // shcdeg replaces the identifier it is given with that of the result, so it works on a copy of
    // the handle and first_ stays available for comparison.
    int32_t raised = first_;
    const int32_t one = 1, four = 4;
    shcdeg(&raised, &one, &st); // already of degree 2: a copy of the same block
    ASSERT_EQ(st, 0);
    EXPECT_NE(raised, first_);
    EXPECT_EQ(block_of(raised), block_of(first_));
    EXPECT_EQ(real_of(cbl_of(raised), "DBL__LONG"), 1.5);
    raised = first_;
    shcdeg(&raised, &four, &st);
    ASSERT_EQ(st, 0);
    // NBR_COEFU counts coefficients, one more than the degree: the parabola goes from 3 to 5 for
    // degree 4.
    EXPECT_EQ(int_of(raised, "NBR_COEFU"), 5);

    // The handle goes in as a bare list of constituents and comes back as a composite curve, which
    // is why its constituents are then reached through IDEN_ASSO.
    int32_t list = lcb({first_, second_});
    shcdgs(&list, &four, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(int_of(list, "COD_PARAM"), 1);
    EXPECT_EQ(int_of(list, "COD_REPAR"), 1);
    for (int32_t part : constituents_of(int_of(list, "IDEN_ASSO")))
        EXPECT_GE(int_of(part, "NBR_COEFU"), 5);
}

TEST_F(CurveEditingTest, AffineMapsKeepLengthsOnlyWhenIsometric) {
    const int32_t scr = two_pieces();
    const double zero[3] = {0, 0, 0}, shift[3] = {1, 2, 3};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, twice[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    int32_t out = 0, st = -1;
    // The output is the list of constituents, not a composite curve, so constituents_of takes it
    // directly.
    shctrf(&scr, zero, identity, &out, &st);
    ASSERT_EQ(st, 0);
    auto parts = constituents_of(out);
    EXPECT_EQ(block_of(parts[0]), block_of(first_));
    EXPECT_EQ(real_of(cbl_of(parts[0]), "DBL__LONG"), 1.5);
    shctrf(&scr, shift, twice, &out, &st);
    ASSERT_EQ(st, 0);
    parts = constituents_of(out);
    // The matrix acts on every coefficient but the shift enters the constant term only: 2 * (0, 0,
    // 0) + (1, 2, 3) gives (1, 2, 3), while the slope and the quadratic term are just doubled.
    EXPECT_EQ(block_of(parts[0]), (std::vector<double>{1, 2, 3, 2, 0, 0, 0, 2, 0}));
    EXPECT_EQ(real_of(cbl_of(parts[0]), "DBL__LONG"), -1.0); // a scaling changes the length
    // A parameter list is not a curve and is refused with status 2.
    const int32_t lpr = parameters({0.0, 1.0});
    shctrf(&lpr, zero, identity, &out, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CurveEditingTest, LawsAlongTheCurve) {
    const int32_t scr = two_pieces();
    // Added law u = s0 + t along x: at the reversed segment's DEB_PARAU (global t = 2) the
    // law's value at the end of its span.
    const double law[6] = {0, 0, 0, 1, 0, 0}, s0 = 10.0;
    // The law is given by its number of coefficients, three components each: two make it linear,
    // here (u, 0, 0).
    const int32_t two = 2;
    int32_t out = 0, st = -1;
    shctrf1(&scr, &two, law, &s0, &out, &st);
    ASSERT_EQ(st, 0);
    const auto parts = constituents_of(out);
    const auto b = block_of(parts[1]);
    const double a = 2.0;
    // The law runs from 11 to 12 over global [1, 2], which the reversed segment covers from local
    // 5 down to 2. Its x slope is thus (12 - 11) / (2 - 5) = -1/3, and at local 2 x is 1 + 12.
    // Ignoring the orientation would put 12 at the wrong end.
    EXPECT_TRUE(near(b[0] + b[3] * a, 1.0 + 12.0, 1e-12));
    EXPECT_EQ(real_of(cbl_of(parts[0]), "DBL__LONG"), -1.0);
    // A single constituent is refused here: the curve has to be a composite.
    shctrf1(&first_, &two, law, &s0, &out, &st);
    EXPECT_EQ(st, 2);
    // Combined law on [0, 1] spread over [0, 2], added: C(t) + (t / 2, 0, 0).
    const int32_t add = 1;
    shctrf2(&scr, &two, law, &add, &out, &st);
    ASSERT_EQ(st, 0);
    // shctrf2 also returns only constituents, so they are put back on the original joints before
    // being evaluated by global parameter.
    const int32_t moved = composite({0.0, 1.0, 2.0}, constituents_of(out));
    // One sample falls in the parabola and one in the reversed segment; the added x is 0.15 at 0.3
    // and 0.8 at 1.6.
    for (double t : {0.3, 1.6}) {
        const auto q = point(scr, t), r = point(moved, t);
        EXPECT_TRUE(near(r[0], q[0] + t / 2, 1e-12)) << t;
        EXPECT_TRUE(near(r[2], q[2], 1e-12)) << t;
    }
    // A constant law is a translation: the stored length stays.
    const double constant[3] = {0, 0, 4};
    const int32_t one = 1;
    shctrf1(&scr, &one, constant, &s0, &out, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(real_of(cbl_of(constituents_of(out)[0]), "DBL__LONG"), 1.5);
}

TEST_F(CurveEditingTest, HermiteLength) {
    const double alpha = 1.0, beta = 1.0, p0[3] = {0, 0, 0}, p1[3] = {3, 4, 0};
    // The end tangent points from p1 back towards p0. Turned round, it makes the curve the chord
    // run at constant speed, of length 5; taken as a plain derivative it would overshoot p1 and
    // give a longer curve.
    const double t0[3] = {3, 4, 0}, t1[3] = {-3, -4, 0}, interval[2] = {0, 1}, tol = 1e-9;
    double length = 0.0;
    int32_t st = -1;
    shcher(&alpha, &beta, p0, p1, t0, t1, interval, &tol, &length, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(length, 5.0, 1e-9));
}

TEST_F(CurveEditingTest, DerivativeAndFrameCopies) {
    const int32_t segments =
        lcb({line({0, 0, 0}, {1, 2, 3}, 0.5, 2.0), line({1, 1, 1}, {0, 0, 1})});
    int32_t out = 0, st = -1;
    shfscd(&segments, &out, &st);
    ASSERT_EQ(st, 0);
    auto parts = constituents_of(out);
    // Deriving (t, 2t, 3t) leaves the single coefficient (1, 2, 3), and the limits are those of
    // the source segment.
    EXPECT_EQ(block_of(parts[0]), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(real_of(parts[0], "DEB_PARAU"), 0.5);
    EXPECT_EQ(real_of(parts[0], "FIN_PARAU"), 2.0);

    const int32_t scr = two_pieces();
    const double origin[3] = {1, 1, 1}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    shfscp(&scr, origin, axes, &out, &st);
    ASSERT_EQ(st, 0);
    parts = constituents_of(out);
    // Coordinates are taken relative to the origin, so (1, 1, 1) is subtracted from the constant
    // term and the higher terms stay as they are under unit axes.
    EXPECT_EQ(block_of(parts[0]), (std::vector<double>{-1, -1, -1, 1, 0, 0, 0, 1, 0}));
    EXPECT_EQ(real_of(cbl_of(parts[0]), "DBL__LONG"), 1.5);
    // An axis of length 2 makes the change of frame non-isometric, so the stored length is
    // dropped.
    const double stretched[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    shfscp(&scr, origin, stretched, &out, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(real_of(cbl_of(constituents_of(out)[0]), "DBL__LONG"), -1.0);
    // The third triple is the sum of the other two, so the determinant is zero and the frame
    // cannot be inverted. This gives status 1, unlike the status 2 of a wrong kind of input.
    const double flat[9] = {1, 0, 0, 0, 1, 0, 1, 1, 0};
    shfscp(&scr, origin, flat, &out, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(CurveEditingTest, NormalisedCopies) {
    const int32_t unit = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 0, 0})});
    const int32_t three = 3;
    int32_t out = 0, st = -1;
    shcrpa(&unit, &three, &out, &st);
    ASSERT_EQ(st, 0);
    // A curve that is already normalised comes back under its own identifier, so a caller must not
    // assume that the result is a new object.
    EXPECT_EQ(out, unit);
    // A reversed constituent on [2, 5] with an image: [0, 1], orientation +1, from 5 to 2.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t seg = line({0, 0, 0}, {1, 0, 0}, 2.0, 5.0, -1);
    give_image(seg, {0.0, 0.0, 0.1, 0.2}, car);
    const int32_t scr = composite({0.0, 1.0}, {seg});
    shcrpa(&scr, &three, &out, &st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(out, scr);
    const int32_t part = constituents_of(int_of(out, "IDEN_ASSO"))[0];
    EXPECT_EQ(int_of(part, "COD_ORIEN"), 1);
    EXPECT_EQ(real_of(part, "DEB_PARAU"), 0.0);
    EXPECT_EQ(real_of(part, "FIN_PARAU"), 1.0);
    const auto b = block_of(part);
    // The substitution is t = 5 - 3 s, which gives x = 5 at s = 0 and x = 2 at s = 1.
    EXPECT_TRUE(near(b[0], 5.0, 1e-12));
    EXPECT_TRUE(near(b[0] + b[3], 2.0, 1e-12));
    double uv[18];
    const double s = 0.0, tol = 1e-9;
    const int32_t zero = 0, image = 1;
    // The image needs the same substitution as the space curve, or the two would disagree at equal
    // parameters. It was (0.1 t, 0.2 t), so s = 0 must give (0.5, 1.0).
    spomg1(&part, &s, &tol, &zero, &image, uv, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(uv[0], 0.5, 1e-12)); // the image at the old parameter 5
    EXPECT_TRUE(near(uv[1], 1.0, 1e-12));
    const int32_t not_scr = parameters({0.0, 1.0});
    shcrpa(&not_scr, &three, &out, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CurveEditingTest, SumWithItselfDoublesEveryConstituent) {
    const int32_t scr = two_pieces();
    int32_t sum = 0, st = -1;
    scrsom(&scr, &scr, &sum, &st);
    ASSERT_EQ(st, 0);
    // At t = 1 the pieces do not meet: z is 0 on the parabola and 5 on the segment. The check
    // holds there only if both curves are evaluated on the same constituent.
    for (double t : {0.0, 0.3, 1.0, 1.6, 2.0}) {
        const auto p = point(scr, t), q = point(sum, t);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(q[i], 2.0 * p[i], 1e-12)) << t << " component " << i;
    }
}

TEST_F(CurveEditingTest, IdentityMapLeavesEveryConstituentUnchanged) {
    const int32_t scr = two_pieces();
    const double zero[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t out = 0, st = -1;
    shctrf(&scr, zero, identity, &out, &st);
    ASSERT_EQ(st, 0);
    const auto parts = constituents_of(out);
    // This must stop the test on failure, because the loop below indexes both constituents.
    ASSERT_EQ(parts.size(), 2u);
    const int32_t originals[2] = {first_, second_};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(int_of(parts[i], "COD_ORIEN"), int_of(originals[i], "COD_ORIEN")) << i;
        EXPECT_EQ(real_of(parts[i], "DEB_PARAU"), real_of(originals[i], "DEB_PARAU")) << i;
        EXPECT_EQ(real_of(parts[i], "FIN_PARAU"), real_of(originals[i], "FIN_PARAU")) << i;
        EXPECT_EQ(real_of(int_of(parts[i], "IDEN_ASSO"), "DBL__LONG"),
                  real_of(int_of(originals[i], "IDEN_ASSO"), "DBL__LONG"))
            << i;
    }
    const int32_t moved = composite({0.0, 1.0, 2.0}, parts);
    // The comparison is exact on purpose: multiplying by one and adding zero cause no rounding.
    for (double t : {0.0, 0.3, 1.0, 1.6, 2.0})
        EXPECT_EQ(point(moved, t), point(scr, t)) << t;
}

} // namespace
} // namespace qrk::test
