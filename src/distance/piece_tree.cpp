// The box hierarchy of a piece list.
#include "distance/piece_tree.h"

#include <algorithm>

namespace qrk::distance {
namespace {

// Builds a binary tree of boxes over a piece list and supplies the measures that
// walk_nearest_first steers by: gap orders the node pairs, extent picks which node to split. The
// constructor reserves the storage and gives build an index list, which build reorders in place as
// it recurses. A parent takes its slot before its children and gets its box from theirs
// afterwards. Corners are found by node number, so nodes_ and corners_ must grow in step. Both
// trees given to gap need the same dimension.
constexpr double infinity = std::numeric_limits<double>::infinity();

// The negated comparison also fails on a coordinate that is not a number, which a plain test for
// lower above upper would let through.
bool proper(std::size_t d, const double* lower, const double* upper) {
    for (std::size_t e = 0; e < d; ++e)
        if (!(lower[e] <= upper[e]))
            return false;
    return true;
}

} // namespace

PieceTree::PieceTree(int32_t d, const std::vector<const double*>& lower,
                     const std::vector<const double*>& upper)
    : d_(static_cast<std::size_t>(std::max(d, 0))), leaves_(lower.size()) {
    if (leaves_ == 0)
        return;
    // A binary tree with one piece per leaf has 2n - 1 nodes, so 5 pieces need 9, each with 2 * d_
    // corner values.
    nodes_.reserve(2 * leaves_ - 1);
    corners_.reserve(2 * d_ * (2 * leaves_ - 1));
    std::vector<std::size_t> order(leaves_);
    for (std::size_t i = 0; i < leaves_; ++i)
        order[i] = i;
    build(order, 0, leaves_, lower, upper);
}

int32_t PieceTree::build(std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
                         const std::vector<const double*>& lower,
                         const std::vector<const double*>& upper) {
    const std::size_t at = nodes_.size();
    nodes_.emplace_back();
    // The box starts inside out, so the first child merged into it replaces both corners.
    corners_.insert(corners_.end(), d_, infinity);
    corners_.insert(corners_.end(), d_, -infinity);
    if (end - begin == 1) {
        const std::size_t p = order[begin];
        nodes_[at].piece = p;
        if (proper(d_, lower[p], upper[p])) {
            std::copy(lower[p], lower[p] + d_, this->lower(at));
            std::copy(upper[p], upper[p] + d_, this->upper(at));
        } else {
            std::fill(this->lower(at), this->lower(at) + d_, -infinity);
            std::fill(this->upper(at), this->upper(at) + d_, infinity);
        }
        return static_cast<int32_t>(at);
    }
    // Split at the median of the centres along the axis where they spread most.
    const auto centre = [&](std::size_t p, std::size_t e) {
        // The sum is not halved, as only the order and spread matter: [1, 3] gives 4. Whole-space
        // or overflowing boxes count as centred at 0, which keeps the comparisons below well
        // defined.
        const double c = lower[p][e] + upper[p][e];
        return std::isfinite(c) ? c : 0.0;
    };
    std::size_t axis = 0;
    // Starting below zero lets the first axis win even when all centres coincide.
    double spread = -1.0;
    for (std::size_t e = 0; e < d_; ++e) {
        double low = infinity, high = -infinity;
        for (std::size_t k = begin; k < end; ++k) {
            low = std::min(low, centre(order[k], e));
            high = std::max(high, centre(order[k], e));
        }
        if (high - low > spread) {
            spread = high - low;
            axis = e;
        }
    }
    // At least two pieces remain here, so neither half is empty: 5 split into 2 and 3.
    const std::size_t middle = begin + (end - begin) / 2;
    const auto at_rank = [&](std::size_t k) {
        return order.begin() + static_cast<std::ptrdiff_t>(k);
    };
    std::nth_element(at_rank(begin), at_rank(middle), at_rank(end),
                     [&](std::size_t x, std::size_t y) {
                         const double cx = d_ > 0 ? centre(x, axis) : 0.0;
                         const double cy = d_ > 0 ? centre(y, axis) : 0.0;
                         // Equal centres fall back on the list index, so the split is the same
                         // from run to run.
                         return cx != cy ? cx < cy : x < y;
                     });
    const int32_t first = build(order, begin, middle, lower, upper);
    const int32_t second = build(order, middle, end, lower, upper);
    nodes_[at].first = first;
    nodes_[at].second = second;
    for (const int32_t child : {first, second}) {
        const auto c = static_cast<std::size_t>(child);
        for (std::size_t e = 0; e < d_; ++e) {
            this->lower(at)[e] = std::min(this->lower(at)[e], this->lower(c)[e]);
            this->upper(at)[e] = std::max(this->upper(at)[e], this->upper(c)[e]);
        }
    }
    return static_cast<int32_t>(at);
}

double PieceTree::gap(std::size_t m, const PieceTree& other, std::size_t n) const {
    const double* la = lower(m);
    const double* ua = upper(m);
    const double* lb = other.lower(n);
    const double* ub = other.upper(n);
    double sum = 0.0, largest = 0.0;
    for (std::size_t e = 0; e < d_; ++e) {
        // For [0, 1] and [4, 5] the differences are 3 and -5, giving 3; overlapping intervals give
        // 0.
        const double g = std::max({0.0, lb[e] - ua[e], la[e] - ub[e]});
        sum += g * g;
        largest = std::max(largest, g);
    }
    // Lowered by more than the rounding of this sum and of the box test's own norm; past the
    // squares' range the largest gap alone bounds the norm.
    const double g = (std::isfinite(sum) ? std::sqrt(sum) : largest) * (1.0 - 1e-12);
    // A gap of 0 puts the pair at the front of the walk, so an undefined distance is never a
    // reason to skip it.
    return std::isnan(g) ? 0.0 : g;
}

// Left squared because the walk only compares extents with each other.
double PieceTree::extent(std::size_t n) const {
    double sum = 0.0;
    for (std::size_t e = 0; e < d_; ++e) {
        const double s = upper(n)[e] - lower(n)[e];
        sum += s * s;
    }
    return sum;
}

} // namespace qrk::distance
