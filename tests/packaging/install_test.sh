#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a whole, valid, working copy of the game, which still
# finds its assets after the prefix is moved elsewhere; the program in the build tree keeps reading
# the build's own asset tree.
#     install_test.sh BUILD_DIR BUILT_ASSETS VERSION BUILD_TREE_PROGRAM WORK_DIR
set -euo pipefail
build=$1
built_assets=$2
version=$3
build_program=$4
work=$5
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "install test: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install failed: $(tail -5 "$work/install.log")"
(cd "$work/prefix" && find . -type f -not -path './share/frosty-treat-stand/assets/*' | sort) >"$work/listing.txt"
bash "$here/check_installed.sh" "$work/prefix" "$built_assets" "$version" "$work/check"

# Moved, the copy looks beside itself again.
mv "$work/prefix" "$work/moved"
"$work/moved/bin/frosty-treat-stand" --help | grep -qF "(default: $work/moved/share/frosty-treat-stand/assets)" ||
    fail "the moved copy does not look for its assets beside itself"

"$build_program" --help | grep -qF "(default: $built_assets)" || fail "the build tree's program no longer reads $built_assets"
echo "install test: passed ($work)"
