#!/usr/bin/env bash
# Runs one Windows program in the build tree's Wine prefix (prepared by tools/wine-prefix.sh).
# The build tree is found from this script's working directory upwards (CTest runs tests inside it).
# Loader errors stay visible, and a failing program's exit status is printed, so that a test that
# ends without output still says why.
# With QX_HANG_SECONDS set (the test command sets it below its time-out), a program still running after
# that many seconds is taken for hung: the prefix's processes and threads, and the backtraces of the
# program's own threads, go to standard error.
set -u
dir=$PWD
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
[ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build tree above $PWD" >&2; exit 2; }
export WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
if [ -z "${QX_HANG_SECONDS:-}" ]; then
  wine "$@"; status=$?
else
  # Sleeps with its output elsewhere, so that killing the watch leaves nothing that holds the test's pipes.
  watch() {
    sleep "$QX_HANG_SECONDS" </dev/null >/dev/null 2>&1
    kill -0 "$1" 2>/dev/null || exit 0
    local name threads process traces addresses
    name=$(basename "$2" | tr '[:upper:]' '[:lower:]')
    echo "wine-run: $2 still runs after $QX_HANG_SECONDS s; the prefix's processes and the program's threads:" >&2
    threads=$(timeout 30 winedbg --command "info thread" </dev/null 2>&1)
    echo "$threads" >&2
    # "info thread": a process line "<pid> <image>", then one tab-indented line a thread.
    for process in $(echo "$threads" | awk -v name="$name" '/^[0-9a-f]/ && tolower($2) == name { print $1 }'); do
      traces=$(echo "$threads" | awk -v p="$process" '/^[0-9a-f]/ { own = $1 == p; next } own { print "bt 0x" $1 }' |
        { cat; printf 'detach\nquit\n'; } | timeout 60 winedbg "0x$process" 2>&1)
      echo "$traces" >&2
      # The program's own frames by name, where its symbols tell.
      addresses=$(echo "$traces" | grep -o "0x[0-9a-f]* in ${name%.*} (" | cut -d' ' -f1 | sort -u)
      [ -z "$addresses" ] || x86_64-w64-mingw32-addr2line -f -C -a -e "$2" $addresses >&2
    done
  }
  wine "$@" <&0 &
  program=$!
  watch "$program" "$1" &
  watcher=$!
  wait "$program"; status=$?
  kill "$watcher" 2>/dev/null
fi
[ "$status" -eq 0 ] || echo "wine-run: $1 ended with status $status" >&2
exit "$status"
