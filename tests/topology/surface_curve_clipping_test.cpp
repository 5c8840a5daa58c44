// Clipping of curves lying on a surface and the boundary segment table of a face.
#include "topology/surface_curve_clipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "distance/distance_fixture.h"
#include "pile/layout.h"
#include "pile/records.h"

namespace qrk::test {
namespace {

// The boundary segment table as srdfa5 writes it, unpacked.
struct BoundaryTable {
    // The starting status of -99 is none of the codes the tests expect, so a call that leaves it
    // unwritten cannot pass for a success.
    int32_t status = -99, count = 0;
    std::vector<double> coef, interv, boxes;
    std::vector<int32_t> rows;
    std::array<double, 4> box{};
    int32_t row(int32_t r, int32_t k) const {
        // A row holds count entries, not capacity entries, so the stride is known only after the
        // call. For the unit square, where count is 4, row(3, 1) is rows[8] and row(4, 1) is
        // rows[12]. Both indices start from 1.
        return rows[static_cast<std::size_t>((r - 1) * count + k - 1)];
    }
    P2 coefficient(int32_t k, int32_t j) const {
        // A segment takes 42 doubles, 21 coefficient pairs, however few it uses. Coefficient 1 of
        // segment 2 is therefore at coef[42] and coef[43]; j = 1 is the constant term and j = 2
        // the slope.
        const std::size_t i = 2 * (static_cast<std::size_t>(j - 1) + 21 * (k - 1));
        return {coef[i], coef[i + 1]};
    }
};

// The pieces recorded on a constituent.
struct Record {
    std::vector<double> starts, ends, values;
};

class SurfaceCurveClippingTest : public DistanceTest {
  protected:
    // Runs srdfa5 with room for capacity segments. Label 0 stands for the unit square instead of a
    // face.
    static BoundaryTable table(int32_t label, int32_t mode, int32_t capacity = 40,
                               int32_t connections = 1) {
        BoundaryTable t;
        // The arrays are filled with -7 so that a refusal can be shown to have left them
        // untouched. Their sizes follow from capacity, which is also passed to srdfa5, and the 42
        // here must agree with the kmax of 21 below and with the stride in coefficient().
        t.coef.assign(42 * static_cast<std::size_t>(capacity), -7.0);
        t.rows.assign(4 * static_cast<std::size_t>(capacity), -7);
        t.interv.assign(2 * static_cast<std::size_t>(capacity), -7.0);
        t.boxes.assign(6 * static_cast<std::size_t>(capacity), -7.0);
        const int32_t entity[2] = {label, mode}, kmax = 21, options[4] = {connections, 1, 0, 0};
        // The first tolerance, 1e-9, is the distance by which the wide gap test expects the
        // interval ends to be pulled back.
        const double tol[4] = {1e-9, 1e-8, 1e-3, 1e-6};
        srdfa5(entity, tol, &kmax, &capacity, options, t.coef.data(), t.rows.data(),
               t.interv.data(), t.boxes.data(), t.box.data(), &t.count, &t.status);
        return t;
    }
    struct Clip {
        int32_t status = -99, code = -7, result = -7;
    };
    static Clip clip(int32_t curve, int32_t support) {
        Clip c;
        // The code and the result start at -7, so the zeros expected for a curve that stays inside
        // have to come from the call itself.
        slcsor(&curve, &support, &c.code, &c.result, &c.status);
        return c;
    }
    Record record(int32_t constituent) {
        Record r;
        // IDEN_INIT of a clipped constituent leads to a list of three parameter records: the
        // starts, the ends and the values of its intervals. Entry k of the three belongs to
        // interval k, with 1.0 for inside and -1.0 for outside.
        const std::vector<int32_t> lists = members(int_of(constituent, "IDEN_INIT"));
        EXPECT_EQ(lists.size(), 3u);
        const auto values = [&](int32_t lpr) {
            int32_t n = int_of(lpr, "NBR_PARAM");
            std::vector<double> v(static_cast<std::size_t>(n));
            EXPECT_EQ(pile::read_parameters(lpr, 1, n, v.data()), 0);
            return v;
        };
        return {values(lists[0]), values(lists[1]), values(lists[2])};
    }
    // The 2D segment from p to q over [a, b].
    int32_t seg(P2 p, P2 q, double a = 0.0, double b = 1.0, int32_t orientation = 1) {
        // The line is written in its own parameter t, so the constant term is moved back by a
        // times the slope to have t = a give p and t = b give q. From (0.5, 0.5) to (1.5, 0.5)
        // over [2, 4] the slope is (0.5, 0) and the constant (-0.5, 0.5), hence u = 1 at t = 3.
        const double l = b - a;
        const P2 d{(q[0] - p[0]) / l, (q[1] - p[1]) / l};
        return line({p[0] - a * d[0], p[1] - a * d[1]}, {d[0], d[1]}, a, b, orientation);
    }
    // A 2D curve equation written as a raw record, for counts the writers refuse.
    static int32_t raw_equation(const std::vector<double>& c) {
        const int32_t d = 2, n = static_cast<int32_t>(c.size()) / 2;
        // The record is the dimension and the coefficient count as two 4-byte integers, then the
        // doubles. The 22 pairs of long_block() make 8 + 8 * 2 * 22 = 360 bytes.
        const int32_t length = 8 + 8 * d * n;
        std::vector<unsigned char> data(static_cast<std::size_t>(length), 0);
        std::memcpy(data.data(), &d, 4);
        std::memcpy(data.data() + 4, &n, 4);
        std::memcpy(data.data() + 8, c.data(), 8 * c.size());
        int32_t label = 0, st = 0;
        const int32_t kind = pile::ECB;
        vlwrec(&length, data.data(), &label);
        vwrtyp(&label, &kind, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A curve of 22 coefficients, the segment (0.5, 0.5) + t (0.1, 0) padded with zeros.
    static std::vector<double> long_block() {
        // One pair more than the 21 that the table's buffers hold for a segment. The zero padding
        // leaves the geometry a plain segment, so only the count can be the reason for a refusal.
        std::vector<double> c(44, 0.0);
        c[0] = c[1] = 0.5;
        c[2] = 0.1;
        return c;
    }
    int32_t lcb(const std::vector<int32_t>& curves) {
        const auto n = static_cast<int32_t>(curves.size());
        int32_t label = 0, st = 0;
        vwrlcb(&n, curves.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
};

TEST_F(SurfaceCurveClippingTest, PatchSupportsRecordFromTheFirstConstituentThatLeaves) {
    const int32_t car = flat_car({0.0, 2.0, -1.0, 1.0});
    // Wholly inside the tilted patch domain [0, 2] x [-1, 1].
    const int32_t inside = seg({0.2, -0.7}, {1.8, 0.9}, 2, 5);
    // A curve that stays inside gives code 0 and no result list, and its IDEN_INIT stays 0.
    const Clip a = clip(inside, car);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(int_of(inside, "IDEN_INIT"), 0);

    // Reaching 0.01 beyond u = 2, the domain being widened by w = 0.001 only.
    const int32_t beyond = seg({1.0, 0.0}, {2.01, 0.5}, -1, 1);
    // A patch gives one verdict for the whole constituent and does not cut it. Here u = 2 is
    // crossed near t = 0.98, yet the record runs over all of [-1, 1] with the value -1. Only a
    // face support splits the interval.
    const Clip b = clip(beyond, car);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(b.code, -1);
    EXPECT_EQ(members(b.result), (std::vector<int32_t>{beyond}));
    const Record rb = record(beyond);
    EXPECT_EQ(rb.starts, (std::vector<double>{-1}));
    EXPECT_EQ(rb.ends, (std::vector<double>{1}));
    EXPECT_EQ(rb.values, (std::vector<double>{-1.0}));

    // Three constituents, the second leaving: the first has no record, the third +1.0.
    const std::vector<int32_t> three{seg({0.1, 0}, {0.5, 0}), seg({0.5, 0}, {0.5, 1.5}),
                                     seg({0.5, 0.5}, {1.5, 0.5})};
    // The second constituent leaves through v = 1 on its way to 1.5. The result list starts with
    // it and keeps the ones after it, including those that stay inside.
    const Clip c = clip(lcb(three), car);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.code, -1);
    EXPECT_EQ(members(c.result), (std::vector<int32_t>{three[1], three[2]}));
    EXPECT_EQ(int_of(three[0], "IDEN_INIT"), 0);
    EXPECT_EQ(record(three[1]).values, (std::vector<double>{-1.0}));
    EXPECT_EQ(record(three[2]).values, (std::vector<double>{1.0}));
}

// Two constituents reaching 1.5 w (w = 0.001) beyond the patch, one in u and one in v, around
// one inside: each is tested against the domain widened by its own w only, so both leave it
// whatever their order.
TEST_F(SurfaceCurveClippingTest, PatchVerdictsDoNotDependOnTheOrderOfTheConstituents) {
    const int32_t car = flat_car({-1.0, 1.0, 0.0, 2.0});
    // u reaches 1.0015 against a widened limit of 1.001, and in_v does the same in v with 2.0015
    // against 2.001. Were the widening to add up from one constituent to the next, the second one
    // tested would have 0.002 of room and would wrongly count as inside.
    const int32_t in_u = seg({0.5, 1.0}, {1.0015, 1.2});
    const int32_t inside = seg({0.0, 1.5}, {-0.5, 0.5});
    const int32_t in_v = seg({0.2, 1.3}, {0.1, 2.0015});
    const std::vector<std::vector<int32_t>> orders{
        {in_u, inside, in_v}, {in_v, inside, in_u}, {inside, in_v, in_u}, {in_v, in_u, inside}};
    for (const std::vector<int32_t>& order : orders) {
        const Clip c = clip(lcb(order), car);
        ASSERT_EQ(c.status, 0);
        EXPECT_EQ(c.code, -1) << order[0];
        ASSERT_NE(c.result, 0) << order[0];
        // The list is searched rather than compared whole because its content depends on the
        // order: the inside curve is in it only when it comes after one that leaves.
        const std::vector<int32_t> got = members(c.result);
        EXPECT_NE(std::find(got.begin(), got.end(), in_u), got.end()) << order[0];
        EXPECT_NE(std::find(got.begin(), got.end(), in_v), got.end()) << order[0];
        EXPECT_EQ(record(in_u).values, (std::vector<double>{-1.0})) << order[0];
        EXPECT_EQ(record(in_v).values, (std::vector<double>{-1.0})) << order[0];
        // The same curves serve in the next order, and a constituent whose IDEN_INIT is still set
        // is refused with status 2, so the field has to go back to 0 between calls.
        for (const int32_t k : order)
            pile::write_int(k, "IDEN_INIT", 0);
    }
}

TEST_F(SurfaceCurveClippingTest, ASpaceCurveIsClippedByItsFirstImage) {
    const int32_t car = flat_car();
    // The 3D segment lies in the patch; its image, which is what is clipped, leaves it.
    const int32_t space = line({0.2, 0.2, 0.0}, {0.5, 0.0, 0.0});
    // The image is u = 0.2 + t, which passes u = 1 at t = 0.8.
    give_image(space, {0.2, 0.2, 1.0, 0.0}, car);
    const Clip c = clip(space, car);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.code, -1);
    EXPECT_EQ(record(space).values, (std::vector<double>{-1.0}));
}

TEST_F(SurfaceCurveClippingTest, ManyConstituentsOnAPatchEachGetTheirRecord) {
    // Forty constituents on the unit ECA, every seventh from the third on leaving it.
    std::vector<int32_t> curves;
    // The last v is 0.79, so u alone decides. Indices 2, 9, 16, 23, 30 and 37 reach 1.5 and leave
    // the unit square; the others stop at 0.9.
    for (int i = 0; i < 40; ++i) {
        const double v = 0.02 * i;
        const double reach = i % 7 == 2 ? 1.5 : 0.9;
        curves.push_back(seg({0.05, v}, {reach, v + 0.01}));
    }
    const int32_t eca = plane_eca({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const Clip c = clip(lcb(curves), eca);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.code, -1);
    const std::vector<int32_t> got = members(c.result);
    // Recording begins at index 2, the first to leave, so the list has 40 - 2 = 38 entries.
    ASSERT_EQ(got.size(), 38u);
    EXPECT_EQ(got.front(), curves[2]);
    EXPECT_EQ(got.back(), curves[39]);
    for (int i = 2; i < 40; ++i)
        EXPECT_EQ(record(curves[i]).values[0], i % 7 == 2 ? -1.0 : 1.0) << i;
}

TEST_F(SurfaceCurveClippingTest, ConstituentsOfACompositeAreRecordedOnItsParameter) {
    const int32_t car = flat_car();
    // The second constituent runs against its parameter and leaves the patch at u = 1.
    const int32_t first = seg({0.2, 0.5}, {0.6, 0.5});
    // With orientation -1 its local parameter 1, at u = 0.6, falls on the composite's 2, where the
    // first constituent ends, and its local 0, at u = 1.2, falls on 5.
    const int32_t second = seg({1.2, 0.5}, {0.6, 0.5}, 0, 1, -1);
    const int32_t scr = composite({0, 2, 5}, {first, second});
    const Clip c = clip(scr, car);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(members(c.result), (std::vector<int32_t>{second}));
    const Record r = record(second);
    // The record follows the constituent's own direction but is written in the composite's
    // parameter, so it starts at 5 and ends at 2. A start above its end is the mark of a reversed
    // constituent.
    EXPECT_EQ(r.starts, (std::vector<double>{5}));
    EXPECT_EQ(r.ends, (std::vector<double>{2}));
}

TEST_F(SurfaceCurveClippingTest, FaceSupportsCutConstituentsAtTheFrontier) {
    int32_t local = 0;
    const FacePlane f = flat();
    const int32_t fac = face(f, {loop(f, square(0, 1, 0, 1))}, 1, &local);
    // Through the frontier at u = 1, over [2, 4]: inside up to 3, outside beyond.
    const int32_t across = seg({0.5, 0.5}, {1.5, 0.5}, 2, 4);
    const Clip c = clip(across, fac);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.code, -1);
    EXPECT_EQ(members(c.result), (std::vector<int32_t>{across}));
    const Record r = record(across);
    ASSERT_EQ(r.starts.size(), 2u);
    // The outer ends are copied from the curve's interval and are compared exactly, while the cut
    // at 3 is computed and gets a tolerance of 1e-6.
    EXPECT_TRUE(near(r.starts[0], 2.0, 0.0));
    EXPECT_TRUE(near(r.ends[0], 3.0, 1e-6));
    EXPECT_TRUE(near(r.starts[1], 3.0, 1e-6));
    EXPECT_TRUE(near(r.ends[1], 4.0, 0.0));
    EXPECT_EQ(r.values, (std::vector<double>{1.0, -1.0}));
    // A point outside the face, and one inside.
    const int32_t out_point = line({1.5, 0.5}, {0.0, 0.0});
    EXPECT_EQ(clip(out_point, fac).code, -1);
    const int32_t in_point = curve(2, {0.5, 0.5}, 0, 1);
    const Clip p = clip(in_point, fac);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.code, 0);
    // A constituent wholly inside.
    EXPECT_EQ(clip(seg({0.1, 0.2}, {0.8, 0.9}), fac).code, 0);
}

TEST_F(SurfaceCurveClippingTest, AnIdenInitAlreadySetIsRefusedAndTheCallsRecordsUndone) {
    const int32_t car = flat_car();
    const int32_t leaves = seg({0.5, 0.5}, {1.5, 0.5});
    const int32_t taken = seg({1.5, 0.5}, {0.5, 0.8});
    // Any nonzero label marks the constituent as taken; the curve leaves is used because it is at
    // hand.
    ASSERT_EQ(pile::write_int(taken, "IDEN_INIT", leaves), 0);
    // The curve leaves comes first and goes out of the patch, so it would get its record before
    // the call meets the taken one. After the refusal its field must be 0 again, while the value
    // that was there before the call stays.
    const Clip c = clip(lcb({leaves, taken}), car);
    EXPECT_EQ(c.status, 2);
    EXPECT_TRUE(trace_holds("SLCSOR", 2));
    EXPECT_EQ(int_of(leaves, "IDEN_INIT"), 0);
    EXPECT_EQ(int_of(taken, "IDEN_INIT"), leaves);
}

TEST_F(SurfaceCurveClippingTest, BadCurvesAndSupportsAreRefused) {
    const int32_t car = flat_car();
    // 22 coefficients: refused before anything is read into a buffer.
    const int32_t eq = raw_equation(long_block());
    const double a = 0.0, b = 1.0;
    int32_t cbl = 0, st = 0;
    vwrcbl(&eq, &a, &b, &cbl, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(clip(cbl, car).status, 1);
    // A list holding a surface is not accepted as a support, and on the next line a surface is not
    // accepted as a curve.
    EXPECT_EQ(clip(seg({0, 0}, {1, 1}), list({car})).status, 1);
    EXPECT_EQ(clip(car, car).status, 1);
    EXPECT_TRUE(trace_holds("SLCSOR", 1));
}

TEST_F(SurfaceCurveClippingTest, TheBoundaryTableOfAFaceBridgesItsGaps) {
    int32_t local = 0;
    const FacePlane f = flat();
    // The first side stops at (0.95, 0) instead of (1, 0), which leaves a gap of 0.05 before the
    // second side.
    face(f, {loop(f, square(0, 1, 0, 1), {{0, P2{0.95, 0.0}}})}, 1, &local);
    const BoundaryTable t = table(local, 21);
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.count, 5);
    // Row 2 holds 10 for a segment added to close a gap. That segment is the line from (0.95, 0)
    // with slope (0.05, 0), so it ends on the corner (1, 0).
    EXPECT_EQ(t.row(2, 2), 10);
    EXPECT_EQ(t.row(1, 2), 2);
    EXPECT_TRUE(same_point({t.coefficient(2, 1)[0], t.coefficient(2, 1)[1]}, {0.95, 0.0}, 1e-15));
    EXPECT_TRUE(same_point({t.coefficient(2, 2)[0], t.coefficient(2, 2)[1]}, {0.05, 0.0}, 1e-15));
    for (int32_t k = 1; k <= 5; ++k) {
        // Rows 4 and 3 link the segments into a ring as next and previous, with the added one
        // included: segment 5 is followed by 1, and segment 1 is preceded by 5.
        EXPECT_EQ(t.row(4, k), k % 5 + 1);
        EXPECT_EQ(t.row(3, k), (k + 3) % 5 + 1);
    }
    EXPECT_EQ(t.box, (std::array<double, 4>{0, 1, 0, 1}));

    // A gap of 0.2: both ends pulled back by the tolerance, then joined.
    int32_t wide = 0;
    face(f, {loop(f, square(0, 1, 0, 1), {{0, P2{0.8, 0.0}}})}, 1, &wide);
    const BoundaryTable w = table(wide, 21);
    ASSERT_EQ(w.status, 0);
    ASSERT_EQ(w.count, 5);
    EXPECT_EQ(w.row(2, 2), 10);
    // Intervals are stored as pairs, so interv[1] is the end of segment 1 and interv[4] the start
    // of segment 3, the two neighbours of the added segment 2.
    EXPECT_TRUE(near(w.interv[1], 1.0 - 1e-9, 1e-15));
    EXPECT_TRUE(near(w.interv[4], 1e-9, 1e-15));
}

TEST_F(SurfaceCurveClippingTest, TheBoundaryTableRefusesBeforeWritingAnything) {
    // A frontier of one element, too long a 2D curve, and too small a capacity.
    const int32_t one = 1;
    const int32_t e = segment<2>(P2{0, 0}, P2{1, 0});
    const int32_t eq3 = segment<3>(P3{0, 0, 0}, P3{1, 0, 0});
    const int32_t code = 11;
    const double lo = 0.0, hi = 1.0;
    int32_t are = 0, frn = 0, lf = 0;
    vlware(&code, &eq3, &lo, &hi, &are);
    // A frontier element is three integers: a sign, the 3D edge and the 2D curve.
    const int32_t elements[3] = {1, are, e};
    vlwdom(&one, elements, &frn);
    const int32_t skew = 2, orientation = 1;
    const FacePlane f = flat();
    vlwfac(&skew, &orientation, &f.eca, &one, &frn, &lf);
    EXPECT_EQ(table(lf, 21).status, 1);

    const int32_t long_curve = raw_equation(long_block());
    int32_t frn2 = 0, lf2 = 0;
    const int32_t two = 2;
    // Two elements get past the check that refuses a frontier of one, so the length of the first
    // 2D curve is what stops the call.
    const int32_t elements2[6] = {1, are, long_curve, -1, are, e};
    vlwdom(&two, elements2, &frn2);
    vlwfac(&skew, &orientation, &f.eca, &one, &frn2, &lf2);
    const BoundaryTable t = table(lf2, 21);
    EXPECT_EQ(t.status, 5);
    EXPECT_EQ(t.count, 0);
    // The fill value is still in place and count is 0, so a caller gets no partial table.
    EXPECT_EQ(t.rows[0], -7);

    int32_t square_face = 0;
    face(f, {loop(f, square(0, 1, 0, 1))}, 1, &square_face);
    // Four sides do not fit a capacity of 3, and the status is the same 5 as for a curve that is
    // too long.
    EXPECT_EQ(table(square_face, 21, 3).status, 5);
    EXPECT_TRUE(trace_holds("SRDFA5", 5));
}

TEST_F(SurfaceCurveClippingTest, TheBoundaryTableOfTheUnitSquareAndOfOtherModes) {
    const BoundaryTable t = table(0, 30);
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.count, 4);
    // Constant term and slope of the sides. The top and the left run towards increasing u and v,
    // against the turn of the loop, which is why row 2 holds -1 for them.
    const std::vector<std::array<double, 4>> sides{
        {0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 0, 1}};
    for (int32_t k = 1; k <= 4; ++k) {
        const auto& s = sides[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(t.coefficient(k, 1), (P2{s[0], s[1]})) << k;
        EXPECT_EQ(t.coefficient(k, 2), (P2{s[2], s[3]})) << k;
        EXPECT_EQ(t.row(1, k), 2);
    }
    // Four rows of four, packed by count although the capacity is 40.
    EXPECT_EQ(std::vector<int32_t>(t.rows.begin(), t.rows.begin() + 16),
              (std::vector<int32_t>{2, 2, 2, 2, 1, 1, -1, -1, 4, 1, 2, 3, 2, 3, 4, 1}));
    EXPECT_EQ(t.box, (std::array<double, 4>{0, 1, 0, 1}));
    const std::vector<double> box2{1, 0, 0, 0, 0, 1};
    // A segment has six box values, so those of side 2, on u = 1, begin at index 6.
    EXPECT_EQ(std::vector<double>(t.boxes.begin() + 6, t.boxes.begin() + 12), box2);
    EXPECT_EQ(table(0, 40, 3).status, 5);

    // On the unit square, modes 11 and 22 end with status 7363, mode 11 being also checked for its
    // message, and mode 5 ends with 6345.
    const BoundaryTable cut = table(0, 11);
    EXPECT_EQ(cut.status, 7363);
    EXPECT_NE(output().find("ATTENTION APPEL AU FAUX SRDFA5 PARTIE COUPEE"), std::string::npos);
    EXPECT_EQ(table(0, 22).status, 7363);
    EXPECT_EQ(table(0, 5).status, 6345);
}

} // namespace
} // namespace qrk::test
