"""How well `velkoran --check` names the cause of a broken file.

    python3 check_causes.py VELKORAN [CASES] [SEED]

breaks the example campaign (examples/) in the ways people break such
files, one cause per file: a line lost or doubled in a random block, a count
of line 5 off, a blank typed once too often or too few, a decimal comma, a
tab, a letter for a digit, the file saved as UTF-16, its end cut off. For
each it runs VELKORAN --check and asks whether the first finding (of those
that the unbroken example does not get) names the cause: its line (any of the lines that the same change at a neighbouring
equal line would give), or the columns of the count in line 5. Prints how
many of CASES (100) it names and the most findings one cause cost.
"""

import random
import re
import subprocess
import sys
import tempfile
from pathlib import Path

EXAMPLES = Path(__file__).resolve().parent.parent / "examples"
FINDING = re.compile(r"^(.+?):(\d+):(\d+): (error|warning): (.*)$")
BLOCK = 17  # lines of a block of the example's 8 wavelengths
HEADER_LINE = 5
RECORDS = range(10, 18)  # lines of a block that hold wavelength records
COUNT_COLUMNS = {"wavelengths": (1, 2), "blocks": (3, 5)}


def equal_run(lines, index):
    """The indices of the run of lines equal to lines[index] around it."""
    first = last = index
    while first > 0 and lines[first - 1] == lines[index]:
        first -= 1
    while last + 1 < len(lines) and lines[last + 1] == lines[index]:
        last += 1
    return first, last


def record_line(rng, lines):
    """A random wavelength record's index."""
    block = rng.randrange(len(lines) // BLOCK)
    return block * BLOCK + rng.choice(RECORDS) - 1


def lose_line(rng, lines):
    i = rng.randrange(len(lines) - 1)
    first, last = equal_run(lines, i)
    del lines[i]
    return ("file", first + 1, last + 1)


def double_line(rng, lines):
    i = rng.randrange(len(lines) - 1)
    first, last = equal_run(lines, i)
    lines.insert(i, lines[i])
    return ("file", first + 1, last + 2)


def blank_too_many(rng, lines):
    i = record_line(rng, lines)
    column = rng.randrange(0, 30)
    lines[i] = lines[i][:column] + " " + lines[i][column:]
    return ("file", i + 1, i + 1)


def blank_too_few(rng, lines):
    # In the gap before the date of a header record, where the date moves.
    i = rng.randrange(len(lines) // BLOCK) * BLOCK + HEADER_LINE - 1
    column = rng.choice([4, 5])
    lines[i] = lines[i][:column] + lines[i][column + 1:]
    return ("file", i + 1, i + 1)


def replace_in_record(rng, lines, chosen, by):
    """One character of a wavelength record that `chosen` accepts, replaced by `by`."""
    i = record_line(rng, lines)
    c = rng.choice([c for c, ch in enumerate(lines[i]) if chosen(ch)])
    lines[i] = lines[i][:c] + by + lines[i][c + 1:]
    return ("file", i + 1, i + 1)


def decimal_comma(rng, lines):
    return replace_in_record(rng, lines, lambda ch: ch == ".", ",")


def tab(rng, lines):
    return replace_in_record(rng, lines, lambda ch: ch == " ", "\t")


def letter_for_digit(rng, lines):
    # In a number: a letter in the date is text to a run.
    header = rng.random() >= 0.7
    i = (rng.randrange(len(lines) // BLOCK) * BLOCK + HEADER_LINE - 1) if header else record_line(rng, lines)
    numbers = [*range(0, 4), *range(37, 66)] if header else range(len(lines[i]))
    digits = [c for c in numbers if c < len(lines[i]) and lines[i][c].isdigit()]
    c = rng.choice(digits)
    lines[i] = lines[i][:c] + rng.choice("OlIS") + lines[i][c + 1:]
    return ("file", i + 1, i + 1)


def wavelengths_off(rng, lines):
    return ("count", "wavelengths", rng.choice([-3, -2, -1, 1, 2, 3]))


def blocks_off(rng, lines):
    return ("count", "blocks", rng.choice([-5, -2, -1, 1, 2, 5]))


def utf16(rng, lines):
    return ("utf16", rng.choice(["utf-16", "utf-16-le", "utf-16-be"]))


def cut_end(rng, lines):
    return ("cut", rng.randrange(1, 3 * 45))


CAUSES = [lose_line, double_line, wavelengths_off, blocks_off, blank_too_many,
          blank_too_few, decimal_comma, tab, letter_for_digit, utf16, cut_end]


def make_case(rng, cause, directory):
    configuration = (EXAMPLES / "Velkoran.cfg").read_text().splitlines()
    measurement_name = configuration[1].strip()
    lines = (EXAMPLES / measurement_name).read_text().splitlines()
    effect = cause(rng, lines)
    text = "\r\n".join(lines) + "\r\n"
    data = text.encode("latin-1")
    if effect[0] == "count":
        w, n = int(configuration[4][0:2]), int(configuration[4][2:5])
        if effect[1] == "wavelengths":
            w = max(1, min(16, w + effect[2]))
        else:
            n = max(1, n + effect[2])
        configuration[4] = f"{w:2d}{n:3d}{configuration[4][5:7]}"
    elif effect[0] == "utf16":
        data = text.encode(effect[1])
    elif effect[0] == "cut":
        data = data[:-effect[1]]
        kept = data.decode("latin-1").split("\r\n")
        effect = ("file", len(kept) - 1 if kept[-1] == "" else len(kept), len(kept) + 1)
    (directory / "Velkoran.cfg").write_text("\r\n".join(configuration) + "\r\n")
    (directory / measurement_name).write_bytes(data)
    return measurement_name, effect


def findings_of(velkoran, directory):
    console = subprocess.run([velkoran, "--check"], cwd=directory, capture_output=True,
                             env={"NO_COLOR": "1"}).stdout.decode("latin-1")
    return [(m[1], int(m[2]), int(m[3]), m[4], m[5]) for m in map(FINDING.match, console.splitlines()) if m]


def names_cause(finding, measurement_name, effect):
    if finding is None:
        return False
    name, line, column, _, text = finding
    if effect[0] == "count":
        first, last = COUNT_COLUMNS[effect[1]]
        return name == "Velkoran.cfg" and line == 5 and first <= column <= last
    if effect[0] == "utf16":
        return name == measurement_name and line == 1 and "UTF-16" in text
    return name == measurement_name and effect[1] <= line <= effect[2]


def main():
    velkoran = str(Path(sys.argv[1]).resolve())
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 27)
    # What the example itself is warned of (a value too wide for its
    # table) is no finding of a cause.
    with tempfile.TemporaryDirectory() as folder:
        for name in ("Velkoran.cfg", "campaign_2026-07-14.txt"):
            (Path(folder) / name).write_bytes((EXAMPLES / name).read_bytes())
        known = {finding[4] for finding in findings_of(velkoran, folder)}
    named = 0
    most = (0, "")
    for case in range(cases):
        cause = CAUSES[case % len(CAUSES)]
        with tempfile.TemporaryDirectory() as folder:
            directory = Path(folder)
            measurement_name, effect = make_case(rng, cause, directory)
            findings = [f for f in findings_of(velkoran, directory) if f[4] not in known]
        hit = names_cause(findings[0] if findings else None, measurement_name, effect)
        named += hit
        if len(findings) > most[0]:
            most = (len(findings), cause.__name__)
        if not hit and "-v" in sys.argv:
            print(cause.__name__, effect, findings[:2])
    print(f"first finding names the cause: {named} of {cases}; "
          f"most findings for one cause: {most[0]} ({most[1]})")


if __name__ == "__main__":
    main()
