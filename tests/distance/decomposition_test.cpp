// Decomposition into elementary pieces: points and curves with and without images, a composite
// curve's copies and the images of their ends, the faces of an envelope and of a volume with the
// edges they share counted once, repeated pieces, and the refusals.
#include "distance/decomposition.h"

#include <gtest/gtest.h>

#include "distance/distance_fixture.h"

namespace qrk::test {
namespace {

// Hands a label and the argument m to vrddec and reads back the three lists of points, curves and
// surfaces it produces. A piece is followed to its origin through its image records: the hierarchy
// gives a root and the ranks below it, and an end point's image also holds its curve parameter.
// The expected counts come from the topology, with a shared edge counted once but the ends of each
// curve listed separately.
constexpr double tol = 1e-14;

// The starting values are neither a usable label nor status 0, so an output that was not written
// shows up. A label 0 means that there is no list of that kind.
struct Lists {
    int32_t points = -1, curves = -1, surfaces = -1, status = -7;
};

class DecompositionTest : public DistanceTest {
  protected:
    Lists decompose(int32_t entity, int32_t m) {
        Lists l;
        vrddec(&entity, &m, &l.points, &l.curves, &l.surfaces, &l.status);
        return l;
    }
    // Label 0 stands for a missing list and counts as empty, without trying to read a record.
    std::size_t length(int32_t list_label) {
        return list_label == 0 ? 0 : members(list_label).size();
    }
};

TEST_F(DecompositionTest, PointsAndCurvesWithoutImages) {
    const int32_t ept = equation(3, {1, 2, 3});
    int32_t pnt = 0, st = 0;
    vwrpnt(&ept, &pnt, &st);
    const Lists p = decompose(pnt, 2);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(members(p.points), (std::vector<int32_t>{pnt}));
    EXPECT_EQ(p.curves, 0);
    EXPECT_EQ(p.surfaces, 0);

    // The parabola (t, t^2, 0) over [-1, 3].
    const int32_t crb = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1.0, 3.0);
    // The curve is its own single piece, and its ends are evaluated at the interval's bounds: t =
    // -1 gives (-1, 1, 0) and t = 3 gives (3, 9, 0).
    const Lists c = decompose(crb, 1);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(members(c.curves), (std::vector<int32_t>{crb}));
    const std::vector<int32_t> ends = members(c.points);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(same_point(point_of(ends[0]), {-1, 1, 0}, tol));
    EXPECT_TRUE(same_point(point_of(ends[1]), {3, 9, 0}, tol));
    // With m = 1 the end point carries no image, so the label is 0.
    EXPECT_EQ(int_of(ends[0], "IDEN_IMA1"), 0);
    EXPECT_TRUE(trace_holds("VRDDEC", 0));
}

TEST_F(DecompositionTest, ACompositeCurvesPiecesCarryTheirRanks) {
    // Three pieces of the parabola (t, t^2, 0) over [0, 1], [1, 2], [2, 3].
    std::vector<int32_t> pieces;
    // All three pieces share one set of coefficients and differ only in their interval, [k, k +
    // 1], so a point's parameter t is also its x.
    for (int k = 0; k < 3; ++k)
        pieces.push_back(curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, k, k + 1.0));
    const int32_t scr = composite({0, 1, 2, 3}, pieces);
    const Lists l = decompose(scr, 2);
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(l.surfaces, 0);
    const std::vector<int32_t> copies = members(l.curves);
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(std::count(pieces.begin(), pieces.end(), copies[k]), 0) << "a new record";
        const int32_t image = int_of(copies[k], "IDEN_IMA1");
        // The root is the composite and the single rank is the piece's position, counted from 1.
        EXPECT_EQ(hierarchy_of(image),
                  (std::pair<int32_t, std::vector<int32_t>>{scr, {static_cast<int32_t>(k + 1)}}));
        EXPECT_EQ(int_of(image, "IDEN_EQUA"), 0);
    }
    const std::vector<int32_t> ends = members(l.points);
    // Two ends for each of the three pieces: the inner joints at t = 1 and t = 2 appear twice and
    // are not merged.
    ASSERT_EQ(ends.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // For i = 0 to 5 this gives t = 0, 1, 1, 2, 2, 3.
        const double t = static_cast<double>(i / 2 + i % 2);
        EXPECT_TRUE(same_point(point_of(ends[i]), {t, t * t, 0}, tol)) << "end " << i;
        const int32_t image = int_of(ends[i], "IDEN_IMA1");
        // An end's image is rooted in the list of curves just produced, not in the composite; its
        // rank is the position of the curve in that list.
        EXPECT_EQ(hierarchy_of(image), (std::pair<int32_t, std::vector<int32_t>>{
                                           l.curves, {static_cast<int32_t>(i / 2 + 1)}}));
        EXPECT_EQ(point_of(int_of(image, "IDEN_EQUA")), (std::vector<double>{t}));
    }
}

TEST_F(DecompositionTest, FacesOfAnEnvelopeAndOfAVolumeShareTheirEdges) {
    std::vector<int32_t> locals;
    int32_t shared = 0;
    const int32_t env = two_face_envelope(&locals, &shared);
    const Lists l = decompose(env, 1);
    ASSERT_EQ(l.status, 0);
    EXPECT_EQ(members(l.surfaces), locals);
    const std::vector<int32_t> edges = members(l.curves);
    // Two faces of four edges share one, so 4 + 4 - 1 = 7 curves, with 14 ends.
    EXPECT_EQ(edges.size(), 7u);
    EXPECT_EQ(length(l.points), 14u);
    const auto kept = std::find_if(edges.begin(), edges.end(),
                                   [&](int32_t e) { return int_of(e, "IDEN_ASSO") == shared; });
    ASSERT_NE(kept, edges.end());
    // The ranks are loop, then edge. The side x = 1 is the second edge of the first square but the
    // fourth of the second one, whose corners start at (1, 0). The single curve keeps one image
    // for each face.
    EXPECT_EQ(hierarchy_of(int_of(*kept, "IDEN_IMA1")),
              (std::pair<int32_t, std::vector<int32_t>>{locals[0], {1, 2}}));
    EXPECT_EQ(hierarchy_of(int_of(*kept, "IDEN_IMA2")),
              (std::pair<int32_t, std::vector<int32_t>>{locals[1], {1, 4}}));

    const int32_t shell = cube_envelope();
    const int32_t cube = volume({shell});
    const Lists v = decompose(cube, 1);
    ASSERT_EQ(v.status, 0);
    int32_t env_record = 0, st = 0;
    // The shell is a local envelope; writing it as a record lets the envelope be decomposed on its
    // own. Both routes must reach the same six faces, whose 6 x 4 sides pair up into 12 edges.
    vwrenv(&shell, &env_record, &st);
    const Lists e = decompose(env_record, 1);
    ASSERT_EQ(e.status, 0);
    EXPECT_EQ(members(v.surfaces), members(e.surfaces));
    EXPECT_EQ(length(v.surfaces), 6u);
    EXPECT_EQ(length(v.curves), 12u);
    EXPECT_EQ(length(v.points), 24u);
    EXPECT_EQ(length(e.curves), 12u);
    EXPECT_EQ(length(e.points), 24u);
}

TEST_F(DecompositionTest, RepeatedPiecesAndRefusals) {
    const int32_t crb = line({0, 0, 0}, {1, 1, 0});
    const Lists twice = decompose(list({crb, crb}), 1);
    ASSERT_EQ(twice.status, 0);
    EXPECT_EQ(members(twice.curves), (std::vector<int32_t>{crb}));

    const int32_t deep = list({list({list({crb})})});
    // Real labels from a successful call are placed in the outputs first, so that a refusal which
    // cleared or replaced the curve label would be seen.
    const Lists before = decompose(crb, 1);
    struct Case {
        int32_t entity, m, status;
    };
    // In order: a curve under three nested lists, a zero label, m = 0 and an empty list.
    for (const Case& c :
         {Case{deep, 1, 3}, Case{0, 1, 1}, Case{crb, 0, 2}, Case{list({}), 1, 500}}) {
        Lists l = before;
        vrddec(&c.entity, &c.m, &l.points, &l.curves, &l.surfaces, &l.status);
        EXPECT_EQ(l.status, c.status) << c.entity;
        EXPECT_EQ(l.curves, before.curves) << "outputs kept on failure";
    }
}

} // namespace
} // namespace qrk::test
