#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, freetype
# and pugixml) with emscripten, from Debian's own source packages, into a cache folder that later
# runs reuse. Debian's emscripten has no SDL2 of its own and no network access to fetch one.
#
# The sources come through a private apt configuration that adds a deb-src line for the Debian
# archive this machine already uses (read from /etc/apt/sources.list*), so no other address is
# ever asked and the machine's own apt state is not touched.
#
# usage: web/build-libs.sh CACHE_DIR [JOBS]
set -euo pipefail

CACHE=$(realpath -m "${1:?usage: build-libs.sh CACHE_DIR [JOBS]}")
JOBS=${2:-2}
PREFIX="$CACHE/prefix"
# Each library is rebuilt only when its options (or this script's way of building) change.
SCRIPT_ID=1

command -v emcmake >/dev/null || { echo "build-libs: emscripten is missing (bash scripts/install-deps.sh --web)" >&2; exit 1; }
command -v dpkg-source >/dev/null || { echo "build-libs: dpkg-source is missing (bash scripts/install-deps.sh --web)" >&2; exit 1; }

# The first Debian archive and suite the machine's apt uses for binary packages.
archive_line() {
  local uri="" suite=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    uri=$(awk '/^URIs:/ {print $2; exit}' "$f")
    suite=$(awk '/^Suites:/ {print $2; exit}' "$f")
    if [[ "$uri" == *debian* && -n "$suite" && "$uri" != *security* ]]; then
      echo "$uri $suite"
      return
    fi
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    read -r uri suite < <(awk '$1 == "deb" && $0 !~ /security/ {for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) {print $i, $(i+1); exit}}' "$f") || true
    if [[ "$uri" == *debian* && -n "$suite" ]]; then
      echo "$uri $suite"
      return
    fi
  done
}

APT="$CACHE/apt"
SRC="$CACHE/src"
mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/parts" "$SRC"
read -r URI SUITE < <(archive_line) || true
[ -n "${URI:-}" ] || { echo "build-libs: no Debian archive found in /etc/apt/sources.list*" >&2; exit 1; }
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$KEYRING] $URI $SUITE main" > "$APT/sources.list"
APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/parts"
          -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root" -qq)

PACKAGES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype pugixml)
unpacked() { ls -d "$SRC/$1"-*/ >/dev/null 2>&1; }
need_fetch=0
for p in "${PACKAGES[@]}"; do
  case $p in
    libsdl2) d=SDL2 ;; libsdl2-image) d=SDL2_image ;; libsdl2-ttf) d=SDL2_ttf ;; libsdl2-mixer) d=SDL2_mixer ;;
    *) d=$p ;;
  esac
  unpacked "$d" || need_fetch=1
done
if [ "$need_fetch" -eq 1 ]; then
  echo "build-libs: fetching the source packages from $URI ($SUITE)"
  apt-get "${APT_OPTS[@]}" update
  (cd "$SRC" && apt-get "${APT_OPTS[@]}" source --download-only "${PACKAGES[@]}")
  for dsc in "$SRC"/*.dsc; do
    name=$(basename "$dsc" .dsc)
    pkg=${name%%_*}
    case $pkg in
      libsdl2) d=SDL2 ;; libsdl2-image) d=SDL2_image ;; libsdl2-ttf) d=SDL2_ttf ;; libsdl2-mixer) d=SDL2_mixer ;;
      *) d=$pkg ;;
    esac
    ver=${name#*_}; ver=${ver%%[+-]*}
    [ -d "$SRC/$d-$ver" ] || (cd "$SRC" && dpkg-source --no-check -x "$dsc" "$d-$ver" >/dev/null)
  done
fi

srcdir() { ls -d "$SRC/$1"-*/ | head -1; }
export EM_CACHE="$CACHE/em-cache"   # emscripten's own system libraries, built once
mkdir -p "$EM_CACHE"
# Debian's emscripten keeps its cache beside the system libraries; the first build fills ours.
[ -d /usr/share/emscripten/cache ] && [ ! -e "$EM_CACHE/sysroot" ] && cp -r /usr/share/emscripten/cache/. "$EM_CACHE/" 2>/dev/null || true

COMMON=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX"
        -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

build() {
  local name=$1 dir=$2
  shift 2
  local stamp
  stamp="$PREFIX/.built-$name-$(echo "$SCRIPT_ID $dir $*" | md5sum | cut -c1-12)"
  [ -f "$stamp" ] && return 0
  echo "build-libs: $name"
  rm -rf "$CACHE/build/$name"
  emcmake cmake -S "$dir" -B "$CACHE/build/$name" "${COMMON[@]}" "$@" >"$CACHE/$name.log" 2>&1 ||
    { tail -30 "$CACHE/$name.log"; exit 1; }
  cmake --build "$CACHE/build/$name" -j "$JOBS" >>"$CACHE/$name.log" 2>&1 || { tail -30 "$CACHE/$name.log"; exit 1; }
  cmake --install "$CACHE/build/$name" >>"$CACHE/$name.log" 2>&1 || { tail -30 "$CACHE/$name.log"; exit 1; }
  rm -f "$PREFIX/.built-$name-"*
  touch "$stamp"
}

build SDL2 "$(srcdir SDL2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
build freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build SDL2_image "$(srcdir SDL2_image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
build SDL2_ttf "$(srcdir SDL2_ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
build SDL2_mixer "$(srcdir SDL2_mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
build pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
# nlohmann-json is headers only: the Debian package's copy, so both builds read JSON alike.
if [ ! -f "$PREFIX/include/json/nlohmann/json.hpp" ]; then
  [ -f /usr/include/nlohmann/json.hpp ] || { echo "build-libs: nlohmann-json3-dev is missing" >&2; exit 1; }
  mkdir -p "$PREFIX/include/json"
  cp -r /usr/include/nlohmann "$PREFIX/include/json/"
fi
