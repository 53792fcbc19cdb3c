#!/usr/bin/env python3
"""Writes the whole-treat scripts of tests/e2e/treats/ from one table of cases.

    tools/treat-scripts.py            # (re)write tests/e2e/treats/*.txt and tests/e2e/whole_treat.txt
    tools/treat-scripts.py --check    # exit 1 if a written script differs from what the table makes

Each case plays from the title: play, the loading screen, the mixing, freezing and machine stations,
the second loading screen, the decoration station and the eating table, then the end menu's replay into
a second treat with other choices, and at the end home to the title; some cases take the screenshot
button on the way. The taps and drags are the places the station scripts beside these files use.

A script says what it expects in `# expect` lines, read by tests/e2e/whole_treat_test.cpp: the scenes
in order, every treat order write in order, the choices each treat ends with, how each loading screen
leaves. Its `shot` lines name the screen and the treat (`out/e2e/<case>/<treat>-<screen>.png`), so the
test knows what each picture must show.
"""

import argparse
import pathlib
import sys
from dataclasses import dataclass, field

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "tests" / "e2e" / "treats"
DEMO = ROOT / "tests" / "e2e" / "whole_treat.txt"

FRUITS = {1: "apple", 2: "cherry", 3: "banana", 4: "orange"}
TOPPINGS = ("biscuit", "bunty", "dryfruit", "jelly", "expression")
STATE_NAME = {"biscuit": "biscuitSelect", "bunty": "buntySelect", "dryfruit": "dryfruitSelect",
              "jelly": "jellySelect", "expression": "expressionSelect"}


@dataclass
class Treat:
    fruit: int
    kind: str                      # "cone" or "cup"
    design: int
    toppings: dict                 # category -> item, 1 to 5
    order: tuple = TOPPINGS        # the order the child picks the categories in
    repicks: dict = field(default_factory=dict)   # category -> an item picked first, then replaced
    nudge: tuple = ()              # (category, x, y): a topping dragged there inside the box over the treat
    bites: int = 0                 # taps on the cream at the eating table before the menu
    via: str = "replay"            # how a later treat starts: the end menu's replay, or home and play


@dataclass
class Case:
    name: str
    about: str
    treats: list
    full_countdown: bool = False   # the first loading screen runs its whole 12 s
    screenshots: int = 0           # presses of the end menu's screenshot button after the last treat


CASES = [
    Case("apple-cone", "apple in waffle cone 1, then cherry in cup 2; the first loading screen counts down all 12 s",
         [Treat(1, "cone", 1, dict(biscuit=1, bunty=2, dryfruit=3, jelly=4, expression=5), bites=3),
          Treat(2, "cup", 2, dict(biscuit=5, bunty=1, dryfruit=2, jelly=3, expression=4))],
         full_countdown=True),
    Case("apple-cup", "apple in cup 4 with a biscuit picked twice, then banana in cone 3",
         [Treat(1, "cup", 4, dict(biscuit=3, bunty=4, dryfruit=5, jelly=1, expression=2), repicks=dict(biscuit=1),
                order=("jelly", "expression", "biscuit", "dryfruit", "bunty")),
          Treat(3, "cone", 3, dict(biscuit=2, bunty=3, dryfruit=4, jelly=5, expression=1))]),
    Case("cherry-cone", "cherry in chocolate cone 2, then orange in cup 1 and the screenshot button",
         [Treat(2, "cone", 2, dict(biscuit=4, bunty=5, dryfruit=1, jelly=2, expression=3), bites=2),
          Treat(4, "cup", 1, dict(biscuit=2, bunty=3, dryfruit=4, jelly=5, expression=1), bites=4)],
         screenshots=1),
    Case("cherry-cup", "cherry in cup 3, eleven bites carry it away, then apple in cone 4",
         [Treat(2, "cup", 3, dict(biscuit=5, bunty=1, dryfruit=2, jelly=3, expression=4), bites=11,
                order=("expression", "bunty", "jelly", "dryfruit", "biscuit")),
          Treat(1, "cone", 4, dict(biscuit=3, bunty=4, dryfruit=5, jelly=1, expression=2))]),
    Case("banana-cone", "banana in pink cone 3 with a biscuit nudged up the cream, then apple in cup 3",
         [Treat(3, "cone", 3, dict(biscuit=2, bunty=3, dryfruit=4, jelly=5, expression=1), nudge=("biscuit", 430, 300)),
          Treat(1, "cup", 3, dict(biscuit=1, bunty=2, dryfruit=3, jelly=4, expression=5))]),
    Case("banana-cup", "banana in cup 1, then cherry in cone 1 and the screenshot button twice",
         [Treat(3, "cup", 1, dict(biscuit=4, bunty=5, dryfruit=1, jelly=2, expression=3), bites=1),
          Treat(2, "cone", 1, dict(biscuit=5, bunty=1, dryfruit=2, jelly=3, expression=4), bites=5)],
         screenshots=2),
    Case("orange-cone", "orange in lilac cone 4, then banana in cup 4",
         [Treat(4, "cone", 4, dict(biscuit=3, bunty=1, dryfruit=5, jelly=2, expression=4),
                order=("dryfruit", "bunty", "biscuit", "jelly", "expression")),
          Treat(3, "cup", 4, dict(biscuit=4, bunty=2, dryfruit=1, jelly=5, expression=3))]),
    Case("orange-cup", "orange in cup 2 with a jelly nudged, orange again in cone 2, then home and play: "
         "cherry in cup 4",
         [Treat(4, "cup", 2, dict(biscuit=1, bunty=4, dryfruit=3, jelly=5, expression=2), nudge=("jelly", 520, 340)),
          Treat(4, "cone", 2, dict(biscuit=2, bunty=5, dryfruit=4, jelly=1, expression=5)),
          Treat(2, "cup", 4, dict(biscuit=5, bunty=3, dryfruit=2, jelly=4, expression=1), via="home")]),
]

# The whole chain once, with a checked-in trace; also what the window plays as a demo.
DEMO_CASE = Case("whole-treat", "banana in chocolate cone 2, eaten, then home",
                 [Treat(3, "cone", 2, dict(biscuit=2, bunty=5, dryfruit=1, jelly=2, expression=3), bites=4)])


class Script:
    def __init__(self, case):
        self.case = case
        self.lines = []
        self.scenes = ["MainScene"]
        self.states = []
        self.loadings = []

    def say(self, command, why=""):
        self.lines.append(f"{command:<28} # {why}" if why else command)

    def note(self, text):
        self.lines.append(f"# --- {text}")

    def shot(self, treat, screen):
        self.say(f"shot out/e2e/{self.case.name}/{treat}-{screen}.png")

    def state(self, name, value):
        self.states.append(f"{name} {value}")

    def scene(self, name):
        self.scenes.append(name)


# ---- the screens, each from the moment it has come in to the press that leaves it --------------------

def title(s, t, first):
    s.note("title" if first else "title again, home from the eating table")
    s.say("wait 1.5", "the music starts; the railing slides in")
    s.shot(t, "title")


def leave_title(s):
    s.say("host isInterstialClosed false", "the loading screen's card stays up for now")
    s.say("tap 121.69 114", "play: sceneNum 1, click, the loading screen")
    s.state("sceneNum", 1)
    s.scene("LoadingScene")


def loading(s, t, full, screen):
    s.note("loading screen, the whole countdown" if full else "loading screen")
    s.say("wait 1.5", "the cross-fade in, then a second of the bar")
    s.shot(t, screen)
    if full:
        s.say("wait 11", "the countdown runs out: 1200 ticks, then the screen leaves")
        s.loadings.append("full")
    else:
        s.say("host isInterstialClosed true", "the card closed: the next tick leaves")
        s.say("wait 1", "the cross-fade out")
        s.loadings.append("closed")


FRUIT_TAP = {1: "tap 885 125", 2: "tap 885 275", 3: "tap 880 195", 4: "tap 880 195"}
FRUIT_SCROLL = {3: "drag 880 360 880 200 0.5", 4: "drag 880 360 880 60 0.3"}


def mixing(s, t, treat):
    s.note(f"mixing station: {FRUITS[treat.fruit]}")
    s.say("wait 0.5")
    s.say("tap 90 150", "the basket opens the fruit list")
    s.say("wait 0.5")
    if treat.fruit in FRUIT_SCROLL:
        s.say(FRUIT_SCROLL[treat.fruit], "scroll the list, starting between two fruits")
        s.say("wait 1.5")
    s.shot(t, "mixing-open")
    s.say(FRUIT_TAP[treat.fruit], FRUITS[treat.fruit])
    s.state("fruitSelect", treat.fruit)
    s.say("wait 0.3")
    s.say("drag 90 100 620 396 0.6", "the fruit into the juicer")
    s.say("wait 1.2")
    s.say("drag 232 102 620 396 0.6", "the sugar packet onto the juicer")
    s.say("wait 0.5")
    s.say("drag 256 68 491 356 0.6", "the scissors onto the packet")
    s.say("wait 8.5")
    s.say("drag 393 93 620 396 0.5", "egg 1")
    s.say("wait 2.2")
    s.say("drag 443 90 620 396 0.5", "egg 2")
    s.say("wait 2.2")
    s.say("drag 496 90 620 396 0.5", "egg 3 opens the milk")
    s.say("wait 2.2")
    s.say("drag 820 129 620 396 0.6", "the milk")
    s.say("wait 4.3")
    s.say("tap 605 115", "start the juicer")
    s.say("wait 4.5")
    s.say("tap 605 115", "stop it")
    s.say("wait 2.2")
    s.say("drag 605 200 520 220 0.4", "the juicer onto the bowl")
    s.say("wait 6.5")
    s.shot(t, "mixing")
    s.say("tap 862 58", "next")
    s.scene("FreezJuiceScene")
    s.say("wait 1")


def freezing(s, t):
    s.note("freezing station")
    s.say("wait 4.2", "the bowl slides in")
    s.say("tap 700 300", "open the door")
    s.say("wait 1.1")
    s.say("drag 139 184 600 268 0.5", "the bowl into the freezer")
    s.say("wait 0.5")
    s.say("tap 920 300", "shut the door")
    s.say("wait 2.1")
    s.say("tap 855 34", "switch on: the countdown")
    s.say("wait 10.1")
    s.say("tap 855 34", "switch off")
    s.say("wait 0.2")
    s.say("tap 700 300", "open the door again")
    s.say("wait 1.1")
    s.say("drag 695 268 140 184 0.5", "the bowl back onto the rail")
    s.say("wait 0.5")
    s.say("tap 920 300", "shut the door: the next button")
    s.say("wait 2.1")
    s.shot(t, "freezing")
    s.say("tap 878 68", "next")
    s.scene("PreparationScene")
    s.say("wait 1")


DESIGN_TAP = {1: 147, 2: 275, 3: 403}
DESIGN4_TAP = {"cone": 243, "cup": 350}


def machine(s, t, treat):
    s.note(f"machine station: {treat.kind} {treat.design}")
    s.say("drag 138 76 655 338 0.5", "the ice basket onto the hopper")
    s.say("wait 10.4", "the cubes fall in; the bowl slides in")
    s.say("drag 124 107 668 363 0.5", "the bowl onto the machine's opening: it pours")
    s.say("wait 3.5")
    s.say("tap 827 168", "the cone rack: the cone and cup icons")
    s.say("tap 308 324" if treat.kind == "cone" else "tap 543 324", f"the {treat.kind} list")
    if treat.design == 4:
        s.say("drag 59 339 59 140 0.5", "scroll the list, starting between two designs")
        s.say("wait 1.5")
    s.shot(t, "machine-open")
    if treat.design == 4:
        s.say(f"tap 59 {DESIGN4_TAP[treat.kind]}", f"{treat.kind} design 4")
    else:
        s.say(f"tap 59 {DESIGN_TAP[treat.design]}", f"{treat.kind} design {treat.design}")
    if treat.kind == "cone":
        s.state("coneSelect", treat.design)
        s.state("coneclick", "true")
        s.state("cupclick", "false")
    else:
        s.state("cupSelect", treat.design)
        s.state("coneclick", "false")
        s.state("cupclick", "true")
    s.say("tap 459 370", "first pull: the cream streams")
    s.say("wait 2.2")
    s.say("tap 404 316", "second pull")
    s.say("wait 2.2", "the cream at its full size")
    s.shot(t, "machine")
    s.say("host isInterstialClosed false")
    s.say("tap 879 68", "next: sceneNum 2, the loading screen")
    s.state("sceneNum", 2)
    s.scene("LoadingScene")


TAB = {"biscuit": "tap 744.5 146", "bunty": "tap 744.5 49", "dryfruit": "tap 75.2 255",
       "expression": "tap 75.2 146", "jelly": "tap 75.2 49"}
ITEM_Y = {1: 172, 2: 291, 3: 410, 4: 259, 5: 378}   # 4 and 5 once the list is scrolled


def decoration(s, t, treat):
    s.note("decoration station")
    s.say("wait 0.5")
    scrolled = set()
    picks = [(c, treat.repicks[c]) for c in treat.order if c in treat.repicks]
    picks += [(c, treat.toppings[c]) for c in treat.order]
    for category, item in picks:
        s.say(TAB[category], f"the {category} tab")
        s.say("wait 0.5")
        if item >= 4 and category not in scrolled:
            s.say("drag 770 440 770 130 0.5", "scroll the list up, beside the items")
            s.say("wait 1.5")
            scrolled.add(category)
        assert (item >= 4) == (category in scrolled), "an item of a scrolled list is out of reach"
        s.say(f"tap 873.8 {ITEM_Y[item]}", f"{category} {item}")
        s.state(STATE_NAME[category], item)
        s.say("wait 0.5")
    if treat.nudge:
        category, x, y = treat.nudge
        home = TOPPING_HOME[treat.kind][category]
        s.say(f"drag {home[0]} {home[1]} {x} {y} 0.5", f"the {category} nudged along the cream")
        s.say("wait 0.5")
    s.say("wait 2", "the star burst of the last pick fades")
    s.shot(t, "decoration")
    s.say("tap 871.3 66", "next")
    s.scene("EatingScene")


TOPPING_HOME = {"cone": {"biscuit": (407.3, 246), "jelly": (439.4, 254)},
                "cup": {"biscuit": (358.3, 206), "jelly": (409, 206)}}
BITES = [(489, 250), (470, 262), (510, 240), (489, 232), (475, 245), (500, 255)]


def eating(s, t, treat, screen="eating"):
    s.note("eating table")
    s.say("wait 1")
    s.shot(t, screen)
    for i in range(treat.bites):
        x, y = BITES[i % len(BITES)]
        s.say(f"tap {x} {y}", f"bite {i + 1}")
        s.say("wait 0.2")
    if treat.bites >= 11:
        s.say("wait 1.2", "the cup and its front slide away")
        s.shot(t, "eaten")
    s.say("tap 56.6 362.8", "the end menu opens")
    s.say("wait 1", "its buttons at rest")


def screenshot(s, t, treat, k):
    again = "" if k == 1 else f"-{k}"
    s.shot(t, "menu" + again)
    s.say("tap 164 254", "screenshot: the table as shown now, then the same treat again")
    s.scene("EatingScene")
    eating(s, t, Treat(treat.fruit, treat.kind, treat.design, treat.toppings), "eating-again" + again)


def build(case):
    s = Script(case)
    title(s, 1, True)
    for i, treat in enumerate(case.treats):
        t = i + 1
        if i > 0 and treat.via == "replay":
            s.say("tap 54 146", "replay: a new treat at the mixing station")
            s.scene("MixtureScene")
            s.say("wait 1")
        else:
            if i > 0:
                s.say("tap 54 254", "home, to start the next treat from the title")
                s.scene("MainScene")
                title(s, t, False)
            leave_title(s)
            loading(s, t, case.full_countdown and i == 0, "loading")
            s.scene("MixtureScene")
        mixing(s, t, treat)
        freezing(s, t)
        machine(s, t, treat)
        loading(s, t, False, "loading2")
        s.scene("DecorationScene")
        decoration(s, t, treat)
        eating(s, t, treat)
    last = len(case.treats)
    for k in range(case.screenshots):
        screenshot(s, last, case.treats[-1], k + 1)
    s.say("tap 54 254", "home")
    s.scene("MainScene")
    title(s, last, False)
    s.say("quit")

    head = [f"# {case.name}: {case.about}.",
            "# Written by tools/treat-scripts.py from its table; change the table, not this file.",
            "#   SDL_VIDEODRIVER=offscreen build/release/desktop/frosty-treat-stand --headless --trace \\",
            f"#     --script {pathlib.Path(OUT if case is not DEMO_CASE else DEMO.parent).relative_to(ROOT)}/"
            f"{case.name + '.txt' if case is not DEMO_CASE else DEMO.name} --data-dir out/e2e/{case.name}",
            "#", "# expect scenes " + " ".join(s.scenes)]
    head += [f"# expect loading {how}" for how in s.loadings]
    for i, treat in enumerate(case.treats):
        tops = " ".join(f"{c}={treat.toppings[c]}" for c in TOPPINGS)
        nudge = f" {treat.nudge[0]}At={treat.nudge[1]},{treat.nudge[2]}" if treat.nudge else ""
        head.append(f"# expect treat {i + 1} fruit={treat.fruit} {treat.kind}={treat.design} {tops}"
                    f" bites={treat.bites}{nudge}")
    head += [f"# expect state {w}" for w in s.states]
    return "\n".join(head + [""] + s.lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only compare with the files written")
    args = parser.parse_args()
    wanted = {OUT / f"{c.name}.txt": build(c) for c in CASES}
    wanted[DEMO] = build(DEMO_CASE)
    stale = [p for p, text in wanted.items() if not p.exists() or p.read_text() != text]
    if args.check:
        for p in stale:
            print(f"{p.relative_to(ROOT)} is not what tools/treat-scripts.py writes", file=sys.stderr)
        return 1 if stale else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for p in stale:
        p.write_text(wanted[p])
        print(f"wrote {p.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
