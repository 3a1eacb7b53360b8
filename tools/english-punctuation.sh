#!/usr/bin/env bash
# Punctuation spoken inside natural sentences: the natural test sentences (build/english/corpus/
# nat-test.txt) that Debian's fortune collections hold with marks, the marks spoken out ("comma",
# "period", "question mark", ...), said by held-out voices (espeak-ng en-us+m3 and en-us+f2, flite's
# rms made from recordings) and dictated through the real programs into an installed store; prints one
# table row per voice: marks said, written as meant (in place among the recognised words), and marks
# written that nobody said. The wine server of the build tree must be running.
# rms dictates as each of the rms users (the installed male user, and an enrolled user of that voice
# where there is one: one row each, on the same speech).
#   english-punctuation.sh <data root> <male user> <female user> <rms user>[,<rms user>...] [<folder kept>]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
store=$1 male=$2 female=$3 rms_user=$4
corpus="$root/build/english/corpus"
work=${5:-$(mktemp -d)}
mkdir -p "$work"
texts=()
for f in /usr/share/games/fortunes/*; do
  case "$f" in *.dat|*.u8) continue ;; esac
  [ -f "$f" ] && texts+=("$f")
done
python3 "$root/tools/english-punctuation.py" sentences "$corpus/nat-test.txt" "${texts[@]}" > "$work/sentences.tsv"
printf '| voice | user | sentences | marks said | written as meant | rate | written unasked |\n'
printf '|-------|------|-----------|------------|------------------|------|-----------------|\n'
for voice in espeak:en-us+m3 espeak:en-us+f2 flite:rms; do
  name=${voice#*:} users=$male
  [ "$name" != en-us+f2 ] || users=$female
  [ "$name" != rms ] || users=$rms_user
  dir="$work/$name"
  mkdir -p "$dir"
  : > "$dir/list.txt"
  i=0
  while IFS=$'\t' read -r spoken tokens; do
    case "$voice" in
      espeak:*) espeak-ng -v "$name" -w "$dir/raw.wav" "$spoken" ;;
      flite:*) flite -voice "$name" -t "$spoken" -o "$dir/raw.wav" ;;
    esac
    sox -D "$dir/raw.wav" -r 16000 -b 16 -c 1 "$dir/S$i.wav"
    printf 'Z:%s\t%s\n' "$dir/S$i.wav" "$spoken" >> "$dir/list.txt"
    i=$((i + 1))
  done < "$work/sentences.tsv"
  rm -f "$dir/raw.wav"
  for user in ${users//,/ }; do
    "$root/tools/english-dictate.sh" "$store" "$user" "@$dir/list.txt" | tr -d '\r' > "$dir/hypotheses-$user.txt"
    read -r said right unasked < <(python3 "$root/tools/english-punctuation.py" score "$work/sentences.tsv" \
      "$dir/hypotheses-$user.txt")
    awk -v v="$name" -v u="$user" -v n="$i" -v s="$said" -v r="$right" -v x="$unasked" \
      'BEGIN {printf "| %s | %s | %d | %d | %d | %.1f%% | %d |\n", v, u, n, s, r, 100 * r / s, x}'
  done
done
