#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) and runs each for SECONDS on a
# scratch corpus seeded from its checked-in seeds, then prints one table.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     SECONDS defaults to 600; 0 only replays the seeds once
#
# A finding (crash, leak, time-out, sanitizer report) is kept under $ZRX_FUZZ_OUT/findings/TARGET/
# and makes the script exit 1. The build lives in build-fuzz/ ($ZRX_FUZZ_BUILD_DIR overrides it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi
build=${ZRX_FUZZ_BUILD_DIR:-$root/build-fuzz}
out=${ZRX_FUZZ_OUT:-$build/fuzz-run}

"$root/scripts/setup-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZRX_FUZZ=ON -DZRX_BUILD_TESTS=OFF -DZRX_BUILD_BENCH=OFF >/dev/null

declare -A seeds
all=()
while IFS=$'\t' read -r name dir; do
  [ -n "$name" ] || continue
  seeds[$name]=$dir
  all+=("$name")
done <"$build/fuzz/targets.tsv"

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  if [ -z "${seeds[$t]+set}" ]; then
    echo "unknown fuzz target: $t (known: ${all[*]})" >&2
    exit 2
  fi
done

cmake --build "$build" -j "${ZRX_JOBS:-$(nproc)}" --target "${targets[@]}"

mkdir -p "$out"
table="$out/table.txt"
printf '%-22s %12s %10s %8s %8s %9s\n' target runs exec/s cov corpus findings >"$table"
failed=0
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t" findings="$out/findings/$t" log="$out/$t.log"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"
  if [ "$seconds" -eq 0 ]; then
    run=(-runs=0)
  else
    run=(-max_total_time="$seconds")
  fi
  status=0
  # Seeds come second so new inputs land in the scratch corpus, never among the checked-in files.
  "$build/fuzz/$t" "${run[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${seeds[$t]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  size=$(find "$corpus" -type f | wc -l)
  found=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then
    # A report without an artifact (e.g. a sanitizer abort in start-up) still counts; keep its log.
    cp "$log" "$findings/report.log"
    found=1
  fi
  [ "$found" -eq 0 ] || failed=1
  printf '%-22s %12s %10s %8s %8s %9s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$size" "$found" >>"$table"
done
cat "$table"
echo "logs, corpora and findings: $out"
exit $failed
