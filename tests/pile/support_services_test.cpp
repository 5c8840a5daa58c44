// The span searches and point and curve mappings the support-image services are built on.
#include <gtest/gtest.h>

#include <vector>

#include "conversion_fixture.h"
#include "pile/support_images.h"

namespace {

using namespace qrk::db;
using namespace qrk::pile;
using namespace qrk::test;

constexpr double tol = 1e-12;

TEST(BisectBreaks, SpansNearnessAndStatus) {
    const std::vector<double> breaks{0.0, 1.0, 3.0};
    struct Case {
        int32_t n;
        double x;
        int32_t span, nearness, status;
    };
    // An interior break falls in the span that ends there.
    const Case cases[] = {{3, 1.0, 1, 2, 0}, {3, 2.0, 2, 0, 0},  {3, 0.0, 1, 1, 0},
                          {3, 3.0, 2, 2, 0}, {3, -0.5, 0, 0, 2}, {3, 3.5, 0, 0, 2},
                          {1, 0.0, 0, 0, 1}};
    for (const Case& c : cases) {
        int32_t span = -1, nearness = -1, status = -1;
        BisectBreaks(c.n, c.x, breaks.data(), 1e-6, &span, &nearness, &status);
        EXPECT_EQ(span, c.span) << "x " << c.x;
        EXPECT_EQ(nearness, c.nearness) << "x " << c.x;
        EXPECT_EQ(status, c.status) << "x " << c.x;
    }
}

class SupportServices : public ConversionTest {
  protected:
    // As in the service tests: ranges [0, 2] and reversed [5, 6] over the breaks 0, 1, 3, and a
    // 2 x 2 aggregate patch over U breaks 0, 1, 2 and V breaks 0, 10, 20 of [0, 1]^2 patches.
    void SetUp() override {
        ConversionTest::SetUp();
        first = db_segment({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
        second = db_segment({1, 0, 0}, {1, 2, 0}, 5.0, 6.0, W_CST_REVERS);
        curve = db_aggregate_curve({first, second}, {0.0, 1.0, 3.0});
        patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 10, 20});
        cells = db_labels(patch);
    }
    int32_t first = 0, second = 0, curve = 0, patch = 0;
    std::vector<int32_t> cells;
};

TEST_F(SupportServices, FindParameterSpan) {
    const int32_t list = db_floats({0.0, 1.0, 3.0});
    struct Case {
        double x, d;
        int32_t span;
    };
    // The offset moves a break into the span after (d > 0) or before (d < 0); values beyond the
    // ends clamp to the end spans.
    const Case cases[] = {{1.0, 0.0, 1},   {1.0, 1e-9, 2}, {1.0, -1e-9, 1}, {2.0, 0.0, 2},
                          {0.0, -1e-9, 1}, {3.0, 1e-9, 2}, {-5.0, 0.0, 1},  {5.0, 0.0, 2}};
    for (const Case& c : cases) {
        int32_t span = -1;
        EXPECT_TRUE(FindParameterSpan(list, c.x, c.d, &span)) << "x " << c.x << " d " << c.d;
        EXPECT_EQ(span, c.span) << "x " << c.x << " d " << c.d;
    }
    int32_t span = -1;
    EXPECT_FALSE(FindParameterSpan(db_floats({1.0}), 1.0, 0.0, &span));
    EXPECT_EQ(ErrorHandling::CurrentError(), 1);
    ErrorHandling::ResetError();
    EXPECT_FALSE(FindParameterSpan(curve, 1.0, 0.0, &span));
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);
    // An error already set makes it do nothing.
    EXPECT_FALSE(FindParameterSpan(list, 2.0, 0.0, &span));
    EXPECT_EQ(span, -1);
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);
}

TEST_F(SupportServices, CurvePointToConstituent) {
    int32_t rank = 0, flag = -1, constituent = 0, orientation = 0;
    double local = -1.0, span[2] = {}, range[2] = {};
    // At the interior break: the end of the first constituent, then with a positive offset the
    // start of the reversed second, which is its range end.
    ASSERT_TRUE(CurvePointToConstituent(curve, 1.0, 0.0, &rank, &local, &flag, span, range,
                                        &constituent, &orientation));
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(local, 2.0);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(std::vector<double>(span, span + 2), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(std::vector<double>(range, range + 2), (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(constituent, first);
    EXPECT_EQ(orientation, 1);
    ASSERT_TRUE(CurvePointToConstituent(curve, 1.0, 1e-9, &rank, &local, &flag, span, range,
                                        &constituent, &orientation));
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(local, 6.0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(std::vector<double>(span, span + 2), (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(constituent, second);
    EXPECT_EQ(orientation, -1);
    // A quarter into [1, 3] is a quarter back from the end of the reversed [5, 6].
    ASSERT_TRUE(CurvePointToConstituent(curve, 1.5, 0.0, &rank, &local, &flag, span, range,
                                        &constituent, &orientation));
    EXPECT_EQ(rank, 2);
    EXPECT_NEAR(local, 5.75, tol);
    EXPECT_EQ(flag, 0);

    db_set(curve, W_COD_PARAME, W_CST_LOCCUR);
    EXPECT_FALSE(CurvePointToConstituent(curve, 1.5, 0.0, &rank, &local, &flag, span, range,
                                         &constituent, &orientation));
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);
}

TEST_F(SupportServices, ConstituentPointToCurve) {
    struct Case {
        int32_t rank;
        double x, global;
        int32_t flag;
    };
    // The reversed second constituent maps its range start onto its span end.
    const Case cases[] = {
        {2, 5.75, 1.5, 0}, {2, 5.0, 3.0, 2}, {2, 6.0, 1.0, 1}, {1, 1.0, 0.5, 0}, {1, 0.0, 0.0, 1}};
    for (const Case& c : cases) {
        double global = -1.0;
        int32_t flag = -1;
        ASSERT_TRUE(ConstituentPointToCurve(curve, c.rank, c.x, 0.0, &global, &flag));
        EXPECT_NEAR(global, c.global, tol) << "rank " << c.rank << " x " << c.x;
        EXPECT_EQ(flag, c.flag) << "rank " << c.rank << " x " << c.x;
    }
    double global = 0.0;
    int32_t flag = 0;
    // An offset as wide as the range cannot be mapped; a rank beyond the constituents is refused.
    EXPECT_FALSE(ConstituentPointToCurve(curve, 1, 1.0, 2.0, &global, &flag));
    EXPECT_EQ(ErrorHandling::CurrentError(), 1);
    ErrorHandling::ResetError();
    EXPECT_FALSE(ConstituentPointToCurve(curve, 3, 1.0, 0.0, &global, &flag));
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);
}

TEST_F(SupportServices, PatchPointsBothWays) {
    const double inside[2] = {1.5, 5.0}, corner[2] = {1.0, 10.0}, none[2] = {0.0, 0.0};
    int32_t index[2] = {}, flags[2] = {}, constituent = 0;
    double local[2] = {}, spans[4] = {}, range[4] = {};
    ASSERT_TRUE(PatchPointToConstituent(patch, inside, none, index, local, flags, spans, range,
                                        &constituent));
    EXPECT_EQ(std::vector<int32_t>(index, index + 2), (std::vector<int32_t>{2, 1}));
    EXPECT_NEAR(local[0], 0.5, tol);
    EXPECT_NEAR(local[1], 0.5, tol);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(std::vector<double>(spans, spans + 4), (std::vector<double>{1, 2, 0, 10}));
    EXPECT_EQ(std::vector<double>(range, range + 4), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(constituent, cells[1]);
    // The interior corner without offsets is the far corner of the first patch.
    ASSERT_TRUE(PatchPointToConstituent(patch, corner, none, index, local, flags, spans, range,
                                        &constituent));
    EXPECT_EQ(std::vector<int32_t>(index, index + 2), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(std::vector<double>(local, local + 2), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 2), (std::vector<int32_t>{2, 2}));

    // Back: (0.5, 1) on rank 4 (U span 2, V span 2) is (1.5, 20), at the V end.
    const double on_fourth[2] = {0.5, 1.0};
    double global[2] = {};
    ASSERT_TRUE(ConstituentPointToPatch(patch, 4, on_fourth, none, global, flags));
    EXPECT_NEAR(global[0], 1.5, tol);
    EXPECT_EQ(global[1], 20.0);
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 2), (std::vector<int32_t>{0, 2}));
}

TEST_F(SupportServices, PatchCurvesBothWays) {
    // The segment (0.5, 12) to (0.5, 18) lies inside rank 3 (U span 1, V span 2).
    const int32_t image = db_segment({0.5, 12.0}, {0.5, 18.0});
    const std::vector<double> global{0.5, 12.0, 0.0, 6.0};
    const double bounds[2] = {0.0, 1.0}, none[2] = {0.0, 0.0};
    int32_t index[2] = {}, flags[2] = {-1, -1}, constituent = 0;
    std::vector<double> local(4);
    ASSERT_TRUE(PatchCurveToConstituent(patch, image, global.data(), none, 2, bounds, index,
                                        local.data(), flags, &constituent));
    EXPECT_EQ(std::vector<int32_t>(index, index + 2), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(constituent, cells[2]);
    const std::vector<double> expected{0.5, 0.2, 0.0, 0.6};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(local[k], expected[k], tol) << "coefficient " << k;
    // Mapped back in place onto the aggregate's parameters.
    ASSERT_TRUE(ConstituentCurveToPatch(patch, 3, local.data(), none, 2, local.data()));
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(local[k], global[k], tol) << "coefficient " << k;

    EXPECT_FALSE(PatchCurveToConstituent(patch, image, global.data(), none, 0, bounds, index,
                                         local.data(), flags, &constituent));
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);
}

} // namespace
