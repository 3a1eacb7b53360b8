#!/usr/bin/env bash
# Installs what is missing, then configures and builds into ./build (incremental).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
# -l keeps parallel builds on a shared machine from oversubscribing the cores.
cmake --build "$build" -- -k 0 -l "$(nproc)"
