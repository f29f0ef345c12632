#!/usr/bin/env bash
# Installs what the browser build and its tests need: Debian's emscripten and chromium, the
# tools to fetch Debian source packages (with deb-src entries made from the machine's own
# sources), and the npm packages of tests/web. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS=(emscripten chromium dpkg-dev patch libstb-dev fonts-dejavu-core nlohmann-json3-dev libcpp-httplib-dev nodejs npm python3)
missing=()
for p in "${PKGS[@]}"; do
  # nodejs from another repository counts; npm comes with it there.
  if [ "$p" = npm ] || [ "$p" = nodejs ]; then command -v "$p" >/dev/null && continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
need_update=0
# Source packages: a deb-src twin of every deb stanza of the machine's own Debian sources.
src_list=/etc/apt/sources.list.d/quillmarch-src.sources
if [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$src_list" >/dev/null
  need_update=1
elif [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee /etc/apt/sources.list.d/quillmarch-src.list >/dev/null
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  $SUDO apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
if [ -f tests/web/package-lock.json ] && [ ! -d tests/web/node_modules ]; then
  # The browser is Debian's; the npm packages never download one.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
