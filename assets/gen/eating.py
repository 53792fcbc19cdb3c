"""Eating table pictures, the bite mask, and the particle pictures of the effects."""


from common import BLUE, GREEN, PINK, YELLOW, round_button
from svg import (OUTLINE, WHITE, circle, darken, ellipse, outlined, path, polygon, rect, round_star, scallop,
                 text)


def table_bg(d):
    o = outlined(4)
    d.add(rect(0, 0, d.w, d.h, fill=d.lin([(0, "#bfe9ff"), (1, "#e9f7ff")])))
    for i in range(8):
        x = 60 + i * 120
        d.add(path(f"M{x},0 L{x + 40},0 L{x + 20},{40 + (i % 3) * 8} Z", fill=[PINK, YELLOW, "#9fe8c8"][i % 3], **outlined(3)))
    d.add(path("M-10,0 Q480,40 970,0", fill="none", **o))
    d.add(circle(850, 120, 46, fill=d.ball("#ffe14d", .5), **o))
    # the gingham table cloth
    top = 400
    d.add(rect(0, top, d.w, d.h - top, fill="#ffffff", **o))
    cells = []
    for x in range(0, d.w, 48):
        cells.append(rect(x, top, 24, d.h - top, fill="#ff8fb3", opacity=.55))
    for y in range(top, d.h, 48):
        cells.append(rect(0, y, d.w, 24, fill="#ff8fb3", opacity=.55))
    d.add(*cells)
    d.add(rect(0, top - 6, d.w, 14, 6, fill="#ffd0e0", **outlined(3)))
    d.add(ellipse(489, 580, 150, 26, fill=WHITE, opacity=.9, **outlined(3)))


def title_text(d):
    d.add(text(d.w / 2, 76, "Yummy!", 80, fill=WHITE, sw=20))
    d.add(text(d.w / 2, 76, "Yummy!", 80, fill=d.lin([(0, "#ffb1d2"), (1, "#ff5c9a")]), sw=11))
    for x, y, c in ((30, 30, YELLOW), (390, 24, "#7fd3ff"), (400, 80, PINK)):
        d.add(path(round_star(x, y, 16, 7), fill=c, **outlined(3)))


def _round(d, colour):
    r = d.w / 2 - 6
    d.add(round_button(d, d.w / 2, d.h / 2 - 2, r, colour, sw=5))
    return d.w / 2, d.h / 2 - 2


def menu_toggle(d):
    cx, cy = _round(d, PINK)
    for dy in (-14, 0, 14):
        d.add(rect(cx - 20, cy + dy - 4, 40, 8, 4, fill=WHITE, **outlined(2.5)))


def home_button(d):
    cx, cy = _round(d, BLUE)
    d.add(polygon([(cx - 24, cy - 2), (cx, cy - 24), (cx + 24, cy - 2)], fill=WHITE, **outlined(4)))
    d.add(rect(cx - 16, cy - 4, 32, 24, 3, fill=WHITE, **outlined(4)))
    d.add(rect(cx - 5, cy + 6, 10, 14, 2, fill=PINK, **outlined(3)))


def replay_button(d):
    cx, cy = _round(d, GREEN)
    d.add(path(f"M{cx + 16},{cy - 12} A20,20 0 1 0 {cx + 20},{cy + 6}", fill="none", stroke=OUTLINE, stroke_width=12,
               stroke_linecap="round"))
    d.add(path(f"M{cx + 16},{cy - 12} A20,20 0 1 0 {cx + 20},{cy + 6}", fill="none", stroke=WHITE, stroke_width=6,
               stroke_linecap="round"))
    d.add(polygon([(cx + 6, cy - 16), (cx + 24, cy - 24), (cx + 24, cy - 4)], fill=WHITE, **outlined(3)))


def camera_button(pressed):
    def draw(d):
        cx, cy = _round(d, darken(YELLOW, .2) if pressed else YELLOW)
        d.add(rect(cx - 24, cy - 12, 48, 32, 8, fill=d.shade("#5b5b72", .3), **outlined(4)))
        d.add(rect(cx - 10, cy - 19, 20, 9, 3, fill="#5b5b72", **outlined(3)))
        d.add(circle(cx, cy + 4, 11, fill=d.ball("#9fd8f7", .4), **outlined(3.5)))
        d.add(circle(cx + 16, cy - 6, 3, fill=YELLOW))
        if pressed:
            d.add(path(round_star(cx + 20, cy - 20, 10, 4), fill=WHITE, **outlined(2)))
    return draw


def bite(d):
    """The bite: its alpha is what a tap erases. Opaque inside, with a soft scalloped edge."""
    cx, cy = d.w / 2, d.h / 2
    soft = d.blur(1.2)
    d.add(path(scallop(cx, cy, d.w / 2 - 4, 7, 4), fill=WHITE, filter=soft))


def star_particle(d):
    """A white star, tinted by the effect's colours."""
    cx, cy = d.w / 2, d.h / 2
    d.add(path(round_star(cx, cy, d.w / 2 - 3, d.w / 5), fill=WHITE, filter=d.blur(.6)))
    d.add(circle(cx, cy, d.w / 8, fill=WHITE))
