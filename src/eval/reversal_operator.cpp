// The reversal operator of aggregate curves.
#include "eval/reversal_operator.h"

#include <array>
#include <vector>

#include "eval/operator_road.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/fog_connections.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// Builds an aggregate curve that runs the other way over the same parameter interval and gives it
// the connections and codes of the original. The type and options are checked first, then the new
// curve is built, points and supports are linked to it, and attributes are copied last. The same
// building step serves the curve itself and its image curves on each support. Helpers report
// failure through a code or a false result, which reverse_operator turns into an error label;
// database errors are looked up on the label concerned after the calls.
constexpr int32_t creation_failure = 10001;
constexpr int32_t read_failure = 10002;
constexpr int32_t other_failure = 15000;
constexpr int32_t attributes_left = -12022;

// Two values are enough here: whatever is not W_CST_SAME becomes W_CST_SAME.
int32_t switched(int32_t orientation) {
    return orientation == db::W_CST_SAME ? db::W_CST_REVERS : db::W_CST_SAME;
}

bool read_int(int32_t label, int32_t attr, int32_t* value) {
    wriattc(label, attr, value);
    return !carries_error(label);
}

bool write_int(int32_t label, int32_t attr, int32_t value) {
    wuiatt(&label, &attr, &value);
    return !carries_error(label);
}

// Copies an integer attribute when it differs from its unset value.
bool copy_if_set(int32_t from, int32_t to, int32_t attr, int32_t unset, bool* copied = nullptr) {
    // Starting from the unset value means that an attribute the read does not fill counts as unset
    // and is skipped with success.
    int32_t value = unset;
    if (!read_int(from, attr, &value))
        return false;
    if (value == unset)
        return true;
    // The flag is only raised, not cleared, so one variable can gather the answer of several
    // calls. The caller sets it to false beforehand.
    if (copied != nullptr)
        *copied = true;
    return write_int(to, attr, value);
}

// Builds the reversal of curve; copy_shapes copies each constituent's shape codes.
int32_t build_reversal(int32_t curve, bool copy_shapes, int32_t* code) {
    // A result of 0 stands for failure and the reason goes into code, so callers test the label
    // first and read code only when it is 0.
    auto fail = [code](int32_t c) {
        *code = c;
        return 0;
    };
    const int32_t n = wdnsizc(curve);
    if (carries_error(curve) || n < 1)
        return fail(other_failure);
    int32_t constituents = 0;
    int32_t parameters = 0;
    wdracv(&curve, &constituents, &parameters);
    if (carries_error(curve))
        return fail(read_failure);
    double p1 = 0.0;
    double pn = 0.0;
    // n constituents are bounded by n + 1 parameters, so the last value sits at rank n + 1.
    wdrfltc(parameters, n + 1, 1, &pn);
    wdrfltc(parameters, 1, 1, &p1);
    if (carries_error(parameters))
        return fail(read_failure);

    const int32_t list_type = db::KTDLIS;
    int32_t list = 0;
    int32_t values = 0;
    wdolis(&list_type, &list);
    wdoflt(&values);
    if (carries_error(list) || carries_error(values))
        return fail(other_failure);
    // The new list opens with p1, which is the mirror of pn. The loop below adds one value per
    // constituent, which brings the list to n + 1 values.
    const int32_t one = 1;
    wdwflt(&values, &one, &p1);
    if (carries_error(values))
        return fail(other_failure);

    // Going from the last constituent to the first gives the reversed order and rising parameters
    // in one pass. With parameters 0, 1, 3, k = 2 adds the second constituent and 0 + 3 - 1 = 2,
    // then k = 1 adds the first and 3 - 0 = 3. The list becomes 0, 2, 3, and the constituent of
    // length 2 comes first with its length kept.
    for (int32_t k = n; k >= 1; --k) {
        const int32_t constituent = wdnlisc(constituents, k);
        int32_t limited = 0;
        int32_t orientation = 0;
        if (carries_error(constituents))
            return fail(read_failure);
        wdrocv(&constituent, &limited, &orientation);
        if (carries_error(constituent))
            return fail(read_failure);
        // The new oriented curve refers to the same limited curve as the old one; only the
        // orientation differs, so no geometry is duplicated.
        const int32_t reversed_orientation = switched(orientation);
        const int32_t reversed = wdlocv(&limited, &reversed_orientation);
        if (carries_error(reversed))
            return fail(creation_failure);
        // The unset value differs by kind: -1 for the two codes, 0 for the label.
        if (copy_shapes && !(copy_if_set(constituent, reversed, db::W_COD_SHAPE, -1) &&
                             copy_if_set(constituent, reversed, db::W_COD_SUPSHP, -1) &&
                             copy_if_set(constituent, reversed, db::W_LBL_SUPSHP, 0)))
            return fail(other_failure);
        wdwlis(&list, &one, &reversed);
        if (carries_error(list))
            return fail(creation_failure);
        double p = 0.0;
        wdrfltc(parameters, k, 1, &p);
        if (carries_error(parameters))
            return fail(read_failure);
        const double mirror = p1 + pn - p;
        wdwflt(&values, &one, &mirror);
        if (carries_error(values))
            return fail(other_failure);
    }
    wdxlis(&list);
    wdxflt(&values);
    if (carries_error(list) || carries_error(values))
        return fail(creation_failure);
    const int32_t result = wdlacv(&list, &values);
    if (carries_error(result))
        return fail(creation_failure);
    return result;
}

// Points connected to the curve: each is connected to the reversal at the mirror of each of
// its images.
int32_t carry_supported(int32_t curve, int32_t reversal, double p1, double pn) {
    // Each element is wanted once, however many times it is connected, because the inner loop
    // already goes through all its images. A repeated element would have its points linked again.
    std::vector<int32_t> elements;
    if (!listed_distinct_labels(wdncnxsu(&curve), &elements))
        return read_failure;
    for (const int32_t element : elements) {
        std::vector<int32_t> images;
        // An element listed as connected must have at least one image on the curve, so an empty
        // list counts as a failure.
        if (!listed_labels(wdncnxeq(&element, &curve), &images) || images.empty())
            return other_failure;
        for (const int32_t point : images) {
            int32_t dim = 0;
            std::array<double, 3> x{};
            // Only the first coordinate is used, as the parameter on the curve; a point without
            // coordinates is refused.
            wdrcoo(&point, &dim, x.data());
            if (carries_error(point) || dim < 1)
                return read_failure;
            const int32_t one = 1;
            // On an interval from 0 to 3, a point at 0.5 gets a new one-coordinate point at 2.5.
            // The original point is left as it is.
            const double mirror = p1 + pn - x[0];
            const int32_t image = wdlcoo(&one, &mirror);
            if (carries_error(image))
                return creation_failure;
            if (carries_error(wdwparco(&element, &image, &reversal)))
                return creation_failure;
        }
    }
    return 0;
}

// Supports the curve is connected on: the reversal lies on each through the reversal of each of
// the curve's image curves there.
int32_t carry_elements(int32_t curve, int32_t reversal) {
    // Distinct supports for the same reason as in carry_supported: the images on a support are all
    // handled in one turn of the loop.
    std::vector<int32_t> supports;
    if (!listed_distinct_labels(wdncnxel(&curve), &supports))
        return read_failure;
    for (const int32_t support : supports) {
        std::vector<int32_t> images;
        if (!listed_labels(wdncnxeq(&curve, &support), &images) || images.empty())
            return other_failure;
        for (const int32_t image : images) {
            int32_t code = 0;
            // An image is mirrored about its own first and last parameters, which build_reversal
            // reads from it, and its constituents' shape codes are not copied. A result of 0 hands
            // back the code set there.
            const int32_t reversed_image = build_reversal(image, false, &code);
            if (reversed_image == 0)
                return code;
            if (carries_error(wdwparco(&reversal, &reversed_image, &support)))
                return creation_failure;
        }
    }
    return 0;
}

// Copies the curve's own codes; copied tells whether a continuity code was among them.
bool copy_curve_attributes(int32_t curve, int32_t reversal, bool* copied) {
    // Only the two continuity codes report into copied, since leaves_attributes needs to know
    // about those alone. For W_COD_PARAME the unset value is W_CST_CANONI, so a canonical
    // parametrisation is not written out.
    if (!(copy_if_set(curve, reversal, db::W_COD_GEOCON, -1, copied) &&
          copy_if_set(curve, reversal, db::W_COD_CCON, -1, copied) &&
          copy_if_set(curve, reversal, db::W_COD_CLOSTR, -1) &&
          copy_if_set(curve, reversal, db::W_COD_PARAME, db::W_CST_CANONI) &&
          copy_if_set(curve, reversal, db::W_COD_REPART, -1)))
        return false;
    // Length does not depend on the direction of travel, so the stored value is taken over
    // unchanged; -1 marks a length that is not set.
    double length = -1.0;
    wrdattc(curve, db::W_FLT_LENGTH, &length);
    if (carries_error(curve))
        return false;
    if (length == -1.0)
        return true;
    const int32_t attr = db::W_FLT_LENGTH;
    wudatt(&reversal, &attr, &length);
    return !carries_error(reversal);
}

// Whether the curve holds data the reversal does not carry over; false with code on a failure.
bool leaves_attributes(int32_t curve, bool copied_continuity, int32_t* code) {
    // False has two meanings, nothing left behind or a failed read, and only code tells them
    // apart. It is written on failure alone, so the caller must pass it in as 0.
    int32_t shape = -1, support_shape = -1, support_label = 0, shape_label = 0, box = 0;
    if (!(read_int(curve, db::W_COD_SHAPE, &shape) &&
          read_int(curve, db::W_COD_SUPSHP, &support_shape) &&
          read_int(curve, db::W_LBL_SUPSHP, &support_label) &&
          read_int(curve, db::W_LBL_SHAPE, &shape_label) &&
          read_int(curve, db::W_LBL_CONBOX, &box))) {
        *code = other_failure;
        return false;
    }
    if (shape != -1 || support_shape != -1 || support_label != 0 || shape_label != 0 || box != 0)
        return true;
    if (!copied_continuity)
        return false;
    // The per-joint arrays matter only when a continuity code was copied; otherwise they are not
    // even read.
    int32_t geometric = -1;
    int32_t parametric = -1;
    if (!(read_int(curve, db::W_ARR_GEOCON, &geometric) &&
          read_int(curve, db::W_ARR_CCON, &parametric))) {
        *code = other_failure;
        return false;
    }
    return geometric != -1 || parametric != -1;
}

int32_t reverse_operator(int32_t curve, int32_t options) {
    if (wdntypc(curve) != db::KTDACV)
        return error_result(101);
    if (options != 0)
        return error_result(1500);
    int32_t code = 0;
    const int32_t reversal = build_reversal(curve, true, &code);
    if (reversal == 0)
        return error_result(code);

    // build_reversal keeps its end parameters to itself, so they are read again here for mirroring
    // the connected points.
    int32_t constituents = 0;
    int32_t parameters = 0;
    wdracv(&curve, &constituents, &parameters);
    const int32_t n = wdnsizc(curve);
    double p1 = 0.0;
    double pn = 0.0;
    wdrfltc(parameters, 1, 1, &p1);
    wdrfltc(parameters, n + 1, 1, &pn);
    if (carries_error(curve) || carries_error(parameters))
        return error_result(read_failure);
    // The second step runs only when the first gave 0, and code holds the status of whichever step
    // failed.
    if ((code = carry_supported(curve, reversal, p1, pn)) != 0 ||
        (code = carry_elements(curve, reversal)) != 0)
        return error_result(code);

    bool copied_continuity = false;
    if (!copy_curve_attributes(curve, reversal, &copied_continuity))
        return error_result(other_failure);
    // code is 0 at this point because both carrying steps succeeded, which is what makes the test
    // after this call meaningful.
    const bool left = leaves_attributes(curve, copied_continuity, &code);
    if (code != 0)
        return error_result(code);
    // The warning goes on the finished reversal, which is still returned as a valid result.
    if (left)
        wdwerrc(reversal, attributes_left);
    return reversal;
}

} // namespace
} // namespace qrk::eval

extern "C" int32_t wacvorien(const int32_t* curve, const int32_t* options) {
    return qrk::rt::guard_label(
        "WACVORIEN", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            qrk::eval::OperatorRoad road({.mark = "WACVORIEN", .report = "WACVORIEN"});
            return road.finish(qrk::eval::reverse_operator(*curve, *options));
        });
}
