// Piece boxes and connected parts: the cache answers without computing, only for the box list
// it wrote for that piece and that no release freed; boxes enclose a curved piece; lists and
// volumes split into their connected parts.
#include "distance/piece_boxes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distance/distance_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

class PieceBoxTest : public DistanceTest {
  protected:
    // The list and the status are preset to -1 and -7, so an output the routine never wrote is not
    // taken for an answer. The type stays 1 in every call; the tests vary the mode.
    int32_t box(int32_t piece, int32_t* status, int32_t mode = 1) {
        const int32_t type = 1;
        int32_t list = -1;
        *status = -7;
        vrdbte(&piece, &mode, &type, &list, status);
        return list;
    }
    // Lower and upper corners of a box list.
    std::pair<std::vector<double>, std::vector<double>> corners(int32_t list) {
        // A box list holds two points, the lower corner and then the upper. The count check does
        // not stop the test, so at() throws on a short list instead of reading past its end.
        const std::vector<int32_t> c = members(list);
        EXPECT_EQ(c.size(), 2u);
        return {point_of(c.at(0)), point_of(c.at(1))};
    }
    // The value -9 matters for parts: the tests of connected entities expect to find it still
    // there after the call.
    struct Parts {
        int32_t flag = -9, parts = -9, status = -7;
    };
    Parts parts(int32_t entity) {
        Parts p;
        vrdcnx(&entity, &p.flag, &p.parts, &p.status);
        return p;
    }
};

TEST_F(PieceBoxTest, ABoxIsCachedOnlyWhereThePieceOwnsIt) {
    const int32_t crb = line({0, 0, 0}, {1, 2, 3});
    int32_t st = 0;
    const int32_t first = box(crb, &st);
    ASSERT_EQ(st, 0);
    // The piece remembers its box list as the negated label in IDEN_INIT, so the sign tells a
    // cached box from a value of another kind.
    EXPECT_EQ(int_of(crb, "IDEN_INIT"), -first);
    // Any record written raises the top of the pile, so an unchanged top shows that the second
    // call built nothing.
    const int32_t top = pile::top();
    EXPECT_EQ(box(crb, &st), first);
    EXPECT_EQ(pile::top(), top) << "answered without computing";

    // No IDEN_INIT: boxed anew at each call.
    const int32_t cbl = int_of(crb, "IDEN_ASSO");
    const int32_t a = box(cbl, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(box(cbl, &st), a);
    EXPECT_EQ(st, 0);

    // A positive IDEN_INIT belongs to other code.
    const int32_t owned = line({0, 0, 0}, {1, 0, 0});
    // A positive value must be neither read as a box nor overwritten: two calls give two different
    // lists, and the 7 is still there afterwards.
    ASSERT_EQ(pile::write_int(owned, "IDEN_INIT", 7), 0);
    EXPECT_NE(box(owned, &st), box(owned, &st));
    EXPECT_EQ(int_of(owned, "IDEN_INIT"), 7);

    // Label 0 gives status 1, and modes 4 and 11 give status 2. The curve already has a cached box
    // here, so the mode is checked even when an answer is at hand.
    for (const auto& [piece, mode, status] : {std::tuple{0, 1, 1}, {crb, 4, 2}, {crb, 11, 2}}) {
        box(piece, &st, mode);
        EXPECT_EQ(st, status);
    }
}

TEST_F(PieceBoxTest, AReleasedBoxListIsNeverTrusted) {
    // The patch is written before the mark, so it outlives the release while its box list does
    // not.
    const int32_t car = flat_car();
    int32_t st = 0;
    ASSERT_EQ(pile::push_mark("BOXES"), 0);
    const int32_t stale = box(car, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(pile::release_mark("BOXES"), 0);
    // Two points and a list take the freed place: the same label now names another box.
    const int32_t three = 3;
    const std::vector<double> far{9, 9, 9}, farther{10, 10, 10};
    std::array<int32_t, 2> pts{};
    vwrept(&three, far.data(), &pts[0], &st);
    vwrept(&three, farther.data(), &pts[1], &st);
    // The same number of records, in the same order and sizes, must land on the freed label;
    // otherwise the test would not meet the case it is about.
    ASSERT_EQ(list({pts[0], pts[1]}), stale);
    // The release leaves the field of the surviving piece as it was, so the label in it looks
    // valid and names a real list, with corners at 9 and 10. The field alone cannot tell that the
    // box is gone.
    ASSERT_EQ(int_of(car, "IDEN_INIT"), -stale);

    const int32_t fresh = box(car, &st);
    ASSERT_EQ(st, 0);
    EXPECT_NE(fresh, stale);
    const auto [lower, upper] = corners(fresh);
    EXPECT_TRUE(same_point(lower, {0, 0, 0}, 1e-12));
    EXPECT_TRUE(same_point(upper, {1, 1, 0}, 1e-12));
    EXPECT_EQ(int_of(car, "IDEN_INIT"), -fresh);
}

// Boxes written under the released mark stay cached, however many; a box written above it goes,
// also for a piece that lies under the mark.
TEST_F(PieceBoxTest, AReleaseForgetsOnlyTheBoxesAboveItsMark) {
    int32_t st = 0;
    std::vector<int32_t> below;
    for (int k = 0; k < 50; ++k) {
        // The direction changes with k, so the fifty pieces have fifty different boxes.
        below.push_back(line({0, 0, 0}, {1.0 + k, 2, 3}));
        box(below.back(), &st);
        ASSERT_EQ(st, 0);
    }
    // This piece lies under the mark but is boxed above it, so the piece survives the release and
    // its box does not.
    const int32_t above_piece = line({0, 0, 0}, {0, 1, 0});
    ASSERT_EQ(pile::push_mark("BOXES"), 0);
    box(above_piece, &st);
    ASSERT_EQ(st, 0);
    for (int k = 0; k < 20; ++k)
        box(line({0, 0, 0}, {0, 0, 1.0 + k}), &st);
    ASSERT_EQ(pile::release_mark("BOXES"), 0);

    const int32_t top = pile::top();
    // Comparing labels is not enough here, because a box computed again would also be recorded in
    // IDEN_INIT. The unchanged top below is what proves that the cache answered.
    for (const int32_t piece : below)
        EXPECT_EQ(box(piece, &st), -int_of(piece, "IDEN_INIT"));
    EXPECT_EQ(pile::top(), top) << "the boxes under the mark answered without computing";
    box(above_piece, &st);
    EXPECT_EQ(st, 0);
    EXPECT_GT(pile::top(), top) << "the box written above the mark is computed again";
}

TEST_F(PieceBoxTest, TheBoxOfAQuarterCircleEnclosesIt) {
    // Cubic Bezier arc close to the unit quarter circle from (1, 0) to (0, 1), in power form.
    const double k = 0.5522847498;
    const std::array<P2, 4> b{{{1, 0}, {1, k}, {k, 1}, {0, 1}}};
    // Coefficients are stored by rising power, two coordinates to a power. For x the control
    // values 1, 1, k, 0 give 1, 0, -1.343 and 0.343, which add up to 0, the x of the end point.
    std::vector<double> c(8);
    for (int e = 0; e < 2; ++e) {
        c[e] = b[0][e];
        c[2 + e] = 3 * (b[1][e] - b[0][e]);
        c[4 + e] = 3 * (b[0][e] - 2 * b[1][e] + b[2][e]);
        c[6 + e] = b[3][e] - b[0][e] + 3 * (b[1][e] - b[2][e]);
    }
    // Each mode on its own piece, since the first box is cached.
    for (int32_t mode : {1, 2, 3}) {
        const int32_t crb = curve(2, c, 0.0, 1.0);
        int32_t st = 0;
        const auto [lower, upper] = corners(box(crb, &st, mode));
        ASSERT_EQ(st, 0);
        // The curve is sampled at 1001 parameters, both ends included, and the 1e-14 allows for
        // rounding in the evaluation.
        for (int i = 0; i <= 1000; ++i) {
            const std::vector<double> p = curve_at(crb, i / 1000.0);
            for (int e = 0; e < 2; ++e) {
                EXPECT_LE(lower[e], p[e] + 1e-14) << "mode " << mode;
                EXPECT_GE(upper[e], p[e] - 1e-14) << "mode " << mode;
            }
        }
        // The arc reaches x = 1 and y = 1 exactly, and nothing beyond the polygon.
        EXPECT_LE(upper[0], 1.0 + 0.001 + 1e-12);
        EXPECT_GE(upper[0], 1.0 - 1e-12);
    }
}

TEST_F(PieceBoxTest, ConnectedPartsOfListsAndVolumes) {
    double ddspanul = 0.0;
    ASSERT_EQ(tol::read_real("DDSPANUL", &ddspanul), 0);
    // Half the tolerance read from DDSPANUL: ends that miss each other by this much must still
    // count as joined.
    const double near_gap = ddspanul / 2;
    const auto point = [&](double x) {
        const int32_t three = 3;
        const std::vector<double> c{x, 0, 0};
        int32_t ept = 0, pnt = 0, st = 0;
        vwrept(&three, c.data(), &ept, &st);
        vwrpnt(&ept, &pnt, &st);
        return pnt;
    };
    const std::array<int32_t, 3> points{point(0), point(1), point(2)};
    // The second argument is a direction, not an end point: this line runs from x = 0 to x = 1,
    // and the next one from x = 2 to x = 3, which leaves a gap of 1.
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    const int32_t apart = line({2, 0, 0}, {1, 0, 0});
    const int32_t end_to_start = line({1 + near_gap, 0, 0}, {0, 1, 0});
    // Runs down from (1, 1, 0) to (1 - near_gap, 0, 0), so its end, not its start, meets the end
    // of the first line.
    const int32_t end_to_end = line({1, 1, 0}, {-near_gap, -1, 0});
    two_face_envelope();
    const int32_t touching_car = flat_car({1.0, 2.0, 0.0, 1.0});
    const int32_t cube_shell = cube_envelope();
    const int32_t cube = volume({cube_shell});
    const int32_t two_shells = volume({cube_shell, cube_envelope(3.0)});
    // A flag of -1 stands for an entity in one part, with no list written; 0 comes with a list of
    // the parts, whose number is then compared. For -1 the parts field is not used as a count.
    struct Case {
        const char* what;
        int32_t entity;
        int32_t flag;
        std::size_t parts;
    };
    for (const Case& c : {Case{"three points", list({points[0], points[1], points[2]}), 0, 3},
                          Case{"two curves 1 apart", list({a, apart}), 0, 2},
                          Case{"end to start", list({a, end_to_start}), -1, 0},
                          Case{"end to end", list({a, end_to_end}), -1, 0},
                          Case{"two faces", list({faces_[0], faces_[1]}), -1, 0},
                          Case{"two patches", list({flat_car(), touching_car}), 0, 2},
                          Case{"closed cube", cube, -1, 0}, Case{"two envelopes", two_shells, 0, 2},
                          Case{"a curve", a, -1, 0}}) {
        const Parts p = parts(c.entity);
        ASSERT_EQ(p.status, 0) << c.what;
        EXPECT_EQ(p.flag, c.flag) << c.what;
        if (c.flag == 0) {
            EXPECT_EQ(members(p.parts).size(), c.parts) << c.what;
        } else {
            EXPECT_EQ(p.parts, -9) << c.what;
        }
    }
    // The parts keep the order of the input. Points come back directly as members, whereas the
    // curves below come back wrapped, each part being a list of its own even when it holds a
    // single curve.
    EXPECT_EQ(members(parts(list({points[0], points[1], points[2]})).parts),
              (std::vector<int32_t>{points[0], points[1], points[2]}));
    const std::vector<int32_t> split = members(parts(list({a, apart})).parts);
    EXPECT_EQ(members(split.at(0)), (std::vector<int32_t>{a}));
    EXPECT_EQ(members(split.at(1)), (std::vector<int32_t>{apart}));
    EXPECT_EQ(members(parts(two_shells).parts).size(), 2u);
    EXPECT_EQ(parts(0).status, 1);
}

} // namespace
} // namespace qrk::test
