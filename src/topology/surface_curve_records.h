// Small record helpers of the curves-on-surfaces routines: the values of a parameter list, the
// labels of a list or of a composite curve's constituents, points written and read, and the rule
// by which a called step's status is passed on.
#pragma once

#include <cstdint>
#include <vector>

namespace qrk::topology {

// A called step's positive status as the caller gives it: unchanged above 100, else 100.
inline int32_t passed(int32_t status) {
    return status > 100 ? status : 100;
}

// The values of an LPR; the read's status.
int32_t read_values(int32_t lpr, std::vector<double>& values);
// The labels of a list (LCB, LST, LPT, LCA); the read's status.
int32_t read_list(int32_t list, std::vector<int32_t>& labels);
// The parameter list values and the constituent labels of an SCR; the read's status.
int32_t read_parameter_list(int32_t scr, std::vector<double>& values);
int32_t read_constituent_list(int32_t scr, std::vector<int32_t>& labels);
// A point (PNT on an EPT) of d coordinates; a writer's status.
int32_t write_point(int32_t d, const double* coordinates, int32_t* point);
// The first d coordinates of a point (PNT or EPT); 1 when it has fewer or a read fails.
int32_t read_point(int32_t point, double* coordinates, int32_t d);

} // namespace qrk::topology
