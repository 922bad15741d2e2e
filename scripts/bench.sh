#!/usr/bin/env bash
# Benchmarks (not tests): each section measures one thing and prints its
# figures; sections are independent and can be run alone.
#   scripts/bench.sh              every section
#   scripts/bench.sh <section>    one section (http_download)
set -uo pipefail
source "$(dirname "$0")/env.sh"
section="${1:-all}"
BENCH="$LK_BUILD/bench"
mkdir -p "$BENCH"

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

status=0
for s in http_download; do
  if [ "$section" = all ] || [ "$section" = "$s" ]; then
    echo "=== $s ==="
    "bench_$s" || status=1
  fi
done
exit $status
