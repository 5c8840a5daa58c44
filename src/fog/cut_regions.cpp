// Cell regions of the FOG cut: the perimeter walk, the end points and positions, the regions.
#include "fog/cut_regions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "fog/cut_traces.h"
#include "pile/context_read.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/frontier.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::fog {
namespace {

// The arrays have fixed strides: six integers per curve in rec and 42 doubles in coef (21
// coefficients of 2 coordinates), however many coefficients a curve uses.
constexpr int32_t max_coefficients = 21;
constexpr std::ptrdiff_t rec_rows = 6;
constexpr std::ptrdiff_t coef_rows = 2 * max_coefficients;

void trace(const char* text) {
    if (cut_traced())
        rt::ListLine(rt::standard_output_unit) << text;
}
void error_line(const char* text) {
    if (cut_errors_shown())
        rt::ListLine(rt::standard_output_unit) << text;
}

// Parameter bounds of one cell.
struct Rect {
    double umin, umax, vmin, vmax;
};

using Point = std::array<double, 2>;

// Appends one iso piece; false when the region is full.
bool append_iso(int32_t& np, int32_t l, int32_t* piece, double* iso, int32_t side, double start,
                double end, double value) {
    // np counts the pieces already in the region and is also the next free 0-based index, so a
    // full region is refused before anything is written.
    if (np >= l)
        return false;
    // Iso pieces carry negative codes and boundary curves positive numbers, so both can share the
    // list. The bounds go to the iso row of the same index; rows that belong to curve pieces stay
    // unwritten.
    piece[np] = side;
    iso[3 * np] = start;
    iso[3 * np + 1] = end;
    iso[3 * np + 2] = value;
    ++np;
    if (cut_detailed()) {
        static constexpr const char* names[] = {
            "// ... ... ... Iso debut en V", "// ... ... ... Iso final en U",
            "// ... ... ... Iso final en V", "// ... ... ... Iso debut en U"};
        rt::ListLine(rt::standard_output_unit) << names[-side - 1] << value;
    }
    return true;
}

// Adds the iso pieces that lead from p1 to p2 counter-clockwise: down the left side, right along
// the bottom, up the right side, left along the top. The start is first moved onto its nearest
// side, with ties going to left, bottom, right, then top. p2 is not moved, so it must already lie
// on the perimeter.
int32_t walk(const Rect& c, Point p1, const Point& p2, int32_t& np, int32_t l, int32_t* piece,
             double* iso) {
    const double dl = p1[0] - c.umin, db = p1[1] - c.vmin;
    const double dr = c.umax - p1[0], dt = c.vmax - p1[1];
    if (dl <= db && dl <= dr && dl <= dt)
        p1[0] = c.umin;
    else if (db <= dr && db <= dt)
        p1[1] = c.vmin;
    else if (dr <= dt)
        p1[0] = c.umax;
    else
        p1[1] = c.vmax;
    double x = p1[0], y = p1[1];
    const double x2 = p2[0], y2 = p2[1];
    // Five rounds are needed when the target lies just behind the start on the same side. In the
    // unit square, going from (1, 0.6) to (1, 0.2) takes right up to 1, top, left, bottom, then
    // right from 0 to 0.2.
    for (int round = 0; round < 5; ++round) {
        int32_t side = 0;
        double start = 0.0, end = 0.0, value = 0.0;
        bool done = false;
        // A corner belongs to the side that leaves it, so the lower left corner falls through to
        // the bottom test and no piece of zero length is made there.
        if (x - c.umin <= 0.0 && y - c.vmin > 0.0) {
            side = -4, start = y, value = c.umin;
            // The walk ends on this side only if the target is strictly ahead; a target equal to
            // the start therefore sends it right round the cell. The other three sides follow the
            // same rule.
            done = x2 - c.umin <= 0.0 && y2 < y;
            end = done ? y2 : c.vmin;
            x = c.umin, y = end;
        } else if (x - c.umax >= 0.0 && y - c.vmax < 0.0) {
            side = -2, start = y, value = c.umax;
            done = x2 - c.umax >= 0.0 && y2 > y;
            end = done ? y2 : c.vmax;
            x = c.umax, y = end;
        } else if (y - c.vmin <= 0.0 && x - c.umax < 0.0) {
            side = -1, start = x, value = c.vmin;
            done = y2 - c.vmin <= 0.0 && x2 > x;
            end = done ? x2 : c.umax;
            x = end, y = c.vmin;
        } else if (y - c.vmax >= 0.0) {
            side = -3, start = x, value = c.vmax;
            done = y2 - c.vmax >= 0.0 && x2 < x;
            end = done ? x2 : c.umin;
            x = end, y = c.vmax;
        } else {
            break;
        }
        if (!append_iso(np, l, piece, iso, side, start, end, value)) {
            error_line("// ... ... ... MXCOMP depasse");
            return 111;
        }
        if (done)
            return 0;
    }
    error_line("// ... ... ... Erreur dans l\"algorithme");
    return 1;
}

double parametric_tolerance() {
    double eps = 0.0;
    int32_t st = 0;
    scxrdd("DRRACPAR", &eps, &st, 8);
    return eps;
}

// Turns a perimeter point into a number that grows counter-clockwise from the lower left corner,
// and moves the point onto the side chosen. Comparing two such numbers tells which point a walk
// meets first.
double position_of(const Rect& c, Point& p, double reference) {
    const double eps = parametric_tolerance();
    // The offset exceeds the sum of the bounds' magnitudes, so the ranges of the four sides cannot
    // overlap. For the unit square d = 1002, and the side midpoints give 1002.5 (bottom), 2004.5
    // (right), 4007.5 (top) and 5009.5 (left).
    const double d =
        std::fabs(c.umin) + 1000.0 + std::fabs(c.umax) + std::fabs(c.vmin) + std::fabs(c.vmax);
    const double left = std::fabs(p[0] - c.umin), right = std::fabs(c.umax - p[0]);
    const double bottom = std::fabs(p[1] - c.vmin), top = std::fabs(c.vmax - p[1]);
    double s = 0.0;
    // The last condition gives the lower left corner to the bottom side, as in walk; the tests on
    // top and right below do the same for their corners.
    if (left < eps + right && left < eps + bottom && left < eps + top && bottom > eps) {
        p[0] = c.umin;
        s = 5.0 * d - p[1];
    } else if (right < eps + left && right < eps + bottom && right < eps + top && top > eps) {
        p[0] = c.umax;
        s = 2.0 * d + p[1];
    } else if (bottom < eps + right && bottom < eps + left && bottom < eps + top && right > eps) {
        p[1] = c.vmin;
        s = d + p[0];
    } else {
        p[1] = c.vmax;
        s = 4.0 * d - p[0];
    }
    // A point behind the reference is reached only after passing the lower left corner again. In
    // the unit square, 1002.5 seen from 2004.5 becomes 11002.5 and sorts after the top and left
    // sides. A reference of 0 shifts nothing.
    if (s < reference)
        s += 10000.0;
    if (cut_detailed())
        rt::ListLine(rt::standard_output_unit) << "// ... ... ... Valeur =" << s;
    return s;
}

// Evaluates the curve at both bounds of its interval and swaps the results for sense -1, so start
// and end follow the loop's direction. A coefficient count outside 1 to 21 leaves both points at
// the origin.
void end_points(const int32_t* rec, const double* coef, const double* box, Point& start,
                Point& end) {
    const int32_t d = 2;
    Point a{}, b{};
    if (rec[0] >= 1 && rec[0] <= max_coefficients) {
        mpocrb(&d, &rec[0], coef, &d, &box[0], a.data());
        mpocrb(&d, &rec[0], coef, &d, &box[1], b.data());
    }
    start = rec[3] == -1 ? b : a;
    end = rec[3] == -1 ? a : b;
    if (cut_detailed()) {
        rt::ListLine(rt::standard_output_unit) << "// ... ... ... Debut :" << start[0] << start[1];
        rt::ListLine(rt::standard_output_unit) << "// ... ... ... Fin   :" << end[0] << end[1];
    }
}

Point traced_end_points(const int32_t* rec, const double* coef, const double* box, bool want_end) {
    trace("// ... ... Entree dans SHCDUV : extremites 2D");
    Point start{}, end{};
    end_points(rec, coef, box, start, end);
    trace("// ... ... Sortie de SHCDUV");
    return want_end ? end : start;
}

// The point is passed by reference on purpose: callers rely on it being moved onto the cell's
// side.
double traced_position(const Rect& c, Point& p, double reference) {
    trace("// ... ... Entree dans SHCDXX : Evaluation");
    const double s = position_of(c, p, reference);
    trace("// ... ... Sortie dans SHCDXX");
    return s;
}

int32_t traced_walk(const Rect& c, const Point& p1, const Point& p2, int32_t& np, int32_t l,
                    int32_t* piece, double* iso) {
    trace("// ... ... Entree dans SHCDIS : Jointure par Iso");
    const int32_t st = walk(c, p1, p2, np, l, piece, iso);
    trace("// ... ... Sortie de SHCDIS");
    return st;
}

// Cuts are indices into the parameter array, starting at 0, ending at the patch count and strictly
// rising. For 4 patches, 0, 2, 4 gives two cells; 0, 2, 2, 4 is refused because it would hold an
// empty one.
bool increasing_cuts(const int32_t* cuts, int32_t n, int32_t last) {
    if (n < 2 || n > last + 1 || cuts[0] != 0 || cuts[n - 1] != last)
        return false;
    for (int32_t i = 1; i < n; ++i)
        if (cuts[i] <= cuts[i - 1])
            return false;
    return true;
}

// The caller's arguments, held by pointer and not copied. t is the number of boundary curves, l
// the room for pieces in one region and mxfogr the room for regions.
struct CutInput {
    int32_t nu, nv;
    const double* upar;
    const double* vpar;
    int32_t t;
    const int32_t* rec;
    const double* coef;
    const double* box;
    int32_t ncu, ncv;
    const int32_t* cu;
    const int32_t* cv;
    int32_t l, mxfogr;
};

// These checks keep the later indexing within bounds: coefficient counts within the stride, patch
// numbers within the grid, cuts within the parameter arrays. They also guarantee one region slot
// for the builder to open.
bool valid(const CutInput& in) {
    if (in.nu < 1 || in.nv < 1 || in.t < 1 || in.l < 1 || in.mxfogr < 1)
        return false;
    for (int32_t k = 0; k < in.t; ++k) {
        const int32_t* r = in.rec + rec_rows * k;
        if (r[0] < 2 || r[0] > max_coefficients || r[1] < 1 || r[1] > in.nu || r[2] < 1 ||
            r[2] > in.nv || (r[3] != 1 && r[3] != -1))
            return false;
    }
    return increasing_cuts(in.cu, in.ncu, in.nu) && increasing_cuts(in.cv, in.ncv, in.nv);
}

// Whether points lie inside the loop, by the frontier routines on the curves as given.
class InsideTest {
  public:
    // Keeps a reference, so the input must outlive the test.
    explicit InsideTest(const CutInput& in) : in_(in) {}

    // 1 inside, 0 on, -1 outside; 2 when the boxes or the test failed.
    int32_t position(const Point& p) {
        const int32_t kmax = max_coefficients, d = 2, one = 1;
        const double tolp = parametric_tolerance();
        int32_t st = 0;
        // The curve boxes are built on the first query and reused, so a cut in which each cell is
        // crossed by the boundary does not pay for them.
        if (arcbox_.empty()) {
            ordsense_.resize(2 * static_cast<std::size_t>(in_.t));
            for (int32_t k = 0; k < in_.t; ++k) {
                // Two columns one after the other: t coefficient counts, then t senses.
                ordsense_[k] = in_.rec[rec_rows * k];
                ordsense_[in_.t + k] = in_.rec[rec_rows * k + 3];
            }
            arcbox_.resize(6 * static_cast<std::size_t>(in_.t));
            std::array<double, 4> all{};
            mbtcbn(&kmax, &tolp, &in_.t, in_.box, ordsense_.data(), in_.coef, arcbox_.data(),
                   all.data(), &st);
            if (st != 0) {
                // Emptying the array marks the boxes as not built, so a later query would try
                // again rather than use partial data.
                arcbox_.clear();
                return 2;
            }
        }
        int32_t pos = 0;
        siepf1(&kmax, &in_.t, in_.coef, in_.box, ordsense_.data(), arcbox_.data(), &d, &one,
               p.data(), &tolp, &pos, &st);
        return st != 0 ? 2 : pos;
    }

  private:
    const CutInput& in_;
    std::vector<int32_t> ordsense_;
    std::vector<double> arcbox_;
};

// The caller's result arrays. Each region has one entry in cell and np, l entries in piece and 3 *
// l doubles in iso.
struct CutOutput {
    int32_t* cell;
    int32_t* np;
    int32_t* piece;
    double* iso;
};

// Fills the regions one after another. r_ is the region currently open, and np, pieces and isos
// address its slots; close_region stores its cell number and opens the next, so pieces can be
// appended at any time.
class RegionBuilder {
  public:
    RegionBuilder(const CutInput& in, const CutOutput& out) : in_(in), out_(out), inside_(in) {
        out_.np[0] = 0;
        out_.cell[0] = 0;
    }

    int32_t run() {
        const int32_t ncells_u = in_.ncu - 1, ncells_v = in_.ncv - 1;
        for (int32_t i = 0; i < ncells_u; ++i)
            for (int32_t j = 0; j < ncells_v; ++j)
                if (const int32_t st = do_cell(i, j, i * ncells_v + j + 1); st != 0)
                    return st;
        return 0;
    }
    int32_t regions() const { return r_; }

  private:
    int32_t& np() { return out_.np[r_]; }
    int32_t* pieces() { return out_.piece + static_cast<std::ptrdiff_t>(in_.l) * r_; }
    double* isos() { return out_.iso + 3 * static_cast<std::ptrdiff_t>(in_.l) * r_; }

    const int32_t* rec(int32_t k) const { return in_.rec + rec_rows * k; }
    const double* coef(int32_t k) const { return in_.coef + coef_rows * k; }
    const double* box(int32_t k) const { return in_.box + 2 * static_cast<std::ptrdiff_t>(k); }
    Point start_of(int32_t k) const { return traced_end_points(rec(k), coef(k), box(k), false); }
    Point end_of(int32_t k) const { return traced_end_points(rec(k), coef(k), box(k), true); }

    // Patch numbers start at 1, so a cell owns those above its lower cut up to and including its
    // upper one. Cuts 0, 2, 4 put patches 1 and 2 in the first cell, 3 and 4 in the second.
    bool in_cell(int32_t k, int32_t i, int32_t j) const {
        const int32_t pu = rec(k)[1], pv = rec(k)[2];
        return pu > in_.cu[i] && pu <= in_.cu[i + 1] && pv > in_.cv[j] && pv <= in_.cv[j + 1];
    }

    int32_t append_curve(int32_t k) {
        if (np() >= in_.l) {
            error_line("// ... ... ... MXCOMP depasse");
            return 100;
        }
        // The 1-based number keeps curve 0 distinct from the negative side codes. The curve is
        // remembered because do_cell closes its last region from that curve's end.
        pieces()[np()++] = k + 1;
        last_curve_ = k;
        return 0;
    }

    // Both failures of the walk, 111 and 1, reach the caller as 100.
    int32_t walk_to(const Point& from, const Point& to) {
        if (traced_walk(rect_, from, to, np(), in_.l, pieces(), isos()) == 0)
            return 0;
        error_line("// ... Erreur : Erreur dans un programme appele");
        return 100;
    }

    int32_t close_region(int32_t cell) {
        out_.cell[r_] = cell;
        ++r_;
        // The next slot is opened at once, so one must stay spare: with mxfogr = 4 the fourth
        // close returns 110, and at most three regions succeed.
        if (r_ >= in_.mxfogr) {
            error_line("// ... Erreur : MXFOGR trop petit");
            return 110;
        }
        out_.np[r_] = 0;
        out_.cell[r_] = 0;
        return 0;
    }

    // Follows the boundary loop once and gathers the runs of curves that lie in this cell, joining
    // them along its perimeter into one or more closed regions.
    int32_t do_cell(int32_t i, int32_t j, int32_t cell) {
        rect_ = {in_.upar[in_.cu[i]], in_.upar[in_.cu[i + 1]], in_.vpar[in_.cv[j]],
                 in_.vpar[in_.cv[j + 1]]};
        // -1 until the loop has been seen outside the cell or to enter it, 0 once outside with no
        // entry recorded, 1 when first holds the start point of the open region.
        int state = -1;
        Point first{}, exit{};
        const int32_t t = in_.t;
        const bool first_in = in_cell(0, i, j), last_in = in_cell(t - 1, i, j);
        bool reached = false;
        // The loop is closed, so the curve before curve 0 is the last one; a run may continue
        // across the end of the array.
        bool prev_in = last_in;
        for (int32_t k = 0; k < t; ++k) {
            const bool here = k == 0 ? first_in : in_cell(k, i, j);
            reached = reached || here;
            int32_t st = 0;
            if (!here) {
                if (prev_in)
                    exit = end_of(k == 0 ? t - 1 : k - 1);
                // Raises -1 to 0 but keeps 1, so leaving the cell does not forget the recorded
                // start.
                state = std::max(state, 0);
            } else if (prev_in) {
                st = append_curve(k);
            } else {
                Point entry = start_of(k);
                if (state == -1) {
                    traced_position(rect_, entry, 0.0);
                    first = entry;
                    state = 1;
                    st = append_curve(k);
                } else {
                    if (state == 0) {
                        // If the loop began inside the cell, pieces are already present here.
                        // Their region has no recorded start, so this entry becomes it; the two
                        // positions below are then equal and the run is joined on.
                        first = entry;
                        state = 1;
                    }
                    // Positions are measured from the exit, so the smaller one is met first. These
                    // calls also move the three points onto the perimeter, which walk_to needs for
                    // its target, even when the region is still empty and the numbers go unused.
                    const double s_exit = traced_position(rect_, exit, 0.0);
                    const double s_entry = traced_position(rect_, entry, s_exit);
                    const double s_first = traced_position(rect_, first, s_exit);
                    if (np() == 0) {
                        // Nothing precedes this run in the region, so there is no gap to bridge.
                        st = append_curve(k);
                    } else if (s_entry <= s_first) {
                        // The entry comes before the region's start, so the region goes on. In the
                        // unit square, an exit at (1, 0.5) is 2004.5, an entry at (0.5, 1) 4007.5
                        // and a start at (0.5, 0) 11002.5: the walk goes up the right side and
                        // along the top.
                        st = walk_to(exit, entry);
                        if (st == 0)
                            st = append_curve(k);
                    } else {
                        // The start is met first, so the region closes there and the entry begins
                        // another. With the same exit and start, an entry at (0.75, 0) is
                        // 11002.75, beyond 11002.5.
                        st = walk_to(exit, first);
                        if (st == 0)
                            st = close_region(cell);
                        first = entry;
                        if (st == 0)
                            st = append_curve(k);
                    }
                }
            }
            if (st != 0)
                return st;
            prev_in = here;
        }
        if (np() > 0) {
            // When both the first and last curves lie in the cell, the last piece runs straight
            // into curve 0 and no iso piece is needed; this also covers a loop wholly inside the
            // cell.
            if (!(first_in && last_in))
                if (const int32_t st = walk_to(end_of(last_curve_), first); st != 0)
                    return st;
            return close_region(cell);
        }
        if (!reached)
            return interior_cell(cell);
        return 0;
    }

    // No boundary curve belongs to this cell, so it is taken whole or not at all and its centre
    // decides. A centre on or outside the loop gives no region.
    int32_t interior_cell(int32_t cell) {
        const Point centre{0.5 * (rect_.umin + rect_.umax), 0.5 * (rect_.vmin + rect_.vmax)};
        const int32_t pos = inside_.position(centre);
        if (pos == 2) {
            error_line("// ... Erreur : Erreur dans un programme appele");
            return 100;
        }
        if (pos != 1)
            return 0;
        const Rect& c = rect_;
        // The full perimeter, counter-clockwise from the lower left corner; top and left run from
        // the larger bound to the smaller.
        if (!append_iso(np(), in_.l, pieces(), isos(), -1, c.umin, c.umax, c.vmin) ||
            !append_iso(np(), in_.l, pieces(), isos(), -2, c.vmin, c.vmax, c.umax) ||
            !append_iso(np(), in_.l, pieces(), isos(), -3, c.umax, c.umin, c.vmax) ||
            !append_iso(np(), in_.l, pieces(), isos(), -4, c.vmax, c.vmin, c.umin)) {
            error_line("// ... ... ... MXCOMP depasse");
            return 100;
        }
        return close_region(cell);
    }

    const CutInput& in_;
    CutOutput out_;
    InsideTest inside_;
    Rect rect_{};
    int32_t r_ = 0;
    int32_t last_curve_ = 0;
};

int32_t cut_regions(const CutInput& in, const CutOutput& out, int32_t& nout) {
    if (!valid(in)) {
        error_line("// ... Erreur : Argument invalide");
        return 1;
    }
    // A single cell means there is nothing to cut; -1 tells this apart from the positive error
    // codes.
    if ((in.ncu - 1) * (in.ncv - 1) == 1) {
        error_line("// ... Erreur : Aucune decoupe");
        return -1;
    }
    RegionBuilder builder(in, out);
    const int32_t st = builder.run();
    nout = builder.regions();
    return st;
}

} // namespace
} // namespace qrk::fog

extern "C" void shcdfg(const int32_t* nu, const int32_t* nv, const double* upar, const double* vpar,
                       const int32_t* t, const int32_t* rec, const double* coef, const double* box,
                       const int32_t* ncu, const int32_t* ncv, const int32_t* cu, const int32_t* cv,
                       const int32_t* l, const int32_t* mxfogr, int32_t* nout, int32_t* cell,
                       int32_t* np, int32_t* piece, double* iso, int32_t* status) {
    qrk::rt::guard_status("SHCDFG", status, 100, [&] {
        using namespace qrk::fog;
        trace("// ... Entree dans SHCDFG : Calcul Decoupe ");
        const CutInput in{*nu, *nv,  upar, vpar, *t, rec, coef,
                          box, *ncu, *ncv, cu,   cv, *l,  *mxfogr};
        int32_t regions = 0;
        *status = cut_regions(in, {cell, np, piece, iso}, regions);
        // The count is handed over only on success. After a failure the region arrays may be
        // partly filled while nout keeps the caller's value.
        if (*status == 0)
            *nout = regions;
        if (cut_traced())
            qrk::rt::ListLine(qrk::rt::standard_output_unit)
                << "// ... Sortie de SHCDFG" << *status;
    });
}

extern "C" void shcdis(const double* umin, const double* umax, const double* vmin,
                       const double* vmax, const double* p1, const double* p2, int32_t* np,
                       const int32_t* l, int32_t* piece, double* iso, int32_t* status) {
    qrk::rt::guard_status("SHCDIS", status, 1, [&] {
        using namespace qrk::fog;
        // New pieces are added after the *np already present, so a caller can continue a region it
        // has begun; a negative count is refused with 1.
        const Rect c{*umin, *umax, *vmin, *vmax};
        *status = *np < 0 ? 1 : traced_walk(c, {p1[0], p1[1]}, {p2[0], p2[1]}, *np, *l, piece, iso);
    });
}

extern "C" void shcduv(const int32_t* rec, const double* coef, const double* box, double* start,
                       double* end) {
    qrk::rt::guard("SHCDUV", 0, [&] {
        using namespace qrk::fog;
        trace("// ... ... Entree dans SHCDUV : extremites 2D");
        Point a{}, b{};
        end_points(rec, coef, box, a, b);
        std::copy(a.begin(), a.end(), start);
        std::copy(b.begin(), b.end(), end);
        trace("// ... ... Sortie de SHCDUV");
        return 0;
    });
}

extern "C" void shcdxx(const double* umin, const double* umax, const double* vmin,
                       const double* vmax, double* p, const double* reference, double* position) {
    qrk::rt::guard("SHCDXX", 0, [&] {
        using namespace qrk::fog;
        Point q{p[0], p[1]};
        *position = traced_position({*umin, *umax, *vmin, *vmax}, q, *reference);
        // The caller's point is replaced by the one moved onto the perimeter, so it then agrees
        // with the position returned.
        p[0] = q[0];
        p[1] = q[1];
        return 0;
    });
}
