// Fixture P: fixture F (a 2 x 3 grid of the plane z = 0 bounded by its four borders) with the
// plane's shape code on its support.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {

inline db::test::FixtureF fixture_p() {
    auto f = db::test::fixture_f();
    const int32_t attr = db::W_COD_SHAPE, plane = db::W_CST_PLANE;
    wuiatt(&f.support, &attr, &plane);
    return f;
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
