#!/usr/bin/env python3
"""Checks the committed icon files against what they must hold.

Usage: check_icon.py RES_DIR SCRATCH_DIR [unittest arguments]

RES_DIR holds mainicon.ico and icons/<N>x<N>/quadrane.png and
icon/make-icon.py; SCRATCH_DIR is an empty or missing folder the generator
may write into.
"""

import os
import struct
import subprocess
import sys
import unittest
import zlib

RES_DIR = ""
SCRATCH_DIR = ""

# The main icon's directory, in order: (name, width, height, colour count
# byte, bits per pixel).
ICO_ENTRIES = [
    ("32x32 16 colours", 32, 32, 16, 4),
    ("32x32 256 colours", 32, 32, 0, 8),
    ("16x16 256 colours", 16, 16, 0, 8),
    ("16x16 16 colours", 16, 16, 16, 4),
]
PNG_SIZES = [16, 32, 48, 64, 128, 256]


def read(path):
    """Returns the bytes of the file at path."""
    with open(path, "rb") as f:
        return f.read()


def png_path(root, size):
    """Returns the path of the theme PNG of the given size under root."""
    return os.path.join(root, "icons", f"{size}x{size}", "quadrane.png")


def ico_directory(data):
    """Returns the ICO header (reserved, type, count) and the list of
    directory entries (width, height, colours, reserved, planes, bits,
    length, offset) of an .ico file."""
    header = struct.unpack_from("<HHH", data, 0)
    entries = [struct.unpack_from("<BBBBHHII", data, 6 + 16 * i) for i in range(header[2])]
    return header, entries


def decode_ico_image(data, entry):
    """Returns the pixels of one uncompressed BMP icon image as rows of
    RGBA tuples, top row first; masked pixels are (0, 0, 0, 0)."""
    width, height, _, _, _, bits, _, offset = entry
    size, w, h2, _, bpp, compression = struct.unpack_from("<IiiHHI", data, offset)
    assert (size, w, h2, bpp, compression) == (40, width, 2 * height, bits, 0)
    colours = struct.unpack_from("<I", data, offset + 32)[0] or (1 << bits)
    palette_at = offset + 40
    xor_at = palette_at + 4 * colours
    xor_stride = ((width * bits + 31) // 32) * 4
    and_at = xor_at + xor_stride * height
    and_stride = ((width + 31) // 32) * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = []
        for x in range(width):
            if bits == 8:
                i = data[xor_at + y * xor_stride + x]
            else:
                byte = data[xor_at + y * xor_stride + x // 2]
                i = byte >> 4 if x % 2 == 0 else byte & 0x0F
            masked = data[and_at + y * and_stride + x // 8] & (0x80 >> (x % 8))
            b, g, r, _ = data[palette_at + 4 * i: palette_at + 4 * i + 4]
            row.append((0, 0, 0, 0) if masked else (r, g, b, 255))
        rows.append(row)
    return rows


def png_chunks(data):
    """Returns the list of (type, body, crc_ok) of a PNG file after its
    signature."""
    chunks = []
    pos = 8
    # Each pass consumes one whole chunk; the loop ends at the end of the
    # data, which a well-formed file reaches right after IEND.
    while pos < len(data):
        length = struct.unpack_from(">I", data, pos)[0]
        kind = data[pos + 4: pos + 8]
        body = data[pos + 8: pos + 8 + length]
        crc = struct.unpack_from(">I", data, pos + 8 + length)[0]
        chunks.append((kind, body, crc == zlib.crc32(kind + body)))
        pos += 12 + length
    return chunks


def decode_png(data):
    """Returns the pixels of an 8-bit RGBA PNG whose rows all use filter
    type 0, as rows of RGBA tuples, top row first."""
    chunks = png_chunks(data)
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[0][1][:10])
    assert (depth, colour_type) == (8, 6)
    raw = zlib.decompress(b"".join(body for kind, body, _ in chunks if kind == b"IDAT"))
    stride = 1 + 4 * width
    rows = []
    for y in range(height):
        line = raw[y * stride: (y + 1) * stride]
        assert line[0] == 0, "row filter other than 0"
        rows.append([tuple(line[1 + 4 * x: 5 + 4 * x]) for x in range(width)])
    return rows


class MainIconTest(unittest.TestCase):
    """The main icon: four images, in the order and formats required."""

    def setUp(self):
        self.data = read(os.path.join(RES_DIR, "mainicon.ico"))
        self.header, self.entries = ico_directory(self.data)

    def test_header_says_icon_with_four_images(self):
        self.assertEqual(self.header, (0, 1, len(ICO_ENTRIES)))

    def test_directory_entries_in_order(self):
        for (name, w, h, colours, bits), entry in zip(ICO_ENTRIES, self.entries):
            with self.subTest(name):
                self.assertEqual(entry[:6], (w, h, colours, 0, 1, bits))

    def test_images_fill_the_file_back_to_back(self):
        expected_offset = 6 + 16 * len(self.entries)
        for (name, *_), entry in zip(ICO_ENTRIES, self.entries):
            with self.subTest(name):
                self.assertEqual(entry[7], expected_offset)
                expected_offset += entry[6]
        self.assertEqual(expected_offset, len(self.data))

    def test_bitmap_headers_match_the_directory(self):
        for (name, w, h, _, bits), entry in zip(ICO_ENTRIES, self.entries):
            with self.subTest(name):
                size, bw, bh, planes, bpp, compression = struct.unpack_from(
                    "<IiiHHI", self.data, entry[7])
                self.assertEqual((size, bw, bh, planes, bpp, compression),
                                 (40, w, 2 * h, 1, bits, 0))
                colours = 1 << bits
                xor = ((w * bits + 31) // 32) * 4 * h
                mask = ((w + 31) // 32) * 4 * h
                self.assertEqual(entry[6], 40 + 4 * colours + xor + mask)

    def test_images_show_the_theme_picture(self):
        # The 256-colour images carry the PNGs' true colours exactly, so the
        # same picture means the same pixels.
        for (name, w, _, _, bits), entry in zip(ICO_ENTRIES, self.entries):
            if bits != 8:
                continue
            with self.subTest(name):
                self.assertEqual(decode_ico_image(self.data, entry),
                                 decode_png(read(png_path(RES_DIR, w))))

    def test_sixteen_colour_images_have_the_same_shape(self):
        # Same transparency mask as the 256-colour image of the same size.
        by_size = {}
        for (name, w, _, _, bits), entry in zip(ICO_ENTRIES, self.entries):
            alpha = [[p[3] for p in row] for row in decode_ico_image(self.data, entry)]
            by_size.setdefault(w, []).append((name, alpha))
        for size, images in by_size.items():
            with self.subTest(size=size):
                self.assertEqual(len(images), 2)
                self.assertEqual(images[0][1], images[1][1])
                self.assertTrue(any(0 in row for row in images[0][1]), "no transparent pixel")
                self.assertTrue(any(255 in row for row in images[0][1]), "no opaque pixel")


class ThemeIconTest(unittest.TestCase):
    """The hicolor PNGs: one per size, square, RGBA, with valid chunks."""

    def test_each_size_is_a_valid_square_rgba_png(self):
        for size in PNG_SIZES:
            with self.subTest(size=size):
                data = read(png_path(RES_DIR, size))
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                chunks = png_chunks(data)
                self.assertEqual([c[0] for c in chunks][0], b"IHDR")
                self.assertEqual(chunks[-1][0], b"IEND")
                self.assertTrue(all(ok for _, _, ok in chunks), "bad CRC")
                self.assertEqual(struct.unpack(">IIBB", chunks[0][1][:10]), (size, size, 8, 6))
                self.assertEqual(len(decode_png(data)), size)


class GeneratorTest(unittest.TestCase):
    """The committed files are exactly what the script writes."""

    @classmethod
    def setUpClass(cls):
        subprocess.run([sys.executable, os.path.join(RES_DIR, "icon", "make-icon.py"), SCRATCH_DIR],
                       check=True)

    def test_regenerates_identical_bytes(self):
        files = [os.path.join("mainicon.ico")]
        files += [os.path.relpath(png_path("", size)) for size in PNG_SIZES]
        for name in files:
            with self.subTest(name):
                self.assertEqual(read(os.path.join(SCRATCH_DIR, name)),
                                 read(os.path.join(RES_DIR, name)))


if __name__ == "__main__":
    RES_DIR, SCRATCH_DIR = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
