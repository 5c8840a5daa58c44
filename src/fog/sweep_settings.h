// The sweep's store of its trajectory re-approximation switch and of the section's parameter
// list, which the C2 cut of a G shell reads too. It keeps its values from one run to the next;
// at load it holds the switch 1 and the label 0.
#pragma once

#include <cstdint>

extern "C" {
// Stores or fetches the switch and the parameter list.
// Arguments: mode in (1 store, 2 fetch); count in (mode 1) or out (mode 2); label in (mode 1:
// a pile label, 0 for none) or out (mode 2: the stored database label, 0 for none).
// Mode 1 stores count and, for a non-zero label, the database label wzltot makes of it (0 for 0).
// Any other mode writes " ******** Erreur SHLLIM ********" on the standard output unit and
// changes nothing. No status.
void shllim(const int32_t* mode, int32_t* count, int32_t* label);
}
