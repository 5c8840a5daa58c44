// Edge coding of local topology, and the iso-line recognition of boundary pieces.
#include "topology/edge_coding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/search.h"
#include "platform/math/topology_support.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/equation_reads.h"
#include "topology/grid_topology.h"
#include "topology/local_walk.h"

namespace qrk::topology {
namespace {

using Vec = std::array<double, 3>;

// A callee's status as the coding's own: 100, or the callee's when above 100.
int32_t passed_on(int32_t st) {
    // A callee's 4 becomes 100, while 500 passes through unchanged.
    return st > 100 ? st : 100;
}

// What recognise finds out about one face's 2D curve. Flag 1 means that u is fixed and the curve
// runs along v, 2 that v is fixed and it runs along u, 0 neither. The curve is the matching 3D
// iso-line and means something only when flag is not 0.
struct IsoSide {
    int32_t flag = 0;
    CurveBlock curve;
};

int32_t recognise(const CurveBlock& line, const PatchBlock& patch, double tol, IsoSide& side) {
    double value = 0.0;
    std::array<double, 2> interval{};
    int32_t st = 0;
    side.curve.d = 3;
    vasiso(&line.n, line.c.data(), &patch.nu, &patch.nv, patch.c.data(), &tol, &side.flag, &value,
           interval.data(), &side.curve.n, side.curve.c.data(), &st);
    // A negative status only says that the iso-line was reversed, so it is turned into success.
    return st > 0 ? st : 0;
}

// The unit normal of a face side at edge parameter t; false when a length is at most the
// null distance (the sample is dropped).
bool face_normal(const CurveBlock& line, const PatchBlock& patch, const IsoSide& side, double t,
                 double null_length, Vec& normal) {
    const int32_t two = 2, three = 3, one = 1;
    std::array<double, 2> uv{};
    mpocrb(&two, &line.n, line.c.data(), &two, &t, uv.data());
    Vec du{}, dv{};
    // On an iso-line the derivative of its 3D curve replaces the patch derivative in the running
    // direction. It differs by a factor, which the normalisation removes, and perhaps by its sign,
    // which can turn the normal round; sample_edge allows for that.
    if (side.flag == 2)
        mdrvck(&side.curve.n, &three, side.curve.c.data(), &one, &t, du.data());
    else
        mdrpu1(&three, &patch.nu, &patch.nu, &patch.nv, patch.c.data(), &uv[0], &uv[1], du.data());
    if (side.flag == 1)
        mdrvck(&side.curve.n, &three, side.curve.c.data(), &one, &t, dv.data());
    else
        mdrpv1(&three, &patch.nu, &patch.nu, &patch.nv, patch.c.data(), &uv[0], &uv[1], dv.data());
    const double lu = zsnorm(&three, du.data()), lv = zsnorm(&three, dv.data());
    // Where a derivative vanishes, as at a collapsed side of the patch, there is no direction to
    // normalise.
    if (lu <= null_length || lv <= null_length)
        return false;
    for (int k = 0; k < 3; ++k) {
        du[k] /= lu;
        dv[k] /= lv;
    }
    pvec(du.data(), dv.data(), normal.data());
    const double ln = zsnorm(&three, normal.data());
    // After normalisation this length is the sine of the angle between the two tangents, so nearly
    // parallel tangents are dropped too.
    if (ln <= null_length)
        return false;
    for (double& x : normal)
        x /= ln;
    return true;
}

// An edge with the two faces that use it. Each use is the label of the 2D curve on that face,
// multiplied by the element's sign, hence the std::abs before reading. A face2 of 0 marks an edge
// met once only.
struct SharedEdge {
    int32_t edge, face1, use1, face2, use2;
};

// The settings and running results shared by all edges of one call. The pointers are the caller's
// output arguments, written as sampling goes on.
struct Coding {
    double tolerance;
    int32_t samples, measure, action;
    double null_length = 0.0;
    int32_t* crease;
    double *largest, *point, *first, *second;
    bool angular_found = false;
    std::unordered_map<int32_t, int32_t> replaced{}; // the replacement table: old edge -> new
};

struct Outcome {
    int32_t status = 0;
    bool stop = false; // the early end of a test with measure 0
};

// Samples one shared edge; its largest angle in *edge_angle.
Outcome sample_edge(Coding& c, const SharedEdge& e, double* edge_angle, double* t0, double* t1) {
    PatchBlock p1, p2;
    CurveBlock l1, l2;
    if (!read_patch(e.face1, p1) || !read_patch(e.face2, p2) ||
        pile::read_limits(e.edge, t0, t1) != 0 || !read_curve(std::abs(e.use1), 2, l1) ||
        !read_curve(std::abs(e.use2), 2, l2))
        return {500};
    // Done once for each side before the loop, because both the sample count and every normal
    // depend on it.
    IsoSide s1, s2;
    if (const int32_t st = recognise(l1, p1, c.null_length, s1); st != 0)
        return {passed_on(st)};
    if (const int32_t st = recognise(l2, p2, c.null_length, s2); st != 0)
        return {passed_on(st)};
    int32_t n = c.samples;
    if (n < 3) {
        // Two straight iso-lines, each with two coefficients, need only two samples.
        if (s1.flag != 0 && s2.flag != 0 && s1.curve.n == 2 && s2.curve.n == 2) {
            n = 2;
        } else {
            int32_t coefficients = 0;
            if (pile::read_int(e.edge, "NBR_COEFU", &coefficients) != 0)
                return {500};
            // An edge with 4 coefficients gets 7 samples, one with 10 gets 11. This applies only
            // when fewer than 3 were asked for.
            n = std::max(coefficients + 1, 7);
        }
    }
    *edge_angle = 0.0;
    const int32_t three = 3;
    for (int32_t i = 1; i <= n; ++i) {
        // Dividing by n + 1 keeps samples off both ends: with n = 2 they lie at 1/3 and 2/3 of the
        // interval.
        const double t = *t0 + (static_cast<double>(i) / (n + 1)) * (*t1 - *t0);
        Vec n1{}, n2{};
        // If every sample is dropped the angle stays 0, and the edge then counts as smooth.
        if (!face_normal(l1, p1, s1, t, c.null_length, n1) ||
            !face_normal(l2, p2, s2, t, c.null_length, n2))
            continue;
        double dot = sc(&three, n1.data(), n2.data());
        // Folds the angle to at most a right angle, so the orientation of the faces plays no part:
        // a dot product of -0.5 counts as 0.5. Flipping n1 itself also makes the two reported
        // normals point to the same side.
        if (dot < 0.0) {
            for (double& x : n1)
                x = -x;
            dot = -dot;
        }
        // Rounding can bring the product of two unit vectors slightly above 1, where the arc
        // cosine is undefined.
        const double angle = dot < 1.0 ? math::acosd(dot) : 0.0;
        *edge_angle = std::max(*edge_angle, angle);
        // The maximum runs over all edges of the call, not just this one, and the first of equal
        // angles is kept. When no angle exceeds 0, point and normals are never written.
        if (c.measure == 1 && angle > *c.largest) {
            *c.largest = angle;
            std::copy(n1.begin(), n1.end(), c.first);
            std::copy(n2.begin(), n2.end(), c.second);
            CurveBlock curve;
            if (!read_curve(e.edge, 3, curve))
                return {500};
            mpocrb(&three, &curve.n, curve.c.data(), &three, &t, c.point);
        }
        // With measure 0 a single sample above the tolerance decides. Action 0 ends the whole test
        // there; otherwise only this edge's sampling stops, and its angle, perhaps not its
        // largest, is enough for code_edge.
        if (c.measure == 0 && angle > c.tolerance) {
            if (c.action == 0)
                return {0, true};
            break;
        }
    }
    return {};
}

// Writes the edge's new code when it differs from the one asked.
int32_t code_edge(Coding& c, int32_t edge, double edge_angle, double t0, double t1) {
    int32_t adjacency = 0, skew = 0, equation = 0;
    if (pile::read_int(edge, "COD_ADJAC", &adjacency) != 0 ||
        pile::read_int(edge, "COD_GAUCH", &skew) != 0)
        return 500;
    const bool smooth = edge_angle <= c.tolerance;
    // The edge already carries the wanted coding, so it is neither rewritten nor replaced.
    if (adjacency == (smooth ? 1 : 0))
        return 0;
    if (pile::read_int(edge, "IDEN_EQUA", &equation) != 0)
        return 500;
    // The units digit is 2 for smooth and 1 for sharp, the tens come from COD_GAUCH: a smooth edge
    // with 1 there gives 12.
    const int32_t code = skew * 10 + (smooth ? 2 : 1);
    if (c.action == 1) {
        // The record as 24 bytes: code at 0, equation at 4, the limits at 8 and 16. It is
        // rewritten under the edge's own label, so nothing above the edge has to change.
        std::array<unsigned char, 24> data{};
        std::memcpy(data.data(), &code, 4);
        std::memcpy(data.data() + 4, &equation, 4);
        std::memcpy(data.data() + 8, &t0, 8);
        std::memcpy(data.data() + 16, &t1, 8);
        int32_t label = edge;
        const int32_t length = 24;
        vlmrec(&label, &length, data.data());
        return label != 0 ? 0 : 500;
    }
    if (c.replaced.contains(edge))
        return 0;
    int32_t fresh = 0;
    vlware(&code, &equation, &t0, &t1, &fresh);
    if (fresh <= 0)
        return 500;
    // The old edge stays as it was; rebuild uses this pair to redirect the frontiers that refer to
    // it.
    c.replaced.emplace(edge, fresh);
    return 0;
}

// The largest counts met during the walk. They size the work arrays of rebuild, which refuses any
// larger count before reading into them.
struct Maxima {
    int32_t faces = 0, frontiers = 0, elements = 0;
};

// Writes anew, bottom up, every frontier, face and envelope above a replaced edge; the new
// envelope labels replace the old ones in envelopes.
int32_t rebuild(const Coding& c, const Maxima& m, std::span<int32_t> envelopes,
                db::WorkArray<int32_t>& faces, db::WorkArray<int32_t>& frontiers,
                db::WorkArray<int32_t>& elements, bool* changed) {
    // The envelope is held by reference, so assigning its new label at the end of the round
    // changes the caller's array.
    for (int32_t& envelope : envelopes) {
        int32_t nf = 0;
        if (!read_count(envelope, &nf) || nf > m.faces ||
            pile::read_constituents(envelope, 1, nf, faces.data()) != 0)
            return 500;
        bool new_envelope = false;
        for (int32_t f = 0; f < nf; ++f) {
            const int32_t face = faces[f];
            int32_t nr = 0;
            if (!read_count(face, &nr) || nr > m.frontiers ||
                pile::read_constituents(face, 1, nr, frontiers.data()) != 0)
                return 500;
            bool new_face = false;
            for (int32_t r = 0; r < nr; ++r) {
                int32_t ne = 0, st = 0;
                if (!read_count(frontiers[r], &ne) || ne > m.elements)
                    return 500;
                vlrdom(&frontiers[r], &ne, elements.data(), &st);
                if (st != 0)
                    return 500;
                bool replaced = false;
                // Elements are triples with the edge label in the middle: for k = 2 it is
                // elements[7]. The other two values are carried over unchanged.
                for (int32_t k = 0; k < ne; ++k)
                    if (const auto it = c.replaced.find(elements[3 * k + 1]);
                        it != c.replaced.end()) {
                        elements[3 * k + 1] = it->second;
                        replaced = true;
                    }
                // A frontier without a replaced edge keeps its label, and the new face refers to
                // the same record as the old one.
                if (!replaced)
                    continue;
                int32_t fresh = 0;
                vlwdom(&ne, elements.data(), &fresh);
                if (fresh <= 0)
                    return 500;
                frontiers[r] = fresh;
                new_face = true;
            }
            if (!new_face)
                continue;
            int32_t skew = 0, orientation = 0, support = 0, fresh = 0;
            if (pile::read_int(face, "COD_GAUCH", &skew) != 0 ||
                pile::read_int(face, "COD_ORIEN", &orientation) != 0 ||
                pile::read_int(face, "IDEN_EQUA", &support) != 0)
                return 500;
            // Must happen before the next face is read, because the frontiers array is reused.
            // Only the frontiers change; both codes and the support are copied from the old face.
            vlwfac(&skew, &orientation, &support, &nr, frontiers.data(), &fresh);
            if (fresh <= 0)
                return 500;
            faces[f] = fresh;
            new_envelope = true;
        }
        if (!new_envelope)
            continue;
        int32_t fresh = 0;
        vlwenv(&nf, faces.data(), &fresh);
        if (fresh <= 0)
            return 500;
        envelope = fresh;
        *changed = true;
    }
    return 0;
}

// Walks the topology once to pair each edge with its faces, samples the shared edges, and recodes
// them when action asks for it: 0 only tests, 1 rewrites the edges in place, 2 writes new edges
// and then everything above them. Only action 2 writes result. The walk must be complete before
// sampling, since an edge's second face may come late.
int32_t code_edges(int32_t topology, double angle, int32_t samples, int32_t measure, int32_t action,
                   int32_t* crease, double* largest, double* point, double* first, double* second,
                   int32_t* result) {
    Coding c{angle, samples, measure, action, 0.0, crease, largest, point, first, second};
    int32_t st = 0;
    scxrdd("DDSPANUL", &c.null_length, &st, 8);
    if (st != 0)
        return passed_on(st);
    *crease = 1;
    *largest = 0.0;
    if (topology <= 0)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(topology, tag) != 0)
        return 500;
    // Written as a negation so that a NaN angle is refused along with negative ones.
    if ((!tag.is("EVL") && !tag.is("ENV")) || !(angle >= 0.0) || (measure != 0 && measure != 1) ||
        action < 0 || action > 2)
        return 1;
    int32_t volume = topology;
    // The counting and the walk below both start from a volume, so a lone envelope is wrapped in
    // one first. Comparing volume with topology later tells whether this was done.
    if (tag.is("ENV")) {
        const int32_t code = 12, one = 1;
        vlwvol(&code, &one, &topology, &volume);
        if (volume <= 0)
            return 500;
    }
    int32_t borders = 0, others = 0;
    vglijo(&volume, &borders, &others, &st);
    if (st != 0)
        return passed_on(st);
    // No edge can appear without a use, so this total bounds the number of distinct edges.
    const int32_t uses = borders + others;
    db::WorkArray<int32_t> table(uses * 5, 50);
    if (table.status() != 0)
        return 600;

    // Distinct edges in the order first met; the map finds an edge's entry.
    std::unordered_map<int32_t, int32_t> entry_of;
    int32_t entries = 0;
    Maxima m;
    const Visit visit = [&](const ElementVisit& e) {
        m.faces = std::max(m.faces, e.faces);
        m.frontiers = std::max(m.frontiers, e.frontiers);
        m.elements = std::max(m.elements, e.elements);
        const int32_t use = e.sign * e.curve;
        // A further visit to a known edge fills slots 3 and 4, and the last one met is kept. Entry
        // 2 starts at table[10], so its second face goes to table[13].
        if (const auto it = entry_of.find(e.edge); it != entry_of.end()) {
            table[5 * it->second + 3] = e.face;
            table[5 * it->second + 4] = use;
            return true;
        }
        // More distinct edges than the counts allow would overrun the table; returning false ends
        // in status 500.
        if (entries >= uses)
            return false;
        entry_of.emplace(e.edge, entries);
        // The trailing zeros stay until a second use is met, which is how border edges are
        // recognised.
        const std::array<int32_t, 5> fresh{e.edge, e.face, use, 0, 0};
        std::copy(fresh.begin(), fresh.end(), &table[5 * entries]);
        ++entries;
        return true;
    };
    if (!visit_elements(volume, true, visit))
        return 500;

    for (int32_t k = 0; k < entries; ++k) {
        const SharedEdge e{table[5 * k], table[5 * k + 1], table[5 * k + 2], table[5 * k + 3],
                           table[5 * k + 4]};
        if (e.face2 == 0)
            continue;
        double edge_angle = 0.0, t0 = 0.0, t1 = 0.0;
        const Outcome o = sample_edge(c, e, &edge_angle, &t0, &t1);
        if (o.status != 0)
            return o.status;
        // crease still holds the 1 set at the start, so this early return reports a crease.
        if (o.stop)
            return 0;
        // Strictly greater, in step with code_edge, where an angle equal to the tolerance is
        // smooth.
        if (edge_angle > angle)
            c.angular_found = true;
        if (action != 0)
            if (const int32_t cst = code_edge(c, e.edge, edge_angle, t0, t1); cst != 0)
                return cst;
    }
    *crease = c.angular_found ? 1 : 0;
    if (action != 2)
        return 0;

    int32_t envelope_count = 0;
    if (!read_count(volume, &envelope_count))
        return 500;
    db::WorkArray<int32_t> envelopes(envelope_count, 10), faces(m.faces, 10),
        frontiers(m.frontiers, 10), elements(3 * m.elements, 30);
    if (envelopes.status() != 0 || faces.status() != 0 || frontiers.status() != 0 ||
        elements.status() != 0)
        return 600;
    if (pile::read_constituents(volume, 1, envelope_count, envelopes.data()) != 0)
        return 500;
    bool changed = false;
    if (!c.replaced.empty())
        if (const int32_t rst =
                rebuild(c, m, envelopes.span(), faces, frontiers, elements, &changed);
            rst != 0)
            return rst;
    // A wrapped envelope gives back an envelope, new or old, never the wrapping volume. An
    // unchanged volume gives back its own label.
    if (volume != topology || !changed) {
        *result = volume != topology ? envelopes[0] : topology;
        return 0;
    }
    int32_t skew = 0, border = 0, fresh = 0;
    if (pile::read_int(topology, "COD_GAUCH", &skew) != 0 ||
        pile::read_int(topology, "COD__BORD", &border) != 0)
        return 500;
    // Composes the new volume's code from the old one's two fields: COD_GAUCH 1 and COD__BORD 1
    // give 21.
    const int32_t code = skew + 10 * (border + 1);
    vlwvol(&code, &envelope_count, envelopes.data(), &fresh);
    if (fresh <= 0)
        return 500;
    *result = fresh;
    return 0;
}

// Returns 0, -1 when the iso-line had to be reversed to follow the curve, or 100 on failure.
// Value, interval and iso_n are written only when flag ends up as 1 or 2.
int32_t iso_line(int32_t count, const double* curve, int32_t nu, int32_t nv, const double* patch,
                 double tol, int32_t* flag, double* value, double* interval, int32_t* iso_n,
                 double* iso) {
    *flag = 0;
    if (nu < 1 || nv < 1 || nu > math::max_coefficients || nv > math::max_coefficients)
        return 100;
    // Only a curve with two coefficients, a straight segment, is considered; others are simply no
    // iso-line.
    if (count != 2)
        return 0;
    // The curve is c0 + c1 * t, so its end at t = 1 is the sum of the coefficients: (0.2, 0.5) and
    // (0.6, 0) give a run from (0.2, 0.5) to (0.8, 0.5).
    const std::array<double, 2> p0{curve[0], curve[1]},
        p1{curve[0] + curve[2], curve[1] + curve[3]};
    const int32_t two = 2;
    std::array<double, 2> direction{};
    int32_t st = 0;
    vlsvns(&two, p0.data(), p1.data(), &tol, direction.data(), &st);
    // A segment without a usable direction is answered as no iso-line, not as a failure.
    if (st > 0)
        return 0;
    // The run itself, not the unit direction, is compared with the tolerance.
    const double du = std::fabs(p1[0] - p0[0]), dv = std::fabs(p1[1] - p0[1]);
    int32_t kind = 0;
    if (du < tol)
        kind = 1;
    else if (dv <= tol)
        kind = 2;
    else
        return 0;
    // Indices into the points: 0 for u, 1 for v.
    const int32_t fixed = kind == 1 ? 0 : 1, running = 1 - fixed;
    const double a = std::min(p0[running], p1[running]), b = std::max(p0[running], p1[running]);
    const bool backwards = p0[running] - p1[running] > tol;
    const int32_t three = 3;
    int32_t n = 0;
    mexis1(&three, &nu, &nv, patch, &three, &nu, &nv, &kind, &p0[fixed], iso, &n);
    // Drops trailing coefficients that are exactly zero but keeps at least two. A straight
    // iso-line thus ends with n = 2, which sample_edge relies on for its short sampling.
    while (n >= 3 && iso[3 * (n - 1)] == 0.0 && iso[3 * (n - 1) + 1] == 0.0 &&
           iso[3 * (n - 1) + 2] == 0.0)
        --n;
    // Cuts the iso-line to the stretch covered and spreads that over [0, 1], giving it the
    // parameter of the 2D curve.
    if (a != 0.0 || b != 1.0) {
        marc41(&three, &three, &n, iso, &a, &b, iso, &st);
        if (st != 0)
            return 100;
    }
    int32_t result = 0;
    // For a run from 0.8 to 0.2 the cut curve goes from 0.2 to 0.8, so it is turned round to start
    // at 0.8 like the 2D curve. The interval is still reported in increasing order.
    if (backwards) {
        vcvinv(&n, iso, iso, &st);
        if (st != 0)
            return 100;
        result = -1;
    }
    *flag = kind;
    *value = p0[fixed];
    interval[0] = a;
    interval[1] = b;
    *iso_n = n;
    return result;
}

} // namespace
} // namespace qrk::topology

using namespace qrk;
using namespace qrk::topology;

extern "C" {

// Failures inside code_edges are returned as values and become the status here.
void vrfctg(const int32_t* topology, const double* angle, const int32_t* samples,
            const int32_t* measure, const int32_t* action, int32_t* crease, double* largest,
            double* point, double* first, double* second, int32_t* result, int32_t* status) {
    rt::guard_status("VRFCTG", status, 500, [&] {
        const db::RoutineTrace trace("VRFCTG");
        const db::StatusReport report("VRFCTG", status);
        *status = 0;
        *status = code_edges(*topology, *angle, *samples, *measure, *action, crease, largest, point,
                             first, second, result);
    });
}

// recognise calls this entry rather than iso_line, so its calls pass through the guard and the
// status report too.
void vasiso(const int32_t* count, const double* curve, const int32_t* nu, const int32_t* nv,
            const double* patch, const double* tol, int32_t* flag, double* value, double* interval,
            int32_t* iso_n, double* iso, int32_t* status) {
    rt::guard_status("VASISO", status, 100, [&] {
        const db::StatusReport report("VASISO", status);
        *status = 0;
        *status = iso_line(*count, curve, *nu, *nv, patch, *tol, flag, value, interval, iso_n, iso);
    });
}
}

namespace qrk::topology {

int32_t mark_context_creases(int32_t* topology) {
    double angle = 0.0;
    int32_t samples = 0, st = 0, sst = 0;
    // Separate statuses, so that a successful second read cannot hide a failed first one.
    scxrdd("CAVARNOR", &angle, &st, 8);
    scxrdi("UNNBRPNT", &samples, &sst, 8);
    if (st != 0 || sst != 0)
        return 4;
    // Action 1 recodes edges in place: the topology label stays valid and rebuilt is never
    // written. The measured angle, point and normals are needed only to satisfy the call and are
    // dropped.
    const int32_t measure = 1, action = 1;
    int32_t crease = 0, rebuilt = *topology;
    double largest = 0.0;
    std::array<double, 3> point{}, first{}, second{};
    vrfctg(topology, &angle, &samples, &measure, &action, &crease, &largest, point.data(),
           first.data(), second.data(), &rebuilt, &st);
    return st > 0 ? 4 : 0;
}

} // namespace qrk::topology
