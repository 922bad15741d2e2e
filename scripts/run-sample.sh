#!/usr/bin/env bash
# Builds setup.exe and runs it on the bundled sample package in a Wine prefix
# of its own (build/prefix-sample). Arguments go to setup.exe, for example /s.
set -euo pipefail
source "$(dirname "$0")/env.sh"
lk_build_windows >/dev/null
work="$LK_BUILD/sample-run"
rm -rf "$work"; mkdir -p "$work"
cp -a "$LK_ROOT/samples/basic/." "$work/"
cp "$LK_BUILD/win/bin/setup.exe" "$work/setup.exe"
[ -n "${DISPLAY:-}" ] || { lk_start_xvfb; trap 'kill $LK_XVFB_PID 2>/dev/null' EXIT; }
lk_start_prefix "$LK_BUILD/prefix-sample"
result="$work/lkrun-result.txt"
wine "$LK_BUILD/win/tools/lkrun.exe" "Z:${result//\//\\}" 600000 "\"Z:${work//\//\\}\\setup.exe\" $*" </dev/null
cat "$result"
lk_stop_prefix "$LK_BUILD/prefix-sample"
