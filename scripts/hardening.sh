# Sourced by the build scripts: Debian's own compiler and linker flags for what it
# ships (stack protector, fortified functions, read-only relocations, immediate
# binding, position-independent code), as dpkg-buildflags gives them, in
# `hardening_cxxflags` and `hardening_ldflags`; both empty where dpkg-buildflags is
# missing. dpkg-buildflags maps the source folder away from the debug paths, so it
# runs in it.
hardening_cxxflags=""
hardening_ldflags=""
if command -v dpkg-buildflags >/dev/null 2>&1; then
  hardening_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  hardening_cxxflags="$(cd "$hardening_top" && dpkg-buildflags --get CPPFLAGS) $(cd "$hardening_top" && dpkg-buildflags --get CXXFLAGS)"
  hardening_ldflags="$(cd "$hardening_top" && dpkg-buildflags --get LDFLAGS)"
fi
