#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test under Wine, prints the summary.
# Fails when the build fails, when a test fails and when a test was skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
build="$root/build"
# The corpus tools first: the English test data (a cold run's longest single step) are then made beside the
# rest of the build and the tests that do not use them. The test english_data waits for them
# (tools/english-test-data.sh makes them under a lock) and makes them again where this failed; the English
# tests wait for english_data. A process group of their own, so that an early end stops all of it.
# The desktop's holder too: the server's start leaves it holding the desktop process, which the first test
# with a window would start otherwise, with that test's streams (CTest then waits on the test until the
# desktop process ends).
"$root/tools/build.sh" qxengctx qxengcorpus qxdesktophold
wine_server_up "$build"
setsid "$root/tools/english-test-data.sh" >"$build/english-test-data.log" 2>&1 </dev/null &
english=$!
trap 'kill -- "-$english" 2>/dev/null || true; wine_server_down' EXIT
"$root/tools/build.sh"
cd "$build"
status=0
# A test's time-out stands for a hang: the longest end-to-end tests, a minute on a quiet machine, took
# over 400 s beside a second suite.
# Most tests wait on other processes more than they compute: a machine of fewer than 4 cores still runs 4.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
# A program still running 5 minutes before its time-out leaves its threads' backtraces (tools/wine-run.sh).
export QX_HANG_SECONDS=600
ctest --output-on-failure -j "$jobs" --timeout 900 | tee "$build/ctest.log" || status=1
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$build/ctest.log")
if [ -n "$skipped" ]; then
  echo "skipped tests fail the run; run these programs in build/bin to see which tests skipped and why:" $skipped
  status=1
fi
# The log is long: the failed tests' names again at its end, one a line.
failed=$(sed -n '/^The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \(.*\) (\(.*\))$/\1 (\2)/p' "$build/ctest.log")
if [ -n "$failed" ]; then
  echo "failed tests:"
  echo "$failed"
fi
exit $status
