// The exported operator that sets the fill's per-side tolerances.
#pragma once

#include <cstdint>

extern "C" {
// Sets the side tolerance table of the fill block (operator code 70700): five rows of nine
// tolerances, row s (1 to 4) those of side s for (cross order 0, 1, 2) x (along order 0, 1, 2),
// row 0 the column-wise largest of rows 1 to 4. The first call after a kernel start first sets
// all 45 values to the default side tolerance (0.0005), whatever it then does with the set.
// The fill driver sssfil works with the default side tolerances whatever is set here, and gives
// the table back as it found it; the table set here reaches the direct callers of vrgapr and
// vrenap.
// Arguments: options in: 0 sets all 45 values to the default; else an option set of
// "CHOICE_SIDE" (integer 0 to 4, default 0) and "TOLERANCE" (real >= 0, default the default side
// tolerance): side 0 sets all 45 values to the tolerance, side s the nine of row s, then row 0
// to the largest of each column of rows 1 to 4.
// Returns: an error label carrying the status: 0; 10002 the option set carries an error status;
// 1500 not an option set, a key not allowed for 70700, or a value of another kind (the set's
// status word is then given back as it was); 1501 a side outside 0 to 4, or a tolerance negative
// or not a number. On a non-zero status the table is left as it was (after the first call's
// initialisation) and the status is reported under "WSSTSTRS" at a non-zero debug level. An
// exception gives 10002.
int32_t wssfstrs(const int32_t* options);
}
