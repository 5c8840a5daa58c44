// Solution sorting and merging.
#include "distance/solution_sorting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/temp_records.h"
#include "platform/math/search.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

constexpr int32_t row_width = 7;
constexpr std::size_t max_merged_images = 100;

// Work arrays sized for the usual search, which leaves one to a few solutions: those take no
// heap block.
template <typename T, std::size_t N = 8> using Room = db::SmallVector<T, N>;

template <typename T, std::size_t N> void push(Room<T, N>& room, const T& value) {
    room.append(&value, &value + 1);
}

// The same for values whose members have initializers, which Room cannot hold.
template <typename T, std::size_t N> class Short {
  public:
    void push(const T& value) {
        if (heap_.empty() && size_ < N) {
            local_[size_++] = value;
            return;
        }
        if (heap_.empty())
            heap_.assign(local_.begin(), local_.begin() + size_);
        heap_.push_back(value);
        ++size_;
    }
    void clear() {
        heap_.clear();
        size_ = 0;
    }
    std::size_t size() const { return size_; }
    const T* begin() const { return heap_.empty() ? local_.data() : heap_.data(); }
    const T* end() const { return begin() + size_; }
    const T& operator[](std::size_t i) const { return begin()[i]; }

  private:
    std::array<T, N> local_{};
    std::vector<T> heap_;
    std::size_t size_ = 0;
};

int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

struct Solution {
    int32_t p[2];
    int32_t code;
};

int32_t number(std::string_view key) {
    return pile::attribute_number(key);
}

// An integer a record holds itself, in one pass; otherwise read_int's read, with its report.
int32_t read_word(const pile::BlockReader& pile, int32_t label, std::string_view key,
                  int32_t* value) {
    if (pile::read_own_ints_with(pile, label, {number(key)}, value))
        return 0;
    return pile::read_int_with(pile, label, key, value);
}

// Constituents 1 to n of a list; a short list that holds its labels itself is read in place.
int32_t read_members(const pile::BlockReader& pile, int32_t list, int32_t n, int32_t* out) {
    bool own = n <= 2;
    for (int32_t k = 1; own && k <= n; ++k)
        own = pile::read_own_constituent_with(pile, list, k, out + k - 1);
    return own ? 0 : pile::read_constituents_with(pile, list, 1, n, out);
}

// The images a point carries: its IDEN_IMA1, or every member when that is a list.
template <std::size_t N>
int32_t images_of(const pile::BlockReader& pile, int32_t point, Room<int32_t, N>& out) {
    // A point reaches its image through its image list.
    int32_t image = 0;
    if (!pile::read_held_int_with(pile, point, number("IDEN_IMA1"), &image) &&
        pile::read_int_with(pile, point, "IDEN_IMA1", &image) != 0)
        return 500;
    // A record of a known kind names its tag in its header; read_tag reports the others.
    int32_t kind = 0, length = 0;
    bool list = false;
    if (pile::record_header(pile, image, &kind, &length) && kind >= 1 && kind <= pile::kind_count) {
        list = kind == pile::LST;
    } else {
        eval::Tag tag;
        if (eval::read_tag(image, tag) != 0)
            return 500;
        list = tag.is("LST");
    }
    if (!list) {
        push(out, image);
        return 0;
    }
    int32_t n = 0;
    if (read_word(pile, image, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    Room<int32_t> members;
    members.assign(static_cast<std::size_t>(n), 0);
    if (n > 0 && read_members(pile, image, n, members.data()) != 0)
        return 500;
    out.append(members.begin(), members.end());
    return 0;
}

// The parametric dimension of the support of a point's image (the first when it carries a
// list); images is the caller's room for the point's images.
template <std::size_t N>
int32_t support_dimension(int32_t point, int32_t* dimension, Room<int32_t, N>& images) {
    images.clear();
    if (const int32_t st = images_of(pile::BlockReader{}, point, images); st != 0)
        return st;
    if (images.empty())
        return 500;
    int32_t root = 0;
    if (!pile::hierarchy_root(images.front(), &root))
        return 500;
    int32_t st = 0;
    vrddmp(&root, dimension, &st);
    if (st != 0)
        return passed_on(st);
    return 0;
}

// What one sort's merges reuse: the images of a point or of a pair of points, and the chains
// of those kept.
struct MergeRoom {
    Room<int32_t> images;
    Short<pile::ImageHierarchy, 2> chains;
};

bool same_chain(const pile::ImageHierarchy& a, const pile::ImageHierarchy& b) {
    return a.root == b.root && a.levels == b.levels &&
           std::equal(a.ranks.begin(), a.ranks.begin() + a.levels, b.ranks.begin());
}

// An image's chain as read_hierarchy reads it: in one pass where the image and a chain of no
// levels hold their words themselves, else through read_hierarchy with its reports.
bool read_chain(const pile::BlockReader& pile, int32_t image, pile::ImageHierarchy& h) {
    std::array<int32_t, 2> words{};
    if (pile::read_own_ints_with(pile, image, {number("IDEN_HNOL")}, &h.label) &&
        pile::read_own_ints_with(pile, h.label, {number("IDEN_RACN"), number("NBR_NIVEA")},
                                 words.data()) &&
        words[1] == 0) {
        h.root = words[0];
        h.levels = 0;
        return true;
    }
    return pile::read_hierarchy(image, h) == pile::HierarchyRead::ok;
}

// Gives the representative the distinct images (by support chain) of itself and of the joining
// point, as a list when more than one is kept.
int32_t merge_images(int32_t representative, int32_t joining, MergeRoom& room) {
    // Nothing is written before the list of those kept.
    const pile::BlockReader pile;
    auto& gathered = room.images;
    gathered.clear();
    if (const int32_t st = images_of(pile, representative, gathered); st != 0)
        return st;
    if (const int32_t st = images_of(pile, joining, gathered); st != 0)
        return st;
    if (gathered.size() > max_merged_images)
        return 1;
    // The kept images move to the front of those gathered; an image kept already (by label)
    // reads as it did and its chain is the kept one.
    auto& chains = room.chains;
    chains.clear();
    std::size_t kept = 0;
    for (const int32_t image : gathered) {
        if (std::find(gathered.begin(), gathered.begin() + kept, image) != gathered.begin() + kept)
            continue;
        pile::ImageHierarchy h;
        if (!read_chain(pile, image, h))
            return 500;
        if (std::none_of(chains.begin(), chains.end(),
                         [&](const pile::ImageHierarchy& c) { return same_chain(c, h); })) {
            chains.push(h);
            gathered[kept++] = image;
        }
    }
    if (kept < 2)
        return 0;
    const auto n = static_cast<int32_t>(kept);
    int32_t list = 0, st = 0;
    vwrlst(&n, gathered.data(), &list, &st);
    if (st != 0 || pile::write_int(representative, "IDEN_IMA1", list) != 0)
        return 500;
    return 0;
}

using Solutions = Room<Solution>;
using Points = Short<SolutionPoints, 2>;

// The solutions of the store's records, and, where the writer's lists give them, the first of
// them as written (the others are read).
int32_t read_candidates(int32_t store, const WrittenLists* written, Solutions& solutions,
                        Room<const WrittenSolution*>& known_points) {
    int32_t records = 0, st = 0;
    qgmuin(&store, "TOPDATA", &records, &st, 7);
    if (st != 0)
        return 10;
    std::array<Room<int32_t>, 3> members;
    for (int32_t k = 1; k <= records; ++k) {
        std::array<double, 4> record{};
        const int32_t length = 32;
        qgmbre(&store, &k, &length, record.data(), &st);
        if (st != 0)
            return 11;
        const std::array<int32_t, 3> lists{static_cast<int32_t>(record[0]),
                                           static_cast<int32_t>(record[1]),
                                           static_cast<int32_t>(record[2])};
        if (lists[0] == 0)
            continue;
        // The writer's points are taken while every record before took them, so that they
        // stay in the solutions' order.
        if (const auto known = written != nullptr ? written->find(lists[0]) : std::nullopt;
            known && known_points.size() == solutions.size()) {
            for (const WrittenSolution& w : *known) {
                push(solutions, Solution{{w.label[0], w.label[1]}, w.code});
                push(known_points, &w);
            }
            continue;
        }
        const pile::BlockReader pile;
        int32_t n = 0;
        if (read_word(pile, lists[0], "NBR_CONST", &n) != 0 || n < 0)
            return 500;
        if (n == 0)
            continue;
        for (std::size_t l = 0; l < 3; ++l) {
            members[l].assign(static_cast<std::size_t>(n), 0);
            if (read_members(pile, lists[l], n, members[l].data()) != 0)
                return 500;
        }
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
            push(solutions, Solution{{members[0][j], members[1][j]}, members[2][j]});
    }
    return 0;
}

// The points of each solution, read once for both operands' merges (but the first, known as
// written), with the distance between them where contacts are looked for (the merges compare it
// only then).
int32_t read_points(const Solutions& solutions, const Room<const WrittenSolution*>& known,
                    bool distances, Points& out) {
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        const Solution& s = solutions[i];
        SolutionPoints p;
        if (i < known.size())
            p = {known[i]->label, known[i]->x, known[i]->dimension, 0.0};
        for (std::size_t k = 0; k < 2 && i >= known.size(); ++k) {
            int32_t d = 0;
            p.label[k] = s.p[k];
            if (pile::read_coordinates(s.p[k], 3, &d, p.x[k].data()) != 0 || d < 1)
                return 500;
            p.dimension = d;
        }
        const int32_t three = 3;
        if (distances)
            dsptpt(&three, p.x[0].data(), p.x[1].data(), &p.distance);
        out.push(p);
    }
    return 0;
}

double gap_between(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const int32_t three = 3;
    double gap = 0.0;
    dsptpt(&three, a.data(), b.data(), &gap);
    return gap;
}

// Whether solutions farther apart than TOL(1) may join as one contact.
bool contacts_possible(double tol, double radius, const OneContact& one_contact) {
    return one_contact && radius > tol;
}

// For each solution, the others it is one contact with though a point of the pair lies beyond
// TOL(1): a tangent contact reached on two pieces settles only to about the square root of the
// rounding, farther apart than a fine TOL(1).
using Contacts = std::vector<std::vector<std::size_t>>;

Contacts contacts_across(const Points& points, double tol, double radius,
                         const OneContact& one_contact) {
    // None when no contact can join: the merges then look up no solution's.
    Contacts out;
    if (!contacts_possible(tol, radius, one_contact))
        return out;
    out.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const double g1 = gap_between(points[i].x[0], points[j].x[0]);
            const double g2 = gap_between(points[i].x[1], points[j].x[1]);
            if (g1 <= radius && g2 <= radius && (g1 > tol || g2 > tol) &&
                one_contact(points[i], points[j])) {
                out[i].push_back(j);
                out[j].push_back(i);
            }
        }
    return out;
}

// Merges the points of operand k of the solutions that lie within tol of one another, or within
// radius where their solutions are one contact, the lower solution's point then representing
// the group.
int32_t merge_operand(Solutions& solutions, const Points& points, const Contacts& contacts, int k,
                      double tol, double radius, bool images, const SupportDimension& known,
                      MergeRoom& room) {
    const auto n = static_cast<int32_t>(solutions.size());
    // The rows and the sort's two work arrays in one block.
    const auto count = static_cast<std::size_t>(n);
    Room<double, 2 * (3 * row_width + 2)> work;
    work.assign((3 * row_width + 2) * count, 0.0);
    double* const rows = work.data();
    double* const w1 = rows + row_width * count;
    double* const w2 = w1 + (row_width + 1) * count;
    for (int32_t i = 0; i < n; ++i) {
        double* row = rows + row_width * i;
        row[0] = i + 1;
        const auto& x = points[static_cast<std::size_t>(i)].x[static_cast<std::size_t>(k)];
        std::copy(x.begin(), x.end(), row + 1);
        if (images) {
            const int32_t point = solutions[static_cast<std::size_t>(i)].p[k];
            int32_t dimension = known ? known(point) : -1;
            if (dimension < 0)
                if (const int32_t s = support_dimension(point, &dimension, room.images); s != 0)
                    return s;
            row[5] = dimension;
        }
    }
    // A few rows of finite points are ordered here; the others, and any refusal with its
    // report, by mtri3d.
    const int32_t width = row_width, c2 = 2, c3 = 3, c4 = 4, none = 0;
    const std::array<int32_t, 4> columns{c2, c3, c4, none};
    if (!(tol >= 0.0 && std::isfinite(tol)) ||
        !math::order_few_near_rows(n, width, rows, columns.data())) {
        int32_t st = 0;
        mtri3d(&n, &width, rows, &c2, &c3, &c4, &none, &tol, w1, w2, &st);
        if (st != 0)
            return passed_on(st);
    }
    // Each group's representative point, the lowest support dimension met in it and the
    // representative's distance.
    struct Group {
        int32_t point;
        double lowest;
        double distance;
    };
    Room<Group, 4> groups;
    const auto index_of = [&](const double* row) { return static_cast<std::size_t>(row[0]) - 1; };
    // The walk of the sort leaves a point within tol of an earlier one of its chain, not always of
    // the one just before it (a branch of the chain): every earlier row is compared, the one
    // before first. Only where none lies within tol does a contact beyond it join.
    const auto joined_row = [&](int32_t r, bool* by_contact) -> const double* {
        const double* row = rows + row_width * r;
        const std::vector<std::size_t>* mine =
            contacts.empty() ? nullptr : &contacts[index_of(row)];
        const double* across = nullptr;
        for (int32_t q = r - 1; q >= 0; --q) {
            const double* earlier = rows + row_width * q;
            const int32_t three = 3;
            double gap = 0.0;
            dsptpt(&three, earlier + 1, row + 1, &gap);
            if (gap <= tol) {
                *by_contact = false;
                return earlier;
            }
            if (across == nullptr && mine != nullptr && gap <= radius &&
                std::find(mine->begin(), mine->end(), index_of(earlier)) != mine->end())
                across = earlier;
        }
        *by_contact = across != nullptr;
        return across;
    };
    for (int32_t r = 0; r < n; ++r) {
        double* row = rows + row_width * r;
        const auto index = index_of(row);
        const int32_t point = solutions[index].p[k];
        const double distance = points[index].distance;
        bool by_contact = false;
        const double* earlier = joined_row(r, &by_contact);
        if (earlier == nullptr) {
            push(groups, Group{point, row[5], distance});
            row[6] = static_cast<double>(groups.size());
        } else {
            const auto group = static_cast<std::size_t>(earlier[6]) - 1;
            Group& g = groups[group];
            int32_t& rep = g.point;
            const bool lower = by_contact && distance < g.distance;
            if (images && g.lowest > row[5]) {
                rep = point;
                g.distance = distance;
            } else if (images && g.lowest == row[5]) {
                if (const int32_t s =
                        lower ? merge_images(point, rep, room) : merge_images(rep, point, room);
                    s != 0)
                    return s;
            }
            if (lower && (!images || row[5] <= g.lowest)) {
                rep = point;
                g.distance = distance;
            }
            g.lowest = std::min(g.lowest, row[5]);
            row[5] = g.lowest;
            row[6] = earlier[6];
        }
    }
    // Each row holds its solution and its group.
    for (int32_t r = 0; r < n; ++r) {
        const double* row = rows + row_width * r;
        solutions[index_of(row)].p[k] = groups[static_cast<std::size_t>(row[6]) - 1].point;
    }
    return 0;
}

int32_t write_list(int32_t n, const int32_t* labels, int32_t* out) {
    int32_t list = 0, st = 0;
    vwrlst(&n, labels, &list, &st);
    if (st != 0)
        return 500;
    *out = list;
    return 0;
}

} // namespace

void WrittenLists::note(int32_t list, std::span<const WrittenSolution> solutions) {
    // Lists are written, and so noted, in rising labels; one out of that order is read.
    if (!entries_.empty() && entries_[entries_.size() - 1].list >= list)
        return;
    const Entry e{list, static_cast<uint32_t>(solutions_.size()),
                  static_cast<uint32_t>(solutions.size())};
    entries_.append(&e, &e + 1);
    solutions_.append(solutions.data(), solutions.data() + solutions.size());
}

std::optional<std::span<const WrittenSolution>> WrittenLists::find(int32_t list) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), list,
                                     [](const Entry& e, int32_t l) { return e.list < l; });
    if (at == entries_.end() || at->list != list)
        return std::nullopt;
    return std::span<const WrittenSolution>(solutions_.data() + at->first, at->count);
}

int32_t sort_solutions(int32_t store, const double* tol, int32_t mode, double radius,
                       const OneContact& one_contact, int32_t* lpt1, int32_t* lpt2, int32_t* lcod,
                       const SupportDimension& known, SortedPoints* written,
                       const WrittenLists* lists) {
    Solutions solutions;
    Room<const WrittenSolution*> known_points;
    if (const int32_t st = read_candidates(store, lists, solutions, known_points); st != 0)
        return st;
    const auto n = static_cast<int32_t>(solutions.size());
    // The triples and the sort's three work arrays in one block; the lists are then gathered
    // in the work arrays, the sort done with them.
    Room<int32_t, 24> work;
    work.assign(6 * solutions.size(), 0);
    std::array<int32_t*, 3> out{work.data() + 3 * n, work.data() + 4 * n, work.data() + 5 * n};
    int32_t m = 0;
    if (n > 0) {
        Points points;
        if (const int32_t st = read_points(solutions, known_points,
                                           contacts_possible(tol[0], radius, one_contact), points);
            st != 0)
            return st;
        // A lone solution of finite points is its own group on both operands: it is only
        // checked as its merges would check it.
        const auto finite = [](const std::array<double, 3>& x) {
            return std::all_of(x.begin(), x.end(), [](double c) { return std::isfinite(c); });
        };
        const bool lone = n == 1 && tol[0] >= 0.0 && std::isfinite(tol[0]) &&
                          finite(points[0].x[0]) && finite(points[0].x[1]);
        MergeRoom room;
        if (lone && mode == 2) {
            for (const int32_t point : solutions[0].p)
                if (int32_t dimension = known ? known(point) : -1; dimension < 0)
                    if (const int32_t st = support_dimension(point, &dimension, room.images);
                        st != 0)
                        return st;
        } else if (!lone) {
            const Contacts contacts = contacts_across(points, tol[0], radius, one_contact);
            for (int k = 0; k < 2; ++k)
                if (const int32_t st = merge_operand(solutions, points, contacts, k, tol[0], radius,
                                                     mode == 2, known, room);
                    st != 0)
                    return st;
        }
        int32_t* const triples = work.data();
        for (int32_t i = 0; i < n; ++i) {
            const Solution& s = solutions[static_cast<std::size_t>(i)];
            triples[3 * i] = s.p[0];
            triples[3 * i + 1] = s.p[1];
            triples[3 * i + 2] = s.code;
        }
        // A stable sort leaves pairs already in order as they are.
        bool ordered = true;
        for (int32_t i = 1; ordered && i < n; ++i)
            ordered = std::pair(triples[3 * i - 3], triples[3 * i - 2]) <=
                      std::pair(triples[3 * i], triples[3 * i + 1]);
        const int32_t width = 3, k1 = 1, k2 = 2, k3 = 0;
        int32_t st = 0;
        if (!ordered)
            vtri2i(&n, &width, triples, &k1, &k2, &k3, out[0], out[1], out[2], &st);
        if (st != 0)
            return passed_on(st);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t p1 = triples[3 * i], p2 = triples[3 * i + 1], c = triples[3 * i + 2];
            if (m > 0 && out[0][m - 1] == p1 && out[1][m - 1] == p2) {
                out[2][m - 1] = std::max(out[2][m - 1], c);
                continue;
            }
            out[0][m] = p1;
            out[1][m] = p2;
            out[2][m] = c;
            ++m;
        }
    }
    std::array<int32_t, 3> labels{};
    for (int l = 0; l < 3; ++l)
        if (const int32_t st = write_list(m, out[static_cast<std::size_t>(l)], &labels[l]); st != 0)
            return st;
    *lpt1 = labels[0];
    *lpt2 = labels[1];
    *lcod = labels[2];
    if (written != nullptr)
        for (std::size_t k = 0; k < 2; ++k)
            written->points[k].assign(out[k], out[k] + m);
    return 0;
}

} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vdstri(const int32_t* store, const double* tol, const int32_t* mode, int32_t* lpt1,
            int32_t* lpt2, int32_t* lcod, int32_t* status) {
    qrk::rt::guard_status("VDSTRI", status, 600, [&] {
        const qrk::db::RoutineTrace trace("VDSTRI");
        const qrk::db::StatusReport report("VDSTRI", status);
        *status = 0;
        *status = sort_solutions(*store, tol, *mode, tol[0], {}, lpt1, lpt2, lcod);
    });
}
}
