#!/usr/bin/env bash
# The mix keeps its headroom over whole games: the window plays by itself (--autoplay) under a
# virtual display with SDL's "disk" audio driver, which writes the device's raw samples to a file
# as they would reach the speakers, in real time. Two runs: the solver's bot through the
# introduction and five levels (drops, absorbing, weapons, traps, chests, a giant boss, wins,
# the coins of the win screen, three tunes); the same player coming back, whose window opens on
# the menu and first spins the lucky wheel (its whirr, the ten coins of the prize landing
# together) and then plays a level; and the random player, who loses (the lose jingle and
# screen). sox measures each capture; the test fails on a sample at full scale (a
# peak of -0.1 dBFS or more, a sample at +32767 or -32768) and on a silent capture.
# $1: build directory, $2: source directory. Exit 77 (skipped) without Xvfb or sox.
set -u
BUILD=$1
GAME="$BUILD/bin/quillmarch"
command -v xvfb-run >/dev/null || { echo "skipped: xvfb-run is missing (scripts/install-deps.sh installs it)"; exit 77; }
command -v sox >/dev/null || { echo "skipped: sox is missing (scripts/install-deps.sh installs it)"; exit 77; }
[ -x "$GAME" ] || { echo "missing $GAME"; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail=0

# name, then the game's options
capture() {
    local name=$1; shift
    local started=$SECONDS
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$TMP/$name.raw" timeout 400 \
        xvfb-run -a -s "-screen 0 700x1100x24 -noreset" "$GAME" --software --data-dir "$TMP/data-$name" "$@" \
        >"$TMP/$name.log" 2>&1
    local rc=$?
    if [ $rc -ne 0 ]; then echo "$name: the window ended with $rc"; tail -5 "$TMP/$name.log"; fail=1; return 1; fi
    # The device's format as the game opened it (16-bit signed, the machine's byte order).
    local format rate channels
    format=$(grep -o 'audio: [0-9]* Hz, [0-9]* channels, 16-bit' "$TMP/$name.log" | head -1)
    rate=$(awk '{print $2}' <<<"$format"); channels=$(awk '{print $4}' <<<"$format")
    if [ -z "$rate" ] || [ -z "$channels" ]; then echo "$name: the game opened no 16-bit audio device"; fail=1; return 1; fi
    local stats
    stats=$(sox -t raw -r "$rate" -e signed -b 16 -c "$channels" -L "$TMP/$name.raw" -n stats 2>&1)
    field() { awk -v f="$1" 'index($0, f) == 1 { print $(NF - (NF > 4 ? 2 : 0)); exit }' <<<"$stats"; }
    local pk rms flat len maxl minl
    pk=$(field "Pk lev dB"); rms=$(field "RMS lev dB"); flat=$(field "Flat factor")
    len=$(field "Length s"); maxl=$(field "Max level"); minl=$(field "Min level")
    echo "$name: $len s of sound in $((SECONDS - started)) s: peak $pk dBFS (min $minl, max $maxl), RMS $rms dBFS, flat factor $flat"
    # Full scale: +32767 is 0.99997 of it, -32768 all of it.
    awk -v pk="$pk" -v mx="$maxl" -v mn="$minl" \
        'BEGIN { exit !(pk != "-inf" && (pk + 0 >= -0.1 || mx + 0 >= 0.99996 || mn + 0 <= -1)) }' &&
        { echo "$name: the mix reaches full scale"; fail=1; }
    awk -v pk="$pk" -v rms="$rms" 'BEGIN { exit !(pk == "-inf" || rms == "-inf" || pk + 0 < -20 || rms + 0 < -45) }' &&
        { echo "$name: the capture is (nearly) silent"; fail=1; }
    awk -v len="$len" 'BEGIN { exit !(len + 0 < 20) }' && { echo "$name: only $len s were captured"; fail=1; }
    return 0
}

# What the game recorded of the run (its analytics): so many events named $2 in run $1.
events() { grep -c "\"name\":\"$2\"" "$TMP/data-$1/analytics.jsonl" 2>/dev/null || true; }

if capture solver --autoplay --levels 6 --seed 1; then
    wins=$(events solver level_win)
    [ "${wins:-0}" -ge 4 ] || { echo "solver: only ${wins:-0} levels won: the bot did not play the levels"; fail=1; }
fi
# The player of the first run comes back: the free spin is ready (never used).
if [ -d "$TMP/data-solver" ]; then
    cp -r "$TMP/data-solver" "$TMP/data-wheel"
    rm -f "$TMP/data-wheel/quillmarch.lock"
    if capture wheel --autoplay --levels 1 --seed 2; then
        # The profile keeps when the free spin was taken: 0 until the wheel has spun.
        spun=$(grep -o 'luckyWheelTimestamp[^0-9]*[0-9.]*' "$TMP/data-wheel/prefs.json" | grep -o '[0-9.]*$')
        awk -v t="${spun:-0}" 'BEGIN { exit !(t + 0 > 0) }' ||
            { echo "wheel: the lucky wheel was not spun: the capture did not hear it"; fail=1; }
    fi
fi
if capture random --autoplay random --levels 4 --seed 3; then
    losses=$(events random level_lose)
    [ "${losses:-0}" -ge 1 ] || echo "note: the random player lost no level this time; the lose screen was not heard"
fi
exit $fail
