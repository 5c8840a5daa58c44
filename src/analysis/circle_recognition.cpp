// Circle recognition of a curve.
#include "analysis/circle_recognition.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "analysis/arc_fit.h"
#include "analysis/planarity.h"
#include "composite/composite_building.h"
#include "composite/curve_editing.h"
#include "composite/transforms.h"
#include "eval/arc_length.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/shape_kernels.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Recognises a circle or circular arc by reducing the curve to a plane SCR and letting mrsar2
// judge it. recognise checks kind and dimension, normalises, tests length and straightness, and
// for dimension 3 finds the plane and flattens the curve into it before the fit. Results gather in
// a Recognition, which scircr copies out whatever status recognise returned, so an early return
// hands over the defaults plus what was set so far. The flattening map is kept, then inverted to
// bring the centre and end points back into space.
constexpr double largest_radius = 100000.0;

using Vec3 = std::array<double, 3>;

// The defaults are what the caller receives when recognise stops early. planar, centre and normal
// can already be set while circle is still false.
struct Recognition {
    bool circle = false, planar = false;
    Vec3 centre{}, normal{};
    std::array<int32_t, 2> points{};
    double theta = 0.0, radius = 0.0, deviation = 0.0;
};

// The frame of the curve's plane: origin and three unit vectors, the third the normal.
struct Frame {
    Vec3 origin{};
    // The vectors lie end to end, at offsets 0, 3 and 6; flatten and recognise rely on this
    // layout.
    std::array<double, 9> axes{};
};

// Step 2: the kind, the dimension, and no list of several curves.
bool acceptable(int32_t curve, int32_t dim) {
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 ||
        !(tag.is("CRB") || tag.is("CBL") || tag.is("LCB") || tag.is("SCR")) ||
        (dim != 2 && dim != 3))
        return false;
    int32_t d = 0, st = 0;
    vrddmg(&curve, &d, &st);
    if (st != 0 || d != dim)
        return false;
    int32_t n = 0;
    // An LCB passes only with exactly one curve. A failed read of the count also gives false,
    // which recognise turns into status 1 rather than 500.
    return !tag.is("LCB") || (pile::read_int(curve, "NBR_CONST", &n) == 0 && n == 1);
}

// A single constituent of two coefficients; the status of a failed read otherwise.
int32_t is_segment(int32_t scr, bool* segment) {
    int32_t list = 0, n = 0, crb = 0, equation = 0, count = 0;
    if (pile::read_int(scr, "IDEN_ASSO", &list) != 0 || pile::read_int(list, "NBR_CONST", &n) != 0)
        return 500;
    *segment = false;
    // A curve of several constituents is not called a segment here even if each one is straight;
    // it goes on to the later steps, which have their own -12 for straightness.
    if (n != 1)
        return 0;
    if (pile::read_constituents(list, 1, 1, &crb) != 0 ||
        pile::read_int(crb, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(equation, "NBR_COEFU", &count) != 0)
        return 500;
    *segment = count == 2;
    return 0;
}

// The curve's plane, given or found: 0, the status of the recognition, or 1 with *found false
// for a curve that is not planar.
int32_t plane_of(int32_t scr, const double* tols, const int32_t* plane_given,
                 const double* plane_point, const double* plane_normal, Frame* frame, bool* found) {
    *found = true;
    int32_t st = 0;
    if (*plane_given != 0) {
        double ddspanul = 0.0;
        if (tol::read_real("DDSPANUL", &ddspanul) != 0)
            return 3;
        std::copy(plane_point, plane_point + 3, frame->origin.begin());
        // The axes are built from the given normal alone. Nothing here tests that the curve lies
        // in the plane; the caller vouches for that.
        scbase(plane_normal, &ddspanul, frame->axes.data(), &st);
        return st == 0 ? 0 : 3;
    }
    const int32_t three = 3;
    int32_t planar = 0;
    std::array<double, 6> box{};
    double deviation = 0.0;
    splacr(&scr, &tols[0], &three, &planar, frame->origin.data(), frame->axes.data(), box.data(),
           &deviation, &st);
    // Only a positive status counts as a failure. The -12 of a straight curve is passed on as the
    // recognition's own status, before planar is looked at.
    if (st > 0)
        return 3;
    if (st == -12)
        return -12;
    *found = planar != 0;
    return 0;
}

struct Map {
    std::array<double, 9> m{};
    Vec3 t{};
};

// The plane curve of a space curve in its plane's frame, with the map that took it there.
int32_t flatten(int32_t scr, const Frame& frame, int32_t* flat, Map* map) {
    const int32_t three = 3;
    const Vec3 zero{}, e1{1, 0, 0}, e2{0, 1, 0}, e3{0, 0, 1};
    int32_t st = 0;
    // The map sends the frame's origin to zero and its axes to e1, e2 and e3, so a curve lying in
    // the plane ends up with a third coordinate near 0 and can be reduced to dimension 2.
    stqc3d(&three, frame.origin.data(), frame.axes.data(), frame.axes.data() + 3,
           frame.axes.data() + 6, zero.data(), e1.data(), e2.data(), e3.data(), map->m.data(),
           map->t.data(), &st);
    if (st != 0)
        return 4;
    int32_t moved = 0, parameters = 0, carried = 0;
    shctrf(&scr, map->t.data(), map->m.data(), &moved, &st);
    if (st != 0 || pile::read_int(scr, "IDEN_LPRM", &parameters) != 0)
        return 1;
    // The parameter list comes from the original curve; vwrscr joins it to the moved one to form
    // the SCR that stf2cr converts.
    vwrscr(&parameters, &moved, &carried, &st);
    if (st != 0)
        return 1;
    stf2cr(&carried, flat, &st);
    return st == 0 ? 0 : 1;
}

// A point of the plane carried back into space by the inverse of the map.
Vec3 into_space(const Map& inverse, double x, double y) {
    const int32_t three = 3, one = 1;
    Vec3 p{x, y, 0.0};
    stfcrb(&three, inverse.m.data(), inverse.t.data(), p.data(), &one);
    return p;
}

int32_t write_point(int32_t dim, const double* x, int32_t* label) {
    int32_t equation = 0, st = 0;
    vwrept(&dim, x, &equation, &st);
    if (st == 0)
        vwrpnt(&equation, label, &st);
    return st == 0 ? 0 : 500;
}

int32_t recognise(int32_t curve, const double* tols, int32_t dim, const int32_t* plane_given,
                  const double* plane_point, const double* plane_normal, Recognition* r) {
    if (!acceptable(curve, dim))
        return 1;
    int32_t unchanged = 0, scr = 0, st = 0;
    const int32_t mode = 0;
    char kind[3];
    vmgscr(&curve, &mode, &unchanged, kind, &scr, &st, 3);
    if (st != 0)
        return 1;
    double length = 0.0, error = 0.0;
    int32_t measured = 0;
    vlnmg0(&scr, &tols[0], &length, &error, &measured, &st);
    if (st != 0)
        return 2;
    // A length equal to the tolerance is already too short. Testing this before the segment check
    // gives a tiny segment 13, not -12.
    if (length <= tols[0])
        return 13;
    bool segment = false;
    if (const int32_t read = is_segment(scr, &segment); read != 0)
        return read;
    if (segment)
        return -12;
    int32_t flat = scr;
    Map map;
    if (dim == 3) {
        Frame frame;
        bool found = false;
        // A curve that is not planar has plane 0 and found false, so it leaves with status 0 and
        // both circle and planar false.
        if (const int32_t plane =
                plane_of(scr, tols, plane_given, plane_point, plane_normal, &frame, &found);
            plane != 0 || !found)
            return plane;
        r->planar = true;
        r->centre = frame.origin;
        std::copy(frame.axes.begin() + 6, frame.axes.end(), r->normal.begin());
        if (const int32_t flattened = flatten(scr, frame, &flat, &map); flattened != 0)
            return flattened;
    } else {
        r->planar = true;
    }
    int32_t code = 0, fold = 0;
    std::array<double, 2> a{}, b{}, c{};
    const double bound = largest_radius;
    double theta = 0.0, radius = 0.0, deviation = 0.0;
    mrsar2(&flat, tols, &bound, &code, a.data(), b.data(), c.data(), &radius, &theta, &fold,
           &deviation, &st);
    if (st != 0)
        return 5;
    if (code == 1)
        return 13;
    if (code == 2)
        return -12;
    // Code -3 always comes with fold 2 and stops here, so past the next test only codes 3, 4 and 5
    // remain, each with a valid centre and radius.
    if (fold == 2)
        return 14;
    if (code == 0)
        return 0;
    constexpr double full_turn = 2.0 * std::numbers::pi;
    // Several turns are reduced to one closed turn that keeps its sense: a theta of -6 pi becomes
    // -2 pi, reported as -360 degrees, and the end point is made identical to the start.
    if (code == 5) {
        b = a;
        theta = theta < 0.0 ? -full_turn : full_turn;
    }
    std::array<Vec3, 3> x{Vec3{a[0], a[1], 0.0}, Vec3{b[0], b[1], 0.0}, Vec3{c[0], c[1], 0.0}};
    if (dim == 3) {
        const int32_t three = 3;
        Map inverse;
        stfinv(&three, map.m.data(), map.t.data(), inverse.m.data(), inverse.t.data(), &st);
        if (st != 0)
            return 4;
        for (Vec3& p : x)
            p = into_space(inverse, p[0], p[1]);
    }
    // Both points are written before circle is set, so a failed write returns 500 with circle
    // still false and the centre not yet replaced.
    for (std::size_t i = 0; i < 2; ++i)
        if (write_point(dim, x[i].data(), &r->points[i]) != 0)
            return 500;
    r->centre = x[2];
    r->radius = radius;
    r->deviation = deviation;
    r->circle = true;
    r->theta = theta * 180.0 / std::numbers::pi;
    return 0;
}

} // namespace
} // namespace qrk::analysis

extern "C" void scircr(const int32_t* curve, const double* tols, const int32_t* dim,
                       const int32_t* plane_given, const double* plane_point,
                       const double* plane_normal, int32_t* circle, int32_t* planar, double* centre,
                       double* normal, int32_t* points, double* theta, double* radius,
                       double* deviation, int32_t* status) {
    qrk::rt::guard_status("SCIRCR", status, 1, [&] {
        const qrk::db::RoutineTrace trace("SCIRCR");
        const qrk::db::StatusReport report("SCIRCR", status);
        *status = 0;
        qrk::analysis::Recognition r;
        *status = qrk::analysis::recognise(*curve, tols, *dim, plane_given, plane_point,
                                           plane_normal, &r);
        const bool space = *dim == 3;
        // The caller's centre holds dim reals.
        const auto d = static_cast<std::size_t>(std::clamp(*dim, 0, 3));
        *circle = r.circle ? -1 : 0;
        *planar = r.planar ? -1 : 0;
        // Copies as many reals as the caller's dimension allows, even when recognise rejected it:
        // a dim of 1 writes one real, a negative dim none, and a dim of 7 is held to the three
        // that exist.
        std::copy(r.centre.begin(), r.centre.begin() + static_cast<std::ptrdiff_t>(d), centre);
        if (space)
            std::copy(r.normal.begin(), r.normal.end(), normal);
        points[0] = r.points[0];
        points[1] = r.points[1];
        *theta = r.theta;
        *radius = r.radius;
        *deviation = r.deviation;
    });
}
