#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are missing. Some English voices live in
# Debian's contrib and non-free sections: their apt source is written here, once, beside the system's.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
wanted=$(grep -v -e '^#' -e '^$' "$here/packages.txt")
# One query for all of them: the installed ones' names (the query fails on names it does not know).
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $wanted 2>/dev/null | sed -n 's/ install ok installed$//p' || true)
missing=()
for pkg in $wanted; do
  grep -qxF "$pkg" <<< "$installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
sections=/etc/apt/sources.list.d/lumetra-contrib-non-free.sources
if [ ! -f "$sections" ]; then
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf '%s\n' 'Types: deb' 'URIs: http://deb.debian.org/debian' "Suites: $suite" \
    'Components: contrib non-free' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    $sudo tee "$sections" >/dev/null
fi
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
