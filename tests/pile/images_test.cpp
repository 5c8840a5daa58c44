// Image and connection services of database points and curves.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "conversion_fixture.h"
#include "heap_fault.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/images.h"
#include "pile/support_images.h"
#include "platform/database/images.h"

namespace {

using namespace qrk::db;
using namespace qrk::test;

class Connections : public ConversionTest {
  protected:
    void SetUp() override {
        ConversionTest::SetUp();
        first = db_segment({0, 0, 0}, {1, 0, 0});
        second = db_segment({1, 0, 0}, {1, 2, 0});
        curve = db_aggregate_curve({first, second}, {0.0, 1.0, 3.0});
        point = db_point({1, 0, 0});
    }

    int32_t connect(int32_t on, std::vector<double> parameters) {
        const int32_t image = db_point(std::move(parameters));
        wdwpcn(&point, &image, &on);
        return ErrorHandling::CurrentError();
    }

    int32_t first = 0, second = 0, curve = 0, point = 0;
};

TEST_F(Connections, ConnectionAtABreakHoldsTwoImages) {
    ASSERT_EQ(connect(curve, {1.0}), 0);
    const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
    ASSERT_EQ(p->Read_W_NBR_CONNEC(), 1);
    const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(p->Read_W_ARR_CONNEC(0));
    ASSERT_EQ(c->Read_W_NBR_IMAGES(), 2);
    EXPECT_EQ(p->Read_W_NBR_IMAGES(), 2);
    // Each image reads back on its constituent through a hierarchy from the aggregate.
    for (int32_t k = 1; k <= 2; ++k) {
        int32_t image = 0, support = 0;
        wdrimac(point, k, &image, &support);
        ASSERT_EQ(ErrorHandling::CurrentError(), 0);
        EXPECT_EQ(db_coordinates(image), (std::vector<double>{k == 1 ? 1.0 : 0.0}));
        EXPECT_EQ(wdntypc(support), KTDHPR);
        EXPECT_EQ(db_int(support, W_LBL_TREROO), curve);
        EXPECT_EQ(db_int(support, W_ARR_BRANCH), k);
        int32_t j = k, one = 1, hierarchy = 0;
        wdrimc(&point, &one, &j, &image, &hierarchy);
        EXPECT_EQ(db_int(hierarchy, W_ARR_BRANCH), k);
    }
    int32_t image = -1, support = -1;
    wdrimac(point, 3, &image, &support);
    EXPECT_EQ(ErrorHandling::CurrentError(), 4);
    EXPECT_EQ(image, 0);
    EXPECT_EQ(support, 0);
    int32_t one = 1, three = 3, hierarchy = 0;
    wdrimc(&point, &one, &three, &image, &hierarchy);
    EXPECT_EQ(ErrorHandling::CurrentError(), 5);
}

TEST_F(Connections, ParameterOutsideTheBreaks) {
    EXPECT_EQ(connect(curve, {3.5}), 4);
    EXPECT_EQ(connect(curve, {-0.1}), 4);
    EXPECT_EQ(LabelHandling::GiveObjectAs<Coordinates>(point)->Read_W_NBR_CONNEC(), 0);
    // Within the parametric tolerance below the first break: on the first break.
    wdwerrc(point, 0);
    ASSERT_EQ(connect(curve, {-1e-9}), 0);
    int32_t image = 0, support = 0;
    wdrimac(point, 1, &image, &support);
    EXPECT_EQ(db_coordinates(image), (std::vector<double>{0.0}));
    EXPECT_EQ(LabelHandling::GiveObjectAs<Coordinates>(point)->Read_W_NBR_IMAGES(), 1);
}

TEST_F(Connections, DetachOnlyTheGivenSupport) {
    const int32_t other = db_aggregate_curve({db_segment({0, 0, 0}, {0, 1, 0})}, {0.0, 1.0});
    ASSERT_EQ(connect(curve, {2.0}), 0);
    ASSERT_EQ(connect(other, {0.5}), 0);
    wddcns(&point, &curve);
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
    ASSERT_EQ(p->Read_W_NBR_CONNEC(), 1);
    EXPECT_EQ(LabelHandling::GiveObjectAs<ConnectionGS>(p->Read_W_ARR_CONNEC(0))->Support(), other);
    EXPECT_EQ(p->Read_W_NBR_IMAGES(), 1);
    EXPECT_EQ(LabelHandling::GiveObjectAs<OrientedCurve>(second)->Read_W_NBR_SUPIMA(), 0);
    wddcns(&point, &curve);
    EXPECT_EQ(ErrorHandling::CurrentError(), 13);
}

// A point's image on a constituent, reversed and of a range other than [0, 1], connects at its
// global parameter, whether the image point is read back or given by its maker.
TEST_F(Connections, AnImageOnAConstituentConnectsAtItsGlobalParameter) {
    const int32_t head = db_segment({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
    const int32_t tail = db_segment({1, 0, 0}, {1, 2, 0}, 5.0, 6.0, W_CST_REVERS);
    const int32_t aggregate = db_aggregate_curve({head, tail}, {0.0, 1.0, 3.0});
    struct Case {
        int32_t rank;
        double x, global;
    };
    // On the span [1, 3] the reversed range runs from 3 down to 1; the last case at the break.
    const Case cases[] = {{2, 5.25, 2.5}, {1, 0.5, 0.25}, {2, 6.0, 1.0}};
    for (const Case& c : cases) {
        for (const bool made : {false, true}) {
            const int32_t p = db_point({1, 1, 0});
            const int32_t local = db_point({c.x});
            const std::vector<int32_t> ranks{c.rank};
            if (made)
                qrk::pile::write_made_image_on_hierarchy(p, local, c.x, aggregate, 1, ranks.data());
            else
                wdwimhc(p, local, aggregate, 1, ranks.data());
            ASSERT_EQ(ErrorHandling::CurrentError(), 0) << "x " << c.x << " made " << made;
            const auto* on = LabelHandling::GiveObjectAs<Coordinates>(p);
            ASSERT_EQ(on->Read_W_NBR_IMAGES(), 1);
            ASSERT_EQ(on->Read_W_NBR_CONNEC(), 1);
            const auto* c1 = LabelHandling::GiveObjectAs<ConnectionGS>(on->Read_W_ARR_CONNEC(0));
            EXPECT_EQ(c1->Support(), aggregate);
            const std::vector<double> global = db_coordinates(c1->ImagePoint());
            ASSERT_EQ(global.size(), 1u);
            EXPECT_NEAR(global[0], c.global, 1e-12) << "x " << c.x << " made " << made;
            int32_t image = 0, support = 0;
            wdrimac(p, 1, &image, &support);
            EXPECT_EQ(image, local);
            EXPECT_EQ(db_int(support, W_ARR_BRANCH), c.rank);
            // The counts agree with their arrays and the image names its connection, for the
            // point's first image and for one added after it.
            const int32_t other = db_point({c.x});
            wdwimhc(p, other, aggregate, 1, ranks.data());
            ASSERT_EQ(ErrorHandling::CurrentError(), 0);
            ASSERT_EQ(on->Read_W_NBR_IMAGES(), 2);
            ASSERT_EQ(on->Read_W_NBR_CONNEC(), 2);
            EXPECT_EQ(db_int(p, W_NBR_IMAGES), 2);
            EXPECT_EQ(db_int(p, W_NBR_CONNEC), 2);
            for (int32_t k = 0; k < 2; ++k) {
                const auto* pim =
                    LabelHandling::GiveObjectAs<ParametricImage>(on->Read_W_ARR_IMAGES(k));
                ASSERT_NE(pim, nullptr);
                EXPECT_EQ(pim->Geometry(), k == 0 ? local : other);
                EXPECT_EQ(pim->Connection(), on->Read_W_ARR_CONNEC(k));
            }
        }
    }
}

TEST_F(Connections, ImageOnAPatchThroughAHierarchy) {
    const int32_t patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 10, 20});
    const std::vector<int32_t> ranks{4};
    const int32_t local = db_point({0.5, 0.5});
    const int32_t first_made = Store::next_label();
    wdwimhc(point, local, patch, 1, ranks.data());
    ASSERT_EQ(ErrorHandling::CurrentError(), 0);
    // The image, its connection and the connection's point (with its equation) stay: nothing
    // else made is left behind.
    std::vector<int32_t> left;
    for (int32_t l = first_made; l < Store::next_label(); ++l)
        if (const QrkObject* o = Store::find(l))
            left.push_back(o->type());
    EXPECT_EQ(left, (std::vector<int32_t>{KTDPIM, KTDEQ0, KTDXYZ, KTDCON}));
    const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
    ASSERT_EQ(p->Read_W_NBR_CONNEC(), 1);
    const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(p->Read_W_ARR_CONNEC(0));
    EXPECT_EQ(db_coordinates(c->ImagePoint()), (std::vector<double>{1.5, 15.0}));
    int32_t image = 0, support = 0;
    wdrimac(point, 1, &image, &support);
    EXPECT_EQ(image, local);
    EXPECT_EQ(wdntypc(support), KTDHPR);
    // Bad arguments: level count, rank, kinds.
    wdwimhc(point, local, patch, -1, ranks.data());
    EXPECT_EQ(ErrorHandling::CurrentError(), 6);
    const std::vector<int32_t> beyond{9};
    wdwimhc(point, local, patch, 1, beyond.data());
    EXPECT_EQ(ErrorHandling::CurrentError(), 7);
    wdwimhc(point, db_point({0.5}), patch, 1, ranks.data());
    EXPECT_EQ(ErrorHandling::CurrentError(), 6);
}

// A connection on an aggregate patch lies on the patch: a point off it is refused with nothing
// made, one within the parametric tolerance outside is connected on the border.
TEST_F(Connections, PatchConnectionsStayOnThePatch) {
    const int32_t patch = db_aggregate_patch(2, 2, {0, 1, 2}, {0, 1, 2});
    double tolerance = 0.0;
    ASSERT_EQ(qrk::tol::read_real("DDPARNUL", &tolerance), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> off{
        {5.0, 5.0}, {1.0, -3.0 * tolerance}, {2.0 + 3.0 * tolerance, 1.5}, {nan, 0.5}};
    for (const auto& uv : off) {
        EXPECT_EQ(connect(patch, uv), 4) << uv[0] << ", " << uv[1];
        EXPECT_EQ(wdnerrc(patch), 0);
    }
    EXPECT_EQ(LabelHandling::GiveObjectAs<Coordinates>(point)->Read_W_NBR_CONNEC(), 0);
    EXPECT_EQ(LabelHandling::GiveObjectAs<AggregatePatch>(patch)->Read_W_NBR_SUPCON(), 0);

    wdwerrc(point, 0);
    ASSERT_EQ(connect(patch, {2.0 + 0.5 * tolerance, 0.25}), 0);
    const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
    ASSERT_EQ(p->Read_W_NBR_IMAGES(), 1);
    int32_t image = 0, support = 0;
    wdrimac(point, 1, &image, &support);
    EXPECT_EQ(db_coordinates(image), (std::vector<double>{1.0, 0.25}));
    EXPECT_EQ(db_int(support, W_ARR_BRANCH), 2);
}

// A rank past the end of the root is the caller's error: the root it walked stays clean and can
// still be converted.
TEST_F(Connections, ARankPastTheEndLeavesTheRootClean) {
    const int32_t patch = db_aggregate_patch(2, 3, {0, 1, 2}, {0, 1, 2, 3});
    const int32_t local = db_point({0.5, 0.5});
    const std::vector<int32_t> beyond{9};
    wdwimhc(point, local, patch, 1, beyond.data());
    EXPECT_EQ(ErrorHandling::CurrentError(), 7);
    EXPECT_EQ(wdnerrc(point), 7);
    EXPECT_EQ(wdnerrc(patch), 0);
    int32_t label = patch;
    EXPECT_GT(wlzall(&label), 0);
}

// A connection the support service refuses is reported on the point; the support keeps its
// status word, while the service called on its own attaches its error to the support.
TEST_F(Connections, ARefusedConnectionLeavesTheSupportClean) {
    db_set(curve, W_COD_PARAME, 1013);
    EXPECT_EQ(connect(curve, {0.5}), 5);
    EXPECT_EQ(wdnerrc(point), 5);
    EXPECT_EQ(wdnerrc(curve), 0);
    int32_t label = curve;
    EXPECT_GT(wlzall(&label), 0);
    int32_t constituents = -1, images = -1;
    CompositeToElementarySupport(curve, db_point({0.5}), &constituents, &images);
    EXPECT_EQ(wdnerrc(curve), 3);
    EXPECT_EQ(constituents, -1);
}

} // namespace

// A heap that refuses one allocation, at every point of a connection in turn: the service either
// absorbs it and connects, or fails with one of its errors (2 memory exhausted, or the refusal a
// registry member's empty answer leads to) attached to the point it was given; it never reports
// success without the connection, and no exception leaves it.
TEST_F(Connections, ARefusedAllocationAnywhereGivesAnErrorOrTheConnection) {
    for (long n = 0;; ++n) {
        const int32_t target = db_point({1, 0, 0});
        const int32_t image = db_point({1.0});
        bool fired = false;
        {
            const HeapFault fault(n);
            wdwpcn(&target, &image, &curve);
            fired = HeapFault::fired();
        }
        const int32_t error = ErrorHandling::CurrentError();
        const auto* p = LabelHandling::GiveObjectAs<Coordinates>(target);
        ASSERT_NE(p, nullptr) << n;
        if (error == 0) {
            EXPECT_EQ(p->Read_W_NBR_CONNEC(), 1) << n;
            if (!fired)
                break;
            continue;
        }
        ASSERT_TRUE(fired) << n;
        EXPECT_TRUE(error >= 2 && error <= 7) << n << ": " << error;
        EXPECT_EQ(wdnerrc(target), error) << n;
    }
}
