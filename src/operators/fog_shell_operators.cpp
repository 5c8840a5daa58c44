// The G shell to classical shell operator.
#include "operators/fog_shell_operators.h"

#include "fog/connector.h"
#include "fog/fog_to_classical.h"
#include "fog/shell_check.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace {

constexpr int32_t failure = 15000;
constexpr int32_t bad_data = 101;
constexpr int32_t gap_too_wide = 1027;

int32_t shell_to_classical(int32_t label) {
    // The token closes only a connector this call opened, so an outer one keeps its table.
    qrk::fog::FogSession session;
    if (session.status() != 0)
        return wdlwerc(failure);
    const int32_t status = wdnerrc(label);
    if (status > 0) {
        session.close();
        return wdlwerc(status);
    }
    const int32_t result = wdntypc(label) == qrk::db::KTCSHG ? FogNofogExp(label) : 0;
    session.close();
    if (result > 0 && wdnerrc(result) == bad_data) {
        const int32_t none = 0;
        if (wactrlshg(&label, &none) == gap_too_wide)
            return wdlwerc(gap_too_wide);
    }
    return result;
}

} // namespace

extern "C" int32_t washgshl(const int32_t* shell) {
    return qrk::rt::guard_label(
        "WASHGSHL", failure, [] { return wdlwerc(failure); },
        [&] { return shell_to_classical(*shell); });
}
