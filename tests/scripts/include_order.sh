#!/usr/bin/env bash
# The layers and the order of the game's folders (docs/architecture.md, "Folders and their
# order"), read from the #include lines: a game file includes only its own folder and the
# folders below it (a source may also reach a header listed in SOURCE_REACH below; none is);
# the game includes no engine header that says it is internal, and no SDL, Box2D, backend or
# app header; the engine includes nothing of the game, the backends or the apps.
# Exit 1 with one line per include that breaks a rule. $2: source directory ($1, the build
# directory, is not needed).
set -u
SRC=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$SRC" || { echo "cannot enter $SRC"; exit 1; }

# Bottom to top.
ORDER=(foundation data profile services presentation battle screens scenes)

# Source files allowed to call up to a controller above their folder ("file header"), each with
# its reason. There are none: a lower folder declares the small port it needs and the folder
# above implements it (battle/LevelHud, data/ConfigKeySource). A new line here is a decision to
# review, not a way round the order.
SOURCE_REACH=(
)

fail=0
complain() {
    echo "$1"
    fail=1
}

declare -A RANK
for i in "${!ORDER[@]}"; do RANK[${ORDER[$i]}]=$i; done
declare -A REACH
for pair in "${SOURCE_REACH[@]}"; do REACH[$pair]=1; done
declare -A INTERNAL

# Every folder of game/ has its place in the order.
for dir in game/*/; do
    name=$(basename "$dir")
    [ -n "${RANK[$name]:-}" ] || complain "game/$name has no place in the folder order"
done

# Engine headers whose first comment says the game must not include them.
for h in $(find engine -name '*.h' | sort); do
    first=$(grep -m1 '^[[:space:]]*//' "$h")
    case "$first" in "// Internal to the engine"*) INTERNAL[$h]=1 ;; esac
done

# "file:line:included path" for every quoted include under the given folders.
includes() {
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$@" |
        sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2:\3/'
}

while IFS=: read -r file line inc; do
    at="$file:$line: includes $inc"
    case "$inc" in
        backends/* | app/* | tools/*) complain "$at (the game includes engine headers only)"; continue ;;
    esac
    [ -n "${INTERNAL[$inc]:-}" ] && complain "$at (internal to the engine)"
    case "$inc" in game/*) ;; *) continue ;; esac
    from=${file#game/}
    from=${from%%/*}
    to=${inc#game/}
    to=${to%%/*}
    if [ -z "${RANK[$to]:-}" ]; then
        complain "$at (no such game folder)"
        continue
    fi
    [ -z "${RANK[$from]:-}" ] && continue  # reported above
    [ "${RANK[$to]}" -le "${RANK[$from]}" ] && continue
    [[ "$file" == *.cpp ]] && [ -n "${REACH["$file $inc"]:-}" ] && continue
    complain "$at ($from/ is below $to/)"
done < <(includes game)

# Angle includes of the platform's libraries stay out of the game.
while IFS=: read -r file line rest; do
    complain "$file:$line: $rest (the game includes engine headers only)"
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|box2d/)' game)

# The engine knows nothing of the game; the backends and the apps sit on top of it.
while IFS=: read -r file line inc; do
    case "$inc" in
        game/* | backends/* | app/* | tools/*) complain "$file:$line: includes $inc (the engine knows nothing above it)" ;;
    esac
done < <(includes engine)

# Every allowed reach still exists: a stale line would quietly allow the include again later.
for pair in "${SOURCE_REACH[@]}"; do
    file=${pair% *}
    inc=${pair#* }
    grep -qE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$inc\"" "$file" 2>/dev/null ||
        complain "SOURCE_REACH lists $file -> $inc, which is no longer there: drop the line"
done

[ "$fail" = 0 ] && echo "include order: ok"
exit "$fail"
