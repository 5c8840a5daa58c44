// Image hierarchies: the walk from the root through the level ranks, the deepest chain followed
// and the refusal of a deeper or broken one.
#include "pile/image_hierarchy.h"

#include <gtest/gtest.h>

#include <vector>

#include "pile/writers.h"
#include "pile_fixture.h"

namespace qrk::test {
namespace {

class HierarchyTest : public PileTest {
  protected:
    void SetUp() override {
        PileTest::SetUp();
        leaf = patch(2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    }
    // A 3D patch (CAR) of n x n coefficients on the unit square.
    int32_t patch(int32_t n, const std::vector<double>& c) {
        const int32_t d = 3;
        const double a = 0.0, b = 1.0;
        int32_t eca = 0, cal = 0, car = 0, st = 0;
        vwreca(&d, &n, &n, c.data(), &eca, &st);
        vwrcal(&eca, &a, &b, &a, &b, &cal, &st);
        vwrcar(&cal, &car, &st);
        EXPECT_EQ(st, 0);
        return car;
    }
    int32_t list(const std::vector<int32_t>& labels) {
        const int32_t n = static_cast<int32_t>(labels.size());
        int32_t label = 0, st = 0;
        vwrlst(&n, labels.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    int32_t image(int32_t root, const std::vector<int32_t>& ranks) {
        const int32_t n = static_cast<int32_t>(ranks.size()), d = 2, two = 2;
        const double line[4] = {0.1, 0.2, 0.5, 0.5};
        int32_t eq = 0, hnl = 0, img = 0, st = 0;
        vwrecb(&d, &two, line, &eq, &st);
        vwrhnl(&root, &n, ranks.data(), &hnl, &st);
        EXPECT_EQ(st, 0);
        vwrimg(&hnl, &eq, &img, &st);
        EXPECT_EQ(st, 0);
        return img;
    }
    // A chain of one-element lists, depth levels above the leaf.
    int32_t chain(int32_t leaf, int32_t depth) {
        int32_t top = leaf;
        for (int32_t k = 0; k < depth; ++k)
            top = list({top});
        return top;
    }
    int32_t leaf = 0;
};

TEST_F(HierarchyTest, ThreeLevelsReachTheRankedConstituents) {
    const int32_t other = patch(1, {5, 5, 5});
    const int32_t bottom = list({other, other, leaf});
    const int32_t middle = list({bottom, other});
    const int32_t root = list({other, middle});
    const int32_t img = image(root, {2, 1, 3});

    pile::ImageHierarchy h;
    ASSERT_EQ(pile::read_hierarchy(img, h), pile::HierarchyRead::ok);
    EXPECT_EQ(h.root, root);
    ASSERT_EQ(h.levels, 3);
    EXPECT_EQ(h.ranks[0], 2);
    EXPECT_EQ(h.ranks[1], 1);
    EXPECT_EQ(h.ranks[2], 3);
    int32_t support = 0;
    ASSERT_TRUE(pile::image_support(img, &support));
    EXPECT_EQ(support, leaf);

    // A rank past its list breaks the walk but not the read.
    const int32_t broken = image(root, {2, 1, 4});
    EXPECT_EQ(pile::read_hierarchy(broken, h), pile::HierarchyRead::ok);
    EXPECT_FALSE(pile::walk_hierarchy(h, &support));
    EXPECT_FALSE(pile::image_support(broken, &support));
}

TEST_F(HierarchyTest, DeepestChainIsFollowedOneDeeperIsRefused) {
    int32_t support = 0;
    const std::vector<int32_t> ones(pile::max_hierarchy_levels, 1);
    ASSERT_TRUE(
        pile::image_support(image(chain(leaf, pile::max_hierarchy_levels), ones), &support));
    EXPECT_EQ(support, leaf);

    std::vector<int32_t> deeper(pile::max_hierarchy_levels + 1, 1);
    const int32_t img = image(chain(leaf, pile::max_hierarchy_levels + 1), deeper);
    pile::ImageHierarchy h;
    EXPECT_EQ(pile::read_hierarchy(img, h), pile::HierarchyRead::too_deep);
    support = 0;
    EXPECT_FALSE(pile::image_support(img, &support));
    EXPECT_EQ(support, 0);
    // The root of a hierarchy is given only for one that can be followed.
    int32_t root = 0;
    EXPECT_FALSE(pile::hierarchy_root(img, &root));
    const int32_t top = chain(leaf, pile::max_hierarchy_levels);
    ASSERT_TRUE(pile::hierarchy_root(image(top, ones), &root));
    EXPECT_EQ(root, top);

    // An image without a readable hierarchy has no root.
    EXPECT_EQ(pile::read_hierarchy(leaf, h), pile::HierarchyRead::no_root);
}

} // namespace
} // namespace qrk::test
