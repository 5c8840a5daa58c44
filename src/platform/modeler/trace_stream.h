// The newer modeler's trace stream: the one stream of text, integers and reals that the FOG
// connector's messages and traces and the FOG shell check's report go to. It writes on the
// standard output as items arrive; Flush pushes out what the output holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class VyxQLMOutput {
  public:
    // The trace stream.
    static VyxQLMOutput& GetOut();

    // Writes the item as it stands; a real with the current precision (significant digits, 6
    // at the start), in the shorter of the fixed and exponent forms.
    VyxQLMOutput& operator<<(std::string_view text);
    VyxQLMOutput& operator<<(const char* text) { return *this << std::string_view(text); }
    VyxQLMOutput& operator<<(int32_t value);
    VyxQLMOutput& operator<<(double value);

    // Sets the significant digits of the reals written next (n >= 1, more than 17 taken as 17;
    // others leave it).
    // Returns: the precision before.
    int precision(int n);
    // Pushes what was written out to its destination.
    void Flush();

  private:
    VyxQLMOutput() = default;
    int precision_ = 6;
};

namespace qrk::modeler {

// Sends what the trace stream writes to the end of into instead of the standard output (null
// restores it); a test's hook.
void redirect_trace(std::string* into);

} // namespace qrk::modeler
