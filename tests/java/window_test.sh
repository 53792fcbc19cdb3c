#!/usr/bin/env bash
# The Java host in a real window on a real X server (Xvfb), started by the README's command: the title
# shows, a click on play reaches the loading screen with the desktop host's card, shown because the
# game called the Java method; a click on the card's button closes it, and the Java method's answer
# takes the game on to the mixing station before the countdown would have. Then, through the test
# harness, another Java thread sends the app to the background and back: the loading screen's
# countdown stands still meanwhile.
#     window_test.sh JAVA JAR HARNESS_JAR LIBRARY_DIR WORK_DIR [-Xcheck:jni]
# With -Xcheck:jni the VM must print no warning. Screenshots are left in WORK_DIR to look at.
# FROSTY_JAVA_PRELOAD names a sanitizer runtime the module needs loaded before the VM.
set -euo pipefail
java=$1 jar=$2 harness=$3 library=$4 work=$5 vm_check=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../xvfb_session.sh
source "$here/../xvfb_session.sh"
fresh_home "$work"

fail() { echo "java window test: $*" >&2; sed 's/^/  java: /' "$work/run.log" >&2 || true; exit 1; }
pid=
xvfb=
trap 'kill $pid $xvfb 2>/dev/null || true' EXIT
start_xvfb "$work" 1280x1024x24

traced() { grep -q "$1" "$work/trace.log"; }
time_of() { awk -v s="$1" '$3 == "scene" && $4 == s { print $2; exit }' "$work/trace.log"; }
# The desktop host's mint button: far more green than red.
mint() { read -r r g b <<<"$(at "$1")" && ((g > r + 60 && g > b + 20)); }

# --- the README's command, in a 960 × 640 window ---------------------------------------------------
preload=()
if [ -n "${FROSTY_JAVA_PRELOAD:-}" ]; then
    preload=(LD_PRELOAD="$FROSTY_JAVA_PRELOAD" ASAN_OPTIONS="handle_segv=0:detect_leaks=0:${ASAN_OPTIONS:-}")
fi
env -u SDL_VIDEODRIVER -u FROSTY_JAVA_PRELOAD SDL_AUDIODRIVER=dummy "${preload[@]}" "$java" $vm_check -Djava.library.path="$library" -jar "$jar" \
    --size 960x640 --trace >"$work/trace.log" 2>"$work/run.log" &
pid=$!
wait_for 60 grep -q 'window: ' "$work/run.log" || fail "no window"
# The VM runs in a UTF-8 locale, so SDL writes the title as UTF-8, which xdotool's name search does
# not read: the window is found by its process, its title read as it is.
window=$(xdotool search --sync --pid "$pid" | head -1)
xprop -id "$window" _NET_WM_NAME | grep -q '= "FrostyTreatStand"$' || fail "the window is not called FrostyTreatStand"
wait_for 30 drawn 480,320 || fail "the title never showed"
sleep 1  # the railing slides in
shot title
traced ' scene MainScene$' || fail "the trace has no title"
traced ' host showAddBanner$' || fail "the title did not ask the Java host for its banner"

# --- play: the loading screen, with the card the Java method showed ---------------------------------
# The play button, at canvas (121.7, 114), is at view (122, 526) here.
xdotool mousemove --window "$window" 122 526 click 1
wait_for 10 traced ' scene LoadingScene$' || fail "the click on play did not reach the loading screen"
wait_for 10 traced ' host showAdmobInterstitial$' || fail "the loading screen did not call the Java host"
# The card's "On we go!" button: canvas (480, 225), view (480, 415).
wait_for 10 mint 480,415 || fail "no card on the loading screen: $(at 480,415)"
shot loading-card

# --- closing the card: the Java method answers true, the mixing station comes ----------------------
xdotool mousemove --window "$window" 480 415 click 1
wait_for 15 traced ' scene MixtureScene$' || fail "closing the card did not reach the mixing station"
loading=$(time_of LoadingScene) mixing=$(time_of MixtureScene)
awk -v a="$loading" -v b="$mixing" 'BEGIN { exit !(b - a < 11) }' ||
    fail "the mixing station came at $mixing s, after the countdown, not when the card closed ($loading s)"
sleep 1
shot mixing
! mint 480,415 || fail "the card is still up on the mixing station"

kill -TERM "$pid"
wait "$pid" || true
pid=
if grep -n 'WARNING\|FATAL ERROR' "$work/run.log" "$work/trace.log"; then fail "the VM warned"; fi

# --- the background natives: four seconds away from a loading screen --------------------------------
env -u SDL_VIDEODRIVER -u FROSTY_JAVA_PRELOAD SDL_AUDIODRIVER=dummy "${preload[@]}" "$java" $vm_check \
    -Dfrosty.harness.background=3000,4000 -Djava.library.path="$library" -cp "$harness:$jar" \
    frosty.javatest.HostHarness 1 "$work/counts.txt" --size 960x640 --trace --start LoadingScene \
    --no-interstitial >"$work/trace.log" 2>"$work/run.log" &
pid=$!
wait_for 60 traced ' scene LoadingScene$' || fail "the harness's run never reached the loading screen"
entered=$(date +%s.%N)
wait_for 40 traced ' scene MixtureScene$' || fail "the loading screen never ended"
left=$(date +%s.%N)
loading=$(time_of LoadingScene) mixing=$(time_of MixtureScene)
awk -v a="$loading" -v b="$mixing" -v w="$entered" -v l="$left" 'BEGIN { exit !(b - a < 12.5 && l - w > 15) }' ||
    fail "the countdown took $(awk -v w="$entered" -v l="$left" 'BEGIN { print l - w }') s on the clock and
      $(awk -v a="$loading" -v b="$mixing" 'BEGIN { print b - a }') s of game time: the time away was not left out"
kill -TERM "$pid"
wait "$pid" || true
pid=
if grep -n 'WARNING\|FATAL ERROR' "$work/run.log" "$work/trace.log"; then fail "the VM warned"; fi
echo "java window test: passed ($work)"
