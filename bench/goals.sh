#!/usr/bin/env bash
# goals.sh — every goal of smooth play on a weak device measured in one run each, by the bench programs
# themselves, and written as the goals table of bench/README.md (between its two "goals table" marks):
# each program prints its rows ("goal KEY | goal | measured | figure | met |"), this script runs them
# on the same few cores, adds what limits each figure (bench/goal_limits.txt, by KEY) and the machine's
# load, and puts the table in place. Figures only: nothing here fails on a number.
#
#   bench/goals.sh [--cores N] [--print]
#
# Needs the release build (cmake --build --preset release); the web row also the web build
# (cmake --preset web && cmake --build --preset web) and playwright-core (npm ci --prefix tests/web),
# and is left out without them. --print writes the table to standard output instead of the README.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=4
print=0
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --print) print=1; shift ;;
    *) echo "usage: bench/goals.sh [--cores N] [--print]" >&2; exit 2 ;;
  esac
done

bench=build/release/bench
for program in frame_bench scene_bench start_bench memory_bench; do
  [ -x "$bench/$program" ] || { echo "goals: $bench/$program is not built (cmake --build --preset release)" >&2; exit 1; }
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY
scratch=$(mktemp -d "${TMPDIR:-/tmp}/frosty-goals-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM HUP

loads=()
load() { loads+=("$(cut -d' ' -f1 /proc/loadavg)"); }
# Each program's whole output goes to standard error as it runs, its goal rows to the table.
run() {
  local name=$1
  shift
  echo "== $name: $*" >&2
  load
  "$@" 2>/dev/null | tee "$scratch/$name.out" >&2
}
run frame "$bench/frame_bench" --cores "$cores"
run scene "$bench/scene_bench" --cores "$cores"
run start "$bench/start_bench" --cores "$cores"
run memory "$bench/memory_bench" --cores "$cores"
web="left out: no web build (cmake --preset web && cmake --build --preset web) or no playwright-core"
if [ -f build/web/site/index.html ] && [ -d tests/web/node_modules/playwright-core ] && command -v chromium >/dev/null; then
  # On every core: pinned to a few, Chromium's processes on this loaded machine miss the script's
  # two-second wait for the host card.
  web="headless Chromium (SwiftShader) on all cores"
  # A web build older than the page's bench hooks (or a browser that fails) leaves the row out, not the table.
  if ! run web node tests/web/frame_bench.mjs --site build/web/site; then
    rm -f "$scratch/web.out"
    web="left out: the web bench failed (its output is above; an old build/web is the usual cause: cmake --build --preset web)"
  fi
fi
load

table=$(python3 - "$scratch" bench/goal_limits.txt "$cores" "${loads[*]}" "$web" "$(git rev-parse --short HEAD)" <<'PY'
import datetime, glob, os, sys
scratch, limits_file, cores, loads, web, commit = sys.argv[1:]
limits = {}
for line in open(limits_file, encoding="utf-8"):
    if line.strip() and not line.startswith("#"):
        key, _, text = line.partition(":")
        limits[key.strip()] = text.strip()
rows = []
for name in ("frame", "scene", "start", "memory", "web"):
    path = os.path.join(scratch, name + ".out")
    if not os.path.exists(path):
        continue
    for line in open(path, encoding="utf-8"):
        if line.startswith("goal "):
            key, _, rest = line[5:].partition(" | ")
            rows.append(f"| {rest.rstrip()} {limits.get(key, '(not yet read)')} |")
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
print(f"Measured by `bench/goals.sh` at {now} on commit {commit}: one run of each program, the desktop's on "
      f"{cores} of this machine's {os.cpu_count()} cores (llvmpipe with {cores} threads), the web row {web}. "
      f"Load average before each program and at the end: {', '.join(loads.split())} (other engineers' builds "
      f"and tests on the same machine).")
print()
print("| goal | measured, and how | figure | met | what limits it |")
print("|---|---|---|---|---|")
print("\n".join(rows))
PY
)

if [ "$print" = 1 ]; then
  printf '%s\n' "$table"
  exit 0
fi
python3 - bench/README.md "$table" <<'PY'
import sys
path, table = sys.argv[1:]
text = open(path, encoding="utf-8").read()
begin, end = "<!-- goals table: written by bench/goals.sh -->", "<!-- goals table: end -->"
if begin not in text or end not in text:
    sys.exit(f"goals: {path} has no goals table marks")
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(path, "w", encoding="utf-8").write(f"{head}{begin}\n{table}\n{end}{tail}")
PY
echo "goals: the table is in bench/README.md" >&2
