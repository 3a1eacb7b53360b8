#!/usr/bin/env bash
# Prepares the build tree's Wine prefix and controls its persistent wineserver.
#   wine-prefix.sh <build-dir> start   create the prefix on first use, start a detached wineserver
#   wine-prefix.sh <build-dir> stop    stop the wineserver of this prefix
#   wine-prefix.sh <build-dir> running exit status 0 when a wineserver of this prefix runs
# The prefix is marked ready only after a complete set-up, so an interrupted first run is redone.
# A start leaves a running server alone (tests or scripts beside it use it); the caller that started
# the server stops it.
set -eu
build=$(cd "$1" && pwd); action=$2
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
ready="$WINEPREFIX/.lumetra-ready-2"

stop_server() { wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true; }

# Whether a wineserver started for this prefix runs (its environment names the prefix).
server_running() {
  local pid
  for pid in $(pgrep -x wineserver 2>/dev/null || true) $(pgrep -x wineserver64 2>/dev/null || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then return 0; fi
  done
  return 1
}

case "$action" in
  start)
    if [ -f "$ready" ] && server_running; then exit 0; fi
    stop_server
    if [ ! -f "$ready" ]; then
      rm -rf "$WINEPREFIX"
      wineboot -i >/dev/null 2>&1 </dev/null
      wineserver -w
      # The graphics driver must be null before any window is created in this prefix.
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
      # A crashing program ends at once instead of waiting on a debugger, so a test fails, not hangs.
      aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
      wine reg add "$aedebug" /v Auto /d 1 /f >/dev/null 2>&1 </dev/null
      wine reg add "$aedebug" /v Debugger /d "cmd /c exit" /f >/dev/null 2>&1 </dev/null
      wineserver -w
      touch "$ready"
    fi
    # Persistent server with detached streams: CTest must not wait on inherited pipes.
    setsid wineserver -p </dev/null >/dev/null 2>&1 &
    # Wait until the server answers, so the first test does not race its start.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    ;;
  stop) stop_server ;;
  running) server_running ;;
  *) echo "usage: $0 <build-dir> start|stop|running" >&2; exit 2 ;;
esac
