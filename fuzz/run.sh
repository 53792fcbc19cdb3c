#!/usr/bin/env bash
# Runs the fuzz targets side by side, each for the same time, and prints one line per target.
#
#   fuzz/run.sh [-t SECONDS] [-b BUILD_DIR] [TARGET...]
#
# -t is each target's fuzzing time (default 25); -b the fuzz preset's build folder (default build/fuzz).
# Targets are effect, png, font, script (default: all four). Each target first runs every seed in
# fuzz/corpus/<target> (the regression inputs among them), then mutates from there; what it learns
# goes into BUILD_DIR/corpus/<target>, so later runs on this machine start further on. A crash, a
# sanitizer report, an input running past 10 s, a single allocation past 512 MB (the largest picture
# allowed is 256 MB) or a process past 2 GB fails the target: its input is left in
# BUILD_DIR/artifacts/<target>/ and the end of its log is printed. Exits 1 if any failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=25
build="$root/build/fuzz"
while getopts "t:b:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
targets=("$@")
((${#targets[@]})) || targets=(effect png font script)

symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
for t in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$t"
  [ -x "$program" ] || { echo "fuzz: $program is not built (cmake --preset fuzz && cmake --build --preset fuzz)" >&2; exit 2; }
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  dict=()
  [ -f "$root/fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  (
    TIMEFORMAT='cpu %U %S'
    { time "$program" -max_total_time="$seconds" -timeout=10 -malloc_limit_mb=512 -rss_limit_mb=2048 -print_final_stats=1 \
        "${dict[@]}" -artifact_prefix="$build/artifacts/$t/" \
        "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$logs/$t.log" 2>&1; } 2>"$logs/$t.time"
  ) &
  pids+=($!)
done

failed=0
printf '%-8s %10s %12s %10s %9s  %s\n' target seconds executions exec/s cpu-s result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  log="$logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  cpu=$(awk '/^cpu /{printf "%.0f", $2 + $3}' "$logs/$t.time" 2>/dev/null || true)
  rate=-
  [ -n "${runs:-}" ] && [ -n "${took:-}" ] && [ "$took" -gt 0 ] && rate=$((runs / took))
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    result="FAILED (status $status): $(ls -t "$build/artifacts/$t" | head -1)"
    failed=$((failed + 1))
  fi
  printf '%-8s %10s %12s %10s %9s  %s\n' "$t" "${took:--}" "${runs:--}" "$rate" "${cpu:--}" "$result"
  if [ "$status" -ne 0 ]; then
    echo "---- fuzz_$t: the end of $log"
    grep -v -E '^#[0-9]+' "$log" | tail -n 40
    echo "----"
  fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
