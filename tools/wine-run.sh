#!/usr/bin/env bash
# Runs one Windows program in the build tree's Wine prefix (prepared by tools/wine-prefix.sh).
# The build tree is found from this script's working directory upwards (CTest runs tests inside it).
set -u
dir=$PWD
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build tree above $PWD" >&2; exit 2; }
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
exec wine "$@"
