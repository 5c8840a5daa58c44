// Builds small valid fixtures of the analysis routines from the input bytes (smooth or cornered
// composite curves in the plane and in space, arcs and full circles among them, curved patches
// and grids of them, faces on a curved patch with a polygon loop, and their database aggregates
// and NURBS), then calls the frame, curvature, recognition, mass, continuity, measure, shape,
// local-characteristics, merge and NURBS routines on them, breaking now and then one argument of
// a call with a raw real or label. Any crash, overrun or undefined behaviour is a finding, and so
// is a result that is not finite under status 0 (expect_finite). The first byte chooses the
// fixture kind, the second how many of the next bytes build it (see make_geometry_seeds.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <vector>

#include "analysis/aggregate_to_nurbs.h"
#include "analysis/arc_fit.h"
#include "analysis/circle_recognition.h"
#include "analysis/continuity_operators.h"
#include "analysis/curve_frames.h"
#include "analysis/face_integration.h"
#include "analysis/face_mass.h"
#include "analysis/frame_derivatives.h"
#include "analysis/higher_frames.h"
#include "analysis/line_recognition.h"
#include "analysis/local_char_operators.h"
#include "analysis/measure_operator.h"
#include "analysis/merge_operators.h"
#include "analysis/normals_curvatures.h"
#include "analysis/nurbs_to_aggregate.h"
#include "analysis/planarity.h"
#include "analysis/shape_operators.h"
#include "analysis/surface_curvatures.h"
#include "analysis/surface_frames.h"
#include "fuzz_fixtures.h"
#include "fuzz_input.h"
#include "pile/kernel.h"
#include "pile/local_topology.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/nurbs.h"

namespace {

using namespace qrk;
using fuzz::Breaker;
using fuzz::Bytes;
using fuzz::float_list;
using fuzz::keep;
using fuzz::pick;
using fuzz::pile_equation;
using fuzz::tame;
using P3 = std::array<double, 3>;

// The fixture kinds, one seed file each (after geometry_fuzz's).
enum Kind { arcs, circles, waves, patches, curved_faces, kinds };

// A piece of a curve: its coefficients in the power basis over [0, 1], dimension fastest.
using Piece = std::vector<double>;

// What the input built; every list may stay empty.
struct World {
    // The four specific pile lists share pile_all and the three database lists share db_all, so
    // each kept label goes through keep with both its own list and the common one. The common
    // lists are what pick and Breaker are given beside the specific ones.
    std::vector<int32_t> plane_curves, space_curves; // SCR
    std::vector<int32_t> surfaces;                   // CAR and SCA
    std::vector<int32_t> faces;                      // FAC
    std::vector<int32_t> pile_all;
    std::vector<int32_t> db_curves, db_patches, db_nurbs, db_all;
    // The parameter range of each curve of plane_curves and space_curves, in the same order.
    std::vector<std::array<double, 2>> plane_ranges, space_ranges;
};

// The cubic Hermite piece from p0 to p1 with end derivatives m0 and m1.
Piece hermite(const std::vector<double>& p0, const std::vector<double>& m0,
              const std::vector<double>& p1, const std::vector<double>& m1) {
    // The dimension comes from p0 alone, so m0, p1 and m1 must hold at least as many reals. Worked
    // in one dimension with p0 = 0, m0 = 1, p1 = 2, m1 = 1: the coefficients are 0, 1, 3, -2,
    // which sum to 2 at the end and give the slope 1 + 6 - 6 = 1 there.
    const std::size_t d = p0.size();
    Piece c(4 * d);
    for (std::size_t e = 0; e < d; ++e) {
        c[e] = p0[e];
        c[d + e] = m0[e];
        c[2 * d + e] = 3 * (p1[e] - p0[e]) - 2 * m0[e] - m1[e];
        c[3 * d + e] = 2 * (p0[e] - p1[e]) + m0[e] + m1[e];
    }
    return c;
}

// A plane curve as pieces: an arc of n pieces (or a full circle), a wave through points with
// shared tangents, or a polyline with corners.
std::vector<Piece> plane_pieces(Bytes& in, Kind kind) {
    const int32_t n = 1 + in.small(4);
    std::vector<Piece> pieces;
    if (kind == arcs || kind == circles) {
        // The radius runs from 1/8 to 4 and so cannot be zero, which would shrink the arc to a
        // point with zero derivatives.
        const double cx = tame(in) / 2, cy = tame(in) / 2, r = (1 + in.byte() % 32) / 8.0;
        const double a0 = tame(in) / 4, sense = in.byte() % 2 ? 1.0 : -1.0;
        // An open arc sweeps 1/8 to 6 radians, less than the 6.283 of a turn, so only the circles
        // kind closes on its start.
        const double sweep = kind == circles ? 6.283185307179586 : (1 + in.byte() % 48) / 8.0;
        // s is the derivative length of a piece over its own [0, 1], by the chain rule: radius
        // times the angle the piece covers. Its sign carries the sense of travel. A full circle
        // with n = 1 has three pieces of 2.094 radians each, so at r = 2 the length is 4.189.
        const double da = sense * sweep / (n + 2), s = r * da;
        // More pieces than asked, so that a cubic stays within a recognisable deviation.
        for (int32_t k = 0; k < n + 2; ++k) {
            const double a = a0 + k * da, b = a + da;
            pieces.push_back(hermite(
                {cx + r * std::cos(a), cy + r * std::sin(a)}, {-s * std::sin(a), s * std::cos(a)},
                {cx + r * std::cos(b), cy + r * std::sin(b)}, {-s * std::sin(b), s * std::cos(b)}));
        }
        return pieces;
    }
    // Braced lists are evaluated from left to right, so the same bytes give the same points with
    // each compiler. As arguments of an ordinary call these reads would have no fixed order.
    std::vector<double> p{tame(in), tame(in)}, m{tame(in) / 2, tame(in) / 2};
    const bool corners = in.byte() % 2 == 0;
    for (int32_t k = 0; k < n; ++k) {
        const std::vector<double> q{p[0] + tame(in) / 2, p[1] + tame(in) / 2};
        // With corners, both end derivatives equal the chord q - p, which makes the quadratic and
        // cubic coefficients vanish: the piece is a straight segment in cubic form. A zero step
        // gives a single point with zero derivative.
        const std::vector<double> mq = corners ? std::vector<double>{q[0] - p[0], q[1] - p[1]}
                                               : std::vector<double>{tame(in) / 2, tame(in) / 2};
        // The smooth case starts from m, the end derivative of the piece before, so the tangent is
        // shared at the joint. The cornered case starts from its own chord, so the direction may
        // jump there.
        pieces.push_back(corners ? hermite(p, mq, q, mq) : hermite(p, m, q, mq));
        p = q;
        m = mq;
    }
    return pieces;
}

// The plane pieces carried into space: x e1 + y e2 + o, e1 and e2 orthonormal, tilted by the
// bytes; now and then a lift along e1 x e2 that leaves the plane.
std::vector<Piece> space_pieces(Bytes& in, const std::vector<Piece>& plane) {
    // a turns e1 in the xy plane and b tilts e2 out of it. The products of e1 and e2 cancel to
    // zero and both have length 1 for whatever angles, so lengths and radii of the plane curve
    // carry over. With a = b = 0 the frame is the x, y and z axes.
    const double a = tame(in) / 4, b = tame(in) / 4;
    const P3 e1{std::cos(a), std::sin(a), 0.0};
    const P3 e2{-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b)};
    const P3 e3{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                e1[0] * e2[1] - e1[1] * e2[0]};
    const P3 o{tame(in), tame(in), tame(in)};
    // One byte value in four leads to a lift, and only then is another real read, so the bytes
    // after it shift by that read.
    const double lift = in.byte() % 4 == 0 ? tame(in) / 8 : 0.0;
    std::vector<Piece> out;
    for (const Piece& c : plane) {
        Piece s;
        // k counts the power-basis coefficients, two reals each in the plane and three in space.
        // The origin goes into the constant term only, since adding it to higher ones would change
        // the shape. The lift goes into the quadratic term, so the distance from the plane grows
        // as lift times the square of the local parameter.
        for (std::size_t k = 0; 2 * k < c.size(); ++k)
            for (std::size_t e = 0; e < 3; ++e)
                s.push_back((k == 0 ? o[e] : 0.0) + c[2 * k] * e1[e] + c[2 * k + 1] * e2[e] +
                            (k == 2 ? lift * e3[e] : 0.0));
        out.push_back(s);
    }
    return out;
}

// The SCR of the pieces over breaks from a start and steps; its range in range.
int32_t pile_curve(Bytes& in, const std::vector<Piece>& pieces, int32_t d,
                   std::array<double, 2>& range) {
    // breaks starts with one entry and gains one for each part, so it has one more than parts, as
    // the composite needs both ends of each piece.
    std::vector<int32_t> parts;
    std::vector<double> breaks{tame(in)};
    for (const Piece& c : pieces) {
        const int32_t crb = fuzz::pile_constituent(pile_equation(d, c));
        // A piece that fails gives up the whole curve and leaves range untouched, so the caller
        // must test the result before using the range.
        if (crb == 0)
            return 0;
        parts.push_back(crb);
        // Each width lies between 1/4 and 2, so the breaks grow strictly. Widths differ from piece
        // to piece, so end derivatives that agree over [0, 1] need not agree against the common
        // parameter.
        breaks.push_back(breaks.back() + (1 + in.byte() % 8) / 4.0);
    }
    range = {breaks.front(), breaks.back()};
    return fuzz::pile_composite(breaks, parts);
}

// The database aggregate curve of the pieces, now and then one of them reversed.
int32_t db_curve(Bytes& in, const std::vector<Piece>& pieces, int32_t d) {
    // The parameters start at 0 and grow by 1/2 to 2 a piece. With the one to six pieces that
    // plane_pieces can give, the last one lies between 0.5 and 12.
    std::vector<int32_t> parts;
    std::vector<double> params{0.0};
    for (const Piece& c : pieces) {
        parts.push_back(fuzz::db_oriented_curve(d, c));
        params.push_back(params.back() + (1 + in.byte() % 4) / 2.0);
    }
    return fuzz::db_aggregate_curve(parts, params);
}

// The database NURBS curve in Bezier form of the pieces (cubic poles from the power basis).
int32_t db_nurbs(const std::vector<Piece>& pieces, int32_t d) {
    std::vector<int32_t> poles;
    std::vector<double> knots{0, 0, 0, 0};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& c = pieces[k];
        // The last pole of a piece also stands as the first of the next, so later pieces start at
        // j = 1. That makes 3n + 1 poles for n pieces, which must fit the knots below.
        for (int32_t j = k == 0 ? 0 : 1; j < 4; ++j) {
            std::array<double, 3> p{};
            for (int32_t e = 0; e < d; ++e) {
                const double c0 = c[e], c1 = c[d + e], c2 = c[2 * d + e], c3 = c[3 * d + e];
                // Power basis to Bezier poles on [0, 1]: the coefficients 0, 1, 3, -2 become the
                // poles 0, 1/3, 5/3, 2. All four are computed for each j and only the j-th is
                // used.
                const std::array<double, 4> b{c0, c0 + c1 / 3, c0 + 2 * c1 / 3 + c2 / 3,
                                              c0 + c1 + c2 + c3};
                p[static_cast<std::size_t>(e)] = b[static_cast<std::size_t>(j)];
            }
            poles.push_back(wdlcoo(&d, p.data()));
        }
        const double end = static_cast<double>(k + 1);
        // A joint gets its knot three times, which for order 4 makes the curve pass through the
        // shared pole there, and the end gets it four times, as the start does. Two pieces give 4
        // + 3 + 4 = 11 knots, equal to 7 poles plus the order 4; changing one multiplicity breaks
        // this count.
        knots.insert(knots.end(), k + 1 == pieces.size() ? 4 : 3, end);
    }
    const auto n = static_cast<int32_t>(poles.size());
    const int32_t list = wdllis(&n, poles.data()), knot_list = float_list(knots), order = 4,
                  none = 0;
    // The range follows the knots, one unit for each piece, not the breaks of pile_curve or the
    // parameters of db_curve, so the same shape has a different parametrisation in each form.
    const std::array<double, 2> range{0.0, static_cast<double>(pieces.size())};
    return wdlnbc(&list, &none, &knot_list, &order, range.data());
}

// One set of plane pieces feeds all the forms, so the pile, aggregate and NURBS entities of an
// input describe the same shape. The space pieces are made after the first pile curve, because
// both read from the same bytes in turn.
void build_curves(Bytes& in, World& w, Kind kind) {
    const std::vector<Piece> plane = plane_pieces(in, kind);
    std::array<double, 2> range{};
    const int32_t scr2 = pile_curve(in, plane, 2, range);
    if (scr2 != 0) {
        keep(w.plane_curves, w.pile_all, scr2);
        // The range is added only beside a curve that was built, because curve_at uses one index
        // for both lists. A range without its curve would shift those after it.
        w.plane_ranges.push_back(range);
    }
    const std::vector<Piece> space = space_pieces(in, plane);
    // range is used again without a reset; that works because it is pushed only when this curve
    // succeeded, and success means it was written anew.
    const int32_t scr3 = pile_curve(in, space, 3, range);
    if (scr3 != 0) {
        keep(w.space_curves, w.pile_all, scr3);
        w.space_ranges.push_back(range);
    }
    keep(w.db_curves, w.db_all, db_curve(in, plane, 2));
    keep(w.db_curves, w.db_all, db_curve(in, space, 3));
    keep(w.db_nurbs, w.db_all, db_nurbs(space, 3));
}

// The surface (x, y, a x^2 + b x y + c y^2) over the cell [i, i + 1] x [j, j + 1] as a
// biquadratic patch over its unit square, coefficients (p, q) at p + 3 q, dimension fastest.
std::vector<double> cell(double a, double b, double c, int32_t i, int32_t j) {
    // 27 reals are 3 x 3 coefficients in dimension 3. The terms not set below, those with p + q
    // above 2, stay zero because the quadric has total degree 2.
    std::vector<double> k(27, 0.0);
    // The coefficients come from putting x = i + p and y = j + q into the quadric. For a = 1, b =
    // c = 0 and i = 1 the height is 1 + 2p + p^2, which runs from 1 to 4 as x^2 does from x = 1 to
    // 2. All cells thus lie on one surface and neighbours join smoothly.
    const auto set = [&](int32_t p, int32_t q, P3 v) {
        std::copy(v.begin(), v.end(), k.begin() + 3 * (p + 3 * q));
    };
    set(0, 0, {double(i), double(j), a * i * i + b * i * j + c * j * j});
    set(1, 0, {1, 0, 2 * a * i + b * j});
    set(0, 1, {0, 1, b * i + 2 * c * j});
    set(2, 0, {0, 0, a});
    set(1, 1, {0, 0, b});
    set(0, 2, {0, 0, c});
    return k;
}

// The ECA of a patch's coefficients; 0 on failure.
int32_t patch_equation(const std::vector<double>& k) {
    // The dimension and both coefficient counts are 3, so k must hold the 27 reals that cell lays
    // out.
    const int32_t three = 3;
    int32_t eca = 0, st = 0;
    vwreca(&three, &three, &three, k.data(), &eca, &st);
    return st == 0 ? eca : 0;
}

// A grid of nu x nv cells of the quadric, as an SCA of CARs and a database aggregate patch; one
// CAR over limits that are not the unit square.
void build_patches(Bytes& in, World& w) {
    const double a = tame(in) / 16, b = tame(in) / 16, c = tame(in) / 16;
    const int32_t nu = 1 + in.small(3), nv = 1 + in.small(3);
    std::vector<int32_t> cars, opas;
    // i runs fastest, so cell (i, j) stands at i + nu * j in both cars and opas, and the two grids
    // are handed the same order.
    for (int32_t j = 0; j < nv; ++j)
        for (int32_t i = 0; i < nu; ++i) {
            const std::vector<double> k = cell(a, b, c, i, j);
            const int32_t car = fuzz::pile_patch(patch_equation(k), 0.0, 1.0);
            // A failure here leaves before anything is kept, so surfaces and db_patches stay empty
            // together and no partial grid is used. surface_call then falls back on its other
            // pools.
            if (car == 0)
                return;
            cars.push_back(car);
            opas.push_back(fuzz::db_oriented_patch(3, 3, k));
        }
    // cars has at least one entry, as nu and nv are 1 or more. The first cell is kept as a surface
    // of its own beside the grid that contains it.
    keep(w.surfaces, w.pile_all, cars.front());
    keep(w.surfaces, w.pile_all, fuzz::pile_grid(nu, nv, cars));
    const double u0 = tame(in) / 32, u1 = 1 + tame(in) / 32;
    keep(w.surfaces, w.pile_all, fuzz::pile_patch(patch_equation(cell(a, b, c, 0, 0)), u0, u1));
    keep(w.db_patches, w.db_all, fuzz::db_grid(nu, nv, opas));
}

// A face on one cell of the quadric bounded by a polygon of three to five corners around a
// centre (possibly leaving the unit square), each side a 2D segment and the exact quadratic
// image of it in space.
void build_face(Bytes& in, World& w) {
    const double a = tame(in) / 16, b = tame(in) / 16, c = tame(in) / 16;
    const int32_t eca = patch_equation(cell(a, b, c, 0, 0));
    const int32_t n = 3 + in.small(3);
    const double cu = 0.5 + tame(in) / 32, cv = 0.5 + tame(in) / 32;
    std::vector<std::array<double, 2>> corners;
    for (int32_t k = 0; k < n; ++k) {
        // The radii lie between 1/32 and 1/2 and the angles step evenly by at most 120 degrees, so
        // the corners go once round the centre counterclockwise and the sides do not cross,
        // however unequal the radii are.
        const double r = (1 + in.byte() % 16) / 32.0, t = 6.283185307179586 * k / n;
        corners.push_back({cu + r * std::cos(t), cv + r * std::sin(t)});
    }
    // The same quadric as cell for i = j = 0, where x and y are the patch parameters themselves. A
    // parameter point (u, v) therefore lies at (u, v, height(u, v)) in space.
    const auto height = [&](double x, double y) { return a * x * x + b * x * y + c * y * y; };
    // The test is for exact zeros: a tiny coefficient already counts as curved. It decides both
    // the code of the sides and the skew of the face, which must agree.
    const bool flat = a == 0 && b == 0 && c == 0;
    std::vector<int32_t> elements;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const auto p = corners[k], q = corners[(k + 1) % corners.size()];
        const double du = q[0] - p[0], dv = q[1] - p[1];
        // Height along the side as h + slope s + bend s^2, found by putting p + s (du, dv) into
        // the quadric. For a = 1, b = c = 0, p = (0.5, 0) and du = 0.25: 0.25 + 0.25 + 0.0625 =
        // 0.5625, which is 0.75 squared. Both curves of a side thus run over the same s and match
        // at each point, not just at the corners.
        const double slope = 2 * a * p[0] * du + b * (p[0] * dv + p[1] * du) + 2 * c * p[1] * dv;
        const double bend = a * du * du + b * du * dv + c * dv * dv;
        const int32_t space =
            pile_equation(3, {p[0], p[1], height(p[0], p[1]), du, dv, slope, 0, 0, bend});
        const int32_t plane = pile_equation(2, {p[0], p[1], du, dv});
        const int32_t code = flat ? 11 : 21;
        const double lo = 0.0, hi = 1.0;
        int32_t are = 0;
        vlware(&code, &space, &lo, &hi, &are);
        // Three entries a side, so elements holds 3n entries for the n given to vlwdom. The order
        // of the sides is that of the corners, each starting where the one before ended.
        elements.insert(elements.end(), {1, are, plane});
    }
    int32_t frn = 0, lf = 0, fac = 0, st = 0;
    vlwdom(&n, elements.data(), &frn);
    const int32_t skew = flat ? 1 : 2, orientation = in.byte() % 4 == 0 ? -1 : 1, one = 1;
    vlwfac(&skew, &orientation, &eca, &one, &frn, &lf);
    // The labels made on the way are passed on without a test; only the status of this last step
    // decides whether the face is kept.
    vwrfac(&lf, &fac, &st);
    if (st == 0)
        keep(w.faces, w.pile_all, fac);
}

// A result under status 0 is finite: a NaN or an infinity reported as success is a finding.
void expect_finite(const char* family, int32_t st,
                   std::initializer_list<std::span<const double>> outputs) {
    // A failed call may leave anything in its outputs, so they are looked at only under status 0.
    // Callers hand over all their outputs, whichever routine ran, and start them at zero, so those
    // that were not written pass.
    if (st != 0)
        return;
    for (const auto& output : outputs)
        for (const double x : output)
            if (!std::isfinite(x)) {
                std::fprintf(stderr, "%s: a non-finite result under status 0\n", family);
                // The abort is what makes the fuzzer record the input as a failure; a message
                // alone would go unnoticed.
                std::abort();
            }
}

// A curve and a parameter in its range (now and then beyond it).
struct Where {
    int32_t curve = 0;
    double t = 0.0;
    int32_t dim = 3;
};

Where curve_at(Bytes& in, const World& w) {
    // The byte is read only when both pools have curves; then one value in four takes the plane
    // curve. With one pool filled, that one is used.
    const bool plane = w.space_curves.empty() || (!w.plane_curves.empty() && in.byte() % 4 == 0);
    const auto& pool = plane ? w.plane_curves : w.space_curves;
    const auto& ranges = plane ? w.plane_ranges : w.space_ranges;
    Where at;
    at.dim = plane ? 2 : 3;
    if (pool.empty()) {
        // With both pools empty plane is true, so the dimension is 2 and t stays 0, whatever pick
        // returns.
        at.curve = pick(in, pool, w.pile_all);
        return at;
    }
    const std::size_t k = in.byte() % pool.size();
    at.curve = pool[k];
    // s runs from -1/16 to 17/16 in steps of 1/16, so it hits both ends exactly (1 and 17) and
    // passes each of them once (0 and 18). On a range from 2 to 4 the value 18 gives t = 4.125.
    const double s = (in.byte() % 19 - 1) / 16.0;
    at.t = ranges[k][0] + s * (ranges[k][1] - ranges[k][0]);
    return at;
}

void frame_call(Bytes& in, const World& w) {
    // The 4 is the highest argument number used with b below; the other call functions pass theirs
    // in the same way.
    Breaker b(in, w.pile_all, w.db_all, 4);
    Where at = curve_at(in, w);
    const int32_t curve = b.label(1, at.curve);
    const double t = b.real(2, at.t), tol = b.real(3, 1e-9);
    const std::array<double, 3> direction{b.real(4, tame(in)), tame(in), tame(in)};
    std::array<double, 3> point{}, tangent{}, derivative{};
    std::array<double, 9> frame{}, dframe{};
    std::array<double, 2> third{}, bounds{1e-3, 1e3};
    std::array<int32_t, 3> flags{};
    double curvature = 0.0, metric = 0.0;
    int32_t order = 0, st = 0;
    // The options are read before the routine is chosen, whether it uses them or not, so the bytes
    // keep their meaning when another routine is selected. Moving or adding a read gives the later
    // bytes, and so the stored seeds, another meaning.
    const int32_t unit = in.small(2), normalise = in.small(2), option = in.small(3) - 1;
    // The masks have one, two or three low bits set, with no gap between them.
    const int32_t mask = std::array<int32_t, 3>{1, 3, 7}[in.byte() % 3], degree = in.small(3);
    switch (in.small(12)) {
    case 0:
        sstgte(&curve, &t, &tol, tangent.data(), &st);
        break;
    case 1:
        sstgtn(&curve, &t, &tol, &unit, tangent.data(), &st);
        break;
    case 2:
        sstrft(&curve, &t, &tol, point.data(), frame.data(), &st);
        break;
    case 3:
        sstrdr(&curve, &t, direction.data(), &tol, point.data(), frame.data(), &st);
        break;
    case 4:
        sstgtd(&curve, &t, &tol, tangent.data(), derivative.data(), &st);
        break;
    case 5:
        sstdft(&curve, &t, &tol, &option, point.data(), frame.data(), dframe.data(), &st);
        break;
    case 6:
        sstddr(&curve, &t, direction.data(), &tol, point.data(), frame.data(), dframe.data(), &st);
        break;
    case 7:
        strdir(&curve, &t, direction.data(), &tol, &normalise, &degree, point.data(), frame.data(),
               &st);
        break;
    case 8:
        strfrt(&curve, &t, &tol, &normalise, direction.data(), point.data(), frame.data(), &st);
        break;
    case 9:
        sprscr(&curve, &t, &tol, &mask, &order, tangent.data(), point.data(), derivative.data(),
               &curvature, third.data(), flags.data(), &st);
        break;
    case 10:
        // Number 4 serves again here for the lower bound: smtscr does not take the direction that
        // had it above.
        bounds[0] = b.real(4, bounds[0]);
        smtscr(&curve, &t, &tol, bounds.data(), &metric, &st);
        break;
    default:
        sstrca(&curve, &t, &tol, point.data(), frame.data(), &st);
        break;
    }
    // Scalars are passed as spans of one real. bounds and direction are left out, being inputs
    // that Breaker may have made non-finite.
    expect_finite(
        "frames", st,
        {point, tangent, derivative, frame, dframe, third, {&curvature, 1}, {&metric, 1}});
}

void surface_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 6);
    // Faces stand in when there are no surfaces, as in the curved_faces fixture. In the curve
    // fixtures both lists are empty and only pile_all has labels to offer.
    const int32_t surface =
        b.label(1, pick(in, w.surfaces.empty() ? w.faces : w.surfaces, w.pile_all));
    // The parameters run from -0.25 to 2.75 in steps of 1/12. The values 3, 15 and 27 land exactly
    // on 0, 1 and 2, the borders of unit cells, and lower ones lie outside.
    const double u = b.real(2, (in.byte() % 37) / 12.0 - 0.25),
                 v = b.real(3, (in.byte() % 37) / 12.0 - 0.25);
    const double tol = b.real(4, 1e-9), eps = b.real(5, 1e-12), eps2 = 1e-12;
    const int32_t code = b.integer(6, 2 + in.small(2)), order = in.small(2),
                  sign = in.byte() % 2 ? 1 : -1;
    const std::array<double, 3> d1{tame(in), tame(in), tame(in)}, d2{tame(in), tame(in), tame(in)},
        d3{tame(in), tame(in), tame(in)};
    std::array<double, 3> e{}, f{}, g{}, l{}, m{}, n{}, unit{}, normal{}, t1{}, t2{}, lengths{};
    std::array<double, 2> pd1{}, pd2{}, tols{tol, tol}, bounds{1e-3, 1e3};
    std::array<double, 9> vectors{};
    std::array<int32_t, 3> found{}, request{1, 1, 1};
    const std::array<int32_t, 2> orders{in.small(2), in.small(2)};
    const int32_t three = 3;
    double k = 0.0, dk = 0.0, k1 = 0.0, k2 = 0.0, mu = 0.0, mv = 0.0;
    const double space = 1e-9, tolk = 1e-6;
    int32_t st = 0;
    switch (in.small(10)) {
    case 0:
        sfrfon(&surface, &u, &v, &tol, &eps, &e[0], &f[0], &g[0], &l[0], &m[0], &n[0], &st);
        break;
    case 1:
        sfrfon1(&surface, &u, &v, &tol, &eps, &order, &sign, e.data(), f.data(), g.data(), l.data(),
                m.data(), n.data(), &st);
        break;
    case 2:
        scurnl(&surface, &u, &v, &tol, &eps, &eps2, &code, d1.data(), unit.data(), &k, &st);
        break;
    case 3: {
        // Named variables fix the order of the two reads, which arguments of the call would not.
        const double cu = tame(in), cv = tame(in);
        scurnl1(&surface, &u, &v, &cu, &cv, &tol, &eps, &eps2, &code, d1.data(), d2.data(),
                d3.data(), &order, &sign, unit.data(), &k, &dk, &st);
        break;
    }
    case 4:
        scurnl2(&surface, &u, &v, &tol, &eps, &eps2, &code, d1.data(), d2.data(), unit.data(), &dk,
                &st);
        break;
    case 5:
        scurpr(&surface, &u, &v, &tol, &eps, &tolk, &k1, &k2, pd1.data(), pd2.data(), t1.data(),
               t2.data(), &st);
        break;
    case 6:
        sponmk(&surface, &u, &v, tols.data(), orders.data(), &three, &space, normal.data(), &st);
        break;
    case 7:
        sprmg2(&surface, &u, &v, tols.data(), &space, normal.data(), &k1, &k2, t1.data(), t2.data(),
               &st);
        break;
    case 8:
        // eps had number 5 above but is not passed to smtsca, so the number is used again for the
        // bound.
        bounds[0] = b.real(5, bounds[0]);
        smtsca(&surface, &u, &v, &tol, &tol, bounds.data(), &mu, &mv, &st);
        break;
    default: {
        const std::array<double, 2> uv{u, v};
        // One of the three requests is set to 0 or 1; the other two stay 1, so at most one result
        // is left unasked.
        request[static_cast<std::size_t>(in.small(3))] = in.small(2);
        strmg2(&surface, uv.data(), request.data(), &tol, vectors.data(), lengths.data(),
               found.data(), &st);
        break;
    }
    }
    expect_finite("surfaces", st,
                  {e,       f,        g,        l,        m,        n,       unit,
                   normal,  t1,       t2,       lengths,  pd1,      pd2,     vectors,
                   {&k, 1}, {&dk, 1}, {&k1, 1}, {&k2, 1}, {&mu, 1}, {&mv, 1}});
}

void recognition_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 5);
    const Where at = curve_at(in, w);
    // The dimension goes to the routine apart from the curve, so breaking it can contradict the
    // curve's own dimension.
    const int32_t curve = b.label(1, at.curve), dim = b.integer(2, at.dim);
    // The second tolerance runs from 0.001 to 0.008. sreccr and splacr take that one alone, the
    // others take the pair.
    const std::array<double, 2> tols{b.real(3, 1e-6), b.real(4, (1 + in.byte() % 8) * 1e-3)};
    std::array<double, 3> pa{}, pb{}, pc{}, normal{}, centroid{};
    std::array<double, 9> axes{};
    std::array<double, 6> box{};
    std::array<int32_t, 2> points{};
    double k = 0.0, theta = 0.0, deviation = 0.0, radius = 0.0;
    int32_t turns = 0, fit = 0, flag = 0, code = 0, fold = 0, circle = 0, planar = 0, st = 0;
    switch (in.small(5)) {
    case 0:
        mrsarc(&curve, tols.data(), pa.data(), pb.data(), normal.data(), &k, &theta, &turns, &fit,
               &deviation, &flag, &st);
        break;
    case 1: {
        const double bound = b.real(5, 1e5);
        mrsar2(&curve, tols.data(), &bound, &code, pa.data(), pb.data(), pc.data(), &radius, &theta,
               &fold, &deviation, &st);
        break;
    }
    case 2: {
        const int32_t given = in.byte() % 4 == 0 ? -1 : 0;
        const std::array<double, 3> point{tame(in), tame(in), tame(in)};
        // The third component is fixed at 1, so the normal cannot be zero even when both tamed
        // reals are.
        const std::array<double, 3> plane_normal{b.real(5, tame(in)), tame(in), 1.0};
        scircr(&curve, tols.data(), &dim, &given, point.data(), plane_normal.data(), &circle,
               &planar, pc.data(), normal.data(), points.data(), &theta, &radius, &deviation, &st);
        break;
    }
    case 3:
        sreccr(&curve, &tols[1], &dim, &flag, points.data(), &deviation, &st);
        break;
    default:
        splacr(&curve, &tols[1], &dim, &planar, centroid.data(), axes.data(), box.data(),
               &deviation, &st);
        break;
    }
    expect_finite("recognition", st,
                  {pa,
                   pb,
                   pc,
                   normal,
                   centroid,
                   axes,
                   box,
                   {&k, 1},
                   {&theta, 1},
                   {&deviation, 1},
                   {&radius, 1}});
}

void mass_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 6);
    // Only the curved_faces fixture builds faces; for the others the list is empty and pick has
    // just pile_all to draw on.
    const int32_t face = b.label(1, pick(in, w.faces, w.pile_all));
    const int32_t level = b.integer(2, 2 + in.small(3)), method = b.integer(3, 1 + in.small(2));
    const std::array<double, 3> r{b.real(4, tame(in)), b.real(5, tame(in)), tame(in)};
    const double precision = b.real(6, std::array<double, 3>{1e-5, 1e-3, 1e-8}[in.byte() % 3]);
    // area, moment and tensor take the result of one, three or nine reals of whichever routine
    // runs, not only the quantities they are named after. level and method matter to the first two
    // routines alone, precision to the rest.
    double area = 0.0;
    std::array<double, 3> moment{};
    std::array<double, 9> tensor{};
    int32_t st = 0;
    switch (in.small(8)) {
    case 0:
        scgsf0(&level, &face, &method, r.data(), &area, moment.data(), tensor.data(), &st);
        break;
    case 1:
        scgvf0(&level, &face, &method, r.data(), &area, moment.data(), tensor.data(), &st);
        break;
    case 2:
        vlafac(&face, &precision, &area, &st);
        break;
    case 3:
        vcdgf0(&face, r.data(), &precision, moment.data(), &st);
        break;
    case 4:
        vinrf0(&face, r.data(), &precision, tensor.data(), &st);
        break;
    case 5:
        vlvfac(&face, r.data(), &precision, &area, &st);
        break;
    case 6:
        vlbfac(&face, r.data(), &precision, moment.data(), &st);
        break;
    default:
        vivfac(&face, r.data(), &precision, tensor.data(), &st);
        break;
    }
    expect_finite("mass", st, {{&area, 1}, moment, tensor});
}

int32_t db_shape(Bytes& in, const World& w) {
    // The byte is read first, with or without patches. In the patches fixture db_curves is empty,
    // so three values in four hand pick an empty pool beside db_all.
    const std::vector<int32_t>& pool =
        in.byte() % 4 == 0 && !w.db_patches.empty() ? w.db_patches : w.db_curves;
    return pick(in, pool, w.db_all);
}

// A database parameter point of the dimension, its coordinates in [-0.1, 1.1] of the range.
int32_t parameter_point(Bytes& in, int32_t dim, double scale) {
    // Two coordinates are read for a curve point as well, so the bytes used do not depend on dim;
    // wdlcoo is told how many count. With scale 4 the value 0 gives -0.4, 2 gives 0 and 24 gives
    // 4.4.
    const std::array<double, 2> p{scale * ((in.byte() % 25) / 20.0 - 0.1),
                                  scale * ((in.byte() % 25) / 20.0 - 0.1)};
    return wdlcoo(&dim, p.data());
}

void database_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 6);
    // The two shapes are drawn independently: they may be the same entity, or a curve and a patch.
    const int32_t entity = b.label(1, db_shape(in, w)), other = b.label(2, db_shape(in, w));
    const int32_t options = b.label(3, 0);
    const int32_t kind = b.integer(4, in.byte() % 2 ? db::W_CST_G_CTY : db::W_CST_C_CTY);
    switch (in.small(14)) {
    case 0:
        waccty(&entity, &kind, &options);
        break;
    case 1: {
        // The choice of order follows kind as it stands after a possible break, so a broken kind
        // takes the second set.
        const int32_t order = b.integer(
            5, kind == db::W_CST_G_CTY ? 1001 + in.small(3)
                                       : std::array<int32_t, 3>{1045, 1046, 1055}[in.byte() % 3]);
        waacty(&entity, &kind, &order, &options);
        break;
    }
    case 2: {
        // The test uses the label after a possible break and looks at entity only. If other is of
        // the other sort, p2 still follows entity, so the routine gets a position that does not
        // fit it.
        const bool patch =
            std::find(w.db_patches.begin(), w.db_patches.end(), entity) != w.db_patches.end();
        const int32_t p1 = b.integer(5, patch ? 1088 + in.small(4) : 1078 + in.small(2)),
                      p2 = b.integer(6, patch ? 1088 + in.small(4) : 1078 + in.small(2));
        wabcty(&entity, &other, &p1, &p2, &kind, &options);
        break;
    }
    case 3:
        wsglav(&entity, &options);
        break;
    case 4:
        washev(&entity, &options);
        break;
    case 5:
        w1flat(&entity, &options);
        break;
    case 6:
        w1stra(&entity, &options);
        break;
    case 7:
        w1crcl(&entity, &options);
        break;
    case 8: {
        // The scale is fixed and not the curve's own: db_curve ends its range between 0.5 and 12,
        // so the point may fall inside or beyond it. entity may also be a patch here, as it may be
        // a curve in the next case.
        const int32_t point = b.label(5, parameter_point(in, 1, 4.0));
        walccv(&entity, &point, &options);
        break;
    }
    case 9: {
        // The scale 3 equals the greatest number of cells in a direction that build_patches makes.
        const int32_t point = b.label(5, parameter_point(in, 2, 3.0));
        walcgs(&entity, &point, &options);
        break;
    }
    case 10: {
        const int32_t asked = b.integer(5, 1001 + in.small(3));
        walmrgcv(&entity, &other, &asked, &options);
        break;
    }
    case 11:
        w1acnc(&entity, &options);
        break;
    case 12:
        AggregatePatchToNurbs(entity, options);
        break;
    default: {
        const int32_t nurbs = b.label(5, pick(in, w.db_nurbs, w.db_all));
        // The result is passed on untested, so w1ncac also meets what winubagg returns on failure.
        // It gets 0 as options in place of options, which may be broken.
        const int32_t aggregate = winubagg(&nurbs, &options);
        if (in.byte() % 2) {
            const int32_t none = 0;
            w1ncac(&aggregate, &none);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (!fuzz::start_kernel())
        return 0;
    fuzz::Layout input = fuzz::layout(data, size, kinds);
    Bytes& fixture = input.fixture;
    const auto kind = static_cast<Kind>(input.kind);
    World w;
    // kind selects one builder, and w is made anew for each input, so an input's result does not
    // depend on labels of earlier ones.
    switch (kind) {
    case arcs:
    case circles:
    case waves:
        build_curves(fixture, w, kind);
        break;
    case patches:
        build_patches(fixture, w);
        break;
    default:
        build_face(fixture, w);
        // The curves use the bytes the face left over. The kind is given as waves because
        // plane_pieces tests it; they give the frame, recognition and database calls something to
        // work on beside the face.
        build_curves(fixture, w, waves);
        break;
    }
    // All calls of an input share the same w and take it as const, so none changes which labels
    // the next can draw.
    fuzz::for_each_call(data, size, input.calls, [&](Bytes& in) {
        switch (in.small(5)) {
        case 0:
            frame_call(in, w);
            break;
        case 1:
            surface_call(in, w);
            break;
        case 2:
            recognition_call(in, w);
            break;
        case 3:
            mass_call(in, w);
            break;
        default:
            database_call(in, w);
            break;
        }
    });
    // This must stay behind the last call, as the labels in w are used until then. Its status is
    // not looked at, so a failure here does not count as a finding.
    int32_t st = 0;
    wkxend(&st);
    return 0;
}
