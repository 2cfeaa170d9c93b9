#!/usr/bin/env python3
"""Start-up benchmark: the time from launching a probe to its window's first
frame, and the probe's peak resident size, for the estimate window
(first_paint_zavir2) and a bare Qt Widgets window (first_paint_bare), on the
offscreen platform and under Xvfb with the accessibility bus running. The two
probes run in turn, so that whatever else slows the machine down slows both.
Each platform in each look a desktop gives Qt programs that is installed
(Fusion, GTK's, qt6ct's, Plasma's Breeze): the look is the same for both
probes. Prints each probe's medians and the ratios zavir2/bare; the goals are
at most 1.10 for the first frame and for the peak resident size. The
processor time each probe used is printed beside them.

  bench/startup/run.py [--build DIR] [--runs N] [--platform offscreen|xcb|both]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

# The shared module sits beside this script; its compiled copy would litter
# the source tree.
sys.dont_write_bytecode = True
import probes  # noqa: E402

TIME_GOAL = 1.10
MEMORY_GOAL = 1.10


def run_probe(path, environment, first_frame):
    """(milliseconds from just before the probe is spawned to its first frame,
    its peak resident size in KiB, the processor time it used in
    milliseconds). Under X11 the frame is the first drawing
    the X server reports; on the offscreen platform, where no server sees it,
    the probe prints when it handed its first frame over."""
    if first_frame is not None:
        first_frame.forget()
    start = time.clock_gettime_ns(time.CLOCK_REALTIME)
    probe = subprocess.Popen([path], env=environment, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    if first_frame is not None:
        drawn = first_frame.wait(probe.stdout)
        printed = b""
    else:
        printed = probe.stdout.read()
        drawn = int(printed) if printed.strip().isdigit() else None
    # The probe's own resource use, which Popen.wait does not give.
    _, status, usage = os.wait4(probe.pid, 0)
    probe.returncode = os.waitstatus_to_exitcode(status)
    errors = probe.stderr.read().decode(errors="replace")
    if probe.returncode != 0 or drawn is None:
        sys.exit(f"{path} failed (exit status {probe.returncode}, no frame seen: "
                 f"{drawn is None}):\n{printed.decode()}{errors}")
    return (drawn - start) / 1e6, usage.ru_maxrss, (usage.ru_utime + usage.ru_stime) * 1e3


def report(what, unit, figures, goal=None):
    medians = {name: statistics.median(figures[name]) for name in probes.PROBES}
    for name in probes.PROBES:
        print(f"    {what} {name:7} median {medians[name]:7.1f} {unit}"
              f"  (min {min(figures[name]):7.1f}, max {max(figures[name]):7.1f})")
    ratio = medians["zavir2"] / medians["bare"]
    # Other work on the machine only ever adds: the smallest figures show the
    # ratio with the least of it.
    smallest = min(figures["zavir2"]) / min(figures["bare"])
    verdict = "" if goal is None else f"  (goal <= {goal:.2f}: {'met' if ratio <= goal else 'missed'})"
    print(f"    {what} zavir2/bare {ratio:.3f}{verdict}; of the smallest {smallest:.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-bench", help="build directory (build-bench)")
    parser.add_argument("--runs", type=int, default=15, help="runs of each probe, at least 10 (15)")
    parser.add_argument("--platform", choices=(*probes.PLATFORMS, "both"), default="both")
    arguments = parser.parse_args()
    if arguments.runs < 10:
        parser.error("--runs: at least 10, or the median says little")
    platforms = probes.PLATFORMS if arguments.platform == "both" else (arguments.platform,)
    paths = {name: probes.probe_path(arguments.build, name) for name in probes.PROBES}

    print(f"start-up to first frame (ms) and peak resident size (MiB),"
          f" {arguments.runs} runs of each probe in turn")
    with probes.environments(platforms) as environments, probes.looks() as looks:
        # GTK's look needs an X display: GTK opens it itself.
        for platform, look in ((p, l) for p in platforms for l in looks
                               if p == "xcb" or "GTK_THEME" not in looks[l]):
            label, environment = environments[platform]
            environment = dict(environment, **looks[look])
            label = f"{label}, {look}"
            first_frame = (probes.FirstFrame(environment["DISPLAY"])
                           if platform == "xcb" else None)
            # One unrecorded run of each first: the first start after a build
            # reads the libraries from disk, the others from the page cache.
            for name in probes.PROBES:
                run_probe(paths[name], environment, first_frame)
            times = {name: [] for name in probes.PROBES}
            peaks = {name: [] for name in probes.PROBES}
            processor = {name: [] for name in probes.PROBES}
            for _ in range(arguments.runs):
                for name in probes.PROBES:
                    elapsed, peak, used = run_probe(paths[name], environment, first_frame)
                    times[name].append(elapsed)
                    peaks[name].append(peak / 1024)
                    processor[name].append(used)
            print("  " + label)
            report("first frame", "ms ", times, TIME_GOAL)
            report("peak memory", "MiB", peaks, MEMORY_GOAL)
            # What the probe itself computed: waiting for a busy machine's
            # processors does not lengthen it, so it tells the probes apart
            # with less noise than the first frame.
            report("cpu time   ", "ms ", processor)


if __name__ == "__main__":
    main()
