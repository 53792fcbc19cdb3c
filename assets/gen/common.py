"""Motifs that appear at several stations: fruits, cones, cups, creams, buttons, the pointing hand."""

import math

from svg import (WHITE, circle, darken, ellipse, f, g, heart, lighten, line, outlined, path, polygon, rect,
                 round_star, shine)

# The four fruits, numbered as the player picks them. Each colour is carried through juice, bowl,
# cream and machine frames. 'cream' is the pastel of the frozen treat.
FRUITS = {
    1: dict(name="apple", fruit="#72c93a", juice="#9ad94e", cream="#c6ef9a", deep="#3f8d1f"),
    2: dict(name="cherry", fruit="#e0304a", juice="#ea4a62", cream="#ff9db4", deep="#9c1631"),
    3: dict(name="banana", fruit="#ffd42e", juice="#ffe066", cream="#fff0a0", deep="#c99a00"),
    4: dict(name="orange", fruit="#ff962a", juice="#ffaa3c", cream="#ffc98a", deep="#d0650a"),
}

BROWN = "#8a5a3b"
LEAF = "#5cb83a"
CHOC = "#6b3d25"
WAFFLE = "#e9b469"

# Pastel button colours, one per meaning.
GREEN = "#5ccf5a"
RED = "#f2555a"
BLUE = "#4aa8f0"
YELLOW = "#ffc93c"
PINK = "#ff7eb3"
PURPLE = "#a77ef0"
TEAL = "#3cc7c0"


# ---- fruits -------------------------------------------------------------------------------------

def fruit_icon(d, n, cx, cy, s, sw=4):
    """Fruit n centred on (cx, cy), about s wide."""
    c = FRUITS[n]["fruit"]
    o = outlined(sw)
    if n == 1:  # apple
        body = (f"M{f(cx)},{f(cy - .27 * s)} C{f(cx + .2 * s)},{f(cy - .45 * s)} {f(cx + .5 * s)},{f(cy - .36 * s)} "
                f"{f(cx + .47 * s)},{f(cy)} C{f(cx + .45 * s)},{f(cy + .32 * s)} {f(cx + .22 * s)},{f(cy + .47 * s)} "
                f"{f(cx + .1 * s)},{f(cy + .42 * s)} C{f(cx + .04 * s)},{f(cy + .4 * s)} {f(cx - .04 * s)},{f(cy + .4 * s)} "
                f"{f(cx - .1 * s)},{f(cy + .42 * s)} C{f(cx - .22 * s)},{f(cy + .47 * s)} {f(cx - .45 * s)},{f(cy + .32 * s)} "
                f"{f(cx - .47 * s)},{f(cy)} C{f(cx - .5 * s)},{f(cy - .36 * s)} {f(cx - .2 * s)},{f(cy - .45 * s)} "
                f"{f(cx)},{f(cy - .27 * s)}Z")
        return g(path(f"M{f(cx)},{f(cy - .26 * s)} Q{f(cx - .02 * s)},{f(cy - .42 * s)} {f(cx + .06 * s)},{f(cy - .5 * s)}",
                      fill="none", stroke=BROWN, stroke_width=f(sw * 1.6), stroke_linecap="round"),
                 path(body, fill=d.ball(c, .4), **o),
                 ellipse(cx + .17 * s, cy - .43 * s, .14 * s, .07 * s, fill=LEAF,
                         transform=f"rotate(-30 {f(cx + .17 * s)} {f(cy - .43 * s)})", **o),
                 shine(cx - .22 * s, cy - .1 * s, .09 * s, .16 * s, rot=20))
    if n == 2:  # cherries
        a, b = (cx - .2 * s, cy + .2 * s), (cx + .2 * s, cy + .24 * s)
        top = (cx + .06 * s, cy - .4 * s)
        stems = "".join(
            path(f"M{f(p[0])},{f(p[1] - .18 * s)} Q{f((p[0] + top[0]) / 2 - .05 * s)},{f(cy - .2 * s)} {f(top[0])},{f(top[1])}",
                 fill="none", stroke=BROWN, stroke_width=f(sw * 1.3), stroke_linecap="round") for p in (a, b))
        return g(stems,
                 ellipse(top[0] + .13 * s, top[1] - .01 * s, .15 * s, .07 * s, fill=LEAF,
                         transform=f"rotate(-20 {f(top[0] + .13 * s)} {f(top[1])})", **o),
                 circle(a[0], a[1], .22 * s, fill=d.ball(c, .45), **o),
                 circle(b[0], b[1], .22 * s, fill=d.ball(c, .45), **o),
                 shine(a[0] - .08 * s, a[1] - .07 * s, .05 * s, .08 * s),
                 shine(b[0] - .08 * s, b[1] - .07 * s, .05 * s, .08 * s))
    if n == 3:  # banana
        body = (f"M{f(cx - .46 * s)},{f(cy - .22 * s)} C{f(cx - .36 * s)},{f(cy + .38 * s)} {f(cx + .34 * s)},{f(cy + .42 * s)} "
                f"{f(cx + .46 * s)},{f(cy - .2 * s)} C{f(cx + .28 * s)},{f(cy + .1 * s)} {f(cx - .22 * s)},{f(cy + .12 * s)} "
                f"{f(cx - .46 * s)},{f(cy - .22 * s)}Z")
        return g(path(body, fill=d.shade(c, .35), **o),
                 path(f"M{f(cx - .3 * s)},{f(cy + .08 * s)} C{f(cx - .1 * s)},{f(cy + .26 * s)} {f(cx + .18 * s)},{f(cy + .26 * s)} {f(cx + .36 * s)},{f(cy + .02 * s)}",
                      fill="none", stroke=darken(c, .15), stroke_width=f(sw * .8), stroke_linecap="round"),
                 rect(cx + .41 * s, cy - .34 * s, .09 * s, .16 * s, .03 * s, fill=BROWN,
                      transform=f"rotate(25 {f(cx + .45 * s)} {f(cy - .26 * s)})", **o),
                 circle(cx - .46 * s, cy - .22 * s, .035 * s, fill=CHOC))
    # orange
    r = .43 * s
    dots = "".join(circle(cx + r * .6 * math.cos(t), cy + .05 * s + r * .6 * math.sin(t), .02 * s,
                          fill=darken(c, .12)) for t in (0.3, 1.4, 2.5, 3.6, 4.9, 5.8))
    return g(circle(cx, cy + .05 * s, r, fill=d.ball(c, .4), **o), dots,
             ellipse(cx + .12 * s, cy - .38 * s, .15 * s, .07 * s, fill=LEAF,
                     transform=f"rotate(-25 {f(cx + .12 * s)} {f(cy - .38 * s)})", **o),
             circle(cx, cy - .36 * s, .035 * s, fill=BROWN),
             shine(cx - .17 * s, cy - .1 * s, .08 * s, .15 * s, rot=25))


# ---- cones and cups -----------------------------------------------------------------------------

CONE_DESIGNS = {
    1: dict(body=WAFFLE, line="#c98a3e", rim="#f0c27c"),             # classic waffle
    2: dict(body=WAFFLE, line="#c98a3e", rim=CHOC, drip=CHOC),        # chocolate dipped
    3: dict(body="#f7a8c8", line="#ffffff", rim="#ff86b6"),           # pink wafer
    4: dict(body="#c8b4f4", line="#9f86e0", rim="#ffffff", dots=True),  # lilac with sprinkles
}

CUP_DESIGNS = {
    1: dict(body="#ff8fbd", pattern="dots", rim="#ffffff"),
    2: dict(body="#6ec3f5", pattern="stripes", rim="#ffffff"),
    3: dict(body="#ffd24f", pattern="stars", rim="#ffffff"),
    4: dict(body="#7fe0b8", pattern="hearts", rim="#ffffff"),
}

SPRINKLE_COLOURS = ["#ff5c8a", "#4aa8f0", "#ffd42e", "#5ccf5a", "#a77ef0", "#ff962a"]


class ConeGeom:
    """The treat cone, 102 x 170: rim ellipse near the top, tip at the bottom centre."""

    def __init__(self, w=102, h=170, sw=4):
        self.w, self.h, self.sw = w, h, sw
        self.cx = w / 2
        self.rim_y = h - 152 * h / 170          # the cream's base sits on this line
        self.rx, self.ry = w / 2 - 3, 10 * h / 170
        self.band = 16 * h / 170
        self.tip = (self.cx, h - 3)


def cone_body(d, n, c=ConeGeom()):
    des = CONE_DESIGNS[n]
    o = outlined(c.sw)
    top = c.rim_y + c.band
    left, right = c.cx - c.rx + 4, c.cx + c.rx - 4
    body = f"M{f(left)},{f(top)} L{f(c.tip[0] - 4)},{f(c.tip[1] - 4)} Q{f(c.tip[0])},{f(c.tip[1] + 2)} {f(c.tip[0] + 4)},{f(c.tip[1] - 4)} L{f(right)},{f(top)} Z"
    clip = d.clip(path(body))
    lines = []
    for i in range(-6, 8):
        x = c.cx + i * 14
        lines.append(line(x, top - 10, x + 60, c.h + 10, stroke=des["line"], stroke_width=3))
        lines.append(line(x, top - 10, x - 60, c.h + 10, stroke=des["line"], stroke_width=3))
    parts = [ellipse(c.cx, c.rim_y, c.rx - 2, c.ry - 1, fill=darken(des["body"], .35), **o),
             path(body, fill=d.shade(des["body"], .2), **o),
             g(*lines, clip_path=clip, opacity=.8),
             path(body, fill="none", **o),
             shine(c.cx - c.rx * .45, top + 30, 5, 22, rot=-18, opacity=.35)]
    return g(*parts, cone_rim(d, n, c, back=True))


def cone_rim(d, n, c=ConeGeom(), back=False):
    """The rim band. With back=False only its front half: the cone front, drawn over the cream."""
    des = CONE_DESIGNS[n]
    o = outlined(c.sw)
    l, r, y, b = c.cx - c.rx, c.cx + c.rx, c.rim_y, c.band
    front = (f"M{f(l)},{f(y)} A{f(c.rx)},{f(c.ry)} 0 0 0 {f(r)},{f(y)} L{f(r - 2)},{f(y + b)} "
             f"A{f(c.rx - 2)},{f(c.ry)} 0 0 1 {f(l + 2)},{f(y + b)} Z")
    parts = []
    if back:
        parts.append(path(f"M{f(l)},{f(y)} A{f(c.rx)},{f(c.ry)} 0 0 1 {f(r)},{f(y)}", fill="none", **o))
    parts.append(path(front, fill=d.shade(des["rim"], .25), **o))
    if des.get("drip"):
        for x, ln in ((.25, 14), (.45, 22), (.62, 12), (.8, 18)):
            px = l + (r - l) * x
            py = y + c.ry * .9 + b * .4
            parts.append(path(f"M{f(px - 5)},{f(py)} L{f(px - 5)},{f(py + ln)} A5,5 0 0 0 {f(px + 5)},{f(py + ln)} L{f(px + 5)},{f(py)} Z",
                              fill=des["drip"], **outlined(c.sw * .7)))
    if des.get("dots"):
        for i, x in enumerate((.12, .26, .4, .54, .68, .82)):
            px = l + (r - l) * x
            py = y + c.ry * .55 + b * .45
            parts.append(rect(px - 4, py - 2, 8, 4, 2, fill=SPRINKLE_COLOURS[i % 6],
                              transform=f"rotate({(i * 47) % 90 - 45} {f(px)} {f(py)})"))
    parts.append(path(f"M{f(l + 8)},{f(y + c.ry * .5)} A{f(c.rx - 8)},{f(c.ry * .8)} 0 0 0 {f(c.cx - 6)},{f(y + c.ry + 2)}",
                      fill="none", stroke=WHITE, stroke_width=3, opacity=.55, stroke_linecap="round"))
    return g(*parts)


class CupGeom:
    """The treat cup, 212 x 178: rim ellipse 176 wide, body tapering to the foot.

    The rim stands 132 above the foot, below the cream's base (133 up at the machine, 135 at the
    decoration station): the toppings the decoration station puts 24 px above that base then sit on
    the cream's dome, a finger's breadth clear of the lip, not on the lip."""

    def __init__(self, w=212, h=178, sw=4):
        self.w, self.h, self.sw = w, h, sw
        k = h / 178
        self.cx = w / 2
        self.rim_y = h - 132 * k
        self.rx, self.ry = 88 * w / 212, 15 * k
        self.bottom = h - 6 * k
        self.brx = 64 * w / 212


def _cup_body_path(c):
    l, r = c.cx - c.rx, c.cx + c.rx
    bl, br = c.cx - c.brx, c.cx + c.brx
    return (f"M{f(l)},{f(c.rim_y)} A{f(c.rx)},{f(c.ry)} 0 0 0 {f(r)},{f(c.rim_y)} "
            f"L{f(br)},{f(c.bottom - 8)} Q{f(br)},{f(c.bottom)} {f(br - 10)},{f(c.bottom)} "
            f"L{f(bl + 10)},{f(c.bottom)} Q{f(bl)},{f(c.bottom)} {f(bl)},{f(c.bottom - 8)} Z")


def _cup_pattern(d, des, c, clip):
    items = []
    col = WHITE if des["pattern"] != "stars" else "#ff8a3d"
    span_top, span_bot = c.rim_y + c.ry + 6, c.bottom - 6
    if des["pattern"] == "stripes":
        for i in range(-4, 5):
            x = c.cx + i * 26
            items.append(polygon([(x - 6, span_top - 20), (x + 6, span_top - 20), (x + 4, c.h), (x - 4, c.h)],
                                 fill=WHITE, opacity=.75))
    else:
        rows = 3
        for rrow in range(rows):
            y = span_top + (span_bot - span_top) * (rrow + .5) / rows
            for i in range(-3, 4):
                x = c.cx + i * 36 + (18 if rrow % 2 else 0)
                if des["pattern"] == "dots":
                    items.append(circle(x, y, 8, fill=col, opacity=.9))
                elif des["pattern"] == "stars":
                    items.append(path(round_star(x, y, 11, 5), fill=col, opacity=.9))
                else:
                    items.append(path(heart(x, y, 8), fill="#ff6f9c", opacity=.85))
    return g(*items, clip_path=clip)


def cup_base(d, n, c=CupGeom()):
    """The whole cup: the inside of the rim (behind the cream), the body and its front lip."""
    des = CUP_DESIGNS[n]
    o = outlined(c.sw)
    return g(ellipse(c.cx, c.rim_y, c.rx, c.ry, fill=darken(des["body"], .3), **o),
             ellipse(c.cx, c.rim_y + 3, c.rx - 10, c.ry - 5, fill=darken(des["body"], .15)),
             cup_front(d, n, c))


def cup_front(d, n, c=CupGeom()):
    """The cup's front: body and lip; drawn over the cream it puts the cream inside the cup."""
    des = CUP_DESIGNS[n]
    o = outlined(c.sw)
    body = _cup_body_path(c)
    clip = d.clip(path(body))
    l, r = c.cx - c.rx, c.cx + c.rx
    lip = (f"M{f(l - 3)},{f(c.rim_y)} A{f(c.rx + 3)},{f(c.ry + 1)} 0 0 0 {f(r + 3)},{f(c.rim_y)} "
           f"L{f(r + 1)},{f(c.rim_y + 9)} A{f(c.rx + 1)},{f(c.ry + 1)} 0 0 1 {f(l - 1)},{f(c.rim_y + 9)} Z")
    return g(path(body, fill=d.shade(des["body"], .25), **o),
             _cup_pattern(d, des, c, clip),
             rect(c.cx - c.rx * .72, c.rim_y + c.ry + 14, 10, (c.bottom - c.rim_y) * .55, 5, fill=WHITE,
                  opacity=.35, transform=f"rotate(-8 {f(c.cx - c.rx * .72)} {f(c.rim_y + 30)})"),
             path(body, fill="none", **o),
             path(lip, fill=d.shade(des["rim"], .15), **o))


# ---- creams -------------------------------------------------------------------------------------

def cone_cream(d, n, w=124, h=100, sw=4):
    """A soft-serve swirl of the fruit's pastel, its flat base on the bottom edge."""
    c = FRUITS[n]["cream"]
    o = outlined(sw)
    fill = d.shade(c, .3)
    kx, ky = w / 124, h / 100
    tiers = [(w / 2 - 3 * kx, h - 3 * ky, 26 * ky), (w / 2 - 14 * kx, h - 27 * ky, 23 * ky),
             (w / 2 - 27 * kx, h - 49 * ky, 20 * ky)]
    parts = []
    cx = w / 2
    for rx, base, th in tiers:
        parts.append(path(f"M{f(cx - rx)},{f(base)} Q{f(cx - rx - 6 * kx)},{f(base - th)} {f(cx - rx * .4)},{f(base - th)} "
                          f"L{f(cx + rx * .4)},{f(base - th)} Q{f(cx + rx + 6 * kx)},{f(base - th)} {f(cx + rx)},{f(base)} Z",
                          fill=fill, **o))
        parts.append(path(f"M{f(cx - rx * .6)},{f(base - th * .45)} Q{f(cx)},{f(base - th * .15)} {f(cx + rx * .7)},{f(base - th * .5)}",
                          fill="none", stroke=darken(c, .12), stroke_width=f(2.5 * min(kx, ky)), stroke_linecap="round"))
    top = h - 69 * ky
    # a curl that tips over to one side
    parts.append(path(f"M{f(cx - 18 * kx)},{f(top + 1)} Q{f(cx - 16 * kx)},{f(top - 16 * ky)} {f(cx)},{f(top - 19 * ky)} "
                      f"Q{f(cx + 16 * kx)},{f(top - 21 * ky)} {f(cx + 19 * kx)},{f(top - 10 * ky)} "
                      f"Q{f(cx + 8 * kx)},{f(top - 12 * ky)} {f(cx + 6 * kx)},{f(top - 6 * ky)} "
                      f"Q{f(cx + 14 * kx)},{f(top - 2 * ky)} {f(cx + 18 * kx)},{f(top + 1)} Z", fill=fill, **o))
    parts.append(shine(cx - w * .22, h - 40 * ky, 6 * kx, 12 * ky, rot=30, opacity=.5))
    return g(*parts)


def cup_cream(d, n, w=160, h=100, sw=4):
    """A round scoop with a few drips; its wide base fills the cup's rim."""
    c = FRUITS[n]["cream"]
    o = outlined(sw)
    cx = w / 2
    base = h - 4
    dome = (f"M{f(4)},{f(base)} C{f(-2)},{f(base - h / 2)} {f(cx - w * .34)},{f(6)} {f(cx)},{f(6)} "
            f"C{f(cx + w * .34)},{f(6)} {f(w + 2)},{f(base - h / 2)} {f(w - 4)},{f(base)} Z")
    drips = []
    k = h / 100
    for x, ln in ((.2, 10), (.38, 16), (.62, 12), (.8, 18)):
        px = w * x
        drips.append(path(f"M{f(px - 8 * k)},{f(base - 14 * k)} L{f(px - 6 * k)},{f(base - 14 * k + ln * k)} "
                          f"A{f(6 * k)},{f(6 * k)} 0 0 0 {f(px + 6 * k)},{f(base - 14 * k + ln * k)} L{f(px + 8 * k)},{f(base - 14 * k)} Z",
                          fill=c))
    bits = []
    for i, (x, y) in enumerate(((.3, .45), (.55, .3), (.7, .55), (.42, .65))):
        bits.append(circle(w * x, h * y, 4 * k, fill=FRUITS[n]["deep"], opacity=.5))
    return g(path(dome, fill=d.shade(c, .3), **o), *drips,
             path(f"M{f(10)},{f(base - 14 * k)} Q{f(cx)},{f(base - 2)} {f(w - 10)},{f(base - 14 * k)}", fill="none",
                  stroke=darken(c, .1), stroke_width=2.5),
             *bits, shine(cx - w * .24, h * .36, w * .06, h * .18, rot=35, opacity=.55))


# ---- buttons ------------------------------------------------------------------------------------

def pill(d, x, y, w, h, color, sw=4):
    """A glossy rounded button face."""
    r = min(h / 2, 26)
    return g(rect(x, y + 4, w, h - 4, r, fill=darken(color, .3), **outlined(sw)),
             rect(x, y, w, h - 6, r, fill=d.shade(color, .3), **outlined(sw)),
             rect(x + r * .5, y + 5, w - r, (h - 6) * .32, (h - 6) * .16, fill=WHITE, opacity=.4))


def round_button(d, cx, cy, r, color, sw=4):
    return g(circle(cx, cy + 4, r, fill=darken(color, .3), **outlined(sw)),
             circle(cx, cy, r, fill=d.ball(color, .35), **outlined(sw)),
             ellipse(cx - r * .25, cy - r * .5, r * .45, r * .22, fill=WHITE, opacity=.45,
                     transform=f"rotate(-20 {f(cx - r * .25)} {f(cy - r * .5)})"))


def arrow_shape(cx, cy, w, h):
    """A fat right-pointing arrow with round corners."""
    x0, x1, x2 = cx - w / 2, cx + w * .08, cx + w / 2
    t = h * .22
    return (f"M{f(x0)},{f(cy - t)} L{f(x1)},{f(cy - t)} L{f(x1)},{f(cy - h / 2)} L{f(x2)},{f(cy)} "
            f"L{f(x1)},{f(cy + h / 2)} L{f(x1)},{f(cy + t)} L{f(x0)},{f(cy + t)} Z")


def hand(d, w=90, h=100):
    """A cartoon hand whose index finger points to the bottom-left corner."""
    skin = "#ffd9b8"
    o = outlined(4)
    # drawn pointing straight down around (0, 0), then turned 40 degrees so the finger points down-left
    parts = [
        rect(-21, -46, 44, 18, 7, fill=d.shade(BLUE, .3), **o),                             # sleeve
        path("M20,-8 Q34,-12 32,-1 Q30,8 18,8 Z", fill=skin, **o),                         # thumb
        rect(-23, -30, 44, 40, 13, fill=d.shade(skin, .2), **o),                           # fist
        path("M-2,8 L-2,0 M9,8 L9,0", stroke=darken(skin, .35), stroke_width=3, stroke_linecap="round"),
        rect(-23, -4, 17, 50, 8.5, fill=d.shade(skin, .2), **o),                           # index finger
        ellipse(-14.5, 38, 4.5, 4, fill=WHITE, opacity=.7),                                  # nail
    ]
    return g(*parts, transform=f"translate({f(w * .56)},{f(h * .5)}) rotate(40) scale(.92)")


def card(d, x, y, w, h, color, sw=4):
    """The rounded card behind a list item."""
    return g(rect(x, y + 3, w, h - 3, 18, fill=darken(color, .2), **outlined(sw)),
             rect(x, y, w, h - 5, 18, fill=d.lin([(0, WHITE), (1, lighten(color, .55))]), **outlined(sw)),
             rect(x + 10, y + 6, w - 20, 8, 4, fill=WHITE, opacity=.7))


def panel(d, x, y, w, h, color, r=24, sw=5):
    """A wooden-framed pastel panel for grids and popups."""
    return g(rect(x, y, w, h, r, fill=d.shade("#c98a55", .25), **outlined(sw)),
             rect(x + 10, y + 10, w - 20, h - 20, r * .7, fill=d.lin([(0, lighten(color, .6)), (1, lighten(color, .25))]),
                  **outlined(sw * .7)),
             rect(x + 22, y + 16, w - 44, 6, 3, fill=WHITE, opacity=.5))
