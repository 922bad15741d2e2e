#!/usr/bin/env bash
# Benchmarks (not tests): each section is independent and prints its own
# figures. Run all of them, or name the sections to run.
#   scripts/bench.sh                  every section
#   scripts/bench.sh payload_extract  one section (http_download, payload_extract)
set -uo pipefail
source "$(dirname "$0")/env.sh"
BENCH_WORK="$LK_BUILD/bench"
mkdir -p "$BENCH_WORK"

BENCH="$BENCH_WORK"

# --- section: http_download --------------------------------------------------
# A 100 MB file from the loopback server, through lk::http_file under Wine
# (lkfetch.exe) against curl on the same file; both copies are checked.
bench_http_download() {
  lk_build_windows >/dev/null || return 1
  local files="$BENCH/http-files" state="$BENCH/http-server"
  mkdir -p "$files"
  [ -f "$files/big.bin" ] || head -c $((100 * 1024 * 1024)) /dev/urandom >"$files/big.bin"
  local port
  port="$(/usr/bin/python3 "$LK_ROOT/tests/servers/http_server.py" --start --lifetime 600 \
    --files "$files" --state-dir "$state")" || return 1
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local url="http://127.0.0.1:$port/file/big.bin" rc=0
  local t0 t1 t2
  t0=$(date +%s%N)
  curl -s -o "$BENCH/curl.bin" "$url" || rc=1
  t1=$(date +%s%N)
  wine "$LK_BUILD/win/tools/lkfetch.exe" "$url" "$(winepath -w "$BENCH/lkfetch.bin" 2>/dev/null)" || rc=1
  t2=$(date +%s%N)
  /usr/bin/python3 "$LK_ROOT/tests/servers/http_server.py" --stop --state-dir "$state"
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  local want; want="$(sha256sum <"$files/big.bin" | cut -d' ' -f1)"
  for f in curl lkfetch; do
    [ "$(sha256sum <"$BENCH/$f.bin" | cut -d' ' -f1)" = "$want" ] || { echo "$f: copy differs"; rc=1; }
  done
  local curl_ms=$(((t1 - t0) / 1000000)) lk_ms=$(((t2 - t1) / 1000000))
  echo "http_download: curl ${curl_ms} ms, lk::http_file ${lk_ms} ms (wine start included)," \
    "ratio $(awk "BEGIN { printf \"%.2f\", $lk_ms / ($curl_ms > 0 ? $curl_ms : 1) }")"
  rm -f "$BENCH/curl.bin" "$BENCH/lkfetch.bin"
  return $rc
}

# --- section: payload_extract ------------------------------------------------
# Extracts a 48 MB payload of 20 files from a packaged launcher under Wine
# and compares it with cp of the same files. The extractor's own time comes
# from lkextract; the Wine start is measured apart.
bench_payload_extract() {
  lk_build_windows >/dev/null || return 1
  lk_build_host >/dev/null || return 1
  local w="$BENCH_WORK/payload"
  rm -rf "$w" && mkdir -p "$w/src/Disk1" "$w/cp"
  for i in $(seq -w 1 20); do
    head -c $((48 * 1024 * 1024 / 20)) /dev/urandom >"$w/src/Disk1/file$i.bin"
  done
  "$LK_BUILD/host/tools/lkpack" payload "$LK_BUILD/win/bin/setup.exe" "$w/packaged.exe" --folder "$w/src" >/dev/null || return 1
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local best_x=999999 best_c=999999 best_in=999999
  for run in 1 2 3; do
    rm -rf "$w/out" "$w/cp" && mkdir -p "$w/out" "$w/cp" && sync
    local t0 t1 t2 line
    t0=$(date +%s%N)
    line=$(wine "$LK_BUILD/win/tools/lkextract.exe" "Z:${w//\//\\}\\packaged.exe" "Z:${w//\//\\}\\out" /all | tr -d '\r')
    t1=$(date +%s%N)
    cp -r "$w/src/." "$w/cp/"
    t2=$(date +%s%N)
    local x=$(( (t1 - t0) / 1000000 )) c=$(( (t2 - t1) / 1000000 ))
    local inner; inner=$(echo "$line" | sed -n 's/.*, \([0-9.]*\) ms$/\1/p' | cut -d. -f1)
    [ "$x" -lt "$best_x" ] && best_x=$x
    [ "$c" -lt "$best_c" ] && best_c=$c
    [ -n "$inner" ] && [ "$inner" -lt "$best_in" ] && best_in=$inner
  done
  cmp -s "$w/src/Disk1/file01.bin" "$w/out/Disk1/file01.bin" || { echo "payload_extract: extracted file differs"; return 1; }
  local t0 t1; t0=$(date +%s%N); wine "$LK_BUILD/win/tools/lkextract.exe" 2>/dev/null; t1=$(date +%s%N)
  local start=$(( (t1 - t0) / 1000000 ))
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  echo "payload_extract: 48 MB in 20 files (best of 3)"
  echo "  extract under Wine: ${best_x} ms with process start (Wine start alone ${start} ms), ${best_in} ms inside the extractor"
  echo "  cp -r:              ${best_c} ms"
  awk -v a="$best_in" -v b="$best_c" -v c="$best_x" 'BEGIN { if (b > 0) printf "  ratio extractor/cp: %.2f (with process start %.2f)\n", a / b, c / b }'
  rm -rf "$w"
}

sections=(http_download payload_extract)
status=0
for s in "${@:-${sections[@]}}"; do
  echo "=== $s ==="
  "bench_$s" || { echo "$s: FAILED"; status=1; }
done
exit $status
