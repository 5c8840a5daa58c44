// The links of transferred points and aggregate curves carried over to the classical objects.
#include "fog/links_to_classical.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fog/connector.h"
#include "fog/database_reads.h"
#include "fog/face_to_pile.h"
#include "pile/images.h"
#include "pile/support_images.h"
#include "platform/database/attributes.h"
#include "platform/database/cell_lists.h"
#include "platform/database/codes.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/parameter_boxes.h"
#include "platform/database/queries.h"

namespace {

using namespace qrk::db;
using qrk::fog::array_of;
using qrk::fog::coordinates_of;
using qrk::fog::created;
using qrk::fog::int_attr;
using qrk::fog::labels_of;
using qrk::fog::listed;
using qrk::fog::read_on;
using qrk::fog::reals_of;

// Carries each link by turning a parameter point or image curve on a FOG face into an image on
// single grid patches, then attaching that image to the classical face whose table row has the
// patch's ranges. The walks down from a label choose pairs of object and support; point_on_curve,
// point_on_face and curve_on_face handle one pair. Existing links are looked up before new ones
// are made, so the same pair may be reached from the point and from its support. Helpers return 0
// or a status, and callers stop at the first nonzero one.
constexpr int32_t end_of_list = 2;
constexpr int32_t read_failure = 5;
constexpr int32_t inconsistent = 6;

// With no input list nothing counts as transferred, so the callers pass the object over and return
// 0 instead of failing.
bool transferred(int32_t label) {
    const ListeLabels* inputs = qrk::fog::transferred_inputs();
    return inputs != nullptr && inputs->Contains(label) == 1;
}

// Only the first dim places are read, so the unused places of the three-value buffers never enter
// the result.
double distance(const double* a, const double* b, int32_t dim) {
    double sum = 0.0;
    for (int32_t k = 0; k < dim; ++k)
        sum += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(sum);
}

// Keeps the order of first occurrence, for example 7, 3, 7 gives 7, 3. curve_links depends on that
// order, because it stops at a certain kind of support.
std::vector<int32_t> distinct_labels(const std::vector<int32_t>& labels) {
    std::vector<int32_t> kept;
    for (const int32_t label : labels)
        if (std::find(kept.begin(), kept.end(), label) == kept.end())
            kept.push_back(label);
    return kept;
}

// Compares each point with the kept ones and not with dropped ones, so the result depends on the
// order. With a tolerance of 0.1, the points 0, 0.06, 0.12 keep 0 and 0.12: 0.06 is dropped for
// lying near 0, and 0.12 is then measured against 0 alone.
int32_t distinct_points(const std::vector<int32_t>& points, std::vector<int32_t>* kept) {
    struct Point {
        int32_t label;
        double x[3];
    };
    std::vector<Point> chosen;
    int32_t dim = 0;
    for (const int32_t label : points) {
        Point p{label, {}};
        int32_t d = 0;
        if (!coordinates_of(label, &d, p.x))
            return read_failure;
        // A dim of 0 means no point has been read yet; the first point fixes the dimension for the
        // rest.
        if ((dim != 0 && d != dim) || d > 2)
            return inconsistent;
        dim = d;
        // The distance test is strict, so with a tolerance of 0 it would keep even a repeated
        // label; the label test drops that repeat.
        const bool near = std::any_of(chosen.begin(), chosen.end(), [&](const Point& k) {
            return k.label == label || distance(k.x, p.x, dim) < qrk::fog::parameter_tolerance();
        });
        if (!near)
            chosen.push_back(p);
    }
    // The output is touched only after the whole input has been read, which lets callers pass the
    // same vector as input and output. On a failure it keeps its old content.
    kept->clear();
    for (const Point& p : chosen)
        kept->push_back(p.label);
    return 0;
}

// Walks the support's link entries, picks those of the point and compares their stored parameter
// point with the given one. The flag has a meaning only when the status is 0, since a later entry
// can fail after an earlier one has matched.
int32_t has_connection_param(int32_t point, int32_t support, int32_t parameter, int32_t* flag) {
    *flag = 0;
    // The connections of an aggregate curve hold their image point in W_PTR_HERDAT, as the
    // images of a classical face hold their geometry.
    int32_t count = 0, array = 0, dim = 0;
    // The support's type decides which array is read and how many coordinates a parameter has: one
    // along a curve, two on a face.
    switch (wdntypc(support)) {
    case KTDACV:
        count = W_NBR_SUPCON, array = W_ARR_SUPCON, dim = 1;
        break;
    case KTCFAC:
        count = W_NBR_SUPIMA, array = W_ARR_SUPIMA, dim = 2;
        break;
    default:
        return read_failure;
    }
    std::vector<int32_t> entries;
    if (!array_of(support, count, array, &entries))
        return read_failure;
    double q[3] = {};
    int32_t qdim = 0;
    if (!coordinates_of(parameter, &qdim, q))
        return read_failure;
    if (qdim != dim)
        return inconsistent;
    for (const int32_t entry : entries) {
        int32_t element = 0, at = 0;
        if (!int_attr(entry, W_LBL_ELEMEN, &element))
            return read_failure;
        // Entries of other elements are skipped before their geometry is read. A face's array also
        // holds images of pieces, and those are not points that coordinates_of could read.
        if (element != point)
            continue;
        if (!int_attr(entry, W_PTR_HERDAT, &at))
            return read_failure;
        double x[3] = {};
        int32_t xdim = 0;
        if (!coordinates_of(at, &xdim, x) || xdim != dim)
            return inconsistent;
        // The limit itself counts as found here, whereas distinct_points keeps two points that lie
        // exactly the tolerance apart.
        if (distance(x, q, dim) <= qrk::fog::parameter_tolerance())
            *flag = 1;
    }
    return 0;
}

// Reads the support's W_ARR_SUPCNX entries, not the W_ARR_SUPCON ones used above, and reports
// every failed read as inconsistent. The FOG side calls it before making a connection, so that
// none is made twice.
int32_t has_parameter_connection(int32_t point, int32_t support, int32_t parameter, int32_t dim,
                                 int32_t* flag) {
    *flag = 0;
    double q[3] = {};
    int32_t qdim = 0;
    if (!coordinates_of(parameter, &qdim, q) || qdim != dim)
        return inconsistent;
    std::vector<int32_t> entries;
    if (!array_of(support, W_NBR_SUPCNX, W_ARR_SUPCNX, &entries))
        return inconsistent;
    for (const int32_t entry : entries) {
        int32_t element = 0, at = 0;
        // Both attributes are read before the element is compared, so an unreadable entry of
        // another point also ends the search with a failure.
        if (!int_attr(entry, W_LBL_ELEMEN, &element) || !int_attr(entry, W_PTR_HERDAT, &at))
            return inconsistent;
        if (element != point)
            continue;
        double x[3] = {};
        int32_t xdim = 0;
        if (!coordinates_of(at, &xdim, x) || xdim > dim)
            return inconsistent;
        if (at == parameter || distance(x, q, dim) < qrk::fog::parameter_tolerance())
            *flag = 1;
    }
    return 0;
}

int32_t has_piece_image(int32_t piece, int32_t face, int32_t* flag) {
    *flag = 0;
    // A piece without images cannot be on the face, so the answer is 0 without reading the face; a
    // negative count is taken the same way.
    if (wdnima(&piece) <= 0)
        return 0;
    std::vector<int32_t> entries;
    if (!array_of(face, W_NBR_SUPIMA, W_ARR_SUPIMA, &entries))
        return read_failure;
    for (const int32_t entry : entries) {
        int32_t element = 0;
        if (!int_attr(entry, W_LBL_ELEMEN, &element))
            return read_failure;
        if (element == piece)
            *flag = 1;
    }
    return 0;
}

// The grid is stored with u running fastest. With 3 rows and 2 columns, the patch at position 4
// gets u = 4 % 3 + 1 = 2 and v = 4 / 3 + 1 = 2. A patch that occurs twice gets its first position.
int32_t grid_indices(const int32_t* patches, int32_t count, const int32_t* grid, int32_t rows,
                     int32_t columns, int32_t* u, int32_t* v) {
    // A rows value of 0 would make the division below undefined. A count of 0 is accepted and
    // writes nothing.
    if (rows < 1 || columns < 1 || count < 0)
        return read_failure;
    const int32_t* end = grid + static_cast<std::ptrdiff_t>(rows) * columns;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t* at = std::find(grid, end, patches[k]);
        if (at == end)
            return read_failure;
        const auto p = static_cast<int32_t>(at - grid);
        u[k] = p % rows + 1;
        v[k] = p / rows + 1;
    }
    return 0;
}

// A FOG face's support read for the matching of grid patches with face rows.
struct Grid {
    // Here rows is the number of patches along u and columns the number along v.
    int32_t support = 0, rows = 0, columns = 0;
    std::vector<int32_t> patches;
    // Patch (i, j), counted from 1, spans u[i - 1] to u[i] and v[j - 1] to v[j], so n patches in a
    // direction take n + 1 values.
    std::vector<double> u, v;
};

int32_t read_grid(int32_t support, Grid* grid) {
    grid->support = support;
    int32_t mxl = 0, ulist = 0, vlist = 0;
    if (!int_attr(support, W_NBR_ROWS, &grid->rows) ||
        !int_attr(support, W_NBR_COLUMN, &grid->columns) || !labels_of(support, &grid->patches) ||
        !read_on(support, [&] { wdrapa(&support, &mxl, &ulist, &vlist); }) ||
        !reals_of(ulist, &grid->u) || !reals_of(vlist, &grid->v))
        return read_failure;
    // grid_indices searches rows x columns labels from the start of patches, so this equality
    // keeps it inside the vector: 3 x 2 needs exactly 6 labels. Testing for values below 1 first
    // keeps a negative count from turning into a huge unsigned one. The lengths of u and v are
    // left to the users of the grid.
    if (grid->rows < 1 || grid->columns < 1 ||
        static_cast<std::size_t>(grid->rows) * static_cast<std::size_t>(grid->columns) !=
            grid->patches.size())
        return read_failure;
    return 0;
}

// An elementary patch holding an image, the image on it and the patch's ranges.
struct Holder {
    int32_t image = 0;
    // In the order u low, u high, v low, v high, the same as table values 1 to 4, so that the two
    // can be compared as arrays.
    double range[4] = {};
};

// Splits an image on the whole grid into images on single patches. The conversion gives two
// parallel lists, patches and images, and the position of a patch in the grid gives its ranges.
int32_t holders_of(const Grid& grid, int32_t image, std::vector<Holder>* holders) {
    int32_t constituents = 0, images = 0;
    // The conversion reports through the support's error word. Only a change counts as a failure,
    // so an error already standing there does no harm, and the old value is put back afterwards.
    const int32_t before = wdnerrc(grid.support);
    CompositeToElementarySupport(grid.support, image, &constituents, &images);
    if (wdnerrc(grid.support) != before) {
        wdwerrc(grid.support, before);
        return read_failure;
    }
    std::vector<int32_t> on, imaged;
    if (!labels_of(constituents, &on) || !labels_of(images, &imaged) || on.size() != imaged.size())
        return read_failure;
    const auto n = static_cast<int32_t>(on.size());
    std::vector<int32_t> u(on.size()), v(on.size());
    const int32_t status = grid_indices(on.data(), n, grid.patches.data(), grid.rows, grid.columns,
                                        u.data(), v.data());
    if (status != 0)
        return status;
    holders->clear();
    for (std::size_t k = 0; k < on.size(); ++k) {
        const auto i = static_cast<std::size_t>(u[k]), j = static_cast<std::size_t>(v[k]);
        // The upper end of a patch is at its own index, so that index must exist. With u = 0, 1, 3
        // the patch of index 2 spans 1 to 3, and index 3 is refused.
        if (i >= grid.u.size() || j >= grid.v.size())
            return read_failure;
        holders->push_back(Holder{imaged[k], {grid.u[i - 1], grid.u[i], grid.v[j - 1], grid.v[j]}});
    }
    return 0;
}

// Calls made(classical face, shell, holder) for each face row of the FOG face, from the highest
// index down, and each holder whose ranges are the row's four values.
template <class Made>
int32_t for_matching_rows(int32_t face, const std::vector<Holder>& holders, Made made) {
    const TableFogNofog* table = qrk::fog::table();
    if (table == nullptr)
        return end_of_list;
    // Row indices run from 0 to Index() - 1, while the value number passed to Value runs from 1. A
    // walk that finds no matching row returns 0, so a patch without a classical face is no error.
    for (int32_t i = table->Index() - 1; i >= 0; --i) {
        if (table->FogLabel(i) != face)
            continue;
        double values[4];
        for (int32_t k = 0; k < 4; ++k)
            values[k] = table->Value(i, k + 1);
        // Value reports a bad read through the connector's status word and not through its result,
        // so the word is tested before the four values are used.
        if (qrk::fog::status_word() != 0)
            return end_of_list;
        const int32_t classical = table->ClassicalLabel(i), shell = table->ShellLabel(i);
        for (const Holder& h : holders) {
            // The comparison is bit for bit. A range computed again with other rounding would
            // match no row, and the link would be left out without any error.
            if (!std::equal(values, values + 4, h.range))
                continue;
            const int32_t status = made(classical, shell, h);
            if (status != 0)
                return status;
        }
    }
    return 0;
}

// The image of an element (a point or a piece) on face number rank of the shell.
int32_t image_on_face(int32_t element, int32_t image, int32_t face, int32_t shell) {
    int32_t rank = 0;
    // The image is attached through the shell, with the face named by a one-level path holding its
    // rank there, so the rank has to be found first.
    if (ListRank(face, shell, &rank) != 0)
        return read_failure;
    return read_on(element, [&] { wdwimhc(element, image, shell, 1, &rank); }) ? 0 : inconsistent;
}

// Reads the point's parameter points on the curve, reduces them to distinct ones and makes a
// connection at each where none exists yet. A curve outside the transferred inputs is passed over
// with 0.
int32_t point_on_curve(int32_t point, int32_t curve) {
    if (!transferred(curve))
        return 0;
    std::vector<int32_t> parameters;
    if (!listed(wdncnxeq(&point, &curve), &parameters))
        return inconsistent;
    if (parameters.empty())
        return 0;
    if (parameters.size() > 1) {
        const int32_t status = distinct_points(parameters, &parameters);
        if (status != 0)
            return status;
    }
    for (const int32_t q : parameters) {
        int32_t found = 0;
        const int32_t status = has_connection_param(point, curve, q, &found);
        if (status != 0)
            return status;
        // The lookup before this call lets the routine run again over the same pair without
        // doubling a connection.
        if (found == 0 && !read_on(point, [&] { wdwpcn(&point, &q, &curve); }))
            return inconsistent;
    }
    return 0;
}

// A coordinate outside [low, high] by at most the tolerance times the end step moved onto it.
bool clamp(double* x, double low, double high, const std::vector<double>& values) {
    // The list needs at least two values, as the end steps are read from it; point_on_face checks
    // this. With values 0, 2, 5 and a tolerance of 0.01, x may lie down to -0.02 and up to 5.03,
    // because the first step is 2 and the last is 3. A refused x is left unchanged.
    const std::size_t n = values.size();
    const double tolerance = qrk::fog::parameter_tolerance();
    if (*x < low) {
        if (*x < low - (values[1] - values[0]) * tolerance)
            return false;
        *x = low;
    } else if (*x > high) {
        if (*x > high + (values[n - 1] - values[n - 2]) * tolerance)
            return false;
        *x = high;
    }
    return true;
}

// Takes each parameter point through four steps: move it onto the face's box, split it into images
// on the patches holding it, match those patches with table rows, and attach the image to each
// classical face found. A point on a border between patches gives several holders and so several
// images.
int32_t point_on_face(int32_t point, int32_t face) {
    int32_t shell = 0, support = 0;
    if (!int_attr(face, W_PTR_HERDAT, &shell))
        return read_failure;
    // The question is put to the shell holding the face, not to the face.
    if (!transferred(shell))
        return 0;
    if (!int_attr(face, W_PTR_RELDAT, &support))
        return read_failure;
    const int32_t box = wdrpbfog(&face);
    int32_t dim = 0;
    double low[3] = {}, high[3] = {};
    if (!created(box) || !read_on(box, [&] { wdrcbx(&box, &dim, low, high); }) || dim != 2)
        return read_failure;
    Grid grid;
    int32_t status = read_grid(support, &grid);
    if (status != 0)
        return status;
    // clamp reads the first and last step of each list, which takes two values.
    if (grid.u.size() < 2 || grid.v.size() < 2)
        return read_failure;
    std::vector<int32_t> parameters;
    if (!listed(wdncnxeq(&point, &face), &parameters))
        return inconsistent;
    if (parameters.empty())
        return 0;
    if (parameters.size() > 1) {
        status = distinct_points(parameters, &parameters);
        if (status != 0)
            return status;
    }
    for (int32_t q : parameters) {
        double x[3] = {};
        int32_t qdim = 0;
        if (!coordinates_of(q, &qdim, x) || qdim != 2)
            return read_failure;
        const double given[2] = {x[0], x[1]};
        if (!clamp(&x[0], low[0], high[0], grid.u) || !clamp(&x[1], low[1], high[1], grid.v))
            return inconsistent;
        // Only clamp changes x, so an exact comparison tells whether the point was moved. A new
        // database point is made just in that case; otherwise the existing label goes on.
        if (x[0] != given[0] || x[1] != given[1]) {
            q = wdlcooc(2, x);
            if (!created(q))
                return read_failure;
        }
        std::vector<Holder> holders;
        status = holders_of(grid, q, &holders);
        if (status == 0)
            status = for_matching_rows(face, holders, [&](int32_t f, int32_t s, const Holder& h) {
                // The lookup uses the image on the patch, not q, because the classical face's own
                // images are given in that face's parameters.
                int32_t found = 0;
                const int32_t checked = has_connection_param(point, f, h.image, &found);
                // A link already present returns checked, which is 0 then, so the walk goes on to
                // the next row or holder; a failed lookup returns its status and ends it.
                if (checked != 0 || found != 0)
                    return checked;
                return image_on_face(point, h.image, f, s);
            });
        if (status != 0)
            return status;
    }
    return 0;
}

// The pieces and parameters of an aggregate curve.
bool pieces_of(int32_t curve, std::vector<int32_t>* pieces, std::vector<double>* parameters) {
    int32_t list = 0, values = 0;
    // Piece k runs from parameter k to parameter k + 1. The size test lets callers read both ends
    // of each piece without a further check.
    return int_attr(curve, W_PTR_HERDAT, &list) && labels_of(list, pieces) &&
           int_attr(curve, W_LBL_U_PARA, &values) && reals_of(values, parameters) &&
           parameters->size() == pieces->size() + 1;
}

// Pairs the pieces of each image on the face with consecutive pieces of the curve, then gives each
// curve piece an image on the classical faces of the patches holding its counterpart.
int32_t curve_on_face(int32_t curve, int32_t face) {
    const TableFogNofog* table = qrk::fog::table();
    // A face without a row has no classical counterpart, so there is nothing to do and the result
    // is 0.
    if (table == nullptr || table->FindFog(face) == -1)
        return 0;
    std::vector<int32_t> pieces;
    std::vector<double> t;
    int32_t support = 0, orientation = 0;
    if (!pieces_of(curve, &pieces, &t) ||
        !read_on(face, [&] { wdrspfog(&face, &support, &orientation); }))
        return read_failure;
    Grid grid;
    int32_t status = read_grid(support, &grid);
    if (status != 0)
        return status;
    std::vector<int32_t> images;
    if (!listed(wdncnxeq(&curve, &face), &images))
        return inconsistent;
    if (images.empty())
        return 0;
    const std::size_t n = pieces.size();
    for (const int32_t g : distinct_labels(images)) {
        std::vector<int32_t> on_face;
        std::vector<double> s;
        // The image of an aggregate curve is itself an aggregate curve, with its own pieces and
        // its own parameter list.
        if (wdntypc(g) != KTDACV || !pieces_of(g, &on_face, &s))
            return read_failure;
        if (on_face.size() > n)
            return inconsistent;
        std::size_t first = 0;
        // With t = 0, 1, 2, 3 and an image starting at 1, the middles 0.5 and 1.5 give first = 1.
        // Comparing with middles and not with ends keeps the same answer when the start is
        // slightly off, such as 0.9999 or 1.0001.
        while (first < n && (t[first] + t[first + 1]) * 0.5 <= s[0])
            ++first;
        if (first == n)
            return inconsistent;
        // The second bound stops at the curve's last piece: with 3 pieces and first = 2, an image
        // of 2 pieces contributes one.
        for (std::size_t k = 0; k < on_face.size() && first + k < n; ++k) {
            const int32_t piece = pieces[first + k];
            std::vector<Holder> holders;
            status = holders_of(grid, on_face[k], &holders);
            if (status == 0)
                status =
                    for_matching_rows(face, holders, [&](int32_t f, int32_t sh, const Holder& h) {
                        // The lookup goes by piece and face alone, without comparing geometry, so
                        // a piece already imaged on the face gets no further image there.
                        int32_t found = 0;
                        const int32_t checked = has_piece_image(piece, f, &found);
                        if (checked != 0 || found != 0)
                            return checked;
                        return image_on_face(piece, h.image, f, sh);
                    });
            if (status != 0)
                return status;
        }
    }
    return 0;
}

int32_t register_acv_pieces(int32_t curve) {
    TableFogNofog* table = qrk::fog::table();
    if (table == nullptr)
        return end_of_list;
    if (table->FindClassical(curve) != -1)
        return 0;
    const int32_t n = wdnsizc(curve);
    int32_t list = 0, values = 0;
    if (wdnerrc(curve) > 0 || !int_attr(curve, W_PTR_HERDAT, &list) ||
        !int_attr(curve, W_LBL_U_PARA, &values))
        return read_failure;
    std::vector<int32_t> pieces;
    std::vector<double> t;
    if (!labels_of(list, &pieces) || !reals_of(values, &t))
        return read_failure;
    // The size the database gives for the curve must agree with both lists. All checks stand
    // before the first row is written, so a curve that fails them leaves the table as it was.
    if (pieces.size() != static_cast<std::size_t>(n) || t.size() != pieces.size() + 1)
        return inconsistent;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        // For t = 0, 1, 2.5 the rows carry the ranges 0 to 1 and 1 to 2.5. A curve has one
        // parameter, so the second pair of values stays 0.
        table->WriteRow(pieces[k], curve, 0, t[k], t[k + 1], 0.0, 0.0);
        // WriteRow reports through the status word, which is passed on unchanged so that the
        // caller sees the table's own code.
        if (qrk::fog::status_word() != 0)
            return qrk::fog::status_word();
    }
    return 0;
}

// Goes from a support to the objects connected on it, the reverse of point_links and curve_links,
// and uses the same routines for each pair.
int32_t supported_links(int32_t support, int32_t type) {
    std::vector<int32_t> connected;
    if (!listed(wdncnxsu(&support), &connected))
        return inconsistent;
    if (connected.empty())
        return 0;
    for (const int32_t e : connected) {
        // This test comes before the type test, so an object of an unsupported type is an error
        // only if it was transferred.
        if (!transferred(e))
            continue;
        const int32_t kind = wdntypc(e);
        // Starting from a failure makes every combination of types without a branch below end as
        // inconsistent.
        int32_t status = inconsistent;
        if (type == KTDACV && kind == KTDXYZ)
            status = point_on_curve(e, support);
        else if (type == KTCFOG && kind == KTDXYZ)
            status = point_on_face(e, support);
        else if (type == KTCFOG && kind == KTDACV)
            status = curve_on_face(e, support);
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t shell_links(int32_t shell) {
    int32_t n = 0;
    if (!read_on(shell, [&] { wdrnfshg(&shell, &n); }) || n < 1)
        return read_failure;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t face = 0;
        if (!read_on(shell, [&] { wdr1fshg(&shell, &k, &face); }))
            return read_failure;
        // The shell is not tested here: point_on_face asks whether it was transferred, and
        // curve_on_face asks for a table row of the face.
        const int32_t status = supported_links(face, KTCFOG);
        if (status != 0)
            return status;
    }
    return 0;
}

// The supports an entity is connected on, each once; false when the listing failed.
bool supports_of(int32_t entity, std::vector<int32_t>* supports) {
    if (!listed(wdncnxel(&entity), supports))
        return false;
    *supports = distinct_labels(*supports);
    return true;
}

int32_t curve_links(int32_t curve) {
    int32_t status = register_acv_pieces(curve);
    if (status == 0)
        status = supported_links(curve, KTDACV);
    if (status != 0)
        return status;
    std::vector<int32_t> supports;
    if (!supports_of(curve, &supports))
        return inconsistent;
    for (const int32_t support : supports) {
        const int32_t kind = wdntypc(support);
        // This ends the whole walk, where point_links goes on to the next support. Supports listed
        // after the aggregate patch are not visited.
        if (kind == KTDAPA)
            return 0;
        status = kind == KTCFOG ? curve_on_face(curve, support) : inconsistent;
        if (status != 0)
            return status;
    }
    return 0;
}

int32_t point_links(int32_t point) {
    std::vector<int32_t> supports;
    if (!supports_of(point, &supports))
        return inconsistent;
    for (const int32_t support : supports) {
        const int32_t kind = wdntypc(support);
        if (kind == KTDAPA)
            continue;
        const int32_t status = kind == KTDACV   ? point_on_curve(point, support)
                               : kind == KTCFOG ? point_on_face(point, support)
                                                : inconsistent;
        if (status != 0)
            return status;
    }
    return 0;
}

// A label whose type reads as 0 counts as a failed read, a known but unsupported type as
// inconsistent.
int32_t trans_links(int32_t label) {
    switch (wdntypc(label)) {
    case 0:
        return read_failure;
    case KTDXYZ:
        return point_links(label);
    case KTDACV:
        return curve_links(label);
    case KTCSHG:
        return shell_links(label);
    default:
        return inconsistent;
    }
}

// A new list of the kept labels, or the list itself when nothing was dropped.
int32_t kept_list(int32_t list, int32_t type, std::size_t given, const std::vector<int32_t>& kept,
                  int32_t* out, int32_t* count) {
    *count = static_cast<int32_t>(kept.size());
    // The kept labels are a subset of the given ones in the same order, so equal counts mean equal
    // lists and the caller gets its own list back, not a copy.
    if (kept.size() == given) {
        *out = list;
        return 0;
    }
    // The count is set even when the creation fails, but out is written only once the new list
    // exists.
    const int32_t made = type == KTDCLL ? wdlcll(count, kept.data()) : wdllis(count, kept.data());
    if (!created(made))
        return read_failure;
    *out = made;
    return 0;
}

} // namespace

// The entry points run the internal steps inside run_step. Within this file the steps call each
// other directly, so one call enters run_step once.
int32_t TransLinksNofog(int32_t label) {
    return qrk::fog::run_step([&] { return trans_links(label); });
}

int32_t TransPntLinksNofog(int32_t point) {
    return qrk::fog::run_step([&] { return point_links(point); });
}

int32_t TransAcvLinksNofog(int32_t curve) {
    return qrk::fog::run_step([&] { return curve_links(curve); });
}

int32_t TransShgLinksNofog(int32_t shell) {
    return qrk::fog::run_step([&] { return shell_links(shell); });
}

int32_t TransSupportedLinksNofog(int32_t support, int32_t type) {
    return qrk::fog::run_step([&] { return supported_links(support, type); });
}

int32_t TransPntConnectionAcvNofog(int32_t point, int32_t curve) {
    return qrk::fog::run_step([&] { return point_on_curve(point, curve); });
}

int32_t TransPntConnectionFac(int32_t point, int32_t face) {
    return qrk::fog::run_step([&] { return point_on_face(point, face); });
}

int32_t TransAcvImagesFac(int32_t curve, int32_t face) {
    return qrk::fog::run_step([&] { return curve_on_face(curve, face); });
}

int32_t RegisterAcvPieces(int32_t curve) {
    return qrk::fog::run_step([&] { return register_acv_pieces(curve); });
}

int32_t HasConnectionParam(int32_t point, int32_t support, int32_t parameter, int32_t* flag) {
    return qrk::fog::run_step(
        [&] { return has_connection_param(point, support, parameter, flag); });
}

int32_t HasParameterConnection(int32_t point, int32_t support, int32_t parameter, int32_t dim,
                               int32_t* flag) {
    return qrk::fog::run_step(
        [&] { return has_parameter_connection(point, support, parameter, dim, flag); });
}

int32_t HasPieceImage(int32_t piece, int32_t face, int32_t* flag) {
    return qrk::fog::run_step([&] { return has_piece_image(piece, face, flag); });
}

int32_t DistinctParamPoints(int32_t list, int32_t* out, int32_t* count) {
    return qrk::fog::run_step([&] {
        std::vector<int32_t> points, kept;
        if (!labels_of(list, &points))
            return read_failure;
        const int32_t status = distinct_points(points, &kept);
        // A new list is made with type KTDLIS whatever the type of the input; DistinctLabels
        // passes on the type it was given.
        return status != 0 ? status : kept_list(list, KTDLIS, points.size(), kept, out, count);
    });
}

int32_t DistinctLabels(int32_t list, int32_t* out, int32_t* count) {
    return qrk::fog::run_step([&] {
        const int32_t type = wdntypc(list);
        std::vector<int32_t> labels;
        // The type must be one that kept_list can make again, so other types are refused before
        // the labels are read.
        if ((type != KTDLIS && type != KTDCLL) || !labels_of(list, &labels))
            return read_failure;
        return kept_list(list, type, labels.size(), distinct_labels(labels), out, count);
    });
}

int32_t GridIndices(const int32_t* patches, int32_t count, const int32_t* grid, int32_t rows,
                    int32_t columns, int32_t* u, int32_t* v) {
    // The sizes of the arrays cannot be checked here: patches, u and v must hold count entries and
    // grid must hold rows x columns.
    return qrk::fog::run_step(
        [&] { return grid_indices(patches, count, grid, rows, columns, u, v); });
}
