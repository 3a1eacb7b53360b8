#!/usr/bin/env bash
# Makes the synthesized English corpus into build/english/corpus (after tools/english-data.sh):
#   sentences drawn from the language model over the English context's words, all different:
#     train.txt (Male and Female each speak their own half), dev.txt, test-a.txt, test-b.txt
#   speech, 16-bit mono 16 kHz, one voice per sentence (tools/english-speak.sh):
#     Male/    espeak-ng's male variants of en-us and en (the held-out m3 never), 150-200 words a minute,
#              every other utterance with a quarter second of silence in front, and in turn with them
#              the male voices made from recordings (flite kal, kal16, awb, festival kal_diphone,
#              ked_diphone, rab_diphone, MBROLA us2 and en1), each of their utterances changed by the
#              corpus tool (seeded), MBROLA us2's with the silence in front too; espeak-ng's and
#              MBROLA's utterances with a noise floor under them
#     Female/  espeak-ng's female variants (the held-out f2 and f4 never), each utterance with the
#              silence in front, and in turn with them the female voices made from recordings (MBROLA
#              us1, SVOX Pico en-US and en-GB) and the recorded male voices raised to female ones, each
#              of their utterances changed likewise, MBROLA's with the silence in front
#     dev/     espeak-ng male training voices, for tuning only (the voices of test-a and test-b are male)
#     test-a/  en-us+m1, a training voice, on sentences no training text has
#     test-b/  en-us+m3, a held-out voice
#     test-fa/ en-us+f1, a training voice of the Female set, on the sentences of test-a
#     test-fb/ en-us+f2, a held-out voice, on the sentences of test-b
#   each folder's list.txt ("<sound file><TAB><sentence>"), English.PHI/RSI/FED/AMP/RCP (inventories and
#   parameters from the training text), the train sets Male/Male.Trs and Female/Female.Trs with one
#   block per sentence, and the acoustic references Male/Male.QXAR and Female/Female.QXAR trained on
#   them from a linear start; then each set's enrollment start <set>/lda/<set>.QXAR: the linear
#   discriminant of three stacked frames that those references' alignments give (qxengcorpus lda,
#   <set>/lda/<set>.FED) and references trained again from a linear start on it (the train set
#   <set>/lda/<set>.Trs), which a user's enrollment starts from (better once a user has enrolled,
#   worse for the commands of some voices before: docs/english.md)
# Usage: english-corpus.sh [-t] [training sentences per set, default 1500, a little over an hour of speech]
#   -t: the training sets and their references only (what the test command uses): the other sets'
#       sentence files are written, their speech is not made, and no enrollment start is trained
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
training_only=false
if [ "${1:-}" = -t ]; then training_only=true; shift; fi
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

# Training voices: espeak-ng's male and female variants (never m3, f2, f4) and the voices made from
# recordings: male, flite's kal, kal16 and awb, festival's kal_diphone, ked_diphone and rab_diphone and
# MBROLA's us2 and en1 (through espeak-ng); female, MBROLA's us1 and SVOX Pico's en-US and en-GB (rms,
# slt and festival's slt never; MBROLA's us3 is the development voice of tools/english-natural.sh).
# Half of each training set is recorded voices: the Male set's are the male ones, the Female set's the
# female ones and as many of the male ones raised to female voices. Every recorded-voice utterance gets
# the corpus tool's seeded change of speed, formants and pitch and a third each room reverberation or
# noise; espeak-ng's speech (its variants and speeds are speakers enough) stays as made but for the
# silence and the noise floor below. espeak-ng starts speaking at the first sound (MBROLA's voices
# through it too), where the other synthesizers and people leave a pause: a share of its training
# utterances gets a quarter second of silence in front ("+lead"; the Male set every other espeak-ng
# utterance and MBROLA us2's, the Female set all of espeak-ng's and MBROLA's, chosen on the development
# voices). Its speech is exact zeros between words and at the ends, the padding too, where a microphone
# always gives a little noise: the Male set's utterances of espeak-ng and MBROLA get a noise floor
# ("+floor", Gaussian, standard deviation 8; the Female set's not, chosen on the development voices).
# Development and test speech stay as made.
recorded_male="flite:kal16 flite:awb festival:kal_diphone festival:ked_diphone flite:kal festival:rab_diphone espeak:mb-us2 espeak:mb-en1"
recorded_female="espeak:mb-us1 pico:en-US pico:en-GB"
male="en-us en-us+m1 en-us+m2 en-us+m4 en-us+m5 en-us+m6 en-us+m7 en+m1 en+m2 en+m4 en+m6"
female="en-us+f1 en-us+f3 en-us+f5 en+f1 en+f3 en+f5"
speeds="150 175 200"
seed=31

# changed <change> <voices> [<voices with lead silence>]: each voice as "<voice>@<change>", one a line,
# "+lead" after the change of the voices the third list names.
changed() {
  local v
  for v in $2; do
    case " ${3:-} " in *" $v "*) echo "$v@$1+lead" ;; *) echo "$v@$1" ;; esac
  done
}
# alternate <list> <list>: the two lists' lines in turn, each repeated until both went round whole.
alternate() {
  local a b i
  mapfile -t a <<< "$1"; mapfile -t b <<< "$2"
  for ((i = 0; i < ${#a[@]} * ${#b[@]}; i++)); do
    echo "${a[i % ${#a[@]}]}"
    echo "${b[i % ${#b[@]}]}"
  done
}
# voices <changes> <espeak-ng voices> [<recorded voices>]: espeak-ng's voices, each at every speed, the
# changes (none, none+lead) in turn over their utterances, in turn with the recorded ones
# ("<voice>@<change>"), one a line.
voices() {
  local changes=($1) espeak=() v r c
  for c in "${changes[@]}"; do for r in $speeds; do for v in $2; do espeak+=("espeak:$v:$r"); done; done; done
  for c in "${!espeak[@]}"; do espeak[c]+="@${changes[c % ${#changes[@]}]}"; done
  if [ -z "${3:-}" ]; then printf '%s\n' "${espeak[@]}"; else alternate "$(printf '%s\n' "${espeak[@]}")" "$3"; fi
}
# plan <folder> <sentences> <voices> [floor]: one job line "<wav> <voice> <change> <sentence>" per
# sentence, the voices ("<voice>@<change>") in turn; with "floor", "+floor" after the change of
# espeak-ng's voices (MBROLA's through it too).
plan() {
  local folder=$1 text=$2 voices=($3) i=0 voice change
  mkdir -p "$out/$folder"
  while IFS= read -r sentence; do
    voice=${voices[i % ${#voices[@]}]}
    change=${voice##*@}
    [ "${4:-}" != floor ] || [ "${voice#espeak:}" = "$voice" ] || change+=+floor
    printf '%s\t%s\t%s\t%s\n' "$out/$folder/S$i.wav" "${voice%@*}" "$change" "$sentence"
    printf 'Z:%s\t%s\n' "$out/$folder/S$i.wav" "$sentence" >> "$out/$folder/list.txt"
    i=$((i + 1))
  done < "$text"
}
{
  plan Male <(sed -n "1,${per_set}p" "$out/train.txt") \
    "$(voices "none+lead none" "$male" "$(changed keep "$recorded_male" espeak:mb-us2)")" floor
  plan Female <(sed -n "$((per_set + 1)),\$p" "$out/train.txt") "$(voices none+lead "$female" \
    "$(alternate "$(changed keep "$recorded_female" espeak:mb-us1)" \
      "$(changed female "$recorded_male" "espeak:mb-us2 espeak:mb-en1")")")"
  plan dev "$out/dev.txt" "$(voices none "en-us+m2 en+m5")"
  plan test-a "$out/test-a.txt" "espeak:en-us+m1@none"
  plan test-b "$out/test-b.txt" "espeak:en-us+m3@none"
  plan test-fa "$out/test-a.txt" "espeak:en-us+f1@none"
  plan test-fb "$out/test-b.txt" "espeak:en-us+f2@none"
} > "$out/jobs.txt"
run augment "Z:$out/jobs.txt" "$seed" "Z:$out/augmented.txt"
folders="Male Female dev test-a test-b test-fa test-fb"
if $training_only; then
  folders="Male Female"
  rm -rf "${out:?}/dev" "$out"/test-*/
  grep -E $'^[^\t]*/(Male|Female)/[^/\t]*\t' "$out/augmented.txt" > "$out/augmented-training.txt"
  mv "$out/augmented-training.txt" "$out/augmented.txt"
fi
"$root/tools/english-speak.sh" "$out/augmented.txt" "$seed"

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
# The enrollment starts: each set's references label its frames for the linear discriminant, and the
# set is trained again from the linear start on the projected features (a train set of its own in
# lda/, whose blocks make their features from the sound).
if ! $training_only; then
  trainings=()
  for set in Male Female; do
    mkdir -p "$out/$set/lda"
    run lda "Z:$out/English.RSI" "Z:$out/$set/$set.Trs" "Z:$out/$set/$set.QXAR" "Z:$out/$set/lda/$set.FED"
    run blocks "Z:$english/US_ENGLI.LEX" "Z:$out/English.RSI" "Z:$out/$set/list.txt" "$set" "Z:$out/$set/lda/$set.Trs"
    run train "Z:$out/English.RSI" "Z:$out/$set/lda/$set.FED" "Z:$out/$set/lda/$set.Trs" "Z:$out/$set/lda/$set.QXAR" &
    trainings+=($!)
  done
  for training in "${trainings[@]}"; do wait "$training"; done
fi
for folder in $folders; do
  seconds=$(cd "$out/$folder" && soxi -D S*.wav | awk '{s += $1} END {printf "%.0f", s}')
  echo "$folder: $(wc -l < "$out/$folder/list.txt") sentences, $seconds s of speech"
done
