// Output units and the list-directed line writer.
#include "platform/runtime/units.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <map>

namespace qrk::rt {
namespace {

// Built on first use, so a line written during another file's static initialization finds a ready
// table. The streams are not owned and must stay alive while listed.
std::map<int32_t, std::ostream*>& redirections() {
    static std::map<int32_t, std::ostream*> table;
    return table;
}

} // namespace

namespace {
uint64_t written = 0;
} // namespace

uint64_t lines_written() {
    return written;
}

void write_line(int32_t unit, std::string_view line) {
    ++written;
    auto& table = redirections();
    auto it = table.find(unit);
    if (it != table.end()) {
        *it->second << line << '\n';
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Null erases the entry instead of being stored, so write_line can dereference whatever it finds.
void redirect_unit(int32_t unit, std::ostream* destination) {
    if (destination == nullptr)
        redirections().erase(unit);
    else
        redirections()[unit] = destination;
}

// to_chars adds no terminator, hence the end taken from result.ptr. 3.0 comes out as "3" and
// becomes "3.0"; "1e+30" stays, and the n in the search set keeps "nan" and "inf" unchanged.
std::string format_real(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // A real always shows it is one, as list-directed output does.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

// A line given no items still writes an empty line and counts.
ListLine::~ListLine() {
    write_line(unit_, text_);
}

// The blank goes before each item, so "a" then 3 gives " a 3".
ListLine& ListLine::operator<<(std::string_view text) {
    text_ += ' ';
    text_ += text;
    return *this;
}

ListLine& ListLine::operator<<(int32_t value) {
    return *this << std::string_view(std::to_string(value));
}

ListLine& ListLine::operator<<(int64_t value) {
    return *this << std::string_view(std::to_string(value));
}

ListLine& ListLine::operator<<(double value) {
    return *this << std::string_view(format_real(value));
}

} // namespace qrk::rt
