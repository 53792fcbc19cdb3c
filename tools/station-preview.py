#!/usr/bin/env python3
"""Lays the built pictures out as each screen places them, at a few moments of play, for review by eye.

    tools/station-preview.py ASSET_DIR OUT_DIR [NAME...]

Writes one 960 x 640 PNG per moment (title.png, mixing-start.png, ...) into OUT_DIR; with NAME
arguments only those moments. Positions are the screens' own: design pixels, origin bottom left, a
child measured from its parent picture's bottom-left corner, anchor at the centre unless given,
clockwise angles, mirroring flips the picture only. Scroll lists are shown with their content's
bottom edge at the window's bottom edge. This is a look at the art, not the game: screens decide
what is really shown. Needs rsvg-convert (librsvg2-bin).
"""

import base64
import os
import struct
import signal
import subprocess
import sys
import tempfile

ROOT = None
_sizes = {}
_data = {}


def size(p):
    if p not in _sizes:
        with open(os.path.join(ROOT, p), "rb") as fh:
            _sizes[p] = struct.unpack(">II", fh.read(24)[16:24])
    return _sizes[p]


def data(p):
    if p not in _data:
        with open(os.path.join(ROOT, p), "rb") as fh:
            _data[p] = base64.b64encode(fh.read()).decode()
    return _data[p]


class N:
    """A node: a picture (or an empty box of `box` size), placed in its parent."""

    def __init__(self, pic, x, y, z=0, s=1.0, anchor=(.5, .5), rot=0, flip=False, kids=(), show=True,
                 box=None, clip=None, label=None):
        self.pic, self.x, self.y, self.z = pic, x, y, z
        self.sx, self.sy = (s, s) if isinstance(s, (int, float)) else s
        self.anchor, self.rot, self.flip, self.kids, self.show = anchor, rot, flip, list(kids), show
        self.box, self.clip, self.label = box, clip, label

    def wh(self):
        if self.box:
            return self.box
        return size(self.pic) if self.pic else (0, 0)

    def svg(self):
        if not self.show:
            return ""
        w, h = self.wh()
        ax, ay = self.anchor
        out = [f'<g transform="translate({self.x},{self.y}) rotate({-self.rot}) scale({self.sx},{self.sy}) '
               f'translate({-ax * w},{-ay * h})">']
        kids = sorted(self.kids, key=lambda k: k.z)
        out += [k.svg() for k in kids if k.z < 0]
        if self.pic:
            flip = f" translate({w},0) scale(-1,1)" if self.flip else ""
            out.append(f'<g transform="translate(0,{h}) scale(1,-1){flip}"><image width="{w}" height="{h}" '
                       f'preserveAspectRatio="none" href="data:image/png;base64,{data(self.pic)}"/></g>')
        if self.label:
            out.append(f'<g transform="translate({w / 2},{h / 2}) scale(1,-1)"><text text-anchor="middle" y="9" '
                       f'font-family="Comic Neue" font-weight="bold" font-size="25" fill="#ff0000">{self.label}</text></g>')
        if self.clip:  # a scroll list: window (w, h) clipping content kids
            cid = f"c{id(self)}"
            out.append(f'<clipPath id="{cid}"><rect width="{self.clip[0]}" height="{self.clip[1]}"/></clipPath>'
                       f'<g clip-path="url(#{cid})">')
            out += [k.svg() for k in kids if k.z >= 0]
            out.append("</g>")
        else:
            out += [k.svg() for k in kids if k.z >= 0]
        out.append("</g>")
        return "".join(out)


def scroll(x, y, z, window, items, show=True, step_scale=0.9, anchor=(0, 0)):
    """A list as the stations build it: items at x 129.6 from y 64 up, 20 apart edge to edge."""
    kids, yy = [], 64
    for p in items:
        kids.append(N(p, 129.6, yy, s=step_scale))
        yy += size(p)[1] * step_scale + 20
    return N(None, x, y, z, box=window, clip=window, kids=kids, show=show, anchor=anchor)


def hand(x, y, flip=False, s=.8):
    return N("mixture scene/pouring/indication-hand.png", x, y, 21, s=s, flip=flip)


def nxt(x, y, show=True):
    return N("mixture scene/next.png", x, y, 20, s=(1.4, 1.2), show=show)


C = (480, 320)

# ---- title ----------------------------------------------------------------------------------------

def title(popup=False):
    cones = [N(f"main scene/cone/{i}.png", x, y, 3) for i, (x, y) in enumerate(
        ((1406.1975, 164), (1269.2954, 164), (1066.4785, 164), (916.0564, 164), (770.70435, 164), (599.9999, 164)), 1)]
    popup_kids = [N("loading scene/popup/yes.png", 312.1549, 107.917206, 4),
                  N("loading scene/popup/no.png", 472.7465, 107.917206, 4),
                  N("loading scene/popup/more.png", 468.4366, 181.08598, 4),
                  N("loading scene/popup/rate.png", 649.84503, 107.917206, 4)]
    return [N("main scene/bg.png", *C, 1),
            N("main scene/railing-3.png", 346.48035, 118, 2, kids=cones),
            N("main scene/cart.png", 752.1127, 202, 3, s=.8),
            N("main scene/title.png", 338.0282, 332, 10, rot=-10),
            N("main scene/play.png", 121.69031, 114, 13, s=.9),
            N("main scene/games-button.png", 180.84518, 44, 13, s=.9),
            N("main scene/rate-button.png", 65.91531, 44, 13, s=.9),
            N("loading scene/popup/bg.png", *C, 30, kids=popup_kids, show=popup)]


def loading():
    return [N("loading scene/bg/1.png", *C),
            N("loading scene/loading.png", 490.1409, 131.31026),
            N("loading scene/bar/1.png", 223.4371, 91.31032, s=(.6, 1), anchor=(0, .5))]


# ---- mixing station ---------------------------------------------------------------------------------

MS = "mixture scene/"


def mixing(moment):
    fruit = 1
    start, grid, sugar, eggs, running, pouring = (moment == m for m in
                                                  ("start", "grid", "sugar", "eggs", "running", "pouring"))
    later = sugar or eggs
    juicer_kids = [N(MS + "juicer machine/front.png", 192.67603, 296, 7),
                   N(MS + "juicer machine/button.png", 196.05634, 130, 6, rot=-90 if running or pouring else 0),
                   N(MS + "milk/milk in juicer animation/5.png", 196.05658, 214, 3, anchor=(.5, 0), show=eggs),
                   N(MS + "mixture/apple/1.png", 130.14111, 322, 3, anchor=(0, 1), show=running or pouring,
                     s=.5 if pouring else 1)]
    juicer = (N(MS + "juicer machine/machine.png", 633.80286, 229.99997, 20, rot=-90, kids=juicer_kids) if pouring else
              N(MS + "juicer machine/machine.png", 605.0704, 185, 2, kids=juicer_kids))
    item_pos = (820.5633, 305.99988, 3) if later else (152.11273, 152, 9)
    basket = N(MS + "flavor/basket.png", 89.5773, 112, 8, s=.8, show=not (running or pouring), kids=[
        N(MS + "flavor/front.png", 152.11261, 164, 10),
        N(MS + f"flavor/flavor/{fruit}.png", item_pos[0], item_pos[1], item_pos[2], show=grid or later)])
    grid_panel = N(MS + "flavor/grid.png", 882.2542, 224, 11, s=(1, 1.3), show=grid, kids=[
        scroll(-48.73242, 22, 12, (200, 330 - 70), [MS + f"flavor/grid/{i}.png" for i in range(1, 5)])])
    packet = (N(MS + "suger/2.png", 537.4648, 408, 7, rot=90) if sugar else
              N(MS + "suger/1.png", 232.39432, 102, 7, show=not (running or pouring or eggs)))
    lid = (314.36615, 350) if later or pouring else (620.2816, 360)
    nodes = [N(MS + "bg.png", *C), juicer,
             N(MS + "juicer machine/neddle.png", 802.8167, 130, 5),
             N(MS + "juicer machine/lid.png", *lid, 7),
             basket, grid_panel, packet,
             N(MS + "suger/sciccor ani/2.png", 256.05627, 68, 20, show=False),
             N(MS + "suger/suger (1).png", 605.9155, 322.0004, 3, show=sugar),
             N(MS + "egg/basket.png", 438.59137, 74, 7, show=not (running or pouring)),
             N(MS + "egg/front.png", 440.2817, 64, 9, show=not (running or pouring)),
             N(MS + "egg/egg.png", 392.95776, 93, 8, show=not (eggs or running or pouring)),
             N(MS + "egg/egg.png", 442.81696, 90, 8, show=not (eggs or running or pouring)),
             (N(MS + "egg/cracked-egg.png", 647.3239, 404, 8) if eggs else
              N(MS + "egg/egg.png", 496.05643, 90, 8, show=not (running or pouring))),
             N(MS + "egg/eggjug.png", 602.53577, 231, 5, show=eggs),
             N(MS + "egg/eggjug.png", 634.64856, 243, 5, show=eggs),
             N(MS + "suger/suger.png", 608.45123, 204, 4, s=.6, show=later),
             (N(MS + "milk/open.png", 757.1829, 292, 8) if eggs else
              N(MS + "milk/mik-pak.png", 820.5635, 129, 8, show=not (running or pouring),
                kids=[N(MS + "milk/lid.png", 35.493103, 189, 17)])),
             N(MS + "milk/animation/1.png", 649.014, 303.0002, 11, show=eggs),
             N(MS + "pouring/bnana/bowl.png", 387.0422 if (running or pouring) else -108.16901, 112, 8, kids=[
                 N(MS + "pouring/bnana/front.png", 184.22546, 60.0002, 11),
                 N(MS + "pouring/orange/splash/1.png", 230.70433, 83.000275, 10, show=pouring)]),
             N(MS + "pouring/apple/1.png", 378.5915, 124.00023, 9, s=1 if pouring else 0, anchor=(.5, 0)),
             nxt(861.9715, 57.999924, show=pouring)]
    hand_at = {"start": (155.49292, 236), "grid": (155.49292, 236), "sugar": (518 + 30, 460)}.get(moment)
    if start or grid:
        nodes.append(hand(*hand_at))
    if eggs:
        nodes.append(hand(820.5635 + 30, 129 + 120))
    return nodes


# ---- freezing station -------------------------------------------------------------------------------

FS = "freeze scene/"


def freezing(moment):
    arrived, inside, frozen = (moment == m for m in ("arrived", "inside", "frozen"))
    door_x = 1036.056 if inside else 696.3378
    bowl = (138.59163, 184) if arrived else (694.6479, 267.99994)
    nodes = [N(FS + "bg.png", *C, 1),
             N(FS + "railing.png", -119.99997, 116.00008, 0),
             N(FS + "bowl/2.png", *bowl, 5),
             N(FS + "freezer/freezer.png", 687.8872, 238, 2),
             N(FS + "freezer/door.png", door_x, 226, 6),
             N(FS + "freezer/off-butoon.png", 855.2112, 34, 3),
             N(FS + "freezer/on-button.png", 855.2112, 34, 4, show=frozen),
             N(FS + "freezer/time-monitor.png", 584.78864, 34, 2),
             N(None, 576.90155, 32, 3, box=(30, 26), label="7" if frozen else "10"),
             N("sounds/star.png", 680, 320, 20, show=inside, s=1.5),
             nxt(878.873, 68, show=False)]
    if arrived:
        nodes.append(hand(729.2958, 270))
    if inside:
        nodes.append(hand(door_x - 130, 196, flip=True))
    return nodes


# ---- machine station --------------------------------------------------------------------------------

PS = "prepration scene/"


def machine(moment):
    start, ice, pour, choice, cone, cup = (moment == m for m in ("start", "ice", "pour", "choice", "cone", "cup"))
    fruit = 3
    basket_kids = [N(PS + "machine/ice cubes/front.png", 90.42267, 37, 25)]
    if not ice:
        basket_kids += [N(PS + "machine/ice cubes/1.png", 63.380417, 63, 24), N(PS + "machine/ice cubes/2.png", 117.46492, 64, 24)]
    basket = (N(PS + "machine/ice cubes/basket.png", 625.35205, 426, 23, s=.6, rot=90, kids=basket_kids) if ice else
              N(PS + "machine/ice cubes/basket.png", 138.59152, 76, 23, kids=basket_kids, show=start))
    lists_open = cone or cup
    frame = N(PS + "grid items/grid.png", 52.39447, 259.00037, 21, flip=True, show=lists_open, kids=[
        scroll(-70.70419, 54, 21, (200, 460 - 90), [PS + f"grid items/{'cone' if cone else 'cup'}/{i}.png" for i in range(1, 5)])])
    nodes = [N(PS + "bg.png", *C),
             N(PS + "machine/machine.png", 493.52112, 228, 11),
             N(PS + "cone-rack.png", 827.3237, 168, 11),
             N(PS + "machine/1.png", 459.71817, 322, 12),
             N(PS + "machine/handle.png", 458.87332, 316, 13, anchor=(.5, 0), rot=-90 if lists_open else 0),
             N(PS + "machine/front.png", 655.77466, 338, 20),
             N(PS + "machine/front.png", 670.9859, 290, 20),
             basket,
             N(PS + "machine/ice cubes/1.png", 658.30994, 373, 24, s=.7, show=ice),
             N(PS + "machine/ice cubes/2.png", 658.30994, 373, 24, s=.7, show=ice),
             N(FS + f"bowl/{fruit}.png", 124.22542 if start or ice else -118.3, 107.00009, 23, show=not pour),
             N(PS + "bowl/bowl.png", 650.70465, 413.99994, 23, rot=70, show=pour, kids=[
                 N(PS + "bowl/front.png", 67.60562, 58.99991, 25), N(PS + "machine/banana/paste.png", 72.676025, 74, 24)]),
             N(PS + "machine/banana/1.png", 670.141, 338.00037, 24, show=pour),
             N(PS + "grid.png", 430.98596, 300.0003, 21, show=choice),
             N(PS + "cone'.png", 308.45074, 324.00027, 21, s=.8, show=choice),
             N(PS + "cup.png", 543.38043, 324.00027, 21, s=.8, show=choice),
             frame,
             N(PS + "cup n cones/cone/2.png", 458.02814, 137.00009, 22, show=cone, kids=[
                 N(PS + f"material/cream/{fruit}.png", 51.549164, 141.00006, 21, s=.9, anchor=(.5, 0))]),
             N(PS + "cup n cones/cup/3.png", 460.56317, 101.00006, 22, show=cup, kids=[
                 N(PS + f"material/cupcream/{fruit}.png", 103.94345, 129.00005, 21, anchor=(.5, 0))]),
             N(PS + "material/liquid/2.png", 460.56372, 311.0003, 20, s=.8, anchor=(.5, 1), show=lists_open),
             nxt(878.873, 68, show=cup)]
    if start:
        nodes.append(hand(725.07025, 407.00015))
    if cone:
        nodes.append(hand(458.87332 + 60, 316 + 60))
    return nodes


# ---- decoration station -----------------------------------------------------------------------------

DS = "decoration scene/"
CONE_SPOTS = {"biscuits": (407.32394, 246), "dry fruits": (469.85916, 248), "bunties": (434.36618, 294),
              "jellys": (439.43658, 254), "expressions": (439.43658, 162)}
CUP_SPOTS = {"biscuits": (358.30984, 206), "dry fruits": (471.5493, 206), "bunties": (414.08453, 254),
             "jellys": (409.01413, 206), "expressions": (414.08453, 118)}


def decoration(moment):
    cone = moment == "cone"
    picks = {"biscuits": 1, "dry fruits": 4, "bunties": 1, "jellys": 1, "expressions": 1} if cone else \
        {"biscuits": 2, "dry fruits": 1, "bunties": 4, "jellys": 4, "expressions": 2}
    spots = CONE_SPOTS if cone else CUP_SPOTS
    nodes = [N(DS + "bg.png", *C)]
    if cone:
        nodes.append(N(PS + "cup n cones/cone/1.png", 440.28174, 163, 22, kids=[
            N(PS + "material/cream/2.png", 50.704224, 186, 23, s=.9), N(DS + "conefront/1.png", 50.704193, 85, 24)]))
    else:
        nodes.append(N(PS + "cup n cones/cup/2.png", 416.61975, 141, 22, kids=[
            N(PS + "material/cupcream/4.png", 106.47882, 182, 21), N(DS + "cupfront/2-front.png", 106.47885, 89, 24)]))
    for name, (x, y) in (("biscuits", (744.50684, 146)), ("bunties", (744.5069, 49)), ("dry-fruits", (75.21118, 255)),
                         ("expressions", (75.21118, 146)), ("jelly", (75.21118, 49))):
        nodes.append(N(DS + f"buttons/{name}.png", x, y, 2))
    family = "biscuits" if cone else "jellys"
    nodes.append(N(DS + "grid.png", 877.18304, 262, 5, kids=[
        scroll(-52.957977, 56, 21, (200, 420 - 70), [DS + f"{family}/grid/{k}.png" for k in range(1, 6)])]))
    for fam, k in picks.items():
        nodes.append(N(DS + f"{fam}/{k}.png", *spots[fam], 25, s=.5 if fam == "expressions" else .3))
    nodes.append(nxt(871.2679, 66, show=not cone))
    return nodes


# ---- eating table -----------------------------------------------------------------------------------

ES = "eating scene/"


def eating(moment):
    cone = moment == "cone"
    menu = N(ES + "1.png", 56.61972, 362.76047, 21, kids=[
        N(ES + "4.png", 47.312332, -58, 20), N(ES + "2.png", 47.312332, -167, 20), N(ES + "23333.png", 150, -58.883667, 20)])
    nodes = [N(ES + "bg.png", *C, 5), N(ES + "text.png", 480, 460, 6), menu]
    if cone:
        nodes += [N(PS + "cup n cones/cone/3.png", 489.2959, 150, 9), N(PS + "material/cream/1.png", 489.2959, 250, 9),
                  N(DS + "conefront/3.png", 489.2959, 150, 9),
                  N(DS + "biscuits/4.png", 456.33795, 236, 9, s=.3), N(DS + "bunties/3.png", 510.25342, 236, 9, s=.3),
                  N(DS + "jellys/5.png", 488.45062, 284, 9, s=.3), N(DS + "dry fruits/2.png", 522.2534, 236, 9, s=.3),
                  N(DS + "expressions/3.png", 493.52106, 156, 9, s=.5),
                  N(ES + "dot.png", 470, 280, 10)]
    else:
        nodes += [N(PS + "cup n cones/cup/4.png", 490.98596, 151, 8),
                  N(PS + "material/cupcream/2.png", 489.2959, 246, 10, kids=[
                      N(DS + "biscuits/5.png", 27.042328, 22, 25, s=.3), N(DS + "dry fruits/5.png", 133.52115, 28, 25, s=.3),
                      N(DS + "bunties/2.png", 87.88745, 68, 25, s=.3), N(DS + "jellys/2.png", 84.50714, 30, 25, s=.3)]),
                  N(DS + "cupfront/4-front.png", 490.14078, 151.0002, 12),
                  N(DS + "expressions/5.png", 490.141, 128.00009, 25, s=.5)]
    return nodes


MOMENTS = {
    "title": lambda: title(), "title-popup": lambda: title(popup=True), "loading": loading,
    **{f"mixing-{m}": (lambda m=m: mixing(m)) for m in ("start", "grid", "sugar", "eggs", "running", "pouring")},
    **{f"freezing-{m}": (lambda m=m: freezing(m)) for m in ("arrived", "inside", "frozen")},
    **{f"machine-{m}": (lambda m=m: machine(m)) for m in ("start", "ice", "pour", "choice", "cone", "cup")},
    "decoration-cone": lambda: decoration("cone"), "decoration-cup": lambda: decoration("cup"),
    "eating-cone": lambda: eating("cone"), "eating-cup": lambda: eating("cup"),
}


def render(nodes, out):
    body = "".join(n.svg() for n in sorted(nodes, key=lambda n: n.z))
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="960" height="640"><rect width="960" height="640" fill="#000"/>'
           f'<g transform="translate(0,640) scale(1,-1)">{body}</g></svg>')
    with tempfile.TemporaryDirectory(prefix="frosty-station-preview-") as scratch:
        path = os.path.join(scratch, "moment.svg")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(svg)
        subprocess.run(["rsvg-convert", "-o", out, path], check=True)


def main(argv):
    global ROOT
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    ROOT, out_dir, names = argv[1], argv[2], argv[3:] or list(MOMENTS)
    os.makedirs(out_dir, exist_ok=True)
    for name in names:
        render(MOMENTS[name](), os.path.join(out_dir, f"{name}.png"))
        print(os.path.join(out_dir, f"{name}.png"))
    return 0


if __name__ == "__main__":
    # A SIGTERM ends through the clean-up of the scratch folder, as Ctrl-C does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    sys.exit(main(sys.argv))
