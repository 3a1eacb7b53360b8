#!/usr/bin/env bash
# The table of commands heard: every phrase of the fixed command groups and of notepad's menus
# (command_bench's *EveryPhrase*) spoken by the held-out espeak-ng voices en-us+m3 and en-us+f2 and
# the held-out voices made from recordings (flite's rms and slt, festival's slt HTS), and said to the
# command recognizer of Mervalo's application over the English data of the build tree, as the
# installed user of the voice's sex (*EveryPhraseSpoken*, one run a user): one row per voice and part
# (fixed groups, notepad's menus) with the phrases heard as said, as the same words of another group,
# as another command, and not heard, and the command recognizer's processor time over them.
# What each voice missed is kept in build/bin/command-bench/<voice>.misses. Needs a built tree with
# its English data and Wine prefix (tools/test.sh makes both).
#   english-commands.sh [-w <lm weight> <word penalty> <pruning threshold>] [-d] [-n <SD>] [-e <N>]
#     -w: the users installed with these search values, for tuning;
#     -d: the development voices in place of the held-out ones (MBROLA us3 for the Male references,
#         espeak-ng's en-us+f4, which no training hears, for the Female references), for choosing;
#     -n: the sayings with a noise floor of this standard deviation (16-bit units) under them, as a
#         microphone gives (each voice's folder and row "<voice>-floor<SD>");
#     -e: of the fixed groups' phrases only the first and every Nth after it (notepad's menus all).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
bench="$build/bin/command-bench"
search="" floor=0 every=1
# <folder> <synthesizer voice> <user> <sex>
voices=("m3 espeak:en-us+m3 Speaker 0" "rms flite:rms Speaker 0" "f2 espeak:en-us+f2 SpeakerF 1"
        "slt flite:slt SpeakerF 1" "slthts festival:cmu_us_slt_arctic_hts SpeakerF 1")
while [ $# -gt 0 ]; do
  case "$1" in
    -w) search=$'\t'"$2 $3 $4"; shift 4 ;;
    -d) voices=("us3 espeak:mb-us3 Speaker 0" "f4 espeak:en-us+f4 SpeakerF 1"); shift ;;
    -n) floor=$2; shift 2 ;;
    -e) every=$2; shift 2 ;;
    *) echo "usage: $0 [-w <lm weight> <word penalty> <pruning threshold>] [-d] [-n <SD>] [-e <N>]" >&2; exit 2 ;;
  esac
done
[ "$floor" = 0 ] || for i in "${!voices[@]}"; do voices[i]=${voices[i]/ /-floor$floor }; done
mkdir -p "$bench"
run() {
  (cd "$build" && "$root/tools/wine-run.sh" "$build/bin/command_bench.exe" --gtest_brief=1 "--gtest_filter=$1" \
    </dev/null) | tr -d '\r'
}
run 'CommandBench.EveryPhrase' >&2
awk -F'\t' -v every="$every" '$1 == "MenuBarCommands" || $1 ~ /^Menu-/ || n++ % every == 0' "$bench/every.tsv" \
  > "$bench/every.tmp"
mv "$bench/every.tmp" "$bench/every.tsv"
: > "$bench/jobs.txt"
# A voice's phrase is spoken again when its sound file is missing or held other words (the voice's
# folder keeps the every.tsv it spoke).
for entry in "${voices[@]}"; do
  read -r folder voice user sex <<< "$entry"
  mkdir -p "$bench/$folder"
  touch "$bench/$folder/every.tsv"
  awk -F'\t' -v dir="$bench/$folder" -v voice="$voice" -v floor="$floor" '
    FILENAME == ARGV[1] { spoken[$3] = tolower($2); next }
    !($3 in spoken) || spoken[$3] != tolower($2) || system("test -s \"" dir "/" $3 "\"") != 0 {
      printf "%s/%s\t%s\t-\t0\t%s\t%s\n", dir, $3, voice, floor, $2 }' \
    "$bench/$folder/every.tsv" "$bench/every.tsv" >> "$bench/jobs.txt"
done
[ ! -s "$bench/jobs.txt" ] || "$root/tools/english-speak.sh" "$bench/jobs.txt" 1 4
for entry in "${voices[@]}"; do
  read -r folder _ <<< "$entry"
  cp "$bench/every.tsv" "$bench/$folder/every.tsv"
done
header=1
for user in "Speaker 0" "SpeakerF 1"; do
  read -r name sex <<< "$user"
  printf '%s\t%s%s\n' "$name" "$sex" "$search" > "$bench/voices.tsv"
  for entry in "${voices[@]}"; do
    read -r folder voice user_of sex_of <<< "$entry"
    [ "$user_of" != "$name" ] || echo "$folder" >> "$bench/voices.tsv"
  done
  # The bench's failures (a group that did not join, a missing sound file) go beside the table.
  run '*EveryPhraseSpoken*' | awk -v header="$header" '
    !/^\|/ { print > "/dev/stderr"; next }
    header || !/^\| voice |^\|---/'
  header=0
done
