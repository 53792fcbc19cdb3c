"""Every picture of the game: its path, its pixel size, how it is drawn, and why it has that size.

    python3 pictures.py OUT_DIR MANIFEST [SVG_DIR]   draw every picture as SVG and render it to OUT_DIR
    python3 pictures.py --table                        print the size table as Markdown

Sizes come from the screens' layouts: a child's position is measured from its parent picture's
bottom-left corner, drop targets are bounding boxes, and pictures that swap on one node share one
size (the swap keeps the old drawn rectangle). The 'why' column says which layout fact fixed each one.
"""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import decoration  # noqa: E402
import eating  # noqa: E402
import freezing  # noqa: E402
import machine  # noqa: E402
import mixing  # noqa: E402
import title  # noqa: E402
from common import FRUITS  # noqa: E402
from svg import Doc  # noqa: E402

TABLE = []  # (path, width, height, draw, why)


def pic(path, w, h, draw, why=""):
    TABLE.append((path, w, h, draw, why))


FULL = "full screen, 960 x 640"

# ---- title --------------------------------------------------------------------------------------
pic("main scene/bg.png", 960, 640, title.main_bg, FULL)
pic("main scene/railing-3.png", 1720, 236, title.railing,
    "starts off-screen at x -877 and ends at x 346 with all six cones (children at x 600..1406) on screen")
for n in range(1, 7):
    pic(f"main scene/cone/{n}.png", 124, 176, title.title_cone(n),
        "cones 137 apart at the closest: at most 136 wide; drawn in the top 106 px (y 146..252 on screen), "
        "clear above the play button and the cart's counter")
pic("main scene/cart.png", 360, 420, title.cart,
    "drawn at 0.8: 288 x 336 on the right, over the cones: its counter below y 143, its parasol above y 258 and "
    "its two poles between the cones")
pic("main scene/title.png", 520, 240, title.title, "rocks +-10 degrees around (338, 332), clear of play at y 114")
pic("main scene/play.png", 200, 72, title.play, "bottom edge at y 78 at scale 1, just above the two small buttons")
pic("main scene/games-button.png", 108, 64, title.games_button, "115 from the rate button: at most 114 wide")
pic("main scene/rate-button.png", 108, 64, title.rate_button, "115 from the more-games button: at most 114 wide")

# ---- loading screen and exit popup ----------------------------------------------------------------
pic("loading scene/bg/1.png", 960, 640, title.loading_bg, FULL + "; the bar's track drawn at x 215..765, y 68..114")
pic("loading scene/bar/1.png", 534, 28, title.bar, "left edge at x 223.4, grows to the right; centred under the caption")
pic("loading scene/loading.png", 280, 80, title.loading_caption,
    "at (490, 131): 80 high with the word in its top half, so it stands clear above the bar's track (y 72..112)")
pic("loading scene/popup/bg.png", 960, 640, title.popup_bg,
    "full-screen overlay: its buttons at (312..650, 108..181) are in its own coordinates, so it is screen-sized")
pic("loading scene/popup/yes.png", 140, 66, title.popup_button("#5ccf5a", "Yes", "yes"), "buttons 160 apart; 73 below 'more'")
pic("loading scene/popup/no.png", 140, 66, title.popup_button("#f2555a", "No", "no"), "as yes")
pic("loading scene/popup/rate.png", 140, 66, title.popup_button("#ff9a3c", "Rate", "rate"), "as yes")
pic("loading scene/popup/more.png", 140, 66, title.popup_button("#4aa8f0", "More", "more"), "as yes")

# ---- mixing station -------------------------------------------------------------------------------
MIX = "mixture scene/"
FOLDER = {1: "apple", 2: "cherry", 3: "bnana", 4: "orange"}  # the mixing station's folder names
pic(MIX + "bg.png", 960, 640, mixing.kitchen_bg, FULL)
pic(MIX + "juicer machine/machine.png", 392, 400, mixing.juicer,
    "children hang at x 192..196, so 392 wide; 400 high puts the jar floor (y 214 inside) at screen y 199 and "
    "the lid (screen y 360) on the jar's rim")
pic(MIX + "juicer machine/front.png", 160, 160, mixing.juicer_front, "the jar's front glass, x 113..273, y 216..376 in the juicer")
pic(MIX + "juicer machine/button.png", 64, 64, mixing.juicer_button, "the dial at (196, 130) in the juicer")
pic(MIX + "juicer machine/neddle.png", 70, 120, mixing.needle, "stands at (803, 130), behind the milk pack until the milk is poured")
pic(MIX + "juicer machine/lid.png", 200, 48, mixing.juicer_lid, "closed at (620, 360): the lid art is drawn 17 px left of centre, over the jar")
pic(MIX + "flavor/basket.png", 304, 328, mixing.basket,
    "shown at 0.8; the fruit's drop point (822, 528) and landing point (821, 306) in basket coordinates "
    "fall at screen (626, 403) over the juicer and (624, 226) inside the jar")
pic(MIX + "flavor/front.png", 304, 328, mixing.basket_front, "same frame as the basket (child at its centre)")
for n in range(1, 5):
    pic(MIX + f"flavor/flavor/{n}.png", 140, 300, mixing.flavor_item(n),
        "swap family; 140 wide like the drop's old box, 300 high with the fruit at its top: resting in the jar "
        "(centre y 226) it lies above the three eggs and the sugar heap (y 187..273)")
pic(MIX + "flavor/grid.png", 155, 330, mixing.flavor_grid,
    "at x 882 its right edge is 960; shown stretched 1.3 upwards (drawn squashed), so 330 high reaches y 10..439")
for n in range(1, 5):
    pic(MIX + f"flavor/grid/{n}.png", 56, 110, mixing.flavor_grid_button(n),
        "56 wide: at 0.9 its box ends short of the list's 44-wide scroll grip at the frame's right edge (screen x 912); in a list that is stretched 1.3, drawn squashed to look round")
pic(MIX + "suger/1.png", 80, 126, mixing.sugar_packet(False),
    "swap family with 2.png; tipped by 90 at (537, 408) its cut corner pours over the jar at x 606")
pic(MIX + "suger/2.png", 80, 126, mixing.sugar_packet(True), "swap family with 1.png")
pic(MIX + "suger/sciccor ani/1.png", 110, 70, mixing.scissors(True), "swap family (closed); blades point left at the packet's corner")
pic(MIX + "suger/sciccor ani/2.png", 110, 70, mixing.scissors(False), "swap family (open)")
pic(MIX + "suger/suger (1).png", 40, 190, mixing.sugar_stream(1), "swap family; falls from under the packet into the jar, y 227..417")
pic(MIX + "suger/suger (2).png", 40, 190, mixing.sugar_stream(2), "swap family")
pic(MIX + "suger/suger.png", 110, 56, mixing.sugar_heap, "grows to 0.6 on the jar floor at (608, 204)")
pic(MIX + "egg/basket.png", 180, 104, mixing.egg_basket, "holds the three eggs at x 393..496")
pic(MIX + "egg/front.png", 184, 60, mixing.egg_basket_front, "at (440, 64): covers the eggs' lower half")
pic(MIX + "egg/egg.png", 46, 58, mixing.egg, "swap family with the cracked egg; eggs 50 apart: at most 49 wide")
pic(MIX + "egg/cracked-egg.png", 46, 58, mixing.cracked_egg, "swap family with the egg")
pic(MIX + "egg/eggjug.png", 54, 36, mixing.egg_in_juicer, "egg contents in the jar at y 231..255")
pic(MIX + "milk/mik-pak.png", 71, 200, mixing.milk_pack, "swap family with open.png; its cap is a child at (35.5, 189)")
pic(MIX + "milk/open.png", 71, 200, mixing.milk_open, "swap family with mik-pak.png; at (757, 292) its spout is the stream's top")
pic(MIX + "milk/lid.png", 28, 18, mixing.milk_cap, "the cap on the pack's top")
for k in range(1, 4):
    pic(MIX + f"milk/animation/{k}.png", 150, 180, mixing.milk_stream(k),
        "swap family; at (649, 303) it joins the spout (722, 392) to the jar floor")
pic(MIX + "milk/milk in juicer animation/5.png", 132, 96, mixing.milk_in_juicer, "rises from the jar floor (196, 214), 132 wide inside the jar")
for n in range(1, 5):
    for k in (1, 2):
        pic(MIX + f"mixture/{FOLDER[n]}/{k}.png", 132, 108, mixing.mixture(n, k),
            "swap family per fruit; hangs from (130, 322) in the juicer: x 130..262, down to the jar floor")
pic(MIX + "pouring/bnana/bowl.png", 368, 120, mixing.mixing_bowl,
    "children at x 184 (front) and 231 (splash): 368 wide; the bowl is drawn 216 wide in its middle, so at "
    "x -108 it is wholly off-screen; its rim encloses the juice at (379, 124)")
pic(MIX + "pouring/bnana/front.png", 368, 120, mixing.mixing_bowl_front, "same frame as the bowl (child at its centre)")
for n in range(1, 5):
    pic(MIX + f"pouring/{FOLDER[n]}/1.png", 200, 40, mixing.pour(n), "grows from (379, 124): the juice surface inside the bowl's rim")
# Apple pours with the node whose frames are the orange splash pictures and orange with the apple ones,
# so those two folders carry the other fruit's colour: every fruit splashes in its own colour.
SPLASH_FRUIT = {1: 4, 2: 2, 3: 3, 4: 1}
for n in range(1, 5):
    for k in (1, 2):
        pic(MIX + f"pouring/{FOLDER[n]}/splash/{k}.png", 110, 130, mixing.splash(SPLASH_FRUIT[n], k),
            f"swap family per fruit; drawn in {FRUITS[SPLASH_FRUIT[n]]['name']} colour, the fruit that shows it")
pic(MIX + "pouring/indication-hand.png", 90, 100, mixing.indication_hand, "points down-left; placed up and right of its target")
pic(MIX + "next.png", 112, 80, mixing.next_button, "pulses to 1.4 x 1.2 near the bottom-right corner: at most 116 x 82")

# ---- freezing station -----------------------------------------------------------------------------
FRZ = "freeze scene/"
pic(FRZ + "bg.png", 960, 640, freezing.cold_room_bg,
    FULL + "; leaves the rail's window open (x 0..240, y 86..146): the rail is drawn beneath it")
pic(FRZ + "railing.png", 1100, 64, freezing.rail,
    "at rest x -670..430, y 84..148: meets the bowl at its rest point (139, 184) and misses it in the freezer "
    "(y 216..320); long and high enough to fill the background's window (x 0..240, y 86..146) while it slides")
for n in range(1, 5):
    pic(FRZ + f"bowl/{n}.png", 160, 104, freezing.freeze_bowl(n),
        "misses the freezer at rest (x 59..219), meets it on the way in; fully off-screen at x -118")
pic(FRZ + "freezer/freezer.png", 420, 440, freezing.freezer,
    "x 478..898, y 18..458: left edge right of the bowl at rest, holds the bowl at (695, 268) on its shelf")
pic(FRZ + "freezer/door.png", 300, 330, freezing.door,
    "closed (696, 226) it covers the bowl in the freezer; open at x 1036 its left 74 px stay tappable; "
    "its bottom (y 61) stays above the switch")
pic(FRZ + "freezer/off-butoon.png", 90, 50, freezing.switch(False), "swap pair with on-button.png, one over the other")
pic(FRZ + "freezer/on-button.png", 90, 50, freezing.switch(True), "swap pair with off-butoon.png")
pic(FRZ + "freezer/time-monitor.png", 130, 52, freezing.time_monitor, "the label's digits at (577, 32) sit on its screen")

# ---- machine station ------------------------------------------------------------------------------
PRE = "prepration scene/"
MFOLDER = {1: "apple", 2: "cherry", 3: "banana", 4: "orange"}  # the machine station's folder names
pic(PRE + "bg.png", 960, 640, machine.parlour_bg, FULL)
pic(PRE + "machine/machine.png", 500, 440, machine.machine_body,
    "x 244..744, y 8..448: the bay under the nozzle (460, 311) holds the cup (x 355..567) and the hopper "
    "reaches the drop targets at x 596..731")
pic(PRE + "machine/1.png", 96, 44, machine.machine_head, "the dispenser head at (460, 322); the stream starts at y 311")
pic(PRE + "machine/handle.png", 34, 110, machine.handle, "turns about its bottom centre (459, 316); tapped at y 316..426")
pic(PRE + "machine/front.png", 120, 64, machine.hopper_front,
    "used twice, at (656, 338) and (671, 290); the first is the ice basket's drop target")
pic(PRE + "machine/ice cubes/basket.png", 181, 110, machine.ice_basket,
    "its rim child sits at x 90.4: 181 wide; no ice of its own, so it is empty once the cubes fall")
pic(PRE + "machine/ice cubes/front.png", 181, 64, machine.ice_basket_front, "at (90.4, 37) in the basket: its bottom edge")
pic(PRE + "machine/ice cubes/1.png", 120, 80, machine.ice_cube(1),
    "cubes at (63, 63) and (117, 64) in the basket both fall to (658, 373) at 0.7: cube 1 drawn left, cube 2 right, "
    "so in the hopper's mouth (x 600..732, y 366..406) they are two")
pic(PRE + "machine/ice cubes/2.png", 120, 80, machine.ice_cube(2), "as 1.png")
pic(PRE + "bowl/bowl.png", 140, 110, machine.pouring_bowl, "children at x 68..73: 140 wide; only shown tipped by 70")
pic(PRE + "bowl/front.png", 132, 74, machine.pouring_bowl_front, "at (67.6, 59) in the bowl")
for n in range(1, 5):
    pic(PRE + f"machine/{MFOLDER[n]}/paste.png", 110, 40, machine.paste(n), "at (72.7, 74) in the pouring bowl")
    for k in (1, 2):
        pic(PRE + f"machine/{MFOLDER[n]}/{k}.png", 96, 110, machine.machine_frame(n, k),
            "swap family per fruit; at (670, 338), over the hopper")
pic(PRE + "cone-rack.png", 180, 290, machine.cone_rack, "x 737..917, y 23..313, right of the machine")
pic(PRE + "grid.png", 420, 230, machine.choice_panel, "behind the cone and cup icons at x 308 and 543")
pic(PRE + "cone'.png", 130, 150, machine.cone_icon, "icons 235 apart on the panel")
pic(PRE + "cup.png", 130, 150, machine.cup_icon, "as the cone icon")
pic(PRE + "grid items/grid.png", 144, 460, machine.items_frame,
    "centred at x 52 (its square side off the screen's left edge), 144 wide so that the lists' frames (x -90..110) "
    "end, with their scroll grips, inside its border; the lists' window (height 370) and content (height 550 and "
    "660) follow from its height")
for n in range(1, 5):
    pic(PRE + f"grid items/cone/{n}.png", 56, 120, machine.cone_item(n),
        "56 wide: at 0.9 its box ends short of the list's 44-wide scroll grip at the frame's right edge (screen x 66), centred at screen x 39; four stacked 20 apart fit 550")
    pic(PRE + f"grid items/cup/{n}.png", 56, 120, machine.cup_item(n), "as the cone items")
for n in range(1, 5):
    pic(PRE + f"cup n cones/cone/{n}.png", 102, 170, machine.cone(n),
        "swap family; the cream's child point (51.5, 141) is the top centre, the front (50.7, 85) the centre")
for n in range(1, 5):
    pic(PRE + f"cup n cones/cup/{n}.png", 212, 178, machine.cup(n),
        "swap family; the cream's child point (104, 129) and the front (106.5, 89) set the width and height; "
        "the rim 132 up, under the cream's base, so the decoration station's toppings land on the cream")
pic(PRE + "material/1.png", 60, 60, machine.material(1), "swap pair with 2.png")
pic(PRE + "material/2.png", 60, 60, machine.material(2), "swap pair with 1.png")
for n in range(1, 5):
    pic(PRE + f"material/cream/{n}.png", 124, 100, machine.cream(n),
        "grows from the cone's rim; centred 100 above the cone at the later stations")
for n in range(1, 5):
    pic(PRE + f"material/cupcream/{n}.png", 160, 100, machine.cupcream(n),
        "the eating table's toppings at x 27..134 in it put its centre at x 80: 160 wide")
pic(PRE + "material/liquid/1.png", 44, 110, machine.liquid(1), "swap pair; at 0.8 it reaches from the nozzle to the cream")
pic(PRE + "material/liquid/2.png", 44, 110, machine.liquid(2), "swap pair")

# ---- decoration station ---------------------------------------------------------------------------
DEC = "decoration scene/"
pic(DEC + "bg.png", 960, 640, decoration.studio_bg, FULL)
for n in range(1, 5):
    pic(DEC + f"conefront/{n}.png", 102, 170, decoration.cone_front(n), "the cone's size: it is a child at the cone's centre")
for n in range(1, 5):
    pic(DEC + f"cupfront/{n}-front.png", 212, 178, decoration.cup_front_pic(n), "the cup's size: it is a child at the cup's centre")
for name in ("biscuits", "bunties", "dry-fruits", "expressions", "jelly"):
    pic(DEC + f"buttons/{name}.png", 104, 92, decoration.tab(name),
        "tabs 97 apart in each column: at most 97 high; the right column at x 744 stays clear of the grid (x 797..957)")
pic(DEC + "grid.png", 160, 420, decoration.item_grid,
    "at x 877 its right edge is 957; the lists' window is 200 x 350, their content 160 x 620")
for family in ("biscuits", "bunties", "dry fruits", "jellys"):
    for n in range(1, 6):
        pic(DEC + f"{family}/{n}.png", 150, 150, decoration.topping(family, n),
            "swap family; shown at 0.3 (45 px) on the cream")
    for n in range(1, 6):
        pic(DEC + f"{family}/grid/{n}.png", 56, 110, decoration.thumbnail(family, n),
            "56 wide: at 0.9 its box ends short of the list's 44-wide scroll grip at the frame's right edge (screen x 900); five stacked 20 apart (64 + 4 x 119 + 50 = 590) fit the content height 620")
for n in range(1, 6):
    pic(DEC + f"expressions/{n}.png", 110, 90, decoration.expression(n), "swap family; shown at 0.5 on the cone or the cup")
for n in range(1, 6):
    pic(DEC + f"expressions/grid/{n}.png", 56, 110, decoration.thumbnail("expressions", n), "as the other thumbnails")

# ---- eating table ---------------------------------------------------------------------------------
EAT = "eating scene/"
pic(EAT + "bg.png", 960, 640, eating.table_bg, FULL)
pic(EAT + "text.png", 420, 100, eating.title_text, "at (480, 460), above the treat")
pic(EAT + "1.png", 100, 100, eating.menu_toggle, "its sub-buttons hang at x 49.85 from its left edge: about 100 wide")
pic(EAT + "4.png", 96, 96, eating.home_button, "home and replay rest 109 apart: at most 109 high")
pic(EAT + "2.png", 96, 96, eating.replay_button, "as the home button")
pic(EAT + "23333.png", 96, 96, eating.camera_button(False), "swap pair with 333333.png (normal and pressed)")
pic(EAT + "333333.png", 96, 96, eating.camera_button(True), "swap pair with 23333.png")
pic(EAT + "dot.png", 60, 60, eating.bite, "the bite: its alpha is the erase mask; 11 bites clear the cup's cream")

# ---- effect particles -----------------------------------------------------------------------------
pic("sounds/star.png", 48, 48, eating.star_particle, "the particle of the star bursts (complete.plist, play.plist)")


def render(out_dir, manifest, svg_dir):
    os.makedirs(svg_dir, exist_ok=True)
    jobs = []
    for i, (rel, w, h, draw, _) in enumerate(TABLE):
        d = Doc(w, h)
        draw(d)
        svg_path = os.path.join(svg_dir, f"{i:03d}.svg")
        with open(svg_path, "w", encoding="utf-8") as fh:
            fh.write(d.svg())
        png = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(png), exist_ok=True)
        jobs.append((svg_path, png, w, h))

    def run(job):
        svg_path, png, w, h = job
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", png, svg_path], check=True)

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(run, jobs))
    with open(manifest, "w", encoding="utf-8") as fh:
        for rel, w, h, _, _ in TABLE:
            fh.write(f"picture\t{rel}\t{w}\t{h}\n")


def table_markdown():
    out = ["| picture | size | why |", "|---|---|---|"]
    for rel, w, h, _, why in TABLE:
        out.append(f"| {rel} | {w} x {h} | {why} |")
    return "\n".join(out)


if __name__ == "__main__":
    if sys.argv[1:] == ["--table"]:
        print(table_markdown())
    else:
        out, manifest = sys.argv[1], sys.argv[2]
        os.makedirs(os.path.dirname(os.path.abspath(manifest)), exist_ok=True)
        svg_dir = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(manifest), "svg")
        render(out, manifest, svg_dir)
