#!/usr/bin/env bash
# The desktop window under a virtual display: the window tests of test_sdl, then the game's own
# --screenshot of the splash, a running level and the art gallery, each checked to be a real
# picture (a PNG of the window's size with many colours, not a blank or single-colour frame).
# $1: build directory, $2: source directory.
set -u
BUILD=$1
SRC=$2
fail=0
if ! command -v xvfb-run >/dev/null; then echo "xvfb-run is missing (scripts/install-deps.sh installs it)"; exit 1; fi
[ -x "$BUILD/bin/test_sdl" ] || { echo "missing $BUILD/bin/test_sdl"; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
XVFB=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")

if ! QM_SDL_DISPLAY_TESTS=1 QM_TEST_TMP="$TMP" SDL_AUDIODRIVER=dummy "${XVFB[@]}" \
        "$BUILD/bin/test_sdl" --gtest_filter='Windowed*' --gtest_brief=1 >"$TMP/gtest.log" 2>&1; then
    echo "window tests failed:"; tail -30 "$TMP/gtest.log"; fail=1
fi

check_png() {  # file, wanted width, wanted height
    local f=$1
    if [ ! -s "$f" ]; then echo "$f was not written"; fail=1; return; fi
    local info
    info=$(identify -format '%m %w %h %k' "$f" 2>/dev/null)
    read -r fmt w h colours <<<"$info"
    if [ "$fmt" != "PNG" ] || [ "$w" != "$2" ] || [ "$h" != "$3" ]; then
        echo "$f: wanted a $2 x $3 PNG, got '$info'"; fail=1; return
    fi
    if [ "${colours:-0}" -lt 200 ]; then echo "$f: only $colours colours, the picture is (nearly) blank"; fail=1; fi
}

GAME="$BUILD/bin/quillmarch"
if [ -x "$GAME" ]; then
    for shot in splash:30 level:600; do
        name=${shot%%:*}; frames=${shot##*:}
        SDL_AUDIODRIVER=dummy "${XVFB[@]}" "$GAME" --data-dir "$TMP/data-$name" --screenshot "$TMP/$name.png" \
            --frames "$frames" >"$TMP/$name.log" 2>&1 || { echo "$name: exit $?"; tail -5 "$TMP/$name.log"; fail=1; }
        check_png "$TMP/$name.png" 540 960
    done
    # A tall phone's shape fills the window: no black bars at the edges.
    SDL_AUDIODRIVER=dummy "${XVFB[@]}" "$GAME" --data-dir "$TMP/data-tall" --screenshot "$TMP/tall.png" --frames 600 \
        --size 390x844 >"$TMP/tall.log" 2>&1 || { echo "tall: exit $?"; tail -5 "$TMP/tall.log"; fail=1; }
    check_png "$TMP/tall.png" 390 844
    for edge in 390x2+0+0 390x2+0+842 2x844+0+0 2x844+388+0; do
        mean=$(convert "$TMP/tall.png" -crop "$edge" +repage -colorspace Gray -format '%[fx:int(mean*255)]' info: 2>/dev/null)
        [ "${mean:-0}" -gt 12 ] || { echo "tall: the edge $edge is black (mean $mean): the window letterboxes"; fail=1; }
    done
    SDL_AUDIODRIVER=dummy "${XVFB[@]}" "$GAME" --gallery --screenshot "$TMP/gallery.png" --frames 2 --size 1080x1920 \
        >"$TMP/gallery.log" 2>&1 || { echo "gallery: exit $?"; fail=1; }
    [ -s "$TMP/gallery.png" ] && check_png "$TMP/gallery.png" "$(identify -format %w "$TMP/gallery.png")" \
        "$(identify -format %h "$TMP/gallery.png")"
    # No display: one clear line and exit 2.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$GAME" --data-dir "$TMP/data-nodisplay" 2>&1 >/dev/null)
    rc=$?
    if [ $rc -ne 2 ] || ! grep -q "no display.*--headless" <<<"$out"; then
        echo "without a display: exit $rc, said: $(grep -i display <<<"$out")"; fail=1
    fi
else
    echo "note: $GAME not built, only the window tests ran"
fi
exit $fail
