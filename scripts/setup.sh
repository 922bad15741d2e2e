#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian 12 machine.
# Idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686
  wine wine32:i386 wine64
  xvfb x11-apps x11-utils imagemagick pngquant zopfli
  cmake make ninja-build googletest
  python3 python3-pytest python3-pytest-xdist
  clang libclang-rt-14-dev
  wixl gcab mscompress osslsigncode nsis
  zlib1g-dev libz-mingw-w64-dev
  curl openssl libssl-dev
  nginx
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
