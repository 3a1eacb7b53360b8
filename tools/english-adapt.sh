#!/usr/bin/env bash
# Fast enrollment of a user of an installed store (tools/english-install.sh) through the real programs:
# the broker starts Auralith.exe for the store's server and "SRV_ACAD", qxenroll registers the
# enrollment sentences with their words and waits for the training's end notice, and the broker ends
# with it. The wine server of the build tree must be running (tools/wine-prefix.sh).
#   english-adapt.sh <data root> <user> <enrollment list> <acoustic data root>
# The enrollment list is a corpus list ("<sound file><TAB><sentence>"); the acoustic data root is made
# when missing. Prints the seconds it took to register and train and Auralith's processor seconds in that
# time ("<seconds> <processor seconds>"; run under taskset, the time on one core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 4 ] || { echo "usage: $0 <data root> <user> <enrollment list> <acoustic data root>" >&2; exit 2; }
data=$(cd "$1" && pwd)
user=$2
list=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
mkdir -p "$4"
acoustic=$(cd "$4" && pwd)
build="$root/build"
. "$root/tools/english-servers.sh"
cd "$build/bin"
english_servers "$data" "$acoustic"
started=$(date +%s)
wine_run ./Mediast.exe &
broker=$!
measures=$(mktemp)
trap 'rm -f "$measures"' EXIT
auralith_measures "$broker" "$measures" &
sampler=$!
wine_run ./qxenroll.exe "$user" "@$(windows "$list")"
for _ in $(seq 300); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
if kill "$broker" 2>/dev/null; then echo "english-adapt: the broker did not end with its last application" >&2; fi
wait "$broker" || true
wait "$sampler"
echo "$(($(date +%s) - started)) $(awk '{printf "%.0f", $1}' "$measures")"
