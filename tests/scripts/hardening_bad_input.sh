#!/usr/bin/env bash
# Bad input: configuration documents that are empty, truncated, of the wrong type, huge or full
# of out-of-range numbers, stored data that is truncated or not JSON. Each case runs the headless game with the bot for a few levels: it must exit 0,
# finish the levels, keep or set aside what it could not read, and say so in its log.
# $1: build directory, $2: source directory. With BAD_INPUT_REPORT=FILE a Markdown table of the
# outcomes is written there (docs/reliability.md carries it).
set -u
BUILD=$1
SRC=$2
BIN="$BUILD/bin/quillmarch"
[ -x "$BIN" ] || { echo "missing $BIN"; exit 1; }
W=$(mktemp -d /tmp/qm-bad.XXXXXX)
trap 'chmod -R u+w "$W" 2>/dev/null; rm -rf "$W"' EXIT
CFG="$SRC/assets/config"
LEVELS=3
fail=0
rows=()

# run NAME KEY-EXPECTED-IN-LOG: runs with $W/docs as the documents and $W/data as the data folder.
run() {
  local name=$1 expect=$2
  local out="$W/out.txt" err="$W/err.txt"
  timeout 300 "$BIN" --headless --autoplay --seed 5 --ads watch --levels "$LEVELS" \
      --data-dir "$DATA" --documents "$W/docs" >"$out" 2>"$err"
  local rc=$?
  local n
  n=$(grep -c '"result"' "$out")
  local logged
  logged=$(grep -m1 -E '\[error\]' "$err" | grep -v 'Fetch failed' | cut -c1-150)
  [ -z "$logged" ] && logged=$(grep -v 'Fetch failed' "$err" | grep -m1 -E '\[error\]|\[warning\]' | cut -c1-150)
  local verdict=ok
  if [ $rc -ne 0 ]; then verdict="exit $rc"; fi
  if [ "$n" -lt "$LEVELS" ]; then verdict="$verdict, only $n levels"; fi
  if [ -n "$expect" ] && ! grep -q -- "$expect" "$err"; then verdict="$verdict, log lacks '$expect'"; fi
  [ "$verdict" = ok ] || { echo "FAIL $name: $verdict"; tail -3 "$err"; fail=1; }
  rows+=("| $name | $rc | $n | ${logged//|/\\|} | $verdict |")
}

fresh() {
  rm -rf "$W/docs" "$W/data"
  mkdir -p "$W/docs" "$W/data"
  DATA="$W/data"
}

py() { python3 -c "$@"; }

# --- configuration documents ----------------------------------------------------------------
for key in Level LevelChallenge Item LuckyWheel AdsConfig; do
  f="$key.json"
  fresh; : >"$W/docs/$f"; run "$key empty" "\"$key\""
  fresh; head -c $(( $(wc -c <"$CFG/$f") / 2 )) "$CFG/$f" >"$W/docs/$f"; run "$key truncated" "\"$key\""
  if [ "$key" != AdsConfig ]; then
    fresh; echo '{"level": 1, "items": "none"}' >"$W/docs/$f"; run "$key an object, not an array" "\"$key\""
  fi
  fresh; echo '"just text"' >"$W/docs/$f"; run "$key a string" "\"$key\""
  fresh; printf '\xff\xfe[1,' >"$W/docs/$f"; run "$key binary bytes" "\"$key\""
done
# AdsConfig is an object: an array is its wrong type.
fresh; echo '[1,2,3]' >"$W/docs/AdsConfig.json"; run "AdsConfig an array" '"AdsConfig"'
fresh; : >"$W/docs/LevelUpgradeTutorial.txt"; run "LevelUpgradeTutorial empty" '"LevelUpgradeTutorial"'
fresh; echo 'five' >"$W/docs/LevelUpgradeTutorial.txt"; run "LevelUpgradeTutorial not a number" '"LevelUpgradeTutorial"'
fresh; echo '99999999999999' >"$W/docs/LevelUpgradeTutorial.txt"; run "LevelUpgradeTutorial beyond 32 bits" '"LevelUpgradeTutorial"'
fresh; echo '-5' >"$W/docs/LevelUpgradeTutorial.txt"; run "LevelUpgradeTutorial negative" ""

# Huge documents.
fresh; py "
import json; l=json.load(open('$CFG/Level.json')); out=[]
while len(out) < 100000: out.extend(l)
json.dump(out[:100000], open('$W/docs/Level.json','w'))"
run "Level 100,000 levels ($(( $(wc -c <"$W/docs/Level.json") / 1048576 )) MB)" ""
fresh; py "
import json; l=json.load(open('$CFG/Level.json'))
l[1]['details']['tower'] = [['1_%d,0_0' % (i + 1)] for i in range(1000)]
json.dump(l, open('$W/docs/Level.json','w'))"
run "Level with 1,000 towers" "cannot be used"
fresh; py "
import json; l=json.load(open('$CFG/Level.json'))
l[1]['details']['tower'] = [['1_1'] * 1000, ['1_1,' * 999 + '1_1']]
json.dump(l, open('$W/docs/Level.json','w'))"
run "Level with a 1,000-floor tower and 1,000 occupants on a floor" "cannot be used"
for key in Item LuckyWheel AdsConfig LevelChallenge; do
  fresh; py "
import json; d=json.load(open('$CFG/$key.json'))
pad = 'x' * (10 * 1024 * 1024)
if isinstance(d, list): d.append({'pad': pad})
else: d['pad'] = pad
json.dump(d, open('$W/docs/$key.json','w'))"
  run "$key 10 MB (one huge member)" ""
done
fresh; py "print('[' + ','.join(['{\"itemId\":\"110\",\"costType\":1,\"value\":300}'] * 200000) + ']', file=open('$W/docs/Item.json','w'))"
run "Item 200,000 entries" ""

# Negative and out-of-range numbers.
fresh; py "
import json; l=json.load(open('$CFG/Level.json'))
l[1]['target'] = -1; l[2]['target'] = 99
l[3]['details']['base'] = -50
l[1]['details']['hiddenitem'] = {'item': '-7_-3', 'monsterRequire': -2}
l[2]['details']['lock'] = '99_99'
l[3]['details']['tower'][0][0] = '1_2147483647,52_2147483647,-3_5,1_-2147483648'
json.dump(l, open('$W/docs/Level.json','w'))"
run "Level negative and out-of-range numbers" ""
fresh; echo '{"level":-3,"time":-60,"towerCount":-1,"weaponAdsPercent":250,"weaponAdsLevel":-4,"weaponAdsCount":-3}' >"$W/docs/AdsConfig.json"
run "AdsConfig negative and out of range" ""
fresh; echo '[{"type":0,"value":"-100","rate":-5},{"type":9,"value":"x","rate":0},{"type":0,"value":"99999999999","rate":1e9},{"type":-1,"value":"100","rate":0},{"type":0,"value":"","rate":0},{"type":0,"value":"0","rate":0}]' >"$W/docs/LuckyWheel.json"
run "LuckyWheel negative and out of range" ""
fresh; echo '[{"itemId":"110","costType":1,"value":-300},{"itemId":"","costType":99,"value":2147483647},{"itemId":"9999999","costType":-1,"value":0}]' >"$W/docs/Item.json"
run "Item negative and out of range" ""
fresh; echo '[{"level":1,"target":1,"reward":-4000,"details":{"base":-1,"tower":[["1_1"]]}}]' >"$W/docs/LevelChallenge.json"
run "LevelChallenge negative reward and base" ""

# --- stored data ------------------------------------------------------------------------------
profile='{"level":7,"gold":2500,"items":["100","200"],"equippedItems":[{"type":1,"id":"100"},{"type":2,"id":"200"}],"punchLevel":1,"punchTutorial":true,"music":true,"sound":true,"vibrations":true,"luckyWheelTimestamp":0.0,"dayWeaponAds":0,"countWeaponAds":0}'
store=$(py "import json,sys; print(json.dumps({'PlayerData': sys.argv[1]}))" "$profile")
fresh; printf '%s' "${store:0:60}" >"$DATA/prefs.json"; run "store file truncated" "cannot be read"
ls "$DATA" | grep -q 'prefs.json.unreadable' || { echo "FAIL store file truncated: not set aside"; fail=1; }
fresh; echo 'not json at all' >"$DATA/prefs.json"; run "store file not JSON" "cannot be read"
fresh; : >"$DATA/prefs.json"; run "store file empty" ""
fresh; echo '["PlayerData"]' >"$DATA/prefs.json"; run "store file an array" "cannot be read"
fresh; py "import json; print(json.dumps({'PlayerData': '{\"level\":7,\"gold\":25'}))" >"$DATA/prefs.json"; run "stored profile truncated" "stored profile"
py "import json,sys; s=json.load(open('$DATA/prefs.json')); sys.exit(0 if s.get('PlayerData.unreadable') == '{\"level\":7,\"gold\":25' else 1)" \
  || { echo "FAIL stored profile truncated: the unreadable text was not kept"; fail=1; }
fresh; py "import json; print(json.dumps({'PlayerData': '{\"level\":\"7\",\"gold\":-50,\"items\":5,\"punchLevel\":99}'}))" >"$DATA/prefs.json"
run "stored profile wrong types, negative gold, punch level 99" "stored profile"
# A data folder that cannot be used ends the run with an error: tests/scripts/hardening_hostile.sh.
fresh; mkdir -p "$DATA/prefs.json"; run "store path is a folder" "cannot"

# --- the levels it played with a good profile must survive the bad ones: the profile was read.
fresh; printf '%s' "$store" >"$DATA/prefs.json"; run "a good store file (control)" ""
lvl=$(py "import json; print(json.loads(json.load(open('$DATA/prefs.json'))['PlayerData'])['level'])")
[ "$lvl" -ge 7 ] || { echo "FAIL control: the stored profile's level 7 was not kept (now $lvl)"; fail=1; }

if [ -n "${BAD_INPUT_REPORT:-}" ]; then
  {
    echo "| input | exit | levels | first logged error | verdict |"
    echo "|---|---:|---:|---|---|"
    printf '%s\n' "${rows[@]}"
  } >"$BAD_INPUT_REPORT"
fi
echo "${#rows[@]} bad inputs tried"
[ $fail -eq 0 ] && echo "bad input: every case handled" || { echo "bad input: failures above"; exit 1; }
