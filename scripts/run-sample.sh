#!/usr/bin/env bash
# Builds setup.exe, the reference engine and the package tool, builds the
# sample package from its description (samples/prereq: the basic sample
# with one prerequisite, a Windows Installer package built here with wixl;
# or the one named by --sample NAME, for example basic or skinned) and runs
# setup.exe on it in a Wine prefix of its own (build/prefix-sample). Other
# arguments go to setup.exe, for example /s.
set -euo pipefail
source "$(dirname "$0")/env.sh"
sample=prereq
if [ "${1:-}" = --sample ]; then sample="$2"; shift 2; fi
[ -f "$LK_ROOT/samples/$sample/package.ini" ] || { echo "no sample package samples/$sample" >&2; exit 2; }
lk_build_windows >/dev/null
work="$LK_BUILD/sample-run"
rm -rf "$work"; mkdir -p "$work"
[ -f "$LK_BUILD/host/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S "$LK_ROOT" -B "$LK_BUILD/host" -DLK_HOST_BUILD=ON >/dev/null
cmake --build "$LK_BUILD/host" --target lkpack >/dev/null
media="$LK_BUILD/sample-media"
rm -rf "$media"; mkdir -p "$media"
if [ -d "$LK_ROOT/samples/$sample/runtime" ]; then
  (cd "$LK_ROOT/samples/$sample/runtime" && wixl -o "$media/sample_runtime.msi" sample_runtime.wxs)
fi
"$LK_BUILD/host/tools/lkpack" build-package "$LK_ROOT/samples/$sample" "$work" --media "$media" \
  --engine "$LK_BUILD/win/engine/LKSetup/LKSetup.dll" --launcher "$LK_BUILD/win/bin/setup.exe"
[ -n "${DISPLAY:-}" ] || { lk_start_xvfb; trap 'kill $LK_XVFB_PID 2>/dev/null' EXIT; }
lk_start_prefix "$LK_BUILD/prefix-sample"
result="$work/lkrun-result.txt"
wine "$LK_BUILD/win/tools/lkrun.exe" "Z:${result//\//\\}" 600000 "\"Z:${work//\//\\}\\setup.exe\" $*" </dev/null
cat "$result"
if [ -d "$LK_ROOT/samples/$sample/runtime" ]; then
  if wine reg query 'HKLM\Software\Larkspan\SampleRuntime' /v Installed /reg:32 >/dev/null 2>&1; then
    echo "prerequisite: Larkspan Sample Runtime is installed"
  else
    echo "prerequisite: Larkspan Sample Runtime is not installed"
  fi
fi
lk_stop_prefix "$LK_BUILD/prefix-sample"
