#!/usr/bin/env bash
# Kill test: the headless game autoplays and is killed with SIGKILL at a random moment, then
# started again on the same data folder, many times over. Fails when
#   - the profile does not load after a kill (the store file or the profile in it unreadable,
#     or the game setting a copy aside as unreadable),
#   - gold or the level on disk is below what the previous run had reached: the last level line
#     printed before the kill that was followed by at least one more frame's output, and what
#     the previous restart found on disk (the bot never spends gold),
#   - a restarted run fails on its own (a non-zero exit when it was not killed).
# Usage: scripts/killtest.sh [BUILD_DIR]   (default build)
#   KILL_ROUNDS   kill and restart this many times (default 200)
#   KILL_MAX_MS   the kill comes after a random 50..KILL_MAX_MS milliseconds (default 1500)
#   KILL_ADS      ad mode (default watch)
#   KILL_SEED     seed of the random kill moments (default 1)
#   KILL_OUT      folder for the data and logs (default a temporary one, removed on success)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
BIN="$BUILD/bin/quillmarch"
[ -x "$BIN" ] || { echo "killtest: missing $BIN"; exit 2; }
ROUNDS=${KILL_ROUNDS:-200}
MAXMS=${KILL_MAX_MS:-1500}
OUT=${KILL_OUT:-$(mktemp -d /tmp/qm-kill.XXXXXX)}
DATA="$OUT/data"
rm -rf "$DATA"; mkdir -p "$DATA"
RANDOM=${KILL_SEED:-1}

# Prints "level gold" of the profile on disk, or "UNREADABLE <why>".
read_profile() {
  python3 - "$DATA" <<'PY'
import json, os, sys
d = sys.argv[1]
path = os.path.join(d, "prefs.json")
aside = [n for n in os.listdir(d) if n.startswith("prefs.json.unreadable")]
if aside:
    print("UNREADABLE store set aside: " + ",".join(aside)); sys.exit()
if not os.path.exists(path):
    print("0 0"); sys.exit()
try:
    store = json.load(open(path, encoding="utf-8"))
    if not isinstance(store, dict): raise ValueError("store is not an object")
    if any(k.startswith("PlayerData.unreadable") for k in store): raise ValueError("profile kept as unreadable")
    text = store.get("PlayerData")
    if text is None:
        print("0 0"); sys.exit()
    p = json.loads(text)
    if not isinstance(p, dict): raise ValueError("profile is not an object")
    print(int(p["level"]), int(p["gold"]))
except Exception as e:
    print("UNREADABLE " + str(e))
PY
}

# Prints "level gold" of the last level line that another line followed, or nothing.
reached() {
  python3 - "$1" <<'PY'
import json, sys
lines = []
for raw in open(sys.argv[1], encoding="utf-8", errors="replace"):
    try:
        j = json.loads(raw)
    except ValueError:
        continue  # the kill may cut the last line
    if "summary" not in j:
        lines.append(j)
if len(lines) >= 2:
    print(int(lines[-2].get("level", 0)), int(lines[-2].get("gold", 0)))
PY
}

fail=0
kills=0
levels_seen=0
prev_level=0 prev_gold=0
for ((i = 1; i <= ROUNDS; i++)); do
  read -r disk_level disk_gold rest < <(read_profile)
  if [ "$disk_level" = "UNREADABLE" ]; then
    echo "round $i: the profile does not load: $disk_gold $rest"; fail=1; break
  fi
  if [ "$disk_gold" -lt "$prev_gold" ] || [ "$disk_level" -lt "$prev_level" ]; then
    echo "round $i: went backwards: level $disk_level gold $disk_gold on disk, $prev_level and $prev_gold reached before"
    fail=1; break
  fi
  prev_level=$disk_level prev_gold=$disk_gold
  wait_ms=$((50 + RANDOM % (MAXMS > 50 ? MAXMS - 49 : 1)))
  log="$OUT/run-$i.out"
  "$BIN" --headless --autoplay --ads "${KILL_ADS:-watch}" --data-dir "$DATA" >"$log" 2>"$OUT/run-$i.err" &
  pid=$!
  sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then kills=$((kills + 1)); fi
  { wait "$pid"; rc=$?; } 2>/dev/null
  if [ $rc -ne 137 ] && [ $rc -ne 0 ]; then
    echo "round $i: the game failed by itself (exit $rc)"; tail -3 "$OUT/run-$i.err"; fail=1; break
  fi
  n=$(grep -c '"result"' "$log" || true)
  levels_seen=$((levels_seen + n))
  read -r got_level got_gold < <(reached "$log")
  if [ -n "${got_level:-}" ]; then
    [ "$got_level" -gt "$prev_level" ] && prev_level=$got_level
    [ "$got_gold" -gt "$prev_gold" ] && prev_gold=$got_gold
  fi
  got_level="" got_gold=""
  [ "$fail" -ne 0 ] || rm -f "$log" "$OUT/run-$i.err"
done
if [ $fail -eq 0 ]; then
  read -r disk_level disk_gold rest < <(read_profile)
  if [ "$disk_level" = "UNREADABLE" ]; then echo "after the last kill the profile does not load: $disk_gold $rest"; fail=1
  elif [ "$disk_gold" -lt "$prev_gold" ] || [ "$disk_level" -lt "$prev_level" ]; then
    echo "after the last kill: level $disk_level gold $disk_gold on disk, $prev_level and $prev_gold reached before"; fail=1
  fi
fi
echo "killtest: $((i - 1 < ROUNDS ? i : ROUNDS)) rounds, $kills kills, $levels_seen levels finished, profile at level $disk_level with $disk_gold gold"
if [ $fail -ne 0 ]; then echo "killtest failed; data and logs in $OUT"; exit 1; fi
[ -z "${KILL_OUT:-}" ] && rm -rf "$OUT"
echo "killtest passed"
