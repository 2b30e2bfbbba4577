#!/usr/bin/env bash
# Installs what is missing, builds everything with Clang under AddressSanitizer and
# UndefinedBehaviorSanitizer together with the fuzz targets into build-sanitize/ (or
# $DETVIK_SANITIZE_BUILD_DIR), and runs every test and each fuzz target for
# $DETVIK_FUZZ_SECONDS (default 60) seconds. Any sanitizer report, leak or fuzz
# finding fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# Clang, the libFuzzer and sanitizer runtimes, and the symbolizer for the reports.
bash "$top/scripts/setup.sh" clang libclang-rt-14-dev llvm-14
build="${DETVIK_SANITIZE_BUILD_DIR:-$top/build-sanitize}"
seconds="${DETVIK_FUZZ_SECONDS:-60}"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The compiler is named on the command line too: a folder configured before with
# another one would otherwise keep it, and build without sanitizers.
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER="$(command -v clang++)" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDETVIK_BUILD_FUZZERS=ON -DDETVIK_BUILD_BENCHMARKS=OFF \
  -DDETVIK_FUZZ_SECONDS="$seconds" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The first report ends the process with an abort, which the tests and the fuzz
# runs count as a failure.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
cd "$build"
ctest --output-on-failure -j 2
