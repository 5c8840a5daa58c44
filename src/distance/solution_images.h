// Solution images on the operands: the image of every solution point of a distance result
// rebuilt as an image rooted at its operand, with the chain of constituent ranks from the
// operand down to the support that carries the point and the point's local parameters there. A
// point found on a side curve of a patch or grid surface operand gets (u, v) on the patch.
//
// All arguments by address, status last and set to 0 on entry.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qrk::distance {

// A descendant of an operand (its record, or the one it is known by) and the ranks leading to
// it, 0 past the last.
using ImagePath = std::array<int32_t, 5>;

// Every descendant of an operand with its ranks, breadth first from the operand, as the
// rebuilding of images reads them. Status: 0; 2 a descendant more than four levels below the
// operand; 500 a pile read failed.
int32_t image_paths(int32_t operand, std::vector<ImagePath>* paths);

// The ranks leading from an operand to a descendant, and their count; levels -1 when unknown.
struct ImageRanks {
    std::array<int32_t, 7> ranks{};
    int32_t levels = -1;
};

// The ranks of each of supports under operand, looked up in its paths (image_paths of operand)
// as the rebuilding looks up the support its walk down a point's image ends on; levels -1 for a
// support the rebuilding would fail on (found more than twice, or its ranks not one run).
// Status: 0; 500 a pile read failed.
int32_t image_ranks(const std::vector<ImagePath>& paths, int32_t operand,
                    const std::vector<int32_t>& supports, std::vector<ImageRanks>* out);

// What a caller knows of a solution point on a curve operand (k 0 for e1, 1 for e2), when its
// image is the one its pair routine or the decomposition wrote: the ranks of the curve the walk
// down the image ends on, and the image's equation there (0: that of the point's own image).
struct KnownImage {
    const ImageRanks* ranks = nullptr;
    int32_t equation = 0;
};
using KnownImages = std::function<KnownImage(int k, int32_t point)>;

// What a caller may know of the operands and the lists of a rebuild, each read since nothing
// changed them: the operands' parametric dimensions (-1 when not known) and the points of lpt1
// and lpt2 (when points_known).
struct RebuildInputs {
    std::array<int32_t, 2> dimensions{-1, -1};
    std::array<std::span<const int32_t>, 2> points{};
    bool points_known = false;
};

// vdshnl (surface_curves false) or vdshnl2, with their statuses and reports, taking the paths
// of an operand from the caller where given (image_paths of that operand, its records unchanged
// since), a point's ranks and equation where the caller knows them, a point whose image the
// sort turned into a list apart, and the inputs the caller knows.
int32_t rebuild_solution_images(int32_t e1, int32_t e2, int32_t lpt1, int32_t lpt2,
                                bool surface_curves, const std::vector<ImagePath>* paths1,
                                const std::vector<ImagePath>* paths2, const KnownImages& known = {},
                                const RebuildInputs& inputs = {});

} // namespace qrk::distance

extern "C" {
// Rebuilds the images of the points of lpt1 on e1 and of lpt2 on e2 (a point operand keeps its
// images). A point found on a side of a grid surface's patch takes (u, v) on that patch: a side
// at u or v = 0.0 or 1.0 found by the iso curves there, any other side, and any side of a
// single-patch operand (CAR, CAL, ECA), through the side's own image. A point carrying a list of
// images keeps at most ten. Reported under "VDSHNL".
// Arguments: e1 in; e2 in; lpt1 in (LST of PNT); lpt2 in; status out.
// Status: 0; 1 a label below 1; 2 a descendant more than four levels below its operand; 3 an
// ambiguous or broken rank chain; 10 the path store failed; 500 a pile read or write failed; 100
// (or the callee's status when above 100) a dimension reader failed. Points already processed
// keep their new images.
void vdshnl(const int32_t* e1, const int32_t* e2, const int32_t* lpt1, const int32_t* lpt2,
            int32_t* status);

// The same, a point found on a boundary curve of a surface operand (parametric dimension 2)
// taking the (u, v) of that curve's own image through vdstuv. Reported under "VDSHNL2".
// Arguments and statuses as vdshnl.
void vdshnl2(const int32_t* e1, const int32_t* e2, const int32_t* lpt1, const int32_t* lpt2,
             int32_t* status);

// Surface parameters of a point on a curve: the curve's own image evaluated at the point's
// parameter, and the hierarchy of that image with the support reached from its root down
// NBR_NIVEA - keep levels (the root itself when that is 0 or less). Every input is read before an
// output is written, so peq and uveq, and crv and sup, may be the same variable. Reported under
// "VDSTUV" on every exit.
// Arguments: peq in (EPT of t); crv in (CRB); keep in; uveq out (new EPT of (u, v)); hnl out;
// sup out; status out.
// Status: 0; 1 crv not a CRB; 2 a read, evaluation or write failed, or memory exhausted.
void vdstuv(const int32_t* peq, const int32_t* crv, const int32_t* keep, int32_t* uveq,
            int32_t* hnl, int32_t* sup, int32_t* status);
}
