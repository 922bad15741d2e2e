#!/usr/bin/env bash
# Runs the host build's fuzz targets, all at once: each with its committed
# seed corpus (tests/fuzz/corpus/<name>/) and dictionary (tests/fuzz/<name>.dict)
# when it has them, growing a working corpus in build/fuzz-work/<name>.
#   scripts/fuzz.sh [-t SECONDS] [-w WORKERS] [NAME...]
# SECONDS per target (default 20), WORKERS processes per target (default 1).
# Prints one line per target (executions, coverage, corpus) and fails when
# any target found a crash, a leak or a time-out; its input is kept in
# build/fuzz-artifacts/ and the tail of its log is shown.
set -uo pipefail
source "$(dirname "$0")/env.sh"
seconds=20
workers=1
while getopts "t:w:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    w) workers=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))

targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("$LK_BUILD/host/fuzz_$name"); done
else
  for f in "$LK_BUILD"/host/fuzz_*; do [ -x "$f" ] && targets+=("$f"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $LK_BUILD/host" >&2; exit 1; }

mkdir -p "$LK_BUILD/fuzz-work" "$LK_BUILD/fuzz-artifacts" "$LK_BUILD/fuzz-logs"
declare -A pids
for f in "${targets[@]}"; do
  name="${f##*/fuzz_}"
  work="$LK_BUILD/fuzz-work/$name"
  corpus="$LK_ROOT/tests/fuzz/corpus/$name"
  dict="$LK_ROOT/tests/fuzz/$name.dict"
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
        -artifact_prefix="$LK_BUILD/fuzz-artifacts/$name-")
  [ -f "$dict" ] && args+=(-dict="$dict")
  # Several workers share one corpus through libFuzzer's fork mode.
  [ "$workers" -gt 1 ] && args+=(-fork="$workers")
  dirs=("$work")
  [ -d "$corpus" ] && dirs+=("$corpus")
  (cd "$work" && exec "$f" "${args[@]}" "${dirs[@]}") >"$LK_BUILD/fuzz-logs/$name.log" 2>&1 &
  pids[$name]=$!
done

status=0
for name in $(printf '%s\n' "${!pids[@]}" | sort); do
  log="$LK_BUILD/fuzz-logs/$name.log"
  if wait "${pids[$name]}"; then
    # The last status line: "#N ... cov: C ft: F corp: K/..." (fork mode: "#N: cov: ...").
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -1)
    [ -n "$runs" ] || runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
    cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.*corp: ([0-9]+).*/\1/p' <<<"$last")
    printf 'fuzz %-14s %9s runs  cov %5s  ft %6s  corpus %5s  (%ss x %s)\n' "$name" "${runs:-?}" "${cov:-?}" \
      "${ft:-?}" "${corp:-?}" "$seconds" "$workers"
  else
    echo "fuzz $name FAILED (log: $log)"
    tail -40 "$log"
    status=1
  fi
done
exit $status
