"""Freezing station pictures: the cold room, the conveyor rail, the bowls, the freezer and its parts."""

import math

from common import FRUITS, GREEN, PINK, RED
from svg import (OUTLINE, WHITE, circle, darken, ellipse, el, g, lighten, line, outlined, path, rect,
                 round_star, shadow, text)

ICE = "#bfe8ff"
STEEL = "#7f95b8"
FREEZER = "#e8f6ff"

# The rail is drawn beneath the background, so the background leaves a window where it shows: the
# rail's height around y 116, from the left edge to x 240. The rail is long enough (1100) that its
# right end stays behind the background all the way through its slide from x -306 to -120.
BAND_X1, BAND_Y0, BAND_Y1 = 240, 86, 146


def snowflake(cx, cy, r, sw=3, color=WHITE, opacity=1.0):
    arms = []
    for i in range(6):
        a = math.radians(i * 60)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        arms.append(line(cx, cy, x, y, stroke=color, stroke_width=sw, stroke_linecap="round"))
        for s in (-1, 1):
            b = a + s * math.radians(40)
            mx, my = cx + r * .6 * math.cos(a), cy + r * .6 * math.sin(a)
            arms.append(line(mx, my, mx + r * .3 * math.cos(b), my + r * .3 * math.sin(b), stroke=color,
                             stroke_width=sw, stroke_linecap="round"))
    return g(*arms, opacity=opacity)


def cold_room_bg(d):
    o = outlined(4)
    u = d.up
    mask_id = "band"
    d.defs.append(el("mask", rect(0, 0, d.w, d.h, fill=WHITE) +
                     rect(-2, u(BAND_Y1), BAND_X1 + 2, BAND_Y1 - BAND_Y0, fill="#000000"), id=mask_id))
    room = [rect(0, 0, d.w, d.h, fill=d.lin([(0, "#a9dcff"), (1, "#e3f5ff")]))]
    for i in range(26):
        x, y = (i * 151) % 940 + 10, (i * 89) % 380 + 20
        room.append(snowflake(x, y, 10 + i % 3 * 5, sw=2.5, opacity=.5))
    for x in range(0, 960, 48):
        room.append(path(f"M{x},0 L{x + 24},0 L{x + 12},{22 + (x * 7) % 20} Z", fill=WHITE, opacity=.9, **outlined(2)))
    room.append(rect(0, 0, d.w, 10, fill=WHITE))
    room.append(rect(0, u(150), d.w, 150, fill=d.lin([(0, "#d5ecfb"), (1, "#b3d7f0")]), **o))
    for x in range(-60, 1000, 90):
        room.append(line(x, u(150), x - 50, d.h, stroke="#9fc6e4", stroke_width=3))
    # the rail's stand: a housing on the right end of the window and two legs
    room.append(rect(BAND_X1 - 2, u(BAND_Y1 + 8), 30, BAND_Y1 - BAND_Y0 + 16, 10, fill=d.shade(STEEL, .3), **o))
    for x in (60, 190):
        room.append(rect(x, u(BAND_Y0 + 2), 18, BAND_Y0 - 12, 5, fill=d.shade(STEEL, .25), **o))
        room.append(rect(x - 10, u(12), 38, 10, 4, fill=darken(STEEL, .2), **outlined(3)))
    d.add(g(*room, mask=f"url(#{mask_id})"))
    d.add(rect(-4, u(BAND_Y1) - 2, BAND_X1 + 2, BAND_Y1 - BAND_Y0 + 4, fill="none", **outlined(4)))


def rail(d):
    """The conveyor, 64 high so it fills the window at y 114 (sliding) and 116 (resting); its belt top,
    where the bowl stands, is 46 above its bottom edge (screen y 130 at rest)."""
    o = outlined(4)
    u = d.up
    w = d.w
    belt = 46
    d.add(rect(0, u(belt), w, belt, fill=d.shade(STEEL, .3)))
    d.add(line(0, u(belt), w, u(belt), **o))
    for x in range(20, w, 50):
        d.add(circle(x, u(belt - 20), 12, fill=d.ball("#c9d6ea", .3), **outlined(3)))
        d.add(circle(x, u(belt - 20), 3, fill=OUTLINE))
    d.add(rect(0, u(belt + 8), w, 10, fill="#4b5570"))
    for x in range(0, w, 24):
        d.add(rect(x + 2, u(belt + 7), 14, 8, 2, fill="#6d7893"))
    d.add(rect(0, u(d.h), w, d.h - belt - 10, fill=d.lin([(0, "#dcefff"), (1, "#b9d8f2")])))
    d.add(line(0, u(belt + 10), w, u(belt + 10), stroke=OUTLINE, stroke_width=3))
    d.add(line(0, u(2), w, u(2), stroke=OUTLINE, stroke_width=4))


BOWL_BLUE = "#7fd0ff"


def bowl_parts(d, n, w, h, rim_y, rx, ry, sw=4, frosty=True):
    """The station bowl, full of fruit n's mix; shared by the freeze bowls."""
    u = d.up
    cx = w / 2
    c = FRUITS[n]["juice"]
    body = (f"M{cx - rx},{u(rim_y)} A{rx},{ry} 0 0 0 {cx + rx},{u(rim_y)} "
            f"C{cx + rx - 4},{u(rim_y * .35)} {cx + rx * .6},{u(4)} {cx + rx * .4},{u(4)} "
            f"L{cx - rx * .4},{u(4)} C{cx - rx * .6},{u(4)} {cx - rx + 4},{u(rim_y * .35)} {cx - rx},{u(rim_y)} Z")
    clip = d.clip(path(body))
    parts = [shadow(cx, u(4), rx * .7, 5),
             ellipse(cx, u(rim_y), rx, ry, fill=darken(BOWL_BLUE, .3), **outlined(sw)),
             ellipse(cx, u(rim_y - 1), rx - 7, ry - 4, fill=d.lin([(0, darken(c, .15)), (1, lighten(c, .2))]),
                     **outlined(sw * .6)),
             ellipse(cx - rx * .3, u(rim_y), rx * .3, ry * .25, fill=WHITE, opacity=.4),
             path(body, fill=d.shade(BOWL_BLUE, .3), **outlined(sw)),
             g(rect(0, u(rim_y * .62), w, 7, fill=WHITE, opacity=.8), rect(0, u(rim_y * .42), w, 4, fill=PINK),
               clip_path=clip),
             path(body, fill="none", **outlined(sw)),
             path(f"M{cx - rx - 2},{u(rim_y)} A{rx + 2},{ry + 1} 0 0 0 {cx + rx + 2},{u(rim_y)}", fill="none",
                  stroke=OUTLINE, stroke_width=sw * 2.2, stroke_linecap="round"),
             path(f"M{cx - rx - 2},{u(rim_y)} A{rx + 2},{ry + 1} 0 0 0 {cx + rx + 2},{u(rim_y)}", fill="none",
                  stroke="#eaf7ff", stroke_width=sw * .9, stroke_linecap="round")]
    if frosty:
        parts.append(path(round_star(cx + rx * .55, u(rim_y + ry + 6), 8, 3), fill=WHITE, **outlined(2)))
    return g(*parts)


def freeze_bowl(n):
    def draw(d):
        d.add(bowl_parts(d, n, d.w, d.h, rim_y=78, rx=74, ry=14))
    return draw


FREEZER_INSIDE = (75, 50, 355, 370)  # x0, y0, x1, y1 from the freezer's bottom-left: the compartment
SHELF_Y = 196                         # the bowl stands here, at screen y 216


def freezer(d):
    o = outlined(6)
    u = d.up
    w = d.w
    d.add(rect(4, 4, w - 8, d.h - 8, 30, fill=d.hshade(FREEZER, .12), **o))
    x0, y0, x1, y1 = FREEZER_INSIDE
    d.add(rect(x0, u(y1), x1 - x0, y1 - y0, 16, fill=d.lin([(0, "#2d5a8a"), (1, "#5d92c4")]), **outlined(5)))
    for k in range(5):
        d.add(line(x0 + 16, u(y1 - 30 - k * 60), x1 - 16, u(y1 - 30 - k * 60), stroke="#7fb4e6", stroke_width=2, opacity=.5))
    d.add(rect(x0 + 8, u(SHELF_Y), x1 - x0 - 16, 8, 4, fill="#cfe7ff", **outlined(3)))
    for x in (x0 + 30, x1 - 40):
        d.add(snowflake(x, u(y1 - 40), 14, sw=2.5, opacity=.7))
    d.add(path(f"M{x0 + 4},{u(y1 - 4)} Q{x0 + 50},{u(y1 - 20)} {x0 + 100},{u(y1 - 6)} L{x0 + 4},{u(y1 - 4)} Z", fill=WHITE, opacity=.8))
    # top panel and its snowflake badge
    d.add(rect(40, u(432), w - 80, 48, 20, fill=d.shade("#7fc8ff", .3), **outlined(4)))
    d.add(snowflake(w / 2, u(408), 16, sw=4, color=WHITE))
    d.add(text(w / 2 - 70, u(396), "ICE", 26, fill=WHITE, sw=6))
    d.add(text(w / 2 + 70, u(396), "ICE", 26, fill=WHITE, sw=6))
    # the control strip at the bottom, where the timer and the switch sit
    d.add(rect(16, u(46), w - 32, 38, 14, fill=d.shade("#b9d3ec", .2), **outlined(4)))
    d.add(rect(40, u(4), 40, 10, 4, fill=darken(STEEL, .2), **outlined(3)))
    d.add(rect(w - 80, u(4), 40, 10, 4, fill=darken(STEEL, .2), **outlined(3)))


def door(d):
    """Closed it covers the bowl in the freezer; open at x 1036 its left 74 px stay on screen."""
    o = outlined(6)
    w, h = d.w, d.h
    d.add(rect(4, 4, w - 8, h - 8, 26, fill=d.hshade("#dff3ff", .15), **o))
    d.add(rect(20, 20, w - 40, h - 40, 18, fill="none", stroke="#a8d4f5", stroke_width=4))
    d.add(rect(70, 40, w - 110, h - 80, 16, fill=d.lin([(0, "#c8e8ff"), (1, "#eaf7ff")]), **outlined(3)))
    d.add(snowflake(w / 2 + 20, h / 2, 56, sw=7, color="#8fc8f0"))
    d.add(snowflake(w / 2 + 20, h / 2, 56, sw=3, color=WHITE))
    d.add(rect(26, h / 2 - 70, 22, 140, 11, fill=d.hshade("#ff7eb3", .3), **outlined(5)))
    d.add(rect(31, h / 2 - 60, 6, 100, 3, fill=WHITE, opacity=.5))
    for x, y in ((90, 60), (w - 40, h - 60), (w - 60, 70)):
        d.add(path(round_star(x, y, 8, 3), fill=WHITE))


def switch(on):
    def draw(d):
        o = outlined(4)
        w, h = d.w, d.h
        d.add(rect(3, 5, w - 6, h - 8, 16, fill=d.shade("#f1f6ff", .1), **o))
        d.add(rect(34, 15, 44, 22, 11, fill="#5d6b86", **outlined(3)))
        knob_x = 67 if on else 45
        d.add(circle(knob_x, 26, 13, fill=d.ball("#ffffff", .1), **outlined(3.5)))
        light = GREEN if on else RED
        d.add(circle(17, 25, 10, fill=d.ball(light, .45), **outlined(3)))
        if on:
            d.add(circle(17, 25, 14, fill=light, opacity=.25))
    return draw


def time_monitor(d):
    """The timer's red digits (the label) sit on the dark screen, centred 8 px left of the middle."""
    o = outlined(4)
    d.add(rect(3, 4, d.w - 6, d.h - 7, 12, fill=d.shade("#c9d6ea", .2), **o))
    d.add(rect(14, 10, 96, d.h - 19, 8, fill=d.lin([(0, "#182238"), (1, "#2a3a5c")]), **outlined(3)))
    d.add(rect(20, 13, 60, 5, 2.5, fill=WHITE, opacity=.15))
    cx, cy = 119, d.h / 2
    d.add(circle(cx, cy, 7, fill=WHITE, **outlined(2.5)))
    d.add(line(cx, cy, cx, cy - 4, stroke=OUTLINE, stroke_width=2, stroke_linecap="round"))
    d.add(line(cx, cy, cx + 3, cy + 1, stroke=OUTLINE, stroke_width=2, stroke_linecap="round"))
