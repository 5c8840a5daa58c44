// Trimming loops built in code on planar grids: a piece in cell (i, j) has its 2D curve in the
// cell's unit square and its 3D curve (i - 1 + u(t), j - 1 + v(t), 0), scaled when asked; with
// readers of signed orders and of the diagnostic records written on the debug unit.
#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "topology_fixture.h"

namespace qrk::test {

using Vec2 = std::array<double, 2>;

struct Piece {
    int32_t space = 0, plane = 0, column = 1, row = 1, sign = 1;
};

struct DiagnosticRecord {
    int32_t code = 0;
    std::vector<double> values; // the reals then the integers, as written
};

class LoopTest : public TopologyTest {
  protected:
    void TearDown() override {
        set_debug(0);
        TopologyTest::TearDown();
    }

  public:
    static void set_debug(int32_t level) {
        const int32_t two = 2;
        acinit(&two, &level);
    }

    static int32_t equation(int32_t d, const std::vector<double>& c) {
        const int32_t n = static_cast<int32_t>(c.size()) / d;
        int32_t label = 0, st = 0;
        vwrecb(&d, &n, c.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }

    // A piece of cell (i, j) from its 2D power-basis coefficients (u0, v0, u1, v1, ...).
    static Piece curve_piece(int32_t i, int32_t j, const std::vector<double>& plane,
                             double scale = 1.0) {
        std::vector<double> space;
        for (std::size_t k = 0; k < plane.size() / 2; ++k) {
            space.push_back(scale * (plane[2 * k] + (k == 0 ? i - 1 : 0)));
            space.push_back(scale * (plane[2 * k + 1] + (k == 0 ? j - 1 : 0)));
            space.push_back(0.0);
        }
        return {equation(3, space), equation(2, plane), i, j, 1};
    }
    // The straight piece of cell (i, j) from a to b, in the cell's unit square.
    static Piece line(int32_t i, int32_t j, Vec2 a, Vec2 b, double scale = 1.0) {
        return curve_piece(i, j, {a[0], a[1], b[0] - a[0], b[1] - a[1]}, scale);
    }
    // The cell holding a coordinate; a side on a grid line belongs to the cell below it (the
    // first cell at 0).
    static int32_t cell_of(double x) {
        const double r = std::round(x);
        if (std::fabs(x - r) < 1e-12)
            return std::max(1, static_cast<int32_t>(r));
        return 1 + static_cast<int32_t>(std::floor(x));
    }
    // The pieces of a polygon given in grid coordinates, each side inside one cell.
    static std::vector<Piece> polygon(const std::vector<Vec2>& corners, double scale = 1.0) {
        std::vector<Piece> out;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const Vec2 a = corners[k], b = corners[(k + 1) % corners.size()];
            const int32_t i = cell_of((a[0] + b[0]) / 2), j = cell_of((a[1] + b[1]) / 2);
            out.push_back(line(i, j, {a[0] - (i - 1), a[1] - (j - 1)},
                               {b[0] - (i - 1), b[1] - (j - 1)}, scale));
        }
        return out;
    }
    // The same piece with its curves run the other way.
    static Piece reversed(const Piece& p) {
        const auto flip = [](int32_t label, int32_t d) {
            int32_t dd = 0, n = 0, st = 0;
            std::vector<double> c(63);
            vrdecb(&label, &dd, &n, c.data(), &st);
            c.resize(static_cast<std::size_t>(d * n));
            // c(1 - t) for a line.
            for (int32_t r = 0; r < d; ++r) {
                c[r] += c[d + r];
                c[d + r] = -c[d + r];
            }
            return equation(d, c);
        };
        return {flip(p.space, 3), flip(p.plane, 2), p.column, p.row, p.sign};
    }
    static std::vector<int32_t> table(const std::vector<Piece>& pieces) {
        std::vector<int32_t> out;
        for (const Piece& p : pieces)
            out.insert(out.end(), {p.space, p.plane, p.column, p.row, p.sign});
        return out;
    }
    // Loop-table entries (eight integers each) of pieces in the given order and signs.
    static std::vector<int32_t> entries(const std::vector<Piece>& pieces) {
        std::vector<int32_t> out;
        for (const Piece& p : pieces)
            out.insert(out.end(), {p.space, p.plane, p.column, p.row, p.sign, 0, 0, 0});
        return out;
    }

    // The 2D point in grid coordinates where a piece starts when run with sign s.
    static Vec2 start_of(const Piece& p, int32_t s) {
        int32_t d = 0, n = 0, st = 0;
        std::vector<double> c(42);
        vrdecb(&p.plane, &d, &n, c.data(), &st);
        Vec2 at{c[0], c[1]};
        if (s < 0) {
            at = {0, 0};
            for (int32_t k = 0; k < n; ++k) {
                at[0] += c[2 * k];
                at[1] += c[2 * k + 1];
            }
        }
        return {at[0] + p.column - 1, at[1] + p.row - 1};
    }
    // Signed area of the start points of a signed order over pieces.
    static double signed_area(const std::vector<Piece>& pieces, const int32_t* order,
                              std::size_t n) {
        double area = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            const int32_t a = order[k], b = order[(k + 1) % n];
            const Vec2 p = start_of(pieces[std::abs(a) - 1], a);
            const Vec2 q = start_of(pieces[std::abs(b) - 1], b);
            area += p[0] * q[1] - q[0] * p[1];
        }
        return area / 2.0;
    }
    // Whether order is a cyclic shift of expected.
    static bool cyclic(const std::vector<int32_t>& order, const std::vector<int32_t>& expected) {
        for (std::size_t shift = 0; shift < order.size(); ++shift) {
            bool same = true;
            for (std::size_t k = 0; k < order.size() && same; ++k)
                same = order[(k + shift) % order.size()] == expected[k];
            if (same)
                return true;
        }
        return false;
    }

    // The diagnostic records written so far, in order.
    std::vector<DiagnosticRecord> records() const {
        std::vector<DiagnosticRecord> out;
        std::istringstream lines(out_.str());
        std::string text;
        while (std::getline(lines, text)) {
            std::istringstream words(text);
            std::string first;
            words >> first;
            if (first != "MIGESD")
                continue;
            DiagnosticRecord r;
            words >> r.code;
            for (double v = 0; words >> v;)
                r.values.push_back(v);
            out.push_back(r);
        }
        return out;
    }
    std::vector<int32_t> record_codes() const {
        std::vector<int32_t> out;
        for (const auto& r : records())
            out.push_back(r.code);
        return out;
    }
};

} // namespace qrk::test
