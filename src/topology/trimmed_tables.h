// The work tables of a trimmed grid topology try: the working loop pieces, the cells, the nodes
// made from the untrimmed envelope's frontiers, the holes closed inside one patch, the passages
// of the cell in progress and the buffers of the records being written, with their initial
// sizes, growth steps and the limit on pieces and faces; and the node table's manager vcomp2.
//
// Every table is taken from the scratch allocator (so that its cap reaches them) when a try
// opens and released when it closes, on every path; a new try starts from empty tables. All
// indices are 1-based; an index outside a table throws std::out_of_range, which the exported
// routines' barrier turns into their failure status.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

extern "C" {
// The node table of the try in progress: mode 1 obtains room for count nodes (a table already
// held is released first), mode 2 makes room for count nodes more than the used ones, mode 3
// releases it, mode 4 gives the 1-based positions of node index's first integer and first real
// (9 (index - 1) + 1 and 2 (index - 1) + 1). The two bases are kept for the argument list and
// never dereferenced.
//   mode     in   1 to 4
//   index    in   node (mode 4)
//   count    in   nodes to hold (mode 1) or to add (mode 2), >= 0
//   used     in   nodes in use (mode 2)
//   ibase    in   (not read)
//   rbase    in   (not read)
//   ioffset  out  position of the node's first integer (mode 4)
//   roffset  out  position of the node's first real (mode 4)
//   status   out
// Status: 0; 3 a mode outside 1..4, mode 2 or 4 with no table, a count or used below 0, an
// index outside the table, or work memory refused.
void vcomp2(const int32_t* mode, const int32_t* index, const int32_t* count, const int32_t* used,
            const int32_t* ibase, const double* rbase, int32_t* ioffset, int32_t* roffset,
            int32_t* status);
}

namespace qrk::topology::trimmed {

// Integers per node, reals per node, integers per working piece, cell and passage.
inline constexpr int32_t node_ints = 9;
inline constexpr int32_t node_reals = 2;
inline constexpr int32_t piece_ints = 8;
inline constexpr int32_t cell_ints = 4;
inline constexpr int32_t passage_ints = 4;

// Node fields: edge curve equation, side line, cell, sign, border chain (0 shared), twin or next
// border node, mark (-1 free, a passage number, 0 used), next node of the frontier, first node of
// the cell's next frontier (0 for the last).
enum class Node : int32_t { curve = 1, side, cell, sign, chain, link, mark, next, next_frontier };
// Working piece fields: curve, 2D curve, cell, sign, loop, next piece of the loop, mark (-1 free,
// 0 used), local edge made for it (0 none).
enum class Piece : int32_t { curve = 1, curve2d, cell, sign, loop, next, mark, edge };
// Cell fields: support (patch equation), COD_ORIEN, frontier count, first node.
enum class Cell : int32_t { support = 1, orientation, frontiers, first_node };
// Passage fields: piece before, entry node, last piece, exit node.
enum class Passage : int32_t { before = 1, entry, last, exit };

// A table of 32-bit integers or 64-bit reals in one scratch block, grown in place.
template <typename T> class ScratchTable {
  public:
    ScratchTable() = default;
    ScratchTable(const ScratchTable&) = delete;
    ScratchTable& operator=(const ScratchTable&) = delete;
    ~ScratchTable() { release(); }

    // Obtains size entries (zero-filled); 0, or 3 when memory is refused.
    int32_t obtain(int32_t size);
    // Adds by entries, keeping the content; 0, or 3 when memory is refused.
    int32_t grow(int32_t by);
    void release();
    bool held() const { return offset_ != 0; }
    int32_t size() const { return size_; }
    // Entry i, 1-based.
    T& at(int64_t i) const;

  private:
    int64_t offset_ = 0;
    int32_t size_ = 0;
};

// The size of a try: grid, input pieces T, untrimmed faces F and loops NF.
struct TrySize {
    int32_t nu = 0;
    int32_t nv = 0;
    int32_t pieces = 0;
    int32_t faces = 0;
    int32_t loops = 0;
};

// The tables of one try and their counts.
class TryTables {
  public:
    // Obtains every table in the order working pieces, cells, nodes, holes, passages (400),
    // elements (300), frontier list (100), face list (1000); 0, or 3 when one is refused.
    int32_t open(const TrySize& size);
    // Releases every table held.
    void close();

    // The limit on pieces and on faces: 20 NU NV + T.
    int64_t limit() const { return limit_; }

    // Field f of working piece k, cell c, node n, passage p.
    int32_t& piece(int32_t k, Piece f) const;
    int32_t& cell(int32_t c, Cell f) const;
    int32_t& node(int32_t n, Node f) const;
    // Real r (1 start, 2 end) of node n's parameter interval.
    double& node_interval(int32_t n, int32_t r) const;
    int32_t& passage(int32_t p, Passage f) const;
    // Hole pair h: 1 the local frontier, 2 the cell.
    int32_t& hole(int32_t h, int32_t f) const;
    int32_t& element(int32_t i) const { return elements.at(i); }
    int32_t& frontier(int32_t i) const { return frontiers.at(i); }
    int32_t& face(int32_t i) const { return faces.at(i); }

    // Room for the current pieces plus nodes N and two pieces per passage P: when
    // (T' + N + 2 P) 8 >= size, the table grows by (N + 2 P) 8. 0, or 3.
    int32_t grow_pieces(int32_t nodes, int32_t passages);
    // One more piece, its fields zero: its index, or 0 past the limit (status 1) or -3 when the
    // table cannot grow to hold it.
    int32_t add_piece();
    // Room for one more passage: grows by 200 while 4 P >= size. 0, or 3.
    int32_t grow_passages();
    // Room for n elements: when 3 n exceeds the size, grows by 3 n - size + 300. 0, or 3.
    int32_t grow_elements(int32_t n);
    // Room for one more frontier label or face label: grows by 100 when full. 0, or 3.
    int32_t grow_frontiers(int32_t used);
    int32_t grow_faces();

    // Node table management (vcomp2's modes 1 to 3).
    int32_t obtain_nodes(int32_t count);
    int32_t make_room_for_nodes(int32_t count, int32_t used);
    void release_nodes();
    bool nodes_held() const { return node_ints_.held(); }
    int32_t node_capacity() const {
        return std::min(node_ints_.size() / node_ints, node_reals_.size() / node_reals);
    }

    // The side lines u = 0, u = 1, v = 0, v = 1 as the untrimmed envelope's frontiers name them.
    std::array<int32_t, 4> side_lines{};
    int32_t piece_count = 0;
    int32_t node_count = 0;
    int32_t hole_count = 0;
    int32_t passage_count = 0;
    int32_t face_count = 0;

    ScratchTable<int32_t> pieces, cells, holes, passages, elements, frontiers, faces;

  private:
    ScratchTable<int32_t> node_ints_;
    ScratchTable<double> node_reals_;
    int64_t limit_ = 0;
};

// The tables of the try in progress, or null outside a try.
TryTables* current_try();

// A try in progress for its lifetime: its tables are opened on construction (status() tells
// whether every one was obtained) and released on destruction.
class TryScope {
  public:
    explicit TryScope(const TrySize& size);
    TryScope(const TryScope&) = delete;
    TryScope& operator=(const TryScope&) = delete;
    ~TryScope();
    int32_t status() const { return status_; }

  private:
    int32_t status_ = 0;
};

} // namespace qrk::topology::trimmed
