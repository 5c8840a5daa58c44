// Mass properties of one face by level and method: closed forms on squares, triangles, tilted and
// reversed faces, volumes of closed shells about any point, and the statuses.
#include <array>
#include <cmath>
#include <vector>

#include "analysis/face_fixture.h"
#include "analysis/face_mass.h"

namespace qrk::test {
namespace {

// Checks the routines that return area or volume, moment and tensor of one face in a single call,
// chosen by level and method. The helpers surface and volume wrap scgsf0 and scgvf0 and return
// outputs and status together, with -99 marking what was not written. Planar faces are compared
// with closed forms by both methods, and the six faces of a cube are summed into a solid about two
// reference points. The last test pins down the status codes, including how the general entries
// and the single-method routines answer the same face differently.
class FaceMass : public FaceTest {
  protected:
    struct Surface {
        double area = -99;
        std::array<double, 3> moment{-99, -99, -99};
        // Starts as zeros, unlike the other members, so surface fills it with -99 before the call
        // to make an unwritten tensor visible.
        std::array<double, 9> tensor{};
        int32_t status = -99;
    };
    Surface surface(int32_t f, int32_t method, const std::array<double, 3>& r = {0, 0, 0},
                    int32_t level = 4) {
        Surface s;
        s.tensor.fill(-99);
        scgsf0(&level, &f, &method, r.data(), &s.area, s.moment.data(), s.tensor.data(), &s.status);
        return s;
    }
    // The result reuses Surface, so the area member carries the volume share. An unwritten tensor
    // stays zero here.
    Surface volume(int32_t f, int32_t method, const std::array<double, 3>& r, int32_t level = 4) {
        Surface s;
        scgvf0(&level, &f, &method, r.data(), &s.area, s.moment.data(), s.tensor.data(), &s.status);
        return s;
    }
};

TEST_F(FaceMass, SurfacePropertiesOfPlanarFacesByBothMethods) {
    const double c = std::cos(0.7), s = std::sin(0.7);
    // The unit square tilted about the x axis: (u, v c, v s); its tensor is the flat one rotated.
    const Patch tilted{2, 2, {{0, 1, 0, 1}, {1, 0, 1, c}, {2, 0, 1, s}}};
    // About the origin, with z = 0: the integral of y^2 is 1/3, minus that of xy is -1/4, and that
    // of x^2 + y^2 is 2/3.
    const std::array<double, 9> flat{1.0 / 3, -0.25, 0, -0.25, 1.0 / 3, 0, 0, 0, 2.0 / 3};
    std::array<double, 9> rotated{};
    const double rot[9] = {1, 0, 0, 0, c, -s, 0, s, c};
    // Computes R T R^T, the rule for a tensor under a rotation. The rotation keeps the origin
    // fixed, so no shift term is needed.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    rotated[3 * i + j] += rot[3 * i + k] * flat[3 * k + l] * rot[3 * j + l];
    const std::vector<Arc> triangle{segment({0, 0}, {1, 0}), segment({1, 0}, {0, 1}),
                                    segment({0, 1}, {0, 0})};
    struct Case {
        const char* name;
        int32_t face;
        double area;
        std::array<double, 3> moment;
        std::array<double, 9> tensor;
    };
    // For the triangle, the integral of x^2 is 1/12 and that of xy is 1/24, which gives 1/12 on
    // the first two diagonal entries, their sum 1/6 on the third and -1/24 off the diagonal.
    const Case cases[] = {
        {"unit square", block_face(plane_patch), 1, {0.5, 0.5, 0}, flat},
        {"triangle",
         face(plane_patch, {triangle}, 1, 1),
         0.5,
         {1.0 / 6, 1.0 / 6, 0},
         {1.0 / 12, -1.0 / 24, 0, -1.0 / 24, 1.0 / 12, 0, 0, 0, 1.0 / 6}},
        {"tilted square", block_face(tilted), 1, {0.5, 0.5 * c, 0.5 * s}, rotated},
    };
    for (const auto& k : cases)
        for (const int32_t method : {1, 2}) {
            SCOPED_TRACE(std::string(k.name) + ", method " + std::to_string(method));
            const auto r = surface(k.face, method);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(near(r.area, k.area, 1e-12));
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(near(r.moment[i], k.moment[i], 1e-12)) << i;
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(near(r.tensor[i], k.tensor[i], 1e-12)) << i;
        }
    // A reversed face: the integrated measures change sign with COD_ORIEN, the polygon's area
    // is its length either way.
    const int32_t reversed = face(plane_patch, {square(0, 1)}, -1, 1);
    const auto two = surface(reversed, 2);
    EXPECT_TRUE(near(two.area, -1, 1e-12));
    EXPECT_TRUE(near(two.moment[0], -0.5, 1e-12));
    EXPECT_TRUE(near(two.tensor[0], -1.0 / 3, 1e-12));
    EXPECT_TRUE(near(surface(reversed, 1).area, 1, 1e-12));
}

TEST_F(FaceMass, VolumesOfClosedShellsAboutAnyPoint) {
    std::vector<int32_t> cube;
    for (const auto& p : cube_faces)
        cube.push_back(block_face(p));
    const std::array<double, 3> centre{0.5, 0.5, 0.5};
    // The second point lies outside the cube, so shares of both signs must cancel. The face x = 1
    // gives (1 - 3) / 3 = -2/3 and x = 0 gives +1; together they make 1/3, as does each other
    // pair, for a total of 1.
    for (const auto& r : {std::array<double, 3>{0, 0, 0}, std::array<double, 3>{3, -2, 5}})
        for (const int32_t method : {1, 2}) {
            double v = 0.0;
            std::array<double, 3> m{};
            std::array<double, 9> t{};
            for (const int32_t f : cube) {
                const auto share = volume(f, method, r);
                // Statuses from -2 to 0 count as usable results. With r at the origin, three of
                // the faces lie in planes through r and their volume share is 0.
                ASSERT_GE(share.status, -2) << method;
                ASSERT_LE(share.status, 0) << method;
                v += share.area;
                for (int i = 0; i < 3; ++i)
                    m[i] += share.moment[i];
                for (int i = 0; i < 9; ++i)
                    t[i] += share.tensor[i];
            }
            SCOPED_TRACE("method " + std::to_string(method) + ", r = (" + std::to_string(r[0]) +
                         ", ...)");
            EXPECT_TRUE(near(v, 1.0, 1e-12));
            // With unit volume the moment is centre - r, for example (-2.5, 2.5, -4.5) about the
            // second point.
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(near(m[i], centre[i] - r[i], 1e-11)) << i;
            // The cube's tensor about its centre is 1/6 I, shifted to r.
            std::array<double, 3> g0{0.5, 0.5, 0.5};
            std::array<double, 9> about_origin{};
            const std::array<double, 3> minus_centre{-0.5, -0.5, -0.5};
            const std::array<double, 9> central{1.0 / 6, 0, 0, 0, 1.0 / 6, 0, 0, 0, 1.0 / 6};
            // shifted_tensor moves a tensor away from the origin of its own frame, so two steps
            // are needed. Taking the centre as origin, the first moment is 0 and the target is
            // -centre; this gives 1/6 + 1/2 = 2/3 on the diagonal and -1/4 off it. The second step
            // then uses the moment g0 about the true origin.
            about_origin = shifted_tensor(central, 1.0, {0, 0, 0}, minus_centre);
            const auto expected = shifted_tensor(about_origin, 1.0, g0, r);
            for (int i = 0; i < 9; ++i)
                EXPECT_TRUE(near(t[i], expected[i], 1e-10)) << i;
        }
}

TEST_F(FaceMass, Statuses) {
    const int32_t square_face = block_face(plane_patch);
    const int32_t paraboloid = block_face(block_faces[0]);
    // COD_GAUCH 1 but one edge on a three-coefficient curve.
    std::vector<Arc> curved = square(0, 1);
    // The third coefficient is zero, so the edge is still the straight segment from (0, 0, 0) to
    // (1, 0, 0). The refusal comes from the number of coefficients and not from the shape.
    curved[0].space = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    const int32_t curved_face = face(plane_patch, {curved}, 1, 1);
    const std::array<double, 3> r{0, 0, 0};
    // Serves the routines that take no method argument; the outputs are dropped and the status
    // alone is returned.
    auto status = [&](auto routine, int32_t level, int32_t f) {
        double a = 0, m[3], t[9];
        int32_t st = -99;
        routine(&level, &f, r.data(), &a, m, t, &st);
        return st;
    };
    EXPECT_EQ(surface(square_face, 1, r, 5).status, 2);
    EXPECT_EQ(surface(square_face, 3).status, 2);
    EXPECT_EQ(volume(square_face, 1, r, 1).status, 2);
    EXPECT_EQ(status(scgsf2, 1, square_face), 2);
    EXPECT_EQ(status(scgvf2, 5, square_face), 2);
    // A bad level is 4 in the method 1 routines, where 2 already stands for the paraboloid; the
    // other entries use 2 for a bad level.
    EXPECT_EQ(status(scgsf1, 1, square_face), 4);
    EXPECT_EQ(status(scgvf1, 1, square_face), 4);
    EXPECT_EQ(status(scgsf1, 4, paraboloid), 2);
    // scgsf0 by method 1 answers 1 for the paraboloid and for the curved edge, which scgsf1 tells
    // apart as 2 and 3.
    EXPECT_EQ(surface(paraboloid, 1).status, 1);
    EXPECT_EQ(status(scgsf1, 4, curved_face), 3);
    EXPECT_EQ(status(scgvf1, 4, curved_face), 3);
    EXPECT_EQ(surface(curved_face, 1).status, 1);
    // Null arguments the level needs: each routine's refusal of a bad level, nothing written.
    using Routine = void (*)(const int32_t*, const int32_t*, const int32_t*, const double*, double*,
                             double*, double*, int32_t*);
    // Level 3 already needs the moment, while a null tensor is tried at level 4, which needs it.
    // The -99 checks come after the whole series, so they cover every refused call.
    for (const Routine routine : {scgsf0, scgvf0})
        for (const int32_t method : {1, 2}) {
            const int32_t three = 3, four = 4;
            double a = -99, m[3] = {-99, -99, -99}, t[9];
            int32_t st = -99;
            routine(&three, &square_face, &method, nullptr, &a, m, t, &st);
            EXPECT_EQ(st, 2) << method;
            routine(&three, &square_face, &method, r.data(), nullptr, m, t, &st);
            EXPECT_EQ(st, 2) << method;
            routine(&three, &square_face, &method, r.data(), &a, nullptr, t, &st);
            EXPECT_EQ(st, 2) << method;
            routine(&four, &square_face, &method, r.data(), &a, m, nullptr, &st);
            EXPECT_EQ(st, 2) << method;
            routine(&three, &square_face, nullptr, r.data(), &a, m, t, &st);
            EXPECT_EQ(st, 2) << method;
            EXPECT_EQ(a, -99);
            EXPECT_EQ(m[0], -99);
        }
    int32_t st = -99;
    double a = -99, m[3], t[9];
    const int32_t level = 2;
    // A null level gets the same code as a bad one: 4 from scgsf1. scgvf2 needs the reference
    // point already at level 2.
    scgsf1(nullptr, &square_face, r.data(), &a, m, t, &st);
    EXPECT_EQ(st, 4);
    scgvf2(&level, &square_face, nullptr, &a, m, t, &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(a, -99);
    // A null-area face (u, 0, 0): -2, and by method 2 no moment.
    const Patch line{2, 2, {{0, 1, 0, 1}}};
    const int32_t null_face = block_face(line);
    const auto two = surface(null_face, 2);
    EXPECT_EQ(two.status, -2);
    EXPECT_EQ(two.moment[0], -99);
    EXPECT_EQ(two.tensor[0], -99);
    EXPECT_EQ(surface(null_face, 1).status, -2);
    // Every routine reports its status, 0 included.
    db::clear_message_trace();
    surface(square_face, 2);
    bool reported = false;
    for (const auto& m : db::message_trace())
        reported = reported || (m.name == "SCGSF0" && m.status == 0);
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace qrk::test
