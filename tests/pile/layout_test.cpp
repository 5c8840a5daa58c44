// Record format: kind tags, attribute keys and the layout table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "composite/boxes.h"
#include "distance/distance_driver.h"
#include "distance/volume_fixture.h"
#include "pile/layout.h"
#include "pile/queries.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

int32_t number_of(const std::string& key, int32_t* status) {
    int32_t n = -1;
    vrdtpa(key.data(), &n, status, static_cast<int>(key.size()));
    return n;
}

TEST(Layout, EveryKeyHasItsOwnNumber) {
    std::set<std::pair<char, char>> pairs;
    for (int32_t n = 1; n <= pile::attribute_count; ++n) {
        const std::string key(pile::attribute_key(n));
        ASSERT_EQ(key.size(), 9u);
        pairs.insert({key[0], key[8]});
        int32_t st = -1;
        EXPECT_EQ(number_of(key, &st), n) << key;
        EXPECT_EQ(st, 0);
    }
    EXPECT_EQ(pairs.size(), 55u);
}

TEST(Layout, KeysAreReadByTheirFirstAndNinthCharacters) {
    struct Case {
        std::string key;
        int32_t number, status;
    };
    const Case cases[] = {
        {"TBL_COEFF", 23, 0}, {"TBD_COEFF", 23, 0}, {"TAB_NIVEA", 25, 0},
        {"IDEN_IMA2", 16, 0}, {"COD_GAUC ", -1, 1}, {"COD_GAUC", -1, 1},
        {"cOD_GAUCH", -1, 1}, {"XXXXXXXXX", -1, 1}, {"", -1, 1},
    };
    for (const Case& c : cases) {
        int32_t st = -1;
        EXPECT_EQ(number_of(c.key, &st), c.number) << '"' << c.key << '"';
        EXPECT_EQ(st, c.status) << '"' << c.key << '"';
    }
    EXPECT_EQ(db::message_trace().back().name, "VRDTPA");
}

TEST(Layout, TableLookupAndItsRange) {
    struct Case {
        int32_t kind, number, status, value_kind, offset;
    };
    const Case cases[] = {
        {2, 34, 0, 1, 13},  // DBL__LONG of a CBL stored at 13
        {3, 18, 0, 2, 9},   // NBR_COEFU of a CRB through the label at 9
        {10, 20, 0, 3, 29}, // NBR_CONST of an LCB counted from 33
        {18, 34, 0, 4, -1}, // DBL__LONG of an ARE is the constant -1
        {12, 26, 0, 5, 5},  // TBD_PARAM of an LPR
        {15, 27, 0, 6, 8},  // DIM_ESPAC of an ECA derived
        {1, 8, 0, 0, 0},    // COD_PARAM: no such attribute in a PNT
        {0, 1, 1, 0, 0},    {34, 1, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 56, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t st = -1, vk = 0, off = 0;
        vrdtab(&c.kind, &c.number, &vk, &off, &st);
        EXPECT_EQ(st, c.status) << c.kind << "/" << c.number;
        if (c.status == 0) {
            EXPECT_EQ(vk, c.value_kind) << c.kind << "/" << c.number;
            EXPECT_EQ(off, c.offset) << c.kind << "/" << c.number;
        }
    }
}

TEST(Layout, TagsInCodeOrder) {
    EXPECT_EQ(pile::kind_tag(1), "PNT");
    EXPECT_EQ(pile::kind_tag(20), "FAC");
    EXPECT_EQ(pile::kind_tag(33), "LOI");
    EXPECT_EQ(pile::kind_tag(34), "");
    EXPECT_EQ(pile::attribute_text(31), "Param. limitatif fin   en U");
}

class VolumeLayout : public VolumeTest {};

TEST_F(VolumeLayout, AVolumeIsMultipleWhateverItsCode) {
    // A solid (codes 1, 2) and a shell-like volume (11, 12): their envelopes are constituents.
    for (const int32_t code : {1, 2, 11, 12}) {
        const int32_t v = volume_of(code, {box_envelope({0, 0, 0}, 1.0)});
        EXPECT_EQ(int_of(v, "UNIT_MULT"), 2) << code;
        EXPECT_EQ(int_of(v, "COD_GAUCH"), code % 10) << code;
        EXPECT_EQ(int_of(v, "DIM_PARAM"), 3 - code / 10) << code;
    }
    // The distance's images on a solid go down its envelope to the face: the top of the unit
    // cube, face 2 of envelope 1, at its centre.
    const int32_t cube = volume_of(1, {box_envelope({0, 0, 0}, 1.0)});
    const int32_t e = point3({0.5, 0.5, 2.0});
    int32_t above = 0, st = -1;
    vwrpnt(&e, &above, &st);
    ASSERT_EQ(st, 0);
    const double tol[2] = {1e-3, 1e-3}, dmax = -1.0;
    const int32_t iopt = 0, mode = 2;
    double dmin = -1.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0;
    vdsmg1(&cube, &above, tol, &dmax, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(dmin, 1.0, 1e-9);
    const auto feet = members(lpt1);
    ASSERT_EQ(feet.size(), 1u);
    const int32_t image = int_of(feet[0], "IDEN_IMA1");
    const auto [root, ranks] = hierarchy_of(image);
    EXPECT_EQ(root, cube);
    EXPECT_EQ(ranks, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(same_point(point_of(int_of(image, "IDEN_EQUA")), {0.5, 0.5}, 1e-9));
    // To the nesting depth a solid stays one entity, a shell-like volume two levels of lists:
    // the box of all a solid's envelopes is still the volume's.
    const int32_t outer = box_envelope({0, 0, 0}, 1.0), apart = box_envelope({3, 0, 0}, 1.0);
    for (const auto& [code, depth] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{12, 2}}) {
        const int32_t v = volume_of(code, {outer});
        int32_t h = -7;
        vrddmh(&v, &h, &st);
        EXPECT_EQ(st, 0) << code;
        EXPECT_EQ(h, depth) << code;
    }
    const int32_t two = volume_of(1, {outer, apart});
    const int32_t every_envelope = 12, type = 1;
    std::vector<double> box(6, 99.0);
    vbtmg0(&two, &every_envelope, &type, box.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(same_point(box, {0, 4, 0, 1, 0, 1}, 0.01));
}

} // namespace
} // namespace qrk::test
