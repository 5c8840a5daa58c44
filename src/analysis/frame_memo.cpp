// The one-constituent memos of the frame services.
#include "analysis/frame_memo.h"

#include <span>

#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"

namespace qrk::analysis {

// A hit returns before the owner is told of a store, so only a call that replaces the content
// counts as one.
MemoRead load_constituent(ConstituentMemo& memo, eval::MemoOwner& owner, int32_t curve, int32_t k) {
    if (memo.holds(curve, k))
        return MemoRead::ok;
    owner.note_store();
    // The key goes first because the read below is handed block, d and n directly. A failed read,
    // or one giving a dimension above 3, may leave new coefficients beside the old label and
    // limits, and curve 0 keeps holds() from serving that mixture.
    memo.clear();
    eval::ConstituentLimits limits;
    if (!eval::read_constituent_limits(curve, k, limits))
        return MemoRead::failed;
    const eval::BlockRead read = eval::read_curve_block(limits.label, memo.block, memo.d, memo.n);
    if (read == eval::BlockRead::too_large || (read == eval::BlockRead::ok && memo.d > 3))
        return MemoRead::too_large;
    if (read != eval::BlockRead::ok)
        return MemoRead::failed;
    memo.label = limits.label;
    memo.a = limits.a;
    memo.b = limits.b;
    memo.orientation = limits.orientation;
    memo.curve = curve;
    memo.rank = k;
    return MemoRead::ok;
}

bool load_support(SupportMemo& memo, eval::MemoOwner& owner, int32_t constituent) {
    owner.note_store();
    memo.image_count = 0;
    int32_t image = 0, support = 0, d = 0, n = 0;
    if (pile::read_int(constituent, "IDEN_IMA1", &image) != 0 || image <= 0 ||
        eval::read_curve_block(image, memo.image, d, n) != eval::BlockRead::ok || d != 2 ||
        !pile::image_support(image, &support))
        return false;
    // Set before the patch is read, so a failure below leaves a count with support 0.
    // locate_on_support then clears the constituent, which forces a reload at the next call.
    memo.image_count = n;
    if (support == memo.support)
        return true;
    // The key is 0 while the patch is overwritten and returns only once the coefficients are in
    // their slots.
    memo.support = 0;
    int32_t pd = 0, nu = 0, nv = 0, orientation = 1;
    if (eval::read_patch_block(support, memo.patch, pd, nu, nv) != eval::BlockRead::ok || pd != 3 ||
        pile::read_int(support, "COD_ORIEN", &orientation) != 0)
        return false;
    const int32_t slots = math::max_coefficients;
    mfmca8(&pd, &nu, &nv, &pd, &slots, &slots, memo.patch.data(), memo.patch.data());
    memo.nu = nu;
    memo.nv = nv;
    memo.orientation = orientation;
    memo.support = support;
    return true;
}

} // namespace qrk::analysis
