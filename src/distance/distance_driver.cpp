// The minimum-distance driver.
#include "distance/distance_driver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <memory_resource>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "distance/arc_merging.h"
#include "distance/boundary_pieces.h"
#include "distance/candidate_store.h"
#include "distance/curve_pairs.h"
#include "distance/curve_surface.h"
#include "distance/decomposition.h"
#include "distance/kept_pieces.h"
#include "distance/pair_contract.h"
#include "distance/piece_boxes.h"
#include "distance/piece_tree.h"
#include "distance/point_in_volume.h"
#include "distance/point_pairs.h"
#include "distance/point_surface.h"
#include "distance/solution_images.h"
#include "distance/solution_sorting.h"
#include "distance/surface_pairs.h"
#include "eval/arc_length.h"
#include "eval/pile_access.h"
#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/database/temp_records.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/arguments.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

constexpr int32_t read_failed = 500;
constexpr int32_t record_length = 32;
constexpr int32_t block_records = 2000;

int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

using PairRoutine = void (*)(const int32_t*, const int32_t*, const double*, const double*,
                             const int32_t*, const int32_t*, double*, int32_t*, int32_t*, int32_t*,
                             int32_t*);

int32_t members(int32_t list, std::vector<int32_t>* out) {
    out->clear();
    if (list == 0)
        return 0;
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return read_failed;
    out->resize(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(list, 1, n, out->data()) != 0)
        return read_failed;
    return 0;
}

int32_t write_list(const std::vector<int32_t>& labels, int32_t* label) {
    const auto n = static_cast<int32_t>(labels.size());
    int32_t st = 0;
    vwrlst(&n, labels.data(), label, &st);
    return st == 0 ? 0 : read_failed;
}

// walk_nearest_first on pairs of lists of na and nb pieces; a few pairs (a lone point and the
// ends of one curve) are taken in its order without the heap block it takes: by rising gap, one
// that is not a number as 0, those of equal gap in list order.
template <class TreeA, class TreeB, class Gap, class Limit, class Examine>
int32_t walk_pairs(std::size_t na, std::size_t nb, TreeA tree_a, TreeB tree_b, Gap gap, Limit limit,
                   Examine examine, double* skipped) {
    constexpr std::size_t few = 4;
    if (na == 0 || nb == 0 || na * nb > few)
        return walk_nearest_first(na, nb, tree_a, tree_b, gap, limit, examine, skipped);
    struct Pair {
        double key, box;
        std::size_t i, j;
    };
    std::array<Pair, few> pairs{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < na; ++i)
        for (std::size_t j = 0; j < nb; ++j) {
            const double g = gap(i, j);
            // Made in list order, which the insertion keeps among equal gaps.
            std::size_t at = n++;
            const double key = std::isnan(g) ? 0.0 : g;
            for (; at > 0 && pairs[at - 1].key > key; --at)
                pairs[at] = pairs[at - 1];
            pairs[at] = {key, g, i, j};
        }
    *skipped = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < n; ++k) {
        if (pairs[k].box > limit()) {
            *skipped = pairs[k].box;
            return 0;
        }
        if (const int32_t st = examine(pairs[k].i, pairs[k].j); st != 0)
            return st;
    }
    return 0;
}

// Blocks from a room of the caller's while they fit, from the heap beyond it: the lists of a
// search against a few pieces take no heap block, those of a large entity the blocks a vector
// would take, each given back as it is left.
class FirstRoom final : public std::pmr::memory_resource {
  public:
    FirstRoom(std::byte* room, std::size_t size) : room_(room), size_(size) {}

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        const std::size_t at = (used_ + alignment - 1) / alignment * alignment;
        if (at <= size_ && bytes <= size_ - at) {
            used_ = at + bytes;
            return room_ + at;
        }
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    void do_deallocate(void* p, std::size_t, std::size_t alignment) override {
        const auto* b = static_cast<std::byte*>(p);
        if (std::less_equal<>()(room_, b) && std::less<>()(b, room_ + size_))
            return;
        ::operator delete(p, std::align_val_t(alignment));
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::byte* room_;
    std::size_t size_;
    std::size_t used_ = 0;
};

enum class Step12 { merge_arcs, face_parameters };

struct Outputs {
    double* dmin;
    int32_t* lpt1;
    int32_t* lpt2;
    int32_t* lcod;
};

class Search {
    struct Piece;
    using PieceList = std::pmr::vector<Piece>;

  public:
    Search(int32_t e1, int32_t e2, const double* tol, double dmax, int32_t mode, Outputs out)
        : e1_(e1), e2_(e2), tol_{tol[0], tol[1]}, dmax_(dmax), mode_(mode),
          images_(mode == 2 ? 2 : 1), out_(out) {
        // The point routines keep a few pieces, with images: a lone point and an end, most often.
        if (mode != 0) {
            piece_of_.reserve(8);
            written_ = std::make_unique<Written>();
        }
        if (images_ == 2)
            known_.reserve(4);
    }

    int32_t run(Step12 step12) {
        int32_t d1 = 0, d2 = 0, st = 0;
        vrddmp(&e1_, &d1, &st);
        if (st == 0)
            vrddmp(&e2_, &d2, &st);
        if (st != 0)
            return passed_on(st);
        bool contact = false;
        if (d1 == 3)
            if (st = volume_contact(e1_, e2_, d2, &contact); st != 0 || contact)
                return st;
        if (d2 == 3)
            if (st = volume_contact(e2_, e1_, d1, &contact); st != 0 || contact)
                return st;
        if (st = pieces(e1_, d1, &a_); st != 0)
            return st;
        if (st = pieces(e2_, d2, &b_); st != 0)
            return st;
        aovor8(out_.dmin);
        if (dmax_ < 0.0) {
            aovor8(&bound_);
            bound_ *= 0.5;
        } else {
            bound_ = dmax_;
        }
        if (st = store_.open(record_length, block_records); st != 0)
            return passed_on(st);
        if (st = examine_all(); st != 0)
            return st;
        double radius = tol_[0];
        if (mode_ != 0)
            if (st = contact_radius(&radius); st != 0)
                return st;
        SortedPoints sorted;
        {
            const db::RoutineTrace trace("VDSTRI");
            const db::StatusReport report("VDSTRI", &st);
            st = sort_solutions(
                *store_.handle(), tol_, mode_, radius,
                [&](const SolutionPoints& a, const SolutionPoints& b) { return one_contact(a, b); },
                out_.lpt1, out_.lpt2, out_.lcod,
                [&](int32_t point) {
                    const auto found = piece_of_.find(point);
                    return found == piece_of_.end() ? -1 : found->second.kind;
                },
                mode_ == 2 ? &sorted : nullptr, images_ == 2 ? &written_->lists : nullptr);
        }
        if (st != 0)
            return passed_on(st);
        if (st = store_.close(); st != 0)
            return passed_on(st);
        if (mode_ != 2)
            return 0;
        const bool surface_curves = step12 == Step12::face_parameters;
        st = rebuild_solution_images(
            e1_, e2_, *out_.lpt1, *out_.lpt2, surface_curves, a_.paths, b_.paths,
            [&](int k, int32_t point) { return known_image(k == 0 ? a_ : b_, point); },
            {{d1, d2}, {sorted.of(0), sorted.of(1)}, true});
        if (st == 0 && !surface_curves)
            vdsmg1f(&e1_, &e2_, tol_, out_.lpt1, out_.lpt2, out_.lcod, &st);
        return st == 0 ? 0 : passed_on(st);
    }

  private:
    // A piece with its box, read once a call (a point's box is the point); an end point of a
    // kept decomposition has no record until a pair routine needs one.
    struct Pieces;
    struct Piece {
        int32_t label = 0;
        int32_t d = -1; // the box's dimension, -1 before it is read
        const double* lower = nullptr;
        const double* upper = nullptr;
        // A kept side not written yet: its patch and rank.
        int32_t patch = 0;
        int32_t side = -1;
        // With images, a kept end point's rank among the kept ends of operand 1 or 2 (written
        // when first needed, its parameter's record then in KnownPiece::value), or a kept curve's
        // rank in the kept curve list.
        int32_t rank = -1;
        // The parametric dimension, where the search is sure of it and of the space dimension
        // being the box's: a kept curve with images, an end point it wrote, a lone point.
        int32_t kind = -1;
        bool on_e2 = false;
        // Where the kind is sure, what the point routines keep of the piece (Search::known_),
        // -1 before they take it.
        int32_t known = -1;
    };
    // What the point routines keep of a piece across its pairs: a point piece as they read it
    // (label 0 until written or read), the image records on the piece; and a kept end point's
    // parameter record.
    struct KnownPiece {
        pairs::PointPiece point{};
        pairs::PieceRecords records{};
        int32_t value = 0;
    };
    struct Pieces {
        explicit Pieces(std::pmr::memory_resource* room)
            : points(room), curves(room), patches(room) {}
        PieceList points, curves, patches;
        // With images, the kept end points, and the list of the kept curves their images are
        // rooted on, once written.
        const std::vector<KeptPiece>* ends = nullptr;
        const std::vector<int32_t>* curve_list = nullptr;
        int32_t list = 0;
        // With images, the kept descendants of the entity the solution images are rooted on.
        const std::vector<ImagePath>* paths = nullptr;
        // With images, the kept curve pieces, with their samples, and the ranks of the kept
        // curves under the entity.
        const std::vector<KeptPiece>* kept_curves = nullptr;
        const std::vector<ImageRanks>* curve_ranks = nullptr;
    };
    // The piece a solution point was found on, that piece's parametric dimension, and the piece
    // itself (the lists of pieces do not grow once read).
    struct FoundOn {
        int32_t label = 0;
        int32_t kind = 0;
        const Piece* piece = nullptr;
    };
    // Which piece each solution point was found on, by label: the points are noted pair by pair
    // as they are written, so nearly always after those noted before.
    class PointsFoundOn {
      public:
        using Entry = std::pair<int32_t, FoundOn>;
        using Iterator = std::pmr::vector<Entry>::const_iterator;

        explicit PointsFoundOn(std::pmr::memory_resource* room) : entries_(room) {}

        Iterator find(int32_t point) const {
            const Iterator at = place(point);
            return at != entries_.end() && at->first == point ? at : entries_.end();
        }
        Iterator end() const { return entries_.end(); }
        void note(int32_t point, const FoundOn& on) {
            if (entries_.empty() || entries_.back().first < point) {
                entries_.emplace_back(point, on);
                return;
            }
            const auto at = entries_.begin() + (place(point) - entries_.cbegin());
            if (at->first == point)
                at->second = on;
            else
                entries_.insert(at, {point, on});
        }
        void reserve(std::size_t n) { entries_.reserve(n); }

      private:
        Iterator place(int32_t point) const {
            return std::lower_bound(entries_.begin(), entries_.end(), point,
                                    [](const Entry& e, int32_t p) { return e.first < p; });
        }

        std::pmr::vector<Entry> entries_;
    };

    // Whether the sample point of a part of other lies inside or on volume; the one solution
    // written when it does.
    int32_t volume_contact(int32_t volume, int32_t other, int32_t other_dim, bool* contact) {
        int32_t flag = 0, parts = 0, st = 0;
        vrdcnx(&other, &flag, &parts, &st);
        if (st != 0)
            return passed_on(st);
        std::vector<int32_t> list{other};
        if (flag == 0)
            if (st = members(parts, &list); st != 0)
                return st;
        for (const int32_t part : list) {
            int32_t p = 0, pos = 0, ienv = 0;
            vrdech(&part, &images_, &p, &st);
            if (st != 0)
                return passed_on(st);
            // The classifier may rewrite a tolerance not above 0: it gets a copy.
            double t = tol_[0];
            viepv1(&p, &volume, &t, &pos, &ienv, &st);
            if (st != 0)
                return passed_on(st);
            if (pos >= 1)
                continue;
            *contact = true;
            *out_.dmin = 0.0;
            // MODE 0 writes its three lists empty, as a search without contact does.
            if (mode_ == 0) {
                for (int32_t* out : {out_.lpt1, out_.lpt2, out_.lcod})
                    if (st = write_list({}, out); st != 0)
                        return st;
                return 0;
            }
            return write_contact(volume, p, other_dim == 0 ? 1 : 4);
        }
        return 0;
    }

    int32_t write_contact(int32_t volume, int32_t p, int32_t code) {
        if (const int32_t st = write_list({p}, out_.lpt2); st != 0)
            return st;
        if (mode_ == 2) {
            int32_t equation = 0, hnl = 0, img = 0, st = 0;
            const int32_t levels = 0, no_rank = 0;
            if (pile::read_int(p, "IDEN_EQUA", &equation) != 0)
                return read_failed;
            vwrhnl(&volume, &levels, &no_rank, &hnl, &st);
            if (st == 0)
                vwrimg(&hnl, &equation, &img, &st);
            if (st != 0 || pile::write_int(p, "IDEN_IMA1", img) != 0)
                return read_failed;
        }
        if (const int32_t st = write_list({p}, out_.lpt1); st != 0)
            return st;
        return write_list({code}, out_.lcod);
    }

    // The radius within which the solutions of one contact found on different pieces are one:
    // TOL(1), but at least 1e-7 of the largest side of the pieces' boxes, since a tangent contact
    // settles only to about the square root of the rounding.
    int32_t contact_radius(double* radius) {
        double side = 0.0;
        for (Pieces* p : {&a_, &b_})
            for (auto* list : {&p->curves, &p->patches})
                for (Piece& piece : *list) {
                    if (const int32_t st = box_of(piece, true); st != 0)
                        return st;
                    for (int32_t e = 0; e < piece.d; ++e)
                        side = std::max(side, piece.upper[e] - piece.lower[e]);
                }
        *radius = pairs::merge_radius(tol_[0], side);
        return 0;
    }

    // The point of a piece nearest q, through the pair routine of a point and that piece.
    bool foot_on(int32_t piece, const std::array<double, 3>& q, int32_t d,
                 std::array<double, 3>* foot) const {
        int32_t kind = 0, st = 0;
        vrddmp(&piece, &kind, &st);
        if (st != 0 || kind < 0 || kind > 2)
            return false;
        std::vector<double> x;
        if (kind == 0) {
            if (pile::read_point_equation(piece, &x) != 0 || x.size() > 3)
                return false;
            *foot = {};
            std::copy(x.begin(), x.end(), foot->begin());
            return true;
        }
        int32_t equation = 0, point = 0;
        vwrept(&d, q.data(), &equation, &st);
        if (st == 0)
            vwrpnt(&equation, &point, &st);
        if (st != 0)
            return false;
        const int32_t iopt = 0, mode = 1;
        double r = 0.0, dist = 0.0;
        aovor8(&r);
        r *= 0.5;
        int32_t l1 = 0, l2 = 0, lc = 0;
        (kind == 1 ? vdsu01 : vdsu02)(&point, &piece, tol_, &r, &iopt, &mode, &dist, &l1, &l2, &lc,
                                      &st);
        std::vector<int32_t> feet;
        if (st > 0 || members(l2, &feet) != 0 || feet.empty())
            return false;
        double nearest = 0.0;
        for (const int32_t f : feet) {
            if (pile::read_point_equation(f, &x) != 0 || x.size() != static_cast<std::size_t>(d))
                return false;
            std::array<double, 3> y{};
            std::copy(x.begin(), x.end(), y.begin());
            const double gap = std::hypot(y[0] - q[0], y[1] - q[1], y[2] - q[2]);
            if (f == feet.front() || gap < nearest) {
                nearest = gap;
                *foot = y;
            }
        }
        return true;
    }

    // Two solutions are one contact when, at three points of the segment between them, the
    // points of the operands nearest it stay within TOL(2) of the lower distance. Each point is
    // taken on the pieces the two solutions were found on.
    bool one_contact(const SolutionPoints& a, const SolutionPoints& b) const {
        std::array<std::array<int32_t, 2>, 2> on{};
        for (std::size_t k = 0; k < 2; ++k)
            for (const SolutionPoints* s : {&a, &b}) {
                const auto found = piece_of_.find(s->label[k]);
                if (found == piece_of_.end())
                    return false;
                on[k][s == &a ? 0 : 1] = found->second.label;
            }
        const double limit = std::min(a.distance, b.distance) + tol_[1];
        for (const double w : {0.25, 0.5, 0.75}) {
            std::array<std::array<double, 3>, 2> nearest{};
            for (std::size_t k = 0; k < 2; ++k) {
                std::array<double, 3> q{};
                for (std::size_t e = 0; e < 3; ++e)
                    q[e] = a.x[k][e] + w * (b.x[k][e] - a.x[k][e]);
                // A patch gives no foot to a point beyond its side: the other piece does, and
                // where neither does the sample, within the merge radius of both, stands for it.
                nearest[k] = q;
                double best = std::numeric_limits<double>::infinity();
                for (std::size_t m = 0; m < 2; ++m) {
                    if (m == 1 && on[k][1] == on[k][0])
                        break;
                    std::array<double, 3> foot{};
                    if (!foot_on(on[k][m], q, a.dimension, &foot))
                        continue;
                    const double gap = std::hypot(foot[0] - q[0], foot[1] - q[1], foot[2] - q[2]);
                    if (gap < best) {
                        best = gap;
                        nearest[k] = foot;
                    }
                }
            }
            const auto& f = nearest;
            if (!(std::hypot(f[0][0] - f[1][0], f[0][1] - f[1][1], f[0][2] - f[1][2]) <= limit))
                return false;
        }
        return true;
    }

    // Which piece each solution point was found on, and the piece's parametric dimension (the
    // kind its pair routine takes, which checks it): the support of the point's image.
    void note_pieces(const decltype(pairs::WrittenPoints::points)& points,
                     std::array<const Piece*, 2> on, std::array<int32_t, 2> kinds) {
        for (std::size_t k = 0; k < 2; ++k)
            for (const int32_t p : points[k])
                piece_of_.note(p, {on[k]->label, kinds[k], on[k]});
    }

    // A solution point found on a kept curve (its image written on it by the pair routine) or on
    // a kept end point (the point's image on that end, whose own image is its parameter on the
    // list of the kept curves): the ranks of that curve and, for an end, the parameter's record.
    KnownImage known_image(const Pieces& operand, int32_t point) const {
        const auto found = piece_of_.find(point);
        if (found == piece_of_.end() || operand.curve_ranks == nullptr)
            return {};
        const Piece& on = *found->second.piece;
        if (on.rank < 0)
            return {};
        auto curve = static_cast<std::size_t>(on.rank);
        const int32_t value = on.known >= 0 ? known_[static_cast<std::size_t>(on.known)].value : 0;
        if (found->second.kind == 0) {
            if (operand.ends == nullptr || value == 0 || curve >= operand.ends->size())
                return {};
            const int32_t of_end = (*operand.ends)[curve].rank;
            if (of_end < 1)
                return {};
            curve = static_cast<std::size_t>(of_end) - 1;
        } else if (found->second.kind != 1) {
            return {};
        }
        if (curve >= operand.curve_ranks->size())
            return {};
        return {&(*operand.curve_ranks)[curve], found->second.kind == 0 ? value : 0};
    }

    // The parametric dimensions of the pieces of the outer and inner lists of a routine's group,
    // as the routine checks them.
    static std::array<int32_t, 2> kinds_of(PairRoutine routine) {
        if (routine == vdsu00)
            return {0, 0};
        if (routine == vdsu01)
            return {1, 0};
        if (routine == vdsu02)
            return {2, 0};
        if (routine == vds111)
            return {1, 1};
        if (routine == vdsu12)
            return {2, 1};
        return {2, 2};
    }

    // A point that is not finite has no distance: every pair with it would be garbage.
    int32_t add_point(int32_t label, Pieces* out) {
        std::vector<double> x;
        if (pile::read_point_equation(label, &x) != 0)
            return read_failed;
        if (!std::all_of(x.begin(), x.end(), [](double c) { return std::isfinite(c); }))
            return passed_on(0);
        const std::vector<double>& at = held_.emplace_back(std::move(x));
        out->points.push_back({label, static_cast<int32_t>(at.size()), at.data(), at.data()});
        return 0;
    }

    int32_t pieces(int32_t entity, int32_t dimension, Pieces* out) {
        // A lone point is its own piece, with or without images: a point made for one call (an
        // operator's input) is neither decomposed nor kept.
        if (dimension == 0) {
            int32_t unit = 0;
            if (pile::read_int(entity, "UNIT_MULT", &unit) != 0)
                return read_failed;
            if (unit == 1) {
                if (const int32_t st = add_point(entity, out); st != 0)
                    return st;
                // One point, not a list: its space dimension is its own attribute. Only the
                // kept curves with images take their kinds as known, so only then is it read.
                int32_t space = 0;
                Piece& lone = out->points.back();
                if (images_ == 2 && pile::read_int(entity, "DIM_ESPAC", &space) == 0 &&
                    space == lone.d) {
                    lone.kind = 0;
                    // The EPT its coordinates were read from: the point as the point routines
                    // read it.
                    if (const int32_t equation = pile::equation_record(entity, pile::EPT);
                        equation != 0 && lone.d >= 1 && lone.d <= 3) {
                        known_of(lone).point = {entity, equation, {}};
                        std::copy(lone.lower, lone.lower + lone.d, known_of(lone).point.x.begin());
                    }
                }
                return 0;
            }
        }
        // Without images the pieces are the entity's own records, the sides of its patches and
        // their end points: those of an unchanged entity are kept from a search to the next.
        // With images, those of an entity of curves are too, their end points then written with
        // the images the decomposition gives them.
        const bool images = images_ == 2;
        const bool keep = (!images || dimension == 1) && may_keep_pieces();
        if (keep) {
            auto k = kept_pieces(entity, tol_[0], images);
            if (k == nullptr)
                k = replayed_pieces(entity, tol_[0], images);
            if (k != nullptr) {
                out->points.reserve(k->points.size());
                out->curves.reserve(k->curves.size());
                out->patches.reserve(k->patches.size());
                for (const KeptPiece& p : k->points)
                    out->points.push_back(held(p));
                for (const KeptPiece& c : k->curves)
                    out->curves.push_back(held(c));
                for (const KeptPiece& s : k->patches)
                    out->patches.push_back(held(s));
                if (images) {
                    for (std::size_t j = 0; j < out->points.size(); ++j) {
                        out->points[j].rank = static_cast<int32_t>(j);
                        out->points[j].on_e2 = out == &b_;
                    }
                    for (std::size_t c = 0; c < out->curves.size(); ++c)
                        if (const KeptPiece& kc = k->curves[c]; kc.side < 0 && kc.rank > 0) {
                            out->curves[c].rank = kc.rank - 1;
                            out->curves[c].kind = kc.kind;
                            out->curves[c].on_e2 = out == &b_;
                        }
                    out->ends = &k->points;
                    out->curve_list = &k->curve_list;
                    out->paths = &k->paths;
                    out->kept_curves = &k->curves;
                    out->curve_ranks = &k->curve_ranks;
                }
                take_trees(out, *k);
                kept_.push_back(std::move(k));
                return 0;
            }
        }
        const uint64_t reports = db::reports_made();
        KeptPieces kept;
        std::optional<pile::SpanTracking> span;
        if (keep) {
            kept = open_kept_pieces(entity, tol_[0], images);
            span.emplace(kept.line);
        }
        int32_t points = 0, curves = 0, patches = 0, st = 0;
        vrddec(&entity, &images_, &points, &curves, &patches, &st);
        if (st != 0)
            return passed_on(st);
        std::vector<int32_t> point_labels, all_curves, patch_labels;
        if (st = members(points, &point_labels); st != 0)
            return st;
        if (st = members(curves, &all_curves); st != 0)
            return st;
        if (st = members(patches, &patch_labels); st != 0)
            return st;
        for (const int32_t p : patch_labels)
            out->patches.push_back({p});
        for (const int32_t p : point_labels)
            if (st = add_point(p, out); st != 0)
                return st;
        // Curve pieces shorter than TOL(1) take part only through their end points.
        std::vector<std::size_t> rank;
        for (std::size_t r = 0; r < all_curves.size(); ++r) {
            double length = 0.0, error = 0.0;
            int32_t flag = 0;
            vlnmg0(&all_curves[r], &tol_[0], &length, &error, &flag, &st);
            if (st != 0)
                return passed_on(st);
            if (length >= tol_[0]) {
                out->curves.push_back({all_curves[r]});
                rank.push_back(r);
            }
        }
        // A write under the line (a length stored in a piece) is read afresh by the next search
        // on these records; the same bytes again replay it.
        if (!keep || (!still_holds(kept) && !written_only_by(kept, *span)))
            return 0;
        // Points, or curves and their two end points each, or patches with their four sides in
        // order and the sides' end points: all but the points and the patches are written by the
        // decomposition under this call's mark, and are kept by what makes them again.
        const bool sides = !patch_labels.empty();
        if ((!all_curves.empty() && point_labels.size() != 2 * all_curves.size()) ||
            (sides && !four_sides_each(patch_labels, all_curves)))
            return 0;
        if (images && (!kept_with_images(curves, all_curves, point_labels, &kept) ||
                       image_paths(entity, &kept.paths) != 0 ||
                       image_ranks(kept.paths, entity, kept.curve_list, &kept.curve_ranks) != 0))
            return 0;
        const auto box = [&](int32_t label, KeptPiece* k) {
            const int32_t box_mode = 2, box_type = 1;
            return box_corners(label, box_mode, box_type, &k->lower, &k->upper) == 0;
        };
        // A piece not boxed is boxed as the search boxes a piece it does not keep, with the
        // status that gives.
        for (std::size_t c = 0; c < out->curves.size(); ++c) {
            KeptPiece& k = kept.curves.emplace_back();
            if (sides) {
                k.patch = patch_labels[rank[c] / 4];
                k.side = static_cast<int32_t>(rank[c] % 4);
            } else {
                k.label = images ? kept.curve_list[rank[c]] : out->curves[c].label;
                if (images)
                    k.rank = static_cast<int32_t>(rank[c]) + 1;
            }
            if (!box(out->curves[c].label, &k) ||
                (images && (!samples_of(out->curves[c].label, &k.samples) ||
                            !kind_of(k.label, static_cast<int32_t>(k.lower.size()), &k.kind))))
                return 0;
            if (images && k.kind == 1)
                k.curve = curve_of(k.label);
        }
        for (const Piece& s : out->patches) {
            KeptPiece& k = kept.patches.emplace_back();
            k.label = s.label;
            if (!box(s.label, &k))
                return 0;
        }
        const bool made = !all_curves.empty();
        // With images the ends' curves and parameters are already in place.
        kept.points.resize(out->points.size());
        for (std::size_t j = 0; j < out->points.size(); ++j) {
            const Piece& p = out->points[j];
            KeptPiece& k = kept.points[j];
            k.label = made ? 0 : p.label;
            k.lower.assign(p.lower, p.lower + p.d);
            k.upper.assign(p.upper, p.upper + p.d);
        }
        const bool holds = still_holds(kept);
        if (!holds && !written_only_by(kept, *span))
            return 0;
        auto k = finish_pieces(std::move(kept), reports);
        if (k == nullptr)
            return 0;
        if (holds)
            keep_pieces(k);
        keep_replayable(k, *span);
        span.reset();
        for (auto [list, from] :
             {std::pair{&out->curves, &k->curves}, std::pair{&out->patches, &k->patches}})
            for (std::size_t c = 0; c < list->size(); ++c) {
                const Piece kept_box = held((*from)[c]);
                (*list)[c].d = kept_box.d;
                (*list)[c].lower = kept_box.lower;
                (*list)[c].upper = kept_box.upper;
            }
        if (images)
            out->paths = &k->paths;
        take_trees(out, *k);
        kept_.push_back(std::move(k));
        return 0;
    }

    // With images, the entity's own curves for the decomposition's copies (each a CRB of sense 1
    // on the same curve as its copy, so that a pair routine reads the same piece from either),
    // and the curve rank and parameter of each end point, read from the image the boundary walk
    // gave it on the list of the copies. False when a piece is not such a copy or end.
    static bool kept_with_images(int32_t list, const std::vector<int32_t>& curves,
                                 const std::vector<int32_t>& ends, KeptPieces* kept) {
        kept->curve_list.clear();
        for (const int32_t c : curves) {
            int32_t own = c;
            if (c >= kept->line && !copied_from(c, &own))
                return false;
            kept->curve_list.push_back(own);
        }
        kept->points.resize(ends.size());
        for (std::size_t j = 0; j < ends.size(); ++j) {
            int32_t image = 0, equation = 0, d = 0;
            pile::ImageHierarchy h;
            double t = 0.0;
            if (pile::read_int(ends[j], "IDEN_IMA1", &image) != 0 ||
                pile::read_hierarchy(image, h) != pile::HierarchyRead::ok || h.root != list ||
                h.levels != 1 || h.ranks[0] != static_cast<int32_t>(j / 2) + 1 ||
                pile::read_int(image, "IDEN_EQUA", &equation) != 0 ||
                pile::read_coordinates(equation, 1, &d, &t) != 0 || d != 1)
                return false;
            kept->points[j].rank = h.ranks[0];
            kept->points[j].parameter = t;
        }
        return true;
    }

    // The points of a curve piece at a quarter, the half and three quarters of its range.
    static bool samples_of(int32_t curve, std::vector<double>* x) {
        eval::Tag tag;
        double limits[2] = {0.0, 1.0};
        int32_t d = 0, m = 0;
        std::vector<double> block;
        if (eval::read_tag(curve, tag) != 0 ||
            (!tag.is("ECB") && pile::read_limits(curve, &limits[0], &limits[1]) != 0) ||
            pile::read_curve_equation(curve, &d, &m, &block) != 0 || d < 1)
            return false;
        x->resize(3 * static_cast<std::size_t>(d));
        for (int k = 1; k <= 3; ++k) {
            const double t = limits[0] + 0.25 * k * (limits[1] - limits[0]);
            mpocrb(&d, &m, block.data(), &d, &t, x->data() + (k - 1) * d);
        }
        return true;
    }

    // A kept curve's parametric dimension, read as the pair routines read it (a CRB lists no
    // records: its own attributes), -1 for another record or where its space dimension is not
    // its box's.
    static bool kind_of(int32_t piece, int32_t box_dimension, int32_t* kind) {
        *kind = -1;
        eval::Tag tag;
        int32_t space = 0, parametric = 0;
        if (eval::read_tag(piece, tag) != 0 || !tag.is("CRB"))
            return true;
        if (pile::read_int(piece, "DIM_ESPAC", &space) != 0 ||
            pile::read_int(piece, "DIM_PARAM", &parametric) != 0)
            return false;
        if (space == box_dimension && parametric >= 0 && parametric <= 2)
            *kind = parametric;
        return true;
    }

    // A kept curve's block as the point-curve pair reads it, null where that fails.
    static std::shared_ptr<const pairs::CurvePiece> curve_of(int32_t curve) {
        auto c = std::make_shared<pairs::CurvePiece>();
        if (pairs::read_curve(curve, c.get()) != 0)
            return nullptr;
        return c;
    }

    // The curve a copy with its image was made from.
    static bool copied_from(int32_t copy, int32_t* own) {
        int32_t image = 0, curve = 0, copied = 0, sense = 0;
        eval::Tag tag;
        if (pile::read_int(copy, "IDEN_IMA1", &image) != 0 || image == 0 ||
            !pile::image_support(image, own) || eval::read_tag(*own, tag) != 0 || !tag.is("CRB") ||
            pile::read_int(*own, "COD_ORIEN", &sense) != 0 || sense != 1)
            return false;
        return pile::read_int(*own, "IDEN_ASSO", &curve) == 0 &&
               pile::read_int(copy, "IDEN_ASSO", &copied) == 0 && curve == copied;
    }

    // Whether the curve list is the four sides of each patch (CAR, CAL, ECA) in the patches'
    // order, as the boundary walk makes them: labels rising, as they are written.
    static bool four_sides_each(const std::vector<int32_t>& patches,
                                const std::vector<int32_t>& curves) {
        if (curves.size() != 4 * patches.size() || !std::is_sorted(curves.begin(), curves.end()) ||
            std::adjacent_find(curves.begin(), curves.end()) != curves.end())
            return false;
        return std::all_of(patches.begin(), patches.end(), [](int32_t patch) {
            eval::Tag tag;
            return eval::read_tag(patch, tag) == 0 &&
                   (tag.is("CAR") || tag.is("CAL") || tag.is("ECA"));
        });
    }

    int32_t examine_all() {
        int32_t st = 0;
        // MODE -1 empties a pair routine's saved state before its group.
        const auto clear = [&](PairRoutine routine) {
            const int32_t reset = -1, no_piece = 0, iopt = 0;
            const double r = bound_;
            double d = 0.0;
            int32_t l1 = 0, l2 = 0, lc = 0;
            routine(&no_piece, &no_piece, tol_, &r, &iopt, &reset, &d, &l1, &l2, &lc, &st);
            return st == 0 ? 0 : passed_on(st);
        };
        if (st = examine(a_.points, b_.points, vdsu00, Side::outer_on_e1, Box::none); st != 0)
            return st;
        if (st = clear(vdsu01); st != 0)
            return st;
        if (st = examine(a_.curves, b_.points, vdsu01, Side::outer_on_e1, Box::outer); st != 0)
            return st;
        if (st = examine(b_.curves, a_.points, vdsu01, Side::outer_on_e2, Box::outer); st != 0)
            return st;
        if (st = clear(vdsu02); st != 0)
            return st;
        if (st = examine(a_.patches, b_.points, vdsu02, Side::outer_on_e1, Box::outer); st != 0)
            return st;
        if (st = examine(b_.patches, a_.points, vdsu02, Side::outer_on_e2, Box::outer); st != 0)
            return st;
        // The curve-curve and curve-patch resets read nothing and their memos follow the
        // stores: a group without pairs leaves them as they are.
        if (!a_.curves.empty() && !b_.curves.empty())
            if (st = clear(vds111); st != 0)
                return st;
        if (st = examine(a_.curves, b_.curves, vds111, Side::outer_on_e1, Box::both); st != 0)
            return st;
        if ((!a_.patches.empty() && !b_.curves.empty()) ||
            (!b_.patches.empty() && !a_.curves.empty()))
            if (st = clear(vdsu12); st != 0)
                return st;
        if (st = examine(a_.patches, b_.curves, vdsu12, Side::outer_on_e1, Box::both); st != 0)
            return st;
        if (st = examine(b_.patches, a_.curves, vdsu12, Side::outer_on_e2, Box::both); st != 0)
            return st;
        return examine(a_.patches, b_.patches, vdsu22, Side::outer_on_e1, Box::both);
    }

    enum class Side { outer_on_e1, outer_on_e2 };
    enum class Box { none, outer, both };

    // A piece of a kept decomposition, its box held by the memo entry.
    static Piece held(const KeptPiece& k) {
        return {k.label,        static_cast<int32_t>(k.lower.size()),
                k.lower.data(), k.upper.data(),
                k.patch,        k.side};
    }

    // The box of a piece (the corners vrdbte would list when boxed, else the point itself), read
    // once a call, so that the box test of a pair reads nothing. The corners are not written: no
    // one reads them but this search.
    int32_t box_of(Piece& p, bool boxed) {
        if (p.d >= 0)
            return 0;
        int32_t st = 0;
        std::vector<double> lower, upper;
        if (boxed) {
            const int32_t box_mode = 2, box_type = 1;
            st = box_corners(p.label, box_mode, box_type, &lower, &upper);
            if (st != 0)
                db::report("VRDBTE", st);
        } else if (pile::read_point_equation(p.label, &lower) != 0) {
            st = read_failed;
        }
        if (st > 0)
            return passed_on(st);
        p.d = static_cast<int32_t>(lower.size());
        p.lower = held_.emplace_back(std::move(lower)).data();
        p.upper = boxed ? held_.emplace_back(std::move(upper)).data() : p.lower;
        return 0;
    }

    // The record of a piece: an end point or a side of a kept decomposition is written when first
    // needed, as the decomposition writes it (an EPT and a PNT on it, the patch's iso-curve).
    int32_t label_of(Piece& p) {
        if (p.label != 0)
            return 0;
        if (p.side >= 0)
            return patch_side(p.patch, p.side, &p.label);
        if (p.rank < 0) {
            int32_t equation = 0, st = 0;
            vwrept(&p.d, p.lower, &equation, &st);
            if (st == 0)
                vwrpnt(&equation, &p.label, &st);
            return st == 0 ? 0 : read_failed;
        }
        // With its image on the list of the curves at its curve's rank, as the boundary walk
        // writes it: the list once, when an end first needs it.
        Pieces& owner = p.on_e2 ? b_ : a_;
        const KeptPiece& end = owner.ends->at(static_cast<std::size_t>(p.rank));
        if (owner.list == 0)
            if (const int32_t st = write_list(*owner.curve_list, &owner.list); st != 0)
                return st;
        int32_t equation = 0, value = 0;
        if (write_end_point(p.d, p.lower, end.parameter, &owner.list, {&end.rank, 1}, &p.label,
                            &value, &equation) != 0)
            return read_failed;
        p.kind = 0;
        KnownPiece& known = known_of(p);
        known.value = value;
        // The point as the point routines would read it back.
        if (p.d >= 1 && p.d <= 3) {
            known.point = {p.label, equation, {}};
            std::copy(p.lower, p.lower + p.d, known.point.x.begin());
        }
        return 0;
    }

    // The block a kept curve holds, found by its rank among the kept curves of its operand.
    const pairs::CurvePiece* kept_block(const Piece& curve) const {
        const Pieces& owner = curve.on_e2 ? b_ : a_;
        if (owner.kept_curves == nullptr || curve.rank < 0)
            return nullptr;
        const std::vector<KeptPiece>& kept = *owner.kept_curves;
        const auto at =
            std::lower_bound(kept.begin(), kept.end(), curve.rank + 1,
                             [](const KeptPiece& k, int32_t rank) { return k.rank < rank; });
        return at != kept.end() && at->rank == curve.rank + 1 ? at->curve.get() : nullptr;
    }

    KnownPiece& known_of(Piece& p) {
        if (p.known < 0) {
            p.known = static_cast<int32_t>(known_.size());
            known_.emplace_back();
        }
        return known_[static_cast<std::size_t>(p.known)];
    }

    // The distance vdsu00 finds between two points of the same dimension, false for others.
    static bool point_distance(const Piece& a, const Piece& b, double* d) {
        if (a.d < 0 || a.d != b.d)
            return false;
        dsptpt(&a.d, a.lower, b.lower, d);
        return true;
    }

    // The tree over a list's boxes, built the first time a group walks it (a kept decomposition
    // holds its own).
    const PieceTree& tree_of(const PieceList& list) {
        if (const PieceTree* t = tree_taken(list))
            return *t;
        std::vector<const double*> lower, upper;
        lower.reserve(list.size());
        upper.reserve(list.size());
        for (const Piece& p : list) {
            lower.push_back(p.lower);
            upper.push_back(p.upper);
        }
        const int32_t d = list.empty() ? 0 : list.front().d;
        const PieceTree& t = *built_.emplace_back(std::make_unique<PieceTree>(d, lower, upper));
        take_tree(list, t);
        return t;
    }

    // The tree of a list for a walk that needs one.
    auto trees(const PieceList& list) {
        return [this, &list]() -> const PieceTree& { return tree_of(list); };
    }

    const PieceTree* tree_taken(const PieceList& list) const {
        for (std::size_t k = 0; k < tree_count_; ++k)
            if (trees_[k].first == &list)
                return trees_[k].second;
        return nullptr;
    }

    // Each of the six lists takes one tree at most.
    void take_tree(const PieceList& list, const PieceTree& tree) {
        for (std::size_t k = 0; k < tree_count_; ++k)
            if (trees_[k].first == &list) {
                trees_[k].second = &tree;
                return;
            }
        trees_.at(tree_count_++) = {&list, &tree};
    }

    void take_trees(Pieces* out, const KeptPieces& k) {
        take_tree(out->points, k.point_tree);
        take_tree(out->curves, k.curve_tree);
        take_tree(out->patches, k.patch_tree);
    }

    int32_t examine(PieceList& outer, PieceList& inner, PairRoutine routine, Side side, Box boxes) {
        if (boxes == Box::none)
            return examine_points(outer, inner, routine);
        for (Piece& o : outer)
            if (const int32_t st = box_of(o, true); st != 0)
                return st;
        if (outer.empty())
            return 0;
        for (Piece& i : inner)
            if (const int32_t st = box_of(i, boxes == Box::both); st != 0)
                return st;
        if (inner.empty())
            return 0;
        // Boxes of another dimension fail the box test.
        const int32_t d = outer.front().d;
        for (const auto* list : {&outer, &inner})
            if (std::any_of(list->begin(), list->end(), [d](const Piece& p) { return p.d != d; }))
                return passed_on(2);
        // Pairs nearest first: the bound falls early, and the walk stops where the pairs left
        // lie beyond it, the nearest of them counting its box distance.
        const auto gap = [&](std::size_t o, std::size_t i) {
            return box_gap(d, outer[o].lower, outer[o].upper, inner[i].lower, inner[i].upper);
        };
        const auto limit = [&] { return bound_ + tol_[1]; };
        const auto pair = [&](std::size_t o, std::size_t i) {
            return call(outer[o], inner[i], routine, side);
        };
        double skipped = 0.0;
        if (const int32_t st = walk_pairs(outer.size(), inner.size(), trees(outer), trees(inner),
                                          gap, limit, pair, &skipped);
            st != 0)
            return st;
        *out_.dmin = std::min(*out_.dmin, skipped);
        return 0;
    }

    // Pairs of points, nearest first when all have one dimension: their distance is their box
    // distance. What vdsu00 answers beyond the band is the distance and no solution; in MODE 0
    // only its distance counts.
    //
    // With images, a pair of points farther apart than a point of one operand and a sample of a
    // kept curve piece of the other, by more than twice TOL(2) and the rounding, is beyond the
    // band of the minimum the search reaches: its candidate would leave the store, and only its
    // distance and the bound the store would take from it are kept.
    int32_t examine_points(PieceList& outer, PieceList& inner, PairRoutine routine) {
        double reach = std::numeric_limits<double>::infinity();
        if (mode_ == 2)
            reach = std::min(reach_of(a_, b_), reach_of(b_, a_));
        const auto beyond = [&](double d) {
            const double rounding = 64.0 * std::numeric_limits<double>::epsilon() * (d + reach);
            return d - reach > 2.0 * tol_[1] + rounding;
        };
        const auto pair = [&](Piece& o, Piece& i) {
            if (double d = 0.0; point_distance(o, i, &d)) {
                if (mode_ == 0 || d > bound_ + tol_[1]) {
                    *out_.dmin = std::min(*out_.dmin, d);
                    if (mode_ == 0)
                        bound_ = std::min(bound_, d);
                    return 0;
                }
                if (mode_ == 2 && beyond(d)) {
                    *out_.dmin = std::min(*out_.dmin, d);
                    bound_ = std::min(bound_, d);
                    return 0;
                }
            }
            return call(o, i, routine, Side::outer_on_e1);
        };
        if (outer.empty() || inner.empty())
            return 0;
        const int32_t d = outer.front().d;
        const auto other = [d](const Piece& p) { return p.d != d; };
        if (std::any_of(outer.begin(), outer.end(), other) ||
            std::any_of(inner.begin(), inner.end(), other)) {
            for (Piece& o : outer)
                for (Piece& i : inner)
                    if (const int32_t st = pair(o, i); st != 0)
                        return st;
            return 0;
        }
        const auto gap = [&](std::size_t o, std::size_t i) {
            double g = 0.0;
            point_distance(outer[o], inner[i], &g);
            return g;
        };
        const auto limit = [&] { return bound_ + tol_[1]; };
        double skipped = 0.0;
        const int32_t st = walk_pairs(
            outer.size(), inner.size(), trees(outer), trees(inner), gap, limit,
            [&](std::size_t o, std::size_t i) { return pair(outer[o], inner[i]); }, &skipped);
        *out_.dmin = std::min(*out_.dmin, skipped);
        return st;
    }

    // The distance between a point piece of x and a sample of a kept curve piece of y (at a
    // quarter, the half and three quarters of its range), the nearest such pair, the curves
    // walked nearest first by their boxes: a distance between the operands, so no less than the
    // minimum. Only for an x of one or two points.
    double reach_of(Pieces& x, Pieces& y) {
        double reach = std::numeric_limits<double>::infinity();
        if (y.kept_curves == nullptr || x.points.empty() || x.points.size() > 2 ||
            y.curves.size() != y.kept_curves->size())
            return reach;
        const int32_t d = x.points.front().d;
        const auto other = [d](const Piece& p) { return p.d != d; };
        if (d < 1 || std::any_of(x.points.begin(), x.points.end(), other) ||
            std::any_of(y.curves.begin(), y.curves.end(), other))
            return reach;
        const auto size = static_cast<std::size_t>(d);
        const auto gap = [&](std::size_t p, std::size_t c) {
            return box_gap(d, x.points[p].lower, x.points[p].upper, y.curves[c].lower,
                           y.curves[c].upper);
        };
        const auto sample = [&](std::size_t p, std::size_t c) {
            const std::vector<double>& at = (*y.kept_curves)[c].samples;
            if (at.size() != 3 * size)
                return 0;
            for (std::size_t k = 0; k < 3; ++k) {
                double g = 0.0;
                dsptpt(&d, x.points[p].lower, at.data() + k * size, &g);
                reach = std::min(reach, g);
            }
            return 0;
        };
        double skipped = 0.0;
        walk_pairs(
            x.points.size(), y.curves.size(), trees(x.points), trees(y.curves), gap,
            [&] { return reach; }, sample, &skipped);
        return reach;
    }

    int32_t call(Piece& o, Piece& i, PairRoutine routine, Side side) {
        const int32_t iopt = 0;
        int32_t st = 0;
        if (st = label_of(o); st != 0)
            return st;
        if (st = label_of(i); st != 0)
            return st;
        const int32_t p1 = side == Side::outer_on_e1 ? o.label : i.label;
        const int32_t p2 = side == Side::outer_on_e1 ? i.label : o.label;
        // Each call gets its own copy of the bound, so that no routine moves it.
        const double r = bound_;
        double d = 0.0;
        int32_t l1 = 0, l2 = 0, lc = 0;
        // The kinds of the pieces of operands 1 and 2.
        std::array<int32_t, 2> kinds = kinds_of(routine);
        const bool on_e1 = side == Side::outer_on_e1;
        if (!on_e1)
            std::swap(kinds[0], kinds[1]);
        Piece& q1 = on_e1 ? o : i;
        Piece& q2 = on_e1 ? i : o;
        // The point routines skip reading the kinds the search is sure of, and what it keeps of
        // the pieces, and hand back the points they write.
        const bool sure = (routine == vdsu00 || routine == vdsu01) && q1.d == q2.d &&
                          q1.kind == kinds[0] && q2.kind == kinds[1];
        if (sure) {
            known_of(q1);
            known_of(q2);
            PairKinds known{q1.kind, q1.d};
            for (std::size_t k = 0; k < 2; ++k) {
                const Piece& q = k == 0 ? q1 : q2;
                KnownPiece& on = known_[static_cast<std::size_t>(q.known)];
                if (kinds[k] == 0)
                    known.points[k] = &on.point;
                else if (const pairs::CurvePiece* c = kept_block(q);
                         c != nullptr && c->label == q.label)
                    known.curve = c;
                known.records[k] = &on.records;
            }
            known.written = &written_->last;
            if (routine == vdsu01)
                known.ends = {written_->ends.data(), written_->ends.size()};
            for (auto& points : written_->last.points)
                points.clear();
            written_->last.codes.clear();
            (routine == vdsu00 ? point_point_of_kinds : point_curve_of_kinds)(
                known, &p1, &p2, tol_, &r, &iopt, &mode_, &d, &l1, &l2, &lc, &st);
        } else {
            routine(&p1, &p2, tol_, &r, &iopt, &mode_, &d, &l1, &l2, &lc, &st);
        }
        if (st > 0)
            return passed_on(st);
        *out_.dmin = std::min(*out_.dmin, d);
        if (mode_ == 0) {
            bound_ = std::min(bound_, d);
            return 0;
        }
        vdsaj0(store_.handle(), &bound_, &tol_[1], &d, &l1, &l2, &lc, &st);
        if (st != 0)
            return passed_on(st);
        if (sure && l1 != 0)
            note_written(l1, q1.d, d,
                         routine == vdsu00 ? std::array<const Piece*, 2>{&q1, &q2}
                                           : std::array<const Piece*, 2>{});
        for (std::size_t k = 0; k < 2 && !sure; ++k) {
            if (st = members(k == 0 ? l1 : l2, &noted_); st != 0)
                return st;
            written_->last.points[k].assign(noted_.begin(), noted_.end());
        }
        note_pieces(written_->last.points, {&q1, &q2}, kinds);
        return 0;
    }

    // What a point routine wrote, for the sort; and a point pair's solution, for the curve
    // pairs of either point.
    void note_written(int32_t list, int32_t space, double d,
                      std::array<const Piece*, 2> point_pair) {
        const pairs::WrittenPoints& last = written_->last;
        const std::size_t n = last.codes.size();
        if (space < 1 || space > 3 || n == 0 || last.points[0].size() != n ||
            last.points[1].size() != n || last.x[0].size() != n || last.x[1].size() != n)
            return;
        db::SmallVector<WrittenSolution, 4> solutions;
        for (std::size_t k = 0; k < n; ++k) {
            const WrittenSolution s{{last.points[0][k], last.points[1][k]},
                                    last.codes[k],
                                    space,
                                    {last.x[0][k], last.x[1][k]}};
            solutions.append(&s, &s + 1);
        }
        written_->lists.note(list, {solutions.data(), n});
        if (point_pair[0] == nullptr)
            return;
        for (std::size_t k = 0; k < 2; ++k) {
            const WrittenEnd e{point_pair[k]->label, last.x[1 - k][0], d};
            written_->ends.append(&e, &e + 1);
        }
    }

    // What the lists of one call take, given back whole when the search ends.
    alignas(std::max_align_t) std::array<std::byte, 2048> arena_;
    FirstRoom room_{arena_.data(), arena_.size()};
    int32_t e1_, e2_;
    double tol_[2];
    double dmax_;
    int32_t mode_;
    int32_t images_;
    Outputs out_;
    double bound_ = 0.0;
    Pieces a_{&room_}, b_{&room_};
    // What the pieces' boxes point into: the values read this call and the kept entries used.
    // (an inner vector keeps its storage as the outer one grows)
    std::pmr::vector<std::vector<double>> held_{&room_};
    std::pmr::vector<std::shared_ptr<const KeptPieces>> kept_{&room_};
    PointsFoundOn piece_of_{&room_};
    // What the point routines keep of the pieces they took.
    std::pmr::vector<KnownPiece> known_{&room_};
    // Beyond MODE 0, the points of the last pair, on operands 1 and 2; with images, what the
    // point routines wrote, for the curve pairs and the sort. A block of its own: the search of
    // the distance alone keeps its frame as small as it was.
    struct Written {
        pairs::WrittenPoints last;
        db::SmallVector<WrittenEnd, 4> ends;
        WrittenLists lists;
    };
    std::unique_ptr<Written> written_;
    // A list read.
    std::vector<int32_t> noted_;
    std::array<std::pair<const PieceList*, const PieceTree*>, 6> trees_{};
    std::size_t tree_count_ = 0;
    std::vector<std::unique_ptr<PieceTree>> built_;
    db::TempRecordStore store_;
};

int32_t check(const int32_t* e1, const int32_t* e2, const int32_t* iopt, const int32_t* mode) {
    if (e1 == nullptr || *e1 < 1)
        return 1;
    if (e2 == nullptr || *e2 < 1)
        return 2;
    if (iopt == nullptr || *iopt != 0)
        return 3;
    if (mode == nullptr || *mode < 0 || *mode > 2)
        return 4;
    return 0;
}

// A tolerance or bound that is not a number would pass every comparison of the search.
bool finite_bounds(const double* tol, const double* dmax) {
    return std::isfinite(tol[0]) && std::isfinite(tol[1]) && !std::isnan(*dmax);
}

void drive(std::string_view name, Step12 step12, const int32_t* e1, const int32_t* e2,
           const double* tol, const double* dmax, const int32_t* iopt, const int32_t* mode,
           double* dmin, int32_t* lpt1, int32_t* lpt2, int32_t* lcod, int32_t* ier) noexcept {
    rt::guard_status(name, ier, passed_on(0), [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, ier);
        *ier = check(e1, e2, iopt, mode);
        if (*ier == 0 && !rt::given(tol, dmax, dmin, lpt1, lpt2, lcod))
            *ier = 5;
        if (*ier == 0 && !finite_bounds(tol, dmax))
            *ier = passed_on(0);
        if (*ier != 0)
            return;
        Search search(*e1, *e2, tol, *dmax, *mode, {dmin, lpt1, lpt2, lcod});
        *ier = search.run(step12);
    });
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vdsmg1(const int32_t* e1, const int32_t* e2, const double* tol, const double* dmax,
            const int32_t* iopt, const int32_t* mode, double* dmin, int32_t* lpt1, int32_t* lpt2,
            int32_t* lcod, int32_t* ier) {
    drive("VDSMG1", Step12::merge_arcs, e1, e2, tol, dmax, iopt, mode, dmin, lpt1, lpt2, lcod, ier);
}

void vdsmg2(const int32_t* e1, const int32_t* e2, const double* tol, const double* dmax,
            const int32_t* iopt, const int32_t* mode, double* dmin, int32_t* lpt1, int32_t* lpt2,
            int32_t* lcod, int32_t* ier) {
    drive("VDSMG2", Step12::face_parameters, e1, e2, tol, dmax, iopt, mode, dmin, lpt1, lpt2, lcod,
          ier);
}
}
