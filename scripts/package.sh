#!/usr/bin/env bash
# Builds the Debian package of Detvik into build-package/ (or $DETVIK_PACKAGE_DIR) and
# prints its path. Installs what a fresh Debian 12 machine lacks for that first: the build
# dependencies (scripts/setup.sh) and the packaging and checking tools.
#
# With DETVIK_PACKAGE_FROM=<build folder> it packages what that build made instead of
# building anew (CI packages the build its tests ran on, which scripts/build.sh makes with
# the same flags); a shipped package, or one from a build made with other flags, is
# built here, in Release with Debian's hardening flags.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${DETVIK_PACKAGE_DIR:-$top/build-package}"

# dpkg-dev: dpkg-shlibdeps for the Depends line and dpkg-buildflags; file: CPack's test
# for what to strip and to scan; the rest check the package (scripts/check-package.sh,
# and fakeroot for scripts/test-check-package.sh).
bash "$top/scripts/setup.sh" \
  dpkg-dev file \
  lintian desktop-file-utils appstream libxml2-utils shared-mime-info fakeroot

# shellcheck source=hardening.sh
source "$top/scripts/hardening.sh"
if [ -z "$hardening_cxxflags" ] || [ -z "$hardening_ldflags" ]; then
  echo "package.sh: dpkg-buildflags gave no hardening flags" >&2
  exit 1
fi

# Whether a build folder was configured with exactly these flags: only then does it
# make the binaries Debian would ship.
hardened() {
  local cache="$1/CMakeCache.txt"
  [ -f "$cache" ] &&
    grep -qxF "CMAKE_CXX_FLAGS:STRING=$hardening_cxxflags" "$cache" &&
    grep -qxF "CMAKE_EXE_LINKER_FLAGS:STRING=$hardening_ldflags" "$cache"
}

if [ -n "${DETVIK_PACKAGE_FROM:-}" ] && hardened "$DETVIK_PACKAGE_FROM"; then
  # The package's own prefix (/usr) is CPack's; the build's install prefix stays as it is.
  build="$(cd "$DETVIK_PACKAGE_FROM" && pwd)"
  cmake --build "$build" -j "$(nproc)"
else
  if [ -n "${DETVIK_PACKAGE_FROM:-}" ]; then
    echo "package.sh: $DETVIK_PACKAGE_FROM was built without Debian's hardening flags; building the package's own" >&2
  fi
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$top" -B "$build" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DDETVIK_BUILD_TESTS=OFF \
    -DDETVIK_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$hardening_cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$hardening_ldflags" \
    -DCMAKE_SHARED_LINKER_FLAGS="$hardening_ldflags" >/dev/null
  cmake --build "$build" -j "$(nproc)"
fi

# An older package left in the folder would otherwise be taken for the new one.
rm -f "$build"/detvik_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake)

debs=("$build"/detvik_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "package.sh: cpack made no detvik_*.deb in $build" >&2
  exit 1
fi
# The last line is the path alone, for scripts: check-package.sh "$(... | tail -n 1)".
echo "${debs[0]}"
