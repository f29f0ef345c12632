"""Small helpers for writing Quillmarch figure documents (assets/figures/*.json).

A figure is authored in world units, y up, origin at the feet. Shapes are plain dicts in the
document's own shape vocabulary: poly, path, circle, ellipse, rrect.
"""
import json
import math

OUT = "#1f1a2e"   # the dark outline every shape carries
W = 0.06           # default outline width in figure units


def poly(points, fill, line=OUT, w=W):
    flat = []
    for x, y in points:
        flat += [round(x, 4), round(y, 4)]
    return {"poly": flat, "fill": fill, "line": line, "w": w}


def path(points, line=OUT, w=W):
    flat = []
    for x, y in points:
        flat += [round(x, 4), round(y, 4)]
    return {"path": flat, "line": line, "w": w}


def circle(cx, cy, r, fill, line=OUT, w=W):
    return {"circle": [cx, cy, r], "fill": fill, "line": line, "w": w}


def ellipse(cx, cy, rx, ry, fill, line=OUT, w=W, rot=None):
    s = {"ellipse": [cx, cy, rx, ry], "fill": fill, "line": line, "w": w}
    if rot:
        s["rot"] = rot
    return s


def rrect(cx, cy, wd, ht, r, fill, line=OUT, w=W, rot=None):
    s = {"rrect": [cx, cy, wd, ht, r], "fill": fill, "line": line, "w": w}
    if rot:
        s["rot"] = rot
    return s


def flat(shape):
    """The same shape without an outline (highlights, shading)."""
    s = dict(shape)
    s["w"] = 0
    return s


def arc(cx, cy, r, a0, a1, n=8):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def star(cx, cy, r_out, r_in, points=5, rot=90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def mirror_x(shapes):
    """Shapes mirrored left to right (for figures that face the other way)."""
    out = []
    for s in shapes:
        s = json.loads(json.dumps(s))
        for key in ("poly", "path"):
            if key in s:
                v = s[key]
                s[key] = [(-v[i] if i % 2 == 0 else v[i]) for i in range(len(v))]
        for key in ("circle", "ellipse", "rrect"):
            if key in s:
                s[key][0] = -s[key][0]
        if "rot" in s:
            s["rot"] = -s["rot"]
        out.append(s)
    return out


class Figure:
    def __init__(self, name):
        self.name = name
        self.bones = []
        self.slots = []
        self.skins = {"default": []}
        self.skin_order = ["default"]
        self.anims = []

    def bone(self, name, parent=None, x=0.0, y=0.0, rot=0.0, sx=1.0, sy=1.0):
        b = {"name": name}
        if parent:
            b["parent"] = parent
        for k, v, d in (("x", x, 0), ("y", y, 0), ("rot", rot, 0), ("sx", sx, 1), ("sy", sy, 1)):
            if v != d:
                b[k] = round(v, 4)
        self.bones.append(b)
        return self

    def slot(self, name, bone, attachment=None, color=None):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        if color:
            s["color"] = color
        self.slots.append(s)
        return self

    def att(self, slot, name, shapes, skin="default", **place):
        if skin not in self.skins:
            self.skins[skin] = []
            self.skin_order.append(skin)
        a = {"slot": slot, "name": name, "shapes": shapes}
        a.update({k: v for k, v in place.items() if v})
        self.skins[skin].append(a)
        return self

    def anim(self, name, duration, bones=None, slots=None, events=None):
        a = {"name": name, "duration": duration}
        if bones:
            a["bones"] = [dict(bone=b, **tl) for b, tl in bones.items()]
        if slots:
            a["slots"] = [dict(slot=s, **tl) for s, tl in slots.items()]
        if events:
            a["events"] = [[round(t, 4), n] for t, n in events]
        self.anims.append(a)
        return a

    def doc(self):
        return {
            "figure": self.name,
            "version": 1,
            "bones": self.bones,
            "slots": self.slots,
            "skins": [{"name": n, "attachments": self.skins[n]} for n in self.skin_order],
            "animations": self.anims,
        }

    def write(self, directory):
        with open(f"{directory}/{self.name}.json", "w", encoding="utf-8") as f:
            json.dump(self.doc(), f, separators=(",", ":"))
            f.write("\n")


def keys(*pairs, curve="inout"):
    """[[t, v, curve], ...] for rotation keys."""
    return [[round(t, 4), round(v, 3), curve] for t, v in pairs]


def keys2(*triples, curve="inout"):
    """[[t, x, y, curve], ...] for translation and scale keys."""
    return [[round(t, 4), round(x, 3), round(y, 3), curve] for t, x, y in triples]


def flash(times, hot="#ff6b6bff", cold="#ffffffff"):
    """Colour keys: white, a hot flash at t0, back to white at t1."""
    t0, t1 = times
    return [[0, cold, "linear"], [t0, hot, "out"], [t1, cold, "linear"]]
