#!/usr/bin/env bash
# Builds and runs the benchmarks (optimised, no sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh libbenchmark-dev
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRK_TESTS=OFF -DQRK_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bench/bench_*; do "$b" "$@"; done
