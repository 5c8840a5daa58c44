// Boundary integration of faces: areas of trimmed planar faces with gaps, holes and a single
// closed arc, a curved patch against its closed form, the volume shares of a closed block, and
// the refusals.
#include <array>
#include <cmath>
#include <vector>

#include "analysis/face_fixture.h"
#include "analysis/face_integration.h"

namespace qrk::test {
namespace {

constexpr double per_face = 1e-5; // the precision the per-face entries use

class FaceIntegration : public FaceTest {};

TEST_F(FaceIntegration, AreasOfTrimmedPlanarFaces) {
    // Sides shortened by 0.01 at each end: the gaps are bridged across the corners.
    std::vector<Arc> shortened;
    const std::array<std::array<double, 2>, 4> c{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& p = c[k];
        const auto& q = c[(k + 1) % 4];
        const double du = q[0] - p[0], dv = q[1] - p[1];
        shortened.push_back(
            segment({p[0] + 0.01 * du, p[1] + 0.01 * dv}, {q[0] - 0.01 * du, q[1] - 0.01 * dv}));
    }
    // u = 1/2 + t - t^2, v = 1/2 + t - 3t^2 + 2t^3 closes on itself; run backwards it is
    // counter-clockwise.
    const std::vector<Arc> single{{-1, {0.5, 0.5, 1, 1, -1, -3, 0, 2}}};
    struct Case {
        const char* name;
        std::vector<std::vector<Arc>> loops;
        int32_t orientation;
        double area;
    };
    const Case cases[] = {
        {"unit square", {square(0, 1)}, 1, 1.0},
        {"with a clockwise hole", {square(0, 1), square(0.25, 0.75, true)}, 1, 0.75},
        {"gaps closed across the corners", {shortened}, 1, 0.9998},
        {"one closed arc", {single}, 1, 1.0 / 30},
        {"reversed face, clockwise loop", {square(0, 1, true)}, -1, 1.0},
        {"reversed face, counter-clockwise loop", {square(0, 1)}, -1, -1.0},
    };
    for (const auto& k : cases) {
        const int32_t f = face(plane_patch, k.loops, k.orientation);
        double area = 0.0;
        int32_t st = -1;
        vlafac(&f, &per_face, &area, &st);
        EXPECT_EQ(st, 0) << k.name;
        EXPECT_TRUE(near(area, k.area, 1e-12)) << k.name;
    }
    const int32_t holed = face(plane_patch, {square(0, 1), square(0.25, 0.75, true)});
    const double r[3] = {0, 0, 0};
    double moment[3] = {9, 9, 9};
    int32_t st = -1;
    vcdgf0(&holed, r, &per_face, moment, &st);
    EXPECT_EQ(st, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(near(moment[k], k < 2 ? 0.375 : 0.0, 1e-12)) << k;
}

TEST_F(FaceIntegration, CurvedPatchesAgainstTheirClosedForms) {
    // (u^2, v, 0): a non-constant |n| = 2u over the unit square, area 1.
    const Patch squeezed{3, 2, {{0, 2, 0, 1}, {1, 0, 1, 1}}};
    double area = 0.0;
    int32_t st = -1;
    const int32_t f = face(squeezed, {square(0, 1)});
    vlafac(&f, &per_face, &area, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(area, 1.0, 1e-12));
    const int32_t top = block_face(block_faces[0]);
    vlafac(&top, &per_face, &area, &st);
    EXPECT_EQ(st, 0);
    const double error = std::abs(area - paraboloid_area) / paraboloid_area;
    std::printf("paraboloid area at precision %g: relative error %.3g\n", per_face, error);
    EXPECT_LT(error, per_face);
}

TEST_F(FaceIntegration, VolumeSharesOfTheClosedBlockSumToTheSolid) {
    const double origin[3] = {0, 0, 0};
    const double shares[6] = {-1.0 / 9, 0, 0, 2.0 / 9, 0, 2.0 / 9};
    double volume = 0.0;
    std::array<double, 3> moment{};
    std::array<double, 9> tensor{};
    std::array<int32_t, 6> faces{};
    for (std::size_t k = 0; k < 6; ++k) {
        faces[k] = block_face(block_faces[k]);
        double v = 0.0, m[3], t[9];
        int32_t st = -1;
        vlvfac(&faces[k], origin, &per_face, &v, &st);
        EXPECT_EQ(st, 0);
        EXPECT_TRUE(near(v, shares[k], 1e-12)) << "face " << k;
        vlbfac(&faces[k], origin, &per_face, m, &st);
        EXPECT_EQ(st, 0);
        vivfac(&faces[k], origin, &per_face, t, &st);
        EXPECT_EQ(st, 0);
        volume += v;
        for (int i = 0; i < 3; ++i)
            moment[i] += m[i];
        for (int i = 0; i < 9; ++i)
            tensor[i] += t[i];
    }
    EXPECT_TRUE(near(volume, block_volume, 1e-12));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(moment[i], block_moment[i], 1e-12)) << i;
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(tensor[i], block_tensor[i], 1e-12)) << i;
    // About another point: the same volume, the moment and the tensor shifted.
    const std::array<double, 3> r{0.2, -0.3, 0.5};
    double shifted_volume = 0.0;
    std::array<double, 3> shifted_moment{};
    std::array<double, 9> shifted{};
    for (const int32_t f : faces) {
        double v = 0.0, m[3], t[9];
        int32_t st = -1;
        vlvfac(&f, r.data(), &per_face, &v, &st);
        vlbfac(&f, r.data(), &per_face, m, &st);
        vivfac(&f, r.data(), &per_face, t, &st);
        ASSERT_EQ(st, 0);
        shifted_volume += v;
        for (int i = 0; i < 3; ++i)
            shifted_moment[i] += m[i];
        for (int i = 0; i < 9; ++i)
            shifted[i] += t[i];
    }
    EXPECT_TRUE(near(shifted_volume, block_volume, 1e-12));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(shifted_moment[i], block_moment[i] - block_volume * r[i], 1e-12)) << i;
    const auto expected = shifted_tensor(block_tensor, block_volume, block_moment, r);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(shifted[i], expected[i], 1e-12)) << i;
}

TEST_F(FaceIntegration, RefusalsTakeEachDriversCode) {
    // A 1 x 3 patch, a bare equation as face, a face whose first boundary curve is 3D.
    const Patch thin{1, 3, {{1, 0, 1, 1}}};
    const int32_t thin_face = face(thin, {square(0, 1)});
    const int32_t not_a_face = equation_of(plane_patch);
    const int32_t plane3d = equation(3, {0, 0, 0, 1, 0, 0});
    const int32_t bad_curve_face = face(plane_patch, {square(0, 1)});
    // Point the first element's plane curve at a 3D equation.
    int32_t frontier = 0, one = 1;
    vlrfa3(&bad_curve_face, &one, &frontier);
    std::array<int32_t, 12> elements{};
    int32_t st = 0;
    vlrdom(&frontier, &(one = 4), elements.data(), &st);
    elements[2] = plane3d;
    int32_t four = 4, rewritten = 0;
    vlwdom(&four, elements.data(), &rewritten);
    const int32_t skew = 2, orientation = 1, count = 1;
    int32_t support = 0, unused = 0, ignored = 0;
    vlrfa1(&bad_curve_face, &unused, &ignored, &support);
    int32_t bad_curve = 0;
    vlwfac(&skew, &orientation, &support, &count, &rewritten, &bad_curve);
    struct Case {
        int32_t face;
        int32_t plain, surface; // vlafac and the volume drivers; vcdgf0 and vinrf0
    };
    const Case cases[] = {{0, 1, 2}, {not_a_face, 1, 2}, {thin_face, 2, 4}, {bad_curve, 500, 3}};
    const double r[3] = {0, 0, 0};
    for (const auto& c : cases) {
        double out[9];
        int32_t s = 0;
        vlafac(&c.face, &per_face, out, &s);
        EXPECT_EQ(s, c.plain) << c.face;
        vlvfac(&c.face, r, &per_face, out, &s);
        EXPECT_EQ(s, c.plain) << c.face;
        vivfac(&c.face, r, &per_face, out, &s);
        EXPECT_EQ(s, c.plain) << c.face;
        vcdgf0(&c.face, r, &per_face, out, &s);
        EXPECT_EQ(s, c.surface) << c.face;
        vinrf0(&c.face, r, &per_face, out, &s);
        EXPECT_EQ(s, c.surface) << c.face;
    }
}

} // namespace
} // namespace qrk::test
