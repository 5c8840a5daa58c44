// Curves put onto faces: the pieces of a 3D curve inside faces, chained, with their images.
#include "topology/curves_on_faces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "eval/curve_eval.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/support_images.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/vector.h"
#include "topology/surface_curve_clipping.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

// Limit on coefficients in one direction. Patch buffers hold 3 * 21 * 21 = 1323 doubles and curve
// buffers 3 * 21 = 63, so both grow with it.
constexpr int32_t largest_count = 21;

struct Faces {
    int32_t argument = 0;
    // Order matters: labels[f] is the face of rank f + 1, and that rank is later written as the
    // level of each piece's image.
    std::vector<int32_t> labels;
};

// A single face becomes a list of one, so the search loops over faces without telling the two
// kinds apart. A tag other than FAC or ENV fails.
int32_t read_faces(int32_t face, Faces& f) {
    eval::Tag tag;
    if (eval::read_tag(face, tag) != 0)
        return 1;
    f.argument = face;
    if (tag.is("FAC")) {
        f.labels = {face};
        return 0;
    }
    if (!tag.is("ENV"))
        return 1;
    return read_list(face, f.labels) == 0 ? 0 : 1;
}

// A face's patch equation, read into the buffer of 21 x 21 3D coefficients.
struct Patch {
    std::vector<double> coef = std::vector<double>(3 * largest_count * largest_count);
    int32_t nu = 0, nv = 0;
};

int32_t read_patch(int32_t face, Patch& p) {
    int32_t equation = 0, d = 0;
    if (pile::read_int(face, "IDEN_EQUA", &equation) != 0)
        return 1;
    return eval::read_patch_block(equation, p.coef, d, p.nu, p.nv) == eval::BlockRead::ok && d == 3
               ? 0
               : 1;
}

// Dimensions 1 to 3 pass because p holds three doubles; the caller checks which of them it needs.
int32_t point_at(int32_t curve, double t, std::array<double, 3>& p, int32_t* dim) {
    const int32_t order = 0;
    int32_t st = 0;
    mpomc2(&curve, &t, &order, dim, p.data(), &st);
    return st == 0 && *dim >= 1 && *dim <= 3 ? 0 : 1;
}

// Whether the patch at the 2D point q lies within limit of the 3D point x.
bool near_patch(const Patch& p, const std::array<double, 3>& q, const std::array<double, 3>& x,
                double limit) {
    const int32_t three = 3;
    std::array<double, 3> s{};
    mpoca2(&three, &p.nu, &p.nv, p.coef.data(), &three, &p.nu, &p.nv, &q[0], &q[1], s.data());
    double d = 0.0;
    dsptpt(&three, s.data(), x.data(), &d);
    // Strict: a point exactly at the limit counts as off the patch.
    return d < limit;
}

struct Work {
    int32_t curve3d;
    double ddparnul;
    std::size_t capacity;
    std::vector<CurveOnFaceCandidate> candidates;
};

// Turns the piece's local limits into parameters of the whole 3D curve, with i the constituent's
// rank counted from 1. Sorting and chaining look only at these global values. A full list is a
// failure, not a silent truncation.
int32_t add_candidate(Work& w, int32_t i, int32_t c3, int32_t c2, int32_t rank, double a,
                      double b) {
    if (w.candidates.size() >= w.capacity)
        return 1;
    CurveOnFaceCandidate c{c3, c2, rank, a, b, 0.0, 0.0};
    int32_t position = 0, st = 0;
    spsci4(&w.curve3d, &i, &a, &w.ddparnul, &c.global_start, &position, &st);
    // The end is converted only once the start has succeeded, so the second call cannot overwrite
    // a failed status.
    if (st == 0)
        spsci4(&w.curve3d, &i, &b, &w.ddparnul, &c.global_end, &position, &st);
    if (st != 0)
        return 1;
    w.candidates.push_back(c);
    return 0;
}

// The inside pieces of a clipped 2D constituent, read from the lists slcsor left in its
// IDEN_INIT, as many times as its image label counts.
int32_t cut_candidates(Work& w, int32_t i, int32_t c3, int32_t c2, int32_t rank, int32_t image) {
    int32_t readings = 0;
    // With no image, readings stays 0: the constituent adds nothing on this face and that is a
    // success.
    if (image != 0) {
        eval::Tag tag;
        if (eval::read_tag(image, tag) != 0)
            return 1;
        if (tag.is("CRB"))
            readings = 1;
        else if (pile::read_int(image, "NBR_CONST", &readings) != 0)
            return 1;
    }
    for (int32_t r = 0; r < readings; ++r) {
        int32_t lists = 0;
        std::array<int32_t, 3> lpr{};
        if (pile::read_int(c2, "IDEN_INIT", &lists) != 0 ||
            pile::read_constituents(lists, 1, 3, lpr.data()) != 0)
            return 1;
        std::vector<double> starts, ends, values;
        // The three lists run in parallel and share the index k below, so unequal lengths are
        // refused.
        if (read_values(lpr[0], starts) != 0 || read_values(lpr[1], ends) != 0 ||
            read_values(lpr[2], values) != 0 || ends.size() != starts.size() ||
            values.size() != starts.size())
            return 1;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            // This test comes first, so a piece with a non-positive value is passed over however
            // short it is and does not end the round.
            if (values[k] <= 0.0)
                continue;
            // Leaves the loop rather than skipping: pieces listed after a too short one are not
            // taken.
            if (std::fabs(ends[k] - starts[k]) <= w.ddparnul)
                break;
            if (add_candidate(w, i, c3, c2, rank, starts[k], ends[k]) != 0)
                return 1;
        }
    }
    return 0;
}

// Tries each constituent on each face and fills w.candidates in constituent order. Patches are
// read once beforehand, so a bad one fails before any clipping has touched a 2D constituent. One
// constituent may give candidates on several faces.
int32_t find_candidates(Work& w, const std::vector<int32_t>& c3s, const std::vector<int32_t>& c2s,
                        const Faces& faces, double drracspa) {
    std::vector<Patch> patches(faces.labels.size());
    for (std::size_t f = 0; f < faces.labels.size(); ++f)
        if (read_patch(faces.labels[f], patches[f]) != 0)
            return 1;
    for (std::size_t k = 0; k < c3s.size(); ++k) {
        const int32_t c3 = c3s[k], c2 = c2s[k], i = static_cast<int32_t>(k) + 1;
        double a = 0.0, b = 0.0;
        if (pile::read_limits(c3, &a, &b) != 0)
            return 1;
        std::array<double, 3> qa{}, qb{}, xa{}, xb{};
        int32_t d3 = 0, d2 = 0;
        // The 2D constituent is evaluated at the limits of the 3D one, which holds only because
        // the pair shares one parameter.
        if (point_at(c3, a, xa, &d3) != 0 || point_at(c3, b, xb, &d3) != 0 || d3 != 3 ||
            point_at(c2, a, qa, &d2) != 0 || point_at(c2, b, qb, &d2) != 0 || d2 != 2)
            return 1;
        for (std::size_t f = 0; f < faces.labels.size(); ++f) {
            // Only the two ends are compared with the patch; what happens between them is left to
            // the clipping.
            if (!near_patch(patches[f], qa, xa, drracspa) ||
                !near_patch(patches[f], qb, xb, drracspa))
                continue;
            const int32_t rank = static_cast<int32_t>(f) + 1;
            int32_t code = 0, image = 0, st = 0;
            slcsor(&c2, &faces.labels[f], &code, &image, &st);
            int32_t found = st == 0 ? 0 : 1;
            // Code 0 takes the constituent whole, over its own limits; any other code sends it to
            // the lists of cut pieces.
            if (found == 0)
                found = code == 0 ? add_candidate(w, i, c3, c2, rank, a, b)
                                  : cut_candidates(w, i, c3, c2, rank, image);
            // The outcome is held in found and tested only after the reset, so IDEN_INIT returns
            // to 0 on failure too. The reset must stay behind cut_candidates, which reads its
            // lists through that field.
            if (pile::write_int(c2, "IDEN_INIT", 0) != 0 || found != 0)
                return 1;
        }
    }
    return 0;
}

// A constituent's equation, re-expressed from [lo, hi] onto [0, 1] when asked, written anew.
int32_t piece_equation(int32_t curve, int32_t dim, double lo, double hi, bool unit,
                       int32_t* equation) {
    std::array<double, 3 * largest_count> block{};
    int32_t d = 0, n = 0;
    if (eval::read_curve_block(curve, block, d, n) != eval::BlockRead::ok || d != dim)
        return 1;
    if (unit) {
        const double from[2] = {lo, hi}, onto[2] = {0.0, 1.0};
        int32_t st = 0;
        // Works in place, block being both source and result. With [0.2, 0.7], parameter 0.2 goes
        // to 0, 0.45 to 0.5 and 0.7 to 1.
        mfmcb2(&d, &n, block.data(), &d, from, block.data(), onto, &st);
        if (st != 0)
            return 1;
    }
    int32_t st = 0;
    vwrecb(&d, &n, block.data(), equation, &st);
    return st == 0 ? 0 : 1;
}

// Writes from the bottom up, since each record needs the label of the one below it: 3D equation,
// CBL, CRB, then 2D equation, hierarchy node and image. Both equations get the same limits and the
// same unit choice, otherwise the image would no longer match its curve point for point.
int32_t write_piece(const CurveOnFaceCandidate& c, int32_t root, bool unit, int32_t* crb) {
    // The limits must go with the equation written: 0 and 1 after re-expression, the local ones
    // when the equation is kept whole.
    const double lo = unit ? 0.0 : c.local_start, hi = unit ? 1.0 : c.local_end;
    int32_t eq3 = 0, eq2 = 0, cbl = 0, orientation = 0, hnl = 0, img = 0, st = 0;
    if (piece_equation(c.curve3d, 3, c.local_start, c.local_end, unit, &eq3) != 0 ||
        pile::read_int(c.curve3d, "COD_ORIEN", &orientation) != 0)
        return 1;
    vwrcbl(&eq3, &lo, &hi, &cbl, &st);
    if (st == 0)
        vwrcrb(&cbl, crb, &st);
    if (st != 0 || pile::write_int(*crb, "COD_ORIEN", orientation) != 0 ||
        piece_equation(c.curve2d, 2, c.local_start, c.local_end, unit, &eq2) != 0)
        return 1;
    const int32_t one = 1;
    vwrhnl(&root, &one, &c.face_rank, &hnl, &st);
    if (st == 0)
        vwrimg(&hnl, &eq2, &img, &st);
    // The link to the image comes last, when its label exists.
    if (st != 0 || pile::write_int(*crb, "IDEN_IMA1", img) != 0)
        return 1;
    return 0;
}

// The chain must not be empty, as its first start opens the parameter list.
int32_t write_chain(std::span<const CurveOnFaceCandidate> chain, int32_t root, bool unit,
                    int32_t* scr) {
    std::vector<int32_t> curves;
    std::vector<double> parameters{chain.front().global_start};
    for (const CurveOnFaceCandidate& c : chain) {
        int32_t crb = 0;
        if (write_piece(c, root, unit, &crb) != 0)
            return 1;
        curves.push_back(crb);
        // Only ends are added, so n pieces give n + 1 parameters: [0, 1], [1, 1.5] and [1.5, 3]
        // give 0, 1, 1.5, 3. A tiny gap between neighbours disappears, the previous end standing
        // for the next start.
        parameters.push_back(c.global_end);
    }
    const auto n = static_cast<int32_t>(curves.size()), np = n + 1;
    int32_t lcb = 0, lpr = 0, st = 0;
    vwrlcb(&n, curves.data(), &lcb, &st);
    if (st == 0)
        vwrlpr(&np, parameters.data(), &lpr, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, scr, &st);
    return st == 0 ? 0 : 1;
}

// Whether a constituent's equation is of the dimension and fits the curve buffer.
bool fits(int32_t curve, int32_t dim) {
    std::array<double, 3 * largest_count> block{};
    int32_t d = 0, n = 0;
    return eval::read_curve_block(curve, block, d, n) == eval::BlockRead::ok && d == dim && n >= 1;
}

// Checks all input, collects candidates, sorts them by global start, cuts the sorted row into
// chains and writes one SCR for each. Returns -1 when nothing lies on the faces and 1 on failure;
// result is set only after the final list has been made.
int32_t put_on_faces(int32_t curve3d, int32_t curve2d, int32_t face, int32_t flag,
                     int32_t* result) {
    double ddparnul = 0.0, drracspa = 0.0;
    if (tol::read_real("DDPARNUL", &ddparnul) != 0 || tol::read_real("DRRACSPA", &drracspa) != 0)
        return 1;
    Faces faces;
    std::vector<int32_t> c3s, c2s;
    // The 2D list may be longer than the 3D one, the surplus being ignored; a shorter one would
    // leave constituents without a partner.
    if (read_faces(face, faces) != 0 || read_list(curve3d, c3s) != 0 ||
        read_list(curve2d, c2s) != 0 || c2s.size() < c3s.size())
        return 1;
    // Done for every pair before the search, so an oversized equation is refused before any
    // clipping or writing.
    for (std::size_t k = 0; k < c3s.size(); ++k)
        if (!fits(c3s[k], 3) || !fits(c2s[k], 2))
            return 1;
    // Two candidates for each constituent and face on average: 3 constituents and 2 faces allow
    // 12. The limit is on the total, so one pair may use more than two.
    Work w{curve3d, ddparnul, 2 * c3s.size() * faces.labels.size(), {}};
    w.candidates.reserve(w.capacity);
    if (find_candidates(w, c3s, c2s, faces, drracspa) != 0)
        return 1;
    if (w.candidates.empty())
        return -1;
    std::sort(w.candidates.begin(), w.candidates.end(),
              [](const CurveOnFaceCandidate& a, const CurveOnFaceCandidate& b) {
                  return mcvcmp(&a, &b) < 0;
              });
    std::vector<int32_t> chains;
    const std::span<const CurveOnFaceCandidate> all(w.candidates);
    for (std::size_t r = 0; r < all.size();) {
        std::size_t end = r + 1;
        // Each start is compared with the end just before it, in both directions, so a larger
        // overlap breaks the chain as a gap does. With a tolerance of 0.01, [0, 1], [1.005, 2] and
        // [3, 4] make one chain of two pieces and one of a single piece.
        while (end < all.size() &&
               std::fabs(all[end].global_start - all[end - 1].global_end) <= ddparnul)
            ++end;
        int32_t scr = 0;
        if (write_chain(all.subspan(r, end - r), face, flag == 0, &scr) != 0)
            return 1;
        chains.push_back(scr);
        r = end;
    }
    const auto n = static_cast<int32_t>(chains.size());
    int32_t lst = 0, st = 0;
    vwrlst(&n, chains.data(), &lst, &st);
    if (st != 0)
        return 1;
    *result = lst;
    return 0;
}

// Moves the elements one by one in their order; a single refusal abandons the whole list, and list
// is left untouched.
int32_t elementary_elements(int32_t curve2d, int32_t support, int32_t* list) {
    const int32_t n = wdnsizc(curve2d);
    if (n < 0 || wdnerrc(curve2d) > 0)
        return 1;
    std::vector<int32_t> moved;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t element = wdnlisc(curve2d, k);
        if (element <= 0)
            return 1;
        int32_t constituents = 0, images = 0;
        CompositeToElementarySupport(support, element, &constituents, &images);
        // The error sits on the support, which the next call checks again; left there, it would
        // make later elements fail as well.
        if (wdnerrc(support) > 0) {
            wdwerrc(support, 0);
            return 1;
        }
        // Exactly one image is accepted: none means no patch holds the element, two or more that
        // it spans patches.
        if (images <= 0 || wdnsizc(images) != 1)
            return 1;
        const int32_t image = wdnlisc(images, 1);
        if (image <= 0)
            return 1;
        moved.push_back(image);
    }
    const int32_t made = wdllisc(n, moved.data());
    if (made <= 0 || wdntypc(made) != db::KTDLIS)
        return 1;
    *list = made;
    return 0;
}

} // namespace
} // namespace qrk::topology

extern "C" {

void mcvfac(const int32_t* curve3d, const int32_t* curve2d, const int32_t* face,
            const int32_t* flag, int32_t* result, int32_t* status) {
    // Without a status address there is nowhere to report to, so the call does nothing.
    if (status == nullptr)
        return;
    qrk::db::run_reported("MCVFAC", status, 1, [&] {
        if (curve3d == nullptr || curve2d == nullptr || face == nullptr || flag == nullptr ||
            result == nullptr)
            return 1;
        return qrk::topology::put_on_faces(*curve3d, *curve2d, *face, *flag, result);
    });
}

int32_t wacvelem(const int32_t* curve2d, const int32_t* support, int32_t* list) {
    return qrk::rt::guard("WACVELEM", 1, [&] {
        return qrk::topology::elementary_elements(*curve2d, *support, list);
    });
}

// Compares exactly, with no tolerance: a tolerant equality is not transitive and would break the
// ordering std::sort requires. Nearness is judged later, when chains are cut.
int32_t mcvcmp(const CurveOnFaceCandidate* a, const CurveOnFaceCandidate* b) {
    if (a == nullptr || b == nullptr || a->global_start == b->global_start)
        return 0;
    return a->global_start > b->global_start ? 1 : -1;
}
}
