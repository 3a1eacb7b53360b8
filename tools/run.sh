#!/usr/bin/env bash
# The run command: builds, then runs the system's main job under Wine. Exits non-zero when a step fails
# (set -e ends it at the first failing program; the broker, running in the background, is checked at the end).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
"$root/tools/build.sh"
build="$root/build"
# The programs run on Wine's null driver. The desktop steps of docs/running.md switch the prefix to X11,
# where no program starts without a display: switched back here while no program of the prefix runs.
drivers=$(grep -A3 -F '[Software\\Wine\\Drivers]' "$build/wineprefix/user.reg" 2>/dev/null | grep '^"Graphics"=' || true)
if [ -n "$drivers" ] && [ "$drivers" != '"Graphics"="null"' ]; then
  if "$root/tools/wine-prefix.sh" "$build" running; then
    echo "run: the prefix's graphics driver is ${drivers#*=}, and programs of the prefix run: end them" \
      "(wineserver -k) and start again, or switch it back to null as docs/running.md says" >&2
    exit 1
  fi
  echo "run: the prefix's graphics driver was ${drivers#*=}; back to null"
  WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEARCH=win64 wine reg add 'HKCU\Software\Wine\Drivers' \
    /v Graphics /d null /f >/dev/null 2>&1 </dev/null
  WINEPREFIX="$build/wineprefix" wineserver -w
fi
wine_server_up "$build"
trap 'wine_server_down' EXIT
cd "$build/bin"

# Waits for the broker started last ($broker) to end with its last application; fails when it does not.
end_broker() {
  for _ in $(seq 100); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
  if kill "$broker" 2>/dev/null; then
    echo "run: the broker did not end with its last application" >&2
    exit 1
  fi
  if ! wait "$broker"; then
    echo "run: the broker failed" >&2
    exit 1
  fi
  echo "the broker ended with its last application"
}

# Starts the broker ($broker) for steps whose servers include Sonavel.exe: this machine may have no
# sound card, and the ALSA library's complaints about that are left out of the broker's error output.
start_audio_broker() {
  "$root/tools/wine-run.sh" ./Mediast.exe </dev/null 2> >(grep -v '^ALSA lib ' >&2) &
  broker=$!
}

"$root/tools/wine-run.sh" ./qxkernelcheck.exe
# The message broker: a client reaches a server that the broker starts on demand from its stored
# command line; server and broker end when the client leaves.
servers='HKLM\SOFTWARE\Vandrel\Lumetra Brevo\Broker\Servers'
"$root/tools/wine-run.sh" reg add "$servers" /v QXTESTSERVER /d 'qxtestserver.exe QXTESTSERVER' /f >/dev/null 2>&1 \
  </dev/null
"$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
"$root/tools/wine-run.sh" ./qxtestclient.exe DEMO QXTESTSERVER 5 </dev/null
end_broker
# The recognition server program: the broker starts Auralith.exe on demand for any of its servers; the
# client talks to the two recognizers and the store's server in it, and the program and the broker end
# when the client leaves.
for name in DICTATIONRECOGNIZER COMMANDRECOGNIZER PERSISTENTDATASERVER; do
  "$root/tools/wine-run.sh" reg add "$servers" /v "$name" /d 'Auralith.exe' /f >/dev/null 2>&1 </dev/null
done
"$root/tools/wine-run.sh" ./Mediast.exe </dev/null &
broker=$!
"$root/tools/wine-run.sh" ./qxrecognizerclient.exe </dev/null
end_broker
# English: the context and the references when missing (a corpus of 500 training sentences per set
# when it has to be made here, about a third of tools/english-corpus.sh's default), installed into a
# new store of the build tree; a sentence spoken by a held-out voice is dictated through the real
# programs and the recognised text printed beside it.
english="$build/english"
[ -f "$english/US_ENGLI.LEX" ] || "$root/tools/english-data.sh"
[ -f "$english/corpus/Male/Male.QXAR" ] || "$root/tools/english-corpus.sh" 500
# The store is kept from run to run, with the users a person made in it (Mervalo's first start), and
# made again only when the English data is newer than its installation or that did not finish.
store="$build/run-store"
installed="$build/run-store.installed"
if [ ! -f "$installed" ] || [ "$english/US_ENGLI.LEX" -nt "$installed" ]; then
  rm -rf "$store" "$installed"
  "$root/tools/english-install.sh" "$store" Speaker
  touch "$installed"
fi
sentence="the president said that the new plan would help the city"
espeak-ng -v en-us+m3 -s 160 -w "$store/spoken.raw.wav" "$sentence"
sox -D "$store/spoken.raw.wav" -r 16000 -b 16 -c 1 "$store/spoken.wav" vol 0.8
text=$("$root/tools/english-dictate.sh" "$store" Speaker "$store/spoken.wav")
echo "spoken:     $sentence"
echo "recognised: $text"
# The same sentence dictated into notepad: qxtype binds notepad's focused Edit control through the
# recognizer-application library, writes the recognised words into it and prints notepad's text. The
# broker (its servers recorded by english-dictate.sh) starts Auralith on demand; notepad, whose text
# changed, is ended by its process id. The audio server Sonavel.exe is recorded for the recorder and
# the player from here on, as a person's system has it.
for name in SRV_RECORDER SRV_PLAYER; do
  "$root/tools/wine-run.sh" reg add "$servers" /v "$name" /d 'Sonavel.exe' /f >/dev/null 2>&1 </dev/null
done
WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEARCH=win64 wine notepad.exe </dev/null >/dev/null 2>&1 &
notepad=$!
start_audio_broker
typed=$(set -o pipefail; "$root/tools/wine-run.sh" ./qxtype.exe Speaker "Z:${store//\//\\}\\spoken.wav" </dev/null | tr -d '\r') || {
  kill "$notepad"; exit 1; }
kill "$notepad"
wait "$notepad" 2>/dev/null || true
end_broker
echo "notepad:    $typed"
# The front-end program as a person starts it: with the broker running, qxmervalorun makes the store's
# user the current user and starts Mervalo.exe, whose servers (Auralith.exe, and Sonavel.exe for the
# microphone) the broker starts on demand; once its bar is docked at the top edge and the recognizer is
# idle, it prints the bar's title, exits Mervalo through the bar's Exit command and checks that
# Mervalo, the servers and the broker end.
start_audio_broker
(set -o pipefail; "$root/tools/wine-run.sh" ./qxmervalorun.exe Speaker close </dev/null | tr -d '\r')
end_broker
