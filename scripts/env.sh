# Shared shell functions of the build and test scripts (sourced, not run).
# Wine never fetches Mono or Gecko (there is no network) and stays quiet.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"
LK_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LK_BUILD="${LK_BUILD:-$LK_ROOT/build}"
JOBS="${JOBS:-$(nproc)}"

lk_configure_windows() {
  cmake -S "$LK_ROOT" -B "$LK_BUILD/win" -DCMAKE_TOOLCHAIN_FILE="$LK_ROOT/cmake/toolchain-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >"$LK_BUILD/win-configure.log" 2>&1 || { cat "$LK_BUILD/win-configure.log"; return 1; }
}

lk_build_windows() {
  mkdir -p "$LK_BUILD"
  [ -f "$LK_BUILD/win/CMakeCache.txt" ] || lk_configure_windows
  cmake --build "$LK_BUILD/win" -j "$JOBS"
}

lk_build_host() {
  mkdir -p "$LK_BUILD"
  [ -f "$LK_BUILD/host/CMakeCache.txt" ] || CC=clang CXX=clang++ cmake -S "$LK_ROOT" -B "$LK_BUILD/host" -DLK_HOST_BUILD=ON >/dev/null
  cmake --build "$LK_BUILD/host" -j "$JOBS"
}

# Starts a private Xvfb and exports DISPLAY; LK_XVFB_PID names it.
lk_start_xvfb() {
  local fifo; fifo="$(mktemp -u)"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  LK_XVFB_PID=$!
  local num; read -r num <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$num"
}

# Creates (once) and starts a Wine prefix, detached so that no test's output
# pipe is inherited by Wine's services.
lk_start_prefix() {
  export WINEPREFIX="$1"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEARCH="${2:-win64}" wineboot -i </dev/null >/dev/null 2>&1
    wineserver -w
  fi
  # A session left from an earlier run may lack this run's display.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

lk_stop_prefix() {
  WINEPREFIX="$1" wineserver -k >/dev/null 2>&1 || true
}
