#!/usr/bin/env bash
# Random players over every default level and challenge: each run starts a profile at the level
# (or plays the challenge), drops the hero on random legal floors (--autoplay random), and the
# level must end, won or lost, within a bound of simulated time after its last drop. A failure
# names the level, the seed, the ad mode and the drops. The budget is bounded: every record is
# played once in each ad mode, the seeds turning with the record (RANDOM_PLAYER_SEEDS and
# RANDOM_PLAYER_ADS widen it), and the share of runs won is reported.
# $1: build directory, $2: source directory.
set -u
BUILD=$1
SRC=$2
GAME="$BUILD/bin/quillmarch"
LEVELS="$BUILD/bin/quillmarch-levels"
for t in "$GAME" "$LEVELS"; do [ -x "$t" ] || { echo "missing $t"; exit 1; }; done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Seconds of simulated time a level may take to end after its last drop: the longest ending
# (a boss duel: growth, countdown, flight over the wreck towers) is well under this.
BOUND=40
SEEDS=${RANDOM_PLAYER_SEEDS:-""}
MODES=${RANDOM_PLAYER_ADS:-"none watch skip"}

main_count=$("$LEVELS" check "$SRC/assets/config/Level.json" | wc -l)
ch_count=$("$LEVELS" check "$SRC/assets/config/LevelChallenge.json" --challenge | wc -l)
[ "$main_count" -gt 0 ] && [ "$ch_count" -gt 0 ] || { echo "no levels listed"; exit 1; }

# One run: KIND (normal|challenge), INDEX, ADS, SEED. Prints nothing when the level ended in time.
run_one() {
    kind=$1 index=$2 ads=$3 seed=$4
    dir="$WORK/$kind-$index-$ads-$seed"
    mkdir -p "$dir/data"
    if [ "$kind" = normal ]; then
        printf '{"PlayerData":"{\\"level\\":%d,\\"punchTutorial\\":true}"}' "$index" > "$dir/data/prefs.json"
        extra="--levels 1"
    else
        printf '{"PlayerData":"{\\"level\\":5,\\"punchTutorial\\":true}"}' > "$dir/data/prefs.json"
        extra="--challenge $index"
    fi
    # shellcheck disable=SC2086
    "$GAME" --headless --autoplay random --ads "$ads" --seed "$seed" --data-dir "$dir/data" \
        --trace "$dir/trace.jsonl" $extra > "$dir/out.jsonl" 2> "$dir/err.txt"
    rc=$?
    what="$kind level $index, seed $seed, ads $ads"
    drops=$(grep '"type":"drop"' "$dir/trace.jsonl" | sed -E 's/.*"floor":([0-9]+).*"tower":([0-9]+).*/[\2,\1]/' | paste -sd, -)
    if [ $rc -ne 0 ]; then
        echo "$what: exit $rc; drops $drops"; grep -E 'stuck|quillmarch:' "$dir/err.txt" | head -3; return
    fi
    if grep -q '"result":"win"' "$dir/out.jsonl"; then echo "$kind win"; else echo "$kind lose"; fi > "$WORK/results/$kind-$index-$ads-$seed"
    ended=$(grep -c '"type":"level_end"' "$dir/trace.jsonl")
    if [ "$ended" -lt 1 ]; then echo "$what: never ended; drops $drops"; return; fi
    if [ "$kind" = normal ] && ! grep -q "\"level\":$index,\"mode\":\"normal\"" "$dir/out.jsonl"; then
        echo "$what: another level was played:"; head -2 "$dir/out.jsonl"; return
    fi
    # Every level's end comes within the bound after the last drop before it.
    awk -v bound="$BOUND" -v what="$what" -v drops="$drops" '
        { match($0, /"t":[-0-9.e+]+/); t = substr($0, RSTART + 4, RLENGTH - 4) + 0 }
        /"type":"level_built"/ { last = t }
        /"type":"drop"/ { last = t }
        /"type":"level_end"/ { if (t - last > bound) printf "%s: ended %.1f s after its last drop; drops %s\n", what, t - last, drops; last = t }
    ' "$dir/trace.jsonl"
    rm -rf "$dir"
}
export -f run_one
export GAME WORK BOUND

mkdir -p "$WORK/results"
# The seeds of record i: the given list, or by default one that turns with i and the ad mode.
seeds_of() { if [ -n "$SEEDS" ]; then echo "$SEEDS"; else echo $(( ($1 + $2) % 7 + 1 )); fi; }
{
    for i in $(seq 1 "$main_count"); do m=0; for a in $MODES; do m=$((m + 1)); for s in $(seeds_of "$i" "$m"); do echo "normal $i $a $s"; done; done; done
    for i in $(seq 0 $((ch_count - 1))); do m=0; for a in $MODES; do m=$((m + 1)); for s in $(seeds_of "$i" "$m"); do echo "challenge $i $a $s"; done; done; done
} > "$WORK/jobs.txt"
runs=$(wc -l < "$WORK/jobs.txt")
xargs -P 3 -L 1 bash -c 'run_one "$@"' _ < "$WORK/jobs.txt" > "$WORK/failures.txt"
if [ -s "$WORK/failures.txt" ]; then
    echo "random players: levels that did not end as they must ($runs runs):"
    cat "$WORK/failures.txt"
    exit 1
fi
share() { n=$(cat "$WORK"/results/"$1"-* 2>/dev/null | grep -c "^$1 "); w=$(cat "$WORK"/results/"$1"-* 2>/dev/null | grep -c "^$1 win"); echo "$w of $n won"; }
echo "random players: $runs runs, every level ended; main levels $(share normal), challenges $(share challenge)"
exit 0
