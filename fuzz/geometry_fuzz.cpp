// Builds small valid fixtures from the input bytes (points, curves of one to four constituents,
// patches and grids up to 3 x 3, faces with a loop, shells of up to six faces), in the pile and
// in the database, then calls the distance, classification, topology, curve-on-surface, mass,
// shape and NURBS routines on them, breaking now and then one argument of a call with a raw real
// or label. Any crash, overrun or undefined behaviour is a finding. The first byte chooses the
// fixture kind, the second how many of the next bytes build it (see make_geometry_seeds.cpp).
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "analysis/face_mass.h"
#include "analysis/measure_operator.h"
#include "analysis/nurbs_to_aggregate.h"
#include "analysis/shape_operators.h"
#include "distance/closest_parameters.h"
#include "distance/distance_driver.h"
#include "distance/distance_operators.h"
#include "distance/entity_intersection.h"
#include "distance/frontiers.h"
#include "distance/point_in_volume.h"
#include "fuzz_fixtures.h"
#include "fuzz_input.h"
#include "operators/nurbs_operators.h"
#include "pile/grid_image_curves.h"
#include "pile/kernel.h"
#include "pile/local_topology.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/topology.h"
#include "platform/math/patch_blocks.h"
#include "topology/grid_curves.h"
#include "topology/grid_topology.h"
#include "topology/loop_orientation.h"
#include "topology/surface_curve_operators.h"
#include "topology/trimmed_entry.h"

namespace {

using namespace qrk;
using fuzz::Breaker;
using fuzz::Bytes;
using fuzz::float_list;
using fuzz::keep;
using fuzz::pick;
using fuzz::pile_equation;
using fuzz::tame;
using P2 = std::array<double, 2>;
using P3 = std::array<double, 3>;

// The fixture kinds, one seed file each.
enum Kind { points, curves, grids, faces, shells, kinds };

// The braces fix the order of the three reads: x, then y, then z, a byte each. Once the input is
// used up each byte reads as 0, so the point becomes (-8, -8, -8).
P3 tame_point(Bytes& in) {
    return {tame(in), tame(in), tame(in)};
}

// What the input built; every list may stay empty.
struct World {
    std::vector<int32_t> pile_points;  // EPT and PNT
    std::vector<int32_t> pile_curves;  // CRB and SCR, 3D
    std::vector<int32_t> plane_curves; // SCR, 2D, in the grid's global parameters
    std::vector<int32_t> surfaces;     // CAR and SCA
    std::vector<int32_t> pile_faces;   // FAC
    std::vector<int32_t> volumes;      // EVL
    // What keep adds to a pile pool it also adds here, and pick falls back on this list when a
    // pool is empty. The constituents that pile_chain writes straight into pile_curves are not in
    // it.
    std::vector<int32_t> pile_all;
    std::vector<int32_t> db_points, db_curves, db_plane_curves, db_patches, db_shells, db_all;
    // The planar grid of the topology routines: its patch equations and untrimmed envelope, and
    // one loop's piece table on it.
    int32_t nu = 0, nv = 0, envelope = 0;
    // ecas has one entry per cell with U fastest and is not filtered by keep, so a failed equation
    // stays as 0 and the later cells keep their index. pieces holds five integers per side of the
    // loop.
    std::vector<int32_t> ecas, pieces;
    int32_t db_grid = 0; // the database aggregate patch of the same grid
};

// The coefficients are a followed by b - a, dimension fastest, so parameter 0 gives a and
// parameter 1 gives b: {1, 2} to {4, 6} becomes {1, 2, 3, 4}. b needs at least as many entries as
// a.
int32_t pile_segment(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> c(a);
    for (std::size_t e = 0; e < a.size(); ++e)
        c.push_back(b[e] - a[e]);
    return pile_equation(static_cast<int32_t>(a.size()), c);
}

// A composite curve through the corners (dimension 2 or 3), each side bent by a quadratic term;
// its constituents (CRB) also go to parts when given.
int32_t pile_chain(Bytes& in, const std::vector<std::vector<double>>& corners,
                   std::vector<int32_t>* parts_out = nullptr) {
    std::vector<int32_t> parts;
    // The first break is a tame value, so the global parameters of the composite need not start at
    // 0, unlike those of db_chain.
    std::vector<double> breaks{tame(in)};
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const std::vector<double>&a = corners[k], &b = corners[k + 1];
        std::vector<double> c(a);
        // The bend moves between the linear and the quadratic coefficient of the first coordinate,
        // so both ends stay on the corners and consecutive sides still meet. From 0 to 2 with bend
        // 0.5 the coefficients are 0, 1.5, 0.5: parameter 1 still gives 2, while parameter 0.5
        // gives 0.875 instead of 1.
        const double bend = in.byte() % 2 ? tame(in) / 8 : 0.0;
        for (std::size_t e = 0; e < a.size(); ++e)
            c.push_back(b[e] - a[e] - (e == 0 ? bend : 0.0));
        for (std::size_t e = 0; e < a.size(); ++e)
            c.push_back(e == 0 ? bend : 0.0);
        const int32_t crb =
            fuzz::pile_constituent(pile_equation(static_cast<int32_t>(a.size()), c));
        // One failed side gives up the composite, and keep drops the 0. Constituents already
        // handed to parts_out stay there and remain usable on their own.
        if (crb == 0)
            return 0;
        parts.push_back(crb);
        if (parts_out != nullptr)
            parts_out->push_back(crb);
        // Each step lies between 0.25 and 2, so the breaks increase strictly and end up one more
        // than the parts, as pile_composite requires. A byte of 3 gives a step of 1.
        breaks.push_back(breaks.back() + (1 + in.byte() % 8) / 4.0);
    }
    return fuzz::pile_composite(breaks, parts);
}

// The database aggregate curve through the corners, of segments.
int32_t db_chain(const std::vector<std::vector<double>>& corners) {
    std::vector<int32_t> parts;
    // Starting from 0 and adding k + 1 after each segment gives n + 1 parameters for n segments.
    // The labels of the segments go on untested, so a failed one reaches the aggregate writer as
    // it is.
    std::vector<double> params{0.0};
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const std::vector<double>&a = corners[k], &b = corners[k + 1];
        std::vector<double> c(a);
        for (std::size_t e = 0; e < a.size(); ++e)
            c.push_back(b[e] - a[e]);
        parts.push_back(fuzz::db_oriented_curve(static_cast<int32_t>(a.size()), c));
        params.push_back(static_cast<double>(k + 1));
    }
    return fuzz::db_aggregate_curve(parts, params);
}

// Runs for every fixture kind, before the builder of that kind, so that builder starts reading
// where the one to three points ended. Each point is written as an EPT, as a PNT made from that
// EPT, and as a database point.
void build_points(Bytes& in, World& w) {
    const int32_t n = 1 + in.small(3);
    for (int32_t k = 0; k < n; ++k) {
        const P3 x = tame_point(in);
        const int32_t three = 3;
        int32_t ept = 0, pnt = 0, st = 0;
        vwrept(&three, x.data(), &ept, &st);
        keep(w.pile_points, w.pile_all, ept);
        vwrpnt(&ept, &pnt, &st);
        keep(w.pile_points, w.pile_all, pnt);
        keep(w.db_points, w.db_all, wdlcoo(&three, x.data()));
    }
}

void build_curves(Bytes& in, World& w) {
    // One to four sides need n + 1 corners, which is why the loop below includes n.
    const int32_t n = 1 + in.small(4);
    std::vector<std::vector<double>> corners;
    for (int32_t k = 0; k <= n; ++k) {
        const P3 x = tame_point(in);
        corners.push_back({x.begin(), x.end()});
    }
    // About one curve in four is closed by moving its last corner onto the first. With a single
    // side both corners then coincide and only the bend, if there is one, gives the curve any
    // length.
    if (in.byte() % 4 == 0)
        corners.back() = corners.front();
    // The pile curve may be bent and reads more bytes for that, while the database curve joins the
    // same corners with straight segments. The two agree at the corners but not necessarily
    // between them.
    keep(w.pile_curves, w.pile_all, pile_chain(in, corners, &w.pile_curves));
    keep(w.db_curves, w.db_all, db_chain(corners));
}

// A planar grid (i - 1 + u, j - 1 + v, h(i, j)) of nu x nv bilinear patches over the unit
// square, heights continuous across the patches; in the pile as an SCA and its CARs, in the
// database as an aggregate patch, and its grid topology with one loop.
void build_grid(Bytes& in, World& w) {
    w.nu = 1 + in.small(3);
    w.nv = 1 + in.small(3);
    // One height per grid corner, not per patch: neighbouring patches read the same entries along
    // their common side, and that is what keeps the surface continuous.
    std::vector<double> h(static_cast<std::size_t>((w.nu + 1) * (w.nv + 1)));
    for (double& z : h)
        z = in.byte() % 2 ? tame(in) / 4 : 0.0;
    const auto height = [&](int32_t i, int32_t j) {
        // The first index runs fastest over nu + 1 corners. With nu = 2, corner (1, 1) is entry 1
        // + 3 * 1 = 4.
        return h[static_cast<std::size_t>(i + (w.nu + 1) * j)];
    };
    std::vector<int32_t> cars, opas;
    // U has to be the inner loop, because ecas, cars and opas are handed on as flat arrays with U
    // fastest.
    for (int32_t j = 0; j < w.nv; ++j)
        for (int32_t i = 0; i < w.nu; ++i) {
            const double a = height(i, j), b = height(i + 1, j), c = height(i, j + 1),
                         d = height(i + 1, j + 1);
            // Four coefficient triples in the order constant, U, V, UV. The heights at the patch
            // corners come out as a, b, c and, at (1, 1), a + (b - a) + (c - a) + (d - b - c + a)
            // = d.
            const std::vector<double> k{
                static_cast<double>(i), static_cast<double>(j), a, 1, 0, b - a, 0, 1, c - a, 0, 0,
                d - b - c + a};
            const int32_t three = 3, two = 2;
            int32_t eca = 0, st = 0;
            vwreca(&three, &two, &two, k.data(), &eca, &st);
            const int32_t car = fuzz::pile_patch(eca, 0.0, 1.0);
            // These three lists take the label even when it is 0, so that they hold exactly nu *
            // nv entries. Only the pools leave out failures.
            w.ecas.push_back(eca);
            cars.push_back(car);
            keep(w.surfaces, w.pile_all, car);
            opas.push_back(fuzz::db_oriented_patch(2, 2, k));
        }
    keep(w.surfaces, w.pile_all, fuzz::pile_grid(w.nu, w.nv, cars));
    w.db_grid = fuzz::db_grid(w.nu, w.nv, opas);
    keep(w.db_patches, w.db_all, w.db_grid);

    const double tol = 1e-6;
    const int32_t sense = 1;
    int32_t detail = 0, st = 0;
    vgrill(&tol, &sense, &w.nu, &w.nv, w.ecas.data(), &w.envelope, &detail, &st);
    // A zero envelope tells topology_call to leave out the vcompl case, which needs a finished
    // envelope.
    if (st != 0)
        w.envelope = 0;
    // A quadrilateral inside the grid, its corners on a grid of eighths, each side's piece in the
    // cell of its middle; a 2D contour of the same corners in the pile and the database.
    std::vector<P2> corners;
    // Each coordinate runs from 1/8 to nu - 1/8 (or nv - 1/8), so no corner touches the outer
    // border. For nu = 1 that is 1/8 to 7/8. The corners are drawn independently and may coincide,
    // or the sides may cross.
    for (int k = 0; k < 4; ++k)
        corners.push_back({(1 + in.small(8 * w.nu - 1)) / 8.0, (1 + in.small(8 * w.nv - 1)) / 8.0});
    std::vector<std::vector<double>> chain;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const P2 a = corners[k], b = corners[(k + 1) % corners.size()];
        // Cells count from 1. Sides running in U from 0.5 to 2 have their middle at 1.25, so i =
        // 2. As the corners lie strictly inside the grid, the indices never exceed nu and nv.
        const int32_t i = 1 + static_cast<int32_t>((a[0] + b[0]) / 2),
                      j = 1 + static_cast<int32_t>((a[1] + b[1]) / 2);
        // The corners in the cell's own parameters, taken from its lower corner. The side from 0.5
        // to 2 in cell 2 runs from -0.5 to 1, so a piece may leave the unit square of its cell.
        const std::vector<double> a2{a[0] - (i - 1), a[1] - (j - 1)},
            b2{b[0] - (i - 1), b[1] - (j - 1)};
        const int32_t plane = pile_segment(a2, b2);
        const int32_t space = pile_segment({a[0], a[1], height(0, 0)}, {b[0], b[1], height(0, 0)});
        // The record of a piece is the space equation, the plane equation, i, j and 1.
        // topology_call divides the size by 5 to count the pieces, so a change to the record must
        // be made there too.
        w.pieces.insert(w.pieces.end(), {space, plane, i, j, 1});
        chain.push_back({a[0], a[1]});
    }
    // The chain builders join consecutive corners and do not close the curve themselves, so four
    // sides need the first corner again as a fifth.
    chain.push_back(chain.front());
    keep(w.plane_curves, w.pile_all, pile_chain(in, chain));
    keep(w.db_plane_curves, w.db_all, db_chain(chain));
}

// A plane patch equation origin + u du + v dv and the map it stands for.
struct Plane {
    int32_t eca = 0;
    P3 origin{}, du{}, dv{};
    // Evaluates in plain arithmetic the same map that plane writes as the equation. local_face
    // relies on the two agreeing to put its edges on the surface.
    P3 at(P2 p) const {
        return {origin[0] + p[0] * du[0] + p[1] * dv[0], origin[1] + p[0] * du[1] + p[1] * dv[1],
                origin[2] + p[0] * du[2] + p[1] * dv[2]};
    }
};

Plane plane(const P3& origin, const P3& du, const P3& dv) {
    Plane f{0, origin, du, dv};
    // Coefficient triples in the order constant, U, V, UV. The zero UV term makes the two by two
    // patch flat, so straight lines in the parameters map to straight lines in space.
    const std::vector<double> c{origin[0], origin[1], origin[2], du[0], du[1], du[2],
                                dv[0],     dv[1],     dv[2],     0,     0,     0};
    const int32_t three = 3, two = 2;
    int32_t st = 0;
    vwreca(&three, &two, &two, c.data(), &f.eca, &st);
    return f;
}

// The local face of a plane bounded by the polygon, each side a new edge; 0 on failure.
int32_t local_face(const Plane& f, const std::vector<P2>& corners, int32_t orientation) {
    std::vector<int32_t> elements;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const P2 a = corners[k], b = corners[(k + 1) % corners.size()];
        // The space segment joins the images of the two corners. Because the map is affine, it
        // matches the parameter segment at every parameter in [0, 1] and not just at the ends.
        const P3 x = f.at(a), y = f.at(b);
        const int32_t eq = pile_segment({x.begin(), x.end()}, {y.begin(), y.end()}), code = 11;
        const double lo = 0.0, hi = 1.0;
        int32_t are = 0;
        vlware(&code, &eq, &lo, &hi, &are);
        // Three integers per side: 1, the edge, and the segment in the parameters of the plane.
        // vlwdom gets the number of sides, not the length of this array.
        elements.insert(elements.end(), {1, are, pile_segment({a[0], a[1]}, {b[0], b[1]})});
    }
    const auto n = static_cast<int32_t>(corners.size());
    int32_t frn = 0, lf = 0;
    vlwdom(&n, elements.data(), &frn);
    const int32_t skew = 2, one = 1;
    vlwfac(&skew, &orientation, &f.eca, &one, &frn, &lf);
    return lf;
}

void build_faces(Bytes& in, World& w) {
    const Plane f = plane(tame_point(in), {1, 0, 0}, {0, 1, in.byte() % 2 ? tame(in) / 8 : 0.0});
    // A polygon of three to five corners around a centre, counter-clockwise.
    const int32_t n = 3 + in.small(3);
    const P2 centre{tame(in) / 4, tame(in) / 4};
    std::vector<P2> corners;
    for (int32_t k = 0; k < n; ++k) {
        // The radius lies between 1/8 and 2, and the angle grows by an equal part of a turn. With
        // at least three corners each step is under half a turn, so the polygon goes once around
        // its centre without crossing itself, however the radii vary.
        const double r = (1 + in.byte() % 16) / 8.0, a = 6.283185307179586 * k / n;
        corners.push_back({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a)});
    }
    // Reverses the face in about one case of four. The corners keep their direction, so the same
    // loop is tried with both orientations.
    const int32_t orientation = in.byte() % 4 == 0 ? -1 : 1;
    const int32_t lf = local_face(f, corners, orientation);
    int32_t fac = 0, st = 0;
    vwrfac(&lf, &fac, &st);
    keep(w.pile_faces, w.pile_all, fac);
}

// The box [o, o + s] with its faces outward, the first count of them, as a pile volume and
// a database shell.
void build_shells(Bytes& in, World& w) {
    const P3 o = tame_point(in);
    // Each side measures from 0.25 to 4, so the box is never flat.
    const P3 s{(1 + in.byte() % 16) / 4.0, (1 + in.byte() % 16) / 4.0, (1 + in.byte() % 16) / 4.0};
    // With fewer than six faces the volume and the shell are open, so the routines also meet
    // boundaries that enclose nothing.
    const int32_t count = 1 + in.small(6);
    const auto at = [&](P3 p) {
        return P3{o[0] + s[0] * p[0], o[1] + s[1] * p[1], o[2] + s[2] * p[2]};
    };
    // Scales without adding the origin, since the sides need directions here and not positions.
    const auto along = [&](P3 p) { return P3{s[0] * p[0], s[1] * p[1], s[2] * p[2]}; };
    // Each row is a corner, du and dv in the unit cube, ordered so that du x dv points out of the
    // box. In the first row, at z = 0, (0, 1, 0) x (1, 0, 0) = (0, 0, -1). Swapping the two
    // vectors of a row would turn that face inward.
    const std::array<std::array<P3, 3>, 6> sides{{{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}},
                                                  {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
                                                  {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
                                                  {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
                                                  {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
                                                  {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}};
    std::vector<int32_t> locals, db_faces;
    const std::vector<P2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int32_t k = 0; k < count; ++k) {
        const auto& side = sides[static_cast<std::size_t>(k)];
        const Plane f = plane(at(side[0]), along(side[1]), along(side[2]));
        // Failed faces are left out, so the count for vlwenv is taken from locals and may be below
        // count.
        if (const int32_t lf = local_face(f, square, 1); lf != 0)
            locals.push_back(lf);
        // The database face of the whole patch: four iso edges, sides counter-clockwise.
        const std::vector<double> c{f.origin[0], f.origin[1], f.origin[2], f.du[0],
                                    f.du[1],     f.du[2],     f.dv[0],     f.dv[1],
                                    f.dv[2],     0,           0,           0};
        const int32_t dim = 3, two = 2, free = db::W_CST_FREE, full = db::W_CST_FULL;
        const int32_t surface = wdleq2(&dim, &two, &two, c.data());
        struct Side {
            int32_t direction;
            double value;
            std::array<double, 4> line;
            int32_t orientation;
        };
        // Each entry has the fixed parameter (1 for U, 2 for V), its value, the line in the
        // parameters as a point and a direction, and the sense of use. The lines run upward, so
        // the last two are reversed to give the round (0, 0), (1, 0), (1, 1), (0, 1).
        const std::array<Side, 4> iso{{{2, 0.0, {0, 0, 1, 0}, db::W_CST_SAME},
                                       {1, 1.0, {1, 0, 0, 1}, db::W_CST_SAME},
                                       {2, 1.0, {0, 1, 1, 0}, db::W_CST_REVERS},
                                       {1, 0.0, {0, 0, 0, 1}, db::W_CST_REVERS}}};
        int32_t boundary = 0, face = 0;
        // The order matters: wdobnd supplies the label the edges are added to, and wdxbnd comes
        // after the fourth edge. The face and the shell follow the same pattern with their own
        // pairs of calls.
        wdobnd(&boundary);
        for (const auto& e : iso) {
            std::array<double, 63> curve{};
            int32_t m = 0;
            // Takes the edge's space curve from the coefficients of the patch itself, so that it
            // lies on the surface. m returns the number of coefficients that wdleq1 then reads.
            mexis1(&dim, &two, &two, c.data(), &dim, &two, &two, &e.direction, &e.value,
                   curve.data(), &m);
            const int32_t eq = wdleq1(&dim, &m, curve.data());
            const std::array<double, 2> range{0.0, 1.0};
            const int32_t edge = wdledg(&full, &free, range.data(), &eq);
            const int32_t line = wdleq1(&two, &two, e.line.data());
            const int32_t used = wdlsar(&edge, &line, &e.orientation);
            const int32_t one = 1;
            wdwlis(&boundary, &one, &used);
        }
        wdxbnd(&boundary);
        wdofac(&face);
        const int32_t one = 1, same = db::W_CST_SAME;
        wdwlis(&face, &one, &boundary);
        wdxfac(&face, &same, &full, &surface);
        db_faces.push_back(face);
    }
    const auto n = static_cast<int32_t>(locals.size());
    int32_t le = 0, env = 0, lv = 0, evl = 0, st = 0;
    // The local envelope le is used twice, for the ENV and for the volume, so both describe the
    // same faces.
    vlwenv(&n, locals.data(), &le);
    vwrenv(&le, &env, &st);
    // The envelope joins the pool of faces, so face_call can receive it in place of a single face.
    keep(w.pile_faces, w.pile_all, env);
    const int32_t code = 1, one = 1;
    vlwvol(&code, &one, &le, &lv);
    vwrevl(&lv, &evl, &st);
    keep(w.volumes, w.pile_all, evl);
    int32_t shell = 0;
    const auto m = static_cast<int32_t>(db_faces.size());
    const int32_t full = db::W_CST_FULL;
    wdoshl(&shell);
    wdwlis(&shell, &m, db_faces.data());
    wdxshl(&shell, &full);
    keep(w.db_shells, w.db_all, shell);
}

// A label from one of the pools that hold any, now and then one of another kind or a wild value.
int32_t pick_of(Bytes& in, std::initializer_list<const std::vector<int32_t>*> pools,
                const std::vector<int32_t>& all) {
    std::vector<const std::vector<int32_t>*> filled;
    for (const auto* pool : pools)
        if (!pool->empty())
            filled.push_back(pool);
    // Read before the test, so the same number of bytes is used here whether or not a pool is
    // filled. With two filled pools a byte of 5 chooses the second.
    const uint8_t which = in.byte();
    return filled.empty() ? pick(in, all, all) : pick(in, *filled[which % filled.size()], all);
}

// Any pile entity of the distance routines.
int32_t pile_entity(Bytes& in, const World& w) {
    return pick_of(in, {&w.pile_points, &w.pile_curves, &w.surfaces, &w.pile_faces, &w.volumes},
                   w.pile_all);
}

int32_t db_entity(Bytes& in, const World& w) {
    // The plane curves are not among these pools, but pick can still return one from the list of
    // all labels.
    return pick_of(in, {&w.db_points, &w.db_curves, &w.db_patches, &w.db_shells}, w.db_all);
}

void distance_call(Bytes& in, const World& w) {
    // About one call in four has a broken argument, numbered 1 to 6. Where the chosen routine does
    // not take that argument, the call goes out with its good values.
    Breaker b(in, w.pile_all, w.db_all, 6);
    // The good label is picked before Breaker looks at it, so its bytes are consumed even when it
    // is then replaced.
    const int32_t e1 = b.label(1, pile_entity(in, w)), e2 = b.label(2, pile_entity(in, w));
    const std::array<double, 2> tol{b.real(3, 1e-6), b.real(4, 1e-4)};
    const double dmax = b.real(5, in.byte() % 2 ? -1.0 : tame(in));
    const int32_t iopt = 0, mode = b.integer(6, in.small(3));
    double dmin = 0.0, t1 = 0.0, t2 = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0, st = 0;
    switch (in.small(4)) {
    case 0:
        vdsmg1(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &st);
        break;
    case 1:
        vintmg(&e1, &e2, &tol[0], &mode, &lpt1, &lcod, &st);
        break;
    case 2: {
        // These curves are picked anew under the same numbers 1 and 2, so a break of an entity
        // also applies to them, with a fresh wild label.
        const int32_t c1 = b.label(1, pick(in, w.pile_curves, w.pile_all)),
                      c2 = b.label(2, pick(in, w.pile_curves, w.pile_all));
        vdstx1(&c1, &c2, tol.data(), &iopt, &dmin, &t1, &t2, &lcod, &st);
        break;
    }
    default: {
        const int32_t pt = b.label(1, pick(in, w.pile_points, w.pile_all)),
                      vol = b.label(2, pick(in, w.volumes, w.pile_all));
        double t = tol[0];
        int32_t pos = 0, ienv = 0;
        viepv1(&pt, &vol, &t, &pos, &ienv, &st);
        break;
    }
    }
}

void face_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 6);
    const int32_t face = b.label(1, in.byte() % 4 ? pick(in, w.pile_faces, w.pile_all)
                                                  : pick(in, w.surfaces, w.pile_all));
    switch (in.small(3)) {
    case 0: {
        std::array<double, 8> uv{};
        // Each coordinate takes number 2 or 3 from the input, so a break of either spoils some of
        // the eight values and leaves the others tame.
        for (double& x : uv)
            x = b.real(2 + in.small(2), tame(in) / 2);
        std::array<int32_t, 4> pos{};
        // At most four points, which is what uv and pos hold. A broken count only goes down, to
        // zero or to a negative value, so the arrays still suffice.
        const int32_t n = b.count(4, 1 + in.small(4));
        int32_t st = 0;
        viepf1(&face, &n, uv.data(), pos.data(), &st);
        break;
    }
    default: {
        const int32_t level = b.integer(2, 2 + in.small(3)), method = b.integer(3, 1 + in.small(2));
        const std::array<double, 3> r{b.real(4, tame(in)), b.real(5, 0.0), b.real(6, 0.0)};
        double area = 0.0;
        std::array<double, 3> moment{};
        std::array<double, 9> tensor{};
        int32_t st = 0;
        // Both routines take the same arguments, and one bit of the input chooses between them.
        if (in.byte() % 2)
            scgsf0(&level, &face, &method, r.data(), &area, moment.data(), tensor.data(), &st);
        else
            scgvf0(&level, &face, &method, r.data(), &area, moment.data(), tensor.data(), &st);
        break;
    }
    }
}

void topology_call(Bytes& in, World& w) {
    // Only build_grid fills ecas. For the other kinds the call ends here, before an index is taken
    // modulo an empty list.
    if (w.ecas.empty())
        return;
    Breaker b(in, w.pile_all, w.db_all, 8);
    const double space = b.real(1, 1e-6), tol = b.real(2, 1e-6);
    const int32_t orientation = b.integer(3, in.byte() % 4 ? 1 : -1);
    const auto cells = static_cast<int32_t>(w.ecas.size());
    int32_t nu = b.count(4, w.nu), nv = b.count(5, w.nv);
    // Keeps nu * nv within the entries of patches. The product is taken in 64 bits because a
    // broken count may be INT_MIN, and INT_MIN * 3 does not fit in 32.
    if (static_cast<int64_t>(nu) * nv > cells) {
        nu = w.nu;
        nv = w.nv;
    }
    // The routines get copies, so a label spoiled here does not reach the fixture that the
    // following calls use.
    std::vector<int32_t> patches(w.ecas);
    // One call in eight replaces a patch by 0, or by a wild label when argument 6 is the broken
    // one.
    if (in.byte() % 8 == 0)
        patches[in.byte() % patches.size()] = b.label(6, 0);
    int32_t result = 0, detail = 0, st = 0;
    switch (in.small(3)) {
    case 0:
        vgrill(&tol, &orientation, &nu, &nv, patches.data(), &result, &detail, &st);
        break;
    case 1: {
        if (w.envelope == 0)
            return;
        std::vector<int32_t> pieces(w.pieces), marks(static_cast<std::size_t>(cells), 0);
        // The entry may be any of the 20 integers, so a cell index can be replaced as well as an
        // equation.
        if (in.byte() % 4 == 0)
            pieces[in.byte() % pieces.size()] = b.label(7, 0);
        const int32_t nl = 1, count = b.count(8, static_cast<int32_t>(pieces.size() / 5));
        const int32_t envelope = b.label(6, w.envelope);
        vcompl(&space, &tol, &orientation, &nu, &nv, patches.data(), &envelope, &nl, &count,
               pieces.data(), marks.data(), &result, &detail, &st);
        break;
    }
    default: {
        std::vector<int32_t> pieces(w.pieces);
        if (in.byte() % 4 == 0)
            pieces[in.byte() % pieces.size()] = b.label(7, 0);
        const int32_t nl = 1, count = b.count(8, static_cast<int32_t>(pieces.size() / 5));
        // Sized from the pieces present and not from count, which may have been broken to a
        // negative value.
        std::vector<int32_t> orders(pieces.size() / 5);
        double gap = 0.0, parameter = 0.0;
        vorien(&orientation, &nu, &nv, patches.data(), &nl, &count, pieces.data(), &gap, &parameter,
               orders.data(), &detail, &st);
        break;
    }
    }
}

void surface_curve_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 7);
    const int32_t none = 0;
    switch (in.small(3)) {
    case 0: {
        const int32_t curve = b.label(1, pick(in, w.plane_curves, w.pile_all)),
                      support = b.label(2, pick(in, w.surfaces, w.pile_all));
        // Both options carry number 3 and so break together. Unbroken, the second runs from -1 to
        // 2.
        const std::array<int32_t, 2> options{b.integer(3, 0), b.integer(3, in.small(4) - 1)};
        const int32_t max_curves = b.integer(4, 20), total = b.integer(5, 0),
                      count = b.integer(6, 6);
        const double tol = b.real(7, 1e-4);
        int32_t result = 0, st = 0;
        mretopg(&curve, &support, options.data(), &max_curves, &total, &count, &tol, &result, &st);
        break;
    }
    default: {
        const int32_t contour = b.label(1, pick(in, w.db_plane_curves, w.db_all)),
                      support = b.label(2, in.byte() % 4 ? w.db_grid : db_entity(in, w));
        const int32_t curve = wa3drepo(&contour, &support, &none);
        if (in.byte() % 2) {
            // The label from wa3drepo goes on without a test, so wacv2dgr also meets the result of
            // a failed call.
            const int32_t options = b.label(3, 0);
            wacv2dgr(&curve, &options);
        }
        break;
    }
    }
}

void analysis_call(Bytes& in, const World& w) {
    Breaker b(in, w.pile_all, w.db_all, 2);
    const int32_t entity = b.label(1, db_entity(in, w)), options = b.label(2, 0);
    switch (in.small(4)) {
    case 0:
        wsglav(&entity, &options);
        break;
    case 1:
        washev(&entity, &options);
        break;
    case 2:
        w1flat(&entity, &options);
        break;
    default: {
        // A round trip: what wiaggnub returns goes straight into winubagg, whatever it is.
        const int32_t nurbs = wiaggnub(&entity, &options), none = 0;
        winubagg(&nurbs, &none);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Labels are kept for one input only: the kernel starts afresh here, World lives on the stack,
    // and wkxend closes the run after the last call.
    if (!fuzz::start_kernel())
        return 0;
    // The kind is byte 0 modulo the five kinds, so a byte of 7 gives grids. As the remainder is
    // below five, the default case below stands for shells alone.
    fuzz::Layout input = fuzz::layout(data, size, kinds);
    Bytes& fixture = input.fixture;
    World w;
    build_points(fixture, w);
    switch (input.kind) {
    case points:
        break;
    case curves:
        build_curves(fixture, w);
        break;
    case grids:
        build_grid(fixture, w);
        break;
    case faces:
        build_faces(fixture, w);
        break;
    default:
        build_shells(fixture, w);
        break;
    }
    // The calls share the world and the kernel, so entities created by one call are still in the
    // pile when the next runs, but the pools do not grow. Each call's bytes come from its own
    // slice.
    fuzz::for_each_call(data, size, input.calls, [&](Bytes& in) {
        switch (in.small(6)) {
        case 0:
            distance_call(in, w);
            break;
        case 1:
            face_call(in, w);
            break;
        case 2:
            topology_call(in, w);
            break;
        case 3:
            surface_curve_call(in, w);
            break;
        case 4:
            analysis_call(in, w);
            break;
        default: {
            // The two entities are picked outside Breaker, which here covers the options alone.
            // They can still be wild through pick itself.
            const int32_t l1 = db_entity(in, w), l2 = db_entity(in, w);
            Breaker b(in, w.pile_all, w.db_all, 1);
            const int32_t options = b.label(1, 0);
            if (in.byte() % 2)
                wadsvl(&l1, &l2, &options);
            else
                wadspt(&l1, &l2, &options);
            break;
        }
        }
    });
    int32_t st = 0;
    wkxend(&st);
    return 0;
}
