#!/usr/bin/env bash
# Every way the program is asked to end, in every way it runs: SIGTERM, SIGINT and SIGHUP, the window's
# close (as a window manager's close button asks) and the title's own exit (the back key, then yes),
# in a window, a demo in a window, and headless without GL, with offscreen GL and drawing only its
# shots. Each must end the program within a few seconds with status 0, the one status of an orderly
# end, and a window run must keep its window's size for the next run.
#     stop_test.sh PROGRAM WORK_DIR
set -euo pipefail
set -m  # each run in a process group of its own, so that SIGINT reaches it as Ctrl+C would
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../xvfb_session.sh
source "$here/../xvfb_session.sh"
fresh_home "$work"
export SDL_AUDIODRIVER=dummy
settings="$XDG_CONFIG_HOME/FrostyTreatStand/window.conf"
failures=0
fail() { echo "stop test: $*" >&2; exit 1; }
pid=
xvfb=
trap 'kill $pid $xvfb 2>/dev/null || true' EXIT
start_xvfb "$work" 1280x1024x24

# A script that never ends by itself: a day of game time, four times.
printf 'wait 86400\nwait 86400\nwait 86400\nwait 86400\n' >"$work/long.txt"
# The title's exit from a script: any key shows the popup, then yes.
printf 'wait 1\nkey 6\nwait 0.5\ntap 312.2 107.9\nwait 86400\n' >"$work/title_exit.txt"

# mode NAME: the program's flags in that mode, and whether it has a window.
mode_flags() {
    case $1 in
        window) echo "--no-interstitial --size 1000x700" ;;
        demo) echo "--size 1000x700 --script" ;;
        headless-no-gl) echo "--headless --no-pixels --trace --script" ;;
        headless-gl) echo "--headless --trace --script" ;;
        draw-shots-only) echo "--headless --draw-shots-only --trace --script" ;;
    esac
}

# run MODE WAY: starts the program, waits until it plays, asks it to end that way, and checks the end.
run() {
    local mode=$1 way=$2 log="$work/$1-$2.log" script=long.txt window=
    [ "$way" = title-exit ] && script=title_exit.txt
    rm -f "$settings"
    # shellcheck disable=SC2046
    case $mode in
        window) env -u SDL_VIDEODRIVER "$program" $(mode_flags "$mode") >"$log" 2>&1 & ;;
        demo) env -u SDL_VIDEODRIVER "$program" $(mode_flags "$mode") "$work/$script" >"$log" 2>&1 & ;;
        *) "$program" $(mode_flags "$mode") "$work/$script" >"$log" 2>&1 & ;;
    esac
    pid=$!
    case $mode in
        window | demo)
            wait_for 30 grep -q 'window: ' "$log" || { echo "  $mode/$way: no window"; return 1; }
            window=$(xdotool search --sync --name '^FrostyTreatStand$' | head -1) ;;
        *) wait_for 30 grep -q ' scene MainScene$' "$log" || { echo "  $mode/$way: the title never started"; return 1; } ;;
    esac
    sleep 0.5
    case $way in
        SIGTERM | SIGINT | SIGHUP) kill -s "$way" "$pid" ;;
        close) python3 "$here/x_close.py" "$window" ;;
        title-exit)
            # The script does it in a demo and headless; in a window, Escape and a click on yes.
            if [ "$mode" = window ]; then
                sleep 1.5  # the title built and drawn, even on a loaded machine
                xdotool key --window "$window" Escape
                sleep 0.5
                xdotool mousemove --window "$window" 325 555 click 1
            fi ;;
    esac
    # A signal or the close must end it within 10 s; the title's exit first plays its 1.5 s of game time
    # through the popup, which a loaded machine may draw slowly, so it gets 30 s.
    local ended=no tenths=100
    [ "$way" = title-exit ] && tenths=300
    for _ in $(seq $tenths); do
        kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
        sleep 0.1
    done
    if [ $ended = no ]; then
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=
        echo "  $mode/$way: still running $((tenths / 10)) s later"
        return 1
    fi
    local status=0
    wait "$pid" || status=$?
    pid=
    [ $status = 0 ] || { echo "  $mode/$way: status $status"; return 1; }
    if [ "$mode" = window ]; then
        grep -qx 'width=1000' "$settings" 2>/dev/null || { echo "  $mode/$way: the window's size was not kept"; return 1; }
    fi
    echo "  $mode/$way: ended, status 0"
}

for mode in window demo headless-no-gl headless-gl draw-shots-only; do
    ways="SIGTERM SIGINT SIGHUP title-exit"
    case $mode in window | demo) ways="$ways close" ;; esac
    for way in $ways; do run "$mode" "$way" || failures=$((failures + 1)); done
done
[ $failures = 0 ] || fail "$failures ways of ending did not end the program as they should (logs in $work)"
echo "stop test: passed"
