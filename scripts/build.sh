#!/usr/bin/env bash
# Configures and builds Detvik into build/ (or $DETVIK_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${DETVIK_BUILD_DIR:-$top/build}"
launcher=()
# A compiler cache, when there is one, makes rebuilds after small changes quick.
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# Debian's hardening flags, so that the tests run what the package ships and CI
# packages this build as it is (scripts/package.sh with DETVIK_PACKAGE_FROM).
# shellcheck source=hardening.sh
source "$top/scripts/hardening.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$hardening_cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$hardening_ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$hardening_ldflags" >/dev/null
cmake --build "$build" -j "$(nproc)"
