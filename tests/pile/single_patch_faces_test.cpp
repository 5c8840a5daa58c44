// Single-patch faces: the records written, the edge codes by coefficient count, and the refusals.
#include <array>
#include <cmath>
#include <vector>

#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/single_patch_faces.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

struct Element {
    int32_t sense, edge, side;
};

class SinglePatchFaces : public PileTest {
  protected:
    // A 3D patch equation, packed c(3, nu, nv).
    int32_t eca(int32_t nu, int32_t nv, const std::vector<double>& c) {
        const int32_t d = 3;
        int32_t label = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    static std::vector<Element> frontier_of(int32_t face, int32_t* skew, int32_t* orientation,
                                            int32_t* equation) {
        vlrfa1(&face, skew, orientation, equation);
        const int32_t one = 1;
        int32_t frontier = 0, n = 0;
        vlrfa3(&face, &one, &frontier);
        vlrdo1(&frontier, &n);
        std::vector<Element> out(static_cast<std::size_t>(n));
        for (int32_t j = 1; j <= n; ++j) {
            auto& e = out[static_cast<std::size_t>(j - 1)];
            vlrdo2(&frontier, &j, &e.sense, &e.edge, &e.side);
        }
        return out;
    }
    // Start and end, in the loop's sense, of the element's side line and of its edge.
    static void ends(const Element& e, std::array<double, 2>* p2, std::array<double, 2>* q2,
                     std::array<double, 3>* p3, std::array<double, 3>* q3, int32_t* code) {
        int32_t equation = 0, d = 0, n = 0, st = 0;
        double a = 0.0, b = 0.0;
        vlrar1(&e.edge, code, &equation, &a, &b);
        std::array<double, 63> c{};
        vrdecb(&e.side, &d, &n, c.data(), &st);
        const double t0 = e.sense == 1 ? 0.0 : 1.0, t1 = 1.0 - t0;
        mpocrb(&d, &n, c.data(), &d, &t0, p2->data());
        mpocrb(&d, &n, c.data(), &d, &t1, q2->data());
        vrdecb(&equation, &d, &n, c.data(), &st);
        const double s0 = e.sense == 1 ? a : b, s1 = e.sense == 1 ? b : a;
        mpocrb(&d, &n, c.data(), &d, &s0, p3->data());
        mpocrb(&d, &n, c.data(), &d, &s1, q3->data());
    }
};

// S(u, v) = (u, v, 0) bent by a u^2 term when bent: (u, v, bend u^2).
std::vector<double> patch(int32_t nu, bool bend) {
    std::vector<double> c(static_cast<std::size_t>(3 * nu * 2), 0.0);
    c[3 * 1 + 0] = 1.0;  // u
    c[3 * nu + 1] = 1.0; // v
    if (bend && nu > 2)
        c[3 * 2 + 2] = 0.5; // u^2 / 2
    return c;
}

std::array<double, 3> surface(double u, double v, bool bend) {
    return {u, v, bend ? 0.5 * u * u : 0.0};
}

TEST_F(SinglePatchFaces, LoopsRunCounterClockwiseOnTheIsoEdgesWithTheirCodes) {
    struct Case {
        const char* name;
        int32_t nu;
        bool block_face;
        int32_t skew;
        std::array<int32_t, 4> codes; // per element in loop order
    };
    // vcrfca's order u = 0, v = 0, u = 1, v = 1; swrkf1's v = 0, u = 1, v = 1, u = 0. With three
    // coefficients in U the edges v = 0 and v = 1 run that way.
    const Case cases[] = {{"vcrfca bilinear", 2, false, 2, {13, 13, 13, 13}},
                          {"vcrfca 3 x 2", 3, false, 2, {13, 23, 13, 23}},
                          {"swrkf1 bilinear", 2, true, 1, {21, 21, 21, 21}},
                          {"swrkf1 3 x 2", 3, true, 2, {21, 21, 21, 21}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto coefficients = patch(c.nu, true);
        int32_t face = 0, st = -1;
        if (c.block_face) {
            std::vector<double> wide(3 * 21 * 21, 0.0);
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < c.nu; ++i)
                    for (int r = 0; r < 3; ++r)
                        wide[static_cast<std::size_t>(r + 3 * (i + 21 * j))] =
                            coefficients[static_cast<std::size_t>(r + 3 * (i + c.nu * j))];
            const int32_t nv = 2;
            swrkf1(&c.nu, &nv, wide.data(), &face, &st);
        } else {
            std::array<int32_t, 4> sides{0, 0, 0, 0};
            const int32_t support = eca(c.nu, 2, coefficients);
            vcrfca(&support, sides.data(), &face, &st);
        }
        ASSERT_EQ(st, 0);
        ASSERT_EQ(pile::record_kind(face), pile::FAC_LOCAL);
        int32_t skew = 0, orientation = 0, equation = 0;
        const auto elements = frontier_of(face, &skew, &orientation, &equation);
        EXPECT_EQ(skew, c.skew);
        EXPECT_EQ(orientation, 1);
        ASSERT_EQ(elements.size(), 4u);
        // The loop's corners in order: each element ends where the next starts, in the plane and
        // on the surface, and the signed area of the corners' polygon is +1.
        std::vector<std::array<double, 2>> corners;
        for (std::size_t k = 0; k < 4; ++k) {
            std::array<double, 2> p2{}, q2{};
            std::array<double, 3> p3{}, q3{};
            int32_t code = 0;
            ends(elements[k], &p2, &q2, &p3, &q3, &code);
            EXPECT_EQ(code, c.codes[k]) << "element " << k + 1;
            const bool bent = c.nu > 2;
            const auto sp = surface(p2[0], p2[1], bent), sq = surface(q2[0], q2[1], bent);
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(p3[static_cast<std::size_t>(r)], sp[static_cast<std::size_t>(r)],
                            1e-15);
                EXPECT_NEAR(q3[static_cast<std::size_t>(r)], sq[static_cast<std::size_t>(r)],
                            1e-15);
            }
            corners.push_back(p2);
            std::array<double, 2> next_p2{}, unused2{};
            std::array<double, 3> u3{}, w3{};
            int32_t unused = 0;
            ends(elements[(k + 1) % 4], &next_p2, &unused2, &u3, &w3, &unused);
            EXPECT_EQ(q2, next_p2) << "element " << k + 1;
        }
        double area = 0.0;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& a = corners[k];
            const auto& b = corners[(k + 1) % 4];
            area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
        EXPECT_DOUBLE_EQ(area, 1.0);
    }
}

TEST_F(SinglePatchFaces, SideLinesAreWrittenOnceAndTheSupportIsFollowedToItsEquation) {
    const int32_t equation = eca(2, 2, patch(2, false));
    // A patch record (CAL, then CAR) over the equation.
    const double u0 = 0.0, u1 = 1.0;
    int32_t cal = 0, car = 0, st = 0;
    vwrcal(&equation, &u0, &u1, &u0, &u1, &cal, &st);
    ASSERT_EQ(st, 0);
    vwrcar(&cal, &car, &st);
    ASSERT_EQ(st, 0);
    std::array<int32_t, 4> sides{0, 0, 0, 0};
    int32_t first = 0, second = 0;
    vcrfca(&equation, sides.data(), &first, &st);
    ASSERT_EQ(st, 0);
    const auto written = sides;
    for (const int32_t s : written)
        EXPECT_GT(s, 0);
    vcrfca(&car, sides.data(), &second, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(sides, written);
    int32_t skew = 0, orientation = 0, support = 0;
    for (const int32_t face : {first, second}) {
        const auto elements = frontier_of(face, &skew, &orientation, &support);
        EXPECT_EQ(support, equation);
        // The second face's elements use the side lines of the first call.
        EXPECT_EQ(elements[0].side, written[0]);
        EXPECT_EQ(elements[1].side, written[2]);
        EXPECT_EQ(elements[2].side, written[1]);
        EXPECT_EQ(elements[3].side, written[3]);
    }
}

TEST_F(SinglePatchFaces, RefusalsGiveTheirStatusAndWriteNoFace) {
    std::array<int32_t, 4> sides{0, 0, 0, 0};
    int32_t face = -7, st = 0;
    const int32_t none = 0;
    vcrfca(&none, sides.data(), &face, &st);
    EXPECT_EQ(st, 1);
    std::array<int32_t, 4> bad_sides{5, 0, 5, 5};
    const int32_t equation = eca(2, 2, patch(2, false));
    vcrfca(&equation, bad_sides.data(), &face, &st);
    EXPECT_EQ(st, 1);
    // A record that is neither an equation nor reaches one.
    int32_t list = 0;
    const int32_t one = 1;
    vwrlst(&one, &equation, &list, &st);
    vcrfca(&list, sides.data(), &face, &st);
    EXPECT_EQ(st, 500);
    EXPECT_EQ(face, -7);
    // Counts outside 1..21: nothing is written.
    const std::vector<double> wide(3 * 21 * 21, 0.0);
    for (const auto& counts : std::vector<std::array<int32_t, 2>>{{22, 2}, {2, 0}}) {
        const int32_t top = pile::top();
        swrkf1(&counts[0], &counts[1], wide.data(), &face, &st);
        EXPECT_EQ(st, 2);
        EXPECT_EQ(pile::top(), top);
        EXPECT_EQ(face, -7);
    }
    // A 4-D equation of 21 x 21 coefficients holds more than a space block: refused before the
    // read.
    const int32_t four = 4, full = 21;
    const std::vector<double> wider(4 * 21 * 21, 0.0);
    int32_t wide_equation = 0;
    vwreca(&four, &full, &full, wider.data(), &wide_equation, &st);
    ASSERT_EQ(st, 0);
    vcrfca(&wide_equation, sides.data(), &face, &st);
    EXPECT_EQ(st, 500);
    EXPECT_EQ(face, -7);
}

} // namespace
} // namespace qrk::test
