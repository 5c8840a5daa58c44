// Mass properties of one face by level and method.
#include "analysis/face_mass.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/face_integration.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using Vec = std::array<double, 3>;
using Mat = std::array<std::array<double, 3>, 3>;

// A named object rather than a literal because the boundary integrals take their precision by
// address.
constexpr double precision = 1e-5;
// The codes depend on the method: 2 is a refused level for method 2 but a non-planar face for
// method 1, so a caller must know which routine answered. The dispatchers hide this by folding
// positive codes to 1.
constexpr int32_t level_refused_method1 = 4;
constexpr int32_t unreadable_method1 = 5;
constexpr int32_t level_refused_method2 = 2;

bool level_ok(int32_t level) {
    return level >= 2 && level <= 4;
}

void debug_line(std::string_view text) {
    if (nfndeb() >= 2)
        swrdbg(text.data(), static_cast<int>(text.size()));
}

// The polygon of each frontier of a planar face with straight edges.
int32_t face_polygons(int32_t face, std::vector<std::vector<Vec>>* polygons) {
    // Vertices are collected in absolute coordinates, one polygon per frontier; the callers
    // subtract the reference point. After a non-zero return the list may hold the first frontiers
    // only, so both callers drop it.
    int32_t skew = 0, orientation = 0, equation = 0;
    vlrfa1(&face, &skew, &orientation, &equation);
    // Tested before the planarity code, so that a face that cannot be read is not reported as a
    // curved one.
    if (equation <= 0)
        return unreadable_method1;
    if (skew != 1) {
        debug_line(" LA FACE N'EST PAS PLANE ");
        return 2;
    }
    int32_t frontiers = 0;
    vlrfa2(&face, &frontiers);
    if (frontiers < 1)
        return unreadable_method1;
    // Frontier and element indices count from 1 and are passed by address.
    for (int32_t i = 1; i <= frontiers; ++i) {
        int32_t frontier = 0, n = 0;
        vlrfa3(&face, &i, &frontier);
        if (frontier <= 0)
            return unreadable_method1;
        vlrdo1(&frontier, &n);
        if (n < 1)
            return unreadable_method1;
        // The last edge needs no point of its own, since its ends are the last and the first
        // vertex. With n = 4 the steps read elements 4, 1, 2, 3 and store the start of 1 and the
        // ends of 1, 2 and 3: four vertices, the polygon closing implicitly.
        std::vector<Vec> vertices;
        // The last edge first, which only has its shape tested, then 1 to n - 1.
        for (int32_t step = 0; step < n; ++step) {
            const int32_t j = step == 0 ? n : step;
            int32_t sense = 0, edge = 0, curve = 0;
            vlrdo2(&frontier, &j, &sense, &edge, &curve);
            if (edge <= 0 || (sense != 1 && sense != -1))
                return unreadable_method1;
            int32_t code = 0, segment = 0, count = 0, dim = 0;
            double a = 0.0, b = 0.0;
            vlrar1(&edge, &code, &segment, &a, &b);
            if (segment <= 0 || pile::read_int(segment, "NBR_COEFU", &count) != 0 ||
                pile::read_int(segment, "DIM_ESPAC", &dim) != 0 || dim != 3)
                return unreadable_method1;
            // Two coefficients mean degree 1. The test is on the stored form, so a geometrically
            // straight edge held with three coefficients is refused too.
            if (count != 2) {
                debug_line(" ARETE NON RECTILIGNE ");
                return 3;
            }
            // A frontier of one element stops here with no vertices. Its empty polygon yields no
            // triangle and adds nothing to the sums.
            if (step == 0)
                continue;
            // Six reals are enough because the dimension was tested as 3 and the count as 2 before
            // the block is read.
            std::array<double, 6> c{};
            int32_t rd = 0, rn = 0, st = 0;
            vrdecb(&segment, &rd, &rn, c.data(), &st);
            if (st != 0 || rn != 2)
                return unreadable_method1;
            const int32_t three = 3, two = 2;
            // The edge may cover part of its segment, so the points come from its limits and not
            // from the segment's ends. Limits 0.2 and 0.8 with sense -1 give start 0.8 and end
            // 0.2, following the loop.
            const double start = sense == 1 ? a : b, end = sense == 1 ? b : a;
            Vec p{}, q{};
            mpocrb(&three, &two, c.data(), &three, &start, p.data());
            mpocrb(&three, &two, c.data(), &three, &end, q.data());
            // Only element 1 gives its start. Each later element is taken to begin where the
            // previous one ended, which keeps a shared vertex from being entered twice.
            if (step == 1)
                vertices.push_back(p);
            vertices.push_back(q);
        }
        polygons->push_back(std::move(vertices));
    }
    return 0;
}

// The first steps of both polygon methods: the level, the null length and the face's polygons.
int32_t polygon_start(int32_t level, int32_t face, double* tol,
                      std::vector<std::vector<Vec>>* polygons) {
    // The level comes first, so a refused one costs no reading and leaves the outputs untouched.
    if (!level_ok(level))
        return level_refused_method1;
    if (tol::read_real("DDSPANUL", tol) != 0)
        return unreadable_method1;
    return face_polygons(face, polygons);
}

Vec sub(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// trace(M) I - M.
void write_tensor(const Mat& m, double* tensor) {
    // Turns second moments into inertia: entry (0, 0) becomes m11 + m22, the integral of y^2 +
    // z^2, and off the diagonal the sign flips. A diagonal m of 1, 2, 3 gives 5, 4, 3.
    const double trace = m[0][0] + m[1][1] + m[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            tensor[3 * i + j] = (i == j ? trace : 0.0) - m[i][j];
}

// Sums vector quantities over the triangles and projects them on the face normal at the end, when
// the total vector area is known. A frontier wound the opposite way therefore subtracts itself,
// with no need to tell holes from outer loops.
int32_t polygon_surface(int32_t level, int32_t face, const double* r, double* area, double* moment,
                        double* tensor) {
    double tol = 0.0;
    std::vector<std::vector<Vec>> polygons;
    if (const int32_t st = polygon_start(level, face, &tol, &polygons); st != 0)
        return st;
    const Vec ref{r[0], r[1], r[2]};
    Vec total{};
    Mat products{};
    std::array<Mat, 3> second{}; // second[k][i][j]: (g_i g_j + K_ij) a_k
    // Fan from the first vertex. A concave polygon needs no special case: triangles that fall
    // outside it have the opposite vector area and cancel. Fewer than three vertices give no
    // triangle.
    for (const auto& v : polygons)
        for (std::size_t k = 2; k < v.size(); ++k) {
            const Vec &a = v[0], &b = v[k - 1], &c = v[k];
            const Vec ab = sub(b, a), ac = sub(c, a);
            Vec va{};
            // Half the cross product is the triangle's vector area: sides (2, 0, 0) and (0, 2, 0)
            // give (0, 0, 4), halved to (0, 0, 2), area 2.
            pvec(ab.data(), ac.data(), va.data());
            for (double& x : va)
                x *= 0.5;
            for (int i = 0; i < 3; ++i)
                total[i] += va[i];
            if (level < 3)
                continue;
            Vec g{};
            for (int i = 0; i < 3; ++i)
                g[i] = (a[i] + b[i] + c[i]) / 3.0 - ref[i];
            // The normal is still unknown, so the centroid is weighted by each component of the
            // vector area. The product with the normal below turns this into centroid times signed
            // area.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    products[i][j] += g[i] * va[j];
            if (level < 4)
                continue;
            // Second moment about the triangle's centroid, per unit of area: the vertex offsets'
            // products summed and divided by 12. For (0, 0), (3, 0), (0, 3) the x offsets are -1,
            // 2, -1, so the entry is 6 / 12 = 0.5, and times the area 4.5 it is 2.25. Adding g_i
            // g_j moves it to the reference point.
            Mat cov{};
            for (const Vec* p : {&a, &b, &c})
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        cov[i][j] += ((*p)[i] - ref[i] - g[i]) * ((*p)[j] - ref[j] - g[j]) / 12.0;
            for (int kk = 0; kk < 3; ++kk)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        second[kk][i][j] += (g[i] * g[j] + cov[i][j]) * va[kk];
        }
    // The norm of the sum, not a sum of norms: opposite loops must cancel before the length is
    // taken. The area is never negative here, whichever way the loops run.
    const int32_t three = 3;
    *area = zsnorm(&three, total.data());
    if (level >= 3) {
        Vec normal{};
        int32_t st = 0;
        munivt(&three, total.data(), normal.data(), &tol, &st);
        if (st != 0)
            return -2;
        // Reversing the loops flips both the products and the normal, so the moment and the tensor
        // do not depend on the winding.
        for (int i = 0; i < 3; ++i) {
            moment[i] = 0.0;
            for (int j = 0; j < 3; ++j)
                moment[i] += products[i][j] * normal[j];
        }
        if (level == 4) {
            Mat m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int kk = 0; kk < 3; ++kk)
                        m[i][j] += second[kk][i][j] * normal[kk];
            write_tensor(m, tensor);
        }
    }
    return std::abs(*area) < tol ? -2 : 0;
}

// Adds signed tetrahedra with their apex at the reference point. The winding of the loops sets the
// sign, so the faces of a shell must be wound consistently for their shares to add up.
int32_t polygon_volume(int32_t level, int32_t face, const double* r, double* volume, double* moment,
                       double* tensor) {
    double tol = 0.0;
    std::vector<std::vector<Vec>> polygons;
    if (const int32_t st = polygon_start(level, face, &tol, &polygons); st != 0)
        return st;
    const Vec ref{r[0], r[1], r[2]};
    double w_sum = 0.0;
    Vec first{};
    Mat m{};
    for (const auto& v : polygons)
        for (std::size_t k = 2; k < v.size(); ++k) {
            const Vec a = sub(v[0], ref), b = sub(v[k - 1], ref), c = sub(v[k], ref);
            // A sixth of the mixed product of the three vertices seen from the reference point:
            // the unit vectors along x, y and z give 1/6. It is zero when the point lies in the
            // triangle's plane.
            const double w = pmixt(a.data(), b.data(), c.data()) / 6.0;
            w_sum += w;
            Vec g{};
            // The mean of four vertices; the apex is the origin after the subtraction and adds
            // nothing to the sum, hence the divisor 4.
            for (int i = 0; i < 3; ++i)
                g[i] = (a[i] + b[i] + c[i]) / 4.0;
            for (int i = 0; i < 3; ++i)
                first[i] += w * g[i];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    // The apex lies at -g from the centroid, so its term is g_i g_j and starts the
                    // sum over four vertices. For the unit corner tetrahedron the xx entry is 0.75
                    // / 20 + 1/16 = 0.1, and times 1/6 it is 1/60.
                    double cov = g[i] * g[j];
                    for (const Vec* p : {&a, &b, &c})
                        cov += ((*p)[i] - g[i]) * ((*p)[j] - g[j]);
                    m[i][j] += w * (g[i] * g[j] + cov / 20.0);
                }
        }
    *volume = w_sum;
    for (int i = 0; i < 3; ++i)
        moment[i] = level >= 3 ? first[i] : 0.0;
    if (level == 4)
        write_tensor(m, tensor);
    else
        for (int k = 0; k < 9; ++k)
            tensor[k] = 0.0;
    // Tested after the outputs are written. A face whose plane contains the reference point has a
    // zero share, so it ends with -2 even when its shape is sound.
    return std::abs(w_sum) < tol ? -2 : 0;
}

using FaceIntegral = void (*)(const int32_t*, const double*, const double*, double*, int32_t*);

// The first steps of both integrated methods: the level and the null length.
int32_t integrated_start(int32_t level, double* tol) {
    if (!level_ok(level))
        return level_refused_method2;
    return tol::read_real("DDSPANUL", tol) != 0 ? 1 : 0;
}

// The first moment from level 3 and the inertia tensor at level 4; 1 when an integral failed.
int32_t integrated_moments(int32_t level, int32_t face, const double* r, FaceIntegral first,
                           FaceIntegral second, double* moment, double* tensor) {
    // Only a positive status counts as a failure. When the tensor fails, the first moment already
    // written stays in place, so the caller must look at the status before using it.
    int32_t st = 0;
    if (level >= 3) {
        first(&face, r, &precision, moment, &st);
        if (st > 0)
            return 1;
    }
    if (level == 4) {
        second(&face, r, &precision, tensor, &st);
        if (st > 0)
            return 1;
    }
    return 0;
}

int32_t integrated_surface(int32_t level, int32_t face, const double* r, double* area,
                           double* moment, double* tensor) {
    double tol = 0.0;
    if (const int32_t st = integrated_start(level, &tol); st != 0)
        return st;
    int32_t st = 0;
    vlafac(&face, &precision, area, &st);
    if (st > 0)
        return 1;
    // The area can carry the face's orientation sign, hence the absolute value. A face of null
    // area leaves before the costlier moment integrals.
    if (std::abs(*area) < tol)
        return -2;
    return integrated_moments(level, face, r, vcdgf0, vinrf0, moment, tensor);
}

int32_t integrated_volume(int32_t level, int32_t face, const double* r, double* volume,
                          double* moment, double* tensor) {
    double tol = 0.0;
    if (const int32_t st = integrated_start(level, &tol); st != 0)
        return st;
    int32_t st = 0;
    vlvfac(&face, r, &precision, volume, &st);
    if (st > 0)
        return 1;
    // The volume test waits until after the moments, unlike the surface case: a face may have a
    // zero volume term and still contribute to the solid's first moment and inertia.
    if (const int32_t failed = integrated_moments(level, face, r, vlbfac, vivfac, moment, tensor);
        failed != 0)
        return failed;
    return std::abs(*volume) < tol ? -2 : 0;
}

using Method = int32_t (*)(int32_t, int32_t, const double*, double*, double*, double*);

// Entry and exit traces from the given debug level up.
class LevelTrace {
  public:
    // The decision is taken once and kept, so entry and exit traces stay paired even if the debug
    // level changes during the call. From level 1 down the test is non-zero, which lets a negative
    // level trace too.
    LevelTrace(std::string_view name, int32_t from)
        : name_(name), on_(from <= 1 ? nfndeb() != 0 : nfndeb() >= from) {
        if (on_)
            db::write_entry_trace(name_);
    }
    // A copy would write a second exit trace.
    LevelTrace(const LevelTrace&) = delete;
    LevelTrace& operator=(const LevelTrace&) = delete;
    ~LevelTrace() {
        if (on_)
            db::write_exit_trace(name_);
    }

  private:
    // A view, not a copy of the text: the name must outlive the object, which the literals passed
    // by the entry points do.
    std::string_view name_;
    bool on_;
};

// Every output is asked for, whatever the level: the method-1 volume zeroes those beyond it.
bool arguments_given(const int32_t* level, const int32_t* face, const double* r,
                     const double* value, const double* moment, const double* tensor) {
    return level != nullptr && face != nullptr && r != nullptr && value != nullptr &&
           moment != nullptr && tensor != nullptr;
}

void run_method(std::string_view name, Method method, int32_t refused, bool any_level_trace,
                const int32_t* level, const int32_t* face, const double* r, double* value,
                double* moment, double* tensor, int32_t* status) {
    rt::guard_status(name, status, 1, [&] {
        const LevelTrace trace(name, any_level_trace ? 1 : 2);
        // Built after the trace and so destroyed before it. It holds the address of the status,
        // not a value, because the code is stored only later in this block.
        const db::StatusReport report(name, status, true);
        *status = 0;
        *status = arguments_given(level, face, r, value, moment, tensor)
                      ? method(*level, *face, r, value, moment, tensor)
                      : refused;
    });
}

void dispatch(std::string_view name, Method polygon, Method integrated, const int32_t* level,
              const int32_t* face, const int32_t* method, const double* r, double* value,
              double* moment, double* tensor, int32_t* status) {
    rt::guard_status(name, status, 1, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, status, true);
        *status = 0;
        // The null tests must stay ahead of the level and method tests, which dereference the
        // pointers. The level is checked here as well because the polygon method's own code 4
        // would be folded to 1 below instead of giving 2.
        if (method == nullptr || !arguments_given(level, face, r, value, moment, tensor) ||
            !level_ok(*level) || (*method != 1 && *method != 2)) {
            *status = 2;
            return;
        }
        // Positive codes lose their detail and the warning is kept: a curved edge's 3 becomes 1,
        // while -2 passes through.
        const int32_t st =
            (*method == 1 ? polygon : integrated)(*level, *face, r, value, moment, tensor);
        *status = st > 0 ? 1 : st;
    });
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// Hands over the internal methods and not the scgsf1 and scgsf2 entries, so one call does not go
// through a second status report under another name.
void scgsf0(const int32_t* level, const int32_t* face, const int32_t* method, const double* r,
            double* area, double* moment, double* tensor, int32_t* status) {
    dispatch("SCGSF0", polygon_surface, integrated_surface, level, face, method, r, area, moment,
             tensor, status);
}

void scgvf0(const int32_t* level, const int32_t* face, const int32_t* method, const double* r,
            double* volume, double* moment, double* tensor, int32_t* status) {
    dispatch("SCGVF0", polygon_volume, integrated_volume, level, face, method, r, volume, moment,
             tensor, status);
}

// Returns the polygon method's codes unfolded, which lets a caller tell a face unfit for this
// method (2 or 3) from an unreadable one (5).
void scgsf1(const int32_t* level, const int32_t* face, const double* r, double* area,
            double* moment, double* tensor, int32_t* status) {
    run_method("SCGSF1", polygon_surface, level_refused_method1, false, level, face, r, area,
               moment, tensor, status);
}

void scgvf1(const int32_t* level, const int32_t* face, const double* r, double* volume,
            double* moment, double* tensor, int32_t* status) {
    run_method("SCGVF1", polygon_volume, level_refused_method1, false, level, face, r, volume,
               moment, tensor, status);
}

void scgsf2(const int32_t* level, const int32_t* face, const double* r, double* area,
            double* moment, double* tensor, int32_t* status) {
    run_method("SCGSF2", integrated_surface, level_refused_method2, true, level, face, r, area,
               moment, tensor, status);
}

void scgvf2(const int32_t* level, const int32_t* face, const double* r, double* volume,
            double* moment, double* tensor, int32_t* status) {
    run_method("SCGVF2", integrated_volume, level_refused_method2, true, level, face, r, volume,
               moment, tensor, status);
}
}
