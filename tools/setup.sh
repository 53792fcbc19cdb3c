#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for FrostyTreatStand and builds it:
# installs the missing packages of tools/debian-packages.txt (as root or through sudo) and the web
# tests' npm packages, then configures and builds the given CMake preset (release by default; web for
# the game in a web page).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}

mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$root/tools/debian-packages.txt")
# Names that installed packages provide count too (a Node.js build that brings its own npm).
declare -A provided=()
while IFS= read -r name; do
  [ -n "$name" ] && provided["$name"]=1
done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' 2>/dev/null |
  awk -F'|' '$1 ~ /^ii/ {print $2}' | tr ',' '\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' && continue
  [ -n "${provided[$pkg]:-}" ] && continue
  missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cd "$root"
# The web tests drive Chromium with playwright-core, at the version the lock file names.
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
