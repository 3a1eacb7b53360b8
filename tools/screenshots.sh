#!/usr/bin/env bash
# Takes pictures of the front-end's secondary windows and dialogs: the hint, the splash, the "What can I
# say" window, the tip of the day, the About box (with a frame of its clip), the warning, the user-settings
# dialog, the settings popup with its owner-drawn items (the whole screen) and the control bar (docked at
# the top, at the left and floating, dictating and listening for commands, its tray menu and its toolbar's
# customise menu), each drawn by Wine's X11 driver on a private Xvfb display and written as a PNG file into
# build/screenshots (hint.png, splash.png, wcis.png, tip.png, about.png, warning.png, settings.png,
# settingsmenu.png, bar-top.png, bar-left.png, bar-floating.png, bar-dictation.png, bar-command.png,
# tray-menu.png, customise-menu.png). Not a test: the pictures are for people to look at.
# The tests' prefix draws nothing (graphics driver null), so the pictures are taken in a prefix of their
# own (build/screenshots/wineprefix, made on first use), whose wineserver is ended afterwards.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh"
build="$root/build"
out="$build/screenshots"
mkdir -p "$out"
export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

rm -f "$out/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
stop() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "screenshots: Xvfb did not start:" >&2; cat "$out/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

ready="$WINEPREFIX/.lumetra-screenshots-ready"
if [ ! -f "$ready" ]; then
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 </dev/null
  wineserver -w
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$ready"
fi

status=0
for window in hint splash wcis tip about warning settings settingsmenu bar-top bar-left bar-floating bar-dictation \
  bar-command tray-menu customise-menu; do
  rm -f "$out/$window.bmp" "$out/$window.png"
  if (cd "$build/bin" && wine ./qxwindowshot.exe "$window" "$out/$window.bmp" </dev/null); then
    python3 "$root/tools/topng.py" "$out/$window.bmp" "$out/$window.png"
    rm -f "$out/$window.bmp"
    echo "$out/$window.png"
  else
    status=1
  fi
done
exit $status
