"""Machine station pictures: the parlour, the ice-cream machine and its parts, ice, bowls, cones and cups."""

import random

from common import (BLUE, FRUITS, GREEN, PINK, YELLOW, ConeGeom, CupGeom, card, cone_body, cone_cream,
                    cup_base, cup_cream, cup_front, panel)
from freezing import BOWL_BLUE
from svg import (OUTLINE, WHITE, blob, circle, darken, ellipse, g, lighten, outlined, path, polygon, rect,
                 shadow, text)

MACHINE = "#ff8fb8"
CHROME = "#d6deea"

# Where the machine's parts sit, from the machine picture's bottom-left corner (it is drawn at
# (493.5, 228), 500 x 440, so its corner is at screen (243.5, 8)).
M_X, M_Y = 243.5, 8
NOZZLE = (460.6 - M_X, 311 - M_Y)
BAY = (90, 6, 350, 292)
HOPPER_TOP, HOPPER_BOTTOM = 388, 250


def parlour_bg(d):
    o = outlined(4)
    d.add(rect(0, 0, d.w, d.h, fill="#fff0f6"))
    for x in range(0, d.w, 64):
        d.add(rect(x, 0, 32, 470, fill="#ffd9e8"))
    for i, x in enumerate(range(-20, d.w + 40, 60)):
        d.add(polygon([(x, 0), (x + 52, 0), (x + 26, 44)], fill=[PINK, "#7fd3ff", YELLOW, "#9fe8c8"][i % 4], **outlined(3)))
    d.add(path("M-20,0 Q480,30 980,0", fill="none", **outlined(4)))
    d.add(rect(0, 470, d.w, 170, fill=d.lin([(0, "#d9f2ff"), (1, "#b3def5")]), **o))
    d.add(rect(0, 462, d.w, 18, 4, fill=d.shade("#ffffff", .1), **o))
    for x in range(40, d.w, 120):
        d.add(circle(x, 560, 18, fill=WHITE, opacity=.35))


def machine_body(d):
    o = outlined(6)
    u = d.up
    # hopper tower on the right
    d.add(rect(330, u(262), 160, 256, 24, fill=d.shade(lighten(MACHINE, .25), .2), **o))
    hop = (f"M348,{u(HOPPER_TOP)} L496,{u(HOPPER_TOP)} L470,{u(HOPPER_BOTTOM)} L372,{u(HOPPER_BOTTOM)} Z")
    d.add(path(hop, fill=d.lin([(0, "#8aa0c0"), (1, "#4d5f80")]), **o))
    d.add(ellipse(422, u(HOPPER_TOP), 74, 10, fill="#3d4d6a", **outlined(4)))
    # the main tower with the bay where the cone or cup stands
    d.add(rect(58, u(430), 322, 426, 40, fill=d.hshade(MACHINE, .25), **o))
    bx0, by0, bx1, by1 = BAY
    d.add(rect(bx0, u(by1), bx1 - bx0, by1 - by0, 26, fill=d.lin([(0, "#ffd3e3"), (1, "#ffb3cc")]), **outlined(5)))
    d.add(rect(bx0 + 14, u(by1 - 10), bx1 - bx0 - 28, 12, 6, fill=WHITE, opacity=.45))
    d.add(rect(bx0 + 20, u(18), bx1 - bx0 - 40, 14, 6, fill=d.shade(CHROME, .3), **outlined(4)))
    # the head above the bay: a swirl sign
    d.add(rect(96, u(420), 246, 104, 30, fill=d.shade("#ffffff", .1), **outlined(5)))
    for x in (146, 292):  # two swirl badges, clear of the handle that stands in the middle
        d.add(circle(x, u(356), 30, fill=d.ball("#ffe1ec", .3), **outlined(4)))
        d.add(g(cone_cream(d, 2, w=40, h=32, sw=3), transform=f"translate({x - 20},{u(380)})"))
    d.add(g(*(circle(120 + i * 40, u(404), 7, fill=[YELLOW, "#7fd3ff", GREEN, PINK, "#b9a6ff", YELLOW][i], **outlined(2.5))
              for i in range(6))))
    d.add(rect(200, u(318), 34, 20, 6, fill=d.shade(CHROME, .3), **outlined(4)))
    for x in (80, 360):
        d.add(rect(x - 18, u(10), 36, 10, 5, fill="#6d7893", **outlined(3)))


def machine_head(d):
    """The dispenser head at (460, 322): the nozzle tip at its bottom centre, just above y 311."""
    o = outlined(4)
    w, h = d.w, d.h
    d.add(rect(4, 4, w - 8, h - 20, 14, fill=d.shade(CHROME, .35), **o))
    d.add(path(f"M{w / 2 - 16},{h - 17} L{w / 2 + 16},{h - 17} L{w / 2 + 8},{h - 3} L{w / 2 - 8},{h - 3} Z",
               fill=d.shade(CHROME, .3), **o))
    d.add(rect(14, 9, w - 28, 6, 3, fill=WHITE, opacity=.6))


def handle(d):
    """Turns about its bottom centre, the pivot above the nozzle."""
    o = outlined(4)
    w, h = d.w, d.h
    d.add(rect(w / 2 - 6, 24, 12, h - 30, 6, fill=d.hshade(CHROME, .35), **o))
    d.add(circle(w / 2, 18, 15, fill=d.ball("#e0304a", .45), **o))
    d.add(circle(w / 2, h - 8, 7, fill=d.ball(CHROME, .3), **outlined(3)))


def hopper_front(d):
    """A glass ring of the hopper; the station stacks two of them at (656, 338) and (671, 290)."""
    w, h = d.w, d.h
    band = f"M6,10 L{w - 6},10 L{w - 16},{h - 6} L16,{h - 6} Z"
    d.add(path(band, fill=d.lin([(0, "#eaf7ff", .55), (1, "#bfe3ff", .4)])))
    d.add(path(f"M6,10 L16,{h - 6} M{w - 6},10 L{w - 16},{h - 6}", **outlined(4)))
    d.add(path(f"M16,{h - 6} Q{w / 2},{h + 2} {w - 16},{h - 6}", fill="none", **outlined(4)))
    d.add(rect(2, 4, w - 4, 12, 6, fill=d.shade(CHROME, .3), **outlined(4)))
    d.add(polygon([(24, 20), (34, 20), (38, h - 12), (30, h - 12)], fill=WHITE, opacity=.6))


def ice_basket(d):
    """The basket alone: the two cubes are nodes of their own, so when they fall out it is empty."""
    u = d.up
    cx = d.w / 2
    d.add(shadow(cx, u(4), 80, 7))
    d.add(ellipse(cx, u(72), 86, 13, fill="#2f79b8", **outlined(4)))
    body = f"M{cx - 86},{u(72)} A86,13 0 0 0 {cx + 86},{u(72)} L{cx + 72},{u(6)} L{cx - 72},{u(6)} Z"
    d.add(path(body, fill=d.shade(BLUE, .25), **outlined(4)))


def ice_basket_front(d):
    u = d.up
    cx = d.w / 2
    body = f"M{cx - 88},{u(62)} A88,12 0 0 0 {cx + 88},{u(62)} L{cx + 74},{u(2)} L{cx - 74},{u(2)} Z"
    d.add(path(body, fill=d.shade(BLUE, .25), **outlined(4)))
    clip = d.clip(path(body))
    d.add(g(*(rect(x, 0, 8, d.h, 4, fill=WHITE, opacity=.4) for x in range(int(cx - 84), int(cx + 90), 20)),
            clip_path=clip))
    d.add(path(f"M{cx - 90},{u(62)} A90,13 0 0 0 {cx + 90},{u(62)}", fill="none", stroke=OUTLINE, stroke_width=12,
               stroke_linecap="round"))
    d.add(path(f"M{cx - 90},{u(62)} A90,13 0 0 0 {cx + 90},{u(62)}", fill="none", stroke="#bfe3ff", stroke_width=5,
               stroke_linecap="round"))


def _cube(d, cx, cy, w, h):
    return g(rect(cx - w / 2, cy - h / 2, w, h, w * .22, fill=d.lin([(0, "#f2fbff"), (1, "#9fd8f7")]), **outlined(3)),
             rect(cx - w * .3, cy - h * .34, w * .25, h * .18, 3, fill=WHITE, opacity=.9))


# Where each cube is drawn in its picture: both pictures fall to one point in the hopper at 0.7, so cube 1
# sits on the left and cube 2 on the right, low enough to lie in the hopper's mouth below its far rim.
CUBE_AT = {1: (34, 27), 2: (86, 27)}
CUBE_SIZE = 38


def ice_cube(k):
    def draw(d):
        x, y = CUBE_AT[k]
        d.add(g(_cube(d, 0, 0, CUBE_SIZE, CUBE_SIZE * .9), transform=f"translate({x},{y}) rotate({(-8, 10)[k - 1]})"))
    return draw


def pouring_bowl(d):
    """The station bowl tipped over the hopper (it is only ever shown turned by 70)."""
    u = d.up
    cx, rim, rx, ry = 70, 80, 64, 13
    body = (f"M{cx - rx},{u(rim)} A{rx},{ry} 0 0 0 {cx + rx},{u(rim)} C{cx + rx - 4},{u(30)} {cx + 40},{u(8)} {cx + 26},{u(8)} "
            f"L{cx - 26},{u(8)} C{cx - 40},{u(8)} {cx - rx + 4},{u(30)} {cx - rx},{u(rim)} Z")
    d.add(ellipse(cx, u(rim), rx, ry, fill=darken(BOWL_BLUE, .3), **outlined(4)))
    d.add(path(body, fill=d.shade(BOWL_BLUE, .3), **outlined(4)))


def pouring_bowl_front(d):
    """132 x 74 at (67.6, 59) in the bowl: the wall below the rim and the rim's front lip."""
    u = d.up
    cx, rim, rx, ry = 70 - 1.6, 80 - 22, 64, 13
    body = (f"M{cx - rx},{u(rim)} A{rx},{ry} 0 0 0 {cx + rx},{u(rim)} C{cx + rx - 2},{u(22)} {cx + 48},{u(2)} {cx + 36},{u(2)} "
            f"L{cx - 36},{u(2)} C{cx - 48},{u(2)} {cx - rx + 2},{u(22)} {cx - rx},{u(rim)} Z")
    clip = d.clip(path(body))
    d.add(path(body, fill=d.shade(BOWL_BLUE, .3), **outlined(4)))
    d.add(g(rect(0, u(36), d.w, 7, fill=WHITE, opacity=.8), rect(0, u(24), d.w, 4, fill=PINK), clip_path=clip))
    d.add(path(body, fill="none", **outlined(4)))
    d.add(path(f"M{cx - rx - 2},{u(rim)} A{rx + 2},{ry + 1} 0 0 0 {cx + rx + 2},{u(rim)}", fill="none", stroke=OUTLINE,
               stroke_width=9, stroke_linecap="round"))
    d.add(path(f"M{cx - rx - 2},{u(rim)} A{rx + 2},{ry + 1} 0 0 0 {cx + rx + 2},{u(rim)}", fill="none", stroke="#eaf7ff",
               stroke_width=3.5, stroke_linecap="round"))


def paste(n):
    def draw(d):
        c = FRUITS[n]["cream"]
        d.add(path(blob(d.w / 2, d.h / 2 + 4, d.w / 2 - 5, d.h / 2 - 6, bumps=5, amp=.12, phase=n),
                   fill=d.shade(c, .3), **outlined(3.5)))
        d.add(ellipse(d.w / 2 - 22, d.h / 2 - 2, 12, 4, fill=WHITE, opacity=.5))
    return draw


def machine_frame(n, frame):
    """96 x 110 at (670, 338): the frozen mix flowing into the hopper, two frames."""
    def draw(d):
        c = FRUITS[n]["cream"]
        u = d.up
        wob = 4 if frame == 1 else -4
        stream = (f"M{70 + wob},0 Q{62},{40} {52 - wob},{u(34)} L{38 - wob},{u(34)} Q{46},{40} {54 + wob},0 Z")
        d.add(path(stream, fill=d.shade(c, .25), **outlined(3.5)))
        heap = blob(d.w / 2, u(20), 40, 15, bumps=6, amp=.14, phase=frame * 1.3)
        d.add(path(heap, fill=d.shade(c, .3), **outlined(3.5)))
        d.add(ellipse(d.w / 2 - 14, u(24), 9, 3, fill=WHITE, opacity=.5))
        for k in range(2):
            d.add(circle(30 + k * 34 + wob, u(44 + k * 10), 4, fill=c, **outlined(2)))
    return draw


def cone_rack(d):
    """A stand with cones and cups on show: tapping it opens the container choice."""
    o = outlined(5)
    u = d.up
    w = d.w
    d.add(shadow(w / 2, u(6), 80, 8))
    d.add(rect(12, u(200), w - 24, 194, 22, fill=d.shade("#c98a55", .25), **o))
    d.add(rect(24, u(188), w - 48, 170, 14, fill=d.lin([(0, "#fff6e6"), (1, "#ffe2b8")]), **outlined(3)))
    for k in range(3):
        d.add(g(cone_body(d, (1, 2, 4)[k], ConeGeom(w=46, h=76, sw=3)), transform=f"translate({34},{u(176) + k * 18})"))
    for k in range(3):
        d.add(g(cup_base(d, (1, 3, 2)[k], CupGeom(w=64, h=54, sw=3)), transform=f"translate({92},{u(182) + k * 22})"))
    d.add(circle(w / 2, u(244), 40, fill=d.ball(PINK, .35), **o))
    d.add(text(w / 2, u(228), "?", 50, fill=WHITE, sw=8))
    d.add(rect(w / 2 - 6, u(206), 12, 10, 3, fill="#b77a4b", **outlined(3)))


def choice_panel(d):
    d.add(panel(d, 4, 4, d.w - 8, d.h - 8, "#9fe3ff", r=30, sw=6))
    u = d.up
    for x in (87.5, 322.4):
        d.add(circle(x, u(139), 74, fill=WHITE, opacity=.6, **outlined(3)))
    d.add(text(205, u(126), "or", 40, fill=PINK, sw=7))


def cone_icon(d):
    d.add(g(cone_body(d, 1, ConeGeom(w=70, h=116, sw=4)), transform=f"translate({d.w / 2 - 35},{30})"))
    d.add(g(cone_cream(d, 2, w=90, h=74, sw=4), transform=f"translate({d.w / 2 - 45},{-6})"))


def cup_icon(d):
    geom = CupGeom(w=120, h=100, sw=4)
    d.add(g(cup_base(d, 1, geom), transform=f"translate({d.w / 2 - 60},{46})"))
    d.add(g(cup_cream(d, 2, w=92, h=58, sw=4), transform=f"translate({d.w / 2 - 46},{8})"))
    d.add(g(cup_front(d, 1, geom), transform=f"translate({d.w / 2 - 60},{46})"))


def items_frame(d):
    """The side panel of the design lists; the station mirrors it, so its rounded side is drawn on the left."""
    o = outlined(6)
    w, h = d.w, d.h
    d.add(rect(4, 4, w + 30, h - 8, 30, fill=d.shade("#c98a55", .25), **o))
    d.add(rect(14, 16, w + 30, h - 32, 22, fill=d.lin([(0, "#fff0f6"), (1, "#ffd3e6")]), **outlined(4)))


def cone_item(n):
    def draw(d):
        d.add(card(d, 5, 5, d.w - 10, d.h - 10, "#ffb86b", sw=4))
        d.add(g(cone_body(d, n, ConeGeom(w=36, h=80, sw=3)), transform=f"translate({d.w / 2 - 18},{20})"))
    return draw


def cup_item(n):
    def draw(d):
        d.add(card(d, 5, 5, d.w - 10, d.h - 10, "#7fd3ff", sw=4))
        d.add(g(cup_base(d, n, CupGeom(w=42, h=48, sw=3)), transform=f"translate({d.w / 2 - 21},{36})"))
    return draw


def cone(n):
    def draw(d):
        d.add(cone_body(d, n))
    return draw


def cup(n):
    def draw(d):
        d.add(cup_base(d, n))
    return draw


def cream(n):
    def draw(d):
        d.add(cone_cream(d, n, d.w, d.h))
    return draw


def cupcream(n):
    def draw(d):
        d.add(cup_cream(d, n, d.w, d.h))
    return draw


def liquid(frame):
    """The cream stream from the nozzle, hanging from its top edge."""
    def draw(d):
        w, h = d.w, d.h
        wob = 3 if frame == 1 else -3
        s = (f"M{w / 2 - 12},2 L{w / 2 + 12},2 Q{w / 2 + 10 + wob},{h * .5} {w / 2 + 9},{h - 14} "
             f"Q{w / 2},{h} {w / 2 - 9},{h - 14} Q{w / 2 - 10 + wob},{h * .5} {w / 2 - 12},2 Z")
        d.add(path(s, fill=d.hshade("#fff6ea", .15), **outlined(3.5)))
        d.add(path(f"M{w / 2 - 4},8 Q{w / 2 - 4 + wob},{h * .5} {w / 2 - 3},{h - 20}", fill="none", stroke=WHITE,
                   stroke_width=3, opacity=.8, stroke_linecap="round"))
    return draw


def material(frame):
    """A drop of cream at the nozzle, two frames (built hidden by the station)."""
    def draw(d):
        r = d.w / 2 - 6 - frame * 2
        d.add(path(f"M{d.w / 2},4 Q{d.w / 2 + r},{d.h / 2} {d.w / 2},{d.h - 4} Q{d.w / 2 - r},{d.h / 2} {d.w / 2},4 Z",
                   fill=d.shade("#fff6ea", .15), **outlined(3)))
    return draw
