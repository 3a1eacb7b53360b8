#!/usr/bin/env bash
# Makes the synthesized English corpus into build/english/corpus (after tools/english-data.sh):
#   sentences drawn from the language model over the English context's words, all different:
#     train.txt (Male and Female each speak their own half), dev.txt, test-a.txt, test-b.txt
#   speech by espeak-ng, 16-bit mono 16 kHz, one voice and speed per sentence:
#     Male/    male variants of en-us and en (the held-out m3 never), 150-200 words a minute
#     Female/  female variants (the held-out f2 and f4 never)
#     dev/     male training voices, for tuning only (the voices of test-a and test-b are male)
#     test-a/  en-us+m1, a training voice, on sentences no training text has
#     test-b/  en-us+m3, a held-out voice
#     test-fa/ en-us+f1, a training voice of the Female set, on the sentences of test-a
#     test-fb/ en-us+f2, a held-out voice, on the sentences of test-b
#   each folder's list.txt ("<sound file><TAB><sentence>"), English.PHI/RSI/FED/AMP/RCP (inventories and
#   parameters from the training text), the train sets Male/Male.Trs and Female/Female.Trs with one
#   block per sentence, and the acoustic references Male/Male.QXAR and Female/Female.QXAR trained on
#   them from a linear start.
# Usage: english-corpus.sh [training sentences per set, default 1500, a little over an hour of speech]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
per_set=${1:-1500}
build="$root/build"
english="$build/english"
out="$english/corpus"
model=/usr/share/pocketsphinx/model/en-us
[ -f "$english/US_ENGLI.LEX" ] || "$root/tools/english-data.sh"
wine_server_up "$build"
trap 'wine_server_down' EXIT
run() { (cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe "$@" </dev/null); }

rm -rf "$out"
mkdir -p "$out"
dev=100 test=100
total=$((2 * per_set + dev + 2 * test))
run sentences "Z:$model/cmudict-en-us.dict" "Z:$model/en-us.lm.bin" "$total" 31 "Z:$out/all.txt"
sed -n "1,$((2 * per_set))p" "$out/all.txt" > "$out/train.txt"
sed -n "$((2 * per_set + 1)),$((2 * per_set + dev))p" "$out/all.txt" > "$out/dev.txt"
sed -n "$((2 * per_set + dev + 1)),$((2 * per_set + dev + test))p" "$out/all.txt" > "$out/test-a.txt"
sed -n "$((2 * per_set + dev + test + 1)),\$p" "$out/all.txt" > "$out/test-b.txt"

male="en-us en-us+m1 en-us+m2 en-us+m4 en-us+m5 en-us+m6 en-us+m7 en+m1 en+m2 en+m4 en+m6"
female="en-us+f1 en-us+f3 en-us+f5 en+f1 en+f3 en+f5"
speeds="150 175 200"

# plan <folder> <sentences> <voices> <speeds>: one job line "<wav> <voice> <speed> <sentence>" per sentence.
plan() {
  local folder=$1 text=$2 voices=($3) rates=($4) i=0
  mkdir -p "$out/$folder"
  while IFS= read -r sentence; do
    printf '%s\t%s\t%s\t%s\n' "$out/$folder/S$i.wav" "${voices[i % ${#voices[@]}]}" \
      "${rates[i % ${#rates[@]}]}" "$sentence"
    printf 'Z:%s\t%s\n' "$out/$folder/S$i.wav" "$sentence" >> "$out/$folder/list.txt"
    i=$((i + 1))
  done < "$text"
}
{
  plan Male <(sed -n "1,${per_set}p" "$out/train.txt") "$male" "$speeds"
  plan Female <(sed -n "$((per_set + 1)),\$p" "$out/train.txt") "$female" "$speeds"
  plan dev "$out/dev.txt" "en-us+m2 en+m5" "$speeds"
  plan test-a "$out/test-a.txt" "en-us+m1" "175"
  plan test-b "$out/test-b.txt" "en-us+m3" "175"
  plan test-fa "$out/test-a.txt" "en-us+f1" "175"
  plan test-fb "$out/test-b.txt" "en-us+f2" "175"
} > "$out/jobs.txt"

# Speaks one job line: espeak-ng's 22,050 Hz output becomes 16-bit mono 16 kHz.
speak() {
  IFS=$'\t' read -r wav voice speed sentence <<< "$1"
  espeak-ng -v "$voice" -s "$speed" -w "$wav.raw.wav" "$sentence"
  sox -D "$wav.raw.wav" -r 16000 -b 16 -c 1 "$wav" vol 0.8
  rm -f "$wav.raw.wav"
}
export -f speak
tr '\n' '\0' < "$out/jobs.txt" | xargs -0 -P 4 -n 1 bash -c 'speak "$1"' _

run inventory "Z:$english/US_ENGLI.LEX" "Z:$out/train.txt" "Z:$out"
for set in Male Female; do
  run blocks "Z:$english/US_ENGLI.LEX" "Z:$out/English.RSI" "Z:$out/$set/list.txt" "$set" "Z:$out/$set/$set.Trs"
done
trainings=()
for set in Male Female; do
  run train "Z:$out/English.RSI" "Z:$out/English.FED" "Z:$out/$set/$set.Trs" "Z:$out/$set/$set.QXAR" &
  trainings+=($!)
done
for training in "${trainings[@]}"; do wait "$training"; done
for folder in Male Female dev test-a test-b test-fa test-fb; do
  seconds=$(cd "$out/$folder" && soxi -D S*.wav | awk '{s += $1} END {printf "%.0f", s}')
  echo "$folder: $(wc -l < "$out/$folder/list.txt") sentences, $seconds s of speech"
done
