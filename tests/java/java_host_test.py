#!/usr/bin/env python3
"""The game hosted by the Java host on a real JVM, checked against the desktop program.

    java_host_test.py CASE [METHOD] --config FILE [--check-jni]

Cases: exports, whole-treat, entry-twice, without METHOD, throwing METHOD, local-references,
addresses. FILE (written by CMake) names the programs and folders. With --check-jni the VM runs with
-Xcheck:jni; in every case the VM must print no warning at all.
"""
import argparse
import collections
import json
import os
import pathlib
import re
import subprocess
import sys
import urllib.parse

HOST_LINE = re.compile(r"^\d+ [\d.]+ host (\S+)")


def java_environment():
    """A sanitized build's module needs its runtime loaded before the VM; the VM's own use of SIGSEGV
    and the memory it never frees are not the module's faults."""
    env = dict(os.environ)
    preload = env.pop("FROSTY_JAVA_PRELOAD", "")
    if preload:
        env["LD_PRELOAD"] = preload
        env["ASAN_OPTIONS"] = "handle_segv=0:detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    return env


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Runs:
    def __init__(self, config, checked, work):
        self.c = config
        self.checked = checked
        self.work = work
        work.mkdir(parents=True, exist_ok=True)

    def java(self, flags, variant=None, entry_calls=1, library=None, expect_status=0):
        """The game through the Java host: (trace lines, {method: count}, stderr)."""
        counts_file = self.work / "counts.txt"
        counts_file.unlink(missing_ok=True)
        class_path = [self.c["harness_jar"], self.c["host_jar"]]
        if variant:
            class_path.insert(0, str(pathlib.Path(self.c["variants"]) / variant))
        command = [self.c["java"], "-Djava.library.path=" + (library or self.c["library_dir"]),
                   "-cp", os.pathsep.join(class_path)]
        if self.checked:
            command.append("-Xcheck:jni")
        command += ["frosty.javatest.HostHarness", str(entry_calls), str(counts_file)] + flags
        run = subprocess.run(command, capture_output=True, text=True, errors="replace", timeout=240,
                             env=java_environment())
        self.no_vm_warning(run)
        check(run.returncode == expect_status,
              f"the Java host ended with {run.returncode}, not {expect_status}:\n{run.stderr[-3000:]}")
        counts = {}
        if counts_file.exists():
            for line in counts_file.read_text().splitlines():
                method, n = line.split()
                counts[method] = int(n)
        return run.stdout.splitlines(), counts, run.stderr

    def desktop(self, flags):
        run = subprocess.run([self.c["program"]] + flags, capture_output=True, text=True, errors="replace",
                             timeout=240)
        check(run.returncode == 0, f"the desktop program ended with {run.returncode}:\n{run.stderr[-3000:]}")
        return run.stdout.splitlines()

    def no_vm_warning(self, run):
        for stream in (run.stdout, run.stderr):
            for line in stream.splitlines():
                check(not re.search(r"WARNING|FATAL ERROR", line), f"the VM warned: {line}")

    def headless(self, script, *more):
        return ["--headless", "--no-pixels", "--trace", "--script", str(script),
                "--data-dir", str(self.work / "data")] + list(more)

    def script(self, name, text):
        path = self.work / name
        path.write_text(text)
        return path


def host_counts(trace):
    """How often each host method shows in a trace."""
    counts = collections.Counter()
    for line in trace:
        m = HOST_LINE.match(line)
        if m:
            counts[m.group(1)] += 1
    return dict(counts)


def same_lines(actual, expected, what):
    for i, (a, e) in enumerate(zip(actual, expected)):
        check(a == e, f"{what}: line {i + 1} is\n  {a}\nnot\n  {e}")
    check(len(actual) == len(expected), f"{what}: {len(actual)} lines, not {len(expected)}")


def counted_as_traced(trace, counts):
    check(counts == host_counts(trace),
          f"the Java methods counted {counts}, the trace shows {host_counts(trace)}")


def exports(runs):
    symbols = subprocess.run(["nm", "-D", "--defined-only", runs.c["library"]], capture_output=True, text=True,
                             check=True).stdout.split()[2::3]
    check(symbols == ["JNI_OnLoad"], f"the module exports {symbols}, not only JNI_OnLoad")
    probe = [runs.c["java"], "-Djava.library.path=" + runs.c["library_dir"]] + (["-Xcheck:jni"] if runs.checked else [])
    loaded = subprocess.run(probe + ["-cp", os.pathsep.join([runs.c["harness_jar"], runs.c["host_jar"]]),
                                     "frosty.javatest.LoadProbe"], capture_output=True, text=True,
                            env=java_environment())
    runs.no_vm_warning(loaded)
    check(loaded.stdout.strip() == "loaded", f"the module did not load: {loaded.stderr}")
    # Without the host's classes the load itself fails, naming the class it looked for.
    refused = subprocess.run(probe + ["-cp", runs.c["harness_jar"], "frosty.javatest.LoadProbe"],
                             capture_output=True, text=True, env=java_environment())
    # (Under AddressSanitizer the VM's own unloading of the refused library reads a name it has just
    # freed, and the sanitizer ends the VM before it throws: our line and the failure must still be there.)
    sanitized = bool(os.environ.get("FROSTY_JAVA_PRELOAD"))
    check(refused.returncode != 0 and ("UnsatisfiedLinkError" in refused.stderr or sanitized) and
          f"has no class {runs.c['engine_class']}" in refused.stderr,
          f"a module loaded without its host classes did not fail at load:\n{refused.stdout}{refused.stderr}")


def whole_treat(runs):
    script = pathlib.Path(runs.c["e2e_dir"]) / "whole_treat.txt"
    trace, counts, _ = runs.java(runs.headless(script))
    same_lines(trace, runs.desktop(runs.headless(script)), "the Java host against the desktop program")
    same_lines(trace, (pathlib.Path(runs.c["e2e_dir"]) / "whole_treat.trace").read_text().splitlines(),
               "the Java host against the checked-in trace")
    counted_as_traced(trace, counts)


def entry_twice(runs):
    script = pathlib.Path(runs.c["e2e_dir"]) / "whole_treat.txt"
    once, _, _ = runs.java(runs.headless(script))
    twice, counts, _ = runs.java(runs.headless(script), entry_calls=2)
    expected = once[:1] + ["0 0.000 log frosty_native_entry", "0 0.000 log the application already exists"] + once[1:]
    same_lines(twice, expected, "the entry hook called twice")
    counted_as_traced(twice, counts)


def calls_script(runs):
    """A whole treat (two loading screens), then every other call the game makes (host_calls.txt)."""
    whole_treat = (pathlib.Path(runs.c["e2e_dir"]) / "whole_treat.txt").read_text()
    whole_treat = re.sub(r"^quit\b.*$", "", whole_treat, flags=re.M)
    return runs.script("calls.txt", whole_treat + (pathlib.Path(__file__).parent / "host_calls.txt").read_text())


def without(runs, method):
    if method == "isInterstialClosed":
        # The oracle: the desktop program with its recording host told to leave the method out, its
        # "(missing)" lines taken away, as a host lacking the method leaves no line at all. The card
        # never closes, so the loading screen stays its 12 s: long enough to see the mixing station.
        script = runs.script("calls.txt", (pathlib.Path(__file__).parent / "host_calls.txt").read_text() + "wait 12\n")
        left_out = runs.script("left-out.txt", f"host {method} missing\n" + script.read_text())
        expected = [l for l in runs.desktop(runs.headless(left_out)) if not l.endswith(" (missing)")]
    else:
        # The game cannot see what these do: the full host's trace without the method's own lines.
        script = calls_script(runs)
        full, _, _ = runs.java(runs.headless(script))
        expected = [l for l in full if not re.match(r"^\d+ [\d.]+ host " + method + r"\b", l)]
    trace, counts, _ = runs.java(runs.headless(script), variant=f"without-{method}")
    same_lines(trace, expected, f"a Java host without {method}")
    counted_as_traced(trace, counts)
    check(method not in counts, f"{method} was called, though the host lacks it")
    if method == "isInterstialClosed":
        scenes = [(float(l.split()[1]), l.split()[3]) for l in trace if " scene " in l]
        loading = next(t for t, s in scenes if s == "LoadingScene")
        mixing = next(t for t, s in scenes if s == "MixtureScene")
        check(mixing - loading >= 12, f"the loading screen stayed {mixing - loading:.3f} s, not its whole 12 s")


def throwing(runs, method):
    script = calls_script(runs)
    full, full_counts, _ = runs.java(runs.headless(script))
    trace, counts, stderr = runs.java(runs.headless(script), variant=f"throwing-{method}")
    # The method did its work before it threw, so the game cannot tell; the calls after it work.
    same_lines(trace, full, f"a Java host whose {method} throws")
    check(counts == full_counts, f"the calls were {counts}, not {full_counts}")
    if method != "hideAddBanner":  # no screen asks to hide the banner
        check(counts.get(method, 0) >= 2, f"{method} was not called again after it threw: {counts}")
        check(f"{method}: a host method that fails" not in stderr, f"the exception was printed, not cleared:\n{stderr}")


def local_references(runs):
    # Fifty loading screens, each held to its last tick (1 201 ticks of two calls): ten minutes of
    # loading screen and 120 000 host calls in one native frame.
    body = (pathlib.Path(runs.c["e2e_dir"]) / "whole_treat.txt").read_text()
    body = re.sub(r"^(shot|quit)\b.*$", "", body, flags=re.M)
    held = body.replace("host isInterstialClosed true", "wait 10.6\nhost isInterstialClosed true")
    script = runs.script("held-loading.txt", held * 25)
    trace, counts, _ = runs.java(runs.headless(script))
    loadings = sum(1 for l in trace if l.endswith(" scene LoadingScene"))
    check(loadings == 50, f"{loadings} loading screens, not 50")
    calls = counts.get("showAdmobInterstitial", 0) + counts.get("isInterstialClosed", 0)
    check(calls >= 120_000, f"only {calls} calls from the loading screens")
    counted_as_traced(trace, counts)


def addresses(runs):
    # A module built with a developer name of non-ASCII letters and an emoji (tests/java/CMakeLists.txt).
    c = runs.c
    trace, counts, _ = runs.java(runs.headless(calls_script(runs)), library=c["named_library_dir"])
    opened = [json.loads(l.split(" host openURL ", 1)[1]) for l in trace if " host openURL " in l]
    store = f"{c['store_base']}/store/apps/details?id={c['package_id']}"
    more = f"{c['store_base']}/store/search?q={urllib.parse.quote(c['developer_name'], safe='-._~')}&c=apps"
    check(opened == [store, more, store, more], f"Java received {opened}")
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(opened[1]).query)
    check(query["q"] == [c["developer_name"]], f"the developer name arrived as {query['q']}")
    check(counts.get("openURL") == 4, f"openURL counted {counts.get('openURL')} calls")


CASES = {"exports": exports, "whole-treat": whole_treat, "entry-twice": entry_twice, "without": without,
         "throwing": throwing, "local-references": local_references, "addresses": addresses}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=CASES)
    parser.add_argument("method", nargs="?")
    parser.add_argument("--config", required=True, type=pathlib.Path)
    parser.add_argument("--check-jni", action="store_true")
    args = parser.parse_args()
    config = json.loads(args.config.read_text())
    name = args.case + (f"-{args.method}" if args.method else "") + ("-checked" if args.check_jni else "")
    runs = Runs(config, args.check_jni, pathlib.Path(config["work_dir"]) / name)
    try:
        CASES[args.case](runs, *([args.method] if args.method else []))
    except Failure as failure:
        print(f"java host test {name}: {failure}", file=sys.stderr)
        return 1
    print(f"java host test {name}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
