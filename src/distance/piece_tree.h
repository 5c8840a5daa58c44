// A bounding-volume tree over the boxes of a list of pieces, and the walk of the pairs of two such
// lists nearest first, so that a search meets the pieces near each other before the others and
// stops where the rest lie beyond its running bound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace qrk::distance {

class PieceTree {
  public:
    PieceTree() = default;

    // The tree over boxes [lower[i], upper[i]] of d coordinates each. A box with a coordinate
    // that is not a number, or a lower corner above its upper one, is taken as the whole space,
    // so that no walk passes it by.
    PieceTree(int32_t d, const std::vector<const double*>& lower,
              const std::vector<const double*>& upper);

    std::size_t size() const { return leaves_; }

    struct Node {
        int32_t first = -1, second = -1; // children, -1 on a leaf
        std::size_t piece = 0;           // a leaf's index in the list
    };
    const Node& node(std::size_t n) const { return nodes_[n]; }
    bool leaf(std::size_t n) const { return nodes_[n].first < 0; }

    // A lower bound of the box test's distance of any piece under node m of this tree and any
    // under node n of other.
    double gap(std::size_t m, const PieceTree& other, std::size_t n) const;

    // The squared diagonal of a node's box.
    double extent(std::size_t n) const;

  private:
    int32_t build(std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
                  const std::vector<const double*>& lower, const std::vector<const double*>& upper);
    double* lower(std::size_t n) { return &corners_[2 * d_ * n]; }
    double* upper(std::size_t n) { return &corners_[2 * d_ * n + d_]; }
    const double* lower(std::size_t n) const { return &corners_[2 * d_ * n]; }
    const double* upper(std::size_t n) const { return &corners_[2 * d_ * n + d_]; }

    std::size_t d_ = 0;
    std::size_t leaves_ = 0;
    std::vector<Node> nodes_;
    std::vector<double> corners_; // lower then upper corner of each node
};

// Walks the pairs (i, j) of pieces of a and b by rising gap, those of equal gap in list order
// (a's piece first), and examines each pair whose gap is within the limit. gap(i, j) is the pair's
// box distance as the box test takes it (a gap that is not a number passes it), limit() the
// running bound plus the band (it may only fall), examine(i, j) the pair's search, whose non-zero
// status stops the walk and is returned. The walk ends at the first pair beyond the limit: every
// pair left is at least as far, so its gap, returned in *skipped (infinity when every pair was
// examined), is the least box distance of the pairs skipped.
template <class TreeA, class TreeB, class Gap, class Limit, class Examine>
int32_t walk_nearest_first(std::size_t na, std::size_t nb, TreeA tree_a, TreeB tree_b, Gap gap,
                           Limit limit, Examine examine, double* skipped) {
    *skipped = std::numeric_limits<double>::infinity();
    if (na == 0 || nb == 0)
        return 0;
    // A pair of nodes, or of pieces (indices in the lists) after the pairs of nodes at the same
    // gap, which may hold pairs of pieces earlier in list order.
    struct Entry {
        double gap; // the order's key: a gap that is not a number taken as 0
        bool pieces;
        std::size_t i, j;
        double box; // a pair of pieces' own gap
    };
    const auto later = [](const Entry& x, const Entry& y) {
        if (x.gap != y.gap)
            return x.gap > y.gap;
        if (x.pieces != y.pieces)
            return x.pieces;
        return x.i != y.i ? x.i > y.i : x.j > y.j;
    };
    const auto pair_of = [&](std::size_t i, std::size_t j) {
        const double g = gap(i, j);
        return Entry{std::isnan(g) ? 0.0 : g, true, i, j, g};
    };
    // The pairs of short lists in one heap: the same order for less than the trees', which are
    // then not needed.
    constexpr std::size_t few = 64;
    std::vector<Entry> queue;
    queue.reserve(few);
    const bool short_lists = na * nb <= few;
    const PieceTree* a = nullptr;
    const PieceTree* b = nullptr;
    if (short_lists) {
        for (std::size_t i = 0; i < na; ++i)
            for (std::size_t j = 0; j < nb; ++j)
                queue.push_back(pair_of(i, j));
        std::make_heap(queue.begin(), queue.end(), later);
    } else {
        a = &tree_a();
        b = &tree_b();
    }
    const auto push = [&](std::size_t m, std::size_t n) {
        if (!a->leaf(m) || !b->leaf(n)) {
            queue.push_back({a->gap(m, *b, n), false, m, n, 0.0});
        } else {
            const std::size_t i = a->node(m).piece, j = b->node(n).piece;
            queue.push_back(pair_of(i, j));
        }
        std::push_heap(queue.begin(), queue.end(), later);
    };
    if (!short_lists)
        push(0, 0);
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), later);
        const Entry top = queue.back();
        queue.pop_back();
        if (top.pieces) {
            if (top.box > limit()) {
                *skipped = top.box;
                return 0;
            }
            if (const int32_t st = examine(top.i, top.j); st != 0)
                return st;
            continue;
        }
        const bool split_a =
            b->leaf(top.j) || (!a->leaf(top.i) && a->extent(top.i) >= b->extent(top.j));
        const PieceTree::Node& x = split_a ? a->node(top.i) : b->node(top.j);
        for (const int32_t child : {x.first, x.second}) {
            const auto c = static_cast<std::size_t>(child);
            if (split_a)
                push(c, top.j);
            else
                push(top.i, c);
        }
    }
    return 0;
}

template <class Gap, class Limit, class Examine>
int32_t walk_nearest_first(const PieceTree& a, const PieceTree& b, Gap gap, Limit limit,
                           Examine examine, double* skipped) {
    return walk_nearest_first(
        a.size(), b.size(), [&]() -> const PieceTree& { return a; },
        [&]() -> const PieceTree& { return b; }, gap, limit, examine, skipped);
}

} // namespace qrk::distance
