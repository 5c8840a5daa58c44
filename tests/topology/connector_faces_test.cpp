// Loop tolerances measured over all loops, and the trimmed topology of a connector face on a
// grid surface.
#include "topology/connector_faces.h"

#include <gtest/gtest.h>

#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

// Builds faces on grid surfaces from loops of parameter-plane pieces and checks what vcotol
// measures and what vfogf0 makes of them. The convert helper sends a face through vfogf0 and
// gathers the resulting envelope, both tolerances and the status. Good inputs are compared with a
// direct trim of the same loop or with a known area, and bad ones by status: 2 for data that do
// not fit together, 1 for a loop that does not close.
class ConnectorFacesTest : public TrimmedTest {
  protected:
    // The corners at u = 1 and u = 2 split the long sides where the cells meet, so each piece lies
    // in a single cell.
    static std::vector<Piece> rectangle() {
        return polygon({{0.5, 0.25},
                        {1, 0.25},
                        {2, 0.25},
                        {2.5, 0.25},
                        {2.5, 0.75},
                        {2, 0.75},
                        {1, 0.75},
                        {0.5, 0.75}});
    }
    struct Result {
        double space, parameter;
        int32_t envelope = 0, status = -1;
    };
    // Both tolerances go in and come back changed or kept. The space tolerance starts at 1e-3 so
    // that a measured value replacing it is visible.
    static Result convert(int32_t f, double parameter = 1e-6) {
        Result r{1e-3, parameter};
        vfogf0(&f, &r.space, &r.parameter, &r.envelope, &r.status);
        return r;
    }
};

TEST_F(ConnectorFacesTest, GapsOverAllLoops) {
    const auto outer = polygon({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
    auto hole = polygon({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
    // The side before it ends at (0.4, 0.6), and this one starts 1e-4 higher.
    hole[1] = line(1, 1, {0.4, 0.6 + 1e-4}, {0.6, 0.6}); // a gap of 1e-4 after the first side
    struct Case {
        std::vector<std::vector<Piece>> loops;
        double space, parameter;
    };
    // The closed outer loop alone gives the floor of 1e-8. Adding the hole raises both tolerances
    // to its gap of 1e-4, which shows that loops after the first are measured too.
    const Case cases[] = {{{outer}, 1e-8, 1e-8}, {{outer, hole}, 1e-4, 1e-4}};
    for (const Case& c : cases) {
        // vcotol takes the loops as one flat table of piece rows, with the number of pieces in
        // each loop telling where one ends and the next begins.
        std::vector<int32_t> counts, pieces;
        for (const auto& l : c.loops) {
            counts.push_back(static_cast<int32_t>(l.size()));
            const auto rows = table(l);
            pieces.insert(pieces.end(), rows.begin(), rows.end());
        }
        const int32_t nl = static_cast<int32_t>(c.loops.size());
        double space = 0.0, parameter = 0.0;
        int32_t st = -1;
        vcotol(&nl, counts.data(), pieces.data(), &space, &parameter, &st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(space, c.space, 1e-15);
        EXPECT_NEAR(parameter, c.parameter, 1e-15);
    }
    const int32_t none = 0;
    double space = 0.0, parameter = 0.0;
    int32_t st = 0;
    // With no loops the call must return 1, and the tables may be null.
    vcotol(&none, nullptr, nullptr, &space, &parameter, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ConnectorFacesTest, ConnectorFaceGivesTheFacesOfTheDirectCall) {
    const auto loop = rectangle();
    const Surface s = surface(3);
    const Result r = convert(face(s.sca, loop, 3));
    ASSERT_EQ(r.status, 0);
    // The given 1e-3 is replaced by the measured 1e-8, while the parameter tolerance of 1e-6 is
    // kept.
    EXPECT_EQ(r.space, 1e-8);
    EXPECT_EQ(r.parameter, 1e-6);
    const Trim direct = trim(3, 1, {rectangle()});
    ASSERT_EQ(direct.status, 0);
    const auto faces = constituents(r.envelope);
    // The counts must agree before the loop below indexes the direct result with k.
    ASSERT_EQ(faces.size(), constituents(direct.result).size());
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const auto f = frontiers(faces[k]);
        ASSERT_EQ(f.size(), 1u);
        // Only the number of pieces is compared with the direct call; closure is checked
        // separately.
        EXPECT_EQ(f[0].size(), frontiers(constituents(direct.result)[k])[0].size());
        expect_closed(f[0]);
    }
    // A larger given parameter tolerance is kept.
    EXPECT_EQ(convert(face(s.sca, loop, 3), 2e-3).parameter, 2e-3);
}

TEST_F(ConnectorFacesTest, IncompatibleInputsGiveTwo) {
    const auto loop = rectangle();
    {
        // The support is a plain square instead of a grid surface.
        const int32_t eca = square(1, 1);
        EXPECT_EQ(convert(face(eca, loop, 3)).status, 2) << "support not a grid surface";
    }
    {
        const Surface s = surface(3);
        const int32_t f = face(s.sca, loop, 3);
        const int32_t two = 2;
        int32_t st = 0;
        // Overwrites the stored patch count with 2 on a surface built with 3, so the two disagree.
        // The last argument is the length of the name, 9 characters.
        vwrint(&s.lca, "GRILLE__U", &two, &st, 9);
        ASSERT_EQ(st, 0);
        // Debug output is switched on to get the message, and the stream is emptied so that only
        // text from this call is searched.
        set_debug(1);
        out_.str("");
        const int32_t top = pile::top();
        EXPECT_EQ(convert(f).status, 2) << "patch count";
        // A refusal must leave the stack at the height it had before the call.
        EXPECT_EQ(pile::top(), top);
        EXPECT_NE(out_.str().find("VFOGF0 : donnees incompatibles"), std::string::npos);
        set_debug(0);
    }
    {
        const Surface s = surface(3);
        EXPECT_EQ(convert(face(s.sca, loop, 3, 4)).status, 2) << "rank 4 on 3 x 1";
    }
}

TEST_F(ConnectorFacesTest, AnOpenLoopIsRefusedNotMeasuredAsATolerance) {
    // The rectangle [0.5, 1.5] x [0.25, 0.75] without its right side: a gap of 0.5 in cell 2.
    auto loop = polygon({{0.5, 0.25}, {1, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {1, 0.75}, {0.5, 0.75}});
    // Index 2 is the side from (1.5, 0.25) to (1.5, 0.75). If its 0.5 gap were taken as the
    // tolerance, the open loop would pass as closed; status 1 is expected instead.
    loop.erase(loop.begin() + 2);
    const Surface s = surface(2);
    EXPECT_EQ(convert(face(s.sca, loop, 2)).status, 1);
}

TEST_F(ConnectorFacesTest, AClockwiseConnectorFaceKeepsASidePieceInItsCell) {
    // COD_ORIEN -1, loop 1 clockwise with its top along v = 1 of cell 1 and the face below it.
    const auto loop = polygon({{0.25, 0.5}, {0.25, 1}, {0.75, 1}, {0.75, 0.5}});
    const Surface s = surface(1, {}, 2);
    const Result r = convert(face(s.sca, loop, 1, 0, -1));
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> faces = constituents(r.envelope);
    ASSERT_EQ(faces.size(), 1u);
    const auto f = frontiers(faces[0]);
    ASSERT_EQ(f.size(), 1u);
    expect_closed(f[0]);
    // The loop encloses 0.5 x 0.5 = 0.25, and the negative sign shows that the resulting frontier
    // still runs clockwise.
    EXPECT_NEAR(area(f[0]), -0.25, 1e-12);
}

} // namespace
} // namespace qrk::test
