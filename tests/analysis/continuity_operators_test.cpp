// The continuity operators on database aggregates, called as a caller would.
#include "analysis/continuity_operators.h"

#include "analysis/continuity_fixture.h"
#include "platform/database/attributes.h"
#include "platform/database/fog_faces.h"
#include "platform/database/objects.h"

namespace qrk::test {
namespace {

// Builds small curve and patch aggregates and passes them to the continuity operators through
// pointers, as a caller would. The static helpers wrap waccty, waacty and wabcty with no options
// entity, and each returns an entity label. A test then either reads the values out of that label
// with read_ints or read_floats, or reads an error number from it with wdnerrc. The last test
// needs no database: it calls sc1gt2 and saacty directly, the comparison and the selection by
// order.
class ContinuityOperators : public ContinuityTest {
  protected:
    // Two parabolic arcs with the same tangent at their joint, the second curving three times as
    // much: a G1 joint at parameter 1.
    static int32_t g1_arcs() {
        // The arcs are (t, t^2, 0) and (1 + t, 1 + 2t + 3t^2, 0). Both have the point (1, 1, 0)
        // and the derivative (1, 2, 0) at the joint, but second derivatives 2 and 6 in y, so the
        // tangent agrees and the curvature does not.
        return aggregate({oriented_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0),
                          oriented_curve({1, 1, 0, 1, 2, 0, 0, 3, 0}, 0.0, 1.0)},
                         {0.0, 1.0, 2.0});
    }
    static int32_t corner() {
        // The segments share the point (1, 0, 0) but run along x and then along y, so only the
        // position agrees at parameter 1.
        return aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 0})},
                         {0.0, 1.0, 2.0});
    }
    // The kind defaults to geometric; W_CST_C_CTY asks for the parametric code. The operators take
    // addresses, hence the local zero that stands for no options.
    static int32_t continuity(int32_t entity, int32_t kind = db::W_CST_G_CTY) {
        const int32_t none = 0;
        return waccty(&entity, &kind, &none);
    }
    // Asks for the joints strictly below the given order. The result holds their parameters, or
    // the error -11117 when no joint qualifies.
    static int32_t low(int32_t entity, int32_t order, int32_t kind = db::W_CST_G_CTY) {
        const int32_t none = 0;
        return waacty(&entity, &kind, &order, &none);
    }
    // p1 and p2 name the place compared on each aggregate: START or END for a curve, an iso side
    // such as UMIN or UMAX for a patch.
    static int32_t between(int32_t e1, int32_t e2, int32_t p1, int32_t p2,
                           int32_t kind = db::W_CST_G_CTY) {
        const int32_t none = 0;
        return wabcty(&e1, &e2, &p1, &p2, &kind, &none);
    }
};

TEST_F(ContinuityOperators, CurveCodes) {
    EXPECT_EQ(read_ints(continuity(g1_arcs())), (std::vector<int32_t>{1002}));
    EXPECT_EQ(read_ints(continuity(corner())), (std::vector<int32_t>{1001}));
    // A single constituent has no joint to judge, so each kind answers with a code of its own:
    // 1051 geometric, 1101 parametric.
    const int32_t one = aggregate({segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    EXPECT_EQ(read_ints(continuity(one)), (std::vector<int32_t>{1051}));
    EXPECT_EQ(read_ints(continuity(one, db::W_CST_C_CTY)), (std::vector<int32_t>{1101}));
    int32_t written = 0;
    // The stored attribute reads -1 for an aggregate without a joint, not the 1051 that the
    // operator returned.
    wriattc(one, db::W_COD_GEOCON, &written);
    EXPECT_EQ(written, -1);
    // The first segment ends at x = 1 and the second starts at x = 2. Such a gap gives an error
    // entity instead of a continuity code.
    const int32_t broken =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0})}, {0.0, 1.0, 2.0});
    EXPECT_EQ(wdnerrc(continuity(broken)), 1027);
}

TEST_F(ContinuityOperators, PatchCodes) {
    // Two coplanar patches side by side in U: G2 across the U iso line, none in V.
    const int32_t patch = grid(2, 1);
    // A patch answers with two codes, U first and then V. With one row in V there is no V iso line
    // to judge, hence 1051 there.
    EXPECT_EQ(read_ints(continuity(patch)), (std::vector<int32_t>{1003, 1051}));
    int32_t written = 0;
    wriattc(patch, db::W_COD_GEOCON, &written);
    EXPECT_EQ(written, 1003);
    // A step between the rows breaks the U iso line.
    EXPECT_EQ(wdnerrc(continuity(grid(2, 1, 1.0))), 1027);
}

TEST_F(ContinuityOperators, RefusedArguments) {
    // Errors 101 to 105 follow the position of the refused argument, so each call below spoils one
    // argument and keeps the others valid. The value in bad is a continuity order passed where a
    // kind is expected.
    const int32_t p = point({0, 0, 0}), none = 0, kind = 1086, bad = 1001;
    const int32_t c = corner();
    EXPECT_EQ(wdnerrc(waccty(&p, &kind, &none)), 101);
    // A point is not an options entity; this refusal has its own number, not a positional one.
    EXPECT_EQ(wdnerrc(waccty(&c, &kind, &p)), 1500);
    EXPECT_EQ(wdnerrc(waccty(&c, &bad, &none)), 102);
    // END suits the curve and UMIN suits the patch, so what is refused here is the pairing of a
    // curve with a patch.
    EXPECT_EQ(wdnerrc(between(c, grid(1, 1), db::W_CST_END, db::W_CST_UMIN)), 1216);
    EXPECT_EQ(wdnerrc(between(c, c, db::W_CST_UMIN, db::W_CST_END)), 103);
    EXPECT_EQ(wdnerrc(between(c, c, db::W_CST_END, db::W_CST_VMAX)), 104);
    EXPECT_EQ(wdnerrc(between(c, c, db::W_CST_END, db::W_CST_START, 1001)), 105);
    // C1 is a parametric order, while the kind defaults to geometric; an order must belong to the
    // kind asked for.
    EXPECT_EQ(wdnerrc(low(c, db::W_CST_C1)), 103);
}

TEST_F(ContinuityOperators, LowJoints) {
    // The corner at 1 is below G1; nothing is below G0.
    EXPECT_EQ(read_floats(low(corner(), db::W_CST_G1)), (std::vector<double>{1.0}));
    EXPECT_EQ(wdnerrc(low(corner(), db::W_CST_G0)), -11117);
    // The comparison is strict: a G1 joint is not below G1, but the next line finds it below G2.
    EXPECT_EQ(wdnerrc(low(g1_arcs(), db::W_CST_G1)), -11117);
    EXPECT_EQ(read_floats(low(g1_arcs(), db::W_CST_G2)), (std::vector<double>{1.0}));
    const int32_t one = aggregate({segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    EXPECT_EQ(wdnerrc(low(one, db::W_CST_G2)), -11117);
}

TEST_F(ContinuityOperators, LowIsoLinesOfAPatch) {
    // A coplanar grid has nothing below G2 in either direction; a single patch no iso line.
    EXPECT_EQ(wdnerrc(low(grid(2, 2), db::W_CST_G2)), -11117);
    EXPECT_EQ(wdnerrc(low(grid(1, 1), db::W_CST_G2)), -11117);
}

TEST_F(ContinuityOperators, OnlyTheVDirectionSelects) {
    // One row of two patches in V, the second rising with v: a crease along V = 1.
    std::vector<int32_t> cells;
    for (int32_t j = 0; j < 2; ++j) {
        // The cell is S(u, v) = (u, j + v, j v). Both cells contain the line (u, 1, 0), but the
        // normal turns by 45 degrees there, since z stays 0 on the first and equals v on the
        // second.
        const std::vector<double> c{0, double(j), 0, 1, 0, 0, 0, 1, double(j), 0, 0, 0};
        const int32_t dim = 3, nu = 2, nv = 2, same = db::W_CST_SAME;
        const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
        cells.push_back(wdlopa(&lpa, &same));
    }
    // Rows run along U and columns along V, so the limits below need two values in U and three in
    // V.
    const int32_t rows = 1, columns = 2;
    const int32_t g = wdlmxl(&rows, &columns, cells.data());
    const int32_t ul = floats({0.0, 1.0}), vl = floats({0.0, 1.0, 2.0});
    const int32_t patch = wdlapa(&g, &ul, &vl);
    EXPECT_EQ(read_ints(continuity(patch)), (std::vector<int32_t>{1051, 1001}));
    const int32_t result = low(patch, db::W_CST_G1);
    ASSERT_EQ(wdntypc(result), db::KTDCLL) << wdnerrc(result);
    // When one direction has low lines, the result is a list with U first and V second, and the
    // direction without them holds its own error -11117. When neither has them, the whole result
    // is that error.
    EXPECT_EQ(wdnerrc(wdnlisc(result, 1)), -11117);
    EXPECT_EQ(read_floats(wdnlisc(result, 2)), (std::vector<double>{1.0}));
}

TEST_F(ContinuityOperators, BetweenTwoAggregates) {
    const int32_t first = aggregate({segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    const int32_t second = aggregate({segment({1, 0, 0}, {2, 0, 0})}, {0.0, 1.0});
    EXPECT_EQ(read_ints(between(first, second, db::W_CST_END, db::W_CST_START)),
              (std::vector<int32_t>{1003}));
    // The two starts lie one unit apart. Between two aggregates this is a code, 1007 or 1102 by
    // kind, and not the error 1027 given for a gap inside one aggregate.
    EXPECT_EQ(read_ints(between(first, second, db::W_CST_START, db::W_CST_START)),
              (std::vector<int32_t>{1007}));
    EXPECT_EQ(read_ints(between(first, second, db::W_CST_START, db::W_CST_START, 1087)),
              (std::vector<int32_t>{1102}));
    // Two coplanar patches side by side: the first's UMAX side against the second's UMIN side.
    const int32_t p1 = grid(1, 1);
    const int32_t p2 = grid(1, 1, 0.0, 1.0);
    EXPECT_EQ(read_ints(between(p1, p2, db::W_CST_UMAX, db::W_CST_UMIN)),
              (std::vector<int32_t>{1003}));
}

TEST_F(ContinuityOperators, FogFaceStandsForItsSupport) {
    const int32_t patch = grid(2, 1), none = 0, same = db::W_CST_SAME, kind = 1086;
    const int32_t face = wdlfog(&patch, &none, nullptr, &same);
    ASSERT_EQ(wdntypc(face), db::KTCFOG);
    EXPECT_EQ(read_ints(wacctyf(&face, &kind, &none)), (std::vector<int32_t>{1003, 1051}));
    const int32_t order = db::W_CST_G2;
    EXPECT_EQ(wdnerrc(waactyf(&face, &kind, &order, &none)), -11117);
    // A fog face cannot support another one: the first argument is refused.
    const int32_t not_face = wdlfog(&face, &none, nullptr, &same);
    EXPECT_EQ(wdnerrc(not_face), 101);
    // Adding the object straight to the store gives it the face type but no support, which wacctyf
    // reports as 10002.
    const int32_t empty = db::Store::add(std::make_unique<db::QrkObject>(db::KTCFOG));
    EXPECT_EQ(wdnerrc(wacctyf(&empty, &kind, &none)), 10002);
}

TEST(ContinuitySelection, BelowTheOrder) {
    // The lowest order of a kind (1001 or 1045) answers 0 whatever the code, as the row with code
    // 4 shows. Above it, status 1 marks a code with no rank, such as 1007, an order of the other
    // kind or an unknown kind.
    const struct {
        int32_t kind, order, code, below, status;
    } table[] = {
        {1086, 1001, 1003, 0, 0}, {1086, 1001, 4, 0, 0},    {1086, 1002, 1001, 1, 0},
        {1086, 1002, 1002, 0, 0}, {1086, 1002, 1003, 0, 0}, {1086, 1002, 1007, 0, 1},
        {1086, 1003, 1002, 1, 0}, {1086, 1003, 1003, 0, 0}, {1087, 1045, 1001, 0, 0},
        {1087, 1046, 1045, 1, 0}, {1087, 1046, 1055, 0, 0}, {1087, 1055, 1046, 1, 0},
        {1087, 1055, 1055, 0, 0}, {1087, 1002, 1045, 0, 1}, {1000, 1001, 1001, 0, 1},
    };
    for (const auto& row : table) {
        int32_t status = -1;
        EXPECT_EQ(sc1gt2(&row.kind, &row.order, &row.code, &status), row.below)
            << row.kind << " " << row.order << " " << row.code;
        EXPECT_EQ(status, row.status) << row.kind << " " << row.order << " " << row.code;
    }
    const std::array<double, 3> parameters{1.0, 2.0, 3.0};
    // Against order 1003, the codes 1001 and 1002 are below and 1003 is not. The parameters 1.0
    // and 3.0 are therefore kept, packed at the front of values in their original order.
    const std::array<int32_t, 3> codes{1001, 1003, 1002};
    std::array<double, 3> values{};
    const int32_t count = 3, kind = 1086, order = 1003;
    int32_t selected = 0, status = -1;
    saacty(&count, parameters.data(), codes.data(), &kind, &order, &selected, values.data(),
           &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(selected, 2);
    EXPECT_EQ(values[0], 1.0);
    EXPECT_EQ(values[1], 3.0);
}

} // namespace
} // namespace qrk::test
