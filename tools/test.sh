#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test under Wine, prints the summary.
# Fails when the build fails, when a test fails and when a test was skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
"$root/tools/build.sh"
build="$root/build"
wine_server_up "$build"
trap 'wine_server_down' EXIT
# The English data the English tests use, made when missing: the context, a small corpus (500
# training sentences a set) with its references, and the held-out recorded voice's natural sentences.
english="$build/english"
if [ ! -f "$english/corpus/nat-rms/list.txt" ]; then
  [ -f "$english/US_ENGLI.LEX" ] || "$root/tools/english-data.sh"
  [ -f "$english/corpus/Male/Male.QXAR" ] || "$root/tools/english-corpus.sh" 500
  "$root/tools/english-natural.sh" nat-rms
  # Tests registered only where the data was there when the build was configured join now.
  cmake "$build" >/dev/null
  "$root/tools/build.sh"
fi
cd "$build"
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 300 | tee "$build/ctest.log" || status=1
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/ctest.log")
if [ -n "$skipped" ]; then
  echo "skipped tests fail the run; run these programs in build/bin to see which tests skipped and why:" $skipped
  status=1
fi
exit $status
