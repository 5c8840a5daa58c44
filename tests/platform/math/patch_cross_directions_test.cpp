// First partial blocks of a patch and the Darboux cross direction of a curve on it: a plane
// patch with a closed-form frame, partials against the patch's own derivatives, degenerate and
// bad arguments.
#include "platform/math/patch_cross_directions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "closed_form_checks.h"
#include "platform/math/patch_blocks.h"

namespace qrk::test {
namespace {

constexpr int32_t room = 21;

// A packed block c(3, nu, nv) laid out in the (3, 21, 21) room, as the fill lays it.
std::vector<double> in_room(int32_t nu, int32_t nv, const std::vector<double>& packed) {
    std::vector<double> block(3 * room * room, 0.0);
    const int32_t three = 3;
    mfmca8(&three, &nu, &nv, &three, &room, &room, packed.data(), block.data());
    return block;
}

struct Partials {
    std::vector<double> su, sv;
};

Partials partials(int32_t nu, int32_t nv, const std::vector<double>& block) {
    Partials p{std::vector<double>(block.size(), 0.0), std::vector<double>(block.size(), 0.0)};
    const int32_t three = 3, along_u = 1, along_v = 2;
    int32_t status = -1;
    derivt(&three, &three, &room, &nu, &nv, block.data(), &along_u, p.su.data(), &status);
    EXPECT_EQ(status, 0);
    derivt(&three, &three, &room, &nu, &nv, block.data(), &along_v, p.sv.data(), &status);
    EXPECT_EQ(status, 0);
    return p;
}

TEST(PatchCrossDirections, PlanePatchGivesTheClosedFormFrame) {
    // S = (2u, 3v, 0) and the curve (t, 0.5): T = (1, 0, 0), N = (0, 0, 1), T x N = (0, -1, 0).
    const int32_t nu = 2, nv = 2, nc = 2;
    const std::vector<double> block = in_room(nu, nv, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0});
    const Partials p = partials(nu, nv, block);
    const double curve[4] = {0.0, 0.5, 1.0, 0.0};
    for (double t : {-0.4, 0.3, 1.7}) {
        double direction[3] = {9, 9, 9};
        int32_t status = -1;
        mdarbx(&nu, &nv, &room, block.data(), p.su.data(), p.sv.data(), &nc, curve, &t, direction,
               &status);
        ASSERT_EQ(status, 0);
        const double expected[3] = {0.0, -1.0, 0.0};
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(close_to(direction[r], expected[r], 1e-15)) << "t " << t << " " << r;
    }
    // Run the other way, the direction turns.
    const double back[4] = {1.0, 0.5, -1.0, 0.0};
    const double t = 0.25;
    double direction[3];
    int32_t status = -1;
    mdarbx(&nu, &nv, &room, block.data(), p.su.data(), p.sv.data(), &nc, back, &t, direction,
           &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(close_to(direction[1], 1.0, 1e-15));
}

TEST(PatchCrossDirections, PartialBlocksMatchThePatchsDerivativesInBothDirections) {
    // A patch with 3 x 4 coefficients of mixed sizes.
    const int32_t nu = 3, nv = 4;
    std::vector<double> packed(3 * nu * nv);
    for (std::size_t k = 0; k < packed.size(); ++k)
        packed[k] = std::sin(1.0 + 0.7 * static_cast<double>(k));
    std::vector<double> block = in_room(nu, nv, packed);
    block[3 * nu] = 42.0; // padding between rows, left alone
    Partials p = partials(nu, nv, block);
    EXPECT_EQ(p.su[3 * nu], 0.0);
    const int32_t three = 3;
    for (double u : {-0.5, 0.4, 1.3})
        for (double v : {0.2, 2.0}) {
            double su[3], sv[3], expect_u[3], expect_v[3];
            mpoca2(&three, &nu, &nv, p.su.data(), &three, &room, &room, &u, &v, su);
            mpoca2(&three, &nu, &nv, p.sv.data(), &three, &room, &room, &u, &v, sv);
            mdrpu1(&three, &nu, &room, &nv, block.data(), &u, &v, expect_u);
            mdrpv1(&three, &nu, &room, &nv, block.data(), &u, &v, expect_v);
            for (int r = 0; r < 3; ++r) {
                EXPECT_TRUE(close_to(su[r], expect_u[r], 1e-13));
                EXPECT_TRUE(close_to(sv[r], expect_v[r], 1e-13));
            }
        }
    // The top coefficients are zero; in place gives the same block.
    for (int j = 0; j < nv; ++j)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(p.su[r + 3 * (nu - 1) + 3 * room * j], 0.0);
    for (int i = 0; i < nu; ++i)
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(p.sv[r + 3 * i + 3 * room * (nv - 1)], 0.0);
    const int32_t along_v = 2;
    int32_t status = -1;
    derivt(&three, &three, &room, &nu, &nv, block.data(), &along_v, block.data(), &status);
    ASSERT_EQ(status, 0);
    for (int j = 0; j < nv; ++j)
        for (int k = 0; k < 3 * nu; ++k)
            EXPECT_EQ(block[k + 3 * room * j], p.sv[k + 3 * room * j]);
    EXPECT_EQ(block[3 * nu], 42.0);
}

TEST(PatchCrossDirections, DegenerateFramesAndBadArguments) {
    const int32_t nu = 2, nv = 2, nc = 2;
    const double t = 0.5;
    double direction[3] = {9, 9, 9};
    int32_t status = 0;
    // The patch S = (u, u, v) folded onto its u-lines: a curve along u has a tangent but no
    // normal; a constant curve has no tangent.
    {
        const std::vector<double> block = in_room(nu, nv, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0});
        const Partials p = partials(nu, nv, block);
        const std::vector<double> folded = in_room(nu, nv, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0});
        const Partials q = partials(nu, nv, folded);
        const double along[4] = {0.0, 0.5, 1.0, 0.0}, still[4] = {0.2, 0.5, 0.0, 0.0};
        mdarbx(&nu, &nv, &room, folded.data(), q.su.data(), q.sv.data(), &nc, along, &t, direction,
               &status);
        EXPECT_EQ(status, 2);
        mdarbx(&nu, &nv, &room, block.data(), p.su.data(), p.sv.data(), &nc, still, &t, direction,
               &status);
        EXPECT_EQ(status, 2);
        const int32_t none = 0, big = 22;
        const double nan = std::nan("");
        mdarbx(&nu, &nv, &room, block.data(), p.su.data(), p.sv.data(), &none, along, &t, direction,
               &status);
        EXPECT_EQ(status, 1);
        mdarbx(&big, &nv, &room, block.data(), p.su.data(), p.sv.data(), &nc, along, &t, direction,
               &status);
        EXPECT_EQ(status, 1);
        mdarbx(&nu, &nv, &room, block.data(), p.su.data(), p.sv.data(), &nc, along, &nan, direction,
               &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(direction[0], 9.0);
    }
    struct Case {
        int32_t d, ld, lu, nu, nv, direction;
    };
    const Case cases[] = {{0, 3, 21, 2, 2, 1}, {4, 3, 21, 2, 2, 1},  {3, 3, 1, 2, 2, 1},
                          {3, 3, 21, 0, 2, 1}, {3, 3, 21, 2, 22, 2}, {3, 3, 21, 2, 2, 3}};
    for (const Case& c : cases) {
        const std::vector<double> block(3 * room * room, 1.0);
        std::vector<double> out(block.size(), 5.0);
        derivt(&c.d, &c.ld, &c.lu, &c.nu, &c.nv, block.data(), &c.direction, out.data(), &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(out[0], 5.0);
    }
}

} // namespace
} // namespace qrk::test
