#!/usr/bin/env bash
# The default level documents, played by the bot in the real game: the checker passes them,
# every level of the main list (after the introductory level, lost by design) and every
# challenge is won, and no result differs from the solver's prediction.
# $1: build directory, $2: source directory.
set -u
BUILD=$1
SRC=$2
GAME="$BUILD/bin/quillmarch"
LEVELS="$BUILD/bin/quillmarch-levels"
for t in "$GAME" "$LEVELS"; do [ -x "$t" ] || { echo "missing $t"; exit 1; }; done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

"$LEVELS" check "$SRC/assets/config/Level.json" > "$WORK/check_main.txt" 2>&1 \
    || { echo "checker: Level.json has records that are not winnable"; grep -v ' winnable ' "$WORK/check_main.txt" | head; fail=1; }
"$LEVELS" check "$SRC/assets/config/LevelChallenge.json" --challenge > "$WORK/check_ch.txt" 2>&1 \
    || { echo "checker: LevelChallenge.json has records that are not winnable"; grep -v ' winnable ' "$WORK/check_ch.txt" | head; fail=1; }
main_count=$(wc -l < "$WORK/check_main.txt")
ch_count=$(wc -l < "$WORK/check_ch.txt")
[ "$main_count" -gt 0 ] && [ "$ch_count" -gt 0 ] || { echo "checker listed no records"; exit 1; }

# The whole main list from a new profile: the introductory level, then levels 1..N.
played=$((main_count + 1))
"$GAME" --headless --autoplay --ads watch --seed 7 --data-dir "$WORK/profile" --levels "$played" \
    > "$WORK/main.jsonl" 2> "$WORK/main.err"
rc=$?
[ $rc -eq 0 ] || { echo "normal run: exit $rc"; tail -5 "$WORK/main.err"; fail=1; }
lines=$(grep -c '"result"' "$WORK/main.jsonl")
[ "$lines" -eq "$played" ] || { echo "normal run: $lines levels finished, $played wanted"; tail -5 "$WORK/main.err"; fail=1; }
for n in $(seq 1 "$main_count"); do
    if ! grep -q "\"level\":$n,\"mismatch\":false,\"mode\":\"normal\".*\"result\":\"win\"" "$WORK/main.jsonl"; then
        echo "normal level $n was not won as predicted:"; grep "\"level\":$n," "$WORK/main.jsonl" | head -3; fail=1
    fi
done
grep -q '"level":0,"mismatch":false,"mode":"normal".*"result":"lose"' "$WORK/main.jsonl" \
    || { echo "the introductory level did not end as it should"; fail=1; }
grep -q '"mismatch":true' "$WORK/main.jsonl" && { echo "normal run: mismatches"; grep '"mismatch":true' "$WORK/main.jsonl" | head; fail=1; }
grep -q '"summary":{.*"mismatches":0' "$WORK/main.jsonl" || { echo "normal run: the summary counts mismatches"; fail=1; }
grep -q '^autoplay:' "$WORK/main.err" && { echo "normal run: the bot complained"; grep '^autoplay:' "$WORK/main.err" | head; fail=1; }
summary=$(grep '"summary"' "$WORK/main.jsonl")
echo "normal run: $summary"

# Every challenge, from the profile that has played the main list (the menu is up at once).
for i in $(seq 0 $((ch_count - 1))); do
    cp -r "$WORK/profile" "$WORK/ch$i"
    "$GAME" --headless --autoplay --ads watch --seed 7 --data-dir "$WORK/ch$i" --challenge "$i" \
        > "$WORK/ch$i.jsonl" 2> "$WORK/ch$i.err"
    rc=$?
    [ $rc -eq 0 ] || { echo "challenge $i: exit $rc"; tail -3 "$WORK/ch$i.err"; fail=1; }
    if [ "$(grep -c '"result"' "$WORK/ch$i.jsonl")" -ne 1 ] || \
       ! grep -q "\"level\":$i,\"mismatch\":false,\"mode\":\"challenge\".*\"result\":\"win\"" "$WORK/ch$i.jsonl"; then
        echo "challenge $i was not won at the first try as predicted:"; cat "$WORK/ch$i.jsonl" "$WORK/ch$i.err" | head -5; fail=1
    fi
    echo "challenge $i: $(grep '"summary"' "$WORK/ch$i.jsonl")"
done
exit $fail
