// Translation table contents. The division operators translate the failures of the services
// they call; a service's own exported code passes through, its warnings become the general
// information warning, and its other failures the internal failure.
#include "platform/system/error_tables.h"

#include <algorithm>
#include <array>

#include "platform/runtime/text.h"

namespace qrk::sys {
namespace {

struct Routine {
    std::string_view name;
    int32_t first; // index of its first triple
    int32_t count;
};

constexpr std::array<CodeRange, 18> triples = {{
    // 0: SCXRDD, SCXRDI: an unknown or mistyped tolerance key is an internal failure.
    {1, 1999, 15000},
    // 1: SLMSCA, SLMSCB (cutting a patch or a curve to a window)
    {-1, -1, -10000},
    {1, 99, 15000},
    {100, 100, 100},
    {101, 499, 15000},
    {500, 500, 15000},
    {501, 999, 15000},
    {1013, 1013, 1013},
    {1200, 1200, 1200},
    {1201, 14999, 15000},
    // 10: VLBMEM (a full mark stack), VLBBAK (the shrink)
    {-1, -1, -10000},
    {1, 3, 15000},
    // 12: WLZALL (conversion into the pile)
    {1, 99, 2},
    {100, 14999, 15000},
    // 14: SHC32D (curves into a support's parameters)
    {1, 2, 15000},
    {100, 100, 100},
    {500, 600, 15000},
    // 17: VRDINT, VRDDBL
    {1, 4, 15000},
}};

// Sorted by name.
constexpr std::array<Routine, 10> routines = {{
    {"SCXRDD", 0, 1},
    {"SCXRDI", 0, 1},
    {"SHC32D", 14, 3},
    {"SLMSCA", 1, 9},
    {"SLMSCB", 1, 9},
    {"VLBBAK", 10, 2},
    {"VLBMEM", 10, 2},
    {"VRDDBL", 17, 1},
    {"VRDINT", 17, 1},
    {"WLZALL", 12, 2},
}};

} // namespace

std::span<const CodeRange> translation_run(std::string_view routine) {
    const std::string name = rt::padded(rt::trim_right(routine), 6);
    auto it = std::lower_bound(
        routines.begin(), routines.end(), name,
        [](const Routine& r, const std::string& n) { return rt::padded(r.name, 6) < n; });
    if (it == routines.end() || rt::padded(it->name, 6) != name)
        return {};
    return std::span<const CodeRange>(triples).subspan(static_cast<std::size_t>(it->first),
                                                       static_cast<std::size_t>(it->count));
}

} // namespace qrk::sys
