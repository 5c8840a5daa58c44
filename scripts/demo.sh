#!/usr/bin/env bash
# Builds the library and runs the demonstration of the main road.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRK_TESTS=OFF >/dev/null
cmake --build build/demo --target qrk_demo
./build/demo/examples/qrk_demo
