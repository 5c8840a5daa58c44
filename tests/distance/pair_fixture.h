// Fixture of the pair routine tests: points, calls with the eleven arguments, and readers of
// the three result lists with their points, images and codes.
#pragma once

#include <array>
#include <vector>

#include "distance/distance_fixture.h"
#include "pile/readers.h"

namespace qrk::test {

using PairRoutine = void (*)(const int32_t*, const int32_t*, const double*, const double*,
                             const int32_t*, const int32_t*, double*, int32_t*, int32_t*, int32_t*,
                             int32_t*);

// The starting values mark outputs that a routine left alone: a status of -99 or a label of -1
// after a call means nothing was written there. The distance has no such mark, since 0 is also a
// real result.
struct PairResult {
    int32_t status = -99;
    double d = 0.0;
    int32_t l1 = -1, l2 = -1, lc = -1;
};

class PairTest : public DistanceTest {
  protected:
    int32_t ept(const std::vector<double>& x) {
        const auto n = static_cast<int32_t>(x.size());
        int32_t label = 0, st = 0;
        vwrept(&n, x.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // Writes two records, the coordinates first and then the point that refers to them, and
    // returns the label of the second.
    int32_t pnt(const std::vector<double>& x) {
        const int32_t e = ept(x);
        int32_t label = 0, st = 0;
        vwrpnt(&e, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    static PairResult call(PairRoutine f, int32_t p1, int32_t p2, int32_t mode = 2,
                           std::array<double, 2> tol = {1e-6, 1e-3}, double r = 1e30,
                           int32_t iopt = 0) {
        // The status is handed back unchecked, so that a test can also expect a refusal.
        PairResult res;
        f(&p1, &p2, tol.data(), &r, &iopt, &mode, &res.d, &res.l1, &res.l2, &res.lc, &res.status);
        return res;
    }
    static int32_t count(int32_t list) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(list, "NBR_CONST", &n), 0);
        return n;
    }
    static std::vector<int32_t> items(int32_t list) {
        std::vector<int32_t> v(static_cast<std::size_t>(count(list)));
        // Constituents are read from rank 1, so an empty list would ask for the range 1 to 0 into
        // a vector with no storage.
        if (!v.empty()) {
            EXPECT_EQ(pile::read_constituents(list, 1, static_cast<int32_t>(v.size()), v.data()),
                      0);
        }
        return v;
    }
    // Coordinates of a PNT or EPT.
    static std::vector<double> coords(int32_t label) {
        // Room for three coordinates whatever the dimension; d then cuts the result, so a 2-D
        // point gives two values.
        std::array<double, 3> x{};
        int32_t d = 0, st = 0;
        vrdept(&label, &d, x.data(), &st);
        EXPECT_EQ(st, 0);
        return {x.begin(), x.begin() + d};
    }
    // The image of a solution point: its HNL's root and its equation's values.
    static std::vector<double> image(int32_t point, int32_t* root = nullptr,
                                     int32_t* equation = nullptr) {
        // Labels are followed from the point to its image record, and from there to the HNL and
        // the equation.
        int32_t img = 0, hnl = 0, eq = 0;
        EXPECT_EQ(pile::read_int(point, "IDEN_IMA1", &img), 0);
        EXPECT_EQ(pile::read_int(img, "IDEN_HNOL", &hnl), 0);
        EXPECT_EQ(pile::read_int(img, "IDEN_EQUA", &eq), 0);
        if (root != nullptr) {
            EXPECT_EQ(pile::read_int(hnl, "IDEN_RACN", root), 0);
        }
        if (equation != nullptr)
            *equation = eq;
        return coords(eq);
    }
};

} // namespace qrk::test
