#!/usr/bin/env bash
# The default level documents must pass the checker, and docs/levels.md must describe them.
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
if [ "$n" -lt 60 ]; then echo "only $n winnable main levels, at least 60 wanted"; fail=1; fi

# An unreadable document is exit 2 with the file and the position named.
bad=/tmp/levels_bad.$$.json
printf '[\n{"level":1,,}\n]' > "$bad"
msg=$("$TOOL" check "$bad" 2>&1); rc=$?
if [ $rc -ne 2 ] || ! grep -q "$bad: not JSON at line 2" <<<"$msg"; then
    echo "unreadable document: exit $rc, message: $msg"; fail=1
fi

if ! "$TOOL" docs "$SRC/assets/config/Level.json" "$SRC/assets/config/LevelChallenge.json" \
        | diff -q - "$SRC/docs/levels.md" >/dev/null; then
    echo "docs/levels.md is out of date: regenerate it with quillmarch-levels docs"; fail=1
fi
rm -f /tmp/levels_check_main.$$ /tmp/levels_check_ch.$$ "$bad"
exit $fail
