"""The largest run velkoran takes: 500 measurement blocks of 16 wavelengths.

    python3 workload.py SHAPES DIR [MEASUREMENTS WAVELENGTHS]

writes DIR/Velkoran.cfg and the measurement file it names, for the largest
run or, given the counts, a smaller one of the same data. The values follow
a day of sun photometer scans (air mass falling to noon and rising again,
optical depth falling with wavelength), so every field has the widths and
digits that real data gives; a fixed seed makes every run the same bytes.
Each record is written in the shape that SHAPES, velkoran_record_shapes,
prints: the layouts that velkoran reads it with, and its fields' names.
"""

import math
import random
import re
import subprocess
import sys
from datetime import datetime, timedelta
from pathlib import Path

MEASUREMENTS = 500
WAVELENGTHS = 16
TITLE_INDEX = 3  # clock time
MEASUREMENT_FILE = "campaign_large.txt"
ME_TABLE_FILE = "campaign_large_me.csv"
CIN_TABLE_FILE = "campaign_large_cin.csv"

CHANNELS = [0.3400, 0.3800, 0.4400, 0.5000, 0.6750, 0.8700, 0.9360, 1.0200,
            1.0640, 1.2400, 1.3800, 1.4400, 1.5500, 1.6400, 1.8700, 2.1300]
# The water vapour channel is the one an instrument flags most often.
WATER_VAPOUR = 0.9360
FIRST_SCAN = datetime(2026, 7, 14, 5, 40, 0)
SCAN_INTERVAL = timedelta(seconds=90)
LOCAL_OFFSET = timedelta(hours=2)
COLUMN_HEADER = "  lambda     c-val    m-val   e-val    in   sd-c    sd-e   cloud  T-det    P-hPa"


FIELD = re.compile(r"^(\d*)([IFA])(\d+)(?:\.(\d+))?$")
BLANKS = re.compile(r"^(\d+)X$")


class Shape:
    """A record as velkoran reads it: a layout in the notation (Iw, Fw.d, Aw, nX, /) and its fields' names."""

    def __init__(self, layout, fields):
        self.layout = layout
        self.fields = fields
        self.elements = []
        for item in (item.strip() for item in layout.strip()[1:-1].split(",")):
            field, blanks = FIELD.match(item), BLANKS.match(item)
            if set(item) == {"/"}:
                self.elements += [("/",)] * len(item)
            elif blanks:
                self.elements.append(("X", int(blanks.group(1))))
            elif field:
                repeat, kind, width, decimals = field.groups()
                self.elements += [(kind, int(width), int(decimals or 0))] * int(repeat or 1)
            else:
                raise ValueError(f"{item!r} of {layout} is no element that workload.py writes")

    def each_field(self):
        """The shape of a layout that reads a field a line, the next on each line (the names of Velkoran.cfg)."""
        return [Shape(self.layout, [name]) for name in self.fields]

    def records(self, values):
        """The records that hold `values` (by field name), as velkoran would read them back; a record that
        the layout skips, holding no element, is None."""
        fields = [element for element in self.elements if element[0] in "IFA"]
        if len(fields) != len(self.fields):
            raise ValueError(f"{self.layout} has {len(fields)} fields, not {len(self.fields)}")
        items = iter(values[name] for name in self.fields)
        records = [None]
        for element in self.elements:
            if element[0] == "/":
                records.append(None)
            else:
                text = " " * element[1] if element[0] == "X" else field_text(element, next(items))
                records[-1] = (records[-1] or "") + text
        # Trailing blanks are left out, as an instrument writes its lines: a read pads a short line with them.
        return [record if record is None else record.rstrip(" ") for record in records]


def field_text(element, value):
    kind, width, decimals = element
    if kind == "I":
        text = f"{value:{width}d}"
    elif kind == "F":
        text = f"{value:{width}.{decimals}f}"
    else:  # the text of a read's item, filled up with blanks
        text = f"{value:{width}.{width}}"
    if len(text) != width:
        raise ValueError(f"{value!r} does not fit a field of {width} columns")
    return text


def record_shapes(program):
    """The shapes that velkoran_record_shapes prints, by name: a line each, tab-separated."""
    printed = subprocess.run([str(program)], check=True, capture_output=True, text=True).stdout
    return {name: Shape(layout, fields)
            for name, layout, *fields in (line.split("\t") for line in printed.splitlines())}


def lines_of(shape, values, free_text=()):
    """The lines of a record: each that the layout skips taken from free_text, in order."""
    free_text = iter(free_text)
    lines = [next(free_text) if record is None else record for record in shape.records(values)]
    if next(free_text, None) is not None:
        raise ValueError(f"more free text than {shape.layout} skips")
    return lines


def air_mass(when):
    hours_from_noon = (when - when.replace(hour=11, minute=55)).total_seconds() / 3600
    elevation = math.radians(63.0 - 8.8 * abs(hours_from_noon))
    return 1.0 / math.sin(elevation)


def wavelength_lines(shapes, rng, wavelength, m):
    e = 0.012 + 0.09 * (wavelength / 0.5) ** -1.4 * rng.uniform(0.9, 1.1)
    if wavelength == WATER_VAPOUR:
        e += 0.12
    c = math.exp(-m * e) * rng.uniform(0.97, 1.0)
    flag = 1
    if rng.random() < 0.02:
        flag = 12 if rng.random() < 0.1 else 2
    return lines_of(shapes["WAVELENGTH_READ"], {"the wavelength": wavelength, "the c value": c,
                                                "the m value": m, "the e value": e, "the in value": flag})


def block(shapes, k, rng, wavelengths):
    when = FIRST_SCAN + (k - 1) * SCAN_INTERVAL
    m = air_mass(when)
    header = {"the sample number": 100 + k,
              "the date and time": f"{when:%Y-%m-%d %H:%M:%S}",
              "the clock time": f"{when + LOCAL_OFFSET:%H:%M:%S}",
              "the position": 47.376888 + rng.uniform(-2e-5, 2e-5),
              "the longitude": 8.541694 + rng.uniform(-2e-5, 2e-5),
              "the altitude": 556}
    lines = lines_of(shapes["HEADER_READ"], header,
                     [f"Spectral photometer SP-8, series {when:%Y-%m-%d}, scan {100 + k}",
                      "Site: roof station, field campaign",
                      "Operator: AK",
                      "-" * 66])
    lines += lines_of(shapes["COLUMN_HEADER_READ"], {"the column-header line": COLUMN_HEADER},
                      ["", "Channel data", "-" * 42])
    for wavelength in CHANNELS[:wavelengths]:
        lines += wavelength_lines(shapes, rng, wavelength, m)
    return lines


def generate(shapes_program, directory, measurements=MEASUREMENTS, wavelengths=WAVELENGTHS):
    shapes = record_shapes(shapes_program)
    directory = Path(directory)
    directory.mkdir(parents=True, exist_ok=True)
    rng = random.Random(6)
    lines = [line for k in range(1, measurements + 1) for line in block(shapes, k, rng, wavelengths)]
    (directory / MEASUREMENT_FILE).write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))
    names = ["", MEASUREMENT_FILE, ME_TABLE_FILE, CIN_TABLE_FILE]  # a blank prefix first
    configuration = [line for shape, name in zip(shapes["NAME_LINE_READ"].each_field(), names, strict=True)
                     for line in lines_of(shape, {shape.fields[0]: name})]
    configuration += lines_of(shapes["COUNTS_READ"], {"the wavelengths per block": wavelengths,
                                                      "the blocks to read": measurements,
                                                      "the title index": TITLE_INDEX})
    (directory / "Velkoran.cfg").write_bytes("".join(line + "\n" for line in configuration).encode("ascii"))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 5):
        sys.exit("usage: workload.py SHAPES DIR [MEASUREMENTS WAVELENGTHS]")
    generate(sys.argv[1], sys.argv[2], *(int(count) for count in sys.argv[3:]))
