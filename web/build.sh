#!/usr/bin/env bash
# The browser build: build/web/ holds the page, the game's wasm and script, and the data pack
# (content/ and the fonts, CJK too). The libraries come from the cache web/build-libs.sh fills.
#
# usage: web/build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${1:-2}
LIBS=build/web-libs
TREE=build/web-tree
OUT=build/web

bash scripts/install-deps.sh --web
bash web/build-libs.sh "$LIBS" "$JOBS"
export EM_CACHE="$PWD/$LIBS/em-cache"
# Debian's node modules (acorn, for emscripten's script optimiser), also under a node of another origin.
export NODE_PATH="/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}"

if [ ! -f "$TREE/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$TREE" -DCMAKE_BUILD_TYPE=Release -DESCAPE_WEB=ON -DESCAPE_TESTS=OFF \
    -DESCAPE_WEB_PREFIX="$PWD/$LIBS/prefix" >/dev/null
fi
# The game, and the two programs a test runs under node beside their desktop builds.
cmake --build "$TREE" -j "$JOBS" --target escape escape-records web_float_text

mkdir -p "$OUT"
cp "$TREE/escape.js" "$TREE/escape.wasm" "$OUT/"
cp web/index.html "$OUT/index.html"

# The data pack: the content the game reads (not the art sources, layouts or scripts) and the
# fonts, at the paths the renderer looks for them.
PACK=()
for d in content/Resources content/Scenes content/config; do PACK+=(--preload "$d@/$d"); done
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
  [ -f "$f" ] || { echo "web: font $f is missing (bash scripts/install-deps.sh --web)" >&2; exit 1; }
  PACK+=(--preload "$f@$f")
done
# The high-DPI sheets (@2x) stay out: a phone would pick them at its pixel density and hold
# several times the memory of the 1x set, and the game draws the 1x set when no @2x set is there.
python3 "$(em-config EMSCRIPTEN_ROOT)/tools/file_packager.py" "$OUT/escape.data" \
  "${PACK[@]}" --exclude '*@2x*' --js-output="$OUT/escape-data.js" >/dev/null 2>"$OUT/.pack.log" ||
  { cat "$OUT/.pack.log"; exit 1; }
rm -f "$OUT/.pack.log"
echo "web: build/web/ ready ($(du -k "$OUT/escape.wasm" | cut -f1) KB wasm, $(du -k "$OUT/escape.data" | cut -f1) KB data); make serve-web serves it"
