"""The hero: one figure data per weapon kind (none, gun, axe), ten heads, six weapons per armed kind."""
from figlib import (Figure, OUT, W, arc, circle, ellipse, flash, flat, keys, keys2, path, poly, rrect, star)

SKIN = "#ffd3a8"
SHIRT = "#3f7fe0"
SHIRT_DARK = "#2c5cb0"
PANTS = "#3a3f5c"
BOOT = "#6b4226"
BELT = "#8a5a2b"

# (hair colour, extra shapes above the face) for each head, head_0 .. head_9
HAIR = ["#6b3e1f", "#f2c230", "#2b2b2b", "#c45a2a", "#1d1d1d", "#a0522d", "#2b2b2b", "#4a2b16", "#e8e8f0", "#7a3fb0"]


def face(hair, extra_back=(), extra_front=()):
    """Head attachment: hair behind, face, hair fringe, hats in front. Head bone at the neck."""
    shapes = list(extra_back)
    shapes.append(circle(0.02, 0.42, 0.48, SKIN))
    shapes.append(ellipse(-0.36, 0.38, 0.08, 0.11, SKIN))          # ear (back side)
    shapes.append(flat(ellipse(0.3, 0.24, 0.07, 0.04, "#ff9f9a")))  # cheek
    shapes += list(extra_front)
    return shapes


def heads():
    out = []
    # 0: messy brown hair
    out.append(face(HAIR[0], extra_front=[
        poly([(-0.46, 0.42), (-0.4, 0.78), (-0.1, 0.95), (0.3, 0.92), (0.52, 0.66), (0.36, 0.7), (0.3, 0.6),
              (0.16, 0.7), (0.02, 0.6), (-0.12, 0.68), (-0.24, 0.5), (-0.3, 0.56)], HAIR[0])]))
    # 1: blond spikes
    out.append(face(HAIR[1], extra_front=[
        poly([(-0.48, 0.4), (-0.6, 0.8), (-0.3, 0.78), (-0.28, 1.1), (-0.02, 0.88), (0.14, 1.12), (0.24, 0.86),
              (0.56, 0.96), (0.48, 0.62), (0.3, 0.7), (0.14, 0.6), (-0.06, 0.68), (-0.26, 0.52)], HAIR[1])]))
    # 2: red cap with a peak
    out.append(face(HAIR[2], extra_front=[
        poly([(-0.47, 0.5), (-0.42, 0.8), (-0.1, 0.96), (0.28, 0.92), (0.48, 0.72), (0.48, 0.6)], "#e03c3c"),
        poly([(0.3, 0.62), (0.78, 0.6), (0.74, 0.52), (0.3, 0.54)], "#b52a2a"),
        circle(0.0, 0.95, 0.07, "#ffffff")]))
    # 3: knight helmet with a plume
    out.append(face(HAIR[3], extra_back=[poly([(-0.2, 0.9), (-0.6, 1.2), (-0.7, 0.9), (-0.4, 0.8)], "#e04848")],
                    extra_front=[
        poly([(-0.5, 0.3), (-0.5, 0.72), (-0.2, 0.95), (0.2, 0.95), (0.5, 0.72), (0.5, 0.58), (0.1, 0.58),
              (0.1, 0.36), (-0.2, 0.3)], "#b8c0cc"),
        rrect(-0.05, 0.62, 0.1, 0.5, 0.03, "#8d96a3")]))
    # 4: ninja band
    out.append(face(HAIR[4], extra_front=[
        poly([(-0.46, 0.45), (-0.36, 0.82), (0.0, 0.94), (0.36, 0.84), (0.48, 0.6), (0.2, 0.7), (-0.2, 0.62)], HAIR[4]),
        poly([(-0.47, 0.52), (0.48, 0.6), (0.47, 0.7), (-0.45, 0.64)], "#d93636"),
        poly([(-0.45, 0.6), (-0.78, 0.72), (-0.72, 0.5), (-0.45, 0.54)], "#d93636")]))
    # 5: viking helmet with horns
    out.append(face(HAIR[5], extra_back=[poly([(-0.5, 0.2), (-0.6, 0.5), (-0.42, 0.5)], HAIR[5])], extra_front=[
        poly([(-0.48, 0.56), (-0.4, 0.86), (0.0, 0.98), (0.4, 0.86), (0.48, 0.56)], "#8d96a3"),
        rrect(0.0, 0.58, 1.0, 0.12, 0.05, "#c9a23a"),
        poly([(-0.42, 0.76), (-0.7, 0.86), (-0.78, 1.18), (-0.56, 0.98), (-0.36, 0.9)], "#f4ecd6"),
        poly([(0.42, 0.76), (0.7, 0.86), (0.78, 1.18), (0.56, 0.98), (0.36, 0.9)], "#f4ecd6")]))
    # 6: golden crown
    out.append(face(HAIR[6], extra_front=[
        poly([(-0.46, 0.45), (-0.36, 0.8), (0.0, 0.9), (0.36, 0.8), (0.48, 0.6), (0.2, 0.66), (-0.2, 0.6)], HAIR[6]),
        poly([(-0.34, 0.78), (-0.36, 1.08), (-0.18, 0.94), (0.0, 1.14), (0.18, 0.94), (0.36, 1.08), (0.34, 0.78)], "#ffcc33"),
        circle(0.0, 0.9, 0.05, "#e03c3c", w=0.03)]))
    # 7: pirate bandana
    out.append(face(HAIR[7], extra_front=[
        poly([(-0.48, 0.5), (-0.4, 0.84), (0.0, 0.96), (0.4, 0.84), (0.5, 0.6)], "#d93636"),
        flat(circle(-0.1, 0.78, 0.05, "#ffffff")), flat(circle(0.16, 0.8, 0.05, "#ffffff")),
        poly([(-0.46, 0.56), (-0.74, 0.4), (-0.66, 0.3), (-0.44, 0.48)], "#d93636")]))
    # 8: white-haired sage with a band
    out.append(face(HAIR[8], extra_back=[poly([(-0.5, 0.4), (-0.56, -0.1), (-0.2, 0.1)], HAIR[8])], extra_front=[
        poly([(-0.48, 0.42), (-0.42, 0.82), (0.0, 0.96), (0.42, 0.82), (0.5, 0.6), (0.1, 0.66), (-0.3, 0.56)], HAIR[8]),
        rrect(0.0, 0.66, 0.96, 0.08, 0.04, "#3fb07a", w=0.04)]))
    # 9: wizard hat
    out.append(face(HAIR[9], extra_front=[
        poly([(-0.46, 0.45), (-0.3, 0.74), (0.3, 0.74), (0.48, 0.6)], "#3a2a18"),
        poly([(-0.66, 0.68), (0.66, 0.68), (0.58, 0.8), (-0.58, 0.8)], HAIR[9]),
        poly([(-0.36, 0.78), (0.36, 0.78), (0.1, 1.3), (-0.3, 1.5), (-0.12, 1.2)], HAIR[9]),
        flat(poly(star(0.04, 1.0, 0.1, 0.045), "#ffe066"))]))
    return out


def axes():
    """Axe weapons, drawn from the grip (origin) upwards."""
    handle = lambda col: rrect(0.0, 0.2, 0.11, 1.1, 0.05, col)
    out = []
    specs = [("#8a5a2b", "#c8d0da", 1), ("#6b4226", "#e8b23a", 1), ("#3a2a18", "#c8d0da", 2),
             ("#8a5a2b", "#7fe0ff", 2), ("#2b2b2b", "#ff6a3a", 1), ("#5b3a8a", "#b58aff", 2)]
    for i, (wood, blade, sides) in enumerate(specs):
        shapes = [handle(wood)]
        top = 0.62
        shapes.append(poly([(0.04, top - 0.26), (0.5, top - 0.4), (0.58, top - 0.1), (0.52, top + 0.2), (0.04, top + 0.08)], blade))
        if sides == 2:
            shapes.append(poly([(-0.04, top - 0.26), (-0.42, top - 0.36), (-0.48, top - 0.08), (-0.42, top + 0.16), (-0.04, top + 0.08)], blade))
        shapes.append(flat(poly([(0.1, top - 0.18), (0.44, top - 0.28), (0.48, top - 0.12), (0.1, top - 0.06)], "#ffffff80")))
        if i == 4:
            shapes.append(flat(poly(star(0.3, top - 0.05, 0.12, 0.05), "#ffe066")))
        shapes.append(rrect(0.0, -0.28, 0.16, 0.1, 0.04, "#c9a23a"))
        out.append(shapes)
    return out


def guns():
    """Guns, drawn from the grip (origin) pointing forward (+x)."""
    out = []
    specs = [("#4a4f5c", "#8d96a3", 0.55), ("#c9a23a", "#ffe08a", 0.6), ("#3f7fe0", "#7fe0ff", 0.7),
             ("#2b2b2b", "#e03c3c", 0.8), ("#3fb07a", "#b8f0a0", 0.6), ("#7a3fb0", "#ff8af0", 0.75)]
    for i, (body, trim, length) in enumerate(specs):
        shapes = [
            rrect(-0.02, -0.12, 0.16, 0.32, 0.05, "#5a3a26", rot=-12),
            rrect(length / 2 - 0.1, 0.1, length, 0.3, 0.1, body),
            rrect(length - 0.05, 0.12, 0.2, 0.14, 0.04, trim),
            flat(rrect(length / 2 - 0.1, 0.17, length * 0.8, 0.05, 0.02, "#ffffff60")),
        ]
        if i in (2, 5):
            shapes.append(circle(length * 0.4, 0.28, 0.08, trim))
        if i == 3:
            shapes.append(rrect(length * 0.3, -0.08, 0.2, 0.1, 0.03, trim))
        out.append(shapes)
    return out


def build(kind):
    f = Figure(f"hero_{kind}")
    f.bone("root")
    f.bone("hip", "root", 0, 0.78)
    f.bone("body", "hip", 0, 0.02)
    f.bone("head", "body", 0.02, 0.66)
    f.bone("arm_b", "body", -0.12, 0.5)
    f.bone("hand_b", "arm_b", 0, -0.42)
    f.bone("arm_f", "body", 0.14, 0.5)
    f.bone("hand_f", "arm_f", 0, -0.42)
    f.bone("weapon", "hand_f", 0, 0, rot={"axe": -20, "gun": 0}.get(kind, 0))
    f.bone("leg_b", "hip", -0.14, 0)
    f.bone("foot_b", "leg_b", 0, -0.44)
    f.bone("leg_f", "hip", 0.14, 0)
    f.bone("foot_f", "leg_f", 0, -0.44)
    f.bone("throne", "root", -0.2, 0)
    f.bone("fx", "root", 0.9, 1.3)

    f.slot("throne", "throne")
    f.slot("arm_b", "arm_b", "arm")
    f.slot("hand_b", "hand_b", "hand")
    f.slot("leg_b", "leg_b", "leg")
    f.slot("foot_b", "foot_b", "foot")
    f.slot("leg_f", "leg_f", "leg")
    f.slot("foot_f", "foot_f", "foot")
    f.slot("body", "body", "body")
    # The weapon goes between the body and the head: the hand still holds it in front of the
    # shirt, and the back blade of a two-sided axe passes behind the face instead of over it.
    f.slot("weapon", "weapon", "weapon")
    f.slot("head", "head", "head")
    f.slot("eyes", "head", "eyes")
    f.slot("mouth", "head", "smile")
    f.slot("arm_f", "arm_f", "arm")
    f.slot("hand_f", "hand_f", "hand")
    f.slot("fx", "fx")

    for s in ("arm_b", "arm_f"):
        f.att(s, "arm", [rrect(0, -0.2, 0.24, 0.5, 0.12, SHIRT if s == "arm_f" else SHIRT_DARK)])
    for s in ("hand_b", "hand_f"):
        f.att(s, "hand", [circle(0, 0, 0.14, SKIN)])
        f.att(s, "fist", [circle(0, 0, 0.17, SKIN), path([(0.02, 0.07), (0.12, 0.0)], w=0.03)])
    for s in ("leg_b", "leg_f"):
        f.att(s, "leg", [rrect(0, -0.2, 0.26, 0.5, 0.09, PANTS)])
    for s in ("foot_b", "foot_f"):
        f.att(s, "foot", [rrect(0.07, -0.04, 0.36, 0.18, 0.08, BOOT)])
    f.att("body", "body", [
        poly([(-0.36, 0.0), (-0.4, 0.5), (-0.22, 0.68), (0.24, 0.68), (0.42, 0.5), (0.38, 0.0)], SHIRT),
        rrect(0.0, 0.06, 0.8, 0.15, 0.05, BELT),
        rrect(0.08, 0.06, 0.14, 0.12, 0.03, "#ffcc33", w=0.03),
        flat(poly([(-0.2, 0.6), (0.0, 0.42), (0.2, 0.6)], "#ffffff50")),
    ])
    # The default head is head_0; the skins replace it.
    all_heads = heads()
    f.att("head", "head", all_heads[0])
    for i, h in enumerate(all_heads):
        f.att("head", "head", h, skin=f"head/head_{i}")
    eye = lambda x: [ellipse(x, 0.44, 0.1, 0.145, "#ffffff", w=0.045), circle(x + 0.03, 0.43, 0.068, "#1f1a2e", w=0),
                     circle(x + 0.055, 0.475, 0.025, "#ffffff", w=0)]
    f.att("eyes", "eyes", eye(0.1) + eye(0.32))
    f.att("eyes", "eyes_closed", [path([(0.02, 0.44), (0.1, 0.4), (0.18, 0.44)], w=0.05),
                                  path([(0.24, 0.44), (0.32, 0.4), (0.4, 0.44)], w=0.05)])
    f.att("eyes", "eyes_happy", [path([(0.02, 0.42), (0.1, 0.5), (0.18, 0.42)], w=0.05),
                                 path([(0.24, 0.42), (0.32, 0.5), (0.4, 0.42)], w=0.05)])
    f.att("eyes", "eyes_angry", eye(0.1) + eye(0.32) + [path([(0.0, 0.62), (0.2, 0.55)], w=0.06),
                                                          path([(0.24, 0.55), (0.44, 0.62)], w=0.06)])
    f.att("eyes", "eyes_dead", [path([(0.04, 0.38), (0.16, 0.5)], w=0.05), path([(0.04, 0.5), (0.16, 0.38)], w=0.05),
                                path([(0.26, 0.38), (0.38, 0.5)], w=0.05), path([(0.26, 0.5), (0.38, 0.38)], w=0.05)])
    f.att("mouth", "smile", [path(arc(0.22, 0.28, 0.1, 200, 340, 6), w=0.045)])
    f.att("mouth", "open", [ellipse(0.22, 0.22, 0.08, 0.07, "#8a2a2a", w=0.04)])
    f.att("mouth", "sad", [path(arc(0.22, 0.14, 0.09, 30, 150, 6), w=0.045)])
    f.att("mouth", "grin", [poly([(0.1, 0.26), (0.34, 0.26), (0.22, 0.14)], "#ffffff", w=0.04)])
    f.att("throne", "throne", [
        rrect(-0.2, 1.0, 1.0, 2.0, 0.12, "#c9a23a"),
        rrect(-0.2, 1.05, 0.76, 1.7, 0.1, "#b03a4a"),
        rrect(0.06, 0.5, 1.3, 0.34, 0.08, "#c9a23a"),
        poly(star(-0.2, 2.1, 0.22, 0.1), "#ffcc33"),
    ])
    f.att("fx", "spark", [poly(star(0, 0, 0.4, 0.15, 6), "#fff3a0"), flat(circle(0, 0, 0.14, "#ffffff"))])
    f.att("fx", "rage", [poly(star(0, 0, 0.5, 0.25, 8), "#ff7a2a80")])

    # Weapons come only with a weapon skin: dressed with a head alone, the figure holds nothing.
    if kind == "axe":
        for i, a in enumerate(axes()):
            f.att("weapon", "weapon", a, skin=f"weapon/weapon_{i}")
    elif kind == "gun":
        for i, g in enumerate(guns()):
            f.att("weapon", "weapon", g, skin=f"weapon/weapon_{i}")

    animations(f, kind)
    return f


def strike_arm(kind):
    """(wind-up, strike, follow-through) rotations of the front arm for one blow."""
    if kind == "axe":
        return 205, 60, 40
    if kind == "gun":
        return 110, 90, 96
    return -50, 95, 85


def blows(f, kind, name, times, duration, big_last=False):
    """A strike animation: anticipation before each blow, a lunge on it, an event per blow."""
    wind, hit, follow = strike_arm(kind)
    arm = [(0, 0)]
    body = [(0, 0)]
    hip = [(0, 0, 0)]
    back = [(0, 0)]
    fx = [[0, None]]
    prev = 0
    for i, t in enumerate(times):
        last = big_last and i == len(times) - 1
        w0 = max(prev + 0.02, t - 0.16)
        arm += [(w0, wind), (t, hit + (15 if last else 0)), (min(duration, t + 0.08), follow)]
        body += [(w0, 10), (t, -14 if not last else -22), (min(duration, t + 0.1), -6)]
        hip += [(w0, -0.06, -0.03), (t, 0.18 if not last else 0.32, 0.0 if not last else 0.15), (min(duration, t + 0.12), 0.1, 0)]
        back += [(w0, -30), (t, 40), (min(duration, t + 0.1), 20)]
        fx += [[t, "spark"], [min(duration, t + 0.08), None]]
        prev = t + 0.1
    arm.append((duration, 0))
    body.append((duration, 0))
    hip.append((duration, 0, 0))
    back.append((duration, 0))
    fx.append([duration, None])
    # keys must be in time order: drop any that fell behind after clamping
    def ordered(seq):
        out = []
        for k in seq:
            if out and k[0] < out[-1][0]:
                continue
            out.append(k)
        return out
    slots = {"eyes": {"attachment": [[0, "eyes_angry"]]}, "mouth": {"attachment": [[0, "grin"]]},
             "fx": {"attachment": ordered(fx)}}
    if kind == "none":
        slots["hand_f"] = {"attachment": [[0, "fist"]]}
    bones = {}
    if kind in ("axe", "gun"):
        w_wind, w_hit, w_follow = (170, 195, 185) if kind == "axe" else (-100, -90, -90)
        wk = [(0, 0)]
        for t in times:
            wk += [(max(0.01, t - 0.16), w_wind), (t, w_hit), (min(duration, t + 0.08), w_follow)]
        wk.append((duration, 0))
        bones["weapon"] = {"rotate": keys(*ordered(wk), curve="out")}
    f.anim(name, duration, bones=dict(bones, **{
        "arm_f": {"rotate": keys(*ordered(arm), curve="out")},
        "arm_b": {"rotate": keys(*ordered(back))},
        "body": {"rotate": keys(*ordered(body), curve="out")},
        "hip": {"translate": keys2(*ordered(hip), curve="out")},
    }), slots=slots, events=[(t, "on_atk") for t in times])


def hidden_body():
    return {s: {"attachment": [[0, None]]} for s in
            ("arm_b", "hand_b", "leg_b", "foot_b", "leg_f", "foot_f", "body", "head", "eyes", "mouth", "arm_f", "hand_f")}


def animations(f, kind):
    up = {"axe": 155, "gun": -90}.get(kind, 0)  # weapon offset that points it along a raised arm
    blink = {"attachment": [[0, "eyes"], [1.3, "eyes_closed"], [1.42, "eyes"]]}
    f.anim("idle", 1.6, bones={
        "hip": {"translate": keys2((0, 0, 0), (0.8, 0, -0.04), (1.6, 0, 0), curve="sine")},
        "body": {"rotate": keys((0, 0), (0.8, 2), (1.6, 0), curve="sine")},
        "head": {"rotate": keys((0, 0), (0.8, -3), (1.6, 0), curve="sine")},
        "arm_f": {"rotate": keys((0, 4), (0.8, -2), (1.6, 4), curve="sine")},
        "arm_b": {"rotate": keys((0, -4), (0.8, 2), (1.6, -4), curve="sine")},
    }, slots={"eyes": blink})
    f.anim("drag", 0.8, bones={
        "weapon": {"rotate": keys((0, up), (0.8, up))},
        "leg_f": {"rotate": keys((0, 25), (0.4, -15), (0.8, 25), curve="sine")},
        "leg_b": {"rotate": keys((0, -20), (0.4, 20), (0.8, -20), curve="sine")},
        "arm_f": {"rotate": keys((0, 150), (0.4, 165), (0.8, 150), curve="sine")},
        "arm_b": {"rotate": keys((0, -150), (0.4, -165), (0.8, -150), curve="sine")},
        "body": {"rotate": keys((0, -6), (0.4, 6), (0.8, -6), curve="sine")},
        "head": {"rotate": keys((0, 6), (0.4, -4), (0.8, 6), curve="sine")},
    }, slots={"mouth": {"attachment": [[0, "open"]]}})
    f.anim("drop", 0.35, bones={
        "root": {"scale": keys2((0, 1, 1), (0.08, 1.18, 0.8), (0.2, 0.94, 1.06), (0.35, 1, 1), curve="out")},
    })
    f.anim("walk", 0.6, bones={
        "leg_f": {"rotate": keys((0, 25), (0.15, -25), (0.3, 25), (0.45, -25), (0.6, 0))},
        "leg_b": {"rotate": keys((0, -25), (0.15, 25), (0.3, -25), (0.45, 25), (0.6, 0))},
        "arm_f": {"rotate": keys((0, -20), (0.15, 20), (0.3, -20), (0.45, 20), (0.6, 0))},
        "arm_b": {"rotate": keys((0, 20), (0.15, -20), (0.3, 20), (0.45, -20), (0.6, 0))},
        "hip": {"translate": keys2((0, 0, 0), (0.075, 0, 0.06), (0.15, 0, 0), (0.225, 0, 0.06), (0.3, 0, 0),
                                   (0.375, 0, 0.06), (0.45, 0, 0), (0.525, 0, 0.06), (0.6, 0, 0))},
    })
    f.anim("open_chest", 0.9, bones={
        "body": {"rotate": keys((0, 0), (0.3, 14), (0.45, -24), (0.7, -10), (0.9, 0), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.3, -30), (0.45, 85), (0.7, 60), (0.9, 0), curve="out")},
        "arm_b": {"rotate": keys((0, 0), (0.45, 40), (0.9, 0))},
        "hip": {"translate": keys2((0, 0, 0), (0.3, -0.05, -0.06), (0.45, 0.16, 0), (0.9, 0, 0), curve="out")},
    }, slots={"eyes": {"attachment": [[0, "eyes"], [0.45, "eyes_happy"]]},
              "mouth": {"attachment": [[0, "smile"], [0.45, "open"]]},
              "fx": {"attachment": [[0, None], [0.45, "spark"], [0.55, None]]}}, events=[(0.45, "on_atk")])
    f.anim("dash_dance", 1.2, bones={
        "weapon": {"rotate": keys((0, up), (1.2, up))},
        "root": {"translate": keys2((0, 0, 0), (0.15, 0, 0.3), (0.3, 0, 0), (0.45, 0, 0.3), (0.6, 0, 0),
                                    (0.75, 0, 0.3), (0.9, 0, 0), (1.05, 0, 0.2), (1.2, 0, 0), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.15, 160), (0.3, 120), (0.45, 160), (0.6, 120), (0.75, 160), (0.9, 120), (1.2, 0))},
        "arm_b": {"rotate": keys((0, 0), (0.15, -120), (0.3, -160), (0.45, -120), (0.6, -160), (0.75, -120), (0.9, -160), (1.2, 0))},
        "body": {"rotate": keys((0, 0), (0.3, 10), (0.6, -10), (0.9, 10), (1.2, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_happy"]]}, "mouth": {"attachment": [[0, "open"]]}})
    run_legs = lambda d: {
        "leg_f": {"rotate": keys(*[(i * d / 8, 35 if i % 2 == 0 else -35) for i in range(8)] + [(d, 0)], curve="linear")},
        "leg_b": {"rotate": keys(*[(i * d / 8, -35 if i % 2 == 0 else 35) for i in range(8)] + [(d, 0)], curve="linear")},
    }
    for name, event, arm_hit in (("dash", "on_chest", 80), ("dash_female", "on_slap", 120)):
        times = [0.4, 0.8, 1.2]
        bones = run_legs(1.5)
        bones["body"] = {"rotate": keys((0, 0), (0.15, -16), (1.3, -16), (1.5, 0))}
        bones["root"] = {"translate": keys2((0, 0, 0), (1.3, 1.6, 0), (1.5, 0, 0), curve="linear")}
        arm = [(0, 0)]
        for t in times:
            arm += [(t - 0.12, -40), (t, arm_hit), (t + 0.1, 30)]
        arm.append((1.5, 0))
        bones["arm_f"] = {"rotate": keys(*arm, curve="out")}
        bones["arm_b"] = {"rotate": keys((0, 0), (0.2, 40), (0.6, -40), (1.0, 40), (1.5, 0))}
        f.anim(name, 1.5, bones=bones, slots={"eyes": {"attachment": [[0, "eyes_happy"]]},
                                               "mouth": {"attachment": [[0, "open"]]}},
               events=[(t, event) for t in times])
    blows(f, kind, "attack1", [0.32], 0.7)
    blows(f, kind, "attack2", [0.3, 0.62], 1.0)
    blows(f, kind, "attack3", [0.3, 0.6, 0.95], 1.3, big_last=True)
    for name, arm in (("atk_boss1", "arm_f"), ("atk_boss2", "arm_b")):
        other = "arm_b" if arm == "arm_f" else "arm_f"
        extra = {}
        if arm == "arm_f" and kind == "axe":
            extra = {"weapon": {"rotate": keys((0, 0), (0.06, 170), (0.15, 195), (0.35, 0), curve="out")}}
        elif arm == "arm_f" and kind == "gun":
            extra = {"weapon": {"rotate": keys((0, 0), (0.06, 0), (0.15, -95), (0.35, 0), curve="out")}}
        f.anim(name, 0.35, bones=dict(extra, **{
            arm: {"rotate": keys((0, 0), (0.06, -40), (0.15, 95), (0.35, 0), curve="out")},
            other: {"rotate": keys((0, 0), (0.15, -30), (0.35, 0))},
            "body": {"rotate": keys((0, 0), (0.06, 8), (0.15, -14), (0.35, 0), curve="out")},
            "hip": {"translate": keys2((0, 0, 0), (0.15, 0.14, 0), (0.35, 0, 0), curve="out")},
        }), slots={"eyes": {"attachment": [[0, "eyes_angry"]]}, "mouth": {"attachment": [[0, "grin"]]},
                  "fx": {"attachment": [[0, None], [0.15, "spark"], [0.24, None]]}}, events=[(0.15, "on_atk")])
    blows(f, kind, "combo1", [0.3, 0.7], 1.1, big_last=True)
    blows(f, kind, "combo2", [0.28, 0.58, 0.95], 1.35, big_last=True)
    blows(f, kind, "combo3", [0.25, 0.5, 0.75, 1.1], 1.55, big_last=True)
    hot = flash((0.05, 0.3))
    f.anim("hit", 0.45, bones={
        "body": {"rotate": keys((0, 0), (0.06, 18), (0.45, 0), curve="out")},
        "head": {"rotate": keys((0, 0), (0.06, 14), (0.45, 0), curve="out")},
        "hip": {"translate": keys2((0, 0, 0), (0.06, -0.22, 0), (0.45, 0, 0), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.06, 40), (0.45, 0))},
        "arm_b": {"rotate": keys((0, 0), (0.06, -50), (0.45, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_closed"], [0.35, "eyes"]]},
              "mouth": {"attachment": [[0, "open"], [0.35, "smile"]]},
              "body": {"color": hot}, "head": {"color": hot}})
    f.anim("die", 1.1, bones={
        "weapon": {"rotate": keys((0, up), (1.1, up))},
        "root": {"rotate": keys((0, 0), (0.2, -10), (0.75, 88), (0.9, 80), (1.1, 86), curve="in"),
                 "translate": keys2((0, 0, 0), (0.2, 0.1, 0.2), (0.75, -0.3, 0.1), (1.1, -0.3, 0.12), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.3, 150), (1.1, 120))},
        "arm_b": {"rotate": keys((0, 0), (0.3, -150), (1.1, -120))},
        "leg_f": {"rotate": keys((0, 0), (0.6, 30), (1.1, 20))},
    }, slots={"eyes": {"attachment": [[0, "eyes_closed"], [0.6, "eyes_dead"]]},
              "mouth": {"attachment": [[0, "open"], [0.6, "sad"]]}})
    f.anim("revive", 1.0, bones={
        "weapon": {"rotate": keys((0, up), (1.0, up))},
        "root": {"rotate": keys((0, 86), (0.5, 20), (0.7, -6), (1.0, 0), curve="out"),
                 "translate": keys2((0, -0.3, 0.12), (0.5, 0, 0.4), (0.7, 0, 0), (1.0, 0, 0), curve="out"),
                 "scale": keys2((0, 1, 1), (0.7, 1.1, 0.9), (1.0, 1, 1), curve="out")},
        "arm_f": {"rotate": keys((0, 120), (0.7, 160), (1.0, 0))},
        "arm_b": {"rotate": keys((0, -120), (0.7, -160), (1.0, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_dead"], [0.4, "eyes"], [0.7, "eyes_happy"]]},
              "mouth": {"attachment": [[0, "sad"], [0.7, "open"]]}})
    glow = [[0, "#ffffffff", "linear"], [0.6, "#ffb070ff", "in"], [0.72, "#ffffffff", "out"], [1.4, "#ffffffff", "linear"]]
    shake = [(0, 0, 0)] + [(0.1 + i * 0.05, 0.04 if i % 2 == 0 else -0.04, -0.08) for i in range(10)] + [(0.7, 0, 0.1), (1.4, 0, 0)]
    f.anim("tranform", 1.4, bones={
        "hip": {"translate": keys2(*shake, curve="linear")},
        "arm_f": {"rotate": keys((0, 0), (0.5, -30), (0.75, 160), (1.4, 0), curve="out")},
        "arm_b": {"rotate": keys((0, 0), (0.5, 30), (0.75, -160), (1.4, 0), curve="out")},
        "body": {"rotate": keys((0, 0), (0.5, 12), (0.75, -6), (1.4, 0))},
        "root": {"scale": keys2((0, 1, 1), (0.5, 1.1, 0.85), (0.75, 0.92, 1.15), (1.0, 1, 1), (1.4, 1, 1), curve="out")},
    }, slots={"eyes": {"attachment": [[0, "eyes_angry"]]}, "mouth": {"attachment": [[0, "grin"], [0.7, "open"]]},
              "body": {"color": glow}, "head": {"color": glow},
              "fx": {"attachment": [[0, None], [0.7, "rage"], [1.2, None]]}}, events=[(0.7, "on_rage")])
    f.anim("getsword", 0.9, bones={
        "arm_f": {"rotate": keys((0, 0), (0.25, -30), (0.45, 172), (0.75, 165), (0.9, 0), curve="out")},
        "weapon": {"rotate": keys((0, 0), (0.25, 0), (0.45, up), (0.75, up), (0.9, 0), curve="out")},
        "root": {"scale": keys2((0, 1, 1), (0.25, 1.08, 0.9), (0.45, 0.95, 1.08), (0.9, 1, 1), curve="out"),
                 "translate": keys2((0, 0, 0), (0.45, 0, 0.25), (0.7, 0, 0), (0.9, 0, 0), curve="out")},
    }, slots={"eyes": {"attachment": [[0, "eyes"], [0.45, "eyes_happy"]]}, "mouth": {"attachment": [[0, "open"]]},
              "fx": {"attachment": [[0, None], [0.45, "spark"], [0.6, None]]}})
    # A weapon pick-up shows this figure with only its weapon: everything else is hidden.
    f.anim("idlesword", 1.2, bones={
        "arm_f": {"rotate": keys((0, 8), (0.6, -8), (1.2, 8), curve="sine")},
        "weapon": {"scale": keys2((0, 1.7, 1.7), (0.6, 1.8, 1.8), (1.2, 1.7, 1.7), curve="sine"),
                   "rotate": keys((0, 30 if kind == "gun" else 0), (1.2, 30 if kind == "gun" else 0))},
        "hip": {"translate": keys2((0, 0, 0), (0.6, 0, 0.14), (1.2, 0, 0), curve="sine")},
    }, slots=hidden_body())
    f.anim("win1", 1.0, bones={
        "weapon": {"rotate": keys((0, up), (1.0, up))},
        "root": {"translate": keys2((0, 0, 0), (0.3, 0, 0.45), (0.6, 0, 0), (1.0, 0, 0), curve="out"),
                 "scale": keys2((0, 1.1, 0.9), (0.2, 0.95, 1.06), (0.6, 1.08, 0.92), (1.0, 1.1, 0.9), curve="out")},
        "arm_f": {"rotate": keys((0, 115), (0.3, 135), (1.0, 115))},
        "arm_b": {"rotate": keys((0, -115), (0.3, -135), (1.0, -115))},
        "leg_f": {"rotate": keys((0, 0), (0.3, 20), (0.6, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_happy"]]}, "mouth": {"attachment": [[0, "open"]]}})
    f.anim("win2", 1.2, bones={
        "arm_f": {"rotate": keys((0, 170), (0.3, 150), (0.6, 175), (0.9, 150), (1.2, 170))},
        "weapon": {"rotate": keys((0, up), (1.2, up))},
        "arm_b": {"rotate": keys((0, -20), (0.6, -40), (1.2, -20))},
        "body": {"rotate": keys((0, 0), (0.6, 6), (1.2, 0))},
        "hip": {"translate": keys2((0, 0, 0), (0.3, 0, 0.08), (0.6, 0, 0), (0.9, 0, 0.08), (1.2, 0, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_happy"]]}, "mouth": {"attachment": [[0, "grin"]]}})
    f.anim("win3", 1.0, bones={
        "body": {"rotate": keys((0, -12), (0.5, 12), (1.0, -12), curve="sine")},
        "head": {"rotate": keys((0, 10), (0.5, -10), (1.0, 10), curve="sine")},
        "arm_f": {"rotate": keys((0, 120), (0.5, 60), (1.0, 120), curve="sine")},
        "arm_b": {"rotate": keys((0, -60), (0.5, -120), (1.0, -60), curve="sine")},
        "hip": {"translate": keys2((0, -0.1, 0), (0.25, 0, 0.1), (0.5, 0.1, 0), (0.75, 0, 0.1), (1.0, -0.1, 0), curve="sine")},
    }, slots={"eyes": {"attachment": [[0, "eyes_happy"]]}, "mouth": {"attachment": [[0, "open"]]}})
    f.anim("lose", 1.6, bones={
        "head": {"rotate": keys((0, -18), (0.8, -24), (1.6, -18), curve="sine")},
        "body": {"rotate": keys((0, -8), (0.8, -10), (1.6, -8), curve="sine")},
        "arm_f": {"rotate": keys((0, -6), (0.8, -2), (1.6, -6))},
        "arm_b": {"rotate": keys((0, 6), (0.8, 2), (1.6, 6))},
        "hip": {"translate": keys2((0, 0, -0.06), (0.4, 0, -0.1), (0.8, 0, -0.06), (1.2, 0, -0.1), (1.6, 0, -0.06))},
    }, slots={"eyes": {"attachment": [[0, "eyes_closed"]]}, "mouth": {"attachment": [[0, "sad"]]}})
    f.anim("throne_sit", 2.0, bones={
        "hip": {"translate": keys2((0, 0, 0.05), (1.0, 0, 0.02), (2.0, 0, 0.05), curve="sine")},
        "leg_f": {"rotate": keys((0, 80), (2.0, 80))},
        "leg_b": {"rotate": keys((0, 75), (2.0, 75))},
        "foot_f": {"rotate": keys((0, -80), (2.0, -80))},
        "foot_b": {"rotate": keys((0, -75), (2.0, -75))},
        "arm_f": {"rotate": keys((0, 70), (1.0, 74), (2.0, 70), curve="sine")},
        "weapon": {"rotate": keys((0, 110 if kind == "axe" else -70), (2.0, 110 if kind == "axe" else -70))},
        "arm_b": {"rotate": keys((0, 30), (1.0, 34), (2.0, 30), curve="sine")},
        "head": {"rotate": keys((0, 4), (1.0, 0), (2.0, 4), curve="sine")},
    }, slots={"throne": {"attachment": [[0, "throne"]]},
              "eyes": {"attachment": [[0, "eyes"], [1.6, "eyes_closed"], [1.72, "eyes"]]},
              "mouth": {"attachment": [[0, "grin"]]}})


def all_figures():
    return [build(k) for k in ("none", "gun", "axe")]
