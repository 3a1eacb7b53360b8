# Sourced by the English scripts that run clients over an installed store (needs $root):
#   windows <path>            the path in Wine's Z: form
#   windows_files <arg>       a sound file, or @<list file>, given on the command line, in Wine's form
#   wine_run <program> ...    a program under Wine with no standard input
#   english_servers <data root> [<acoustic data root>]
#                             Auralith.exe recorded as the broker's program for its servers, the store
#                             pointed at the data root and the acoustic adaptation server at its own
#   auralith_measures <broker pid> <measures>
#                             while the broker runs, samples the processor time (user + system) and the
#                             peak resident set of this build tree's Auralith.exe; at the broker's end
#                             the file gets "<seconds> <KB>" (empty when no Auralith ran)
windows() { printf 'Z:%s' "${1//\//\\}"; }
windows_files() {
  case "$1" in
    @*) printf '@%s' "$(windows "$(cd "$(dirname "${1#@}")" && pwd)/$(basename "${1#@}")")" ;;
    *) windows "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" ;;
  esac
}
wine_run() { "$root/tools/wine-run.sh" "$@" </dev/null; }
english_servers() {
  local key='HKLM\SOFTWARE\Vandrel\Lumetra Brevo' name
  for name in DICTATIONRECOGNIZER COMMANDRECOGNIZER PERSISTENTDATASERVER SRV_ACAD LONGTERMADAPTATIONSERVER; do
    wine_run reg add "$key\\Broker\\Servers" /v "$name" /d 'Auralith.exe' /f >/dev/null 2>&1
  done
  wine_run reg add "$key\\Persistent Data Server" /v 'Data Root' /d "$(windows "$1/")" /f >/dev/null 2>&1
  [ $# -lt 2 ] || wine_run reg add "$key\\Acoustical Adaptation Server" /v 'Data Root' /d "$(windows "$2/")" /f \
    >/dev/null 2>&1
}
auralith_measures() {
  local broker=$1 measures=$2 ticks=0 kb=0 pid now
  : > "$measures"
  while kill -0 "$broker" 2>/dev/null; do
    for pid in $(pgrep -f 'Auralith\.exe' || true); do
      grep -qz "^WINEPREFIX=$root/build/wineprefix\$" "/proc/$pid/environ" 2>/dev/null || continue
      ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo "$ticks")
      # An Auralith that has ended but is not yet reaped has no VmHWM: its last peak stands.
      now=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      [ -z "$now" ] || kb=$now
      echo "$ticks $kb" > "$measures.part"
    done
    sleep 0.2
  done
  [ -f "$measures.part" ] && awk -v hz="$(getconf CLK_TCK)" '{print $1 / hz, $2}' "$measures.part" > "$measures"
  rm -f "$measures.part"
}
