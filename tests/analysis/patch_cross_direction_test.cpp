// The cross direction of a single-curve side (its image on a patch, through mdarbx) against the
// Darboux frame of the composite side made of the same curve (sstrca): the same vector.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/curve_frames.h"
#include "frames_fixture.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/patch_cross_directions.h"

namespace qrk::test {
namespace {

using Poly = std::vector<double>;

Poly multiply(const Poly& a, const Poly& b) {
    Poly c(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

TEST_F(FramesTest, ImageCrossDirectionIsTheDarbouxThirdVector) {
    // A bicubic patch c(3, 4, 4) away from any symmetry, and the plane curve
    // (0.2 + 0.5 t + 0.1 t^2, 0.7 - 0.4 t - 0.1 t^2) on it.
    constexpr int32_t nu = 4, nv = 4, room = 21, nc = 3;
    std::vector<double> packed(3 * nu * nv, 0.0);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            packed[0 + 3 * (i + nu * j)] = (i == 1 && j == 0) ? 1.0 : 0.1 * (i - j) / (1 + i + j);
            packed[1 + 3 * (i + nu * j)] = (i == 0 && j == 1) ? 1.0 : 0.05 * (i + 2 * j) / (2 + i);
            packed[2 + 3 * (i + nu * j)] = 0.3 * (i * j % 3) - 0.1 * i + 0.2 * j * j / 9.0;
        }
    const Poly u = {0.2, 0.5, 0.1}, v = {0.7, -0.4, -0.1};
    // The side's 3D curve, S(u(t), v(t)) of degree 12, composed exactly.
    std::vector<double> space(3 * 21, 0.0);
    Poly u_power = {1.0};
    for (int i = 0; i < nu; ++i) {
        Poly v_power = {1.0};
        for (int j = 0; j < nv; ++j) {
            const Poly term = multiply(u_power, v_power);
            for (std::size_t k = 0; k < term.size(); ++k)
                for (int r = 0; r < 3; ++r)
                    space[r + 3 * k] += packed[r + 3 * (i + nu * j)] * term[k];
            v_power = multiply(v_power, v);
        }
        u_power = multiply(u_power, u);
    }
    const std::vector<double> plane = {u[0], v[0], u[1], v[1], u[2], v[2]};
    const int32_t car = patch(3, nu, nv, packed);
    const int32_t crb = curve(3, space, 0.0, 1.0);
    give_image(crb, plane, car);
    const int32_t scr = composite({0.0, 1.0}, {crb});

    std::vector<double> block(3 * room * room, 0.0), su(block.size()), sv(block.size());
    const int32_t three = 3, along_u = 1, along_v = 2;
    mfmca8(&three, &nu, &nv, &three, &room, &room, packed.data(), block.data());
    int32_t status = -1;
    derivt(&three, &three, &room, &nu, &nv, block.data(), &along_u, su.data(), &status);
    ASSERT_EQ(status, 0);
    derivt(&three, &three, &room, &nu, &nv, block.data(), &along_v, sv.data(), &status);
    ASSERT_EQ(status, 0);
    for (double t : {0.0, 0.35, 0.8, 1.0}) {
        double direction[3], point[3], frame[9];
        mdarbx(&nu, &nv, &room, block.data(), su.data(), sv.data(), &nc, plane.data(), &t,
               direction, &status);
        ASSERT_EQ(status, 0);
        const double tol = 1e-9;
        sstrca(&scr, &t, &tol, point, frame, &status);
        ASSERT_EQ(status, 0);
        expect_vector(direction, {frame[6], frame[7], frame[8]}, 1e-12, "T x N");
    }
}

} // namespace
} // namespace qrk::test
