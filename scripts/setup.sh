#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Detvik (with
# Debian's hardening flags from dpkg-buildflags, the manual pages rendered by groff, the
# register's SQLite and PostgreSQL drivers and a PostgreSQL server its tests start), and
# the packages named as arguments (scripts/sanitize.sh adds its compiler that way).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql postgresql
  libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  dpkg-dev groff-base
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
