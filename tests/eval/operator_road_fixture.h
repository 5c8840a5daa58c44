// A started kernel for each operator test, and builders of the database aggregates the
// operators take.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "pile/kernel.h"
#include "pile/writers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/runtime/units.h"

namespace qrk::test {

// The builders go through the database writers and pass on the label of the object made, so
// objects are built from the inside out: equation, limited curve or patch, oriented one, list or
// grid, aggregate. They need the kernel that SetUp starts. A derived fixture with its own SetUp
// has to call this one first.
class OperatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        ASSERT_EQ(st, 0);
        // From here on, text the kernel sends to standard output collects in out_.
        rt::redirect_unit(rt::standard_output_unit, &out_);
    }
    // The unit is detached first, because out_ dies with the fixture and the runtime would
    // otherwise keep a pointer to a dead stream.
    void TearDown() override {
        rt::redirect_unit(rt::standard_output_unit, nullptr);
        int32_t st = 0;
        wkxend(&st);
    }

    // The writers take their counts by address, hence the named local n.
    static int32_t floats(const std::vector<double>& values) {
        const auto n = static_cast<int32_t>(values.size());
        return wdlflt(&n, values.data());
    }
    // Reads a whole list of reals; an empty list gives an empty vector without a call to the
    // reader.
    static std::vector<double> read_floats(int32_t list) {
        const int32_t n = wdnsizc(list);
        std::vector<double> values(static_cast<std::size_t>(n));
        if (n > 0)
            wdrfltc(list, 1, n, values.data());
        return values;
    }
    // The constituents and parameters of an aggregate curve.
    static std::vector<int32_t> constituents(int32_t curve) {
        // wdracv hands out both lists at once; the parameters are not used here. The labels
        // returned are those of the oriented curves.
        int32_t list = 0, params = 0;
        wdracv(&curve, &list, &params);
        std::vector<int32_t> out;
        for (int32_t k = 1; k <= wdnsizc(list); ++k)
            out.push_back(wdnlisc(list, k));
        return out;
    }
    // The breaks of the aggregate, one more than its constituents: a curve of four pieces has
    // five.
    static std::vector<double> parameters(int32_t curve) {
        int32_t list = 0, params = 0;
        wdracv(&curve, &list, &params);
        return read_floats(params);
    }
    static std::vector<int32_t> read_ints(int32_t list) {
        const int32_t n = wdnsizc(list);
        std::vector<int32_t> values(static_cast<std::size_t>(n));
        const int32_t start = 1;
        if (n > 0)
            wdrint(&list, &start, &n, values.data());
        return values;
    }
    // The number of coordinates sets the dimension: two for a (u, v) position on a patch, three
    // for a point in space.
    static int32_t point(const std::vector<double>& coordinates) {
        const auto dim = static_cast<int32_t>(coordinates.size());
        return wdlcoo(&dim, coordinates.data());
    }
    static int32_t labels(const std::vector<int32_t>& items) {
        const auto n = static_cast<int32_t>(items.size());
        return wdllis(&n, items.data());
    }
    // An oriented polynomial curve of dimension 3 over [u0, u1]: coefficients (x, y, z) each.
    static int32_t oriented_curve(const std::vector<double>& coefficients, double u0, double u1,
                                  int32_t orientation = db::W_CST_SAME) {
        const int32_t dim = 3;
        // The size must be a multiple of 3, since the division drops an incomplete triple: 6
        // numbers give 2 coefficients, a line.
        const auto ncoef = static_cast<int32_t>(coefficients.size() / 3);
        const int32_t equation = wdleq1(&dim, &ncoef, coefficients.data());
        const int32_t limited = wdllcv(&u0, &u1, &equation);
        return wdlocv(&limited, &orientation);
    }
    // The segment from a to b on [0, 1].
    static int32_t segment(std::array<double, 3> a, std::array<double, 3> b,
                           int32_t orientation = db::W_CST_SAME) {
        // Written as a + u (b - a): from (0, 0, 0) to (1, 0, 0) the coefficients are 0, 0, 0, 1,
        // 0, 0.
        return oriented_curve({a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]}, 0.0, 1.0,
                              orientation);
    }
    // A database aggregate patch of one patch over the unit square: dimension 3, nu x nv
    // coefficients, u^a v^b at b x nu + a.
    static int32_t one_patch(int32_t nu, int32_t nv, const std::vector<double>& c) {
        // c must hold 3 x nu x nv numbers. With nu = nv = 2 the factor of v is coefficient 2 and
        // starts at number 6.
        const int32_t dim = 3, one = 1, same = db::W_CST_SAME;
        const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
        const int32_t opa = wdlopa(&lpa, &same);
        // A grid of one row and one column, so each direction has just two breaks.
        const int32_t grid = wdlmxl(&one, &one, &opa);
        const int32_t u = floats({0.0, 1.0}), v = floats({0.0, 1.0});
        return wdlapa(&grid, &u, &v);
    }
    // params holds the breaks, so n curves go with n + 1 values: one segment goes with {0.0, 1.0}.
    static int32_t aggregate(const std::vector<int32_t>& curves,
                             const std::vector<double>& params) {
        const int32_t list = labels(curves);
        const int32_t parameters = floats(params);
        return wdlacv(&list, &parameters);
    }
    // An option set holding integer items.
    static int32_t options(const std::vector<std::pair<std::string, int32_t>>& items) {
        // The set is opened, filled and closed in that order, and its label is good for use as an
        // option argument once closed. The key's length is passed apart from its characters.
        int32_t set = 0;
        wdopar(&set);
        for (const auto& [key, value] : items)
            wdwpai(&set, key.data(), &value, static_cast<int>(key.size()));
        wdxpar(&set);
        return set;
    }
    // An integer attribute of a database object, and the three components of a vector object.
    static int32_t item(int32_t label, int32_t attr) {
        // Starts at 0, so a read that writes nothing yields label 0.
        int32_t value = 0;
        wriattc(label, attr, &value);
        return value;
    }
    static std::vector<double> vector_of(int32_t v) {
        std::vector<double> c(3);
        // Positions count from 1, so this takes components 1 to 3.
        const int32_t start = 1, count = 3, attr = db::W_EQU_VECTOR;
        wrdaat(&v, &attr, &start, &count, c.data());
        return c;
    }
    static std::vector<double> coordinates(int32_t label) {
        int32_t dim = 0;
        std::array<double, 3> x{};
        wdrcoo(&label, &dim, x.data());
        // Only the first dim values are returned, two for a point in a parameter plane. A negative
        // dimension counts as zero, which keeps the range valid; x has room for three.
        return {x.begin(), x.begin() + std::max(dim, 0)};
    }

    // A CRB on [a, b] of a 3-D polynomial (coefficients x, y, z each, constant term first).
    static int32_t pile_curve(const std::vector<double>& c, double a = 0.0, double b = 1.0) {
        // Builds in the pile, not through the database writers: the equation first, then its
        // limits [a, b], then the CRB that refers to them. As in oriented_curve, c holds whole
        // triples.
        const int32_t dim = 3;
        const auto n = static_cast<int32_t>(c.size() / 3);
        int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
        vwrecb(&dim, &n, c.data(), &ecb, &st);
        vwrcbl(&ecb, &a, &b, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        EXPECT_EQ(st, 0);
        return crb;
    }

    // Has to outlive the redirection that SetUp makes and TearDown undoes.
    std::ostringstream out_;
};

} // namespace qrk::test
