#!/usr/bin/env bash
# The English data the English tests use, made when missing: the context, a small corpus (500 training
# sentences a set, without the speech of its development and test sets) with its references, and the
# held-out recorded voice's natural sentences. The test command makes them beside its build; the test
# english_data runs this again before the English tests: it waits while another run makes them (one maker
# at a time, under a lock) and is at once done when they are there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
english="$root/build/english"
mkdir -p "$root/build"
exec 9>"$root/build/english-test-data.lock"
flock 9
# A context made before it had the punctuation words, or whose model learnt from the natural sentences,
# is made again.
"$root/tools/english-data.sh" -u
[ -f "$english/corpus/nat-rms/list.txt" ] && exit 0
[ -f "$english/corpus/Male/Male.QXAR" ] || "$root/tools/english-corpus.sh" -t 500
"$root/tools/english-natural.sh" nat-rms
