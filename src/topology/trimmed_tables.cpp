// The work tables of a trimmed grid topology try and the node table's manager.
#include "topology/trimmed_tables.h"

#include <optional>
#include <stdexcept>

#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::topology::trimmed {
namespace {

// Keeps the integer and real tables of one topology try in scratch blocks reached by offset. A
// TryScope fills the static slot and opens the tables, other code finds them through current_try,
// and vcomp2 manages just the node table. Accessors check bounds but do not extend a table, so
// callers make room before they write. Refused memory travels up as a status, while a bad index or
// size throws. The slot holds a single try, so scopes must not be nested.
constexpr int32_t passage_start = 400, passage_step = 200;
constexpr int32_t element_start = 300, element_margin = 300;
constexpr int32_t frontier_start = 100, face_start = 1000, list_step = 100;

// The one try in progress; its tables live in this static slot.
std::optional<TryTables>& slot() {
    static std::optional<TryTables> tables;
    return tables;
}

// Callers multiply in 64 bits and narrow here, so a product that is too large throws instead of
// wrapping to a small or negative size.
int32_t to_size(int64_t n) {
    if (n < 0 || n > INT32_MAX)
        throw std::length_error("trimmed table size");
    return static_cast<int32_t>(n);
}

} // namespace

template <typename T> int32_t ScratchTable<T>::obtain(int32_t size) {
    // Without this, obtaining a table already held would overwrite its offset and lose the old
    // block.
    release();
    const int32_t elemsize = sizeof(T);
    int32_t st = 0;
    crrqst(&elemsize, &size, nullptr, &offset_, &st);
    if (st != 0) {
        // Offset 0 is the mark for no block that held() and release() test; size_ is already 0
        // from the release above.
        offset_ = 0;
        return 3;
    }
    size_ = size;
    return 0;
}

template <typename T> int32_t ScratchTable<T>::grow(int32_t by) {
    const int32_t elemsize = sizeof(T);
    int32_t st = 0;
    // offset_ goes in by address and at() looks the block up on each call, so take references
    // again after a grow instead of keeping them.
    crincr(&elemsize, &size_, &by, nullptr, &offset_, &st);
    if (st != 0)
        return 3;
    // The size changes only on success, so a refused growth leaves the old bound in force.
    size_ += by;
    return 0;
}

template <typename T> void ScratchTable<T>::release() {
    if (offset_ == 0)
        return;
    const int32_t elemsize = sizeof(T);
    int32_t st = 0;
    crdelt(&elemsize, &size_, nullptr, &offset_, &st);
    // Cleared whatever st says, so a second release, such as the destructor's after close(), does
    // nothing.
    offset_ = 0;
    size_ = 0;
}

template <typename T> T& ScratchTable<T>::at(int64_t i) const {
    // An empty table has size 0, so every index throws before offset 0 is looked up.
    if (i < 1 || i > size_)
        throw std::out_of_range("trimmed table index");
    auto bytes = db::block_bytes(offset_);
    return reinterpret_cast<T*>(bytes.data())[i - 1];
}

// The member templates are defined in this source file, so other files can link only against the
// element types instantiated here.
template class ScratchTable<int32_t>;
template class ScratchTable<double>;

int32_t TryTables::open(const TrySize& s) {
    close();
    const int64_t t = s.pieces, f = s.faces;
    // The 20LL makes the whole product 64-bit. A 10 by 10 grid with 4 pieces gives 2004.
    limit_ = 20LL * s.nu * s.nv + t;
    int32_t st = pieces.obtain(to_size(piece_ints * t + 1));
    if (st == 0)
        st = cells.obtain(to_size(cell_ints * f));
    // Once one table is refused the remaining tests fail, so that status is returned; tables
    // already obtained stay held until close() or destruction. Six faces give 28 nodes, that is
    // 252 integers and 56 reals.
    if (st == 0)
        st = obtain_nodes(to_size(4 * f + 4));
    if (st == 0)
        st = holes.obtain(to_size(2 * f * s.loops + 1));
    if (st == 0)
        st = passages.obtain(passage_start);
    if (st == 0)
        st = elements.obtain(element_start);
    if (st == 0)
        st = frontiers.obtain(frontier_start);
    if (st == 0)
        st = faces.obtain(face_start);
    return st;
}

void TryTables::close() {
    pieces.release();
    cells.release();
    release_nodes();
    holes.release();
    passages.release();
    elements.release();
    frontiers.release();
    faces.release();
    side_lines = {};
    piece_count = node_count = hole_count = passage_count = face_count = 0;
}

int32_t& TryTables::piece(int32_t k, Piece f) const {
    // The bound is the count of pieces added, not the room reserved. Field sign (4) of piece 3 is
    // entry 8 * 2 + 4 = 20.
    if (k < 1 || k > piece_count)
        throw std::out_of_range("trimmed piece");
    return pieces.at(static_cast<int64_t>(piece_ints) * (k - 1) + static_cast<int32_t>(f));
}

int32_t& TryTables::cell(int32_t c, Cell f) const {
    // The table has exactly four entries per cell, so the check in at() is enough to reject a cell
    // outside it.
    return cells.at(static_cast<int64_t>(cell_ints) * (c - 1) + static_cast<int32_t>(f));
}

int32_t& TryTables::node(int32_t n, Node f) const {
    // Checked against the capacity, not node_count, so a node can be filled before it is counted.
    if (n < 1 || n > node_capacity())
        throw std::out_of_range("trimmed node");
    return node_ints_.at(static_cast<int64_t>(node_ints) * (n - 1) + static_cast<int32_t>(f));
}

double& TryTables::node_interval(int32_t n, int32_t r) const {
    if (n < 1 || n > node_capacity() || r < 1 || r > node_reals)
        throw std::out_of_range("trimmed node interval");
    return node_reals_.at(static_cast<int64_t>(node_reals) * (n - 1) + r);
}

int32_t& TryTables::passage(int32_t p, Passage f) const {
    return passages.at(static_cast<int64_t>(passage_ints) * (p - 1) + static_cast<int32_t>(f));
}

int32_t& TryTables::hole(int32_t h, int32_t f) const {
    // Without this check, field 3 would silently reach the first entry of the next pair.
    if (f < 1 || f > 2)
        throw std::out_of_range("trimmed hole field");
    return holes.at(2LL * (h - 1) + f);
}

int32_t TryTables::grow_pieces(int32_t nodes, int32_t passages_) {
    const int64_t extra = static_cast<int64_t>(nodes) + 2LL * passages_;
    // With 10 pieces, 8 nodes and 3 passages, extra is 14 and 24 * 8 = 192; a table of 161 then
    // grows by the full 112, not by the shortfall.
    if ((piece_count + extra) * piece_ints >= pieces.size())
        return pieces.grow(to_size(extra * piece_ints));
    return 0;
}

int32_t TryTables::add_piece() {
    if (piece_count + 1 > limit_)
        return 0;
    const int64_t end = static_cast<int64_t>(piece_ints) * (piece_count + 1);
    // Covers pieces beyond what grow_pieces reserved, growing by just the missing entries.
    if (end > pieces.size() && pieces.grow(to_size(end - pieces.size())) != 0)
        return -3;
    // The count must rise before the fields are cleared, because piece() rejects an index above
    // piece_count.
    ++piece_count;
    for (int32_t f = 1; f <= piece_ints; ++f)
        piece(piece_count, static_cast<Piece>(f)) = 0;
    return piece_count;
}

int32_t TryTables::grow_passages() {
    // At 100 passages 400 >= 400 holds, so the table grows to 600 before passage 101 needs entries
    // 401 to 404.
    while (static_cast<int64_t>(passage_ints) * passage_count >= passages.size())
        if (passages.grow(passage_step) != 0)
            return 3;
    return 0;
}

int32_t TryTables::grow_elements(int32_t n) {
    const int64_t need = 3LL * n;
    // For n = 150 the need is 450; a table of 300 grows by 450 to 750, which leaves the margin of
    // 300 free.
    if (need > elements.size())
        return elements.grow(to_size(need - elements.size() + element_margin));
    return 0;
}

int32_t TryTables::grow_frontiers(int32_t used) {
    return used >= frontiers.size() ? frontiers.grow(list_step) : 0;
}

int32_t TryTables::grow_faces() {
    return face_count >= faces.size() ? faces.grow(list_step) : 0;
}

int32_t TryTables::obtain_nodes(int32_t count) {
    int32_t st = node_ints_.obtain(to_size(static_cast<int64_t>(node_ints) * count));
    if (st == 0)
        st = node_reals_.obtain(to_size(static_cast<int64_t>(node_reals) * count));
    // Both halves are held or neither, which lets nodes_held() look at the integers alone.
    if (st != 0)
        release_nodes();
    return st;
}

int32_t TryTables::make_room_for_nodes(int32_t count, int32_t used) {
    const int64_t need = static_cast<int64_t>(used) + count;
    if (need <= node_capacity())
        return 0;
    // With capacity 28, 20 used and 12 wanted, by is 4: 36 more integers and 8 more reals.
    const int64_t by = need - node_capacity();
    if (node_ints_.grow(to_size(by * node_ints)) != 0)
        return 3;
    // A refused real half leaves the capacity (the smaller half) unchanged; the try then fails.
    return node_reals_.grow(to_size(by * node_reals));
}

void TryTables::release_nodes() {
    node_ints_.release();
    node_reals_.release();
}

TryTables* current_try() {
    return slot() ? &*slot() : nullptr;
}

TryScope::TryScope(const TrySize& size) {
    // The slot is filled before open() runs, so current_try() is not null even when a table was
    // refused; check status() first.
    slot().emplace();
    status_ = slot()->open(size);
}

TryScope::~TryScope() {
    slot().reset();
}

namespace {

int32_t manage_nodes(int32_t mode, int32_t index, int32_t count, int32_t used, int32_t* ioffset,
                     int32_t* roffset) {
    TryTables* t = current_try();
    if (mode < 1 || mode > 4 || t == nullptr)
        return 3;
    switch (mode) {
    case 1:
        return count < 0 ? 3 : t->obtain_nodes(count);
    case 2:
        if (!t->nodes_held() || count < 0 || used < 0)
            return 3;
        return t->make_room_for_nodes(count, used);
    case 3:
        // Accepted with no table held, since releasing an empty table does nothing.
        t->release_nodes();
        return 0;
    default:
        // An index within the capacity also keeps the products below inside 32 bits. Node 3 gives
        // positions 19 and 5.
        if (!t->nodes_held() || index < 1 || index > t->node_capacity())
            return 3;
        *ioffset = node_ints * (index - 1) + 1;
        *roffset = node_reals * (index - 1) + 1;
        return 0;
    }
}

} // namespace
} // namespace qrk::topology::trimmed

using namespace qrk;

extern "C" {

void vcomp2(const int32_t* mode, const int32_t* index, const int32_t* count, const int32_t* used,
            const int32_t*, const double*, int32_t* ioffset, int32_t* roffset, int32_t* status) {
    // An exception from the tables, such as a size error, becomes status 3 here and does not cross
    // the C interface.
    rt::guard_status("VCOMP2", status, 3, [&] {
        const db::RoutineTrace trace("VCOMP2");
        const db::StatusReport report("VCOMP2", status);
        *status = 0;
        *status = topology::trimmed::manage_nodes(*mode, *index, *count, *used, ioffset, roffset);
    });
}
}
