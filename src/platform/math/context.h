// The mathematics layer's copy of the tolerance context: the 22 values the context sends when it is
// created, kept for the layer's routines that read them.
//
// Slots (1-based; each value sits in one array, the other array's slot of that number is 0):
//   reals    1 ACSPACRB, 2 PTVARANG, 3 PTVARRAY, 12 DDSPANUL, 13 DDPARNUL, 14 DADERNUL,
//            15 DDANGNUL, 16 DRRACSPA, 17 CBVARTGT, 18 CBVARCRB, 19 CBVARNOR, 22 PAPASPAR
//   integers 4 ACORDMIN, 5 ACORDMAX, 6 LCNBRPAS, 7 LCINCORD, 8 PAFLGDEC, 9 ACNBRCRB,
//            10 DANBRITP, 11 DANBRITR, 20 ENNBRCRB, 21 ENNBRCTR
// Until the first context arrives the slots hold the context's default values, so the layer works
// the same before the kernel starts.
#pragma once

#include <cstdint>

extern "C" {
// Keeps the values of a new context.
// Arguments: count in (22); integers in [count]; reals in [count]; status out.
// Status: 0; 1 count not 22 or an array missing (nothing is changed), or memory exhausted.
void mcxcom(const int32_t* count, const int32_t* integers, const double* reals, int32_t* status);
}

namespace qrk::math {

inline constexpr int context_size = 22;

// The value of a slot (1 to 22); 0 outside.
int32_t context_integer(int slot);
double context_real(int slot);

// Named slots: the null distance in parameter space (DDPARNUL) and in space (DDSPANUL).
double parametric_tolerance();
double spatial_tolerance();

} // namespace qrk::math
