// Boundary integration of faces: areas of trimmed planar faces with gaps, holes and a single
// closed arc, a curved patch against its closed form, the volume shares of a closed block, and
// the refusals.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/face_fixture.h"
#include "analysis/face_integration.h"
#include "analysis/face_mass.h"

namespace qrk::test {
namespace {

// Builds local faces from patch equations and boundary loops, integrates them with the area,
// moment, tensor and volume drivers, and compares the results with closed forms. A face whose loop
// reaches negative parameters is also compared with a twin, the same surface reparametrised so
// that its loop is the unit square. Equations, edges and frontiers have to be written before the
// face that refers to them, which the fixture's helpers take care of except where a test assembles
// a damaged face by hand. Drivers report through their last argument, and presetting it to -1
// shows up a status that was never written.
constexpr double per_face = 1e-5; // the precision the per-face entries use

class FaceIntegration : public FaceTest {};

TEST_F(FaceIntegration, AreasOfTrimmedPlanarFaces) {
    // Sides shortened by 0.01 at each end: the gaps are bridged across the corners.
    std::vector<Arc> shortened;
    const std::array<std::array<double, 2>, 4> c{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    // Each side runs from 1% to 99% of its length, so neighbouring sides stop 0.01 short of their
    // shared corner. Joining the loose ends by a straight line cuts off a right triangle with legs
    // 0.01 and area 0.00005; four of them leave 1 - 0.0002 = 0.9998.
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
    // Areas are signed by loop direction and orientation together. The hole removes 0.5 x 0.5 and
    // leaves 0.75. For the single arc, with s = t - t^2, the integral of (u - 1/2) dv over [0, 1]
    // is that of s - 6 s^2, or 1/6 - 1/5 = -1/30, so sense -1 turns it into +1/30.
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
    // The square gives 0.5 in x and y and the hole takes away 0.25 x 0.5 = 0.125, leaving 0.375.
    // Presetting 9 means the zero expected in z has to be written by the driver.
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
    // The normal is (-u, -v, 1), of length sqrt(1 + u^2 + v^2). That is not a polynomial, so the
    // result is held to the requested relative precision and not to the 1e-12 used for polynomial
    // integrands.
    const double error = std::abs(area - paraboloid_area) / paraboloid_area;
    std::printf("paraboloid area at precision %g: relative error %.3g\n", per_face, error);
    EXPECT_LT(error, per_face);
}

TEST_F(FaceIntegration, VolumeSharesOfTheClosedBlockSumToTheSolid) {
    const double origin[3] = {0, 0, 0};
    // A share is a third of the integral of S . n. On the top, S . n = -(u^2 + v^2) / 2 integrates
    // to -1/3, giving -1/9; on x = 1 it is (1 + u^2) / 2, integral 2/3, giving 2/9. The faces in
    // the coordinate planes contain the origin and give 0. The sum is 3/9 = 1/3.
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
    // Single shares change with the reference point; the sum over the closed shell gives a volume
    // that does not.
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
    // The moment about r is g - V r: in x, 5/24 - 0.2/3, about 0.1417.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(shifted_moment[i], block_moment[i] - block_volume * r[i], 1e-12)) << i;
    const auto expected = shifted_tensor(block_tensor, block_volume, block_moment, r);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(shifted[i], expected[i], 1e-12)) << i;
}

// The rectangle [u0, u1] x [v0, v1] counter-clockwise.
std::vector<Arc> rectangle(double u0, double u1, double v0, double v1) {
    return {segment({u0, v0}, {u1, v0}), segment({u1, v0}, {u1, v1}), segment({u1, v1}, {u0, v1}),
            segment({u0, v1}, {u0, v0})};
}

// All six measures of a face: area, moment, tensor, volume, moment, tensor, 27 values.
std::vector<double> measures(int32_t face, const double* r) {
    // Layout: area at 0, its moment at 1 to 3 and tensor at 4 to 12, then volume at 13, its moment
    // at 14 to 16 and tensor at 17 to 25. Each driver has its own status slot, so a failure names
    // the driver.
    std::vector<double> out(27, 0.0);
    int32_t st[6] = {-1, -1, -1, -1, -1, -1};
    vlafac(&face, &per_face, &out[0], &st[0]);
    vcdgf0(&face, r, &per_face, &out[1], &st[1]);
    vinrf0(&face, r, &per_face, &out[4], &st[2]);
    vlvfac(&face, r, &per_face, &out[13], &st[3]);
    vlbfac(&face, r, &per_face, &out[14], &st[4]);
    vivfac(&face, r, &per_face, &out[17], &st[5]);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(st[k], 0) << "driver " << k;
    return out;
}

TEST_F(FaceIntegration, LoopsReachingNegativeParametersGiveTheWholeFace) {
    // Each face's loop leaves [0, 1]^2 below 0; its twin is the same surface reparametrised so
    // that the loop is the unit square, which every measure must match.
    const Patch plane = plane_patch;
    // A twin substitutes the affine map from the unit square to the loop's rectangle, here u ->
    // -0.5 + 1.5 u. Its constant term is the low end and its linear term the width.
    const Patch stretched{2, 2, {{0, 0, 0, -0.5}, {0, 1, 0, 1.5}, {1, 0, 1, 1.0}}};
    const Patch shifted{2, 2, {{0, 0, 0, -0.5}, {0, 1, 0, 1}, {1, 0, 0, -0.5}, {1, 0, 1, 1}}};
    // z = 0.3 u + 0.4 v.
    const Patch tilted{2, 2, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 1, 0, 0.3}, {2, 0, 1, 0.4}}};
    // The height follows the same substitution: 0.3 (-0.5 + 1.5 u) + 0.4 v = -0.15 + 0.45 u + 0.4
    // v. Changing the loop or the slope means changing these coefficients too.
    const Patch tilted_twin{2,
                            2,
                            {{0, 0, 0, -0.5},
                             {0, 1, 0, 1.5},
                             {1, 0, 1, 1},
                             {2, 0, 0, -0.15},
                             {2, 1, 0, 0.45},
                             {2, 0, 1, 0.4}}};
    // z = (u^2 + v^2) / 2.
    const Patch bowl{3, 3, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 2, 0, 0.5}, {2, 0, 2, 0.5}}};
    // Expanding ((u - 0.5)^2 + (v - 0.5)^2) / 2 gives the constant 0.25, the linear terms -0.5 and
    // the squares 0.5.
    const Patch bowl_twin{3,
                          3,
                          {{0, 0, 0, -0.5},
                           {0, 1, 0, 1},
                           {1, 0, 0, -0.5},
                           {1, 0, 1, 1},
                           {2, 0, 0, 0.25},
                           {2, 1, 0, -0.5},
                           {2, 0, 1, -0.5},
                           {2, 2, 0, 0.5},
                           {2, 0, 2, 0.5}}};
    // Area factor of the tilted plane: sqrt(1 + 0.3^2 + 0.4^2). Its z moment is 0.3 x 0.375 + 0.4
    // x 0.75 = 0.4125 times this factor.
    const double sqrt125 = std::sqrt(1.25);
    struct Case {
        const char* name;
        // The patches are held by reference, so the locals above must outlive the case table.
        const Patch& patch;
        std::vector<Arc> loop;
        const Patch& twin;
        double area;                  // NaN: no closed form used
        std::array<double, 3> moment; // about the origin
    };
    const double none = std::nan("");
    const Case cases[] = {
        {"plane on [-0.5, 1] x [0, 1]",
         plane,
         rectangle(-0.5, 1, 0, 1),
         stretched,
         1.5,
         {0.375, 0.75, 0}},
        {"plane on [-0.5, 0.5]^2", plane, square(-0.5, 0.5), shifted, 1.0, {0, 0, 0}},
        {"tilted on [-0.5, 1] x [0, 1]",
         tilted,
         rectangle(-0.5, 1, 0, 1),
         tilted_twin,
         1.5 * sqrt125,
         {0.375 * sqrt125, 0.75 * sqrt125, 0.4125 * sqrt125}},
        {"paraboloid on [-0.5, 0.5]^2", bowl, square(-0.5, 0.5), bowl_twin, none, {0, 0, 0}},
    };
    // The z of -1 matters for the flat faces: about a point in their own plane the volume measures
    // vanish and would compare 0 with 0. From z = -1 the height is 1 and the share is a third of
    // the area.
    const double origin[3] = {0, 0, 0}, r[3] = {0.2, -0.3, -1.0};
    for (const auto& c : cases) {
        const int32_t f = face(c.patch, {c.loop});
        const int32_t twin = face(c.twin, {square(0, 1)});
        // A NaN area skips both closed forms, so the zero moment listed for the paraboloid is not
        // compared; that face is checked against its twin alone.
        if (!std::isnan(c.area)) {
            double area = 0.0, moment[3];
            int32_t st = -1, st_moment = -1;
            vlafac(&f, &per_face, &area, &st);
            vcdgf0(&f, origin, &per_face, moment, &st_moment);
            EXPECT_EQ(st, 0) << c.name;
            EXPECT_EQ(st_moment, 0) << c.name;
            EXPECT_TRUE(near(area, c.area, 1e-12)) << c.name;
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(near(moment[k], c.moment[k], 1e-12)) << c.name << " " << k;
        }
        const auto got = measures(f, r), want = measures(twin, r);
        // The tolerance follows the largest expected value, since some of the measures are zero
        // and offer no scale of their own.
        double scale = 0.0;
        for (double w : want)
            scale = std::max(scale, std::abs(w));
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(near(got[k], want[k], 1e-9 * scale)) << c.name << " value " << k;
        // The per-face entry integrates the same way.
        const int32_t level = 4, method = 2;
        double area = 0.0, moment[3], tensor[9];
        int32_t st = -1;
        // Level 4 asks for area, moment and tensor, so storage for all three is passed.
        scgsf0(&level, &f, &method, r, &area, moment, tensor, &st);
        EXPECT_EQ(st, 0) << c.name;
        EXPECT_TRUE(near(area, want[0], 1e-9 * scale)) << c.name;
    }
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
    // The variable is reused as the element count. An element takes three integers, sense, edge
    // and plane curve, hence 12 for four sides, and index 2 is the first element's plane curve.
    vlrdom(&frontier, &(one = 4), elements.data(), &st);
    elements[2] = plane3d;
    int32_t four = 4, rewritten = 0;
    vlwdom(&four, elements.data(), &rewritten);
    const int32_t skew = 2, orientation = 1, count = 1;
    int32_t support = 0, unused = 0, ignored = 0;
    // The support is read back from the good face, so the rebuilt one differs from it in the
    // frontier alone.
    vlrfa1(&bad_curve_face, &unused, &ignored, &support);
    int32_t bad_curve = 0;
    vlwfac(&skew, &orientation, &support, &count, &rewritten, &bad_curve);
    struct Case {
        int32_t face;
        int32_t plain, surface; // vlafac and the volume drivers; vcdgf0 and vinrf0
    };
    // The same number means different things in the two groups: 2 is the thin patch for vlafac and
    // the volume drivers, but a label that is no face for vcdgf0 and vinrf0. Codes can therefore
    // not be compared across drivers.
    const Case cases[] = {{0, 1, 2}, {not_a_face, 1, 2}, {thin_face, 2, 4}, {bad_curve, 500, 3}};
    const double r[3] = {0, 0, 0};
    for (const auto& c : cases) {
        // Nine values fit the largest result, a tensor; the area and volume drivers use the first
        // slot.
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
