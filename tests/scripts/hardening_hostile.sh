#!/usr/bin/env bash
# Hostile conditions: a second instance on one data folder, files that are not what they seem
# (FIFOs, devices, huge files) in every place the game reads, data folders it cannot use, a full
# disk, slow and dripping configuration servers, documents over their bounds, and command-line
# paths that cannot work. Each case runs the real headless game (or the level tool) and checks
# its exit, its levels and what it said. Root-only cases say so and skip when not root.
# $1: build directory, $2: source directory. With HOSTILE_REPORT=FILE a Markdown table of the
# outcomes is written there (docs/reliability.md carries it).
set -u
BUILD=$1
SRC=$2
BIN="$BUILD/bin/quillmarch"
LEVELS_BIN="$BUILD/bin/quillmarch-levels"
[ -x "$BIN" ] && [ -x "$LEVELS_BIN" ] || { echo "missing $BIN or $LEVELS_BIN"; exit 1; }
W=$(mktemp -d /tmp/qm-hostile.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  mountpoint -q "$W/tiny" 2>/dev/null && umount "$W/tiny"
  rm -rf "$W"
}
trap cleanup EXIT
CFG="$SRC/assets/config"
fail=0
rows=()
py() { python3 -c "$@"; }

# A home of its own, so that nothing of the machine's settings or data takes part.
export HOME="$W/home" XDG_CONFIG_HOME="$W/home/config" XDG_DATA_HOME="$W/home/data"
mkdir -p "$XDG_CONFIG_HOME/quillmarch" "$XDG_DATA_HOME"

fresh() {
  rm -rf "$W/data" "$W/docs" "$XDG_CONFIG_HOME/quillmarch"
  mkdir -p "$W/data" "$W/docs" "$XDG_CONFIG_HOME/quillmarch"
}

# check NAME RC-WANTED MIN-LEVELS LOG-NEEDLE [LIMIT]: the last run's outcome against what is wanted.
# RC-WANTED: 0, or "nonzero". LOG-NEEDLE: text its stderr must hold ("" for none).
check() {
  local name=$1 want=$2 min=$3 needle=$4
  local n verdict=ok logged
  n=$(grep -c '"result"' "$W/out.txt")
  if [ "$want" = nonzero ]; then [ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || verdict="exit $rc, wanted an error"
  else [ "$rc" -eq "$want" ] || verdict="exit $rc"; fi
  [ "$n" -ge "$min" ] || verdict="$verdict, only $n levels"
  if [ -n "$needle" ] && ! grep -qF -- "$needle" "$W/err.txt"; then verdict="$verdict, log lacks '$needle'"; fi
  grep -q 'Success' "$W/err.txt" && grep -q 'cannot append' "$W/err.txt" && verdict="$verdict, says Success for a failure"
  [ "$verdict" = ok ] || { echo "FAIL $name: $verdict"; tail -3 "$W/err.txt"; fail=1; }
  logged=$(grep -av 'Fetch failed\|Fetch pending' "$W/err.txt" | grep -a -m1 -E '\[error\]|quillmarch:' | cut -c1-150)
  [ -z "$logged" ] && logged=$(grep -av 'Fetch failed\|Fetch pending' "$W/err.txt" | head -n 1 | cut -c1-150)
  logged=${logged//$W/\$DIR}
  rows+=("| $name | $rc | $n | ${logged//|/\\|} | $verdict |")
}

# game [ARGS...]: the bot for 2 levels on $W/data, at most 60 s.
game() {
  timeout 60 "$BIN" --headless --autoplay --seed 3 --ads watch --levels 2 --data-dir "$W/data" "$@" \
      >"$W/out.txt" 2>"$W/err.txt"
  rc=$?
}

# --- one process per data folder ---------------------------------------------------------------
fresh
"$BIN" --headless --autoplay --seed 3 --ads watch --levels 300 --data-dir "$W/data" >"$W/a.txt" 2>"$W/a.err" &
a=$!; pids+=("$a")
for _ in $(seq 200); do [ -s "$W/data/quillmarch.lock" ] && break; sleep 0.01; done
game
kill -0 "$a" 2>/dev/null && still=1 || still=0
check "a second instance on a folder in use" nonzero 0 "is using it"
[ "$still" = 1 ] || { echo "FAIL second instance: the first one ended too soon to test"; fail=1; }
wait "$a"
last=$(py "import json,sys; print(json.loads([l for l in open('$W/a.txt') if 'summary' in l][0])['summary']['level'])")
stored=$(py "import json; print(json.loads(json.load(open('$W/data/prefs.json'))['PlayerData'])['level'])")
[ "$last" = "$stored" ] || { echo "FAIL second instance: the store holds level $stored, the run reached $last"; fail=1; }

# --- files that are not what they seem, in every place the game reads --------------------------
for kind in fifo zero huge; do
  for place in store settings remote-config notifications document language; do
    fresh
    extra=()
    case $place in
      store) f="$W/data/prefs.json" ;;
      settings) f="$XDG_CONFIG_HOME/quillmarch/settings.json" ;;
      remote-config) f="$W/data/remote-config.json" ;;
      notifications) f="$W/data/notifications.json" ;;
      document) f="$W/docs/Level.json"; extra=(--documents "$W/docs") ;;
      language)  # a copy of the assets, with the English texts replaced
        rm -rf "$W/assets"; cp -r "$SRC/assets" "$W/assets"; f="$W/assets/languages/en.xml"; rm -f "$f" ;;
    esac
    case $kind in
      fifo) mkfifo "$f"; what="a FIFO"; needle="not a regular file" ;;
      zero) ln -s /dev/zero "$f"; what="a link to /dev/zero"; needle="not a regular file" ;;
      huge) : >"$f"; truncate -s 200M "$f"; what="a 200 MB file"; needle="more than" ;;
    esac
    if [ $place = language ]; then QUILLMARCH_ASSETS="$W/assets" game
    else game "${extra[@]}"; fi
    check "$place file is $what" 0 2 "$needle"
  done
done

# --- one bad value in the store costs only itself ---------------------------------------------
fresh
game; game
before=$(py "import json; print(json.loads(json.load(open('$W/data/prefs.json'))['PlayerData'])['level'])")
py "
p='$W/data/prefs.json'; t=open(p,'rb').read()
open(p,'wb').write(t[:-1] + b',\"zz.other\":\"\xff\xfe\"}')"
game
check "store with another key's value not UTF-8" 0 2 "partly unreadable"
after=$(py "import json; print(json.loads(json.load(open('$W/data/prefs.json'))['PlayerData'])['level'])")
[ "$after" -gt "$before" ] || { echo "FAIL bad value: the profile restarted (level $before before, $after after)"; fail=1; }
ls "$W/data" | grep -q 'prefs.json.unreadable' || { echo "FAIL bad value: the original was not kept"; fail=1; }

# --- data folders that cannot be used -----------------------------------------------------------
fresh; echo 'a file' >"$W/afile"
game --data-dir "$W/afile/data"; check "data folder under a file" nonzero 0 "cannot be used"
game --data-dir "$W/$(printf 'n%.0s' $(seq 300))"; check "data folder name too long" nonzero 0 "File name too long"
timeout 60 env XDG_DATA_HOME="$W/afile" "$BIN" --headless --autoplay --levels 1 >"$W/out.txt" 2>"$W/err.txt"; rc=$?
check "XDG_DATA_HOME under a file" nonzero 0 "$W/afile/quillmarch cannot be used"
timeout 60 env XDG_DATA_HOME="$W/$(printf 'n%.0s' $(seq 300))" "$BIN" --headless --autoplay --levels 1 >"$W/out.txt" 2>"$W/err.txt"; rc=$?
check "XDG_DATA_HOME name too long" nonzero 0 "File name too long"
if [ "$(id -u)" != 0 ]; then
  mkdir -p "$W/locked"; chmod 500 "$W/locked"
  game --data-dir "$W/locked/data"; check "data folder without permission" nonzero 0 "Permission denied"
else
  echo "skip: a folder without permission (root may write anywhere)"
fi

# --- a full disk under the analytics log ----------------------------------------------------------
fresh; ln -s /dev/full "$W/data/analytics.jsonl"
game; check "analytics log on a full device" 0 2 "No space left on device"
if [ "$(id -u)" = 0 ] && mkdir -p "$W/tiny" && mount -t tmpfs -o size=256k tmpfs "$W/tiny" 2>/dev/null; then
  # A run leaves a log; then its last page is padded (with a whole line) to 40 bytes short of
  # its end and the disk is filled, so that the next event starts in the page and cannot
  # end there: the write stops short and the next fails.
  timeout 60 "$BIN" --headless --autoplay --seed 3 --ads watch --levels 2 --data-dir "$W/tiny" >/dev/null 2>&1
  py "
import os
p='$W/tiny/analytics.jsonl'; n=os.path.getsize(p); pad=(4096 - 40 - n - 11) % 4096
open(p,'a').write('{\"pad\":\"' + 'x' * pad + '\"}\n')"
  dd if=/dev/zero of="$W/tiny/filler" bs=4096 >/dev/null 2>&1
  timeout 60 "$BIN" --headless --autoplay --seed 3 --ads watch --levels 2 --data-dir "$W/tiny" >"$W/out.txt" 2>"$W/err.txt"; rc=$?
  check "a full disk in the middle of an event" 0 2 "No space left on device"
  py "
import json
for l in open('$W/tiny/analytics.jsonl'):
    json.loads(l)
" || { echo "FAIL full disk: the analytics log holds a broken line"; fail=1; }
  umount "$W/tiny"
else
  echo "skip: a full disk needs root (a tmpfs mount)"
fi

# --- configuration servers that are slow or hostile ---------------------------------------------
# serve MODE: a server on 127.0.0.1 that answers at most 3 requests and stops after 60 s.
# slow: the configuration after 2 s; drip: one byte every 100 ms, never done.
serve() {
  python3 - "$1" "$W/port" "$CFG" <<'EOF' &
import json, os, socket, sys, time
mode, portfile, cfg = sys.argv[1:4]
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(4); s.settimeout(1)
open(portfile + ".tmp", "w").write(str(s.getsockname()[1])); os.rename(portfile + ".tmp", portfile)
docs = {"Item": json.dumps([{"itemId": "1107", "costType": 1, "value": 77}])}
body = json.dumps(docs).encode()
answer = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(body) + body
end, served = time.time() + 60, 0
while time.time() < end and served < 3:
    try:
        c, _ = s.accept()
    except socket.timeout:
        continue
    served += 1
    try:
        c.recv(4096)
        if mode == "slow":
            time.sleep(2); c.sendall(answer)
        else:
            for b in answer[:-1]:
                if time.time() > end: break
                c.send(bytes([b])); time.sleep(0.1)
    except OSError:
        pass
    c.close()
EOF
  pids+=($!)
  for _ in $(seq 100); do [ -s "$W/port" ] && break; sleep 0.05; done
  echo "{\"remoteConfigUrl\":\"http://127.0.0.1:$(cat "$W/port")/config\"}" >"$XDG_CONFIG_HOME/quillmarch/settings.json"
  rm -f "$W/port"
}
fresh; serve slow
game --trace "$W/trace.jsonl"
check "a server answering after 2 s" 0 2 ""
grep -q 'Fetch pending\|stuck' "$W/err.txt" && { echo "FAIL slow server: the answer after 2 s was not waited for"; fail=1; }
py "
import json
s = json.load(open('$W/data/remote-config.json'))
assert '1107' in s['activated']['Item'], s" || { echo "FAIL slow server: its answer was not used"; fail=1; }
fresh; serve drip
start=$(date +%s)
game
took=$(( $(date +%s) - start ))
check "a server sending one byte every 100 ms" 0 2 "Fetch pending"
[ "$took" -le 30 ] || { echo "FAIL drip server: the run took $took s"; fail=1; }

# --- documents over their bounds and starting HP that cannot be played ---------------------------
# Each bad record is the document's record 1, which the game plays as level 2 (after the
# introduction and level 1): skipped, logged.
bad_record() {
  local name=$1 code=$2
  fresh
  py "
import json; l=json.load(open('$CFG/Level.json')); r=l[1]
$code
json.dump(l, open('$W/docs/Level.json','w'))"
  timeout 60 "$BIN" --headless --autoplay --seed 3 --ads watch --levels 3 --data-dir "$W/data" --documents "$W/docs" \
      >"$W/out.txt" 2>"$W/err.txt"; rc=$?
  check "$name" 0 3 '"Level", record 1 cannot be used'
  grep -q '"result":"skipped"' "$W/out.txt" || { echo "FAIL $name: the record was not skipped"; fail=1; }
}
bad_record "Level with a 10,000-floor tower" "r['details']['tower'] = [['1_1'] * 10000]"
bad_record "Level with 1,000 towers" "r['details']['tower'] = [['1_1']] * 1000"
bad_record "Level with 1,000 occupants on a floor" "r['details']['tower'] = [[','.join(['1_1'] * 1000)]]"
bad_record "Level starting HP negative" "r['details']['base'] = -5"
bad_record "Level starting HP fractional" "r['details']['base'] = 1.5"
bad_record "Level starting HP beyond 32 bits" "r['details']['base'] = 3000000000"

# --- command-line paths that cannot work ----------------------------------------------------------
fresh; echo x >"$W/docs.txt"
game --documents "$W/docs.txt"; check "--documents names a file" nonzero 0 "not a folder"
game --documents "$W/nowhere"; check "--documents names nothing" nonzero 0 "no such folder"
game --trace /dev/full; check "--trace to a full device" nonzero 0 "cannot be written"
game --trace "$W/nowhere/trace.jsonl"; check "--trace into a missing folder" nonzero 0 "cannot write the trace file"

# --- the level tool's input ------------------------------------------------------------------------
levels_case() {
  local name=$1 path=$2 needle=$3
  timeout 20 "$LEVELS_BIN" check "$path" >"$W/out.txt" 2>"$W/err.txt"; rc=$?
  check "quillmarch-levels check $name" 2 0 "$needle"
}
levels_case "/dev/zero" /dev/zero "not a regular file"
mkfifo "$W/fifo"; levels_case "a FIFO" "$W/fifo" "not a regular file"
: >"$W/huge.json"; truncate -s 200M "$W/huge.json"; levels_case "a 200 MB file" "$W/huge.json" "more than"

if [ -n "${HOSTILE_REPORT:-}" ]; then
  {
    echo "| input | exit | levels | first message | verdict |"
    echo "|---|---:|---:|---|---|"
    printf '%s\n' "${rows[@]}"
  } >"$HOSTILE_REPORT"
fi
echo "${#rows[@]} hostile conditions tried"
[ $fail -eq 0 ] && echo "hostile conditions: every case handled" || { echo "hostile conditions: failures above"; exit 1; }
