#!/usr/bin/env bash
# Accuracy and speed on the English test sets of tools/english-corpus.sh and tools/english-natural.sh
# (drawn sentences: test-a, test-b, test-fa, test-fb; natural sentences: nat-a, nat-m3, nat-f2 and the
# held-out recorded voices nat-rms, nat-slt, nat-slthts), side by side with PocketSphinx
# from Debian (pocketsphinx_batch, generic en-us model, its language model and dictionary), on the same
# audio in one run. Prints one table: word error rate (the system's error-rate alignment, qxwer:
# substitutions, deletions and insertions over the reference words, utterance by utterance), real-time
# factor (processor time over speech time, one core) and peak memory (resident set of the process, the
# peak working set for the core-library decoder).
# This system's rows:
#   -s  through the whole server: the English data installed into a new store (tools/english-install.sh),
#       the male user "Speaker" (the Male references) for the male voices' sets and the female user
#       "SpeakerF" (the Female references, added by qxenguser) for the female voices' sets test-fa and
#       test-fb, nat-f2, nat-slt and nat-slthts, each set dictated by qxdictate through the broker and Auralith.exe on one core
#       (tools/english-dictate.sh); processor time and peak resident memory are Auralith's, from its
#       start (loading the English context included) to its end. Then the enrollment curve, a table of
#       its own: for each held-out voice with enrollment speech (enroll-rms, enroll-slt, enroll-slthts)
#       whose natural set was measured, new users of that voice's references are enrolled through
#       "SRV_ACAD" with its first 50, 100, 300 and 600 enrollment sentences (tools/english-adapt.sh, on
#       one core; "enroll s" is the time from registering the sentences to the training's end, "cpu s"
#       Auralith's processor time in it) and dictate the natural set again: the rows "lumetra/enr". With
#       -c, the same curve follows for users of a second store whose fast enrollment has the given values
#       (tools/english-install.sh -a, with -g its split of the user's busy prototypes and -r its rounds), the rows
#       "lumetra/enr-c": two enrollments side by side in one run.
#       Then the table of punctuation spoken inside natural sentences (tools/english-punctuation.sh), and
#       last the table of commands heard (tools/english-commands.sh); -e leaves both out.
#   -r  through the recognizer core library with the given references (qxengdecode, one process per set,
#       English context and the corpus's inventory and recognizer parameters).
#   english-benchmark.sh [-s | -r <acoustic references>] [-w <lm weight> <word penalty> <pruning threshold>]
#                        [-o] [-k <folder>] [-c <class frames> <MLLR passes> <MAP prior> <MAP passes>
#                        <enrolled lm weight> [-g <split frames> <split passes> [-r <split rounds>]]] [-e] [-n <enrollment sizes>] [sets...]   (default: every
#                        set the corpus has; -o: this system only, for tuning; -k: keeps each set's
#                        hypotheses in the folder as <set>.ours and <set>.peer; -n: the curve's numbers
#                        of sentences, default "50 100 300 600")
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
build="$root/build"
corpus="$build/english/corpus"
model=/usr/share/pocketsphinx/model/en-us
references="" tuning=() server=0
if [ "${1:-}" = -s ]; then server=1; shift; fi
if [ "${1:-}" = -r ]; then references=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2; fi
if [ "${1:-}" = -w ]; then tuning=("$2" "$3" "$4"); shift 4; fi
peer_too=1
if [ "${1:-}" = -o ]; then peer_too=0; shift; fi
keep=""
if [ "${1:-}" = -k ]; then keep=$(mkdir -p "$2" && cd "$2" && pwd); shift 2; fi
compared=()
if [ "${1:-}" = -c ]; then compared=("$2" "$3" "$4" "$5" "$6"); shift 6; fi
if [ ${#compared[@]} -gt 0 ] && [ "${1:-}" = -g ]; then compared+=(-g "$2" "$3"); shift 3; fi
if [ ${#compared[@]} -gt 5 ] && [ "${1:-}" = -r ]; then compared+=(-r "$2"); shift 2; fi
tables=1
if [ "${1:-}" = -e ]; then tables=0; shift; fi
sizes="50 100 300 600"
if [ "${1:-}" = -n ]; then sizes=$2; shift 2; fi
sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  for set in test-a test-b test-fa test-fb nat-a nat-m3 nat-f2 nat-rms nat-slt nat-slthts; do
    [ -f "$corpus/$set/list.txt" ] && sets+=("$set")
  done
  [ ${#sets[@]} -gt 0 ] || { echo "no corpus: run tools/english-corpus.sh first" >&2; exit 1; }
fi
for set in "${sets[@]}"; do
  [ -f "$corpus/$set/list.txt" ] || { echo "no set $set in $corpus" >&2; exit 1; }
done
female_sets=" test-fa test-fb nat-f2 nat-slt nat-slthts "
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# wer <reference list> <hypotheses>: both one utterance a line ("<file><TAB><words>" and "<words>").
# Prints "<errors> <reference words>".
wer() { (cd "$build" && "$root/tools/wine-run.sh" bin/qxwer.exe "Z:$1" "Z:$2" </dev/null) | tr -d '\r'; }

# speech_seconds <list>
speech_seconds() { cut -f1 "$1" | sed 's/^Z://' | xargs soxi -D | awk '{s += $1} END {print s}'; }

# peer <list> <hypotheses>: prints "<cpu seconds> <peak KB>"; its own files are <hypotheses>.*, so it
# runs beside this system's decoding of the same set.
peer() {
  local list=$1 hyp=$2 dir
  dir=$(dirname "$(cut -f1 "$list" | head -1 | sed 's/^Z://')")
  cut -f1 "$list" | sed 's/^Z://; s|.*/||; s/\.wav$//' > "$hyp.ctl"
  /usr/bin/time -f '%U %S %M' -o "$hyp.time" pocketsphinx_batch -adcin yes -adchdr 44 -cepdir "$dir" \
    -cepext .wav -ctl "$hyp.ctl" -hmm "$model/en-us" -lm "$model/en-us.lm.bin" -dict "$model/cmudict-en-us.dict" \
    -hyp "$hyp.out" >"$hyp.log" 2>&1
  # "words (utterance score)" in list order.
  while read -r id; do
    grep -m1 " ($id " "$hyp.out" | sed 's/ ([^)]*)$//' || echo
  done < "$hyp.ctl" > "$hyp"
  awk '{print $1 + $2, $3}' "$hyp.time"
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

# ours_server <list> <hypotheses> <user>: prints "<cpu seconds> <peak KB>".
ours_server() {
  "$root/tools/english-dictate.sh" "$work/store" "$3" "@$1" "$work/measures" >"$2"
  cat "$work/measures"
}

# references_of <set>: the references of the set's user on the server; user_of <set>: that user.
references_of() { case "$female_sets" in *" $1 "*) echo Female ;; *) echo Male ;; esac; }
user_of() { [ "$(references_of "$1")" = Female ] && echo SpeakerF || echo Speaker; }
windows() { printf 'Z:%s' "${1//\//\\}"; }

[ "$server" = 0 ] || "$root/tools/english-install.sh" "$work/store" Speaker "${tuning[@]}" >/dev/null
[ "$server" = 0 ] || [ ${#compared[@]} -eq 0 ] ||
  "$root/tools/english-install.sh" -a "${compared[@]}" "$work/store-c" Speaker "${tuning[@]}" >/dev/null
wine_server_up "$build"
trap 'wine_server_down; rm -rf "$work"' EXIT
if [ "$server" = 1 ]; then
  (cd "$build" && "$root/tools/wine-run.sh" bin/qxenguser.exe "$(windows "$work/store/")" Speaker SpeakerF 1 </dev/null >/dev/null)
fi
# row <system> <set> <references> <words> <errors> <cpu seconds> <speech seconds> <peak KB>
row() {
  awk -v s="$1" -v set="$2" -v r="$3" -v w="$4" -v e="$5" -v c="$6" -v t="$7" -v k="$8" \
    'BEGIN {printf "%-12s %-10s %-10s %6d %6.1f%% %7.3f %9.0f\n", s, set, r, w, 100 * e / w, c / t, k / 1024}'
}
printf '%-12s %-10s %-10s %6s %7s %7s %9s\n' system set references words WER RTF "memory MB"
for set in "${sets[@]}"; do
  list="$corpus/$set/list.txt"
  seconds=$(speech_seconds "$list")
  # PocketSphinx decodes the set beside this system (each measures its own processor time).
  [ "$peer_too" = 0 ] || { peer "$list" "$work/$set.peer" > "$work/$set.peer.measures" & peer_job=$!; }
  if [ "$server" = 1 ]; then
    read -r cpu kb < <(ours_server "$list" "$work/$set.ours" "$(user_of "$set")")
    system=lumetra/srv refs=$(references_of "$set")
  elif [ -n "$references" ]; then
    read -r cpu kb < <(ours "$list" "$work/$set.ours")
    system=lumetra refs=$(basename "$references")
  fi
  if [ "$peer_too" = 1 ]; then
    wait "$peer_job"
    read -r cpu_peer kb_peer < "$work/$set.peer.measures"
    read -r errors words < <(wer "$list" "$work/$set.peer")
    row pocketsphinx "$set" en-us "$words" "$errors" "$cpu_peer" "$seconds" "$kb_peer"
    [ -z "$keep" ] || cp "$work/$set.peer" "$keep/$set.peer"
  fi
  [ "$server" = 1 ] || [ -n "$references" ] || continue
  read -r errors words < <(wer "$list" "$work/$set.ours")
  [ -z "$keep" ] || cp "$work/$set.ours" "$keep/$set.ours"
  row "$system" "$set" "$refs" "$words" "$errors" "$cpu" "$seconds" "$kb"
done
[ "$server" = 1 ] || exit 0
# The enrollment curve: each held-out voice with enrollment speech (enroll-rms, enroll-slt,
# enroll-slthts) whose natural set was measured is enrolled as a new user of its references with the
# first 50, 100, 300 and 600 sentences (-n) of its enrollment list (as many as it has) through "SRV_ACAD",
# everything on one core, and dictates the natural set again; with -c, in the second store too.
echo
printf '%-12s %-10s %-10s %9s %8s %9s %6s %6s %7s %7s %9s\n' system set references sentences "speech s" "enroll s" \
  "cpu s" words WER RTF "memory MB"
core=$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')
stores=(store)
[ ${#compared[@]} -eq 0 ] || stores+=(store-c)
for set in "${sets[@]}"; do
  voice=${set#nat-}
  [ "$voice" != "$set" ] && [ -f "$corpus/enroll-$voice/list.txt" ] || continue
  list="$corpus/$set/list.txt"
  sex=0
  [ "$(references_of "$set")" = Male ] || sex=1
  for sentences in $sizes; do
    [ "$(wc -l < "$corpus/enroll-$voice/list.txt")" -ge "$sentences" ] || continue
    user="Enrolled$voice$sentences"
    head -n "$sentences" "$corpus/enroll-$voice/list.txt" > "$work/enroll-$voice-$sentences.txt"
    for store in "${stores[@]}"; do
      system=lumetra/enr
      [ "$store" = store ] || system=lumetra/enr-c
      (cd "$build" && "$root/tools/wine-run.sh" bin/qxenguser.exe "$(windows "$work/$store/")" Speaker "$user" "$sex" </dev/null >/dev/null)
      read -r took processor < <(taskset -c "$core" "$root/tools/english-adapt.sh" "$work/$store" "$user" \
        "$work/enroll-$voice-$sentences.txt" "$work/acoustic-$store-$voice-$sentences" | tail -1)
      hypotheses="$work/$set.$store.enrolled$sentences"
      read -r cpu kb < <("$root/tools/english-dictate.sh" "$work/$store" "$user" "@$list" "$work/measures" >"$hypotheses" &&
        cat "$work/measures")
      read -r errors words < <(wer "$list" "$hypotheses")
      [ -z "$keep" ] || cp "$hypotheses" "$keep/$set.$store.enrolled$sentences"
      awk -v s="$system" -v set="$set" -v r="$(references_of "$set")" -v n="$sentences" \
        -v t="$(speech_seconds "$work/enroll-$voice-$sentences.txt")" -v took="$took" -v p="$processor" -v w="$words" \
        -v e="$errors" -v c="$cpu" -v st="$(speech_seconds "$list")" -v k="$kb" \
        'BEGIN {printf "%-12s %-10s %-10s %9d %8.0f %9d %6d %6d %6.1f%% %7.3f %9.0f\n", s, set, r, n, t, took, p, w,
                100 * e / w, c / st, k / 1024}'
    done
  done
done
[ "$tables" = 1 ] || exit 0

# Punctuation spoken inside natural sentences (tools/english-punctuation.sh) through the server: the
# held-out espeak-ng voices as the installed users, rms as the installed user and, when the rows above
# enrolled it, enrolled with 100 sentences.
punctuation_table() {
  local rms_user=Speaker
  case " ${sets[*]} " in *" nat-rms "*) [ -f "$corpus/enroll-rms/list.txt" ] && rms_user=Speaker,Enrolledrms100 ;; esac
  echo
  "$root/tools/english-punctuation.sh" "$work/store" Speaker SpeakerF "$rms_user" "$work/punctuation"
}
punctuation_table

# Every command phrase of the fixed groups and of notepad's menus in the held-out voices.
echo
"$root/tools/english-commands.sh"
