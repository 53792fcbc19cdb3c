#!/usr/bin/env bash
# CPack's .deb: its control fields, installed by dpkg into a temporary root (whose package list is a
# copy of this machine's, so the dependencies must be ones this machine can meet), a whole and working
# copy of the game there, and removed again without a trace.
#     deb_test.sh BUILD_DIR BUILT_ASSETS VERSION WORK_DIR
set -euo pipefail
build=$1
built_assets=$2
version=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "deb test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/packages/frosty-treat-stand_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no frosty-treat-stand_${version}_*.deb: $(ls "$work/packages")"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = frosty-treat-stand ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libpng16-16; do
    field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | grep -v '^./usr/' && fail "files outside /usr (above)"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -x './usr/games/frosty-treat-stand' >/dev/null || fail "the program is not in /usr/games"
# What a distribution checks: no error and no warning (information lines and pedantic ones pass).
lintian --tag-display-limit 0 --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(grep -E '^[EW]:' "$work/lintian.txt" || cat "$work/lintian.txt")"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg_in_root() { dpkg --root="$root" --log=/dev/null --force-not-root --no-triggers "$@"; }
dpkg_in_root --install "$deb" >"$work/dpkg-install.log" 2>&1 || fail "dpkg --install: $(cat "$work/dpkg-install.log")"
dpkg_in_root --status frosty-treat-stand | grep -qx 'Status: install ok installed' || fail "not installed"

bash "$here/check_installed.sh" "$root/usr" "$built_assets" "$version" "$work/check" games

dpkg_in_root --remove frosty-treat-stand >"$work/dpkg-remove.log" 2>&1 || fail "dpkg --remove: $(cat "$work/dpkg-remove.log")"
left=$( (find "$root/usr" -type f 2>/dev/null || true) | head -5)
[ -z "$left" ] || fail "files left after removal: $left"
echo "deb test: passed ($deb)"
