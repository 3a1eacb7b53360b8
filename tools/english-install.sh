#!/usr/bin/env bash
# Installs the English data (tools/english-data.sh, tools/english-corpus.sh) into the store at a data
# root through the install steps the setup program's install library shares (qxenginstall): the
# language "US English" with the Male and Female references as its initial ones, the transcriber's
# files and the background lexicon of the build, the context "US_ENGLI" and a male user who gets the
# Male references.
#   english-install.sh [-a <frames per regression class> <MLLR passes> <MAP prior> <MAP passes>
#                       <enrolled lm weight> [-g <split frames> <split passes> [-r <split rounds>]]] <data root>
#                      [<user> [<lm weight> <word penalty> <pruning threshold>]]
#   english-install.sh -s <source folder> [<lm weight> <word penalty> <pruning threshold>]
# The defaults: user "Speaker", the search values tuned on the development sets (140, 0, 3000: the
# pruning threshold widened from 2000 for the commands, see docs/english.md), the search's target of
# active nodes that qxenginstall installs (2000, see docs/english.md) and the
# fast enrollment that qxenginstall stores, tuned on development sentences of voices outside every
# training set (8000 frames per regression class, 3 MLLR passes, MAP prior 2, 9 MAP passes: a
# regression class needs 8000 speech frames, so an enrollment needs that many; the enrolled
# references' language-model weight, which only dictation reads, see docs/english.md; the user's speech
# prototypes with more than 30 of the user's frames split, then 3 more MAP passes, and a second round
# splits above 60 frames with 3 more). -a replaces the
# fast enrollment (qxengadapt; MAP passes 0: the adaptor frame by frame, as before; enrolled weight 0:
# the weight the user had; -g: the user's speech prototypes with more than <split frames> frames split
# after the MAP passes and <split passes> more MAP passes follow, in <split rounds> rounds (-r, default 1)
# that each split above twice the frames of the round before; without -g none split).
# The data root is made when missing; a store that has the language already is refused.
# With -s nothing is installed: the folder becomes a data source of the setup program Inaugra.exe (US
# English with its background lexicon, and the English context as the context "EMC", which the sample
# user "Default" uses), for Inaugra to install.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
usage="usage: $0 [-a <class frames> <passes> <MAP prior> <MAP passes> <enrolled lm weight> [-g <split frames> <split passes> [-r <split rounds>]]] <data root> [<user> [<lm weight> <word penalty> <pruning threshold>]] | -s <source folder> [<lm weight> <word penalty> <pruning threshold>]"
enrollment=()
if [ "${1:-}" = -a ]; then
  [ $# -ge 7 ] || { echo "$usage" >&2; exit 2; }
  enrollment=("$2" "$3" "$4" "$5" "$6")
  shift 6
  if [ "${1:-}" = -g ]; then
    [ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
    enrollment+=("$2" "$3")
    shift 3
    if [ "${1:-}" = -r ]; then
      [ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
      enrollment+=("$2")
      shift 2
    fi
  fi
fi
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
form=install
if [ "$1" = "-s" ]; then
  [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
  form=source
  shift
  set -- "$1" "" "${@:2}"
fi
mkdir -p "$1"
data=$(cd "$1" && pwd)
user=${2:-Speaker}
tuning=("${3:-140}" "${4:-0}" "${5:-3000}")
build="$root/build"
english="$build/english"
[ -f "$english/corpus/Male/Male.QXAR" ] || { echo "no English references: run tools/english-corpus.sh first" >&2; exit 1; }
windows() { printf 'Z:%s' "${1//\//\\}"; }
wine_server_up "$build"
trap 'wine_server_down' EXIT
cd "$build"
places=("$(windows "$english")" "$(windows "$build/bin/stt")" "$(windows "$build/bin/Lemmora.dll")"
        "$(windows "$build/bin/US_ENGLI.BLD")")
if [ "$form" = source ]; then
  "$root/tools/wine-run.sh" bin/qxenginstall.exe -s "$(windows "$data")" "${places[@]}" "${tuning[@]}" </dev/null
else
  "$root/tools/wine-run.sh" bin/qxenginstall.exe "$(windows "$data/")" "${places[@]}" "$user" "${tuning[@]}" </dev/null
  if [ ${#enrollment[@]} -gt 0 ]; then
    "$root/tools/wine-run.sh" bin/qxengadapt.exe "$(windows "$data/")" "US English" "${enrollment[@]}" </dev/null
  fi
fi
