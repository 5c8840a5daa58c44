// Fixture P: fixture F (a 2 x 3 grid of the plane z = 0 bounded by its four borders) with the
// plane's shape code on its support.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {

inline db::test::FixtureF fixture_p() {
    auto f = db::test::fixture_f();
    const int32_t attr = db::W_COD_SHAPE, plane = db::W_CST_PLANE;
    wuiatt(&f.support, &attr, &plane);
    return f;
}

// A new support of the face whose first patch is (2 s - 1, t, 0) over [0.5, 1] x [0, 1]: the same
// points as the given one's over the unit square. The support's patches go to patches.
inline int32_t rebox_first_patch(const db::test::FixtureF& f, std::vector<int32_t>* patches) {
    const int32_t dim = 3, two = 2;
    const std::vector<double> c{-1, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t equation = wdleq2(&dim, &two, &two, c.data());
    const std::array<double, 2> u{0.5, 1.0}, v{0.0, 1.0};
    const int32_t lpa = wdllpa(u.data(), v.data(), &equation);
    const int32_t same = db::W_CST_SAME;
    patches->assign(6, 0);
    wriaatc(f.support, db::W_ARR_LABELS, 1, 6, patches->data());
    (*patches)[0] = wdlopa(&lpa, &same);
    const int32_t rows = 2, columns = 3;
    const int32_t grid = wdlmxl(&rows, &columns, patches->data());
    const int32_t ul = db::test::float_list({0.0, 1.0, 2.0});
    const int32_t vl = db::test::float_list({0.0, 1.0, 2.0, 3.0});
    const int32_t support = wdlapa(&grid, &ul, &vl);
    const int32_t reldat = db::W_PTR_RELDAT;
    wuiatt(&f.face, &reldat, &support);
    return support;
}

// The labels an object holds in W_ARR_LABELS.
inline std::vector<int32_t> labels(int32_t holder) {
    const int32_t n = wdnsizc(holder);
    std::vector<int32_t> out(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0)
        wriaatc(holder, db::W_ARR_LABELS, 1, n, out.data());
    return out;
}

} // namespace qrk::fog::test
