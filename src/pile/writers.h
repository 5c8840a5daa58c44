// Typed record writers: one writer per record kind appends a complete record of that kind after
// checking its arguments; two updaters overwrite one integer or real attribute in place.
//
// Every writer takes its arguments by address, returns the new record's label (0 unless the
// record was completely written) and ends with a status, 0 on success:
//   1 an argument check failed: nothing is written;
//   2 appending the record, setting its kind, or reading a tag failed (for vwrsca also the
//     update of the grid counts).
// A non-zero status is reported under the writer's upper-case name (vwrevl: "VWRVOL"). Counts
// must be >= 0, coefficient counts at most max_coefficients per direction, and a record's data
// at most 2^24 - 1 bytes. An empty list, parameter or coordinate record has one data byte.
//
//   vwrpnt(equation EPT, label, status): PNT on a new empty image list; APL_NUMEN 0, RANG_PREF 1.
//   vwrcbl(equation ECB, lower, upper, label, status): CBL, COD_GAUCH 0, DBL__LONG -1.0;
//       needs lower <= upper.
//   vwrcrb(limited curve CBL, label, status): CRB on a new empty image list, COD_ORIEN +1,
//       RANG_PREF 1.
//   vwrcal(equation ECA, u lower, u upper, v lower, v upper, label, status): CAL, DBL__AIRE -1.0.
//   vwrcar(limited patch CAL, label, status): CAR, COD_ORIEN +1.
//   vwrfac, vwrenv, vwrevl(local face, envelope or volume, label, status): FAC, ENV, EVL.
//   vwrlpt, vwrlcb, vwrlca(count n, labels [n], label, status): lists of PNT, CRB or CAR records
//       (each label is checked); LCB and LCA get COD_CONTI -2, LCA grid counts 0.
//   vwrlst(count n, labels [n], label, status): LST of labels >= 1.
//   vwrlpr, vwrept, vwrevc(count n, reals [n], label, status): LPR, EPT, EVC.
//   vwrecb(dimension d, count n, coefficients [d * n], label, status): ECB.
//   vwreca(dimension d, count in U nu, count in V nv, coefficients [d * nu * nv], label,
//       status): ECA.
//   vwrhnl(root support, count n, ranks [n] (each >= 1), label, status): HNL.
//   vwrimg(hierarchy HNL, equation EPT or ECB (>= 0), label, status): IMG.
//   vwrscr(parameter list LPR, curve list LCB, label, status): SCR, COD_PARAM 1, COD_REPAR 0.
//   vwrsca(U list LPR, V list LPR, patch list LCA, label, status): SCA; sets GRILLE__U and
//       GRILLE__V of the LCA to the parameter counts minus one.
//   vwrlim(count n, images [n], label, status): LIM; with fewer than two images the missing
//       ones are 0 (NBR_CONST is then 2).
//   vwrvec(coordinates EVC, label, status): VEC, DBL__LONG -1.0.
//   vwrpln(point (>= 0), vector VEC, label, status): PLN.
//   vwrloi(trajectory (>= 0), law type, label, status): LOI.
//
// Updaters (label, key, value, status; the key carries its length last):
//   vwrint writes a 32-bit value, vwrdbl a 64-bit real, at the attribute's position. vwrint
//   follows the image list for IDEN_IMA1 and IDEN_IMA2; vwrdbl follows no label. Statuses:
//   1 label < 1; 2 a record on the way not readable; 3 invalid key or kind outside the table;
//   4 the attribute is not stored in the record reached; 5 a local topology record (kinds 18
//   to 22). Reported under "VWRINT" or "VWRDBL".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
void vwrpnt(const int32_t* equation, int32_t* label, int32_t* status);
void vwrcbl(const int32_t* equation, const double* lower, const double* upper, int32_t* label,
            int32_t* status);
void vwrcrb(const int32_t* curve, int32_t* label, int32_t* status);
void vwrcal(const int32_t* equation, const double* u_lower, const double* u_upper,
            const double* v_lower, const double* v_upper, int32_t* label, int32_t* status);
void vwrcar(const int32_t* patch, int32_t* label, int32_t* status);
void vwrfac(const int32_t* local_face, int32_t* label, int32_t* status);
void vwrenv(const int32_t* local_envelope, int32_t* label, int32_t* status);
void vwrevl(const int32_t* local_volume, int32_t* label, int32_t* status);
void vwrlpt(const int32_t* count, const int32_t* points, int32_t* label, int32_t* status);
void vwrlcb(const int32_t* count, const int32_t* curves, int32_t* label, int32_t* status);
void vwrlst(const int32_t* count, const int32_t* labels, int32_t* label, int32_t* status);
void vwrlpr(const int32_t* count, const double* values, int32_t* label, int32_t* status);
void vwrept(const int32_t* count, const double* values, int32_t* label, int32_t* status);
void vwrecb(const int32_t* dimension, const int32_t* count, const double* coefficients,
            int32_t* label, int32_t* status);
void vwreca(const int32_t* dimension, const int32_t* count_u, const int32_t* count_v,
            const double* coefficients, int32_t* label, int32_t* status);
void vwrhnl(const int32_t* root, const int32_t* count, const int32_t* ranks, int32_t* label,
            int32_t* status);
void vwrimg(const int32_t* hierarchy, const int32_t* equation, int32_t* label, int32_t* status);
void vwrscr(const int32_t* parameters, const int32_t* curves, int32_t* label, int32_t* status);
void vwrlca(const int32_t* count, const int32_t* patches, int32_t* label, int32_t* status);
void vwrsca(const int32_t* parameters_u, const int32_t* parameters_v, const int32_t* patches,
            int32_t* label, int32_t* status);
void vwrlim(const int32_t* count, const int32_t* images, int32_t* label, int32_t* status);
void vwrevc(const int32_t* count, const double* values, int32_t* label, int32_t* status);
void vwrvec(const int32_t* coordinates, int32_t* label, int32_t* status);
void vwrpln(const int32_t* point, const int32_t* vector, int32_t* label, int32_t* status);
void vwrloi(const int32_t* trajectory, const int32_t* law_type, int32_t* label, int32_t* status);
void vwrint(const int32_t* label, const char* key, const int32_t* value, int32_t* status,
            int key_len);
void vwrdbl(const int32_t* label, const char* key, const double* value, int32_t* status,
            int key_len);
}

namespace qrk::pile {

// Most coefficients an equation holds per direction.
inline constexpr int32_t max_coefficients = 21;

// Reports a non-zero status under a routine's name and returns it.
int32_t reported(std::string_view name, int32_t status);

// Whether a record of that data length can be written: at most 2^24 - 1 bytes (0 stands for the one
// placeholder byte of an empty record).
bool record_fits(int64_t length);

// The data of one record, built field by field, then appended with its kind.
class RecordData {
  public:
    RecordData& word(int32_t value);
    RecordData& real(double value);
    RecordData& words(std::span<const int32_t> values);
    RecordData& reals(std::span<const double> values);
    // Appends the record through vlwrec (one zero byte when nothing was put) and sets its kind;
    // returns its label, 0 when either step failed.
    int32_t append(int32_t kind) const;

  private:
    void put(const void* data, std::size_t n);

    // Most records are a few words: they are gathered without a heap block.
    std::array<std::byte, 128> inline_;
    std::vector<std::byte> spill_;
    std::size_t size_ = 0;
};

// The three-letter tag of a record through vrdtyp; vrdtyp's status (the tag is "" unless 0).
int32_t read_tag(int32_t label, std::string* tag);

// C++ forms of the updaters: same statuses and reports.
int32_t write_int(int32_t label, std::string_view key, int32_t value);
int32_t write_real(int32_t label, std::string_view key, double value);

// Writes a list of labels with the writer of its kind (LPT, LCB, LCA, LST or LIM); the writer's
// status, or 1 for another kind.
int32_t write_label_list(int32_t kind, std::span<const int32_t> labels, int32_t* label);

} // namespace qrk::pile
