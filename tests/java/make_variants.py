#!/usr/bin/env python3
"""Java host classes that each lack, or fail in, one host method, made from the host's own sources so
they cannot drift from it, and compiled against the host's jar:

    make_variants.py --javac JAVAC --host-jar JAR --out DIR --stamp FILE APP.java ENGINE.java

DIR/without-METHOD and DIR/throwing-METHOD each hold the one changed class; put such a folder before
the host's jar on the class path. A throwing method does its work, then throws on its first call only.
"""
import argparse
import pathlib
import re
import subprocess
import sys

METHODS = ["showAddBanner", "hideAddBanner", "showExitDialogue", "requestNewInterstitial",
           "showAdmobInterstitial", "isInterstialClosed", "openURL"]


def method_pattern(name):
    # The activities' methods are written one way: "    public static TYPE NAME(ARGS) {", a body, "    }".
    return re.compile(r"\n(    public static (\w+) " + name + r"\(([^)]*)\) \{\n)(.*?)(\n    \}\n)", re.S)


def without(source, name):
    changed, n = method_pattern(name).subn("", source)
    return changed if n == 1 else None


def throwing(source, name):
    def fail_once(m):
        head, kind, body, tail = m.group(1), m.group(2), m.group(4), m.group(5)
        check = (f'        if (com.frostytreatstand.host.HostCalls.counts().get("{name}") == 1)\n'
                 f'            throw new IllegalStateException("{name}: a host method that fails");')
        if kind == "void":
            return "\n" + head + body + "\n" + check + tail
        work = body.strip()
        assert work.startswith("return "), body
        return ("\n" + head + f"        {kind} answer = {work[len('return '):]}\n" + check +
                "\n        return answer;" + tail)

    changed, n = method_pattern(name).subn(fail_once, source)
    return changed if n == 1 else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--javac", required=True)
    parser.add_argument("--host-jar", required=True)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--stamp", required=True, type=pathlib.Path)
    parser.add_argument("sources", nargs="+", type=pathlib.Path)
    args = parser.parse_args()

    for name in METHODS:
        for kind, change in (("without", without), ("throwing", throwing)):
            made = [(path, change(path.read_text(), name)) for path in args.sources]
            made = [(path, text) for path, text in made if text is not None]
            if len(made) != 1:
                sys.exit(f"make_variants: {name} is in {len(made)} of the host's classes, not one")
            path, text = made[0]
            folder = args.out / f"{kind}-{name}"
            source = folder / "src" / path.name
            source.parent.mkdir(parents=True, exist_ok=True)
            source.write_text(text)
            subprocess.run([args.javac, "-nowarn", "-cp", args.host_jar, "-d", str(folder), str(source)], check=True)
    args.stamp.write_text("made\n")


if __name__ == "__main__":
    main()
