// Pile curves and composite curves for the continuity tests, with the kernel started and the
// tolerance blocks read from the context.
#pragma once

#include <vector>

#include "eval/operator_road_fixture.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/writers.h"

namespace qrk::test {

class ContinuityTest : public OperatorTest {
  protected:
    // A composite curve (SCR) of the curves over the parameters.
    static int32_t composite(const std::vector<int32_t>& curves,
                             const std::vector<double>& params) {
        const auto nc = static_cast<int32_t>(curves.size());
        const auto np = static_cast<int32_t>(params.size());
        int32_t lcb = 0, lpr = 0, scr = 0, st = 0;
        vwrlcb(&nc, curves.data(), &lcb, &st);
        vwrlpr(&np, params.data(), &lpr, &st);
        vwrscr(&lpr, &lcb, &scr, &st);
        EXPECT_EQ(st, 0);
        return scr;
    }
    // A grid of rows x columns flat patches of the plane z = 0 over unit spans starting at x = x0,
    // patch (i, j) at height i x step (step 0: coplanar).
    static int32_t grid(int32_t rows, int32_t columns, double step = 0.0, double x0 = 0.0) {
        std::vector<int32_t> cells;
        for (int32_t j = 0; j < columns; ++j)
            for (int32_t i = 0; i < rows; ++i) {
                const std::vector<double> c{x0 + i, double(j), i * step, 1, 0, 0, 0, 1, 0, 0, 0, 0};
                const int32_t dim = 3, nu = 2, nv = 2, same = db::W_CST_SAME;
                const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
                const std::array<double, 2> range{0.0, 1.0};
                const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
                cells.push_back(wdlopa(&lpa, &same));
            }
        const int32_t g = wdlmxl(&rows, &columns, cells.data());
        std::vector<double> u, v;
        for (int32_t i = 0; i <= rows; ++i)
            u.push_back(i);
        for (int32_t j = 0; j <= columns; ++j)
            v.push_back(j);
        const int32_t ul = floats(u), vl = floats(v);
        return wdlapa(&g, &ul, &vl);
    }
    // The pile form of a database entity.
    static int32_t converted(int32_t label) {
        int32_t copy = label;
        const int32_t pile = wlzall(&copy);
        EXPECT_NE(pile, 0);
        return pile;
    }
    static double real(const char* key) {
        double v = 0.0;
        EXPECT_EQ(tol::read_real(key, &v), 0) << key;
        return v;
    }
    static double angle(const char* key) {
        double v = 0.0;
        EXPECT_EQ(tol::read_angle(key, &v), 0) << key;
        return v;
    }
    // The parametric block: DDPARNUL, KAEPSDIS, EPSANGK1, EPSANGK2.
    static std::vector<double> parametric_block() {
        return {real("DDPARNUL"), real("KAEPSDIS"), angle("EPSANGK1"), angle("EPSANGK2")};
    }
    // The geometric block: DDPARNUL, KAEPSDIS, EPSANGG1, EPSANGG2, DDSPANUL, KAMAXLEN, KPERCENT.
    static std::vector<double> geometric_block() {
        return {real("DDPARNUL"), real("KAEPSDIS"), angle("EPSANGG1"), angle("EPSANGG2"),
                real("DDSPANUL"), real("KAMAXLEN"), real("KPERCENT")};
    }
};

} // namespace qrk::test
