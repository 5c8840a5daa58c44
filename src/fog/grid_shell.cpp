// The FOG shell over a grid and the chaining of its boundary curves.
#include "fog/grid_shell.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/continuity_operators.h"
#include "analysis/local_char_operators.h"
#include "analysis/measure_operator.h"
#include "eval/iso_curves.h"
#include "eval/operator_road.h"
#include "fog/database_reads.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/grid_image_curves.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_faces.h"
#include "platform/database/fog_topology.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::fog {
namespace {

using namespace qrk::db;

// The limit is tested on the list's size before an element is read, so 1000 curves pass and 1001
// give 1102 at once.
constexpr int32_t max_boundary_curves = 1000;
// Being negative, this status slips through tests of the form status > 0. sort_curves puts it on a
// usable result, and grid_shell has to compare for it explicitly.
constexpr int32_t chain_open = -12016;

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Element k of a list: false when the list's status after the read is not 0 (a warning it
// carries counts too); a failure the read left is taken off again.
bool element_of(int32_t list, int32_t k, int32_t* element) {
    // A zero label counts as a failed read too, so callers can use the element without testing it
    // again.
    const bool clean = read_on(list, [&] { *element = wdnlisc(list, k); });
    return clean && wdnerrc(list) == 0 && *element != 0;
}

// The checks of one boundary curve: an aggregate curve (else not_curve) of dimension 3, not
// only G0 when continuity says so, and not shorter than tolerance.
int32_t check_curve(int32_t curve, int32_t not_curve, bool continuity, double tolerance) {
    // The order of the tests decides which code wins: a curve of dimension 2 that is also too
    // short gives 1022, not 1013.
    if (wdntypc(curve) != KTDACV)
        return not_curve;
    if (wdndimc(curve) != 3)
        return 1022;
    // grid_shell asks for this test and sort_curves does not, so a G0 curve can be chained by
    // wasortcr but cannot bound a shell.
    if (continuity) {
        const int32_t kind = W_CST_G_CTY, none = 0;
        const int32_t codes = waccty(&curve, &kind, &none);
        const int32_t status = wdnerrc(codes);
        // This has to come before the general status test below, which would turn 1027 into 15000.
        if (status == 1027)
            return 1027;
        int32_t code = 0;
        const int32_t one = 1;
        if (status > 0 || !read_on(codes, [&] { wdrint(&codes, &one, &one, &code); }))
            return 15000;
        if (code == W_CST_G0)
            return 1027;
    }
    const int32_t none = 0;
    const int32_t measure = wsglav(&curve, &none);
    std::vector<double> length;
    // The length is the first value of the measure; an empty result is a failure, not a zero
    // length.
    if (wdnerrc(measure) > 0 || !reals_of(measure, &length) || length.empty())
        return 15000;
    // The comparison is strict: with a tolerance of 0.1 a curve of length 0.1 passes and one of
    // 0.09 gives 1013.
    return length.front() < tolerance ? 1013 : 0;
}

// The elements of a list, each checked; the first failing code, else 0.
int32_t checked_elements(int32_t list, int32_t not_curve, bool continuity, double tolerance,
                         std::vector<int32_t>* curves) {
    // An empty list gives 0 and leaves the vector empty; the caller decides what that means.
    const int32_t n = wdnsizc(list);
    for (int32_t k = 1; k <= n; ++k) {
        int32_t curve = 0;
        if (!element_of(list, k, &curve))
            return 10002;
        if (const int32_t code = check_curve(curve, not_curve, continuity, tolerance); code != 0)
            return code;
        // List order is kept, so curves[k - 1] is element k of the list. sort_curves relies on
        // this when it turns an index back into a list position.
        curves->push_back(curve);
    }
    return 0;
}

// The first and last values of a curve's parameter list.
bool parameter_ends(int32_t curve, double* first, double* last) {
    int32_t pieces = 0, parameters = 0;
    std::vector<double> values;
    // A list of one value passes and gives the same parameter for both ends; only an empty list is
    // refused.
    if (!read_on(curve, [&] { wdracv(&curve, &pieces, &parameters); }) ||
        !reals_of(parameters, &values) || values.empty())
        return false;
    *first = values.front();
    *last = values.back();
    return true;
}

// The 3D point of a curve at a parameter, through its local characteristics.
bool point_at(int32_t curve, double t, Point* p) {
    const int32_t one = 1, none = 0;
    // The parameter goes in as a database object of one coordinate, so each point evaluated
    // creates objects in the database.
    const int32_t parameter = wdlcoo(&one, &t);
    if (!created(parameter))
        return false;
    const int32_t characteristics = walccv(&curve, &parameter, &none);
    if (!created(characteristics))
        return false;
    int32_t point = 0;
    if (!read_on(characteristics, [&] { wdrcc0(&characteristics, &point); }))
        return false;
    int32_t dim = 0;
    return coordinates_of(point, &dim, p->data()) && dim == 3;
}

// A curve's start and end points: unreadable parameters give not_read, a failed point 15000.
int32_t curve_ends(int32_t curve, int32_t not_read, Point* start, Point* end) {
    double first = 0.0, last = 0.0;
    if (!parameter_ends(curve, &first, &last))
        return not_read;
    // The start is evaluated first, and a failure there skips the end. The caller chooses the code
    // for unreadable parameters only: sort_curves passes 10002, check_corners 15000.
    return point_at(curve, first, start) && point_at(curve, last, end) ? 0 : 15000;
}

// The "SHAPE" value of an option set of exactly that one item: 0, 1500 or 1501.
int32_t read_shape(int32_t options, std::string_view* shape) {
    if (wdntypc(options) != KTPPPP)
        return 1500;
    int32_t count = 0;
    // The keys come back as fixed-length fields laid end to end without terminators, so the first
    // one is read with an explicit length and compared with its trailing blanks.
    std::array<char, max_option_items * option_key_length> keys{};
    if (!read_on(options, [&] {
            wdrpar(&options, &count, keys.data(), static_cast<int>(option_key_length));
        }))
        return 15000;
    if (count != 1 || std::string_view(keys.data(), option_key_length) != "SHAPE           ")
        return 1500;
    std::array<char, 16> value{};
    int32_t found = 0;
    if (!read_on(options,
                 [&] {
                     wdrpac(&options, "SHAPE", &found, value.data(), 5,
                            static_cast<int>(value.size()));
                 }) ||
        found != 1)
        return 1501;
    const std::string_view text(value.data(), value.size());
    // The result is set to a literal and not to text, because text points into the local buffer,
    // which is gone after the return.
    if (text == "SPECIAL         ")
        *shape = "SPECIAL";
    else if (text == "UNKNOWN         ")
        *shape = "UNKNOWN";
    else
        return 1501;
    return 0;
}

// The first and last values of a pile parameter list.
bool list_extremes(int32_t list, double* first, double* last) {
    int32_t n = 0;
    // At least two parameters are needed to span an interval; the count is tested before the reads
    // that depend on it.
    return pile::read_int(list, "NBR_PARAM", &n) == 0 && n >= 2 &&
           pile::read_parameters(list, 1, 1, first) == 0 &&
           pile::read_parameters(list, n, 1, last) == 0;
}

// The grid's four iso borders as aggregate curves, numbered u = umin, u = umax, v = vmin,
// v = vmax: 0, 101 (the pile conversion of the patch) or 15000.
int32_t grid_borders(int32_t patch, std::array<int32_t, 4>* borders) {
    // wlzall gets the address of a copy, so a label it changes can be noticed: a label differing
    // from the patch afterwards counts as a failed conversion.
    int32_t label = patch;
    const int32_t grid = wlzall(&label);
    if (grid == 0 || label != patch || wdnerrc(patch) > 0)
        return 101;
    std::array<int32_t, 2> lists{};
    std::array<double, 2> first{}, last{};
    if (pile::read_int(grid, "IDEN_LPRU", &lists[0]) != 0 ||
        pile::read_int(grid, "IDEN_LPRV", &lists[1]) != 0 ||
        !list_extremes(lists[0], &first[0], &last[0]) ||
        !list_extremes(lists[1], &first[1], &last[1]))
        return 15000;
    std::array<int32_t, 4> composites{};
    for (int32_t k = 0; k < 4; ++k) {
        // Direction 1 runs along v at a fixed u, direction 2 along u at a fixed v.
        const int32_t direction = k < 2 ? 1 : 2;
        // Index of the parameter held constant, 0 for u and 1 for v; 1 - fixed is then the one the
        // curve runs along. For k = 3, direction is 2 and fixed is 1, so t is the last v and the
        // curve runs along u.
        const std::size_t fixed = static_cast<std::size_t>(direction - 1);
        const double t = k % 2 == 0 ? first[fixed] : last[fixed];
        int32_t pieces = 0, st = 0;
        vexis1(&grid, &direction, &t, &pieces, &st);
        if (st != 0)
            return 15000;
        // The border takes the parameter list of the direction it runs along, so its pieces match
        // the grid's own intervals in that direction.
        vwrscr(&lists[1 - fixed], &pieces, &composites[static_cast<std::size_t>(k)], &st);
        if (st != 0)
            return 15000;
    }
    // The borders' images then name the patch's own database objects.
    if (wzchng() == 0)
        return 15000;
    // The conversion to the database is a second loop because wzchng has to come between the
    // making of the composites and the first wzltot.
    for (std::size_t k = 0; k < 4; ++k) {
        (*borders)[k] = wzltot(&composites[k]);
        if (!created((*borders)[k]))
            return 15000;
    }
    return 0;
}

// The corners of four borders (u = umin, u = umax, v = vmin, v = vmax) meet within tolerance:
// 0, 1030, or the failure of a point.
int32_t check_corners(const std::array<int32_t, 4>& borders, double tolerance) {
    std::array<Point, 4> start{}, end{};
    for (std::size_t k = 0; k < 4; ++k)
        if (const int32_t code = curve_ends(borders[k], 15000, &start[k], &end[k]); code != 0)
            return code;
    // Borders 0 and 1 run in increasing v, 2 and 3 in increasing u, so the pairs are the corners
    // (umin, vmin), (umin, vmax), (umax, vmin) and (umax, vmax). A border given the wrong way
    // round is not turned: its ends fall on the wrong corners. A gap of exactly the tolerance
    // passes here, unlike in the chaining.
    const bool meet =
        distance(start[0], start[2]) <= tolerance && distance(end[0], start[3]) <= tolerance &&
        distance(end[2], start[1]) <= tolerance && distance(end[1], end[3]) <= tolerance;
    return meet ? 0 : 1030;
}

// The G shell of one face on the patch over the boundary curves, each with its orientation.
int32_t shell_over(int32_t patch, const std::vector<int32_t>& curves,
                   const std::vector<int32_t>& orientations) {
    const int32_t support = patch;
    // The 19 is the length of the option text and has to change with it.
    const int32_t options = wdlpar("CHOICE_SUPPORT = %1", &support, 19);
    if (!created(options))
        return eval::error_result(15000);
    std::vector<int32_t> oriented;
    for (std::size_t k = 0; k < curves.size(); ++k) {
        const int32_t image = wacv2dgr(&curves[k], &options);
        const int32_t status = wdnerrc(image);
        // These two statuses are taken to mean that the curve has no image on the grid. Any other
        // non-zero status, a negative warning included, gives 15000 below.
        if (status == 101 || status == 1502)
            return eval::error_result(1028);
        if (status != 0 || !created(image))
            return eval::error_result(15000);
        const int32_t free = W_CST_FREE;
        // The edge carries the 3D curve, while the oriented use made from it joins the 2D image
        // and the direction of travel. A new edge is made for each curve.
        const int32_t edge = wdleog(&free, &curves[k]);
        if (!created(edge))
            return eval::error_result(15000);
        const int32_t use = wdloeg(&edge, &image, &orientations[k]);
        if (!created(use))
            return eval::error_result(15000);
        // The uses enter the boundary in this order, so the curves have to arrive already sorted
        // around the loop.
        oriented.push_back(use);
    }
    const int32_t count = static_cast<int32_t>(oriented.size()), one = 1, same = W_CST_SAME;
    const int32_t boundary = wdlbng(&count, oriented.data());
    if (!created(boundary))
        return eval::error_result(15000);
    const int32_t face = wdlfog(&support, &one, &boundary, &same);
    if (!created(face))
        return eval::error_result(15000);
    const int32_t shell = wdlshg(&one, &face);
    // Only a positive status is an error here; a shell carrying a warning is returned as it is.
    return wdnerrc(shell) > 0 ? eval::error_result(10001) : shell;
}

// The ordered curves and their orientations of wasortcr's result.
bool chained_order(int32_t chain, std::vector<int32_t>* curves, std::vector<int32_t>* senses) {
    std::vector<int32_t> parts, orientations;
    // The result has two parts, the curves and their orientations, which are matched by position;
    // differing sizes are refused because the pairing would be lost.
    if (!labels_of(chain, &parts) || parts.size() != 2 || !labels_of(parts[0], curves) ||
        !labels_of(parts[1], &orientations) || orientations.size() != curves->size())
        return false;
    // Each orientation is wrapped in an integer list of its own, so one value is read from each.
    for (int32_t list : orientations) {
        int32_t sense = 0;
        const int32_t one = 1;
        if (!read_on(list, [&] { wdrint(&list, &one, &one, &sense); }))
            return false;
        senses->push_back(sense);
    }
    return true;
}

// Checks the patch, the curves and the options in that order, then picks the boundary from one of
// three sources and hands it to shell_over. Only the chained source fills senses; the other two
// leave it empty and give their borders as umin, umax, vmin, vmax, which the last step reorders
// into a loop.
int32_t grid_shell(int32_t patch, int32_t boundaries, int32_t options) {
    if (wdntypc(patch) != KTDAPA)
        return eval::error_result(101);
    double tolerance = 0.0;
    if (tol::read_real("KAEPSDIS", &tolerance) != 0)
        return eval::error_result(15000);
    std::vector<int32_t> given;
    if (boundaries != 0) {
        if (wdntypc(boundaries) != KTDLIS)
            return eval::error_result(102);
        if (wdnsizc(boundaries) > max_boundary_curves)
            return eval::error_result(1102);
        // The checked labels serve only for their count afterwards; the later branches read the
        // list itself again.
        if (const int32_t code = checked_elements(boundaries, 102, true, tolerance, &given);
            code != 0)
            return eval::error_result(code);
    }
    std::string_view shape;
    // With neither options nor boundaries, shape stays empty and the grid's own borders are used,
    // just as for "UNKNOWN" without a list.
    if (options == 0) {
        if (boundaries != 0)
            return eval::error_result(1500);
    } else {
        if (const int32_t code = read_shape(options, &shape); code != 0)
            return eval::error_result(code);
        // Without a list, given is empty, so "SPECIAL" on the grid's own borders is refused here
        // as well.
        if (shape == "SPECIAL" && given.size() != 4)
            return eval::error_result(1501);
    }
    std::vector<int32_t> curves, senses;
    if (boundaries == 0) {
        std::array<int32_t, 4> borders{};
        if (const int32_t code = grid_borders(patch, &borders); code != 0)
            return eval::error_result(code);
        curves.assign(borders.begin(), borders.end());
    } else if (shape == "SPECIAL") {
        std::array<int32_t, 4> borders{};
        for (int32_t k = 1; k <= 4; ++k)
            if (!element_of(boundaries, k, &borders[static_cast<std::size_t>(k - 1)]))
                return eval::error_result(10002);
        if (const int32_t code = check_corners(borders, tolerance); code != 0)
            return eval::error_result(code);
        curves.assign(borders.begin(), borders.end());
    } else {
        const int32_t none = 0;
        // The call goes through the public entry, so it runs under a mark of its own inside this
        // one and checks the curves again, without the continuity test.
        const int32_t chain = wasortcr(&boundaries, &none);
        const int32_t status = wdnerrc(chain);
        // The chain's own code is not passed on: its 1027 for a curve that nothing continues comes
        // out as 15000.
        if (status > 0)
            return eval::error_result(15000);
        // Tested apart because the warning is negative: the chain exists, but a face needs a
        // closed boundary.
        if (status == chain_open)
            return eval::error_result(1200);
        if (!chained_order(chain, &curves, &senses))
            return eval::error_result(15000);
    }
    if (senses.empty()) {
        // Around the parameter square: v = vmin, u = umax, v = vmax, u = umin.
        curves = {curves[2], curves[1], curves[3], curves[0]};
        // The loop runs (umin, vmin) to (umax, vmin) to (umax, vmax), then back along the last two
        // borders, which run in increasing u and v and so are reversed, to (umin, vmax) and (umin,
        // vmin).
        senses = {W_CST_SAME, W_CST_SAME, W_CST_REVERS, W_CST_REVERS};
    }
    return shell_over(patch, curves, senses);
}

// Appends a curve and the one-element list of its orientation to the two open lists.
bool append_chained(int32_t curves, int32_t senses, int32_t curve, int32_t sense) {
    const int32_t one = 1;
    // The orientation is wrapped in a list so that it can be an element of a list of labels. Both
    // lists grow by one in each call, which keeps curve and orientation at the same position.
    const int32_t list = wdlint(&one, &sense);
    if (!created(list))
        return false;
    wdwlisc(curves, 1, &curve);
    wdwlisc(senses, 1, &list);
    return wdnerrc(curves) <= 0 && wdnerrc(senses) <= 0;
}

// Reads the two ends of every curve once, then builds the chain greedily from curve 1 by comparing
// these stored points. A choice is never taken back, so where several curves meet at a point the
// list order decides, and another order may succeed where this one gives 1027.
int32_t sort_curves(int32_t list, int32_t options) {
    double tolerance = 0.0;
    if (tol::read_real("KAEPSDIS", &tolerance) != 0)
        return eval::error_result(15000);
    if (wdntypc(list) != KTDLIS)
        return eval::error_result(101);
    std::vector<int32_t> curves;
    if (const int32_t code = checked_elements(list, 101, false, tolerance, &curves); code != 0)
        return eval::error_result(code);
    // Tested after the curves, so a bad curve is reported ahead of an unwanted option set.
    if (options != 0)
        return eval::error_result(1500);
    const auto n = static_cast<int32_t>(curves.size());
    if (n == 0)
        return eval::error_result(15000);
    WorkArray<int32_t> chained(n);
    // Arrays 0 to 2 hold x, y and z of the start points, 3 to 5 those of the end points, indexed
    // by curve from 0.
    std::array<WorkArray<double>, 6> ends{WorkArray<double>(n), WorkArray<double>(n),
                                          WorkArray<double>(n), WorkArray<double>(n),
                                          WorkArray<double>(n), WorkArray<double>(n)};
    if (chained.status() != 0)
        return eval::error_result(15000);
    for (const auto& e : ends)
        if (e.status() != 0)
            return eval::error_result(15000);
    const auto start_of = [&](int32_t k) {
        const auto i = static_cast<std::size_t>(k);
        return Point{ends[0][i], ends[1][i], ends[2][i]};
    };
    const auto end_of = [&](int32_t k) {
        const auto i = static_cast<std::size_t>(k);
        return Point{ends[3][i], ends[4][i], ends[5][i]};
    };
    for (int32_t k = 0; k < n; ++k) {
        Point start{}, end{};
        if (const int32_t code =
                curve_ends(curves[static_cast<std::size_t>(k)], 10002, &start, &end);
            code != 0)
            return eval::error_result(code);
        for (std::size_t c = 0; c < 3; ++c) {
            ends[c][static_cast<std::size_t>(k)] = start[c];
            ends[3 + c][static_cast<std::size_t>(k)] = end[c];
        }
    }
    // A single curve needs no search. Its orientation is wrapped twice, so the second part is a
    // list of one-element lists as in the general case, and chained_order can read both.
    if (n == 1) {
        const int32_t one = 1, same = W_CST_SAME;
        const int32_t sense = wdlint(&one, &same);
        const int32_t senses = created(sense) ? wdllis(&one, &sense) : 0;
        if (!created(senses))
            return eval::error_result(15000);
        const std::array<int32_t, 2> parts{list, senses};
        const int32_t result = wdllisc(2, parts.data());
        if (!created(result))
            return eval::error_result(10001);
        if (distance(start_of(0), end_of(0)) > tolerance)
            wdwerrc(result, chain_open);
        return result;
    }
    // These lists are opened empty, filled by append_chained and closed after the loop, before
    // they are put into the result.
    const int32_t ordered = wdolisc(KTDLIS), senses = wdolisc(KTDLIS);
    if (!created(ordered) || !created(senses))
        return eval::error_result(15000);
    int32_t curve = 0;
    if (!element_of(list, 1, &curve))
        return eval::error_result(10002);
    if (!append_chained(ordered, senses, curve, W_CST_SAME))
        return eval::error_result(15000);
    // Curve 1 is fixed with its own direction and starts the chain, so the search below begins at
    // index 1.
    chained[0] = 1;
    Point free_end = end_of(0);
    // Each round places exactly one curve or fails, so n - 1 rounds use up the list.
    for (int32_t round = 1; round < n; ++round) {
        int32_t next = 0, sense = 0;
        // Index 0 is already in the chain, so next == 0 can stand for nothing found, and the loop
        // stops at the first match.
        for (int32_t k = 1; k < n && next == 0; ++k) {
            if (chained[static_cast<std::size_t>(k)] != 0)
                continue;
            // The start is tried first; ends exactly KAEPSDIS apart do not meet.
            if (distance(start_of(k), free_end) < tolerance) {
                next = k;
                sense = W_CST_SAME;
                free_end = end_of(k);
            } else if (distance(end_of(k), free_end) < tolerance) {
                // Example: with the free end at (1, 0, 0), a curve from (1, 1, 0) to (1, 0, 0)
                // meets it with its end. It is taken reversed, and its start (1, 1, 0) becomes the
                // new free end.
                next = k;
                sense = W_CST_REVERS;
                free_end = start_of(k);
            }
        }
        // Curves forming two separate loops also end here: once the first loop is used up, no
        // remaining end touches the free end.
        if (next == 0)
            return eval::error_result(1027);
        // next counts from 0 and the list from 1, hence the + 1.
        if (!element_of(list, next + 1, &curve))
            return eval::error_result(10002);
        if (!append_chained(ordered, senses, curve, sense))
            return eval::error_result(15000);
        chained[static_cast<std::size_t>(next)] = 1;
    }
    // The status is read after closing, so a failure of the closing itself is caught before the
    // lists are used.
    wdxlisc(ordered);
    wdxlisc(senses);
    if (wdnerrc(ordered) > 0 || wdnerrc(senses) > 0)
        return eval::error_result(10001);
    const std::array<int32_t, 2> parts{ordered, senses};
    const int32_t result = wdllisc(2, parts.data());
    if (!created(result))
        return eval::error_result(10001);
    // A gap of exactly KAEPSDIS still counts as closed, although two curves that far apart would
    // not be joined. An open chain is returned complete, with only the warning on it.
    if (distance(start_of(0), free_end) > tolerance)
        wdwerrc(result, chain_open);
    return result;
}

// The road of both operators: the mark, released on every exit and followed by the flush; a
// mark that cannot be pushed refuses the call.
template <class Body> int32_t on_road(std::string_view name, Body body) {
    const RoutineTrace trace(name);
    eval::OperatorRoad road({.mark = name, .flush_on_entry = false});
    // The body runs only under a pushed mark, and finish receives the label in both cases, so
    // results and error labels leave by the same way.
    return road.finish(road.marked() ? body() : eval::error_result(15000));
}

} // namespace
} // namespace qrk::fog

// The arguments are read through their pointers without a test: an absent list or option set is a
// label of 0, not a null pointer.
extern "C" int32_t washgrd(const int32_t* patch, const int32_t* boundaries,
                           const int32_t* options) {
    return qrk::rt::guard_label(
        "WASHGRD", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            return qrk::fog::on_road(
                "WASHGRD", [&] { return qrk::fog::grid_shell(*patch, *boundaries, *options); });
        });
}

// Also called by grid_shell, so it has to work while the "WASHGRD" mark is still in place.
extern "C" int32_t wasortcr(const int32_t* curves, const int32_t* options) {
    return qrk::rt::guard_label(
        "WASORTCR", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            return qrk::fog::on_road("WASORTCR",
                                     [&] { return qrk::fog::sort_curves(*curves, *options); });
        });
}
