#!/usr/bin/env bash
# Checks a Debian package of Detvik before it ships:
#   scripts/check-package.sh build-package/detvik_1.0.0-1_amd64.deb
# It holds exactly the programs, data and documents it should, each with Debian's owner
# and permissions; its version agrees with its changelog and metainfo; the desktop entry,
# metainfo and MIME type pass their validators; and lintian finds no error. Every failure
# is reported, then the script exits with status 1.
#   scripts/check-package.sh --expected
# lists the files the package has to hold, and nothing else. The language files among
# them are those of data/lang (or of $DETVIK_DATA_DIR/lang), so that a language added
# there is expected in the package without a change here.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DEB | --expected" >&2
  exit 2
fi
data="${DETVIK_DATA_DIR:-$(cd "$(dirname "$0")/.." && pwd)/data}"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

id=se.tarv.Detvik
expected=(
  ./usr/bin/detvik
  ./usr/bin/detvik-cli
  ./usr/share/detvik/Default_PIR.pir
  ./usr/share/detvik/examples/training-site.txt
  ./usr/share/detvik/examples/corridor.pir
  "./usr/share/applications/$id.desktop"
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "./usr/share/mime/packages/$id.xml"
  "./usr/share/metainfo/$id.metainfo.xml"
  ./usr/lib/udev/rules.d/70-detvik-kob.rules
  ./usr/share/doc/detvik/copyright
  ./usr/share/doc/detvik/changelog.Debian.gz
  ./usr/share/man/man1/detvik.1.gz
  ./usr/share/man/man1/detvik-cli.1.gz
  ./usr/share/bash-completion/completions/detvik-cli
)
for n in 16 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${n}x${n}/apps/$id.png")
done
languages=0
for lang in "$data"/lang/*.lang; do
  [ -e "$lang" ] || continue
  expected+=("./usr/share/detvik/$(basename "$lang")")
  languages=$((languages + 1))
done
if [ "$languages" -eq 0 ]; then
  echo "check-package.sh: no language files in $data/lang" >&2
  exit 2
fi
if [ "$1" = --expected ]; then
  printf '%s\n' "${expected[@]}"
  exit 0
fi

deb="$1"
if [ ! -f "$deb" ]; then
  echo "check-package.sh: no such package file: $deb" >&2
  exit 2
fi
for tool in dpkg-deb dpkg-parsechangelog desktop-file-validate appstreamcli xmllint lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-package.sh: $tool is missing; scripts/package.sh installs it" >&2
    exit 2
  fi
done

# --- The file list -------------------------------------------------------------------
# dpkg-deb -c prints "mode owner size date time name": the name is everything after the
# fifth field, so a name with a space in it is still reported whole.
listing="$(dpkg-deb -c "$deb")"
declare -A mode_of owner_of
while IFS= read -r line; do
  [ -n "$line" ] || continue
  read -r mode owner _ _ _ name <<<"$line"
  mode_of["$name"]="$mode"
  owner_of["$name"]="$owner"
done <<<"$listing"

declare -A wanted_dirs
for f in "${expected[@]}"; do
  d="$(dirname "$f")"
  while [ "$d" != "." ]; do
    wanted_dirs["$d/"]=1
    d="$(dirname "$d")"
  done
  wanted_dirs["./"]=1
done

for f in "${expected[@]}"; do
  if [ -z "${mode_of[$f]+set}" ]; then
    fail "missing from the package: ${f#.}"
    continue
  fi
  want="-rw-r--r--"
  case "$f" in ./usr/bin/*) want="-rwxr-xr-x" ;; esac
  [ "${mode_of[$f]}" = "$want" ] || fail "${f#.} has mode ${mode_of[$f]}, not $want"
done
for name in "${!mode_of[@]}"; do
  if [ -n "${wanted_dirs[$name]+set}" ]; then
    [ "${mode_of[$name]}" = "drwxr-xr-x" ] || fail "folder ${name#.} has mode ${mode_of[$name]}, not drwxr-xr-x"
    continue
  fi
  found=0
  for f in "${expected[@]}"; do
    if [ "$f" = "$name" ]; then found=1; break; fi
  done
  [ "$found" = 1 ] || fail "unexpected in the package: ${name#.} (${mode_of[$name]})"
done
for name in "${!owner_of[@]}"; do
  [ "${owner_of[$name]}" = "root/root" ] || fail "${name#.} belongs to ${owner_of[$name]}, not root/root"
done
[ "$failures" -eq 0 ] && ok "the package holds the ${#expected[@]} expected files and nothing else"

# --- Unpacked files ------------------------------------------------------------------
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root"
root="$tmp/root"

# udev applies the uaccess tag only when 73-seat-late.rules comes after the rule.
for rule in "$root"/usr/lib/udev/rules.d/*.rules; do
  [ -e "$rule" ] || continue
  name="$(basename "$rule")"
  if [[ ! "$name" < "73-seat-late.rules" ]]; then
    fail "udev rule $name sorts after 73-seat-late.rules, so its uaccess tag would come too late"
  fi
done
# The KOB's rule finds it by the FTDI vendor id and its product string, gives the
# seat's user access, keeps ModemManager from probing it and sets its adapter's
# latency timer. Comments do not count.
kob_rule="$root/usr/lib/udev/rules.d/70-detvik-kob.rules"
if [ -f "$kob_rule" ]; then
  rules="$(grep -v '^[[:space:]]*#' "$kob_rule")"
  grep -q 'SUBSYSTEM=="tty",.*ATTRS{idVendor}=="0403",.*ATTRS{product}=="Tarv KOB - Active USB Interface"' <<<"$rules" ||
    fail "the KOB's udev rule does not match the tty of FTDI vendor id 0403 with the KOB's product string"
  grep -q 'TAG+="uaccess"' <<<"$rules" ||
    fail "the KOB's udev rule gives the seat's user no access (no uaccess tag)"
  grep -q 'ENV{ID_MM_DEVICE_IGNORE}="1"' <<<"$rules" ||
    fail "the KOB's udev rule does not set ID_MM_DEVICE_IGNORE, so ModemManager would probe the KOB"
  # The adapter's latency timer at 1 ms, for the KOB only: other adapters keep theirs.
  grep -q 'SUBSYSTEM=="usb-serial",.*ATTRS{idVendor}=="0403",.*ATTRS{product}=="Tarv KOB - Active USB Interface",.*ATTR{latency_timer}="1"' <<<"$rules" ||
    fail "the KOB's udev rule does not set the latency timer of the KOB's adapter to 1 ms, so each of its replies waits up to 16 ms"
  if grep 'latency_timer' <<<"$rules" | grep -vq 'ATTRS{product}=="Tarv KOB - Active USB Interface"'; then
    fail "the KOB's udev rule sets the latency timer of adapters other than the KOB"
  fi
fi

version="$(dpkg-deb -f "$deb" Version)"
package="$(dpkg-deb -f "$deb" Package)"
[ "$package" = detvik ] || fail "the package is named \"$package\", not detvik"
# The register's drivers are plugins, which no linked library brings along: SQLite's
# is needed for every register, PostgreSQL's only for a company's server.
depends="$(dpkg-deb -f "$deb" Depends)"
grep -Eq '(^|, )libqt6sql6-sqlite( |,|$)' <<<"$depends" ||
  fail "the package does not depend on libqt6sql6-sqlite (Depends: $depends)"
grep -Eq '(^|, )libqt6sql6( |,|$)' <<<"$depends" || fail "the package does not depend on libqt6sql6 (Depends: $depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)$(dpkg-deb -f "$deb" Suggests)"
grep -q 'libqt6sql6-psql' <<<"$recommends" ||
  fail "the package neither recommends nor suggests libqt6sql6-psql"
changelog="$root/usr/share/doc/detvik/changelog.Debian.gz"
if [ -f "$changelog" ]; then
  if ! gzip -t "$changelog" 2>/dev/null; then
    fail "changelog.Debian.gz is not a valid gzip file"
  else
    logged="$(gzip -dc "$changelog" | dpkg-parsechangelog -l - -S Version 2>&1)" || logged="(unreadable: $logged)"
    [ "$logged" = "$version" ] || fail "the package is version $version but its changelog's newest entry is $logged"
  fi
fi

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
  release="$(xmllint --xpath 'string((/component/releases/release)[1]/@version)' "$metainfo" 2>/dev/null || true)"
  [ "$release" = "${version%-*}" ] ||
    fail "the metainfo's newest release is \"$release\", but the package ships version ${version%-*}"
  if out="$(appstreamcli validate --no-net "$metainfo" 2>&1)"; then
    ok "appstreamcli validate: $(tail -n 1 <<<"$out")"
  else
    fail "appstreamcli validate found problems in $id.metainfo.xml:"
    echo "$out" >&2
  fi
  # Infos are allowed; they are listed so that a new one is seen.
  grep '^I:' <<<"$out" || true
  # The whole tree: the metainfo together with the desktop entry it launches.
  if out="$(appstreamcli validate-tree --no-net "$root" 2>&1)"; then
    ok "appstreamcli validate-tree: $(tail -n 1 <<<"$out")"
  else
    fail "appstreamcli validate-tree found problems in the unpacked package:"
    echo "$out" >&2
  fi
fi

desktop="$root/usr/share/applications/$id.desktop"
if [ -f "$desktop" ]; then
  # desktop-file-validate exits 0 on warnings; only its hints are allowed here.
  out="$(desktop-file-validate "$desktop" 2>&1)" || true
  problems="$(grep -v ': hint: ' <<<"$out" || true)"
  if [ -n "$problems" ]; then
    fail "desktop-file-validate found problems in $id.desktop:"
    echo "$problems" >&2
  else
    ok "desktop-file-validate: $id.desktop"
  fi
fi

mime="$root/usr/share/mime/packages/$id.xml"
if [ -f "$mime" ]; then
  if ! out="$(xmllint --noout "$mime" 2>&1)"; then
    fail "the MIME type file is not well-formed XML:"
    echo "$out" >&2
  else
    # shared-mime-info carries the DTD of its format inside its own database file.
    fdo=/usr/share/mime/packages/freedesktop.org.xml
    if [ -f "$fdo" ]; then
      sed -n '/<!DOCTYPE mime-info \[/,/\]>/p' "$fdo" | sed '1d;$d' >"$tmp/mime.dtd"
      if out="$(xmllint --noout --dtdvalid "$tmp/mime.dtd" "$mime" 2>&1)"; then
        ok "xmllint: $id.xml is valid against the shared-mime-info DTD"
      else
        fail "the MIME type file does not follow the shared-mime-info DTD:"
        echo "$out" >&2
      fi
    else
      ok "xmllint: $id.xml is well-formed (no shared-mime-info DTD here to validate against)"
    fi
  fi
fi

# --- lintian -------------------------------------------------------------------------
# Warnings are printed for the reader; only errors fail the check.
if out="$(lintian --fail-on error "$deb" 2>&1)"; then
  ok "lintian: no error"
else
  fail "lintian found errors:"
fi
[ -z "$out" ] || echo "$out"
# Binaries built without Debian's hardening flags; lintian tells it only as information.
hardening_tags=hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie
# Its tags go to standard output; standard error holds its own remarks (running as root).
remarks="$(mktemp)"
if hardening="$(lintian --display-info --tags "$hardening_tags" "$deb" 2>"$remarks")" &&
  [ -z "$hardening" ]; then
  ok "lintian: binaries hardened"
else
  fail "lintian: binaries built without Debian's hardening flags:"
  echo "$hardening"
  cat "$remarks"
fi
rm -f "$remarks"

if [ "$failures" -ne 0 ]; then
  echo "check-package.sh: $failures check(s) failed for $deb" >&2
  exit 1
fi
echo "check-package.sh: all checks passed for $deb"
