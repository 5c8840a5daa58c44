// Trimmed faces of the grid cells that trimming loops cross. Cell by cell, the runs of loop
// pieces inside the cell (passages) are closed into face boundaries along the cell's border:
// border nodes are cut where the loops cross them, passages that meet are merged, and each kept
// stretch of border that a neighbouring cell shares is handed to it as new loop pieces, so that
// cells inside the face are reached in turn. A hole closed inside one patch goes to the face of
// its cell whose outer frontier contains it.
//
// Every routine acts on the try in progress (the work tables of trimmed_tables.h); with none,
// it gives status 1 and touches nothing. Cells, pieces, nodes and passages are 1-based table
// indices. All arguments by address, the status last and set to 0 on entry; a non-zero status
// is reported under the routine's upper-case name. Detail status: 1 read, 2 write, 3 work
// memory (left as it is on success).
#pragma once

#include <cstdint>

extern "C" {
// The faces of every cell that the loops cross, added to the try's face list; the driver takes
// the lowest cell that has a free piece of its support, then that cell's pieces in index order.
//   tolerance    in      parameter tolerance in the cells' unit squares
//   orientation  in      (not read: each face takes its cell's COD_ORIEN)
//   cells        in      (not read: the try's cell table)
//   nl           in      (not read)
//   counts       in      (not read)
//   marks        in/out  [cells] set to -1 for every cell that gets a passage
//   detail       out     detail status
//   status       out
// Status: 0; 1 the piece or face limit, an inconsistent twin at a cut, a node sign other than
// +-1, a walk past its bound or outside the tables, or a table that cannot grow (detail 3), a
// side line unreadable (detail 1), a record unwritable (detail 2); 2 a passage walk longer than
// twice the pieces, a crossing point that no border node takes, a run of border nodes without
// twin that cuts off a cell which still has free pieces, a hole that no face contains, or a
// frontier whose consecutive elements do not meet within twice the tolerance (a loop left open).
void vcompf(const double* tolerance, const int32_t* orientation, const int32_t* cells,
            const int32_t* nl, const int32_t* counts, int32_t* marks, int32_t* detail,
            int32_t* status);

// Places the entry, then the exit, of every open passage of the cell on its border, cutting the
// nodes (and their twins) where the points fall inside them.
// Arguments: cell in; tolerance in; detail out; status out.
// Status: as vcompf.
void vcompw(const int32_t* cell, const double* tolerance, int32_t* detail, int32_t* status);

// The place on the cell's border of a passage's entry (end 1: start of its first inside piece)
// or exit (end 2: end of its last piece), in loop order.
//   passage    in   passage
//   end        in   1 entry, 2 exit
//   cell       in   the cell in progress
//   tolerance  in   parameter tolerance
//   node       out  border node taking the point
//   parameter  out  its parameter on the node's side line
//   cut        out  1 when the node is to be cut there, else 0
//   detail     out
//   status     out
// Status: 0; 1 an unreadable curve (detail 1) or a bad node sign; 2 no node takes the point.
void vcompn(const int32_t* passage, const int32_t* end, const int32_t* cell,
            const double* tolerance, int32_t* node, double* parameter, int32_t* cut,
            int32_t* detail, int32_t* status);

// The border node and parameter of a point of the cell's unit square: first by the sides within
// the tolerance, then by projection on every node's side line.
//   cell       in   cell
//   neighbour  in   the cell on the other side of the crossing
//   end        in   1 entry (a node starting at the point is refused), 2 exit (one ending there)
//   point      in   [2]
//   tolerance  in
//   node       out
//   parameter  out
//   cut        out  1 when the node is to be cut at the parameter
//   detail     out
//   status     out
// Status: 0; 1 a side line unreadable (detail 1) or a bad node sign; 2 no node takes the point.
void vcompg(const int32_t* cell, const int32_t* neighbour, const int32_t* end, const double* point,
            const double* tolerance, int32_t* node, double* parameter, int32_t* cut,
            int32_t* detail, int32_t* status);

// Cuts a node at a parameter: mode 1 inserts the new node after it (the node keeps the part
// before the parameter in loop order), mode 2 before it.
// Arguments: node in; parameter in; mode in; created out (the new node); status out.
// Status: 0; 1 a bad mode or node sign, a node table that cannot grow, or a broken frontier.
void vcompe(const int32_t* node, const double* parameter, const int32_t* mode, int32_t* created,
            int32_t* status);

// Merges one pair of passages of which one leaves where the other enters.
// Arguments: merged out (1 when a pair was merged, else 0); status out.
// Status: 0; 1 no try in progress.
void vcomp8(int32_t* merged, int32_t* status);

// The face of a passage that closes by itself (closed inside the cell, or leaving where it
// enters); the loop then bypasses the cell.
// Arguments: passage in; cell in; detail out; status out.
// Status: as vcompf.
void vcompq(const int32_t* passage, const int32_t* cell, int32_t* detail, int32_t* status);

// The faces of the cell's remaining passages, walking passages and border runs.
// Arguments: cell in; detail out; status out.
// Status: as vcompf.
void vcompx(const int32_t* cell, int32_t* detail, int32_t* status);

// Walks the border from a node: mode 2 to the first node whose mark is a passage number (the
// node itself included), mode 1 round its frontier to the node before it.
// Arguments: mode in; node in; last out (node reached); count out (nodes walked, both ends
// included); status out.
// Status: 0; 1 a bad mode, or a walk longer than the nodes and pieces.
void vcomp7(const int32_t* mode, const int32_t* node, int32_t* last, int32_t* count,
            int32_t* status);

// The pieces from one piece to another along the loop, both included.
// Arguments: from in; to in; count out; status out.
// Status: 0; 1 more steps than pieces.
void vcompt(const int32_t* from, const int32_t* to, int32_t* count, int32_t* status);

// Appends a piece's frontier element (its own edge, its curve when an ARE, else a new edge 23
// over [0, 1]) to the element buffer and marks the piece used.
// Arguments: piece in; detail out; status out.
// Status: 0; 1 an edge unwritable (detail 2) or the buffer cannot grow (detail 3).
void vcompa(const int32_t* piece, int32_t* detail, int32_t* status);

// Appends a border node's element on a new edge over its interval: 22 when the node has a twin,
// 23 when it lies on the grid's border; marks the node used.
// Arguments: node in; edge out; detail out; status out.
// Status: as vcompa.
void vcompc(const int32_t* node, int32_t* edge, int32_t* detail, int32_t* status);

// A new free piece for the neighbouring cell from a shared node's twin, on a given edge; the
// twin is marked used.
// Arguments: node in; edge in; loop in; piece out; status out.
// Status: 0; 1 a node without twin, the piece limit, or a table that cannot grow.
void vcompd(const int32_t* node, const int32_t* edge, const int32_t* loop, int32_t* piece,
            int32_t* status);

// Writes the frontier of the buffered elements and the face of the cell (the holes of the cell
// that lie inside that frontier following it), and adds it to the face list.
// Arguments: cell in; detail out; status out.
// Status: 0; 1 the face limit, an element or a hole unreadable (detail 1), a record unwritable
// (detail 2) or a list that cannot grow (detail 3); 2 consecutive elements that do not meet
// within twice the try's parameter tolerance.
void vcomps(const int32_t* cell, int32_t* detail, int32_t* status);

// A passage's piece before and last piece, and their successors.
// Arguments: passage in; before out; last out; first out (successor of before); after out
// (successor of last); status out.
// Status: 0; 1 no try in progress or a passage outside the table.
void vcompm(const int32_t* passage, int32_t* before, int32_t* last, int32_t* first, int32_t* after,
            int32_t* status);

// Marks a piece used; 0 does nothing.
// Arguments: piece in; status out.
// Status: 0; 1 an index outside 0 to the piece count.
void vcompp(const int32_t* piece, int32_t* status);

// Growth of the piece table (room for the current pieces, the nodes and two pieces per
// passage), the element buffer (count elements), the frontier list (one past used) and the face
// list (one more face).
// Arguments: vcompo nodes in, passages in; vcompj count in; vcompi used in; detail out; status
// out.
// Status: 0; 1 the table cannot grow (detail 3).
void vcompo(const int32_t* nodes, const int32_t* passages, int32_t* detail, int32_t* status);
void vcompj(const int32_t* count, int32_t* detail, int32_t* status);
void vcompi(const int32_t* used, int32_t* detail, int32_t* status);
void vcompb(int32_t* detail, int32_t* status);
}

namespace qrk::topology::trimmed {

// Whether the first n elements of the try's element buffer close into a frontier: each ends, in
// loop order, within twice the parameter tolerance of where the next starts (the last of where
// the first starts). False when an element's edge or 2D curve cannot be read.
bool buffered_frontier_closes(int32_t n, double tolerance, bool* closes);

} // namespace qrk::topology::trimmed
