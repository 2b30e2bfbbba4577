#!/usr/bin/env bash
# Installs what is missing, builds Detvik and runs every test with ctest.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
build="${DETVIK_BUILD_DIR:-$top/build}"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
