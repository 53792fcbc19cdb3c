"""The particle effects, as property lists the engine reads.

    python3 effects.py OUT_DIR MANIFEST

Every effect sets every key the engine reads. Angles are degrees (90 is straight up), speeds and
gravity design pixels per second, sizes design pixels, colours 0..1, duration -1 means forever.
textureFileName is relative to the asset root; without it the engine draws soft dots.
"""

import os
import sys
from xml.sax.saxutils import escape

KEYS = ["maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "angle", "angleVariance",
        "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex", "sourcePositionVariancey",
        "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
        "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
        "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
        "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
        "rotationStart", "rotationEnd", "blendAdditive", "emissionRate"]

EFFECTS = {
    # A burst of stars that flies out and falls: 60 stars in 0.25 s, gone after about 1.5 s.
    "sounds/complete.plist": dict(
        maxParticles=60, duration=.25, emissionRate=240, particleLifespan=1.2, particleLifespanVariance=.4,
        angle=90, angleVariance=180, speed=300, speedVariance=90, gravityx=0, gravityy=-420,
        sourcePositionVariancex=24, sourcePositionVariancey=24,
        startParticleSize=42, startParticleSizeVariance=14, finishParticleSize=14,
        startColorRed=1, startColorGreen=.85, startColorBlue=.35, startColorAlpha=1,
        startColorVarianceRed=0, startColorVarianceGreen=.15, startColorVarianceBlue=.65, startColorVarianceAlpha=0,
        finishColorRed=1, finishColorGreen=.55, finishColorBlue=.8, finishColorAlpha=0,
        rotationStart=0, rotationEnd=360, blendAdditive=0, textureFileName="sounds/star.png"),
    # Cold mist rolling out of the freezer: soft white dots that rise slowly and fade.
    "sounds/steam.plist": dict(
        maxParticles=40, duration=-1, emissionRate=16, particleLifespan=2.2, particleLifespanVariance=.6,
        angle=90, angleVariance=35, speed=28, speedVariance=12, gravityx=6, gravityy=8,
        sourcePositionVariancex=90, sourcePositionVariancey=6,
        startParticleSize=36, startParticleSizeVariance=10, finishParticleSize=80,
        startColorRed=.92, startColorGreen=.97, startColorBlue=1, startColorAlpha=.5,
        startColorVarianceRed=0, startColorVarianceGreen=0, startColorVarianceBlue=0, startColorVarianceAlpha=.15,
        finishColorRed=.85, finishColorGreen=.95, finishColorBlue=1, finishColorAlpha=0,
        rotationStart=0, rotationEnd=0, blendAdditive=0),
    # A gentle fountain of little coloured stars, for as long as it runs.
    "sounds/play.plist": dict(
        maxParticles=50, duration=-1, emissionRate=30, particleLifespan=1.6, particleLifespanVariance=.4,
        angle=90, angleVariance=55, speed=170, speedVariance=50, gravityx=0, gravityy=-160,
        sourcePositionVariancex=30, sourcePositionVariancey=0,
        startParticleSize=26, startParticleSizeVariance=8, finishParticleSize=8,
        startColorRed=.9, startColorGreen=.6, startColorBlue=.7, startColorAlpha=1,
        startColorVarianceRed=.1, startColorVarianceGreen=.4, startColorVarianceBlue=.3, startColorVarianceAlpha=0,
        finishColorRed=1, finishColorGreen=1, finishColorBlue=1, finishColorAlpha=0,
        rotationStart=0, rotationEnd=180, blendAdditive=0, textureFileName="sounds/star.png"),
}


def plist(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key in KEYS + ["textureFileName"]:
        if key not in values:
            continue
        v = values[key]
        lines.append(f"\t<key>{key}</key>")
        if isinstance(v, str):
            lines.append(f"\t<string>{escape(v)}</string>")
        elif key in ("maxParticles", "blendAdditive"):
            lines.append(f"\t<integer>{int(v)}</integer>")
        else:
            lines.append(f"\t<real>{float(v):g}</real>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


if __name__ == "__main__":
    out, manifest = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.dirname(os.path.abspath(manifest)), exist_ok=True)
    with open(manifest, "w", encoding="utf-8") as fh:
        for rel, values in EFFECTS.items():
            missing = [k for k in KEYS if k not in values]
            if missing:
                sys.exit(f"{rel}: missing {missing}")
            dest = os.path.join(out, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            with open(dest, "w", encoding="utf-8") as pf:
                pf.write(plist(values))
            fh.write(f"effect\t{rel}\t{values.get('textureFileName', '')}\n")
