// The operator that puts a 3D curve onto a FOG face.
#include "operators/fog_curve_operators.h"

#include <vector>

#include "fog/classical_to_fog.h"
#include "fog/connector.h"
#include "fog/fog_to_classical.h"
#include "pile/conversion_reads.h"
#include "pile/db_to_pile.h"
#include "pile/image_hierarchy.h"
#include "pile/images.h"
#include "pile/readers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/curves_on_faces.h"
#include "topology/surface_curve_records.h"

namespace {

using namespace qrk::db;

// Puts a 3D curve and its 2D image onto a FOG face and returns the pieces found as a list of FOG
// curves. put_on_face checks the arguments, wraps the face in a G shell and opens the connector.
// put_in_connector then converts shell and curves to pile records, has mcvfac find the chains, and
// rebuilds each one in the database through chain_curve, piece_curve and oriented_curve. These
// helpers return a plain status and write their result through a pointer; put_on_face turns a
// non-zero status into an error label.
constexpr int32_t failure = 15000;
// Being negative, this status does not count as an error in a test like carries_error, which looks
// for values above 0.
constexpr int32_t nothing_found = -11117;
constexpr int32_t unreadable = 10002;
constexpr int32_t not_created = 10001;

bool carries_error(int32_t label) {
    return wdnerrc(label) > 0;
}

bool is_curve_of(const int32_t* label, int32_t dim) {
    return label != nullptr && wdntypc(*label) == KTDACV && !carries_error(*label) &&
           wdndimc(*label) == dim;
}

// A pile record converted; 0 when the conversion failed.
int32_t to_pile(int32_t label) {
    // Failure can show in two ways, as a pile label not above 0 or as an error status on the
    // label, so both are tested.
    int32_t copy = label;
    const int32_t pile_label = wlzall(&copy);
    return pile_label > 0 && !carries_error(copy) ? pile_label : 0;
}

// An oriented curve on the equation over [lo, hi], running as the pile's orientation says.
int32_t oriented_curve(int32_t pile_equation, double lo, double hi, int32_t orientation,
                       int32_t* curve) {
    int32_t dim = 0, n = 0;
    std::vector<double> c;
    if (qrk::pile::read_curve_equation(pile_equation, &dim, &n, &c) != 0)
        return unreadable;
    const int32_t equation = wdleq1(&dim, &n, c.data());
    if (carries_error(equation))
        return not_created;
    const int32_t limited = wdllcv(&lo, &hi, &equation);
    if (carries_error(limited))
        return not_created;
    // An orientation of 0 counts as reversed, like the negative ones.
    const int32_t sense = orientation > 0 ? W_CST_SAME : W_CST_REVERS;
    *curve = wdlocv(&limited, &sense);
    return carries_error(*curve) ? not_created : 0;
}

// A piece of a chain as an oriented 3D curve, its 2D image set on the classical shell.
int32_t piece_curve(int32_t crb, int32_t shell, int32_t* curve) {
    int32_t eq3 = 0, orientation = 0, image = 0, eq2 = 0;
    double lo = 0.0, hi = 0.0;
    if (qrk::pile::read_int(crb, "IDEN_EQUA", &eq3) != 0 ||
        qrk::pile::read_int(crb, "COD_ORIEN", &orientation) != 0 ||
        qrk::pile::read_real(crb, "DEB_PARAU", &lo) != 0 ||
        qrk::pile::read_real(crb, "FIN_PARAU", &hi) != 0 ||
        qrk::pile::read_int(crb, "IDEN_IMA1", &image) != 0 ||
        qrk::pile::read_int(image, "IDEN_EQUA", &eq2) != 0)
        return unreadable;
    qrk::pile::ImageHierarchy h;
    if (qrk::pile::read_hierarchy(image, h) != qrk::pile::HierarchyRead::ok)
        return unreadable;
    // The image is written below with a depth of 1, so a deeper hierarchy could not be carried
    // over.
    if (h.levels != 1)
        return failure;
    int32_t curve2d = 0;
    // The 3D curve and its image take the same interval and orientation, so that equal parameters
    // keep giving matching points on both.
    int32_t st = oriented_curve(eq3, lo, hi, orientation, curve);
    if (st == 0)
        st = oriented_curve(eq2, lo, hi, orientation, &curve2d);
    if (st != 0)
        return st;
    wdwimhc(*curve, curve2d, shell, 1, h.ranks.data());
    // The return value carries the failure, so the status is cleared from the curve.
    if (carries_error(*curve)) {
        wdwerrc(*curve, 0);
        return failure;
    }
    return 0;
}

// A chain (SCR) as an aggregate curve in FOG form.
int32_t chain_curve(int32_t scr, int32_t shell, int32_t* fog_curve) {
    std::vector<int32_t> pieces;
    std::vector<double> parameters;
    // Each piece needs a parameter at both ends and neighbours share one, so three pieces need
    // four parameters.
    if (qrk::topology::read_constituent_list(scr, pieces) != 0 ||
        qrk::topology::read_parameter_list(scr, parameters) != 0 ||
        parameters.size() != pieces.size() + 1)
        return unreadable;
    std::vector<int32_t> curves(pieces.size());
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (const int32_t st = piece_curve(pieces[k], shell, &curves[k]); st != 0)
            return st;
    const int32_t list = wdllisc(static_cast<int32_t>(curves.size()), curves.data());
    const auto np = static_cast<int32_t>(parameters.size());
    const int32_t values = wdlflt(&np, parameters.data());
    if (carries_error(list) || carries_error(values))
        return not_created;
    const int32_t curve = wdlacv(&list, &values);
    if (carries_error(curve))
        return not_created;
    *fog_curve = NofogFogExp(curve);
    return carries_error(*fog_curve) ? failure : 0;
}

// Inside the open connector: the G shell converted, the pieces found and written back.
int32_t put_in_connector(int32_t gshell, int32_t curve3d, int32_t list2d, int32_t* out) {
    const int32_t shell = FogNofogExp(gshell);
    if (carries_error(shell))
        return failure;
    // The classical shell is used twice: its pile record supplies the faces to search, and its
    // database label is the support on which piece_curve sets the images.
    const int32_t pile_shell = to_pile(shell), pile3d = to_pile(curve3d), pile2d = to_pile(list2d);
    if (pile_shell == 0 || pile3d == 0 || pile2d == 0)
        return failure;
    int32_t faces = 0;
    if (qrk::pile::read_constituents(pile_shell, 1, 1, &faces) != 0)
        return unreadable;
    const int32_t flag = 0;
    int32_t chains = 0, st = 0;
    mcvfac(&pile3d, &pile2d, &faces, &flag, &chains, &st);
    // Tested ahead of the general failure, because -1 means that no piece was found and has a
    // status of its own.
    if (st == -1)
        return nothing_found;
    if (st != 0)
        return failure;
    std::vector<int32_t> scrs;
    if (qrk::topology::read_list(chains, scrs) != 0)
        return unreadable;
    std::vector<int32_t> curves(scrs.size());
    // The first chain that fails ends the call with its status; no partial list is returned.
    for (std::size_t k = 0; k < scrs.size(); ++k)
        if (const int32_t cst = chain_curve(scrs[k], shell, &curves[k]); cst != 0)
            return cst;
    *out = wdllisc(static_cast<int32_t>(curves.size()), curves.data());
    return carries_error(*out) ? not_created : 0;
}

// Arguments are checked in order, each with its own label: 101 for the face, 102 for the 3D curve,
// 103 for the 2D curve and 1500 for options that are null or not 0. The work that needs no
// connector comes before the session is opened, so a refusal up to that point has nothing to
// close.
int32_t put_on_face(const int32_t* face, const int32_t* curve3d, const int32_t* curve2d,
                    const int32_t* options) {
    if (face == nullptr || wdntypc(*face) != KTCFOG || carries_error(*face))
        return wdlwerc(101);
    if (!is_curve_of(curve3d, 3))
        return wdlwerc(102);
    if (!is_curve_of(curve2d, 2))
        return wdlwerc(103);
    if (options == nullptr || *options != 0)
        return wdlwerc(1500);
    int32_t support = 0, orientation = 0;
    wdrspfog(face, &support, &orientation);
    // A failed read leaves its error on the caller's own face, so the status is reset there and
    // reported in a new label.
    if (carries_error(*face)) {
        wdwerrc(*face, 0);
        return wdlwerc(unreadable);
    }
    const int32_t one = 1;
    const int32_t gshell = wdlshg(&one, face);
    int32_t list2d = 0;
    if (carries_error(gshell) || wacvelem(curve2d, &support, &list2d) != 0)
        return wdlwerc(failure);
    // The token closes only a connector this call opened, so an outer one keeps its table.
    qrk::fog::FogSession session;
    if (session.status() != 0)
        return wdlwerc(failure);
    int32_t result = 0;
    const int32_t st = put_in_connector(gshell, *curve3d, list2d, &result);
    // Closed before st is looked at, so a failed conversion closes the session too. A failed close
    // takes precedence over st and discards the result.
    if (session.close() != 0)
        return wdlwerc(failure);
    return st == 0 ? result : wdlwerc(st);
}

} // namespace

extern "C" int32_t wacv3dfa(const int32_t* face, const int32_t* curve3d, const int32_t* curve2d,
                            const int32_t* options) {
    return qrk::rt::guard_label(
        "WACV3DFA", failure, [] { return wdlwerc(failure); },
        [&] { return put_on_face(face, curve3d, curve2d, options); });
}
