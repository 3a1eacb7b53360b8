#!/usr/bin/env bash
# Makes the English data into build/english from Debian's pocketsphinx-en-us (builds first):
#   US_ENGLI.LEX  the user lexicon of the 60,000 most probable words the pronouncing dictionary has
#   US_ENGLI.LM   the initial back-off bigram language model over them
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
"$root/tools/build.sh"
build="$root/build"
model=/usr/share/pocketsphinx/model/en-us
out="$build/english"
mkdir -p "$out"
wine_server_up "$build"
trap 'wine_server_down' EXIT
cd "$build"
"$root/tools/wine-run.sh" bin/qxengctx.exe "Z:$model/cmudict-en-us.dict" "Z:$model/en-us.lm.bin" \
  "Z:$out/US_ENGLI.LEX" "Z:$out/US_ENGLI.LM" </dev/null
