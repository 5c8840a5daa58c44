// Parameter of a point on a composite curve.
#include "distance/curve_point_parameter.h"

#include <array>
#include <string_view>
#include <vector>

#include "distance/distance_driver.h"
#include "eval/image_points.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

constexpr std::string_view name = "SPTSCR";

// Only an LPT needs designation[1]; for a PNT it is never read. Status 1 stands for a failed read,
// 2 for another kind or a rank outside the list.
int32_t designated_point(const int32_t* designation, int32_t* point, bool* single) {
    eval::Tag tag;
    if (eval::read_tag(designation[0], tag) != 0)
        return 1;
    *single = tag.is("PNT");
    if (*single) {
        *point = designation[0];
        return 0;
    }
    if (!tag.is("LPT"))
        return 2;
    int32_t n = 0;
    if (pile::read_int(designation[0], "NBR_CONST", &n) != 0)
        return 1;
    // Checked ahead of the read so that a bad rank gives 2, not the 1 of a failed read: with n =
    // 3, ranks 1 to 3 pass, 0 and 4 do not.
    if (designation[1] < 1 || designation[1] > n)
        return 2;
    return pile::read_constituents(designation[0], designation[1], 1, point) == 0 ? 0 : 1;
}

// The support an image is rooted at; a list of images stands for its first.
bool rooted_at(int32_t image, int32_t support) {
    eval::Tag tag;
    if (eval::read_tag(image, tag) != 0)
        return false;
    // Overwrites the by-value image with the list's first constituent, so the caller's array keeps
    // the list's label.
    if (tag.is("LST") && pile::read_constituents(image, 1, 1, &image) != 0)
        return false;
    int32_t root = 0;
    return pile::hierarchy_root(image, &root) && root == support;
}

// The parameter from the first of the point's images rooted at the curve; false when none is.
bool from_images(int32_t scr, int32_t point, double* t) {
    // A failed read or an empty list gives false, not a status: locate then falls back on the
    // distance search.
    int32_t list = 0, n = 0;
    if (pile::read_int(point, "IDEN_IMAG", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0 || n < 1)
        return false;
    std::vector<int32_t> images(static_cast<std::size_t>(n));
    if (pile::read_constituents(list, 1, n, images.data()) != 0 || images[0] == 0)
        return false;
    // A zero second entry limits the trial to the first image: {7, 0, 0} tries one, {7, 8, 9} all
    // three.
    const int32_t tried = n > 1 && images[1] == 0 ? 1 : n;
    for (int32_t i = 1; i <= tried; ++i) {
        if (!rooted_at(images[static_cast<std::size_t>(i - 1)], scr))
            continue;
        // i goes to shfci0 as the image's rank counted from 1. A failed conversion only moves on
        // to the next image.
        int32_t rank = 0, st = 0;
        shfci0(&scr, &point, &i, t, &rank, &st);
        if (st == 0)
            return true;
    }
    return false;
}

// Writes flag only to set it to -1, relying on sptscr to have zeroed it.
int32_t locate(int32_t scr, int32_t* designation, double tol, double dmax, int32_t opt, double* t,
               int32_t* flag) {
    eval::Tag tag;
    if (eval::read_tag(scr, tag) != 0)
        return 1;
    if (!tag.is("SCR"))
        return 2;
    int32_t point = 0;
    bool single = false;
    if (const int32_t st = designated_point(designation, &point, &single); st != 0)
        return st;
    // An image on the curve settles the answer without a search: tol, dmax and opt play no part
    // and the designation stays as given.
    if (from_images(scr, point, t)) {
        *flag = -1;
        return 0;
    }
    std::array<double, 2> pair{tol, 0.0};
    if (tol::read_real("ACSPACRB", &pair[1]) != 0)
        return 1;
    const int32_t iopt = 0, mode = 2;
    double dmin = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, codes = 0, st = 0;
    vdsmg1(&scr, &point, pair.data(), &dmax, &iopt, &mode, &dmin, &lpt1, &lpt2, &codes, &st);
    if (st != 0)
        return 1;
    int32_t n = 0;
    if (pile::read_int(lpt1, "NBR_CONST", &n) != 0)
        return 1;
    // Finding nothing is no error: status 0 with flag 0, the same pair as for a point farther than
    // tol, but t keeps the caller's value.
    if (n == 0)
        return 0;
    int32_t closest = 0;
    if (pile::read_constituents(lpt1, 1, 1, &closest) != 0)
        return 1;
    // Equality counts as on the curve: tol 0.01 accepts dmin 0.01, while 0.02 leaves flag at 0 and
    // t is still computed.
    if (tol >= dmin)
        *flag = -1;
    const int32_t selector = 1;
    int32_t rank = 0;
    shfci0(&scr, &closest, &selector, t, &rank, &st);
    if (st != 0)
        return 1;
    // Comes after the conversion, so a failure leaves the label alone. An LPT keeps its label,
    // since designation[1] is a rank in that list.
    if ((opt & 1) != 0 && single)
        designation[0] = closest;
    return 0;
}

} // namespace
} // namespace qrk::distance

extern "C" {

void sptscr(const int32_t* scr, int32_t* pnt, const double* tol, const double* dmax,
            const int32_t* opt, double* t, int32_t* flag, int32_t* ier) {
    qrk::rt::guard_status(qrk::distance::name, ier, 1, [&] {
        const qrk::db::StatusReport report(qrk::distance::name, ier);
        *ier = 0;
        *flag = 0;
        *ier = qrk::distance::locate(*scr, pnt, *tol, *dmax, *opt, t, flag);
    });
}
}
