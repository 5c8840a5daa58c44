#!/usr/bin/env bash
# Line coverage of each src/ folder reached by the fuzz corpora, per target and for all of them: a
# coverage build of the targets (no sanitizers) replays each target's corpus once, and the
# profiles are merged and reported per file, then summed per folder.
# Usage: scripts/fuzz_coverage.sh <corpus root, one directory per target name> [build directory]
set -euo pipefail
cd "$(dirname "$0")/.."
corpora=$(realpath "$1")
build=${2:-build/fuzz-coverage}
CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQRK_FUZZ=ON \
  -DQRK_FUZZ_SANITIZERS= -DQRK_TESTS=OFF -DQRK_EXAMPLES=OFF \
  "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build" -j 8 >/dev/null
profiles="$build/profiles"
rm -rf "$profiles" && mkdir -p "$profiles"

# Sums llvm-cov's per-file line counts (columns 8 and 9) into folders of src/, platform/ by its
# subfolders.
per_folder() {
  awk '$1 ~ /(^|\/)src\// {
    path = $1; sub(/^(.*\/)?src\//, "", path)
    n = split(path, part, "/"); folder = part[1]
    if (folder == "platform" && n > 2) folder = part[1] "/" part[2]
    lines[folder] += $8; missed[folder] += $9; total += $8; miss += $9
  }
  END {
    for (f in lines)
      printf "  %-20s %6d lines %6.1f %%\n", f, lines[f], 100 * (lines[f] - missed[f]) / lines[f]
    printf "  %-20s %6d lines %6.1f %%\n", "src (all)", total, 100 * (total - miss) / total
  }' | sort
}

objects=()
for corpus in "$corpora"/*/; do
  target=$(basename "$corpus")
  [ -x "$build/fuzz/$target" ] || continue
  LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$build/fuzz/$target" -runs=0 \
    -artifact_prefix="$profiles/" "$corpus" >/dev/null 2>&1
  llvm-profdata-14 merge -sparse "$profiles/$target"-*.profraw -o "$profiles/$target.profdata"
  echo "$target ($(find "$corpus" -type f | wc -l) inputs)"
  llvm-cov-14 report "$build/fuzz/$target" -instr-profile="$profiles/$target.profdata" \
    "$(pwd)/src" 2>/dev/null | per_folder
  objects+=(-object "$build/fuzz/$target")
done
llvm-profdata-14 merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
echo "all targets"
llvm-cov-14 report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" "$(pwd)/src" \
  2>/dev/null | per_folder
