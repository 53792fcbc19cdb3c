#!/usr/bin/env bash
# A program that is not the game's window (a bench, the random-play tool) ends when it is asked to:
# started, left to run for a moment, then sent SIGTERM, and started again and sent SIGINT, it must be
# gone within a few seconds each time, however it ends.
#     ends_on_signal.sh PROGRAM [ARGS...]
set -uo pipefail
set -m  # each run in a process group of its own: a background job would otherwise ignore SIGINT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY
failures=0
for signal in TERM INT; do
    "$@" >/dev/null 2>&1 &
    pid=$!
    sleep 2
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "ends on signal: $1 ended before it was sent SIG$signal" >&2
        failures=$((failures + 1))
        continue
    fi
    kill -"$signal" "$pid"
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "ends on signal: $1 still runs 5 s after SIG$signal" >&2
        kill -KILL "$pid"
        failures=$((failures + 1))
    fi
    wait "$pid" 2>/dev/null
done
exit $((failures > 0))
