// The registry of evaluation memo owners: every routine that keeps a label-keyed memo registers
// the function that empties it, so that one call (the pile end, the end-of-operation flush)
// empties them all without this folder's callers knowing each owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qrk::eval {

// Empties one owner's memo, as a call of the owner with label 0 does; returns its status.
using MemoFlusher = int32_t (*)();

// Registers an owner under its routine name; returns true, so that an owner's file can register
// at static initialisation (`const bool registered = register_memo_owner(...)`).
bool register_memo_owner(std::string_view name, MemoFlusher flusher);

// Empties every registered memo, in registration order. Every owner is called, also after a
// failing one; status 1 when any returned a positive status, else 0.
int32_t flush_memos();

// Number of owners registered, and the name of the owner at 0-based position i ("" beyond).
std::size_t memo_owner_count();
std::string_view memo_owner_name(std::size_t i);

} // namespace qrk::eval
