// The debug levels of the FOG cuts' lines on the standard output unit: entries and exits at 1
// or -2412, details at -2412 only, error lines at -2412 or -1; and the cuts' error labels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/runtime/units.h"

namespace qrk::fog {

inline constexpr int32_t cut_detail_level = -2412;

inline bool cut_traced() {
    const int32_t level = nfndeb();
    return level == cut_detail_level || level == 1;
}
inline bool cut_detailed() {
    return nfndeb() == cut_detail_level;
}
inline bool cut_errors_shown() {
    const int32_t level = nfndeb();
    return level == cut_detail_level || level == -1;
}

// The error label of code (1 write, 2 read, 200 work memory, 15000 a called routine, any other
// an invalid argument), with its error line where errors are shown; prefix is "// " for the
// cuts and "// ... " for their helpers.
inline int32_t cut_failure(int32_t code, const char* prefix) {
    if (cut_errors_shown()) {
        const char* text = code == 1       ? "Erreur : Probleme en ecriture de datum"
                           : code == 2     ? "Erreur : Probleme en lecture de datum"
                           : code == 200   ? "Erreur : Probleme d\"allocation dynamique"
                           : code == 15000 ? "Erreur : dans un programme appele"
                                           : "Erreur : Argument invalide";
        rt::ListLine(rt::standard_output_unit) << std::string(prefix) + text;
    }
    return wdlwerc(code);
}

} // namespace qrk::fog
