// The pole converter of aggregate curves and patches.
#include "analysis/pole_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "eval/operator_road.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/modeler/math_vector.h"
#include "platform/modeler/polynomial_to_poles.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::eval::carries_error;
using qrk::eval::error_result;

// A joint of the straight-segment test closes within this distance in u and in v.
constexpr double joint_tolerance = 1e-8;

// Code given for input the readers cannot use. A failing mathematics routine returns its own
// status instead, so the result of ReadCurve or ReadPatch can be either kind.
constexpr int read_refusal = 101;

// The same range, 0 to 2, holds for a setting and for the order at each break.
bool valid_setting(int setting) {
    return setting >= 0 && setting <= 2;
}

// Copies count continuities up to the first outside 0 to 2; false at that value.
bool copy_continuities(int count, const int* values, std::vector<int>* out) {
    // Emptied first, so a second call replaces the earlier orders. On refusal the values before
    // the bad one stay: {1, 2, 5, 0} leaves {1, 2}. Run later compares the size with the number of
    // breaks.
    out->clear();
    for (int k = 0; k < count; ++k) {
        if (!valid_setting(values[k]))
            return false;
        out->push_back(values[k]);
    }
    return true;
}

// Reads the list of reals held by attribute attr. The list must hold exactly count values, which
// callers pass as pieces + 1; on a wrong type or size the vector is left as it was.
bool read_breaks(int label, int attr, int count, std::vector<double>* breaks) {
    int list = 0;
    wriattc(label, attr, &list);
    if (carries_error(label) || wdntypc(list) != qrk::db::KTDFLT || wdnsizc(list) != count)
        return false;
    breaks->assign(static_cast<std::size_t>(count), 0.0);
    wdrfltc(list, 1, count, breaks->data());
    return !carries_error(list);
}

// Runs a member's body behind the exception barrier. The type of failure fixes the result type,
// and failure is what the caller gets when the body throws.
template <typename Result, typename Body>
Result member(std::string_view name, Result failure, Body&& body) noexcept {
    return qrk::rt::guard(name, failure, std::forward<Body>(body), 1);
}

} // namespace

// The header only declares the converter classes, so the calls to Remove stand here, where their
// definitions are included. unique_ptr does not call its deleter for a null pointer, so no null
// test is needed.
void VyxConverterRemoval::operator()(VyxCompPolynomialToPoles* converter) const noexcept {
    converter->Remove();
}

void VyxConverterRemoval::operator()(VyxGridPolynomialToPoles* converter) const noexcept {
    converter->Remove();
}

// Keeps the label without reading it; the aggregate is first looked at by Run or by one of the
// readers.
VyxMathConvertQRK::VyxMathConvertQRK(int label) noexcept : label_(label) {}

VyxMathConvertQRK::~VyxMathConvertQRK() = default;

// A null array is accepted when its count is 0. U is copied before V, so a refused V value leaves
// the new U orders stored beside the old settings.
int VyxMathConvertQRK::SetCont(int setting_u, int setting_v, int count_u, int count_v,
                               const int* continuities_u, const int* continuities_v) noexcept {
    return member("VyxMathConvertQRK::SetCont", 1, [&] {
        if (!valid_setting(setting_u) || !valid_setting(setting_v) || count_u < 0 || count_v < 0 ||
            (count_u > 0 && continuities_u == nullptr) ||
            (count_v > 0 && continuities_v == nullptr))
            return 1;
        if (!copy_continuities(count_u, continuities_u, &continuities_u_) ||
            !copy_continuities(count_v, continuities_v, &continuities_v_))
            return 1;
        // Stored last, once both copies have succeeded, because GetParams derives degrees from
        // these settings.
        setting_u_ = setting_u;
        setting_v_ = setting_v;
        return 0;
    });
}

// Keeps a setting and a vector of its own, so curve orders and patch orders do not overwrite each
// other.
int VyxMathConvertQRK::SetCont(int setting, int count, const int* continuities) noexcept {
    return member("VyxMathConvertQRK::SetCont", 1, [&] {
        if (!valid_setting(setting) || count < 0 || (count > 0 && continuities == nullptr))
            return 1;
        if (!copy_continuities(count, continuities, &curve_continuities_))
            return 1;
        curve_setting_ = setting;
        return 0;
    });
}

// The label is an argument, but the settings come from this object, so SetCont has to come first
// for the degrees to be the ones Run will use. On refusal only error is written.
void VyxMathConvertQRK::GetParams(int label, int& dim, int& degree_u, int& degree_v, int& patches_u,
                                  int& patches_v, int& error) noexcept {
    qrk::rt::guard_void("VyxMathConvertQRK::GetParams", read_refusal, [&] {
        error = 0;
        int nu = 0, nv = 0, rows = 0, columns = 0;
        // For another type, or a label in error, the orders and counts stay 0 and fall into the
        // refusal below.
        if (wdntypc(label) == qrk::db::KTDAPA && !carries_error(label)) {
            wdrordc(label, &nu, &nv);
            wriattc(label, qrk::db::W_NBR_ROWS, &rows);
            wriattc(label, qrk::db::W_NBR_COLUMN, &columns);
        }
        if (carries_error(label) || nu < 1 || nv < 1 || rows < 1 || columns < 1) {
            error = error_result(read_refusal);
            return;
        }
        dim = wdndimc(label);
        // Order 2 means straight pieces, and continuity k between pieces needs at least degree k +
        // 1. With setting 2 a straight direction is therefore given degree 3, while order 6 gives
        // degree 5 whatever the setting.
        degree_u = nu == 2 ? setting_u_ + 1 : nu - 1;
        degree_v = nv == 2 ? setting_v_ + 1 : nv - 1;
        patches_u = rows;
        patches_v = columns;
    });
}

void VyxMathConvertQRK::GetParams(int label, int& dim, int& degree, int& segments,
                                  int& error) noexcept {
    qrk::rt::guard_void("VyxMathConvertQRK::GetParams", read_refusal, [&] {
        error = 0;
        // Order and count become 0 for a label that is not a readable aggregate curve, so one test
        // below refuses each of these cases.
        const int order =
            wdntypc(label) == qrk::db::KTDACV && !carries_error(label) ? wdnord(&label) : 0;
        const int count = order > 0 ? wdnsizc(label) : 0;
        if (carries_error(label) || order < 1 || count < 1) {
            error = error_result(read_refusal);
            return;
        }
        dim = wdndimc(label);
        // The same rule as for a patch: order 2 with setting 1 gives degree 2, order 4 gives
        // degree 3.
        degree = order == 2 ? curve_setting_ + 1 : order - 1;
        segments = count;
    });
}

// Follows each list item from oriented curve to limited curve to equation, then restricts, turns
// and raises the polynomial in one work block before copying it out. The breaks are read last. The
// member arrays are refilled as it goes, so after a failure they hold a partial reading.
int VyxMathConvertQRK::ReadCurve() noexcept {
    return member("VyxMathConvertQRK::ReadCurve", error_result(read_refusal), [&] {
        int error = 0;
        GetParams(label_, dimension_, curve_degree_, segments_, error);
        if (error != 0)
            return error;
        const int d = dimension_, n = curve_degree_ + 1;
        // The work block has a fixed size, so the dimension and the common order are checked
        // before a coefficient is read.
        if ((d != 2 && d != 3) || n > qrk::math::max_coefficients)
            return error_result(read_refusal);
        // Real e of coefficient i of segment k, counted from 0, is at (k * n + i) * d + e. With d
        // = 2 and n = 4, the v value of coefficient 2 in segment 1 is at (4 + 2) * 2 + 1 = 13.
        curve_coefficients_.assign(static_cast<std::size_t>(segments_) * n * d, 0.0);
        // Each segment is raised to order n below, so one value serves for them all.
        curve_orders_.assign(static_cast<std::size_t>(segments_), n);
        curve_intervals_.clear();
        std::array<double, qrk::math::space_curve_area> block{};
        for (int k = 1; k <= segments_; ++k) {
            const int oriented = wdnlisc(label_, k);
            int limited = 0, orientation = 0, equation = 0, dim = 0, ncoef = 0;
            double umin = 0.0, umax = 0.0;
            wdrocv(&oriented, &limited, &orientation);
            // The limited curve is known only once the oriented one has been read without error.
            if (!carries_error(oriented))
                wdrlcv(&limited, &umin, &umax, &equation);
            // A piece of higher order than n would not fit the slot reserved for it, so it is
            // refused before its coefficients are read.
            if (carries_error(oriented) || carries_error(limited) || wdnord(&equation) > n)
                return error_result(read_refusal);
            wdreq1(&equation, &dim, &ncoef, block.data());
            if (carries_error(equation) || dim != d)
                return error_result(read_refusal);
            int status = 0;
            // Restricts in place to the part between umin and umax, after which the piece runs
            // over 0 to 1. This comes before any reversal because the limits are values of the
            // equation's own parameter.
            marc41(&d, &d, &ncoef, block.data(), &umin, &umax, block.data(), &status);
            if (status == 0 && orientation == qrk::db::W_CST_REVERS) {
                if (d == 3)
                    vcvinv(&ncoef, block.data(), block.data(), &status);
                else
                    vcvin2(&ncoef, block.data(), block.data(), &status);
            }
            // Raises the piece to the common order n. It comes after the restriction and the
            // reversal, which work on the piece's own ncoef, and is skipped once either has
            // failed.
            if (status == 0)
                maugcv(&d, &ncoef, block.data(), &n, &status);
            if (status != 0)
                return status;
            std::copy_n(block.begin(), static_cast<std::size_t>(n) * d,
                        curve_coefficients_.begin() + static_cast<std::ptrdiff_t>(k - 1) * n * d);
            // One pair per segment; its true place along the curve is given by the breaks.
            curve_intervals_.insert(curve_intervals_.end(), {0.0, 1.0});
        }
        if (!read_breaks(label_, qrk::db::W_LBL_U_PARA, segments_ + 1, &curve_breaks_))
            return error_result(read_refusal);
        return 0;
    });
}

// Fills the patch arrays in the order of the aggregate's list, U index fastest. Unlike the curve
// reader it raises the orders itself, by leaving zeros in the unused high coefficients.
int VyxMathConvertQRK::ReadPatch() noexcept {
    return member("VyxMathConvertQRK::ReadPatch", error_result(read_refusal), [&] {
        int error = 0;
        GetParams(label_, dimension_, degree_u_, degree_v_, patches_u_, patches_v_, error);
        if (error != 0)
            return error;
        const int nu = degree_u_ + 1, nv = degree_v_ + 1;
        if (dimension_ != 3 || nu > qrk::math::max_coefficients || nv > qrk::math::max_coefficients)
            return error_result(read_refusal);
        const std::size_t patch_reals = static_cast<std::size_t>(3) * nu * nv;
        const int count = patches_u_ * patches_v_;
        patch_coefficients_.assign(static_cast<std::size_t>(count) * patch_reals, 0.0);
        patch_orders_.clear();
        std::array<double, qrk::math::space_patch_area> block{};
        for (int j = 0; j < patches_v_; ++j)
            for (int i = 0; i < patches_u_; ++i) {
                // Patches count from 0 here and list items from 1. With 3 patches in U, i = 2 and
                // j = 1 give index 5, which is list item 6.
                const int index = j * patches_u_ + i;
                const int oriented = wdnlisc(label_, index + 1);
                int limited = 0, orientation = 0, equation = 0, dim = 0, ou = 0, ov = 0;
                std::array<double, 2> ur{}, vr{};
                wdropa(&oriented, &limited, &orientation);
                if (!carries_error(oriented))
                    wdrlpac(limited, ur.data(), vr.data(), &equation);
                if (carries_error(oriented) || carries_error(limited))
                    return error_result(read_refusal);
                wdrordc(equation, &ou, &ov);
                // Both orders are checked before the coefficients are read: the work block and the
                // nu x nv slot of the result must be large enough.
                if (carries_error(equation) || ou < 1 || ov < 1 || ou > nu || ov > nv)
                    return error_result(read_refusal);
                wdreq2c(equation, &dim, &ou, &ov, block.data());
                if (carries_error(equation) || dim != 3)
                    return error_result(read_refusal);
                int status = 0;
                // Restricts in place to the patch's limits in both directions, so that the single
                // interval 0 to 1 set below fits each patch.
                mcar61(&ou, &ou, &ov, block.data(), &ur[0], &ur[1], &vr[0], &vr[1], block.data(),
                       &status);
                if (status != 0)
                    return status;
                double* out = patch_coefficients_.data() + index * patch_reals;
                // Swaps the running order: the block has U fastest, the result V fastest. With ou
                // = 2, nv = 4, a = 1 and b = 2, the point is read from (2 * 2 + 1) * 3 = 15 and
                // written at (1 * 4 + 2) * 3 = 18. Slots beyond ou and ov keep the zeros they were
                // given, which raises the degree without changing the shape.
                for (int a = 0; a < ou; ++a)
                    for (int b = 0; b < ov; ++b)
                        for (int e = 0; e < 3; ++e)
                            out[(static_cast<std::size_t>(a) * nv + b) * 3 + e] =
                                block[(static_cast<std::size_t>(b) * ou + a) * 3 + e];
                // The raised orders are recorded, not ou and ov, to match the zero-filled slots.
                patch_orders_.insert(patch_orders_.end(), {nu, nv});
            }
        if (!read_breaks(label_, qrk::db::W_LBL_U_PARA, patches_u_ + 1, &breaks_u_) ||
            !read_breaks(label_, qrk::db::W_LBL_V_PARA, patches_v_ + 1, &breaks_v_))
            return error_result(read_refusal);
        patch_interval_u_ = {0.0, 1.0};
        patch_interval_v_ = {0.0, 1.0};
        return 0;
    });
}

int VyxMathConvertQRK::Run() noexcept {
    // Keeping the result, the barrier's failure value included, lets GetUVPtIso know whether the
    // last Run recognised a segment.
    last_run_ = member("VyxMathConvertQRK::Run", 1, [&] {
        const int type = wdntypc(label_);
        if (type == qrk::db::KTDAPA) {
            // Dropped before reading, so a failed Run leaves nothing for GetResult to hand out
            // from an earlier one.
            patch_converter_.reset();
            if (const int read = ReadPatch(); read != 0)
                return read;
            // The converter gets bare pointers without lengths, so the sizes are checked here. An
            // aggregate of 3 by 2 patches needs 4 orders in U and 3 in V.
            if (static_cast<int>(continuities_u_.size()) != patches_u_ + 1 ||
                static_cast<int>(continuities_v_.size()) != patches_v_ + 1)
                return 1;
            patch_converter_.reset(CreateGridPolynomialToPoles(
                patches_u_, patches_v_, degree_u_, degree_v_, continuities_u_.data(),
                continuities_v_.data(), patch_orders_.data(), patch_coefficients_.data(),
                patch_interval_u_.data(), patch_interval_v_.data(), breaks_u_.data(),
                breaks_v_.data()));
            return patch_converter_ && patch_converter_->IsDone() ? 0 : 1;
        }
        if (type != qrk::db::KTDACV)
            return 1;
        curve_converter_.reset();
        if (const int read = ReadCurve(); read != 0)
            return read;
        const int n = curve_degree_ + 1, d = dimension_;
        const auto c = [&](int segment, int coefficient, int e) {
            return curve_coefficients_[(static_cast<std::size_t>(segment) * n + coefficient) * d +
                                       e];
        };
        // Straight pieces only: every coefficient beyond the linear one is zero.
        bool straight = d == 2 && curve_degree_ == curve_setting_ + 1;
        // The degree alone does not prove straightness: with setting 2, a true cubic has degree 3
        // as well. The comparison with zero is exact, so any curvature, however small, sends the
        // curve to the converter.
        for (int k = 0; straight && k < segments_; ++k)
            for (int i = 2; i < n; ++i)
                straight = straight && c(k, i, 0) == 0.0 && c(k, i, 1) == 0.0;
        if (straight) {
            // Every direction runs the way of the first non-zero one: a segment that turns back
            // is parallel too, but the pieces then no longer make one segment.
            int reference = 0;
            // Skips leading pieces of zero length, which have no direction. When all are such, the
            // search stops at the last piece.
            while (reference + 1 < segments_ && c(reference, 1, 0) == 0.0 &&
                   c(reference, 1, 1) == 0.0)
                ++reference;
            const double ru = c(reference, 1, 0), rv = c(reference, 1, 1);
            const VyxMathVector first(ru, rv, 0.0);
            bool one_line = true;
            for (int k = 0; one_line && k + 1 < segments_; ++k) {
                // A straight piece ends, at parameter 1, at the sum of its first two coefficients;
                // that point must meet the next piece's start in u and in v.
                const bool closes =
                    std::abs(c(k, 0, 0) + c(k, 1, 0) - c(k + 1, 0, 0)) <= joint_tolerance &&
                    std::abs(c(k, 0, 1) + c(k, 1, 1) - c(k + 1, 0, 1)) <= joint_tolerance;
                const double du = c(k + 1, 1, 0), dv = c(k + 1, 1, 1);
                // The scalar product tells the way of travel: after (1, 0), a piece (-2, 0) is
                // parallel but gives -2, so the curve is not taken as one segment.
                one_line = closes && first.IsParallel(VyxMathVector(du, dv, 0.0)) &&
                           ru * du + rv * dv >= 0.0;
            }
            // Returned before the orders are looked at, so recognition does not depend on one
            // having been set for each break. No converter exists after it, and GetResult for a
            // curve returns 1.
            if (one_line)
                return 2;
        }
        if (static_cast<int>(curve_continuities_.size()) != segments_ + 1)
            return 1;
        curve_converter_.reset(CreateCompPolynomialToPoles(
            d, segments_, curve_degree_, curve_continuities_.data(), curve_orders_.data(),
            curve_coefficients_.data(), curve_intervals_.data(), curve_breaks_.data()));
        return curve_converter_ && curve_converter_->IsDone() ? 0 : 1;
    });
    return last_run_;
}

// Copies from the converter that Run kept. The caller's arrays must already be large enough, since
// their sizes are not passed and the counts are written in this same call.
int VyxMathConvertQRK::GetResult(int& degree_u, int& degree_v, int& knots_u, int& knots_v,
                                 int& poles_u, int& poles_v, double* u_knots, double* v_knots,
                                 int* u_multiplicities, int* v_multiplicities,
                                 double* poles) const noexcept {
    return member("VyxMathConvertQRK::GetResult", 1, [&] {
        const VyxGridPolynomialToPoles* g = patch_converter_.get();
        if (g == nullptr || !g->IsDone())
            return 1;
        degree_u = g->UDegree();
        degree_v = g->VDegree();
        knots_u = g->NbUKnots();
        knots_v = g->NbVKnots();
        poles_u = g->NbUPoles();
        poles_v = g->NbVPoles();
        g->UKnots(u_knots);
        g->VKnots(v_knots);
        g->UMultiplicities(u_multiplicities);
        g->VMultiplicities(v_multiplicities);
        g->Poles(poles);
        return 0;
    });
}

int VyxMathConvertQRK::GetResult(int& degree, int& knot_count, int& pole_count, double* knots,
                                 int* multiplicities, double* poles) const noexcept {
    return member("VyxMathConvertQRK::GetResult", 1, [&] {
        const VyxCompPolynomialToPoles* c = curve_converter_.get();
        if (c == nullptr || !c->IsDone())
            return 1;
        degree = c->Degree();
        knot_count = c->NbKnots();
        pole_count = c->NbPoles();
        c->Knots(knots);
        c->Multiplicities(multiplicities);
        c->Poles(poles);
        return 0;
    });
}

// Works on the coefficients left by the Run that returned 2. That result implies dimension 2 and
// at least two coefficients per piece, which the indices below rely on.
int VyxMathConvertQRK::GetUVPtIso(double& ua, double& va, double& ub, double& vb) const noexcept {
    return member("VyxMathConvertQRK::GetUVPtIso", 1, [&] {
        if (last_run_ != 2)
            return 1;
        const std::size_t n = static_cast<std::size_t>(curve_degree_) + 1;
        // Start of the last piece, each piece taking n * 2 reals. Its end is the constant plus the
        // linear coefficient: (1, 2) and (3, 0) give (4, 2).
        const double* last = curve_coefficients_.data() + (segments_ - 1) * n * 2;
        ua = curve_coefficients_[0];
        va = curve_coefficients_[1];
        ub = last[0] + last[2];
        vb = last[1] + last[3];
        return 0;
    });
}

// Answers for the label passed in, which need not be the one the object was made for.
void VyxMathConvertQRK::GetTypeQRK(int label, int& type, int& error) const noexcept {
    qrk::rt::guard_void("VyxMathConvertQRK::GetTypeQRK", 1, [&] {
        error = 0;
        const int t = wdntypc(label);
        if (t == qrk::db::KTDAPA)
            type = 2;
        else if (t == qrk::db::KTDACV)
            type = 1;
        else
            error = 1;
    });
}
