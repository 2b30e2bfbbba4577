#!/usr/bin/env bash
# Configures and builds Detvik into build/ (or $DETVIK_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${DETVIK_BUILD_DIR:-$top/build}"
launcher=()
# A compiler cache, when there is one, makes rebuilds after small changes quick.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
