// Iso-parametric curves of patches and grid surfaces with their images.
#include "eval/iso_curves.h"

#include <array>
#include <string_view>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

using math::max_coefficients;
// Builds iso-parametric curves as chains of pile records, with each curve's straight image hung on
// the surface it came from. iso_curve picks the path by the record's tag: single_patch takes t as
// the patch's own parameter, while grid locates t in a parameter list, converts it to a local
// parameter for each crossed patch and joins the pieces into a curve list. Both end in
// write_iso_curve, which evaluates the patch block and writes the records. The two entries differ
// only in the extend flag.
constexpr std::size_t patch_area = 9 * max_coefficients * max_coefficients;

// Writes the iso-curve of patch (a record reaching an ECA) at its local parameter c, over the
// running limits [lo, hi], with its image hung on root (levels: 0 or 1 with the rank); the CRB
// label, or 0 on a failed read or write.
int32_t write_iso_curve(int32_t patch, int32_t direction, double c, double lo, double hi,
                        int32_t root, int32_t levels, int32_t rank) {
    // Static storage keeps this large block off the stack; each call overwrites it, so nothing in
    // it may be relied on after the next call.
    static std::array<double, patch_area> block{};
    std::array<double, 9 * max_coefficients> curve{};
    int32_t d = 0, nu = 0, nv = 0, count = 0;
    // These bounds must hold before mexis1 runs, since the curve array has room for nine
    // components and max_coefficients coefficients at most.
    if (read_patch_block(patch, block, d, nu, nv) != BlockRead::ok || nu > max_coefficients ||
        nv > max_coefficients || d > 9)
        return 0;
    mexis1(&d, &nu, &nv, block.data(), &d, &nu, &nv, &direction, &c, curve.data(), &count);
    // The image is the straight line (c, s) or (s, c) in the patch's parameters.
    const double line[4] = {direction == 1 ? c : 0.0, direction == 1 ? 0.0 : c,
                            direction == 1 ? 0.0 : 1.0, direction == 1 ? 1.0 : 0.0};
    // Serves as both dimension and coefficient count of the image line. With direction 1 and c =
    // 0.3, line is {0.3, 0, 0, 1}: constant term (0.3, 0) plus s times (0, 1), hence (0.3, s).
    const int32_t two = 2;
    int32_t equation = 0, limited = 0, crb = 0, plane = 0, hierarchy = 0, image = 0, st = 0;
    // Each record needs the label of the one before, so every later write is skipped once st is
    // non-zero. Records already written are not removed here.
    vwrecb(&d, &count, curve.data(), &equation, &st);
    if (st == 0)
        vwrcbl(&equation, &lo, &hi, &limited, &st);
    if (st == 0)
        vwrcrb(&limited, &crb, &st);
    if (st == 0)
        vwrecb(&two, &two, line, &plane, &st);
    if (st == 0)
        vwrhnl(&root, &levels, &rank, &hierarchy, &st);
    if (st == 0)
        vwrimg(&hierarchy, &plane, &image, &st);
    if (st != 0 || pile::write_int(crb, "COD_ORIEN", 1) != 0 ||
        pile::write_int(crb, "IDEN_IMA1", image) != 0)
        return 0;
    return crb;
}

int32_t single_patch(int32_t surface, const Tag& tag, int32_t direction, double t,
                     int32_t* result) {
    // An ECA keeps this [0, 1] range. Other patches supply the limits of the running direction,
    // which is V when U is fixed.
    double lo = 0.0, hi = 1.0;
    if (!tag.is("ECA")) {
        const std::string_view from = direction == 1 ? "DEB_PARAV" : "DEB_PARAU";
        const std::string_view to = direction == 1 ? "FIN_PARAV" : "FIN_PARAU";
        if (pile::read_real(surface, from, &lo) != 0 || pile::read_real(surface, to, &hi) != 0)
            return 500;
    }
    const int32_t crb = write_iso_curve(surface, direction, t, lo, hi, surface, 0, 0);
    if (crb == 0)
        return 500;
    *result = crb;
    return 0;
}

int32_t grid(int32_t surface, const Tag& tag, int32_t direction, double t, bool extend,
             int32_t* result) {
    // Stays zero for vexis1, so the location below is then exact; DDSPANUL is read only when
    // extending.
    double tol = 0.0;
    if (extend && tol::read_real("DDSPANUL", &tol) != 0)
        return 1;
    int32_t lists[2] = {0, 0}, patches = 0, counts[2] = {0, 0};
    if (tag.is("SCA")) {
        if (pile::read_int(surface, "IDEN_ASSO", &patches) != 0 ||
            pile::read_int(surface, "IDEN_LPRU", &lists[0]) != 0 ||
            pile::read_int(surface, "IDEN_LPRV", &lists[1]) != 0)
            return 500;
    } else {
        // An LST holds its U list, V list and patch list in exactly this order.
        int32_t three[3] = {0, 0, 0};
        if (pile::read_constituents(surface, 1, 3, three) != 0)
            return 500;
        lists[0] = three[0];
        lists[1] = three[1];
        patches = three[2];
    }
    if (pile::read_int(patches, "GRILLE__U", &counts[0]) != 0 ||
        pile::read_int(patches, "GRILLE__V", &counts[1]) != 0)
        return 500;
    // Index of the fixed direction, 0 for U and 1 for V; 1 - c is then the running one, in lists,
    // counts and limits alike.
    const int c = direction - 1;
    int32_t cell = 0, st = 0;
    splpin(&lists[c], &t, &tol, &cell, &st);
    // With extend, status 2 is accepted and the cell returned is used as it stands. Without it,
    // status 2 becomes 100, while a status above 100 passes through unchanged.
    if (st != 0 && !(extend && st == 2))
        return st > 100 ? st : 100;
    double span[2];
    if (pile::read_parameters(lists[c], cell, 2, span) != 0)
        return 500;
    const int32_t pieces = counts[1 - c];
    db::WorkArray<int32_t> labels(pieces > 0 ? pieces : 1);
    if (labels.status() != 0)
        return 600;
    for (int32_t k = 1; k <= pieces; ++k) {
        // Patches are numbered with U fastest. With four columns, cell 3 and k 2, direction 1
        // gives (2 - 1) * 4 + 3 = 7 and direction 2 gives (3 - 1) * 4 + 2 = 10.
        const int32_t rank =
            direction == 1 ? (k - 1) * counts[0] + cell : (cell - 1) * counts[0] + k;
        int32_t patch = 0;
        double limits[4];
        if (pile::read_constituents(patches, rank, 1, &patch) != 0 ||
            pile::read_real(patch, "DEB_PARAU", &limits[0]) != 0 ||
            pile::read_real(patch, "FIN_PARAU", &limits[1]) != 0 ||
            pile::read_real(patch, "DEB_PARAV", &limits[2]) != 0 ||
            pile::read_real(patch, "FIN_PARAV", &limits[3]) != 0)
            return 500;
        const int32_t one = 1;
        double local = 0.0;
        // Done for each patch because neighbours may have different local limits; the offset 2 * c
        // selects the U pair or the V pair.
        stulug(span, &limits[2 * c], &one, &t, &local, &st);
        if (st != 0)
            return st > 100 ? st : 100;
        const double* running = &limits[2 * (1 - c)];
        labels[k - 1] =
            write_iso_curve(patch, direction, local, running[0], running[1], surface, 1, rank);
        if (labels[k - 1] == 0)
            return 500;
    }
    vwrlcb(&pieces, labels.data(), result, &st);
    return st == 0 ? 0 : 500;
}

int32_t iso_curve(int32_t surface, int32_t direction, double t, bool extend, int32_t* result) {
    Tag tag;
    // The tag is read before the direction is checked, so an unreadable record gives 500 even with
    // a bad direction.
    if (read_tag(surface, tag) != 0)
        return 500;
    if (direction != 1 && direction != 2)
        return 1;
    if (tag.is("CAR") || tag.is("CAL") || tag.is("ECA"))
        return single_patch(surface, tag, direction, t, result);
    if (tag.is("SCA") || tag.is("LST"))
        return grid(surface, tag, direction, t, extend, result);
    return 1;
}

} // namespace
} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void vexis1(const int32_t* surface, const int32_t* direction, const double* t, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("VEXIS1", status, 600, [&] {
        db::RoutineTrace trace("VEXIS1");
        *status = iso_curve(*surface, *direction, *t, false, result);
        db::report_failure("VEXIS1", *status);
    });
}

void vexis2(const int32_t* surface, const int32_t* direction, const double* t, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("VEXIS2", status, 600, [&] {
        db::RoutineTrace trace("VEXIS2");
        *status = iso_curve(*surface, *direction, *t, true, result);
        db::report_failure("VEXIS2", *status);
    });
}

} // extern "C"
