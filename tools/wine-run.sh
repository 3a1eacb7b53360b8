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
    local pid=$1; shift
    sleep "$QX_HANG_SECONDS" </dev/null >/dev/null 2>&1
    kill -0 "$pid" 2>/dev/null || exit 0
    local program name threads process traces addresses
    echo "wine-run: $1 still runs after $QX_HANG_SECONDS s; the prefix's processes and threads:" >&2
    threads=$(timeout 120 winedbg --command "info thread" </dev/null 2>&1)
    echo "$threads" >&2
    # Every program of the command (a runner's too: the program it runs is named after it).
    for program in "$@"; do
      case "${program,,}" in *.exe) ;; *) continue ;; esac
      name=$(basename "$program" | tr '[:upper:]' '[:lower:]')
      # "info thread": a process line "<pid> <image>", then one tab-indented line a thread.
      for process in $(echo "$threads" | awk -v name="$name" '/^[0-9a-f]/ && tolower($2) == name { print $1 }'); do
        echo "wine-run: the threads of $name ($process):" >&2
        traces=$(echo "$threads" | awk -v p="$process" '/^[0-9a-f]/ { own = $1 == p; next } own { print "bt 0x" $1 }' |
          { cat; printf 'detach\nquit\n'; } | timeout 60 winedbg "0x$process" 2>&1)
        echo "$traces" >&2
        # The program's own frames by name: the nearest function symbol at or below each address.
        addresses=$(echo "$traces" | grep -o "0x[0-9a-f]* in ${name%.*} (" | cut -d' ' -f1 | sort -u |
          while read -r address; do printf '%016x ' "$address"; done)
        [ -z "$addresses" ] || x86_64-w64-mingw32-nm -C -n --defined-only "$program" | awk -v list="$addresses" '
          BEGIN { n = split(list, wanted, " ") }
          $2 ~ /^[tT]$/ {
            # As text: an address such as 1400014e6 would compare as a number.
            at = $1 ""; function_name = $0; sub(/^[^ ]* [^ ]* /, "", function_name)
            for (i = 1; i <= n; i++) if (wanted[i] "" >= at) near[i] = function_name }
          END { for (i = 1; i <= n; i++) print "0x" wanted[i] " in " near[i] }' >&2
      done
    done
  }
  wine "$@" <&0 &
  program=$!
  watch "$program" "$@" &
  watcher=$!
  wait "$program"; status=$?
  kill "$watcher" 2>/dev/null
fi
[ "$status" -eq 0 ] || echo "wine-run: $1 ended with status $status" >&2
exit "$status"
