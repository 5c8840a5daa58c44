// Entity queries: parameter extremes, shared dimensions, nesting depth and common supports.
#include <gtest/gtest.h>

#include <vector>

#include "pile/layout.h"
#include "pile/queries.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "vocabulary_builders.h"

namespace qrk::test {
namespace {

using namespace pile;

// Builds small records in the pile through the fixture's helpers and the writers, then asks the
// entity queries about them and compares both the answer and the status. Most tests are tables of
// labels with expected results, and they include empty lists and labels that name no record. Many
// failing cases still expect a definite output, so value and status are checked together.
class QueriesTest : public PileTest {
  protected:
    // A patch standing as a support, with an entity number.
    static int32_t support(int32_t number) {
        // Each call makes a new patch, so two supports can carry the same number under different
        // labels.
        const int32_t car = patch();
        int32_t st = 0;
        vwrint(&car, "APL_NUMEN", &number, &st, 9);
        return car;
    }
    // Gives an entity an image on a support at the given rank (IDEN_IMA1 or IDEN_IMA2).
    static void place(int32_t entity, int32_t on, const char* key = "IDEN_IMA1") {
        // The chain is built from the support upwards: the second record takes the support's
        // label, the image takes that record's label, and the entity finally stores the image
        // under key. Each step needs the label the previous one returned.
        const int32_t none = 0;
        int32_t hnl = 0, img = 0, st = 0;
        vwrhnl(&on, &none, nullptr, &hnl, &st);
        vwrimg(&hnl, &none, &img, &st);
        vwrint(&entity, key, &img, &st, 9);
        ASSERT_EQ(st, 0);
    }
};

TEST_F(QueriesTest, ParameterExtremes) {
    // Three values in u bound two intervals and two in v bound one, so the surface needs 2 x 1 = 2
    // patches.
    const int32_t u = lpr({0, 0.5, 1}), v = lpr({2, 3});
    std::vector<int32_t> patches(2);
    for (auto& p : patches)
        p = patch();
    const int32_t two = 2;
    int32_t lca = 0, sca = 0, st = 0;
    vwrlca(&two, patches.data(), &lca, &st);
    vwrsca(&u, &v, &lca, &sca, &st);
    // No expected limit is -1, so an output left unwritten fails the checks.
    double first[2] = {-1, -1}, last[2] = {-1, -1};
    vrdcex(&sca, first, last, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(first[0], 0.0);
    EXPECT_EQ(first[1], 2.0);
    EXPECT_EQ(last[0], 1.0);
    EXPECT_EQ(last[1], 3.0);
    // Three constituents give a last parameter of 3.
    const int32_t composite = scr({curve(3), curve(3), curve(3)});
    vrdcex(&composite, first, last, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(last[0], 3.0);
    // A bare parameter list is accepted too and gives its own first value, 2.
    vrdcex(&v, first, last, &st);
    EXPECT_EQ(first[0], 2.0);

    struct Case {
        int32_t label, status;
    };
    // A plain curve gives status 1; an empty parameter list and a label beyond the top both give
    // 2.
    const Case bad[] = {{curve(3), 1}, {lpr({}), 2}, {top() + 16, 2}};
    for (const Case& k : bad) {
        vrdcex(&k.label, first, last, &st);
        EXPECT_EQ(st, k.status) << k.label;
    }
    EXPECT_EQ(db::message_trace().back().name, "VRDCEX");
}

TEST_F(QueriesTest, SharedDimensions) {
    const int32_t c3 = curve(3), c2 = curve(2), p = point();
    struct Case {
        int32_t label, space, space_status, param, param_status;
    };
    // On disagreement the first member's dimension is still returned: curves of dimensions 3 and 2
    // give 3 with status 3.
    const Case cases[] = {
        {lst({c3, c2}), 3, 3, 1, 0},       // space dimensions disagree
        {lst({}), -1, 0, -1, 0},           // no constituent
        {scr({c3, curve(3)}), 3, 0, 1, 0}, // a composite's own DIM_PARAM
        {lst({c3, p}), 3, 0, 1, 3},        // parametric dimensions disagree
        {lcb({c2}), 2, 0, 1, 0},           // an LCB is a list for the space dimension only
        {p, 3, 0, 0, 0},
        {0, -1, 1, -1, 1},
        // Lists of lists: their members' members; an empty one counts for nothing.
        {lst({lst({c3, curve(3)}), lst({curve(3)})}), 3, 0, 1, 0},
        {lst({lst({}), lst({c2})}), 2, 0, 1, 0},
        {lst({lst({c3}), lst({p})}), 3, 0, 1, 3},
        {lst({scr({c3, curve(3)}), c3}), 3, 0, 1, 0},
    };
    for (const Case& k : cases) {
        int32_t d = 99, st = -9;
        vrddmg(&k.label, &d, &st);
        EXPECT_EQ(d, k.space) << k.label;
        EXPECT_EQ(st, k.space_status) << k.label;
        vrddmp(&k.label, &d, &st);
        EXPECT_EQ(d, k.param) << k.label;
        EXPECT_EQ(st, k.param_status) << k.label;
    }
}

TEST_F(QueriesTest, NestingDepth) {
    const int32_t c = curve(3);
    struct Case {
        int32_t label, depth, status;
    };
    // Depth counts the list levels down to the first constituent that is not a list: a list
    // holding an LCB holding a curve gives 2.
    const Case cases[] = {
        {point(), 0, 0},      {c, 0, 0},         {lcb({c}), 1, 0}, {lst({lcb({c})}), 2, 0},
        {0, -1, 1},           {lst({}), 0, 500}, // an empty list has no first constituent
        {top() + 16, 0, 100},
    };
    for (const Case& k : cases) {
        int32_t depth = 99, st = -9;
        vrddmh(&k.label, &depth, &st);
        EXPECT_EQ(depth, k.depth) << k.label;
        EXPECT_EQ(st, k.status) << k.label;
    }
}

TEST_F(QueriesTest, CommonSupport) {
    // s1 and s3 share number 5 but have different labels; s0 carries number 0.
    const int32_t s1 = support(5), s2 = support(6), s3 = support(5), s0 = support(0);
    const int32_t wrapped = lst({s1});
    auto on = [&](int32_t s) {
        const int32_t c = curve(3);
        place(c, s);
        return c;
    };
    const int32_t bare = point(), second_rank = point();
    place(second_rank, s2, "IDEN_IMA2");
    const int32_t two = 2;
    int32_t st = 0;
    // The image sits under IDEN_IMA2, so the preferred rank is set to 2 for the query to find it.
    vwrint(&second_rank, "RANG_PREF", &two, &st, 9);
    const int32_t s0_curve = on(s0);
    struct Case {
        const char* what;
        int32_t label, support, status;
    };
    // Members agree when their supports have the same label or the same nonzero number. Two
    // different patches numbered 0 therefore give status 2, while two numbered 5 give 0. With
    // status 2 or 3 on a list, the first member's support is still returned.
    const Case cases[] = {
        {"curve", on(s1), s1, 0},
        {"point at rank 2", second_rank, s2, 0},
        {"no image", bare, -1, 3},
        {"wrapped support", on(wrapped), s1, 0},
        {"composite", scr({on(s1), on(s1)}), s1, 0},
        {"wrapped then plain", lst({on(wrapped), on(s1)}), s1, 0},
        {"different numbers", lst({on(s1), on(s2)}), s1, 2},
        {"same number", lcb({on(s1), on(s3)}), s1, 0},
        {"both numbers 0", lst({s0_curve, on(support(0))}), s0, 2},
        {"a member without image", lst({on(s1), bare}), s1, 3},
        {"empty list", lst({}), -1, 0},
        {"bad label", 0, -1, 1},
    };
    for (const Case& k : cases) {
        int32_t s = 99;
        vrdsup(&k.label, &s, &st);
        EXPECT_EQ(s, k.support) << k.what;
        EXPECT_EQ(st, k.status) << k.what;
    }
}

} // namespace
} // namespace qrk::test
