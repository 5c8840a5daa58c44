// The exported operator that converts a G shell into a classical shell through a FOG connector
// of its own.
#pragma once

#include <cstdint>

extern "C" {
// A G shell (210014) as a classical shell (210002) of the trimmed grid-patch faces of its FOG
// faces, converted in a connector opened and closed for the call; the FOG faces keep the
// normalised supports and curves the conversion gave them.
// Arguments: shell in.
// Returns: the classical shell; 0 for a label of another type; or an error label: 15000 a
// connector already open (left as it is, with its table and lists) or one that cannot be set up
// (then closed), or a failure of the conversion; the label's own error status when it carries
// one; 1027 when the conversion refused the shell and its full check gives 1027; 101 when it
// refused it otherwise (the check refused it, or its data are inconsistent). An exception
// gives 15000.
int32_t washgshl(const int32_t* shell);
}
