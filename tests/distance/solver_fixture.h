// Equation callbacks of small systems with known solution curves, their call counts, and a
// fresh pile with parameter lists, cell EPTs and stored pieces written for each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "distance/solver.h"
#include "distance/tracer.h"
#include "eval/eval_fixture.h"
#include "pile/readers.h"
#include "pile/writers.h"

namespace qrk::test {

// Calls of the callbacks by mode since the last reset.
struct CallCounts {
    std::array<int32_t, 3> mode{};
    int32_t total() const { return mode[0] + mode[1] + mode[2]; }
};
inline CallCounts calls;
// What the next callback call answers as its status, and the scale it leaves 0 (-1: none).
inline int32_t answer = 0;
inline int32_t zero_scale = -1;

inline void count_call(const int32_t* mode, const int32_t* n, double* w, int32_t* st) {
    calls.mode[static_cast<std::size_t>(*mode)] += 1;
    *st = answer;
    for (int32_t i = 0; i <= 2 * *n; ++i)
        w[i] = i == zero_scale ? 0.0 : 1.0;
}

// x^2 + y^2 - 1 on z = (x; y).
extern "C" inline void circle(const int32_t* n, const double* z, const int32_t*,
                              const int32_t* mode, double* fv, double* jx, double* ft, double* w,
                              int32_t* st) {
    count_call(mode, n, w, st);
    fv[0] = z[0] * z[0] + z[1] * z[1] - 1.0;
    if (*mode >= 1)
        jx[0] = 2.0 * z[1];
    if (*mode == 2)
        ft[0] = 2.0 * z[0];
}

// x^2 + z^2 - 1 and y^2 + z^2 - 4 on (x; y, z).
extern "C" inline void cylinders(const int32_t* n, const double* z, const int32_t*,
                                 const int32_t* mode, double* fv, double* jx, double* ft, double* w,
                                 int32_t* st) {
    count_call(mode, n, w, st);
    fv[0] = z[0] * z[0] + z[2] * z[2] - 1.0;
    fv[1] = z[1] * z[1] + z[2] * z[2] - 4.0;
    if (*mode >= 1) {
        jx[0] = 0.0;
        jx[1] = 2.0 * z[1];
        jx[2] = 2.0 * z[2];
        jx[3] = 2.0 * z[2];
    }
    if (*mode == 2) {
        ft[0] = 2.0 * z[0];
        ft[1] = 0.0;
    }
}

// y - a x - b on (x; y), a and b set by the test.
inline double slope = 0.5, offset = 0.1;
extern "C" inline void straight(const int32_t* n, const double* z, const int32_t*,
                                const int32_t* mode, double* fv, double* jx, double* ft, double* w,
                                int32_t* st) {
    count_call(mode, n, w, st);
    fv[0] = z[1] - slope * z[0] - offset;
    if (*mode >= 1)
        jx[0] = 1.0;
    if (*mode == 2)
        ft[0] = -slope;
}

// The constant 1, never solvable.
extern "C" inline void constant(const int32_t* n, const double*, const int32_t*,
                                const int32_t* mode, double* fv, double* jx, double* ft, double* w,
                                int32_t* st) {
    count_call(mode, n, w, st);
    fv[0] = 1.0;
    if (*mode >= 1)
        jx[0] = 1.0;
    if (*mode == 2)
        ft[0] = 0.0;
}

class SolverFixture : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        calls = {};
        answer = 0;
        zero_scale = -1;
        slope = 0.5;
        offset = 0.1;
    }
    int32_t lpr(const std::vector<double>& v) {
        int32_t label = 0, st = 0, n = static_cast<int32_t>(v.size());
        vwrlpr(&n, v.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    int32_t ept(const std::vector<double>& v) {
        int32_t label = 0, st = 0, n = static_cast<int32_t>(v.size());
        vwrept(&n, v.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    int32_t lst(const std::vector<int32_t>& v) {
        int32_t label = 0, st = 0, n = static_cast<int32_t>(v.size());
        vwrlst(&n, v.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A list of first, first + step, ..., last.
    int32_t range(double first, double step, double last) {
        std::vector<double> v;
        for (double x = first; x <= last + 1e-9; x += step)
            v.push_back(x);
        return lpr(v);
    }
    std::vector<double> reals(int32_t list) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(list, "NBR_PARAM", &n), 0);
        std::vector<double> v(static_cast<std::size_t>(n));
        EXPECT_EQ(pile::read_parameters(list, 1, n, v.data()), 0);
        return v;
    }
    std::vector<int32_t> labels(int32_t list) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(list, "NBR_CONST", &n), 0);
        std::vector<int32_t> v(static_cast<std::size_t>(n));
        EXPECT_EQ(pile::read_constituents(list, 1, n, v.data()), 0);
        return v;
    }
    std::vector<double> point(int32_t label) {
        int32_t d = 0;
        EXPECT_EQ(pile::read_int(label, "DIM_ESPAC", &d), 0);
        std::vector<double> v(static_cast<std::size_t>(d));
        int32_t st = 0;
        vrdept(&label, &d, v.data(), &st);
        EXPECT_EQ(st, 0);
        return v;
    }
};

} // namespace qrk::test
