# Sourced by the window tests: a polling wait, an X server of the test's own (Xvfb) on a free display
# number, and the window's pixels. The sourcing script defines fail() and kills $xvfb when it ends.

fresh_home() {  # fresh_home WORK_DIR: an empty work folder, holding the game's config and data folders
    rm -rf "$1"
    mkdir -p "$1"
    export XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data"
}

wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
    local deadline=$((SECONDS + $1)); shift
    until "$@" 2>/dev/null; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

start_xvfb() {  # start_xvfb WORK_DIR WxHxDEPTH: sets xvfb (its pid) and DISPLAY
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb=$!
    wait_for 20 test -s "$1/display" || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
    export DISPLAY=:$(head -1 "$1/display")
}

# The window's pixels, for scripts that set window (its X id) and work: capture dumps it, at prints the
# RGB of points x,y (origin top left), drawn says a point is not black, shot NAME keeps it as
# WORK/NAME.png to look at.
xvfb_pixels="$(dirname "${BASH_SOURCE[0]}")/render/xwd_pixels.py"
capture() { xwd -id "$window" -silent >"$work/now.xwd"; }
at() { capture && python3 "$xvfb_pixels" "$work/now.xwd" "$@" | cut -d' ' -f2-; }
drawn() { [ "$(at "$1")" != "0 0 0" ]; }
shot() { capture && python3 "$xvfb_pixels" "$work/now.xwd" --png "$work/$1.png"; }
