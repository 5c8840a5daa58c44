// Image hierarchies: the walk from the root through the level ranks, the deepest chain followed
// and the refusal of a deeper or broken one.
#include "eval/pile_access.h"

#include <gtest/gtest.h>

#include <vector>

#include "eval/eval_fixture.h"

namespace qrk::test {
namespace {

class HierarchyTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        leaf = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    }
    int32_t list(const std::vector<int32_t>& labels) {
        const int32_t n = static_cast<int32_t>(labels.size());
        int32_t label = 0, st = 0;
        vwrlst(&n, labels.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    int32_t image(int32_t root, const std::vector<int32_t>& ranks) {
        const int32_t n = static_cast<int32_t>(ranks.size()),
                      eq = equation(2, {0.1, 0.2, 0.5, 0.5});
        int32_t hnl = 0, img = 0, st = 0;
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
    const int32_t other = patch(3, 1, 1, {5, 5, 5});
    const int32_t bottom = list({other, other, leaf});
    const int32_t middle = list({bottom, other});
    const int32_t root = list({other, middle});
    const int32_t img = image(root, {2, 1, 3});

    eval::ImageHierarchy h;
    ASSERT_EQ(eval::read_hierarchy(img, h), eval::HierarchyRead::ok);
    EXPECT_EQ(h.root, root);
    ASSERT_EQ(h.levels, 3);
    EXPECT_EQ(h.ranks[0], 2);
    EXPECT_EQ(h.ranks[1], 1);
    EXPECT_EQ(h.ranks[2], 3);
    int32_t support = 0;
    ASSERT_TRUE(eval::image_support(img, &support));
    EXPECT_EQ(support, leaf);

    // A rank past its list breaks the walk but not the read.
    const int32_t broken = image(root, {2, 1, 4});
    EXPECT_EQ(eval::read_hierarchy(broken, h), eval::HierarchyRead::ok);
    EXPECT_FALSE(eval::walk_hierarchy(h, &support));
    EXPECT_FALSE(eval::image_support(broken, &support));
}

TEST_F(HierarchyTest, DeepestChainIsFollowedOneDeeperIsRefused) {
    int32_t support = 0;
    const std::vector<int32_t> ones(eval::max_levels, 1);
    ASSERT_TRUE(eval::image_support(image(chain(leaf, eval::max_levels), ones), &support));
    EXPECT_EQ(support, leaf);

    std::vector<int32_t> deeper(eval::max_levels + 1, 1);
    const int32_t img = image(chain(leaf, eval::max_levels + 1), deeper);
    eval::ImageHierarchy h;
    EXPECT_EQ(eval::read_hierarchy(img, h), eval::HierarchyRead::too_deep);
    support = 0;
    EXPECT_FALSE(eval::image_support(img, &support));
    EXPECT_EQ(support, 0);

    // An image without a readable hierarchy has no root.
    EXPECT_EQ(eval::read_hierarchy(leaf, h), eval::HierarchyRead::no_root);
}

} // namespace
} // namespace qrk::test
