// The grid G of the curves-on-surfaces tests: 2 x 2 biquadratic patches of z = (x^2 + y^2) / 4
// over [0, 2]^2 (lists 0, 1, 2), each patch on its cell's unit square, with readers of the
// records the routines write.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/db_to_pile.h"
#include "pile/image_hierarchy.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "platform/database/errors.h"
#include "platform/math/curve_blocks.h"
#include "topology/surface_curve_records.h"

namespace qrk::test {

class SurfaceCurvesTest : public EvalTest {
  protected:
    static double height(double x, double y) { return (x * x + y * y) / 4.0; }

    // The patch of the cell [x0, x0 + w] x [y0, y0 + h] of z = (x^2 + y^2) / 4, on the local box.
    int32_t paraboloid_patch(double x0, double y0, double w = 1.0, double h = 1.0,
                             const std::vector<double>& box = {0.0, 1.0, 0.0, 1.0}) {
        std::vector<double> c(27, 0.0);
        const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
        at(0, 0, 0) = x0;
        at(0, 0, 1) = y0;
        at(0, 0, 2) = height(x0, y0);
        at(1, 0, 0) = w;
        at(1, 0, 2) = x0 * w / 2.0;
        at(2, 0, 2) = w * w / 4.0;
        at(0, 1, 1) = h;
        at(0, 1, 2) = y0 * h / 2.0;
        at(0, 2, 2) = h * h / 4.0;
        return patch(3, 3, 3, c, box);
    }
    int32_t grid_g() {
        return grid({0, 1, 2}, {0, 1, 2},
                    {paraboloid_patch(0, 0), paraboloid_patch(1, 0), paraboloid_patch(0, 1),
                     paraboloid_patch(1, 1)});
    }
    // A 2D composite curve of one constituent on [0, 1] of the coefficients (u, v interleaved).
    int32_t plane_curve(const std::vector<double>& c, double a = 0.0, double b = 1.0) {
        return composite({a, b}, {curve(2, c, a, b)});
    }
    // Segment from p to q in the plane, on [0, 1].
    int32_t segment(std::array<double, 2> p, std::array<double, 2> q) {
        return plane_curve({p[0], p[1], q[0] - p[0], q[1] - p[1]});
    }

    std::vector<double> values(int32_t lpr) {
        std::vector<double> v;
        EXPECT_EQ(topology::read_values(lpr, v), 0);
        return v;
    }
    std::vector<int32_t> constituents(int32_t scr) {
        std::vector<int32_t> c;
        EXPECT_EQ(topology::read_constituent_list(scr, c), 0);
        return c;
    }
    std::vector<int32_t> labels(int32_t list) {
        std::vector<int32_t> l;
        EXPECT_EQ(topology::read_list(list, l), 0);
        return l;
    }
    int32_t integer(int32_t label, const char* key) {
        int32_t value = 0;
        EXPECT_EQ(pile::read_int(label, key, &value), 0);
        return value;
    }
    // The image of a curve under IDEN_IMA1: its root, its one level and its equation.
    struct Image {
        int32_t root = 0, rank = 0, equation = 0;
    };
    Image image_of(int32_t crb) {
        Image im;
        const int32_t img = integer(crb, "IDEN_IMA1");
        pile::ImageHierarchy h;
        EXPECT_EQ(pile::read_hierarchy(img, h), pile::HierarchyRead::ok);
        EXPECT_EQ(h.levels, 1);
        im.root = h.root;
        im.rank = h.ranks[0];
        im.equation = integer(img, "IDEN_EQUA");
        return im;
    }
    // The point of an equation (ECB, or what a CRB reaches) at t.
    std::vector<double> at(int32_t label, double t) {
        std::vector<double> block(18 * 21);
        int32_t d = 0, n = 0, st = 0, equation = label;
        std::string tag;
        EXPECT_EQ(pile::read_tag(label, &tag), 0);
        if (tag != "ECB")
            equation = integer(label, "IDEN_EQUA");
        vrdecb(&equation, &d, &n, block.data(), &st);
        EXPECT_EQ(st, 0);
        std::vector<double> p(static_cast<std::size_t>(d));
        mpocrb(&d, &n, block.data(), &d, &t, p.data());
        return p;
    }
};

} // namespace qrk::test

namespace qrk::test {

// G and curves on it as database objects, converted from pile records.
class DatabaseCurvesTest : public SurfaceCurvesTest {
  protected:
    int32_t db(int32_t pile_label) {
        const int32_t label = wzltot(&pile_label);
        EXPECT_LE(wdnerrc(label), 0);
        return label;
    }
    // The aggregate curve of 2D or 3D constituents on [p(k), p(k + 1)], each of the equation
    // (coefficients over the global parameter) limited to its span.
    int32_t db_curve(int32_t d, const std::vector<std::vector<double>>& equations,
                     const std::vector<double>& breaks) {
        std::vector<int32_t> c;
        for (std::size_t k = 0; k < equations.size(); ++k)
            c.push_back(curve(d, equations[k], breaks[k], breaks[k + 1]));
        return db(composite(breaks, c));
    }
    // A database aggregate curve as a pile composite curve (without images).
    int32_t to_pile(int32_t acv) {
        const int32_t mode = 2;
        const int32_t scr = wlzacv(&acv, &mode);
        EXPECT_GT(scr, 0);
        return scr;
    }
};

} // namespace qrk::test
