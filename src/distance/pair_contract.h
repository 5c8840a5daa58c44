// What the elementary pair routines of the minimum-distance search share: the checks of their
// arguments, the reading of their point, curve and surface pieces into fixed blocks, the band
// rule that decides which candidates are kept, and the writing of the kept solutions as points,
// images and the three lists.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance::pairs {

// Largest curve block (21 coefficients in dimension 3) and patch block (21 x 21 of them).
inline constexpr int32_t curve_capacity = 63;
inline constexpr int32_t patch_capacity = 1323;
inline constexpr int32_t max_count = 21;

// A failing callee's status as the pair routines pass it on.
inline int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

// Half the largest double: the distance of a call that keeps nothing.
double no_distance();

// Checks 1 to 3 (labels, option, mode -1 to 3): the status of the first failing one, or 0.
int32_t check_arguments(int32_t p1, int32_t p2, int32_t iopt, int32_t mode);

// Checks 1 to 3 and 4 (equal space dimensions, the kinds kind_a and kind_b in either order).
// kind1 gets P1's parametric dimension, space its space dimension. Returns the status of the
// first failing check, or 0.
int32_t check_pair(int32_t p1, int32_t p2, int32_t iopt, int32_t mode, int32_t kind_a,
                   int32_t kind_b, int32_t* kind1, int32_t* space);

// A point piece: its coordinates and the EPT that holds them (the point itself, or its
// IDEN_EQUA).
struct PointPiece {
    int32_t label = 0;
    int32_t equation = 0;
    std::array<double, 3> x{};
};
int32_t read_point(int32_t label, PointPiece* p);

// A curve piece: its block and limits ([0, 1] for a bare equation) and orientation.
struct CurvePiece {
    int32_t label = 0;
    int32_t d = 0;
    int32_t n = 0;
    std::array<double, curve_capacity> c{};
    std::array<double, 2> limits{0.0, 1.0};
    int32_t orientation = 1;
};
int32_t read_curve(int32_t label, CurvePiece* c);

// A surface piece: its block (a face's support block), its box and its face label (0 unless a
// face). face_box chooses how a face's box is taken: its domain box, or [0, 1]^2.
struct PatchPiece {
    int32_t label = 0;
    int32_t d = 0;
    int32_t nu = 0;
    int32_t nv = 0;
    std::array<double, patch_capacity> c{};
    std::array<double, 4> box{0.0, 1.0, 0.0, 1.0};
    int32_t face = 0;
};
enum class FaceBox { domain, unit };
int32_t read_patch(int32_t label, FaceBox face_box, PatchPiece* p);

// The band rule over candidates of type T, in the order they are met.
template <class T> class Band {
  public:
    Band(double bound, double band, std::size_t capacity)
        : bound_(bound), band_(band), capacity_(capacity) {}

    // Offers a candidate at distance d; returns 2 when keeping it goes beyond the capacity.
    int32_t offer(double d, const T& item) {
        if (!count(d))
            return 0;
        if (count_ + unwritten_ >= capacity_)
            return 2;
        keep(item);
        return 0;
    }
    // A candidate whose distance counts but that another pair has written already.
    void offer_distance(double d) { count(d); }
    // A candidate counted as kept, and so against the capacity, where none is written.
    int32_t offer_unwritten(double d) {
        if (!count(d))
            return 0;
        if (count_ + unwritten_ >= capacity_)
            return 2;
        ++unwritten_;
        return 0;
    }
    double distance() const { return best_; }
    std::span<const T> kept() const {
        return spilled_.empty() ? std::span<const T>(few_.data(), count_)
                                : std::span<const T>(spilled_);
    }

  private:
    // Whether d lies within the band, which it then lowers.
    bool count(double d) {
        if (d > bound_ + band_ || d > best_ + band_)
            return false;
        if (d < best_ - band_) {
            clear();
            best_ = d;
        } else if (d < best_) {
            best_ = d;
        }
        return true;
    }
    // Most pairs keep one or two candidates: those take no heap block.
    void keep(const T& item) {
        if (spilled_.empty() && count_ < few_.size()) {
            few_[count_++] = item;
            return;
        }
        if (spilled_.empty())
            spilled_.assign(few_.begin(), few_.begin() + static_cast<std::ptrdiff_t>(count_));
        spilled_.push_back(item);
        ++count_;
    }
    void clear() {
        count_ = 0;
        unwritten_ = 0;
        spilled_.clear();
    }

    double bound_;
    double band_;
    std::size_t capacity_;
    double best_ = no_distance();
    std::array<T, 4> few_{};
    std::vector<T> spilled_;
    std::size_t count_ = 0;
    std::size_t unwritten_ = 0;
};

// One side of a kept solution: its point in space and its parameters on the piece.
struct SolutionSide {
    std::array<double, 3> x{};
    std::array<double, 2> params{};
};
struct Solution {
    int32_t code = 1;
    SolutionSide s1;
    SolutionSide s2;
};

// A candidate of a pair routine before the band rule: its solution and its distance.
struct Foot {
    Solution s;
    double distance = 0.0;
};

// The distance of the two pieces at parameters on each (as SolutionSide::params holds them).
using DistanceAt =
    std::function<double(const std::array<double, 2>&, const std::array<double, 2>&)>;

// The radius within which the feet of one contact are one: TOL(1), but at least 1e-7 of the
// larger side of the two pieces' boxes, since a tangent contact settles only to about the
// square root of the rounding in its parameters.
double merge_radius(double length_tol, double larger_side);

// Whether the points of two feet lie within radius of each other on both pieces.
bool feet_near(const Foot& a, const Foot& b, double radius);

// Whether the distance at three points of the parameter segment between two feet stays within
// band of the lower of their two distances.
bool joined(const Foot& a, const Foot& b, double band, const DistanceAt& at);

// Merges the feet of one contact: a foot whose points lie within radius of a lower foot's on
// both pieces, and which is joined to it, is dropped, the lower one taking the larger of the
// two codes. The feet kept stay in their order.
void merge_feet(std::vector<Foot>* feet, double radius, double band, const DistanceAt& at);

// A foot to stand for the middle of a continuum between its feet a and b, given the one of its
// feet chosen for it; none keeps that one.
using MiddleOf = std::function<std::optional<Foot>(const Foot& a, const Foot& b, const Foot& m)>;

// Gives each continuum a few feet: the continuum feet (code 2 to 4) joined to each other form
// groups, and of a group of more than three only its two farthest apart in parameters and the
// one nearest their middle are kept, in their order. middle, when given, replaces the one
// nearest their middle, in a group of three too, and gives a group of two its middle, after
// its later member.
void thin_continua(std::vector<Foot>* feet, double band, const DistanceAt& at,
                   const MiddleOf& middle = {});

// The records of its solutions' images that a caller keeps on a piece across its pairs (0 until
// written): the HNL of no level on the piece and, on a point piece, the image on it of the
// point's own EPT, the same for every solution there. Kept only while the records it wrote stand:
// across the pairs of one search, which releases nothing of what it writes.
struct PieceRecords {
    int32_t hierarchy = 0;
    int32_t image = 0;
};

// How one piece takes its solution points: a point piece shares one PNT on its own EPT, a curve
// or surface piece gets a new EPT and PNT per solution with its kind's number of parameters.
// kept, when given, holds the records the caller keeps on the piece.
struct PieceSide {
    int32_t label = 0;
    int32_t kind = 0;
    int32_t equation = 0;
    PieceRecords* kept = nullptr;
};

// The labels of the points written on each side, in the lists' order, for a caller that would
// read the lists back; a few take no heap block.
struct WrittenPoints {
    std::array<db::SmallVector<int32_t, 4>, 2> points;
    // The solutions' codes and the points' coordinates (0 beyond the space), in the same order.
    db::SmallVector<int32_t, 4> codes;
    std::array<db::SmallVector<std::array<double, 3>, 4>, 2> x;
};

// Writes the kept solutions (points, with images when mode is 2 or more, one HNL per piece)
// and the lists; L1, L2 and LC are 0 when nothing is kept, or when mode is 0 unless always.
// written, when given, gets the points' labels (none when the lists are 0).
int32_t write_solutions(int32_t mode, int32_t space, const PieceSide& side1, const PieceSide& side2,
                        std::span<const Solution> kept, bool always, int32_t* l1, int32_t* l2,
                        int32_t* lc, WrittenPoints* written = nullptr);

// The common exit of a pair routine: status set to 0, the routine's name reported with a
// non-zero status, an exception turned into failure.
template <typename Body>
void run_pair(std::string_view name, int32_t failure, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

} // namespace qrk::distance::pairs
