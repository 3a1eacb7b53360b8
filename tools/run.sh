#!/usr/bin/env bash
# The run command: builds, then runs the system's main job under Wine. Exits non-zero when a step fails
# (set -e ends it at the first failing program; the broker, running in the background, is checked at the end).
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
if kill "$broker" 2>/dev/null; then
  echo "run: the broker did not end with its last application" >&2
  exit 1
fi
if ! wait "$broker"; then
  echo "run: the broker failed" >&2
  exit 1
fi
echo "the broker ended with its last application"
