#!/usr/bin/env bash
# The default level documents must pass the checker, and docs/levels.md and its curve must
# describe them.
# $1: build directory, $2: source directory.
set -u
BUILD=$1
SRC=$2
TOOL="$BUILD/bin/quillmarch-levels"
fail=0
[ -x "$TOOL" ] || { echo "missing $TOOL"; exit 1; }

"$TOOL" check "$SRC/assets/config/Level.json" > /tmp/levels_check_main.$$ 2>&1
rc=$?
if [ $rc -ne 0 ]; then
    echo "Level.json: checker exit $rc"; grep -v ' winnable ' /tmp/levels_check_main.$$ | head -20; fail=1
fi
"$TOOL" check "$SRC/assets/config/LevelChallenge.json" --challenge --json > /tmp/levels_check_ch.$$ 2>&1
rc=$?
if [ $rc -ne 0 ]; then
    echo "LevelChallenge.json: checker exit $rc"; grep -v '"winnable"' /tmp/levels_check_ch.$$ | head; fail=1
fi
n=$(grep -c ' winnable ' /tmp/levels_check_main.$$)
if [ "$n" -lt 150 ]; then echo "only $n winnable main levels, at least 150 wanted"; fail=1; fi
c=$(grep -c '"verdict":"winnable"' /tmp/levels_check_ch.$$)
if [ "$c" -lt 15 ]; then echo "only $c winnable challenges, at least 15 wanted"; fail=1; fi

# An unreadable document is exit 2 with the file and the position named.
bad=/tmp/levels_bad.$$.json
printf '[\n{"level":1,,}\n]' > "$bad"
msg=$("$TOOL" check "$bad" 2>&1); rc=$?
if [ $rc -ne 2 ] || ! grep -q "$bad: not JSON at line 2" <<<"$msg"; then
    echo "unreadable document: exit $rc, message: $msg"; fail=1
fi

C="$SRC/assets/config"
if ! "$TOOL" docs "$C/Level.json" "$C/LevelChallenge.json" "$C/Item.json" "$C/LuckyWheel.json" \
        | diff -q - "$SRC/docs/levels.md" >/dev/null; then
    echo "docs/levels.md is out of date: regenerate it with quillmarch-levels docs"; fail=1
fi
plot=/tmp/levels_curve.$$.png
if ! "$TOOL" plot "$C/Level.json" "$C/LevelChallenge.json" "$plot" || ! cmp -s "$plot" "$SRC/docs/levels-curve.png"; then
    echo "docs/levels-curve.png is out of date: regenerate it with quillmarch-levels plot"; fail=1
fi
rm -f /tmp/levels_check_main.$$ /tmp/levels_check_ch.$$ "$bad" "$plot"
exit $fail
