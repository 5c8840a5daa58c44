// What the fixture-building fuzz targets share: tame reals, the pile and database writers they
// call most, the pools of labels built and the breaking of one argument of a call at a time.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"

namespace qrk::fuzz {

// A tame real on a grid of sixteenths in [-8, 8).
inline double tame(Bytes& in) {
    return (static_cast<int>(in.byte()) - 128) / 16.0;
}

inline int32_t float_list(const std::vector<double>& values) {
    const auto n = static_cast<int32_t>(values.size());
    return wdlflt(&n, values.data());
}

// The ECB of dimension d of the coefficients (dimension fastest); 0 on failure.
inline int32_t pile_equation(int32_t d, const std::vector<double>& c) {
    const int32_t n = static_cast<int32_t>(c.size()) / d;
    int32_t label = 0, st = 0;
    vwrecb(&d, &n, c.data(), &label, &st);
    return st == 0 ? label : 0;
}

// The CRB over [0, 1] of an ECB; 0 on failure.
inline int32_t pile_constituent(int32_t equation) {
    const double lo = 0.0, hi = 1.0;
    int32_t cbl = 0, crb = 0, st = 0;
    vwrcbl(&equation, &lo, &hi, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    return st == 0 ? crb : 0;
}

// The SCR of the constituents over the breaks (one more than the constituents); 0 on failure.
inline int32_t pile_composite(const std::vector<double>& breaks,
                              const std::vector<int32_t>& parts) {
    const auto n = static_cast<int32_t>(parts.size()), values = n + 1;
    int32_t lpr = 0, lcb = 0, scr = 0, st = 0;
    vwrlpr(&values, breaks.data(), &lpr, &st);
    vwrlcb(&n, parts.data(), &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return st == 0 ? scr : 0;
}

// The CAR of an ECA over [lo, hi] in U and in V; 0 on failure.
inline int32_t pile_patch(int32_t equation, double lo, double hi) {
    int32_t cal = 0, car = 0, st = 0;
    vwrcal(&equation, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return st == 0 ? car : 0;
}

// The breaks 0, 1, ..., n.
inline std::vector<double> whole_breaks(int32_t n) {
    std::vector<double> b;
    for (int32_t i = 0; i <= n; ++i)
        b.push_back(i);
    return b;
}

// The SCA of nu x nv CARs (U fastest) over the breaks 0 to nu and 0 to nv; 0 on failure.
inline int32_t pile_grid(int32_t nu, int32_t nv, const std::vector<int32_t>& cars) {
    const std::vector<double> u = whole_breaks(nu), v = whole_breaks(nv);
    const int32_t cu = nu + 1, cv = nv + 1, n = nu * nv;
    int32_t lpru = 0, lprv = 0, lca = 0, sca = 0, st = 0;
    vwrlpr(&cu, u.data(), &lpru, &st);
    vwrlpr(&cv, v.data(), &lprv, &st);
    vwrlca(&n, cars.data(), &lca, &st);
    vwrsca(&lpru, &lprv, &lca, &sca, &st);
    return st == 0 ? sca : 0;
}

// The database curve of dimension d of the coefficients over [0, 1], oriented the same way.
inline int32_t db_oriented_curve(int32_t d, const std::vector<double>& c) {
    const int32_t count = static_cast<int32_t>(c.size()) / d, same = db::W_CST_SAME;
    const double u0 = 0.0, u1 = 1.0;
    const int32_t eq = wdleq1(&d, &count, c.data());
    const int32_t lcv = wdllcv(&u0, &u1, &eq);
    return wdlocv(&lcv, &same);
}

// The database aggregate curve of the oriented curves over the parameters.
inline int32_t db_aggregate_curve(const std::vector<int32_t>& parts,
                                  const std::vector<double>& params) {
    const auto n = static_cast<int32_t>(parts.size());
    const int32_t list = wdllis(&n, parts.data());
    const int32_t values = float_list(params);
    return wdlacv(&list, &values);
}

// The database patch of dimension 3 and nu x nv coefficients over [0, 1]^2, oriented the same
// way.
inline int32_t db_oriented_patch(int32_t nu, int32_t nv, const std::vector<double>& c) {
    const int32_t three = 3, same = db::W_CST_SAME;
    const int32_t eq = wdleq2(&three, &nu, &nv, c.data());
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
    return wdlopa(&lpa, &same);
}

// The database aggregate patch of nu x nv oriented patches (U fastest) over the parameters 0 to
// nu and 0 to nv.
inline int32_t db_grid(int32_t nu, int32_t nv, const std::vector<int32_t>& patches) {
    const int32_t grid = wdlmxl(&nu, &nv, patches.data());
    const int32_t lu = float_list(whole_breaks(nu)), lv = float_list(whole_breaks(nv));
    return wdlapa(&grid, &lu, &lv);
}

inline void keep(std::vector<int32_t>& pool, std::vector<int32_t>& all, int32_t label) {
    if (label > 0) {
        pool.push_back(label);
        all.push_back(label);
    }
}

// A label from the pool, now and then one of another kind or a wild value.
inline int32_t pick(Bytes& in, const std::vector<int32_t>& pool, const std::vector<int32_t>& all) {
    const uint8_t how = in.byte();
    if (how % 16 == 0) {
        constexpr std::array<int32_t, 8> wild{0, -1, 1, 7, 1 << 30, -(1 << 30), INT_MAX, INT_MIN};
        return wild[in.byte() % wild.size()];
    }
    const std::vector<int32_t>& from = how % 16 == 1 || pool.empty() ? all : pool;
    return from.empty() ? in.byte() : from[in.byte() % from.size()];
}

// One argument of a call broken at a time: the argument numbered broken (0: none) takes a raw
// value instead of its good one, a label any label of the pile or of the database built.
class Breaker {
  public:
    Breaker(Bytes& in, const std::vector<int32_t>& pile_all, const std::vector<int32_t>& db_all,
            int32_t arguments)
        : in_(in), pile_all_(pile_all), db_all_(db_all),
          broken_(in.byte() % 4 == 0 ? 1 + in.small(arguments) : 0) {}
    int32_t label(int32_t k, int32_t good) {
        return k == broken_ ? pick(in_, {}, in_.byte() % 2 ? pile_all_ : db_all_) : good;
    }
    int32_t integer(int32_t k, int32_t good) {
        constexpr std::array<int32_t, 7> wild{0, -1, 2, 3, 100, INT_MAX, INT_MIN};
        return k == broken_ ? wild[in_.byte() % wild.size()] : good;
    }
    double real(int32_t k, double good) { return k == broken_ ? in_.real() : good; }
    // A count of an array of n entries: broken only to what the array holds or below.
    int32_t count(int32_t k, int32_t n) {
        constexpr std::array<int32_t, 3> low{0, -1, INT_MIN};
        if (k != broken_)
            return n;
        return in_.byte() % 2 ? low[in_.byte() % low.size()] : in_.small(n + 1);
    }

  private:
    Bytes& in_;
    const std::vector<int32_t>& pile_all_;
    const std::vector<int32_t>& db_all_;
    int32_t broken_;
};

// An input: byte 0 the fixture kind (below kinds), byte 1 the length of the fixture's bytes, then
// those bytes, then the calls (for_each_call), so that a change to the calls leaves the fixture as
// it was.
struct Layout {
    int32_t kind;
    Bytes fixture;
    std::size_t calls; // where the calls start
};

inline Layout layout(const uint8_t* data, std::size_t size, int32_t kinds) {
    Bytes head(data, size);
    const int32_t kind = head.small(kinds);
    const std::size_t length = std::min<std::size_t>(head.byte(), size > 2 ? size - 2 : 0);
    return {kind, Bytes(data + std::min<std::size_t>(2, size), length), 2 + length};
}

// The calls after the fixture, at most most_calls of them from byte first on, each on its own
// slice of call_bytes bytes (the last one may be shorter), its first byte choosing the family: a
// change to one call leaves the others as they were. make_geometry_seeds writes slices of this
// size.
inline constexpr std::size_t call_bytes = 48;
inline constexpr int32_t most_calls = 8;

template <typename Call>
void for_each_call(const uint8_t* data, std::size_t size, std::size_t first, Call&& call) {
    for (int32_t k = 0; k < most_calls && first < size; ++k, first += call_bytes) {
        Bytes in(data + first, std::min(call_bytes, size - first));
        call(in);
    }
}

} // namespace qrk::fuzz
