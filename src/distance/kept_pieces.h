// Decompositions kept across searches: the pieces of an entity of points, curves or patches
// (not faces), as the minimum-distance search takes them without images, with their boxes, so
// that a search on an unchanged entity reads them instead of decomposing it again. The pieces
// the decomposition writes (end points, sides of patches) are kept by what makes them again.
// With images, the pieces of an entity of curves kept apart: its own curve records, which the
// copies the decomposition makes repeat, and end points kept by the image their writer gives
// them (on the list of the curves, at their curve's rank and end parameter).
//
// An entry is good while the pile's records it was read from stand: it was made with the pile's
// top as its line, and holds while no write went under that line since (the store's watch) and
// no release went under it (a release to a position under the line forgets it, so no label it
// names can have been given to a new record).
//
// An entry read from a span of the pile alone (pile::SpanTracking) is also kept by those bytes,
// as they stood before its reading, with the writes its reading made there (the lengths stored in
// the pieces): a search on records of the same bytes at the same positions, whatever went on
// between (a release, and the same conversion again), replays those writes and reports and takes
// the pieces instead of decomposing. It answers only while the bytes are equal and under the top,
// so a release passes it by. The memo lives with the evaluation caches: the end-of-operation
// flush empties it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "distance/pair_contract.h"
#include "distance/piece_tree.h"
#include "distance/solution_images.h"
#include "pile/store.h"

namespace qrk::distance {

struct KeptPiece {
    // 0: an end point of a curve piece, or side `side` (0 to 3) of patch `patch`, written when a
    // search needs it.
    int32_t label = 0;
    std::vector<double> lower, upper;
    int32_t patch = 0;
    int32_t side = -1;
    // With images, an end point's curve (its rank in KeptPieces::curve_list) and parameter; a
    // curve piece's rank there, and its points at a quarter, the half and three quarters of its
    // parameter range.
    int32_t rank = 0;
    double parameter = 0.0;
    std::vector<double> samples;
    // With images, a curve piece's parametric dimension, -1 where its space dimension is not its
    // box's; and, of one, what the point-curve pair reads of it (null when not read).
    int32_t kind = -1;
    std::shared_ptr<const pairs::CurvePiece> curve;
};

struct KeptReport {
    std::string name;
    int32_t status = 0;
};

// The search's pieces of one entity at one length tolerance (curve pieces shorter than it left
// out), and the reports their reading made.
struct KeptPieces {
    int32_t entity = 0;
    double length_tolerance = 0.0;
    bool images = false;
    // With images, every curve piece (the short ones too) in the decomposition's order, the
    // entity's descendants with their ranks, read with the pieces, and each curve's ranks there.
    std::vector<int32_t> curve_list;
    std::vector<ImagePath> paths;
    std::vector<ImageRanks> curve_ranks;
    std::vector<KeptPiece> points, curves, patches;
    PieceTree point_tree, curve_tree, patch_tree; // over the boxes of each list
    std::vector<KeptReport> reports;
    uint64_t reports_made = 0;
    int32_t line = 0;
    uint64_t writes = 0;
};

// Whether a search may use and fill the memo: no debug level (no traces to write), no memory cap
// (no allocation to fail) and the message service recording.
bool may_keep_pieces();

// The kept pieces of entity at that tolerance, with images or without, if they still hold; their
// reports are made again.
std::shared_ptr<const KeptPieces> kept_pieces(int32_t entity, double length_tolerance,
                                              bool images = false);

// Opens an entry at the pile's top before its reading: the line and count it will hold with.
KeptPieces open_kept_pieces(int32_t entity, double length_tolerance, bool images = false);

// Whether no write went under an opened entry's line since its opening, so that it may be kept.
bool still_holds(const KeptPieces& pieces);

// Whether the writes under an opened entry's line since its opening are those of its reading
// that span logged, and no other.
bool written_only_by(const KeptPieces& pieces, const pile::SpanTracking& span);

// An entry once read, with the reports made since reports_before taken from the message trace;
// null when they are no longer in the trace.
std::shared_ptr<const KeptPieces> finish_pieces(KeptPieces pieces, uint64_t reports_before);

// Keeps a finished entry by its labels (its reading wrote nothing under its line).
void keep_pieces(const std::shared_ptr<const KeptPieces>& pieces);

// Keeps a finished entry by the bytes span read, when span saw all its reading, and every label
// it names lies in them.
void keep_replayable(const std::shared_ptr<const KeptPieces>& pieces,
                     const pile::SpanTracking& span);

// An entry kept by its bytes for entity at that tolerance (with images or without), when they
// stand again as before its reading: its writes are made again and its reports made again.
std::shared_ptr<const KeptPieces> replayed_pieces(int32_t entity, double length_tolerance,
                                                  bool images = false);

// The tree over the boxes of a list of kept pieces.
PieceTree tree_over(const std::vector<KeptPiece>& list);

// Entries kept now, by labels and by bytes (for the tests).
std::size_t kept_piece_entries();
std::size_t replayable_piece_entries();
// Readings replayed since the start (for the tests).
uint64_t piece_readings_replayed();

} // namespace qrk::distance
