#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz for a while, from its committed seeds,
# all of them at once (each is one process).
#   fuzz/run_fuzzers.sh [seconds] [target ...]
# New inputs go to build-fuzz/corpus/<target> (the committed seeds in
# fuzz/corpus/<target> are only read); a crash is kept in
# build-fuzz/artifacts/<target>/ and makes the script fail.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-60}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for bin in "$build"/fuzz_*; do
    [[ -x "$bin" ]] && targets+=("$(basename "$bin" | sed 's/^fuzz_//')")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "no fuzz targets in $build (make fuzz builds them)" >&2
  exit 1
fi

echo "== ${targets[*]}: ${seconds}s each, at once"
declare -A runs
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" "$root/fuzz/corpus/$t" \
    >"$build/fuzz_$t.log" 2>&1 &
  runs[$t]=$!
done

failed=()
for t in "${targets[@]}"; do
  wait "${runs[$t]}"
  rc=$?
  log="$build/fuzz_$t.log"
  echo "== fuzz_$t"
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" | sed 's/^/   /'
  if ((rc != 0)); then
    echo "   fuzz_$t FAILED (exit $rc); input kept in $build/artifacts/$t/, log in $log"
    grep -m 3 -E 'broken promise|ERROR: |SUMMARY' "$log" | sed 's/^/   /'
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran ${seconds}s without a failure"
