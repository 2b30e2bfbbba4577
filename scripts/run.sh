#!/usr/bin/env bash
# Installs what is missing, builds Detvik and starts it. Arguments go to the program,
# for example: scripts/run.sh -svcdetails -simulatekob
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
build="${DETVIK_BUILD_DIR:-$top/build}"
exe="$build/src/app/detvik"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Detvik under xvfb-run."
  exec xvfb-run -a "$exe" "$@"
fi
exec "$exe" "$@"
