#!/usr/bin/env bash
# Benchmarks (not tests): each section is independent and prints its own
# figures. Run all of them, or name the sections to run.
#   scripts/bench.sh                  every section
#   scripts/bench.sh payload_extract  one section (http_download, payload_extract,
#                                     setup_run, packaged_vs_nsis, digests, first_window, size)
set -uo pipefail
source "$(dirname "$0")/env.sh"
BENCH_WORK="$LK_BUILD/bench"
mkdir -p "$BENCH_WORK"

BENCH="$BENCH_WORK"

# --- section: http_download --------------------------------------------------
# 100 MB from the loopback server: the launcher's web copy (lkfetch.exe:
# lk::copy_file through lk::http_file, as a first-disk file is fetched)
# against a plain asynchronous WinINet loop with 64 KB reads and no cache
# write (wininet_loop.exe) and against curl; median of 5 runs each, peak
# memory (the process's maximum resident set, Wine's own included), every
# copy checked. Then a throttled link (the server drips 10 KB every 100 ms)
# on which progress must still be reported at least once a second.
bench_run_measured() {
  # Runs a command; prints its wall milliseconds and peak resident KB.
  /usr/bin/python3 -c '
import resource, subprocess, sys, time
t = time.monotonic()
rc = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
ms = int((time.monotonic() - t) * 1000)
sys.stderr.write(rc.stdout.decode("utf-8", "replace"))
print(ms, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(rc.returncode)' "$@"
}

bench_median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# The median of a[i] / b[i] over two blank-separated lists of equal length.
bench_pair_ratio_median() {
  local -a a=($1) b=($2) r=()
  local i
  for i in "${!a[@]}"; do r+=("$(awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { printf "%.3f", (y > 0 ? x / y : 0) }')"); done
  printf '%s\n' "${r[@]}" | sort -g | sed -n "$(( (${#r[@]} + 1) / 2 ))p"
}

bench_http_download() {
  lk_build_windows >/dev/null || return 1
  # The copies go to memory where there is some: a shared disk's writeback
  # stalls would be measured otherwise.
  local files="$BENCH/http-files" state="$BENCH/http-server" out="$BENCH/http-out"
  [ -d /dev/shm ] && out="/dev/shm/lk-bench-http-$$"
  mkdir -p "$files" "$out"
  [ -f "$files/big.bin" ] || head -c $((100 * 1024 * 1024)) /dev/urandom >"$files/big.bin"
  local port
  port="$(/usr/bin/python3 "$LK_ROOT/tests/servers/http_server.py" --start --lifetime 600 \
    --files "$files" --state-dir "$state")" || return 1
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local url="http://127.0.0.1:$port/file/big.bin" rc=0 want
  want="$(sha256sum <"$files/big.bin" | cut -d' ' -f1)"
  local tools="$LK_BUILD/win/tools" win_out; win_out="$(winepath -w "$out" 2>/dev/null)"
  local -a curl_ms=() loop_ms=() lk_ms=() loop_in=() lk_in=() curl_kb=() loop_kb=() lk_kb=()
  local run line inner
  for run in 1 2 3 4 5; do
    for client in curl loop lk; do
      rm -f "$out/$client.bin"
      case $client in
        curl) line=$(bench_run_measured curl -s -o "$out/curl.bin" "$url" 2>/dev/null) || rc=1 ;;
        loop) line=$(bench_run_measured wine "$tools/wininet_loop.exe" "$url" "$win_out\\loop.bin" 2>"$out/said") || rc=1 ;;
        lk) line=$(bench_run_measured wine "$tools/lkfetch.exe" "$url" "$win_out\\lk.bin" 2>"$out/said") || rc=1 ;;
      esac
      [ "$(sha256sum <"$out/$client.bin" | cut -d' ' -f1)" = "$want" ] || { echo "$client: copy differs"; rc=1; }
      inner=$(sed -n 's/.* in \([0-9]*\) ms.*/\1/p' "$out/said" 2>/dev/null | head -1)
      eval "${client}_ms+=(${line%% *}) ${client}_kb+=(${line##* })"
      [ "$client" = curl ] || eval "${client}_in+=(${inner:-0})"
      rm -f "$out/said"
    done
  done
  local c l k li ki
  c=$(bench_median "${curl_ms[@]}") l=$(bench_median "${loop_ms[@]}") k=$(bench_median "${lk_ms[@]}")
  li=$(bench_median "${loop_in[@]}") ki=$(bench_median "${lk_in[@]}")
  echo "http_download: 100 MB over loopback HTTP, median of 5 (Wine programs: inside the program / with Wine's start)"
  echo "  curl:                   ${c} ms, peak $(bench_median "${curl_kb[@]}") KB"
  echo "  plain WinINet loop:     ${li} ms / ${l} ms, peak $(bench_median "${loop_kb[@]}") KB"
  echo "  launcher (lk::http_file): ${ki} ms / ${k} ms, peak $(bench_median "${lk_kb[@]}") KB"
  awk -v k="$ki" -v l="$li" -v c="$c" 'BEGIN {
    r1 = k / (l > 0 ? l : 1); r2 = k / (c > 0 ? c : 1)
    printf "  ratio to the WinINet loop %.2f (target <= 2), to curl %.2f (target <= 5)\n", r1, r2 }'

  # A throttled link: 1 MB dripped at 100 KB/s.
  rm -f "$out/lk.bin"
  local slow="http://127.0.0.1:$port/data/1048576?drip=10240:100"
  wine "$tools/lkfetch.exe" "$slow" "$win_out\\lk.bin" >"$out/said" 2>&1 || rc=1
  line=$(tr -d '\r' <"$out/said")
  local gap; gap=$(echo "$line" | sed -n 's/.*longest gap \([0-9]*\) ms.*/\1/p')
  echo "  throttled (100 KB/s, 1 MB): $line"
  [ -n "$gap" ] && [ "$gap" -le 1000 ] || { echo "  progress gap above one second"; rc=1; }

  /usr/bin/python3 "$LK_ROOT/tests/servers/http_server.py" --stop --state-dir "$state"
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  rm -rf "$out"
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

# A package folder of the sample, built with the reference engine and the
# launcher; LK_BUILD's host build provides lkpack.
bench_sample_package() {
  local out="$1"
  rm -rf "$out"
  "$LK_BUILD/host/tools/lkpack" build-package "$LK_ROOT/samples/basic" "$out" \
    --engine "$LK_BUILD/win/engine/LKSetup/LKSetup.dll" --launcher "$LK_BUILD/win/bin/setup.exe" >/dev/null
}

bench_win() { local p="$1"; echo "Z:${p//\//\\}"; }

# --- section: setup_run -------------------------------------------------------
# setup.exe /s on a package folder whose engine does next to nothing (the
# sample: one small file), the relaunch from the temporary folder included,
# against a Wine program that only exits (lkchild /exit:0). Paired runs (one
# of each in turn, BENCH_RUNS pairs, 21 unless set) after a warm-up pair;
# medians and peak memory (the largest resident set of the run's processes).
# The median of the pairs' own ratios is printed too: a Wine start swings
# with the machine's load from one second to the next, and the two runs of a
# pair see nearly the same machine.
bench_setup_run() {
  lk_build_windows >/dev/null || return 1
  lk_build_host >/dev/null || return 1
  local w="$BENCH_WORK/setup-run" runs="${BENCH_RUNS:-21}"
  mkdir -p "$w"
  bench_sample_package "$w/pkg" || return 1
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local log="$w/calls.log" rc=0 run line
  local -a lk_ms=() lk_kb=() bare_ms=() bare_kb=()
  export LKSETUP_CALL_LOG; LKSETUP_CALL_LOG="$(bench_win "$log")"
  for run in $(seq 0 "$runs"); do
    rm -f "$log"
    line=$(bench_run_measured wine "$LK_BUILD/win/tools/lkchild.exe" /exit:0 2>/dev/null) || rc=1
    [ "$run" -gt 0 ] && bare_ms+=(${line%% *}) bare_kb+=(${line##* })
    line=$(bench_run_measured wine "$w/pkg/setup.exe" /s 2>/dev/null) || rc=1
    [ "$run" -gt 0 ] && lk_ms+=(${line%% *}) lk_kb+=(${line##* })
    grep -q '^run.end|0x00000000' "$log" || { echo "setup_run: the engine did not run to its end"; rc=1; }
  done
  unset LKSETUP_CALL_LOG
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  local lk bare; lk=$(bench_median "${lk_ms[@]}") bare=$(bench_median "${bare_ms[@]}")
  echo "setup_run: setup.exe /s on the sample package folder, relaunch included (median of $runs pairs)"
  echo "  setup.exe /s:                   ${lk} ms, peak $(bench_median "${lk_kb[@]}") KB"
  echo "  a Wine program that only exits: ${bare} ms, peak $(bench_median "${bare_kb[@]}") KB"
  awk -v a="$lk" -v b="$bare" 'BEGIN { if (b > 0) printf "  ratio %.2f (target <= 4)\n", a / b }'
  echo "  median of the pairs' ratios $(bench_pair_ratio_median "${lk_ms[*]}" "${bare_ms[*]}")"
  rm -rf "$w"
  return $rc
}

# --- section: packaged_vs_nsis ------------------------------------------------
# A single-file setup.exe whose payload is the sample package plus the same
# 48 MB of 20 files as payload_extract, run with /s (extract into the private
# temporary folder, the engine's run, clean-up), against an NSIS installer
# with stored (uncompressed) data and CRCCheck off that extracts the same
# files into its own temporary folder ($PLUGINSDIR, removed when it ends),
# run with /S. Paired runs after a warm-up pair (BENCH_RUNS, 11 unless set),
# medians and peak memory; the engine's install and the NSIS copy of one
# file are checked.
bench_packaged_vs_nsis() {
  lk_build_windows >/dev/null || return 1
  lk_build_host >/dev/null || return 1
  command -v makensis >/dev/null || { echo "packaged_vs_nsis: makensis missing (apt-get install nsis)"; return 1; }
  local w="$BENCH_WORK/packaged-nsis" runs="${BENCH_RUNS:-11}"
  rm -rf "$w" && mkdir -p "$w"
  bench_sample_package "$w/src/Disk1" || return 1
  for i in $(seq -w 1 20); do
    head -c $((48 * 1024 * 1024 / 20)) /dev/urandom >"$w/src/Disk1/file$i.bin"
  done
  "$LK_BUILD/host/tools/lkpack" payload "$LK_BUILD/win/bin/setup.exe" "$w/setup.exe" --folder "$w/src" >/dev/null || return 1
  cat >"$w/bench.nsi" <<'NSI'
Unicode true
SetCompress off
CRCCheck off
OutFile "nsis.exe"
RequestExecutionLevel user
SilentInstall silent
Section
  InitPluginsDir
  SetOutPath "$PLUGINSDIR\Disk1"
  File /r "src/Disk1/*.*"
  ; The check of the copy: a hash would cost more than the copy itself.
  CopyFiles /SILENT "$PLUGINSDIR\Disk1\file01.bin" "$TEMP\lkbench-nsis-file01.bin"
SectionEnd
NSI
  (cd "$w" && makensis -V1 bench.nsi) >/dev/null || { echo "packaged_vs_nsis: makensis failed"; return 1; }
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local temp; temp="$(winepath -u "$(wine cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null)"
  export LKSETUP_CALL_LOG; LKSETUP_CALL_LOG="$(bench_win "$w/calls.log")"
  local rc=0 run line
  local -a lk_ms=() lk_kb=() nsis_ms=() nsis_kb=()
  for run in $(seq 0 "$runs"); do
    rm -f "$w/calls.log" "$temp/lkbench-nsis-file01.bin"
    line=$(bench_run_measured wine "$w/setup.exe" /s 2>/dev/null) || rc=1
    [ "$run" -gt 0 ] && lk_ms+=(${line%% *}) lk_kb+=(${line##* })
    grep -q '^run.end|0x00000000' "$w/calls.log" || { echo "packaged_vs_nsis: the packaged setup did not install"; rc=1; }
    line=$(bench_run_measured wine "$w/nsis.exe" /S 2>/dev/null) || rc=1
    [ "$run" -gt 0 ] && nsis_ms+=(${line%% *}) nsis_kb+=(${line##* })
    cmp -s "$w/src/Disk1/file01.bin" "$temp/lkbench-nsis-file01.bin" || { echo "packaged_vs_nsis: NSIS copy differs"; rc=1; }
  done
  unset LKSETUP_CALL_LOG
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  local lk nsis; lk=$(bench_median "${lk_ms[@]}") nsis=$(bench_median "${nsis_ms[@]}")
  echo "packaged_vs_nsis: 48 MB in 20 files plus the sample package (median of $runs pairs)"
  echo "  setup.exe /s (single file): ${lk} ms, peak $(bench_median "${lk_kb[@]}") KB," \
    "size $(stat -c %s "$w/setup.exe") bytes (launcher alone $(stat -c %s "$LK_BUILD/win/bin/setup.exe") bytes)"
  echo "  NSIS /S (stored, no CRC):   ${nsis} ms, peak $(bench_median "${nsis_kb[@]}") KB, size $(stat -c %s "$w/nsis.exe") bytes"
  awk -v a="$lk" -v b="$nsis" 'BEGIN { if (b > 0) printf "  ratio setup.exe/NSIS %.2f (target <= 0.9)\n", a / b }'
  echo "  median of the pairs' ratios $(bench_pair_ratio_median "${lk_ms[*]}" "${nsis_ms[*]}")"
  rm -rf "$w" "$temp/lkbench-nsis-file01.bin"
  return $rc
}

# --- section: first_window ---------------------------------------------------
# The time from starting setup.exe (no options) on the sample package folder
# to its first visible window, against an NSIS installer with a directory page
# to its first window; both started by lkrun, which looks for a visible
# window of the program's processes every 2 ms from CreateProcess on and ends
# the program when it has one. A warm-up run of each, then the best of 3.
bench_first_window() {
  lk_build_windows >/dev/null || return 1
  lk_build_host >/dev/null || return 1
  command -v makensis >/dev/null || { echo "first_window: makensis missing (apt-get install nsis)"; return 1; }
  local w="$BENCH_WORK/first-window"
  rm -rf "$w" && mkdir -p "$w"
  bench_sample_package "$w/pkg" || return 1
  cat >"$w/ui.nsi" <<'NSI'
Unicode true
Name "Larkspan Bench"
OutFile "nsis-ui.exe"
RequestExecutionLevel user
InstallDir "$TEMP\lkbench-nsis-ui"
Page directory
Page instfiles
Section
SectionEnd
NSI
  (cd "$w" && makensis -V1 ui.nsi) >/dev/null || { echo "first_window: makensis failed"; return 1; }
  [ -n "${DISPLAY:-}" ] || { lk_start_xvfb; trap 'kill $LK_XVFB_PID 2>/dev/null' RETURN; }
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local rc=0 best_lk="" best_nsis=""
  # The first window's time in ms, or nothing when the program showed none.
  first_window_of() {
    local result="$w/lkrun.txt"
    rm -f "$result"
    wine "$LK_BUILD/win/tools/lkrun.exe" "$(bench_win "$result")" 60000 "\"$(bench_win "$1")\"" /first-window \
      </dev/null >/dev/null 2>&1
    sed -n 's/^first_window_ms=//p' "$result" 2>/dev/null | tr -d '\r'
    sed -n 's/^window=[0-9]*\t\([^\t]*\)\t\(.*\)$/\2 (\1)/p' "$result" 2>/dev/null | head -1 >"$w/first-title.txt"
  }
  local better='function b(a, c) { return a == "" || c + 0 < a + 0 } BEGIN { print (b(x, y) ? y : x) }'
  for run in warm 1 2 3; do
    local lk nsis lk_title nsis_title
    lk=$(first_window_of "$w/pkg/setup.exe"); lk_title=$(tr -d '\r' <"$w/first-title.txt")
    nsis=$(first_window_of "$w/nsis-ui.exe"); nsis_title=$(tr -d '\r' <"$w/first-title.txt")
    [ "$run" = warm ] && continue
    [ -n "$lk" ] && best_lk=$(awk -v x="$best_lk" -v y="$lk" "$better")
    [ -n "$nsis" ] && best_nsis=$(awk -v x="$best_nsis" -v y="$nsis" "$better")
  done
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  echo "first_window: from CreateProcess to the first visible window (best of 3 after a warm-up)"
  shown() { [ -n "$1" ] && echo "$1 ms, $2" || echo "no window"; }
  echo "  setup.exe (sample package): $(shown "$best_lk" "$lk_title")"
  echo "  NSIS (directory page):      $(shown "$best_nsis" "$nsis_title")"
  [ -n "$best_lk" ] && [ -n "$best_nsis" ] || { echo "first_window: a program showed no window"; rc=1; }
  [ $rc = 0 ] && awk -v a="$best_lk" -v b="$best_nsis" 'BEGIN { if (b > 0) printf "  ratio setup.exe/NSIS: %.2f\n", a / b }'
  rm -rf "$w"
  return $rc
}

# --- section: digests ---------------------------------------------------------
# The prerequisite checksums on a 100 MB file: md5_text (CryptoAPI, read in
# 4096-byte blocks as the launcher does) against md5sum, and SHA-256 against
# sha256sum; median of 3 runs each, the digests compared. lkdigest also
# reports the time inside the process, without Wine's start-up.
bench_digests() {
  lk_build_windows >/dev/null || return 1
  local f="$BENCH/digest-100mb.bin" rc=0
  [ -f "$f" ] || head -c $((100 * 1024 * 1024)) /dev/urandom >"$f"
  lk_start_prefix "$LK_BUILD/prefix-bench"
  local kind tool want got line run
  for kind in md5 sha256; do
    tool=md5sum; [ $kind = sha256 ] && tool=sha256sum
    want="$($tool <"$f" | cut -d' ' -f1)"
    local -a lk_ms=() lk_inner=() gnu_ms=()
    for run in 1 2 3; do
      line=$(bench_run_measured wine "$LK_BUILD/win/tools/lkdigest.exe" $kind "$(bench_win "$f")" 2>"$BENCH/digest-said") || rc=1
      lk_ms+=("${line%% *}")
      got="$(cut -d' ' -f1 <"$BENCH/digest-said")"
      lk_inner+=("$(sed -n 's/.* in \([0-9]*\) ms.*/\1/p' "$BENCH/digest-said")")
      [ "${got,,}" = "$want" ] || { echo "$kind: digest differs ($got, want $want)"; rc=1; }
      line=$(bench_run_measured $tool "$f" 2>/dev/null) || rc=1
      gnu_ms+=("${line%% *}")
    done
    local a b c
    a=$(bench_median "${lk_ms[@]}") b=$(bench_median "${lk_inner[@]}") c=$(bench_median "${gnu_ms[@]}")
    echo "  $kind: launcher ${a} ms (${b} ms in process)   $tool ${c} ms"
    awk -v a="$a" -v b="$b" -v c="$c" -v t="$tool" \
      'BEGIN { if (c > 0) printf "  ratio launcher/%s: %.2f (in process %.2f)\n", t, a / c, b / c }'
  done
  lk_stop_prefix "$LK_BUILD/prefix-bench"
  return $rc
}

# --- section: size ------------------------------------------------------------
# The size of setup.exe against its goal (under 400 KB with every part
# built), and what takes the room: the image's sections, then the linker
# map's input objects, largest first, and their sum per origin (the map
# shows the unwind tables as linked, before the link step merges them).
bench_size() {
  lk_build_windows >/dev/null || return 1
  local exe="$LK_BUILD/win/bin/setup.exe" map="$LK_BUILD/win/bin/setup.map"
  local size; size=$(stat -c %s "$exe")
  echo "size: setup.exe $size bytes ($(( size / 1024 )) KB; goal under 400 KB, $(( 409600 - size )) bytes left)"
  local sections="" idx name bytes rest
  while read -r idx name bytes rest; do
    [[ $idx =~ ^[0-9]+$ ]] && sections+="$name $((16#$bytes))  "
  done < <(i686-w64-mingw32-objdump -h "$exe")
  echo "  sections: $sections"
  /usr/bin/python3 - "$map" "${BENCH_SIZE_TOP:-20}" <<'PY'
import collections, re, sys
sizes, section = collections.Counter(), None
in_map = False
for line in open(sys.argv[1], encoding="latin-1"):
    if line.startswith("Linker script and memory map"):
        in_map = True
        continue
    if not in_map:
        continue
    m = re.match(r"^ (\.\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
    if m:
        section, address, size, obj = m.groups()
    else:
        alone = re.match(r"^ (\.\S+)$", line)
        if alone:
            section = alone.group(1)
            continue
        m = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S+)", line)
        if not (m and section):
            continue
        address, size, obj = m.groups()
    if int(address, 16) == 0 or section.startswith((".idata", ".debug")):
        continue
    section = None
    sizes[re.sub(r"^.*/", "", obj)] += int(size, 16)
origin = collections.Counter()
for obj, n in sizes.items():
    lib = obj.split("(")[0]
    kind = ("own code" if lib.startswith("liblk_") or lib in ("objects.a", "main.cpp.obj") else
            "C++ library" if lib.startswith(("libstdc++", "libsupc++")) else
            "gcc runtime" if lib.startswith("libgcc") else
            "mingw C runtime" if lib.startswith(("libmingw", "crt", "libmsvcrt")) else "other")
    origin[kind] += n
print("  by origin: " + ", ".join(f"{k} {v}" for k, v in origin.most_common()))
print(f"  largest objects (of {sum(sizes.values())} bytes placed):")
for obj, n in sizes.most_common(int(sys.argv[2])):
    print(f"  {n:8d}  {obj}")
PY
}

sections=(http_download payload_extract setup_run packaged_vs_nsis digests first_window size)
status=0
for s in "${@:-${sections[@]}}"; do
  echo "=== $s ==="
  "bench_$s" || { echo "$s: FAILED"; status=1; }
done
exit $status
