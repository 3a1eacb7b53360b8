#!/usr/bin/env bash
# The load run over an installed store (tools/english-install.sh): starts the broker, which starts
# Auralith.exe on demand, and runs qxload's clients (see docs/running.md) against them; prints qxload's lines.
# Broker and Auralith end when the clients leave. The wine server of the build tree must be running.
#   english-load.sh <data root> <user> <sound file>|@<list file> <clients> [<turns per client> [<report every>]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 4 ] || { echo "usage: $0 <data root> <user> <sound file>|@<list file> <clients> [<turns> [<report every>]]" >&2; exit 2; }
data=$(cd "$1" && pwd)
user=$2 files=$3 clients=$4
shift 4
build="$root/build"
. "$root/tools/english-servers.sh"
files=$(windows_files "$files")
cd "$build/bin"
english_servers "$data"

"$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
status=0
wine_run ./qxload.exe "$clients" "$user" "$files" "$@" | tr -d '\r' || status=$?
for _ in $(seq 600); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
if kill "$broker" 2>/dev/null; then echo "english-load: the broker did not end with its last application" >&2; status=1; fi
wait "$broker" || status=1
exit "$status"
