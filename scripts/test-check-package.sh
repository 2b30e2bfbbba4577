#!/usr/bin/env bash
# Tests scripts/check-package.sh on a good package and on broken copies of it:
#   scripts/test-check-package.sh build-package/detvik_1.0.0-1_amd64.deb
# Each broken copy has one fault a packaging change could bring in; the check has to fail
# on it and name it. Takes a minute or two, most of it lintian.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 DEB (a package that passes scripts/check-package.sh)" >&2
  exit 2
fi
# The broken copies need files of other owners; fakeroot lends that to a plain user.
if [ "$(id -u)" -ne 0 ]; then
  exec fakeroot -- bash "$0" "$@"
fi

good="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
check="$(cd "$(dirname "$0")" && pwd)/check-package.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

meta=usr/share/metainfo/se.tarv.Detvik.metainfo.xml
doc=usr/share/doc/detvik
# name | change made in the unpacked package (DEBIAN/ holds its control files; no "|" in
# it) | what the check has to say
cases=(
  "extra file|echo x >usr/share/detvik/notes.txt|unexpected in the package: /usr/share/detvik/notes.txt"
  "missing file|rm usr/share/detvik/Svenska-1053.lang|missing from the package: /usr/share/detvik/Svenska-1053.lang"
  "executable data|chmod 755 usr/share/detvik/English-1033.lang|English-1033.lang has mode -rwxr-xr-x"
  "foreign owner|chown 1000:1000 usr/share/detvik/Default_PIR.pir|Default_PIR.pir belongs to"
  "group-writable folder|chmod 775 usr/share/detvik|folder /usr/share/detvik/ has mode drwxrwxr-x"
  "bad desktop entry|sed -i 's/^Terminal=false/Terminal=maybe/' usr/share/applications/se.tarv.Detvik.desktop|desktop-file-validate found problems"
  "stale metainfo release|sed -i 's/release version=\"[^\"]*\"/release version=\"0.0.1\"/' $meta|newest release is \"0.0.1\""
  "metainfo warning|sed -i 's/date=\"[^\"]*\"/date=\"16.12.2026\"/' $meta|appstreamcli validate found problems"
  "MIME type off its DTD|sed -i 's/x-office-document/no-such-icon/' usr/share/mime/packages/se.tarv.Detvik.xml|does not follow the shared-mime-info DTD"
  "late udev rule|mv usr/lib/udev/rules.d/70-detvik-kob.rules usr/lib/udev/rules.d/80-detvik-kob.rules|sorts after 73-seat-late.rules"
  "udev rule without the vendor id|sed -i 's/ATTRS{idVendor}==\"0403\", //' usr/lib/udev/rules.d/70-detvik-kob.rules|does not match the tty of FTDI vendor id 0403"
  "udev rule that lets ModemManager probe|sed -i '/ID_MM_DEVICE_IGNORE/d' usr/lib/udev/rules.d/70-detvik-kob.rules|does not set ID_MM_DEVICE_IGNORE"
  "udev rule without access|sed -i 's/^ENV{DETVIK_KOB}==\"1\", TAG+=\"uaccess\"/# &/' usr/lib/udev/rules.d/70-detvik-kob.rules|gives the seat's user no access"
  "udev rule without the latency timer|sed -i '/latency_timer/d' usr/lib/udev/rules.d/70-detvik-kob.rules|does not set the latency timer of the KOB's adapter"
  "latency timer for every adapter|sed -i 's/, ATTRS{product}==\"Tarv KOB - Active USB Interface\", ATTR{latency_timer}/, ATTR{latency_timer}/' usr/lib/udev/rules.d/70-detvik-kob.rules|sets the latency timer of adapters other than the KOB"
  "stale changelog|gzip -d $doc/changelog.Debian.gz && sed -i '1s/(.*)/(0.0.1-1)/' $doc/changelog.Debian && gzip -9n $doc/changelog.Debian|its changelog's newest entry is 0.0.1-1"
  "lintian error|sed -i 's/^Maintainer: .*/Maintainer: nobody/' DEBIAN/control|lintian found errors"
  "no SQLite driver|sed -i 's/libqt6sql6-sqlite, //' DEBIAN/control|does not depend on libqt6sql6-sqlite"
  "no PostgreSQL driver offered|sed -i 's/, libqt6sql6-psql//' DEBIAN/control|neither recommends nor suggests libqt6sql6-psql"
  "binary without hardening|printf '#include <stdio.h>\\n#include <string.h>\\nint main(int c, char** v) { char b[64]; strcpy(b, v[0]); printf(\"%%s\", b); return c; }\\n' >$work/plain.c && gcc -O2 -U_FORTIFY_SOURCE -fno-stack-protector -Wl,-z,lazy -Wl,-z,norelro -o usr/bin/detvik-cli $work/plain.c && strip usr/bin/detvik-cli|built without Debian's hardening flags"
)

passed=0
failed=0
result() { # status name detail
  echo "$1: $2${3:+ ($3)}"
  if [ "$1" = PASS ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
}

if out="$(bash "$check" "$good" 2>&1)"; then
  result PASS "good package"
else
  result FAIL "good package" "the check should pass it"
  echo "$out" | grep -E '^(FAIL|E):' >&2 || true
fi

for entry in "${cases[@]}"; do
  IFS='|' read -r name change want <<<"$entry"
  tree="$work/tree"
  rm -rf "$tree"
  dpkg-deb -R "$good" "$tree"
  (cd "$tree" && eval "$change")
  # Keep md5sums true to the tree, as a build would, so that only the fault differs.
  (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  # Owners and modes stay as changed above: no --root-owner-group.
  dpkg-deb -Zxz -b "$tree" "$work/broken.deb" >/dev/null
  if out="$(bash "$check" "$work/broken.deb" 2>&1)"; then
    result FAIL "$name" "the check passed it"
  elif ! grep -qF -- "$want" <<<"$out"; then
    result FAIL "$name" "failed without saying: $want"
    echo "$out" | grep -E '^(FAIL|E):' >&2 || true
  else
    result PASS "$name"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
