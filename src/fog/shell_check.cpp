// The FOG shell check, its report and the checks it runs per face, boundary and edge.
#include "fog/shell_check.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/continuity_operators.h"
#include "analysis/local_char_operators.h"
#include "pile/context_read.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/parameter_boxes.h"
#include "platform/database/queries.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/modeler/trace_stream.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using namespace qrk::db;

// The sign of a result carries its meaning: a positive code is an error and ends the check, a
// negative one is a warning that is recorded while the check goes on. The tests on code > 0 and
// code < 0 in check_shell rest on this.
constexpr int32_t internal_failure = 15000;
constexpr int32_t not_checkable = 15003;
constexpr int32_t gap_2d_error = 1027;
constexpr int32_t more_2d_pieces = 1028;
constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
// A status expected from the evaluation operators, not a result of this check: curve_consistency
// turns it into evaluation_warning.
constexpr int32_t outside = 1200;
constexpr int32_t support_warning = -12029;
constexpr int32_t gap_3d_warning = -12030;
constexpr int32_t gap_2d_warning = -12031;
constexpr int32_t short_piece_warning = -11105;
constexpr int32_t breaks_warning = -12032;
constexpr int32_t evaluation_warning = -12033;

// A read on label that failed, the label's status word put back as it was before.
bool read_failed(int32_t label, int32_t before) {
    const int32_t after = wdnerrc(label);
    // Comparing with the status from before the call keeps an error the object already carried
    // from being taken for a failure of this read. Example: from 0, a read that leaves -3 is no
    // failure and one that leaves 12 is, and in both cases the status is 0 again afterwards.
    if (after == before)
        return false;
    wdwerrc(label, before);
    return after > 0;
}

// Keys are eight characters long, the length handed to scxrdd. Nothing is returned on a nonzero
// status, which the callers turn into internal_failure.
std::optional<double> tolerance(const char* key) {
    double value = 0.0;
    int32_t status = 0;
    scxrdd(key, &value, &status, 8);
    if (status != 0)
        return std::nullopt;
    return value;
}

// The flag is only ever cleared here, so a caller sets it once, makes several reads and tests it
// after the last, as read_oriented_edge does. After a failed read the returned value must not be
// used.
int32_t attribute(int32_t label, int32_t attr, bool* ok) {
    const int32_t before = wdnerrc(label);
    int32_t value = 0;
    wriattc(label, attr, &value);
    if (read_failed(label, before))
        *ok = false;
    return value;
}

// The labels an object holds in W_ARR_LABELS, or none when unreadable.
std::optional<std::vector<int32_t>> held_labels(int32_t label) {
    bool ok = true;
    // Zero elements give an empty list, which is distinct from the nothing returned for an
    // unreadable object.
    const int32_t n = attribute(label, W_NBR_ELEMEN, &ok);
    if (!ok || n < 0)
        return std::nullopt;
    std::vector<int32_t> labels(static_cast<std::size_t>(n), 0);
    if (n > 0) {
        const int32_t before = wdnerrc(label);
        wriaatc(label, W_ARR_LABELS, 1, n, labels.data());
        if (read_failed(label, before))
            return std::nullopt;
    }
    return labels;
}

// An oriented edge as a boundary uses it.
struct OrientedEdge {
    int32_t edge = 0;
    int32_t curve2d = 0;
    int32_t curve3d = 0;
    // This and the 3D curve come from the edge itself, whereas the 2D curve and the sense belong
    // to one boundary's use of it. Two faces that share an edge therefore see the same code.
    int32_t code = 0;
    bool reversed = false;
};

std::optional<OrientedEdge> read_oriented_edge(int32_t label) {
    if (wdntypc(label) != KTCOEG)
        return std::nullopt;
    bool ok = true;
    OrientedEdge e;
    e.edge = attribute(label, W_PTR_RELDAT, &ok);
    e.curve2d = attribute(label, W_LBL_2DCURV, &ok);
    e.reversed = attribute(label, W_COD_ORIENT, &ok) == W_CST_REVERS;
    if (!ok)
        return std::nullopt;
    const int32_t before = wdnerrc(e.edge);
    wdrspeog(&e.edge, &e.curve3d, &e.code);
    if (read_failed(e.edge, before))
        return std::nullopt;
    return e;
}

// All or nothing: a wrong type, an empty boundary or one unreadable oriented edge gives no list,
// so callers never work on a partial contour. The order of the boundary is kept, because the gap
// passes compare each end with the next start.
std::optional<std::vector<OrientedEdge>> boundary_edges(int32_t boundary) {
    if (wdntypc(boundary) != KTCBNG)
        return std::nullopt;
    const auto labels = held_labels(boundary);
    if (!labels || labels->empty())
        return std::nullopt;
    std::vector<OrientedEdge> edges;
    for (const int32_t label : *labels) {
        auto e = read_oriented_edge(label);
        if (!e)
            return std::nullopt;
        edges.push_back(*e);
    }
    return edges;
}

// One piece of an aggregate curve in the sense the boundary runs it.
struct Piece {
    int32_t dim = 0;
    int32_t ncoef = 0;
    std::vector<double> c;
    // The first value can be the larger one: read_pieces swaps the two for a piece that is run
    // backwards, so that start is the point the boundary reaches first.
    double from = 0.0, to = 0.0;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
};

// The parameter list of an aggregate curve and its pieces, from the last when reversed.
struct CurvePieces {
    std::vector<Piece> pieces;
    // These stay in their stored order even when the pieces are reversed; pass_2d uses only the
    // absolute span between the first and the last.
    std::vector<double> parameters;
};

// An empty list counts as unreadable, so callers may take front() and back() of the result without
// a test.
std::optional<std::vector<double>> float_values(int32_t list) {
    const int32_t n = wdnsizc(list);
    if (n < 1 || wdntypc(list) != KTDFLT)
        return std::nullopt;
    std::vector<double> values(static_cast<std::size_t>(n), 0.0);
    const int32_t before = wdnerrc(list);
    wdrfltc(list, 1, n, values.data());
    if (read_failed(list, before))
        return std::nullopt;
    return values;
}

// Follows each entry of the curve's list through wdrocv, wdrlcv and wdreq1 to its sense, bounds
// and coefficients. One failed read drops the whole curve, since a piece left out would later show
// up as a gap that is not there.
std::optional<CurvePieces> read_pieces(int32_t curve, bool reversed) {
    int32_t list = 0, parameters = 0;
    const int32_t before = wdnerrc(curve);
    wdracv(&curve, &list, &parameters);
    if (read_failed(curve, before) || wdntypc(curve) != KTDACV)
        return std::nullopt;
    CurvePieces out;
    auto values = float_values(parameters);
    if (!values)
        return std::nullopt;
    out.parameters = std::move(*values);
    const int32_t n = wdnsizc(list);
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t ocv = wdnlisc(list, k);
        int32_t lcv = 0, orientation = 0, equation = 0;
        Piece p;
        const int32_t ocv_before = wdnerrc(ocv);
        wdrocv(&ocv, &lcv, &orientation);
        if (read_failed(ocv, ocv_before))
            return std::nullopt;
        const int32_t lcv_before = wdnerrc(lcv);
        wdrlcv(&lcv, &p.from, &p.to, &equation);
        if (read_failed(lcv, lcv_before))
            return std::nullopt;
        const int32_t order = wdnord(&equation);
        if (order < 1)
            return std::nullopt;
        // Room is made for three coordinates per coefficient, because the dimension is known only
        // once wdreq1 has filled the array.
        p.c.assign(static_cast<std::size_t>(order) * 3, 0.0);
        const int32_t eq_before = wdnerrc(equation);
        wdreq1(&equation, &p.dim, &p.ncoef, p.c.data());
        if (read_failed(equation, eq_before) || p.dim < 1 || p.dim > 3)
            return std::nullopt;
        // Two reversals cancel. A piece with bounds 0 and 1 that is reversed in its curve, in a
        // curve the boundary also runs backwards, keeps 0 to 1; with only one of the two reversals
        // it becomes 1 to 0.
        if ((orientation == W_CST_REVERS) != reversed)
            std::swap(p.from, p.to);
        // The end points are evaluated after the swap, so they already follow the running sense.
        mpocrb(&p.dim, &p.ncoef, p.c.data(), &p.dim, &p.from, p.start);
        mpocrb(&p.dim, &p.ncoef, p.c.data(), &p.dim, &p.to, p.end);
        out.pieces.push_back(std::move(p));
    }
    // The swap turns each piece round, and this turns their order round; both are needed. Pieces 0
    // to 1 and 1 to 2 become 1 to 0 and 2 to 1 by the swaps, then 2 to 1 and 1 to 0 here, which is
    // one continuous run again.
    if (reversed)
        std::reverse(out.pieces.begin(), out.pieces.end());
    return out;
}

// Left squared so that the passes can compare it with a squared tolerance.
double squared_distance(const double* a, const double* b, int32_t dim) {
    double sum = 0.0;
    for (int32_t i = 0; i < dim; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum;
}

std::optional<double> arc_length(const Piece& p) {
    double length = 0.0;
    int32_t status = 0;
    mloncv(&p.dim, &p.dim, &p.ncoef, p.c.data(), &p.from, &p.to, &length, &status);
    if (status != 0)
        return std::nullopt;
    // The bounds of a piece run backwards are in descending order, so the sign is dropped to make
    // the length independent of the sense.
    return std::abs(length);
}

// The tolerances a boundary's passes read.
struct GapTolerances {
    // The first two are lengths used as they are by pass_3d; the last two are factors that pass_2d
    // multiplies by the parameter span of a curve.
    double eps3d = 0.0, min_length = 0.0, ratio = 0.0, parameter = 0.0;
};

// The 3D pass: lengths, gaps and coefficient counts of the 3D pieces.
int32_t pass_3d(const std::vector<CurvePieces>& curves, const GapTolerances& tol,
                double& min_length, double& gap3d, int32_t& ncoef3d) {
    int32_t code = 0;
    // The chain runs on across edges: at the first piece of an edge, previous is the last piece of
    // the edge before, so joints between edges and joints inside one edge are tested alike. Both
    // pointers point into curves, which must not change during the pass.
    const double* first_start = nullptr;
    const Piece* previous = nullptr;
    for (std::size_t e = 0; e < curves.size(); ++e) {
        const auto& pieces = curves[e].pieces;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            const auto length = arc_length(p);
            if (!length)
                return internal_failure;
            if (*length < tol.min_length)
                code = short_piece_warning;
            // The minimum and the maxima come in with the results of earlier boundaries and are
            // only extended, so one set of variables can serve a whole shell.
            min_length = std::min(min_length, *length);
            auto test_gap = [&](const double* a, const double* b) {
                const double d2 = squared_distance(a, b, p.dim);
                gap3d = std::max(gap3d, std::sqrt(d2));
                if (d2 > tol.eps3d * tol.eps3d)
                    code = gap_3d_warning;
            };
            // The first piece has no predecessor, so only its start is kept, for the closing test.
            // A boundary made of a single piece is thus tested just once, its end against its own
            // start.
            if (first_start == nullptr)
                first_start = p.start;
            else
                test_gap(previous->end, p.start);
            // The last piece of the last edge must come back to where the boundary began.
            if (e + 1 == curves.size() && k + 1 == pieces.size())
                test_gap(p.end, first_start);
            previous = &p;
            ncoef3d = std::max(ncoef3d, p.ncoef);
        }
    }
    return code;
}

// The 2D pass: gaps against each edge's 2D tolerance, and the coefficient counts.
int32_t pass_2d(const std::vector<CurvePieces>& curves, const GapTolerances& tol, int32_t code,
                double& gap2d, int32_t& ncoef2d) {
    // The code of the 3D pass comes in as an argument and is returned unchanged when no 2D gap
    // exceeds its limit.
    const Piece* first = nullptr;
    const Piece* previous = nullptr;
    for (std::size_t e = 0; e < curves.size(); ++e) {
        const auto& pieces = curves[e].pieces;
        const auto& parameters = curves[e].parameters;
        // The 2D tolerance grows with the parameter span of the curve. With a span of 2 and a
        // parameter tolerance of 0.001, gaps up to 0.002 pass, and limit holds 0.000004 to match
        // the squared distance. At a joint between two edges, the span of the edge being entered
        // counts.
        const double span = std::abs(parameters.back() - parameters.front());
        const double limit = (span * tol.parameter) * (span * tol.parameter);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece& p = pieces[k];
            bool within = true;
            auto test_gap = [&](const double* a, const double* b, bool closing) {
                const double d2 = squared_distance(a, b, p.dim);
                gap2d = std::max(gap2d, std::sqrt(d2));
                if (d2 <= limit)
                    return;
                within = false;
                code = gap_2d_warning;
                // A gap already beyond the limit becomes an error past ten times the ratio times
                // the span: with a ratio of 0.01 and a span of 2, past 0.2. The closing test does
                // not raise the error itself.
                if (!closing && gap2d > 10.0 * tol.ratio * span)
                    code = gap_2d_error;
            };
            if (first == nullptr)
                first = &p;
            else
                test_gap(previous->end, p.start, false);
            // The length is not kept; the call only finds out whether the piece can be measured,
            // and a failure there ends the pass. A piece that starts after a gap beyond the limit
            // is not measured.
            if ((previous == nullptr || within) && !arc_length(p))
                return internal_failure;
            if (e + 1 == curves.size() && k + 1 == pieces.size())
                test_gap(p.end, first->start, true);
            previous = &p;
            ncoef2d = std::max(ncoef2d, p.ncoef);
        }
    }
    return code;
}

int32_t boundary_gaps(int32_t boundary, double& min_length, double& gap3d, double& gap2d,
                      int32_t& ncoef3d, int32_t& ncoef2d) {
    // Topology or curves that cannot be read give not_checkable, a missing tolerance gives
    // internal_failure.
    const auto edges = boundary_edges(boundary);
    if (!edges)
        return not_checkable;
    GapTolerances tol;
    const auto eps3d = tolerance("KAEPSDIS"), length = tolerance("DCLNGMIN"),
               ratio = tolerance("DRRACPAR"), parameter = tolerance("DDPARNUL");
    if (!eps3d || !length || !ratio || !parameter)
        return internal_failure;
    tol = {*eps3d, *length, *ratio, *parameter};
    std::vector<CurvePieces> curves3d, curves2d;
    // All curves are read before either pass runs, so an unreadable one leaves the caller's
    // running minimum and maxima untouched. The 3D and 2D curves of an edge are read in the same
    // sense.
    for (const OrientedEdge& e : *edges) {
        auto c3 = read_pieces(e.curve3d, e.reversed);
        auto c2 = read_pieces(e.curve2d, e.reversed);
        if (!c3 || !c2)
            return not_checkable;
        curves3d.push_back(std::move(*c3));
        curves2d.push_back(std::move(*c2));
    }
    const int32_t code = pass_3d(curves3d, tol, min_length, gap3d, ncoef3d);
    // Only a failure stops here; a warning of the 3D pass goes on into the 2D pass.
    if (code == internal_failure)
        return code;
    return pass_2d(curves2d, tol, code, gap2d, ncoef2d);
}

// Each face's (G edge, orientation code) pairs over edges of a code other than 1000.
std::optional<std::vector<std::pair<int32_t, int32_t>>> shared_uses(int32_t face,
                                                                    bool first_needed) {
    std::vector<std::pair<int32_t, int32_t>> uses;
    int32_t nb = 0;
    const int32_t before = wdnerrc(face);
    wdrnbfog(&face, &nb);
    if (read_failed(face, before))
        return std::nullopt;
    for (int32_t k = 1; k <= nb; ++k) {
        int32_t boundary = 0;
        const int32_t b_before = wdnerrc(face);
        wdrbng(&face, &k, &boundary);
        if (read_failed(face, b_before))
            return std::nullopt;
        const auto edges = boundary_edges(boundary);
        if (!edges)
            return std::nullopt;
        // Free edges are left out because they cannot link two faces. The sense is kept with each
        // edge, since faces_adjacent needs opposite senses for a match.
        for (const OrientedEdge& e : *edges)
            if (e.code != W_CST_FREE)
                uses.emplace_back(e.edge, e.reversed ? W_CST_REVERS : W_CST_SAME);
        // For the face on the first side of a comparison, a first boundary with no shared edge
        // settles the matter: the face counts as having no neighbour and its other boundaries are
        // not read.
        if (k == 1 && first_needed && uses.empty())
            return std::nullopt;
    }
    return uses;
}

// Two faces are neighbours when both use one edge in opposite senses, as consistently oriented
// faces do along a common edge. Use in the same sense does not count, and a face that cannot be
// read is nobody's neighbour.
int32_t faces_adjacent(int32_t first, int32_t second) {
    const auto of_first = shared_uses(first, true);
    if (!of_first)
        return 0;
    const auto of_second = shared_uses(second, false);
    if (!of_second)
        return 0;
    for (const auto& [edge, code] : *of_second)
        for (const auto& [other, other_code] : *of_first)
            if (edge == other && code != other_code)
                return 1;
    return 0;
}

std::optional<std::vector<int32_t>> shell_faces(int32_t shell) {
    int32_t n = 0;
    const int32_t before = wdnerrc(shell);
    wdrnfshg(&shell, &n);
    if (read_failed(shell, before))
        return std::nullopt;
    std::vector<int32_t> faces;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t face = 0;
        wdr1fshg(&shell, &k, &face);
        // The status taken before the loop stays the right reference for each turn, because
        // read_failed puts it back whenever a read changes it.
        if (read_failed(shell, before))
            return std::nullopt;
        faces.push_back(face);
    }
    return faces;
}

// The answer is 1 when the faces are not connected or cannot be read, and 0 when they are
// connected; a shell of no face or one face gives 0. A group is grown from the first face, and a
// waiting face joins it as soon as it is adjacent to any member.
int32_t faces_connected(int32_t shell) {
    const auto faces = shell_faces(shell);
    if (!faces)
        return 1;
    if (faces->size() <= 1)
        return 0;
    std::vector<int32_t> group{faces->front()};
    std::deque<int32_t> waiting(faces->begin() + 1, faces->end());
    // Tries left since the group last grew: counted only while `retrying`.
    bool retrying = false;
    std::size_t budget = 0;
    while (!waiting.empty()) {
        const int32_t face = waiting.front();
        waiting.pop_front();
        const bool joins = std::any_of(group.begin(), group.end(), [&](int32_t member) {
            return faces_adjacent(member, face) == 1;
        });
        if (joins) {
            // The group has grown, so faces refused earlier may now have a neighbour in it;
            // leaving the retry state gives them a new budget at the next refusal.
            group.push_back(face);
            retrying = false;
            continue;
        }
        // The budget makes the loop end when no face can join. With A in the group and B and C
        // both isolated, B is refused and sets the budget to 2, C and B bring it to 0, and the
        // next refusal of C returns 1. A last waiting face that is refused returns 1 at once, as
        // nothing is left that could link it.
        if (waiting.empty() || (retrying && budget == 0))
            return 1;
        if (retrying) {
            --budget;
        } else {
            retrying = true;
            budget = waiting.size() + 1;
        }
        // A refused face goes to the back so that the others are tried before it. If B touches
        // only C, and C touches A, then B is refused, C joins, and B joins on its second try.
        waiting.push_back(face);
    }
    return 0;
}

// The line of a report: the text, then the value right after it.
template <typename Value> void line(std::string_view text, Value value) {
    VyxQLMOutput::GetOut() << text << value << "\n";
}
void line(std::string_view text) {
    VyxQLMOutput::GetOut() << text << "\n";
}

void box(std::string_view first, std::string_view second) {
    constexpr std::string_view dashes = "%%QRK-W-SHELL-CHECK : +------------------------------+";
    line(dashes);
    line(first);
    line(second);
    line(dashes);
}

// What the faces' checks gathered for the report and the code.
struct Findings {
    // Warnings leave this at 0. The first error makes it positive, which ends the loops of
    // check_shell but still lets the report be printed.
    int32_t status = 0;
    int32_t boundaries = 0, edges = 0, pieces3d = 0, pieces2d = 0;
    int32_t ncoef3d = 0, ncoef2d = 0;
    // The minimum starts very high so that the first measured piece replaces it, and the maxima
    // start at zero for the same reason.
    double min_length = 1.0e8, gap3d = 0.0, gap2d = 0.0, consistency = 0.0;
    std::vector<int32_t> warnings;
    bool has(int32_t warning) const {
        return std::find(warnings.begin(), warnings.end(), warning) != warnings.end();
    }
    // Each warning is kept once. The order of recording does not matter, since check_shell picks
    // the one to return by its own order.
    void record(int32_t warning) {
        if (!has(warning))
            warnings.push_back(warning);
    }
};

void report(const Findings& f, bool consistency) {
    line("%%QRK-I-SHELL-CHECK : FOG Boundary                     ", f.boundaries);
    line("%%QRK-I-SHELL-CHECK : FOG Edges                        ", f.edges);
    if (consistency) {
        line("%%QRK-I-SHELL-CHECK : 3D curves                        ", f.pieces3d);
        line("%%QRK-I-SHELL-CHECK : 2D curves                        ", f.pieces2d);
    } else {
        line("%%QRK-I-SHELL-CHECK : 3D curves                        Not Checked");
        line("%%QRK-I-SHELL-CHECK : 2D curves                        Not Checked");
    }
    line("%%QRK-I-SHELL-CHECK : Maximum degree of 3D curves      ", f.ncoef3d);
    line("%%QRK-I-SHELL-CHECK : Maximum degree of 2D curves      ", f.ncoef2d);
    if (f.has(support_warning))
        box("%%QRK-W-SHELL-CHECK : |  An aggregate patch support  |",
            "%%QRK-W-SHELL-CHECK : |      is not continous.       |");
    if (f.has(short_piece_warning)) {
        box("%%QRK-W-SHELL-CHECK : | Minimum edge length is lower |",
            "%%QRK-W-SHELL-CHECK : |  than tolerance = EPSRAC.    |");
        line("%%QRK-I-SHELL-CHECK : Minimum edge length              ", f.min_length);
    }
    if (f.has(gap_3d_warning)) {
        box("%%QRK-W-SHELL-CHECK : | 3D Discontinuity greater than|",
            "%%QRK-W-SHELL-CHECK : |     tolerance = EPSRAC.      |");
        line("%%QRK-I-SHELL-CHECK : Discontinuity of 3D boundaries   ", f.gap3d);
    }
    if (f.has(gap_2d_warning)) {
        // The box also appears for the error, because check_shell records the 2D warning along
        // with it; only the tag of the second line then changes from W to E.
        box("%%QRK-W-SHELL-CHECK : | Discontinuity greater than   |",
            f.status == gap_2d_error ? "%%QRK-E-SHELL-CHECK : |     tolerance = EPSRAP.      |"
                                     : "%%QRK-W-SHELL-CHECK : |     tolerance = EPSRAP.      |");
        line("%%QRK-I-SHELL-CHECK : Discontinuity of 2D boundaries   ", f.gap2d);
    }
    if (consistency) {
        if (f.has(evaluation_warning))
            box("%%QRK-W-SHELL-CHECK : |   At least an edge in not    |",
                "%%QRK-W-SHELL-CHECK : | consistent tolerance = EPSACV|");
        line("%%QRK-I-SHELL-CHECK : Consistency error 2D/3D          ", f.consistency);
    } else {
        line("%%QRK-I-SHELL-CHECK : Consistency error 2D/3D          Not Checked");
    }
    // Warnings alone leave the status at 0, so a shell with warning boxes is still reported as
    // valid.
    line(f.status <= 0 ? "%%QRK-I-SHELL-CHECK : The FOG shell is valid."
                       : "%%QRK-E-SHELL-CHECK : The FOG shell is not valid.");
}

// The support's continuity: 0 to go on, else the code to return at once.
int32_t check_support(int32_t support, bool print, Findings& f) {
    const int32_t kind = W_CST_C_CTY, none = 0;
    const int32_t result = waccty(&support, &kind, &none);
    // The outcome of the operator is read from the status of the label it returns. Status 101
    // stops the check as not checkable, 1027 only records the support warning, 102 goes on with
    // nothing recorded, and any other positive status is handed back as it is.
    const int32_t status = wdnerrc(result);
    if (status == 101)
        return not_checkable;
    // The number equals gap_2d_error, but here it is a status of waccty and leads to a warning,
    // not to the 2D gap error.
    if (status == 1027) {
        f.record(support_warning);
        return 0;
    }
    if (status == 102)
        return 0;
    if (status > 0)
        return status;
    // One continuity code per direction, U first and then V, in the order of the texts below.
    int32_t codes[2] = {0, 0};
    const int32_t before = wdnerrc(result);
    const int32_t start = 1, count = 2;
    wdrint(&result, &start, &count, codes);
    if (read_failed(result, before))
        return internal_failure;
    const char* texts[2] = {"%%QRK-E-SHELL-CHECK : Not continuous G0 according U direction",
                            "%%QRK-E-SHELL-CHECK : Not continuous G0 according V direction"};
    for (int d = 0; d < 2; ++d)
        if (codes[d] < W_CST_G0) {
            // Both directions share this one warning; the printed text tells them apart.
            f.record(support_warning);
            if (print) {
                line(texts[d]);
                line("%%QRK-I-SHELL-CHECK : The FOG shell is not valid.");
            }
        }
    return 0;
}

int32_t piece_count(int32_t curve) {
    int32_t list = 0, parameters = 0;
    const int32_t before = wdnerrc(curve);
    wdracv(&curve, &list, &parameters);
    // The count serves only the report, so an unreadable curve adds nothing instead of stopping
    // the check.
    if (read_failed(curve, before))
        return 0;
    return wdnsizc(list);
}

// The oriented edges of the face's k-th boundary against their 3D curves: 0 to go on, else
// the code to return at once.
int32_t check_edges(int32_t face, int32_t k, int32_t support, bool print, Findings& f) {
    // There are two ways to stop. A returned code ends check_shell at once without a report, while
    // an error put into f.status ends the loops and is still reported, although this function then
    // returns 0.
    int32_t n = 0;
    const int32_t before = wdnerrc(face);
    wdrnebng(&face, &k, &n);
    if (read_failed(face, before) || n < 1)
        return not_checkable;
    f.edges += n;
    for (int32_t j = 1; j <= n && f.status == 0; ++j) {
        int32_t edge = 0, curve2d = 0, orientation = 0, curve3d = 0, code = 0;
        wdr1ebng(&face, &k, &j, &edge, &curve2d, &orientation);
        if (read_failed(face, before))
            return not_checkable;
        const int32_t edge_before = wdnerrc(edge);
        wdrspeog(&edge, &curve3d, &code);
        if (read_failed(edge, edge_before))
            return not_checkable;
        f.pieces3d += piece_count(curve3d);
        f.pieces2d += piece_count(curve2d);
        // Zero samples are raised to the minimum by curve_consistency, and zero for both sides
        // means that no option set is built for the support's evaluation.
        const int32_t result = CheckCurveConsistency(curve3d, support, curve2d, 0, 0, 0);
        const int32_t status = wdnerrc(result);
        if (status > 0) {
            f.status = status;
            if (print)
                line("%%QRK-E-SHELL-CHECK : Error in CheckCurveConsistency() :", status);
        } else if (status == breaks_warning || status == evaluation_warning) {
            f.record(status);
        } else {
            // Without an error or one of the two warnings, the label is the one-value list that
            // curve_consistency makes of the largest distance it found.
            double value = 0.0;
            wdrfltc(result, 1, 1, &value);
            f.consistency = std::max(f.consistency, value);
        }
    }
    return 0;
}

// Connection is tested first, then each face in turn: its support, the gaps of each boundary, and
// the edges of that boundary. Findings gathers the results over all faces, and the single code to
// return is chosen from it at the end.
int32_t check_shell(int32_t shell, int32_t support_option, int32_t consistency_option,
                    int32_t print_option) {
    if (wdnerrc(shell) > 0)
        return 101;
    // The answer 1 means not connected, so the shell is given up before anything is printed.
    if (faces_connected(shell) == 1)
        return not_checkable;
    const bool print = print_option == 1;
    const bool consistency = consistency_option == W_CST_FULL;
    int32_t n = 0;
    const int32_t before = wdnerrc(shell);
    wdrnfshg(&shell, &n);
    // An unreadable count is treated like a shell without faces and ends in not_checkable just
    // below.
    if (read_failed(shell, before))
        n = 0;
    if (n < 1) {
        if (print)
            line("%%QRK-E-SHELL-CHECK : FOG Face                         ", n);
        return not_checkable;
    }
    if (print) {
        line("%%QRK-I-SHELL-CHECK : FOG Faces                        ", n);
        line("%%QRK-I-SHELL-CHECK : Aggregate patches                ", n);
    }
    Findings f;
    // Only whether this tolerance can be read matters here. If it cannot, the loop is skipped, but
    // the report is still printed.
    if (!tolerance("ACSPACRB"))
        f.status = internal_failure;
    for (int32_t k = 1; k <= n && f.status == 0; ++k) {
        int32_t face = 0, support = 0, orientation = 0, nb = 0;
        wdr1fshg(&shell, &k, &face);
        if (read_failed(shell, before))
            return not_checkable;
        const int32_t face_before = wdnerrc(face);
        wdrspfog(&face, &support, &orientation);
        if (read_failed(face, face_before))
            return not_checkable;
        if (support_option == W_CST_FULL) {
            // A nonzero code here returns before the report; a support that is merely not
            // continuous gives 0 and stays in f as a warning.
            const int32_t code = check_support(support, print, f);
            if (code != 0)
                return code;
        }
        wdrnbfog(&face, &nb);
        if (read_failed(face, face_before) || nb < 1) {
            // Unlike the returns above, this leaves the loop through the status, so what was found
            // so far is still reported.
            f.status = not_checkable;
            break;
        }
        f.boundaries += nb;
        // The status is part of the condition, here and in the loop over the faces, so the first
        // error ends both.
        for (int32_t b = 1; b <= nb && f.status == 0; ++b) {
            int32_t boundary = 0;
            wdrbng(&face, &b, &boundary);
            if (read_failed(face, face_before))
                return not_checkable;
            const int32_t code =
                CheckBoundaryGaps(boundary, f.min_length, f.gap3d, f.gap2d, f.ncoef3d, f.ncoef2d);
            // A 2D gap above the ratio is a 2D gap above the tolerance first.
            if (code == gap_2d_error)
                f.record(gap_2d_warning);
            if (code > 0)
                f.status = code;
            else if (code < 0)
                f.record(code);
            // The edges are compared with their 3D curves only when the boundary's own checks
            // raised no error; a warning does not prevent it.
            if (consistency && f.status == 0) {
                const int32_t stop = check_edges(face, b, support, print, f);
                if (stop != 0)
                    return stop;
            }
        }
    }
    if (print)
        report(f, consistency);
    // These three errors reach the caller as they are, and any other positive status becomes
    // internal_failure. A consistency check that ended with 10002, for example, returns 15000,
    // while the printed line keeps the 10002.
    if (f.status == gap_2d_error || f.status == more_2d_pieces || f.status == not_checkable)
        return f.status;
    if (f.status > 0)
        return internal_failure;
    // Several warnings can be present but only one is returned, the first in this list. With a
    // short piece and a 3D gap both recorded, the result is -12030; the report shows both.
    for (const int32_t warning : {support_warning, gap_3d_warning, gap_2d_warning,
                                  short_piece_warning, breaks_warning, evaluation_warning})
        if (f.has(warning))
            return warning;
    return 0;
}

// An option of the set: absent gives the default, a value outside allowed gives nothing.
std::optional<int32_t> option(int32_t set, const char* key, int32_t fallback,
                              std::initializer_list<int32_t> allowed) {
    // Keys are padded with blanks to sixteen characters, the length handed to wdrpai, so a new key
    // must be padded in the same way.
    int32_t found = 0, value = 0;
    wdrpai(&set, key, &found, &value, 16);
    if (found != 1)
        return fallback;
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        return std::nullopt;
    return value;
}

// Both curves are evaluated at the same parameters, the 2D point is carried through the support
// into space, and the largest distance to the 3D point is returned as a one-value list. Every
// other outcome is a label made by wdlwerc, whose status the caller must read before the value.
int32_t curve_consistency(int32_t curve3d, int32_t support, int32_t curve2d, int32_t u_side,
                          int32_t v_side, int32_t samples) {
    const auto parameter = tolerance("DDPARNUL");
    if (!parameter)
        return wdlwerc(internal_failure);
    int32_t list3d = 0, list2d = 0, parameters3d = 0, parameters2d = 0;
    const int32_t before3d = wdnerrc(curve3d), before2d = wdnerrc(curve2d);
    wdracv(&curve3d, &list3d, &parameters3d);
    if (read_failed(curve3d, before3d))
        return wdlwerc(read_failure);
    wdracv(&curve2d, &list2d, &parameters2d);
    if (read_failed(curve2d, before2d))
        return wdlwerc(read_failure);
    const auto breaks3d = float_values(parameters3d), breaks2d = float_values(parameters2d);
    if (!breaks3d || !breaks2d)
        return wdlwerc(read_failure);
    // This must come before the search below, which looks for the 2D breaks inside the 3D ones.
    if (breaks2d->size() > breaks3d->size())
        return wdlwerc(more_2d_pieces);
    const auto near = [&](double a, double b) { return std::abs(a - b) <= *parameter; };
    // The 2D breaks must be a run of consecutive 3D breaks within the tolerance. With 3D breaks 0,
    // 1, 2, 3, the 2D breaks 1, 2 pass and 1, 3 give the warning. Without this agreement the two
    // curves could not be compared at equal parameters.
    const auto first = std::find_if(breaks3d->begin(), breaks3d->end(),
                                    [&](double t) { return near(t, breaks2d->front()); });
    if (first == breaks3d->end() ||
        static_cast<std::size_t>(breaks3d->end() - first) < breaks2d->size() ||
        !std::equal(breaks2d->begin(), breaks2d->end(), first, near))
        return wdlwerc(breaks_warning);
    double range3d[2][3] = {}, range2d[2][3] = {};
    int32_t dim = 0;
    const int32_t box3d = wdrpbacv(&curve3d), box2d = wdrpbacv(&curve2d);
    if (wdntypc(box3d) != KTDCBX || wdntypc(box2d) != KTDCBX)
        return wdlwerc(read_failure);
    const int32_t box3d_before = wdnerrc(box3d), box2d_before = wdnerrc(box2d);
    wdrcbx(&box3d, &dim, range3d[0], range3d[1]);
    wdrcbx(&box2d, &dim, range2d[0], range2d[1]);
    if (read_failed(box3d, box3d_before) || read_failed(box2d, box2d_before))
        return wdlwerc(read_failure);
    // The samples span the 2D curve, since the 3D curve may have more pieces than the 2D one and
    // extend beyond it.
    const double a = range2d[0][0], b = range2d[1][0];
    // At least three samples are taken, so both ends and the middle are covered; this also keeps
    // the divisor n - 1 in the loop from being zero.
    const int32_t n = std::max(samples, 3);
    int32_t options = 0;
    if (u_side == 1 || v_side == 1) {
        // The set is opened, filled and closed in this order before use, and its status is tested
        // once after closing. When neither side is asked for, options stays 0.
        wdopar(&options);
        if (wdntypc(options) != KTPPPP)
            return wdlwerc(creation_failure);
        const int32_t after = W_CST_AFTER;
        if (u_side == 1)
            wdwpai(&options, "ACCES_WAY_U     ", &after, 16);
        if (v_side == 1)
            wdwpai(&options, "ACCES_WAY_V     ", &after, 16);
        wdxpar(&options);
        if (wdnerrc(options) > 0)
            return wdlwerc(creation_failure);
    }
    if (!tolerance("ACSPACRB"))
        return wdlwerc(internal_failure);
    // A FOG face is replaced by the patch it lies on; any other support is handed to the
    // evaluation as it is.
    int32_t patch = support;
    if (wdntypc(support) == KTCFOG) {
        int32_t orientation = 0;
        const int32_t before = wdnerrc(support);
        wdrspfog(&support, &patch, &orientation);
        if (read_failed(support, before))
            return wdlwerc(read_failure);
    }
    // A point outside the domain is only a warning. Creation and read failures keep their code,
    // and any other status becomes internal_failure.
    const auto failure_of = [](int32_t status) {
        if (status == outside)
            return wdlwerc(evaluation_warning);
        if (status == creation_failure || status == read_failure)
            return wdlwerc(status);
        return wdlwerc(internal_failure);
    };
    // The evaluation gives an object from which the point must be read first and then its
    // coordinates; false tells that either read failed. For the 2D curve the same helper fills
    // only the parameters u and v.
    const auto point_of = [](int32_t characteristics, double* xyz) {
        int32_t point = 0, dim_read = 0;
        const int32_t before = wdnerrc(characteristics);
        wdrcc0(&characteristics, &point);
        if (read_failed(characteristics, before))
            return false;
        const int32_t point_before = wdnerrc(point);
        wdrcoo(&point, &dim_read, xyz);
        return !read_failed(point, point_before);
    };
    const int32_t none = 0, one = 1, two = 2;
    double largest = 0.0;
    for (int32_t k = 0; k < n; ++k) {
        // The samples are evenly spaced and include both ends: from 1 to 3 with n = 3 they are 1,
        // 2 and 3.
        const double t = a + k * (b - a) / (n - 1);
        const int32_t at = wdlcoo(&one, &t);
        const int32_t on3d = walccv(&curve3d, &at, &none);
        if (wdnerrc(on3d) > 0)
            return failure_of(wdnerrc(on3d));
        const int32_t on2d = walccv(&curve2d, &at, &none);
        if (wdnerrc(on2d) > 0)
            return failure_of(wdnerrc(on2d));
        double uv[3] = {}, p3d[3] = {}, ps[3] = {};
        if (!point_of(on2d, uv))
            return wdlwerc(read_failure);
        // The point on the 2D curve is a place in the support's parameters, so it is made a
        // two-dimensional point for the evaluation on the patch.
        const int32_t uv_point = wdlcoo(&two, uv);
        const int32_t on_support = walcgs(&patch, &uv_point, &options);
        if (wdnerrc(on_support) > 0)
            return failure_of(wdnerrc(on_support));
        if (!point_of(on3d, p3d) || !point_of(on_support, ps))
            return wdlwerc(read_failure);
        largest = std::max(largest, std::sqrt(squared_distance(p3d, ps, 3)));
    }
    return wdlflt(&one, &largest);
}

int32_t shell_check_entry(int32_t shell, int32_t set) {
    if (wdntypc(shell) != KTCSHG)
        return wdlwerc(101);
    // Without a usable option set, both checks run in full and nothing is printed.
    int32_t support = W_CST_FULL, consistency = W_CST_FULL, print = 0;
    if (set >= 1 && wdntypc(set) == KTPPPP) {
        const auto s = option(set, "SUPPORT         ", W_CST_FULL, {W_CST_NULL, W_CST_FULL});
        const auto c = option(set, "CONSISTENCY     ", W_CST_FULL, {W_CST_NULL, W_CST_FULL});
        const auto p = option(set, "PRINT           ", 0, {0, 1});
        // A value outside the allowed ones refuses the whole call; it is not replaced by the
        // default.
        if (!s || !c || !p)
            return wdlwerc(1501);
        support = *s;
        consistency = *c;
        print = *p;
    }
    return check_shell(shell, support, consistency, print);
}

} // namespace

extern "C" int32_t wactrlshg(const int32_t* shell, const int32_t* options) {
    // A null options pointer becomes 0, which shell_check_entry treats as no option set.
    return qrk::rt::guard_label(
        "WACTRLSHG", internal_failure, [] { return wdlwerc(internal_failure); },
        [&] { return shell_check_entry(*shell, options != nullptr ? *options : 0); });
}

extern "C" int32_t ctrlshg(const int32_t* shell, const int32_t* support, const int32_t* consistency,
                           const int32_t* print) {
    // This entry takes the three options directly and tests neither the type of the shell nor
    // their values: any support or consistency value other than W_CST_FULL turns that check off,
    // and only 1 prints.
    return qrk::rt::guard("CTRLSHG", internal_failure,
                          [&] { return check_shell(*shell, *support, *consistency, *print); });
}

int32_t CheckFacesConnected(int32_t shell) {
    // The guard is given 1, the answer faces_connected also has for unreadable faces, so that a
    // failure does not look like a connected shell.
    return qrk::rt::guard("CheckFacesConnected", int32_t{1},
                          [&] { return faces_connected(shell); });
}

int32_t FacesAdjacent(int32_t first, int32_t second) {
    // The guard is given 0, not adjacent, in line with what faces_adjacent answers for a face it
    // cannot read.
    return qrk::rt::guard(
        "FacesAdjacent", int32_t{0}, [&] { return faces_adjacent(first, second); },
        internal_failure);
}

int32_t CheckBoundaryGaps(int32_t boundary, double& min_length, double& gap3d, double& gap2d,
                          int32_t& ncoef3d, int32_t& ncoef2d) {
    // The references are passed straight through, so the values already gathered by the caller are
    // extended, not reset. A caller starting afresh must set the minimum high and the others to
    // zero, as Findings does.
    return qrk::rt::guard("CheckBoundaryGaps", internal_failure, [&] {
        return boundary_gaps(boundary, min_length, gap3d, gap2d, ncoef3d, ncoef2d);
    });
}

int32_t CheckCurveConsistency(int32_t curve3d, int32_t support, int32_t curve2d, int32_t u_side,
                              int32_t v_side, int32_t samples) {
    // The result is a label even on failure, so internal_failure is wrapped by wdlwerc and
    // check_edges can read the status in the same way in each case.
    return qrk::rt::guard_label(
        "CheckCurveConsistency", internal_failure, [] { return wdlwerc(internal_failure); },
        [&] { return curve_consistency(curve3d, support, curve2d, u_side, v_side, samples); });
}
