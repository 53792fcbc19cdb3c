#!/usr/bin/env bash
# What every installed copy of the game must be, wherever it was put (cmake --install, the .deb):
#     check_installed.sh PREFIX BUILT_ASSETS VERSION WORK_DIR [PROGRAM_DIR]
# PREFIX holds the program's folder (PROGRAM_DIR: bin, or games in the .deb) and share/ (/usr inside a
# package root). Checks: the program and its version, its manual page, the whole asset tree
# as the build wrote it, the launcher entry and the AppStream file clean by their validators, every
# hicolor icon at its size; then the installed program, started headless from another folder with no
# flags, finds its assets (no missing-file line, the title and the loading screen run, the screenshot
# shows the title's sky).
set -euo pipefail
prefix=$1
built_assets=$2
version=$3
work=$4
program_dir=${5:-bin}
here=$(cd "$(dirname "$0")" && pwd)
id=com.frostytreatstand.FrostyTreatStand
program="$prefix/$program_dir/frosty-treat-stand"
assets="$prefix/share/frosty-treat-stand/assets"
desktop_file="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"

fail() { echo "installed copy in $prefix: $*" >&2; exit 1; }
mkdir -p "$work"

[ -x "$program" ] || fail "no program at $program_dir/frosty-treat-stand"
[ "$("$program" --version)" = "FrostyTreatStand $version" ] || fail "--version says \"$("$program" --version)\""
# The manual page: every flag of --help, and the version.
manual="$prefix/share/man/man6/frosty-treat-stand.6.gz"
[ -f "$manual" ] || fail "no manual page at share/man/man6/frosty-treat-stand.6.gz"
zcat "$manual" >"$work/manual.6"
grep -q "\"FrostyTreatStand $version\"" "$work/manual.6" || fail "the manual page is not of version $version"
for flag in $("$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$flag")" "$work/manual.6" || fail "the manual page does not tell of $flag"
done
for doc in copyright changelog.gz; do
    [ -f "$prefix/share/doc/frosty-treat-stand/$doc" ] || fail "no share/doc/frosty-treat-stand/$doc"
done
zcat "$prefix/share/doc/frosty-treat-stand/changelog.gz" | head -1 | grep -qF "frosty-treat-stand ($version)" ||
    fail "the changelog's newest entry is not $version"
[ -d "$assets" ] || fail "no asset tree at share/frosty-treat-stand/assets"
diff -r "$built_assets" "$assets" >"$work/assets.diff" || fail "the asset tree differs from the built one: $(head -5 "$work/assets.diff")"

# The launcher entry: clean but for the hint that a game for learning sits in two main menus, which
# its Education;Game;KidsGame; categories ask for on purpose.
[ -f "$desktop_file" ] || fail "no launcher entry at share/applications/$id.desktop"
desktop-file-validate "$desktop_file" >"$work/desktop-file-validate.txt" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/desktop-file-validate.txt")"
! grep -v 'contains more than one main category' "$work/desktop-file-validate.txt" | grep -q . ||
    fail "desktop-file-validate: $(cat "$work/desktop-file-validate.txt")"
grep -qx 'Categories=Education;Game;KidsGame;' "$desktop_file" || fail "the launcher entry's categories changed"
grep -qx 'Exec=frosty-treat-stand' "$desktop_file" || fail "the launcher entry does not start the program by name"

# The software-centre description, and the tree it describes (launcher entry, icons, the program).
[ -f "$metainfo" ] || fail "no AppStream file at share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream-validate.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream-validate.txt")"
appstreamcli validate-tree --no-net "$prefix" >"$work/appstream-validate-tree.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$work/appstream-validate-tree.txt")"
python3 - "$metainfo" "$version" <<'PY' || fail "the AppStream file's rating or releases are wrong"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
rating = root.find("content_rating")
assert rating is not None and rating.get("type") == "oars-1.1", "no OARS 1.1 rating"
values = {a.get("id"): a.text for a in rating.findall("content_attribute")}
# Third-party adverts, data collection and purchases are the ones families ask about; all must be there.
for must in ("money-advertising", "money-purchasing", "social-info", "social-location", "social-chat"):
    assert must in values, f"{must} is not rated"
bad = {k: v for k, v in values.items() if v != "none"}
assert not bad, f"rated above none: {bad}"
newest = root.find("releases/release")
assert newest is not None and newest.get("version") == sys.argv[2], \
    f"the newest release is {newest.get('version') if newest is not None else None}, the project is {sys.argv[2]}"
PY

for size in 16 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || fail "no ${size} px icon"
    [ "$(python3 "$here/png_size.py" "$icon")" = "${size}x${size}" ] || fail "the ${size} px icon is $(python3 "$here/png_size.py" "$icon")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

# The program, started as a launcher would: from another folder, with no --assets.
"$program" --help >"$work/help.txt"
grep -qF "(default: $assets)" "$work/help.txt" || fail "the program does not look for its assets in $assets: $(grep -- --assets "$work/help.txt")"
cat >"$work/walk.txt" <<SCRIPT
wait 2
shot title.png
tap 121.69 114             # play
wait 3
quit
SCRIPT
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && env XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
    "$program" --headless --trace --script "$work/walk.txt" --shot-folder "$work" >"$work/trace.txt" 2>"$work/stderr.txt") ||
    fail "the headless run failed: $(cat "$work/stderr.txt")"
! grep -E '^\[(warn|error)\]' "$work/stderr.txt" || fail "the installed program complained (above)"
grep -q ' scene MainScene$' "$work/trace.txt" && grep -q ' scene LoadingScene$' "$work/trace.txt" ||
    fail "the title and the loading screen did not run: $(head -5 "$work/trace.txt")"
if grep -q 'no offscreen GL' "$work/stderr.txt"; then
    echo "installed copy in $prefix: no offscreen GL here, the title's picture is not checked"
else
    # The sky in the title's top left, drawn from the installed pictures (a missing background is black).
    python3 "$here/png_size.py" "$work/title.png" --pixel 100,100 | grep -qE '^[0-9]+ [0-9]+ 2[0-9][0-9]' ||
        fail "the title screenshot shows no sky at its top: $(python3 "$here/png_size.py" "$work/title.png" --pixel 100,100)"
fi
echo "installed copy in $prefix: good"
