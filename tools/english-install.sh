#!/usr/bin/env bash
# Installs the English data (tools/english-data.sh, tools/english-corpus.sh) into the store at a data
# root through the store's own imports (qxenginstall): the language "US English" with the Male and
# Female references as its initial ones, the transcriber's files and the background lexicon of the
# build, the context "US_ENGLI" and a male user who gets the Male references; then the fast enrollment
# of the language's training parameters (qxengadapt).
#   english-install.sh [-a <frames per regression class> <MLLR passes> <MAP prior>] <data root>
#                      [<user> [<lm weight> <word penalty> <pruning threshold>]]
# The defaults: user "Speaker", the search values tuned on the development set (140, 0, 2000) and the
# fast enrollment tuned on development sentences of voices outside every training set (8000, 2, 50: a
# regression class needs 8000 speech frames, so an enrollment needs that many; qxengadapt).
# The data root is made when missing; a store that has the language already is refused.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
enrollment=(8000 2 50)
if [ "${1:-}" = -a ]; then enrollment=("$2" "$3" "$4"); shift 4; fi
[ $# -ge 1 ] || { echo "usage: $0 [-a <class frames> <passes> <MAP prior>] <data root> [<user> [<lm weight> <word penalty> <pruning threshold>]]" >&2; exit 2; }
mkdir -p "$1"
data=$(cd "$1" && pwd)
user=${2:-Speaker}
tuning=("${3:-140}" "${4:-0}" "${5:-2000}")
build="$root/build"
english="$build/english"
[ -f "$english/corpus/Male/Male.QXAR" ] || { echo "no English references: run tools/english-corpus.sh first" >&2; exit 1; }
windows() { printf 'Z:%s' "${1//\//\\}"; }
"$root/tools/wine-prefix.sh" "$build" start
trap '"$root/tools/wine-prefix.sh" "$build" stop' EXIT
cd "$build"
"$root/tools/wine-run.sh" bin/qxenginstall.exe "$(windows "$data/")" "$(windows "$english")" \
  "$(windows "$build/bin/stt")" "$(windows "$build/bin/Lemmora.dll")" "$(windows "$build/bin/US_ENGLI.BLD")" \
  "$user" "${tuning[@]}" </dev/null
"$root/tools/wine-run.sh" bin/qxengadapt.exe "$(windows "$data/")" "US English" "${enrollment[@]}" </dev/null
