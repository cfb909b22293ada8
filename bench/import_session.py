#!/usr/bin/env python3
"""The whole headless import session against the plot-file floor, as whole
processes in turn: start-up, F I (import), the file name, Enter (the import
with its preview, then the redraw), and the exit when the script is used up;
then `plot_floor hpgl` on the same plot file. Prints the medians of the runs,
their spread, and the ratios of the medians and of the bests.

    bench/import_session.py --cutweaver build-release/cutweaver \\
        --floor ./plot_floor --plot BIG.PLT [--runs 11] [--folder DIR]

The plot file is linked as BIG.PLT into DIR (a new folder beside the plot
file unless told), where the sessions run; the drawing each makes, BIG.CWV,
is removed before the next. The folder is removed at the end when it was
made here.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SCRIPT = "key F\nkey I\ntype BIG\nkey Enter\n"


def seconds_of(command, folder):
    begin = time.perf_counter()
    subprocess.run(command, cwd=folder, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - begin


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cutweaver", required=True)
    parser.add_argument("--floor", required=True, help="plot_floor, built with gcc -O2")
    parser.add_argument("--plot", required=True, help="the plot file")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--folder", help="where the sessions run")
    args = parser.parse_args()

    plot = os.path.abspath(args.plot)
    made = args.folder is None
    folder = args.folder or tempfile.mkdtemp(prefix="session", dir=os.path.dirname(plot))
    os.makedirs(folder, exist_ok=True)
    linked = os.path.join(folder, "BIG.PLT")
    if not os.path.exists(linked):
        os.symlink(plot, linked)
    with open(os.path.join(folder, "S"), "w") as script:
        script.write(SCRIPT)
    session = [os.path.abspath(args.cutweaver), "--headless", "--script", "S"]
    floor = [os.path.abspath(args.floor), "hpgl", "BIG.PLT"]
    drawing = os.path.join(folder, "BIG.CWV")

    sessions, floors = [], []
    try:
        seconds_of(floor, folder)  # the plot file into the page cache
        for _ in range(max(1, args.runs)):
            if os.path.exists(drawing):
                os.remove(drawing)
            sessions.append(seconds_of(session, folder))
            floors.append(seconds_of(floor, folder))
        if not os.path.exists(drawing):
            print("import_session: the session made no drawing", file=sys.stderr)
            return 1
    finally:
        if made:
            shutil.rmtree(folder)

    s, f = statistics.median(sessions), statistics.median(floors)
    print(f"{len(sessions)} runs each, whole processes, medians (spread)")
    print(f"session {s:.4f} s ({min(sessions):.4f}-{max(sessions):.4f})")
    print(f"floor   {f:.4f} s ({min(floors):.4f}-{max(floors):.4f})")
    print(f"session / floor {s / f:.2f} (medians), {min(sessions) / min(floors):.2f} (bests)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
