// A started kernel for each topology test, with builders of patch equations and grids and
// readers of the local records the grid topology writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

#include "pile/layout.h"
#include "pile/store.h"
#include "qrkops.h"

namespace qrk::test {

using Point = std::array<double, 3>;

class TopologyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        ASSERT_EQ(st, 0);
        rt::redirect_unit(rt::standard_output_unit, &out_);
    }
    void TearDown() override {
        rt::redirect_unit(rt::standard_output_unit, nullptr);
        int32_t st = 0;
        wkxend(&st);
    }

    // A patch equation of nu x nv 3D coefficients, U fastest.
    static int32_t patch(int32_t nu, int32_t nv, const std::vector<double>& c) {
        const int32_t three = 3;
        int32_t label = 0, st = 0;
        vwreca(&three, &nu, &nv, c.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // The bilinear patch through four corners: S(0,0) = a, S(1,0) = b, S(0,1) = c, S(1,1) = d.
    static int32_t bilinear(Point a, Point b, Point c, Point d) {
        std::vector<double> k;
        for (int i = 0; i < 3; ++i)
            k.push_back(a[i]);
        for (int i = 0; i < 3; ++i)
            k.push_back(b[i] - a[i]);
        for (int i = 0; i < 3; ++i)
            k.push_back(c[i] - a[i]);
        for (int i = 0; i < 3; ++i)
            k.push_back(d[i] - b[i] - c[i] + a[i]);
        return patch(2, 2, k);
    }
    // The planar unit square of patch (i, j) of a grid in z = 0.
    static int32_t square(int32_t i, int32_t j) {
        const double x = i - 1, y = j - 1;
        return bilinear({x, y, 0}, {x + 1, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0});
    }
    // The folded grid: (u, v, 0), (1 + u, v, 0), (u, 1, v), (1 + u, 1, v).
    static std::vector<int32_t> folded() {
        return {bilinear({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}),
                bilinear({1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}),
                bilinear({0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}),
                bilinear({1, 1, 0}, {2, 1, 0}, {1, 1, 1}, {2, 1, 1})};
    }

    struct Built {
        int32_t envelope = 0, detail = -1, status = -1;
    };
    static Built grid(int32_t nu, int32_t nv, const std::vector<int32_t>& patches,
                      int32_t orientation = 1, double tolerance = 1e-6) {
        Built b;
        vgrill(&tolerance, &orientation, &nu, &nv, patches.data(), &b.envelope, &b.detail,
               &b.status);
        return b;
    }

    struct Element {
        int32_t sign, edge, line;
    };
    static std::vector<int32_t> constituents(int32_t label) {
        int32_t n = 0, st = 0;
        vrdint(&label, "NBR_CONST", &n, &st, 9);
        std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)));
        const int32_t first = 1;
        if (n > 0)
            vrdcns(&label, &first, &n, out.data(), &st);
        return out;
    }
    static std::vector<Element> elements(int32_t face) {
        std::vector<Element> out;
        int32_t frontier = 0;
        const int32_t one = 1;
        vlrfa3(&face, &one, &frontier);
        int32_t n = 0;
        vlrdo1(&frontier, &n);
        for (int32_t k = 1; k <= n; ++k) {
            Element e{};
            vlrdo2(&frontier, &k, &e.sign, &e.edge, &e.line);
            out.push_back(e);
        }
        return out;
    }
    static int32_t code(int32_t edge) {
        int32_t c = 0, equation = 0;
        double lo = 0, hi = 0;
        vlrar1(&edge, &c, &equation, &lo, &hi);
        return c;
    }
    // Distinct edges of an envelope with their packed codes.
    static std::map<int32_t, int32_t> edge_codes(int32_t envelope) {
        std::map<int32_t, int32_t> out;
        for (const int32_t face : constituents(envelope))
            for (const Element& e : elements(face))
                out[e.edge] = code(e.edge);
        return out;
    }
    static std::map<int32_t, int32_t> code_counts(int32_t envelope) {
        std::map<int32_t, int32_t> out;
        for (const auto& [edge, c] : edge_codes(envelope))
            ++out[c];
        return out;
    }
    // The side a 2D side line stands for: 0 u = 0, 1 u = 1, 2 v = 0, 3 v = 1.
    static int32_t side_of(int32_t line) {
        int32_t d = 0, n = 0, st = 0;
        std::array<double, 4> c{};
        vrdecb(&line, &d, &n, c.data(), &st);
        if (c[2] == 0.0)
            return c[0] == 0.0 ? 0 : 1;
        return c[1] == 0.0 ? 2 : 3;
    }
    // Kind codes of the records written from label first on.
    static std::vector<int32_t> kinds_from(int32_t first) {
        std::vector<int32_t> out;
        for (int32_t label = first; label < pile::top();) {
            int32_t kind = 0, st = 0, length = 4;
            const int32_t position = 1;
            uint32_t header = 0;
            vrdtps(&label, &kind, &st);
            vlrre2(&label, &length, &position, &header);
            out.push_back(kind);
            label += 4 + static_cast<int32_t>(header & 0xffffff);
        }
        return out;
    }

    std::ostringstream out_;
};

} // namespace qrk::test
