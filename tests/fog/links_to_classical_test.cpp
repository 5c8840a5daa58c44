// Links carried over to classical inputs on fixture P: points on the FOG face imaged on the
// grid-patch faces (clamped within the tolerance, twice on a border), an aggregate curve's image
// on the face given to the pieces it covers, parameter connections on a transferred curve made
// once, and all of it taken off again by the close.
#include "fog/fog_test_support.h"

#include <array>
#include <vector>

#include "fog/fixture_p.h"

namespace qrk::fog::test {
namespace {

using db::test::wnattr;

// The number of coordinates given sets the dimension of the point: one for a place on a curve, two
// for a place on a surface, three for a point in space.
int32_t point(std::vector<double> x) {
    return wdlcooc(static_cast<int32_t>(x.size()), x.data());
}

// An image of a point: the grid patch (from 0) of the classical face it is on, and its local
// parameters there.
struct Image {
    int32_t patch;
    double u, v;
};

// The answer follows the order in which the images are stored, so a caller expecting several has
// to sort them.
std::vector<Image> images_of(int32_t p, int32_t support) {
    std::vector<int32_t> equations;
    // A classical face is told apart by its equation, since the patch it came from shares that
    // label. The equations are gathered in grid order, so the position of a match is the patch
    // index.
    for (const int32_t patch : labels(support))
        equations.push_back(wnattr(wnattr(patch, db::W_PTR_RELDAT), db::W_PTR_HERDAT));
    std::vector<Image> out;
    const int32_t n = wdnima(&p);
    std::vector<int32_t> images(static_cast<std::size_t>(n));
    // A point with no image skips the read and gives back an empty list.
    if (n > 0)
        wriaatc(p, db::W_ARR_IMAGES, 1, n, images.data());
    for (const int32_t image : images) {
        const int32_t face = wnattr(image, db::W_PTR_SUPPOR);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // vector cannot do.
        EXPECT_EQ(wdntypc(face), db::KTCFAC);
        const auto at =
            std::find(equations.begin(), equations.end(), wnattr(face, db::W_PTR_RELDAT));
        int32_t dim = 0;
        double x[3] = {};
        wdrcooc(wnattr(image, db::W_PTR_HERDAT), &dim, x);
        EXPECT_EQ(dim, 2);
        // A face whose equation is not in the grid gets the index one past the last patch, so it
        // matches no expected patch.
        out.push_back(Image{static_cast<int32_t>(at - equations.begin()), x[0], x[1]});
    }
    return out;
}

class LinksToClassicalTest : public FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        ASSERT_EQ(InitFog(), 0);
        p_ = fixture_p();
        // The shell is converted before each test body runs, because the points and curves below
        // take their images on the faces this makes.
        ASSERT_EQ(wdntypc(FogNofogExp(p_.shell)), db::KTCSHL);
    }
    db::test::FixtureF p_;
};

TEST_F(LinksToClassicalTest, PointsOnTheFaceImagedOnItsPatchFaces) {
    const double tau = parameter_tolerance();
    struct Case {
        double u, v;
        std::vector<Image> expected;
    };
    // Patches are numbered along u first, two to a row, so cell (i, j) is 2j + i. The first point
    // is half a tolerance past u = 2 and is clamped to 1.0 on patch 1. The second lies on the
    // border u = 1 in row 1, so it ends patch 2 at 1.0 and starts patch 3 at 0.0. The third is
    // inside cell (0, 2), patch 4.
    const std::vector<Case> cases{
        {2.0 + 0.5 * tau, 0.5, {{1, 1.0, 0.5}}},
        {1.0, 1.5, {{2, 1.0, 0.5}, {3, 0.0, 0.5}}},
        {0.25, 2.75, {{4, 0.25, 0.75}}},
    };
    const int32_t support = wnattr(p_.face, db::W_PTR_RELDAT);
    for (const Case& c : cases) {
        const int32_t on_face = point({c.u, c.v}), p = point({c.u, c.v, 0.0});
        ASSERT_GT(wdwparco(&p, &on_face, &p_.face), 0);
        ASSERT_EQ(FogNofogExp(p), p) << c.u << " " << c.v;
        std::vector<Image> images = images_of(p, support);
        // Sorted by patch, so that the border case does not depend on the order in which its two
        // images were made.
        std::sort(images.begin(), images.end(),
                  [](const Image& a, const Image& b) { return a.patch < b.patch; });
        ASSERT_EQ(images.size(), c.expected.size()) << c.u << " " << c.v;
        for (std::size_t k = 0; k < images.size(); ++k) {
            EXPECT_EQ(images[k].patch, c.expected[k].patch) << c.u << " " << c.v;
            EXPECT_NEAR(images[k].u, c.expected[k].u, 1e-14) << c.u << " " << c.v;
            EXPECT_NEAR(images[k].v, c.expected[k].v, 1e-14) << c.u << " " << c.v;
        }
    }
    // Two tolerances outside the box is too far to clamp. The error 101 is carried by the returned
    // label, while the point itself keeps error 0 and gains no image.
    const int32_t beyond = point({2.0 + 2.0 * tau, 0.5}), p = point({2.0, 0.5, 0.0});
    ASSERT_GT(wdwparco(&p, &beyond, &p_.face), 0);
    const int32_t refused = FogNofogExp(p);
    EXPECT_EQ(wdnerrc(refused), 101);
    EXPECT_EQ(status_word(), 3);
    EXPECT_EQ(wdnima(&p), 0);
    EXPECT_EQ(wdnerrc(p), 0);
}

// Fixture P with its u breaks moved to (0, 1, 4): a last u step of 3 scales the tolerance of
// the point's clamping onto the box.
TEST_F(FogTest, ClampingScaledByTheLastStep) {
    // The plain fixture is used here because the support has to be changed before the shell is
    // first converted.
    ASSERT_EQ(InitFog(), 0);
    const auto p = fixture_p();
    int32_t grid = 0, u = 0, v = 0;
    wdrapa(&p.support, &grid, &u, &v);
    const int32_t stretched = db::test::float_list({0.0, 1.0, 4.0});
    const int32_t support = wdlapa(&grid, &stretched, &v);
    const int32_t reldat = db::W_PTR_RELDAT, curve2d = db::W_LBL_2DCURV;
    wuiatt(&p.face, &reldat, &support);
    // The 2D borders must follow the new box: each point at the old end of u moves to 4, and v is
    // unchanged. There is one point per break, so the pieces still match the grid cells.
    const std::array<std::vector<std::array<double, 3>>, 4> borders{{
        {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}},
        {{4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}},
        {{0, 3, 0}, {1, 3, 0}, {4, 3, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
    }};
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t on_support = db::test::polyline(2, borders[k]);
        wuiatt(&p.oriented[k], &curve2d, &on_support);
    }
    ASSERT_EQ(wdntypc(FogNofogExp(p.shell)), db::KTCSHL);
    const double tau = parameter_tolerance();
    // The last step is 3, so the limit lies 3 tau past u = 4. In the local parameter of the last
    // cell, 2 tau becomes 2/3 tau and is clamped, while 4 tau becomes 4/3 tau and is refused.
    const int32_t near = point({4.0 + 2.0 * tau, 0.5}), far = point({4.0 + 4.0 * tau, 0.5});
    const int32_t a = point({2.0, 0.5, 0.0}), b = point({2.0, 0.5, 0.0});
    ASSERT_GT(wdwparco(&a, &near, &p.face), 0);
    ASSERT_GT(wdwparco(&b, &far, &p.face), 0);
    EXPECT_EQ(FogNofogExp(a), a);
    const std::vector<Image> images = images_of(a, support);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].patch, 1);
    EXPECT_NEAR(images[0].u, 1.0, 1e-14);
    EXPECT_NEAR(images[0].v, 0.5, 1e-14);
    EXPECT_EQ(wdnerrc(FogNofogExp(b)), 101);
}

TEST_F(LinksToClassicalTest, PointOnTheAggregatePatchOnlyGainsNoLink) {
    const int32_t on_patch = point({0.5, 0.5}), p = point({0.5, 0.5, 0.0});
    // The connection is on the support and not on the face, so the point comes back without error
    // but with nothing added.
    ASSERT_GT(wdwparco(&p, &on_patch, &p_.support), 0);
    EXPECT_EQ(FogNofogImp(p), p);
    EXPECT_EQ(wdnima(&p), 0);
    EXPECT_EQ(wnattr(p, db::W_NBR_CONNEC), 0);
}

TEST_F(LinksToClassicalTest, CurveImagedOnTheFaceAndPointOnTheCurve) {
    const int32_t curve =
        db::test::polyline(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    // Three pieces from the second piece's parameter on, in three cells of the face.
    const int32_t on_face_pieces =
        db::test::label_list({db::test::segment_in(2, {0.5, 0.2, 0}, {0.5, 0.8, 0}),
                              db::test::segment_in(2, {0.5, 1.2, 0}, {0.5, 1.8, 0}),
                              db::test::segment_in(2, {1.5, 2.2, 0}, {1.5, 2.8, 0})});
    // These are parameters of the 3D curve: the image runs from 1 to 4, so it covers pieces 1 to 3
    // counted from 0 and leaves the first and last without one.
    const int32_t parameters = db::test::float_list({1.0, 2.0, 3.0, 4.0});
    const int32_t on_face = wdlacv(&on_face_pieces, &parameters);
    ASSERT_GT(wdwparco(&curve, &on_face, &p_.face), 0);
    // A point on the curve by two parameter points closer than the tolerance.
    const double tau = parameter_tolerance();
    const int32_t p = point({1.5, 0.0, 0.0});
    const int32_t at = point({1.5}), near = point({1.5 + 0.5 * tau});
    ASSERT_GT(wdwparco(&p, &at, &curve), 0);
    ASSERT_GT(wdwparco(&p, &near, &curve), 0);

    // The curve goes before the point, so that the point finds it already transferred.
    EXPECT_EQ(FogNofogExp(curve), curve);
    EXPECT_EQ(FogNofogExp(p), p);
    const std::vector<int32_t> pieces = labels(wnattr(curve, db::W_PTR_HERDAT));
    ASSERT_EQ(pieces.size(), 5u);
    const std::array<int32_t, 5> imaged{0, 1, 1, 1, 0};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(wdnima(&pieces[k]), imaged[k]) << k;
        // Each piece has its row, with its range in the curve.
        const int32_t row = table()->FindClassical(pieces[k]);
        ASSERT_GE(row, 0);
        EXPECT_EQ(table()->FogLabel(row), curve);
        // Values 1 and 2 of a row are the start and end of the piece in the curve, so piece 2
        // holds 2.0 and 3.0.
        EXPECT_EQ(table()->Value(row, 1), static_cast<double>(k));
        EXPECT_EQ(table()->Value(row, 2), static_cast<double>(k + 1));
    }
    // The two parameter points lie half a tolerance apart and count as one place, hence a single
    // connection.
    EXPECT_EQ(wnattr(p, db::W_NBR_CONNEC), 1);
    EXPECT_EQ(wdnima(&p), 1);

    // The piece labels were read before the close and are still used after it, to show that the
    // images and the connection are gone from the same objects.
    ASSERT_EQ(EndFog(), 0);
    for (const int32_t piece : pieces)
        EXPECT_EQ(wdnima(&piece), 0);
    EXPECT_EQ(wnattr(p, db::W_NBR_CONNEC), 0);
    EXPECT_EQ(wdnima(&p), 0);
}

TEST_F(LinksToClassicalTest, LinksFoundWithinTheTolerance) {
    const double tau = parameter_tolerance();
    const int32_t on_face = point({0.5, 0.5}), p = point({0.5, 0.5, 0.0});
    ASSERT_GT(wdwparco(&p, &on_face, &p_.face), 0);
    ASSERT_EQ(FogNofogExp(p), p);
    ASSERT_EQ(wdnima(&p), 1);
    int32_t image = 0;
    wriaatc(p, db::W_ARR_IMAGES, 1, 1, &image);
    const int32_t face = wnattr(image, db::W_PTR_SUPPOR);
    struct Case {
        int32_t support, dim;
        std::vector<double> at;
        int32_t found;
    };
    // Cell (0, 0) starts at the origin, so (0.5, 0.5) is the same place on the classical face and
    // on the FOG face. Each is tried half a tolerance away, which is found, and two tolerances
    // away, which is not.
    const std::vector<Case> cases{
        {face, 2, {0.5, 0.5 + 0.5 * tau}, 1},
        {face, 2, {0.5, 0.5 + 2.0 * tau}, 0},
        {p_.face, 2, {0.5 + 0.5 * tau, 0.5}, 1},
        {p_.face, 2, {0.5 + 2.0 * tau, 0.5}, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, which is neither answer, so a flag left unwritten fails the test.
        int32_t flag = -1;
        const int32_t q = point(c.at);
        const int32_t status = c.support == face
                                   ? HasConnectionParam(p, c.support, q, &flag)
                                   : HasParameterConnection(p, c.support, q, 2, &flag);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(flag, c.found) << c.at[0] << " " << c.at[1];
    }
    int32_t flag = -1;
    // A FOG face is refused here with 5, and a point of one coordinate where two are asked for
    // gives 6. A missing image is no error: the status is 0 and the flag 0.
    EXPECT_EQ(HasConnectionParam(p, p_.face, on_face, &flag), 5);
    EXPECT_EQ(HasParameterConnection(p, p_.face, point({0.5}), 2, &flag), 6);
    EXPECT_EQ(HasPieceImage(wnattr(p_.curves3d[0], db::W_PTR_HERDAT), face, &flag), 0);
    EXPECT_EQ(flag, 0);
}

TEST_F(LinksToClassicalTest, DistinctLabelsAndGridIndices) {
    const int32_t a = point({0.0}), b = point({1.0});
    const int32_t repeated = db::test::label_list({a, b, a});
    int32_t out = 0, count = 0;
    ASSERT_EQ(DistinctLabels(repeated, &out, &count), 0);
    // A list with repeats gives a new list in order of first appearance; one without repeats is
    // handed back as it is.
    EXPECT_NE(out, repeated);
    EXPECT_EQ(labels(out), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(count, 2);
    const int32_t once = db::test::label_list({a, b});
    ASSERT_EQ(DistinctLabels(once, &out, &count), 0);
    EXPECT_EQ(out, once);
    EXPECT_EQ(DistinctLabels(db::test::float_list({1.0}), &out, &count), 5);

    // Two points closer than the tolerance count once; points of two dimensions are refused.
    const int32_t close = point({1.0 + 0.5 * parameter_tolerance()});
    ASSERT_EQ(DistinctParamPoints(db::test::label_list({a, b, close}), &out, &count), 0);
    EXPECT_EQ(labels(out), (std::vector<int32_t>{a, b}));
    EXPECT_EQ(DistinctParamPoints(db::test::label_list({a, point({1.0, 1.0})}), &out, &count), 6);

    // Indices count from 1 and u runs fastest. Label 14 is at offset 3 in rows of 2, so u = 3 % 2
    // + 1 = 2 and v = 3 / 2 + 1 = 2; label 15, at offset 4, gives (1, 3).
    const std::array<int32_t, 6> grid{11, 12, 13, 14, 15, 16};
    const std::array<int32_t, 2> patches{14, 15};
    std::array<int32_t, 2> u{}, v{};
    ASSERT_EQ(GridIndices(patches.data(), 2, grid.data(), 2, 3, u.data(), v.data()), 0);
    EXPECT_EQ(u, (std::array<int32_t, 2>{2, 1}));
    EXPECT_EQ(v, (std::array<int32_t, 2>{2, 3}));
    const int32_t stranger = 17;
    EXPECT_EQ(GridIndices(&stranger, 1, grid.data(), 2, 3, u.data(), v.data()), 5);
}

} // namespace
} // namespace qrk::fog::test
