# Sourced by the English scripts that run clients over an installed store (needs $root):
#   windows <path>            the path in Wine's Z: form
#   windows_files <arg>       a sound file, or @<list file>, given on the command line, in Wine's form
#   wine_run <program> ...    a program under Wine with no standard input
#   english_servers <data root> [<acoustic data root>]
#                             Auralith.exe recorded as the broker's program for its servers, the store
#                             pointed at the data root and the acoustic adaptation server at its own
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
