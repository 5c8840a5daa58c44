// The iso-curve operator of aggregate patches.
#include "eval/iso_operator.h"

#include <array>
#include <cmath>
#include <vector>

#include "eval/operator_road.h"
#include "platform/database/codes.h"
#include "platform/database/conversion_support.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::eval {
namespace {

// Cuts an aggregate patch along one fixed parameter and returns the cut as a new aggregate curve
// in the database. iso_curve checks the arguments and options first, then reads the grid and its
// breaks, finds the span holding t and walks the constituents crossing it. Each one is read down
// to its polynomial, collapsed to a polynomial in one variable and wrapped as an oriented curve.
// The pieces are gathered in break order, because the aggregate reuses the patch's own parameter
// list. Any failure returns an error label at once.
constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
// A fixed offset, not a tolerance of the context: the break side of the operator.
constexpr double side_offset = 1e-8;

// The defaults are what a call without options gets: side -1 gives an interior break to the span
// ending there. iso_u and t are filled from the value arguments, not from the option set.
struct Request {
    bool iso_u = true; // U = t, running along V
    double t = 0.0;
    int32_t side = -1;
    bool image = false;
};

// Reads the options; 0 or the failure code.
int32_t read_options(int32_t set, Request* request) {
    if (set == 0)
        return 0;
    if (wdntypc(set) != db::KTPPPP)
        return 1500;
    const int32_t items = wdnsizc(set);
    if (items > 2)
        return 1500;
    // Counts the recognised keys, so that an unknown one is caught by comparison with the item
    // count: a set holding IMAGE and a foreign key has two items but one known, giving 1500.
    int32_t known = 0;
    int32_t value = 0;
    if (read_integer_option(set, "ACCES_WAY", &value)) {
        if (value != db::W_CST_BEFORE && value != db::W_CST_AFTER)
            return 1501;
        request->side = value == db::W_CST_AFTER ? 1 : -1;
        ++known;
    }
    if (read_integer_option(set, "IMAGE", &value)) {
        if (value != 0 && value != 1)
            return 1501;
        request->image = value == 1;
        ++known;
    }
    return known == items ? 0 : 1500;
}

// A constituent's oriented patch read down to its equation.
struct Constituent {
    int32_t orientation = 1;
    std::array<double, 2> u_range{};
    std::array<double, 2> v_range{};
    int32_t dim = 0, nu = 0, nv = 0;
    std::vector<double> coefficients; // u^a v^b at (b * nu + a) * dim
};

// Descends from oriented patch to limited patch to equation. The error state is tested on each
// label after its read, before anything obtained from it is used to go deeper.
bool read_constituent(int32_t opa, Constituent* c) {
    int32_t lpa = 0;
    int32_t orientation = 0;
    wdropa(&opa, &lpa, &orientation);
    if (carries_error(opa))
        return false;
    c->orientation = orientation == db::W_CST_SAME ? 1 : -1;
    int32_t equation = 0;
    wdrlpa(&lpa, c->u_range.data(), c->v_range.data(), &equation);
    if (carries_error(lpa))
        return false;
    // The buffer is sized from the equation before its coefficients are read; an empty one counts
    // as a read failure.
    c->coefficients.assign(db::patch_equation_size(equation), 0.0);
    if (c->coefficients.empty())
        return false;
    wdreq2(&equation, &c->dim, &c->nu, &c->nv, c->coefficients.data());
    // The dimensions read must account for the whole buffer, since iso_coefficients indexes by
    // them without further checks.
    return !carries_error(equation) &&
           static_cast<std::size_t>(c->dim) * c->nu * c->nv == c->coefficients.size();
}

// The coefficients of the iso curve at local parameter s: in v for an iso-U curve, in u else.
std::vector<double> iso_coefficients(const Constituent& c, bool iso_u, double s) {
    // The fixed variable is summed out and the other one's powers remain, so the result has count
    // coefficients of c.dim components.
    const int32_t count = iso_u ? c.nv : c.nu;
    const int32_t summed = iso_u ? c.nu : c.nv;
    std::vector<double> out(static_cast<std::size_t>(count * c.dim), 0.0);
    for (int32_t k = 0; k < count; ++k) {
        // Accumulates the powers of s. For a one-component patch 1 + 2u + 3v + 4uv stored as {1,
        // 2, 3, 4}, iso-U at s = 0.5 gives 1 + 2 * 0.5 = 2 and 3 + 4 * 0.5 = 5, the curve 2 + 5v.
        double power = 1.0;
        for (int32_t l = 0; l < summed; ++l) {
            const int32_t a = iso_u ? l : k;
            const int32_t b = iso_u ? k : l;
            const std::size_t at = static_cast<std::size_t>((b * c.nu + a) * c.dim);
            for (int32_t d = 0; d < c.dim; ++d)
                out[static_cast<std::size_t>(k * c.dim + d)] += power * c.coefficients[at + d];
            power *= s;
        }
    }
    return out;
}

// An oriented curve on a new equation over [w0, w1]; 0 on failure.
int32_t make_curve(int32_t dim, const std::vector<double>& coefficients, double w0, double w1,
                   int32_t orientation) {
    // The count follows from the flat array: twelve values in dimension 3 make four coefficients.
    const auto ncoef = static_cast<int32_t>(coefficients.size()) / dim;
    const int32_t equation = wdleq1(&dim, &ncoef, coefficients.data());
    if (carries_error(equation))
        return 0;
    const int32_t limited = wdllcv(&w0, &w1, &equation);
    if (carries_error(limited))
        return 0;
    const int32_t oriented = wdlocv(&limited, &orientation);
    return carries_error(oriented) ? 0 : oriented;
}

// An aggregate curve of the curves on a parameter list; 0 on failure.
int32_t make_aggregate(const std::vector<int32_t>& curves, int32_t parameters) {
    // The curves must come in the order of the spans of the parameter list, with one more
    // parameter than curves.
    const auto n = static_cast<int32_t>(curves.size());
    const int32_t list = wdllis(&n, curves.data());
    if (carries_error(list))
        return 0;
    const int32_t aggregate = wdlacv(&list, &parameters);
    return carries_error(aggregate) ? 0 : aggregate;
}

std::vector<double> read_breaks(int32_t list, bool* ok) {
    const int32_t n = wdnsizc(list);
    // A negative size is taken as zero, so the vector can be built before the list is judged;
    // fewer than two breaks bound no span and clear ok.
    std::vector<double> breaks(static_cast<std::size_t>(std::max(n, 0)));
    *ok = n >= 2 && !carries_error(list);
    if (*ok) {
        wdrfltc(list, 1, n, breaks.data());
        *ok = !carries_error(list);
    }
    return breaks;
}

int32_t iso_curve(int32_t patch, int32_t u_value, int32_t v_value, int32_t options) {
    if (wdntypc(patch) != db::KTDAPA)
        return error_result(101);
    Request request;
    int32_t value_list = 0;
    // Exactly one value list may be given. With both present, the type of the U value is tested
    // first, so a wrong type there gives 102 and a valid one gives 103 for the surplus V value.
    if (u_value == 0) {
        if (v_value == 0 || wdntypc(v_value) != db::KTDFLT)
            return error_result(103);
        request.iso_u = false;
        value_list = v_value;
    } else {
        if (wdntypc(u_value) != db::KTDFLT)
            return error_result(102);
        if (v_value != 0)
            return error_result(103);
        value_list = u_value;
    }
    if (const int32_t code = read_options(options, &request); code != 0)
        return error_result(code);

    int32_t grid = 0, u_list = 0, v_list = 0;
    wdrapa(&patch, &grid, &u_list, &v_list);
    if (carries_error(patch))
        return error_result(read_failure);
    // Only the first value is read; further ones in the list are ignored.
    wdrfltc(value_list, 1, 1, &request.t);
    if (carries_error(value_list))
        return error_result(read_failure);
    bool ok_u = false, ok_v = false;
    const std::vector<double> u_breaks = read_breaks(u_list, &ok_u);
    const std::vector<double> v_breaks = read_breaks(v_list, &ok_v);
    if (!ok_u || !ok_v)
        return error_result(read_failure);
    // Breaks of the fixed parameter, in which t is located; the other list becomes the parameter
    // list of the result.
    const std::vector<double>& across = request.iso_u ? u_breaks : v_breaks;
    const double t = request.t;
    if (!rt::inside(t, across.front() - side_offset, across.back() + side_offset))
        return error_result(1200);

    // Span counts, one less than the break counts and at least 1, because read_breaks refuses
    // shorter lists.
    const auto m = static_cast<int32_t>(u_breaks.size()) - 1;
    const auto n = static_cast<int32_t>(v_breaks.size()) - 1;
    std::vector<int32_t> cells(static_cast<std::size_t>(m * n));
    const int32_t first = 1;
    const int32_t count = m * n;
    wdrmxl(&grid, &first, &first, &count, cells.data());
    if (carries_error(grid))
        return error_result(read_failure);

    // The span of t: the first whose end, less the offset, is not below t.
    const double offset = request.side * side_offset;
    const auto spans = static_cast<int32_t>(across.size()) - 1;
    // Starting at the last span covers a t that passes no test, such as the final break with side
    // 1. With breaks 0, 1, 2 and t = 1, side -1 compares 1 with 1 + 1e-8 and takes span 1; side 1
    // compares it with 1 - 1e-8 and takes span 2.
    int32_t k = spans;
    for (int32_t i = 1; i <= spans; ++i)
        if (t <= across[static_cast<std::size_t>(i)] - offset) {
            k = i;
            break;
        }
    // Ends of the chosen span, from which t is carried linearly to each constituent's local range.
    // On [2, 4] with local range [1, 5], t = 2.5 gives 0.25 * 4 + 1 = 2.
    const double t0 = across[static_cast<std::size_t>(k - 1)];
    const double t1 = across[static_cast<std::size_t>(k)];

    const int32_t along = request.iso_u ? n : m;
    std::vector<int32_t> curves;
    std::vector<int32_t> images;
    for (int32_t j = 1; j <= along; ++j) {
        // k stays fixed while j walks the running direction. Cells are stored with U fastest: with
        // m = 3, i_u = 2 and i_v = 2, the index is 1 * 3 + 1 = 4.
        const int32_t i_u = request.iso_u ? k : j;
        const int32_t i_v = request.iso_u ? j : k;
        Constituent c;
        if (!read_constituent(cells[static_cast<std::size_t>((i_v - 1) * m + i_u - 1)], &c))
            return error_result(read_failure);
        const std::array<double, 2>& local = request.iso_u ? c.u_range : c.v_range;
        const std::array<double, 2>& run = request.iso_u ? c.v_range : c.u_range;
        // The grid evaluators map a span onto the local range with no orientation; the iso-curve
        // must lie where they put the surface, whatever the constituent's orientation code.
        const double s = (t - t0) / (t1 - t0) * (local[1] - local[0]) + local[0];
        const int32_t orientation = c.orientation == 1 ? db::W_CST_SAME : db::W_CST_REVERS;
        // The coefficients are still in the constituent's local variable, so the limits are its
        // local running range rather than the global breaks.
        const int32_t curve =
            make_curve(c.dim, iso_coefficients(c, request.iso_u, s), run[0], run[1], orientation);
        if (curve == 0)
            return error_result(creation_failure);
        curves.push_back(curve);
        if (!request.image)
            continue;
        // The straight image in the patch's global parameters along the constituent's span.
        const std::vector<double>& breaks = request.iso_u ? v_breaks : u_breaks;
        const double w0 = breaks[static_cast<std::size_t>(j - 1)];
        const double dw = breaks[static_cast<std::size_t>(j)] - w0;
        const std::vector<double> line = request.iso_u ? std::vector<double>{t, w0, 0.0, dw}
                                                       : std::vector<double>{w0, t, dw, 0.0};
        // The image takes the same limits and orientation as its curve, so both are run through by
        // the same parameter in the same direction.
        const int32_t image = make_curve(2, line, run[0], run[1], orientation);
        if (image == 0)
            return error_result(creation_failure);
        images.push_back(image);
    }
    const int32_t parameters = request.iso_u ? v_list : u_list;
    const int32_t result = make_aggregate(curves, parameters);
    if (result == 0)
        return error_result(creation_failure);
    // The image aggregate uses the same parameter list as the curve, keeping their pieces paired
    // span by span. The connection comes last because it needs both labels.
    if (request.image) {
        const int32_t image = make_aggregate(images, parameters);
        if (image == 0 || carries_error(wdwparco(&result, &image, &patch)))
            return error_result(creation_failure);
    }
    return result;
}

} // namespace
} // namespace qrk::eval

extern "C" int32_t wsisocvf(const int32_t* patch, const int32_t* u_value, const int32_t* v_value,
                            const int32_t* options) {
    // The arguments are dereferenced inside the guarded call, and an exception stopped there is
    // turned into the error label 15000 instead of leaving the C interface.
    return qrk::rt::guard_label(
        "WSISOCVF", 15000, [] { return qrk::eval::error_result(15000); },
        [&] { return qrk::eval::iso_curve(*patch, *u_value, *v_value, *options); });
}
