// The links of the points and aggregate curves of an operator's results carried over to FOG
// objects.
#include "fog/links_to_fog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fog/connector.h"
#include "fog/database_reads.h"
#include "fog/links_to_classical.h"
#include "pile/images.h"
#include "pile/support_images.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/connection_lists.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"

namespace {

using namespace qrk::db;
using qrk::fog::array_of;
using qrk::fog::coordinates_of;
using qrk::fog::created;
using qrk::fog::int_attr;
using qrk::fog::labels_of;
using qrk::fog::read_on;
using qrk::fog::reals_of;

// Takes the connections and images found on result objects, expresses them in the parameters of
// the FOG objects and makes them there. Point connections are reached from the point or from its
// support, and both ways end in connect_once, which makes none twice. Images of pieces are
// converted one at a time, joined into runs along the curve, and written as aggregate curves on
// the FOG face. The correspondence table ties a classical face to its FOG face and ranges, and a
// piece to its curve.
constexpr int32_t read_failure = 5;
constexpr int32_t inconsistent = 6;
// Marks an answer of wdncne with nothing connected, which is a normal result. For wdncns the
// caller passes 2 for the same purpose.
constexpr int32_t none_connected = -11117;

// Outputs count as well as inputs, unlike the test of the same name on the classical side; a
// missing list counts as empty.
bool transferred(int32_t label) {
    const ListeLabels* in = qrk::fog::transferred_inputs();
    const ListeLabels* out = qrk::fog::transferred_outputs();
    return (out != nullptr && out->Contains(label) == 1) ||
           (in != nullptr && in->Contains(label) == 1);
}

bool has_row(int32_t classical) {
    const TableFogNofog* table = qrk::fog::table();
    return table != nullptr && table->FindClassical(classical) >= 0;
}

// Element k (from 1) of an attribute array.
bool element_of(int32_t label, int32_t count, int32_t array, int32_t k, int32_t* out) {
    std::vector<int32_t> all;
    // The range is checked after the array is read, and out stays unchanged when k is below 1 or
    // past the end.
    if (!array_of(label, count, array, &all) || k < 1 || static_cast<std::size_t>(k) > all.size())
        return false;
    *out = all[static_cast<std::size_t>(k - 1)];
    return true;
}

// The labels of a connection query's answer reduced to their first occurrences; empty when the
// answer carries `none`; false when the answer names a failure or cannot be reduced.
int32_t distinct_answer(int32_t answer, int32_t none, int32_t failure, std::vector<int32_t>* out) {
    out->clear();
    // An answer that is not a positive label cannot carry an error word, so it is given status 1
    // and ends as the caller's failure.
    const int32_t status = answer > 0 ? wdnerrc(answer) : 1;
    // This test must come before the one for positive values: the code meaning nothing connected
    // may be positive itself, as with 2, and would otherwise be reported as a failure.
    if (status == none)
        return 0;
    if (status > 0)
        return failure;
    int32_t reduced = 0, count = 0;
    // This is the public routine, so its status is already one of the connector's codes and is
    // returned as it stands. The reduced list may be the answer itself when nothing repeats.
    const int32_t st = DistinctLabels(answer, &reduced, &count);
    if (st != 0)
        return st;
    return labels_of(reduced, out) ? 0 : read_failure;
}

int32_t one_element_list(int32_t label, int32_t* list) {
    *list = wdllisc(1, &label);
    return created(*list) ? 0 : read_failure;
}

// The place of the parameter point depends on the support. For a curve the connection holds it
// directly; for a shell the connection's first image holds it, so one more step is taken. The
// result is written only after the point has been read with the right dimension, 1 or 2.
int32_t read_connection_param(int32_t support, int32_t type, int32_t k, int32_t* parameter) {
    int32_t connection = 0;
    if (!element_of(support, W_NBR_SUPCON, W_ARR_SUPCON, k, &connection))
        return read_failure;
    int32_t dim = 1;
    if (type == KTCSHL) {
        dim = 2;
        int32_t image = 0;
        if (!element_of(connection, W_NBR_IMAGES, W_ARR_IMAGES, 1, &image))
            return inconsistent;
        connection = image;
    } else if (type != KTDACV) {
        return inconsistent;
    }
    int32_t at = 0, at_dim = 0;
    double x[3] = {};
    if (!int_attr(connection, W_PTR_HERDAT, &at) || !coordinates_of(at, &at_dim, x) ||
        at_dim != dim)
        return inconsistent;
    *parameter = at;
    return 0;
}

double distance(const double* a, const double* b, int32_t dim) {
    double sum = 0.0;
    for (int32_t k = 0; k < dim; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

// Finds the connections shared by the point and the support, then drops those whose parameter
// points coincide. The results are positions from 1 in the support's array, as element_of expects.
int32_t find_supported_connections(int32_t point, int32_t support, std::vector<int32_t>* found) {
    found->clear();
    const int32_t type = wdntypc(support);
    if (type != KTDACV && type != KTCSHL)
        return inconsistent;
    const int32_t dim = type == KTDACV ? 1 : 2;
    std::vector<int32_t> on_support, of_point;
    if (!array_of(support, W_NBR_SUPCON, W_ARR_SUPCON, &on_support) ||
        !array_of(point, W_NBR_CONNEC, W_ARR_CONNEC, &of_point))
        return read_failure;
    // The order follows the point's array. If the point has connections c5, c9 and the support has
    // c9, c2, c5, the result is 3, 1.
    for (const int32_t c : of_point)
        for (std::size_t k = 0; k < on_support.size(); ++k)
            if (on_support[k] == c)
                found->push_back(static_cast<int32_t>(k + 1));
    // A single connection has nothing to be compared with, so its parameter point is not read
    // here; the routine that uses the index reads and checks it.
    if (found->size() < 2)
        return 0;
    struct Param {
        int32_t index, label;
        double x[3];
    };
    std::vector<Param> kept;
    for (const int32_t index : *found) {
        Param p{index, 0, {}};
        int32_t status = read_connection_param(support, type, index, &p.label);
        if (status != 0)
            return status;
        int32_t d = 0;
        if (!coordinates_of(p.label, &d, p.x) || d != dim)
            return inconsistent;
        const bool same = std::any_of(kept.begin(), kept.end(), [&](const Param& k) {
            // Two points exactly the tolerance apart count as the same, so the one met later is
            // dropped.
            return k.label == p.label || distance(k.x, p.x, dim) <= qrk::fog::parameter_tolerance();
        });
        if (!same)
            kept.push_back(p);
    }
    // The vector is refilled only after the loop over it has ended. If a read fails before that,
    // it still holds the unreduced positions.
    found->clear();
    for (const Param& p : kept)
        found->push_back(p.index);
    return 0;
}

// The point's parameter connection on the support at the parameter point, unless it has one.
int32_t connect_once(int32_t point, int32_t parameter, int32_t support, int32_t dim) {
    int32_t flag = 0;
    // The lookup compares by label and by distance, so a newly made point at an old place is
    // recognised as well.
    const int32_t status = HasParameterConnection(point, support, parameter, dim, &flag);
    if (status != 0 || flag != 0)
        return status;
    return created(wdwparco(&point, &parameter, &support)) ? 0 : inconsistent;
}

// The parameter point found on the curve serves for the new connection unchanged, since curve and
// parameter are the same on both sides.
int32_t point_connection_acv(int32_t point, int32_t curve, int32_t k) {
    int32_t parameter = 0;
    const int32_t status = read_connection_param(curve, KTDACV, k, &parameter);
    return status != 0 ? status : connect_once(point, parameter, curve, 1);
}

// Moves a point from a classical face to its FOG face: the table row gives the face and ranges,
// the parameters are scaled into them, and the result is connected once.
int32_t point_connection_fog(int32_t point, int32_t face, int32_t parameter) {
    const TableFogNofog* table = qrk::fog::table();
    const int32_t row = table != nullptr ? table->FindClassical(face) : -1;
    if (row < 0)
        return inconsistent;
    const int32_t fog_face = table->FogLabel(row);
    int32_t shell = 0;
    if (!int_attr(fog_face, W_PTR_HERDAT, &shell))
        return read_failure;
    // With u from 2 to 4 and v from 0 to 1, the parameters (0.25, 0.5) become (2 + 0.25 * 2, 0 +
    // 0.5 * 1) = (2.5, 0.5).
    const double umin = table->Value(row, 1), umax = table->Value(row, 2);
    const double vmin = table->Value(row, 3), vmax = table->Value(row, 4);
    double st[3] = {};
    int32_t dim = 0;
    if (!coordinates_of(parameter, &dim, st) || dim != 2)
        return inconsistent;
    // The classical face's parameters run over [0, 1]: its box on the FOG face is the row's.
    double uv[2] = {umin + st[0] * (umax - umin), vmin + st[1] * (vmax - vmin)};
    const double tau = qrk::fog::parameter_tolerance();
    // The tolerance is meant for a range of length 1, so it is scaled by the length of the real
    // one. With a tolerance of 0.01, the range 2 to 4 admits 1.98 to 4.02.
    const double du = (umax - umin) * tau, dv = (vmax - vmin) * tau;
    // Written as the negation of being inside, so that a value that is not a number is refused
    // too, as all its comparisons are false.
    if (!(uv[0] >= umin - du && uv[0] <= umax + du && uv[1] >= vmin - dv && uv[1] <= vmax + dv))
        return inconsistent;
    // std::clamp needs its low bound not above its high bound. With a tolerance of 0 or more, a
    // reversed range has already failed the test above.
    uv[0] = std::clamp(uv[0], umin, umax);
    uv[1] = std::clamp(uv[1], vmin, vmax);
    // The point is made before anyone knows whether it is needed; connect_once then compares it by
    // distance, as its label is new.
    const int32_t at = wdlcooc(2, uv);
    if (!created(at))
        return read_failure;
    return connect_once(point, at, fog_face, 2);
}

// Goes from the connection's first image back to the point's own list of images, reads the path
// stored with that image, and follows the path down from the shell to the classical face.
int32_t point_connection_shl(int32_t point, int32_t shell, int32_t k) {
    int32_t connection = 0, first = 0;
    if (!element_of(shell, W_NBR_SUPCON, W_ARR_SUPCON, k, &connection) ||
        !element_of(connection, W_NBR_IMAGES, W_ARR_IMAGES, 1, &first))
        return read_failure;
    std::vector<int32_t> images;
    if (!array_of(point, W_NBR_IMAGES, W_ARR_IMAGES, &images))
        return read_failure;
    // The search runs from the end, so the last occurrence is taken if the image is listed twice.
    const auto last = std::find(images.rbegin(), images.rend(), first);
    if (last == images.rend())
        return inconsistent;
    // Turns the reverse position into an index from 1, as wdrimac is called with here: in a list
    // a, b, c the image b gives 3 - 1 = 2.
    const auto i = static_cast<int32_t>(images.rend() - last);
    int32_t parameter = 0, hierarchy = 0, root = 0, levels = 0;
    int32_t ranks[8] = {};
    // The path may have up to 8 levels, the size of ranks, and the two must be changed together.
    const int32_t capacity = 8;
    if (!read_on(point, [&] { wdrimac(point, i, &parameter, &hierarchy); }) ||
        !created(hierarchy) ||
        !read_on(hierarchy, [&] { wdrhpr(&hierarchy, &root, &levels, ranks, &capacity); }))
        return inconsistent;
    const int32_t face = wdrelh(&shell, &levels, ranks);
    // The path must end at a classical face, because the table is then searched for that face.
    if (!created(face) || wdntypc(face) != KTCFAC)
        return inconsistent;
    return point_connection_fog(point, face, parameter);
}

// Calls connect(point, support, index) for each connection the point takes part in on a
// support, each parameter point once.
template <class Connect> int32_t connect_found(int32_t point, int32_t support, Connect connect) {
    std::vector<int32_t> found;
    int32_t status = find_supported_connections(point, support, &found);
    // The condition includes the status, so a failed search makes no connection and a failed
    // connection ends the loop.
    for (std::size_t k = 0; status == 0 && k < found.size(); ++k)
        status = connect(point, support, found[k]);
    return status;
}

int32_t pnt_links(int32_t point) {
    int32_t n = 0;
    if (!int_attr(point, W_NBR_CONNEC, &n))
        return read_failure;
    // A point without connections is done before any list is made for the query.
    if (n < 1)
        return 0;
    int32_t list = 0;
    int32_t status = one_element_list(point, &list);
    std::vector<int32_t> objects;
    if (status == 0)
        status = distinct_answer(wdncns(&list), 2, inconsistent, &objects);
    for (std::size_t k = 0; status == 0 && k < objects.size(); ++k) {
        const int32_t e = objects[k];
        const int32_t type = wdntypc(e);
        if (type == KTDACV) {
            // A connected curve that was not transferred is passed over without an error.
            if (transferred(e))
                status = connect_found(point, e, point_connection_acv);
        } else if (type == KTCSHL) {
            // Only the outputs are asked here, not the inputs. A shell missing from them is still
            // taken if its first face has a table row, since that row leads to the FOG face.
            const ListeLabels* out = qrk::fog::transferred_outputs();
            bool taken = out != nullptr && out->Contains(e) == 1;
            if (!taken) {
                int32_t face = 0;
                if (!element_of(e, W_NBR_ELEMEN, W_ARR_LABELS, 1, &face))
                    return read_failure;
                taken = has_row(face);
            }
            if (taken)
                status = connect_found(point, e, point_connection_shl);
        } else {
            status = inconsistent;
        }
    }
    return status;
}

// Does from the support what pnt_links does from the point: query the connected points, reduce
// them to distinct ones, and hand each shared connection to connect.
template <class Connect>
int32_t supported_connections(int32_t support, bool curve, Connect connect) {
    // A support that carries no connection is not queried, so that nothing is made for it.
    int32_t carried = 0;
    if (!int_attr(support, W_NBR_SUPCON, &carried))
        return read_failure;
    if (carried < 1)
        return 0;
    int32_t list = 0;
    int32_t status = one_element_list(support, &list);
    if (status != 0)
        return status;
    const int32_t answer = wdncne(&list);
    const int32_t st = answer > 0 ? wdnerrc(answer) : 1;
    if (st == none_connected)
        return 0;
    // A curve accepts no error word but 0, while a shell fails on positive ones alone; the two
    // also report the failure with different codes.
    if (curve ? st != 0 : st > 0)
        return curve ? read_failure : inconsistent;
    std::vector<int32_t> points;
    status = distinct_answer(answer, none_connected, inconsistent, &points);
    for (std::size_t k = 0; status == 0 && k < points.size(); ++k) {
        const int32_t p = points[k];
        // The type is checked before the point is looked up among the transferred objects, so a
        // connected object that is not a point is an error in either case.
        if (p < 1 || wdntypc(p) != KTDXYZ)
            return inconsistent;
        if (transferred(p))
            status = connect_found(p, support, connect);
    }
    return status;
}

int32_t acv_connections(int32_t curve) {
    return supported_connections(curve, true, point_connection_acv);
}

int32_t shl_connections(int32_t shell) {
    return supported_connections(shell, false, point_connection_shl);
}

// Finds the grid patch a classical face stands for, by looking up the low ends of its row's ranges
// in the support's parameter lists. A face without a row returns 0 with found at 0. Once found is
// 1, a later failure still leaves it at 1, so the status must be tested first.
int32_t locate_fog_patch(int32_t face, int32_t equation, int32_t* patch, int32_t* fog_face,
                         int32_t* hierarchy, int32_t* found) {
    *found = 0;
    const TableFogNofog* table = qrk::fog::table();
    const int32_t row = table != nullptr ? table->FindClassical(face) : -1;
    if (row < 0)
        return 0;
    *found = 1;
    const double umin = table->Value(row, 1), vmin = table->Value(row, 3);
    *fog_face = table->FogLabel(row);
    if (*fog_face == 0)
        return read_failure;
    int32_t support = 0, orientation = 0, nu = 0, nv = 0, ulist = 0, vlist = 0;
    std::vector<double> u, v;
    if (!read_on(*fog_face, [&] { wdrspfog(fog_face, &support, &orientation); }) ||
        !int_attr(support, W_NBR_ROWS, &nu) || !int_attr(support, W_NBR_COLUMN, &nv) ||
        !int_attr(support, W_LBL_U_PARA, &ulist) || !int_attr(support, W_LBL_V_PARA, &vlist) ||
        !reals_of(ulist, &u) || !reals_of(vlist, &v) || nu < 1 || nv < 1 ||
        u.size() != static_cast<std::size_t>(nu) + 1 ||
        v.size() != static_cast<std::size_t>(nv) + 1)
        return read_failure;
    // The last value is left out of the search because it ends the last patch and starts none.
    // With u = 0, 1, 3 and nu = 2, a low end of 1 gives 0-based index 1, while 3 gives index 2,
    // equal to nu, and is refused. The values must be exactly equal.
    const auto i = std::find(u.begin(), u.end() - 1, umin) - u.begin();
    const auto j = std::find(v.begin(), v.end() - 1, vmin) - v.begin();
    if (i == nu || j == nv)
        return read_failure;
    const auto ci = static_cast<int32_t>(i), cj = static_cast<int32_t>(j);
    // The database reads the patches of an aggregate patch from its two-dimensional list.
    int32_t grid = 0;
    if (!read_on(support, [&] { wdrapa(&support, &grid, &ulist, &vlist); }) ||
        !read_on(grid, [&] { wdrmxlc(grid, ci + 1, cj + 1, 1, patch); }))
        return read_failure;
    // The rank counts from 1 with u running fastest: for nu = 3, ci = 1 and cj = 1 it is 1 * 3 + 1
    // + 1 = 5, the fifth patch in the order that grid_indices uses.
    const int32_t rank = cj * nu + ci + 1;
    *hierarchy = wdlhprc(support, 1, &rank);
    int32_t limited = 0, held = 0;
    // Two pointers lead from the patch to the geometry it holds, which must be the equation of the
    // caller's face. This confirms that the ranges led to the right patch.
    if (!created(*hierarchy) || !int_attr(*patch, W_PTR_RELDAT, &limited) ||
        !int_attr(limited, W_PTR_HERDAT, &held) || held != equation)
        return read_failure;
    return 0;
}

// An image of a piece re-expressed on a FOG face's support.
struct FogImage {
    // A face of 0 tells acv_images that the piece has nothing to carry over for this image, so the
    // result must start out as 0.
    int32_t face = 0, image = 0;
    // Set by image_runs once the image belongs to a run, so that no image is used twice.
    bool taken = false;
};

// The image of a piece on a FOG face for its image j, or face 0 when it is passed over.
int32_t piece_image(int32_t piece, int32_t j, FogImage* out) {
    int32_t image = 0, support = 0;
    if (!read_on(piece, [&] { wdrimac(piece, j, &image, &support); }) || support < 1)
        return inconsistent;
    int32_t face = support;
    const int32_t type = wdntypc(support);
    // The support is either the face itself or a path of one level. In the second case the face is
    // found again from the path's root, and a root other than a classical shell is passed over
    // without an error.
    if (type == KTDHPR) {
        int32_t root = 0, levels = 0, rank = 0;
        const int32_t capacity = 1;
        if (!read_on(support, [&] { wdrhpr(&support, &root, &levels, &rank, &capacity); }) ||
            levels != 1)
            return inconsistent;
        if (wdntypc(root) != KTCSHL)
            return 0;
        face = wdrelh(&root, &levels, &rank);
        if (face < 1 || wdnerrc(face) > 0 || wdntypc(face) != KTCFAC)
            return inconsistent;
    } else if (type != KTCFAC) {
        return inconsistent;
    }
    // A face without a row does not come from a FOG face, so its image is left alone. This is also
    // why a missing row further down counts as a failure.
    if (!has_row(face))
        return 0;
    int32_t equation = 0, patch = 0, fog_face = 0, hierarchy = 0, found = 0;
    if (!int_attr(face, W_PTR_RELDAT, &equation))
        return read_failure;
    const int32_t status = locate_fog_patch(face, equation, &patch, &fog_face, &hierarchy, &found);
    if (status != 0)
        return status;
    if (found == 0)
        return read_failure;
    int32_t root = 0, composite = 0;
    // As the conversion reports through the error word, a change of the word means it failed; an
    // error standing there before does not.
    const int32_t before = wdnerrc(hierarchy);
    ElementaryToCompositeSupport(hierarchy, image, &root, &composite);
    if (wdnerrc(hierarchy) != before || !created(root) || !created(composite))
        return read_failure;
    *out = FogImage{fog_face, composite, false};
    return 0;
}

// The images belong to consecutive pieces of the curve starting at index first, so c images cover
// the parameters from first to first + c.
struct Run {
    int32_t face = 0;
    std::vector<int32_t> images;
    std::size_t first = 0;
};

// The runs of consecutive pieces on one FOG face, each piece's images taken in order; a run ends
// at the last piece, so that its parameters stay within the curve's.
std::vector<Run> image_runs(std::vector<std::vector<FogImage>>& pairs) {
    std::vector<Run> runs;
    // A face of 0 matches any face. The pointer leads into pairs, which must therefore not be
    // resized while runs are being built.
    const auto untaken = [](std::vector<FogImage>& of, int32_t face) {
        const auto at = std::find_if(of.begin(), of.end(), [&](const FogImage& p) {
            return !p.taken && (face == 0 || p.face == face);
        });
        return at == of.end() ? nullptr : &*at;
    };
    // Each pass takes at least one image, so the loop ends. If piece 0 is on faces A and B, piece
    // 1 on A and piece 2 on B, the runs are A from piece 0 with two images, B from piece 0 with
    // one, and B from piece 2 with one.
    for (;;) {
        std::size_t s = 0;
        while (s < pairs.size() && untaken(pairs[s], 0) == nullptr)
            ++s;
        if (s == pairs.size())
            return runs;
        Run run;
        run.first = s;
        FogImage* p = untaken(pairs[s], 0);
        run.face = p->face;
        for (std::size_t i = s; p != nullptr;
             p = ++i < pairs.size() ? untaken(pairs[i], run.face) : nullptr) {
            p->taken = true;
            run.images.push_back(p->image);
        }
        runs.push_back(std::move(run));
    }
}

// Whether the curve was imaged on the FOG face, before this conversion made images, with the
// run's count of pieces from the run's first parameter.
int32_t covered(int32_t curve, const Run& run, double start, bool* yes) {
    *yes = false;
    int32_t face = run.face;
    const int32_t answer = wdncnxeq(&curve, &face);
    std::vector<int32_t> images;
    if (!qrk::fog::listed(answer, &images))
        return read_failure;
    for (const int32_t image : images) {
        int32_t dim = 0, values = 0;
        std::vector<double> t;
        if (image < 1 || wdntypc(image) != KTDACV || !int_attr(image, W_INT_SPADIM, &dim) ||
            dim != 2 || !int_attr(image, W_LBL_U_PARA, &values) || !reals_of(values, &t) ||
            t.empty())
            return inconsistent;
        // Both the start and the number of pieces must agree. The start is compared exactly, so an
        // image beginning at any other value does not stand for the run.
        if (t[0] == start && wdnsizc(image) == static_cast<int32_t>(run.images.size()))
            *yes = true;
    }
    return 0;
}

// Works in stages: convert the images of all pieces, join them into runs, find the runs already
// present on the FOG face, and only then make the others.
int32_t acv_images(int32_t curve) {
    std::vector<int32_t> pieces;
    std::vector<double> t;
    int32_t values = 0;
    if (!labels_of(curve, &pieces) || !int_attr(curve, W_LBL_U_PARA, &values) ||
        !reals_of(values, &t))
        return read_failure;
    if (pieces.empty() || t.size() != pieces.size() + 1)
        return inconsistent;
    std::vector<std::vector<FogImage>> pairs(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        int32_t piece = pieces[i];
        // A count of 0 or less skips the loop and leaves the piece without images, which ends any
        // run reaching it.
        const int32_t n = wdnima(&piece);
        for (int32_t j = 1; j <= n; ++j) {
            FogImage image;
            const int32_t status = piece_image(piece, j, &image);
            if (status != 0)
                return status;
            if (image.face != 0)
                pairs[i].push_back(image);
        }
    }
    const std::vector<Run> runs = image_runs(pairs);
    std::vector<bool> known(runs.size());
    // All runs are tested before the first image is made. A piece imaged twice on one face gives
    // two runs with the same face, start and length, and the image made for the first would make
    // the second look present.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        bool yes = false;
        const int32_t status = covered(curve, runs[r], t[runs[r].first], &yes);
        if (status != 0)
            return status;
        known[r] = yes;
    }
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (known[r])
            continue;
        const Run& run = runs[r];
        const int32_t c = static_cast<int32_t>(run.images.size()), c1 = c + 1;
        int32_t face = run.face;
        // A run of c pieces needs c + 1 parameters. With t = 0, 1, 2, 3, first = 1 and c = 2, the
        // values 1, 2, 3 are taken; they lie inside t because a run ends at the last piece at the
        // latest.
        const int32_t params = wdlflt(&c1, t.data() + run.first);
        // Each object is made only if the one before it was, so one test at the end covers all
        // three.
        const int32_t list = created(params) ? wdllisc(c, run.images.data()) : 0;
        const int32_t image = created(list) ? wdlacv(&list, &params) : 0;
        if (!created(image))
            return read_failure;
        // The image curve takes the place that a parameter point has when a point is connected.
        if (!created(wdwparco(&curve, &image, &face)))
            return inconsistent;
    }
    return 0;
}

// Collects the FOG curves whose pieces are imaged on the shell's faces, then converts each curve
// as a whole.
int32_t shl_images(int32_t shell) {
    std::vector<int32_t> faces;
    if (!labels_of(shell, &faces))
        return read_failure;
    const TableFogNofog* table = qrk::fog::table();
    std::vector<int32_t> curves;
    for (const int32_t face : faces) {
        std::vector<int32_t> images;
        if (!array_of(face, W_NBR_SUPIMA, W_ARR_SUPIMA, &images))
            return read_failure;
        for (const int32_t image : images) {
            int32_t element = 0;
            if (!int_attr(image, W_LBL_ELEMEN, &element))
                return read_failure;
            const int32_t type = wdntypc(element);
            // Images of points are left to shl_connections, which shl_links runs before this.
            if (type == KTDXYZ)
                continue;
            if (type != KTDOCV)
                return inconsistent;
            // The table row of a piece leads to the curve it belongs to; a piece without a row is
            // passed over.
            const int32_t row = table != nullptr ? table->FindClassical(element) : -1;
            if (row < 0)
                continue;
            const int32_t curve = table->FogLabel(row);
            // A curve usually meets the shell in several pieces, but acv_images handles all its
            // pieces in one call, so it is listed once.
            if (std::find(curves.begin(), curves.end(), curve) == curves.end())
                curves.push_back(curve);
        }
    }
    // No image is made until all faces have been read, so a failed read in the loop above leaves
    // nothing half converted.
    for (const int32_t curve : curves) {
        const int32_t status = acv_images(curve);
        if (status != 0)
            return status;
    }
    return 0;
}

// The pieces are registered first, and connections and images follow only while the status stays
// 0.
int32_t acv_links(int32_t curve) {
    int32_t status = RegisterAcvPieces(curve);
    if (status == 0)
        status = acv_connections(curve);
    if (status == 0)
        status = acv_images(curve);
    return status;
}

int32_t shl_links(int32_t shell) {
    const int32_t status = shl_connections(shell);
    return status != 0 ? status : shl_images(shell);
}

int32_t trans_links(int32_t label) {
    switch (wdntypc(label)) {
    case 0:
        return read_failure;
    case KTDXYZ:
        return pnt_links(label);
    case KTDACV:
        return acv_links(label);
    case KTCSHL:
        return shl_links(label);
    default:
        return inconsistent;
    }
}

} // namespace

int32_t TransLinksFog(int32_t label) {
    return qrk::fog::run_step([&] { return trans_links(label); });
}

int32_t TransPntLinks(int32_t point) {
    return qrk::fog::run_step([&] { return pnt_links(point); });
}

int32_t TransAcvLinks(int32_t curve) {
    return qrk::fog::run_step([&] { return acv_links(curve); });
}

int32_t TransShlLinks(int32_t shell) {
    return qrk::fog::run_step([&] { return shl_links(shell); });
}

int32_t TransAcvConnections(int32_t curve) {
    return qrk::fog::run_step([&] { return acv_connections(curve); });
}

int32_t TransShlConnections(int32_t shell) {
    return qrk::fog::run_step([&] { return shl_connections(shell); });
}

// The count is set from the vector on failure too, so it always agrees with what the vector holds;
// count and indices mean a finished result only with status 0.
int32_t FindSupportedConnections(int32_t point, int32_t support, int32_t* count,
                                 std::vector<int32_t>* indices) {
    return qrk::fog::run_step([&] {
        const int32_t status = find_supported_connections(point, support, indices);
        *count = static_cast<int32_t>(indices->size());
        return status;
    });
}

int32_t ReadConnectionParam(int32_t support, int32_t type, int32_t k, int32_t* parameter) {
    return qrk::fog::run_step([&] { return read_connection_param(support, type, k, parameter); });
}

int32_t TransPntConnectionAcv(int32_t point, int32_t curve, int32_t k) {
    return qrk::fog::run_step([&] { return point_connection_acv(point, curve, k); });
}

int32_t TransPntConnectionShl(int32_t point, int32_t shell, int32_t k) {
    return qrk::fog::run_step([&] { return point_connection_shl(point, shell, k); });
}

// The second argument has no name and is not used: the FOG face is found from the classical face's
// table row.
int32_t TransPntConnectionFog(int32_t point, int32_t, int32_t face, int32_t parameter) {
    return qrk::fog::run_step([&] { return point_connection_fog(point, face, parameter); });
}

int32_t TransShlImages(int32_t shell) {
    return qrk::fog::run_step([&] { return shl_images(shell); });
}

int32_t TransAcvImages(int32_t curve) {
    return qrk::fog::run_step([&] { return acv_images(curve); });
}

int32_t LocateFogPatch(int32_t face, int32_t equation, int32_t* patch, int32_t* fog_face,
                       int32_t* hierarchy, int32_t* found) {
    return qrk::fog::run_step(
        [&] { return locate_fog_patch(face, equation, patch, fog_face, hierarchy, found); });
}
