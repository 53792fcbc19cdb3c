"""Decoration station pictures: tabs, the item panel, the five topping families and their thumbnails."""

import math
import random

from common import CHOC, SPRINKLE_COLOURS, card, cone_rim, cup_front, panel
from svg import (OUTLINE, WHITE, blob, circle, darken, ellipse, f, g, heart, line, outlined, path, rect,
                 round_star, shine)

TOP_SW = 8  # toppings are shown at 0.3: a bold outline keeps them readable at 45 px


def studio_bg(d):
    o = outlined(4)
    d.add(rect(0, 0, d.w, d.h, fill=d.lin([(0, "#e9dcff"), (1, "#fbe3f2")])))
    for i in range(30):
        x, y = (i * 137) % 960, (i * 71) % 420 + 10
        if i % 2:
            d.add(path(heart(x, y, 10), fill=WHITE, opacity=.45))
        else:
            d.add(path(round_star(x, y, 12, 5), fill=WHITE, opacity=.45))
    d.add(rect(0, 440, d.w, 200, fill=d.lin([(0, "#ffd6a6"), (1, "#f0b478")]), **o))
    d.add(rect(0, 432, d.w, 16, 6, fill="#ffe6c4", **outlined(3)))
    # a round doily where the treat stands
    d.add(ellipse(440, 560, 170, 36, fill=WHITE, opacity=.85, **outlined(3)))
    d.add(ellipse(440, 560, 140, 26, fill="none", stroke="#f7c6dc", stroke_width=4, stroke_dasharray="10 8"))


def cone_front(n):
    def draw(d):
        d.add(cone_rim(d, n))
    return draw


def cup_front_pic(n):
    def draw(d):
        d.add(cup_front(d, n))
    return draw


# ---- the five topping families, each drawn in a 150 x 150 frame ---------------------------------

def _biscuit(d, n):
    o = outlined(TOP_SW)
    c = 75
    if n == 1:  # chocolate-chip cookie
        out = [path(blob(c, c, 60, 58, bumps=9, amp=.04), fill=d.ball("#e8b06a", .3), **o)]
        for x, y in ((52, 55), (92, 50), (70, 82), (100, 92), (48, 98), (78, 112)):
            out.append(path(blob(x, y, 9, 8, bumps=4, amp=.15), fill=CHOC))
        return g(*out)
    if n == 2:  # wafer roll
        body = rect(22, 56, 106, 38, 19, fill=d.shade("#f2c57a", .3), **o)
        stripes = [line(40 + k * 16, 58, 32 + k * 16, 92, stroke="#c98a3e", stroke_width=5) for k in range(6)]
        return g(body, *stripes, ellipse(124, 75, 9, 17, fill=CHOC, **outlined(5)),
                 rect(22, 56, 106, 38, 19, fill="none", **o), transform="rotate(-30 75 75)")
    if n == 3:  # heart biscuit with pink icing
        return g(path(heart(c, c - 4, 60), fill=d.ball("#e8b06a", .3), **o),
                 path(heart(c, c - 4, 44), fill=d.ball("#ff8fbd", .35), **outlined(5)),
                 *(circle(x, y, 4, fill=WHITE) for x, y in ((60, 62), (88, 58), (75, 84))))
    if n == 4:  # star shortbread
        return g(path(round_star(c, c + 4, 66, 34), fill=d.ball("#ffd45c", .35), **o),
                 *(circle(c + 22 * math.cos(t), c + 4 + 22 * math.sin(t), 4, fill=darken("#ffd45c", .3))
                   for t in (0.5, 2.1, 3.7, 5.3)))
    # chocolate sandwich cookie
    return g(ellipse(c, c + 16, 60, 26, fill=d.shade("#5a3320", .3), **o),
             rect(17, 62, 116, 22, 10, fill="#fff6ea", **outlined(6)),
             ellipse(c, c - 14, 60, 26, fill=d.shade("#6b3d25", .3), **o),
             *(circle(c + dx, c - 14 + dy, 5, fill=darken(CHOC, .3)) for dx, dy in ((-24, 0), (0, -8), (24, 0), (0, 8))))


def _bunties(d, n):
    rnd = random.Random(n * 13)
    out = []
    spots = [(75 + 44 * math.cos(t) * r, 75 + 44 * math.sin(t) * r)
             for t, r in ((k * 2.4, .35 + .65 * ((k * 7) % 10) / 10) for k in range(13))]
    for i, (x, y) in enumerate(spots):
        col = SPRINKLE_COLOURS[i % 6] if n != 2 else ("#5a3320", "#7a4a2c", "#4a2818")[i % 3]
        if n in (1, 2):
            out.append(rect(x - 16, y - 6, 32, 12, 6, fill=col, transform=f"rotate({rnd.randint(0, 180)} {f(x)} {f(y)})",
                            **outlined(4)))
        elif n == 3:
            out.append(circle(x, y, 10, fill=("#ffb3cf", "#b3e5ff", "#fff0a0", "#c6ef9a", "#d9c6ff")[i % 5], **outlined(4)))
        elif n == 4:
            out.append(path(round_star(x, y, 16, 7, rot=rnd.randint(0, 70)), fill=SPRINKLE_COLOURS[i % 6], **outlined(4)))
        else:
            out.append(path(heart(x, y, 11), fill=("#ff5c8a", "#ff8fbd", "#e0304a")[i % 3], **outlined(4)))
    return g(*out)


def _dry_fruit(d, n):
    o = outlined(TOP_SW)
    if n == 1:  # almonds
        return g(*(g(path("M0,-40 C26,-30 28,22 0,40 C-28,22 -26,-30 0,-40 Z", fill=d.shade("#c98a55", .3), **o),
                     path("M-4,-26 Q8,0 -2,26", fill="none", stroke="#8a5a3b", stroke_width=4),
                     transform=f"translate({x},{y}) rotate({r})") for x, y, r in ((55, 78, -25), (98, 70, 20))))
    if n == 2:  # cashews
        return g(*(g(path("M-30,-28 C-50,10 -10,46 28,30 C36,26 34,14 24,14 C2,20 -16,0 -12,-24 C-12,-34 -26,-36 -30,-28 Z",
                          fill=d.shade("#f5dca8", .25), **o), transform=f"translate({x},{y}) rotate({r})")
                   for x, y, r in ((56, 70, -10), (98, 86, 60))))
    if n == 3:  # raisins
        return g(*(g(path(blob(0, 0, 24, 20, bumps=5, amp=.14, phase=k), fill=d.ball("#6a3a5a", .35), **o),
                     path("M-10,-4 Q0,4 10,-6", fill="none", stroke="#9a6a8a", stroke_width=4),
                     transform=f"translate({x},{y})") for k, (x, y) in enumerate(((52, 60), (96, 62), (74, 98)))))
    if n == 4:  # pistachios
        return g(*(g(ellipse(0, 0, 30, 38, fill=d.shade("#f2e2b8", .2), **o),
                     ellipse(4, 0, 18, 30, fill=d.ball("#8ccf4a", .35), **outlined(5)),
                     transform=f"translate({x},{y}) rotate({r})") for x, y, r in ((54, 76, -20), (100, 72, 25))))
    # dried apricots
    return g(*(g(path(blob(0, 0, 34, 30, bumps=3, amp=.08, phase=k), fill=d.ball("#ff9a3c", .35), **o),
                 path("M-14,4 Q0,14 14,2", fill="none", stroke="#d0650a", stroke_width=4),
                 transform=f"translate({x},{y})") for k, (x, y) in enumerate(((56, 66), (98, 88)))))


def _jelly(d, n):
    o = outlined(TOP_SW)
    if n == 1:  # gummy bear
        c = "#ff4d5e"
        return g(circle(52, 40, 14, fill=c, **o), circle(98, 40, 14, fill=c, **o),
                 ellipse(75, 60, 36, 32, fill=d.ball(c, .4), **o),
                 ellipse(75, 108, 40, 34, fill=d.ball(c, .4), **o),
                 ellipse(40, 96, 12, 18, fill=c, **o), ellipse(110, 96, 12, 18, fill=c, **o),
                 circle(62, 56, 5, fill=OUTLINE), circle(88, 56, 5, fill=OUTLINE),
                 ellipse(75, 70, 9, 6, fill=darken(c, .3)), shine(60, 98, 8, 14, opacity=.5))
    if n == 2:  # two-tone gummy worm
        curve = "M20,110 C40,60 70,140 92,84 S126,40 132,30"
        return g(path(curve, fill="none", stroke=OUTLINE, stroke_width=40, stroke_linecap="round"),
                 path(curve, fill="none", stroke="#5ccf5a", stroke_width=26, stroke_linecap="round"),
                 path(curve, fill="none", stroke="#ffd42e", stroke_width=26, stroke_linecap="round",
                      stroke_dasharray="0 60 60 0", stroke_dashoffset="0"),
                 circle(128, 28, 4, fill=OUTLINE))
    if n == 3:  # jelly beans
        return g(*(g(path("M-30,-6 C-30,-26 30,-26 30,-6 C30,16 10,10 0,14 C-12,18 -30,14 -30,-6 Z",
                          fill=d.ball(col, .4), **o), shine(-12, -10, 6, 4, opacity=.6),
                     transform=f"translate({x},{y}) rotate({r})")
                   for x, y, r, col in ((50, 56, -20, "#ff5c8a"), (100, 60, 25, "#ffd42e"), (76, 104, 5, "#5ccf5a"))))
    if n == 4:  # sugared jelly heart
        return g(path(heart(75, 72, 58), fill=d.ball("#ff5c9a", .4), **o),
                 *(rect(x, y, 5, 5, 1, fill=WHITE, opacity=.8) for x, y in ((50, 50), (90, 46), (72, 80), (56, 92), (96, 84))))
    return g(path(round_star(75, 80, 66, 32), fill=d.ball("#ffcf2e", .4), **o),  # jelly star
             shine(58, 64, 8, 14, opacity=.6))


def _expression(d, n, w=110, h=90):
    """A face drawn on the cream or the cone: eyes, mouth, cheeks; bold enough for half size."""
    o = outlined(6)
    cx = w / 2
    ey, my = 30, 62
    out = [ellipse(cx - 36, my - 8, 11, 7, fill="#ff7fa8", opacity=.65),
           ellipse(cx + 36, my - 8, 11, 7, fill="#ff7fa8", opacity=.65)]
    if n in (1, 3):
        out.append(ellipse(cx - 20, ey, 8, 11, fill=OUTLINE))
        out.append(circle(cx - 23, ey - 4, 3.5, fill=WHITE))
    if n == 1:
        out += [ellipse(cx + 20, ey, 8, 11, fill=OUTLINE), circle(cx + 17, ey - 4, 3.5, fill=WHITE),
                path(f"M{cx - 18},{my - 6} Q{cx},{my + 14} {cx + 18},{my - 6}", fill="none", **o)]
    elif n == 2:
        out += [path(f"M{cx - 30},{ey + 4} Q{cx - 20},{ey - 10} {cx - 10},{ey + 4}", fill="none", **o),
                path(f"M{cx + 10},{ey + 4} Q{cx + 20},{ey - 10} {cx + 30},{ey + 4}", fill="none", **o),
                path(f"M{cx - 20},{my - 10} L{cx + 20},{my - 10} Q{cx + 18},{my + 16} {cx},{my + 16} Q{cx - 18},{my + 16} {cx - 20},{my - 10} Z",
                     fill="#c2304a", **o),
                ellipse(cx, my + 8, 9, 5, fill="#ff8fa8")]
    elif n == 3:
        out += [path(f"M{cx + 10},{ey} Q{cx + 20},{ey - 8} {cx + 30},{ey}", fill="none", **o),
                path(f"M{cx - 18},{my - 6} Q{cx},{my + 10} {cx + 18},{my - 6}", fill="none", **o),
                path(f"M{cx + 2},{my + 1} Q{cx + 6},{my + 16} {cx + 12},{my + 1}", fill="#ff6f8f", **outlined(4))]
    elif n == 4:
        out += [circle(cx - 20, ey, 11, fill=WHITE, **o), circle(cx - 18, ey + 1, 5, fill=OUTLINE),
                circle(cx + 20, ey, 11, fill=WHITE, **o), circle(cx + 22, ey + 1, 5, fill=OUTLINE),
                ellipse(cx, my + 2, 9, 11, fill="#c2304a", **o)]
    else:
        out += [path(heart(cx - 20, ey, 10), fill="#ff3d6e", **outlined(4)),
                path(heart(cx + 20, ey, 10), fill="#ff3d6e", **outlined(4)),
                path(f"M{cx - 16},{my - 6} Q{cx},{my + 12} {cx + 16},{my - 6}", fill="none", **o)]
    return g(*out)


FAMILIES = {
    "biscuits": (_biscuit, "#ffb86b"),
    "bunties": (_bunties, "#ff8fbd"),
    "dry fruits": (_dry_fruit, "#9fdc7a"),
    "jellys": (_jelly, "#c9a8ff"),
}


def topping(family, n):
    drawer = FAMILIES[family][0]

    def draw(d):
        d.add(drawer(d, n))
    return draw


def expression(n):
    def draw(d):
        d.add(_expression(d, n, d.w, d.h))
    return draw


def thumbnail(family, n):
    """The list item: a narrow card with the topping on it, clear of the list's scroll grip."""
    def draw(d):
        inner = d.w - 14  # the card's inside
        if family == "expressions":
            d.add(card(d, 5, 5, d.w - 10, d.h - 10, "#ffd45c", sw=4))
            r = inner / 2
            d.add(circle(d.w / 2, d.h / 2 - 2, r, fill=d.ball("#fff0c0", .3), **outlined(3)))
            k = .66 * r / 40
            d.add(g(_expression(d, n), transform=f"translate({f(d.w / 2 - 36 * r / 40)},{f(d.h / 2 - 32 * r / 40)}) scale({f(k)})"))
            return
        drawer, colour = FAMILIES[family]
        d.add(card(d, 5, 5, d.w - 10, d.h - 10, colour, sw=4))
        k = inner / 150
        d.add(g(drawer(d, n), transform=f"translate({f(d.w / 2 - 75 * k)},{f(d.h / 2 - 75 * k - 2)}) scale({f(k)})"))
    return draw


TABS = {
    "biscuits": ("biscuits", 1, "#ff9a3c"),
    "bunties": ("bunties", 1, "#ff6fae"),
    "dry-fruits": ("dry fruits", 1, "#5ccf5a"),
    "expressions": ("expressions", 1, "#ffc93c"),
    "jelly": ("jellys", 1, "#a77ef0"),
}


def tab(name):
    family, n, colour = TABS[name]

    def draw(d):
        o = outlined(5)
        d.add(rect(4, 8, d.w - 8, d.h - 12, 22, fill=darken(colour, .3), **o))
        d.add(rect(4, 4, d.w - 8, d.h - 12, 22, fill=d.shade(colour, .3), **o))
        d.add(rect(16, 9, d.w - 32, 10, 5, fill=WHITE, opacity=.45))
        d.add(circle(d.w / 2, d.h / 2 - 2, 33, fill=WHITE, opacity=.9, **outlined(3)))
        if family == "expressions":
            d.add(circle(d.w / 2, d.h / 2 - 2, 28, fill=d.ball("#fff0c0", .3), **outlined(3)))
            d.add(g(_expression(d, 1), transform=f"translate({d.w / 2 - 24},{d.h / 2 - 22}) scale(.44)"))
        else:
            d.add(g(FAMILIES[family][0](d, n), transform=f"translate({d.w / 2 - 30},{d.h / 2 - 32}) scale(.4)"))
    return draw


def item_grid(d):
    d.add(panel(d, 3, 3, d.w - 6, d.h - 6, "#ffc2da", r=26, sw=6))
