// Point and curve images between aggregate supports and their constituents, and the span
// searches and mappings they are built on.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "conversion_fixture.h"
#include "heap_fault_new.h"
#include "pile/support_images.h"

namespace {

using namespace qrk::db;
using namespace qrk::pile;
using namespace qrk::test;

class SupportImages : public ConversionTest {
  protected:
    // Constituents with ranges [0, 2] and [5, 6] over the global breaks 0, 1, 3; the second one
    // reversed.
    void SetUp() override {
        ConversionTest::SetUp();
        first = db_segment({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
        second = db_segment({1, 0, 0}, {1, 2, 0}, 5.0, 6.0, W_CST_REVERS);
        curve = db_aggregate_curve({first, second}, {0.0, 1.0, 3.0});
    }

    struct Result {
        std::vector<int32_t> constituents;
        std::vector<std::vector<double>> local;
        int32_t error = 0;
    };

    Result split(int32_t support, int32_t image) {
        Result r;
        int32_t constituents = 0, images = 0;
        CompositeToElementarySupport(support, image, &constituents, &images);
        r.error = ErrorHandling::CurrentError();
        if (r.error != 0)
            return r;
        r.constituents = db_labels(constituents);
        for (const int32_t p : db_labels(images))
            r.local.push_back(db_coordinates(p));
        return r;
    }

    int32_t first = 0, second = 0, curve = 0;
};

TEST_F(SupportImages, PointOnAggregateCurve) {
    // At the interior break: the end of the first (b) and the start of the reversed second (b).
    Result r = split(curve, db_point({1.0}));
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.constituents, (std::vector<int32_t>{first, second}));
    EXPECT_EQ(r.local, (std::vector<std::vector<double>>{{2.0}, {6.0}}));
    // At the first break one constituent; inside the second its mapped middle.
    r = split(curve, db_point({0.0}));
    EXPECT_EQ(r.constituents, (std::vector<int32_t>{first}));
    EXPECT_EQ(r.local, (std::vector<std::vector<double>>{{0.0}}));
    r = split(curve, db_point({2.5}));
    ASSERT_EQ(r.constituents, (std::vector<int32_t>{second}));
    EXPECT_NEAR(r.local[0][0], 5.25, 1e-12);
    // Just below the first break the point is taken at the first break, not left unmapped.
    r = split(curve, db_point({-1e-10}));
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.local, (std::vector<std::vector<double>>{{0.0}}));
}

TEST_F(SupportImages, RefusedInputs) {
    db_set(curve, W_COD_PARAME, W_CST_LOCCUR);
    EXPECT_EQ(split(curve, db_point({1.0})).error, 3);
    const int32_t other = db_aggregate_curve({db_segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    EXPECT_EQ(split(other, db_point({0.5, 0.5})).error, 3);
    EXPECT_EQ(split(other, db_segment({0, 0}, {1, 1})).error, 3);
    // The failure is attached to the support.
    EXPECT_EQ(wdnerrc(other), 3);
}

TEST_F(SupportImages, PointOnAggregatePatch) {
    // 2 x 2 patches over U breaks 0, 1, 2 and V breaks 0, 10, 20; each patch range [0, 1]^2.
    const int32_t patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 10, 20});
    const std::vector<int32_t> cells = db_labels(patch);
    Result r = split(patch, db_point({1.0, 10.0}));
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.constituents.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        // The corner (1, 10) is the far corner of patch 1, the (0, 1) corner of patch 2...
        const auto at = std::find(cells.begin(), cells.end(), r.constituents[k]) - cells.begin();
        const std::vector<double> corner{at % 2 == 0 ? 1.0 : 0.0, at / 2 == 0 ? 1.0 : 0.0};
        EXPECT_EQ(r.local[k], corner) << "rank " << at + 1;
    }
    r = split(patch, db_point({0.5, 15.0}));
    ASSERT_EQ(r.constituents, (std::vector<int32_t>{cells[2]}));
    EXPECT_NEAR(r.local[0][0], 0.5, 1e-12);
    EXPECT_NEAR(r.local[0][1], 0.5, 1e-12);
    r = split(patch, db_point({1.0, 15.0}));
    EXPECT_EQ(r.constituents, (std::vector<int32_t>{cells[2], cells[3]}));
}

TEST_F(SupportImages, CurveImageOnAggregatePatch) {
    const int32_t patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 10, 20});
    const std::vector<int32_t> cells = db_labels(patch);
    // Inside patch 3 (U span 1, V span 2): one constituent, the image mapped onto [0, 1]^2.
    int32_t constituents = 0, images = 0;
    CompositeToElementarySupport(patch, db_segment({0.5, 12.0}, {0.5, 18.0}), &constituents,
                                 &images);
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    EXPECT_EQ(db_labels(constituents), (std::vector<int32_t>{cells[2]}));
    const int32_t local = db_labels(images).at(0);
    int32_t dim = 0, ncoef = 0;
    std::vector<double> c(4);
    wdreq1(&local, &dim, &ncoef, c.data());
    EXPECT_EQ(ncoef, 2);
    const std::vector<double> expected{0.5, 0.2, 0.0, 0.6};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(c[k], expected[k], 1e-12);
    // Straight along the U break u = 1: on both patches beside it.
    CompositeToElementarySupport(patch, db_segment({1.0, 12.0}, {1.0, 18.0}), &constituents,
                                 &images);
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    EXPECT_EQ(db_labels(constituents), (std::vector<int32_t>{cells[2], cells[3]}));
    // Its middle on the break but not along it: one constituent.
    CompositeToElementarySupport(patch, db_segment({0.5, 12.0}, {1.5, 18.0}), &constituents,
                                 &images);
    EXPECT_EQ(db_labels(constituents).size(), 1u);
}

TEST_F(SupportImages, ElementaryBackToComposite) {
    const std::vector<int32_t> rank{2};
    const int32_t hierarchy = wdlhprc(curve, 1, rank.data());
    int32_t support = 0, global = 0;
    // 5.25 on the reversed second constituent is 2.5 on the aggregate.
    ElementaryToCompositeSupport(hierarchy, db_point({5.25}), &support, &global);
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    EXPECT_EQ(support, curve);
    ASSERT_EQ(db_coordinates(global).size(), 1u);
    EXPECT_NEAR(db_coordinates(global)[0], 2.5, 1e-12);
    ElementaryToCompositeSupport(hierarchy, db_point({5.0, 1.0}), &support, &global);
    EXPECT_EQ(ErrorHandling::CurrentError(), 3);

    const int32_t patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 10, 20});
    const std::vector<int32_t> cell{4};
    const int32_t on_patch = wdlhprc(patch, 1, cell.data());
    ElementaryToCompositeSupport(on_patch, db_point({0.5, 1.0}), &support, &global);
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    EXPECT_EQ(db_coordinates(global), (std::vector<double>{1.5, 20.0}));
}

// The span searches and point and curve mappings the services are built on.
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

// The road that takes the constituent (and the image's parameter) from its caller answers as the
// general one: the same global parameter, and the same refusals.
TEST_F(SupportServices, ElementaryToCompositeAnswersAlikeOnEveryRoad) {
    struct Case {
        int32_t rank;
        double x, global;
    };
    // Ranges [0, 2] and reversed [5, 6] on the spans [0, 1] and [1, 3].
    const Case cases[] = {{2, 5.75, 1.5}, {2, 5.0, 3.0}, {2, 6.0, 1.0},
                          {1, 0.5, 0.25}, {1, 2.0, 1.0}, {2, 5.1, 2.8}};
    for (const Case& c : cases) {
        const int32_t image = db_point({c.x});
        const int32_t constituent = c.rank == 1 ? first : second;
        for (const int road : {0, 1, 2}) {
            ErrorHandling::ResetError();
            int32_t composite = 0;
            ASSERT_TRUE(ElementaryToComposite(curve, c.rank, image, &composite,
                                              road > 0 ? constituent : 0,
                                              road == 2 ? &c.x : nullptr))
                << "road " << road << " x " << c.x;
            const std::vector<double> global = db_coordinates(composite);
            ASSERT_EQ(global.size(), 1u);
            EXPECT_NEAR(global[0], c.global, tol) << "road " << road << " x " << c.x;
        }
    }
    // A point of two parameters, an image carrying an error and a parametrisation other than
    // canonical are refused alike (3), and nothing is made.
    const int32_t plane = db_point({5.5, 0.0});
    const int32_t marked = db_point({5.5});
    wdwerrc(marked, 7);
    for (const int32_t image : {plane, marked}) {
        for (const int32_t constituent : {0, second}) {
            ErrorHandling::ResetError();
            int32_t composite = -1;
            EXPECT_FALSE(ElementaryToComposite(curve, 2, image, &composite, constituent));
            EXPECT_EQ(ErrorHandling::CurrentError(), 3);
            EXPECT_EQ(composite, -1);
        }
    }
    db_set(curve, W_COD_PARAME, W_CST_LOCCUR);
    const double x = 5.5;
    for (const int road : {0, 1, 2}) {
        ErrorHandling::ResetError();
        int32_t composite = -1;
        EXPECT_FALSE(ElementaryToComposite(curve, 2, db_point({x}), &composite,
                                           road > 0 ? second : 0, road == 2 ? &x : nullptr));
        EXPECT_EQ(ErrorHandling::CurrentError(), 3) << "road " << road;
        EXPECT_EQ(composite, -1);
    }
}

// The road that takes the constituent reads the curve's span and the constituent's range again
// once either changes, and once the store has given the same labels to other objects: each
// answer is the closed form of the geometry as it stands, and the general road's.
TEST_F(SupportServices, ElementaryToCompositeFollowsWhatItReads) {
    // Local x on a range [a, b] of a span [lo, hi], reversed when s is -1.
    const auto global_of = [](double x, double a, double b, double lo, double hi, double s) {
        return ((x - a) / (b - a) - 0.5) * (hi - lo) * s + (lo + hi) / 2.0;
    };
    const auto both_roads = [&](int32_t aggregate, int32_t constituent, double x, double expected,
                                const char* step) {
        for (const int road : {2, 0}) {
            ErrorHandling::ResetError();
            int32_t composite = 0;
            ASSERT_TRUE(ElementaryToComposite(aggregate, 2, db_point({x}), &composite,
                                              road > 0 ? constituent : 0, road > 0 ? &x : nullptr))
                << step;
            const std::vector<double> global = db_coordinates(composite);
            ASSERT_EQ(global.size(), 1u) << step;
            EXPECT_NEAR(global[0], expected, tol) << step << ", road " << road;
        }
    };
    const double x = 5.8;
    both_roads(curve, second, x, global_of(x, 5, 6, 1, 3, -1), "as made");
    both_roads(curve, second, x, global_of(x, 5, 6, 1, 3, -1), "read again");
    // A cleared store gives the same labels to a curve made alike over another range.
    int32_t st = 0;
    wdkend(&st);
    wdkini(&st);
    const int32_t again_first = db_segment({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
    const int32_t again_second = db_segment({1, 0, 0}, {1, 2, 0}, 5.5, 6.5, W_CST_REVERS);
    const int32_t again = db_aggregate_curve({again_first, again_second}, {0.0, 1.0, 3.0});
    ASSERT_EQ(again_second, second);
    ASSERT_EQ(again, curve);
    both_roads(curve, second, x, global_of(x, 5.5, 6.5, 1, 3, -1), "labels given again");
    const int32_t breaks = db_int(curve, W_LBL_U_PARA), n = 3, two = 2;
    const std::array<double, 3> moved{0.0, 2.0, 7.0};
    wudaat(&breaks, &W_ARR_FLOAT, &n, moved.data());
    both_roads(curve, second, x, global_of(x, 5.5, 6.5, 2, 7, -1), "breaks moved");
    db_set(second, W_COD_ORIENT, W_CST_SAME);
    both_roads(curve, second, x, global_of(x, 5.5, 6.5, 2, 7, 1), "orientation turned");
    const std::array<double, 2> range{4.0, 9.0};
    wudaat(&second, &W_ARR_U_BOX, &two, range.data());
    both_roads(curve, second, x, global_of(x, 4, 9, 2, 7, 1), "range widened");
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

// A heap that refuses one allocation, at every point of a split in turn: the service answers
// with one of its errors (a refused read is a failed attribute read, 3) attached to the support
// and untouched outputs or, when the refusal was absorbed below it, with the whole answer; no
// exception leaves it.
TEST_F(SupportImages, ARefusedAllocationAnywhereGivesAnErrorOrTheWholeAnswer) {
    const int32_t image = db_point({1.0});
    const int32_t last = db_point({0.0}); // objects up to here may carry a status word
    const std::vector<int32_t> both{first, second};
    for (long n = 0;; ++n) {
        for (int32_t label = 1; label <= last; ++label)
            if (QrkObject* o = Store::find(label))
                o->set_status(0);
        int32_t constituents = -7, images = -7;
        bool fired = false;
        {
            const HeapFault fault(n);
            CompositeToElementarySupport(curve, image, &constituents, &images);
            fired = HeapFault::fired();
        }
        const int32_t error = ErrorHandling::CurrentError();
        if (error == 0) {
            EXPECT_EQ(db_labels(constituents), both) << n;
            EXPECT_EQ(db_labels(images).size(), 2u) << n;
            if (!fired)
                break;
            continue;
        }
        ASSERT_TRUE(fired) << n;
        EXPECT_TRUE(error >= 1 && error <= 3) << n << ": " << error;
        EXPECT_EQ(constituents, -7) << n;
        EXPECT_EQ(images, -7) << n;
        EXPECT_EQ(wdnerrc(curve), error) << n;
    }
}

} // namespace
