// The FOG face to pile face conversion and the normalisation of supports and edge curves.
#include "fog/face_to_pile.h"

#include <algorithm>
#include <new>
#include <vector>

#include "fog/connector.h"
#include "fog/database_reads.h"
#include "pile/db_to_pile.h"
#include "pile/local_topology.h"
#include "pile/support_images.h"
#include "pile/writers.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"

namespace {

using namespace qrk::db;
using qrk::fog::created;
using qrk::fog::int_attr;
using qrk::fog::labels_of;
using qrk::fog::read_on;

// Returned when a pile object cannot be made or written. Failures on the database side, creations
// included, give read_failure, the same value run_step uses for an unexpected exception.
constexpr int32_t pile_failure = 4;
constexpr int32_t read_failure = 5;

// The comparison is exact on purpose of use: a range that differs from 0 and 1 by rounding alone
// counts as not normalised and is re-expressed.
bool unit_range(const double* r) {
    return r[0] == 0.0 && r[1] == 1.0;
}

// Serves as an interval through its first two values and as a patch box (u pair, then v pair)
// through all four, which is why the v limits are passed as &unit[2].
constexpr double unit[4] = {0.0, 1.0, 0.0, 1.0};

// A new oriented curve (1010) over [0, 1] of coefficients [dim x ncoef].
int32_t unit_curve(int32_t dim, int32_t ncoef, const double* c) {
    // Equation, limited curve and oriented curve are built in that order, each on the label of the
    // one before. Each label is therefore checked before it is passed on, and 0 tells the caller
    // that a step failed.
    const int32_t equation = wdleq1(&dim, &ncoef, c);
    if (!created(equation))
        return 0;
    const int32_t lcv = wdllcv(&unit[0], &unit[1], &equation);
    if (!created(lcv))
        return 0;
    const int32_t same = W_CST_SAME;
    const int32_t ocv = wdlocv(&lcv, &same);
    return created(ocv) ? ocv : 0;
}

// Only the three named continuities have a code of their own; any other value falls to 23.
int32_t edge_code(int32_t code) {
    if (code == W_CST_G0)
        return 21;
    if (code == W_CST_G1 || code == W_CST_G2)
        return 22;
    return 23;
}

// Brings each patch of a support to the box [0, 1] x [0, 1]. The surface is unchanged: its
// coefficients are re-expressed for the new parameters. When no patch needs it, the answer is the
// given label itself, so callers must not take the result for a new object.
int32_t normalize_apa(int32_t apa, int32_t* out) {
    std::vector<int32_t> patches;
    int32_t rows = 0, columns = 0;
    if (!labels_of(apa, &patches) || !int_attr(apa, W_NBR_ROWS, &rows) ||
        !int_attr(apa, W_NBR_COLUMN, &columns))
        return read_failure;
    bool replaced = false;
    // The loop variable is a reference: a rebuilt patch takes the place of the old one in the
    // vector, so the row and column order needed for the new grid is kept.
    for (int32_t& patch : patches) {
        int32_t lpa = 0;
        double box[4] = {};
        if (!int_attr(patch, W_PTR_RELDAT, &lpa) ||
            !read_on(lpa, [&] { wrdaatc(lpa, W_ARR_UV_BOX, 1, 4, box); }))
            return read_failure;
        if (box[0] == 0.0 && box[1] == 1.0 && box[2] == 0.0 && box[3] == 1.0)
            continue;
        int32_t equation = 0;
        if (!int_attr(lpa, W_PTR_HERDAT, &equation))
            return read_failure;
        const int32_t dim = wdndimc(equation);
        int32_t orders[2] = {};
        if (!read_on(equation, [&] { wdrordc(equation, &orders[0], &orders[1]); }))
            return read_failure;
        // One value per coordinate and per pair of u and v coefficients: dimension 3 with orders 4
        // and 4 gives 48.
        const int32_t count = dim * orders[0] * orders[1];
        if (dim < 1 || count < 1)
            return read_failure;
        std::vector<double> c(static_cast<std::size_t>(count));
        if (!read_on(equation, [&] { wrdaatc(equation, W_EQU_PARAME, 1, count, c.data()); }))
            return read_failure;
        int32_t status = 0;
        // Input and output are the same array, so from here on c holds the coefficients for the
        // unit box and the old ones are gone.
        mfmca3(&dim, &orders[0], &orders[1], c.data(), box, c.data(), unit, &status);
        if (status != 0)
            return read_failure;
        const int32_t fresh = wdleq2(&dim, &orders[0], &orders[1], c.data());
        if (!created(fresh))
            return read_failure;
        const int32_t limited = wdllpa(&unit[0], &unit[2], &fresh);
        if (!created(limited))
            return read_failure;
        const int32_t same = W_CST_SAME;
        patch = wdlopa(&limited, &same);
        if (!created(patch))
            return read_failure;
        replaced = true;
    }
    if (!replaced) {
        *out = apa;
        return 0;
    }
    // The breaks are the support's global parameters, which the face's 2D curves are given in:
    // they stay, only each patch's own box changes.
    int32_t grid = 0, u = 0, v = 0;
    // Only the two break lists are wanted from this read; the grid label it returns is overwritten
    // by the new grid just below.
    if (!read_on(apa, [&] { wdrapa(&apa, &grid, &u, &v); }))
        return read_failure;
    grid = wdlmxl(&rows, &columns, patches.data());
    if (!created(grid))
        return read_failure;
    const int32_t fresh = wdlapa(&grid, &u, &v);
    if (!created(fresh))
        return read_failure;
    *out = fresh;
    return 0;
}

// A 3D piece over [0, 1], the piece itself when it already is.
int32_t normalize_piece_3d(int32_t piece, int32_t* out) {
    int32_t lcv = 0, orientation = 0;
    if (!read_on(piece, [&] { wdrocv(&piece, &lcv, &orientation); }))
        return read_failure;
    double range[2] = {};
    int32_t equation = 0;
    if (!read_on(lcv, [&] { wdrlcv(&lcv, &range[0], &range[1], &equation); }))
        return read_failure;
    // Returning the same label is what lets normalize_acv see, by comparing labels, that a 3D
    // piece did not change.
    if (unit_range(range)) {
        *out = piece;
        return 0;
    }
    int32_t dim = wdndimc(equation), n = wdnord(&equation);
    if (dim < 1 || n < 1)
        return read_failure;
    std::vector<double> c(static_cast<std::size_t>(dim * n));
    if (!read_on(equation, [&] { wdreq1(&equation, &dim, &n, c.data()); }))
        return read_failure;
    int32_t status = 0;
    // Re-expresses the polynomial from its old range to [0, 1] in place. For a range of [2, 5],
    // the point once at parameter 2 is now at 0 and the one at 5 is now at 1.
    mfmcb2(&dim, &n, c.data(), &dim, range, c.data(), unit, &status);
    if (status != 0)
        return read_failure;
    *out = unit_curve(dim, n, c.data());
    return *out > 0 ? 0 : read_failure;
}

// A 2D piece on the given support carried onto the normalised one, marked changed when it was
// re-parametrised.
int32_t normalize_piece_2d(int32_t piece, int32_t support, int32_t normalised,
                           const std::vector<int32_t>& patches, int32_t* out, bool* changed) {
    // Splits the piece's support reference into the patch it lies on and its image there. Only the
    // first of each is used below.
    int32_t constituents = 0, images = 0;
    CompositeToElementarySupport(normalised, piece, &constituents, &images);
    // The failure is reported on the support, which later calls share. It is taken off here,
    // otherwise their checks of the same label would find it again.
    if (wdnerrc(normalised) > 0) {
        wdwerrc(normalised, 0);
        return read_failure;
    }
    std::vector<int32_t> on, imaged;
    if (constituents <= 0 || !labels_of(constituents, &on) || !labels_of(images, &imaged) ||
        on.empty() || imaged.empty())
        return read_failure;
    int32_t image = imaged.front();
    int32_t lcv = 0;
    double range[2] = {};
    if (!int_attr(image, W_PTR_RELDAT, &lcv) ||
        !read_on(lcv, [&] { wrdaatc(lcv, W_ARR_U_BOX, 1, 2, range); }))
        return read_failure;
    if (!unit_range(range)) {
        int32_t dim = wdndimc(image), n = wdnord(&image);
        if (dim != 2 || n < 1)
            return read_failure;
        std::vector<double> c(static_cast<std::size_t>(dim * n));
        if (!read_on(image, [&] { wdreq1(&image, &dim, &n, c.data()); }))
            return read_failure;
        // The coefficients are first carried into the patch's unit square, then re-parametrised.
        // These are two separate changes: MapPieceToPatch alters the u and v values, mfmcb2 the
        // parameter they depend on. MapPieceToPatch also sets the status word, which the enclosing
        // run_step sets again when the whole step ends.
        std::vector<int32_t> given;
        if (!labels_of(support, &given) || given.empty() ||
            MapPieceToPatch(given.front(), n, c.data(), unit, c.data()) != 0)
            return read_failure;
        int32_t status = 0;
        mfmcb2(&dim, &n, c.data(), &dim, range, c.data(), unit, &status);
        if (status != 0)
            return read_failure;
        image = unit_curve(dim, n, c.data());
        if (image == 0)
            return read_failure;
        *changed = true;
    }
    // The patch must be found among those of the normalised support, because the hierarchy names
    // it by its rank there, counted from 1: the first patch has rank 1, not 0.
    const auto at = std::find(patches.begin(), patches.end(), on.front());
    if (at == patches.end())
        return read_failure;
    const int32_t rank = static_cast<int32_t>(at - patches.begin()) + 1, one = 1;
    const int32_t hierarchy = wdlhpr(&normalised, &one, &rank);
    if (!created(hierarchy))
        return read_failure;
    // The image is attached to the support again through the hierarchy, giving a composite label
    // even when the range was already [0, 1]. A new label is thus no sign of change in 2D, hence
    // the separate flag.
    int32_t root = 0, composite = 0;
    ElementaryToCompositeSupport(hierarchy, image, &root, &composite);
    if (wdnerrc(hierarchy) > 0 || composite <= 0)
        return read_failure;
    *out = composite;
    return 0;
}

// Normalises a curve piece by piece, in 3D or on a support, and builds a new curve only when at
// least one piece changed. Curves of any other dimension are returned as they are. The support
// arguments matter for 2D curves only.
int32_t normalize_acv(int32_t acv, int32_t support, int32_t normalised, int32_t* out) {
    const int32_t dim = wdndimc(acv);
    if (dim != 2 && dim != 3) {
        *out = acv;
        return 0;
    }
    int32_t piece_list = 0, parameters = 0;
    if (!int_attr(acv, W_PTR_HERDAT, &piece_list) || !int_attr(acv, W_LBL_U_PARA, &parameters))
        return read_failure;
    std::vector<int32_t> pieces, patches;
    if (!labels_of(piece_list, &pieces) || (dim == 2 && !labels_of(normalised, &patches)))
        return read_failure;
    bool changed = false;
    std::vector<int32_t> result(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const int32_t status = dim == 3 ? normalize_piece_3d(pieces[p], &result[p])
                                        : normalize_piece_2d(pieces[p], support, normalised,
                                                             patches, &result[p], &changed);
        if (status != 0)
            return status;
        // In 3D a differing label means a rebuilt piece; in 2D the callee has set the flag itself.
        changed = changed || (dim == 3 && result[p] != pieces[p]);
    }
    // Without a change the given curve is the answer and the labels gathered in result are
    // dropped, including composites newly made for 2D pieces.
    if (!changed) {
        *out = acv;
        return 0;
    }
    const int32_t list = wdllisc(static_cast<int32_t>(result.size()), result.data());
    if (!created(list))
        return read_failure;
    // The new curve keeps the old parameter list: only the pieces' own ranges became [0, 1], while
    // their number and order, and so the breaks between them, stay the same.
    const int32_t fresh = wdlacv(&list, &parameters);
    if (!created(fresh))
        return read_failure;
    *out = fresh;
    return 0;
}

// Gives the rank counted from 1 of the first match; a label that is not in the list is a failure
// and leaves rank untouched.
int32_t list_rank(int32_t label, int32_t list, int32_t* rank) {
    std::vector<int32_t> labels;
    if (!labels_of(list, &labels))
        return read_failure;
    const auto at = std::find(labels.begin(), labels.end(), label);
    if (at == labels.end())
        return read_failure;
    *rank = static_cast<int32_t>(at - labels.begin()) + 1;
    return 0;
}

// The element of one piece: sign, curve and 2D curve (left zero when the 2D piece has no
// image on the normalised support).
int32_t piece_element(int32_t normalised, int32_t grid, int32_t piece3d, int32_t piece2d,
                      int32_t orientation, int32_t code, int32_t* element) {
    int32_t lcv = 0, own = 0;
    if (!read_on(piece3d, [&] { wdrocv(&piece3d, &lcv, &own); }))
        return read_failure;
    double range[2] = {};
    int32_t equation = 0;
    if (!read_on(lcv, [&] { wdrlcv(&lcv, &range[0], &range[1], &equation); }))
        return read_failure;
    // The sign compares the piece's own orientation with that of the edge in the boundary, so two
    // reversed orientations give +1, as two direct ones do.
    element[0] = own == orientation ? 1 : -1;
    int32_t pile_equation_3d = equation;
    const int32_t ecb = wlzeq1(&pile_equation_3d);
    if (ecb == 0)
        return pile_failure;
    // The pile edge is made from the limited curve's equation and range, without its orientation,
    // which is carried by the sign alone.
    const int32_t packed = edge_code(code);
    int32_t edge = 0;
    vlware(&packed, &ecb, &range[0], &range[1], &edge);
    if (edge == 0)
        return pile_failure;
    int32_t constituents = 0, images = 0;
    CompositeToElementarySupport(normalised, piece2d, &constituents, &images);
    if (wdnerrc(normalised) > 0) {
        wdwerrc(normalised, 0);
        return read_failure;
    }
    std::vector<int32_t> on, imaged;
    if (!labels_of(constituents, &on) || !labels_of(images, &imaged))
        return read_failure;
    // Such a piece succeeds with only its sign set. The two other entries keep what the caller put
    // there, which is zero when the call comes from trans_bng_pile.
    if (on.empty() || imaged.empty())
        return 0;
    const int32_t image = imaged.front();
    int32_t image_orientation = 0, image_lcv = 0, image_equation = 0;
    if (!int_attr(image, W_COD_ORIENT, &image_orientation) ||
        !int_attr(image, W_PTR_RELDAT, &image_lcv) ||
        !int_attr(image_lcv, W_PTR_HERDAT, &image_equation))
        return read_failure;
    // The sign in element[0] comes from the 3D piece alone and has to hold for the 2D curve too.
    // When the two orientations differ, the 2D coefficients are therefore reversed and a new
    // equation is made from them.
    if (image_orientation != own) {
        int32_t dim = wdndimc(image_equation);
        int32_t n = wdnord(&image_equation);
        if (dim != 2 || n < 1)
            return read_failure;
        std::vector<double> c(static_cast<std::size_t>(2 * n)), reversed(c.size());
        int32_t status = 0;
        if (!read_on(image_equation,
                     [&] { wrdaatc(image_equation, W_EQU_PARAME, 1, 2 * n, c.data()); }))
            return read_failure;
        vcvin2(&n, c.data(), reversed.data(), &status);
        if (status != 0)
            return read_failure;
        image_equation = wdleq1(&dim, &n, reversed.data());
        if (!created(image_equation))
            return read_failure;
    }
    const int32_t cb2 = wlzeq1(&image_equation);
    if (cb2 == 0)
        return pile_failure;
    element[2] = cb2;
    int32_t curve = 0, status = 0;
    // The curve must be written before the image can be tied to it at the end, and its label is
    // what goes into the element, not that of edge.
    vwrcrb(&edge, &curve, &status);
    if (status > 0 || curve == 0)
        return pile_failure;
    element[1] = curve;
    int32_t rank = 0;
    // The rank found in the normalised support is used in the pile grid, so both must hold their
    // patches in the same order; the grid passed in has to be the one made from this support.
    if (list_rank(on.front(), normalised, &rank) != 0)
        return read_failure;
    const int32_t one = 1;
    int32_t hierarchy = 0, pile_image = 0;
    vwrhnl(&grid, &one, &rank, &hierarchy, &status);
    if (status > 0 || hierarchy == 0)
        return pile_failure;
    // Links the 2D curve to its patch through the hierarchy; the resulting image is then recorded
    // on the curve. The last argument of that call is the length of the attribute name, 9
    // characters, and must follow any change of the name.
    vwrimg(&hierarchy, &cb2, &pile_image, &status);
    if (status > 0 || pile_image == 0)
        return pile_failure;
    vwrint(&curve, "IDEN_IMA1", &pile_image, &status, 9);
    return status > 0 ? pile_failure : 0;
}

// Fills one triple (sign, curve, 2D curve) per piece of an edge, pairing the 3D and 2D pieces by
// their position. The caller provides 3 * count entries. On a failure the triples already filled
// stay in place, so elements is only to be used when the status is 0.
int32_t trans_oeg_pile(int32_t normalised, int32_t grid, int32_t* elements, int32_t count,
                       int32_t pieces3d, int32_t pieces2d, int32_t orientation, int32_t code) {
    if (wdntypc(pieces3d) != 130001 || wdntypc(pieces2d) != 130001)
        return read_failure;
    std::vector<int32_t> list3d, list2d;
    // Lists longer than count are accepted and their extra pieces ignored; shorter ones would be
    // read past their end.
    if (!labels_of(pieces3d, &list3d) || !labels_of(pieces2d, &list2d) ||
        static_cast<int32_t>(list3d.size()) < count || static_cast<int32_t>(list2d.size()) < count)
        return read_failure;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t status = piece_element(normalised, grid, list3d[i], list2d[i], orientation,
                                             code, elements + 3 * i);
        if (status != 0)
            return status;
    }
    // A reversed edge is run from its last piece to its first, so whole triples change places:
    // with three pieces, 0 and 2 are swapped and 1 stays. The signs need nothing more, as
    // piece_element already set them relative to this orientation.
    if (orientation == W_CST_REVERS)
        for (int32_t i = 0, j = count - 1; i < j; ++i, --j)
            std::swap_ranges(elements + 3 * i, elements + 3 * i + 3, elements + 3 * j);
    return 0;
}

// Converts boundary k into one pile frontier by chaining the triples of its edges in boundary
// order. As it goes it also replaces the database curves by their normalised forms, so it alters
// the face's edges as well as the pile. A boundary without edges or pieces is refused.
int32_t trans_bng_pile(int32_t face, int32_t support, int32_t normalised, int32_t grid, int32_t k,
                       int32_t edges, int32_t pieces, int32_t* frontier) {
    if (k < 1 || edges < 1 || pieces < 1)
        return read_failure;
    std::vector<int32_t> elements;
    // The piece total is only a size hint here; the count given to vlwdom is taken from what was
    // really collected.
    elements.reserve(3 * static_cast<std::size_t>(pieces));
    int32_t boundary = 0;
    if (!read_on(face, [&] { wdrbng(&face, &k, &boundary); }))
        return read_failure;
    for (int32_t j = 1; j <= edges; ++j) {
        int32_t edge = 0, curve2d = 0, orientation = 0, curve3d = 0, code = 0;
        if (!read_on(face, [&] { wdr1ebng(&face, &k, &j, &edge, &curve2d, &orientation); }) ||
            !read_on(edge, [&] { wdrspeog(&edge, &curve3d, &code); }))
            return read_failure;
        // The count is read on the original curve and stays valid for both normalised ones, since
        // normalising never adds or removes a piece.
        const int32_t count = wdnsizc(curve3d);
        if (count < 0 || wdnerrc(curve3d) > 0)
            return read_failure;
        int32_t normal3d = 0, normal2d = 0;
        int32_t status = normalize_acv(curve3d, support, normalised, &normal3d);
        if (status == 0)
            status = normalize_acv(curve2d, support, normalised, &normal2d);
        if (status != 0)
            return status;
        int32_t list3d = 0, list2d = 0;
        if (!int_attr(normal3d, W_PTR_HERDAT, &list3d) ||
            !int_attr(normal2d, W_PTR_HERDAT, &list2d))
            return read_failure;
        // The zero fill matters: a piece without an image on the support leaves its curve entries
        // unset, and they must then read as 0.
        std::vector<int32_t> own(3 * static_cast<std::size_t>(count), 0);
        status =
            trans_oeg_pile(normalised, grid, own.data(), count, list3d, list2d, orientation, code);
        const int32_t reldat = W_PTR_RELDAT, curv2d = W_LBL_2DCURV;
        int32_t oriented = 0;
        // Fetches the label at rank j of the boundary, the oriented use of the edge. The 2D curve
        // belongs to that use, while the 3D curve is set on the edge itself.
        if (!read_on(boundary, [&] { wriaatc(boundary, W_ARR_LABELS, j, 1, &oriented); }))
            return read_failure;
        wuiatt(&edge, &reldat, &normal3d);
        wuiatt(&oriented, &curv2d, &normal2d);
        // The status of trans_oeg_pile is tested only now, after both attributes were written:
        // once normalisation has succeeded, the database gets the new curves even if the pile
        // conversion failed.
        if (status != 0)
            return status;
        elements.insert(elements.end(), own.begin(), own.end());
    }
    // Each element takes three integers: edges of 2 and 1 pieces leave 9 of them, hence 3
    // elements.
    const int32_t n = static_cast<int32_t>(elements.size() / 3);
    vlwdom(&n, elements.data(), frontier);
    return *frontier == 0 ? pile_failure : 0;
}

// The order is fixed by what each step needs: the normalised support, its pile grid, the frontiers
// laid on that grid, then the face that joins them. There is no undo: a failure on a later
// boundary leaves the edges of the earlier ones with their normalised curves.
int32_t trans_fog_fac_pile(int32_t face, int32_t* pile_face) {
    int32_t support = 0, orientation = 0, nb = 0;
    if (!read_on(face, [&] { wdrspfog(&face, &support, &orientation); }) ||
        !read_on(face, [&] { wdrnbfog(&face, &nb); }))
        return read_failure;
    int32_t normalised = 0;
    int32_t status = normalize_apa(support, &normalised);
    if (status != 0)
        return status;
    // wlzapa receives the address of a copy, so normalised still names the database support in the
    // calls that follow.
    int32_t converted = normalised;
    const int32_t grid = wlzapa(&converted);
    if (grid == 0)
        return pile_failure;
    // One slot per boundary, at index k - 1. A negative count is taken as 0 to keep the size
    // valid.
    std::vector<int32_t> frontiers(static_cast<std::size_t>(std::max(nb, 0)), 0);
    for (int32_t k = 1; k <= nb; ++k) {
        int32_t edges = 0, pieces = 0;
        if (!read_on(face, [&] { wdrnebng(&face, &k, &edges); }))
            return read_failure;
        // This first pass over the edges only adds up their pieces, the total that trans_bng_pile
        // asks for before it starts.
        for (int32_t j = 1; j <= edges; ++j) {
            int32_t edge = 0, curve2d = 0, own = 0, curve3d = 0, code = 0;
            if (!read_on(face, [&] { wdr1ebng(&face, &k, &j, &edge, &curve2d, &own); }) ||
                !read_on(edge, [&] { wdrspeog(&edge, &curve3d, &code); }))
                return read_failure;
            const int32_t n = wdnsizc(curve3d);
            if (n < 0 || wdnerrc(curve3d) > 0)
                return read_failure;
            pieces += n;
        }
        status = trans_bng_pile(face, support, normalised, grid, k, edges, pieces,
                                &frontiers[static_cast<std::size_t>(k - 1)]);
        if (status != 0)
            return status;
    }
    // The shape is read on the normalised support, whose status is the one that counts.
    int32_t shape = 0;
    if (!int_attr(normalised, W_COD_SHAPE, &shape))
        return read_failure;
    const int32_t reldat = W_PTR_RELDAT;
    // The face changes over to the normalised support only after all its boundaries were
    // converted, since the 2D pieces had to be read against the original one.
    wuiatt(&face, &reldat, &normalised);
    const int32_t skew = shape == W_CST_PLANE ? 1 : 2;
    const int32_t sense = orientation == W_CST_SAME ? 1 : -1;
    int32_t local = 0;
    // The local face is built first and then written by vwrfac; the label returned to the caller
    // is that of the written face.
    vlwfac(&skew, &sense, &grid, &nb, frontiers.data(), &local);
    if (local == 0)
        return pile_failure;
    int32_t made = 0;
    vwrfac(&local, &made, &status);
    if (status > 0)
        return pile_failure;
    *pile_face = made;
    return 0;
}

} // namespace

// The output is zeroed before the step runs, so a failure or an exception leaves 0 and never an
// old label.
int32_t TransFogFacPile(int32_t face, int32_t* pile_face) {
    *pile_face = 0;
    return qrk::fog::run_step([&] { return trans_fog_fac_pile(face, pile_face); });
}

int32_t TransBngPile(int32_t face, int32_t support, int32_t normalised, int32_t grid, int32_t k,
                     int32_t edges, int32_t pieces, int32_t* frontier) {
    *frontier = 0;
    return qrk::fog::run_step([&] {
        return trans_bng_pile(face, support, normalised, grid, k, edges, pieces, frontier);
    });
}

// Unlike the two entries above, nothing is cleared here: the caller should pass zeroed elements if
// it wants to recognise pieces without an image.
int32_t TransOegPile(int32_t normalised, int32_t grid, int32_t* elements, int32_t count,
                     int32_t pieces3d, int32_t pieces2d, int32_t orientation, int32_t code) {
    return qrk::fog::run_step([&] {
        return trans_oeg_pile(normalised, grid, elements, count, pieces3d, pieces2d, orientation,
                              code);
    });
}

// The output is written only on success, so its value after a nonzero status is whatever the
// caller had there.
int32_t NormalizeApa(int32_t apa, int32_t* out) {
    return qrk::fog::run_step([&] { return normalize_apa(apa, out); });
}

int32_t NormalizeAcv(int32_t acv, int32_t support, int32_t normalised, int32_t* out) {
    return qrk::fog::run_step([&] { return normalize_acv(acv, support, normalised, out); });
}

// Maps u and v linearly from the patch's box to the interval target[0], target[1], used for both
// coordinates. The shift touches the constant coefficient only, the scale all of them. With u in
// [2, 6] and target [0, 1] the scale is 0.25: u = 3 + 2t becomes 0.25 + 0.5t. The arrays in and
// out may be the same, as each entry is read just before it is replaced.
int32_t MapPieceToPatch(int32_t patch, int32_t ncoef, const double* in, const double* target,
                        double* out) {
    return qrk::fog::run_step([&] {
        int32_t lpa = 0;
        double box[4] = {};
        if (ncoef < 1 || !int_attr(patch, W_PTR_RELDAT, &lpa) ||
            !read_on(lpa, [&] { wrdaatc(lpa, W_ARR_UV_BOX, 1, 4, box); }))
            return read_failure;
        for (int32_t coordinate = 0; coordinate < 2; ++coordinate) {
            const double lo = box[2 * coordinate], hi = box[2 * coordinate + 1];
            // A box without width would make the scale divide by zero. When v is the flat one, the
            // u values have already been written to out.
            if (hi == lo)
                return read_failure;
            const double s = (target[1] - target[0]) / (hi - lo);
            out[coordinate] = (in[coordinate] - lo) * s + target[0];
            for (int32_t k = 1; k < ncoef; ++k)
                out[2 * k + coordinate] = in[2 * k + coordinate] * s;
        }
        return 0;
    });
}

int32_t ListRank(int32_t label, int32_t list, int32_t* rank) {
    return qrk::fog::run_step([&] { return list_rank(label, list, rank); });
}
