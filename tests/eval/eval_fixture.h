// A fresh pile, tolerance context and empty evaluation memos for each test, and builders of the
// small curves, patches, composite curves and grids the tests evaluate.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "eval/memo_registry.h"
#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/readers.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::test {

// Compares a value with its closed form; the message gives the ratio of error to tolerance.
inline ::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

class EvalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0, value = 0;
        const int32_t reset = 3;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        ASSERT_EQ(st, 0);
        scxucl(&st);
        walast();
        const int32_t mode = tol::creation_mode;
        wctini(&mode, &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(eval::flush_memos(), 0);
        db::clear_message_trace();
        rt::redirect_unit(rt::standard_output_unit, &out_);
    }
    void TearDown() override {
        rt::redirect_unit(rt::standard_output_unit, nullptr);
        int32_t st = 0;
        vlbend(&st);
        scxucl(&st);
    }

    // Curve equation of dimension d with n coefficients (dimension fastest).
    int32_t equation(int32_t d, const std::vector<double>& c) {
        const int32_t n = static_cast<int32_t>(c.size()) / d;
        int32_t label = 0, st = 0;
        vwrecb(&d, &n, c.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // Oriented curve (CRB) on [a, b] of an equation.
    int32_t curve(int32_t d, const std::vector<double>& c, double a, double b,
                  int32_t orientation = 1) {
        const int32_t eq = equation(d, c);
        int32_t cbl = 0, crb = 0, st = 0;
        vwrcbl(&eq, &a, &b, &cbl, &st);
        EXPECT_EQ(st, 0);
        vwrcrb(&cbl, &crb, &st);
        EXPECT_EQ(st, 0);
        if (orientation != 1) {
            EXPECT_EQ(pile::write_int(crb, "COD_ORIEN", orientation), 0);
        }
        return crb;
    }
    // Straight segment p + t q on [a, b].
    int32_t line(const std::vector<double>& p, const std::vector<double>& q, double a = 0.0,
                 double b = 1.0, int32_t orientation = 1) {
        std::vector<double> c = p;
        c.insert(c.end(), q.begin(), q.end());
        return curve(static_cast<int32_t>(p.size()), c, a, b, orientation);
    }
    int32_t parameters(const std::vector<double>& values) {
        const int32_t n = static_cast<int32_t>(values.size());
        int32_t label = 0, st = 0;
        vwrlpr(&n, values.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // Composite curve of the curves over the break values.
    int32_t composite(const std::vector<double>& breaks, const std::vector<int32_t>& curves,
                      int32_t cod_param = 1, int32_t cod_repar = 0) {
        const int32_t lpr = parameters(breaks);
        const int32_t n = static_cast<int32_t>(curves.size());
        int32_t lcb = 0, scr = 0, st = 0;
        vwrlcb(&n, curves.data(), &lcb, &st);
        EXPECT_EQ(st, 0);
        vwrscr(&lpr, &lcb, &scr, &st);
        EXPECT_EQ(st, 0);
        if (cod_param != 1) {
            EXPECT_EQ(pile::write_int(scr, "COD_PARAM", cod_param), 0);
        }
        if (cod_repar != 0) {
            EXPECT_EQ(pile::write_int(scr, "COD_REPAR", cod_repar), 0);
        }
        return scr;
    }
    // Patch (CAR) of dimension d with nu x nv coefficients over box [ua, ub] x [va, vb].
    int32_t patch(int32_t d, int32_t nu, int32_t nv, const std::vector<double>& c,
                  const std::vector<double>& box = {0.0, 1.0, 0.0, 1.0}) {
        int32_t eca = 0, cal = 0, car = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        vwrcal(&eca, &box[0], &box[1], &box[2], &box[3], &cal, &st);
        EXPECT_EQ(st, 0);
        vwrcar(&cal, &car, &st);
        EXPECT_EQ(st, 0);
        return car;
    }
    // Grid surface of the patches (row by row) over the break values in U and V.
    int32_t grid(const std::vector<double>& u, const std::vector<double>& v,
                 const std::vector<int32_t>& patches) {
        const int32_t lpru = parameters(u), lprv = parameters(v);
        const int32_t n = static_cast<int32_t>(patches.size());
        int32_t lca = 0, sca = 0, st = 0;
        vwrlca(&n, patches.data(), &lca, &st);
        EXPECT_EQ(st, 0);
        vwrsca(&lpru, &lprv, &lca, &sca, &st);
        EXPECT_EQ(st, 0);
        return sca;
    }
    // Gives a curve its first image: the plane curve (2D coefficients) on a support, hung on
    // root with the given levels.
    void give_image(int32_t crb, const std::vector<double>& plane, int32_t root,
                    const std::vector<int32_t>& levels = {}) {
        const int32_t eq = equation(2, plane);
        const int32_t n = static_cast<int32_t>(levels.size());
        int32_t hnl = 0, img = 0, st = 0;
        vwrhnl(&root, &n, levels.data(), &hnl, &st);
        EXPECT_EQ(st, 0);
        vwrimg(&hnl, &eq, &img, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(pile::write_int(crb, "IDEN_IMA1", img), 0);
    }
    double real(int32_t label, const char* key) {
        double value = 0.0;
        EXPECT_EQ(pile::read_real(label, key, &value), 0);
        return value;
    }

    std::ostringstream out_;
};

// While alive, every further scratch allocation throws std::bad_alloc from inside, as the heap
// does, so that a call reaches its routine's exception barrier; counts the exceptions stopped.
class ThrowingScratch {
  public:
    ThrowingScratch() : before_(rt::stopped_exceptions()) {
        db::set_memory_cap(db::bytes_in_use(), db::CapFailure::exception);
    }
    ThrowingScratch(const ThrowingScratch&) = delete;
    ThrowingScratch& operator=(const ThrowingScratch&) = delete;
    ~ThrowingScratch() { db::set_memory_cap(0); }
    int64_t stopped() const { return rt::stopped_exceptions() - before_; }

  private:
    int64_t before_;
};

// Whether the message trace holds a report of status under name.
inline bool trace_holds(std::string_view name, int32_t status) {
    for (const db::MessageReport& r : db::message_trace())
        if (r.name == name && r.status == status)
            return true;
    return false;
}

} // namespace qrk::test
