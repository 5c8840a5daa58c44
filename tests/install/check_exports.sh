#!/usr/bin/env bash
# The shared library exports the given C names, classes and mixed-case entries, and nothing else:
# every routine declared with C linkage in the headers under src/ is exported under its own name,
# and no symbol of the library's namespaces, of the standard library or of Eigen is.
# Usage: check_exports.sh <libqrkops.so> <source dir>
set -euo pipefail
lib=$1
src=$2
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')
demangled=$(printf '%s\n' "$symbols" | c++filt)
# A given class's member may take an internal type: only the name before the arguments counts.
if inner=$(printf '%s\n' "$demangled" | sed 's/(.*//' | grep -E 'qrk::|std::|Eigen|__gnu_cxx|\.resolver$'); then
    echo "internal symbols exported:" >&2
    printf '%s\n' "$inner" | head -20 >&2
    exit 1
fi
declared=$(find "$src" -name '*.h' -print0 | xargs -0 awk '
    /^extern "C" \{/ { inside = 1; next }
    inside && /^\}/ { inside = 0 }
    inside && /^[a-z][a-z0-9_]*[ *]+[a-z][a-z0-9_]*\(/ {
        name = $0; sub(/\(.*/, "", name); sub(/.*[ *]/, "", name); print name }
    /^extern "C" [a-z]/ { name = $0; sub(/\(.*/, "", name); sub(/.*[ *]/, "", name); print name }
' | sort -u)
missing=$(comm -23 <(printf '%s\n' "$declared") <(printf '%s\n' "$symbols" | sort -u))
if [[ -n $missing ]]; then
    echo "declared with C linkage but not exported:" >&2
    printf '%s\n' "$missing" | head -20 >&2
    exit 1
fi
for name in 'QrkInit(int)' 'CreateCodeList(int&, int&)' 'CompositeToElementarySupport(int, int, int*, int*)' \
    'LabelHandling::GiveObject(int)' 'LocalWdnlis(int, int)'; do
    grep -qxF "$name" <<<"$demangled" || { echo "not exported: $name" >&2; exit 1; }
done
# The steps of the grid topology and of the trimmed topology's entry, exported as every routine of
# their subsystem is, and the fill's mathematics, under its own names.
for name in vgril2 vgril3 vgril4 vgril6 vgril7 vgril8 vcompr vcomp1 vcompv vcompy vcomph \
    mrpg1d mrpg2d polygc derivt mdarbx mdpcv0 mregc0 mregc1; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The fill's driver, continuity conditions, re-approximation, network surface and side-tolerance
# operator, under their own names.
for name in sssfil vrecnt vrenap vrecor vrgapr mrpg2a mxrpgc mregcn wssfstrs; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The FOG connector's entries, messages and classes, under their given names.
for name in 'InitFog()' 'EndFog()' 'EndFog2()' 'PrintBugMessage(char const*)' \
    'PrintTestMessage(char const*)' 'FogStatusToCode(int)' 'TableFogNofog::WriteRow(int, int, int, double, double, double, double)' \
    'ListeLabels::Append(int)' 'Liste_1_Arg::PushFront(int)' 'Liste_2_Arg::modif_Arg_2(int)' \
    'vtable for TableFogNofog' 'typeinfo for ListeLabels' 'vtable for Liste_1_Arg' 'typeinfo for Liste_2_Arg' \
    'CheckFacesConnected(int)' 'FacesAdjacent(int, int)' 'CheckBoundaryGaps(int, double&, double&, double&, int&, int&)' \
    'CheckCurveConsistency(int, int, int, int, int, int)'; do
    grep -qxF "$name" <<<"$demangled" || { echo "not exported: $name" >&2; exit 1; }
done
# The FOG to classical conversion's mixed-case entries.
for name in 'TransFogFacPile(int, int*)' 'TransBngPile(int, int, int, int, int, int, int, int*)' \
    'TransOegPile(int, int, int*, int, int, int, int, int)' 'NormalizeApa(int, int*)' \
    'NormalizeAcv(int, int, int, int*)' 'MapPieceToPatch(int, int, double const*, double const*, double*)' \
    'ListRank(int, int, int*)'; do
    grep -qxF "$name" <<<"$demangled" || { echo "not exported: $name" >&2; exit 1; }
done
# The links carried over to classical inputs and the conversion of points, curves and G shells.
for name in 'TransLinksNofog(int)' 'TransPntLinksNofog(int)' 'TransAcvLinksNofog(int)' \
    'TransShgLinksNofog(int)' 'TransSupportedLinksNofog(int, int)' \
    'TransPntConnectionAcvNofog(int, int)' 'TransPntConnectionFac(int, int)' \
    'TransAcvImagesFac(int, int)' 'RegisterAcvPieces(int)' 'HasConnectionParam(int, int, int, int*)' \
    'HasParameterConnection(int, int, int, int, int*)' 'HasPieceImage(int, int, int*)' \
    'DistinctParamPoints(int, int*, int*)' 'DistinctLabels(int, int*, int*)' \
    'GridIndices(int const*, int, int const*, int, int, int*, int*)' 'FogNofogExp(int)' \
    'FogNofogImp(int)' 'ConvShgShl(int, int*)' 'TransFogFac(int, int*)' 'TransFogFacRows(int, int)' \
    'RecordPatchFaceRow(int, int, int, int, int, int)' \
    'RecordFaceEdgeRows(int, qrk::fog::EdgePieceRecord const*, int)' 'ShareConvertedEdges()'; do
    grep -qxF "$name" <<<"$demangled" || { echo "not exported: $name" >&2; exit 1; }
done
for name in washgshl waefgnfg waifgnfg; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The classical to FOG conversion and the links carried over to FOG results.
for name in 'TransLinksFog(int)' 'TransPntLinks(int)' 'TransAcvLinks(int)' 'TransShlLinks(int)' \
    'TransAcvConnections(int)' 'TransShlConnections(int)' \
    'FindSupportedConnections(int, int, int*, std::vector<int, std::allocator<int> >*)' \
    'ReadConnectionParam(int, int, int, int*)' 'TransPntConnectionAcv(int, int, int)' \
    'TransPntConnectionShl(int, int, int)' 'TransPntConnectionFog(int, int, int, int)' \
    'TransShlImages(int)' 'TransAcvImages(int)' 'LocateFogPatch(int, int, int*, int*, int*, int*)' \
    'NofogFogExp(int)' 'NofogFogImp(int)' 'ConvShlShg(int, int*)' 'ConvLisFog(int, int*)' \
    'ConvMxlFog(int, int*)' 'TransFacFog(int, int, int*, Liste_2_Arg, Liste_2_Arg&)' \
    'TransFacFogBoundaries(int, int, int, int const*, int*, Liste_2_Arg, Liste_2_Arg&)' \
    'TransFacSupport(int, int*, double*, double*)'; do
    grep -qxF "$name" <<<"$demangled" || { echo "not exported: $name" >&2; exit 1; }
done
for name in waenfgfg wainfgfg; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The FOG cuts and the sweep's settings store they read, under their own names.
for name in whcdc2 whcdc2cv whcdfg whcdf1 whcdf2 whcdf3 shcdfg shcdis shcduv shcdxx shllim; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The sweep's intersection that the cut of a 2D curve against a face frontier calls, and that cut,
# under their own names.
for name in shcint2 miecf1; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The clipping of curves lying on a surface and the boundary segment table of a face.
for name in slcsor srdfa5; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# Curves put onto faces: the worker, its comparison and the move of 2D elements onto patches.
for name in mcvfac mcvcmp wacvelem; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The FOG shell over a grid and the FOG forms of the sweep's options and results.
for name in washgrd wasortcr strpar stransnf strcon; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The FOG forms of the distance operators and the operator that puts a 3D curve onto a FOG face.
for name in wadsvlf wadsptf wacv3dfa; do
    grep -qxF "$name" <<<"$symbols" || { echo "not exported: $name" >&2; exit 1; }
done
# The newer modeler's trace stream is the library's own: no caller writes to it.
if grep -q 'VyxQLMOutput' <<<"$demangled"; then
    echo "internal trace stream exported: VyxQLMOutput" >&2
    exit 1
fi
echo "$(printf '%s\n' "$declared" | wc -l) C names exported, nothing internal"
