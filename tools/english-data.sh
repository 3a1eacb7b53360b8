#!/usr/bin/env bash
# Makes the English data into build/english from Debian's pocketsphinx-en-us (builds first):
#   US_ENGLI.LEX  the user lexicon of the 60,000 most probable words the pronouncing dictionary has
#   US_ENGLI.LM   the initial back-off bigram language model over them
# with the punctuation and layout words, learnt from Debian's fortune collections with the punctuation
# spoken out, and the aborting phrases of clients/dictalink/dict.ini made likely while dictating. The
# natural sentence sets cut from the same collections (corpus/natural.txt and corpus/nat-enroll.txt of
# tools/english-natural.sh, which runs this again once it has made them) are left out of what the
# model learns; excluded.txt keeps the sentences left out.
# Usage: english-data.sh [-u]   (-u: only when the data is missing, or its model was made before the
#                               punctuation words or without leaving out the natural sentences there are)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
out="$build/english"
natural=()
for f in "$out/corpus/natural.txt" "$out/corpus/nat-enroll.txt"; do
  [ -f "$f" ] && natural+=("$f")
done
left_out() { [ ${#natural[@]} -eq 0 ] || LC_ALL=C sort -u "${natural[@]}"; }
if [ "${1:-}" = -u ] && [ -f "$out/US_ENGLI.LEX" ] && [ -f "$out/phrases.txt" ] && [ -f "$out/excluded.txt" ] &&
  left_out | cmp -s - "$out/excluded.txt"; then
  exit 0
fi
. "$root/tools/wine-server.sh"
# An update (-u) comes after a build, from the scripts that make the test data (the test command's build
# among them, which this must not start again): it uses the tools as built.
if [ "${1:-}" != -u ] || [ ! -f "$build/bin/qxengctx.exe" ]; then
  "$root/tools/install-packages.sh"
  "$root/tools/build.sh"
fi
model=/usr/share/pocketsphinx/model/en-us
mkdir -p "$out"
wine_server_up "$build"
trap 'wine_server_down' EXIT
cd "$build"
# The phrases of the sections that [Aborters] names, one a line.
ini="$root/clients/dictalink/dict.ini"
sed -n '/^\[Aborters\]/,/^\[/{/=/s/=.*//p}' "$ini" | while IFS= read -r section; do
  sed -n "/^\[$section\]/,/^\[/{/=/s/^[^=]*=//p}" "$ini"
done | tr -d '\r' > "$out/phrases.txt"
texts=()
for f in /usr/share/games/fortunes/*; do
  case "$f" in *.dat|*.u8) continue ;; esac
  [ -f "$f" ] && texts+=("Z:$f")
done
left_out > "$out/excluded.txt.new"
"$root/tools/wine-run.sh" bin/qxengctx.exe "Z:$model/cmudict-en-us.dict" "Z:$model/en-us.lm.bin" \
  "Z:$out/US_ENGLI.LEX" "Z:$out/US_ENGLI.LM" 60000 "Z:$out/phrases.txt" "--without=Z:$out/excluded.txt.new" \
  "${texts[@]}" </dev/null
mv "$out/excluded.txt.new" "$out/excluded.txt"
