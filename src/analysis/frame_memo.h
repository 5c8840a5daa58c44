// The one-constituent memos of the frame services: the constituent of a composite curve last
// used (its equation block, limits and orientation), and for the Darboux frames its image's
// plane block and the support patch laid in 21 x 21 coefficient slots.
#pragma once

#include <cstdint>

#include "eval/memo_registry.h"
#include "platform/math/block_limits.h"

namespace qrk::analysis {

// Constituent (curve, rank) of a composite curve: at most 21 coefficients of dimension 3.
struct ConstituentMemo : math::SpaceCurvePiece {
    int32_t curve = 0; // key: 0 when empty
    int32_t rank = -1;
    int32_t label = 0;

    void clear() {
        curve = 0;
        rank = -1;
    }
    bool holds(int32_t c, int32_t k) const { return curve != 0 && curve == c && rank == k; }
    bool holds_entries() const { return curve != 0; }
    bool names_from(int32_t position) const {
        return curve != 0 && (curve >= position || label >= position);
    }
    void forget_from(int32_t position) {
        if (names_from(position))
            clear();
    }
};

// How a constituent read ended.
enum class MemoRead { ok, failed, too_large };

// Reads constituent k of the curve into the memo unless it already holds it; the key is set
// only when every read succeeded (a failure leaves the memo empty). too_large: a dimension
// above 3 or more than 21 coefficients. The owner of the memo hears of the store first.
MemoRead load_constituent(ConstituentMemo& memo, eval::MemoOwner& owner, int32_t curve, int32_t k);

// The image of a constituent on its support: the plane block (dimension 2, at most 21
// coefficients) and the support patch block (3D, at most 21 x 21) laid in 21 x 21 slots, with
// the support's orientation. The support block is kept while the support label stays.
struct SupportMemo {
    int32_t image_count = 0;
    math::PlaneCurveBlock image{};
    int32_t support = 0; // key of the patch block: 0 when empty
    int32_t nu = 0;
    int32_t nv = 0;
    math::SpacePatchBlock patch{};
    int32_t orientation = 1;

    void clear() {
        image_count = 0;
        support = 0;
    }
    bool holds_entries() const { return image_count != 0 || support != 0; }
    bool names_from(int32_t position) const { return support != 0 && support >= position; }
};

// Reads the first image of a constituent and, when the support changed, the support's patch
// block and orientation; false when the constituent has no image or a read fails (the support
// key is then emptied). The owner of the memo hears of the store first.
bool load_support(SupportMemo& memo, eval::MemoOwner& owner, int32_t constituent);

// The memo of a Darboux service: the constituent and its support.
struct DarbouxMemo {
    ConstituentMemo constituent;
    SupportMemo support;

    void clear() {
        constituent.clear();
        support.clear();
    }
    bool holds_entries() const { return constituent.holds_entries() || support.holds_entries(); }
    // The support block was read for the constituent held: both go together.
    void forget_from(int32_t position) {
        if (constituent.names_from(position) || support.names_from(position))
            clear();
    }
};

// Empties a service's memo: the flusher registered for it and its label-0 call.
template <auto& memo> int32_t empty_memo() {
    memo.clear();
    return 0;
}

} // namespace qrk::analysis
