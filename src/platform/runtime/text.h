// Blank-padded character arguments: the exported routines receive names as (pointer, length)
// pairs without terminators; these helpers compare, trim and write them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qrk::rt {

// The characters the caller passed; a null pointer or a negative length is an empty text.
inline std::string_view arg_text(const char* text, int length) {
    if (text == nullptr || length <= 0)
        return {};
    return {text, static_cast<std::size_t>(length)};
}

// The text without its trailing blanks.
inline std::string_view trim_right(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0'))
        --n;
    return text.substr(0, n);
}

// The text cut or padded with blanks to exactly width characters.
inline std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Compares two texts as blank-padded names of the given width.
inline bool same_name(std::string_view a, std::string_view b, std::size_t width) {
    return padded(a, width) == padded(b, width);
}

// Writes text into a caller's character argument of the given length, padding with blanks.
inline void write_text(char* target, int length, std::string_view text) {
    if (target == nullptr || length <= 0)
        return;
    const std::string out = padded(text, static_cast<std::size_t>(length));
    out.copy(target, out.size());
}

} // namespace qrk::rt
