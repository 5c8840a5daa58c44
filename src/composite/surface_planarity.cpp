// Planarity of a surface from the principal moments of its patches.
#include "composite/surface_planarity.h"

#include <algorithm>
#include <array>
#include <vector>

#include "composite/boxes.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/boxes.h"
#include "platform/math/moments.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/shape_kernels.h"
#include "platform/math/unit_vectors.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// Decides whether a surface is planar by bringing its patches' polynomial equations to a common
// square, gathering them in equal slots and comparing the resulting principal values with a
// tolerance. Control runs from splasr through mevfsr, which sizes the storage, to mblsr1, which
// fills one slot per patch and hands them to mblsr2 for the centroid, axes and values. These
// layers call each other through the exported entries, so a failure is renumbered at each step up.
// Storage sizes and patch order must agree between the two lower layers.
constexpr int32_t max_count = 21;

// Traces at debug level 1 or more, as the patch moments write them.
class LevelOneTrace {
  public:
    // The debug level is read once and kept, so an entry trace is matched by an exit trace even if
    // the level changes meanwhile. The name is a view, so its text must outlive the object.
    explicit LevelOneTrace(std::string_view name) : name_(name), on_(nfndeb() >= 1) {
        if (on_)
            db::write_entry_trace(name_);
    }
    LevelOneTrace(const LevelOneTrace&) = delete;
    LevelOneTrace& operator=(const LevelOneTrace&) = delete;
    ~LevelOneTrace() {
        if (on_)
            db::write_exit_trace(name_);
    }

  private:
    std::string_view name_;
    bool on_;
};

bool is_one_of(const eval::Tag& tag, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (tag.is(k))
            return true;
    return false;
}

// The first envelope of a volume, or the container itself.
int32_t container_of(int32_t label, eval::Tag& tag) {
    // For a volume, the tag is overwritten with that of the envelope, and callers go on testing it
    // as the container's kind. Only the first envelope is used; 0 reports a failed read.
    if (!tag.is("EVL"))
        return label;
    int32_t first = 0;
    if (pile::read_constituents(label, 1, 1, &first) != 0 || eval::read_tag(first, tag) != 0)
        return 0;
    return first;
}

int32_t patch_of(int32_t container, const eval::Tag& tag, int32_t k, int32_t* patch) {
    // A lone patch or face is its own member, so the rank k is ignored; otherwise k counts from 1.
    if (tag.is("CAR") || tag.is("FAC")) {
        *patch = container;
        return 0;
    }
    return pile::read_constituents(container, k, 1, patch) == 0 ? 0 : 1;
}

int32_t counts_of(int32_t patch, int32_t* nu, int32_t* nv) {
    return pile::read_int(patch, "NBR_COEFU", nu) == 0 &&
                   pile::read_int(patch, "NBR_COEFV", nv) == 0
               ? 0
               : 1;
}

int32_t patch_moments(int32_t label, int32_t mu, int32_t mv, int32_t dim, int32_t n, double* blocks,
                      int32_t* nus, int32_t* nvs, double* domains, int32_t classify,
                      double* centroid, double* axes, double* values) {
    double eps = 0.0;
    mepsnr(&eps);
    if (dim != 3 || mu < 1 || mu > max_count || mv < 1 || mv > max_count || n < 1)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 1;
    const int32_t container = container_of(label, tag);
    if (container == 0 || !is_one_of(tag, {"CAR", "FAC", "LCA", "SCA", "ENV"}))
        return 1;
    // The caller's arrays are sized by n, so n must match the real number of patches exactly.
    if (tag.is("CAR") || tag.is("FAC")) {
        if (n != 1)
            return 1;
    } else {
        int32_t count = 0;
        if (pile::read_int(container, "NBR_CONST", &count) != 0 || count != n)
            return 1;
    }
    // Each patch owns 3 * mu * mv reals whatever its own size. With mu = 4 and mv = 6 a slot is 72
    // reals, and the third patch starts at 144.
    const int32_t slot = 3 * mu * mv;
    // The four work blocks are sized for the largest patch, 3 x 21 x 21 = 1323 reals, and are
    // reused from patch to patch.
    db::WorkArray<double> raw(3 * max_count * max_count);
    db::WorkArray<double> separated(3 * max_count * max_count);
    db::WorkArray<double> spare(3 * max_count * max_count);
    db::WorkArray<double> packed(3 * max_count * max_count);
    if (raw.status() != 0 || separated.status() != 0 || spare.status() != 0 || packed.status() != 0)
        return 100;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t patch = 0;
        if (patch_of(container, tag, k, &patch) != 0)
            return 1;
        eval::Tag kind;
        if (eval::read_tag(patch, kind) != 0)
            return 1;
        std::array<double, 4> domain{};
        if (kind.is("FAC")) {
            const int32_t mode = 3, two = 2;
            int32_t st = 0;
            vbtdx1(&patch, "FACE", &mode, &two, domain.data(), &st, 4);
            if (st != 0)
                return 2;
            // Keeps the face's box within the unit square: a bound of -0.01 becomes 0 and 1.02
            // becomes 1.
            for (double& bound : domain)
                bound = std::clamp(bound, 0.0, 1.0);
        } else if (kind.is("CAR")) {
            if (pile::read_real(patch, "DEB_PARAU", &domain[0]) != 0 ||
                pile::read_real(patch, "FIN_PARAU", &domain[1]) != 0 ||
                pile::read_real(patch, "DEB_PARAV", &domain[2]) != 0 ||
                pile::read_real(patch, "FIN_PARAV", &domain[3]) != 0)
                return 1;
            // The signed difference also refuses decreasing limits: 0.7 to 0.2 gives -0.5, which
            // is below eps.
            if (domain[1] - domain[0] <= eps || domain[3] - domain[2] <= eps)
                return 1;
        } else {
            return 1;
        }
        int32_t equation = 0, d = 0, nu = 0, nv = 0;
        if (pile::read_int(patch, "IDEN_EQUA", &equation) != 0 || counts_of(patch, &nu, &nv) != 0 ||
            pile::read_int(equation, "DIM_ESPAC", &d) != 0)
            return 1;
        // A patch with more coefficients than mu or mv would overrun its slot.
        if (d != 3 || nu < 1 || nu > mu || nv < 1 || nv > mv)
            return 1;
        int32_t st = 0;
        vrdeca(&equation, &d, &nu, &nv, raw.data(), &st);
        if (st != 0)
            return 1;
        const int32_t forward = 1;
        // Rearranges the coefficients from (d, nu, nv) order to (nu, nv, d), the order of sizes
        // the next step is called with.
        mfmca5(&forward, &d, &nu, &nv, raw.data(), &nu, &nv, separated.data(), &st);
        if (st != 0)
            return 3;
        const std::array<double, 4> square{-1.0, 1.0, -1.0, 1.0};
        // Re-expresses the patch in place so that its own domain becomes [-1, 1] in both
        // directions. Patches with different limits thus reach the moments on the same square.
        mfmca7(&nu, &nv, &d, separated.data(), domain.data(), square.data(), &st);
        if (st != 0)
            return 3;
        // Degrees are passed here, not counts: 4 coefficients give degree 3.
        const int32_t du = nu - 1, dv = nv - 1;
        mpclgd(&du, &dv, separated.data(), spare.data(), packed.data());
        const int32_t three = 3;
        // Copies the nu x nv coefficients into a slot laid out for mu x mv, so nus and nvs must
        // record how much of it is in use.
        mfmca8(&d, &nu, &nv, &three, &mu, &mv, packed.data(), blocks + slot * (k - 1));
        nus[k - 1] = nu;
        nvs[k - 1] = nv;
        std::copy(domain.begin(), domain.end(), domains + 4 * (k - 1));
    }
    int32_t st = 0;
    // The moments are taken once over the n patches together, not patch by patch.
    mblsr2(&mu, &mv, &dim, &n, blocks, nus, nvs, &classify, centroid, axes, values, &st);
    return st == 0 ? 0 : 4;
}

// The spatial dimension of an entity or of its members; 0 when it cannot be read.
int32_t spatial_dimension(int32_t label) {
    int32_t d = 0, st = 0;
    vrddmg(&label, &d, &st);
    return st == 0 ? d : 0;
}

// Counts the values within the tolerance, equality included. This relies on decreasing order: if
// the first is within it, so are the others. With tol = 0.01, (5, 2, 0.001) gives 1 and (5, 0.005,
// 0.001) gives 2.
int32_t negligible(double tol, const double* values) {
    if (tol >= values[0])
        return 3;
    if (tol >= values[1])
        return 2;
    if (tol >= values[2])
        return 1;
    return 0;
}

int32_t surface_moments(int32_t label, int32_t dim, double tol, int32_t classify, int32_t* count,
                        double* centroid, double* axes, double* values) {
    // Cleared before the checks, so a refused surface returns zeros.
    std::fill_n(centroid, 3, 0.0);
    std::fill_n(axes, 9, 0.0);
    std::fill_n(values, 3, 0.0);
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0 || !is_one_of(tag, {"CAR", "LCA", "SCA", "EVL", "FAC"}))
        return 1;
    // An unreadable dimension comes back as 0 and is therefore refused here with status 1.
    if (dim != 3 || spatial_dimension(label) != dim)
        return 1;
    const int32_t container = container_of(label, tag);
    if (container == 0)
        return 500;
    int32_t n = 1, mu = 0, mv = 0;
    if (tag.is("CAR") || tag.is("FAC")) {
        if (counts_of(container, &mu, &mv) != 0)
            return 500;
    } else {
        if (pile::read_int(container, "NBR_CONST", &n) != 0)
            return 500;
        for (int32_t k = 1; k <= n; ++k) {
            int32_t patch = 0, nu = 0, nv = 0;
            if (pile::read_constituents(container, k, 1, &patch) != 0 ||
                counts_of(patch, &nu, &nv) != 0)
                return 500;
            // The two maxima are independent: patches of 4 x 8 and 6 x 5 coefficients give slots
            // of 6 x 8.
            mu = std::max(mu, nu);
            mv = std::max(mv, nv);
        }
    }
    if (n < 1 || mu < 1 || mv < 1 || mu > max_count || mv > max_count)
        return 1;
    db::WorkArray<double> blocks(mu * 3 * mv * n);
    db::WorkArray<double> domains(4 * n);
    // One array holds both counts: the u counts in the first n places, the v counts in the next n.
    db::WorkArray<int32_t> counts(2 * n);
    if (blocks.status() != 0 || domains.status() != 0 || counts.status() != 0)
        return 100;
    int32_t st = 0;
    // The original label is passed, not the container; mblsr1 finds the first envelope of a volume
    // again by itself.
    mblsr1(&label, &mu, &mv, &dim, &n, blocks.data(), counts.data(), counts.data() + n,
           domains.data(), &classify, centroid, axes, values, &st);
    if (st != 0)
        return 2;
    // Without classification the caller's count is left as it was.
    if (classify != 0)
        *count = negligible(tol, values);
    return 0;
}

int32_t surface_planarity(int32_t label, double tol, int32_t dim, int32_t* planar, double* centroid,
                          double* axes, double* box, double* deviation) {
    *planar = 0;
    *deviation = 0.0;
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 500;
    if (!is_one_of(tag, {"CAR", "CAL", "LCA", "SCA", "EVL", "FAC"}))
        return 1;
    const int32_t d = spatial_dimension(label);
    if (d == 0)
        return 500;
    if (dim != 3 || d != dim)
        return 1;
    // Reached only after the kind and dimension checks, so a call refused by them leaves these
    // three outputs unchanged, while planar and deviation are already reset.
    std::fill_n(centroid, 3, 0.0);
    std::fill_n(axes, 9, 0.0);
    std::fill_n(box, 6, 0.0);
    int32_t surface = label, st = 0;
    // mevfsr does not accept CAL, so a CAR is written from it and used in its place.
    if (tag.is("CAL")) {
        vwrcar(&label, &surface, &st);
        if (st != 0)
            return 500;
    }
    double values[3] = {0.0, 0.0, 0.0};
    int32_t count = 0;
    // True is written as -1, as for planar below; the classification test itself only asks for a
    // non-zero value.
    const int32_t yes = -1;
    mevfsr(&surface, &dim, &tol, &yes, &count, centroid, axes, values, &st);
    if (st != 0)
        return 2;
    // Two or three negligible values mean the surface shrinks to a line or a point, so no single
    // plane is defined. The centroid and axes are already filled then, but the box stays zero.
    if (count == 2)
        return 12;
    if (count == 3)
        return 13;
    // Exactly one negligible value means planar. Values (5, 2, 0.001) give the box minima -5, -2,
    // -0.001, then the maxima 5, 2, 0.001, and a deviation of 0.001. With none negligible the
    // status is still 0 and planar stays 0.
    if (count == 1) {
        *planar = -1;
        *deviation = values[2];
        for (int32_t i = 0; i < 3; ++i) {
            box[i] = -values[i];
            box[3 + i] = values[i];
        }
    }
    return 0;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;

extern "C" {

// The guard's status for an exception is 2 here, the same number as a failure of mevfsr.
void splasr(const int32_t* surface, const double* tol, const int32_t* dim, int32_t* planar,
            double* centroid, double* axes, double* box, double* deviation, int32_t* status) {
    rt::guard_status("SPLASR", status, 2, [&] {
        const db::StatusReport report("SPLASR", status);
        *status = 0;
        *status = composite::surface_planarity(*surface, *tol, *dim, planar, centroid, axes, box,
                                               deviation);
    });
}

void mevfsr(const int32_t* surface, const int32_t* dim, const double* tol, const int32_t* classify,
            int32_t* count, double* centroid, double* axes, double* values, int32_t* status) {
    rt::guard_status("MEVFSR", status, 100, [&] {
        const db::StatusReport report("MEVFSR", status);
        *status = 0;
        *status = composite::surface_moments(*surface, *dim, *tol, *classify, count, centroid, axes,
                                             values);
    });
}

void mblsr1(const int32_t* container, const int32_t* mu, const int32_t* mv, const int32_t* dim,
            const int32_t* n, double* blocks, int32_t* nus, int32_t* nvs, double* domains,
            const int32_t* classify, double* centroid, double* axes, double* values,
            int32_t* status) {
    rt::guard_status("MBLSR1", status, 100, [&] {
        // Declared before the report, the trace is destroyed after it, so the exit trace comes
        // last.
        const composite::LevelOneTrace trace("MBLSR1");
        const db::StatusReport report("MBLSR1", status);
        *status = 0;
        *status = composite::patch_moments(*container, *mu, *mv, *dim, *n, blocks, nus, nvs,
                                           domains, *classify, centroid, axes, values);
    });
}
}
