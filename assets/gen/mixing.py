"""Mixing station pictures: the kitchen, the juicer, basket and fruits, sugar, eggs, milk, the bowl."""

import math
import random

from common import FRUITS, GREEN, PINK, RED, YELLOW, arrow_shape, card, fruit_icon, hand, panel
from svg import (OUTLINE, WHITE, blob, circle, cloud, darken, ellipse, f, g, lighten, line, outlined, path,
                 polygon, rect, round_star, shadow, shine, text)

# The juicer's jar, in the juicer picture's coordinates measured from its bottom-left corner (its
# children hang at x 192..196: the mixture spans x 130..262 from y 214 up, the milk rises from y 214).
JAR_CX = 194
JAR_FLOOR = 214
JAR_TOP = 372
JAR_TOP_HALF, JAR_BOTTOM_HALF = 78, 72
JUICER_TEAL = "#3cc7c0"
GLASS = "#dff6ff"
BOWL_BLUE = "#7fd0ff"
WICKER = "#d9a35e"


def kitchen_bg(d):
    o = outlined(4)
    d.add(rect(0, 0, 960, 420, fill=d.lin([(0, "#fff3c9"), (1, "#ffe3a8")])))
    for y in range(0, 400, 56):
        for x in range(0 if (y // 56) % 2 == 0 else -28, 960, 56):
            d.add(rect(x + 3, y + 3, 50, 50, 8, fill=WHITE, opacity=.35))
    # window with a sunny sky
    d.add(rect(36, 40, 250, 190, 16, fill=d.shade("#ffffff", .1), **o))
    d.add(rect(52, 56, 218, 158, 8, fill=d.lin([(0, "#7fcfff"), (1, "#d6f1ff")]), **outlined(3)))
    d.add(path(cloud(130, 110, 90, 32), fill=WHITE, opacity=.9))
    d.add(line(161, 56, 161, 214, stroke=WHITE, stroke_width=8))
    d.add(line(52, 135, 270, 135, stroke=WHITE, stroke_width=8))
    d.add(rect(26, 226, 270, 16, 6, fill=d.shade("#ff9ab8", .2), **o))
    # shelf with jars, high on the right
    d.add(rect(520, 120, 280, 14, 5, fill=d.shade("#c98a55", .2), **o))
    for x, c, hgt in ((540, "#ff9db4", 50), (600, "#9fe8c8", 62), (668, YELLOW, 44), (724, "#b9a6ff", 56)):
        d.add(rect(x, 120 - hgt, 44, hgt, 10, fill=d.shade(c, .25), **outlined(3)))
        d.add(rect(x - 3, 120 - hgt - 8, 50, 12, 5, fill=d.shade("#ffffff", .1), **outlined(3)))
    # the counter the station stands on
    d.add(rect(0, 392, 960, 248, fill=d.lin([(0, "#f2b57a"), (1, "#d98f52")]), **o))
    d.add(rect(0, 392, 960, 18, fill="#ffcf99", **outlined(3)))
    for y in (470, 560):
        d.add(path(f"M0,{y} Q240,{y - 8} 480,{y} T960,{y}", fill="none", stroke="#c97e44", stroke_width=3, opacity=.6))


def juicer(d):
    """The juicer's body: base with dial plate, the jar's back glass and collar, its handle."""
    o = outlined(5)
    u = d.up
    d.add(shadow(196, u(12), 150, 14, .2))
    base = (f"M70,{u(12)} L322,{u(12)} Q330,{u(12)} 328,{u(24)} L306,{u(196)} Q304,{u(206)} 294,{u(206)} "
            f"L98,{u(206)} Q88,{u(206)} 86,{u(196)} L64,{u(24)} Q62,{u(12)} 70,{u(12)} Z")
    d.add(path(base, fill=d.shade(JUICER_TEAL, .3), **o))
    d.add(rect(92, u(186), 208, 20, 8, fill=WHITE, opacity=.3))
    d.add(circle(196, u(130), 44, fill=d.ball("#ffffff", .1), **outlined(4)))
    for i in range(7):
        a = math.radians(-210 + i * 40)
        d.add(line(196 + 34 * math.cos(a), u(130) + 34 * math.sin(a), 196 + 40 * math.cos(a), u(130) + 40 * math.sin(a),
                   stroke=OUTLINE, stroke_width=3, stroke_linecap="round"))
    for x, c in ((112, GREEN), (280, RED)):
        d.add(circle(x, u(54), 9, fill=d.ball(c), **outlined(3)))
    # jar: back glass, collar, handle
    l_t, r_t = JAR_CX - JAR_TOP_HALF, JAR_CX + JAR_TOP_HALF
    l_b, r_b = JAR_CX - JAR_BOTTOM_HALF, JAR_CX + JAR_BOTTOM_HALF
    d.add(path(f"M{r_t - 6},{u(346)} Q{r_t + 46},{u(340)} {r_t + 40},{u(290)} Q{r_t + 34},{u(238)} {r_b - 2},{u(236)}",
               fill="none", stroke=OUTLINE, stroke_width=20, stroke_linecap="round"))
    d.add(path(f"M{r_t - 6},{u(346)} Q{r_t + 46},{u(340)} {r_t + 40},{u(290)} Q{r_t + 34},{u(238)} {r_b - 2},{u(236)}",
               fill="none", stroke=lighten(JUICER_TEAL, .2), stroke_width=11, stroke_linecap="round"))
    jar = f"M{l_t},{u(JAR_TOP + 4)} L{r_t},{u(JAR_TOP + 4)} L{r_b},{u(JAR_FLOOR - 4)} L{l_b},{u(JAR_FLOOR - 4)} Z"
    d.add(path(jar, fill=d.lin([(0, GLASS, .75), (1, "#bfe9fb", .85)]), **o))
    d.add(ellipse(JAR_CX, u(JAR_TOP + 4), JAR_TOP_HALF, 9, fill="#cdeefc", **outlined(4)))
    d.add(rect(l_b - 8, u(JAR_FLOOR + 4), 2 * JAR_BOTTOM_HALF + 16, 22, 8, fill=d.shade(darken(JUICER_TEAL, .1), .25), **o))


def juicer_front(d):
    """The jar's front glass, 160 x 160 at (192.7, 296) in the juicer: mostly clear, outline and shine."""
    ox = JAR_CX - (192.7 - 80)          # the jar's centre in this picture
    fl = JAR_FLOOR - (296 - 80)         # the jar floor, from this picture's bottom edge
    tp = JAR_TOP - (296 - 80)
    u = d.up
    l_t, r_t = ox - JAR_TOP_HALF + 2, ox + JAR_TOP_HALF - 2
    l_b, r_b = ox - JAR_BOTTOM_HALF + 2, ox + JAR_BOTTOM_HALF - 2
    glass = f"M{f(l_t)},{u(tp)} L{f(r_t)},{u(tp)} L{f(r_b)},{u(fl + 2)} L{f(l_b)},{u(fl + 2)} Z"
    d.add(path(glass, fill="#ffffff", opacity=.1))
    d.add(path(f"M{f(l_t)},{u(tp)} L{f(l_b)},{u(fl + 2)} M{f(r_t)},{u(tp)} L{f(r_b)},{u(fl + 2)}", **outlined(5)))
    d.add(path(f"M{f(l_t)},{u(tp)} A{JAR_TOP_HALF - 2},9 0 0 0 {f(r_t)},{u(tp)}", fill="none", **outlined(4)))
    d.add(polygon([(l_t + 12, u(tp - 14)), (l_t + 30, u(tp - 14)), (l_b + 26, u(fl + 16)), (l_b + 12, u(fl + 16))],
                  fill=WHITE, opacity=.45))
    d.add(polygon([(l_t + 38, u(tp - 14)), (l_t + 44, u(tp - 14)), (l_b + 38, u(fl + 16)), (l_b + 33, u(fl + 16))],
                  fill=WHITE, opacity=.35))
    for k in range(3):
        y = fl + 36 + k * 34
        d.add(line(r_b - 24, u(y), r_b - 8, u(y), stroke=OUTLINE, stroke_width=3, opacity=.6, stroke_linecap="round"))


def juicer_button(d):
    cx, cy = d.w / 2, d.h / 2
    d.add(circle(cx, cy + 2, 27, fill=darken(RED, .3), **outlined(4)))
    d.add(circle(cx, cy, 27, fill=d.ball(RED, .4), **outlined(4)))
    d.add(rect(cx - 4, cy - 24, 8, 22, 4, fill=WHITE, **outlined(2)))
    d.add(ellipse(cx - 9, cy - 12, 8, 5, fill=WHITE, opacity=.4))


def needle(d):
    """A whisk standing in a little pot, right of the juicer (it stays when the juicer moves)."""
    o = outlined(4)
    u = d.up
    cx = d.w / 2
    d.add(shadow(cx, u(4), 30, 5))
    for k in (-14, -5, 5, 14):
        d.add(path(f"M{cx},{u(62)} C{cx + k * 1.6},{u(80)} {cx + k * 1.6},{u(112)} {cx},{u(116)}",
                   fill="none", stroke="#9aa0b8", stroke_width=3.5))
    d.add(rect(cx - 5, u(66), 10, 30, 4, fill=d.shade(PINK, .2), **outlined(3)))
    d.add(path(f"M{cx - 28},{u(50)} L{cx + 28},{u(50)} L{cx + 22},{u(6)} Q{cx + 21},{u(2)} {cx + 16},{u(2)} "
               f"L{cx - 16},{u(2)} Q{cx - 21},{u(2)} {cx - 22},{u(6)} Z", fill=d.shade(YELLOW, .25), **o))
    d.add(rect(cx - 31, u(54), 62, 10, 5, fill=d.shade("#ffffff", .1), **outlined(3)))
    d.add(circle(cx, u(26), 8, fill=WHITE, opacity=.5))


def juicer_lid(d):
    """200 x 48; the lid art is centred over the jar, 17 px left of the picture's centre."""
    o = outlined(4)
    cx = d.w / 2 - ((620.2816 - (605.0704 - 196)) - JAR_CX)  # the lid's centre is at x 211 in the juicer
    u = d.up
    d.add(rect(cx - 82, u(30), 164, 24, 11, fill=d.shade(JUICER_TEAL, .3), **o))
    d.add(rect(cx - 22, u(44), 44, 16, 7, fill=d.shade(PINK, .25), **o))
    d.add(rect(cx - 68, u(26), 136, 6, 3, fill=WHITE, opacity=.4))


# ---- flavour basket and fruit list ----------------------------------------------------------------

def _weave(d, shape, color):
    clip = d.clip(path(shape))
    lines = []
    for y in range(0, d.h, 16):
        lines.append(line(0, y, d.w, y, stroke=darken(color, .25), stroke_width=3))
    for x in range(-d.h, d.w + d.h, 22):
        lines.append(line(x, 0, x + 18, d.h, stroke=lighten(color, .25), stroke_width=2, opacity=.7))
    return g(*lines, clip_path=clip)


BASKET_RIM_Y, BASKET_RX, BASKET_RY = 192, 136, 22


def basket(d):
    """The basket's back: handle and inner wall; its front comes from front.png."""
    o = outlined(6)
    u = d.up
    cx = d.w / 2
    d.add(shadow(cx, u(14), 130, 12, .2))
    d.add(path(f"M{cx - 112},{u(BASKET_RIM_Y)} C{cx - 120},{u(330)} {cx + 120},{u(330)} {cx + 112},{u(BASKET_RIM_Y)}",
               fill="none", stroke=OUTLINE, stroke_width=24, stroke_linecap="round"))
    d.add(path(f"M{cx - 112},{u(BASKET_RIM_Y)} C{cx - 120},{u(330)} {cx + 120},{u(330)} {cx + 112},{u(BASKET_RIM_Y)}",
               fill="none", stroke=WICKER, stroke_width=14, stroke_linecap="round"))
    d.add(ellipse(cx, u(BASKET_RIM_Y), BASKET_RX, BASKET_RY, fill=darken(WICKER, .35), **o))
    d.add(_body(d, cx, u))


def _body(d, cx, u):
    body = (f"M{cx - BASKET_RX},{u(BASKET_RIM_Y)} A{BASKET_RX},{BASKET_RY} 0 0 0 {cx + BASKET_RX},{u(BASKET_RIM_Y)} "
            f"L{cx + 108},{u(26)} Q{cx + 104},{u(14)} {cx + 90},{u(14)} L{cx - 90},{u(14)} Q{cx - 104},{u(14)} {cx - 108},{u(26)} Z")
    return g(path(body, fill=d.shade(WICKER, .2), **outlined(6)), _weave(d, body, WICKER),
             path(body, fill="none", **outlined(6)))


def basket_front(d):
    u = d.up
    cx = d.w / 2
    d.add(_body(d, cx, u))
    d.add(path(f"M{cx - BASKET_RX - 4},{u(BASKET_RIM_Y)} A{BASKET_RX + 4},{BASKET_RY + 3} 0 0 0 {cx + BASKET_RX + 4},{u(BASKET_RIM_Y)}",
               fill="none", stroke=OUTLINE, stroke_width=20, stroke_linecap="round"))
    d.add(path(f"M{cx - BASKET_RX - 4},{u(BASKET_RIM_Y)} A{BASKET_RX + 4},{BASKET_RY + 3} 0 0 0 {cx + BASKET_RX + 4},{u(BASKET_RIM_Y)}",
               fill="none", stroke=lighten(WICKER, .2), stroke_width=11, stroke_linecap="round"))
    d.add(path(f"M{cx - 40},{u(120)} Q{cx},{u(100)} {cx + 40},{u(120)}", fill="none", stroke=PINK, stroke_width=10,
               stroke_linecap="round"))
    d.add(circle(cx, u(114), 12, fill=d.ball(PINK), **outlined(4)))


def flavor_item(n):
    def draw(d):
        # at the top of a tall box: resting in the jar the box's middle is at the jar's floor, where the
        # sugar and the eggs lie, so the fruit is drawn on top of them and leaves them in sight
        d.add(fruit_icon(d, n, d.w / 2, 48, 80, sw=5))
    return draw


SQUASH = 1 / 1.3  # the grid panel is shown stretched 1.3 times upwards: draw it squashed so it looks round


def flavor_grid(d):
    full_h = d.h / SQUASH
    d.add(g(panel(d, 3, 3, d.w - 6, full_h - 6, "#ffc2da", r=26, sw=6),
            *(fruit_icon(d, n, 26 + (n - 1) * 34, 36, 28, sw=3) for n in range(1, 5)),
            transform=f"scale(1,{SQUASH:.6f})"))


def flavor_grid_button(n):
    def draw(d):
        full_h = d.h / SQUASH
        d.add(g(card(d, 6, 6, d.w - 12, full_h - 12, FRUITS[n]["fruit"], sw=5),
                fruit_icon(d, n, d.w / 2, full_h / 2 + 2, min(100, d.w - 16), sw=4),
                transform=f"scale(1,{SQUASH:.6f})"))
    return draw


# ---- sugar, scissors ------------------------------------------------------------------------------

def _packet_body(d, cut):
    """The packet's outline: a zigzag top edge; cut, its top-right corner is snipped off."""
    w, h, top = d.w, d.h, 10
    teeth = 6 if cut else 9
    zig = " ".join(f"L{f(6 + i * (w - 12) / 8)},{top + (4 if i % 2 else 0)}" for i in range(teeth))
    corner = f" L{w - 6},{top + 30}" if cut else ""
    return f"M6,{h - 6} L6,{top} {zig}{corner} L{w - 6},{h - 6} Z"


def sugar_packet(cut):
    def draw(d):
        o = outlined(4)
        w, h = d.w, d.h
        shape = _packet_body(d, cut)
        d.add(path(shape, fill=d.lin([(0, "#ffffff"), (1, "#ffe4ef")], x2=1, y2=0), **o))
        clip = d.clip(path(shape))
        d.add(g(rect(0, 34, w, 22, fill=PINK), rect(0, h - 34, w, 14, fill="#7fd3ff"), clip_path=clip))
        d.add(path(shape, fill="none", **o))
        d.add(text(w / 2, 51, "SUGAR", 15, fill=WHITE, sw=4))
        for dx, dy in ((-12, 0), (12, 0), (0, -16)):
            d.add(rect(w / 2 + dx - 10, 78 + dy, 20, 18, 4, fill=d.shade("#ffffff", .05), **outlined(3)))
        if cut:
            for i, (x, y) in enumerate(((w - 14, 44), (w - 22, 40), (w - 12, 52), (w - 26, 46))):
                d.add(rect(x - 3, y - 3, 6, 6, 2, fill=WHITE, **outlined(1.5)))
    return draw


def scissors(closed):
    def draw(d):
        o = outlined(4)
        pivot = (50, d.h / 2)
        spread = 6 if closed else 24
        blades = []
        for sgn in (-1, 1):
            tip = (6, pivot[1] + sgn * (2 if closed else spread))
            blade = (f"M{pivot[0] + 8},{f(pivot[1] - 5 * sgn)} L{f(tip[0])},{f(tip[1])} "
                     f"L{pivot[0] + 8},{f(pivot[1] + 6 * sgn)} Z")
            blades.append(path(blade, fill=d.lin([(0, "#ffffff"), (1, "#b8c2d8")]), **o))
            ring_c = (84, pivot[1] - sgn * (10 if closed else 20))
            blades.append(path(f"M{pivot[0] + 6},{f(pivot[1])} L{f(ring_c[0] - 14)},{f(ring_c[1])}",
                               stroke=OUTLINE, stroke_width=11, stroke_linecap="round"))
            blades.append(path(f"M{pivot[0] + 6},{f(pivot[1])} L{f(ring_c[0] - 14)},{f(ring_c[1])}",
                               stroke="#ff8a3d", stroke_width=5, stroke_linecap="round"))
            blades.append(ellipse(ring_c[0], ring_c[1], 18, 12, fill="none", stroke=OUTLINE, stroke_width=12))
            blades.append(ellipse(ring_c[0], ring_c[1], 18, 12, fill="none", stroke="#ff8a3d", stroke_width=6))
        d.add(*blades)
        d.add(circle(pivot[0] + 8, pivot[1], 6, fill=YELLOW, **outlined(3)))
    return draw


def _grains(d, seed, x_lo, x_hi, y_lo, y_hi, count, size=5, spread=0.0):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        y = rnd.uniform(y_lo, y_hi)
        widen = spread * (y - y_lo) / max(1, y_hi - y_lo)
        x = rnd.uniform(x_lo - widen, x_hi + widen)
        s = size * rnd.uniform(.7, 1.2)
        out.append(rect(x - s / 2, y - s / 2, s, s, s * .3, fill=WHITE, stroke="#b7a6c8", stroke_width=1.2,
                        transform=f"rotate({rnd.randint(0, 90)} {f(x)} {f(y)})"))
    return out


def sugar_stream(seed):
    def draw(d):
        d.add(rect(d.w / 2 - 7, 0, 14, d.h - 8, 7, fill=WHITE, opacity=.55))
        d.add(*_grains(d, seed, d.w / 2 - 6, d.w / 2 + 6, 4, d.h - 6, 46, size=6, spread=8))
    return draw


def sugar_heap(d):
    u = d.up
    w = d.w
    heap = f"M4,{u(4)} Q{w * .2},{u(30)} {w * .42},{u(48)} Q{w / 2},{u(54)} {w * .58},{u(48)} Q{w * .8},{u(30)} {w - 4},{u(4)} Z"
    d.add(path(heap, fill=d.lin([(0, "#ffffff"), (1, "#e8def4")]), **outlined(4)))
    d.add(*_grains(d, 7, 14, w - 14, u(26), u(6), 18, size=5))
    d.add(path(round_star(w * .4, u(34), 7, 3), fill=WHITE))


# ---- eggs ---------------------------------------------------------------------------------------

EGG = "#fff1dc"
YOLK = "#ffc21f"


def _egg_path(cx, top, bottom, hw):
    mid = top + (bottom - top) * .6
    return (f"M{f(cx)},{f(top)} C{f(cx + hw * .75)},{f(top)} {f(cx + hw)},{f(mid - 8)} {f(cx + hw)},{f(mid)} "
            f"C{f(cx + hw)},{f(bottom - 3)} {f(cx + hw * .5)},{f(bottom)} {f(cx)},{f(bottom)} "
            f"C{f(cx - hw * .5)},{f(bottom)} {f(cx - hw)},{f(bottom - 3)} {f(cx - hw)},{f(mid)} "
            f"C{f(cx - hw)},{f(mid - 8)} {f(cx - hw * .75)},{f(top)} {f(cx)},{f(top)} Z")


def egg(d):
    d.add(path(_egg_path(d.w / 2, 3, d.h - 3, d.w / 2 - 3), fill=d.ball(EGG, .3), **outlined(4)))
    d.add(shine(d.w / 2 - 8, 18, 5, 9, rot=20))


def cracked_egg(d):
    cx = d.w / 2
    top_half = (f"M{cx - 19},24 C{cx - 19},8 {cx - 8},2 {cx},2 C{cx + 8},2 {cx + 19},8 {cx + 19},24 "
                f"L{cx + 12},19 L{cx + 6},26 L{cx},18 L{cx - 7},26 L{cx - 13},19 Z")
    d.add(g(path(top_half, fill=d.ball(EGG, .3), **outlined(3.5)), transform=f"rotate(-18 {cx} 20) translate(0,-2)"))
    d.add(path(f"M{cx - 6},28 Q{cx - 8},40 {cx},44 Q{cx + 8},40 {cx + 6},28 Z", fill=YOLK, **outlined(3)))
    bottom_half = (f"M{cx - 21},36 L{cx - 13},42 L{cx - 6},34 L{cx},42 L{cx + 7},34 L{cx + 13},42 L{cx + 21},36 "
                   f"C{cx + 21},50 {cx + 12},{d.h - 3} {cx},{d.h - 3} C{cx - 12},{d.h - 3} {cx - 21},50 {cx - 21},36 Z")
    d.add(path(bottom_half, fill=d.ball(EGG, .3), **outlined(3.5)))


def egg_in_juicer(d):
    d.add(path(blob(d.w / 2, d.h / 2 + 2, d.w / 2 - 4, d.h / 2 - 5, bumps=6, amp=.1), fill="#fffaf2", **outlined(3)))
    d.add(circle(d.w / 2 + 2, d.h / 2, 10, fill=d.ball(YOLK, .45), **outlined(3)))
    d.add(circle(d.w / 2 - 1, d.h / 2 - 4, 3, fill=WHITE, opacity=.7))


def egg_basket(d):
    u = d.up
    cx = d.w / 2
    d.add(shadow(cx, u(6), 86, 8, .2))
    d.add(ellipse(cx, u(80), 84, 16, fill=darken("#ffb3cf", .35), **outlined(4)))
    body = f"M{cx - 84},{u(80)} A84,16 0 0 0 {cx + 84},{u(80)} L{cx + 70},{u(10)} Q{cx + 68},{u(4)} {cx + 60},{u(4)} L{cx - 60},{u(4)} Q{cx - 68},{u(4)} {cx - 70},{u(10)} Z"
    d.add(path(body, fill=d.shade("#ffb3cf", .2), **outlined(4)))


def egg_basket_front(d):
    """184 x 60 at (440.3, 64): the basket's front wall, up to just above the eggs' lower half."""
    u = d.up
    cx = d.w / 2 - 1.7   # centred on the basket picture, which sits 1.7 px further left
    rim = 50
    body = (f"M{f(cx - 86)},{u(rim)} A86,14 0 0 0 {f(cx + 86)},{u(rim)} L{f(cx + 72)},{u(-2)} L{f(cx - 72)},{u(-2)} Z")
    d.add(path(body, fill=d.shade("#ffb3cf", .2), **outlined(4)))
    clip = d.clip(path(body))
    d.add(g(*(rect(x, 0, 10, d.h, 4, fill=WHITE, opacity=.45) for x in range(int(cx - 80), int(cx + 90), 22)),
            clip_path=clip))
    d.add(path(f"M{f(cx - 88)},{u(rim)} A88,15 0 0 0 {f(cx + 88)},{u(rim)}", fill="none", stroke=OUTLINE,
               stroke_width=13, stroke_linecap="round"))
    d.add(path(f"M{f(cx - 88)},{u(rim)} A88,15 0 0 0 {f(cx + 88)},{u(rim)}", fill="none", stroke="#ffe0ec",
               stroke_width=6, stroke_linecap="round"))


# ---- milk ---------------------------------------------------------------------------------------

MILK_BLUE = "#4aa8f0"


def _carton(d, opened):
    o = outlined(4)
    u = d.up
    w = d.w
    body_top, peak = 150, 180
    d.add(shadow(w / 2, u(3), 32, 4))
    d.add(rect(3, u(body_top), w - 6, body_top - 3, 6, fill=d.hshade("#ffffff", .08), **o))
    clip = d.clip(rect(3, u(body_top), w - 6, body_top - 3, 6))
    d.add(g(rect(0, u(body_top), w, 30, fill=MILK_BLUE), rect(0, u(24), w, 24, fill=MILK_BLUE),
            ellipse(18, u(64), 12, 9, fill=OUTLINE, opacity=.85), ellipse(52, u(90), 9, 12, fill=OUTLINE, opacity=.85),
            clip_path=clip))
    d.add(rect(3, u(body_top), w - 6, body_top - 3, 6, fill="none", **o))
    d.add(text(w / 2, u(100), "MILK", 17, fill=MILK_BLUE, sw=0))
    d.add(path(f"M{w / 2},{u(138)} Q{w / 2 + 9},{u(126)} {w / 2},{u(118)} Q{w / 2 - 9},{u(126)} {w / 2},{u(138)} Z",
               fill=WHITE, **outlined(2.5)))
    gable = f"M3,{u(body_top)} L{w / 2},{u(peak)} L{w - 3},{u(body_top)} Z"
    d.add(path(gable, fill=d.shade("#bfe3ff", .2), **o))
    d.add(rect(w / 2 - 14, u(peak + 2), 28, 6, 3, fill=d.shade("#bfe3ff", .2), **outlined(3)))
    if opened:
        d.add(ellipse(w / 2, u(peak + 4), 9, 4, fill=OUTLINE))
        d.add(path(f"M{w / 2 - 8},{u(peak + 4)} Q{w / 2 - 20},{u(peak + 12)} {w / 2 - 26},{u(peak + 4)} "
                   f"Q{w / 2 - 20},{u(peak)} {w / 2 - 8},{u(peak + 1)} Z", fill=WHITE, **outlined(2.5)))


def milk_pack(d):
    _carton(d, opened=False)


def milk_open(d):
    _carton(d, opened=True)


def milk_cap(d):
    d.add(rect(2, 4, d.w - 4, d.h - 6, 5, fill=d.shade(MILK_BLUE, .3), **outlined(3)))
    for x in range(7, d.w - 4, 5):
        d.add(line(x, 7, x, d.h - 5, stroke=darken(MILK_BLUE, .25), stroke_width=1.5))


def milk_stream(frame):
    """150 x 180 at (649, 303): from the open pack's spout (top right) down into the jar (bottom left)."""
    def draw(d):
        u = d.up
        start, end = (144, u(176)), (40, u(14))
        ctrl = (96, u(200))
        width = (13, 16, 11)[frame - 1]
        curve = f"M{start[0]},{f(start[1])} Q{ctrl[0]},{f(ctrl[1])} {end[0]},{f(end[1])}"
        d.add(path(curve, fill="none", stroke=OUTLINE, stroke_width=width + 7, stroke_linecap="round"))
        d.add(path(curve, fill="none", stroke="#ffffff", stroke_width=width, stroke_linecap="round"))
        d.add(path(curve, fill="none", stroke="#d6ecff", stroke_width=width * .3, stroke_linecap="round",
                   transform="translate(3,2)"))
        rnd = random.Random(frame)
        for _ in range(3 + frame):
            t = rnd.uniform(.3, .95)
            x = (1 - t) ** 2 * start[0] + 2 * (1 - t) * t * ctrl[0] + t * t * end[0] + rnd.uniform(10, 22)
            y = (1 - t) ** 2 * start[1] + 2 * (1 - t) * t * ctrl[1] + t * t * end[1] + rnd.uniform(-6, 6)
            d.add(circle(x, y, rnd.uniform(3, 5), fill=WHITE, **outlined(2)))
        d.add(path(blob(end[0], end[1] - 4, 22, 7, bumps=7, amp=.25, phase=frame), fill=WHITE, **outlined(3)))
    return draw


def _liquid(d, color, phase, bubbles):
    """A jar-wide block of liquid with a wavy top."""
    w, h = d.w, d.h
    top = []
    for i in range(0, 25):
        x = w * i / 24
        y = 10 + 5 * math.sin(i * .9 + phase)
        top.append(f"L{f(x)},{f(y)}")
    shape = f"M0,{h} L0,12 " + " ".join(top) + f" L{w},{h} Z"
    d.add(path(shape, fill=d.lin([(0, lighten(color, .25)), (1, darken(color, .12))]), **outlined(3)))
    rnd = random.Random(bubbles)
    for _ in range(7):
        x, y, r = rnd.uniform(12, w - 12), rnd.uniform(26, h - 10), rnd.uniform(3, 7)
        d.add(circle(x, y, r, fill=WHITE, opacity=.45))
    d.add(path(f"M12,{h - 18} Q{w / 2},{h - 30} {w - 12},{h - 18}", fill="none", stroke=WHITE, stroke_width=3, opacity=.3))


def milk_in_juicer(d):
    _liquid(d, "#f4fbff", 0, 2)


def mixture(n, frame):
    def draw(d):
        _liquid(d, FRUITS[n]["juice"], phase=frame * 1.7, bubbles=n * 10 + frame)
        cx = d.w / 2
        sw = 1 if frame == 1 else -1
        d.add(path(f"M{cx - 30},{60} Q{cx},{60 - 22 * sw} {cx + 30},{60} Q{cx},{60 + 22 * sw} {cx - 20},{62}",
                   fill="none", stroke=WHITE, stroke_width=4, opacity=.55, stroke_linecap="round"))
        for i in range(3):
            x = 24 + i * 40 + frame * 10
            d.add(fruit_icon(d, n, x, 86 - (i % 2) * 18, 22, sw=2))
    return draw


# ---- the bowl and its pour ------------------------------------------------------------------------

# The bowl box is 368 wide (its children sit at x 184 and 231) but the bowl is drawn 216 wide in its
# middle: waiting at x -108 it is then wholly off the left edge.
BOWL_RIM_Y, BOWL_RX, BOWL_RY = 90, 108, 20  # in the mixing bowl picture, from its bottom edge
BOWL_CX = 184


def _bowl_body(d, u):
    return (f"M{BOWL_CX - BOWL_RX},{u(BOWL_RIM_Y)} A{BOWL_RX},{BOWL_RY} 0 0 0 {BOWL_CX + BOWL_RX},{u(BOWL_RIM_Y)} "
            f"C{BOWL_CX + BOWL_RX - 4},{u(30)} {BOWL_CX + 64},{u(6)} {BOWL_CX + 44},{u(6)} "
            f"L{BOWL_CX - 44},{u(6)} C{BOWL_CX - 64},{u(6)} {BOWL_CX - BOWL_RX + 4},{u(30)} {BOWL_CX - BOWL_RX},{u(BOWL_RIM_Y)} Z")


def bowl_front_parts(d, u, sw=5):
    body = _bowl_body(d, u)
    clip = d.clip(path(body))
    return g(path(body, fill=d.shade(BOWL_BLUE, .3), **outlined(sw)),
             g(rect(0, u(64), d.w, 12, fill=WHITE, opacity=.8), rect(0, u(48), d.w, 6, fill=PINK, opacity=.9),
               clip_path=clip),
             path(body, fill="none", **outlined(sw)),
             path(f"M{BOWL_CX - BOWL_RX - 3},{u(BOWL_RIM_Y)} A{BOWL_RX + 3},{BOWL_RY + 2} 0 0 0 {BOWL_CX + BOWL_RX + 3},{u(BOWL_RIM_Y)}",
                  fill="none", stroke=OUTLINE, stroke_width=12, stroke_linecap="round"),
             path(f"M{BOWL_CX - BOWL_RX - 3},{u(BOWL_RIM_Y)} A{BOWL_RX + 3},{BOWL_RY + 2} 0 0 0 {BOWL_CX + BOWL_RX + 3},{u(BOWL_RIM_Y)}",
                  fill="none", stroke="#eaf7ff", stroke_width=5, stroke_linecap="round"))


def mixing_bowl(d):
    u = d.up
    d.add(shadow(BOWL_CX, u(6), 80, 7, .2))
    d.add(ellipse(BOWL_CX, u(BOWL_RIM_Y), BOWL_RX, BOWL_RY, fill=d.lin([(0, darken(BOWL_BLUE, .3)), (1, BOWL_BLUE)]),
                  **outlined(5)))
    d.add(bowl_front_parts(d, u))


def mixing_bowl_front(d):
    d.add(bowl_front_parts(d, d.up))


def pour(n):
    """200 x 40, anchored at its bottom centre (378.6, 124): the juice surface inside the bowl's rim."""
    def draw(d):
        u = d.up
        cx = d.w / 2
        c = FRUITS[n]["juice"]
        d.add(ellipse(cx, u(19), 92, 16, fill=d.lin([(0, darken(c, .15)), (1, lighten(c, .2))]), **outlined(3)))
        d.add(ellipse(cx - 28, u(23), 34, 5, fill=WHITE, opacity=.4))
        d.add(ellipse(cx + 44, u(15), 14, 3, fill=WHITE, opacity=.3))
    return draw


def splash(n, frame):
    """110 x 130 at (230.7, 83) in the bowl: the stream from the tipped jar and its crown on the juice."""
    def draw(d):
        c = FRUITS[n]["juice"]
        u = d.up
        cx = d.w / 2
        rnd = random.Random(n * 7 + frame)
        d.add(path(f"M{cx - 7},0 L{cx + 7},0 L{cx + 9},{u(84)} L{cx - 9},{u(84)} Z", fill=d.hshade(c, .2), **outlined(3)))
        crown = []
        for i in range(7):
            x = cx - 42 + i * 14
            tip = 96 + rnd.uniform(-4, 10) + (8 if (frame == 2) == (i % 2 == 0) else 0)
            crown.append(f"Q{f(x)},{f(u(tip + 8))} {f(x + 7)},{f(u(tip - 12))}")
        shape = f"M{cx - 50},{u(70)} " + " ".join(crown) + f" L{cx + 50},{u(70)} Q{cx},{u(60)} {cx - 50},{u(70)} Z"
        d.add(path(shape, fill=d.shade(c, .25), **outlined(3.5)))
        for _ in range(5):
            x, y, r = cx + rnd.uniform(-46, 46), u(rnd.uniform(104, 122)), rnd.uniform(4, 7)
            d.add(circle(x, y, r, fill=d.ball(c), **outlined(3)))
    return draw


def indication_hand(d):
    d.add(hand(d, d.w, d.h))


def next_button(d):
    cx, cy = d.w / 2, d.h / 2
    shape = arrow_shape(cx, cy + 2, d.w - 14, d.h - 12)
    d.add(path(arrow_shape(cx, cy + 5, d.w - 14, d.h - 12), fill=darken(GREEN, .3), **outlined(5)))
    d.add(path(shape, fill=d.shade(GREEN, .35), **outlined(5)))
    d.add(rect(cx - d.w * .36, cy - 8, d.w * .4, 6, 3, fill=WHITE, opacity=.5))
