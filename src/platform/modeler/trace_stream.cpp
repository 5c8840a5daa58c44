// The trace stream, on the standard output or a test's string.
#include "platform/modeler/trace_stream.h"

#include <cstdio>

namespace {

// Null means standard output. The string is not owned, so it must outlive the redirection.
std::string* redirected = nullptr;

void emit(std::string_view text) {
    if (redirected != nullptr)
        redirected->append(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

VyxQLMOutput& VyxQLMOutput::GetOut() {
    static VyxQLMOutput out;
    return out;
}

VyxQLMOutput& VyxQLMOutput::operator<<(std::string_view text) {
    emit(text);
    return *this;
}

VyxQLMOutput& VyxQLMOutput::operator<<(int32_t value) {
    emit(std::to_string(value));
    return *this;
}

// At 17 significant digits the longest text, such as -1.2345678901234567e-308, has 24 characters,
// so the buffer holds any precision that the setter accepts.
VyxQLMOutput& VyxQLMOutput::operator<<(double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*g", precision_, value);
    // snprintf returns the length of the full text without its terminator, or a negative number on
    // failure, in which case nothing is written.
    if (n > 0)
        emit({text, static_cast<std::size_t>(n) < sizeof text ? static_cast<std::size_t>(n)
                                                              : sizeof text - 1});
    return *this;
}

// Returning the former value lets a caller restore it later; precision(0) changes nothing and so
// just reads it.
int VyxQLMOutput::precision(int n) {
    const int before = precision_;
    // More digits than a double holds would only print noise.
    if (n >= 1)
        precision_ = n < 17 ? n : 17;
    return before;
}

void VyxQLMOutput::Flush() {
    if (redirected == nullptr)
        std::fflush(stdout);
}

namespace qrk::modeler {

void redirect_trace(std::string* into) {
    redirected = into;
}

} // namespace qrk::modeler
