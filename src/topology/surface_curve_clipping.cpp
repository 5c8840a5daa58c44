// Clipping of curves lying on a surface against a patch or a face, and the face's boundary
// segment table.
#include "topology/surface_curve_clipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "distance/frontier_clipping.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/boxes.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/frontier.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/units.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

// Room for the coefficients of one curve, or of one patch direction. The face table of a support
// is also built with this value as kmax, so the stride between its segments stays the one that the
// later clipping calls are given.
constexpr int32_t largest_count = 21;
using Pair = std::array<double, 2>;

// Silent unless the debug level is non-zero. The length goes along with the pointer because a
// string_view need not end in a null character.
void debug_real(std::string_view text, double value) {
    if (nfndeb() != 0)
        swrdbr(text.data(), &value, static_cast<int>(text.size()));
}

// ---- Boundary segment table ----

// A gap up to this size (0.1 in single precision) is bridged; a larger one marks a degenerate
// element.
constexpr double gap_threshold = 0.10000000149011612;
// Sets a straight connection apart from a face element, whose code is 1 or -1.
constexpr int32_t connection_code = 10;

// A 2D polynomial arc: count coefficient pairs, constant term first, used over interval. Code 1
// means the loop runs it with rising parameter, -1 with falling parameter.
struct Segment {
    int32_t count = 0;
    int32_t code = 0;
    Pair interval{};
    std::array<double, 2 * largest_count> coef{};

    Pair at(double t) const {
        const int32_t two = 2;
        Pair p{};
        mpocrb(&two, &count, coef.data(), &two, &t, p.data());
        return p;
    }
    // The ends in the loop's direction.
    Pair last_point() const { return at(code == 1 ? interval[1] : interval[0]); }
    // With interval {0.2, 0.8} and code -1 the loop enters at 0.8 and leaves at 0.2. Any code
    // other than 1 reads as reversed, so these two suit face elements and not connections; join
    // meets only elements, since face_table writes an element straight after each connection
    // between two elements.
    Pair first_point() const { return at(code == 1 ? interval[0] : interval[1]); }
};

// The line p + t (q - p), so parameter 0 gives p and 1 gives q. From (0.3, 1) to (0.3, 0.95) the
// coefficients are 0.3, 1, 0, -0.05.
Segment connection(const Pair& p, const Pair& q) {
    Segment s;
    s.count = 2;
    s.code = connection_code;
    s.interval = {0.0, 1.0};
    s.coef[0] = p[0];
    s.coef[1] = p[1];
    s.coef[2] = q[0] - p[0];
    s.coef[3] = q[1] - p[1];
    return s;
}

// Segments with their links in the loop. The links are 1-based segment numbers, while the vectors
// themselves are indexed from 0.
struct Table {
    int32_t capacity = 0;
    std::vector<Segment> segments;
    std::vector<int32_t> previous, next;

    // Refuses with status 5 and leaves the table as it was once capacity is reached.
    int32_t add(const Segment& s) {
        if (static_cast<int32_t>(segments.size()) >= capacity) {
            eval::debug_text("SRDFA5: Dimension insuffisante / arg d entree ");
            return 5;
        }
        segments.push_back(s);
        // Taken after the push, k is the new segment's own 1-based number: the third one gets
        // links 2 and 4. This is right inside a frontier only; close_frontier and square_table
        // overwrite the links at the two ends.
        const auto k = static_cast<int32_t>(segments.size());
        previous.push_back(k - 1);
        next.push_back(k + 1);
        return 0;
    }
};

// The connection between the last segment written and b, which is still to be written.
int32_t join(Table& t, Segment& b, double tol) {
    // A reference, so that trimming changes the stored segment. It must not be used after t.add,
    // which may move the vector's storage.
    Segment& a = t.segments.back();
    const int32_t two = 2;
    Pair p = a.last_point(), q = b.first_point();
    double g = 0.0;
    dsptpt(&two, p.data(), q.data(), &g);
    // Three cases by gap size. With tol 0.001, a gap of 0.0005 is left alone, one of 0.05 gets a
    // connection between the untouched ends, and one of 1.0 has both neighbours trimmed first.
    if (g <= gap_threshold) {
        if (g <= tol)
            return 0;
        debug_real("SRDFA5: Insertion racc. droit, trou2D >", tol);
        debug_real("SRDFA5: trou2D =", g);
        return t.add(connection(p, q));
    }
    // The end where the loop leaves a moves back by tol: code 1 on [0, 1] with tol 0.001 becomes
    // [0, 0.999], code -1 becomes [0.001, 1]. The clamp to the opposite end keeps an interval
    // shorter than tol from turning inside out.
    if (a.code == 1)
        a.interval[1] = std::max(a.interval[1] - tol, a.interval[0]);
    else
        a.interval[0] = std::min(a.interval[0] + tol, a.interval[1]);
    // The mirror case: b is shortened where the loop enters it, at the low end for code 1 and at
    // the high end otherwise. The caller must store b afterwards for the trim to count.
    if (b.code == 1)
        b.interval[0] = std::min(b.interval[0] + tol, b.interval[1]);
    else
        b.interval[1] = std::max(b.interval[1] - tol, b.interval[0]);
    // The trims moved both ends, so the points are evaluated again; the old ones would leave the
    // connection detached from its neighbours.
    p = a.last_point();
    q = b.first_point();
    eval::debug_text("SRDFA5: Insertion racc. droit, carreau degenere");
    return t.add(connection(p, q));
}

// The closing gap of a frontier whose segments run from first (0-based) to the last written:
// like a join, the first segment taking b's place, any connection going last.
int32_t close_frontier(Table& t, std::size_t first, double tol) {
    // A copy, because join may grow the vector while it still needs b. The first and last elements
    // must be different segments, or writing b back would undo the trim of the last one; read_face
    // ensures this by refusing frontiers of fewer than two elements.
    Segment b = t.segments[first];
    if (const int32_t st = join(t, b, tol); st != 0)
        return st;
    t.segments[first] = b;
    // Counted after the join, which may have appended a connection. For four elements starting at
    // index 0 plus a closing connection, last is 5, next[4] becomes 1 and previous[0] becomes 5.
    const auto last = static_cast<int32_t>(t.segments.size());
    t.next[static_cast<std::size_t>(last - 1)] = static_cast<int32_t>(first) + 1;
    t.previous[first] = last;
    return 0;
}

// A local face's fixed words and its frontiers with their element counts; false when a reader
// fails (the readers leave their outputs unchanged then).
struct LocalFace {
    int32_t orientation = 0;
    int32_t equation = 0;
    std::vector<std::array<int32_t, 2>> frontiers; // label, element count
};

bool read_local_face(int32_t face, LocalFace& lf) {
    constexpr int32_t unset = std::numeric_limits<int32_t>::min();
    // The readers return no status here, so each output starts at a value that serves as a mark:
    // one still holding it was not written.
    int32_t skew = unset, orientation = unset, equation = unset, nfrn = unset;
    vlrfa1(&face, &skew, &orientation, &equation);
    vlrfa2(&face, &nfrn);
    if (orientation == unset || equation == unset || nfrn == unset || nfrn < 0)
        return false;
    lf.orientation = orientation;
    lf.equation = equation;
    for (int32_t f = 1; f <= nfrn; ++f) {
        int32_t frontier = 0, n = unset;
        vlrfa3(&face, &f, &frontier);
        if (frontier < 1)
            return false;
        vlrdo1(&frontier, &n);
        if (n == unset || n < 0)
            return false;
        lf.frontiers.push_back({frontier, n});
    }
    return true;
}

// The elements of a local face's frontiers read and checked, before anything is written.
int32_t read_face(int32_t face, int32_t kmax, int32_t capacity,
                  std::vector<std::vector<Segment>>& frontiers) {
    if (face < 1)
        return 1;
    LocalFace lf;
    if (!read_local_face(face, lf))
        return 1;
    const int32_t orientation = lf.orientation;
    for (auto [frontier, n] : lf.frontiers) {
        // A closed frontier needs two elements at least; close_frontier relies on it.
        if (n < 2)
            return 1;
        // An early refusal on the elements alone. Connections are not counted yet, so Table::add
        // can still run out of room later.
        if (n > capacity)
            return 5;
        std::vector<Segment>& elements = frontiers.emplace_back();
        for (int32_t step = 0; step < n; ++step) {
            // A face whose orientation is not 1 has its frontier walked backwards: for n = 3 the
            // elements are read as 3, 2, 1.
            int32_t i = orientation == 1 ? step + 1 : n - step;
            int32_t sign = 0, edge = 0, curve2 = 0;
            vlrdo2(&frontier, &i, &sign, &edge, &curve2);
            if ((sign != 1 && sign != -1) || edge < 1 || curve2 < 1)
                return 1;
            int32_t code_word = 0, edge_equation = 0;
            Segment s;
            vlrar1(&edge, &code_word, &edge_equation, &s.interval[0], &s.interval[1]);
            if (edge_equation < 1)
                return 1;
            int32_t d = 0;
            const eval::BlockRead r = eval::read_curve_block(curve2, s.coef, d, s.count);
            if (r == eval::BlockRead::read_failed)
                return 1;
            // Status 5 tells the caller that its dimensions are too small, against 1 for unusable
            // data. A block longer than kmax would run into the next segment's slot in
            // write_table.
            if (r == eval::BlockRead::too_large || s.count > kmax)
                return 5;
            if (s.count < 1 || d != 2)
                return 1;
            // Reversing the walk also reverses each element: orientation -1 with sign 1 gives code
            // -1, so the end of one element still meets the start of the next.
            s.code = orientation * sign;
            elements.push_back(s);
        }
    }
    return 0;
}

// Every frontier is read before the first segment is added, so unreadable data is reported with
// the table still empty. Frontiers follow one another in the table, each closed on itself by its
// links.
int32_t face_table(int32_t face, double tol, int32_t kmax, int32_t capacity, bool connections,
                   Table& t) {
    std::vector<std::vector<Segment>> frontiers;
    if (const int32_t st = read_face(face, kmax, capacity, frontiers); st != 0)
        return st;
    for (std::vector<Segment>& elements : frontiers) {
        const std::size_t first = t.segments.size();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // The join comes before the add: it may append a connection, which has to sit between
            // the two elements, and it may trim elements[i], which is copied into the table only
            // afterwards.
            if (connections && i > 0)
                if (const int32_t st = join(t, elements[i], tol); st != 0)
                    return st;
            if (const int32_t st = t.add(elements[i]); st != 0)
                return st;
        }
        // Needed with or without connections, as it sets the links that turn the run of segments
        // into a loop.
        if (const int32_t st = close_frontier(t, first, tol); st != 0)
            return st;
    }
    return 0;
}

int32_t square_table(int32_t kmax, int32_t capacity, Table& t) {
    if (kmax < 2 || capacity < 4) {
        eval::debug_text("SRDFA5: Dimension insuffisante / arg d entree ");
        return 5;
    }
    // The sides of the unit square. The top and left ones are stored with rising u and v, so they
    // need code -1 for the walk (0,0), (1,0), (1,1), (0,1) and back to (0,0).
    t.add(connection({0, 0}, {1, 0}));
    t.add(connection({1, 0}, {1, 1}));
    t.add(connection({0, 1}, {1, 1}));
    t.add(connection({0, 0}, {0, 1}));
    // Replaces the connection code that connection() gave the sides, which count here as ordinary
    // boundary elements.
    constexpr std::array<int32_t, 4> codes{1, 1, -1, -1};
    for (std::size_t k = 0; k < 4; ++k)
        t.segments[k].code = codes[k];
    // Closes the loop over the links 0 and 5 that add left at its two ends.
    t.previous[0] = 4;
    t.next[3] = 1;
    return 0;
}

// The caller's arrays. Coefficients lie 2 kmax reals apart per segment, whereas rows is packed by
// the number of segments really written.
struct TableOut {
    int32_t kmax;
    double* coef;
    int32_t* rows;
    double* interv;
    double* boxes;
    double* box;
    int32_t* count;
};

// Writes the table, packed, and with boxes on its boxes: when the overall box leaves
// [-1, 1]^2 every segment box is clipped to that square and the overall box is their hull.
int32_t write_table(const Table& t, bool with_boxes, double tol, const TableOut& out) {
    const auto n = static_cast<int32_t>(t.segments.size());
    const auto stride = static_cast<std::size_t>(out.kmax);
    for (std::size_t k = 0; k < t.segments.size(); ++k) {
        const Segment& s = t.segments[k];
        // Only the coefficients in use are copied; the rest of the segment's slot keeps what the
        // caller had there.
        std::copy_n(s.coef.begin(), 2 * s.count, out.coef + 2 * stride * k);
        out.interv[2 * k] = s.interval[0];
        out.interv[2 * k + 1] = s.interval[1];
        // Four blocks of n integers: counts, codes, previous, next. With n = 5 the code of the
        // second segment is at rows[6], so a reader needs the returned count, not the capacity, to
        // find a block.
        out.rows[k] = s.count;
        out.rows[n + k] = s.code;
        out.rows[2 * n + k] = t.previous[k];
        out.rows[3 * n + k] = t.next[k];
    }
    *out.count = n;
    if (!with_boxes)
        return 0;
    std::array<double, 4> hull{};
    int32_t st = 0;
    mbtcbn(&out.kmax, &tol, &n, out.interv, out.rows, out.coef, out.boxes, hull.data(), &st);
    // The table and its count are already written by now; status 3 concerns the boxes alone.
    if (st != 0)
        return 3;
    if (std::all_of(hull.begin(), hull.end(), [](double v) { return std::fabs(v) <= 1.0; })) {
        // The middle two values change places between the order mbtcbn returns and the order of
        // the overall box.
        out.box[0] = hull[0];
        out.box[1] = hull[2];
        out.box[2] = hull[1];
        out.box[3] = hull[3];
        return 0;
    }
    qrk::math::clamp_arc_boxes(out.boxes, t.segments.size(), out.box);
    return 0;
}

int32_t boundary_table(int32_t label, int32_t mode, double tol, int32_t kmax, int32_t capacity,
                       const int32_t* options, const TableOut& out) {
    Table t;
    t.capacity = capacity;
    switch (mode) {
    case 21:
        // A straight connection takes two coefficients.
        if (kmax < 2) {
            eval::debug_text("SRDFA5: Dimension insuffisante / arg d entree ");
            return 5;
        }
        if (const int32_t st = face_table(label, tol, kmax, capacity, options[0] == 1, t); st != 0)
            return st;
        break;
    case 30:
    case 40:
        if (const int32_t st = square_table(kmax, capacity, t); st != 0)
            return st;
        break;
    case 11:
        // Mode 11 prints this line whatever the debug level, then is refused like modes 12 and 22.
        rt::ListLine(rt::standard_output_unit) << "ATTENTION APPEL AU FAUX SRDFA5 PARTIE COUPEE ";
        [[fallthrough]];
    case 12:
    case 22:
        eval::debug_text("SRDFA5: Frontiere 2D de face poly. a definir !");
        return 7363;
    default:
        eval::debug_text("SRDFA5: Type d entite non reconnue");
        return 6345;
    }
    // The second option asks for boxes; without it, boxes and box are not touched.
    return write_table(t, options[1] == 1, tol, out);
}

// ---- Clipping ----

struct Tolerances {
    double ddspanul = 0.0, ddparnul = 0.0, acspacrb = 0.0, drracpar = 0.0;
};

// The interval and orientation defaults stay in force for the kinds of record whose limits or
// orientation read_constituent does not read.
struct Constituent {
    int32_t label = 0;
    int32_t count = 0;
    std::array<double, 2 * largest_count> coef{};
    Pair interval{0.0, 1.0};
    int32_t orientation = 1;
};

// The support: a patch's domain, or a face's boundary table; and its patch equation.
struct Support {
    // A patch uses domain and leaves the table empty; a face uses the table and leaves domain at
    // zero. Both fill the patch equation, which speed needs to turn spatial tolerances into
    // parameter ones.
    bool face = false;
    std::array<double, 4> domain{}; // umin, umax, vmin, vmax
    int32_t capacity = 0;
    int32_t segments = 0;
    std::vector<double> coef, interv, boxes;
    std::vector<int32_t> rows;
    std::array<double, 4> box{};
    int32_t nu = 0, nv = 0;
    std::vector<double> patch;
};

// Places are filled for a composite only: one more value than constituents, constituent k lying
// between places k and k + 1.
struct Curve {
    int32_t label = 0;
    bool composite = false;
    std::vector<int32_t> constituents;
    std::vector<double> places; // IDEN_LPRM of a composite
};

int32_t read_curve(int32_t label, Curve& c) {
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    c.label = label;
    // A single curve is its own and only constituent, so clip_all can run one loop for every kind.
    if (tag.is("CRB") || tag.is("CBL")) {
        c.constituents = {label};
        return 0;
    }
    if (!tag.is("LCB") && !tag.is("SCR"))
        return 1;
    if (read_list(label, c.constituents) != 0 || c.constituents.empty())
        return 1;
    if (!tag.is("SCR"))
        return 0;
    c.composite = true;
    return read_parameter_list(label, c.places) == 0 && c.places.size() == c.constituents.size() + 1
               ? 0
               : 1;
}

int32_t read_patch_equation(int32_t label, Support& s) {
    std::vector<double> area(3 * largest_count * largest_count);
    int32_t d = 0;
    if (eval::read_patch_block(label, area, d, s.nu, s.nv) != eval::BlockRead::ok || d != 3)
        return 1;
    // Sized for the largest patch before the read, then cut to the 3 nu nv reals in use. Speed
    // passes nu as the stride too, so the block has to be packed.
    area.resize(static_cast<std::size_t>(3 * s.nu * s.nv));
    s.patch = std::move(area);
    return 0;
}

int32_t read_support(int32_t label, double ddspanul, Support& s) {
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    if (tag.is("ECA")) {
        s.domain = {0.0, 1.0, 0.0, 1.0};
        return read_patch_equation(label, s);
    }
    if (tag.is("CAR")) {
        if (pile::read_real(label, "DEB_PARAU", &s.domain[0]) != 0 ||
            pile::read_real(label, "FIN_PARAU", &s.domain[1]) != 0 ||
            pile::read_real(label, "DEB_PARAV", &s.domain[2]) != 0 ||
            pile::read_real(label, "FIN_PARAV", &s.domain[3]) != 0)
            return 1;
        return read_patch_equation(label, s);
    }
    if (!tag.is("FAC"))
        return 1;
    constexpr int32_t local_face_kind = 20;
    int32_t local = 0;
    // A local face is used directly; any other face record leads to one through IDEN_ASSO. A zero
    // there falls back to the label itself.
    if (pile::record_kind(label) == local_face_kind)
        local = label;
    else if (pile::read_int(label, "IDEN_ASSO", &local) != 0)
        return 1;
    if (local == 0)
        local = label;
    LocalFace lf;
    if (!read_local_face(local, lf))
        return 1;
    int32_t elements = 0;
    for (const auto& frontier : lf.frontiers)
        elements += frontier[1];
    s.face = true;
    // A frontier of n elements has n gaps, counting the closing one, and each gap takes one
    // connection at most, so twice the elements is enough. Frontiers of 4 and 3 elements give 14.
    s.capacity = 2 * elements;
    const auto c = static_cast<std::size_t>(s.capacity);
    s.coef.assign(2 * largest_count * c, 0.0);
    s.rows.assign(4 * c, 0);
    s.interv.assign(2 * c, 0.0);
    s.boxes.assign(6 * c, 0.0);
    // Mode 21 with connections and boxes both on; the clipping calls take the boxes along with the
    // segments.
    const int32_t entity[2] = {local, 21}, kmax = largest_count, options[4] = {1, 1, 0, 0};
    const double tol[4] = {ddspanul, 0.0, 0.0, 0.0};
    int32_t st = 0;
    srdfa5(entity, tol, &kmax, &s.capacity, options, s.coef.data(), s.rows.data(), s.interv.data(),
           s.boxes.data(), s.box.data(), &s.segments, &st);
    if (st != 0)
        return 1;
    return read_patch_equation(lf.equation, s);
}

// The constituent's 2D curve, interval and orientation.
int32_t read_constituent(int32_t label, Constituent& k) {
    k.label = label;
    int32_t dim = 0, source = label;
    if (pile::read_int(label, "DIM_ESPAC", &dim) != 0)
        return 1;
    // A 3D curve is clipped through the equation of its 2D image, a 2D curve through its own
    // block. The limits and orientation read below come from the constituent's own label in both
    // cases.
    if (dim == 3) {
        int32_t image = 0;
        if (pile::read_int(label, "IDEN_IMA1", &image) != 0 ||
            pile::read_int(image, "IDEN_EQUA", &source) != 0)
            return 1;
    } else if (dim != 2) {
        return 1;
    }
    int32_t d = 0;
    if (eval::read_curve_block(source, k.coef, d, k.count) != eval::BlockRead::ok || d != 2 ||
        k.count < 1)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    if (tag.is("CRB") || tag.is("CBL")) {
        if (pile::read_limits(label, &k.interval[0], &k.interval[1]) != 0)
            return 1;
        if (tag.is("CRB") && pile::read_int(label, "COD_ORIEN", &k.orientation) != 0)
            return 1;
    }
    return 0;
}

// The 3D speed of the support along the unit 2D tangent at the point p.
double speed(const Support& s, const Pair& p, const Pair& e, double floor) {
    const int32_t three = 3;
    std::array<double, 3> su{}, sv{}, w{};
    // The chain rule: the partial derivatives in u and v, weighted by the tangent e. With su = (2,
    // 0, 0), sv = (0, 3, 0) and e = (0, 1) the speed is 3.
    mdrpu1(&three, &s.nu, &s.nu, &s.nv, s.patch.data(), &p[0], &p[1], su.data());
    mdrpv1(&three, &s.nu, &s.nu, &s.nv, s.patch.data(), &p[0], &p[1], sv.data());
    for (std::size_t i = 0; i < 3; ++i)
        w[i] = su[i] * e[0] + sv[i] * e[1];
    // The floor keeps the caller's division finite where the surface derivative vanishes.
    return std::max(zsnorm(&three, w.data()), floor);
}

// The parameter tolerance w of the constituent and its box (umin, umax, vmin, vmax).
int32_t tolerance_and_box(const Support& s, const Constituent& k, const Tolerances& t, double* w,
                          std::array<double, 4>& box) {
    const double point_w = std::min(t.ddspanul * t.acspacrb, t.drracpar);
    // A constant curve has no tangent to measure along, so it takes the fixed tolerance and a box
    // shrunk to its point.
    if (k.count < 2) {
        *w = point_w;
        box = {k.coef[0], k.coef[0], k.coef[1], k.coef[1]};
        return 0;
    }
    *w = 0.0;
    // Dividing the spatial tolerance by the speed gives a parameter tolerance at each end. When
    // both ends have a usable tangent the larger one is kept: with 0.01 and speeds 5 and 2, the
    // values 0.002 and 0.005 give w = 0.005.
    for (const double at : k.interval) {
        const int32_t first = 1, two = 2;
        std::array<double, 4> pd{};
        int32_t st = 0;
        mdrvcb(&first, &two, &k.count, k.coef.data(), &at, pd.data(), &st);
        if (st != 0)
            return 1;
        // The first two values of pd are the point, the last two its derivative. The length is
        // tested before dividing, since a near-zero derivative has no direction.
        const double length = std::hypot(pd[2], pd[3]);
        if (length >= t.ddspanul) {
            const Pair e{pd[2] / length, pd[3] / length};
            *w = std::max(*w, t.acspacrb / speed(s, {pd[0], pd[1]}, e, t.ddspanul));
        } else {
            *w = point_w;
        }
    }
    const int32_t two = 2;
    // A tenth of w, so that the box's own error stays small beside the widening it is compared
    // with.
    const double accuracy = *w / 10.0;
    int32_t st = 0;
    mbtcb1(&two, &k.count, k.coef.data(), &two, k.interval.data(), &accuracy, box.data(), &st);
    return st == 0 ? 0 : 1;
}

// A parameter range of a constituent and its verdict, where -1 means outside the support.
struct Piece {
    double start, end, value;
};

// Outcome of one constituent: its pieces, and whether it gets a record.
struct Verdict {
    std::vector<Piece> pieces;
    bool record = false;
};

// Each constituent meets the domain widened by its own w only, so that the verdicts do not
// depend on the order of the constituents.
int32_t patch_pieces(const Support& s, const Constituent& k, double w,
                     const std::array<double, 4>& box, int32_t* code, Verdict& v) {
    // The whole box is judged, not parts of the curve. With domain [0, 1] and w = 0.005, a box
    // reaching 1.004 is inside and one reaching 1.006 puts the entire constituent outside.
    const bool outside = box[0] < s.domain[0] - w || box[1] > s.domain[1] + w ||
                         box[2] < s.domain[2] - w || box[3] > s.domain[3] + w;
    if (outside)
        *code = -1;
    v.pieces = {{k.interval[0], k.interval[1], outside ? -1.0 : 1.0}};
    // The code is shared by the whole call and stays at -1 once set, so a constituent that follows
    // an outside one is recorded even when its own piece has value 1.
    v.record = *code == -1;
    return 0;
}

// A constant curve is located as one point, its first coefficient pair, and the resulting position
// becomes the value of a single piece over the full interval.
int32_t face_point(const Support& s, const Constituent& k, double w, int32_t* code, Verdict& v) {
    const int32_t kmax = largest_count, d = 2, one = 1;
    int32_t position = 0, st = 0;
    siepf1(&kmax, &s.segments, s.coef.data(), s.interv.data(), s.rows.data(), s.boxes.data(), &d,
           &one, k.coef.data(), &w, &position, &st);
    if (st != 0)
        return 1;
    if (position == -1)
        *code = -1;
    v.pieces = {{k.interval[0], k.interval[1], static_cast<double>(position)}};
    v.record = *code == -1;
    return 0;
}

int32_t face_curve(const Support& s, const Constituent& k, double w,
                   const std::array<double, 4>& box, const Tolerances& t, int32_t* code,
                   Verdict& v) {
    const int32_t kmax = largest_count, dim = 2;
    // The box as a corner and two edge vectors: {0.2, 0.6, 0.1, 0.4} becomes corner (0.2, 0.1),
    // edges (0.4, 0) and (0, 0.3).
    const double cbox[6] = {box[0], box[2], box[1] - box[0], 0.0, 0.0, box[3] - box[2]};
    std::vector<double> res(3 * static_cast<std::size_t>(std::max(s.capacity, 2)));
    const int32_t maxsol = std::max(s.capacity, 2);
    int32_t nres = 0, st = 0;
    miecf1(&kmax, &s.segments, s.coef.data(), s.rows.data(), s.interv.data(), s.boxes.data(),
           s.box.data(), &w, &dim, &k.count, k.coef.data(), k.interval.data(), cbox, &maxsol,
           res.data(), &nres, &st);
    // Sets the code but leaves the verdict without pieces and without a record, so nothing is
    // written on this constituent.
    if (st == 2) {
        *code = -1;
        return 0;
    }
    if (st != 0)
        return 1;
    std::vector<Piece> pieces;
    for (int32_t i = 0; i < nres; ++i)
        pieces.push_back({res[3 * i], res[3 * i + 1], res[3 * i + 2]});
    // A single piece has no neighbour to merge with, so it is kept whatever its length.
    if (pieces.size() == 1) {
        if (pieces[0].value == -1.0)
            *code = -1;
        v.pieces = pieces;
        v.record = *code == -1;
        return 0;
    }
    const double t0 = k.interval[0], t1 = k.interval[1];
    // A first piece no longer than the null parameter length is dropped and its neighbour
    // stretched over it. With a limit of 0.001, [0, 0.0004] and [0.0004, 1] become [0, 1] with the
    // second one's value.
    if (pieces.size() > 1 && pieces.front().start <= t0 && pieces.front().end - t0 <= t.ddparnul) {
        pieces.erase(pieces.begin());
        pieces.front().start = t0;
    }
    // The same at the far end. The size is tested again because the step above may have left one
    // piece, which must survive.
    if (pieces.size() > 1 && t1 - pieces.back().start <= t.ddparnul && pieces.back().end >= t1) {
        pieces.pop_back();
        pieces.back().end = t1;
    }
    // Reached only when the intersection returned no piece, as both merges above leave at least
    // one.
    if (pieces.empty()) {
        eval::debug_text("SLCSOR : Domaine (DBFIN) de courbe presque nul");
        return 3;
    }
    v.record = *code == -1;
    // An outside piece sets the code only if it is longer than the null parameter length. A
    // shorter one inside the curve stays in the list without changing the outcome.
    for (const Piece& p : pieces)
        if (p.value == -1.0 && p.end - p.start > t.ddparnul) {
            *code = -1;
            v.record = true;
        }
    v.pieces = std::move(pieces);
    return 0;
}

// A parameter of constituent k placed on the composite.
int32_t place(const Curve& c, std::size_t k, const Constituent& piece, double t, double* out) {
    const double a = c.places[k], b = c.places[k + 1];
    const double t0 = piece.interval[0], t1 = piece.interval[1];
    const bool reversed = piece.orientation == -1;
    // The ends are matched exactly and return the stored places unrounded, so neighbouring
    // constituents share the same value. On [0, 1] with places 2 and 3, orientation -1 sends 0 to
    // 3 and 1 to 2.
    if (t == t0) {
        *out = reversed ? b : a;
        return 0;
    }
    if (t == t1) {
        *out = reversed ? a : b;
        return 0;
    }
    int32_t st = 0;
    stulug(piece.interval.data(), &c.places[k], &piece.orientation, &t, out, &st);
    return st == 0 ? 0 : 1;
}

int32_t write_record(const Curve& c, std::size_t k, const Constituent& piece,
                     const std::vector<Piece>& pieces) {
    int32_t init = 0;
    if (pile::read_int(piece.label, "IDEN_INIT", &init) != 0)
        return 1;
    // Existing data is not overwritten: a non-zero IDEN_INIT stops the whole call with status 2.
    // This constituent is not yet in the collection, so the undo in clip leaves its data in place.
    if (init != 0) {
        eval::debug_text("SLCSOR : IDEN_INIT contient deja une donnee");
        return 2;
    }
    const auto n = static_cast<int32_t>(pieces.size());
    std::vector<double> starts, ends, values;
    for (const Piece& p : pieces) {
        double a = p.start, b = p.end;
        if (c.composite)
            if (place(c, k, piece, p.start, &a) != 0 || place(c, k, piece, p.end, &b) != 0)
                return 1;
        starts.push_back(a);
        ends.push_back(b);
        values.push_back(p.value);
    }
    // Starts, ends and values, in that order, become three parallel lists held by a fourth.
    // IDEN_INIT is written last, so a failure on any list leaves the constituent's field at zero.
    std::array<int32_t, 3> lists{};
    int32_t st = 0, lst = 0;
    vwrlpr(&n, starts.data(), &lists[0], &st);
    if (st == 0)
        vwrlpr(&n, ends.data(), &lists[1], &st);
    if (st == 0)
        vwrlpr(&n, values.data(), &lists[2], &st);
    const int32_t three = 3;
    if (st == 0)
        vwrlst(&three, lists.data(), &lst, &st);
    if (st != 0 || pile::write_int(piece.label, "IDEN_INIT", lst) != 0)
        return 1;
    return 0;
}

int32_t clip_all(int32_t curve, int32_t support, int32_t* code, int32_t* result,
                 std::vector<int32_t>& collection) {
    Tolerances t;
    if (tol::read_real("DDSPANUL", &t.ddspanul) != 0 ||
        tol::read_real("DDPARNUL", &t.ddparnul) != 0 ||
        tol::read_real("ACSPACRB", &t.acspacrb) != 0 ||
        tol::read_real("DRRACPAR", &t.drracpar) != 0)
        return 1;
    Curve c;
    if (read_curve(curve, c) != 0)
        return 1;
    Support s;
    if (read_support(support, t.ddspanul, s) != 0)
        return 1;
    // Reserved up front so that adding a label after its record is written needs no memory;
    // otherwise a failed request there could leave a record that the undo does not know of.
    collection.reserve(c.constituents.size());
    for (std::size_t k = 0; k < c.constituents.size(); ++k) {
        Constituent piece;
        if (read_constituent(c.constituents[k], piece) != 0)
            return 1;
        double w = 0.0;
        std::array<double, 4> box{};
        if (tolerance_and_box(s, piece, t, &w, box) != 0)
            return 1;
        Verdict v;
        int32_t st = 0;
        if (!s.face)
            st = patch_pieces(s, piece, w, box, code, v);
        else if (piece.count < 2)
            st = face_point(s, piece, w, code, v);
        else
            st = face_curve(s, piece, w, box, t, code, v);
        if (st != 0)
            return st;
        if (!v.record)
            continue;
        if (const int32_t rst = write_record(c, k, piece, v.pieces); rst != 0)
            return rst;
        collection.push_back(piece.label);
    }
    // The result stays 0 when nothing was recorded, even though the code may be -1 through a face
    // constituent that got no record.
    if (collection.empty())
        return 0;
    const auto n = static_cast<int32_t>(collection.size());
    int32_t st = 0;
    vwrlst(&n, collection.data(), result, &st);
    return st == 0 ? 0 : 1;
}

int32_t clip(int32_t curve, int32_t support, int32_t* code, int32_t* result) {
    *code = 0;
    *result = 0;
    // Held here rather than in clip_all, so the labels already recorded are still known after a
    // failure.
    std::vector<int32_t> collection;
    const int32_t st = clip_all(curve, support, code, result, collection);
    if (st != 0) {
        // Only constituents recorded by this call are reset, and zero is the value they were
        // checked to hold before. The code is not reset and keeps what was found up to the
        // failure.
        for (const int32_t k : collection)
            pile::write_int(k, "IDEN_INIT", 0);
        *result = 0;
    }
    return st;
}
} // namespace
} // namespace qrk::topology

extern "C" {

// The entity is a label followed by the mode, and only the first tolerance is used. Modes 30 and
// 40 build the unit square without reading the label.
void srdfa5(const int32_t* entity, const double* tol, const int32_t* kmax, const int32_t* capacity,
            const int32_t* options, double* coef, int32_t* rows, double* interv, double* boxes,
            double* box, int32_t* count, int32_t* status) {
    using namespace qrk::topology;
    qrk::db::run_reported("SRDFA5", status, 5, [&] {
        return boundary_table(entity[0], entity[1], tol[0], *kmax, *capacity, options,
                              {*kmax, coef, rows, interv, boxes, box, count});
    });
}

// Status 1 covers failed reads, writes and computations, 2 a constituent whose IDEN_INIT is
// already filled, and 3 a curve for which the face intersection gave no piece.
void slcsor(const int32_t* curve, const int32_t* support, int32_t* code, int32_t* result,
            int32_t* status) {
    qrk::db::run_traced("SLCSOR", status, 1,
                        [&] { return qrk::topology::clip(*curve, *support, code, result); });
}
}
