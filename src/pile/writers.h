// Typed record writers: one writer per record kind appends a complete record of that kind after
// checking its arguments; two updaters overwrite one integer or real attribute in place.
//
// Every writer takes its arguments by address, returns the new record's label (0 unless the
// record was completely written) and ends with a status, 0 on success:
//   1 an argument check failed: nothing is written;
//   2 appending the record, setting its kind, or reading a tag failed (for vwrsca also the
//     update of the grid counts), or memory exhausted (an exception stopped inside the writer).
// A non-zero status is reported under the writer's upper-case name (vwrevl: "VWRVOL"). Counts
// must be >= 0, coefficient counts at most max_coefficients per direction, and a record's data
// at most 2^24 - 1 bytes. An empty list, parameter or coordinate record has one data byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pile/layout.h"
#include "pile/records.h"
#include "platform/database/messages.h"

extern "C" {
// PNT on a new empty image list; APL_NUMEN 0, RANG_PREF 1.
// Arguments: equation in (EPT); label out; status out.
void vwrpnt(const int32_t* equation, int32_t* label, int32_t* status);
// CBL, COD_GAUCH 0, DBL__LONG -1.0; needs lower <= upper.
// Arguments: equation in (ECB); lower in; upper in; label out; status out.
void vwrcbl(const int32_t* equation, const double* lower, const double* upper, int32_t* label,
            int32_t* status);
// CRB on a new empty image list, COD_ORIEN +1, RANG_PREF 1.
// Arguments: curve in (CBL); label out; status out.
void vwrcrb(const int32_t* curve, int32_t* label, int32_t* status);
// CAL, DBL__AIRE -1.0.
//   equation  in    ECA
//   u_lower   in
//   u_upper   in
//   v_lower   in
//   v_upper   in
//   label     out
//   status    out
void vwrcal(const int32_t* equation, const double* u_lower, const double* u_upper,
            const double* v_lower, const double* v_upper, int32_t* label, int32_t* status);
// CAR, COD_ORIEN +1.
// Arguments: patch in (CAL); label out; status out.
void vwrcar(const int32_t* patch, int32_t* label, int32_t* status);
// FAC, ENV, EVL on a local face, envelope or volume.
// Arguments: local record in; label out; status out.
void vwrfac(const int32_t* local_face, int32_t* label, int32_t* status);
void vwrenv(const int32_t* local_envelope, int32_t* label, int32_t* status);
void vwrevl(const int32_t* local_volume, int32_t* label, int32_t* status);
// Lists of PNT, CRB or CAR records (each label is checked); LCB and LCA get COD_CONTI -2, LCA
// grid counts 0.
// Arguments: count n in; labels in [n]; label out; status out.
void vwrlpt(const int32_t* count, const int32_t* points, int32_t* label, int32_t* status);
void vwrlcb(const int32_t* count, const int32_t* curves, int32_t* label, int32_t* status);
// LST of labels >= 1.
// Arguments: count n in; labels in [n]; label out; status out.
void vwrlst(const int32_t* count, const int32_t* labels, int32_t* label, int32_t* status);
// LPR, EPT (and vwrevc below: EVC).
// Arguments: count n in; reals in [n]; label out; status out.
void vwrlpr(const int32_t* count, const double* values, int32_t* label, int32_t* status);
void vwrept(const int32_t* count, const double* values, int32_t* label, int32_t* status);
// ECB.
// Arguments: dimension d in; count n in; coefficients in [d * n]; label out; status out.
void vwrecb(const int32_t* dimension, const int32_t* count, const double* coefficients,
            int32_t* label, int32_t* status);
// ECA.
// Arguments: dimension d in; count in U nu in; count in V nv in; coefficients in
// [d * nu * nv]; label out; status out.
void vwreca(const int32_t* dimension, const int32_t* count_u, const int32_t* count_v,
            const double* coefficients, int32_t* label, int32_t* status);
// HNL.
// Arguments: root support in; count n in; ranks in [n] (each >= 1); label out; status out.
void vwrhnl(const int32_t* root, const int32_t* count, const int32_t* ranks, int32_t* label,
            int32_t* status);
// IMG.
// Arguments: hierarchy in (HNL); equation in (EPT or ECB, >= 0); label out; status out.
void vwrimg(const int32_t* hierarchy, const int32_t* equation, int32_t* label, int32_t* status);
// SCR, COD_PARAM 1, COD_REPAR 0.
// Arguments: parameters in (LPR); curves in (LCB); label out; status out.
void vwrscr(const int32_t* parameters, const int32_t* curves, int32_t* label, int32_t* status);
// LCA, as vwrlpt.
void vwrlca(const int32_t* count, const int32_t* patches, int32_t* label, int32_t* status);
// SCA; sets GRILLE__U and GRILLE__V of the LCA to the parameter counts minus one.
// Arguments: U list in (LPR); V list in (LPR); patches in (LCA); label out; status out.
void vwrsca(const int32_t* parameters_u, const int32_t* parameters_v, const int32_t* patches,
            int32_t* label, int32_t* status);
// LIM; with fewer than two images the missing ones are 0 (NBR_CONST is then 2).
// Arguments: count n in; images in [n]; label out; status out.
void vwrlim(const int32_t* count, const int32_t* images, int32_t* label, int32_t* status);
// EVC, as vwrlpr.
void vwrevc(const int32_t* count, const double* values, int32_t* label, int32_t* status);
// VEC, DBL__LONG -1.0.
// Arguments: coordinates in (EVC); label out; status out.
void vwrvec(const int32_t* coordinates, int32_t* label, int32_t* status);
// PLN.
// Arguments: point in (>= 0); vector in (VEC); label out; status out.
void vwrpln(const int32_t* point, const int32_t* vector, int32_t* label, int32_t* status);
// LOI.
// Arguments: trajectory in (>= 0); law type in; label out; status out.
void vwrloi(const int32_t* trajectory, const int32_t* law_type, int32_t* label, int32_t* status);

// Updaters: vwrint writes a 32-bit value, vwrdbl a 64-bit real, at the attribute's position.
// vwrint follows the image list for IDEN_IMA1 and IDEN_IMA2; vwrdbl follows no label.
// Arguments: label in; key in; value in; status out; key length in.
// Status: 0; 1 label < 1; 2 a record on the way not readable, or memory exhausted; 3 invalid key
// or kind outside the table; 4 the attribute is not stored in the record reached; 5 a local
// topology record (kinds 18 to 22). Reported under "VWRINT" or "VWRDBL".
void vwrint(const int32_t* label, const char* key, const int32_t* value, int32_t* status,
            int key_len);
void vwrdbl(const int32_t* label, const char* key, const double* value, int32_t* status,
            int key_len);
}

namespace qrk::pile {

// Most coefficients an equation holds per direction.
inline constexpr int32_t max_coefficients = 21;

// Reports a non-zero status under a routine's name and returns it.
inline int32_t reported(std::string_view name, int32_t status) {
    db::report_failure(name, status);
    return status;
}

// Whether a record of that data length can be written: at most 2^24 - 1 bytes (0 stands for the one
// placeholder byte of an empty record).
inline bool record_fits(int64_t length) {
    return length >= 0 && length <= length_mask;
}

// The data of one record, built field by field, then appended with its kind.
class RecordData {
  public:
    // Defined here: a record's few words are gathered without a call each.
    RecordData& word(int32_t value) { return words(std::span(&value, 1)); }
    RecordData& real(double value) { return reals(std::span(&value, 1)); }
    RecordData& words(std::span<const int32_t> values) {
        put(values.data(), values.size_bytes());
        return *this;
    }
    RecordData& reals(std::span<const double> values) {
        put(values.data(), values.size_bytes());
        return *this;
    }
    // Appends the record through vlwrec (one zero byte when nothing was put) and sets its kind;
    // returns its label, 0 when either step failed.
    int32_t append(int32_t kind) const {
        // An empty record keeps one placeholder byte of its own.
        const std::byte placeholder{0};
        const void* data =
            size_ == 0 ? &placeholder : (spill_.empty() ? inline_.data() : spill_.data());
        const auto size = static_cast<int64_t>(std::max<std::size_t>(size_, 1));
        if (!record_fits(size))
            return 0;
        return append_with_kind(kind, static_cast<int32_t>(size), data);
    }

  private:
    // Once spilled the size stays above the inline room, so the first test alone keeps the
    // inline path.
    void put(const void* data, std::size_t n) {
        if (size_ + n <= inline_.size()) {
            copy_bytes(inline_.data() + size_, data, n);
            size_ += n;
            return;
        }
        spill(data, n);
    }
    void spill(const void* data, std::size_t n);

    // Most records are a few words: they are gathered without a heap block.
    std::array<std::byte, 128> inline_;
    std::vector<std::byte> spill_;
    std::size_t size_ = 0;
};

// The three-letter tag of a record through vrdtyp; vrdtyp's status (the tag is "" unless 0).
int32_t read_tag(int32_t label, std::string* tag);

// The C++ form of vwrlim: same record, statuses and reports.
int32_t write_image_list(std::span<const int32_t> images, int32_t* label);

// The C++ forms of vwrept, vwrhnl, vwrimg and vwrlst: same records, statuses and reports.
int32_t write_equation(std::span<const double> values, int32_t* label);
int32_t write_hierarchy(int32_t root, std::span<const int32_t> ranks, int32_t* label);
int32_t write_image(int32_t hierarchy, int32_t equation, int32_t* label);
int32_t write_list(std::span<const int32_t> labels, int32_t* label);

// C++ forms of the updaters: same statuses and reports.
int32_t write_int(int32_t label, std::string_view key, int32_t value);
int32_t write_real(int32_t label, std::string_view key, double value);
// write_int by attribute number (attribute_number of the key: 0, an invalid key, gives 3).
int32_t write_int_number(int32_t label, int32_t number, int32_t value);
// A key written as a literal: its number is found where it is written, not at every write.
template <std::size_t N> int32_t write_int(int32_t label, const char (&key)[N], int32_t value) {
    return write_int_number(label, attribute_number(std::string_view(key)), value);
}

// Writes a list of labels with the writer of its kind (LPT, LCB, LCA, LST or LIM); the writer's
// status, or 1 for another kind.
int32_t write_label_list(int32_t kind, std::span<const int32_t> labels, int32_t* label);

// The writers below make the record of vwrcbl, vwrcrb, vwrlcb or vwrscr with some of the
// attributes those leave at their defaults already set, as the writer followed by the updaters
// would leave it, in one write. Arguments as the writer's, then the attribute values; status,
// label and reports as the writer's.
// CBL: COD_GAUCH warping, DBL__LONG length.
int32_t write_limited_curve(int32_t equation, double lower, double upper, int32_t warping,
                            double length, int32_t* label);
// PNT: IDEN_IMA1 image.
int32_t write_point(int32_t equation, int32_t image, int32_t* label);
// CRB: APL_NUMEN number, COD_ORIEN orientation, IDEN_IMA1 image.
int32_t write_oriented_curve(int32_t curve, int32_t number, int32_t orientation, int32_t* label,
                             int32_t image = 0);
// LCB: APL_NUMEN, COD_FERME, COD_ORDLS and COD_CONTI.
struct CurveListCodes {
    int32_t number = 0;
    int32_t closure = 0;
    int32_t order = 0;
    int32_t continuity = -2;
};
int32_t write_curve_list(std::span<const int32_t> curves, const CurveListCodes& codes,
                         int32_t* label);
// SCR: COD_PARAM parametrisation, COD_REPAR repartition.
int32_t write_curve_set(int32_t parameters, int32_t curves, int32_t parametrisation,
                        int32_t repartition, int32_t* label);

} // namespace qrk::pile
