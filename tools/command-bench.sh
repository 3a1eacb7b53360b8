#!/usr/bin/env bash
# Benchmarks the shipped voice commands (tools/dictate/tests/command_bench.cpp) and prints the tables:
# a seeded sample of each fixed group's phrases is spoken by the voice en-us+m3 (in no training) and
# recognised by the real command recognizer over the English data of the build tree, first with the
# fixed groups alone, then with notepad's menu bar, its Edit popup and regedit's tree joined; the cursor
# commands are timed from their notice to the first key event; the longest key sequences against
# their waits. Needs a built tree with its English data and Wine prefix (tools/test.sh makes both).
#   tools/command-bench.sh [build folder]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bench=$build/bin/command-bench
rm -rf "$bench" && mkdir -p "$bench"
run() { (cd "$build" && "$root/tools/wine-run.sh" "$build/bin/command_bench.exe" --gtest_brief=1 "--gtest_filter=$1"); }
run '*SampleOfEachGroup*'
while IFS=$'\t' read -r group phrase wave; do
  espeak-ng -v en-us+m3 -s 160 -w "$bench/raw.wav" "$phrase"
  sox -D "$bench/raw.wav" -r 16000 -b 16 -c 1 "$bench/$wave" vol 0.8
done <"$bench/phrases.tsv"
rm -f "$bench/raw.wav"
run '*SpokenSample*:*LongestKeySequences*'
