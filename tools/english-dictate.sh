#!/usr/bin/env bash
# Dictates sound files through the real programs on an installed store (tools/english-install.sh): the
# broker starts Auralith.exe on demand for the recognizers and the store's server, and qxdictate has
# the files recognised for the user and prints one line of text per file; broker and Auralith end when
# qxdictate leaves. The wine server of the build tree must be running (tools/wine-prefix.sh).
#   english-dictate.sh <data root> <user> <sound file>|@<list file> [<measures>]
# With <measures>, the programs run on one processor core and the file gets Auralith's processor
# seconds and peak resident memory in KB ("<seconds> <KB>"), sampled while it runs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 3 ] || { echo "usage: $0 <data root> <user> <sound file>|@<list file> [<measures>]" >&2; exit 2; }
data=$(cd "$1" && pwd)
user=$2 files=$3 measures=${4:-}
build="$root/build"
. "$root/tools/english-servers.sh"
files=$(windows_files "$files")
cd "$build/bin"
english_servers "$data"

pin=()
[ -z "$measures" ] || pin=(taskset -c "$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')")
"${pin[@]}" "$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
[ -z "$measures" ] || { auralith_measures "$broker" "$measures" & sampler=$!; }
status=0
"${pin[@]}" "$root/tools/wine-run.sh" ./qxdictate.exe "$user" "$files" </dev/null | tr -d '\r'
dictated=${PIPESTATUS[0]}
[ "$dictated" = 0 ] || status=$dictated
for _ in $(seq 300); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
if kill "$broker" 2>/dev/null; then echo "english-dictate: the broker did not end with its last application" >&2; status=1; fi
wait "$broker" || status=1
[ -z "$measures" ] || wait "$sampler"
exit "$status"
