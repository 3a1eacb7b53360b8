# Sourced by the scripts that run Windows programs in the build tree's Wine prefix.
#   wine_server_up <build-dir>  starts the prefix's wineserver unless one runs already
#   wine_server_down            stops it only when this script started it
# So a script run beside the tests, or inside another script, never ends the server others use.
wine_server_up() {
  wine_server_build=$1
  if ! "$root/tools/wine-prefix.sh" "$wine_server_build" running; then
    "$root/tools/wine-prefix.sh" "$wine_server_build" start
    wine_server_started=1
  fi
}
wine_server_down() {
  if [ "${wine_server_started:-0}" = 1 ]; then
    "$root/tools/wine-prefix.sh" "$wine_server_build" stop
    wine_server_started=0
  fi
}
