#!/usr/bin/env bash
# Accuracy and speed on the English test sets of tools/english-corpus.sh, side by side with PocketSphinx
# from Debian (pocketsphinx_batch, generic en-us model, its language model and dictionary), on the same
# audio in one run. Prints one table: word error rate (plain word alignment: substitutions, deletions and
# insertions over the reference words), real-time factor (processor time over speech time, one core) and
# peak memory (resident set of the process, the peak working set for ours). With acoustic references
# this system decodes the same audio through its recognizer core library (qxengdecode, one process per
# set, English context and the corpus's inventory and recognizer parameters) and adds its rows.
#   english-benchmark.sh [-r <acoustic references> [-w <lm weight> <word penalty> <pruning threshold>]
#                        [-o]] [sets...]   (default: test-a test-b; -o: this system only, for tuning)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
corpus="$build/english/corpus"
model=/usr/share/pocketsphinx/model/en-us
[ -d "$corpus/test-a" ] || { echo "no corpus: run tools/english-corpus.sh first" >&2; exit 1; }
references="" tuning=()
if [ "${1:-}" = -r ]; then references=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2; fi
if [ "${1:-}" = -w ]; then tuning=("$2" "$3" "$4"); shift 4; fi
peer_too=1
if [ "${1:-}" = -o ]; then peer_too=0; shift; fi
sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(test-a test-b)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wer <reference list> <hypotheses>: both one utterance a line ("<file><TAB><words>" and "<words>").
# Prints "<errors> <reference words>".
wer() {
  cut -f2 "$1" | paste -d '\t' - "$2" | awk -F '\t' '
    {
      n = split($1, r, " "); m = split($2, h, " ")
      for (i = 0; i <= n; i++) d[i, 0] = i
      for (j = 0; j <= m; j++) d[0, j] = j
      for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) {
        c = d[i - 1, j - 1] + (r[i] != h[j]); if (d[i - 1, j] + 1 < c) c = d[i - 1, j] + 1
        if (d[i, j - 1] + 1 < c) c = d[i, j - 1] + 1; d[i, j] = c
      }
      errors += d[n, m]; words += n
    }
    END { print errors, words }'
}

# speech_seconds <list>
speech_seconds() { cut -f1 "$1" | sed 's/^Z://' | xargs soxi -D | awk '{s += $1} END {print s}'; }

# peer <list> <hypotheses>: prints "<cpu seconds> <peak KB>".
peer() {
  local list=$1 hyp=$2 ctl="$work/peer.ctl" dir
  dir=$(dirname "$(cut -f1 "$list" | head -1 | sed 's/^Z://')")
  cut -f1 "$list" | sed 's/^Z://; s|.*/||; s/\.wav$//' > "$ctl"
  /usr/bin/time -f '%U %S %M' -o "$work/time" pocketsphinx_batch -adcin yes -adchdr 44 -cepdir "$dir" \
    -cepext .wav -ctl "$ctl" -hmm "$model/en-us" -lm "$model/en-us.lm.bin" -dict "$model/cmudict-en-us.dict" \
    -hyp "$work/peer.hyp" >"$work/peer.log" 2>&1
  # "words (utterance score)" in list order.
  while read -r id; do
    grep -m1 " ($id " "$work/peer.hyp" | sed 's/ ([^)]*)$//' || echo
  done < "$ctl" > "$hyp"
  awk '{print $1 + $2, $3}' "$work/time"
}

# ours <list> <hypotheses>: prints "<cpu seconds> <peak KB>".
ours() {
  (cd "$build" && "$root/tools/wine-run.sh" bin/qxengdecode.exe "Z:$build/english/US_ENGLI.LEX" \
    "Z:$build/english/US_ENGLI.LM" "Z:$corpus/English.RSI" "Z:$references" "Z:$corpus/English.RCP" "Z:$1" \
    "${tuning[@]}" </dev/null >"$2" 2>"$work/ours.log") || { cat "$work/ours.log" >&2; return 1; }
  tr -d '\r' < "$2" > "$2.lf" && mv "$2.lf" "$2"
  sed -n 's/.* \([0-9.e+-]*\) s of processor time.* peak working set \([0-9]*\) MB.*/\1 \2/p' "$work/ours.log" |
    awk '{print $1, $2 * 1024}'
}

if [ -n "$references" ]; then
  "$root/tools/wine-prefix.sh" "$build" start
  trap '"$root/tools/wine-prefix.sh" "$build" stop; rm -rf "$work"' EXIT
fi
printf '%-12s %-7s %6s %7s %7s %9s\n' system set words WER RTF "memory MB"
for set in "${sets[@]}"; do
  list="$corpus/$set/list.txt"
  seconds=$(speech_seconds "$list")
  if [ "$peer_too" = 1 ]; then
    read -r cpu kb < <(peer "$list" "$work/$set.peer")
    read -r errors words < <(wer "$list" "$work/$set.peer")
    awk -v s=pocketsphinx -v set="$set" -v w="$words" -v e="$errors" -v c="$cpu" -v t="$seconds" -v k="$kb" \
      'BEGIN {printf "%-12s %-7s %6d %6.1f%% %7.3f %9.0f\n", s, set, w, 100 * e / w, c / t, k / 1024}'
  fi
  [ -n "$references" ] || continue
  read -r cpu kb < <(ours "$list" "$work/$set.ours")
  read -r errors words < <(wer "$list" "$work/$set.ours")
  awk -v s=lumetra -v set="$set" -v w="$words" -v e="$errors" -v c="$cpu" -v t="$seconds" -v k="$kb" \
    'BEGIN {printf "%-12s %-7s %6d %6.1f%% %7.3f %9.0f\n", s, set, w, 100 * e / w, c / t, k / 1024}'
done
