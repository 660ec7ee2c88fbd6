#!/usr/bin/env python3
"""Draws the example's spectra.svg with a real renderer and looks at the pixels.

    render_check.py PROGRAM EXAMPLES RENDERER

RENDERER is `chromium` (the browser, headless, its screenshot) or `rsvg`
(rsvg-convert, which must not warn). The run makes spectra.svg from the
example with --plot; the picture must show the first and the last
measurement's colours at the points where the document draws their values.
Exits 77, saying why, where the renderer is not installed.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.dom.minidom
import zlib

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def read_png(path):
    """The width, height and rows of RGB triples of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is no PNG")
    at, chunks, idat = 8, {}, b""
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        fail("a PNG of depth %d, colour type %d, interlace %d: not read here" % (depth, colour_type, interlace))
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + nearest) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def curve_dots(svg_path):
    """The page size, and the dots of each curve's colour in the order the curves are drawn."""
    document = xml.dom.minidom.parse(svg_path)
    root = document.documentElement
    size = (float(root.getAttribute("width")), float(root.getAttribute("height")))
    dots = {}
    for path in document.getElementsByTagName("path"):
        d = path.getAttribute("d")
        if not d.endswith("h0") or not path.getAttribute("stroke-width"):
            continue
        points = dots.setdefault(path.getAttribute("stroke"), [])
        for move in d.split("M")[1:]:
            x, y = move[:-2].split(" ")
            points.append((float(x), float(y)))
    return size, dots


def hex_rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def shows(rows, x, y, rgb, tolerance=48):
    """Whether the pixel at the dot's centre, or one next to it, has the colour."""
    for dx in (0, -1, 1):
        for dy in (0, -1, 1):
            pixel = rows[y + dy][x + dx]
            if max(abs(a - b) for a, b in zip(pixel, rgb)) <= tolerance:
                return True
    return False


def render(renderer, svg, png, size, scratch):
    width, height = int(round(size[0])), int(round(size[1]))
    if renderer == "chromium":
        browser = shutil.which("chromium") or shutil.which("chromium-browser")
        if browser is None:
            print("SKIP: no chromium here (Debian's package chromium draws the picture as a browser does)")
            sys.exit(SKIP)
        command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--force-device-scale-factor=1",
                   "--user-data-dir=" + os.path.join(scratch, "profile"),
                   "--window-size=%d,%d" % (width, height), "--screenshot=" + png, "file://" + svg]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120, cwd=scratch)
        if done.returncode != 0 or not os.path.exists(png):
            fail("chromium drew nothing (status %d): %s" % (done.returncode, done.stderr[-2000:]))
    else:
        converter = shutil.which("rsvg-convert")
        if converter is None:
            print("SKIP: no rsvg-convert here (Debian's package librsvg2-bin)")
            sys.exit(SKIP)
        done = subprocess.run([converter, "-b", "white", "-o", png, svg], capture_output=True, text=True,
                              timeout=120)
        if done.returncode != 0 or done.stderr or done.stdout:
            fail("rsvg-convert (status %d) said: %s%s" % (done.returncode, done.stdout, done.stderr))


def main():
    program, examples, renderer = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as scratch:
        for name in os.listdir(examples):
            shutil.copy(os.path.join(examples, name), scratch)
        with open(os.devnull, "rb") as nothing:
            run = subprocess.run([program, "--plot", "--no-wait"], cwd=scratch, stdin=nothing,
                                 capture_output=True, timeout=60)
        svg = os.path.join(scratch, "spectra.svg")
        if run.returncode != 0 or not os.path.exists(svg):
            fail("the run with --plot ended with %d: %s" % (run.returncode, run.stderr))
        size, dots = curve_dots(svg)
        colours = list(dots)
        if len(colours) < 2:
            fail("fewer than two curves in the document")
        png = os.path.join(scratch, "spectra.png")
        render(renderer, svg, png, size, scratch)
        width, height, rows = read_png(png)
        scale = width / size[0]
        if abs(height / size[1] - scale) > 0.02:
            fail("a picture of %dx%d for a page of %gx%g" % (width, height, size[0], size[1]))
        if rows[2][2] != (255, 255, 255):
            fail("the page is not white at its corner: %s" % (rows[2][2],))
        # The last curve is drawn over every other: each of its dots shows.
        # The first lies under the others: where it shows, it must be its own.
        for colour, least in ((colours[-1], 0.9), (colours[0], 0.25)):
            points = dots[colour]
            seen = sum(shows(rows, int(round(x * scale)), int(round(y * scale)), hex_rgb(colour))
                       for x, y in points)
            print("%s: %d of %d dots show its colour" % (colour, seen, len(points)))
            if seen < least * len(points):
                fail("the curve of colour %s is missing from the picture" % colour)
    print("OK: %s draws the first and the last curve" % renderer)


if __name__ == "__main__":
    main()
