"""Everything else that moves: traps, key, hostage, chest, lock, floor and roof, switch, effects."""
import math
import random

from figlib import (Figure, arc, circle, ellipse, flash, flat, keys, keys2, path, poly, rrect, star)

STONE = "#b9a88f"
STONE_DARK = "#8f7f69"
MORTAR = "#6e604f"


def trap(name, kind):
    f = Figure(name)
    f.bone("root")
    f.bone("base", "root", 0, 0.2)
    f.bone("blade", "base", 0, 0.5)
    f.bone("fx", "root", 0, 1.2)
    f.slot("base", "base", "base")
    f.slot("blade", "blade", "blade")
    f.slot("fx", "fx")
    f.att("base", "base", [rrect(0, 0, 1.5, 0.4, 0.1, "#5a606a"), flat(rrect(0, 0.08, 1.3, 0.08, 0.04, "#7a808b"))])
    if kind == "spike":
        spikes = []
        for i in range(5):
            x = -0.56 + i * 0.28
            spikes.append(poly([(x - 0.13, -0.3), (x, 0.45 + (0.12 if i % 2 == 0 else 0)), (x + 0.13, -0.3)], "#c8d0da"))
            spikes.append(flat(poly([(x - 0.03, -0.2), (x, 0.35), (x + 0.04, -0.2)], "#ffffff")))
        f.att("blade", "blade", spikes)
    else:
        teeth = star(0, 0, 0.62, 0.45, 12)
        f.att("blade", "blade", [poly(teeth, "#c8d0da"), circle(0, 0, 0.3, "#8d96a3"), circle(0, 0, 0.1, "#3a3f5c"),
                                 flat(poly([(-0.1, 0.2), (0.1, 0.2), (0.0, 0.5)], "#ffffff80"))])
        f.bones[2]["y"] = 0.6
    f.att("fx", "spark", [poly(star(0, 0, 0.4, 0.16, 6), "#fff3a0")])
    if kind == "spike":
        f.anim("idle", 1.6, bones={"blade": {"translate": keys2((0, 0, 0), (1.0, 0, 0), (1.2, 0, -0.12), (1.4, 0, 0.06), (1.6, 0, 0), curve="out")}})
    else:
        f.anim("idle", 1.0, bones={"blade": {"rotate": keys((0, 0), (1.0, -360), curve="linear")}})
    f.anim("atk", 0.6, bones={
        "blade": {"translate": keys2((0, 0, 0), (0.2, 0, -0.15), (0.3, 0, 0.4), (0.6, 0, 0), curve="out"),
                  "scale": keys2((0, 1, 1), (0.3, 1.1, 1.2), (0.6, 1, 1), curve="out")},
    }, slots={"fx": {"attachment": [[0, None], [0.3, "spark"], [0.4, None]]}}, events=[(0.3, "on_atk")])
    f.anim("hit", 0.4, bones={"root": {"scale": keys2((0, 1, 1), (0.06, 1.1, 0.85), (0.4, 1, 1), curve="out")}},
           slots={"blade": {"color": flash((0.04, 0.3))}})
    return f


def key():
    f = Figure("key")
    f.bone("root")
    f.bone("key", "root", 0, 1.0)
    f.bone("shine", "key", 0.25, 0.25)
    f.slot("glow", "key", "glow")
    f.slot("key", "key", "key")
    f.slot("shine", "shine", "shine")
    f.att("glow", "glow", [flat(circle(0, 0, 0.62, "#fff3a040"))])
    gold, dark = "#ffcc33", "#c9962a"
    f.att("key", "key", [
        rrect(0.2, 0, 0.95, 0.16, 0.06, gold),
        rrect(0.55, -0.14, 0.1, 0.22, 0.03, gold), rrect(0.36, -0.12, 0.1, 0.18, 0.03, gold),
        circle(-0.35, 0, 0.3, gold), circle(-0.35, 0, 0.12, dark),
        flat(ellipse(-0.44, 0.12, 0.08, 0.04, "#fff6c0", rot=30)),
    ], rot=30)
    f.att("shine", "shine", [flat(poly(star(0, 0, 0.16, 0.05, 4), "#ffffff"))])
    f.anim("idle", 1.4, bones={
        "key": {"translate": keys2((0, 0, 0), (0.7, 0, 0.18), (1.4, 0, 0), curve="sine"),
                "rotate": keys((0, -6), (0.7, 6), (1.4, -6), curve="sine")},
        "shine": {"scale": keys2((0, 0.2, 0.2), (0.5, 1.2, 1.2), (0.8, 0.2, 0.2), (1.4, 0.2, 0.2), curve="out"),
                  "rotate": keys((0, 0), (1.4, 180), curve="linear")},
    }, slots={"glow": {"color": [[0, "#ffffff80", "sine"], [0.7, "#ffffffff", "sine"], [1.4, "#ffffff80", "sine"]]}})
    f.anim("hit", 0.3, bones={"key": {"scale": keys2((0, 1, 1), (0.1, 1.3, 1.3), (0.3, 1, 1), curve="out")}})
    return f


def heart(cx, cy, size, n=28):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 16, cy + y * size / 16))
    return pts


def hostage():
    """A cheerful girl waiting to be won over (hostages and girls share her)."""
    f = Figure("hostage")
    f.bone("root")
    f.bone("body", "root", 0, 0.8)
    f.bone("head", "body", 0, 0.62)
    f.bone("arm_f", "body", -0.16, 0.48)
    f.bone("arm_b", "body", 0.16, 0.48)
    f.bone("rope", "body", 0, 0.2)
    f.bone("heart", "root", 0, 2.3)
    skin, dress, hair = "#ffd9b8", "#ff7eb6", "#e0662a"
    for n, b, a in (("hair_back", "head", "hair_back"), ("arm_b", "arm_b", "arm"), ("body", "body", "body"),
                    ("head", "head", "head"), ("eyes", "head", "eyes"), ("mouth", "head", "smile"),
                    ("arm_f", "arm_f", "arm"), ("rope", "rope", "rope"), ("heart", "heart", None)):
        f.slot(n, b, a)
    f.att("hair_back", "hair_back", [poly([(-0.5, 0.5), (-0.56, -0.3), (-0.2, -0.1), (0.2, -0.1), (0.56, -0.3), (0.5, 0.5)], hair)])
    f.att("arm_b", "arm", [rrect(0, -0.2, 0.16, 0.46, 0.08, skin)])
    f.att("arm_f", "arm", [rrect(0, -0.2, 0.16, 0.46, 0.08, skin)])
    f.att("body", "body", [poly([(-0.5, -0.8), (-0.2, 0.55), (0.2, 0.55), (0.5, -0.8)], dress),
                           flat(poly([(-0.3, -0.5), (0.3, -0.5), (0.34, -0.62), (-0.34, -0.62)], "#ffffff")),
                           rrect(0, 0.35, 0.4, 0.1, 0.04, "#ffffff", w=0.03)])
    f.att("head", "head", [circle(0, 0.36, 0.42, skin),
                           poly([(-0.44, 0.4), (-0.3, 0.76), (0.0, 0.84), (0.3, 0.76), (0.44, 0.4), (0.2, 0.58), (-0.1, 0.52)], hair),
                           poly(star(0.3, 0.7, 0.14, 0.06, 5), "#ffe066", w=0.03),
                           flat(ellipse(-0.22, 0.2, 0.07, 0.04, "#ff9f9a")), flat(ellipse(0.2, 0.2, 0.07, 0.04, "#ff9f9a"))])
    eye = lambda x: [ellipse(x, 0.38, 0.08, 0.12, "#ffffff", w=0.04), circle(x - 0.02, 0.37, 0.055, "#3a7ad0", w=0),
                     circle(x - 0.04, 0.41, 0.02, "#ffffff", w=0), path([(x - 0.08, 0.48), (x - 0.12, 0.52)], w=0.03)]
    f.att("eyes", "eyes", eye(-0.14) + eye(0.12))
    f.att("eyes", "eyes_happy", [path([(-0.22, 0.36), (-0.14, 0.44), (-0.06, 0.36)], w=0.05),
                                 path([(0.04, 0.36), (0.12, 0.44), (0.2, 0.36)], w=0.05)])
    f.att("eyes", "eyes_worried", eye(-0.14) + eye(0.12) + [path([(-0.24, 0.54), (-0.06, 0.5)], w=0.04),
                                                            path([(0.02, 0.5), (0.2, 0.54)], w=0.04)])
    f.att("mouth", "smile", [path(arc(-0.01, 0.22, 0.08, 200, 340, 6), w=0.04)])
    f.att("mouth", "worried", [path(arc(-0.01, 0.1, 0.07, 40, 140, 6), w=0.04)])
    f.att("mouth", "open", [ellipse(-0.01, 0.18, 0.07, 0.06, "#c0404a", w=0.04)])
    f.att("rope", "rope", [rrect(0, 0, 0.9, 0.12, 0.05, "#c9a46a"), rrect(0, -0.25, 0.86, 0.12, 0.05, "#c9a46a"),
                           circle(0.32, -0.12, 0.08, "#c9a46a")])
    f.att("heart", "heart", [poly(heart(0, 0, 0.3), "#ff4f7a"), flat(ellipse(-0.12, 0.08, 0.06, 0.04, "#ffc0d0"))])
    f.anim("idle", 1.4, bones={
        "body": {"rotate": keys((0, -3), (0.7, 3), (1.4, -3), curve="sine")},
        "head": {"rotate": keys((0, 4), (0.7, -4), (1.4, 4), curve="sine")},
        "arm_f": {"rotate": keys((0, -10), (0.7, 10), (1.4, -10), curve="sine")},
    }, slots={"eyes": {"attachment": [[0, "eyes_worried"], [1.1, "eyes_happy"], [1.2, "eyes_worried"]]},
              "mouth": {"attachment": [[0, "worried"]]}})
    f.anim("dance", 0.8, bones={
        "root": {"translate": keys2((0, 0, 0), (0.2, 0, 0.25), (0.4, 0, 0), (0.6, 0, 0.25), (0.8, 0, 0), curve="out"),
                 "scale": keys2((0, 1.06, 0.94), (0.2, 0.96, 1.04), (0.4, 1.06, 0.94), (0.6, 0.96, 1.04), (0.8, 1.06, 0.94), curve="out")},
        "body": {"rotate": keys((0, -10), (0.4, 10), (0.8, -10), curve="sine")},
        "arm_f": {"rotate": keys((0, -150), (0.2, -120), (0.4, -150), (0.6, -120), (0.8, -150))},
        "arm_b": {"rotate": keys((0, 150), (0.2, 120), (0.4, 150), (0.6, 120), (0.8, 150))},
        "heart": {"translate": keys2((0, 0, 0), (0.8, 0, 0.3), curve="out"),
                  "scale": keys2((0, 0.6, 0.6), (0.4, 1.1, 1.1), (0.8, 0.6, 0.6), curve="sine")},
    }, slots={"eyes": {"attachment": [[0, "eyes_happy"]]}, "mouth": {"attachment": [[0, "open"]]},
              "rope": {"attachment": [[0, None]]}, "heart": {"attachment": [[0, "heart"]]}})
    return f


def treasure():
    f = Figure("treasure")
    f.bone("root")
    f.bone("chest", "root", 0, 0.5)
    f.bone("lid", "chest", -0.6, 0.42)
    f.bone("glow", "chest", 0, 0.5)
    for i in range(5):
        f.bone(f"coin{i}", "chest", -0.3 + i * 0.15, 0.3)
    f.slot("glow", "glow")
    for i in range(5):
        f.slot(f"coin{i}", f"coin{i}")
    f.slot("chest", "chest", "chest")
    f.slot("lid", "lid", "lid")
    wood, band, gold = "#a0612d", "#5a606a", "#ffcc33"
    f.att("chest", "chest", [rrect(0, 0, 1.3, 0.9, 0.1, wood), rrect(0, 0.3, 1.3, 0.12, 0.04, band),
                             rrect(-0.45, 0, 0.12, 0.9, 0.04, band), rrect(0.45, 0, 0.12, 0.9, 0.04, band),
                             rrect(0, 0.18, 0.22, 0.26, 0.05, gold), circle(0, 0.16, 0.04, "#1f1a2e", w=0)])
    f.att("lid", "lid", [poly([(0, 0)] + arc(0.6, 0.0, 0.62, 180, 0, 10)[1:] + [(1.2, 0)], wood),
                         rrect(0.15, 0.24, 0.12, 0.48, 0.04, band), rrect(1.05, 0.24, 0.12, 0.48, 0.04, band)])
    f.att("glow", "glow", [flat(poly(star(0, 0, 1.2, 0.5, 10), "#fff3a0a0")), flat(circle(0, 0, 0.45, "#fffbe0"))])
    for i in range(5):
        f.att(f"coin{i}", "coin", [circle(0, 0, 0.16, gold, w=0.04), circle(0, 0, 0.09, "#e0a020", w=0)])
    f.anim("idle", 1.6, bones={
        "lid": {"rotate": keys((0, 0), (1.1, 0), (1.2, 6), (1.3, 0), (1.4, 4), (1.5, 0), (1.6, 0), curve="out")},
        "chest": {"scale": keys2((0, 1, 1), (1.1, 1, 1), (1.2, 1.04, 0.96), (1.4, 1, 1), (1.6, 1, 1), curve="out")},
    })
    # Anticipation (squash, rattle), the lid flies open, light and coins burst out.
    coins = {}
    for i in range(5):
        dx = (-0.9 + i * 0.45)
        coins[f"coin{i}"] = {"translate": keys2((0, 0, 0), (0.35, 0, 0), (0.6, dx * 0.7, 1.2 + (i % 2) * 0.3),
                                                (0.9, dx, 0.9 + (i % 2) * 0.2), curve="out")}
    bones = {"chest": {"scale": keys2((0, 1, 1), (0.2, 1.12, 0.86), (0.3, 0.95, 1.08), (0.4, 1.05, 0.95), (0.55, 1, 1), curve="out"),
                       "translate": keys2((0, 0, 0), (0.1, 0.05, 0), (0.15, -0.05, 0), (0.2, 0.05, 0), (0.25, 0, 0), curve="linear")},
             "lid": {"rotate": keys((0, 0), (0.3, 0), (0.42, 120), (0.55, 100), (0.9, 105), curve="out")},
             "glow": {"scale": keys2((0, 0.2, 0.2), (0.35, 0.2, 0.2), (0.55, 1.2, 1.2), (0.9, 1, 1), curve="out"),
                      "rotate": keys((0, 0), (0.9, 40), curve="linear")}}
    bones.update(coins)
    f.anim("open", 0.9, bones=bones, slots=dict(
        {"glow": {"attachment": [[0, None], [0.35, "glow"]]}},
        **{f"coin{i}": {"attachment": [[0, None], [0.35, "coin"]]} for i in range(5)}))
    return f


def lock():
    f = Figure("lock")
    f.bone("root")
    f.bone("body", "root", 0, 0)
    f.bone("shackle", "body", 0, 0.3)
    for i in range(4):
        f.bone(f"chip{i}", "body", -0.25 + i * 0.17, -0.05)
    f.slot("shackle", "shackle", "shackle")
    f.slot("body", "body", "body")
    for i in range(4):
        f.slot(f"chip{i}", f"chip{i}")
    iron, gold = "#8d96a3", "#ffcc33"
    f.att("shackle", "shackle", [poly(arc(0, 0, 0.34, 0, 180, 10) + arc(0, 0, 0.2, 180, 0, 10), iron)])
    f.att("body", "body", [rrect(0, 0, 0.9, 0.72, 0.12, gold), flat(rrect(0, 0.24, 0.7, 0.1, 0.04, "#fff0a0")),
                           circle(0, 0.04, 0.1, "#1f1a2e", w=0), poly([(-0.05, 0.0), (0.05, 0.0), (0.07, -0.2), (-0.07, -0.2)], "#1f1a2e", w=0)])
    for i in range(4):
        f.att(f"chip{i}", "chip", [poly([(-0.1, -0.08), (0.1, -0.1), (0.08, 0.1), (-0.06, 0.08)], gold, w=0.04)])
    f.anim("idle", 2.0, bones={"body": {"rotate": keys((0, 0), (1.6, 0), (1.7, 6), (1.8, -6), (1.9, 3), (2.0, 0), curve="out")}})
    hide = [[0, "#ffffffff", "linear"], [0.45, "#ffffffff", "linear"], [0.8, "#ffffff00", "in"]]
    bones = {"body": {"scale": keys2((0, 1, 1), (0.15, 1.15, 0.85), (0.25, 0.9, 1.1), (0.8, 0.8, 0.8), curve="out"),
                      "translate": keys2((0, 0, 0), (0.25, 0, 0.1), (0.8, 0, -1.2), curve="in"),
                      "rotate": keys((0, 0), (0.25, 0), (0.8, -40), curve="in")},
             "shackle": {"translate": keys2((0, 0, 0), (0.2, 0, 0), (0.3, 0.1, 0.5), (0.8, 0.6, 0.2), curve="out"),
                         "rotate": keys((0, 0), (0.2, 0), (0.8, -120), curve="out")}}
    for i in range(4):
        ang = math.radians(200 - i * 50)
        bones[f"chip{i}"] = {"translate": keys2((0, 0, 0), (0.25, 0, 0), (0.8, math.cos(ang) * 1.1, math.sin(ang) * 0.8 - 0.6), curve="out"),
                             "rotate": keys((0, 0), (0.8, 200 * (1 if i % 2 else -1)), curve="linear")}
    f.anim("break", 0.8, bones=bones, slots=dict(
        {"body": {"color": hide}, "shackle": {"color": hide}},
        **{f"chip{i}": {"attachment": [[0, None], [0.25, "chip"]], "color": hide} for i in range(4)}))
    return f


def stone_block(name, width, height, roof=False, seed=1):
    """The breaking of a floor (or roof), drawn over the floor's own look: at rest it shows
    nothing; "break" covers the floor with bricks (roof tiles) that shake, tumble out and fade.
    Every piece is its own bone. The floor is centred on its origin; the roof stands on the
    floor's top edge, at y = -height / 2 like the floor's own roof art."""
    rnd = random.Random(seed)
    f = Figure(name)
    f.bone("root")
    pieces = []
    if roof:
        base = -FLOOR_HEIGHT / 2
        w = width / 2 + 0.4
        halves = {"left": [(-w, base), (0, base), (0, base + 3.0), (-0.6, base + 2.6)],
                  "right": [(0, base), (w, base), (0.6, base + 2.6), (0, base + 3.0)]}
        for side, pts in halves.items():
            cx = sum(p[0] for p in pts) / 4
            cy = sum(p[1] for p in pts) / 4
            f.bone(side, "root", cx, cy)
            f.slot(side, side)
            f.att(side, "piece", [poly([(x - cx, y - cy) for x, y in pts], "#c0504a"),
                                  flat(poly([((x - cx) * 0.6, (y - cy) * 0.6 + 0.1) for x, y in pts], "#d8706a"))])
            pieces.append(side)
        f.bone("flag", "root", 0, base + 3.0)
        f.slot("flag", "flag")
        f.att("flag", "piece", [rrect(0, 0.6, 0.08, 1.2, 0.03, "#5a3a1a"), poly([(0.04, 1.2), (0.9, 0.95), (0.04, 0.7)], "#ffcc33")])
        pieces.append("flag")
    else:
        rows, cols = 4, 4
        bh = height / rows
        for r in range(rows):
            y = -height / 2 + bh * (r + 0.5)
            offset = 0.0 if r % 2 == 0 else 0.5
            bw = width / cols
            edges = sorted({max(-width / 2, min(width / 2, -width / 2 + bw * (c - offset))) for c in range(cols + 2)})
            for x0, x1 in zip(edges, edges[1:]):
                if x1 - x0 < 0.3:
                    continue
                name_b = f"b{len(pieces)}"
                cx, cw = (x0 + x1) / 2, x1 - x0
                f.bone(name_b, "root", cx, y)
                f.slot(name_b, name_b)
                shade = rnd.choice([STONE, "#c4b49a", "#ad9c82"])
                f.att(name_b, "piece", [rrect(0, 0, cw - 0.06, bh - 0.06, 0.1, shade, line=MORTAR, w=0.06),
                                        flat(rrect(-cw * 0.15, bh * 0.25, cw * 0.5, 0.07, 0.03, "#ffffff40"))])
                pieces.append(name_b)
        f.bone("dust", "root", 0, -height / 2)
        f.slot("dust", "dust")
        f.att("dust", "dust", [flat(ellipse(-1.2, 0.2, 1.0, 0.45, "#e8dcc8a0")), flat(ellipse(1.1, 0.3, 1.1, 0.5, "#e8dcc8a0")),
                               flat(ellipse(0.0, 0.6, 1.3, 0.6, "#e8dcc880"))])
    f.anim("idle", 1.0)
    bones, slots = {}, {}
    fade = [[0, "#ffffffff", "linear"], [0.55, "#ffffffff", "linear"], [1.0, "#ffffff00", "in"]]
    for b in pieces:
        dx = rnd.uniform(-2.2, 2.2)
        bones[b] = {"translate": keys2((0, 0, 0), (0.06, 0.06, 0), (0.12, -0.06, 0), (0.18, 0.04, 0), (0.24, 0, 0),
                                       (1.0, dx, -rnd.uniform(1.5, 2.8)), curve="in"),
                    "rotate": keys((0, 0), (0.24, 0), (1.0, rnd.uniform(-150, 150)), curve="in")}
        slots[b] = {"attachment": [[0, "piece"]], "color": fade}
    if not roof:
        slots["dust"] = {"attachment": [[0, None], [0.2, "dust"]],
                         "color": [[0, "#ffffffff", "linear"], [1.0, "#ffffff00", "linear"]]}
        bones["dust"] = {"scale": keys2((0, 0.6, 0.6), (1.0, 1.5, 1.3), curve="out")}
    f.anim("break", 1.0, bones=bones, slots=slots)
    return f


def switch():
    """An on/off switch for the settings panel: a knob sliding in a track."""
    f = Figure("switch")
    f.bone("root")
    f.bone("knob", "root", -0.45, 0)
    f.slot("track", "root", "off")
    f.slot("knob", "knob", "knob")
    f.att("track", "off", [rrect(0, 0, 1.6, 0.7, 0.35, "#9aa0ab", w=0.07)])
    f.att("track", "on", [rrect(0, 0, 1.6, 0.7, 0.35, "#5fd35f", w=0.07)])
    f.att("knob", "knob", [circle(0, 0, 0.3, "#ffffff", w=0.06), flat(circle(-0.08, 0.08, 0.08, "#f0f0f8"))])
    on_x, off_x = 0.9, 0.0  # offsets from the setup position (the off side)
    f.anim("OffIdle", 0.5, bones={"knob": {"translate": keys2((0, off_x, 0), (0.5, off_x, 0))}},
           slots={"track": {"attachment": [[0, "off"]]}})
    f.anim("OnIdle", 0.5, bones={"knob": {"translate": keys2((0, on_x, 0), (0.5, on_x, 0))}},
           slots={"track": {"attachment": [[0, "on"]]}})
    f.anim("SlideOn", 0.25, bones={"knob": {"translate": keys2((0, off_x, 0), (0.25, on_x, 0), curve="out"),
                                             "scale": keys2((0, 1, 1), (0.12, 1.15, 0.9), (0.25, 1, 1))}},
           slots={"track": {"attachment": [[0, "off"], [0.12, "on"]]}})
    f.anim("SlideOff", 0.25, bones={"knob": {"translate": keys2((0, on_x, 0), (0.25, off_x, 0), curve="out"),
                                              "scale": keys2((0, 1, 1), (0.12, 1.15, 0.9), (0.25, 1, 1))}},
           slots={"track": {"attachment": [[0, "on"], [0.12, "off"]]}})
    return f


def upgrade():
    """The punch upgrade burst: a fist punches up through a ring of stars."""
    f = Figure("upgrade")
    f.bone("root")
    f.bone("ring", "root", 0, 0)
    f.bone("fist", "root", 0, -0.4)
    f.bone("arrow", "root", 0.7, 0)
    for i in range(6):
        a = math.radians(90 + i * 60)
        f.bone(f"s{i}", "root", math.cos(a) * 0.2, math.sin(a) * 0.2)
    f.slot("ring", "ring")
    for i in range(6):
        f.slot(f"s{i}", f"s{i}")
    f.slot("fist", "fist")
    f.slot("arrow", "arrow")
    f.att("ring", "ring", [flat(circle(0, 0, 1.0, "#ffe06660")), flat(circle(0, 0, 0.75, "#fff3a080"))])
    for i in range(6):
        f.att(f"s{i}", "star", [poly(star(0, 0, 0.22, 0.09), "#ffe066", w=0.04)])
    f.att("fist", "fist", [rrect(0, 0, 0.7, 0.6, 0.2, "#ffd3a8"), rrect(-0.05, -0.45, 0.36, 0.4, 0.1, "#3f7fe0"),
                           path([(-0.2, 0.12), (-0.2, -0.05)], w=0.04), path([(0.0, 0.12), (0.0, -0.05)], w=0.04),
                           path([(0.2, 0.12), (0.2, -0.05)], w=0.04)])
    f.att("arrow", "arrow", [poly([(-0.12, -0.3), (0.12, -0.3), (0.12, 0.05), (0.28, 0.05), (0, 0.4), (-0.28, 0.05), (-0.12, 0.05)], "#5fd35f")])
    bones = {"fist": {"translate": keys2((0, 0, -0.3), (0.15, 0, -0.45), (0.3, 0, 0.35), (0.8, 0, 0.2), curve="out"),
                      "scale": keys2((0, 0.6, 0.6), (0.15, 0.8, 0.7), (0.3, 1.2, 1.3), (0.45, 1, 1), (0.8, 1, 1), curve="back")},
             "ring": {"scale": keys2((0, 0.2, 0.2), (0.3, 0.2, 0.2), (0.6, 1.3, 1.3), (0.8, 1.5, 1.5), curve="out")},
             "arrow": {"translate": keys2((0, 0, -0.3), (0.3, 0, -0.3), (0.8, 0, 0.6), curve="out")}}
    for i in range(6):
        a = math.radians(90 + i * 60)
        bones[f"s{i}"] = {"translate": keys2((0, 0, 0), (0.3, 0, 0), (0.8, math.cos(a) * 1.1, math.sin(a) * 1.1), curve="out"),
                          "rotate": keys((0, 0), (0.8, 180), curve="linear")}
    fade = [[0, "#ffffffff", "linear"], [0.55, "#ffffffff", "linear"], [0.8, "#ffffff00", "in"]]
    slots = {"fist": {"attachment": [[0, "fist"]], "color": fade},
             "ring": {"attachment": [[0, None], [0.3, "ring"]], "color": fade},
             "arrow": {"attachment": [[0, None], [0.3, "arrow"]], "color": fade}}
    for i in range(6):
        slots[f"s{i}"] = {"attachment": [[0, None], [0.3, "star"]], "color": fade}
    f.anim("upgrade", 0.8, bones=bones, slots=slots)
    f.anim("idle", 1.0)
    return f


def hand():
    """The pointing hand of the introductory level: it taps."""
    f = Figure("hand")
    f.bone("root")
    f.bone("hand", "root", 0.3, -0.5, rot=20)
    f.bone("ring", "root", 0, 0)
    f.slot("ring", "ring")
    f.slot("hand", "hand", "hand")
    f.att("ring", "ring", [{"circle": [0, 0, 0.4], "fill": None, "line": "#ffffff", "w": 0.08}])
    f.att("hand", "hand", [rrect(0, 0.2, 0.22, 0.7, 0.11, "#ffffff", w=0.07), rrect(0.12, -0.35, 0.7, 0.7, 0.25, "#ffffff", w=0.07),
                           path([(0.0, -0.1), (0.0, -0.3)], w=0.04), path([(0.2, -0.1), (0.2, -0.3)], w=0.04)])
    f.bones[1]["y"] = -0.55
    f.anim("idle", 1.0, bones={
        "hand": {"translate": keys2((0, 0.1, -0.15), (0.3, 0, 0), (0.45, 0, 0), (1.0, 0.1, -0.15), curve="out"),
                 "scale": keys2((0, 1, 1), (0.3, 0.9, 0.9), (0.45, 0.9, 0.9), (0.6, 1, 1), (1.0, 1, 1))},
        "ring": {"scale": keys2((0, 0.2, 0.2), (0.3, 0.2, 0.2), (0.8, 1.4, 1.4), (1.0, 1.4, 1.4), curve="out")},
    }, slots={"ring": {"attachment": [[0, None], [0.3, "ring"]],
                       "color": [[0, "#ffffffff", "linear"], [0.3, "#ffffffff", "linear"], [0.8, "#ffffff00", "out"], [1.0, "#ffffff00", "linear"]]}})
    return f


def hit_fx():
    """The short hit burst shown on whoever is struck."""
    f = Figure("hit_fx")
    f.bone("root")
    f.bone("burst", "root", 0, 0)
    f.slot("burst", "burst", "burst")
    f.slot("core", "burst", "core")
    f.att("burst", "burst", [poly(star(0, 0, 0.9, 0.38, 8, rot=10), "#fff3a0", w=0.07)])
    f.att("core", "core", [flat(poly(star(0, 0, 0.45, 0.2, 8, rot=30), "#ffffff"))])
    fade = [[0, "#ffffffff", "linear"], [0.15, "#ffffffff", "linear"], [0.35, "#ffffff00", "in"]]
    f.anim("hit", 0.35, bones={"burst": {"scale": keys2((0, 0.3, 0.3), (0.08, 1.2, 1.2), (0.35, 1.4, 1.4), curve="out"),
                                          "rotate": keys((0, 0), (0.35, 30), curve="out")}},
           slots={"burst": {"color": fade}, "core": {"color": fade}})
    f.anim("idle", 0.35, bones={"burst": {"scale": keys2((0, 0.3, 0.3), (0.08, 1.2, 1.2), (0.35, 1.4, 1.4), curve="out")}},
           slots={"burst": {"color": fade}, "core": {"color": fade}})
    return f


FLOOR_WIDTH = 5.0
FLOOR_HEIGHT = 4.32


def all_figures():
    return [trap("trap", "spike"), trap("trap_divide", "saw"), key(), hostage(), treasure(), lock(),
            stone_block("floor", FLOOR_WIDTH, FLOOR_HEIGHT, seed=3), stone_block("roof", FLOOR_WIDTH, 2.0, roof=True, seed=5),
            switch(), upgrade(), hand(), hit_fx()]
