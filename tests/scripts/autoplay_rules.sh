#!/usr/bin/env bash
# The bot against small hand-made level documents, one rule of its play per case: a lost level
# is retried once and then skipped; the starting-weapon offer is taken when a video pays for it
# and the prediction follows what really happened; the hidden item, the boss duel and a lock
# with its key are played through; a challenge run from a new profile gets to its challenge;
# runs of one level each on one data folder play the levels one after another.
# $1: build directory, $2: source directory.
set -u
BUILD=$1
GAME="$BUILD/bin/quillmarch"
[ -x "$GAME" ] || { echo "missing $GAME"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0

level() {  # target base baseitem hiddenitem monsterRequire lock towers-json
    printf '{"level":1,"target":%s,"details":{"base":%s,"baseitem":"%s","hiddenitem":{"item":"%s","monsterRequire":%s},"lock":"%s","tower":%s}}' "$@"
}
mkdir -p "$WORK/a" "$WORK/b"
{
    echo "["
    level 1 3 "0_0,0_0" "0_0" 0 "0_0" '[["1_5,0_0,0_0"]]'; echo ","                      # lost whatever the order
    level 1 5 "51_10,52_4" "0_0" 0 "0_0" '[["1_12,0_0,0_0"]]'; echo ","                  # won only with the gun (x4)
    level 2 10 "0_0,0_0" "52_10" 1 "0_0" '[["1_3,0_0,0_0","1_5,0_0,0_0"],["2_100,0_0,0_0"]]'; echo ","  # x10 item, boss 100
    level 1 10 "0_0,0_0" "0_0" 0 "1_2" '[["1_2,7_1,0_0","1_11,0_0,0_0"]]'              # the key opens floor 2
    echo "]"
} > "$WORK/a/Level.json"
{
    echo "["
    level 1 3 "0_0,0_0" "0_0" 0 "0_0" '[["1_2,0_0,0_0"]]'; echo ","
    level 1 5 "51_10,52_4" "0_0" 0 "0_0" '[["1_4,0_0,0_0"]]'; echo ","                   # 9 without, 24 with the gun
    level 1 4 "0_0,0_0" "0_0" 0 "0_0" '[["1_1,1_2,0_0"],["4_3,0_0,0_0"]]'                   # 4+1+2-3
    echo "]"
} > "$WORK/b/Level.json"

mkdir -p "$WORK/c"
{
    echo "["
    level 1 3 "0_0,0_0" "0_0" 0 "0_0" '[["1_2,0_0,0_0"]]'; echo ","
    level 2 3 "0_0,0_0" "0_0" 0 "0_0" '[["2_1,0_0,0_0"]]'; echo ","                     # a boss and no tower: skipped
    level 1 3 "0_0,0_0" "0_0" 0 "0_0" '[["1_1,0_0,0_0"]]'
    echo "]"
} > "$WORK/c/Level.json"

run() {  # name ads docs levels [more options]
    local name=$1 ads=$2 docs=$3 levels=$4; shift 4
    "$GAME" --headless --autoplay --ads "$ads" --seed 11 --data-dir "$WORK/$name.data" ${docs:+--documents "$docs"} \
        --levels "$levels" "$@" > "$WORK/$name.out" 2> "$WORK/$name.err"
    local rc=$?
    [ $rc -eq 0 ] || { echo "$name: exit $rc"; tail -3 "$WORK/$name.err"; fail=1; }
    grep -q '"mismatch":true' "$WORK/$name.out" && { echo "$name: mismatch"; grep '"mismatch":true' "$WORK/$name.out"; fail=1; }
    # level:result:hp of every finished level, in order
    grep '"result"' "$WORK/$name.out" | sed -E 's/.*"hp":(-?[0-9]+),"level":([0-9]+),.*"result":"([a-z]+)".*/\2:\3:\1/' \
        | tr '\n' ' ' | sed 's/ $//'
}
expect() {  # name got wanted
    [ "$2" = "$3" ] || { echo "$1: played $2"; echo "$1: wanted $3"; fail=1; }
}

got=$(run retry watch "$WORK/a" 6)
expect retry "$got" "0:lose:0 1:lose:0 1:lose:0 2:win:32 3:win:153 4:win:23"

# Videos closed early: the offer brings nothing, the bot plays on without it and collects
# without the multiplier; without any video the same.
got=$(run skip skip "$WORK/b" 4)
expect skip "$got" "0:lose:0 1:win:5 2:win:9 3:win:4"
got=$(run none none "$WORK/b" 4)
expect none "$got" "0:lose:0 1:win:5 2:win:9 3:win:4"
got=$(run watch watch "$WORK/b" 4)
expect watch "$got" "0:lose:0 1:win:5 2:win:24 3:win:4"
# Collecting paid: with videos the multiplied claim, otherwise the plain one (100 a level).
gold=$(grep -o '"summary":{.*' "$WORK/none.out" | sed -E 's/.*"gold":([0-9]+).*/\1/')
[ "$gold" -ge 200 ] || { echo "none: collected $gold gold over levels 1 and 2"; fail=1; }

# A level that cannot be built is passed over; the bot predicts nothing for it (the level
# before it must not lend it its prediction).
got=$(run skipped watch "$WORK/c" 4)
case "$got" in
    "0:lose:0 1:win:5 "*" 3:win:"*) ;;
    *) echo "skipped: played $got"; fail=1 ;;
esac
line=$(grep '"result":"skipped"' "$WORK/skipped.out")
[ -n "$line" ] || { echo "skipped: no skipped level"; fail=1; }
case "$line" in *expectedHp*|*mismatch*) echo "skipped: a prediction for a level never built: $line"; fail=1 ;; esac

# A challenge from a new profile: the introductory level first, then home and the challenge.
got=$(run challenge watch "" 5 --challenge 0)
case "$got" in
    "0:lose:0 0:win:"*) ;;
    *) echo "challenge: played $got"; echo "challenge: wanted the introductory level, then challenge 0 won"; fail=1 ;;
esac
grep -q '"mode":"challenge"' "$WORK/challenge.out" || { echo "challenge: never played"; fail=1; }

# One level a run on the same data folder: each run finishes its level's ending (the win
# screen's payout, the introduction's move on) before it stops, so the next run plays the next
# level; a level line's gold is the balance after the win screen paid, as the profile keeps it.
for n in 1 2 3; do
    got=$(run resume watch "$WORK/b" 1)
    cp "$WORK/resume.out" "$WORK/resume.$n.out"
    case $n in
        1) expect "resume run 1" "$got" "0:lose:0" ;;
        2) expect "resume run 2" "$got" "1:win:5" ;;
        3) expect "resume run 3" "$got" "2:win:24" ;;
    esac
done
for n in 2 3; do
    line_gold=$(grep '"result"' "$WORK/resume.$n.out" | sed -E 's/.*"gold":([0-9]+).*/\1/')
    summary_gold=$(grep -o '"summary":{.*' "$WORK/resume.$n.out" | sed -E 's/.*"gold":([0-9]+).*/\1/')
    [ "$line_gold" = "$summary_gold" ] && [ "$line_gold" -gt 0 ] \
        || { echo "resume run $n: the level line says gold $line_gold, the run left $summary_gold"; fail=1; }
done
exit $fail
