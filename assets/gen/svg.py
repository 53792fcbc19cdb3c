"""Small SVG vocabulary for the game's art: one outline colour, soft vertical shading, white shine.

Every picture is a Doc of a fixed pixel size. Drawing code works in SVG coordinates (origin top left,
y down); Doc.up(y) turns a height measured from the picture's bottom edge, as the game's layout gives
it, into an SVG y.
"""

import math

OUTLINE = "#4a2c3d"  # dark plum: friendlier than black, reads on every fill
WHITE = "#ffffff"
SHADOW = "#3a2030"


def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, round(v))) for v in rgb)


def mix(a, b, t):
    """Colour a moved a fraction t towards colour b."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex([x + (y - x) * t for x, y in zip(ra, rb)])


def lighten(c, t=0.3):
    return mix(c, "#ffffff", t)


def darken(c, t=0.2):
    return mix(c, "#000000", t)


def _attrs(attrs):
    out = []
    for k, v in attrs.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f"{v:.2f}".rstrip("0").rstrip(".")
        out.append(f'{k}="{v}"')
    return " ".join(out)


def el(tag, content=None, **attrs):
    a = _attrs(attrs)
    if content is None:
        return f"<{tag} {a}/>"
    return f"<{tag} {a}>{content}</{tag}>"


def f(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


class Doc:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def up(self, y):
        return self.h - y

    def _id(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=None):
        """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
        gid = self._id("g")
        s = "".join(
            el("stop", offset=f(o), stop_color=c, stop_opacity=(rest[0] if rest else None))
            for o, c, *rest in stops)
        units = None
        if user:
            units = "userSpaceOnUse"
            x1, y1, x2, y2 = user
        self.defs.append(el("linearGradient", s, id=gid, x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2),
                            gradientUnits=units))
        return f"url(#{gid})"

    def rad(self, stops, cx=0.38, cy=0.32, r=0.75):
        gid = self._id("r")
        s = "".join(
            el("stop", offset=f(o), stop_color=c, stop_opacity=(rest[0] if rest else None))
            for o, c, *rest in stops)
        self.defs.append(el("radialGradient", s, id=gid, cx=f(cx), cy=f(cy), r=f(r)))
        return f"url(#{gid})"

    def shade(self, color, k=0.28):
        """The house shading: lit from above, a touch darker at the bottom."""
        return self.lin([(0, lighten(color, k)), (0.55, color), (1, darken(color, k * 0.55))])

    def hshade(self, color, k=0.25):
        return self.lin([(0, lighten(color, k)), (0.5, color), (1, darken(color, k * 0.6))], x2=1, y2=0)

    def ball(self, color, k=0.35):
        return self.rad([(0, lighten(color, k)), (0.6, color), (1, darken(color, k * 0.5))])

    def blur(self, std):
        fid = self._id("b")
        self.defs.append(el("filter", el("feGaussianBlur", stdDeviation=f(std)), id=fid,
                            x="-50%", y="-50%", width="200%", height="200%"))
        return f"url(#{fid})"

    def clip(self, shape):
        cid = self._id("c")
        self.defs.append(el("clipPath", shape, id=cid))
        return f"url(#{cid})"

    def add(self, *items):
        self.body.extend(items)

    def svg(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


# ---- shapes -----------------------------------------------------------------------------------

def outlined(sw):
    return {"stroke": OUTLINE, "stroke_width": sw, "stroke_linejoin": "round", "stroke_linecap": "round"}


def rect(x, y, w, h, r=0, **a):
    return el("rect", x=f(x), y=f(y), width=f(w), height=f(h), rx=f(r) if r else None, **a)


def ellipse(cx, cy, rx, ry, **a):
    return el("ellipse", cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), **a)


def circle(cx, cy, r, **a):
    return el("circle", cx=f(cx), cy=f(cy), r=f(r), **a)


def path(d, **a):
    return el("path", d=d, **a)


def polygon(points, **a):
    return el("polygon", points=pts(points), **a)


def polyline(points, **a):
    return el("polyline", points=pts(points), fill="none", **a)


def line(x1, y1, x2, y2, **a):
    return el("line", x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2), **a)


def g(*items, **a):
    return el("g", "".join(items), **a)


def text(x, y, s, size, fill=WHITE, sw=0, weight="bold", anchor="middle", family="Comic Neue", **a):
    """Text with an outline drawn under the fill, so the letters keep their shape."""
    base = dict(x=f(x), y=f(y), font_family=family, font_size=f(size), font_weight=weight,
                text_anchor=anchor, **a)
    out = ""
    if sw:
        out += el("text", s, fill=OUTLINE, stroke=OUTLINE, stroke_width=f(sw), stroke_linejoin="round",
                  **base)
    out += el("text", s, fill=fill, **base)
    return out


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def round_star(cx, cy, r_out, r_in, n=5, rot=-90):
    """A star whose points are softened with quadratic curves."""
    p = star_points(cx, cy, r_out, r_in, n, rot)
    d = []
    m = len(p)
    for i in range(m):
        a, b = p[i], p[(i + 1) % m]
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        if i == 0:
            d.append(f"M{f(mid[0])},{f(mid[1])}")
        else:
            d.append(f"Q{f(a[0])},{f(a[1])} {f(mid[0])},{f(mid[1])}")
    a = p[0]
    mid = ((p[0][0] + p[1][0]) / 2, (p[0][1] + p[1][1]) / 2)
    d.append(f"Q{f(a[0])},{f(a[1])} {f(mid[0])},{f(mid[1])}Z")
    return " ".join(d)


def heart(cx, cy, s):
    """A heart about 2s wide, centred on (cx, cy)."""
    return (f"M{f(cx)},{f(cy + 0.85 * s)} "
            f"C{f(cx - 1.25 * s)},{f(cy + 0.05 * s)} {f(cx - 1.05 * s)},{f(cy - 1.05 * s)} {f(cx)},{f(cy - 0.45 * s)} "
            f"C{f(cx + 1.05 * s)},{f(cy - 1.05 * s)} {f(cx + 1.25 * s)},{f(cy + 0.05 * s)} {f(cx)},{f(cy + 0.85 * s)}Z")


def blob(cx, cy, rx, ry, bumps=8, amp=0.12, phase=0.0, n=64):
    """A wobbly closed shape: clouds, splats, scoops."""
    d = []
    for i in range(n + 1):
        t = 2 * math.pi * i / n
        k = 1 + amp * math.sin(bumps * t + phase)
        x, y = cx + rx * k * math.cos(t), cy + ry * k * math.sin(t)
        d.append(("M" if i == 0 else "L") + f"{f(x)},{f(y)}")
    return " ".join(d) + "Z"


def scallop(cx, cy, r, bumps, depth):
    """A circle with round bumps: flowers, cookies, the bite."""
    d = []
    n = bumps * 12
    for i in range(n + 1):
        t = 2 * math.pi * i / n
        k = r - depth * (1 - abs(math.cos(bumps * t / 2)))
        d.append(("M" if i == 0 else "L") + f"{f(cx + k * math.cos(t))},{f(cy + k * math.sin(t))}")
    return " ".join(d) + "Z"


def cloud(cx, cy, w, h):
    """Three round puffs on a flat base."""
    r = h / 2
    return (f"M{f(cx - w / 2 + r)},{f(cy + r)} "
            f"A{f(r)},{f(r)} 0 0 1 {f(cx - w / 2 + r)},{f(cy - r * 0.2)} "
            f"A{f(r * 1.1)},{f(r * 1.1)} 0 0 1 {f(cx - w * 0.05)},{f(cy - r * 0.9)} "
            f"A{f(r * 1.2)},{f(r * 1.2)} 0 0 1 {f(cx + w / 2 - r)},{f(cy - r * 0.1)} "
            f"A{f(r)},{f(r)} 0 0 1 {f(cx + w / 2 - r)},{f(cy + r)} Z")


def shine(cx, cy, rx, ry, rot=-25, opacity=0.55):
    return ellipse(cx, cy, rx, ry, fill=WHITE, opacity=opacity, transform=f"rotate({rot} {f(cx)} {f(cy)})")


def shadow(cx, cy, rx, ry, opacity=0.18):
    return ellipse(cx, cy, rx, ry, fill=SHADOW, opacity=opacity)
