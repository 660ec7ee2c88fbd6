"""A call over many folders against the shell doing the same.

    python3 folders.py --program VELKORAN --examples EXAMPLES --work DIR [--folders N] [--pairs N]

Lays out N folders (default 200), each a copy of the example, and times in
alternation, pair by pair:

- `velkoran --no-wait --jobs 2 FOLDER...` against `xargs -P 2` starting
  `cd FOLDER && velkoran --no-wait` for each folder;
- `velkoran --no-wait FOLDER...` against a shell loop of the same single
  runs, one at a time.

The console output goes to a regular file each time. It prints the median
wall time of each and the median of the ratios taken pair by pair.
"""

import argparse
import shutil
import statistics
import subprocess
import time
from pathlib import Path


def timed(command, work, shell=False):
    with open(work / "console.txt", "wb") as console:
        start = time.perf_counter()
        subprocess.run(command, cwd=work, stdout=console, stdin=subprocess.DEVNULL, check=True, shell=shell)
        return time.perf_counter() - start


def lay_out(examples, work, count):
    if work.exists():
        shutil.rmtree(work)
    work.mkdir(parents=True)
    folders = []
    for i in range(count):
        folder = f"f{i:03d}"
        shutil.copytree(examples, work / folder)
        folders.append(folder)
    return folders


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--examples", required=True, type=Path)
    parser.add_argument("--work", required=True, type=Path)
    parser.add_argument("--folders", type=int, default=200)
    parser.add_argument("--pairs", type=int, default=9)
    arguments = parser.parse_args()
    program = str(Path(arguments.program).resolve())
    work = arguments.work.resolve()
    folders = lay_out(arguments.examples, work, arguments.folders)
    listed = " ".join(folders)
    single = f"cd \"$1\" && {program} --no-wait"

    comparisons = {
        "two at a time": (
            [program, "--no-wait", "--jobs", "2", *folders],
            f"printf '%s\\n' {listed} | xargs -P 2 -I{{}} sh -c '{single}' sh {{}}",
        ),
        "one at a time": (
            [program, "--no-wait", *folders],
            f"for f in {listed}; do (cd \"$f\" && {program} --no-wait) || exit 1; done",
        ),
    }
    print(f"{arguments.folders} folders of the example, {arguments.pairs} pairs each, medians")
    for name, (call, shell) in comparisons.items():
        # A warm-up of each first.
        timed(call, work)
        timed(shell, work, shell=True)
        calls, shells = [], []
        for _ in range(arguments.pairs):
            calls.append(timed(call, work))
            shells.append(timed(shell, work, shell=True))
        ratios = [c / s for c, s in zip(calls, shells)]
        print(f"{name}: velkoran {statistics.median(calls):.3f} s, shell {statistics.median(shells):.3f} s, "
              f"velkoran/shell {statistics.median(ratios):.2f}")


if __name__ == "__main__":
    main()
