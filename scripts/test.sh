#!/usr/bin/env bash
# Builds everything and runs every test: the unit tests under Wine, the pure
# code natively under AddressSanitizer/UBSan (with a short pass of every fuzz
# target, all at once: scripts/fuzz.sh), and the end-to-end tests of
# setup.exe in throwaway Wine prefixes.
#   scripts/test.sh            all of it
#   scripts/test.sh layers|unit|host|e2e   one group; extra arguments go to its runner
set -uo pipefail
source "$(dirname "$0")/env.sh"
group="${1:-all}"; shift || true
status=0
summary=()

# The include directions of cmake/layers.txt (no build needed).
run_layers() {
  /usr/bin/python3 "$LK_ROOT/scripts/check_includes.py"
}

run_unit() {
  lk_build_windows || return 1
  lk_start_prefix "$LK_BUILD/prefix-unit"
  (cd "$LK_BUILD/win" && ctest --output-on-failure -j "$JOBS" "$@")
  local rc=$?
  lk_stop_prefix "$LK_BUILD/prefix-unit"
  return $rc
}

run_host() {
  lk_build_host || return 1
  (cd "$LK_BUILD/host" && ctest --output-on-failure -j "$JOBS" "$@") || return 1
  "$LK_ROOT/scripts/fuzz.sh" -t "${LK_FUZZ_SECONDS:-20}"
}

run_e2e() {
  lk_build_windows || return 1
  # Each test has its own prefix and, in parallel workers, its own display.
  # A test keeps about two cores busy (Wine's server beside the programs), and
  # the windows' tests wait for windows with time-outs, so a worker gets two
  # cores: a two-core machine runs them one after another.
  local workers="${LK_E2E_WORKERS:-$(( JOBS / 2 < 8 ? JOBS / 2 : 8 ))}"
  local parallel=()
  if (( workers > 1 )) && /usr/bin/python3 -c "import xdist" 2>/dev/null; then
    parallel=(-n "$workers")
  fi
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "${parallel[@]}" "$LK_ROOT/tests/e2e" "$@"
}

lk_start_xvfb
trap 'kill $LK_XVFB_PID 2>/dev/null' EXIT

for g in layers unit host e2e; do
  if [ "$group" = all ] || [ "$group" = "$g" ]; then
    echo "=== $g tests ==="
    if "run_$g" "$@"; then summary+=("$g: passed"); else summary+=("$g: FAILED"); status=1; fi
  fi
done
echo "=== summary ==="
printf '%s\n' "${summary[@]}"
exit $status
