#!/usr/bin/env bash
# Cold start of ZRX_3 to its first painted window, with the shipped plug-ins, on a virtual X
# display: each run starts a fresh process with a fresh settings folder and reports the time
# from exec to the window's first paint event. Usage: bench/startup.sh [build dir] [runs]
set -euo pipefail
build=${1:-$(cd "$(dirname "$0")/.." && pwd)/build}
runs=${2:-10}
program=$build/bin/ZRX_3
[ -x "$program" ] || { echo "no $program; build first"; exit 1; }

export ZRX_BENCH_PROGRAM=$program ZRX_BENCH_RUNS=$runs
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -u
  export QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="zrx.app.startup.info=true"
  times=()
  for run in $(seq "$ZRX_BENCH_RUNS"); do
    home=$(mktemp -d)
    mkdir -p "$home/run" && chmod 700 "$home/run"
    start=$(date +%s%3N)
    XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run "$ZRX_BENCH_PROGRAM" 2>"$home/log" &
    pid=$!
    painted=
    for _ in $(seq 500); do
      painted=$(sed -n "s/.*first paint at \([0-9]*\) ms.*/\1/p" "$home/log")
      [ -n "$painted" ] && break
      sleep 0.01
    done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    rm -rf "$home"
    [ -n "$painted" ] || { echo "run $run: no paint"; exit 1; }
    times+=($((painted - start)))
    echo "run $run: $((painted - start)) ms"
  done
  sorted=($(printf "%s\n" "${times[@]}" | sort -n))
  echo "median: ${sorted[$(( ${#sorted[@]} / 2 ))]} ms, best: ${sorted[0]} ms, worst: ${sorted[-1]} ms"
'
