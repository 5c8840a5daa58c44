// Reading helpers shared by the evaluation routines: kind tags, equation blocks read into fixed
// areas after their sizes were checked against them, and the debug lines they write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qrk::eval {

// The three-letter tag of a record.
struct Tag {
    char text[3] = {' ', ' ', ' '};
    bool is(std::string_view tag) const { return std::string_view(text, 3) == tag; }
};

// Reads the tag of label (vrdtyp); returns its status (0 on success).
int32_t read_tag(int32_t label, Tag& tag);

// Outcome of a block read into a fixed area.
enum class BlockRead { ok, read_failed, too_large };

// Reads the curve equation that label reaches (dimension, count, coefficients) into area,
// after checking that the equation's coefficients fit: d and n are set whenever they were
// read (also when the block is too large), the area only on success; bytes (when given) to the
// size of the coefficient array whenever it was copied into the area. A non-zero equation is
// the label's equation record, just read from the record label leads to (ConstituentLimits).
BlockRead read_curve_block(int32_t label, std::span<double> area, int32_t& d, int32_t& n,
                           std::size_t* bytes = nullptr, int32_t equation = 0);

// The same for a patch equation (dimension, counts in U and V).
BlockRead read_patch_block(int32_t label, std::span<double> area, int32_t& d, int32_t& nu,
                           int32_t& nv);

// A curve (at least one coefficient) or patch equation of 1 to 3 components and at most
// max_coefficients a direction, as the composite editors take them: true when read and in range.
bool read_space_curve(int32_t label, std::span<double> area, int32_t& d, int32_t& n);
bool read_space_patch(int32_t label, std::span<double> area, int32_t& d, int32_t& nu, int32_t& nv);

// Position flag of a located parameter t in the span [t0, t1]: with e = |tol|, 2 when
// t >= t1 - e, else 1 when t <= t0 + e, else 0.
int32_t flag_of(double t, double tol, double t0, double t1);

// Entry and exit traces written only from a given debug level on.
class LevelTrace {
  public:
    LevelTrace(std::string_view name, int32_t level);
    LevelTrace(const LevelTrace&) = delete;
    LevelTrace& operator=(const LevelTrace&) = delete;
    ~LevelTrace();

  private:
    std::string_view name_;
    bool on_;
};

// The line "ON DESTOCKE" that an emptied memo writes through the debug writer (at debug level 2
// or more).
void write_memo_emptied();

// A text line through the debug writer, at any non-zero debug level.
void debug_text(std::string_view text);

} // namespace qrk::eval

namespace qrk::eval {

// Constituent k of a composite curve (through its curve list) with its limits and orientation.
struct ConstituentLimits {
    int32_t label = 0;
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;
    // Its equation's label, when the record holding the limits gave it in the same read; else 0.
    int32_t equation = 0;
};

// Reads them; false when a read fails.
bool read_constituent_limits(int32_t curve, int32_t k, ConstituentLimits& c);
// The same from the curve's list of constituents (its IDEN_ASSO) already read.
bool read_listed_constituent(int32_t list, int32_t k, ConstituentLimits& c);

} // namespace qrk::eval
