#!/usr/bin/env bash
# The test command: installs what is missing, builds, runs every test under Wine, prints the summary.
# Fails when the build fails, when a test fails and when a test was skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
# The build makes the English test data too, beside the compiles (cmake/QxTesting.cmake).
"$root/tools/build.sh" all english_test_data
build="$root/build"
wine_server_up "$build"
trap 'wine_server_down' EXIT
cd "$build"
# Where the build could not make the English data, the test english_data makes them again before the
# English tests, beside the tests that do not use them; a failure there fails the English tests too.
status=0
# A test's time-out stands for a hang: the longest end-to-end tests, a minute on a quiet machine, took
# over 400 s beside a second suite.
# Most tests wait on other processes more than they compute: a machine of fewer than 4 cores still runs 4.
jobs=$(nproc)
[ "$jobs" -ge 4 ] || jobs=4
# A program still running 3 minutes before its time-out leaves its threads' backtraces (tools/wine-run.sh).
export QX_HANG_SECONDS=720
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
