#!/usr/bin/env bash
# The desktop program in a real window on a real X server (Xvfb), as a family meets it:
#   - --letterbox keeps the canvas's shape with black bars (above and below on 4:3, at the sides on 16:9);
#     without it the canvas fills the window;
#   - the pointer is a hand over the title's play button and the arrow over the sky and the bars, and a
#     click on the button in a letterboxed window starts a treat;
#   - M turns the sound off and on again;
#   - F11 and the window's size are remembered in the config folder at the end of a run, and the next
#     run opens that way; flags beat what was remembered, and a garbled file is no trouble.
#     window_test.sh PROGRAM WORK_DIR
# Screenshots of each window are left in WORK_DIR to look at.
set -euo pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../xvfb_session.sh
source "$here/../xvfb_session.sh"
fresh_home "$work"
settings="$XDG_CONFIG_HOME/FrostyTreatStand/window.conf"

fail() { echo "desktop window test: $*" >&2; sed 's/^/  program: /' "$work/run.log" >&2 || true; exit 1; }
pid=
xvfb=
trap 'kill $pid $xvfb 2>/dev/null || true' EXIT
start_xvfb "$work" 1600x1200x24

# start NAME ARGS...: the program with a fresh log, once its window shows the title screen.
start() {
    name=$1; shift
    env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$program" --no-interstitial "$@" >"$work/run.log" 2>&1 &
    pid=$!
    wait_for 30 grep -q 'window: ' "$work/run.log" || fail "$name: no window"
    window=$(xdotool search --sync --name '^FrostyTreatStand$' | head -1)
    # The middle of the window shows the title, letterboxed or not.
    local middle
    middle=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print int(w/2) "," int(h/2)}')
    wait_for 30 drawn "$middle" || fail "$name: the title never showed"
    sleep 1  # the railing slides in; let the first pictures settle
}
size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# stop NAME: the way the desktop ends a program (SDL turns the signal into a quit), then its settings.
stop() {
    kill -TERM "$pid"
    wait "$pid" || fail "$1: the program did not end cleanly"
    pid=
}
cursor() { python3 "$here/x_cursor.py"; }
point_at() { xdotool mousemove --window "$window" "$1" "$2"; }
# The game looks under the pointer once a frame: wait for the shape to become, or stop being, one.
cursor_is() { [ "$(cursor)" = "$1" ]; }
cursor_is_not() { [ "$(cursor)" != "$1" ]; }

# --- 4:3, letterboxed: bars above and below, a hand over play, M, F11 --------------------------------
start "4:3 letterboxed" --letterbox --size 1024x768
[ "$(size)" = 1024x768 ] || fail "the window is $(size), not 1024x768"
shot letterbox-4x3
# The 960 × 640 canvas is 1024 × 683 here, from row 43 to row 725.
for p in 0,0 512,20 1023,41 512,727 1023,767; do
    [ "$(at $p)" = "0 0 0" ] || fail "4:3 letterboxed: no black bar at $p"
done
for p in 2,384 1021,384 512,50 512,720; do drawn $p || fail "4:3 letterboxed: the canvas is missing at $p"; done

# Over the bar the pointer is the arrow; the play button, at canvas (121.7, 114), is at view (130, 604).
point_at 512 10
sleep 0.5
arrow=$(cursor)
point_at 130 604
wait_for 10 cursor_is_not "$arrow" || fail "the pointer over the play button is the arrow ($arrow)"
hand=$(cursor)
point_at 900 250
wait_for 10 cursor_is "$arrow" || fail "the pointer over the sky is not the arrow"
point_at 130 604
wait_for 10 cursor_is "$hand" || fail "the hand did not come back over the play button"

xdotool key --window "$window" m
wait_for 5 grep -q 'sound off' "$work/run.log" || fail "M did not turn the sound off"
xdotool key --window "$window" m
wait_for 5 grep -q 'sound on' "$work/run.log" || fail "M did not turn the sound back on"

xdotool key --window "$window" F11
sleep 0.5
stop "4:3 letterboxed"
grep -qx 'width=1024' "$settings" && grep -qx 'height=768' "$settings" && grep -qx 'fullscreen=true' "$settings" ||
    fail "the settings kept are not 1024 × 768 fullscreen: $(cat "$settings")"

# --- the next run opens as the last one ended; F11 brings the window back --------------------------
start "remembered"
grep -q 'window: 1024 x 768 fullscreen on x11' "$work/run.log" || fail "the remembered window was not used"
xdotool key --window "$window" F11
sleep 0.5
stop "remembered"
grep -qx 'fullscreen=false' "$settings" && grep -qx 'width=1024' "$settings" ||
    fail "leaving fullscreen was not kept, or the size was lost: $(cat "$settings")"

# --- 16:9: bars at the sides when letterboxed, none in exact fit; the flag beats the memory ---------
start "16:9 letterboxed" --letterbox --size 1280x720 --trace
[ "$(size)" = 1280x720 ] || fail "--size lost to the remembered size: $(size)"
shot letterbox-16x9
# The canvas is 1080 × 720 here, from column 100 to column 1179.
for p in 0,0 50,360 98,719 1181,360 1279,0; do
    [ "$(at $p)" = "0 0 0" ] || fail "16:9 letterboxed: no black bar at $p"
done
for p in 640,2 640,717 102,360 1177,360; do drawn $p || fail "16:9 letterboxed: the canvas is missing at $p"; done
# A click lands where the picture shows the play button, bars or not: near its right end, canvas
# (185.8, 114) is view (308, 592) here; stretched without bars that view point would miss the button.
xdotool mousemove --window "$window" 308 592 click 1
wait_for 10 grep -q ' scene LoadingScene$' "$work/run.log" || fail "16:9 letterboxed: the click on play did not start a treat"
stop "16:9 letterboxed"

start "16:9 exact fit" --size 1280x720
shot exact-16x9
for p in 2,2 2,717 1277,2 1277,717; do drawn $p || fail "16:9 exact fit: a bar at $p"; done
stop "16:9 exact fit"

# --- a garbled file: the defaults, and a good file again afterwards ----------------------------------
printf 'width=\xff\xfe\nheight=-3\nfullscreen=maybe\n\x00\x01' >"$settings"
start "garbled"
[ "$(size)" = 960x640 ] || fail "a garbled file gave a $(size) window"
stop "garbled"
grep -qx 'width=960' "$settings" && grep -qx 'fullscreen=false' "$settings" || fail "not rewritten: $(cat "$settings")"
! grep -q 'treat\|fruit\|cone\|cup' "$settings" || fail "the settings hold something of the treat"

echo "desktop window test: passed ($work)"
