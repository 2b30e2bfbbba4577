#!/usr/bin/env bash
# Builds the Debian package of Detvik into build-package/ (or $DETVIK_PACKAGE_DIR) and
# prints its path. Installs what a fresh Debian 12 machine lacks for that first: the build
# dependencies (scripts/setup.sh) and the packaging and checking tools.
#
# With DETVIK_PACKAGE_FROM=<build folder> it packages what that build made instead of
# building anew (CI packages the build its tests ran on); a shipped package is built
# here, in Release with Debian's hardening flags.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${DETVIK_PACKAGE_DIR:-$top/build-package}"

# dpkg-dev: dpkg-shlibdeps for the Depends line and dpkg-buildflags; file: CPack's test
# for what to strip and to scan; the rest check the package (scripts/check-package.sh,
# and fakeroot for scripts/test-check-package.sh).
bash "$top/scripts/setup.sh" \
  dpkg-dev file \
  lintian desktop-file-utils appstream libxml2-utils shared-mime-info fakeroot

if [ -n "${DETVIK_PACKAGE_FROM:-}" ]; then
  # The package's own prefix (/usr) is CPack's; the build's install prefix stays as it is.
  build="$(cd "$DETVIK_PACKAGE_FROM" && pwd)"
  cmake --build "$build" -j "$(nproc)"
else
  # Debian's own compiler and linker flags for what it ships: stack protector, fortified
  # functions, read-only relocations, immediate binding and position-independent code.
  # dpkg-buildflags maps the source folder away from the debug paths, so it runs in it.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cxxflags="$(cd "$top" && dpkg-buildflags --get CPPFLAGS) $(cd "$top" && dpkg-buildflags --get CXXFLAGS)"
  ldflags="$(cd "$top" && dpkg-buildflags --get LDFLAGS)"
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$top" -B "$build" "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DDETVIK_BUILD_TESTS=OFF \
    -DDETVIK_BUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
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
