#!/bin/sh
# Speaks a sentence word by word for the alignment test, so that the word boundaries are known:
#   make_word_speech.sh <espeak-ng> <sox> <out.wav> <out.txt> <words per minute> <voice> <word>...
# Each word is spoken on its own, the silence around it cut, and the words are joined, with 0.3 s of
# digital silence before and after the sentence (16-bit mono 16 kHz, no dither). <out.txt> has one line
# per word: the word, its first sample and the sample after its last.
set -e
espeak=$1 sox=$2 out=$3 list=$4 speed=$5 voice=$6
shift 6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$list.part"
position=4800
i=0
for word in "$@"; do
  i=$((i + 1))
  "$espeak" -v "$voice" -s "$speed" -w "$work/raw$i.wav" "$word"
  "$sox" -D "$work/raw$i.wav" -r 16000 -b 16 -c 1 "$work/w$i.wav" \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse
  samples=$("$sox" --i -s "$work/w$i.wav")
  echo "$word $position $((position + samples))" >> "$list.part"
  position=$((position + samples))
done
set --
for n in $(seq 1 $i); do set -- "$@" "$work/w$n.wav"; done
"$sox" -D "$@" "$out" pad 0.3 0.3
mv "$list.part" "$list"
