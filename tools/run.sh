#!/usr/bin/env bash
# The run command: builds, then runs the system's main job under Wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build="$root/build"
"$root/tools/wine-prefix.sh" "$build" start
trap '"$root/tools/wine-prefix.sh" "$build" stop' EXIT
cd "$build/bin"
"$root/tools/wine-run.sh" ./qxkernelcheck.exe
# The message broker: a client reaches a server that the broker starts on demand from its stored
# command line; server and broker end when the client leaves.
"$root/tools/wine-run.sh" reg add 'HKLM\SOFTWARE\Vandrel\Lumetra Brevo\Broker\Servers' /v QXTESTSERVER \
  /d 'qxtestserver.exe QXTESTSERVER' /f >/dev/null 2>&1 </dev/null
"$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
"$root/tools/wine-run.sh" ./qxtestclient.exe DEMO QXTESTSERVER 5 </dev/null
for _ in $(seq 100); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
kill "$broker" 2>/dev/null && echo "the broker did not end" || echo "the broker ended with its last application"
# The recognition server program: the broker starts Auralith.exe on demand for any of its servers; the
# client talks to the two recognizers and the store's server in it, and the program and the broker end
# when the client leaves.
servers='HKLM\SOFTWARE\Vandrel\Lumetra Brevo\Broker\Servers'
for name in DICTATIONRECOGNIZER COMMANDRECOGNIZER PERSISTENTDATASERVER; do
  "$root/tools/wine-run.sh" reg add "$servers" /v "$name" /d 'Auralith.exe' /f >/dev/null 2>&1 </dev/null
done
"$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
"$root/tools/wine-run.sh" ./qxrecognizerclient.exe </dev/null
for _ in $(seq 100); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
kill "$broker" 2>/dev/null && echo "the broker did not end" || echo "the broker ended with its last application"
