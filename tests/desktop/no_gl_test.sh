#!/usr/bin/env bash
# A display without a working GL, each way it is broken: no display at all, an X server with no GLX, and Mesa
# with its drivers missing or named wrong, so that the GLX context fails late with an X protocol error
# that Xlib's own handler would end the program on. A window and a demo in a window must end with
# the program's own message and status 1; a headless run with GL must play on without pixels.
#     no_gl_test.sh PROGRAM WORK_DIR
set -uo pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../xvfb_session.sh
source "$here/../xvfb_session.sh"
fresh_home "$work"
export SDL_AUDIODRIVER=dummy
fail() { echo "no-GL test: $*" >&2; exit 1; }
xvfb=
trap 'kill $xvfb 2>/dev/null || true' EXIT
printf 'wait 0.5\n' >"$work/moment.txt"
message="frosty-treat-stand: no window could be opened here; try --headless"
failures=0

# check WHERE MODE ENV...: runs the program in that mode with that environment.
check() {
    local where=$1 mode=$2; shift 2
    local log="$work/$where-$mode.log" status=0 args=(--no-interstitial)
    case $mode in
        demo) args=(--script "$work/moment.txt") ;;
        headless) args=(--headless --trace --script "$work/moment.txt") ;;
    esac
    env -u SDL_VIDEODRIVER "$@" timeout 60 "$program" "${args[@]}" >"$log" 2>&1 || status=$?
    case $mode in
        window | demo)
            if [ $status != 1 ] || ! grep -qxF "$message" "$log"; then
                echo "  $where/$mode: status $status, and not our message: $(tail -3 "$log" | tr '\n' '|')"
                failures=$((failures + 1))
                return
            fi ;;
        headless)
            if [ $status != 0 ] || ! grep -q 'no offscreen GL here; running without pixels' "$log"; then
                echo "  $where/$mode: status $status: $(tail -3 "$log" | tr '\n' '|')"
                failures=$((failures + 1))
                return
            fi ;;
    esac
    echo "  $where/$mode: status $status"
}

# No display at all: SDL would fall back to a driver that shows nothing.
for mode in window demo; do check no-display $mode -u DISPLAY -u WAYLAND_DISPLAY; done

start_xvfb "$work" 1024x768x24
for mode in window demo; do
    check glx-driver-missing $mode LIBGL_DRIVERS_PATH=/nonexistent
    check gallium-driver-unknown $mode GALLIUM_DRIVER=nothing
done
check gl-driver-missing headless LIBGL_DRIVERS_PATH=/nonexistent
kill $xvfb
wait $xvfb 2>/dev/null

# An X server without the GLX extension.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -extension GLX 3>"$work/display-noglx" 2>"$work/xvfb-noglx.log" &
xvfb=$!
wait_for 20 test -s "$work/display-noglx" || fail "Xvfb without GLX did not start: $(cat "$work/xvfb-noglx.log")"
export DISPLAY=:$(head -1 "$work/display-noglx")
for mode in window demo; do check no-glx $mode; done

[ $failures = 0 ] || fail "$failures runs did not end as they should (logs in $work)"
echo "no-GL test: passed"
