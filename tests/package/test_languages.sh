#!/usr/bin/env bash
# Adding a language is adding its file to data/lang: in a copy of the data with a
# fourth language file, the package check expects that file in the package, and the
# metainfo the build makes names the language.
#   test_languages.sh <source dir>
set -euo pipefail
top="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

listing() { DETVIK_DATA_DIR="$1" bash "$top/scripts/check-package.sh" --expected; }

cp -r "$top/data" "$work/data"
cp "$work/data/lang/English-1033.lang" "$work/data/lang/Norsk-1044.lang"

shipped="$(listing "$top/data")"
added="$(listing "$work/data")"
for lang in English-1033 Svenska-1053 Deutsch-1031; do
  grep -qx "./usr/share/detvik/$lang.lang" <<<"$added" || fail "$lang.lang is not expected in the package"
done
grep -qx "./usr/share/detvik/Norsk-1044.lang" <<<"$added" || fail "the added language is not expected in the package"
grep -q "Norsk" <<<"$shipped" && fail "a language of the copy is expected in the shipped package"
# Nothing else changes: the listing of the copy is the shipped one and the new file.
diff <(sort <<<"$shipped"$'\n'"./usr/share/detvik/Norsk-1044.lang") <(sort <<<"$added") >&2 ||
  fail "the listings differ in more than the added language"

cmake -DDATA_DIR="$work/data" -DOUTPUT="$work/copy.metainfo.xml" -P "$top/cmake/DetvikLanguages.cmake"
cmake -DDATA_DIR="$top/data" -DOUTPUT="$work/shipped.metainfo.xml" -P "$top/cmake/DetvikLanguages.cmake"
grep -q "while it runs: Deutsch, English, Norsk or Svenska</li>" "$work/copy.metainfo.xml" ||
  fail "the metainfo of the copy does not name the added language"
grep -q "while it runs: Deutsch, English or Svenska</li>" "$work/shipped.metainfo.xml" ||
  fail "the shipped metainfo does not name the three languages"
if command -v xmllint >/dev/null; then
  xmllint --noout "$work/copy.metainfo.xml" || fail "the metainfo of the copy is no well-formed XML"
fi

[ "$failures" -eq 0 ] && echo "ok: a fourth language file is one file"
exit $((failures > 0))
