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
