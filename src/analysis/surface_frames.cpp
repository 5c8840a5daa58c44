// Local frame of a surface-like record at a parameter point, with its two-slot patch memo.
#include "analysis/surface_frames.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/two_slot_memo.h"
#include "eval/grid_params.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/search.h"
#include "platform/math/surface_normals.h"
#include "platform/math/unit_vectors.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// One patch's coefficient block with its counts in u and v. patch_slot fills it and frame_at hands
// it to strica, where nu serves both as count and as leading dimension.
struct Slot {
    qrk::math::SpacePatchBlock block{};
    int32_t nu = 0;
    int32_t nv = 0;
};

qrk::eval::LabelMemo<qrk::analysis::TwoSlots<Slot>> patches{"STRMG2", qrk::eval::StoreNotes::noted};

// The slot holding the patch, reading it on a miss; nullptr when the read fails.
const Slot* patch_slot(int32_t label) {
    // The returned pointer refers to storage inside the memo, so it is good only until a later
    // miss reuses that slot.
    if (const Slot* held = patches.find(label))
        return held;
    patches.note_store();
    // take() drops the label that owned the slot before the read overwrites it, and record() runs
    // only after a successful read of dimension 3. A failed read therefore leaves no label
    // pointing at a half-filled block.
    Slot& s = patches.take();
    int32_t d = 0;
    if (qrk::eval::read_patch_block(label, s.block, d, s.nu, s.nv) != qrk::eval::BlockRead::ok ||
        d != 3)
        return nullptr;
    patches.record(label);
    return &s;
}

// One direction of strica: u (dir 0) or v (dir 1). Returns 1 when a normalisation failed.
int32_t direction(int dir, const int32_t* ld, const double* block, int32_t nu, int32_t nv, double u,
                  double v, double eps, int32_t digits, double* vector, double* length,
                  int32_t* found) {
    // A direction with top coefficients has degree top - 1, so higher derivatives vanish and the
    // search stops there. With top = 1 the loop does not run and found keeps the 0 set by strica.
    const int32_t three = 3, top = dir == 0 ? nu : nv;
    *length = 0.0;
    int32_t order = 0;
    for (int32_t k = 1; k < top; ++k) {
        const int32_t i = dir == 0 ? k : 0, j = dir == 0 ? 0 : k;
        double d[3], l = 0.0;
        int32_t st = 0;
        mdrvpk(&three, &nu, ld, &nv, block, &u, &v, &i, &j, d);
        vnitvt(&eps, &three, d, d, &l, &st);
        if (st > 0)
            return 1;
        // A negative status marks a null derivative, which sends the search on to the next order;
        // a positive one is a real failure.
        if (st < 0)
            continue;
        std::copy(d, d + 3, vector);
        *length = l;
        *found = 1;
        order = k;
        break;
    }
    // A first derivative already has the right sense and keeps its length; only orders from 2 on
    // need the sign test below.
    if (*found == 0 || order < 2)
        return 0;
    // The sign of a direction from a higher derivative: the first derivatives nearby.
    double log_sum = std::log(eps) - std::log(*length);
    // Builds h = (eps * order! / length)^(1/order), the step at which the leading Taylor term
    // reaches about eps. With order 2, length 2 and eps 1e-8, h is 1e-4. Logarithms keep the
    // factorial and the small quotient in range.
    for (int32_t m = 2; m <= order; ++m)
        log_sum += std::log(static_cast<double>(m));
    // The floor of 10^-digits keeps the step from shrinking to nothing when the derivative is very
    // long.
    const double h = std::max(std::exp(log_sum / order), std::pow(10.0, -digits));
    int32_t valid = 4, sum = 0;
    for (const auto& offset : {std::array<double, 2>{h, h}, {h, -h}, {-h, h}, {-h, -h}}) {
        // Clamping keeps the probes on the patch, so at a border some of them stay on it. On a
        // side v = 0 where the u derivative vanishes, the two probes with -h give null vectors and
        // valid falls from 4 to 2.
        const double pu = std::clamp(u + offset[0], 0.0, 1.0);
        const double pv = std::clamp(v + offset[1], 0.0, 1.0);
        const int32_t i = dir == 0 ? 1 : 0, j = dir == 0 ? 0 : 1;
        double d[3], l = 0.0;
        int32_t st = 0;
        mdrvpk(&three, &nu, ld, &nv, block, &pu, &pv, &i, &j, d);
        vnitvt(&eps, &three, d, d, &l, &st);
        if (st > 0)
            return 1;
        if (st < 0) {
            --valid;
            continue;
        }
        const double along = d[0] * vector[0] + d[1] * vector[1] + d[2] * vector[2];
        if (along > eps)
            ++sum;
        else if (along < eps)
            --sum;
    }
    *length = 0.0;
    // The probes must agree unanimously: three for and one against give sum 2 with valid 4, and
    // the direction counts as not found. The vector is then still filled, so callers must test
    // found.
    if (valid == 0 || valid != std::abs(sum))
        *found = 0;
    else if (sum < 0)
        for (int r = 0; r < 3; ++r)
            vector[r] = -vector[r];
    return 0;
}

int32_t frame_at(int32_t label, const double* uv, const int32_t* request, double tol,
                 double* vectors, double* lengths, int32_t* found) {
    qrk::eval::Tag tag;
    if (qrk::eval::read_tag(label, tag) != 0)
        return 500;
    int32_t patch = label;
    double local[2] = {uv[0], uv[1]};
    // For a grid, spscal replaces local and patch by the cell's own, so the memo is keyed by the
    // patch and points in the same cell share one block.
    if (tag.is("SCA")) {
        const double tols[2] = {tol, tol};
        int32_t cell[2], flags[2], st = 0;
        double spans[4], box[4];
        spscal(&label, uv, tols, cell, local, flags, spans, box, &patch, &st);
        if (st != 0)
            return 1;
    } else if (!tag.is("CAR") && !tag.is("CAL") && !tag.is("FAC") && !tag.is("ECA")) {
        return 2;
    }
    const Slot* slot = patch_slot(patch);
    if (slot == nullptr)
        return 500;
    int32_t st = 0;
    strica(&slot->nu, slot->block.data(), &slot->nu, &slot->nv, &local[0], &local[1], request,
           vectors, &lengths[0], &found[0], vectors + 3, &lengths[1], &found[1], vectors + 6,
           &lengths[2], &found[2], &st);
    // Folds strica's statuses 1, 2 and 3 into 1, since 2 already means a wrong kind of record
    // here.
    return st >= 1 ? 1 : 0;
}

} // namespace

extern "C" {

void strmg2(const int32_t* label, const double* uv, const int32_t* request, const double* tol,
            double* vectors, double* lengths, int32_t* found, int32_t* status) {
    qrk::rt::guard_status("STRMG2", status, 1, [&] {
        *status = 0;
        // Label 0 returns before any other input is read.
        if (*label == 0) {
            patches.clear();
            return;
        }
        qrk::db::RoutineTrace trace("STRMG2");
        *status = frame_at(*label, uv, request, *tol, vectors, lengths, found);
        qrk::db::report_failure("STRMG2", *status);
    });
}

void strica(const int32_t* ld, const double* block, const int32_t* nu, const int32_t* nv,
            const double* u, const double* v, const int32_t* request, double* vector_u,
            double* length_u, int32_t* found_u, double* vector_v, double* length_v,
            int32_t* found_v, double* normal, double* length_n, int32_t* found_n, int32_t* status) {
    qrk::rt::guard_status("STRICA", status, 1, [&] {
        const qrk::db::StatusReport report("STRICA", status);
        qrk::db::RoutineTrace trace("STRICA");
        *status = 0;
        // This return comes before the found flags are zeroed, so they keep the caller's values.
        if (*nu > *ld || *nu < 1 || *nv < 1) {
            *status = 2;
            return;
        }
        *found_u = *found_v = *found_n = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 3;
            return;
        }
        int32_t digits = 0;
        aovsr8(&digits);
        if (request[2] == 1) {
            int32_t order_u = 0, order_v = 0, st = 0;
            // A normal that cannot be computed only leaves found_n at 0; the status stays 0 and
            // the directions are still tried.
            mvtnml(ld, nu, nv, block, u, v, &eps, normal, length_n, &order_u, &order_v, &st);
            if (st <= 0) {
                *found_n = 1;
                if (order_u > 0 || order_v > 0)
                    *length_n = 0.0;
            }
        }
        // A failure along u returns at once, leaving found_v at 0 but keeping a normal already
        // found.
        if (request[0] != 0 && direction(0, ld, block, *nu, *nv, *u, *v, eps, digits, vector_u,
                                         length_u, found_u) != 0) {
            *status = 1;
            return;
        }
        if (request[1] != 0 && direction(1, ld, block, *nu, *nv, *u, *v, eps, digits, vector_v,
                                         length_v, found_v) != 0)
            *status = 1;
    });
}

} // extern "C"
