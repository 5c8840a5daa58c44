// Point in a trimmed face and the 2D frontiers of faces, loops and patches: positions against a
// face with a hole and against patches, gaps bridged or degenerate edges cut back, loops written
// in the face's direction, the patch's four sides, the box step and the sizes refused.
#include "distance/frontiers.h"

#include <gtest/gtest.h>

#include <vector>

#include "distance/distance_fixture.h"
#include "pile/store.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

// The caller's arrays of a frontier of at most nmax arcs of order kmax.
struct Frontier {
    // coef2 and coef3 reserve kmax coefficients for each arc whatever its real order, so arc k
    // starts at 2 * kmax * k in coef2. The vectors start at zero, so slots that a call leaves
    // alone read 0, while narc starts at -1 to tell an unwritten count from an empty frontier.
    explicit Frontier(int32_t nmax_, int32_t kmax_ = 21)
        : kmax(kmax_), nmax(nmax_), ord3(nmax_), ord2(nmax_), sense(nmax_), prev(nmax_),
          next(nmax_), coef3(3 * kmax_ * nmax_), coef2(2 * kmax_ * nmax_), interv(2 * nmax_),
          arcbox(6 * nmax_) {}
    int32_t kmax, nmax;
    std::vector<int32_t> ord3, ord2, sense, prev, next;
    std::vector<double> coef3, coef2, interv, arcbox;
    std::array<double, 4> box{};
    int32_t narc = -1;

    int32_t face(int32_t entity, std::array<int32_t, 5> opt, double tolp = 1e-6) {
        int32_t st = -7;
        vrdfrf(&entity, &tolp, &kmax, &nmax, opt.data(), ord3.data(), coef3.data(), ord2.data(),
               coef2.data(), sense.data(), interv.data(), prev.data(), next.data(), arcbox.data(),
               box.data(), &narc, &st);
        return st;
    }
    // vrdfrc is not told nmax, so the arrays must already have room for the four sides of a patch;
    // the tests that call it build Frontier(4).
    int32_t patch(int32_t entity, std::array<int32_t, 5> opt, double tolp = 1e-6) {
        int32_t st = -7;
        vrdfrc(&entity, &tolp, &kmax, opt.data(), ord3.data(), coef3.data(), ord2.data(),
               coef2.data(), sense.data(), interv.data(), prev.data(), next.data(), arcbox.data(),
               box.data(), &narc, &st);
        return st;
    }
    int32_t driver(int32_t entity, std::array<int32_t, 5> opt, double tolp = 1e-6) {
        int32_t st = -7;
        vrdfr0(&entity, &tolp, &kmax, &nmax, opt.data(), ord3.data(), coef3.data(), ord2.data(),
               coef2.data(), sense.data(), interv.data(), prev.data(), next.data(), arcbox.data(),
               box.data(), &narc, &st);
        return st;
    }
    // Point of arc k (0-based) at t.
    P2 at(int32_t k, double t) const {
        const int32_t two = 2;
        P2 p{};
        mpocrb(&two, &ord2[k], &coef2[2 * kmax * k], &two, &t, p.data());
        return p;
    }
    // Start and end of arc k in the loop's direction.
    P2 start(int32_t k) const { return at(k, sense[k] == -1 ? interv[2 * k + 1] : interv[2 * k]); }
    // Only sense -1 swaps the bounds. A straight connection carries sense 10 and is read forwards,
    // like sense 1.
    P2 end(int32_t k) const { return at(k, sense[k] == -1 ? interv[2 * k] : interv[2 * k + 1]); }
};

// Option 1 is on where the tests read 3D curves, option 3 where they read prev and next, option 4
// where they read boxes, and option 5 where they expect gaps to be connected.
constexpr std::array<int32_t, 5> viepf1_options{0, 1, 0, 1, 1};

class FrontierTest : public DistanceTest {
  protected:
    std::vector<int32_t> positions(int32_t entity, const std::vector<P2>& points, int32_t* status) {
        std::vector<double> uv;
        for (const P2& p : points)
            uv.insert(uv.end(), {p[0], p[1]});
        // 99 is not a position, so an entry the call does not write shows up in the comparison.
        std::vector<int32_t> pos(points.size(), 99);
        const auto n = static_cast<int32_t>(points.size());
        viepf1(&entity, &n, uv.data(), pos.data(), status);
        return pos;
    }
    // The gap test passes this value to vrdfrf and then expects the edges to be cut back by the
    // same amount, so both must come from one reading.
    double tolp() {
        double t = 0.0;
        EXPECT_EQ(tol::read_real("DDPARNUL", &t), 0);
        return t;
    }
};

TEST_F(FrontierTest, PositionsAgainstAFaceWithAHoleAndAgainstAPatch) {
    struct Case {
        P2 point;
        int32_t position;
    };
    const int32_t holed = holed_face();
    // 1 is inside, 0 on an edge and -1 outside. (0.5, 0.5) lies in the hole and so counts as
    // outside, while (0.4, 0.5) is on the hole's edge.
    const std::vector<Case> face_cases{{{0.2, 0.2}, 1},  {{0.5, 0.0}, 0},  {{0.4, 0.5}, 0},
                                       {{0.5, 0.5}, -1}, {{1.5, 0.5}, -1}, {{0.5, 1.0 + 1e-3}, -1}};
    const int32_t car = flat_car();
    const std::vector<Case> patch_cases{{{1.5, 0.5}, -1}, {{0.5, 0.5}, 1}, {{1.0, 0.3}, 0}};
    for (const auto& [entity, cases] :
         {std::pair{holed, face_cases}, std::pair{car, patch_cases}}) {
        std::vector<P2> points;
        for (const Case& c : cases)
            points.push_back(c.point);
        int32_t st = -7;
        const std::vector<int32_t> pos = positions(entity, points, &st);
        ASSERT_EQ(st, 0);
        for (std::size_t k = 0; k < cases.size(); ++k)
            EXPECT_EQ(pos[k], cases[k].position)
                << "(" << cases[k].point[0] << ", " << cases[k].point[1] << ")";
    }
    EXPECT_TRUE(trace_holds("VIEPF1", 0));
}

TEST_F(FrontierTest, APointInTheBulgeOfAnArcBeyondTheUnitSquareIsInside) {
    // The arc u = 0.5 + 4s(1 - s), v = s - 0.5 reaches u = 1.5; the segment u = 0.5 closes it.
    const FacePlane f = flat();
    const int32_t arc3 = equation(3, {0.5, -0.5, 0, 4, 1, 0, -4, 0, 0});
    const int32_t back3 = segment<3>(P3{0.5, 0.5, 0}, P3{0.5, -0.5, 0});
    const int32_t code = 11;
    const double lo = 0.0, hi = 1.0;
    int32_t arc = 0, back = 0, frn = 0;
    vlware(&code, &arc3, &lo, &hi, &arc);
    vlware(&code, &back3, &lo, &hi, &back);
    // Each element takes three numbers, a 1, the 3D edge and its 2D curve, so two elements need
    // six. The 2D curves are the 3D ones without z; if they differed, the edges and their images
    // would no longer describe the same loop.
    const std::vector<int32_t> elements{1, arc,  equation(2, {0.5, -0.5, 4, 1, -4, 0}),
                                        1, back, segment<2>(P2{0.5, 0.5}, P2{0.5, -0.5})};
    const int32_t n = 2;
    vlwdom(&n, elements.data(), &frn);
    ASSERT_NE(frn, 0);
    const int32_t fac = face(f, {frn});
    int32_t st = -7;
    // On the arc s = v + 0.5. At v = 0.2 it reaches u = 0.5 + 4 * 0.7 * 0.3 = 1.34, so (1.2, 0.2)
    // is inside; at v = 0 it reaches 1.5, so (1.45, 0) is inside and (1.6, 0) is not. (0.4, 0) is
    // on the far side of the closing segment.
    const std::vector<int32_t> pos =
        positions(fac, {{1.2, 0}, {1.45, 0}, {1.2, 0.2}, {0.9, 0.1}, {1.6, 0}, {0.4, 0}}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(pos, (std::vector<int32_t>{1, 1, 1, 1, -1, -1}));
}

TEST_F(FrontierTest, ClassifyingPointsOnAPatchLeavesThePileAsItWas) {
    const int32_t car = flat_car({0.2, 0.8, 0.1, 0.9});
    int32_t st = -7;
    // This call comes before the top of the pile is read, so anything written on first use is not
    // counted and only growth from the repeated calls fails the test.
    ASSERT_EQ(positions(car, {{0.5, 0.5}}, &st), std::vector<int32_t>{1});
    const int32_t top = pile::top();
    for (int k = 0; k < 20; ++k) {
        // The limits are u in [0.2, 0.8], so u = 0.2 is on a side and u = 0.9 is past the end. All
        // three outcomes are exercised in each round.
        ASSERT_EQ(positions(car, {{0.5, 0.5}, {0.2, 0.3}, {0.9, 0.5}}, &st),
                  (std::vector<int32_t>{1, 0, -1}));
        ASSERT_EQ(st, 0);
    }
    EXPECT_EQ(pile::top(), top);
}

TEST_F(FrontierTest, AnEntityThatIsNeitherFaceNorPatchIsRefused) {
    const DebugLevel debug(1);
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    const std::vector<double> uv{0.5, 0.5};
    const int32_t n = 1;
    int32_t pos = 99, st = 0;
    // A refusal leaves pos as the caller set it, so the status has to be looked at before the
    // position.
    viepf1(&crb, &n, uv.data(), &pos, &st);
    EXPECT_EQ(st, 500);
    EXPECT_EQ(pos, 99);
    EXPECT_NE(output().find("VIEPF1 : Pb de lecture en Z.T. volumique."), std::string::npos);
}

TEST_F(FrontierTest, ASmallGapGetsOneStraightConnection) {
    const int32_t fac = gapped_face(0.95);
    Frontier f(8);
    ASSERT_EQ(f.face(fac, viepf1_options, tolp()), 0);
    ASSERT_EQ(f.narc, 5);
    // Sense 10 marks the connection, placed right after the edge whose end it continues. The three
    // zeros at the end are unused slots of the eight.
    EXPECT_EQ(f.sense, (std::vector<int32_t>{1, 10, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(f.ord2[1], 2);
    // Order 2 over [0, 1] is a straight arc p + t d, here from (0.95, 0) to (1, 0).
    EXPECT_EQ(f.interv[2], 0.0);
    EXPECT_EQ(f.interv[3], 1.0);
    for (const auto& [p, q] : {std::pair{f.at(1, 0.0), P2{0.95, 0}}, {f.at(1, 1.0), P2{1, 0}}})
        for (int e = 0; e < 2; ++e)
            EXPECT_TRUE(near(p[e], q[e], 1e-15));
    int32_t st = -7;
    // (0.97, 0) lies between the two edge ends and is on the frontier only because of the
    // connection; (0.97, 0.01) is just above it, inside the face.
    const std::vector<int32_t> pos = positions(fac, {{0.97, 0.0}, {0.97, 0.01}}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(pos, (std::vector<int32_t>{0, 1}));
}

TEST_F(FrontierTest, ALargeGapIsADegenerateEdgeCutBackOnBothSides) {
    const DebugLevel debug(1);
    const int32_t fac = gapped_face(0.5);
    const double t = tolp();
    Frontier f(8);
    ASSERT_EQ(f.face(fac, viepf1_options, t), 0);
    ASSERT_EQ(f.narc, 5);
    EXPECT_EQ(f.sense[1], 10);
    // interv holds two bounds per arc, so index 1 is the end of the first edge and index 4 the
    // start of the edge after the connection. Both move inwards by t, whereas the connection over
    // a small gap starts at the edge's own end.
    EXPECT_TRUE(near(f.interv[1], 1.0 - t, 1e-15));
    EXPECT_TRUE(near(f.interv[4], t, 1e-15));
    // The connection joins the shortened ends.
    for (int e = 0; e < 2; ++e) {
        // Were the connection built from the uncut ends, it would miss its neighbours by the
        // amount of the cut and the loop would not close.
        EXPECT_TRUE(near(f.at(1, 0.0)[e], f.end(0)[e], 1e-15));
        EXPECT_TRUE(near(f.at(1, 1.0)[e], f.start(2)[e], 1e-15));
    }
    EXPECT_NE(output().find("VRDFRF: Insertion racc. droit, carreau degenere"), std::string::npos);
}

TEST_F(FrontierTest, AReversedFaceIsWrittenFromItsLastEdgeWithSensesNegated) {
    const FacePlane p = flat();
    const int32_t frn = loop(p, square(0, 1, 0, 1));
    const int32_t fac = face(p, {frn}, -1);
    Frontier f(4);
    ASSERT_EQ(f.face(fac, {0, 1, 0, 0, 0}), 0);
    ASSERT_EQ(f.narc, 4);
    // The stored curves are not reversed, only their senses: with -1, start() evaluates the upper
    // bound of the interval and end() the lower one.
    EXPECT_EQ(f.sense, (std::vector<int32_t>{-1, -1, -1, -1}));
    // Edge 4 runs from (0, 1) to (0, 0): travelled backwards it starts at (0, 0).
    const std::vector<P2> starts{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int32_t k = 0; k < 4; ++k)
        for (int e = 0; e < 2; ++e)
            EXPECT_TRUE(near(f.start(k)[e], starts[k][e], 1e-15)) << "arc " << k;
}

TEST_F(FrontierTest, ChainingSizesAndStructureOfTheLoops) {
    const FacePlane p = flat();
    const int32_t triangle = face(p, {loop(p, {{0, 0}, {1, 0}, {0, 1}})});
    Frontier f(3);
    ASSERT_EQ(f.face(triangle, {0, 1, 1, 0, 0}), 0);
    // The links count arcs from 1 and close the loop: arc 3 is followed by arc 1, and arc 1 is
    // preceded by arc 3.
    EXPECT_EQ(f.next, (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(f.prev, (std::vector<int32_t>{3, 1, 2}));

    // A loop longer than the arrays: nothing of it is written.
    Frontier small(2);
    EXPECT_EQ(small.face(triangle, {0, 1, 0, 0, 0}), 3);
    // narc started at -1, so the 0 was written by the refused call.
    EXPECT_EQ(small.narc, 0);

    // A list of curves whose image is of dimension 3.
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    const int32_t space = equation(3, {0, 0, 0, 1, 0, 0}), none = 0, one = 1;
    int32_t hnl = 0, img = 0, lcb = 0, st = 0;
    // The hierarchy has no ranks, so a count of 0 goes with a null array.
    vwrhnl(&p.eca, &none, nullptr, &hnl, &st);
    vwrimg(&hnl, &space, &img, &st);
    ASSERT_EQ(pile::write_int(crb, "IDEN_IMA1", img), 0);
    vwrlcb(&one, &crb, &lcb, &st);
    Frontier g(2);
    EXPECT_EQ(g.face(lcb, {0, 1, 0, 0, 0}), 4);

    // Option sets: option 2 off needs option 1 on and options 4 and 5 off.
    for (const auto& [opt, status] : {std::pair{std::array<int32_t, 5>{0, 0, 0, 0, 0}, 5},
                                      {{1, 0, 0, 1, 0}, 5},
                                      {{1, 0, 0, 0, 1}, 5},
                                      {{1, 0, 0, 0, 0}, 0}}) {
        // Each option set gets new arrays, so nothing carries over from the set before.
        Frontier h(3);
        EXPECT_EQ(h.face(triangle, opt), status) << opt[0] << opt[3] << opt[4];
    }
}

TEST_F(FrontierTest, APatchFrontierIsItsParameterRectangle) {
    // vrdfrc takes the record under IDEN_ASSO as well as the CAR itself, which the clamping test
    // passes.
    const int32_t cal = int_of(flat_car({0.2, 0.8, 0.1, 0.9}), "IDEN_ASSO");
    Frontier f(4);
    ASSERT_EQ(f.patch(cal, {1, 1, 1, 1, 0}), 0);
    ASSERT_EQ(f.narc, 4);
    EXPECT_EQ(f.sense, (std::vector<int32_t>{1, 1, -1, -1}));
    // Sides 1 and 3 run along u in [0.2, 0.8], sides 2 and 4 along v in [0.1, 0.9], with the
    // bounds kept ascending. The senses do the turning: side 3 has sense -1 and so starts at u =
    // 0.8.
    EXPECT_EQ(f.interv, (std::vector<double>{0.2, 0.8, 0.1, 0.9, 0.2, 0.8, 0.1, 0.9}));
    EXPECT_EQ(f.prev, (std::vector<int32_t>{4, 1, 2, 3}));
    EXPECT_EQ(f.next, (std::vector<int32_t>{2, 3, 4, 1}));
    for (int e = 0; e < 4; ++e)
        EXPECT_TRUE(near(f.box[e], std::array<double, 4>{0.2, 0.8, 0.1, 0.9}[e], 1e-12));
    // The sides at v = 0.1, u = 0.8, v = 0.9, u = 0.2 run counter-clockwise; the 3D sides lie
    // on S = (u, v, 0).
    const std::vector<P2> starts{{0.2, 0.1}, {0.8, 0.1}, {0.8, 0.9}, {0.2, 0.9}};
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(f.ord3[k], 2);
        for (int e = 0; e < 2; ++e) {
            EXPECT_TRUE(near(f.start(k)[e], starts[k][e], 1e-15)) << "arc " << k;
            // The modulo makes the end of the fourth side meet the start of the first, so a loop
            // left open fails here.
            EXPECT_TRUE(near(f.end(k)[e], starts[(k + 1) % 4][e], 1e-15)) << "arc " << k;
        }
    }

    // Without the 3D curves the same loop, written without iso curves.
    Frontier plane(4);
    ASSERT_EQ(plane.patch(cal, {0, 1, 1, 1, 0}), 0);
    EXPECT_EQ(plane.ord2, f.ord2);
    EXPECT_EQ(plane.coef2, f.coef2);
    EXPECT_EQ(plane.interv, f.interv);
    EXPECT_EQ(plane.sense, f.sense);
    EXPECT_EQ(plane.prev, f.prev);
    EXPECT_EQ(plane.box, f.box);

    // An ECA alone: the unit square.
    int32_t eca = 0;
    ASSERT_EQ(pile::read_int(cal, "IDEN_EQUA", &eca), 0);
    Frontier u(4);
    ASSERT_EQ(u.patch(eca, {0, 1, 0, 1, 0}), 0);
    EXPECT_EQ(u.sense, (std::vector<int32_t>{1, 1, -1, -1}));
    EXPECT_EQ(u.interv, (std::vector<double>{0, 1, 0, 1, 0, 1, 0, 1}));

    // vrdfrc answers 4 to option sets that vrdfrf refuses with 5, so a caller cannot treat the two
    // statuses alike.
    for (const auto& [opt, status] : {std::pair{std::array<int32_t, 5>{1, 0, 0, 0, 0}, 0},
                                      {{1, 0, 0, 1, 0}, 4},
                                      {{0, 0, 0, 0, 0}, 4}}) {
        Frontier h(4);
        EXPECT_EQ(h.patch(cal, opt), status);
    }
    // An iso curve of order 2 in arrays of order 1: refused before the arc is written.
    Frontier tight(4, 1);
    tight.ord2.assign(4, -5);
    EXPECT_EQ(tight.patch(cal, {0, 1, 0, 0, 0}), 3);
    EXPECT_EQ(tight.ord2[0], -5);
    EXPECT_TRUE(trace_holds("VRDFRC", 3));
}

TEST_F(FrontierTest, ArcBoxesLeavingTheUnitSquareAreClamped) {
    const int32_t car = flat_car({0.0, 2.0, 0.0, 1.0});
    Frontier f(4);
    ASSERT_EQ(f.patch(car, {0, 1, 0, 1, 0}), 0);
    EXPECT_EQ(f.box, (std::array<double, 4>{0, 1, 0, 1}));
    // Arc 1 (v = 0, u in [0, 2]) is clamped to u in [0, 1]; arc 2 (u = 2) to an empty u extent.
    EXPECT_TRUE(near(f.arcbox[0] + f.arcbox[2], 1.0, 1e-12));
    // An arc box is six numbers, a corner followed by two extent vectors, so entries 6 and 8 are
    // the u corner and u extent of arc 2: 1 and 0 after clamping.
    EXPECT_TRUE(near(f.arcbox[6] + f.arcbox[8], 1.0, 1e-12));
    int32_t st = -7;
    // u = 1.5 is outside the clamped box but within the patch's own limits [0, 2], so the position
    // must still be inside.
    EXPECT_EQ(positions(car, {{1.5, 0.5}}, &st), (std::vector<int32_t>{1}));
    EXPECT_EQ(st, 0);
}

TEST_F(FrontierTest, ArcCountsAndTheDriversRefusals) {
    const DebugLevel debug(1);
    struct Case {
        int32_t entity;
        int32_t status, loops, arcs;
    };
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    // The hole is a loop of its own, hence 2 loops and 8 arcs. For the curve both counts keep
    // their initial -1, so they mean nothing unless the status is 0.
    for (const Case& c :
         {Case{flat_car(), 0, 1, 4}, Case{holed_face(), 0, 2, 8}, Case{crb, 6349, -1, -1}}) {
        int32_t loops = -1, arcs = -1, st = -7;
        vrdnar(&c.entity, &loops, &arcs, &st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(loops, c.loops);
        EXPECT_EQ(arcs, c.arcs);
    }
    Frontier f(4);
    EXPECT_EQ(f.driver(crb, viepf1_options), 2);
    EXPECT_NE(output().find("VRDF2D: Type non traite"), std::string::npos);
    Frontier three(3);
    // A patch has four sides and these arrays have room for three. The 7s still being there
    // afterwards shows that vrdfr0 compares the count with nmax before it writes senses.
    three.sense.assign(3, 7);
    EXPECT_EQ(three.driver(flat_car(), viepf1_options), 3);
    EXPECT_EQ(three.sense, (std::vector<int32_t>{7, 7, 7}));
    EXPECT_TRUE(trace_holds("VRDFR0", 3));
}

} // namespace
} // namespace qrk::test
