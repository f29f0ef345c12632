#!/usr/bin/env python3
"""The pace of play, read from a trace of the headless runner (--trace).

For every drop that resolves an occupant, the time from the drop to the moment the hero can be
dragged again, by what the drop met: a monster absorbed, a weapon or a trap, anything else. For
every level built, the time from building it to the first drag (what a retry or a restart costs
before the level can be played). Prints the median and the worst of each, in seconds.

  build/bin/quillmarch --headless --autoplay --levels 65 --ads watch --seed 3 \\
      --data-dir "$(mktemp -d)" --trace /tmp/t.jsonl >/dev/null
  scripts/drop_pace.py /tmp/t.jsonl            # a table
  scripts/drop_pace.py --json /tmp/t.jsonl     # the same figures as one JSON object

Not counted: drops that end the level (the last floor, a death: dragging never re-opens), drops
that lead into the giant-boss duel (dragging re-opens only after it), waits in which the player
chose to watch a video (a weapon behind a video), openings that wait for the player on a panel
(the starting-weapon offer) and the opening of the level after the introduction (its own slow
entrance: the curtain, the revival). A full-screen ad in the middle of a wait
pauses the world and is counted, as a player waits for it too. The gate is seen at the start of
a frame, so each figure may be one frame (1/60 s) late.
"""
import json
import statistics
import sys

MONSTERS = {1, 2, 3}
WEAPONS_AND_TRAPS = {4, 42, 51, 52}


def kind_of(k):
    if k in MONSTERS:
        return "absorb"
    if k in WEAPONS_AND_TRAPS:
        return "weapon or trap"
    return "other"


def measure(lines):
    pace = {"absorb": [], "weapon or trap": [], "other": [], "level opening": []}
    pending = None  # (kind, time of the drop)
    last_drop = None
    built = None
    gate_open = False
    after_intro = False
    for line in lines:
        e = json.loads(line)
        t, typ = e.get("t", 0.0), e.get("type")
        if typ == "sound" and e.get("clip") == "bgm_bossfight":
            pending = None
            last_drop = None
        elif typ == "panel_open":
            built = None
        elif typ == "ad" and e.get("format") == "rewarded":
            pending, built, last_drop = None, None, None
        elif typ == "drop":
            last_drop = t
        elif typ == "resolve":
            # The first resolution after a drop is the one the drop asked for; a floor resolving
            # more occupants of its own (a chest's reward) keeps the drop's kind.
            if last_drop is not None and pending is None:
                pending = (kind_of(e.get("kind")), last_drop)
            last_drop = None
        elif typ == "gate" and e.get("gate") == "drag":
            opened = bool(e.get("open"))
            if opened and not gate_open:
                if pending is not None:
                    pace[pending[0]].append(t - pending[1])
                    pending = None
                if built is not None:
                    pace["level opening"].append(t - built)
                    built = None
            gate_open = opened
        elif typ == "level_built":
            built = None if after_intro else t
            pending, last_drop, after_intro = None, None, False
        elif typ == "level_end":
            built, pending, last_drop = None, None, None
            after_intro = e.get("level") == 0 and e.get("mode") == "normal" and e.get("result") == "lose"
    return pace


def main(argv):
    as_json = "--json" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with open(paths[0]) as f:
        pace = measure(f)
    out = {k: {"count": len(v), "median": round(statistics.median(v), 3) if v else None,
               "worst": round(max(v), 3) if v else None} for k, v in pace.items()}
    if as_json:
        print(json.dumps(out))
        return 0
    print(f"{'after':<16}{'count':>7}{'median s':>10}{'worst s':>9}")
    for k, v in out.items():
        med = "-" if v["median"] is None else f"{v['median']:.2f}"
        worst = "-" if v["worst"] is None else f"{v['worst']:.2f}"
        print(f"{k:<16}{v['count']:>7}{med:>10}{worst:>9}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
