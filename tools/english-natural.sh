#!/usr/bin/env bash
# Adds natural sentence sets to the corpus in build/english/corpus (after tools/english-corpus.sh):
#   sentences as people write them, cut from Debian's fortune collections (6-20 words, every word in the
#   English context, none in train.txt), chosen by a fixed seed:
#     nat-dev.txt (100, for tuning), nat-test.txt (100), nat-enroll.txt (600, for enrollment: 100, then
#     500 more chosen by another seed among the sentences none of the others holds)
#   speech, 16-bit mono 16 kHz, each folder with its list.txt ("<sound file><TAB><sentence>"):
#     nat-dev/    training voices only: espeak-ng en-us+m2 and en+m5, flite awb and kal16
#     dev-us3/    MBROLA us3 (through espeak-ng), the development voice no training hears, on nat-dev
#     dev-m8/     espeak-ng en-us+m8, a development voice no training hears (of m3's kind), on nat-dev
#     dev-f4/     espeak-ng en-us+f4, the Female references' development voice no training hears, on nat-dev
#     dev-us3f/   MBROLA us3 raised to a female voice (the corpus tool's female change), on nat-dev
#     nat-a/      espeak-ng en-us+m1 (a training voice) on nat-test
#     nat-m3/     espeak-ng en-us+m3 (held out) on nat-test
#     nat-f2/     espeak-ng en-us+f2 (held out) on nat-test
#     nat-rms/    flite rms (held out) on nat-test
#     nat-slt/    flite slt (held out) on nat-test
#     nat-slthts/ festival cmu_us_slt_arctic_hts (held out) on nat-test
#     enroll-<v>/ each held-out recorded voice and the development voice us3 on nat-enroll
#   and the context's language model made again without them (tools/english-data.sh -u)
# Usage: english-natural.sh [<folder>...]   (default: every folder; the sentence files are made always)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
"$root/tools/install-packages.sh"
build="$root/build"
out="$build/english/corpus"
model=/usr/share/pocketsphinx/model/en-us
[ -f "$out/train.txt" ] || { echo "english-natural.sh: no corpus, run tools/english-corpus.sh" >&2; exit 1; }
wine_server_up "$build"
trap 'wine_server_down' EXIT

texts=()
for f in /usr/share/games/fortunes/*; do
  case "$f" in *.dat|*.u8) continue ;; esac
  [ -f "$f" ] && texts+=("Z:$f")
done
(cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe natural "Z:$model/cmudict-en-us.dict" \
  "Z:$model/en-us.lm.bin" "Z:$out/train.txt" 300 44 "Z:$out/natural.txt" "${texts[@]}" </dev/null)
sed -n '1,100p' "$out/natural.txt" > "$out/nat-dev.txt"
sed -n '101,200p' "$out/natural.txt" > "$out/nat-test.txt"
cat "$out/train.txt" "$out/natural.txt" > "$out/natural-taken.txt"
(cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe natural "Z:$model/cmudict-en-us.dict" \
  "Z:$model/en-us.lm.bin" "Z:$out/natural-taken.txt" 500 45 "Z:$out/natural-more.txt" "${texts[@]}" </dev/null)
{ sed -n '201,300p' "$out/natural.txt"; cat "$out/natural-more.txt"; } > "$out/nat-enroll.txt"
rm -f "$out/natural-taken.txt"
# The context's language model learns nothing of these sentences.
"$root/tools/english-data.sh" -u

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(nat-dev dev-us3 dev-m8 dev-f4 dev-us3f nat-a nat-m3 nat-f2 nat-rms nat-slt
  nat-slthts enroll-rms enroll-slt enroll-slthts enroll-us3)
# plan <folder> <sentences> <voices> [<change>]: one job line of tools/english-speak.sh per sentence, the
# speech unchanged (or with the corpus tool's change, seeded), when the folder is to be made; a voice is
# espeak:<name>, flite:<name> or festival:<name>.
plan() {
  local folder=$1 text=$2 voices=($3) change=${4:-} i=0
  case " ${folders[*]} " in *" $folder "*) ;; *) return 0 ;; esac
  rm -rf "${out:?}/$folder"
  mkdir -p "$out/$folder"
  while IFS= read -r sentence; do
    if [ -n "$change" ]; then
      printf '%s\t%s\t%s\t%s\n' "$out/$folder/S$i.wav" "${voices[i % ${#voices[@]}]}" "$change" "$sentence" \
        >> "$out/changed-jobs.txt"
    else
      printf '%s\t%s\t-\t0\t0\t%s\n' "$out/$folder/S$i.wav" "${voices[i % ${#voices[@]}]}" "$sentence"
    fi
    printf 'Z:%s\t%s\n' "$out/$folder/S$i.wav" "$sentence" >> "$out/$folder/list.txt"
    i=$((i + 1))
  done < "$text"
}
rm -f "$out/changed-jobs.txt"
{
  plan nat-dev "$out/nat-dev.txt" "espeak:en-us+m2 espeak:en+m5 flite:awb flite:kal16"
  plan dev-us3 "$out/nat-dev.txt" "espeak:mb-us3"
  plan dev-m8 "$out/nat-dev.txt" "espeak:en-us+m8"
  plan dev-f4 "$out/nat-dev.txt" "espeak:en-us+f4"
  plan dev-us3f "$out/nat-dev.txt" "espeak:mb-us3" female
  plan nat-a "$out/nat-test.txt" "espeak:en-us+m1"
  plan nat-m3 "$out/nat-test.txt" "espeak:en-us+m3"
  plan nat-f2 "$out/nat-test.txt" "espeak:en-us+f2"
  plan nat-rms "$out/nat-test.txt" "flite:rms"
  plan nat-slt "$out/nat-test.txt" "flite:slt"
  plan nat-slthts "$out/nat-test.txt" "festival:cmu_us_slt_arctic_hts"
  plan enroll-rms "$out/nat-enroll.txt" "flite:rms"
  plan enroll-slt "$out/nat-enroll.txt" "flite:slt"
  plan enroll-slthts "$out/nat-enroll.txt" "festival:cmu_us_slt_arctic_hts"
  plan enroll-us3 "$out/nat-enroll.txt" "espeak:mb-us3"
} > "$out/nat-jobs.txt"
if [ -f "$out/changed-jobs.txt" ]; then
  (cd "$build" && "$root/tools/wine-run.sh" bin/qxengcorpus.exe augment "Z:$out/changed-jobs.txt" 44 \
    "Z:$out/changed-augmented.txt" </dev/null)
  cat "$out/changed-augmented.txt" >> "$out/nat-jobs.txt"
  rm -f "$out/changed-jobs.txt" "$out/changed-augmented.txt"
fi

"$root/tools/english-speak.sh" "$out/nat-jobs.txt" 44
for folder in "${folders[@]}"; do
  seconds=$(cd "$out/$folder" && soxi -D S*.wav | awk '{s += $1} END {printf "%.0f", s}')
  echo "$folder: $(wc -l < "$out/$folder/list.txt") sentences, $seconds s of speech"
done
