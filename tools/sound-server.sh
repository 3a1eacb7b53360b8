#!/usr/bin/env bash
# Runs one command beside a private sound server, so that tests hear only what they play and record.
#   sound-server.sh <folder> <speech.wav|-> <command...>
# The folder is made anew and becomes the command's working folder. In it a PulseAudio daemon (never the
# user's: own socket, state, cookie and configuration) serves a microphone fed from the FIFO mic.fifo and
# a null speaker; ALSA (asound.conf) records from the daemon and plays to it through a file plugin that
# also writes every played byte to played.raw. A feeder (sound-feeder.py) writes silence to the FIFO and
# the speech once a recorder drains it, then each cue: a WAVE cue*.wav that the command drops into its
# working folder (renamed into place whole), spoken in name order and renamed to <name>.spoken once said.
# The command finds speech.wav (a copy of the input) and the marker sound-server.ready in its working
# folder. The daemon and the feeder are stopped by their process ids and the folder is removed; the
# command's exit status is returned.
set -u
here=$(cd "$(dirname "$0")" && pwd)
folder=$1; speech=$2; shift 2
rm -rf "$folder" && mkdir -p "$folder/run" "$folder/state" || exit 2
folder=$(cd "$folder" && pwd)

cat >"$folder/daemon.conf" <<CONF
daemonize = no
exit-idle-time = -1
enable-shm = no
default-sample-format = s16le
default-sample-rate = 16000
default-sample-channels = 1
CONF
cat >"$folder/client.conf" <<CONF
autospawn = no
default-server = unix:$folder/run/native
CONF
cat >"$folder/test.pa" <<CONF
.fail
load-module module-native-protocol-unix socket=$folder/run/native auth-anonymous=1
load-module module-pipe-source source_name=mic file=$folder/mic.fifo format=s16le rate=16000 channels=1
load-module module-null-sink sink_name=spk format=s16le rate=16000 channels=1 norewinds=1
set-default-source mic
set-default-sink spk
CONF
cat >"$folder/asound.conf" <<CONF
pcm.!default {
  type asym
  capture.pcm { type pulse }
  playback.pcm { type file slave.pcm { type pulse } file "$folder/played.raw" format raw truncate false }
}
ctl.!default { type pulse }
CONF

export HOME=$folder XDG_RUNTIME_DIR=$folder/run PULSE_RUNTIME_PATH=$folder/run PULSE_STATE_PATH=$folder/state
export PULSE_CONFIG=$folder/daemon.conf PULSE_CLIENTCONFIG=$folder/client.conf PULSE_COOKIE=$folder/state/cookie
export PULSE_SERVER=unix:$folder/run/native ALSA_CONFIG_PATH=$folder/asound.conf

pulseaudio -n -F "$folder/test.pa" --daemonize=no --use-pid-file=no >"$folder/pulseaudio.log" 2>&1 &
daemon=$!
feeder=""
guard=""
stop() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null && wait "$feeder" 2>/dev/null
  kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  [ -n "$guard" ] && kill "$guard" 2>/dev/null && wait "$guard" 2>/dev/null
}
trap 'stop; exit 2' INT TERM
for _ in $(seq 100); do [ -S "$folder/run/native" ] && [ -p "$folder/mic.fifo" ] && break; sleep 0.05; done
if [ ! -S "$folder/run/native" ] || [ ! -p "$folder/mic.fifo" ]; then
  echo "sound-server: the daemon did not start:" >&2; cat "$folder/pulseaudio.log" >&2; stop; exit 2
fi
[ "$speech" = - ] || cp "$speech" "$folder/speech.wav"
python3 "$here/sound-feeder.py" "$folder/mic.fifo" "$speech" "$folder" &
feeder=$!
# Should this script be killed outright (a test run's time-out), the guard stops the daemon and the
# feeder, so neither outlives its test.
harness=$$
( while kill -0 "$harness" 2>/dev/null; do sleep 1; done; kill "$daemon" "$feeder" 2>/dev/null ) \
  </dev/null >/dev/null 2>&1 &
guard=$!

# Wine must play and record through ALSA (its own pulse driver plays in too small buffers).
dir=$folder
while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
WINEPREFIX="$dir/wineprefix" WINEDEBUG=-all wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f \
  </dev/null >/dev/null 2>&1

touch "$folder/sound-server.ready"
# The command's output goes through a file: Wine's helper processes that the command starts inherit
# its standard streams, and a test runner would wait for them to close a pipe. A follower copies the
# file out as it grows, so that a command killed at a time-out still shows how far it got; it ends,
# with the rest of the file, a moment after this script.
: >"$folder/output.txt"
tail -n +1 -f --pid=$$ "$folder/output.txt" &
(cd "$folder" && "$@") >>"$folder/output.txt" 2>&1 </dev/null; status=$?
stop
[ "$status" -eq 0 ] && rm -rf "$folder"
exit "$status"
