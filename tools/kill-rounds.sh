#!/usr/bin/env bash
# Acknowledged saves under kill -9 of Auralith.exe and on a full disk, through the real programs over a
# copy of an installed store (tools/english-install.sh), with qxsaves as the client. Kinds of save: new
# users (the store's server), new words of the user (the long-term adaptation server), enrollment data
# of the user (the acoustic adaptation server).
# - Kill rounds: per kind and round, a saver saves until its first save without an answer while this
#   script sends SIGKILL to Auralith.exe's process a random 1 to 4 s after the round's first
#   acknowledged save, and to each copy started after it the same way, until the saver ends.
# - Full disk: the store copied onto a tmpfs (mounting needs root); 20 saves with room, then a file
#   fills the disk up to <margin> KB and the saver runs until the disk refuses ten saves in a row; the
#   tmpfs then grows so that the check can start.
# After each case a new broker and Auralith.exe look every acknowledged name up. Prints a table:
# kind, case, acknowledged, found, lost, refused; the exit status is 1 when a save was lost.
# The wine server of the build tree must be running (tools/wine-prefix.sh).
#   kill-rounds.sh <installed store> <user> <sound file> [<rounds> [<margin KB>]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 3 ] || { echo "usage: $0 <installed store> <user> <sound file> [<rounds> [<margin KB>]]" >&2; exit 2; }
source_store=$(cd "$1" && pwd)
user=$2 sound=$(cd "$(dirname "$3")" && pwd)/$(basename "$3") rounds=${4:-5} margin=${5:-256}
build="$root/build"
work=$(mktemp -d /tmp/kill-rounds.XXXXXX)
. "$root/tools/english-servers.sh"
cd "$build/bin"
use_store() { english_servers "$1" "$1/acoustic"; }

# The Auralith.exe processes of this build tree's prefix.
auralith() {
  local pid
  for pid in $(pgrep -f 'Auralith\.exe' || true); do
    grep -qz "^WINEPREFIX=$build/wineprefix\$" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
  return 0
}
broker=
start_broker() { "$root/tools/wine-run.sh" ./Mediast.exe </dev/null & broker=$!; }
# The broker ends with its last application; one that does not within 60 s is ended here.
end_broker() {
  for _ in $(seq 600); do kill -0 "$broker" 2>/dev/null || break; sleep 0.1; done
  if kill "$broker" 2>/dev/null; then echo "kill-rounds: the broker did not end" >&2; fi
  wait "$broker" 2>/dev/null || true
  for _ in $(seq 300); do [ -z "$(auralith)" ] && break; sleep 0.1; done
}
saves() { # <kind> <first> <count> <acknowledged file> -> qxsaves' line
  local extra=()
  [ "$1" != enroll ] || extra=("$(windows "$sound")")
  wine_run ./qxsaves.exe save "$1" "$(name_of "$1")" "$2" "$3" "$(windows "$4")" "${extra[@]}" 2>>"$work/saves.err" |
    tr -d '\r'
}
name_of() { if [ "$1" = users ]; then echo kr; else echo "$user"; fi; }
check() { # <kind> <acknowledged file> -> "acknowledged <n> found <n> lost <n>"
  start_broker
  wine_run ./qxsaves.exe check "$1" "$(name_of "$1")" "$(windows "$2")" 2>>"$work/saves.err" | tr -d '\r'
  end_broker
}
refused_of() { awk '{s += $6} END {print s + 0}' "$1"; }

status=0
report() { # <kind> <case> <check line> <refused>
  read -r _ acknowledged _ found _ lost <<<"$3"
  printf '| %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "${acknowledged:-?}" "${found:-?}" "${lost:-?}" "$4"
  [ "${lost:-1}" = 0 ] || status=1
}
echo "| kind | case | acknowledged | found afterwards | lost | refused |"
echo "|---|---|---|---|---|---|"
for kind in users words enroll; do
  store="$work/store-$kind"
  cp -a "$source_store" "$store"
  use_store "$store"
  ack="$work/$kind.ack" lines="$work/$kind.lines"
  : >"$ack"
  : >"$lines"
  for round in $(seq "$rounds"); do
    start_broker
    before=$(wc -l <"$ack")
    saves "$kind" "$((round * 100000))" 100000 "$ack" >>"$lines" &
    saver=$!
    # The kill falls among the saves, not into the program's start or the saver's look-up of the user.
    for _ in $(seq 600); do
      [ "$(wc -l <"$ack")" -gt "$before" ] && break
      kill -0 "$saver" 2>/dev/null || break
      sleep 0.1
    done
    # A kill between two saves leaves none unanswered: the next save goes to the copy that the broker
    # starts, and that copy is killed in its turn.
    while kill -0 "$saver" 2>/dev/null; do
      sleep "$((RANDOM % 4 + 1)).$((RANDOM % 10))"
      for pid in $(auralith); do kill -9 "$pid" 2>/dev/null || true; done
    done
    wait "$saver" || true
    end_broker
  done
  report "$kind" "kill -9 × $rounds" "$(check "$kind" "$ack")" "$(refused_of "$lines")"

  # The full disk: a copy of the store on a tmpfs; 20 saves with room, then a file fills the disk
  # up to margin KB and the saver goes on until the disk refuses.
  disk="$work/disk-$kind"
  mkdir -p "$disk"
  size=$(($(du -sk "$source_store" | cut -f1) + 16384))
  mount -t tmpfs -o "size=${size}k" tmpfs "$disk"
  cp -a "$source_store/." "$disk/"
  use_store "$disk"
  ack="$work/$kind-full.ack" lines="$work/$kind-full.lines"
  : >"$ack"
  start_broker
  saves "$kind" 0 20 "$ack" >"$lines"
  end_broker
  dd if=/dev/zero of="$disk/filler" bs=1k count=$(($(df -k --output=avail "$disk" | tail -1) - margin)) 2>/dev/null || true
  start_broker
  saves "$kind" 1000 100000 "$ack" >>"$lines"
  end_broker
  mount -o remount,size=$((size + 65536))k "$disk"
  report "$kind" "full disk" "$(check "$kind" "$ack")" "$(refused_of "$lines")"
  umount "$disk"
done
use_store "$source_store"
echo "kill-rounds: saver lines and errors in $work" >&2
exit "$status"
