#!/usr/bin/env bash
# The SDL window on a real X server (Xvfb): it is titled "FrostyTreatStand", opens at 720 × 600 (not 3:2),
# shows the whole canvas stretched over the window, and a click sent with xdotool reaches the touch
# stream at the right canvas point; the frame the renderer reads back is what the screen showed.
#     window_test.sh WINDOW_PROBE [WORK_DIR]
set -euo pipefail
probe=$1
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
rm -f "$work"/{display,probe.log,window.xwd,window.png,frame.png}

fail() { echo "window test: $*" >&2; sed 's/^/  probe: /' "$work/probe.log" >&2 || true; exit 1; }
# shellcheck source=../xvfb_session.sh
source "$here/../xvfb_session.sh"
probe_pid=
xvfb=
trap 'kill $probe_pid $xvfb 2>/dev/null || true' EXIT
start_xvfb "$work" 1024x768x24

# CI names the offscreen driver for everything else; this test is about the real window.
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$probe" 720 600 "$work/frame.png" >"$work/probe.log" 2>&1 &
probe_pid=$!
wait_for 30 grep -q '^ready' "$work/probe.log" || fail "the window never showed a frame"
grep -q 'driver x11' "$work/probe.log" || fail "not on the X11 driver"

window=$(xdotool search --sync --name '^FrostyTreatStand$' | head -1)
[ -n "$window" ] || fail "no window titled FrostyTreatStand"
[ "$(xdotool getwindowname "$window")" = FrostyTreatStand ] || fail "wrong title"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = 720x600 ] || fail "window is $size, not 720x600"

# What the X server shows: red left half, blue right half, the green square (400, 240)-(560, 400) of the
# canvas at view (300, 225)-(420, 375). Corners included: no bars, no cropping.
xwd -id "$window" -silent >"$work/window.xwd" || fail "no capture"
python3 "$here/xwd_pixels.py" "$work/window.xwd" --png "$work/window.png"
expected="0,0 255 0 0
719,599 0 0 255
100,300 255 0 0
620,300 0 0 255
360,300 0 255 0
302,227 0 255 0
417,372 0 255 0
297,300 255 0 0
423,300 0 0 255
380,222 0 0 255
340,222 255 0 0"
points=$(echo "$expected" | cut -d' ' -f1)
# shellcheck disable=SC2086
actual=$(python3 "$here/xwd_pixels.py" "$work/window.xwd" $points)
[ "$actual" = "$expected" ] || fail "the capture shows
$actual
expected
$expected"

# A click at view (360, 150): canvas x 360 · 960 / 720 = 480, y (600 − 150) · 640 / 600 = 480.
xdotool mousemove --window "$window" 360 150 click 1
wait_for 10 grep -q '^saved' "$work/probe.log" || fail "the click never ended a touch"
grep -qx 'touch began view 360 150 canvas 480 480' "$work/probe.log" || fail "the touch began elsewhere"
grep -qx 'touch ended view 360 150 canvas 480 480' "$work/probe.log" || fail "the touch ended elsewhere"
[ "$(grep -c '^touch' "$work/probe.log")" = 2 ] || fail "one click must be one touch"
grep -qx "saved $work/frame.png 1" "$work/probe.log" || fail "the frame was not saved"
# The frame the renderer read back is, pixel for pixel, what the X server showed.
python3 "$here/xwd_pixels.py" "$work/window.xwd" --same-as "$work/frame.png" || fail "saved frame differs from the screen"
wait "$probe_pid" || fail "the probe did not end cleanly"
probe_pid=
echo "window test: passed ($work)"
