// Bounding boxes of pile entities.
#include "composite/boxes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::composite {
namespace {

// Computes axis-aligned boxes from the bottom up: curve and patch equations are boxed from their
// coefficients, and the boxes of frontiers, faces, envelopes and volumes are derived from those.
// entity_box splits a label into elements, and element_box picks a routine by record tag. The step
// from one level to the next often goes through the exported routines, so a nested failure is
// reported under its own name before the caller turns it into its own status. Those routines run
// inside boxed, which fills a local box and copies it out on success; vbtmg0 writes its result
// itself.
constexpr int32_t max_count = math::max_coefficients;

using Box = std::array<double, 6>;

// The reversed extremes make this the neutral start for merge: min(large, 2) is 2 and max(-large,
// 5) is 5, so the first real box replaces them whole.
Box empty_box() {
    double large = 0.0;
    aovor8(&large);
    return {large, -large, large, -large, large, -large};
}

// Touches the first d pairs and leaves the rest of into as they were. Merging (0, 2) with (1, 5)
// gives (0, 5).
void merge(Box& into, const Box& box, int32_t d) {
    for (int32_t e = 0; e < d; ++e) {
        into[2 * e] = std::min(into[2 * e], box[2 * e]);
        into[2 * e + 1] = std::max(into[2 * e + 1], box[2 * e + 1]);
    }
}

void copy_out(const Box& box, int32_t d, double* out) {
    std::copy_n(box.begin(), 2 * d, out);
}

// 11 gives 1 and 3 stays 3. A mode of 10 is left at 10, which the callers' range checks then
// refuse.
int32_t base_mode(int32_t mode) {
    return mode > 10 ? mode - 10 : mode;
}

int32_t curve_box(int32_t equation, const double* limits, int32_t mode, int32_t d, Box& box) {
    // Equal limits pass, giving the box of a single point of the curve. The bound on d reflects
    // the three pairs a Box holds.
    if (limits[1] - limits[0] < 0.0 || d > 3 || mode < 1 || mode > 3)
        return 1;
    double tolerance = 0.0;
    // Read in all modes although mode 3 alone uses it, so an unreadable ACSPACRB fails the polygon
    // modes as well.
    if (tol::read_real("ACSPACRB", &tolerance) != 0)
        return 1;
    std::array<double, 3 * max_count> block{};
    int32_t dim = 0, n = 0;
    if (equation < 1 || eval::read_curve_block(equation, block, dim, n) != eval::BlockRead::ok ||
        n < 1 || dim < 1)
        return 11;
    if (dim != d)
        return 2;
    int32_t status = 0;
    // Mode 3 works on the whole equation and is given the limits; the other modes first cut the
    // curve down to its piece.
    if (mode == 3) {
        mbtcb1(&dim, &n, block.data(), &dim, limits, &tolerance, box.data(), &status);
        return status > 0 ? 3 : 0;
    }
    std::array<double, 3 * max_count> piece{}, poles{};
    // The piece must be cut out before its poles are computed: a Bezier curve lies in the convex
    // hull of its poles, and the poles of the uncut curve would box all of it. A negative status
    // does not stop the chain, a positive one does.
    marc41(&dim, &dim, &n, block.data(), &limits[0], &limits[1], piece.data(), &status);
    if (status <= 0)
        cpolyg(&dim, &dim, &n, piece.data(), poles.data(), &status);
    if (status <= 0)
        mblbe0(poles.data(), &dim, &n, &mode, box.data(), &status);
    return status > 0 ? 3 : 0;
}

int32_t patch_box(int32_t equation, const double* limits, int32_t mode, int32_t d, Box& box) {
    if (limits[1] < limits[0] || limits[3] < limits[2] || d > 3 || (mode != 1 && mode != 2))
        return 1;
    std::vector<double> block(static_cast<std::size_t>(3 * max_count * max_count));
    int32_t dim = 0, nu = 0, nv = 0;
    if (equation < 1)
        return 11;
    const eval::BlockRead read = eval::read_patch_block(equation, block, dim, nu, nv);
    if (read == eval::BlockRead::read_failed || nu > max_count || nv > max_count)
        return 11;
    // Tested before the remaining read results, so a stored dimension other than 3 gives 2 and not
    // 11, even when the read was not fully accepted.
    if (d != 3 || dim != 3)
        return 2;
    if (read != eval::BlockRead::ok)
        return 11;
    std::vector<double> restricted(block.size()), separated(block.size()), net(block.size());
    int32_t status = 0;
    // Restricts the patch to the rectangle first, so that the control net belongs to that part and
    // not to the whole patch.
    mcar61(&nu, &nu, &nv, block.data(), &limits[0], &limits[1], &limits[2], &limits[3],
           restricted.data(), &status);
    if (status > 0)
        return 3;
    const int32_t forward = 1, backward = -1;
    // The control net is computed in the separated layout, while the box routine takes the layout
    // the block was read in; hence this change and the one back.
    mfmca5(&forward, &dim, &nu, &nv, restricted.data(), &nu, &nv, separated.data(), &status);
    if (status > 0)
        return 1;
    mbbpy2(&nu, &nv, &dim, separated.data(), &nu, &nv, net.data(), &status);
    if (status > 0)
        return 3;
    // restricted now receives the control net and loses the coefficients it held.
    mfmca5(&backward, &dim, &nu, &nv, net.data(), &nu, &nv, restricted.data(), &status);
    if (status > 0)
        return 1;
    mblbe1(&nu, &nv, restricted.data(), &dim, &nu, &nv, &mode, box.data(), &status);
    return status > 0 ? 3 : 0;
}

int32_t frontier_box(int32_t label, std::string_view word, int32_t mode, int32_t d, Box& box) {
    if (mode < 1 || mode > 3 || (word != "FACE" && word != "FRNT"))
        return 1;
    if (label < 1)
        return 11;
    if (d != 2)
        return 2;
    int32_t frontier = label;
    // For "FACE" the label is replaced by that of the face's first frontier; for "FRNT" it already
    // names a frontier.
    if (word == "FACE" && pile::read_constituents(label, 1, 1, &frontier) != 0)
        return 11;
    int32_t count = 0;
    if (pile::read_int(frontier, "NBR_CONST", &count) != 0)
        return 11;
    // This value is what a frontier without elements returns.
    box = empty_box();
    for (int32_t i = 1; i <= count; ++i) {
        int32_t sense = 0, edge = 0, equation = 0;
        vlrdo2(&frontier, &i, &sense, &edge, &equation);
        std::array<double, 2> limits{};
        // vlrdo2 is given no status, so an edge below 1 is the sign of failure tested here. The
        // limits come from the edge but are applied to the plane curve, which relies on both
        // sharing one parameter.
        if (edge < 1 || pile::read_limits(edge, &limits[0], &limits[1]) != 0)
            return 11;
        Box element{};
        if (curve_box(equation, limits.data(), mode, 2, element) != 0)
            return 3;
        if (i == 1)
            box = element;
        else
            merge(box, element, 2);
    }
    return 0;
}

int32_t face_box(int32_t face, int32_t mode, int32_t d, Box& box);

// A planar face lies inside the box of its boundary, so boxing its edges is enough and the support
// is not read.
int32_t planar_face_box(int32_t face, int32_t mode, int32_t d, Box& box) {
    const int32_t base = base_mode(mode);
    if (base < 1 || base > 3)
        return 1;
    int32_t frontiers = 0;
    if (pile::read_int(face, "NBR_CONST", &frontiers) != 0)
        return 11;
    box = empty_box();
    // With three frontiers, mode 1 stops after the first and mode 11 takes all three. The minimum
    // also covers a face without frontiers, which keeps the empty box.
    const int32_t last = mode > 10 ? frontiers : std::min(frontiers, 1);
    for (int32_t k = 1; k <= last; ++k) {
        int32_t frontier = 0, edges = 0;
        if (pile::read_constituents(face, k, 1, &frontier) != 0 ||
            pile::read_int(frontier, "NBR_CONST", &edges) != 0)
            return 11;
        for (int32_t i = 1; i <= edges; ++i) {
            int32_t edge = 0, equation = 0;
            std::array<double, 2> limits{};
            if (pile::read_constituents(frontier, i, 1, &edge) != 0 ||
                pile::read_int(edge, "IDEN_EQUA", &equation) != 0 ||
                pile::read_limits(edge, &limits[0], &limits[1]) != 0)
                return 11;
            Box element{};
            // curve_box knows modes 1 to 3, hence base and not mode.
            if (curve_box(equation, limits.data(), base, d, element) != 0)
                return 3;
            merge(box, element, d);
        }
    }
    return 0;
}

// A curved face can bulge beyond its edges, so its support is boxed over the parameter rectangle
// that encloses its frontiers.
int32_t general_face_box(int32_t face, int32_t mode, int32_t d, Box& box) {
    const int32_t base = base_mode(mode);
    if (base != 1 && base != 2)
        return 1;
    int32_t support = 0, frontiers = 0;
    if (pile::read_int(face, "IDEN_EQUA", &support) != 0 ||
        pile::read_int(face, "NBR_CONST", &frontiers) != 0)
        return 11;
    Box parameters{};
    // Uses mode 3 whatever the caller asked for: the rectangle then follows the extremes of the
    // plane curves and is not stretched by outlying poles.
    if (frontier_box(face, "FACE", 3, 2, parameters) != 0)
        return 3;
    if (mode > 10)
        for (int32_t k = 2; k <= frontiers; ++k) {
            int32_t frontier = 0;
            if (pile::read_constituents(face, k, 1, &frontier) != 0)
                return 11;
            Box hole{};
            if (frontier_box(frontier, "FRNT", 3, 2, hole) != 0)
                return 3;
            merge(parameters, hole, 2);
        }
    // The parameter box has the same order as the patch limits (umin, umax, vmin, vmax) and is
    // passed as it stands. If it is still empty, umax is below umin, patch_box refuses it and the
    // status is 3.
    return patch_box(support, parameters.data(), base, d, box) != 0 ? 3 : 0;
}

int32_t face_box(int32_t face, int32_t mode, int32_t d, Box& box) {
    if (mode != 1 && mode != 2 && mode != 11 && mode != 12)
        return 1;
    if (face < 1)
        return 11;
    if (d != 3)
        return 2;
    int32_t skew = 0;
    if (pile::read_int(face, "COD_GAUCH", &skew) != 0)
        return 11;
    int32_t status = 0;
    // The mode is passed on with its 10, since the choice of frontiers is made in the routine
    // below.
    if (skew == 1)
        vblfp0(&face, &mode, &d, box.data(), &status);
    else if (skew == 2)
        vblfq0(&face, &mode, &d, box.data(), &status);
    else
        return 11;
    return status != 0 ? 3 : 0;
}

int32_t envelope_box(int32_t envelope, int32_t mode, int32_t d, Box& box) {
    // There is no form with 10 here: all the faces are merged, each boxed from its first frontier.
    if (mode != 1 && mode != 2)
        return 1;
    if (d != 3)
        return 2;
    int32_t faces = 0;
    // Unlike a frontier without elements, an envelope without faces is a failure.
    if (envelope < 1 || pile::read_int(envelope, "NBR_CONST", &faces) != 0 || faces < 1)
        return 11;
    for (int32_t k = 1; k <= faces; ++k) {
        int32_t face = 0, status = 0;
        if (pile::read_constituents(envelope, k, 1, &face) != 0)
            return 11;
        Box element{};
        vblfa0(&face, &mode, &d, element.data(), &status);
        if (status != 0)
            return 3;
        if (k == 1)
            box = element;
        else
            merge(box, element, 3);
    }
    return 0;
}

int32_t volume_box(int32_t volume, int32_t mode, int32_t d, Box& box) {
    const int32_t base = base_mode(mode);
    if (base != 1 && base != 2)
        return 1;
    if (d != 3)
        return 2;
    int32_t skew = 0, envelopes = 0;
    if (pile::read_int(volume, "COD_GAUCH", &skew) != 0 || (skew != 1 && skew != 2) ||
        pile::read_int(volume, "NBR_CONST", &envelopes) != 0)
        return 11;
    box = empty_box();
    // A closed solid (code 1) is bounded by its envelopes as a full one (code 2) is.
    const int32_t last = mode > 10 ? envelopes : std::min(envelopes, 1);
    for (int32_t k = 1; k <= last; ++k) {
        int32_t envelope = 0, status = 0;
        if (pile::read_constituents(volume, k, 1, &envelope) != 0)
            return 11;
        Box element{};
        // vblen0 accepts 1 or 2, so the 10 is dropped here: it selects envelopes and does not
        // reach the frontiers of their faces.
        vblen0(&envelope, &base, &d, element.data(), &status);
        if (status != 0)
            return 3;
        merge(box, element, 3);
    }
    return 0;
}

// A box routine's failure as vbtmg0 passes it on.
int32_t callee_failure(int32_t status) {
    // A status of 3 becomes 100 and 250 stays 250, which keeps a nested failure apart from
    // vbtmg0's own low codes.
    return status > 100 ? status : 100;
}

int32_t element_box(int32_t element, int32_t mode, int32_t d, Box& box) {
    eval::Tag tag;
    if (eval::read_tag(element, tag) != 0)
        return 500;
    const int32_t base = base_mode(mode);
    int32_t status = 0, equation = 0;
    if (tag.is("FAC")) {
        // Faces and volumes get the full mode because they understand the 10; curves and patches
        // below get base. Mode 3 on a face is refused there and comes back as 100.
        vblfa0(&element, &mode, &d, box.data(), &status);
    } else if (tag.is("EVL")) {
        vblvc0(&element, &mode, &d, box.data(), &status);
    } else if (tag.is("ARE") || tag.is("CBL") || tag.is("CRB") || tag.is("ECB")) {
        // A bare equation has no limits record, so it is boxed over [0, 1] and is its own
        // equation; the other kinds overwrite both values.
        std::array<double, 2> limits{0.0, 1.0};
        equation = element;
        if (!tag.is("ECB") && (pile::read_int(element, "IDEN_EQUA", &equation) != 0 ||
                               pile::read_limits(element, &limits[0], &limits[1]) != 0))
            return 500;
        vblcb0(&equation, limits.data(), &base, &d, box.data(), &status);
    } else if (tag.is("CAR") || tag.is("CAL") || tag.is("ECA")) {
        // Same order as patch_box expects: the u pair first, then the v pair.
        std::array<double, 4> limits{0.0, 1.0, 0.0, 1.0};
        equation = element;
        if (!tag.is("ECA") && (pile::read_int(element, "IDEN_EQUA", &equation) != 0 ||
                               pile::read_limits(element, &limits[0], &limits[1]) != 0 ||
                               pile::read_real(element, "DEB_PARAV", &limits[2]) != 0 ||
                               pile::read_real(element, "FIN_PARAV", &limits[3]) != 0))
            return 500;
        vblka0(&equation, limits.data(), &base, &d, box.data(), &status);
    } else if (tag.is("PNT") || tag.is("EPT")) {
        int32_t dim = 0;
        // entity_box keeps d between 1 and 3, so this equality also keeps the point within its
        // three reals.
        if (pile::read_int(element, "DIM_ESPAC", &dim) != 0 || dim != d)
            return 500;
        std::array<double, 3> point{};
        vrdept(&element, &dim, point.data(), &status);
        if (status != 0)
            return 500;
        for (int32_t e = 0; e < d; ++e)
            box[2 * e] = box[2 * e + 1] = point[e];
    } else {
        return 4;
    }
    return status != 0 ? callee_failure(status) : 0;
}

int32_t entity_box(int32_t label, int32_t mode, int32_t type, double* out) {
    if (label < 1)
        return 1;
    const int32_t base = base_mode(mode);
    if (base < 1 || base > 3)
        return 2;
    if (type != 1)
        return 3;
    int32_t depth = 0, status = 0, unit = 0, members = 0;
    // A multiple entity without constituents has no first constituent for the depth reader:
    // it contributes nothing.
    if (pile::read_int(label, "UNIT_MULT", &unit) == 0 && unit == 2 &&
        pile::read_int(label, "NBR_CONST", &members) == 0 && members == 0) {
        copy_out(empty_box(), 3, out);
        return 0;
    }
    vrddmh(&label, &depth, &status);
    if (status != 0)
        return callee_failure(status);
    std::vector<int32_t> elements;
    int32_t holder = label, count = 1;
    if (depth == 1 || depth == 2) {
        // At depth 2 holder moves down to the first constituent, and the members read below are
        // that one's; at depth 1 they are those of the label itself.
        if (depth == 2 && pile::read_constituents(label, 1, 1, &holder) != 0)
            return 500;
        if (pile::read_int(holder, "NBR_CONST", &count) != 0 || count < 0)
            return 500;
        elements.resize(static_cast<std::size_t>(count));
        if (count > 0 && pile::read_constituents(holder, 1, count, elements.data()) != 0)
            return 500;
    } else if (depth == 0) {
        elements.push_back(label);
    } else {
        int32_t first = 0;
        if (pile::read_constituents(label, 1, 1, &first) != 0)
            return 500;
        elements.push_back(first);
    }
    int32_t d = 0;
    vrddmg(&label, &d, &status);
    if (status == 3)
        return 5;
    if (status != 0)
        return callee_failure(status);
    if (d > 3)
        return 5;
    // Without a usable dimension the box is treated as three-dimensional, so the caller needs room
    // for six reals.
    if (d < 1)
        d = 3;
    Box box = empty_box();
    // Written before the loop, so that a failing element leaves the caller with the empty box and
    // not a partial union.
    copy_out(box, d, out);
    for (int32_t element : elements) {
        Box part{};
        status = element_box(element, mode, d, part);
        if (status != 0)
            return status;
        merge(box, part, d);
    }
    copy_out(box, d, out);
    return 0;
}

// Runs a box routine with its traces and report; the box is written only on success.
// An exception (memory exhausted) gives status 1.
template <typename Fn>
void boxed(std::string_view name, int32_t d, double* out, int32_t* status, Fn&& fn) noexcept {
    rt::guard_status(name, status, 1, [&] {
        const db::RoutineTrace trace(name);
        // Given the pointer and not the value, because the status is not settled until fn has run.
        const db::StatusReport report(name, status);
        *status = 0;
        Box box{};
        *status = fn(box);
        // On failure out is left as the caller had it. The clamp keeps the copy within the six
        // reals of a Box whatever dimension was passed in.
        if (*status == 0)
            copy_out(box, std::clamp(d, 1, 3), out);
    });
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void vbtmg0(const int32_t* label, const int32_t* mode, const int32_t* type, double* box,
            int32_t* status) {
    // Does not use boxed: the dimension to copy is found while entity_box runs, and success is
    // reported as well as failure.
    qrk::rt::guard_status("VBTMG0", status, 1, [&] {
        *status = 0;
        *status = entity_box(*label, *mode, *type, box);
        db::report("VBTMG0", *status);
    });
}

void vbtdx1(const int32_t* label, const char* word, const int32_t* mode, const int32_t* dimension,
            double* box, int32_t* status, int word_len) {
    // Trailing blanks are removed first, so a padded "FACE  " still matches.
    const std::string_view text = rt::trim_right(rt::arg_text(word, word_len));
    boxed("VBTDX1", 2, box, status,
          [&](Box& b) { return frontier_box(*label, text, *mode, *dimension, b); });
}

void vblcb0(const int32_t* equation, const double* limits, const int32_t* mode,
            const int32_t* dimension, double* box, int32_t* status) {
    // The caller's dimension sets how much is written: four reals for a plane curve, six for a
    // space curve.
    boxed("VBLCB0", *dimension, box, status,
          [&](Box& b) { return curve_box(*equation, limits, *mode, *dimension, b); });
}

void vblka0(const int32_t* equation, const double* limits, const int32_t* mode,
            const int32_t* dimension, double* box, int32_t* status) {
    boxed("VBLKA0", 3, box, status,
          [&](Box& b) { return patch_box(*equation, limits, *mode, *dimension, b); });
}

void vblfa0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status) {
    boxed("VBLFA0", 3, box, status, [&](Box& b) { return face_box(*face, *mode, *dimension, b); });
}

// Can be called directly, and then accepts modes 3 and 13, which vblfa0 refuses. COD_GAUCH is not
// checked here; choosing between this routine and vblfq0 is the work of vblfa0.
void vblfp0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status) {
    boxed("VBLFP0", 3, box, status,
          [&](Box& b) { return planar_face_box(*face, *mode, *dimension, b); });
}

void vblfq0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status) {
    boxed("VBLFQ0", 3, box, status,
          [&](Box& b) { return general_face_box(*face, *mode, *dimension, b); });
}

void vblen0(const int32_t* envelope, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status) {
    boxed("VBLEN0", 3, box, status,
          [&](Box& b) { return envelope_box(*envelope, *mode, *dimension, b); });
}

// Top of the chain through vblen0 and vblfa0 to the face routines. An unreadable edge of a planar
// face gives 11 in vblfp0, then 3 in vblfa0, vblen0 and here, and 100 if vbtmg0 made the call.
void vblvc0(const int32_t* volume, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status) {
    boxed("VBLVL0", 3, box, status,
          [&](Box& b) { return volume_box(*volume, *mode, *dimension, b); });
}
}
