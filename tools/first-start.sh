#!/usr/bin/env bash
# A person's first start of Mervalo.exe on a display that draws, played by qxfirststart.exe with the mouse
# and the keyboard: the new-user wizard, dictation into notepad and wordpad from the bar's Record button
# (speech played as the microphone by tools/sound-server.sh), the bar on top after clicks into notepad and
# after drags to every edge, the screen's corners and where the bar would hang off the screen, and Close
# from the tray. Not a test: it prints what it saw, one "FAULT: ..." line per finding, and leaves the
# screen at each step as a PNG file in build/first-start/shots (exit code 0 when there was no fault).
# It runs in the build tree's prefix, switched to Wine's X11 driver on a private Xvfb display while no
# program of the prefix runs, as docs/running.md does on a desktop, and back to the null driver after;
# the programs share Wine's desktop with its task bar and tray (a bare X display shows no tray icon).
# The store is tools/run.sh's build/run-store (made by it when missing); Mervalo's per-Windows-user
# settings are removed first, so that it starts as it does the first time; the library's trace of what
# it wrote is switched on (Logging: Dictation, with the calls and the focus) to check the windows' text.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
[ -f "$build/run-store.installed" ] || "$root/tools/run.sh"
"$root/tools/build.sh"
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if "$root/tools/wine-prefix.sh" "$build" running; then
  echo "first-start: programs of the prefix run (tests?): end them (wineserver -k) and start again" >&2
  exit 1
fi
out="$build/first-start"
rm -rf "$out"
mkdir -p "$out/shots" "$out/screen"

Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$out/screen" -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb=$!
quiet() { "$@" </dev/null >/dev/null 2>&1; }
stop() {
  quiet wineserver -k || true
  quiet wineserver -w || true
  quiet wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f || true
  quiet wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f || true
  quiet wineserver -w || true
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || { echo "first-start: Xvfb did not start:" >&2; cat "$out/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

quiet wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f
# Wine's desktop with a task bar and its tray, the screen's size: a bare X display has no tray.
quiet wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f
quiet wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1024x768 /f
quiet wineserver -w
mervalo='HKCU\Software\Vandrel\Lumetra Brevo'
quiet wine reg delete "$mervalo" /f || true
for switch in "Call Trace" "Focus Track" Dictation Playback; do
  quiet wine reg add "$mervalo\\Logging" /v "$switch" /t REG_DWORD /d 1 /f
done

# The held-out voice of tools/run.sh.
speak() {
  espeak-ng -v en-us+m3 -s 160 -w "$out/$1.raw.wav" "$2"
  sox -D "$out/$1.raw.wav" -r 16000 -b 16 -c 1 "$out/$1.wav" vol 0.8
}
first="the president said that the new plan would help the city"
second="the company will open a new office in the city next year"
speak first "$first"
speak second "$second"
win() { printf 'Z:%s' "${1//\//\\}"; }

status=0
"$root/tools/sound-server.sh" "$out/sound" - wine "$build/bin/qxfirststart.exe" "$(win "$build/run-store/")" \
  "$(win "$out/screen/Xvfb_screen0")" "$(win "$out/shots")" "$(win "$out/first.wav")" "$first" \
  "$(win "$out/second.wav")" "$second" >"$out/trial.txt" 2>&1 || status=$?
tr -d '\r' <"$out/trial.txt" | grep -v '^ALSA lib ' || true

# Xvfb's frame buffer (XWD, 32 bits a pixel) as PNG files.
for shot in "$out"/shots/*.xwd; do
  [ -f "$shot" ] || continue
  python3 "$root/tools/topng.py" "$shot" "${shot%.xwd}.png"
  rm -f "$shot"
  echo "${shot%.xwd}.png"
done
exit "$status"
