// A fresh pile, tolerance context, database store and closed conversion memo for each test of
// the conversions and image services, and small builders of database objects.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "context_fixture.h"
#include "pile/memo.h"
#include "pile/store.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"
#include "platform/database/topology.h"

namespace qrk::test {

// Each test starts and ends with the services closed or reset, so labels and errors cannot pass
// from one test to the next. The context is set up first and taken down last, with the pile, the
// database and the memo living inside that span.
class ConversionTest : public ContextTest {
  protected:
    void SetUp() override {
        ContextTest::SetUp();
        int32_t st = 0, value = 0;
        const int32_t reset = 3;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        ASSERT_EQ(st, 0);
        // Ending the database before starting it drops objects an earlier test may have left. The
        // statuses of these two calls are not checked.
        wdkend(&st);
        wdkini(&st);
        wzclos();
        ErrorHandling::ResetError();
    }
    void TearDown() override {
        // The memo is closed before the pile and the database are ended.
        wzclos();
        int32_t st = 0;
        vlbend(&st);
        wdkend(&st);
        ContextTest::TearDown();
    }
};

inline int32_t db_floats(std::vector<double> values) {
    const auto n = static_cast<int32_t>(values.size());
    return wdlflt(&n, values.data());
}

inline int32_t db_point(std::vector<double> coordinates) {
    const auto dim = static_cast<int32_t>(coordinates.size());
    return wdlcoo(&dim, coordinates.data());
}

inline int32_t db_list(std::vector<int32_t> labels) {
    const auto n = static_cast<int32_t>(labels.size());
    return wdllis(&n, labels.data());
}

// The oriented segment from a to b, its equation in power form on [u0, u1] as given.
inline int32_t db_segment(std::vector<double> a, std::vector<double> b, double u0 = 0.0,
                          double u1 = 1.0, int32_t orientation = db::W_CST_SAME) {
    const auto dim = static_cast<int32_t>(a.size());
    const int32_t ncoef = 2;
    // The coefficients are the constant term a followed by the linear term b - a: from (1, 2) to
    // (4, 6) they are 1, 2, 3, 4. Both points need the same dimension, since b is read for as many
    // coordinates as a has.
    std::vector<double> c(a);
    for (std::size_t k = 0; k < a.size(); ++k)
        c.push_back(b[k] - a[k]);
    const int32_t equation = wdleq1(&dim, &ncoef, c.data());
    // The range limits the curve without changing its equation. With the range 0 to 0.5 the
    // segment therefore stops halfway between a and b.
    const int32_t lcv = wdllcv(&u0, &u1, &equation);
    return wdlocv(&lcv, &orientation);
}

inline int32_t db_aggregate_curve(std::vector<int32_t> curves, std::vector<double> breaks) {
    const int32_t list = db_list(std::move(curves));
    const int32_t parameters = db_floats(std::move(breaks));
    return wdlacv(&list, &parameters);
}

// A flat bilinear 3D patch with corner x0 over the box [u0, u1] x [v0, v1].
inline int32_t db_patch(double x0, std::array<double, 4> box = {0.0, 1.0, 0.0, 1.0},
                        int32_t orientation = db::W_CST_SAME) {
    const int32_t dim = 3, nu = 2, nv = 2;
    // The four triples are the constant term, two unit directions and a zero mixed term. The patch
    // is thus flat at z = 0, and over the unit box it runs from (x0, 0, 0) to (x0 + 1, 1, 0).
    const std::array<double, 12> c{x0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t equation = wdleq2(&dim, &nu, &nv, c.data());
    // The box is passed as two pairs, its first two numbers for U and its last two for V.
    const int32_t lpa = wdllpa(&box[0], &box[2], &equation);
    return wdlopa(&lpa, &orientation);
}

// An aggregate patch of rows x columns patches (U fastest) over the given breaks.
inline int32_t db_aggregate_patch(int32_t rows, int32_t columns, std::vector<double> u,
                                  std::vector<double> v) {
    std::vector<int32_t> patches;
    // Patch k has its corner at x = k, so a 2 x 3 grid has corners 0 to 5 and a test can tell from
    // the corner which patch it was given.
    for (int32_t k = 0; k < rows * columns; ++k)
        patches.push_back(db_patch(k, {0.0, 1.0, 0.0, 1.0}));
    const int32_t grid = wdlmxl(&rows, &columns, patches.data());
    const int32_t lu = db_floats(std::move(u)), lv = db_floats(std::move(v));
    return wdlapa(&grid, &lu, &lv);
}

// A face on a flat patch equation bounded by one side of one edge with the given adjacency.
inline int32_t db_face(int32_t adjacency = db::W_CST_G2, int32_t warping = db::W_CST_NULL) {
    const int32_t dim = 3, ncoef = 2, nu = 2, nv = 2;
    const std::array<double, 6> line{0, 0, 0, 1, 0, 0};
    const std::array<double, 12> plane{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t curve = wdleq1(&dim, &ncoef, line.data());
    const std::array<double, 2> range{0.0, 1.0};
    // The same line equation serves as the edge's own curve and as the curve of its side. The
    // adjacency goes to the edge alone, while the warping goes to the edge here and to the face
    // when it is closed.
    const int32_t edge = wdledg(&warping, &adjacency, range.data(), &curve);
    const int32_t same = db::W_CST_SAME, one = 1;
    const int32_t side = wdlsar(&edge, &curve, &same);
    int32_t boundary = 0, face = 0;
    // Boundaries and faces are opened, filled and closed in that order. The boundary is finished
    // before its label goes into the face's list.
    wdobnd(&boundary);
    wdwlis(&boundary, &one, &side);
    wdxbnd(&boundary);
    wdofac(&face);
    wdwlis(&face, &one, &boundary);
    const int32_t surface = wdleq2(&dim, &nu, &nv, plane.data());
    wdxfac(&face, &same, &warping, &surface);
    return face;
}

// A shell of the faces.
inline int32_t db_shell(std::vector<int32_t> faces, int32_t warping = db::W_CST_FULL) {
    int32_t shell = 0;
    const auto n = static_cast<int32_t>(faces.size());
    // The faces must exist already: the shell takes their labels between its opening and its
    // closing, which also sets the warping.
    wdoshl(&shell);
    wdwlis(&shell, &n, faces.data());
    wdxshl(&shell, &warping);
    return shell;
}

inline int32_t db_int(int32_t label, int32_t attr) {
    // The odd starting value shows up in a failed comparison if the read writes nothing, where a 0
    // could pass for a real attribute.
    int32_t v = -12345;
    wriatt(&label, &attr, &v);
    return v;
}

inline void db_set(int32_t label, int32_t attr, int32_t value) {
    wuiatt(&label, &attr, &value);
}

inline std::vector<int32_t> db_labels(int32_t label) {
    // Positions in a list count from 1. An empty list gives an empty vector without a read, since
    // there would be no room to read into.
    const int32_t n = wdnsiz(&label), first = 1;
    std::vector<int32_t> out(static_cast<std::size_t>(n));
    if (n > 0)
        wdrlis(&label, &first, &n, out.data());
    return out;
}

inline std::vector<double> db_coordinates(int32_t point) {
    int32_t dim = 0;
    // There is room for three coordinates, so the point must not have more. Only the first dim of
    // them are returned.
    std::array<double, 3> x{};
    wdrcoo(&point, &dim, x.data());
    return {x.begin(), x.begin() + dim};
}

} // namespace qrk::test
