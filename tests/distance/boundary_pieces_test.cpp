// Boundary pieces and sample points: the sides of a limited patch, the ends of a curve with
// their parameter images, the edges two faces share kept once with both images re-rooted on the
// list, and sample points of a patch and a volume with their image chain.
#include "distance/boundary_pieces.h"

#include <gtest/gtest.h>

#include "distance/distance_fixture.h"

namespace qrk::test {
namespace {

constexpr double tol = 1e-14;

class BoundaryTest : public DistanceTest {
  protected:
    int32_t boundary(int32_t entity, std::array<int32_t, 2> choice, int32_t* status) {
        int32_t list = -1;
        *status = -7;
        vrdbor(&entity, choice.data(), &list, status);
        return list;
    }
    int32_t image_of(int32_t piece, const char* key = "IDEN_IMA1") { return int_of(piece, key); }
};

TEST_F(BoundaryTest, TheSidesOfALimitedPatchAreItsIsoCurves) {
    const int32_t car = flat_car({0.2, 0.8, 0.0, 1.0});
    int32_t st = 0;
    const std::vector<int32_t> sides = members(boundary(car, {1, 1}, &st));
    ASSERT_EQ(st, 0);
    ASSERT_EQ(sides.size(), 4u);
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> ends{
        {{0.2, 0, 0}, {0.2, 1, 0}},
        {{0.8, 0, 0}, {0.8, 1, 0}},
        {{0.2, 0, 0}, {0.8, 0, 0}},
        {{0.2, 1, 0}, {0.8, 1, 0}}};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(same_point(curve_at(sides[k], real(sides[k], "DEB_PARAU")), ends[k].first, tol))
            << "side " << k;
        EXPECT_TRUE(
            same_point(curve_at(sides[k], real(sides[k], "FIN_PARAU")), ends[k].second, tol))
            << "side " << k;
        EXPECT_EQ(hierarchy_of(image_of(sides[k])).first, car);
    }
}

TEST_F(BoundaryTest, APatchRefusesACapacityBelowItsSidesBeforeWritingOne) {
    const int32_t car = flat_car();
    struct Case {
        std::array<int32_t, 2> choice;
        int32_t capacity, status, count;
    } cases[] = {{{1, 1}, 1, 2, -1},
                 {{1, 1}, 3, 2, -1},
                 {{1, 1}, 4, 0, 4},
                 {{1, 2}, 1, 0, 1},
                 {{1, 2}, 0, 2, -1}};
    for (const Case& c : cases) {
        std::array<int32_t, 4> pieces{-1, -1, -1, -1};
        int32_t count = -1, st = -7;
        vrdbu2(&car, c.choice.data(), &c.capacity, &count, pieces.data(), &st);
        EXPECT_EQ(st, c.status) << c.capacity;
        EXPECT_EQ(count, c.count) << c.capacity;
        for (int32_t k = std::max(c.count, 0); k < 4; ++k)
            EXPECT_EQ(pieces[static_cast<std::size_t>(k)], -1) << c.capacity << " " << k;
    }
}

TEST_F(BoundaryTest, CurveEndsCarryTheirParameterWhenImagesAreAsked) {
    // The parabola (t, t^2, 0) over [0.5, 2].
    const int32_t crb = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.5, 2.0);
    int32_t st = 0;
    const std::vector<int32_t> plain = members(boundary(crb, {1, 1}, &st));
    ASSERT_EQ(st, 0);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(image_of(plain[0]), 0);

    const std::vector<int32_t> ends = members(boundary(crb, {2, 1}, &st));
    ASSERT_EQ(st, 0);
    ASSERT_EQ(ends.size(), 2u);
    const std::vector<std::vector<double>> expected{{0.5, 0.25, 0}, {2, 4, 0}};
    const std::vector<double> parameters{0.5, 2.0};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(same_point(point_of(ends[k]), expected[k], tol));
        const int32_t image = image_of(ends[k]);
        EXPECT_EQ(hierarchy_of(image), (std::pair<int32_t, std::vector<int32_t>>{crb, {}}));
        EXPECT_EQ(point_of(int_of(image, "IDEN_EQUA")), (std::vector<double>{parameters[k]}));
    }

    for (const auto& [choice, status] : {std::pair{std::array<int32_t, 2>{3, 1}, 2}, {{1, 0}, 2}}) {
        boundary(crb, choice, &st);
        EXPECT_EQ(st, status);
    }
    boundary(0, {1, 1}, &st);
    EXPECT_EQ(st, 1);
}

// The ends of the curves of a list, and of a list of lists, carry their images on the outer
// list through the ranks down to their curve, with the curve's own parameter.
TEST_F(BoundaryTest, CurveEndsOfAListCarryTheirImagesOnTheList) {
    // A tilted line over [-1, 3], the parabola (t, t^2, 0) over [0.5, 2] and a space cubic.
    const int32_t line = curve(3, {1, 2, 3, 0.5, -1, 2}, -1.0, 3.0);
    const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.5, 2.0);
    const int32_t cubic = curve(3, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0.5, 0, 0}, 0.2, 0.9);
    struct Case {
        int32_t list;
        std::vector<std::pair<int32_t, std::vector<int32_t>>> curves; // curve, ranks
    };
    const int32_t inner = list({parabola, cubic});
    const std::vector<Case> cases{
        {list({line, parabola, cubic}), {{line, {1}}, {parabola, {2}}, {cubic, {3}}}},
        {list({list({line}), inner}), {{line, {1, 1}}, {parabola, {2, 1}}, {cubic, {2, 2}}}}};
    for (const Case& c : cases) {
        int32_t st = 0;
        const std::vector<int32_t> ends = members(boundary(c.list, {2, 1}, &st));
        ASSERT_EQ(st, 0);
        ASSERT_EQ(ends.size(), 2 * c.curves.size());
        for (std::size_t k = 0; k < ends.size(); ++k) {
            const auto& [crb, ranks] = c.curves[k / 2];
            const double t = real(crb, k % 2 == 0 ? "DEB_PARAU" : "FIN_PARAU");
            EXPECT_TRUE(same_point(point_of(ends[k]), curve_at(crb, t), tol)) << k;
            const int32_t image = image_of(ends[k]);
            EXPECT_EQ(hierarchy_of(image), (std::pair{c.list, ranks})) << k;
            EXPECT_EQ(point_of(int_of(image, "IDEN_EQUA")), (std::vector<double>{t})) << k;
        }
    }
}

TEST_F(BoundaryTest, AnEdgeTwoFacesShareIsKeptOnceWithBothImages) {
    std::vector<int32_t> locals;
    int32_t shared = 0;
    two_face_envelope(&locals, &shared);
    const int32_t faces = list(locals);
    int32_t st = 0;
    const std::vector<int32_t> edges = members(boundary(faces, {2, 1}, &st));
    ASSERT_EQ(st, 0);
    ASSERT_EQ(edges.size(), 7u);
    int32_t kept = 0;
    for (const int32_t e : edges)
        if (int_of(e, "IDEN_ASSO") == shared)
            kept = e;
    ASSERT_NE(kept, 0);
    // Element 2 of face 1 and element 4 of face 2, both under the face list.
    const auto first = hierarchy_of(image_of(kept, "IDEN_IMA1"));
    const auto second = hierarchy_of(image_of(kept, "IDEN_IMA2"));
    EXPECT_EQ(first, (std::pair<int32_t, std::vector<int32_t>>{faces, {1, 1, 2}}));
    EXPECT_EQ(second, (std::pair<int32_t, std::vector<int32_t>>{faces, {2, 1, 4}}));
    // The first image's equation is the edge in face 1's parameters.
    const int32_t plane = int_of(image_of(kept, "IDEN_IMA1"), "IDEN_EQUA");
    EXPECT_TRUE(same_point(curve_at(plane, 0.25), {1.0, 0.25}, tol));
}

TEST_F(BoundaryTest, SamplePointsOfAPatchAndOfAVolume) {
    const int32_t car = flat_car({0.2, 0.8, 0.0, 1.0});
    const int32_t one = 1, two = 2, three = 3;
    int32_t point = 0, st = -7;
    vrdech(&car, &one, &point, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(same_point(point_of(point), {0.2, 0, 0}, tol));

    const int32_t cube = volume({cube_envelope()});
    vrdech(&cube, &two, &point, &st);
    ASSERT_EQ(st, 0);
    // The cube's first face runs (u, v) -> (v, u, 0): its first edge starts at the origin.
    EXPECT_TRUE(same_point(point_of(point), {0, 0, 0}, tol));
    // Point -> the list of the first edge -> that edge -> the list of the first face.
    const auto [edge_list, point_ranks] = hierarchy_of(image_of(point));
    EXPECT_EQ(point_ranks, (std::vector<int32_t>{1}));
    const int32_t edge = members(edge_list).at(0);
    const auto [face_list, edge_ranks] = hierarchy_of(image_of(edge));
    EXPECT_EQ(edge_ranks, (std::vector<int32_t>{1, 1, 1}));
    const int32_t first_face = members(face_list).at(0);
    EXPECT_EQ(int_of(first_face, "NBR_CONST"), 1);

    vrdech(&car, &three, &point, &st);
    EXPECT_EQ(st, 2);
}

} // namespace
} // namespace qrk::test
