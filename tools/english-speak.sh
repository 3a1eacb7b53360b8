#!/usr/bin/env bash
# Speaks the lines of an augmented job file of `qxengcorpus augment` into 16-bit mono 16 kHz sound files:
#   "<sound file><TAB><voice><TAB><sox effects, - for none><TAB><noise SNR dB, 0 for none><TAB><sentence>"
# A voice is espeak:<name>[:<words a minute, default 175>] (espeak-ng's own variants and its mb-<name>
# voices made of MBROLA's recorded diphones), flite:<name>, festival:<name> or pico:<language>
# (pico2wave, en-US or en-GB). The synthesizer's speech goes through sox with the effects, then
# `qxengcorpus noise` adds the noise (seeded by <seed>). Festival speaks its jobs in batches, one
# process for many sentences of one voice and folder. The wine server of the build tree must be
# running when a job has noise.
#   english-speak.sh <augmented jobs> <seed> [<parallel jobs, default one a processor>]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seed=$2 parallel=${3:-$(nproc)}
build="$root/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Festival: a folder per voice, sound-file folder and batch of 50 sentences, holding the scheme script
# speak.scm, which writes <n>.wav there, and targets.txt ("<n>.wav<TAB><sound file>.raw.wav").
# Festival's diphone synthesis reads past the end of one of its arrays, so its speech depends on what
# the process allocated before: its input holds nothing of the tree's path or of other folders' jobs.
awk -F'\t' -v work="$work" '$2 ~ /^festival:/ {
  voice = substr($2, 10); folder = $1; sub(/\/[^\/]*$/, "", folder)
  key = voice "\t" folder; n = count[key]++; batch = key "\t" int(n / 50)
  if (!(batch in dir)) {
    dir[batch] = work "/festival-" ++batches
    if (system("mkdir \"" dir[batch] "\"") != 0) exit 1
    printf "(voice_%s)\n", voice > (dir[batch] "/speak.scm")
  }
  text = $5; gsub(/\\/, "", text); gsub(/"/, "", text)
  printf "(utt.save.wave (utt.synth (Utterance Text \"%s\")) \"%d.wav\" (quote riff))\n", text, n % 50 \
    > (dir[batch] "/speak.scm")
  printf "%d.wav\t%s.raw.wav\n", n % 50, $1 > (dir[batch] "/targets.txt")
}' "$jobs"

# raw <job line>: the synthesizer's speech of a job that is not festival's into <sound file>.raw.wav.
raw() {
  IFS=$'\t' read -r wav voice effects snr sentence <<< "$1"
  case "$voice" in
    espeak:*)
      local name=${voice#espeak:} rate=175
      if [ "${name#*:}" != "$name" ]; then rate=${name#*:}; name=${name%%:*}; fi
      espeak-ng -v "$name" -s "$rate" -w "$wav.raw.wav" "$sentence" ;;
    flite:*) flite -voice "${voice#flite:}" -t "$sentence" -o "$wav.raw.wav" ;;
    pico:*) pico2wave -l "${voice#pico:}" -w "$wav.raw.wav" "$sentence" ;;
  esac
}
# finish <job line>: the raw speech through sox with the job's effects, into the sound file.
finish() {
  IFS=$'\t' read -r wav voice effects snr sentence <<< "$1"
  [ "$effects" != - ] || effects=""
  # shellcheck disable=SC2086
  sox -D -R "$wav.raw.wav" -r 16000 -b 16 -c 1 "$wav" vol 0.8 $effects
  rm -f "$wav.raw.wav"
}
# festival_batch <folder>: festival speaks the folder's script there, each sound file goes to its target.
festival_batch() {
  (cd "$1" && festival --batch speak.scm) || return
  local made target
  while IFS=$'\t' read -r made target; do mv "$1/$made" "$target" || return; done < "$1/targets.txt"
}
export -f raw finish festival_batch
{
  grep -v $'^[^\t]*\tfestival:' "$jobs" | tr '\n' '\0' | xargs -0 -r -P "$parallel" -n 1 bash -c 'raw "$1"' _
} &
synthesis=$!
find "$work" -mindepth 1 -maxdepth 1 -name 'festival-*' -print0 |
  xargs -0 -r -P "$parallel" -n 1 bash -c 'festival_batch "$1"' _
wait "$synthesis"
tr '\n' '\0' < "$jobs" | xargs -0 -r -P "$parallel" -n 1 bash -c 'finish "$1"' _
if awk -F'\t' '$4 + 0 > 0 {found = 1} END {exit !found}' "$jobs"; then
  sed 's|^|Z:|' "$jobs" > "$work/noise.txt"
  (cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe noise "Z:$work/noise.txt" "$seed" </dev/null)
fi
