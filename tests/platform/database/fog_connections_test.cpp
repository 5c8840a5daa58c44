// FOG parameter connections: the links listed from each end, a connection standing for its
// ends, repeated links, and bad arguments.
#include "platform/database/fog_connections.h"

#include "platform/database/fog_fixture.h"
#include "platform/database/images.h"
#include "platform/database/registry.h"

namespace qrk::db::test {
namespace {

using FogConnections = Database;

// Copies a returned label list into a vector, so that each check compares order and repeats as
// well as membership. Links are made with wdwparco from an element, an image and a support, then
// asked for through wdncnxel by element, wdncnxsu by support and wdncnxeq by both. The links
// accumulate in the database, so later expectations in a test include those made earlier. One test
// instead follows images attached to the pieces of an aggregate curve.
std::vector<int32_t> elements(int32_t list) {
    std::vector<int32_t> out;
    // List ranks run from 1 to the size inclusive; an empty list gives an empty vector.
    for (int32_t k = 1; k <= wdnsizc(list); ++k)
        out.push_back(wdnlisc(list, k));
    return out;
}

TEST_F(FogConnections, ListsTheOtherEndsOfEachLink) {
    const FixtureF f = fixture_f();
    const int32_t p = point({1.0, 2.0, 0.0});
    const int32_t image = point({1.0, 2.0});
    const int32_t c = wdwparco(&p, &image, &f.face);
    ASSERT_EQ(wdntypc(c), KTDCNX);
    EXPECT_EQ(elements(wdncnxel(&p)), (std::vector<int32_t>{f.face}));
    EXPECT_EQ(elements(wdncnxsu(&f.face)), (std::vector<int32_t>{p}));
    EXPECT_EQ(elements(wdncnxeq(&p, &f.face)), (std::vector<int32_t>{image}));
    // The connection keeps its three ends in the argument order of wdwparco: element, image,
    // support.
    EXPECT_EQ(wnattr(c, W_LBL_ELEMEN), p);
    EXPECT_EQ(wnattr(c, W_PTR_HERDAT), image);
    EXPECT_EQ(wnattr(c, W_PTR_SUPPOR), f.face);

    // Linked twice on one support, once on another: listed once per link.
    const int32_t again = point({1.5, 2.5});
    const int32_t c2 = wdwparco(&p, &again, &f.face);
    const int32_t on_edge = point({0.5});
    const int32_t c3 = wdwparco(&p, &on_edge, &f.curves3d[0]);
    EXPECT_NE(c2, c);
    // Results follow the order in which the links were made, without merging repeats.
    EXPECT_EQ(elements(wdncnxel(&p)), (std::vector<int32_t>{f.face, f.face, f.curves3d[0]}));
    EXPECT_EQ(elements(wdncnxsu(&f.face)), (std::vector<int32_t>{p, p}));
    EXPECT_EQ(elements(wdncnxeq(&p, &f.face)), (std::vector<int32_t>{image, again}));

    // A connection stands for its element first, its support last; the link made is a new
    // connection of its own.
    EXPECT_EQ(elements(wdncnxeq(&c, &c3)), (std::vector<int32_t>{on_edge}));
    const int32_t q = point({0.0, 0.0, 0.0});
    const int32_t q_image = point({0.0, 0.0});
    // Here c is in the support place and counts as f.face; in c5 it is in the element place and
    // counts as p.
    const int32_t c4 = wdwparco(&q, &q_image, &c);
    const int32_t at_start = point({0.0});
    const int32_t c5 = wdwparco(&c, &at_start, &f.curves3d[3]);
    for (const int32_t made : {c4, c5}) {
        ASSERT_EQ(wdntypc(made), KTDCNX);
        EXPECT_NE(made, c);
    }
    EXPECT_EQ(wnattr(c4, W_PTR_SUPPOR), f.face);
    EXPECT_EQ(wnattr(c5, W_LBL_ELEMEN), p);
    EXPECT_EQ(elements(wdncnxsu(&f.face)), (std::vector<int32_t>{p, p, q}));
    EXPECT_EQ(elements(wdncnxeq(&p, &f.curves3d[3])), (std::vector<int32_t>{at_start}));
    // Serving as an argument twice leaves the ends of c itself unchanged.
    EXPECT_EQ(wnattr(c, W_LBL_ELEMEN), p);
    EXPECT_EQ(wnattr(c, W_PTR_SUPPOR), f.face);
}

TEST_F(FogConnections, DetachingAnAggregateCurveTakesTheImagesOffEachPiece) {
    const std::array<int32_t, 3> pieces{segment({0, 0, 0}, {1, 0, 0}),
                                        segment({1, 0, 0}, {2, 0, 0}),
                                        segment({2, 0, 0}, {3, 0, 0})};
    const int32_t list = label_list({pieces.begin(), pieces.end()});
    const int32_t parameters = float_list({0.0, 1.0, 2.0, 3.0});
    const int32_t curve = wdlacv(&list, &parameters);
    const int32_t patch = unit_patch(0.0);
    for (const int32_t piece : pieces) {
        const int32_t image = segment_in(2, {0, 0, 0}, {1, 0, 0});
        wdwima(&piece, &image, &patch);
        ASSERT_EQ(wdnima(&piece), 1);
    }
    // One image per piece; without this count, the zero checked at the end would prove nothing.
    ASSERT_EQ(wnattr(patch, W_NBR_SUPIMA), 3);
    // Only the aggregate is named, yet the images hang on its pieces, so both the pieces and the
    // patch's count have to be followed down to zero.
    wddcnima(&curve);
    EXPECT_EQ(wdnerrc(curve), 0);
    for (const int32_t piece : pieces)
        EXPECT_EQ(wdnima(&piece), 0);
    EXPECT_EQ(wnattr(patch, W_NBR_SUPIMA), 0);
}

TEST_F(FogConnections, NoneAndBadArguments) {
    const int32_t curve = two_segment_curve();
    const int32_t other = two_segment_curve();
    for (const int32_t none : {wdncnxel(&curve), wdncnxsu(&curve), wdncnxeq(&curve, &other)}) {
        EXPECT_EQ(wdntypc(none), KTDLIS);
        // Finding no link still yields a real list, empty and with status 2, so a caller can take
        // its size without testing the type first.
        EXPECT_EQ(wdnerrc(none), 2);
        EXPECT_EQ(wdnsizc(none), 0);
    }
    const int32_t missing = other + 1000;
    // The code is 100 plus the position of the bad argument: missing as second argument of
    // wdncnxeq gives 102, as third of wdwparco 103.
    EXPECT_EQ(wdnerrc(wdncnxel(&missing)), 101);
    EXPECT_EQ(wdnerrc(wdncnxsu(&missing)), 101);
    EXPECT_EQ(wdnerrc(wdncnxeq(&missing, &curve)), 101);
    EXPECT_EQ(wdnerrc(wdncnxeq(&curve, &missing)), 102);
    EXPECT_EQ(wdnerrc(wdwparco(&missing, &curve, &other)), 101);
    EXPECT_EQ(wdnerrc(wdwparco(&curve, &missing, &other)), 102);
    EXPECT_EQ(wdnerrc(wdwparco(&curve, &other, &missing)), 103);
    // The refused wdwparco calls left no link behind on curve.
    EXPECT_EQ(wdnsizc(wdncnxel(&curve)), 0);
    // An image deleted since its link was made is passed over.
    const int32_t image = point({0.5});
    ASSERT_EQ(wdntypc(wdwparco(&curve, &image, &other)), KTDCNX);
    ASSERT_TRUE(LabelHandling::DeleteObject(image));
    const int32_t gone = wdncnxeq(&curve, &other);
    EXPECT_EQ(wdntypc(gone), KTDLIS);
    EXPECT_EQ(wdnerrc(gone), 2);
}

} // namespace
} // namespace qrk::db::test
