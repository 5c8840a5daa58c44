// The 3D curve operator on surfaces.
#include "topology/surface_curve_operators.h"

#include <array>
#include <string_view>
#include <vector>

#include "composite/continuity_order.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/memo.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/fog_faces.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"
#include "topology/grid_curves.h"
#include "topology/grid_line_cuts.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

// Traces a 2D contour on a grid or FOG face and returns the resulting 3D curve as a database
// label. The entry opens an operator road and runs represent inside it; represent reads the
// context values, screens the two inputs, turns them into pile records, calls mretopg and writes
// the result back to the database. A refusal in represent leaves through one of three exits, which
// report the status and return the label of an error object, so failures reach the caller as
// labels too. Warnings raised along the way are kept in two flags and put on the result at the
// end.
constexpr std::string_view name = "WA3DREPO";

// A numbered line on the standard output, written at a positive debug level.
void say(std::string_view text) {
    if (nfndeb() > 0)
        rt::ListLine(rt::standard_output_unit) << text;
}
void say(std::string_view text, int32_t value) {
    if (nfndeb() > 0)
        rt::ListLine(rt::standard_output_unit) << text << value;
}

// The three error exits: the status reported, the error object returned.
int32_t exit_program(int32_t internal) {
    // The internal status shows only in the report and the message; the caller gets 15000 whatever
    // it was.
    db::report(name, internal);
    say("-E1-WA3DREPO: erreur programme appele : IER=", internal);
    return wdlwerc(15000);
}
int32_t exit_kernel(int32_t status) {
    db::report(name, status);
    say("-E2-WA3DREPO: erreur QRK: KERR=", status);
    return wdlwerc(status);
}
// The raw status is reported, but only two outcomes keep their own code: 2 and 10002 both return
// 10002, while 7, or 0 from a null result without an error, returns 15000.
int32_t exit_database(int32_t status) {
    db::report(name, status);
    say("-E3-WA3DREPO:");
    if (status == 1 || status == 10001)
        return wdlwerc(10001);
    if (status == 2 || status == 10002)
        return wdlwerc(10002);
    return wdlwerc(15000);
}

// A database object's error status (0 without one).
int32_t error_of(int32_t label) {
    // Negative codes are warnings and count as no error: an object carrying -1101 gives 0, so a
    // warning on an input does not stop the operator.
    const int32_t code = wdnerrc(label);
    return code > 0 ? code : 0;
}

int32_t represent(int32_t contour, int32_t support, int32_t options) {
    int32_t total = 0, count = 0;
    double tolerance = 0.0, spanul = 0.0;
    if (const int32_t st = tol::read_integer("ACNBRCRB", &total); st != 0)
        return exit_program(st);
    if (const int32_t st = tol::read_integer("ACORDMAX", &count); st != 0)
        return exit_program(st);
    if (const int32_t st = tol::read_real("ACSPACRB", &tolerance); st != 0)
        return exit_program(st);
    if (const int32_t st = tol::read_real("DDSPANUL", &spanul); st != 0)
        return exit_program(st);
    int32_t set = 0;
    // This value is both the order put in the option set for wscnhc and the answer expected back
    // from it.
    const int32_t c0 = 1045;
    wdopar(&set);
    // Each step runs only while the set carries no error, so the first failure is still on the set
    // when it is read after the last step.
    if (error_of(set) == 0)
        wdwpai(&set, "ORDER", &c0, 5);
    if (error_of(set) == 0)
        wdxpar(&set);
    if (const int32_t st = error_of(set); st != 0)
        return exit_database(st);

    // The type is tested before the error status, so a label of another type gives 101 whatever
    // error it carries.
    if (wdntypc(contour) != db::KTDACV) {
        say("-3-:WA3DREPO mauvais type du contour 2D");
        return exit_kernel(101);
    }
    if (const int32_t st = error_of(contour); st == 101) {
        say("-1-:WA3DREPO erreur a la lecture du contour 2D");
        return exit_kernel(101);
    } else if (st != 0) {
        say("-2-:WA3DREPO erreur hard a la lecture du contour 2D");
        return exit_database(st);
    }
    const int32_t kind = wdntypc(support);
    const bool fog = kind == db::KTCFOG;
    if (kind != db::KTDAPA && !fog) {
        say("-6-:WA3DREPO mauvais type de la face ou grille");
        return exit_kernel(102);
    }
    if (const int32_t st = error_of(support); st == 101) {
        say("-4-:WA3DREPO erreur a la lecture de la face ou grille");
        return exit_kernel(102);
    } else if (st != 0) {
        say("-5-:WA3DREPO erreur hard a la lecture de la face ou grille");
        return exit_database(st);
    }
    if (options != 0)
        return exit_kernel(1500);
    if (wdndimc(contour) != 2)
        return exit_kernel(1022);

    const int32_t continuity = wscnhc(&contour, &set);
    // Read with wdnerrc and not error_of, because -11115 is negative and error_of would turn it
    // into 0.
    const int32_t code = wdnerrc(continuity);
    if (code == 101)
        return exit_kernel(101);
    if (code == -11115)
        return exit_kernel(1027);
    if (code > 0)
        return exit_database(code);
    int32_t order = 0;
    const int32_t one = 1;
    wdrint(&continuity, &one, &one, &order);
    if (order != c0) {
        say("-7-WA3DREPO: WSCNHC: Mauvaise continuite C0 du contour 2D");
        return exit_kernel(1027);
    }

    int32_t grid = support;
    if (fog) {
        int32_t orientation = 0;
        grid = 0;
        wdrspfog(&support, &grid, &orientation);
        if (error_of(support) != 0 || grid == 0) {
            say("-8-WA3DREPO: WDRSPFOG: Invalidite de la face");
            return exit_kernel(102);
        }
    }
    // The conversions get copies, and errors are read from those copies after the call; contour
    // must keep the caller's label, which may serve as the 2D curve below.
    int32_t contour_label = contour, grid_label = grid;
    const int32_t complete = 1;
    const int32_t plane = wlzacv(&contour_label, &complete);
    if (plane == 0)
        return exit_database(error_of(contour_label));
    const int32_t surface = wlzall(&grid_label);
    if (surface == 0 || error_of(grid_label) != 0)
        return exit_database(error_of(grid_label));
    // Results built on the inputs' records go back onto the inputs' own labels.
    wzchng();

    const std::array<int32_t, 2> words{0, 2};
    const int32_t max_curves = 20;
    int32_t list = 0, st = 0;
    mretopg(&plane, &surface, words.data(), &max_curves, &total, &count, &tolerance, &list, &st);
    bool warning_a = false, warning_b = false;
    if (st > 0) {
        say("-9-WA3DREPO: MRETOPG rend IER positif= ", st);
        return exit_kernel(15000);
    }
    // Negative statuses are warnings: -3 and -4 let the work go on and only set a flag, any other
    // gives 101.
    if (st < 0) {
        say("-10-WA3DREPO: MRETOPG rend IER negatif= ", st);
        if (st == -3)
            warning_a = true;
        else if (st == -4)
            warning_b = true;
        else
            return exit_kernel(101);
    }
    std::vector<int32_t> curves;
    if (read_list(list, curves) != 0)
        return exit_program(500);
    if (curves.size() >= 2) {
        say("-10b-WA3DREPO: MRETOPG rend plus de 1 contour N=",
            static_cast<int32_t>(curves.size()));
        return exit_kernel(101);
    }
    if (curves.empty())
        return exit_kernel(101);
    const int32_t space = curves.front();
    std::vector<int32_t> space_constituents, plane_constituents;
    if (read_constituent_list(space, space_constituents) != 0 ||
        read_constituent_list(plane, plane_constituents) != 0)
        return exit_program(500);
    int32_t companion = plane;
    // A contour of 3 constituents may come back as a 3D curve of 5; the contour is then cut at the
    // 3D curve's own parameters, so that the two can correspond piece by piece.
    if (space_constituents.size() > plane_constituents.size()) {
        int32_t breaks = 0;
        if (pile::read_int(space, "IDEN_LPRM", &breaks) != 0)
            return exit_program(500);
        mdcscr(&plane, &breaks, &spanul, &companion, &st);
        if (st != 0) {
            say("-11-WA3DREPO: MDCSCR rend IER = ", st);
            return exit_program(st);
        }
        warning_b = true;
    }
    const int32_t result = wzltot(&space);
    if (const int32_t e = error_of(result); e != 0)
        return exit_database(e);
    int32_t curve2d = contour;
    // warning_b also decides which 2D curve is used: without it the caller's contour serves as it
    // is, with it companion is converted back to a database label.
    if (warning_b) {
        curve2d = wzltot(&companion);
        if (const int32_t e = error_of(curve2d); e != 0)
            return exit_database(e);
    }
    if (fog) {
        const int32_t connection = wdwparco(&result, &curve2d, &support);
        if (const int32_t e = error_of(connection); e != 0) {
            say("-12-WA3DREPO: WDWPARCO rend IER negatif= ", e);
            return exit_database(e);
        }
    }
    // One warning is put on the result: when both flags are set, -1101 wins and -12019 is not
    // given.
    if (warning_a)
        wdwerrc(result, -1101);
    else if (warning_b)
        wdwerrc(result, -12019);
    return result;
}

} // namespace
} // namespace qrk::topology

using namespace qrk;

extern "C" {

int32_t wa3drepo(const int32_t* contour, const int32_t* support, const int32_t* options) {
    return rt::guard_label(
        "WA3DREPO", 15000, [] { return wdlwerc(15000); },
        [&] {
            const bool traced = nfndeb() > 0;
            if (traced)
                db::write_entry_trace("WA3DREPO");
            int32_t result = 0;
            {
                // The inner block closes the road before the exit trace is written; result is a
                // database label, so it outlives the pile records freed there.
                const eval::OperatorRoad road({"VLBYY", false, true, {}});
                result = topology::represent(*contour, *support, *options);
            }
            if (traced)
                db::write_exit_trace("WA3DREPO");
            return result;
        });
}
}
