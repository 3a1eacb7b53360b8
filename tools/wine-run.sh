#!/usr/bin/env bash
# Runs one Windows program in the build tree's Wine prefix (prepared by tools/wine-prefix.sh).
# The build tree is found from this script's working directory upwards (CTest runs tests inside it).
# Loader errors stay visible, and a failing program's exit status is printed, so that a test that
# ends without output still says why.
set -u
dir=$PWD
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build tree above $PWD" >&2; exit 2; }
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
wine "$@"; status=$?
[ "$status" -eq 0 ] || echo "wine-run: $1 ended with status $status" >&2
exit "$status"
