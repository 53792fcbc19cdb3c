#!/usr/bin/env bash
# The program's flags in combination, as a player, a tester or a bug report types them: each line of
# the table is a command line, the status it must end with and a piece of what it must say. Refused
# are the orders the game can never be making (random play holds the game to the same), window sides
# outside the one rule the window settings follow too, and an asset folder that is not the game's.
# Accepted lines play a moment headless without GL and end with status 0.
#     flags_test.sh PROGRAM WORK_DIR
set -uo pipefail
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work/empty" "$work/unreadable/main scene" "$work/other/photos"
cp "$(dirname "$0")/../../README.md" "$work/other/photos/" 2>/dev/null || true
printf 'wait 0.5\n' >"$work/moment.txt"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# An unreadable folder: its file is there, but this user may not read it (root reads everything, so
# as root the program runs as the user nobody).
: >"$work/unreadable/main scene/bg.png"
chmod 000 "$work/unreadable/main scene/bg.png"
chmod 755 "$work" "$work/unreadable" "$work/unreadable/main scene"
as_player=()
[ "$(id -u)" = 0 ] && as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

failures=0
# case STATUS "WHAT IT SAYS" FLAGS...
case_() {
    local want=$1 says=$2; shift 2
    local out status
    out=$(cd "$work" && "${as_player[@]}" "$program" --headless --no-pixels --script "$work/moment.txt" "$@" 2>&1)
    status=$?
    if [ "$status" != "$want" ] || ! grep -qF -- "$says" <<<"$out"; then
        echo "  $*: status $status (want $want), said: $(head -c 300 <<<"$out") (want \"$says\")"
        failures=$((failures + 1))
    else
        echo "  $*: status $status"
    fi
}

# Both containers: the eating table would draw the cup over the cone.
case_ 2 "coneclick and cupclick are both true" --set coneclick=true --set cupclick=true
case_ 2 "coneclick and cupclick are both true" --start MixtureScene --set cupclick=true --set coneclick=true
case_ 2 "coneclick and cupclick are both true" --start EatingScene --set coneclick=true --set cupclick=true
# No container past the machine station, where the child picks one.
case_ 2 "DecorationScene comes after the machine station" --start DecorationScene
case_ 2 "EatingScene comes after the machine station" --start EatingScene --set coneclick=false --set cupclick=false
case_ 2 "LoadingScene on its way to DecorationScene" --start LoadingScene --set sceneNum=2
# Orders the game does reach.
case_ 0 "" --start DecorationScene --set cupclick=true --set cupSelect=4
case_ 0 "" --start EatingScene --set coneclick=true --set coneSelect=2 --set fruitSelect=3
case_ 0 "" --start LoadingScene --set sceneNum=2 --set coneclick=true
case_ 0 "" --start LoadingScene --set sceneNum=1
case_ 0 "" --start PreparationScene --set fruitSelect=2
case_ 0 "" --set coneclick=true --set cupclick=false
# The window's sides: one rule, the window settings' own.
case_ 2 "each side of \"00x00\" is from 100 to 16384" --size 00x00
case_ 2 "each side of \"10x10\" is from 100 to 16384" --size 10x10
case_ 2 "each side of \"99x640\" is from 100 to 16384" --size 99x640
case_ 2 "each side of \"960x20000\" is from 100 to 16384" --size 960x20000
case_ 2 "is not WIDTHxHEIGHT" --size 960x
case_ 0 "" --size 100x100
case_ 0 "" --size 16384x100
# An asset folder that is not the game's: said with where the assets were looked for.
case_ 2 "the game's assets are not in \"$work/empty\" (looked for \"$work/empty/main scene/bg.png\"" --assets "$work/empty"
case_ 2 "the game's assets are not in \"$work/unreadable\"" --assets "$work/unreadable"
case_ 2 "the game's assets are not in \"$work/other\"" --assets "$work/other"
case_ 2 "Directory does not exist" --assets "$work/nowhere"

[ $failures = 0 ] || { echo "flags test: $failures lines did not end as they should" >&2; exit 1; }
echo "flags test: passed"
