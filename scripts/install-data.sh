#!/usr/bin/env bash
# Puts the shipped language files and the default configuration where Detvik looks
# for them, as an installer would: the language files into the program-data folder
# (~/.local/share/TARV/Detvik/) and Default_PIR.pir into the configuration folder
# (~/Documents/TARV/PIR Config/). Files already there are kept.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
docs="$(xdg-user-dir DOCUMENTS 2>/dev/null || true)"
if [ -z "$docs" ] || [ "$docs" = "$HOME" ]; then docs="$HOME/Documents"; fi
data_dir="$data_home/TARV/Detvik"
config_dir="$docs/TARV/PIR Config"
mkdir -p "$data_dir" "$config_dir"
for f in "$top"/data/lang/*.lang; do
  [ -e "$data_dir/$(basename "$f")" ] || cp "$f" "$data_dir/"
done
[ -e "$config_dir/Default_PIR.pir" ] || cp "$top/data/config/Default_PIR.pir" "$config_dir/" 2>/dev/null || true
