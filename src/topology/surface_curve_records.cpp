// Small record helpers of the curves-on-surfaces routines.
#include "topology/surface_curve_records.h"

#include <array>

#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/math/block_limits.h"

namespace qrk::topology {

// Reads and writes the small pile records that the curve routines share, giving values back in
// vectors or plain arrays and statuses as return values. The composite curve readers fetch one
// label, of the parameter list or of the constituent list, and hand it to the plain list readers.
// Those read the count first, refuse a negative one with status 1 and size the vector from it; an
// empty list gives status 0 and an empty vector without a second read.
int32_t read_values(int32_t lpr, std::vector<double>& values) {
    int32_t n = 0;
    if (const int32_t st = pile::read_int(lpr, "NBR_PARAM", &n); st != 0)
        return st;
    if (n < 0)
        return 1;
    values.assign(static_cast<std::size_t>(n), 0.0);
    return n == 0 ? 0 : pile::read_parameters(lpr, 1, n, values.data());
}

int32_t read_list(int32_t list, std::vector<int32_t>& labels) {
    int32_t n = 0;
    if (const int32_t st = pile::read_int(list, "NBR_CONST", &n); st != 0)
        return st;
    if (n < 0)
        return 1;
    labels.assign(static_cast<std::size_t>(n), 0);
    return n == 0 ? 0 : pile::read_constituents(list, 1, n, labels.data());
}

int32_t read_parameter_list(int32_t scr, std::vector<double>& values) {
    int32_t lpr = 0;
    if (const int32_t st = pile::read_int(scr, "IDEN_LPRM", &lpr); st != 0)
        return st;
    return read_values(lpr, values);
}

int32_t read_constituent_list(int32_t scr, std::vector<int32_t>& labels) {
    int32_t lcb = 0;
    if (const int32_t st = pile::read_int(scr, "IDEN_ASSO", &lcb); st != 0)
        return st;
    return read_list(lcb, labels);
}

int32_t write_point(int32_t d, const double* coordinates, int32_t* point) {
    int32_t ept = 0, st = 0;
    vwrept(&d, coordinates, &ept, &st);
    // The point is written only on a coordinate record that succeeded; otherwise *point is left as
    // it was.
    if (st == 0)
        vwrpnt(&ept, point, &st);
    return st;
}

int32_t read_point(int32_t point, double* coordinates, int32_t d) {
    eval::Tag tag;
    int32_t equation = point;
    if (eval::read_tag(point, tag) != 0)
        return 1;
    // Only a PNT is resolved to its equation; any other label is read as the equation itself.
    if (tag.is("PNT") && pile::read_int(point, "IDEN_EQUA", &equation) != 0)
        return 1;
    std::array<double, math::max_dimension> values{};
    int32_t n = 0, st = 0, count = 0;
    // The dimension is bounded before vrdept fills the fixed array. A 3D point read with d = 2
    // gives its first two coordinates; a 2D point read with d = 3 gives 1.
    if (pile::read_int(equation, "DIM_ESPAC", &count) != 0 || count < d ||
        count > math::max_dimension)
        return 1;
    vrdept(&equation, &n, values.data(), &st);
    if (st != 0 || n < d)
        return 1;
    for (int32_t e = 0; e < d; ++e)
        coordinates[e] = values[e];
    return 0;
}

} // namespace qrk::topology
