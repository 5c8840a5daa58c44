// The candidate store within the band of the running minimum, with its ties and contacts, a
// rebuild that fails without leaving its second store open, and box distances.
#include "distance/candidate_store.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distance/distance_fixture.h"
#include "platform/database/temp_records.h"

namespace qrk::test {
namespace {

// Exercises a store of candidate distances that keeps those within a tolerance t of the running
// minimum m, and separately the distance between boxes given by their corners. The fixture owns
// one store together with m_ and t_, and offer hands all three to vdsaj0, so the result of an
// offer depends on the offers before it. After an offer, held reads the records back in store
// order, and the tests compare that list and m_ with the expected state. The failed rebuild
// instead uses local values and an invalid handle, leaving the fixture's store untouched.
class CandidateStoreTest : public DistanceTest {
  protected:
    void SetUp() override {
        DistanceTest::SetUp();
        // A record of 32 bytes is four doubles; held reads records of the same size, so the two
        // must change together.
        ASSERT_EQ(store_.open(32, 2000), 0);
    }
    int32_t offer(double d, int32_t label = 1) {
        int32_t st = -7;
        vdsaj0(store_.handle(), &m_, &t_, &d, &label, &label, &label, &st);
        return st;
    }
    // The distances held, in store order.
    std::vector<double> held() {
        int32_t n = 0, st = 0;
        // The trailing 7 is the length of the name TOPDATA.
        qgmuin(store_.handle(), "TOPDATA", &n, &st, 7);
        EXPECT_EQ(st, 0);
        std::vector<double> out;
        // Records are numbered from 1, so the loop includes n.
        for (int32_t k = 1; k <= n; ++k) {
            std::array<double, 4> r{};
            const int32_t bytes = 32;
            qgmbre(store_.handle(), &k, &bytes, r.data(), &st);
            EXPECT_EQ(st, 0);
            // The distance is the fourth double of a record.
            out.push_back(r[3]);
        }
        return out;
    }
    double box_distance(int32_t a, int32_t b, int32_t* status) {
        double d = -1.0;
        *status = -7;
        vdsbb0(&a, &b, &d, status);
        return d;
    }
    int32_t corner(const std::vector<double>& x) {
        // The dimension follows from the number of coordinates, so two values make a 2D corner.
        const auto n = static_cast<int32_t>(x.size());
        int32_t ept = 0, st = 0;
        vwrept(&n, x.data(), &ept, &st);
        return ept;
    }

    db::TempRecordStore store_;
    // Starts so high that the first ordinary distance offered becomes the minimum.
    double m_ = 1e300;
    double t_ = 0.001;
};

TEST_F(CandidateStoreTest, CandidatesStayWithinTheBandOfTheMinimum) {
    struct Step {
        double d;
        std::vector<double> held;
        double m;
    };
    // The steps share one store, so their order matters. With t = 0.001, 0.9995 keeps 1.0 because
    // the band reaches 1.0005; 0.5 drops both since the band then ends at 0.501; 0.502 lies beyond
    // it and is left out, still with status 0.
    for (const Step& s :
         {Step{1.0, {1.0}, 1.0}, Step{0.9995, {0.9995, 1.0}, 0.9995}, Step{0.5, {0.5}, 0.5},
          Step{0.5008, {0.5, 0.5008}, 0.5}, Step{0.502, {0.5, 0.5008}, 0.5}}) {
        ASSERT_EQ(offer(s.d), 0);
        EXPECT_EQ(held(), s.held) << "after " << s.d;
        EXPECT_EQ(m_, s.m) << "after " << s.d;
    }
}

TEST_F(CandidateStoreTest, TiesAndContacts) {
    // Binary-exact values: m + t, m and m - t are met exactly.
    t_ = 0.25;
    // The minimum is set by hand while the store is empty, so 2.25 is judged against m + t = 2.25
    // and enters on the limit.
    m_ = 2.0;
    ASSERT_EQ(offer(2.25), 0);
    EXPECT_EQ(held(), (std::vector<double>{2.25}));
    ASSERT_EQ(offer(2.0), 0);
    EXPECT_EQ(held(), (std::vector<double>{2.25, 2.0}));
    EXPECT_EQ(m_, 2.0);
    // The band now ends at 1.75 + 0.25 = 2.0: the record 2.0 stays on the limit and 2.25 goes.
    ASSERT_EQ(offer(1.75), 0);
    EXPECT_EQ(held(), (std::vector<double>{1.75, 2.0})) << "rebuilt with the new one first";
    EXPECT_EQ(m_, 1.75);
    // Exactly t is a contact: the first one replaces everything.
    ASSERT_EQ(offer(0.25), 0);
    EXPECT_EQ(held(), (std::vector<double>{0.25}));
    EXPECT_EQ(m_, 0.25);
    // Once in contact only contacts enter, and m no longer moves.
    for (double d : {0.1, 0.3, 0.25, 0.0})
        ASSERT_EQ(offer(d), 0);
    // 0.3 is missing although it is below m + t = 0.5, because it exceeds t and so is no contact.
    EXPECT_EQ(held(), (std::vector<double>{0.25, 0.1, 0.25, 0.0}));
    EXPECT_EQ(m_, 0.25);
    EXPECT_EQ(offer(0.1, -1), 1);
    EXPECT_TRUE(trace_holds("VDSAJ0", 1));
}

TEST_F(CandidateStoreTest, AFailedRebuildLeavesNoStoreOpen) {
    const int32_t invalid = 0, one = 1, record = 32;
    // 0.95 is a new minimum but 1.0 stays within 0.95 + 0.1, so the old records must be carried
    // over, which the invalid handle prevents.
    double m = 1.0, d = 0.95;
    const double t = 0.1;
    int32_t st = -7;
    vdsaj0(&invalid, &m, &t, &d, &one, &one, &one, &st);
    EXPECT_EQ(st, 13);
    EXPECT_EQ(m, 1.0);
    // The next store opened takes the first free place after the main store's.
    int32_t handle = 0;
    qgmuop(&record, &one, &handle, &st);
    ASSERT_EQ(st, 0);
    // A second store left open by the failed call would hold this place and push the new handle
    // further.
    EXPECT_EQ(handle, *store_.handle() + 1);
    qgmucl(&handle, &st);
}

TEST_F(CandidateStoreTest, BoxDistances) {
    const int32_t a = list({corner({0, 0, 0}), corner({1, 1, 1})});
    const int32_t b = list({corner({3, 4, 0}), corner({5, 6, 1})});
    const int32_t touching = list({corner({1, 0, 0}), corner({2, 1, 1})});
    const int32_t inside = corner({0.5, 0.2, 0.9});
    const int32_t three = list({corner({0, 0, 0}), corner({1, 1, 1}), corner({2, 2, 2})});
    const int32_t flat = list({corner({0, 0}), corner({1, 1})});
    struct Case {
        const char* what;
        int32_t a, b, status;
        double distance;
    };
    // Between a and b the gaps are 3 - 1 = 2 in x, 4 - 1 = 3 in y and none in z, giving sqrt(13).
    // A single corner counts as a box of no size.
    for (const Case& c : {Case{"2 and 3 apart", a, b, 0, std::sqrt(13.0)},
                          Case{"reversed", b, a, 0, std::sqrt(13.0)},
                          Case{"touching along a face", a, touching, 0, 0.0},
                          Case{"a point inside", inside, a, 0, 0.0},
                          Case{"two points", inside, corner({0.5, 3.2, 4.9}), 0, 5.0},
                          Case{"three corners", a, three, 3, -1.0},
                          Case{"2D and 3D", flat, a, 2, -1.0}, Case{"label 0", 0, a, 1, -1.0}}) {
        int32_t st = 0;
        const double d = box_distance(c.a, c.b, &st);
        EXPECT_EQ(st, c.status) << c.what;
        if (c.status == 0) {
            EXPECT_TRUE(near(d, c.distance, 1e-15)) << c.what;
        }
    }
}

} // namespace
} // namespace qrk::test
