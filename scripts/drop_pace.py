#!/usr/bin/env python3
"""The pace of play, read from a trace of the headless runner (--trace).

For every drop that resolves an occupant, the time from the drop to the moment the hero can be
dragged again, by what the drop met first: a monster absorbed, a weapon or a trap, anything
else. For every level built, the time from building it to the first drag (what a retry or a
restart costs before the level can be played). Prints the count, the median and the worst of
each in seconds, and two worst cases apart: the worst wait that no full-screen ad interrupted,
and the worst of the drops that resolved one occupant only (the last occupant of a tower's only
floor meets the hero right after the one before, so one drop may resolve two).

  build/bin/quillmarch --headless --autoplay --levels 151 --ads watch --seed 3 \\
      --data-dir "$(mktemp -d)" --trace /tmp/t.jsonl >/dev/null
  scripts/drop_pace.py /tmp/t.jsonl            # a table
  scripts/drop_pace.py --json /tmp/t.jsonl     # the same figures as one JSON object
  scripts/drop_pace.py --occupants /tmp/t.jsonl  # the waits no ad interrupted, by the kinds
                                               # of occupant resolved (e.g. "1,61": a monster,
                                               # then a hostage), slowest first

Not counted: drops that end the level (the last floor, a death: dragging never re-opens), drops
that lead into the giant-boss duel (dragging re-opens only after it), waits in which the player
chose to watch a video (a weapon behind a video), openings that wait for the player on a panel
(the starting-weapon offer) and the opening of the level after the introduction (its own slow
entrance: the curtain, the revival). A full-screen ad in the middle of a wait pauses the world
and is counted, as a player waits for it too (and shown apart); "less ad" is the worst wait with
the time the interstitials were on screen taken out (from the trace's "ad" line to its close, the
"ads_show" event), the game's own share of it. A gate that opens and closes
again in the same frame (a floor resolving its next occupant at once) does not end the wait:
the player could not pick the hero up. The gate is seen at the start of a frame, so each figure
may be one frame (1/60 s) late.
"""
import json
import statistics
import sys

MONSTERS = {1, 2, 3}
WEAPONS_AND_TRAPS = {4, 42, 51, 52}
KINDS = ("absorb", "weapon or trap", "other", "level opening")


def kind_of(k):
    if k in MONSTERS:
        return "absorb"
    if k in WEAPONS_AND_TRAPS:
        return "weapon or trap"
    return "other"


def measure(lines):
    """The waits by kind, each {"seconds", "ad" (an interstitial came in it), "ad_seconds" (how
    long interstitials were on screen in it), "resolutions", "kinds" (of the occupants resolved, in
    order)}."""
    pace = {k: [] for k in KINDS}
    wait = None  # the drop's wait: {"kind", "from", "ad", "resolutions"}
    last_drop = None
    built = None  # {"from", "ad"}
    gate_open = False
    after_intro = False
    # A gate opened at `opened_at` counts once a later line comes with it still open.
    opened_at = None
    ad_shown_at = None  # an interstitial on screen since then
    for line in lines:
        e = json.loads(line)
        t, typ = e.get("t", 0.0), e.get("type")
        if opened_at is not None and t > opened_at:
            if wait is not None:
                pace[wait["kind"]].append({"seconds": opened_at - wait["from"], "ad": wait["ad"],
                                           "ad_seconds": wait["ad_seconds"],
                                           "resolutions": wait["resolutions"], "kinds": wait["kinds"]})
                wait = None
            if built is not None:
                pace["level opening"].append({"seconds": opened_at - built["from"], "ad": built["ad"],
                                              "ad_seconds": built["ad_seconds"], "resolutions": 0,
                                              "kinds": ()})
                built = None
            opened_at = None
        if typ == "sound" and e.get("clip") == "bgm_bossfight":
            wait, last_drop = None, None
        elif typ == "panel_open":
            built = None
        elif typ == "ad" and e.get("format") == "rewarded":
            wait, built, last_drop = None, None, None
        elif typ == "ad":
            ad_shown_at = t
            for w in (wait, built):
                if w is not None:
                    w["ad"] = True
        elif typ == "analytics" and e.get("name") == "ads_show" and ad_shown_at is not None:
            for w in (wait, built):
                if w is not None and w["ad"]:
                    w["ad_seconds"] += t - ad_shown_at
            ad_shown_at = None
        elif typ == "drop":
            last_drop = t
        elif typ == "resolve":
            # The first resolution after a drop is the one the drop asked for; a floor resolving
            # more occupants of its own (the last one of a tower, a chest's reward) keeps the
            # drop's kind, and its wait goes on.
            if last_drop is not None and wait is None:
                wait = {"kind": kind_of(e.get("kind")), "from": last_drop, "ad": False, "ad_seconds": 0.0,
                        "resolutions": 0}
            if wait is not None:
                wait["resolutions"] += 1
                wait["kinds"] = wait.get("kinds", ()) + (e.get("kind"),)
            last_drop = None
        elif typ == "gate" and e.get("gate") == "drag":
            opened = bool(e.get("open"))
            if opened and not gate_open:
                opened_at = t
            elif not opened and opened_at == t:
                opened_at = None
            gate_open = opened
        elif typ == "level_built":
            built = None if after_intro else {"from": t, "ad": False, "ad_seconds": 0.0}
            wait, last_drop, after_intro = None, None, False
        elif typ == "level_end":
            built, wait, last_drop, opened_at = None, None, None, None
            after_intro = e.get("level") == 0 and e.get("mode") == "normal" and e.get("result") == "lose"
    return pace


def summary(waits):
    def worst(ws):
        return round(max(w["seconds"] for w in ws), 3) if ws else None
    secs = [w["seconds"] for w in waits]
    clear = [w for w in waits if not w["ad"]]
    return {"count": len(waits), "median": round(statistics.median(secs), 3) if secs else None,
            "worst": worst(waits), "with_ad": len(waits) - len(clear), "worst_without_ad": worst(clear),
            "worst_less_ad": round(max(w["seconds"] - w["ad_seconds"] for w in waits), 3) if waits else None,
            "two_resolutions": sum(1 for w in waits if w["resolutions"] > 1),
            "worst_one_resolution": worst([w for w in clear if w["resolutions"] <= 1])}


def main(argv):
    as_json = "--json" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    with open(paths[0]) as f:
        pace = measure(f)
    if "--occupants" in argv:
        by = {}
        for k in KINDS[:3]:
            for w in pace[k]:
                if not w["ad"]:
                    by.setdefault(",".join(str(x) for x in w["kinds"]), []).append(w["seconds"])
        print(f"{'occupants':<12}{'count':>7}{'median s':>10}{'worst s':>9}")
        for key, v in sorted(by.items(), key=lambda kv: -max(kv[1])):
            print(f"{key:<12}{len(v):>7}{statistics.median(v):>10.2f}{max(v):>9.2f}")
        return 0
    out = {k: summary(v) for k, v in pace.items()}
    if as_json:
        print(json.dumps(out))
        return 0

    def s(x):
        return "-" if x is None else f"{x:.2f}"
    print(f"{'after':<16}{'count':>7}{'median s':>10}{'worst s':>9}{'with ad':>9}{'less ad':>9}"
          f"{'no ad, worst':>14}{'of two':>8}{'one, worst':>12}")
    for k, v in out.items():
        print(f"{k:<16}{v['count']:>7}{s(v['median']):>10}{s(v['worst']):>9}{v['with_ad']:>9}"
              f"{s(v['worst_less_ad']):>9}{s(v['worst_without_ad']):>14}{v['two_resolutions']:>8}"
              f"{s(v['worst_one_resolution']):>12}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
