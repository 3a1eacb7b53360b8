#!/usr/bin/env bash
# Installs what is missing, then configures and builds into ./build (incremental).
# Usage: build.sh [<target>...]   (default: all)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-packages.sh"
build="$root/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
# -l keeps parallel builds on a shared machine from oversubscribing the cores. A build confined to some of
# the machine's cores (taskset, a container) cannot take the others' cores, and the load average counts the
# whole machine: there the load of other work would hold it to one job, so it runs a job a core.
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
if [ "$(nproc)" -lt "$(nproc --all)" ]; then
  cmake --build "$build" "${targets[@]}" -- -k 0 -j "$(nproc)"
else
  cmake --build "$build" "${targets[@]}" -- -k 0 -l "$(nproc)"
fi
