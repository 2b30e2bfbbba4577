#!/usr/bin/env bash
# Usage: test_completion.sh DETVIK_CLI COMPLETION_SCRIPT DEFAULT_PIR
# Completes command lines of detvik-cli with the completion script and compares what it
# offers with what the program's help, files and history hold.
set -uo pipefail
# One collation and one language for every run: sorted offers compare alike, and the
# program speaks English.
export LC_ALL=C
cli=$1 script=$2 default_pir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$HOME" bin files/folder
ln -s "$cli" bin/detvik-cli
export PATH=$work/bin:$PATH
cd files || exit 1
cp "$default_pir" unit.pir
cp "$default_pir" other.pir
touch notes.txt
# A history of one detector, kept by a simulated read.
detvik-cli read --simulate --serial 1900001234 --history-dir "$work/history" --register "$work/register.sqlite" \
  -o read.pir >/dev/null 2>&1 ||
  { echo "FAIL: the simulated read that makes the history failed"; exit 1; }

# shellcheck source=/dev/null
source "$script"

failures=0
# complete EXPECTED WORD... : the offers for the last word, sorted and joined by spaces.
complete_case() {
  local expected=$1; shift
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _detvik_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: ${*@Q}"; echo "  expected: $expected"; echo "  got:      $got"
    failures=$((failures + 1))
  fi
}

complete_case "--help --version diff edit history info languages read register show site write" detvik-cli ''
complete_case "--help --version" detvik-cli --
complete_case "--history-dir" detvik-cli history --hi
complete_case "-o" detvik-cli edit -o
complete_case "--no-history --no-verify" detvik-cli write --no-
# site: what to do, then the list (any file); the values of its options.
complete_case "read write" detvik-cli site ''
complete_case "write" detvik-cli site w
complete_case "folder notes.txt other.pir read.pir unit.pir" detvik-cli site read ''
complete_case "" detvik-cli site read notes.txt ''
complete_case "keep write" detvik-cli site write --unit-id ''
complete_case "folder other.pir read.pir unit.pir" detvik-cli site write notes.txt --file ''
complete_case "folder notes.txt other.pir read.pir unit.pir" detvik-cli site read notes.txt --report ''
complete_case "--file" detvik-cli site write notes.txt --fi
# Files: configuration files and folders, not other files.
complete_case "folder other.pir read.pir unit.pir" detvik-cli show ''
complete_case "unit.pir" detvik-cli diff other.pir u
complete_case "folder other.pir read.pir unit.pir" detvik-cli read -o ''
complete_case "folder" detvik-cli history --history-dir f
# The trace for support: a text file.
complete_case "--trace --trace-file" detvik-cli read --tr
complete_case "folder notes.txt" detvik-cli info --trace-file ''
# After an option that takes a value, the next word is an argument again.
complete_case "folder other.pir read.pir unit.pir" detvik-cli edit -o out.pir ''
# edit: the controls edit takes for the file named, each ready for its value; not the
# read-only presets, nor the times the active mode (static in the default) switches off.
complete_case "cbbxPIR_ActiveMode=" detvik-cli edit unit.pir cbbxPIR_Active
complete_case "" detvik-cli edit unit.pir edtPIR_Motion
# An assignment before counts: the door mode switches the motion time window on; one
# edit refuses counts as not made.
complete_case "edtPIR_MotionTimeWindow=" detvik-cli edit unit.pir cbbxPIR_ActiveMode = 'Door out' edtPIR_Motion
complete_case "edtPIR_MotionTimeWindow=" detvik-cli edit unit.pir cbbxPIR_ActiveMode = "Door\ out" edtPIR_Motion
complete_case "cbbxPIR_ActiveMode=" detvik-cli edit -o out.pir unit.pir edtPIR_MotionTimeWindow = 7 cbbxPIR_Active
complete_case "" detvik-cli edit missing.pir cbbx
# After NAME=: a list's items as the shell reads them; nothing for an edit.
complete_case "Door\ out Passive\ \(off\) Power\ save Static" detvik-cli edit unit.pir cbbxPIR_ActiveMode =
complete_case "Power\ save" detvik-cli edit unit.pir cbbxPIR_ActiveMode = Po
complete_case "Power\ save" detvik-cli edit unit.pir cbbxPIR_ActiveMode = "Power\ s"
complete_case "hours minutes" detvik-cli edit unit.pir cbbxPIR_InactivityTimeUnits =
complete_case "" detvik-cli edit unit.pir edtPIR_MaxBursts =
# --lang: the installed languages by name, language files and folders here.
touch mine.lang
shipped=$(cd "$(dirname "$default_pir")/../lang" && printf '%s ' *.lang)
complete_case "${shipped}folder mine.lang" detvik-cli show --lang ''
complete_case "Svenska-1053.lang" detvik-cli diff --lang Sv
# history: the detectors the history holds.
complete_case "1900001234" detvik-cli history --history-dir "$work/history" ''
complete_case "" detvik-cli history --history-dir "$work/history" 1900001234 ''
# register: the action, then for timeline the detectors the register knows.
complete_case "detectors events import sites sync timeline" detvik-cli register ''
complete_case "sites sync" detvik-cli register s
complete_case "1900001234" detvik-cli register timeline --register "$work/register.sqlite" ''
complete_case "" detvik-cli register timeline --register "$work/register.sqlite" 19000099
complete_case "--reports-dir" detvik-cli register --rep
# --simulate: the history of the simulated detectors, kept apart from real ones.
detvik-cli read --simulate --serial 1900005678 -o training.pir >/dev/null 2>&1 ||
  { echo "FAIL: the simulated read that makes the training history failed"; exit 1; }
complete_case "1900005678" detvik-cli history --simulate ''
complete_case "" detvik-cli history ''
complete_case "" detvik-cli nosuchcommand --

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "all completion cases passed"
