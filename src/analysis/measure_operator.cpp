// The length, area and volume operator.
#include "analysis/measure_operator.h"

#include <array>
#include <cmath>

#include "analysis/face_mass.h"
#include "eval/arc_length.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
#include "pile/lists.h"
#include "pile/memo.h"
#include "pile/readers.h"
#include "pile/single_patch_faces.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using namespace qrk::db;

// A failure that ends the operator with its code.
struct Refused {
    int32_t code;
};

// Turns a failed step into a Refused carrying the operator's error code, caught in one place by
// length_area_volume. The helpers below can therefore return plain values that callers use without
// testing a status.
void refuse_if(bool failed, int32_t code) {
    if (failed)
        throw Refused{code};
}

double stored_measure(int32_t label, int32_t attribute) {
    double value = 0.0;
    wrdatt(&label, &attribute, &value);
    refuse_if(wdnerr(&label) > 0, 10002);
    return value;
}

// k counts from 1, as in the loops below. A null or negative label is refused as well as a read
// error.
int32_t element(int32_t label, int32_t k) {
    const int32_t e = wdnlis(&label, &k);
    refuse_if(wdnerr(&label) > 0 || e <= 0, 10002);
    return e;
}

// A count of 0 is accepted: the loops that use it then do not run and the measure is 0.
int32_t count_of(int32_t label) {
    const int32_t n = wdnsiz(&label);
    refuse_if(wdnerr(&label) > 0, 10002);
    return n;
}

// Accumulates face measures about a reference point: the centroid of the first face of non-null
// area met since the last reset.
class FaceSum {
  public:
    explicit FaceSum(bool volume) : volume_(volume) {}
    // Only the flag is cleared: total_ keeps growing from shell to shell, and the old coordinates
    // stay in reference_ until another centroid replaces them.
    void new_reference() { has_reference_ = false; }
    // Measures one face, in two passes while no reference is held: the first, about the origin,
    // serves only to find the centroid, and the second gives the value added to the total. Later
    // faces take the second pass alone.
    void add(int32_t face) {
        const int32_t level = 3, method = 2;
        double value = 0.0;
        std::array<double, 3> moment{};
        std::array<double, 9> tensor{};
        int32_t st = 0;
        if (!has_reference_) {
            const std::array<double, 3> origin{0, 0, 0};
            scgsf0(&level, &face, &method, origin.data(), &value, moment.data(), tensor.data(),
                   &st);
            refuse_if(st > 0, 15000);
            // With status -2 the division by value is skipped and the next face is tried as
            // reference. Otherwise the centroid is moment over area: area 4 and moment (8, 0, 4)
            // give (2, 0, 1).
            if (st != -2) {
                for (int k = 0; k < 3; ++k)
                    reference_[k] = moment[k] / value;
                has_reference_ = true;
            }
        }
        // A volume share depends on the point it is taken from, and only shares about one common
        // point add up to the volume of a closed shell, so the reference must not change within a
        // shell.
        if (volume_)
            scgvf0(&level, &face, &method, reference_.data(), &value, moment.data(), tensor.data(),
                   &st);
        else
            scgsf0(&level, &face, &method, reference_.data(), &value, moment.data(), tensor.data(),
                   &st);
        refuse_if(st > 0, 15000);
        if (st != -2)
            total_ += value;
    }
    double total() const { return total_; }

  private:
    bool volume_;
    bool has_reference_ = false;
    std::array<double, 3> reference_{0, 0, 0};
    double total_ = 0.0;
};

double curve_length(int32_t label) {
    int32_t copy = label;
    const int32_t mode = 2;
    const int32_t scr = wlzacv(&copy, &mode);
    refuse_if(scr == 0, 10002);
    double tol = 0.0;
    refuse_if(tol::read_real("DDSPANUL", &tol) != 0, 15000);
    double length = 0.0, error = 0.0;
    int32_t flag = 0, st = 0;
    vlnmg0(&scr, &tol, &length, &error, &flag, &st);
    refuse_if(st > 0, 15000);
    return length;
}

// The face of a pile patch: over its whole equation, or over its limits when they are not the
// unit square (the equation restricted to them first).
int32_t patch_face(int32_t patch, int32_t* sides) {
    constexpr int32_t lead = math::max_coefficients;
    double limits[4] = {0, 1, 0, 1};
    const char* keys[4] = {"DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV"};
    bool whole = true;
    // k runs over U start, U end, V start, V end, so an even k must give 0 and an odd one 1. The
    // test is exact: limits 0, 0.5, 0, 1 clear whole, and so does a bound off by rounding.
    for (int k = 0; k < 4; ++k) {
        refuse_if(pile::read_real(patch, keys[k], &limits[k]) != 0, 15000);
        whole = whole && limits[k] == (k % 2 == 0 ? 0.0 : 1.0);
    }
    int32_t face = 0, st = 0;
    if (whole) {
        vcrfca(&patch, sides, &face, &st);
        refuse_if(st != 0, 15000);
        return face;
    }
    int32_t equation = 0, nu = 0, nv = 0, dim = 0;
    // vrdeca copies all the equation holds: its dimension and counts must fit the block first.
    refuse_if(pile::read_int(patch, "IDEN_EQUA", &equation) != 0 ||
                  pile::read_int(equation, "DIM_ESPAC", &dim) != 0 || dim != 3 ||
                  pile::read_int(equation, "NBR_COEFU", &nu) != 0 ||
                  pile::read_int(equation, "NBR_COEFV", &nv) != 0 || nu < 1 || nv < 1 ||
                  nu > lead || nv > lead,
              15000);
    math::SpacePatchBlock block{};
    vrdeca(&equation, &dim, &nu, &nv, block.data(), &st);
    refuse_if(st != 0 || dim != 3, 15000);
    const int32_t three = 3;
    // The coefficients are first spread in place from their nu by nv counts to the fixed lead by
    // lead layout. This must precede mcar61, which is given lead as a dimension and restricts the
    // equation to the limits.
    mfmca8(&three, &nu, &nv, &three, &lead, &lead, block.data(), block.data());
    mcar61(&nu, &lead, &nv, block.data(), &limits[0], &limits[1], &limits[2], &limits[3],
           block.data(), &st);
    refuse_if(st != 0, 15000);
    swrkf1(&nu, &nv, block.data(), &face, &st);
    refuse_if(st != 0, 15000);
    return face;
}

double patch_area(int32_t label) {
    std::array<int32_t, 4> sides{};
    int32_t st = 0;
    // The side lines are made once and passed on for each patch; patch_face hands them to vcrfca
    // only when the patch covers its whole equation.
    vlwiso(sides.data(), &st);
    refuse_if(st != 0, 15000);
    FaceSum sum(false);
    const int32_t n = count_of(label);
    for (int32_t k = 1; k <= n; ++k) {
        int32_t patch = element(label, k);
        const int32_t car = wlzall(&patch);
        refuse_if(car <= 0 || wdnerr(&patch) > 0, 10002);
        sum.add(patch_face(car, sides.data()));
    }
    return sum.total();
}

int32_t local_face(int32_t face) {
    const int32_t level = 1;
    const int32_t local = wlzfac(&face, &level);
    refuse_if(local <= 0, 10002);
    return local;
}

double shell_area(int32_t shell) {
    FaceSum sum(false);
    const int32_t n = count_of(shell);
    for (int32_t k = 1; k <= n; ++k)
        sum.add(local_face(element(shell, k)));
    return sum.total();
}

double solid_volume(int32_t solid) {
    FaceSum sum(true);
    const int32_t shells = count_of(solid);
    for (int32_t i = 1; i <= shells; ++i) {
        const int32_t shell = element(solid, i);
        sum.new_reference();
        const int32_t n = count_of(shell);
        for (int32_t k = 1; k <= n; ++k)
            sum.add(local_face(element(shell, k)));
    }
    return sum.total();
}

// The solid is the default case, so length_area_volume must have filtered the type first. Stored
// values are compared exactly with -1.0, so a stored 0 is returned and not computed again.
double measure(int32_t label, int32_t type) {
    switch (type) {
    case KTDACV: {
        const double stored = stored_measure(label, W_FLT_LENGTH);
        return stored != -1.0 ? stored : curve_length(label);
    }
    case KTDAPA: {
        const double stored = stored_measure(label, W_FLT_AREA);
        return stored != -1.0 ? stored : patch_area(label);
    }
    case KTCSHL: {
        const double stored = stored_measure(label, W_FLT_AREA);
        return stored != -1.0 ? stored : shell_area(label);
    }
    default: {
        const double stored = stored_measure(label, W_FLT_VOLUME);
        return stored != -1.0 ? stored : solid_volume(label);
    }
    }
}

int32_t length_area_volume(int32_t label, int32_t options) {
    const int32_t type = wdntyp(&label);
    // Only a positive status is an error: a warning leaves the entity measurable.
    const int32_t error = wdnerr(&label);
    // Error 2 gives 10002 whatever the type; another error or a wrong type gives 101. This
    // precedes the option test, so a wrong type given with an option set yields 101, not 1500.
    if (error > 0 || (type != KTDACV && type != KTDAPA && type != KTCSHL && type != KTCSOL))
        return eval::error_result(error == 2 ? 10002 : 101);
    if (options != 0)
        return eval::error_result(1500);
    try {
        const double value = measure(label, type);
        // Covers stored and computed measures alike: a NaN or an infinity from either is refused
        // before the list is created.
        refuse_if(!std::isfinite(value), 15000);
        const int32_t one = 1;
        const int32_t list = wdlflt(&one, &value);
        return wdnerr(&list) > 0 ? eval::error_result(10001) : list;
    } catch (const Refused& r) {
        // Only Refused is handled here; another exception goes up to the barrier in wsglav, which
        // answers 15000.
        return eval::error_result(r.code);
    }
}

// Frees the conversion memo at every exit.
struct MemoRelease {
    MemoRelease() = default;
    MemoRelease(const MemoRelease&) = delete;
    MemoRelease& operator=(const MemoRelease&) = delete;
    ~MemoRelease() { wzclos(); }
};

} // namespace
} // namespace qrk::analysis

extern "C" int32_t wsglav(const int32_t* label, const int32_t* options) {
    return qrk::rt::guard_label(
        "WSGLAV", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            const qrk::db::RoutineTrace trace("WSGLAV");
            if (label == nullptr || options == nullptr)
                return qrk::eval::error_result(101);
            // Declared before the work so that its destructor runs once the result is built, and
            // also when an exception unwinds this scope.
            const qrk::analysis::MemoRelease memo;
            return qrk::analysis::length_area_volume(*label, *options);
        });
}
