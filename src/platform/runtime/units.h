// Numbered output units of the runtime: unit 6 is the standard output. Lines the system calls
// list-directed go through ListLine, so they all come out the same way: one leading blank,
// items separated by one blank. Formatted lines are written as they are with write_line.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>

namespace qrk::rt {

inline constexpr int32_t standard_output_unit = 6;

// Writes one line (a newline is added) on a unit. Units without a destination of their own
// write to the standard output.
void write_line(int32_t unit, std::string_view line);
// How many lines were written since the start, on every unit.
uint64_t lines_written();

// Sends a unit's lines to a stream instead (nullptr restores the default); used by tests and
// by callers that collect the traces.
void redirect_unit(int32_t unit, std::ostream* destination);

// Formats a real as list-directed output shows it: the shortest text that reads back the same.
std::string format_real(double value);

// One list-directed line, written to its unit when the object goes out of scope.
class ListLine {
  public:
    explicit ListLine(int32_t unit) : unit_(unit) {}
    ListLine(const ListLine&) = delete;
    ListLine& operator=(const ListLine&) = delete;
    ~ListLine();

    ListLine& operator<<(std::string_view text);
    ListLine& operator<<(const char* text) { return *this << std::string_view(text); }
    ListLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
    ListLine& operator<<(int32_t value);
    ListLine& operator<<(int64_t value);
    ListLine& operator<<(double value);

  private:
    int32_t unit_;
    std::string text_;
};

} // namespace qrk::rt
