// Small records built with the typed writers, and attributes read back by key, for the tests of
// the writers, local records, queries, lists and accumulators.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pile/readers.h"
#include "pile/writers.h"

namespace qrk::test {

// An attribute read by key; -12345 when it could not be read (status, when asked, tells why).
inline int32_t int_of(int32_t label, const std::string& key, int32_t* status = nullptr) {
    int32_t v = -12345, st = 0;
    vrdint(&label, key.data(), &v, &st, static_cast<int>(key.size()));
    if (status != nullptr)
        *status = st;
    return v;
}

inline double real_of(int32_t label, const std::string& key) {
    double v = -12345.0;
    int32_t st = 0;
    vrddbl(&label, key.data(), &v, &st, static_cast<int>(key.size()));
    return v;
}

inline std::vector<int32_t> constituents_of(int32_t label) {
    const int32_t n = int_of(label, "NBR_CONST"), first = 1;
    std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)));
    int32_t st = 0;
    if (n > 0)
        vrdcns(&label, &first, &n, out.data(), &st);
    return out;
}

inline std::vector<double> parameters_of(int32_t label) {
    const int32_t n = int_of(label, "NBR_PARAM"), first = 1;
    std::vector<double> out(static_cast<std::size_t>(std::max(n, 0)));
    int32_t st = 0;
    if (n > 0)
        vrdpar(&label, &first, &n, out.data(), &st);
    return out;
}

// A record of labels written with one of the list writers (vwrlst, vwrlcb, vwrlpt, vwrlim...).
template <typename Writer> int32_t labels_record(Writer writer, std::vector<int32_t> labels) {
    const auto n = static_cast<int32_t>(labels.size());
    int32_t label = 0, st = 0;
    writer(&n, labels.data(), &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

inline int32_t lst(std::vector<int32_t> labels) {
    return labels_record(vwrlst, std::move(labels));
}

inline int32_t lcb(std::vector<int32_t> curves) {
    return labels_record(vwrlcb, std::move(curves));
}

inline int32_t lpr(std::vector<double> values) {
    const auto n = static_cast<int32_t>(values.size());
    int32_t label = 0, st = 0;
    vwrlpr(&n, values.data(), &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

// A point (1, 2, 3): EPT and PNT.
inline int32_t point() {
    const double xyz[3] = {1, 2, 3};
    const int32_t n = 3;
    int32_t ept = 0, pnt = 0, st = 0;
    vwrept(&n, xyz, &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    EXPECT_EQ(st, 0);
    return pnt;
}

// A straight curve 0 + (3, 4, 0, ...) t on [0, 1] in the given dimension: ECB, CBL and CRB.
inline int32_t curve(int32_t dimension = 3) {
    std::vector<double> block(2 * static_cast<std::size_t>(dimension), 0.0);
    const double direction[2] = {3, 4};
    for (int32_t k = 0; k < dimension && k < 2; ++k)
        block[static_cast<std::size_t>(dimension + k)] = direction[k];
    const int32_t n = 2;
    const double t0 = 0.0, t1 = 1.0;
    int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
    vwrecb(&dimension, &n, block.data(), &ecb, &st);
    vwrcbl(&ecb, &t0, &t1, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    EXPECT_EQ(st, 0);
    return crb;
}

// A patch on [0, 1] x [0, 1] with a 3-dimensional 2 x 2 equation: ECA, CAL and CAR.
inline int32_t patch() {
    const double block[12] = {};
    const int32_t d = 3, n = 2;
    const double a = 0.0, b = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&d, &n, &n, block, &eca, &st);
    vwrcal(&eca, &a, &b, &a, &b, &cal, &st);
    vwrcar(&cal, &car, &st);
    EXPECT_EQ(st, 0);
    return car;
}

// A composite curve on the curves, with the parameters 0, 1, ..., n.
inline int32_t scr(const std::vector<int32_t>& curves) {
    std::vector<double> params(curves.size() + 1);
    for (std::size_t i = 0; i < params.size(); ++i)
        params[i] = static_cast<double>(i);
    const int32_t p = lpr(params), l = lcb(curves);
    int32_t label = 0, st = 0;
    vwrscr(&p, &l, &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

} // namespace qrk::test
