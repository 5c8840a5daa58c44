// FOG parameter connections in their three forms, and the listings.
#include "platform/database/db_fixture.h"
#include "platform/database/fog_connections.h"

namespace qrk::db::test {
namespace {

using FogConnections = Database;

std::vector<int32_t> elements(int32_t list) {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= wdnsizc(list); ++k)
        out.push_back(wdnlisc(list, k));
    return out;
}

TEST_F(FogConnections, ThreeFormsAndWhatTheyList) {
    const int32_t curve = two_segment_curve();
    const int32_t image = two_segment_curve();
    const int32_t patch = unit_patch(0.0);
    const int32_t c = wdwparco(&curve, &image, &patch);
    ASSERT_EQ(wdntyp(&c), KTDCNX);
    EXPECT_EQ(elements(wdncnxel(&curve)), (std::vector<int32_t>{c}));
    EXPECT_EQ(elements(wdncnxsu(&patch)), (std::vector<int32_t>{c}));
    EXPECT_EQ(elements(wdncnxeq(&curve, &c)), (std::vector<int32_t>{image}));

    // A piece joins the connection on the same support.
    const int32_t piece = two_segment_curve();
    const int32_t piece_image = two_segment_curve();
    EXPECT_EQ(wdwparco(&piece, &piece_image, &c), c);
    EXPECT_EQ(elements(wdncnxeq(&piece, &c)), (std::vector<int32_t>{piece_image}));
    EXPECT_EQ(elements(wdncnxeq(&c, &patch)), (std::vector<int32_t>{image, piece_image}));

    // The connection's element is joined to another support through a parameter point.
    const int32_t at = point({0.5});
    EXPECT_EQ(wdwparco(&c, &at, &piece), c);
    EXPECT_EQ(elements(wdncnxeq(&c, &piece)), (std::vector<int32_t>{at}));
    EXPECT_EQ(elements(wdncnxsu(&piece)), (std::vector<int32_t>{c}));
}

TEST_F(FogConnections, NoneAndBadArguments) {
    const int32_t curve = two_segment_curve();
    const int32_t none = wdncnxel(&curve);
    EXPECT_EQ(wdntyp(&none), KTDLIS);
    EXPECT_EQ(wdnerr(&none), 2);
    EXPECT_EQ(wdnsiz(&none), 0);
    const int32_t missing = curve + 1000;
    EXPECT_EQ(wdnerrc(wdncnxsu(&missing)), 101);
    EXPECT_EQ(wdnerrc(wdwparco(&curve, &missing, &curve)), 102);
    EXPECT_EQ(wdnerrc(wdwparco(&missing, &curve, &curve)), 101);
    EXPECT_EQ(wdnerrc(wdwparco(&curve, &curve, &missing)), 103);
    EXPECT_EQ(wdnerrc(wdncnxeq(&curve, &curve)), 102);
}

} // namespace
} // namespace qrk::db::test
