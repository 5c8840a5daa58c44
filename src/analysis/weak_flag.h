// The sweep's weak flag, which the fixed-direction frames read: 0 keeps the direction and
// projects the tangent, 1 keeps the tangent and projects the direction.
#pragma once

#include <cstdint>

extern "C" {
// Stores (mode 1) or returns (mode 2) the weak flag; it is 0 until stored. Another mode writes
// " ******** Erreur SHWEAK ********" on the standard output and changes nothing; an exception
// is reported under "SHWEAK" with status 1.
// Arguments: mode in; value in for mode 1, out for mode 2.
void shweak(const int32_t* mode, int32_t* value);
}
