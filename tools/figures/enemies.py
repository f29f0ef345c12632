"""The monsters: fifteen figures sharing one rig (they face left, towards the hero)."""
from figlib import (Figure, arc, circle, ellipse, flash, flat, keys, keys2, path, poly, rrect, star)

RIG_SLOTS = ("back", "arm_b", "leg_b", "leg_f", "body", "head", "eyes", "mouth", "arm_f", "front", "fx")


def eyes_pair(x0, x1, y, rx, ry, iris="#1f1a2e", sclera="#ffffff", angry=False):
    shapes = []
    for x in (x0, x1):
        shapes += [ellipse(x, y, rx, ry, sclera, w=0.04), circle(x - rx * 0.3, y - ry * 0.1, min(rx, ry) * 0.6, iris, w=0),
                   circle(x - rx * 0.45, y + ry * 0.25, min(rx, ry) * 0.22, "#ffffff", w=0)]
    if angry:
        shapes += [path([(x0 - rx * 1.2, y + ry * 1.5), (x0 + rx, y + ry * 1.05)], w=0.06),
                   path([(x1 - rx, y + ry * 1.05), (x1 + rx * 1.2, y + ry * 1.5)], w=0.06)]
    return shapes


def closed_eyes(x0, x1, y, rx):
    return [path([(x - rx, y), (x, y - rx * 0.5), (x + rx, y)], w=0.05) for x in (x0, x1)]


def dead_eyes(x0, x1, y, rx):
    out = []
    for x in (x0, x1):
        out += [path([(x - rx, y - rx), (x + rx, y + rx)], w=0.05), path([(x - rx, y + rx), (x + rx, y - rx)], w=0.05)]
    return out


class Monster:
    """What one monster looks like. Every shape list is in its bone's space."""

    def __init__(self, name, height=1.0):
        self.name = name
        self.h = height          # body centre height
        self.head_y = 0.6        # head bone above the body centre
        self.arm = (0.45, 0.1)   # shoulder offset from the body centre (x is mirrored for the back arm)
        self.legs = (0.22, -0.55)
        self.parts = {}          # slot -> shapes
        self.eyes = None         # (x0, x1, y, rx, ry, iris)
        self.mouth = []
        self.mouth_open = []
        self.floats = False      # ghosts and bats hover


def monsters():
    out = []
    # 1 slime: a green blob, eyes on the body, no limbs
    s = Monster("enemy_slime", 0.55)
    s.head_y = 0.0
    s.parts["body"] = [poly([(-0.75, -0.5), (-0.8, -0.1), (-0.55, 0.35), (-0.2, 0.6), (0.0, 0.9), (0.2, 0.62),
                             (0.55, 0.38), (0.8, -0.1), (0.75, -0.5)], "#5fd35f"),
                       flat(ellipse(-0.3, 0.3, 0.14, 0.08, "#c8ffc8", rot=30)),
                       flat(ellipse(0.0, -0.45, 0.6, 0.06, "#3fa03f"))]
    s.eyes = (-0.32, 0.12, 0.12, 0.15, 0.2, "#1f1a2e")
    s.mouth = [path(arc(-0.1, -0.12, 0.16, 200, 340, 6), w=0.05)]
    s.mouth_open = [ellipse(-0.1, -0.16, 0.14, 0.1, "#2a6a2a", w=0.05)]
    out.append(s)
    # 2 goblin: green skin, long ears, leather vest, a dagger
    s = Monster("enemy_goblin", 0.95)
    s.parts["body"] = [poly([(-0.38, -0.45), (-0.42, 0.2), (-0.25, 0.42), (0.25, 0.42), (0.42, 0.2), (0.38, -0.45)], "#8a5a2b"),
                       rrect(0, -0.35, 0.8, 0.14, 0.05, "#5a3a1a")]
    s.parts["head"] = [poly([(-0.36, 0.35), (-0.95, 0.62), (-0.4, 0.12)], "#7ac94a"),
                       poly([(0.36, 0.35), (0.95, 0.62), (0.4, 0.12)], "#7ac94a"),
                       circle(0, 0.3, 0.44, "#7ac94a"),
                       poly([(-0.22, 0.12), (-0.42, 0.0), (-0.2, 0.02)], "#7ac94a")]
    s.eyes = (-0.2, 0.1, 0.38, 0.1, 0.13, "#c83a1a")
    s.mouth = [path([(-0.28, 0.1), (-0.16, 0.06), (-0.04, 0.1)], w=0.05), poly([(-0.2, 0.07), (-0.16, 0.0), (-0.12, 0.07)], "#ffffff", w=0.03)]
    s.mouth_open = [poly([(-0.3, 0.12), (-0.02, 0.12), (-0.16, -0.04)], "#6a1a1a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.2, 0.18, 0.46, 0.09, "#7ac94a"), circle(0, -0.45, 0.11, "#7ac94a"),
                        poly([(-0.04, -0.45), (-0.08, -0.95), (0.04, -1.05), (0.06, -0.45)], "#c8d0da", w=0.04)]
    s.parts["arm_b"] = [rrect(0, -0.2, 0.18, 0.46, 0.09, "#5fa83a"), circle(0, -0.45, 0.11, "#5fa83a")]
    s.parts["leg"] = [rrect(0, -0.18, 0.2, 0.4, 0.08, "#5a3a1a"), rrect(-0.08, -0.38, 0.3, 0.14, 0.06, "#3a2a18")]
    out.append(s)
    # 3 skeleton: a skull with dark sockets and red sparks, ribs
    s = Monster("enemy_skeleton", 1.0)
    s.parts["body"] = [rrect(0, -0.05, 0.14, 0.9, 0.05, "#f0ead8")] + \
                      [rrect(0, 0.25 - i * 0.18, 0.64 - i * 0.08, 0.1, 0.05, "#f0ead8") for i in range(4)] + \
                      [poly([(-0.3, -0.5), (0.3, -0.5), (0.2, -0.36), (-0.2, -0.36)], "#f0ead8")]
    s.parts["head"] = [circle(0, 0.36, 0.44, "#f6f0e0"), rrect(-0.02, 0.02, 0.5, 0.26, 0.08, "#f6f0e0"),
                       poly([(-0.08, 0.2), (-0.16, 0.1), (0.0, 0.1)], "#3a3040", w=0.03)]
    s.eyes = (-0.2, 0.12, 0.38, 0.12, 0.14, "#ff4040")
    s.eye_sclera = "#2a2030"
    s.mouth = [path([(-0.2, -0.04), (0.16, -0.04)], w=0.04)] + [path([(x, 0.04), (x, -0.1)], w=0.03) for x in (-0.12, -0.02, 0.08)]
    s.mouth_open = [rrect(-0.02, -0.06, 0.34, 0.14, 0.04, "#2a2030", w=0.04)]
    bone = lambda col: [rrect(0, -0.2, 0.1, 0.46, 0.05, col), circle(0, -0.45, 0.09, col)]
    s.parts["arm_f"] = bone("#f0ead8") + [rrect(-0.02, -0.75, 0.1, 0.6, 0.04, "#8d96a3"),
                                          poly([(-0.1, -1.0), (0.06, -1.0), (-0.02, -1.2)], "#c8d0da")]
    s.parts["arm_b"] = bone("#ddd6c2")
    s.parts["leg"] = bone("#f0ead8")
    out.append(s)
    # 4 orc: big, dark green, tusks, an iron helmet and a club
    s = Monster("enemy_orc", 1.15)
    s.arm = (0.62, 0.15)
    s.legs = (0.3, -0.62)
    s.head_y = 0.62
    s.parts["body"] = [poly([(-0.6, -0.55), (-0.66, 0.25), (-0.4, 0.55), (0.4, 0.55), (0.66, 0.25), (0.6, -0.55)], "#4f8a3a"),
                       poly([(-0.5, -0.55), (-0.5, -0.25), (0.5, -0.25), (0.5, -0.55)], "#6b4226"),
                       flat(ellipse(-0.15, 0.2, 0.25, 0.12, "#6fae55"))]
    s.parts["head"] = [circle(0, 0.32, 0.46, "#4f8a3a"),
                       poly([(-0.48, 0.4), (-0.44, 0.7), (0.0, 0.86), (0.44, 0.7), (0.48, 0.4)], "#8d96a3"),
                       rrect(0, 0.42, 1.0, 0.1, 0.04, "#5a606a"),
                       poly([(-0.3, 0.0), (-0.34, 0.22), (-0.22, 0.08)], "#fff8e0", w=0.04),
                       poly([(0.1, 0.0), (0.14, 0.22), (0.02, 0.08)], "#fff8e0", w=0.04)]
    s.eyes = (-0.22, 0.1, 0.26, 0.09, 0.1, "#ffd000")
    s.angry = True
    s.mouth = [path([(-0.3, 0.06), (0.12, 0.06)], w=0.05)]
    s.mouth_open = [rrect(-0.1, 0.04, 0.4, 0.16, 0.06, "#3a1a1a", w=0.05)]
    s.parts["arm_f"] = [rrect(0, -0.25, 0.3, 0.6, 0.14, "#4f8a3a"), circle(0, -0.55, 0.16, "#4f8a3a"),
                        rrect(-0.05, -0.95, 0.24, 0.8, 0.1, "#8a5a2b", rot=-8),
                        circle(-0.1, -1.3, 0.22, "#6b4226")]
    s.parts["arm_b"] = [rrect(0, -0.25, 0.3, 0.6, 0.14, "#3f7030"), circle(0, -0.55, 0.16, "#3f7030")]
    s.parts["leg"] = [rrect(0, -0.2, 0.3, 0.46, 0.1, "#3a3f5c"), rrect(-0.08, -0.42, 0.4, 0.16, 0.07, "#2b2b2b")]
    out.append(s)
    # 5 ghost: a pale sheet with a wavy hem, floating
    s = Monster("enemy_ghost", 1.05)
    s.floats = True
    s.head_y = 0.0
    hem = [(-0.6, -0.7), (-0.4, -0.55), (-0.2, -0.72), (0.0, -0.55), (0.2, -0.72), (0.4, -0.55), (0.6, -0.7)]
    s.parts["body"] = [poly(hem + arc(0, 0.1, 0.6, 0, 180, 12)[1:-1], "#e6e0ff"),
                       flat(ellipse(-0.25, 0.4, 0.12, 0.18, "#ffffff", rot=20))]
    s.eyes = (-0.25, 0.1, 0.18, 0.11, 0.16, "#3a2a6a")
    s.mouth = [ellipse(-0.08, -0.12, 0.09, 0.12, "#3a2a6a", w=0.04)]
    s.mouth_open = [ellipse(-0.08, -0.14, 0.13, 0.18, "#3a2a6a", w=0.04)]
    s.parts["arm_f"] = [poly([(0.0, 0.05), (-0.3, -0.25), (-0.1, -0.3), (0.1, -0.05)], "#e6e0ff")]
    s.parts["arm_b"] = [poly([(0.0, 0.05), (0.3, -0.25), (0.1, -0.3), (-0.1, -0.05)], "#d0c8f0")]
    s.arm = (0.5, -0.05)
    out.append(s)
    # 6 golem: stone blocks with glowing cyan eyes and moss
    s = Monster("enemy_golem", 1.1)
    s.arm = (0.6, 0.2)
    s.legs = (0.28, -0.6)
    s.head_y = 0.58
    s.parts["body"] = [rrect(0, 0, 1.2, 1.1, 0.18, "#9aa0ab"), flat(rrect(-0.2, 0.3, 0.4, 0.18, 0.06, "#b8bec8")),
                       path([(-0.3, -0.2), (-0.1, -0.05), (0.05, -0.3)], w=0.04),
                       flat(ellipse(0.3, 0.5, 0.26, 0.08, "#6fbf4a"))]
    s.parts["head"] = [rrect(0, 0.28, 0.8, 0.62, 0.14, "#aab0bb"), flat(ellipse(0.1, 0.58, 0.3, 0.06, "#6fbf4a"))]
    s.eyes = (-0.2, 0.12, 0.3, 0.1, 0.08, "#3ff0ff")
    s.eye_sclera = "#1f2a3a"
    s.mouth = [path([(-0.22, 0.08), (0.14, 0.08)], w=0.05)]
    s.mouth_open = [rrect(-0.04, 0.06, 0.36, 0.14, 0.04, "#1f2a3a", w=0.05)]
    s.parts["arm_f"] = [rrect(0, -0.3, 0.36, 0.7, 0.12, "#8a909b"), rrect(0, -0.72, 0.46, 0.36, 0.12, "#9aa0ab")]
    s.parts["arm_b"] = [rrect(0, -0.3, 0.36, 0.7, 0.12, "#7a808b"), rrect(0, -0.72, 0.46, 0.36, 0.12, "#8a909b")]
    s.parts["leg"] = [rrect(0, -0.2, 0.4, 0.5, 0.12, "#8a909b")]
    out.append(s)
    # 7 demon: red, horns, bat wings, a pitchfork
    s = Monster("enemy_demon", 1.0)
    s.parts["back"] = [poly([(-0.2, 0.3), (-1.1, 0.9), (-0.95, 0.35), (-1.2, 0.1), (-0.8, 0.0), (-0.2, 0.0)], "#5a1a3a"),
                       poly([(0.2, 0.3), (1.1, 0.9), (0.95, 0.35), (1.2, 0.1), (0.8, 0.0), (0.2, 0.0)], "#5a1a3a")]
    s.parts["body"] = [poly([(-0.36, -0.45), (-0.42, 0.2), (-0.25, 0.42), (0.25, 0.42), (0.42, 0.2), (0.36, -0.45)], "#d93a3a"),
                       path([(0.3, -0.4), (0.7, -0.6), (0.8, -0.3)], line="#1f1a2e", w=0.06),
                       poly([(0.76, -0.36), (0.9, -0.24), (0.78, -0.18)], "#d93a3a", w=0.04)]
    s.parts["head"] = [poly([(-0.3, 0.55), (-0.5, 1.0), (-0.12, 0.7)], "#f4ecd6"),
                       poly([(0.3, 0.55), (0.5, 1.0), (0.12, 0.7)], "#f4ecd6"),
                       circle(0, 0.32, 0.42, "#e04848")]
    s.eyes = (-0.2, 0.1, 0.36, 0.1, 0.12, "#ffd000")
    s.angry = True
    s.mouth = [path(arc(-0.06, 0.2, 0.16, 210, 330, 6), w=0.05), poly([(-0.16, 0.1), (-0.12, 0.02), (-0.08, 0.1)], "#ffffff", w=0.03)]
    s.mouth_open = [poly([(-0.26, 0.14), (0.12, 0.14), (-0.06, -0.04)], "#5a1a1a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.2, 0.18, 0.46, 0.09, "#d93a3a"), circle(0, -0.45, 0.11, "#d93a3a"),
                        rrect(-0.02, -0.5, 0.07, 1.3, 0.03, "#2b2b2b"),
                        poly([(-0.2, -1.12), (-0.2, -1.3), (-0.12, -1.15), (-0.02, -1.32), (0.08, -1.15), (0.16, -1.3),
                              (0.16, -1.12)], "#c8d0da", w=0.04)]
    s.parts["arm_b"] = [rrect(0, -0.2, 0.18, 0.46, 0.09, "#b02a2a"), circle(0, -0.45, 0.11, "#b02a2a")]
    s.parts["leg"] = [rrect(0, -0.18, 0.2, 0.4, 0.08, "#b02a2a"), poly([(-0.2, -0.44), (0.1, -0.44), (0.0, -0.34)], "#2b2b2b")]
    out.append(s)
    # 8 mushroom: a red cap with white spots on a stubby stalk
    s = Monster("enemy_mushroom", 0.75)
    s.head_y = 0.35
    s.parts["body"] = [rrect(0, 0, 0.86, 0.86, 0.32, "#f4ecd6"), flat(ellipse(0.28, 0.0, 0.05, 0.2, "#ffffff"))]
    s.parts["head"] = [poly(arc(0, 0.1, 0.85, 0, 180, 14), "#e03c3c"),
                       flat(circle(-0.4, 0.45, 0.14, "#ffffff")), flat(circle(0.1, 0.7, 0.16, "#ffffff")),
                       flat(circle(0.5, 0.35, 0.12, "#ffffff")), flat(circle(-0.1, 0.35, 0.08, "#ffffff"))]
    s.eyes = (-0.24, 0.08, 0.02, 0.1, 0.14, "#1f1a2e")
    s.eyes_on_body = True
    s.mouth = [path(arc(-0.08, -0.14, 0.1, 200, 340, 6), w=0.045)]
    s.mouth_open = [ellipse(-0.08, -0.2, 0.08, 0.07, "#8a2a2a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.16, 0.16, 0.36, 0.08, "#f4ecd6")]
    s.parts["arm_b"] = [rrect(0, -0.16, 0.16, 0.36, 0.08, "#ddd6c2")]
    s.arm = (0.36, -0.05)
    s.parts["leg"] = [rrect(0, -0.12, 0.22, 0.26, 0.1, "#c9b89a")]
    s.legs = (0.18, -0.45)
    out.append(s)
    # 9 bat: a purple furball on leathery wings, hovering
    s = Monster("enemy_bat", 0.85)
    s.floats = True
    s.head_y = 0.0
    s.parts["back"] = [poly([(-0.2, 0.2), (-1.2, 0.75), (-1.05, 0.25), (-1.3, -0.05), (-0.9, -0.05), (-0.7, -0.3), (-0.2, -0.1)], "#4a2a6a"),
                       poly([(0.2, 0.2), (1.2, 0.75), (1.05, 0.25), (1.3, -0.05), (0.9, -0.05), (0.7, -0.3), (0.2, -0.1)], "#4a2a6a")]
    s.parts["body"] = [poly([(-0.3, 0.45), (-0.42, 0.85), (-0.12, 0.55)], "#7a4aa0"),
                       poly([(0.3, 0.45), (0.42, 0.85), (0.12, 0.55)], "#7a4aa0"),
                       circle(0, 0.05, 0.55, "#7a4aa0"), flat(ellipse(0.05, -0.2, 0.3, 0.22, "#a77ac8"))]
    s.eyes = (-0.26, 0.1, 0.18, 0.12, 0.14, "#e0303a")
    s.angry = True
    s.mouth = [path([(-0.26, -0.1), (-0.08, -0.16), (0.06, -0.1)], w=0.05),
               poly([(-0.22, -0.12), (-0.18, -0.26), (-0.14, -0.13)], "#ffffff", w=0.03)]
    s.mouth_open = [ellipse(-0.1, -0.16, 0.14, 0.1, "#4a1a2a", w=0.04)]
    s.parts["arm_f"] = [poly([(0.0, 0.0), (-0.16, -0.28), (0.06, -0.2)], "#4a2a6a")]
    s.parts["arm_b"] = [poly([(0.0, 0.0), (0.16, -0.28), (-0.06, -0.2)], "#3a2050")]
    s.arm = (0.3, -0.45)
    out.append(s)
    # 10 wolf: grey fur, pointed ears, a long snout and a bushy tail
    s = Monster("enemy_wolf", 0.9)
    s.parts["back"] = [poly([(0.3, -0.3), (0.9, -0.1), (1.05, 0.3), (0.8, 0.1), (0.35, -0.05)], "#6e7480")]
    s.parts["body"] = [poly([(-0.4, -0.45), (-0.45, 0.2), (-0.25, 0.42), (0.3, 0.42), (0.45, 0.15), (0.4, -0.45)], "#8a909b"),
                       flat(ellipse(-0.12, 0.05, 0.22, 0.3, "#d8dce2"))]
    s.parts["head"] = [poly([(-0.3, 0.5), (-0.22, 0.95), (-0.02, 0.6)], "#8a909b"),
                       poly([(0.3, 0.5), (0.25, 0.95), (0.06, 0.6)], "#8a909b"),
                       circle(0, 0.32, 0.42, "#8a909b"),
                       poly([(-0.2, 0.3), (-0.75, 0.16), (-0.72, 0.02), (-0.15, 0.05)], "#9aa0ab"),
                       circle(-0.74, 0.12, 0.07, "#1f1a2e", w=0)]
    s.eyes = (-0.2, 0.12, 0.42, 0.09, 0.1, "#ffc020")
    s.angry = True
    s.mouth = [path([(-0.68, 0.04), (-0.3, 0.04)], w=0.04), poly([(-0.56, 0.05), (-0.52, -0.04), (-0.48, 0.05)], "#ffffff", w=0.03)]
    s.mouth_open = [poly([(-0.72, 0.05), (-0.25, 0.05), (-0.5, -0.12)], "#5a1a1a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.2, 0.2, 0.46, 0.1, "#8a909b"), ellipse(-0.04, -0.45, 0.14, 0.09, "#6e7480")]
    s.parts["arm_b"] = [rrect(0, -0.2, 0.2, 0.46, 0.1, "#6e7480")]
    s.parts["leg"] = [rrect(0, -0.18, 0.22, 0.4, 0.1, "#7a808b"), ellipse(-0.06, -0.38, 0.16, 0.08, "#5e646e")]
    out.append(s)
    # 11 knight: dark steel armour, a plumed helmet with a visor slit, a sword
    s = Monster("enemy_knight", 1.0)
    s.parts["body"] = [poly([(-0.4, -0.45), (-0.46, 0.25), (-0.3, 0.45), (0.3, 0.45), (0.46, 0.25), (0.4, -0.45)], "#5a6478"),
                       flat(rrect(0, 0.05, 0.5, 0.5, 0.12, "#7a869c")),
                       rrect(0, -0.38, 0.86, 0.14, 0.05, "#3a3f4c")]
    s.parts["head"] = [poly([(0.05, 0.72), (0.4, 1.05), (0.55, 0.8), (0.2, 0.66)], "#d93a3a"),
                       rrect(0, 0.32, 0.8, 0.78, 0.3, "#8d96a8"),
                       rrect(-0.08, 0.36, 0.6, 0.14, 0.05, "#1f2430")]
    s.eyes = (-0.24, 0.06, 0.36, 0.06, 0.05, "#ffe070")
    s.eye_sclera = "#1f2430"
    s.mouth = [path([(-0.2, 0.1), (0.1, 0.1)], w=0.03)]
    s.mouth_open = [rrect(-0.05, 0.1, 0.3, 0.08, 0.03, "#1f2430", w=0.03)]
    s.parts["arm_f"] = [rrect(0, -0.2, 0.22, 0.46, 0.1, "#6a7488"), circle(0, -0.45, 0.12, "#4a5264"),
                        rrect(-0.02, -0.55, 0.3, 0.07, 0.03, "#c8a040"),
                        poly([(-0.06, -0.58), (-0.06, -1.35), (0.0, -1.45), (0.06, -1.35), (0.06, -0.58)], "#dfe6ee", w=0.04)]
    s.parts["arm_b"] = [rrect(0, -0.2, 0.22, 0.46, 0.1, "#4a5264"),
                        poly([(-0.3, -0.2), (0.3, -0.2), (0.25, -0.7), (0.0, -0.9), (-0.25, -0.7)], "#3a6ab0")]
    s.parts["leg"] = [rrect(0, -0.18, 0.24, 0.42, 0.1, "#5a6478"), rrect(-0.08, -0.4, 0.34, 0.14, 0.06, "#3a3f4c")]
    out.append(s)
    # 12 pumpkin: a carved orange head with a leaf, on vine limbs
    s = Monster("enemy_pumpkin", 0.8)
    s.head_y = 0.5
    s.parts["body"] = [rrect(0, -0.05, 0.5, 0.7, 0.2, "#3f8a3a"), flat(rrect(-0.08, 0.0, 0.12, 0.5, 0.05, "#5fae55"))]
    s.parts["head"] = [ellipse(-0.3, 0.3, 0.34, 0.42, "#e8801a"), ellipse(0.3, 0.3, 0.34, 0.42, "#e8801a"),
                       ellipse(0, 0.3, 0.4, 0.46, "#f4962a"),
                       rrect(0.02, 0.8, 0.12, 0.22, 0.04, "#5a3a1a"),
                       poly([(0.08, 0.86), (0.45, 1.0), (0.3, 0.8)], "#5fae55")]
    s.eyes = (-0.24, 0.12, 0.42, 0.1, 0.1, "#ffe040")
    s.eye_sclera = "#5a2a0a"
    s.mouth = [poly([(-0.38, 0.14), (-0.26, 0.06), (-0.16, 0.12), (-0.06, 0.04), (0.06, 0.12), (0.16, 0.06),
                     (0.12, 0.0), (-0.34, 0.02)], "#5a2a0a", w=0.03)]
    s.mouth_open = [ellipse(-0.1, 0.06, 0.24, 0.12, "#5a2a0a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.2, 0.12, 0.46, 0.06, "#3f8a3a"), poly([(0, -0.42), (-0.18, -0.55), (0.06, -0.6)], "#5fae55")]
    s.parts["arm_b"] = [rrect(0, -0.2, 0.12, 0.46, 0.06, "#2f6a2a")]
    s.arm = (0.28, 0.1)
    s.parts["leg"] = [rrect(0, -0.16, 0.14, 0.36, 0.06, "#2f6a2a")]
    s.legs = (0.16, -0.4)
    out.append(s)
    # 13 yeti: a big white furry beast with a blue face
    s = Monster("enemy_yeti", 1.15)
    s.arm = (0.64, 0.12)
    s.legs = (0.3, -0.62)
    s.head_y = 0.64
    s.parts["body"] = [poly([(-0.62, -0.55), (-0.7, 0.2), (-0.45, 0.55), (0.45, 0.55), (0.7, 0.2), (0.62, -0.55),
                             (0.4, -0.45), (0.2, -0.6), (0.0, -0.45), (-0.2, -0.6), (-0.4, -0.45)], "#f2f6fa"),
                       flat(ellipse(-0.15, 0.1, 0.3, 0.2, "#dce6f0"))]
    s.parts["head"] = [poly([(-0.5, 0.2), (-0.55, 0.55), (-0.3, 0.8), (0.0, 0.86), (0.3, 0.8), (0.55, 0.55), (0.5, 0.2),
                             (0.3, 0.0), (-0.3, 0.0)], "#f2f6fa"),
                       ellipse(-0.06, 0.3, 0.34, 0.28, "#7ab0e0")]
    s.eyes = (-0.22, 0.08, 0.36, 0.09, 0.1, "#1f2a5a")
    s.mouth = [path(arc(-0.08, 0.26, 0.16, 210, 330, 6), w=0.05),
               poly([(-0.2, 0.16), (-0.17, 0.07), (-0.14, 0.16)], "#ffffff", w=0.03),
               poly([(0.0, 0.16), (0.03, 0.07), (0.06, 0.16)], "#ffffff", w=0.03)]
    s.mouth_open = [ellipse(-0.08, 0.14, 0.16, 0.1, "#2a2a5a", w=0.04)]
    s.parts["arm_f"] = [rrect(0, -0.28, 0.34, 0.7, 0.16, "#e6edf4"), ellipse(0, -0.62, 0.2, 0.16, "#7ab0e0")]
    s.parts["arm_b"] = [rrect(0, -0.28, 0.34, 0.7, 0.16, "#cfd8e2")]
    s.parts["leg"] = [rrect(0, -0.2, 0.34, 0.46, 0.14, "#e6edf4"), ellipse(-0.06, -0.42, 0.24, 0.1, "#7ab0e0")]
    out.append(s)
    # 14 crab: a red shell, eyes on stalks, two big claws
    s = Monster("enemy_crab", 0.6)
    s.head_y = 0.0
    s.parts["body"] = [poly(arc(0, -0.25, 0.8, 0, 180, 14), "#e0483a"),
                       rrect(0, -0.3, 1.6, 0.16, 0.07, "#b8302a"),
                       flat(ellipse(-0.25, 0.2, 0.2, 0.1, "#f28070", rot=20)),
                       rrect(-0.3, 0.62, 0.06, 0.34, 0.03, "#b8302a"), rrect(0.1, 0.62, 0.06, 0.34, 0.03, "#b8302a")]
    s.eyes = (-0.3, 0.1, 0.82, 0.11, 0.13, "#1f1a2e")
    s.mouth = [path(arc(-0.1, 0.05, 0.14, 200, 340, 6), w=0.05)]
    s.mouth_open = [ellipse(-0.1, 0.0, 0.12, 0.08, "#6a1a1a", w=0.04)]
    claw = lambda col: [rrect(0, -0.18, 0.14, 0.36, 0.06, col),
                        poly([(-0.25, -0.35), (0.2, -0.35), (0.25, -0.6), (0.0, -0.5), (-0.05, -0.75), (-0.3, -0.6)], col)]
    s.parts["arm_f"] = claw("#e0483a")
    s.parts["arm_b"] = claw("#c03a30")
    s.arm = (0.75, -0.05)
    s.parts["leg"] = [poly([(0.0, 0.0), (-0.25, -0.3), (-0.18, -0.34), (0.08, -0.05)], "#b8302a")]
    s.legs = (0.45, -0.3)
    out.append(s)
    # 15 cyclops: a tall tan giant with one great eye and a horn
    s = Monster("enemy_cyclops", 1.1)
    s.arm = (0.55, 0.15)
    s.legs = (0.26, -0.6)
    s.head_y = 0.62
    s.parts["body"] = [poly([(-0.52, -0.55), (-0.58, 0.25), (-0.36, 0.52), (0.36, 0.52), (0.58, 0.25), (0.52, -0.55)], "#d8a878"),
                       poly([(-0.52, -0.55), (-0.52, -0.2), (0.52, -0.2), (0.52, -0.55)], "#7a5a9a")]
    s.parts["head"] = [circle(0, 0.34, 0.46, "#d8a878"), poly([(-0.08, 0.76), (0.0, 1.05), (0.1, 0.76)], "#f4ecd6")]
    s.eyes = (-0.08, -0.08, 0.4, 0.2, 0.2, "#3a8a3a")
    s.mouth = [path(arc(-0.08, 0.26, 0.2, 220, 320, 6), w=0.05)]
    s.mouth_open = [rrect(-0.08, 0.08, 0.36, 0.16, 0.06, "#4a1a1a", w=0.05)]
    s.parts["arm_f"] = [rrect(0, -0.25, 0.26, 0.6, 0.12, "#d8a878"), circle(0, -0.55, 0.15, "#c89868"),
                        rrect(-0.04, -0.9, 0.2, 0.7, 0.09, "#8a5a2b", rot=-6)]
    s.parts["arm_b"] = [rrect(0, -0.25, 0.26, 0.6, 0.12, "#c09060")]
    s.parts["leg"] = [rrect(0, -0.2, 0.28, 0.46, 0.1, "#7a5a9a"), rrect(-0.08, -0.42, 0.36, 0.14, 0.06, "#4a3a2a")]
    out.append(s)
    return out


def build(s):
    f = Figure(s.name)
    f.bone("root")
    f.bone("body", "root", 0, s.h + (0.5 if s.floats else 0))
    f.bone("bb", "body", 0, 0)
    f.bone("head", "body", 0, s.head_y)
    ax, ay = s.arm
    f.bone("arm_f", "body", -ax, ay)
    f.bone("arm_b", "body", ax, ay)
    lx, ly = s.legs
    f.bone("leg_f", "body", -lx, ly)
    f.bone("leg_b", "body", lx, ly)
    f.bone("fx", "root", -0.9, s.h + 0.3)
    on_body = getattr(s, "eyes_on_body", False) or s.head_y == 0.0
    face_bone = "body" if on_body else "head"
    for slot in RIG_SLOTS:
        bone = {"back": "body", "front": "body", "eyes": face_bone, "mouth": face_bone,
                "leg_b": "leg_b", "leg_f": "leg_f"}.get(slot, slot)
        f.slot(slot, bone)
    for slot, shapes in s.parts.items():
        if slot == "leg":
            if s.floats:
                continue
            for l in ("leg_f", "leg_b"):
                f.att(l, "leg", shapes)
                f.slots[[x["name"] for x in f.slots].index(l)]["attachment"] = "leg"
            continue
        f.att(slot, slot, shapes)
        f.slots[[x["name"] for x in f.slots].index(slot)]["attachment"] = slot
    x0, x1, y, rx, ry, iris = s.eyes
    sclera = getattr(s, "eye_sclera", "#ffffff")
    angry = getattr(s, "angry", False)
    f.att("eyes", "eyes", eyes_pair(x0, x1, y, rx, ry, iris, sclera, angry))
    f.att("eyes", "eyes_closed", closed_eyes(x0, x1, y, rx))
    f.att("eyes", "eyes_dead", dead_eyes(x0, x1, y, rx * 0.8))
    f.att("eyes", "eyes_angry", eyes_pair(x0, x1, y, rx, ry, iris, sclera, True))
    f.slots[[x["name"] for x in f.slots].index("eyes")]["attachment"] = "eyes"
    f.att("mouth", "mouth", s.mouth)
    f.att("mouth", "open", s.mouth_open)
    f.slots[[x["name"] for x in f.slots].index("mouth")]["attachment"] = "mouth"
    f.att("fx", "spark", [poly(star(0, 0, 0.45, 0.18, 6), "#fff3a0"), flat(circle(0, 0, 0.15, "#ffffff"))])
    animations(f, s)
    return f


def animations(f, s):
    visible = [x["name"] for x in f.slots if x.get("attachment")]
    hover = 0.12 if s.floats else 0.0
    f.anim("idle", 1.2, bones={
        "body": {"scale": keys2((0, 1, 1), (0.6, 1.04, 0.96), (1.2, 1, 1), curve="sine"),
                 "translate": keys2((0, 0, 0), (0.6, 0, hover - 0.03), (1.2, 0, 0), curve="sine")},
        "head": {"rotate": keys((0, 0), (0.6, 4), (1.2, 0), curve="sine")},
        "arm_f": {"rotate": keys((0, -6), (0.6, 6), (1.2, -6), curve="sine")},
        "arm_b": {"rotate": keys((0, 6), (0.6, -6), (1.2, 6), curve="sine")},
    }, slots={"eyes": {"attachment": [[0, "eyes"], [0.9, "eyes_closed"], [1.0, "eyes"]]}})
    # The strike: lean back and raise the arm (anticipation), lunge forward on the blow.
    f.anim("atk", 0.8, bones={
        "body": {"rotate": keys((0, 0), (0.28, -14), (0.38, 16), (0.8, 0), curve="out"),
                 "translate": keys2((0, 0, 0), (0.28, 0.15, 0.05), (0.38, -0.55, 0), (0.55, -0.45, 0), (0.8, 0, 0), curve="out"),
                 "scale": keys2((0, 1, 1), (0.28, 0.9, 1.1), (0.38, 1.12, 0.9), (0.8, 1, 1), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.28, -150), (0.38, -60), (0.55, -50), (0.8, 0), curve="out")},
        "arm_b": {"rotate": keys((0, 0), (0.28, 40), (0.38, -30), (0.8, 0))},
    }, slots={"eyes": {"attachment": [[0, "eyes_angry"], [0.7, "eyes"]]},
              "mouth": {"attachment": [[0, "mouth"], [0.28, "open"], [0.6, "mouth"]]},
              "fx": {"attachment": [[0, None], [0.38, "spark"], [0.48, None]]}}, events=[(0.38, "on_atk")])
    hot = flash((0.04, 0.3))
    f.anim("hit", 0.45, bones={
        "body": {"rotate": keys((0, 0), (0.05, -16), (0.45, 0), curve="out"),
                 "translate": keys2((0, 0, 0), (0.05, 0.28, 0), (0.45, 0, 0), curve="out"),
                 "scale": keys2((0, 1, 1), (0.05, 1.12, 0.86), (0.2, 0.96, 1.04), (0.45, 1, 1), curve="out")},
        "head": {"rotate": keys((0, 0), (0.05, -12), (0.45, 0), curve="out")},
    }, slots=dict({"eyes": {"attachment": [[0, "eyes_closed"], [0.32, "eyes"]]},
                   "mouth": {"attachment": [[0, "open"], [0.32, "mouth"]]}},
                  **{v: {"color": hot} for v in visible if v not in ("eyes", "mouth")}))
    fade = [[0, "#ffffffff", "linear"], [0.08, "#ff6b6bff", "out"], [0.45, "#ffffffff", "linear"], [0.9, "#ffffff00", "in"]]
    f.anim("die", 0.9, bones={
        "body": {"rotate": keys((0, 0), (0.12, -20), (0.6, -70), (0.9, -80), curve="out"),
                 "translate": keys2((0, 0, 0), (0.12, 0.3, 0.2), (0.6, 0.5, -s.h * 0.5), (0.9, 0.55, -s.h * 0.55), curve="out"),
                 "scale": keys2((0, 1, 1), (0.12, 1.15, 0.85), (0.9, 0.9, 0.9), curve="out")},
    }, slots=dict({"eyes": {"attachment": [[0, "eyes_closed"], [0.2, "eyes_dead"]]},
                   "mouth": {"attachment": [[0, "open"]]}},
                  **{v: {"color": fade} for v in visible}))
    f.anim("die_up", 0.6, bones={
        "body": {"rotate": keys((0, 0), (0.15, 20), (0.6, 200), curve="in"),
                 "translate": keys2((0, 0, 0), (0.15, -0.1, -0.1), (0.6, 0.4, 1.2), curve="out"),
                 "scale": keys2((0, 1, 1), (0.15, 1.2, 0.8), (0.6, 0.95, 1.05), curve="out")},
        "arm_f": {"rotate": keys((0, 0), (0.6, -160))},
        "arm_b": {"rotate": keys((0, 0), (0.6, 160))},
    }, slots={"eyes": {"attachment": [[0, "eyes_closed"], [0.2, "eyes_dead"]]},
              "mouth": {"attachment": [[0, "open"]]},
              "fx": {"attachment": [[0, "spark"], [0.12, None]]}})
    f.anim("die_idle", 0.5, bones={
        "body": {"rotate": keys((0, 200), (0.5, 560), curve="linear"),
                 "translate": keys2((0, 0.4, 1.2), (0.5, 0.4, 1.2))},
        "arm_f": {"rotate": keys((0, -160), (0.25, -120), (0.5, -160))},
        "arm_b": {"rotate": keys((0, 160), (0.25, 120), (0.5, 160))},
    }, slots={"eyes": {"attachment": [[0, "eyes_dead"]]}, "mouth": {"attachment": [[0, "open"]]}})
    f.anim("die_down", 0.8, bones={
        "body": {"rotate": keys((0, 200), (0.45, 450), (0.6, 450), (0.8, 450), curve="out"),
                 "translate": keys2((0, 0.4, 1.2), (0.45, 0.2, -s.h * 0.55), (0.6, 0.2, -s.h * 0.45), (0.8, 0.2, -s.h * 0.55), curve="in"),
                 "scale": keys2((0, 1, 1), (0.45, 1.2, 0.8), (0.6, 0.95, 1.05), (0.8, 1, 1), curve="out")},
    }, slots={"eyes": {"attachment": [[0, "eyes_dead"]]}, "mouth": {"attachment": [[0, "open"]]}})


def all_figures():
    return [build(s) for s in monsters()]
