// Parameters of the images of a point.
#include "distance/image_parameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "eval/grid_params.h"
#include "eval/image_points.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Also the status run hands to guard_status, so it covers more than the failing reads and writes
// returned below.
constexpr int32_t failed = 100;

std::string_view image_key(int32_t which) {
    return which == 2 ? "IDEN_IMA2" : "IDEN_IMA1";
}

// The images a point carries for an operand: the single one, or the members of its list.
int32_t images_of(int32_t pnt, int32_t which, std::vector<int32_t>* images) {
    // UNIT_MULT 2 marks a list, whose members are read into the vector; any other value means the
    // attribute names a single image. An empty list succeeds with an empty vector, so callers must
    // allow for no images.
    int32_t image = 0, mult = 0;
    if (pile::read_int(pnt, image_key(which), &image) != 0 ||
        pile::read_int(image, "UNIT_MULT", &mult) != 0)
        return failed;
    if (mult != 2) {
        *images = {image};
        return 0;
    }
    int32_t n = 0;
    if (pile::read_int(image, "NBR_CONST", &n) != 0 || n < 0)
        return failed;
    images->resize(static_cast<std::size_t>(n));
    if (n > 0 && pile::read_constituents(image, 1, n, images->data()) != 0)
        return failed;
    return 0;
}

// Keeps the first maxn images; -1 when some are left out.
int32_t capped(std::vector<int32_t>* images, int32_t maxn) {
    // A negative maxn counts as no room; cast directly to size_t it would become a huge capacity
    // and nothing would be cut.
    const auto room = static_cast<std::size_t>(std::max(maxn, 0));
    if (images->size() <= room)
        return 0;
    images->resize(room);
    return -1;
}

// The single value of an image's equation; 1 when it is not of dimension 1.
int32_t curve_value(int32_t image, double* t) {
    int32_t equation = 0, d = 0;
    // Room for three coordinates, so an equation of dimension 2 or 3 can be read and then refused
    // with status 1.
    std::array<double, 3> x{};
    if (pile::read_int(image, "IDEN_EQUA", &equation) != 0)
        return failed;
    if (pile::read_coordinates(equation, 3, &d, x.data()) != 0)
        return failed;
    if (d != 1)
        return 1;
    // A NaN would compare false with every kept value, so it would never be recognised as a
    // duplicate.
    if (!std::isfinite(x[0]))
        return failed;
    *t = x[0];
    return 0;
}

// The parameter on a curve or composite curve of the single image the point now carries.
int32_t curve_parameter(int32_t e, const eval::Tag& tag, int32_t pnt, int32_t which, int32_t image,
                        double* t, int32_t* aux) {
    // shfci0 receives the point and the operand number, not the image, so the caller must already
    // have written the image into the point's attribute. The simple curves below read the image
    // directly.
    if (tag.is("SCR")) {
        const int32_t selector = which == 2 ? 2 : 1;
        int32_t st = 0;
        shfci0(&e, &pnt, &selector, t, aux, &st);
        return st == 0 ? 0 : failed;
    }
    if (!tag.is("CRB") && !tag.is("CBL"))
        return 1;
    *aux = 1;
    return curve_value(image, t);
}

int32_t distinct_parameters(int32_t e, int32_t pnt, int32_t which, int32_t maxn, int32_t* count,
                            double* t, int32_t* aux) {
    eval::Tag tag;
    if (eval::read_tag(e, tag) != 0)
        return 1;
    std::vector<int32_t> images;
    if (const int32_t st = images_of(pnt, which, &images); st != 0)
        return st;
    // Held until the end: a failure on one of the images used takes precedence over the -1.
    const int32_t warning = capped(&images, maxn);
    double eps = 0.0;
    meps1(&eps);
    int32_t kept = 0;
    for (const int32_t image : images) {
        // This replaces the list in the attribute, which is why the members were read beforehand.
        // A later call on the same point finds only the last image written here.
        if (pile::write_int(pnt, image_key(which), image) != 0)
            return failed;
        double value = 0.0;
        int32_t rank = 0;
        if (const int32_t st = curve_parameter(e, tag, pnt, which, image, &value, &rank); st != 0)
            return st;
        // Only kept values are compared, not dropped ones. With values 0, 0.6 eps and 1.2 eps, the
        // second is dropped and the third kept, being 1.2 eps away from 0.
        bool known = false;
        for (int32_t i = 0; i < kept && !known; ++i)
            known = std::abs(value - t[i]) < eps;
        if (known)
            continue;
        // kept never exceeds the number of images, which capped held to maxn, so the writes stay
        // within the caller's arrays. The count follows each one, so it matches the outputs even
        // if a later image fails.
        t[kept] = value;
        aux[kept] = rank;
        *count = ++kept;
    }
    return warning;
}

int32_t distinct_pairs(int32_t e, int32_t pnt, int32_t which, int32_t maxn, int32_t* count,
                       double* uv, int32_t* aux) {
    eval::Tag tag;
    if (eval::read_tag(e, tag) != 0)
        return 1;
    double null_parameter = 0.0;
    // Read before the kind is checked, so an unreadable tolerance gives 100 even when e is not a
    // grid surface.
    if (tol::read_real("DDPARNUL", &null_parameter) != 0)
        return failed;
    if (!tag.is("SCA"))
        return 1;
    int32_t np = 0;
    if (pile::read_int(e, "NBR_CONST", &np) != 0 || np < 0)
        return failed;
    std::vector<int32_t> patches(static_cast<std::size_t>(np));
    if (np > 0 && pile::read_constituents(e, 1, np, patches.data()) != 0)
        return failed;
    std::vector<int32_t> images;
    if (const int32_t st = images_of(pnt, which, &images); st != 0)
        return st;
    const int32_t warning = capped(&images, maxn);
    const std::array<double, 2> tolerance{null_parameter, -null_parameter};
    int32_t kept = 0;
    for (const int32_t image : images) {
        if (pile::write_int(pnt, image_key(which), image) != 0)
            return failed;
        // With exactly one level, ranks[0] is the 1-based rank under the root of the patch that
        // carries the image.
        pile::ImageHierarchy h;
        if (pile::read_hierarchy(image, h) != pile::HierarchyRead::ok || h.levels != 1)
            return failed;
        int32_t patch = 0;
        if (pile::read_constituents(h.root, h.ranks[0], 1, &patch) != 0)
            return 1;
        int32_t equation = 0, d = 0, st = 0;
        std::array<double, 3> local{};
        if (pile::read_int(image, "IDEN_EQUA", &equation) != 0)
            return failed;
        if (pile::read_coordinates(equation, 3, &d, local.data()) != 0 || d != 2)
            return failed;
        // Ranks start at 1, so 0 means not found. With patches 40, 52, 61 and patch 52, the match
        // at k = 1 gives position 2; a patch listed twice gets its lowest rank.
        int32_t position = 0;
        for (int32_t k = 0; k < np && position == 0; ++k)
            if (patches[static_cast<std::size_t>(k)] == patch)
                position = k + 1;
        if (position == 0)
            return failed;
        // Local parameters on different patches cannot be compared, so each pair is mapped to the
        // grid first. Images on two patches that map to the same place then count once, with the
        // rank of the first one met.
        std::array<double, 2> global{};
        std::array<int32_t, 2> flags{};
        spscag(&e, &position, local.data(), tolerance.data(), global.data(), flags.data(), &st);
        if (st != 0)
            return failed;
        // Both components must be close: with a tolerance of 0.001 and (0.5, 1) kept, (0.5,
        // 1.0004) is dropped but (0.5, 1.002) is kept.
        bool known = false;
        for (int32_t i = 0; i < kept && !known; ++i)
            known = std::abs(global[0] - uv[2 * i]) < null_parameter &&
                    std::abs(global[1] - uv[2 * i + 1]) < null_parameter;
        if (known)
            continue;
        uv[2 * kept] = global[0];
        uv[2 * kept + 1] = global[1];
        aux[kept] = position;
        *count = ++kept;
    }
    return warning;
}

// The rank is set to 1 before any check, so it is written even on failure, while t is not set when
// the kind is refused. CBL is refused here, although curve_parameter accepts it.
int32_t first_parameter(int32_t e, int32_t pnt, int32_t which, double* t, int32_t* aux) {
    *aux = 1;
    eval::Tag tag;
    if (eval::read_tag(e, tag) != 0 || !(tag.is("SCR") || tag.is("CRB")))
        return 1;
    std::vector<int32_t> images;
    if (const int32_t st = images_of(pnt, which, &images); st != 0)
        return st;
    if (images.empty())
        return failed;
    // Only the composite curve reads its image through the point; for a CRB the label is enough
    // and the attribute keeps its list.
    if (tag.is("SCR")) {
        if (pile::write_int(pnt, image_key(which), images[0]) != 0)
            return failed;
    }
    return curve_parameter(e, tag, pnt, which, images[0], t, aux);
}

// The body returns its status instead of writing ier, which is zeroed before it runs. Being
// noexcept, this lets nothing thrown by the vectors inside reach the C callers.
template <typename Body> void run(std::string_view name, int32_t* ier, Body&& body) noexcept {
    rt::guard_status(name, ier, failed, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, ier);
        *ier = 0;
        *ier = body();
    });
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vexsp1(const int32_t* e, const int32_t* pnt, const int32_t* which, const int32_t* maxn,
            int32_t* count, double* t, int32_t* aux, int32_t* ier) {
    run("VEXSP1", ier, [&] {
        *count = 0;
        return distinct_parameters(*e, *pnt, *which, *maxn, count, t, aux);
    });
}

void vexsp2(const int32_t* e, const int32_t* pnt, const int32_t* which, const int32_t* maxn,
            int32_t* count, double* uv, int32_t* aux, int32_t* ier) {
    run("VEXSP2", ier, [&] {
        *count = 0;
        return distinct_pairs(*e, *pnt, *which, *maxn, count, uv, aux);
    });
}

void vexspr(const int32_t* e, const int32_t* pnt, const int32_t* which, double* t, int32_t* aux,
            int32_t* ier) {
    run("VEXSPR", ier, [&] { return first_parameter(*e, *pnt, *which, t, aux); });
}
}
