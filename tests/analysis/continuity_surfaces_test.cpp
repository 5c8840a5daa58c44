// Continuity of two composite grid surfaces at a point and along iso lines.
#include "analysis/continuity_surfaces.h"

#include "analysis/continuity_fixture.h"
#include "analysis/continuity_iso.h"

namespace qrk::test {
namespace {

// Compares two composite grid surfaces where they meet, first at a point with scakcp and scagcp,
// then along iso lines with scagki and scatkc, and walks the inner iso lines of one surface with
// ssucnt. The fixture builds the surfaces as power-basis patches, turns them into grid form with
// converted, and gathers the tolerances each routine expects in one block. Results come back as a
// small code (2, 1 or 0, and -1 when the surfaces are apart) beside a separate status, and the
// code is a continuity order only when the status is 0.
class SurfaceContinuity : public ContinuityTest {
  protected:
    // Surface 1 ends at u = 1 where surface 2 starts at u = 0: z = a1 u^2 / 2 on the first,
    // continued with the same slope and second derivative a2 on the second.
    std::pair<int32_t, int32_t> pair(double a1, double a2) {
        const int32_t s1 =
            converted(one_patch(3, 2, {0, 0, 0, 1, 0, 0, 0, 0, a1 / 2, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
        // At u = 0 this patch has the point (1, v, a1/2) and the U derivative (1, 0, a1), exactly
        // those of the first at u = 1. Only the second derivatives, a1 and a2, can differ.
        const int32_t s2 = converted(
            one_patch(3, 2, {1, 0, a1 / 2, 1, 0, a1, 0, 0, a2 / 2, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
        return {s1, s2};
    }
    // The parameters (u, v) on the first surface, then on the second: (1, 0.5) and (0, 0.5) are
    // the same point in space. In sides, -1 takes the first surface from below its end u = 1 and 1
    // takes the second from above its start u = 0.
    static constexpr std::array<double, 4> at{1.0, 0.5, 0.0, 0.5};
    static constexpr std::array<int32_t, 4> sides{-1, -1, 1, -1};
    std::pair<int32_t, int32_t> parametric(int32_t s1, int32_t s2,
                                           std::array<int32_t, 2> directions = {1, 1}) {
        // The routine reads its tolerances by position, so their order here matters. The geometric
        // block differs in its angle and has five entries.
        const std::vector<double> block{real("DDPARNUL"), real("KAEPSDIS"), angle("EPSANGK1"),
                                        angle("EPSANGK2")};
        int32_t code = 7, status = 7;
        // The outputs start at 7, a value that no test expects, so a result left unwritten would
        // show.
        scakcp(&s1, &s2, at.data(), sides.data(), directions.data(), block.data(), &code, &status);
        return {code, status};
    }
    std::pair<int32_t, int32_t> geometric(int32_t s1, int32_t s2) {
        const std::vector<double> block{real("DDPARNUL"), real("KAEPSDIS"), angle("EPSANGN1"),
                                        real("KAMAXLEN"), real("KPERCENT")};
        int32_t code = 7, status = 7;
        scagcp(&s1, &s2, at.data(), sides.data(), block.data(), &code, &status);
        return {code, status};
    }
};

TEST_F(SurfaceContinuity, SecondCrossDerivativesWithinTwoPercent) {
    // Second derivatives of 1.0 and 1.01 differ by about one percent and still count as equal,
    // giving 2. With 1.03 they do not, and the code drops to 1.
    auto [s1, s2] = pair(1.0, 1.01);
    EXPECT_EQ(parametric(s1, s2), std::make_pair(2, 0));
    std::tie(s1, s2) = pair(1.0, 1.03);
    EXPECT_EQ(parametric(s1, s2), std::make_pair(1, 0));
    // Direction 3 is refused with status 1; the code 0 beside it is not a measured continuity.
    EXPECT_EQ(parametric(s1, s2, {3, 1}), std::make_pair(0, 1));
}

TEST_F(SurfaceContinuity, PlanesAndATangentCylinder) {
    // Two planes in line: flat on both sides.
    auto [p1, p2] = pair(0.0, 0.0);
    EXPECT_EQ(geometric(p1, p2), std::make_pair(2, 0));
    // A plane continued by the parabolic cylinder z = u^2: the same normal, other curvatures.
    std::tie(p1, p2) = pair(0.0, 2.0);
    EXPECT_EQ(geometric(p1, p2), std::make_pair(1, 0));
    // Apart.
    const int32_t far = converted(one_patch(2, 2, {5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}));
    // The plane is at x = 1 and the far patch at x = 5 for the compared parameters, so not even
    // the points agree.
    EXPECT_EQ(geometric(p1, far).first, -1);
}

TEST_F(SurfaceContinuity, IsoLinesOfTwoSurfaces) {
    const auto [s1, s2] = pair(0.0, 0.0);
    std::array<double, 7> block{};
    // Asserted, since the iso line calls below depend on these seven tolerances.
    ASSERT_TRUE(analysis::read_iso_tolerances(block.data()));
    const std::array<int32_t, 2> directions{1, 1};
    const std::array<double, 2> constants{1.0, 0.0};
    const int32_t geometric_flag = 1;
    int32_t code = 7, status = 7;
    scagki(&s1, &s2, directions.data(), constants.data(), sides.data(), &geometric_flag,
           block.data(), &code, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, 2);
    // The far ends do not meet.
    const std::array<double, 2> other_ends{0.0, 1.0};
    scagki(&s1, &s2, directions.data(), other_ends.data(), sides.data(), &geometric_flag,
           block.data(), &code, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, -1);
}

TEST_F(SurfaceContinuity, IsoLinesOfDifferentSpanCountsAndInnerLines) {
    std::array<double, 7> block{};
    ASSERT_TRUE(analysis::read_iso_tolerances(block.data()));
    // The surfaces have three and four spans in V, the direction in which a U iso line runs. The
    // comparison reports this mismatch as status 3.
    const int32_t three = converted(grid(1, 3)), four = converted(grid(1, 4));
    const std::array<int32_t, 2> directions{1, 1};
    const std::array<double, 2> constants{1.0, 1.0};
    const int32_t same = 1, geometric_flag = 1;
    int32_t code = 7, status = 7;
    scatkc(&three, &four, directions.data(), constants.data(), &same, &geometric_flag, sides.data(),
           block.data(), &code, &status);
    EXPECT_EQ(status, 3);
    // The inner U iso lines of a 3 x 1 coplanar grid: both G2; the walk stops at a broken one.
    const int32_t flat = converted(grid(3, 1));
    std::array<double, 4> parameters{};
    std::array<int32_t, 2> codes{};
    // Three spans in U have four limits, of which two are inner lines, so codes needs two entries
    // against four parameters.
    const int32_t direction = 1, count = 4;
    int32_t worst = 0;
    ssucnt(&flat, &geometric_flag, &direction, &count, parameters.data(), &count, block.data(),
           codes.data(), &worst, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(worst, 2);
    EXPECT_EQ(codes, (std::array<int32_t, 2>{2, 2}));
    EXPECT_EQ(parameters, (std::array<double, 4>{0, 1, 2, 3}));
    // The step breaks an inner line, so the walk ends with status 4 and worst -1. The codes are
    // not checked here, as lines past the break may not have been visited.
    const int32_t stepped = converted(grid(3, 1, 1.0));
    ssucnt(&stepped, &geometric_flag, &direction, &count, parameters.data(), &count, block.data(),
           codes.data(), &worst, &status);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(worst, -1);
    const int32_t bad_direction = 3;
    ssucnt(&flat, &geometric_flag, &bad_direction, &count, parameters.data(), &count, block.data(),
           codes.data(), &worst, &status);
    EXPECT_EQ(status, 1);
    // With a refused direction, worst carries 30 instead of a continuity code, so the status has
    // to be read first.
    EXPECT_EQ(worst, 30);
}

} // namespace
} // namespace qrk::test
