#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the screenshot checks need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libpugixml-dev libcpp-httplib-dev libfmt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick python3
  xdotool x11-utils
  sox
  zlib1g-dev
  libssl-dev libbrotli-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The browser build and its tests (emscripten, chromium, Debian sources, npm packages); set
# QM_NO_WEB=1 on a machine that builds only the desktop game.
if [ "${QM_NO_WEB:-0}" != 1 ]; then
  "$(dirname "$0")/install-web-deps.sh"
fi
