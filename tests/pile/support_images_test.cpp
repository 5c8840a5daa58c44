// Point and curve images between aggregate supports and their constituents.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "conversion_fixture.h"
#include "heap_fault_new.h"
#include "pile/support_images.h"

namespace {

using namespace qrk::db;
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
