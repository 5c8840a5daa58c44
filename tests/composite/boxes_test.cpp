// Bounding boxes of pile entities: every box must enclose its entity (checked on curved pieces
// at many samples), mode 3 must be tight, and faces, envelopes and volumes box what their
// mode asks for.
#include "composite/boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/local_topology.h"
#include "pile/writers.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"

namespace qrk::test {
namespace {

// Cubic Bezier arc close to the unit quarter circle from (1, 0) to (0, 1), in power form.
std::vector<double> quarter_circle() {
    const double k = 0.5522847498;
    const std::array<std::array<double, 2>, 4> p{{{1, 0}, {1, k}, {k, 1}, {0, 1}}};
    std::vector<double> c(8);
    for (int e = 0; e < 2; ++e) {
        c[e] = p[0][e];
        c[2 + e] = 3 * (p[1][e] - p[0][e]);
        c[4 + e] = 3 * (p[0][e] - 2 * p[1][e] + p[2][e]);
        c[6 + e] = p[3][e] - p[0][e] + 3 * (p[1][e] - p[2][e]);
    }
    return c;
}

class BoxesTest : public EvalTest {
  protected:
    // Checks that the box encloses the curve at many samples of [a, b].
    void expect_encloses_curve(const std::vector<double>& box, int32_t d,
                               const std::vector<double>& c, double a, double b) {
        const int32_t n = static_cast<int32_t>(c.size()) / d;
        for (int i = 0; i <= 400; ++i) {
            const double t = a + (b - a) * i / 400.0;
            std::array<double, 3> p{};
            mpocrb(&d, &n, c.data(), &d, &t, p.data());
            for (int e = 0; e < d; ++e) {
                EXPECT_LE(box[2 * e], p[e] + 1e-14) << "t=" << t << " e=" << e;
                EXPECT_GE(box[2 * e + 1], p[e] - 1e-14) << "t=" << t << " e=" << e;
            }
        }
    }
    int32_t box_of(int32_t label, int32_t mode, std::vector<double>& box) {
        const int32_t type = 1;
        int32_t st = -7;
        box.assign(6, 99.0);
        vbtmg0(&label, &mode, &type, box.data(), &st);
        return st;
    }
    // An edge of a face: a segment from p to q in the parameter plane (dimension 2) or in
    // space (dimension 3), on [0, 1].
    int32_t edge(const std::vector<double>& p, const std::vector<double>& q,
                 std::vector<int32_t>* equations, double lower = 0.0, double upper = 1.0) {
        std::vector<double> c = p;
        for (std::size_t e = 0; e < p.size(); ++e)
            c.push_back(q[e] - p[e]);
        const int32_t eq = equation(static_cast<int32_t>(p.size()), c);
        equations->push_back(eq);
        const int32_t code = 11;
        int32_t are = 0;
        vlware(&code, &eq, &lower, &upper, &are);
        EXPECT_NE(are, 0);
        return are;
    }
    // A frontier: a closed polygon of the corners.
    int32_t frontier(const std::vector<std::vector<double>>& corners, double lower = 0.0) {
        std::vector<int32_t> elements, equations;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const int32_t are =
                edge(corners[i], corners[(i + 1) % corners.size()], &equations, lower);
            elements.insert(elements.end(), {1, are, equations.back()});
        }
        const int32_t n = static_cast<int32_t>(corners.size());
        int32_t frn = 0;
        vlwdom(&n, elements.data(), &frn);
        EXPECT_NE(frn, 0);
        return frn;
    }
    int32_t face(int32_t skew, int32_t support, const std::vector<int32_t>& frontiers) {
        const int32_t orientation = 1, n = static_cast<int32_t>(frontiers.size());
        int32_t local = 0, fac = 0, st = 0;
        vlwfac(&skew, &orientation, &support, &n, frontiers.data(), &local);
        EXPECT_NE(local, 0);
        vwrfac(&local, &fac, &st);
        EXPECT_EQ(st, 0);
        return fac;
    }
    // The plane patch S(u, v) = (u, 2 v, 0) as an equation.
    int32_t plane_patch() {
        const int32_t d = 3, nu = 2, nv = 2;
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0};
        int32_t eca = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        return eca;
    }
};

TEST_F(BoxesTest, QuarterCircleIsEnclosedInEveryMode) {
    const std::vector<double> c = quarter_circle();
    const int32_t crb = curve(2, c, 0.0, 1.0);
    for (int32_t mode : {1, 2, 3, 13}) {
        std::vector<double> box;
        ASSERT_EQ(box_of(crb, mode, box), 0) << "mode " << mode;
        expect_encloses_curve(box, 2, c, 0.0, 1.0);
    }
    // Mode 3 is the box of the extremes widened by ACSPACRB (0.001).
    std::vector<double> box;
    ASSERT_EQ(box_of(crb, 3, box), 0);
    for (double bound : {box[0], box[2]})
        EXPECT_TRUE(near(bound, -0.001, 1e-9));
    for (double bound : {box[1], box[3]})
        EXPECT_TRUE(near(bound, 1.001, 1e-9));
}

TEST_F(BoxesTest, RestrictedTwistedCurveIsEnclosed) {
    // (cos-like, sin-like, t^3) over [0.2, 0.9] of a limited curve.
    const std::vector<double> c{1, 0, 0, 0, 2, 0, -3, 0, 0, 0, -1, 1};
    const int32_t eq = equation(3, c);
    for (int32_t mode : {1, 2, 3}) {
        const std::vector<double> limits{0.2, 0.9};
        std::vector<double> box(6, 0.0);
        const int32_t d = 3;
        int32_t st = -1;
        vblcb0(&eq, limits.data(), &mode, &d, box.data(), &st);
        ASSERT_EQ(st, 0);
        expect_encloses_curve(box, 3, c, 0.2, 0.9);
        // The box of the piece does not reach the value at t = 0 (x = 1).
        EXPECT_LT(box[1], 1.0);
    }
}

TEST_F(BoxesTest, PointsEquationsAndLists) {
    const std::vector<double> xyz{1, 2, 3};
    const int32_t n3 = 3;
    int32_t ept = 0, pnt = 0, st = 0;
    vwrept(&n3, xyz.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    std::vector<double> box;
    ASSERT_EQ(box_of(pnt, 1, box), 0);
    EXPECT_EQ(box, (std::vector<double>{1, 1, 2, 2, 3, 3}));

    // A bare equation is boxed over [0, 1]: the segment (0, 0) + t (2, 4).
    const int32_t ecb = equation(2, {0, 0, 2, 4});
    ASSERT_EQ(box_of(ecb, 2, box), 0);
    EXPECT_EQ(std::vector<double>(box.begin(), box.begin() + 4), (std::vector<double>{0, 2, 0, 4}));

    // A bare patch equation over the unit square.
    const int32_t eca = plane_patch();
    ASSERT_EQ(box_of(eca, 1, box), 0);
    EXPECT_EQ(box, (std::vector<double>{0, 1, 0, 2, 0, 0}));

    // Mode 3 is refused by the patch routine.
    EXPECT_EQ(box_of(eca, 3, box), 100);

    // A list of no curves: the empty box, status 0.
    const int32_t none = 0;
    int32_t lcb = 0;
    vwrlcb(&none, nullptr, &lcb, &st);
    ASSERT_EQ(box_of(lcb, 1, box), 0);
    EXPECT_GT(box[0], 1e300);
    EXPECT_LT(box[1], -1e300);

    // A list of two curves: their union.
    const int32_t a = line({0, 0, 0}, {1, 0, 0}), b = line({0, 5, 0}, {0, 0, -2});
    const std::vector<int32_t> two{a, b};
    const int32_t n2 = 2;
    vwrlcb(&n2, two.data(), &lcb, &st);
    ASSERT_EQ(box_of(lcb, 1, box), 0);
    EXPECT_EQ(box, (std::vector<double>{0, 1, 0, 5, -2, 0}));
}

TEST_F(BoxesTest, RefusedEntitiesAndArguments) {
    const int32_t plane = line({0, 0}, {1, 1}), space = line({0, 0, 0}, {1, 1, 1});
    const std::vector<int32_t> mixed{plane, space};
    const int32_t n2 = 2, bad_type = 2;
    int32_t lst = 0, st = 0;
    vwrlst(&n2, mixed.data(), &lst, &st);
    std::vector<double> box;
    EXPECT_EQ(box_of(lst, 1, box), 5);
    const int32_t root = space, none = 0, image_eq = equation(2, {0, 0, 1, 0});
    int32_t hnl = 0, img = 0;
    vwrhnl(&root, &none, nullptr, &hnl, &st);
    vwrimg(&hnl, &image_eq, &img, &st);
    EXPECT_EQ(box_of(img, 1, box), 4);
    EXPECT_EQ(box_of(parameters({0, 1}), 1, box), 100); // no depth for a parameter list
    EXPECT_EQ(box_of(0, 1, box), 1);
    EXPECT_EQ(box_of(space, 4, box), 2);
    const int32_t mode = 1;
    vbtmg0(&space, &mode, &bad_type, box.data(), &st);
    EXPECT_EQ(st, 3);
    // A reversed curve interval is refused by the curve box.
    const int32_t eq = equation(3, {0, 0, 0, 1, 1, 1});
    const std::vector<double> reversed{1.0, 0.5};
    const int32_t d = 3;
    vblcb0(&eq, reversed.data(), &mode, &d, box.data(), &st);
    EXPECT_EQ(st, 1);
    const int32_t d2 = 2;
    const std::vector<double> limits{0, 1};
    vblcb0(&eq, limits.data(), &mode, &d2, box.data(), &st);
    EXPECT_EQ(st, 2);
}

TEST_F(BoxesTest, GeneralFaceBoxesItsHolesOnlyWhenAsked) {
    const int32_t outer = frontier({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int32_t hole = frontier({{0.2, 0.2}, {1.5, 0.2}, {1.5, 1.5}, {0.2, 1.5}});
    const int32_t fac = face(2, plane_patch(), {outer, hole});

    std::vector<double> parameters(4, 0.0);
    const int32_t mode3 = 3, d2 = 2;
    int32_t st = -1;
    vbtdx1(&fac, "FACE", &mode3, &d2, parameters.data(), &st, 4);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(parameters[0], -0.001, 1e-12));
    EXPECT_TRUE(near(parameters[3], 1.001, 1e-12));
    vbtdx1(&fac, "EDGE", &mode3, &d2, parameters.data(), &st, 4);
    EXPECT_EQ(st, 1);
    const int32_t d3 = 3;
    vbtdx1(&fac, "FRNT", &mode3, &d3, parameters.data(), &st, 4);
    EXPECT_EQ(st, 2);

    std::vector<double> box;
    ASSERT_EQ(box_of(fac, 2, box), 0);
    EXPECT_TRUE(near(box[1], 1.001, 1e-9)); // x = u
    EXPECT_TRUE(near(box[3], 2.002, 1e-9)); // y = 2 v
    ASSERT_EQ(box_of(fac, 12, box), 0);
    EXPECT_TRUE(near(box[1], 1.501, 1e-9));
    EXPECT_TRUE(near(box[3], 3.002, 1e-9));
}

TEST_F(BoxesTest, PlanarFaceEnvelopeAndVolume) {
    const int32_t outer = frontier({{0, 0, 1}, {2, 0, 1}, {2, 3, 1}});
    const int32_t fac = face(1, plane_patch(), {outer});
    std::vector<double> box;
    ASSERT_EQ(box_of(fac, 1, box), 0);
    EXPECT_EQ(box, (std::vector<double>{0, 2, 0, 3, 1, 1}));

    const int32_t other = face(1, plane_patch(), {frontier({{0, 0, -4}, {1, 0, -4}, {1, 1, 5}})});
    const std::vector<int32_t> faces{fac, other};
    const int32_t nf = 2, ne = 1, mode = 1, d = 3;
    int32_t env = 0;
    vlwenv(&nf, faces.data(), &env);
    std::vector<double> envelope_box(6, 0.0);
    int32_t st = -1;
    vblen0(&env, &mode, &d, envelope_box.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(envelope_box, (std::vector<double>{0, 2, 0, 3, -4, 5}));

    // Volumes of a full (2) and of a closed (1) envelope both get their envelopes' box; any
    // other code is refused.
    for (const auto& [word, status] : {std::pair{12, 0}, std::pair{11, 0}, std::pair{13, 11}}) {
        int32_t evl = 0;
        vlwvol(&word, &ne, &env, &evl);
        std::vector<double> volume_box(6, 0.0);
        vblvc0(&evl, &mode, &d, volume_box.data(), &st);
        ASSERT_EQ(st, status) << "word " << word;
        if (status == 0) {
            EXPECT_EQ(volume_box, envelope_box);
        }
    }

    // An edge whose limits are reversed: the curve box refuses it, the face then fails.
    std::vector<int32_t> equations;
    const int32_t bad = edge({0, 0, 0}, {1, 0, 0}, &equations, 0.8, 0.2);
    const std::vector<int32_t> element{1, bad, equations.back()};
    const int32_t one = 1;
    int32_t frn = 0;
    vlwdom(&one, element.data(), &frn);
    const int32_t broken = face(1, plane_patch(), {frn});
    EXPECT_EQ(box_of(broken, 1, box), 100);
}

} // namespace
} // namespace qrk::test
