#!/usr/bin/env bash
# Runs the programs of a Debian package of Detvik as a new user would after
# installing it, without installing it: the package is unpacked into a temporary
# root and its programs run from there, as a user who is not root, with a home of
# their own that starts empty.
#   scripts/test-package.sh build-package/detvik_1.0.0-1_amd64.deb
# Checks that detvik-cli answers --version and shows the shipped default in the
# shipped English; that the window, started offscreen on a Swedish, German and
# English desktop, finds its language there, writes Detvik.ini into the user's
# data folder and copies the default configuration into the user's configuration
# folder; and that a second start copies nothing. Every failure is reported, then
# the script exits with status 1.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 DEB" >&2
  exit 2
fi
deb="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

work="$(mktemp -d /tmp/detvik-package-test.XXXXXX)"
chmod 755 "$work"
user_name=""
cleanup() {
  rm -rf "$work"
  if [ -n "$user_name" ]; then userdel "$user_name" >/dev/null 2>&1 || true; fi
}
trap cleanup EXIT

root="$work/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"
chmod -R a+rX "$root"
bin="$root/usr/bin"
no_system_data="$work/no-system-data"
mkdir "$no_system_data"
chmod a+rx "$no_system_data"
version="$(dpkg-deb -f "$deb" Version)"
version="${version%%-*}"

# A user who is not root: a throwaway account when run as root, else the caller.
if [ "$(id -u)" -eq 0 ]; then
  user_name="detvikpkg$$"
  useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user_name"
fi

# Runs a command as that user with HOME set to a fresh folder of theirs and the
# given language in the environment; what it prints goes to standard output.
new_home() {
  local home
  home="$(mktemp -d "$work/home.XXXXXX")"
  if [ -n "$user_name" ]; then chown "$user_name" "$home"; fi
  echo "$home"
}
as_user() {
  local home="$1" lang="$2"
  shift 2
  # No system data folder may answer for the unpacked tree: a Detvik installed on this
  # machine would otherwise lend its files to the tests.
  local env_args=(env -i "HOME=$home" "PATH=/usr/bin:/bin" "LANG=$lang" "QT_QPA_PLATFORM=offscreen"
    "XDG_DATA_DIRS=$no_system_data")
  if [ -n "$user_name" ]; then
    runuser -u "$user_name" -- "${env_args[@]}" "$@"
  else
    "${env_args[@]}" "$@"
  fi
}

# --- detvik-cli ---------------------------------------------------------------------
home="$(new_home)"
out="$(as_user "$home" en_US.UTF-8 "$bin/detvik-cli" --version 2>&1)" || true
[ "$out" = "detvik-cli $version" ] && ok "detvik-cli --version: $out" || fail "detvik-cli --version printed '$out'"

out="$(as_user "$home" en_US.UTF-8 "$bin/detvik-cli" show "$root/usr/share/detvik/Default_PIR.pir" 2>&1)" &&
  status=0 || status=$?
if [ "$status" -eq 0 ] && grep -q '^cbbxPIR_ActiveMode=Static$' <<<"$out" && ! grep -q 'IS UNDEFINED' <<<"$out"; then
  ok "detvik-cli show: the shipped default in the shipped English"
else
  fail "detvik-cli show exited $status: $(head -n 5 <<<"$out")"
fi

# The installed completion, driving the unpacked detvik-cli: the controls edit takes for
# the file edited (not the read-only presets).
completion="$root/usr/share/bash-completion/completions/detvik-cli"
# shellcheck disable=SC2016 # expanded by the inner bash
out="$(as_user "$home" en_US.UTF-8 bash -c 'source "$1"; COMP_WORDS=("$2" edit "$3" cbbxPIR_Active)
  COMP_CWORD=3; _detvik_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
  "$completion" "$bin/detvik-cli" "$root/usr/share/detvik/Default_PIR.pir" 2>&1 | sort | tr '\n' ' ')" || true
[ "$out" = "cbbxPIR_ActiveMode= " ] &&
  ok "bash completion: the controls edit takes for the file edited" ||
  fail "bash completion of edit offered '$out'"

# --- the window, first and second start -------------------------------------------
start_window() {
  local home="$1" lang="$2"
  # The window runs until it is closed; a few seconds are enough for its start.
  as_user "$home" "$lang" timeout 6 "$bin/detvik" >/dev/null 2>&1 || true
}

for desktop in sv_SE.UTF-8:Svenska-1053.lang de_DE.UTF-8:Deutsch-1031.lang en_GB.UTF-8:English-1033.lang; do
  lang="${desktop%%:*}"
  expected="${desktop##*:}"
  home="$(new_home)"
  start_window "$home" "$lang"
  ini="$home/.local/share/TARV/Detvik/Detvik.ini"
  default="$home/Documents/TARV/PIR Config/Default_PIR.pir"
  if [ -f "$ini" ] && grep -qx "Language=$expected" "$ini"; then
    ok "window on $lang: $expected chosen, Detvik.ini in the user's data folder"
  else
    fail "window on $lang: Detvik.ini ${ini#"$work"/} holds: $(cat "$ini" 2>/dev/null | tr '\n' ' ')"
  fi
  if cmp -s "$default" "$root/usr/share/detvik/Default_PIR.pir"; then
    ok "window on $lang: the shipped default copied into the configuration folder"
  else
    fail "window on $lang: no copy of the shipped default at ${default#"$work"/}"
  fi
done

# A second start leaves the user's default as it is.
printf 'mine' | dd of="$default" bs=1 seek=200 conv=notrunc status=none
before="$(sha256sum "$default")"
start_window "$home" en_GB.UTF-8
[ "$(sha256sum "$default")" = "$before" ] && ok "second start: the user's default kept" ||
  fail "second start replaced the user's default configuration"

if [ "$failures" -gt 0 ]; then
  echo "test-package.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "test-package.sh: all checks passed"
