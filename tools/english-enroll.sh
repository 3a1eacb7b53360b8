#!/usr/bin/env bash
# Enrollment of a new voice through the acoustic adaptation server, end to end through the real
# programs: installs the English data into a new store (tools/english-install.sh, the user "Speaker"
# with the Male references), speaks the development sentences (build/english/corpus/dev.txt) and the
# test-a sentences with a voice no training used, dictates the test sentences (tools/english-dictate.sh),
# has qxenroll register the enrollment sentences with their words with "SRV_ACAD" and run the training
# up to its end notice, dictates the test sentences again and prints the word error rate (qxwer) before
# and after.
#   english-enroll.sh [-a <frames per regression class> <MLLR passes> <MAP prior> <MAP passes>
#                      <enrolled lm weight> [-g <split frames> <split passes> [-r <split rounds>]]] [-w <lm weight> <word penalty> <pruning threshold>] [-f]
#                     [-k <folder>] ( -l <enrollment list> <test list>
#                     | [<voice, default en-us+f2> [<enrollment sentences, default 100>
#                       [<test sentences, default 100> [<test text, default the corpus's test-a.txt>]]]] )
# -a (with -g, the split of the user's busy prototypes, and -r, its rounds) replaces the installation's fast enrollment, -w the user's search values (tools/english-install.sh).
# For tuning, the test text is development text that the enrollment sentences (the first ones of
# dev.txt) leave out. -f enrolls a female user "SpeakerF" (the Female references) instead. -l takes
# speech made before: two lists of the corpus ("<sound file><TAB><sentence>"), e.g. a held-out recorded
# voice's enroll-rms/list.txt and nat-rms/list.txt. -k keeps the hypotheses before and after
# (before.txt, after.txt) and the acoustic adaptation server's data root (acoustic/) in the folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/wine-server.sh"
adapt=()
if [ "${1:-}" = -a ]; then adapt=(-a "$2" "$3" "$4" "$5" "$6"); shift 6; fi
if [ ${#adapt[@]} -gt 0 ] && [ "${1:-}" = -g ]; then adapt+=(-g "$2" "$3"); shift 3; fi
if [ ${#adapt[@]} -gt 0 ] && [ "${1:-}" = -r ]; then adapt+=(-r "$2"); shift 2; fi
search=()
if [ "${1:-}" = -w ]; then search=("$2" "$3" "$4"); shift 4; fi
user=Speaker
if [ "${1:-}" = -f ]; then user=SpeakerF; shift; fi
keep=""
if [ "${1:-}" = -k ]; then keep=$(mkdir -p "$2" && cd "$2" && pwd); shift 2; fi
lists=()
if [ "${1:-}" = -l ]; then lists=("$(cd "$(dirname "$2")" && pwd)/$(basename "$2")" "$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"); shift 3; fi
voice=${1:-en-us+f2} enroll=${2:-100} tests=${3:-100}
build="$root/build"
corpus="$build/english/corpus"
[ -f "$corpus/dev.txt" ] || { echo "no corpus: run tools/english-corpus.sh first" >&2; exit 1; }
test_text=${4:-$corpus/test-a.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
windows() { printf 'Z:%s' "${1//\//\\}"; }

# speak <folder> <sentences> <speeds>: 16-bit mono 16 kHz files and their list.txt in work/folder.
speak() {
  local folder="$work/$1" rates=($3) i=0
  mkdir -p "$folder"
  while IFS= read -r sentence; do
    espeak-ng -v "$voice" -s "${rates[i % ${#rates[@]}]}" -w "$folder/raw.wav" "$sentence"
    sox -D "$folder/raw.wav" -r 16000 -b 16 -c 1 "$folder/E$i.wav" vol 0.8
    printf 'Z:%s\t%s\n' "$folder/E$i.wav" "$sentence" >> "$folder/list.txt"
    i=$((i + 1))
  done < "$2"
  rm -f "$folder/raw.wav"
}
if [ ${#lists[@]} -eq 0 ]; then
  speak enroll <(head -n "$enroll" "$corpus/dev.txt") "150 175 200"
  speak test <(head -n "$tests" "$test_text") "175"
else
  mkdir -p "$work/enroll" "$work/test"
  cp "${lists[0]}" "$work/enroll/list.txt"
  cp "${lists[1]}" "$work/test/list.txt"
  voice=$(basename "$(dirname "${lists[1]}")") enroll=$(wc -l < "${lists[0]}")
fi

"$root/tools/english-install.sh" "${adapt[@]}" "$work/store" Speaker "${search[@]}" >/dev/null
wine_server_up "$build"
trap 'wine_server_down; rm -rf "$work"' EXIT
wine_run() { (cd "$build/bin" && "$root/tools/wine-run.sh" "$@" </dev/null); }
[ "$user" = Speaker ] || wine_run qxenguser.exe "$(windows "$work/store/")" Speaker "$user" 1 >/dev/null

# wer <hypotheses>: "<errors> <reference words>" against the test list.
wer() { wine_run qxwer.exe "$(windows "$work/test/list.txt")" "$(windows "$1")" | tr -d '\r'; }

"$root/tools/english-dictate.sh" "$work/store" "$user" "@$work/test/list.txt" > "$work/before.txt"

# The enrollment: the broker starts Auralith for the store's server and "SRV_ACAD" and ends with qxenroll.
read -r enrolled processor < <("$root/tools/english-adapt.sh" "$work/store" "$user" "$work/enroll/list.txt" "$work/acoustic" | tail -1)

"$root/tools/english-dictate.sh" "$work/store" "$user" "@$work/test/list.txt" > "$work/after.txt"

[ -z "$keep" ] || cp -r "$work/before.txt" "$work/after.txt" "$work/acoustic" "$keep/"
seconds=$(cut -f1 "$work/enroll/list.txt" | sed 's/^Z://' | xargs soxi -D | awk '{s += $1} END {printf "%.0f", s}')
echo "voice $voice, user $user, enrollment: $enroll sentences, $seconds s of speech, $enrolled s to register and train ($processor s of Auralith's processor time)"
printf '%-18s %6s %7s\n' references words WER
for stage in before after; do
  read -r errors words < <(wer "$work/$stage.txt")
  awk -v s="$stage enrollment" -v w="$words" -v e="$errors" 'BEGIN {printf "%-18s %6d %6.1f%%\n", s, w, 100 * e / w}'
done
