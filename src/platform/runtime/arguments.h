// Pointer arguments of the exported entries: an entry refuses a null one with its own status
// before it reads or writes anything.
#pragma once

namespace qrk::rt {

// Whether every pointer points somewhere.
template <typename... T> constexpr bool given(const T*... p) noexcept {
    return ((p != nullptr) && ...);
}

} // namespace qrk::rt
