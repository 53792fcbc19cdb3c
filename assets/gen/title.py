"""Title screen and loading screen pictures (the exit popup lives with the loading pictures)."""

import math

from common import BLUE, CHOC, GREEN, PINK, SPRINKLE_COLOURS, WAFFLE, YELLOW, ConeGeom, cone_body, pill
from svg import (OUTLINE, WHITE, circle, cloud, ellipse, f, g, line, outlined, path, polygon, rect,
                 round_star, shadow, shine, text)

SKY = "#8fd3ff"
GRASS = "#8fd66a"


def sky(d, top="#6fc4ff", bottom="#d8f1ff", height=None):
    return rect(0, 0, d.w, height or d.h, fill=d.lin([(0, top), (1, bottom)]))


def main_bg(d):
    o = outlined(4)
    d.add(sky(d))
    d.add(circle(860, 86, 56, fill=d.ball("#ffe14d", .5), **o))
    for i in range(12):
        a = math.radians(i * 30)
        d.add(line(860 + 70 * math.cos(a), 86 + 70 * math.sin(a), 860 + 92 * math.cos(a), 86 + 92 * math.sin(a),
                   stroke="#ffd21f", stroke_width=8, stroke_linecap="round"))
    for cx, cy, w, h in ((640, 70, 170, 56), (150, 560 - 470, 130, 44), (720, 190, 120, 40)):
        d.add(path(cloud(cx, cy, w, h), fill=WHITE, opacity=.95, **outlined(3)))
    d.add(path("M0,330 Q160,250 330,320 T660,300 T960,290 L960,640 L0,640 Z", fill=d.shade("#a6e07c", .2), **o))
    d.add(path("M0,380 Q200,320 420,370 T960,350 L960,640 L0,640 Z", fill=d.shade(GRASS, .2), **o))
    for x, y, c in ((90, 400, PINK), (260, 372, YELLOW), (520, 388, "#ffffff"), (700, 372, PINK), (905, 390, YELLOW)):
        d.add(g(*(circle(x + 7 * math.cos(t), y + 7 * math.sin(t), 5, fill=c, **outlined(2))
                  for t in (0, 1.26, 2.51, 3.77, 5.03)), circle(x, y, 4, fill="#ff9a1f")))
    # the pavement the stand's railing sits on
    d.add(rect(0, 440, 960, 200, fill=d.lin([(0, "#f3dcb8"), (1, "#e3c08f")]), **o))
    for x in range(-40, 1000, 120):
        d.add(line(x, 440, x - 60, 640, stroke="#d8b27e", stroke_width=3))


def railing(d):
    """The cone display: white pickets behind a wooden shelf; cones stand on the shelf at y 80."""
    o = outlined(4)
    w, h = d.w, d.h
    shelf_top = d.up(84)
    d.add(rect(0, d.up(150), w, 14, 7, fill=d.shade("#ffffff", .1), **o))
    d.add(rect(0, d.up(200), w, 14, 7, fill=d.shade("#ffffff", .1), **o))
    for x in range(8, w, 44):
        d.add(path(f"M{x},{f(shelf_top)} L{x},{f(d.up(214))} L{x + 14},{f(d.up(232))} L{x + 28},{f(d.up(214))} "
                   f"L{x + 28},{f(shelf_top)} Z", fill=d.lin([(0, WHITE), (1, "#f1e3f7")], x2=1, y2=0), **o))
    for x in range(60, w, 300):
        d.add(rect(x, shelf_top, 26, h - shelf_top - 2, 6, fill=d.shade("#b77a4b", .2), **o))
    d.add(rect(2, shelf_top - 10, w - 4, 14, 6, fill="#e2a36c", **o))
    d.add(rect(2, shelf_top, w - 4, 26, 6, fill=d.shade("#c98a55", .25), **o))
    stripes = []
    for x in range(0, w, 60):
        stripes.append(rect(x + 12, shelf_top + 30, 30, 36, 8, fill=[PINK, "#7fd3ff", YELLOW][(x // 60) % 3], **outlined(3)))
    d.add(*stripes)


def scoop(d, cx, cy, rx, ry, color, sw=4, phase=0.0):
    c = color
    base = cy + ry * .55
    drips = []
    for k, (x, ln) in enumerate(((-.6, 10), (-.2, 16), (.25, 9), (.6, 14))):
        px = cx + rx * x
        drips.append(path(f"M{f(px - 7)},{f(base - 4)} L{f(px - 6)},{f(base + ln)} A6,6 0 0 0 {f(px + 6)},{f(base + ln)} L{f(px + 7)},{f(base - 4)} Z",
                          fill=c, **outlined(sw * .75)))
    body = (f"M{f(cx - rx)},{f(base)} C{f(cx - rx * 1.1)},{f(cy - ry * 1.1)} {f(cx + rx * 1.1)},{f(cy - ry * 1.1)} "
            f"{f(cx + rx)},{f(base)} Q{f(cx)},{f(base + ry * .35)} {f(cx - rx)},{f(base)} Z")
    return g(*drips, path(body, fill=d.shade(c, .3), **outlined(sw)),
             shine(cx - rx * .4, cy - ry * .35, rx * .18, ry * .3, rot=35, opacity=.5))


TITLE_CONES = {
    1: dict(scoops=["#ff9db4"], top="cherry"),
    2: dict(scoops=["#8a5634"], top="sprinkles"),
    3: dict(scoops=["#9fe8c8"], top="chips"),
    4: dict(scoops=["#fff1c9", "#ffb7d0"], top=None),
    5: dict(scoops=["#b9a6ff"], top="wafer"),
    6: dict(scoops=["#ffc98a", "#c6ef9a"], top="cherry"),
}


CONE_SCALE = .6  # the drawing's share of its picture: it fills the top 106 px, the rest stays clear


def title_cone(n):
    """A treat on the railing, drawn in the top of its picture: at the railing's resting place that is
    y 146..252, above the play button and the cart's counter, below the parasol."""
    def draw(d):
        look = TITLE_CONES[n]
        sw = 4 / CONE_SCALE  # outlines 4 px on screen like every other picture
        parts = []
        geom = ConeGeom(w=84, h=112, sw=sw)
        parts.append(g(cone_body(d, 1 if n % 2 else 2, geom), transform=f"translate(20,{d.h - 114})"))
        cx = d.w / 2
        scoops = look["scoops"]
        if len(scoops) == 1:
            parts.append(scoop(d, cx, 70, 50, 40, scoops[0], sw=sw))
            top_y = 32
        else:
            parts.append(scoop(d, cx, 84, 48, 34, scoops[0], sw=sw))
            parts.append(scoop(d, cx, 46, 42, 32, scoops[1], sw=sw))
            top_y = 16
        t = look["top"]
        if t == "cherry":
            parts.append(path(f"M{f(cx)},{f(top_y + 2)} Q{f(cx + 4)},{f(top_y - 12)} {f(cx + 14)},{f(top_y - 14)}",
                              fill="none", stroke="#6b3d25", stroke_width=4))
            parts.append(circle(cx, top_y + 6, 11, fill=d.ball("#e0304a", .45), **outlined(4)))
        elif t == "sprinkles":
            for i in range(9):
                x, y = cx - 30 + (i * 23) % 60, 50 + (i * 17) % 30
                parts.append(rect(x, y, 10, 4, 2, fill=SPRINKLE_COLOURS[i % 6],
                                  transform=f"rotate({i * 40} {x + 5} {y + 2})"))
        elif t == "chips":
            for i in range(7):
                x, y = cx - 28 + (i * 19) % 56, 48 + (i * 13) % 34
                parts.append(ellipse(x, y, 5, 4, fill=CHOC))
        elif t == "wafer":
            parts.append(rect(cx + 6, 6, 16, 44, 4, fill=d.shade(WAFFLE, .2), transform=f"rotate(20 {cx + 14} 28)",
                              **outlined(4)))
        d.add(g(*parts, transform=f"translate({f(d.w * (1 - CONE_SCALE) / 2)},2) scale({CONE_SCALE})"))
    return draw


def cart(d):
    """The ice-cream cart: a striped parasol on two poles over a low counter box with a cone sign, two
    wheels. Between the parasol (down to y 258 on screen) and the counter (up to y 143) the railing's
    treats show; the poles stand at screen x 680 and 824, in the gaps between cones 3, 2 and 1."""
    o = outlined(5)
    cx = d.w / 2
    d.add(shadow(cx, 404, 150, 14, .2))
    for px in (90, 270):
        d.add(rect(px - 4, 110, 8, 180, 4, fill="#c0c0d0", **outlined(4)))
    umbrella = f"M{cx - 170},120 Q{cx - 150},14 {cx},10 Q{cx + 150},14 {cx + 170},120 Z"
    d.add(path(umbrella, fill=PINK, **o))
    clip = d.clip(path(umbrella))
    d.add(g(*(polygon([(cx, 10), (cx - 170 + i * 68, 130), (cx - 136 + i * 68, 130)], fill=WHITE) for i in range(5)),
            clip_path=clip))
    d.add(path(umbrella, fill="none", **o))
    for i in range(5):
        x = cx - 170 + i * 68
        d.add(path(f"M{x},120 Q{x + 17},140 {x + 34},120", fill=PINK if i % 2 == 0 else WHITE, **outlined(4)))
        d.add(path(f"M{x + 34},120 Q{x + 51},140 {x + 68},120", fill=WHITE if i % 2 == 0 else PINK, **outlined(4)))
    d.add(circle(cx, 8, 10, fill=YELLOW, **outlined(4)))
    # the counter box, low enough for the treats behind it to show
    d.add(rect(cx - 150, 286, 300, 22, 10, fill=d.shade("#a0e4ff", .2), **o))
    d.add(rect(cx - 160, 304, 320, 72, 16, fill=d.shade("#ffffff", .12), **o))
    for i in range(6):
        d.add(rect(cx - 150 + i * 52, 356, 26, 12, 5, fill=[PINK, "#7fd3ff", YELLOW][i % 3]))
    d.add(circle(cx, 332, 24, fill=d.ball("#ffe1ec", .3), **outlined(4)))
    d.add(g(cone_body(d, 1, ConeGeom(w=24, h=34, sw=3)), transform=f"translate({cx - 12},{328})"))
    d.add(scoop(d, cx, 326, 14, 11, "#ff9db4", sw=3))
    for wx in (cx - 100, cx + 100):
        d.add(circle(wx, 382, 26, fill=d.ball("#5b5b72", .3), **o))
        d.add(circle(wx, 382, 10, fill="#d8d8e8", **outlined(4)))
    d.add(rect(cx + 150, 318, 36, 12, 6, fill="#c0c0d0", **outlined(4)))


def title(d):
    # the words sit high in the picture: at rest "Treat Stand" ends above the railing's treats (y 252)
    d.add(g(text(262, 98, "Frosty", 104, fill=WHITE, sw=22, letter_spacing=2),
            text(262, 98, "Frosty", 104, fill=d.lin([(0, "#9fe3ff"), (1, "#3c9ee8")]), sw=12, letter_spacing=2)))
    d.add(g(text(262, 192, "Treat Stand", 70, fill=WHITE, sw=20),
            text(262, 192, "Treat Stand", 70, fill=d.lin([(0, "#ffb1d2"), (1, "#ff5c9a")]), sw=11)))
    for x, y, c in ((36, 40, YELLOW), (488, 36, PINK), (500, 150, "#7fd3ff"), (24, 170, YELLOW)):
        d.add(path(round_star(x, y, 18, 8), fill=c, **outlined(3)))


def play(d):
    d.add(pill(d, 4, 4, d.w - 8, d.h - 8, GREEN))
    d.add(polygon([(44, 20), (44, 52), (70, 36)], fill=WHITE, **outlined(4)))
    d.add(text(128, 49, "PLAY", 38, fill=WHITE, sw=8))


def games_button(d):
    d.add(pill(d, 4, 4, d.w - 8, d.h - 8, BLUE))
    cx, cy = d.w / 2, 30
    for dx, dy, c in ((-13, -11, YELLOW), (13, -11, PINK), (-13, 11, GREEN), (13, 11, WHITE)):
        d.add(rect(cx + dx - 10, cy + dy - 9, 20, 18, 6, fill=c, **outlined(3)))


def rate_button(d):
    d.add(pill(d, 4, 4, d.w - 8, d.h - 8, "#ff9a3c"))
    d.add(path(round_star(d.w / 2, 31, 23, 10), fill=d.ball(YELLOW, .4), **outlined(4)))


# ---- loading screen -----------------------------------------------------------------------------

BAR_X0, BAR_X1, BAR_Y = 223.4, 757.4, 91.3   # where the progress bar fills, in design pixels


def loading_bg(d):
    o = outlined(4)
    d.add(rect(0, 0, d.w, d.h, fill=d.lin([(0, "#ffc6e0"), (1, "#c9b8ff")])))
    for i in range(40):
        x, y = (i * 173) % 960, (i * 97) % 640
        if 440 < y < 600 and 180 < x < 800:
            continue
        if i % 3 == 0:
            d.add(path(round_star(x, y, 14, 6), fill=WHITE, opacity=.4))
        else:
            d.add(circle(x, y, 6 + i % 4, fill=WHITE, opacity=.35))
    # a big friendly cone above the caption
    cx = 480
    d.add(shadow(cx, 432, 90, 12, .15))
    d.add(g(cone_body(d, 3, ConeGeom(w=150, h=230, sw=5)), transform=f"translate({cx - 75},{200})"))
    d.add(scoop(d, cx, 180, 100, 70, "#fff1c9", sw=5))
    d.add(scoop(d, cx, 110, 80, 58, "#ff9db4", sw=5))
    d.add(circle(cx, 66, 20, fill=d.ball("#e0304a", .45), **o))
    for ex in (cx - 34, cx + 34):
        d.add(ellipse(ex, 178, 9, 12, fill=OUTLINE))
        d.add(circle(ex - 3, 173, 4, fill=WHITE))
    d.add(path(f"M{cx - 22},196 Q{cx},220 {cx + 22},196", fill="#ff6f8f", **outlined(4)))
    d.add(ellipse(cx - 60, 198, 13, 7, fill="#ff8fb0", opacity=.6))
    d.add(ellipse(cx + 60, 198, 13, 7, fill="#ff8fb0", opacity=.6))
    # the bar's track, a little larger than the bar
    y0, y1 = d.up(BAR_Y + 19), d.up(BAR_Y - 19)
    d.add(rect(BAR_X0 - 8, y0, BAR_X1 - BAR_X0 + 16, y1 - y0, (y1 - y0) / 2, fill=d.shade("#8a5aa8", .2), **o))
    d.add(rect(BAR_X0 - 1, d.up(BAR_Y + 15), BAR_X1 - BAR_X0 + 2, 30, 15, fill="#5b3a74"))


def bar(d):
    h = d.h
    body = rect(2, 2, d.w - 4, h - 4, (h - 4) / 2)
    clip = d.clip(body)
    stripes = [polygon([(x, 0), (x + 18, 0), (x + 4, h), (x - 14, h)], fill=WHITE, opacity=.55)
               for x in range(-20, d.w + 20, 36)]
    d.add(rect(2, 2, d.w - 4, h - 4, (h - 4) / 2, fill=d.shade("#ff6fae", .3)))
    d.add(g(*stripes, clip_path=clip))
    d.add(rect(12, 5, d.w - 24, 6, 3, fill=WHITE, opacity=.5))
    d.add(rect(2, 2, d.w - 4, h - 4, (h - 4) / 2, fill="none", **outlined(3)))


def loading_caption(d):
    """The word sits in the picture's top half: the picture's middle is at the caption's place, 20 above
    the bar's track, and the word must not touch the track."""
    d.add(text(d.w / 2, 40, "Loading...", 44, fill=WHITE, sw=9))


# ---- exit popup (a full-screen overlay: the buttons are placed in its coordinates) ------------

def popup_bg(d):
    o = outlined(6)
    d.add(rect(0, 0, d.w, d.h, fill="#2a1430", opacity=.55))
    x0, x1, y0, y1 = 200, 760, d.up(480), d.up(50)
    d.add(rect(x0, y0, x1 - x0, y1 - y0, 36, fill=d.shade("#c98a55", .25), **o))
    d.add(rect(x0 + 14, y0 + 14, x1 - x0 - 28, y1 - y0 - 28, 26, fill=d.lin([(0, "#fff6fb"), (1, "#ffd9ea")]), **outlined(4)))
    d.add(text(480, y0 + 80, "Leave the game?", 46, fill=PINK, sw=8))
    # a cone waving goodbye
    cx, cy = 480, y0 + 160
    d.add(g(cone_body(d, 1, ConeGeom(w=56, h=80, sw=4)), transform=f"translate({cx - 28},{cy - 6})"))
    d.add(scoop(d, cx, cy - 18, 40, 30, "#9fe8c8"))
    for ex in (cx - 13, cx + 13):
        d.add(ellipse(ex, cy - 24, 4, 6, fill=OUTLINE))
    d.add(path(f"M{cx - 10},{cy - 8} Q{cx},{cy - 14} {cx + 10},{cy - 8}", fill="none", **outlined(3)))
    d.add(path(f"M{cx + 16},{cy - 18} Q{cx + 22},{cy - 8} {cx + 16},{cy - 4} Q{cx + 10},{cy - 8} {cx + 16},{cy - 18} Z",
               fill="#7fd3ff", **outlined(2)))


def popup_button(color, label, icon):
    def draw(d):
        d.add(pill(d, 3, 3, d.w - 6, d.h - 6, color))
        cx = 32
        if icon == "yes":
            d.add(path(f"M{cx - 14},30 L{cx - 4},41 L{cx + 14},19", fill="none", stroke=WHITE, stroke_width=8,
                       stroke_linecap="round", stroke_linejoin="round"))
        elif icon == "no":
            d.add(path(f"M{cx - 11},19 L{cx + 11},41 M{cx + 11},19 L{cx - 11},41", stroke=WHITE, stroke_width=8,
                       stroke_linecap="round"))
        elif icon == "rate":
            d.add(path(round_star(cx, 30, 17, 7), fill=d.ball(YELLOW, .4), **outlined(3)))
        else:
            for dx, dy in ((-7, -7), (7, -7), (-7, 7), (7, 7)):
                d.add(rect(cx + dx - 6, 30 + dy - 6, 12, 12, 4, fill=WHITE, **outlined(2)))
        d.add(text(88, 42, label, 30, fill=WHITE, sw=7))
    return draw
