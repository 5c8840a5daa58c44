// The walk from curve and patch objects down to their equations.
#include <gtest/gtest.h>

#include "db_fixture.h"
#include "platform/database/conversion_support.h"
#include "platform/database/objects.h"

namespace qrk::db::test {
namespace {

// Follows the stored pointers of a segment and a patch by hand and compares the objects reached
// with the answers of the walking functions. The helper held reads one pointer attribute, so
// nested calls descend several levels. The first test starts from three levels of a curve and from
// the top of a patch; the second asks a curve for a patch equation and watches the status words.
class EquationWalk : public Database {};

int32_t held(int32_t label, int32_t attr) {
    // The object is used without a null check, so label must name one in the store.
    return Store::find(label)->int_value(attr);
}

TEST_F(EquationWalk, ReachesTheEquationFromEveryLevel) {
    const int32_t ocv = segment({0, 0, 0}, {1, 2, 3});
    const int32_t lcv = held(ocv, W_PTR_RELDAT);
    const int32_t curve = held(lcv, W_PTR_HERDAT);
    const int32_t opa = unit_patch(0.0, W_CST_REVERS);
    const int32_t patch = held(held(opa, W_PTR_RELDAT), W_PTR_HERDAT);
    struct Case {
        int32_t label, type, equation;
        std::size_t size;
    };
    for (const Case& c : {Case{ocv, KTDEQ1, curve, 6}, Case{lcv, KTDEQ1, curve, 6},
                          Case{curve, KTDEQ1, curve, 6}, Case{opa, KTDEQ2, patch, 12}}) {
        QrkObject* refused = nullptr;
        EXPECT_EQ(walk_to_equation(c.label, c.type, &refused), Store::find(c.equation));
        EXPECT_EQ(refused, nullptr);
        EXPECT_EQ(equation_of(c.label, c.type), Store::find(c.equation));
        EXPECT_EQ(c.type == KTDEQ1 ? curve_equation_size(c.label) : patch_equation_size(c.label),
                  c.size);
    }
}

// A curve asked for a patch equation stops on its curve equation: only equation_of marks it.
TEST_F(EquationWalk, RefusalIsMarkedOnTheObjectMetOnlyByEquationOf) {
    const int32_t ocv = segment({0, 0, 0}, {1, 0, 0});
    const int32_t curve = held(held(ocv, W_PTR_RELDAT), W_PTR_HERDAT);
    QrkObject* refused = nullptr;
    EXPECT_EQ(walk_to_equation(ocv, KTDEQ2, &refused), nullptr);
    EXPECT_EQ(refused, Store::find(curve));
    EXPECT_EQ(patch_equation_size(ocv), 0u);
    // Read before equation_of runs: the zeros show that neither the walk nor the size query marked
    // anything.
    EXPECT_EQ(wdnerrc(curve), 0);
    EXPECT_EQ(wdnerrc(ocv), 0);

    EXPECT_EQ(equation_of(ocv, KTDEQ2), nullptr);
    EXPECT_EQ(wdnerrc(curve), wrong_type);
    EXPECT_EQ(wdnerrc(ocv), 0);

    // refused still points at the curve from the first walk, so the null below shows that a walk
    // from label 0 clears it.
    EXPECT_EQ(walk_to_equation(0, KTDEQ1, &refused), nullptr);
    EXPECT_EQ(refused, nullptr);
}

} // namespace
} // namespace qrk::db::test
