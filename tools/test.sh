#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test under Wine, prints the summary.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build="$root/build"
"$root/tools/wine-prefix.sh" "$build" start
trap '"$root/tools/wine-prefix.sh" "$build" stop' EXIT
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
