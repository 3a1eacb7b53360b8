#!/usr/bin/env bash
# Makes the English data into build/english from Debian's pocketsphinx-en-us (builds first):
#   US_ENGLI.LEX  the user lexicon of the 60,000 most probable words the pronouncing dictionary has
#   US_ENGLI.LM   the initial back-off bigram language model over them
# with the punctuation and layout words, learnt from Debian's fortune collections with the punctuation
# spoken out, and the aborting phrases of clients/dictalink/dict.ini made likely while dictating.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
"$root/tools/install-packages.sh"
"$root/tools/build.sh"
build="$root/build"
model=/usr/share/pocketsphinx/model/en-us
out="$build/english"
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
"$root/tools/wine-run.sh" bin/qxengctx.exe "Z:$model/cmudict-en-us.dict" "Z:$model/en-us.lm.bin" \
  "Z:$out/US_ENGLI.LEX" "Z:$out/US_ENGLI.LM" 60000 "Z:$out/phrases.txt" "${texts[@]}" </dev/null
