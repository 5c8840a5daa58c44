// The common steps of the frame services.
#include "analysis/frame_service.h"

#include "analysis/weak_flag.h"
#include "eval/param_derivatives.h"
#include "eval/param_location.h"

namespace qrk::analysis {
namespace {

// The memo and its owner are separate arguments because a Darboux service holds its constituent
// inside a larger memo, and the owner is that whole memo.
int32_t locate_in(ConstituentMemo& memo, eval::MemoOwner& owner, int32_t curve, double t,
                  double tol, Located& where) {
    int32_t flag = 0, st = 0;
    spscip(&curve, &t, &tol, &where.rank, &where.tl, &flag, &st);
    if (st != 0)
        return st;
    switch (load_constituent(memo, owner, curve, where.rank)) {
    case MemoRead::ok:
        return 0;
    case MemoRead::too_large:
        return too_large;
    case MemoRead::failed:
        break;
    }
    return read_failed;
}

} // namespace

int32_t locate_constituent(eval::LabelMemo<ConstituentMemo>& memo, int32_t curve, double t,
                           double tol, Located& where) {
    return locate_in(memo, memo, curve, t, tol, where);
}

int32_t locate_on_support(eval::LabelMemo<DarbouxMemo>& memo, int32_t curve, double t, double tol,
                          Located& where) {
    // Both values are taken before locate_in, which may replace the constituent.
    const bool was_held = memo.constituent.curve != 0;
    const int32_t before = memo.constituent.label;
    const int32_t st = locate_in(memo.constituent, memo, curve, t, tol, where);
    if (st != 0)
        return st;
    // An equal label is not enough, since clear() resets curve and rank but leaves label as it
    // was; was_held covers that case. Comparing labels rather than (curve, rank) spares a reread
    // when two curves share a constituent.
    if (!was_held || before != memo.constituent.label || memo.support.image_count == 0) {
        if (!load_support(memo.support, memo, memo.constituent.label)) {
            // Without this the next call would find the constituent held and could skip the
            // support read that has just failed.
            memo.constituent.clear();
            return read_failed;
        }
    }
    return 0;
}

int32_t chain_factor(int32_t curve, const Located& where, double* s) {
    int32_t st = 0;
    sspder(&curve, &where.tl, &where.rank, s, &st);
    return st != 0 ? 1 : 0;
}

int32_t weak_mode() {
    const int32_t get = 2;
    int32_t mode = 0;
    shweak(&get, &mode);
    return mode;
}

} // namespace qrk::analysis
