// FOG topology on fixture F: what the creators wrote read back, indices outside, refusals.
#include "platform/database/fog_fixture.h"
#include "platform/database/topology.h"

namespace qrk::db::test {
namespace {

using FogTopology = Database;

// Each test builds its own fixture, and the first walks down from shell to face, boundary and edge
// by rank, comparing the labels met with those the fixture kept. Readers write through pointers
// and leave their status on the object queried, so that status is cleared with wdwerrc before the
// same object is probed again. Creators return an error object carrying the code instead.
TEST_F(FogTopology, ReadersReadBackFixtureF) {
    const FixtureF f = fixture_f();
    int32_t n = 0;
    wdrnfshg(&f.shell, &n);
    EXPECT_EQ(n, 1);
    wdrnbfog(&f.face, &n);
    EXPECT_EQ(n, 1);
    const int32_t one = 1;
    wdrnebng(&f.face, &one, &n);
    EXPECT_EQ(n, 4);
    for (int32_t j = 1; j <= 4; ++j) {
        int32_t edge = 0, curve = 0, orientation = 0;
        wdr1ebng(&f.face, &one, &j, &edge, &curve, &orientation);
        // Ranks start at 1, the fixture's arrays at 0.
        const auto k = static_cast<std::size_t>(j - 1);
        EXPECT_EQ(edge, f.edges[k]);
        EXPECT_EQ(curve, f.curves2d[k]);
        // The curves of v = 3 and u = 0 run from low to high, so they are taken backwards to close
        // the loop begun along v = 0 and u = 2.
        EXPECT_EQ(orientation, j <= 2 ? W_CST_SAME : W_CST_REVERS);
        int32_t curve3d = 0, code = 0;
        // The 2D image came from the boundary, but the 3D curve is reached through the edge just
        // read.
        wdrspeog(&edge, &curve3d, &code);
        EXPECT_EQ(curve3d, f.curves3d[k]);
        EXPECT_EQ(code, W_CST_FREE);
    }
    int32_t support = 0, orientation = 0;
    wdrspfog(&f.face, &support, &orientation);
    EXPECT_EQ(support, f.support);
    EXPECT_EQ(orientation, W_CST_SAME);
    int32_t boundary = 0, face = 0;
    wdrbng(&f.face, &one, &boundary);
    EXPECT_EQ(boundary, f.boundary);
    wdr1fshg(&f.shell, &one, &face);
    EXPECT_EQ(face, f.face);
    EXPECT_EQ(wnattr(f.face, W_PTR_HERDAT), f.shell);
    EXPECT_EQ(wnattr(f.face, W_PTR_RELDAT), f.support);
    // A second shell on the face leaves it in the first.
    const int32_t second = wdlshg(&one, &f.face);
    ASSERT_EQ(wdntypc(second), KTCSHG);
    EXPECT_EQ(wnattr(f.face, W_PTR_HERDAT), f.shell);
    for (const int32_t label : {f.shell, second, f.face, f.boundary, f.edges[2], f.oriented[2]})
        EXPECT_EQ(wdnerrc(label), 0) << label;
}

TEST_F(FogTopology, IndicesOutsideLeaveOutputsAndStatus2) {
    const FixtureF f = fixture_f();
    const int32_t one = 1;
    // With one face and one boundary, 0 and 2 lie just outside either end of the valid ranks.
    for (const int32_t k : {0, 2}) {
        int32_t face = -5, boundary = -5, n = -5;
        wdr1fshg(&f.shell, &k, &face);
        EXPECT_EQ(face, -5);
        EXPECT_EQ(wdnerrc(f.shell), 2);
        // The status stays until reset; left in place, it would let the next pass succeed without
        // a new refusal.
        wdwerrc(f.shell, 0);
        wdrbng(&f.face, &k, &boundary);
        wdrnebng(&f.face, &k, &n);
        EXPECT_EQ(boundary, -5);
        EXPECT_EQ(n, -5);
        // Two reads share this status, so the -5 values above are what check each of them
        // separately.
        EXPECT_EQ(wdnerrc(f.face), 2);
        wdwerrc(f.face, 0);
    }
    for (const int32_t j : {0, 5}) {
        int32_t edge = -5, curve = -5, orientation = -5;
        wdr1ebng(&f.face, &one, &j, &edge, &curve, &orientation);
        EXPECT_EQ(edge, -5);
        EXPECT_EQ(curve, -5);
        EXPECT_EQ(orientation, -5);
        EXPECT_EQ(wdnerrc(f.face), 2);
        wdwerrc(f.face, 0);
    }
    int32_t support = -5, orientation = -5;
    // A wrong type is reported as 101 on the edge itself, apart from the 2 of a bad rank, and the
    // output is again untouched.
    wdrspfog(&f.edges[0], &support, &orientation);
    EXPECT_EQ(wdnerrc(f.edges[0]), 101);
    EXPECT_EQ(support, -5);
}

TEST_F(FogTopology, Refusals) {
    const FixtureF f = fixture_f();
    const int32_t one = 1, same = W_CST_SAME;
    const int32_t code_1004 = W_CST_CLOSED, free = W_CST_FREE, orientation_1012 = W_CST_CANONI;
    int32_t classical_boundary = 0, classical_face = 0;
    wdobnd(&classical_boundary);
    wdofac(&classical_face);
    // The creators run while the table is initialised. Each expected code is 100 plus the position
    // of the refused argument: a G edge as second argument of wdlbng gives 102.
    const struct {
        const char* what;
        int32_t label;
        int32_t code;
    } cases[] = {
        {"wdleog code 1004", wdleog(&code_1004, &f.curves3d[0]), 101},
        {"wdleog 2D curve", wdleog(&free, &f.curves2d[0]), 102},
        {"wdloeg 1012", wdloeg(&f.edges[0], &f.curves2d[0], &orientation_1012), 103},
        {"wdloeg 3D curve", wdloeg(&f.edges[0], &f.curves3d[0], &same), 102},
        {"wdlbng G edge", wdlbng(&one, &f.edges[0]), 102},
        {"wdlfog classical boundary", wdlfog(&f.support, &one, &classical_boundary, &same), 103},
        {"wdlshg classical face", wdlshg(&one, &classical_face), 102},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wdntypc(c.label), KTDERR) << c.what;
        EXPECT_EQ(wdnerrc(c.label), c.code) << c.what;
    }
    // A face of no boundary stays allowed.
    const int32_t none = 0;
    // With a count of zero the null boundary pointer is accepted.
    EXPECT_EQ(wdntypc(wdlfog(&f.support, &none, nullptr, &same)), KTCFOG);
}

} // namespace
} // namespace qrk::db::test
