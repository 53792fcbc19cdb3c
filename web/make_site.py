#!/usr/bin/env python3
"""Writes the served site from one web build: every large file once under a name with its content's
hash, with brotli and gzip copies beside it; the icons; the manifest; the page; the service worker.

    web/make_site.py --build DIR --site DIR --icon packaging/icon.svg [--rsvg rsvg-convert] [--brotli brotli]
                     [--quality 11] [--version 1.0]

--build holds what the compiler and the asset packer wrote (frosty-treat-stand.js and .wasm, assets.js
and .data) and the page's sources (index.html, page.js, page.css, service-worker.js,
manifest.webmanifest, turn-sideways.svg). The site folder is emptied and written again.

Hashed files never change under their name, so a server may let browsers keep them for ever; the page,
the manifest and the worker keep their names and must be asked about on every visit. The build's name
is the hash of everything it serves: the worker keeps the game in a cache of that name.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# Served under their own names (asked about on every visit); everything else gets a hashed name.
PAGE, WORKER, MANIFEST = "index.html", "service-worker.js", "manifest.webmanifest"
HASHED = ["frosty-treat-stand.wasm", "frosty-treat-stand.js", "assets.data", "assets.js", "page.js",
          "page.css", "turn-sideways.svg"]
ICONS = {"icon-192.png": (192, False), "icon-512.png": (512, False), "icon-maskable-512.png": (512, True)}
COMPRESSED = (".js", ".wasm", ".data", ".css", ".html", ".svg", ".webmanifest")
# Colours of the game's page (page.css): the berry of its titles, the cream of its panels and loading.
THEME, BACKGROUND, SKY = "#ed598c", "#fff5e0", "#5fb6f5"


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest(data)}{ext}"


def maskable_svg(icon_svg):
    """The icon's cone on a full-bleed sky square (its own tile left out: the launcher's mask is the tile),
    shrunk into the middle circle that every mask shape keeps."""
    inner = re.sub(r"^\s*<\?xml[^>]*\?>", "", icon_svg).strip()
    inner = re.sub(r"(</defs>\s*)<rect\b[^>]*/>", r"\1", inner, count=1)
    inner = re.sub(r"<!--.*?-->", "", inner, count=1, flags=re.S).strip()
    opening = re.search(r"<svg\b[^>]*>", inner)
    placed = re.sub(r'\s(width|height)="[^"]*"', "", opening.group(0)).replace(
        "<svg", '<svg x="71" y="71" width="370" height="370"', 1)
    inner = inner[:opening.start()] + placed + inner[opening.end():]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
            f'<rect width="512" height="512" fill="{SKY}"/>{inner}</svg>')


def render_icon(rsvg, svg_text, size):
    run = subprocess.run([rsvg, "--width", str(size), "--height", str(size), "--keep-aspect-ratio"],
                         input=svg_text.encode(), capture_output=True, check=False)
    if run.returncode != 0 or not run.stdout.startswith(b"\x89PNG"):
        sys.exit(f"make_site: {rsvg} could not draw the {size} px icon: {run.stderr.decode().strip()}")
    return run.stdout


def brotli_bytes(tool, quality, path):
    out = path + ".br"
    run = subprocess.run([tool, f"--quality={quality}", "--force", "--output=" + out, path], capture_output=True,
                         check=False)
    if run.returncode != 0:
        sys.exit(f"make_site: {tool} failed on {path}: {run.stderr.decode().strip()}")
    with open(out, "rb") as f:
        return f.read()


def write(site, name, data, brotli):
    path = os.path.join(site, name)
    with open(path, "wb") as f:
        f.write(data)
    if not name.endswith(COMPRESSED):
        return
    # A copy only where it is smaller: the server then falls back to the plain file.
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    if os.path.getsize(path + ".gz") >= len(data):
        os.remove(path + ".gz")
    if len(brotli_bytes(*brotli, path)) >= len(data):
        os.remove(path + ".br")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("--brotli", default="brotli")
    # 11, the strongest, for what is served; a test that only needs a new build may take a quick one.
    parser.add_argument("--quality", type=int, default=11, choices=range(0, 12))
    parser.add_argument("--version", default="", help="the game's version, shown on the loading screen")
    args = parser.parse_args()

    def source(name):
        with open(os.path.join(args.build, name), "rb") as f:
            return f.read()

    files = {name: source(name) for name in HASHED}
    with open(args.icon, encoding="utf-8") as f:
        icon_svg = f.read()
    for name, (size, maskable) in ICONS.items():
        files[name] = render_icon(args.rsvg, maskable_svg(icon_svg) if maskable else icon_svg, size)
    names = {name: hashed_name(name, data) for name, data in files.items()}

    manifest = json.loads(source(MANIFEST))
    manifest["icons"] = [
        {"src": names[name], "sizes": f"{size}x{size}", "type": "image/png",
         "purpose": "maskable" if maskable else "any"}
        for name, (size, maskable) in ICONS.items()]
    manifest_bytes = (json.dumps(manifest, indent=2, ensure_ascii=False) + "\n").encode()

    build = digest(b"".join(names[n].encode() for n in sorted(names)) + manifest_bytes + args.version.encode())
    # The page names the build and where each file is, for its loader (page.js) and its tags.
    page = source(PAGE).decode()
    page = page.replace("@BUILD@", build).replace("@FILES@", json.dumps(names, sort_keys=True))
    page = page.replace("@FROSTY_VERSION@", args.version)
    for name, served in names.items():
        page = page.replace(f"@{name}@", served)
    left = re.search(r"@[\w.-]+@", page)
    if left:
        sys.exit(f"make_site: index.html names {left.group(0)}, which the site does not have")

    # The worker stores exactly this build: the page (as the folder's address), the manifest, every file.
    cached = ["./", MANIFEST] + sorted(names.values())
    worker = source(WORKER).decode().replace("@BUILD@", build).replace("@FILES@", json.dumps(cached, indent=2))

    brotli = (args.brotli, args.quality)
    shutil.rmtree(args.site, ignore_errors=True)
    os.makedirs(args.site)
    for name, data in files.items():
        write(args.site, names[name], data, brotli)
    write(args.site, PAGE, page.encode(), brotli)
    write(args.site, MANIFEST, manifest_bytes, brotli)
    write(args.site, WORKER, worker.encode(), brotli)
    with open(os.path.join(args.site, "build.json"), "w", encoding="utf-8") as f:
        json.dump({"build": build, "files": names}, f, indent=2, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
