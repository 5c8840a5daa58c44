// Grid topology on planar, folded, curved and closed grids built in code: faces, frontier
// element orders, shared and border edges, seams, the edge coding's final codes, refusals and the
// edge-use counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "topology_fixture.h"

namespace qrk::test {
namespace {

// Builds small grids of patches, runs the grid routine on them and reads the resulting envelope
// back: its faces, the ordered and signed sides of a face, and the final code of each edge. In the
// expected tallies 21 is a shared edge with a fold, 22 a shared edge without one and 23 a border
// edge. A tally can be checked by hand, since the patches' sides number twice the shared edges
// plus the border edges. One test calls the vgril steps singly, each feeding its tables to the
// next, and the refusal tests check statuses and that nothing was written.
class GridTopology : public TopologyTest {};

TEST_F(GridTopology, SinglePatchIsOneFaceOfFourBorderEdgesWhateverTheFlag) {
    const int32_t p = square(1, 1);
    // Read after the patch is made, so that the later look at record kinds covers just what the
    // grid call added.
    const int32_t before = pile::top();
    const auto b = grid(1, 1, {p}, -1);
    ASSERT_EQ(b.status, 0);
    const auto faces = constituents(b.envelope);
    ASSERT_EQ(faces.size(), 1u);
    int32_t skew = 0, orientation = 0, support = 0;
    vlrfa1(&faces[0], &skew, &orientation, &support);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(support, p);
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& e : elements(faces[0]))
        order.push_back({side_of(e.line), e.sign});
    // Sides 0 and 1 are u = 0 and u = 1, sides 2 and 3 are v = 0 and v = 1. The list is thus one
    // counter-clockwise turn from the v = 0 side, although the flag passed was -1.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {1, 1}, {3, -1}, {0, -1}}));
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{23, 4}}));
    // The 22 counted here is a record kind, unrelated to the edge code 22 of the tallies.
    const auto kinds = kinds_from(before);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 22), 0) << "no rebuild volume";
}

TEST_F(GridTopology, PlanarTwoByTwoInBothSenses) {
    struct Case {
        int32_t flag;
        std::vector<std::pair<int32_t, int32_t>> order;
    };
    // The order for -1 is the order for 1 read backwards with each sign flipped: the same frontier
    // walked the other way round.
    for (const Case& k : {Case{1, {{2, 1}, {1, 1}, {3, -1}, {0, -1}}},
                          Case{-1, {{0, 1}, {3, 1}, {1, -1}, {2, -1}}}}) {
        const auto b = grid(2, 2, {square(1, 1), square(2, 1), square(1, 2), square(2, 2)}, k.flag);
        ASSERT_EQ(b.status, 0);
        const auto faces = constituents(b.envelope);
        ASSERT_EQ(faces.size(), 4u);
        for (const int32_t face : faces) {
            int32_t skew = 0, orientation = 0, support = 0;
            vlrfa1(&face, &skew, &orientation, &support);
            EXPECT_EQ(skew, 2);
            EXPECT_EQ(orientation, k.flag);
            std::vector<std::pair<int32_t, int32_t>> order;
            for (const auto& e : elements(face))
                order.push_back({side_of(e.line), e.sign});
            EXPECT_EQ(order, k.order);
        }
        // Four patches have 16 sides: 4 inner edges used twice make 8, and the 8 outer sides are
        // used once.
        EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{22, 4}, {23, 8}}));
        int32_t border = -1, other = -1, st = -1;
        vglijo(&b.envelope, &border, &other, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(border, 8);
        // This counts uses, not edges: the 4 shared edges are each met from two faces.
        EXPECT_EQ(other, 8);
    }
}

TEST_F(GridTopology, FoldedGridCodesItsFoldsAngular) {
    const auto b = grid(2, 2, folded());
    ASSERT_EQ(b.status, 0);
    // The same 12 edges as in the flat grid; two of the four inner ones move from 22 to 21.
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{21, 2}, {22, 2}, {23, 8}}));
}

// The section of each tube leaves the seam along (1, 1) at u = 0 and comes back along (-1, 1) at u
// = 1. The surface therefore has a corner there, which is why the seam is expected as 21 and not
// 22.
TEST_F(GridTopology, ColumnOfTubesSharesEachSeam) {
    // (u - u^2, u - 3u^2 + 2u^3, j - 1 + v): both u sides are the line x = y = 0.
    std::vector<int32_t> patches;
    for (int32_t j = 1; j <= 3; ++j) {
        std::vector<double> c(3 * 4 * 2, 0.0);
        // Coefficients run with the coordinate k fastest, then the power of u, then the power of
        // v, so at(2, 0, 1) is the u^2 term of y.
        const auto at = [&](int i, int jv, int k) -> double& { return c[(jv * 4 + i) * 3 + k]; };
        at(1, 0, 0) = 1;
        at(2, 0, 0) = -1;
        at(1, 0, 1) = 1;
        at(2, 0, 1) = -3;
        at(3, 0, 1) = 2;
        at(0, 0, 2) = j - 1;
        at(0, 1, 2) = 1;
        patches.push_back(patch(4, 2, c));
    }
    const auto b = grid(1, 3, patches);
    ASSERT_EQ(b.status, 0);
    std::map<int32_t, int32_t> seam_codes;
    for (const int32_t face : constituents(b.envelope)) {
        const auto e = elements(face);
        const auto u0 =
            std::find_if(e.begin(), e.end(), [](auto& x) { return side_of(x.line) == 0; });
        const auto u1 =
            std::find_if(e.begin(), e.end(), [](auto& x) { return side_of(x.line) == 1; });
        // A seam is one edge met twice by the same face, once in each sense, hence the opposite
        // signs below.
        ASSERT_EQ(u0->edge, u1->edge);
        EXPECT_EQ(u0->sign, -1);
        EXPECT_EQ(u1->sign, 1);
        ++seam_codes[code(u0->edge)];
    }
    EXPECT_EQ(seam_codes, (std::map<int32_t, int32_t>{{21, 3}}));
    // Three tubes have 12 sides: 3 seams used twice, 2 rings between tubes used twice and 2 end
    // rings used once.
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{21, 3}, {22, 2}, {23, 2}}));
}

TEST_F(GridTopology, PolyhedralTorusClosesBothWaysWithEveryEdgeAngular) {
    const double big = 3.0, small = 1.0;
    const auto vertex = [&](int i, int j) -> Point {
        const double theta = std::numbers::pi / 2 * i, phi = std::numbers::pi / 2 * j;
        const double rho = big + small * std::cos(phi);
        return {rho * std::cos(theta), rho * std::sin(theta), small * std::sin(phi)};
    };
    std::vector<int32_t> patches;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            patches.push_back(
                bilinear(vertex(i, j), vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1)));
    // The corners at i = 4 are computed from an angle of 2 pi, whose sine is not exactly 0 in
    // floating point, so they miss those at i = 0 by about 1e-15. The tolerance must be above that
    // for the grid to close.
    const auto b = grid(4, 4, patches, 1, 1e-9);
    ASSERT_EQ(b.status, 0);
    // With no border left, the 64 sides of 16 patches pair up into 32 edges.
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{21, 32}}));
}

// The order of calls matters: vgril7 finds the closures that vgril3 needs, vgril2 fills the lines,
// element and index tables that vgril6 and vgril3 read, and vgril4 makes the envelope from the
// elements vgril3 has worked on.
TEST_F(GridTopology, TheStepsRunByHandBuildTheTorusBeforeItsCoding) {
    const auto vertex = [](int i, int j) -> Point {
        const double theta = std::numbers::pi / 2 * i, phi = std::numbers::pi / 2 * j;
        const double rho = 3.0 + std::cos(phi);
        return {rho * std::cos(theta), rho * std::sin(theta), std::sin(phi)};
    };
    std::vector<int32_t> patches;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            patches.push_back(
                bilinear(vertex(i, j), vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1)));
    const double tolerance = 1e-9;
    const int32_t n = 4, flag = -1;
    int32_t closed_u = 0, closed_v = 0, detail = -1, st = -1;
    vgril7(&tolerance, &n, &n, patches.data(), &closed_u, &closed_v, &detail, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(closed_u, 1);
    EXPECT_EQ(closed_v, 1);
    std::array<int32_t, 4> lines{};
    // Each patch has 12 words of elements, 3 for each of its four sides, and 2 words of index.
    std::vector<int32_t> elements(12 * 16), index(2 * 16), faces(16);
    vgril2(&flag, &n, &n, patches.data(), lines.data(), elements.data(), index.data(), &detail,
           &st);
    ASSERT_EQ(st, 0);
    // Clockwise: the u = 0 side first, every edge still unmade.
    const int32_t patch = 6, u0 = 1, u1 = 2;
    int32_t element = 0;
    vgril6(index.data(), elements.data(), lines.data(), &patch, &u0, &element, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(element, 1);
    // Patch 6 counted from 1 starts at word 12 * 5. The second word of an element is negative
    // while it holds a curve and not yet an edge.
    EXPECT_LT(elements[12 * 5 + 1], 0);
    // Side u = 0 of patch 7 holds patch 6's u = 1 curve; its u = 1 side is not a side to test.
    vgril6(index.data(), elements.data(), lines.data(), &patch, &u1, &element, &st);
    ASSERT_EQ(st, 0);
    // Flipping the sign gives back the curve's label; element counts from 1, hence the - 1.
    const int32_t curve = -elements[12 * 5 + 3 * (element - 1) + 1];
    double deviation = -1.0;
    int32_t match = 0;
    // patches counts from 0, so patches[6] is patch 7, the next one along u after patch 6.
    vgril8(&tolerance, &curve, &patches[6], &u0, &deviation, &match, &detail, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(match, 1);
    vgril8(&tolerance, &curve, &patches[6], &u1, &deviation, &match, &detail, &st);
    EXPECT_EQ(st, 1);
    vgril3(&tolerance, &n, &n, patches.data(), &closed_u, &closed_v, lines.data(), index.data(),
           elements.data(), &detail, &st);
    ASSERT_EQ(st, 0);
    int32_t envelope = 0;
    vgril4(&flag, &n, &n, patches.data(), elements.data(), faces.data(), &envelope, &detail, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(constituents(envelope), faces);
    // The same torus gives 32 edges of code 21 through the full routine; at this stage they all
    // still carry 22.
    EXPECT_EQ(code_counts(envelope), (std::map<int32_t, int32_t>{{22, 32}}));
}

TEST_F(GridTopology, SideDistanceEqualToTheToleranceCloses) {
    struct Case {
        double tolerance;
        std::map<int32_t, int32_t> counts;
        std::size_t edges;
    };
    // The strip is 0.5 wide, so its u sides are exactly 0.5 apart. At 0.5 they merge, leaving 2
    // seams and 3 edges along u, 5 in all. At 0.4999 the 4 u sides stay separate, which makes 7.
    for (const Case& k : {Case{0.5, {}, 5}, Case{0.4999, {{22, 1}, {23, 6}}, 7}}) {
        std::vector<int32_t> strip;
        for (int j = 1; j <= 2; ++j)
            strip.push_back(bilinear({0, 0, j - 1.0}, {0.5, 0, j - 1.0}, {0, 0, double(j)},
                                     {0.5, 0, double(j)}));
        const auto b = grid(1, 2, strip, 1, k.tolerance);
        ASSERT_EQ(b.status, 0);
        EXPECT_EQ(edge_codes(b.envelope).size(), k.edges) << k.tolerance;
        if (!k.counts.empty())
            EXPECT_EQ(code_counts(b.envelope), k.counts);
        else
            for (const int32_t face : constituents(b.envelope)) {
                const auto e = elements(face);
                // In the order for flag 1, elements 1 and 3 are the sides u = 1 and u = 0.
                EXPECT_EQ(e[1].edge, e[3].edge) << "u sides share one edge";
            }
    }
}

TEST_F(GridTopology, NeighboursApartKeepBorderEdges) {
    const double tol = 1e-3;
    // The second patch lies 0.002 above the first, twice the tolerance. That is no error: each
    // patch just keeps its own four border edges.
    const auto b = grid(2, 1,
                        {square(1, 1), bilinear({1, 0, 2 * tol}, {2, 0, 2 * tol}, {1, 1, 2 * tol},
                                                {2, 1, 2 * tol})},
                        1, tol);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{23, 8}}));
}

TEST_F(GridTopology, RefusesBadSizesAndFlagsWritingNothing) {
    const std::vector<int32_t> patches{square(1, 1), square(2, 1)};
    struct Case {
        int32_t nu, nv, flag;
    };
    // Each row has one bad value among good ones, so the refusal can only come from that value.
    for (const Case& k : {Case{0, 1, 1}, Case{1, 0, 1}, Case{2, 1, 0}, Case{2, 1, 2}}) {
        const int32_t before = pile::top();
        const auto b = grid(k.nu, k.nv, patches, k.flag);
        EXPECT_EQ(b.status, 1);
        EXPECT_EQ(b.detail, 0);
        EXPECT_EQ(pile::top(), before);
    }
}

TEST_F(GridTopology, RefusesAPatchOfMoreThanTwentyOneCoefficients) {
    // Written raw: 22 x 2 points, which the writers refuse.
    std::vector<unsigned char> data(8 + 22 * 2 * 3 * 8, 0);
    const int32_t nu = 22, nv = 2;
    std::memcpy(data.data(), &nu, 4);
    std::memcpy(data.data() + 4, &nv, 4);
    const auto n = static_cast<int32_t>(data.size());
    int32_t wide = 0, st = 0;
    vlwrec(&n, data.data(), &wide);
    const int32_t kind = pile::ECA;
    vwrtyp(&wide, &kind, &st);
    ASSERT_EQ(st, 0);
    // The detail of 1 is the place of the wide patch in the grid. Alone, the same patch gives
    // status 1 instead of 2.
    const auto b = grid(2, 1, {wide, square(2, 1)});
    EXPECT_EQ(b.status, 2);
    EXPECT_EQ(b.detail, 1);
    EXPECT_EQ(grid(1, 1, {wide}).status, 1);
}

TEST_F(GridTopology, EdgeUseCounterRefusesOtherKinds) {
    const auto b = grid(1, 1, {square(1, 1)});
    const int32_t face = constituents(b.envelope)[0];
    int32_t border = -1, other = -1, st = -1;
    vglijo(&b.envelope, &border, &other, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(border, 4);
    EXPECT_EQ(other, 0);
    // Neither a null label nor a face is accepted, although the face belongs to a valid envelope.
    for (const int32_t label : {0, face}) {
        vglijo(&label, &border, &other, &st);
        EXPECT_EQ(st, 1);
    }
}

TEST_F(GridTopology, DiagnosticRecordsAtANonZeroDebugLevel) {
    std::ostringstream lines;
    rt::redirect_unit(nfnimp(), &lines);
    int32_t level = 1;
    const int32_t option = 2;
    acinit(&option, &level);
    grid(2, 2, {square(1, 1), square(2, 1), square(1, 2), square(2, 2)});
    // The level and the unit are reset before the checks, as lines is local and must not stay
    // attached once the test ends.
    level = 0;
    acinit(&option, &level);
    rt::redirect_unit(nfnimp(), nullptr);
    const std::string text = lines.str();
    EXPECT_NE(text.find("MIGESD 58 2 2"), std::string::npos) << text;
    EXPECT_NE(text.find("MIGESD 59 0 0"), std::string::npos) << text;
    EXPECT_NE(text.find("MIGESD 60"), std::string::npos) << text;
}

} // namespace
} // namespace qrk::test
