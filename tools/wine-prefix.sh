#!/usr/bin/env bash
# Prepares the build tree's Wine prefix and controls its persistent wineserver.
#   wine-prefix.sh <build-dir> start   create the prefix on first use, start a detached wineserver
#   wine-prefix.sh <build-dir> stop    stop the wineserver of this prefix
# The prefix is marked ready only after a complete set-up, so an interrupted first run is redone,
# and any server left by a killed run is stopped before a new one starts.
set -eu
build=$(cd "$1" && pwd); action=$2
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY
ready="$WINEPREFIX/.lumetra-ready-2"

stop_server() { wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true; }

case "$action" in
  start)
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
  *) echo "usage: $0 <build-dir> start|stop" >&2; exit 2 ;;
esac
