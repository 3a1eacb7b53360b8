#!/usr/bin/env bash
# Speaks the lines of an augmented job file of `qxengcorpus augment` into 16-bit mono 16 kHz sound files:
#   "<sound file><TAB><voice><TAB><sox effects, - for none><TAB><noise SNR dB, 0 for none><TAB><noise floor
#   SD, 0 for none><TAB><sentence>"
# A voice is espeak:<name>[:<words a minute, default 175>] (espeak-ng's own variants and its mb-<name>
# voices made of MBROLA's recorded diphones), flite:<name>, festival:<name> or pico:<language>
# (pico2wave, en-US or en-GB). The synthesizer's speech goes through sox with the effects, then
# `qxengcorpus noise` adds the noise and the noise floor (seeded by <seed>). Festival speaks its jobs in batches, one
# process for many sentences of one voice and folder. The wine server of the build tree must be
# running when a job has noise or a noise floor.
#   english-speak.sh <augmented jobs> <seed> [<parallel jobs, default one a processor>]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
seed=$2 parallel=${3:-$(nproc)}
build="$root/build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Festival: a folder per voice, sound-file folder and batch of 50 sentences, holding the scheme script
# speak.scm, which writes <n>.wav there, and targets.txt ("<n>.wav<TAB><sound file><TAB><sox effects>").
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
  text = $6; gsub(/\\/, "", text); gsub(/"/, "", text)
  printf "(utt.save.wave (utt.synth (Utterance Text \"%s\")) \"%d.wav\" (quote riff))\n", text, n % 50 \
    > (dir[batch] "/speak.scm")
  printf "%d.wav\t%s\t%s\n", n % 50, $1, $3 > (dir[batch] "/targets.txt")
}' "$jobs"

# speak <job line> <raw file>: the synthesizer's speech of a job that is not festival's into the raw file,
# then through sox with the job's effects into its sound file.
speak() {
  local wav voice effects snr floor sentence
  IFS=$'\t' read -r wav voice effects snr floor sentence <<< "$1"
  case "$voice" in
    espeak:*)
      local name=${voice#espeak:} rate=175
      if [ "${name#*:}" != "$name" ]; then rate=${name#*:}; name=${name%%:*}; fi
      espeak-ng -v "$name" -s "$rate" -w "$2" "$sentence" ;;
    flite:*) flite -voice "${voice#flite:}" -t "$sentence" -o "$2" ;;
    pico:*) pico2wave -l "${voice#pico:}" -w "$2" "$sentence" ;;
  esac || return
  finish "$2" "$wav" "$effects"
}
# finish <raw file> <sound file> <effects>: the raw speech through sox with the effects, into the sound file.
finish() {
  local effects=$3
  [ "$effects" != - ] || effects=""
  # shellcheck disable=SC2086
  sox -D -R "$1" -r 16000 -b 16 -c 1 "$2" vol 0.8 $effects
}
# speak_all <job line>...: speaks the jobs one after another, through one raw file of this process's own.
speak_all() {
  local job raw
  raw=$(mktemp --suffix=.wav "$work/raw-XXXXXX") || return
  for job; do speak "$job" "$raw" || return; done
  rm -f "$raw"
}
# festival_batch <folder>: festival speaks the folder's script there, each sound file then goes through sox
# into its target.
festival_batch() {
  (cd "$1" && festival --batch speak.scm) || return
  local made target effects
  while IFS=$'\t' read -r made target effects; do finish "$1/$made" "$target" "$effects" || return; done \
    < "$1/targets.txt"
}
export work
export -f speak finish speak_all festival_batch
# The synthesizers start a process a sentence; the shell around them takes batches of jobs.
{
  grep -v $'^[^\t]*\tfestival:' "$jobs" | tr '\n' '\0' | xargs -0 -r -P "$parallel" -n 20 bash -c 'speak_all "$@"' _
} &
synthesis=$!
find "$work" -mindepth 1 -maxdepth 1 -name 'festival-*' -print0 |
  xargs -0 -r -P "$parallel" -n 1 bash -c 'festival_batch "$1"' _
wait "$synthesis"
if awk -F'\t' '$4 + 0 > 0 || $5 + 0 > 0 {found = 1} END {exit !found}' "$jobs"; then
  sed 's|^|Z:|' "$jobs" > "$work/noise.txt"
  (cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe noise "Z:$work/noise.txt" "$seed" </dev/null)
fi
