// Links carried over to FOG results: points connected on transferred aggregate curves and on
// classical shells given parameter connections on the curves and on the FOG faces (mapped onto
// the face row's box, clamped within the tolerance), and aggregate curves whose pieces are imaged
// on classical faces given one image per run of pieces on one FOG face.
#include "fog/fog_test_support.h"

#include <array>
#include <vector>

#include "fog/classical_fixture.h"
#include "fog/fixture_p.h"
#include "platform/database/objects.h"

namespace qrk::fog::test {
namespace {

using db::test::wnattr;

int32_t point_of(std::vector<double> x) {
    return wdlcooc(static_cast<int32_t>(x.size()), x.data());
}

std::vector<double> coordinates(int32_t point) {
    int32_t dim = 0;
    double x[3] = {};
    wdrcooc(point, &dim, x);
    return std::vector<double>(x, x + dim);
}

// The images of the links of an element on a support.
std::vector<int32_t> linked(int32_t element, int32_t support) {
    const int32_t answer = wdncnxeq(&element, &support);
    return wdnerrc(answer) == 2 ? std::vector<int32_t>{} : labels(answer);
}

// The parameters of an aggregate curve.
std::vector<double> parameters_of(int32_t curve) {
    const int32_t list = wnattr(curve, db::W_LBL_U_PARA);
    std::vector<double> t(static_cast<std::size_t>(wdnsizc(list)));
    wdrfltc(list, 1, static_cast<int32_t>(t.size()), t.data());
    return t;
}

class LinksToFogTest : public FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        ASSERT_EQ(InitFog(), 0);
        tau_ = parameter_tolerance();
    }
    double tau_ = 0.0;
};

TEST_F(LinksToFogTest, PointWithoutConnectionsIsLeftAsItIs) {
    const int32_t point = point_of({1, 2, 3});
    const std::size_t objects = db::Store::size();
    EXPECT_EQ(TransPntLinks(point), 0);
    EXPECT_EQ(db::Store::size(), objects);
}

TEST_F(LinksToFogTest, PointOnATransferredCurveIsConnectedOncePerParameter) {
    const int32_t curve = db::test::polyline(3, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    const int32_t point = point_of({1, 0.5, 0});
    const int32_t q1 = point_of({1.25}), q2 = point_of({1.25 + 0.5 * tau_});
    wdwpcn(&point, &q1, &curve);
    wdwpcn(&point, &q2, &curve);
    ASSERT_LE(wdnerrc(point), 0);
    transferred_inputs()->Append(curve);
    EXPECT_EQ(TransPntLinks(point), 0);
    auto images = linked(point, curve);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], q1);
    EXPECT_EQ(TransPntLinks(point), 0);
    EXPECT_EQ(linked(point, curve).size(), 1u);
}

TEST_F(LinksToFogTest, CurveGivenBackCarriesTheTransferredPointsOnIt) {
    int32_t curve = db::test::polyline(3, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
    const int32_t point = point_of({1, 1, 0}), q = point_of({1.5});
    wdwpcn(&point, &q, &curve);
    ASSERT_LE(wdnerrc(point), 0);
    transferred_outputs()->Append(point);
    EXPECT_EQ(waenfgfg(&curve), curve);
    const auto images = linked(point, curve);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], q);
}

// Fixture C's first face recorded as the third face of a 3 x 1 grid over u (0, 1, 2, 3) and
// v (0, 4): its row's box is [2, 3] x [0, 4].
class BoxedFaceTest : public LinksToFogTest {
  protected:
    void SetUp() override {
        LinksToFogTest::SetUp();
        c_ = fixture_c();
        std::vector<int32_t> patches;
        for (int32_t i = 0; i < 3; ++i)
            patches.push_back(db::test::plane_patch(i, 0));
        const int32_t grid = wdlmxlc(3, 1, patches.data());
        const int32_t u = db::test::float_list({0, 1, 2, 3}), v = db::test::float_list({0, 4});
        const int32_t support = wdlapa(&grid, &u, &v), none = 0, same = db::W_CST_SAME;
        fog_face_ = wdlfog(&support, &none, nullptr, &same);
        const int32_t one = 1;
        wdlshg(&one, &fog_face_);
        table()->WriteRow(c_.faces[0], fog_face_, c_.shell, 2.0, 3.0, 0.0, 4.0);
        transferred_outputs()->Append(c_.shell);
    }
    // A point connected on the shell's first face at (s, t).
    static int32_t point_on_face(int32_t shell, double s, double t) {
        const int32_t point = point_of({s, t, 0}), at = point_of({s, t}), rank = 1;
        wdwimhc(point, at, shell, 1, &rank);
        return point;
    }
    FixtureC c_;
    int32_t fog_face_ = 0;
};

TEST_F(BoxedFaceTest, PointIsConnectedAtItsPlaceInTheBox) {
    struct Case {
        double s;
        double u;
    };
    for (const Case k : {Case{0.5, 2.5}, Case{1.0 + 0.5 * tau_, 3.0}}) {
        const int32_t point = point_on_face(c_.shell, k.s, 0.5);
        ASSERT_LE(wdnerrc(point), 0);
        EXPECT_EQ(waenfgfg(&point), point);
        const auto images = linked(point, fog_face_);
        ASSERT_EQ(images.size(), 1u) << k.s;
        const auto uv = coordinates(images[0]);
        ASSERT_EQ(uv.size(), 2u);
        EXPECT_NEAR(uv[0], k.u, 1e-12);
        EXPECT_NEAR(uv[1], 2.0, 1e-12);
    }
    const int32_t outside = point_on_face(c_.shell, 1.0 + 2.0 * tau_, 0.5);
    ASSERT_LE(wdnerrc(outside), 0);
    EXPECT_EQ(wdnerrc(waenfgfg(&outside)), 101);
    EXPECT_TRUE(linked(outside, fog_face_).empty());
}

// Fixture C converted to a G shell, and an aggregate curve of three pieces over (0, 0.5, 2,
// 3.5) whose pieces can be imaged on C's faces.
class CurveImagesTest : public LinksToFogTest {
  protected:
    void SetUp() override {
        LinksToFogTest::SetUp();
        c_ = fixture_c();
        const int32_t g = waenfgfg(&c_.shell);
        ASSERT_EQ(wdntypc(g), db::KTCSHG);
        for (int32_t k = 1; k <= 2; ++k)
            wdr1fshg(&g, &k, &fog_faces_[static_cast<std::size_t>(k - 1)]);
        make_curve(3);
    }
    // The curve of the first n pieces, recorded as an input.
    void make_curve(std::size_t n) {
        pieces_.clear();
        t_.resize(n + 1);
        for (std::size_t k = 0; k < n; ++k) {
            const double x = 0.5 * static_cast<double>(k);
            pieces_.push_back(db::test::segment_in(3, {x, 0.5, 0}, {x + 0.5, 0.5, 0}));
        }
        const int32_t list = db::test::label_list(pieces_), values = db::test::float_list(t_);
        curve_ = wdlacv(&list, &values);
        ASSERT_EQ(wdntypc(curve_), db::KTDACV);
        transferred_inputs()->Append(curve_);
        ASSERT_EQ(RegisterAcvPieces(curve_), 0);
    }
    // An image of piece k on the face of rank `rank` of the root.
    void image(std::size_t k, int32_t root, int32_t rank) {
        const int32_t on = db::test::segment_in(2, {0.25, 0.25, 0}, {0.75, 0.25, 0});
        wdwimhc(pieces_[k], on, root, 1, &rank);
        ASSERT_LE(wdnerrc(pieces_[k]), 0);
    }
    void expect_images(int32_t face, const std::vector<std::vector<double>>& wanted) {
        const auto images = linked(curve_, face);
        ASSERT_EQ(images.size(), wanted.size());
        for (std::size_t k = 0; k < images.size(); ++k) {
            EXPECT_EQ(wdnsizc(images[k]), static_cast<int32_t>(wanted[k].size()) - 1);
            EXPECT_EQ(parameters_of(images[k]), wanted[k]);
        }
    }
    FixtureC c_;
    std::array<int32_t, 2> fog_faces_{};
    std::vector<int32_t> pieces_;
    std::vector<double> t_{0.0, 0.5, 2.0, 3.5};
    int32_t curve_ = 0;
};

TEST_F(CurveImagesTest, RunsOfPiecesOnOneFogFace) {
    image(0, c_.shell, 1);
    image(1, c_.shell, 1);
    image(2, c_.shell, 2);
    EXPECT_EQ(TransAcvImages(curve_), 0);
    expect_images(fog_faces_[0], {{0.0, 0.5, 2.0}});
    expect_images(fog_faces_[1], {{2.0, 3.5}});
}

TEST_F(CurveImagesTest, FacesAlternating) {
    image(0, c_.shell, 1);
    image(1, c_.shell, 2);
    image(2, c_.shell, 1);
    EXPECT_EQ(TransAcvImages(curve_), 0);
    expect_images(fog_faces_[0], {{0.0, 0.5}, {2.0, 3.5}});
    expect_images(fog_faces_[1], {{0.5, 2.0}});
}

TEST_F(CurveImagesTest, PiecesImagedTwiceStayWithinTheCurvesParameters) {
    make_curve(2);
    for (int32_t twice = 0; twice < 2; ++twice) {
        image(0, c_.shell, 1);
        image(1, c_.shell, 1);
    }
    EXPECT_EQ(TransAcvImages(curve_), 0);
    expect_images(fog_faces_[0], {{0.0, 0.5, 2.0}, {0.0, 0.5, 2.0}});
}

TEST_F(CurveImagesTest, ImageUnderAnotherRootIsPassedOver) {
    const auto p = fixture_p();
    image(0, p.support, 1);
    EXPECT_EQ(TransAcvImages(curve_), 0);
    EXPECT_TRUE(linked(curve_, fog_faces_[0]).empty());
    EXPECT_TRUE(linked(curve_, p.face).empty());
}

TEST_F(LinksToFogTest, InputCurveGivenBackGetsNoSecondImage) {
    const auto p = fixture_p();
    int32_t curve = db::test::polyline(3, {{0.2, 0.2, 0}, {0.5, 0.5, 0}, {0.8, 0.8, 0}});
    int32_t on_face = db::test::polyline(2, {{0.2, 0.2, 0}, {0.5, 0.5, 0}, {0.8, 0.8, 0}});
    ASSERT_GT(wdwparco(&curve, &on_face, &p.face), 0);
    ASSERT_EQ(wdntypc(waefgnfg(&p.shell)), db::KTCSHL);
    ASSERT_EQ(waefgnfg(&curve), curve);
    EXPECT_EQ(waenfgfg(&curve), curve);
    const auto images = linked(curve, p.face);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0], on_face);
}

} // namespace
} // namespace qrk::fog::test
