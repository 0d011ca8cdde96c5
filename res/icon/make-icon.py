#!/usr/bin/env python3
"""Draws Quadrane's icon and writes it as the main icon and as theme PNGs.

The picture is the old geometric proof of x^2 - y^2 = (x - y)(x + y): a
square of side x with a square of side y cut from its top right corner (only
its dotted outline is left), and the L-shaped rest split into two rectangles,
an orange one above and a blue one below. Laid end to end, those two
rectangles make the (x - y) by (x + y) rectangle that Quadrane looks for.

Usage:
    make-icon.py [OUTPUT_DIR]

writes, under OUTPUT_DIR (by default the folder above this script, res/):
    mainicon.ico                     four images, in this order: 32x32 with
                                     16 colours, 32x32 with 256 colours,
                                     16x16 with 256 colours, 16x16 with 16
                                     colours (uncompressed BMP images)
    icons/<N>x<N>/quadrane.png       RGBA PNGs for N = 16, 32, 48, 64, 128, 256

Only the Python standard library is used, and the output depends on nothing
but this script (and zlib's level-9 deflate), so a second run writes the
same bytes.
"""

import os
import struct
import sys
import zlib

# The elements of the picture. Every pixel is exactly one of these; each
# output format maps them to colours of its own.
CLEAR, OUTLINE, TOP, BOTTOM, GHOST = range(5)

# True colours, used by the PNGs and the 256-colour images (RGB).
TRUE_COLOURS = {
    OUTLINE: (0x1F, 0x2A, 0x44),
    TOP: (0xF2, 0x9E, 0x1F),
    BOTTOM: (0x2D, 0x6C, 0xC0),
    GHOST: (0x7A, 0x84, 0x99),
}

# The standard 16-colour palette, in its usual order.
PALETTE16 = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
# Element -> index into PALETTE16: black outline, yellow top, blue bottom,
# grey dotted square. Transparent pixels are black under a set mask bit.
INDEX16 = {CLEAR: 0, OUTLINE: 0, TOP: 11, BOTTOM: 12, GHOST: 8}

# The 256-colour palette: index 0 is black (under the mask), 1..4 the
# elements' true colours, the rest unused black entries.
PALETTE256 = [(0, 0, 0)] + [TRUE_COLOURS[e] for e in (OUTLINE, TOP, BOTTOM, GHOST)]
PALETTE256 += [(0, 0, 0)] * (256 - len(PALETTE256))
INDEX256 = {CLEAR: 0, OUTLINE: 1, TOP: 2, BOTTOM: 3, GHOST: 4}

ICO_IMAGES = [(32, 4), (32, 8), (16, 8), (16, 4)]  # (size, bits per pixel)
PNG_SIZES = [16, 32, 48, 64, 128, 256]


def draw(size):
    """Returns the picture at size x size pixels as a list of rows of
    elements, row 0 at the top. Edges are computed on the pixel grid of
    each size, so the picture stays crisp at 16 pixels."""
    grid = [[CLEAR] * size for _ in range(size)]
    line = max(1, round(size / 16))           # outline width in pixels
    lo = max(0, round(size / 16) - 1)         # first pixel of the square
    hi = size - lo                            # one past its last pixel
    notch = round((hi - lo) * 0.4)            # side of the cut-out square
    cut_x = hi - notch                        # left edge of the cut-out
    cut_y = lo + notch                        # bottom edge of the cut-out

    def fill(x0, y0, x1, y1, element):
        for y in range(y0, y1):
            for x in range(x0, x1):
                grid[y][x] = element

    # The two rectangles, each with its own outline; they share the
    # horizontal edge at cut_y.
    fill(lo, lo, cut_x, cut_y + line, OUTLINE)
    fill(lo + line, lo + line, cut_x - line, cut_y, TOP)
    fill(lo, cut_y, hi, hi, OUTLINE)
    fill(lo + line, cut_y + line, hi - line, hi - line, BOTTOM)

    # The dotted outline of the cut-out square: its top and right edges,
    # one pixel on, one pixel off per outline width, starting at the corner.
    for x in range(cut_x, hi):
        if ((hi - 1 - x) // line) % 2 == 0:
            fill(x, lo, x + 1, lo + line, GHOST)
    for y in range(lo, cut_y):
        if ((y - lo) // line) % 2 == 0:
            fill(hi - line, y, hi, y + 1, GHOST)
    return grid


def png_bytes(size):
    """Returns the PNG file of the picture at size pixels: 8-bit RGBA,
    no interlace, filter type 0 on every row."""
    grid = draw(size)
    raw = bytearray()
    for row in grid:
        raw.append(0)
        for element in row:
            if element == CLEAR:
                raw += b"\0\0\0\0"
            else:
                raw += bytes(TRUE_COLOURS[element]) + b"\xff"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def bmp_image(size, bits):
    """Returns one icon image as stored in an .ico file: a 40-byte
    BITMAPINFOHEADER (height doubled for the mask), the palette, the
    colour bitmap and the 1-bit transparency mask, both bottom-up with rows
    padded to 4 bytes."""
    grid = draw(size)
    palette, index = (PALETTE16, INDEX16) if bits == 4 else (PALETTE256, INDEX256)
    xor_stride = ((size * bits + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(grid):
        packed = bytearray(xor_stride)
        bitmask = bytearray(and_stride)
        for x, element in enumerate(row):
            i = index[element]
            if bits == 8:
                packed[x] = i
            else:
                packed[x // 2] |= i << (4 if x % 2 == 0 else 0)
            if element == CLEAR:
                bitmask[x // 8] |= 0x80 >> (x % 8)
        colour += packed
        mask += bitmask
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0,
                         len(colour) + len(mask), 0, 0, len(palette), 0)
    quads = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    return header + quads + bytes(colour) + bytes(mask)


def ico_bytes():
    """Returns the .ico file: the directory of ICO_IMAGES, in that order,
    followed by the images."""
    images = [bmp_image(size, bits) for size, bits in ICO_IMAGES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (size, bits), image in zip(ICO_IMAGES, images):
        colours = 16 if bits == 4 else 0
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    for image in images:
        out += image
    return bytes(out)


def write(path, data):
    """Writes data to path, creating its folder."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    """Writes every output under the folder named in argv[1], or res/."""
    out = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    write(os.path.join(out, "mainicon.ico"), ico_bytes())
    for size in PNG_SIZES:
        write(os.path.join(out, "icons", f"{size}x{size}", "quadrane.png"), png_bytes(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
