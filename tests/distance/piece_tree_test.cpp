// The nearest-first walk of the pairs of two piece lists: every pair within the limit is examined,
// by rising gap and in list order at equal gaps, the walk ends at the nearest pair beyond the
// limit, and a box the tree cannot place (not a number, corners crossed) is never passed by.
#include "distance/piece_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "distance/candidate_store.h"

namespace qrk::test {
namespace {

using distance::PieceTree;
using Box = std::pair<std::array<double, 3>, std::array<double, 3>>;

struct List {
    std::vector<Box> boxes;
    PieceTree tree() const {
        std::vector<const double*> lower, upper;
        for (const Box& b : boxes) {
            lower.push_back(b.first.data());
            upper.push_back(b.second.data());
        }
        return {3, lower, upper};
    }
};

// Boxes along a tilted helix, some of them repeated, shuffled by a fixed stride.
List helix(std::size_t n, double turn, double size) {
    List l;
    for (std::size_t k = 0; k < n; ++k) {
        const auto t = static_cast<double>((k * 37) % n) * turn;
        const std::array<double, 3> c{3.0 * std::cos(t) + 0.2 * t, 3.0 * std::sin(t), 0.5 * t};
        l.boxes.push_back({{c[0] - size, c[1] - size, c[2] - size},
                           {c[0] + size, c[1] + 0.5 * size, c[2] + 2.0 * size}});
    }
    l.boxes.push_back(l.boxes[n / 2]);
    return l;
}

double gap_of(const Box& a, const Box& b) {
    return distance::box_gap(3, a.first.data(), a.second.data(), b.first.data(), b.second.data());
}

struct Walked {
    std::vector<std::pair<std::size_t, std::size_t>> examined;
    double skipped = 0.0;
};

// The walk with a limit that falls to the gap of each pair examined plus 0.3, when fall is set.
Walked walk(const List& a, const List& b, double limit, bool fall) {
    Walked w;
    const PieceTree ta = a.tree(), tb = b.tree();
    const auto gap = [&](std::size_t i, std::size_t j) { return gap_of(a.boxes[i], b.boxes[j]); };
    const auto at = [&] { return limit; };
    const auto examine = [&](std::size_t i, std::size_t j) {
        w.examined.emplace_back(i, j);
        if (fall)
            limit = std::min(limit, gap(i, j) + 0.3);
        return 0;
    };
    EXPECT_EQ(distance::walk_nearest_first(ta, tb, gap, at, examine, &w.skipped), 0);
    return w;
}

// What the walk must give: the pairs by rising gap, ties in list order, up to the first beyond
// the limit as it stands once the nearer ones are examined.
Walked expected(const List& a, const List& b, double limit, bool fall) {
    std::vector<std::tuple<double, std::size_t, std::size_t>> all;
    for (std::size_t i = 0; i < a.boxes.size(); ++i)
        for (std::size_t j = 0; j < b.boxes.size(); ++j) {
            const double g = gap_of(a.boxes[i], b.boxes[j]);
            all.emplace_back(std::isnan(g) ? 0.0 : g, i, j);
        }
    std::sort(all.begin(), all.end());
    Walked w;
    w.skipped = std::numeric_limits<double>::infinity();
    for (const auto& [g, i, j] : all) {
        if (gap_of(a.boxes[i], b.boxes[j]) > limit) {
            w.skipped = g;
            break;
        }
        w.examined.emplace_back(i, j);
        if (fall)
            limit = std::min(limit, g + 0.3);
    }
    return w;
}

TEST(PieceTreeTest, PairsComeNearestFirstUpToTheLimit) {
    const List long_helix = helix(200, 0.07, 0.1);
    const List short_helix = helix(9, 0.5, 0.4);
    List point;
    point.boxes.push_back({{2.9, 0.4, 0.3}, {2.9, 0.4, 0.3}});
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const List* a;
        const List* b;
        double limit;
        bool fall;
    };
    for (const Case& c :
         {Case{&long_helix, &point, infinity, true}, Case{&point, &long_helix, 0.5, false},
          Case{&long_helix, &short_helix, infinity, true},
          Case{&short_helix, &long_helix, 0.2, false}, Case{&long_helix, &long_helix, 0.0, false},
          Case{&long_helix, &point, -1.0, false}, Case{&short_helix, &point, infinity, true},
          Case{&point, &short_helix, 1.0, false}}) {
        const Walked got = walk(*c.a, *c.b, c.limit, c.fall);
        const Walked want = expected(*c.a, *c.b, c.limit, c.fall);
        EXPECT_EQ(got.examined, want.examined);
        EXPECT_EQ(got.skipped, want.skipped);
    }
    // Touching lists: the pairs examined follow the contact, not every pair.
    const Walked contact = walk(long_helix, long_helix, 0.0, false);
    EXPECT_GT(contact.examined.size(), long_helix.boxes.size());
    EXPECT_LT(contact.examined.size(), 20 * long_helix.boxes.size());
}

TEST(PieceTreeTest, BoxesTheTreeCannotPlaceAreExamined) {
    List odd = helix(30, 0.3, 0.1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    odd.boxes[4].first[1] = nan;
    odd.boxes[20].second[2] = nan;
    // Far from the others, near the point only by the box test of its crossed corners.
    const std::array<double, 3> p{-40.0, 9.0, 1.0};
    odd.boxes[11] = {{p[0] + 0.5, p[1] + 0.5, p[2] + 0.5}, {p[0] - 0.5, p[1] - 0.5, p[2] - 0.5}};
    List point;
    point.boxes.push_back({p, p});
    const Walked got = walk(odd, point, 1.0, false);
    const Walked want = expected(odd, point, 1.0, false);
    EXPECT_EQ(got.examined, want.examined);
    EXPECT_EQ(got.skipped, want.skipped);
    for (const std::size_t k : {4, 11})
        EXPECT_NE(std::find(got.examined.begin(), got.examined.end(), std::pair{k, std::size_t{0}}),
                  got.examined.end())
            << k;
}

TEST(PieceTreeTest, EmptyListsWalkNothing) {
    const List none;
    const List some = helix(5, 0.3, 0.1);
    for (const auto& [a, b] : {std::pair{&none, &some}, std::pair{&some, &none}}) {
        const Walked w = walk(*a, *b, 1.0, false);
        EXPECT_TRUE(w.examined.empty());
        EXPECT_EQ(w.skipped, std::numeric_limits<double>::infinity());
    }
}

} // namespace
} // namespace qrk::test
