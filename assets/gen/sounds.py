"""The game's music and sound effects, made by a small synthesiser and encoded to mp3 with lame.

    python3 sounds.py OUT_DIR MANIFEST WORK_DIR

Loops are rendered on a circular buffer: whatever rings past the loop's end is added back at its
start, so the last sample runs straight into the first and the loop has no seam. Every sound is
brought to a loudness target (RMS over the whole loop, or over the loudest 50 ms of a one-shot) and
limited so its peak stays below -3 dBFS, leaving room for the mp3 encoder's overshoot (the asset test
checks the decoded peak is at most -1 dBFS). lame writes its gapless header, which the mp3 decoder
uses to trim the encoder's padding, so mp3 loops stay seamless too.
"""

import math
import os
import random
import struct
import subprocess
import sys
import wave
from multiprocessing import Pool

RATE = 44100
TAU = 2 * math.pi


class Buf:
    """A mono float buffer; with loop=True, writes past the end wrap to the start."""

    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * RATE))
        self.s = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples):
        i0 = int(round(start * RATE))
        s, n = self.s, self.n
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            s[i] += v


def env(n, attack, decay_to, decay, release_at, release):
    """Attack-decay-sustain-release as a list of n gains (times in seconds)."""
    a, d, r0, r = (max(1, int(t * RATE)) for t in (attack, decay, release_at, release))
    out = []
    for i in range(n):
        if i < a:
            g = i / a
        elif i < a + d:
            g = 1 - (1 - decay_to) * (i - a) / d
        else:
            g = decay_to
        if i >= r0:
            g *= max(0.0, 1 - (i - r0) / r)
        out.append(g)
    return out


def tone(freq, seconds, harmonics=((1, 1.0),), attack=.005, decay=.1, sustain=.6, release=.08, vibrato=0.0,
         sweep_to=None, amp=1.0):
    n = int(seconds * RATE) + int(release * RATE)
    e = env(n, attack, sustain, decay, seconds, release)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** min(1.0, t / seconds)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        ph += TAU * f / RATE
        v = 0.0
        for h, w in harmonics:
            v += w * math.sin(h * ph)
        out.append(amp * v * e[i])
    return out


def bell(freq, seconds, amp=1.0):
    """A struck bell: inharmonic partials with exponential decay."""
    n = int(seconds * RATE)
    parts = ((1, 1.0, 3.0), (2.76, .45, 5.0), (5.4, .25, 8.0), (8.93, .12, 12.0))
    return [amp * sum(w * math.sin(TAU * freq * r * i / RATE) * math.exp(-k * i / RATE) for r, w, k in parts)
            * min(1.0, i / 40) for i in range(n)]


def noise(seconds, rnd, lowpass=1.0, highpass=0.0, decay=None, amp=1.0):
    """White noise through one-pole low- and high-pass filters (coefficients 0..1)."""
    n = int(seconds * RATE)
    out, lp, hp_prev, hp = [], 0.0, 0.0, 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        lp += lowpass * (x - lp)
        hp = (1 - highpass) * (hp + lp - hp_prev) if highpass else lp
        hp_prev = lp
        g = math.exp(-decay * i / RATE) if decay else 1.0
        out.append(amp * hp * g)
    return out


def circular_filter(samples, coeff, passes=2):
    """A one-pole low-pass run round a loop twice, so its state at the end matches the start."""
    n = len(samples)
    y = 0.0
    out = [0.0] * n
    for p in range(passes):
        for i in range(n):
            y += coeff * (samples[i] - y)
            out[i] = y
    return out


# ---- loudness -----------------------------------------------------------------------------------

def db(x):
    return 20 * math.log10(max(x, 1e-9))


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))


def loudest_window(samples, seconds=.05):
    w = max(1, int(seconds * RATE))
    best, acc = 0.0, 0.0
    sq = [v * v for v in samples]
    for i, v in enumerate(sq):
        acc += v
        if i >= w:
            acc -= sq[i - w]
        best = max(best, acc)
    return math.sqrt(best / w)


def master(samples, target_db, one_shot):
    level = loudest_window(samples) if one_shot else rms(samples)
    k = 10 ** (target_db / 20) / max(level, 1e-9)
    out = [v * k for v in samples]
    ceiling = 10 ** (-3 / 20)
    knee = ceiling * .7
    # a soft limiter: unchanged below the knee, bent smoothly towards the ceiling above it
    res = []
    for v in out:
        a = abs(v)
        if a > knee:
            a = knee + (ceiling - knee) * math.tanh((a - knee) / (ceiling - knee))
            v = math.copysign(a, v)
        res.append(v)
    if one_shot:  # a few ms of fade so a one-shot never ends on a step
        f = int(.004 * RATE)
        for i in range(min(f, len(res))):
            res[-1 - i] *= i / f
    return res


# ---- the sounds ---------------------------------------------------------------------------------

NOTE = {n: i for i, n in enumerate("C C# D D# E F F# G G# A A# B".split())}


def hz(name):
    """'C5', 'F#4' ... to a frequency."""
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((NOTE[pitch] + 12 * (octave + 1) - 69) / 12)


def music():
    """A cheerful 32 s loop at 120 bpm: lead, bass, plucked chords and a light kit."""
    beat = .5
    bars = 16
    buf = Buf(bars * 4 * beat, loop=True)
    rnd = random.Random(1)
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    roots = ["C3", "A2", "F2", "G2"]
    phrase_a = ["E5 1", "G5 1", "A5 1", "G5 1", "E5 1", "C5 1", "D5 2",
                "C5 1", "E5 1", "A5 1", "G5 1", "F5 1", "E5 1", "D5 2",
                "E5 1", "G5 1", "C6 2", "A5 1", "G5 1", "E5 2",
                "F5 1", "E5 1", "D5 1", "C5 1", "D5 2", "- 2"]
    phrase_b = ["C5 .5", "D5 .5", "E5 1", "G5 1", "E5 1", "A5 2", "G5 2",
                "F5 1", "A5 1", "C6 1", "A5 1", "G5 2", "E5 2",
                "E5 .5", "F5 .5", "G5 1", "A5 1", "G5 1", "E5 1", "D5 1", "C5 2",
                "D5 1", "E5 1", "D5 1", "B4 1", "C5 4"]
    lead = ((1, 1.0), (2, .18), (3, .22), (5, .08))
    t = 0.0
    for phrase in (phrase_a, phrase_b):
        for item in phrase:
            name, length = item.split()
            dur = float(length) * beat
            if name != "-":
                buf.add(t, tone(hz(name), dur * .85, lead, attack=.01, decay=.12, sustain=.55, release=.09,
                                vibrato=.004, amp=.32))
            t += dur
    for bar in range(bars):
        c = bar % 4
        b0 = bar * 4 * beat
        for k in range(8):  # plucked chord arpeggio in eighths
            note = chords[c][(0, 1, 2, 1)[k % 4]]
            f = hz(note) * (2 if k % 4 == 2 else 1)
            buf.add(b0 + k * beat / 2, tone(f, .16, ((1, 1.0), (4, .12)), attack=.003, decay=.15, sustain=.15,
                                             release=.12, amp=.13))
        for k, step in enumerate((0, 7, 0, 7)):  # bass: root and fifth
            f = hz(roots[c]) * 2 ** (step / 12)
            buf.add(b0 + k * beat, tone(f, beat * .8, ((1, 1.0), (2, .35), (3, .1)), attack=.008, decay=.2,
                                         sustain=.5, release=.06, amp=.3))
        for k in range(4):  # kick on 1 and 3, clap on 2 and 4, hats on the eighths
            if k % 2 == 0:
                buf.add(b0 + k * beat, tone(110, .12, attack=.001, decay=.1, sustain=.1, release=.05, sweep_to=45, amp=.55))
            else:
                buf.add(b0 + k * beat, noise(.12, rnd, lowpass=.45, highpass=.35, decay=28, amp=.22))
        for k in range(8):
            buf.add(b0 + k * beat / 2, noise(.03, rnd, lowpass=1.0, highpass=.85, decay=120, amp=.07 if k % 2 else .05))
    return buf.s


def click():
    """A short bright tick: the game's everyday tap."""
    rnd = random.Random(2)
    s = [a + b for a, b in zip(tone(1900, .02, ((1, 1.0), (2, .3)), attack=.0005, decay=.02, sustain=.0, release=.03),
                               noise(.05, rnd, lowpass=.8, highpass=.5, decay=160, amp=.5) + [0.0] * 2000)]
    return s + [0.0] * int(.04 * RATE)


def soft_click():
    """A rounder pop, for the title's popup and the decoration station's next button."""
    return tone(900, .05, ((1, 1.0), (2, .2)), attack=.001, decay=.05, sustain=0.0, release=.04, sweep_to=380) + [0.0] * 1500


def plink():
    """A small bell tap for the eating table's menu."""
    return [a + .5 * b for a, b in zip(bell(1320, .35), bell(1980, .35))]


def button_press():
    """A springy 'bloop' when something snaps into place."""
    s = tone(320, .16, ((1, 1.0), (2, .3), (3, .1)), attack=.004, decay=.1, sustain=.5, release=.08, sweep_to=760)
    return s + [0.0] * int(.03 * RATE)


def bigstars():
    """A sparkling run of bells with a shimmer under it."""
    rnd = random.Random(5)
    buf = Buf(1.4)
    for k, name in enumerate(("C6", "E6", "G6", "C7", "E7", "G7")):
        buf.add(.06 * k, bell(hz(name), 1.0 - .08 * k, amp=.55))
    buf.add(0, noise(1.2, rnd, lowpass=1.0, highpass=.9, decay=3.5, amp=.12))
    return buf.s


def eating():
    """Two crunches and a happy 'mm'."""
    rnd = random.Random(7)
    buf = Buf(.55)
    for t0 in (0.0, .12):
        buf.add(t0, noise(.09, rnd, lowpass=.55, highpass=.25, decay=35, amp=.9))
        for _ in range(6):
            buf.add(t0 + rnd.uniform(0, .06), noise(.008, rnd, lowpass=.9, highpass=.6, decay=400, amp=.7))
    buf.add(.26, tone(220, .2, ((1, 1.0), (2, .5), (3, .25)), attack=.03, decay=.1, sustain=.7, release=.08,
                      sweep_to=260, amp=.35))
    return buf.s


def scissors_loop():
    """Snip, snip: two cuts in a one-second loop."""
    rnd = random.Random(11)
    buf = Buf(1.0, loop=True)
    for t0 in (0.0, .5):
        buf.add(t0, noise(.07, rnd, lowpass=1.0, highpass=.8, decay=45, amp=.7))
        buf.add(t0, tone(3100, .05, ((1, 1.0), (1.5, .4)), attack=.001, decay=.05, sustain=.1, release=.1, amp=.25))
        buf.add(t0 + .09, noise(.03, rnd, lowpass=.7, highpass=.5, decay=90, amp=.35))
    return buf.s


def water_loop():
    """Pouring: a soft rush with bubbles, three seconds round."""
    rnd = random.Random(13)
    seconds = 3.0
    buf = Buf(seconds, loop=True)
    rush = circular_filter([rnd.uniform(-1, 1) for _ in range(buf.n)], .08)
    for i, v in enumerate(rush):
        t = i / RATE
        buf.s[i] += 2.2 * v * (0.8 + .2 * math.sin(TAU * t / seconds * 3))
    for _ in range(26):
        f = rnd.uniform(380, 700)
        buf.add(rnd.uniform(0, seconds), tone(f, .045, attack=.002, decay=.04, sustain=.3, release=.03,
                                              sweep_to=f * 2.1, amp=rnd.uniform(.15, .3)))
    return buf.s


def mixer_loop():
    """The juicer's motor: a buzzing whir whose every part repeats a whole number of times in 2 s."""
    rnd = random.Random(17)
    seconds = 2.0
    n = int(seconds * RATE)
    whir = circular_filter([rnd.uniform(-1, 1) for _ in range(n)], .25)
    out = []
    for i in range(n):
        t = i / RATE
        ph = TAU * 95 * t
        motor = sum(math.sin(k * ph) / k for k in range(1, 9))
        wobble = .8 + .2 * math.sin(TAU * 6 * t)
        out.append(wobble * (.5 * motor + .9 * whir[i]) + .15 * math.sin(TAU * 190 * t + .3))
    return out


def egg_crack_loop():
    """A crack and a plop, once a second, for as long as an egg is being cracked."""
    rnd = random.Random(19)
    buf = Buf(1.0, loop=True)
    buf.add(.02, noise(.05, rnd, lowpass=.9, highpass=.4, decay=60, amp=.9))
    for _ in range(5):
        buf.add(.02 + rnd.uniform(0, .08), noise(.006, rnd, lowpass=1.0, highpass=.7, decay=600, amp=.8))
    buf.add(.03, tone(180, .05, attack=.001, decay=.05, sustain=.1, release=.04, sweep_to=90, amp=.5))
    buf.add(.5, tone(260, .09, ((1, 1.0), (2, .2)), attack=.004, decay=.06, sustain=.4, release=.05, sweep_to=520, amp=.45))
    return buf.s


# (path, maker, loudness target in dBFS, one-shot?, format, why)
SOUNDS = [
    ("sounds/bg.mp3", music, -19, False, "mp3", "the title's music, looping, 32 s"),
    ("sounds/click.mp3", click, -14, True, "mp3", "every tap on an item"),
    ("Sounds/click.mp3", soft_click, -14, True, "mp3", "the title popup's buttons and the decoration next button"),
    ("Sounds/plinx/click.mp3", plink, -15, True, "mp3", "the eating table's end menu"),
    ("sounds/button_press.mp3", button_press, -14, True, "mp3", "an item snaps into place"),
    ("sounds/bigstars.mp3", bigstars, -16, True, "mp3", "the star bursts"),
    ("sounds/eating.mp3", eating, -14, True, "mp3", "a bite"),
    ("sounds/scissor cutting sound.mp3", scissors_loop, -20, False, "mp3", "loops while the scissors cut"),
    ("sounds/water.mp3", water_loop, -20, False, "mp3", "loops while milk or juice pours"),
    ("sounds/mixer_1.wav", mixer_loop, -20, False, "wav", "loops while the juicer runs"),
    ("sounds/egg crack.mp3", egg_crack_loop, -20, False, "mp3", "loops while an egg cracks (the mixing station's egg sound)"),
]


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


MP3_CEILING = 10 ** (-1.5 / 20)


def wav_peak(path):
    with wave.open(path, "rb") as w:
        raw = w.readframes(w.getnframes())
    values = struct.unpack(f"<{len(raw) // 2}h", raw)
    return max((abs(v) for v in values), default=0) / 32768


def make(job):
    rel, maker, target, one_shot, fmt, _ = job
    out_dir, work = JOB_DIRS
    samples = master(maker(), target, one_shot)
    dest = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    if fmt == "wav":
        write_wav(dest, samples)
        return rel
    wav = os.path.join(work, rel.replace("/", "_") + ".wav")
    back = wav + ".decoded.wav"
    kbps = "128" if rel == "sounds/bg.mp3" else "96"
    for _ in range(4):
        write_wav(wav, samples)
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", kbps, wav, dest], check=True)
        # the encoder can overshoot sharp transients: decode, and encode again quieter if it did
        subprocess.run(["lame", "--quiet", "--decode", dest, back], check=True)
        peak = wav_peak(back)
        if peak <= MP3_CEILING:
            break
        samples = [v * MP3_CEILING / peak * .97 for v in samples]
    return rel


JOB_DIRS = None


def _init(dirs):
    global JOB_DIRS
    JOB_DIRS = dirs


if __name__ == "__main__":
    out, manifest, work = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(os.path.dirname(os.path.abspath(manifest)), exist_ok=True)
    os.makedirs(work, exist_ok=True)
    with Pool(min(len(SOUNDS), os.cpu_count() or 2), initializer=_init, initargs=((out, work),)) as pool:
        pool.map(make, SOUNDS)
    with open(manifest, "w", encoding="utf-8") as fh:
        for rel, _, _, one_shot, _, _ in SOUNDS:
            fh.write(f"sound\t{rel}\t{'once' if one_shot else 'loop'}\n")
