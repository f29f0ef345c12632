#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian source packages with emscripten, into
# a prefix outside git (default build-web/deps/prefix). Each library is built once: a stamp
# file per library says it is there, so CI and later builds reuse it.
# emscripten's own ports would download at build time; these come from Debian's archive.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=${WEB_DEPS_DIR:-$ROOT/build-web/deps}
PREFIX=$DEPS/prefix
SRC=$DEPS/src
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$PREFIX" "$SRC"

# Unpacks a Debian source package once and prints its folder.
fetch() {
  local name=$1 package=${2:-$1}
  local dir
  dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$name-[0-9]*" | head -1)
  if [ -z "$dir" ]; then
    (cd "$SRC" && apt-get source -qq "$package" >/dev/null 2>&1) || {
      echo "build-web-deps: apt-get source $package failed (deb-src entries? run scripts/install-web-deps.sh)" >&2
      exit 1
    }
    dir=$(find "$SRC" -maxdepth 1 -mindepth 1 -type d -name "$name-[0-9]*" | head -1)
  fi
  echo "$dir"
}
done_() { [ -f "$PREFIX/.stamp-$1" ]; }
mark() { touch "$PREFIX/.stamp-$1"; }
cmake_build() {  # src build-subdir cmake-args...
  local src=$1 bld=$DEPS/build/$2
  shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" >/dev/null
  cmake --build "$bld" -j"$JOBS" >/dev/null
  cmake --install "$bld" >/dev/null
}

# Header-only libraries come from their -dev packages; only their own headers are copied, so
# the system's other headers stay out of the web build.
if ! done_ nlohmann; then
  mkdir -p "$PREFIX/include"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
  mark nlohmann
fi
if ! done_ box2d; then
  echo "build-web-deps: box2d"
  cmake_build "$(fetch box2d)" box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  mark box2d
fi
if ! done_ pugixml; then
  echo "build-web-deps: pugixml"
  cmake_build "$(fetch pugixml)" pugixml -DPUGIXML_BUILD_TESTS=OFF
  mark pugixml
fi
if ! done_ fmt; then
  echo "build-web-deps: fmt"
  cmake_build "$(fetch fmtlib)" fmt -DFMT_TEST=OFF -DFMT_DOC=OFF
  mark fmt
fi
[ "${1:-}" = --headless ] && exit 0

if ! done_ zlib; then
  # The dfsg tarball lacks the win32/ files its CMakeLists wants: its C files are enough.
  echo "build-web-deps: zlib"
  z=$(fetch zlib zlib=1:1.2.13.dfsg-1)
  mkdir -p "$DEPS/build/zlib" "$PREFIX/lib" "$PREFIX/include"
  objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast trees uncompr zutil; do
    [ -f "$z/$f.c" ] || continue
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$z/$f.c" -o "$DEPS/build/zlib/$f.o"
    objs+=("$DEPS/build/zlib/$f.o")
  done
  emar rcs "$PREFIX/lib/libz.a" "${objs[@]}"
  cp "$z/zlib.h" "$z/zconf.h" "$PREFIX/include/"
  mark zlib
fi
# SDL is built from a copy of its source with the patches of web/patches applied (each says
# why); its stamp holds their hash, so a changed patch builds it again. A patch that does not
# apply stops the build.
sdl_patches=("$ROOT"/web/patches/sdl2-*.patch)
sdl_stamp=$(cat "${sdl_patches[@]}" | sha256sum | cut -c1-16)
if [ "$(cat "$PREFIX/.stamp-sdl2" 2>/dev/null)" != "$sdl_stamp" ]; then
  echo "build-web-deps: SDL2"
  sdl_src=$(fetch libsdl2)
  sdl_work=$DEPS/build/sdl2-src
  # A fresh copy rebuilds every file anyway; a build folder made from another source (an
  # unpatched one, or another checkout's) would stop CMake, so it starts empty too.
  rm -rf "$sdl_work" "$DEPS/build/sdl2"
  cp -a "$sdl_src" "$sdl_work"
  for p in "${sdl_patches[@]}"; do
    patch -d "$sdl_work" -p1 --forward --fuzz=0 --batch --quiet < "$p" || {
      echo "build-web-deps: $p does not apply to $(basename "$sdl_src")" >&2
      exit 1
    }
  done
  cmake_build "$sdl_work" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  echo "$sdl_stamp" > "$PREFIX/.stamp-sdl2"
fi
if ! done_ freetype; then
  echo "build-web-deps: freetype"
  cmake_build "$(fetch freetype)" freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  mark freetype
fi
if ! done_ sdl2_ttf; then
  echo "build-web-deps: SDL2_ttf"
  cmake_build "$(fetch libsdl2-ttf)" sdl2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -Dfreetype_DIR="$PREFIX/lib/cmake/freetype"
  mark sdl2_ttf
fi
if ! done_ sdl2_mixer; then
  echo "build-web-deps: SDL2_mixer"
  cmake_build "$(fetch libsdl2-mixer)" sdl2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  mark sdl2_mixer
fi
