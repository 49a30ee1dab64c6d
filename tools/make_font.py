#!/usr/bin/env python3
"""Converts Debian console fonts (PSF1/PSF2 with a unicode table) into the
built-in 8x8, 8x14 and 8x16 code page 437 fonts of the graphics kit.

Usage: tools/make_font.py [--check] [OUTPUT.cpp]
Reads the fonts named in SOURCES from /usr/share/consolefonts (console-setup)
and writes gfx/font_data.cpp. --check only reports glyph coverage.
"""
import gzip
import struct
import sys

FONT_DIR = "/usr/share/consolefonts"
# cell height -> source fonts in order of preference; a code point missing
# from the first is taken from the next.
SOURCES = {
    8: ["Uni2-VGA8.psf.gz", "FullCyrSlav-VGA8.psf.gz"],
    14: ["Uni2-VGA14.psf.gz", "FullCyrSlav-VGA14.psf.gz", "FullCyrSlav-Fixed14.psf.gz"],
    16: ["Uni2-VGA16.psf.gz", "FullCyrSlav-VGA16.psf.gz"],
}
# No 8-row source has a few of the glyphs; those are made from the 16-row
# glyph by OR-ing each pair of rows (see build()).

# Code page 437 positions 0..31 and 127 show pictures, not control codes.
LOW = [0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
       0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
       0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
       0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]
# Alternative code points a font may use for the same picture.
ALIASES = {0x25BA: [0x25B6], 0x25C4: [0x25C0], 0x2022: [0x25CF], 0x00A0: [0x0020],
           0x0000: [0x0020], 0x03B2: [0x00DF], 0x00DF: [0x03B2], 0x03BC: [0x00B5],
           0x2126: [0x03A9], 0x03A9: [0x2126], 0x2205: [0x03C6, 0x00F8],
           0x03B5: [0x2208], 0x2302: [0x0394]}


def cp437_unicode():
    table = list(LOW)
    for b in range(32, 256):
        if b == 127:
            table.append(0x2302)
        else:
            table.append(ord(bytes([b]).decode("cp437")))
    return table


def read_psf(path):
    data = gzip.open(path).read() if path.endswith(".gz") else open(path, "rb").read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, off = 8, height, 4
        glyphs = [data[off + i * size: off + (i + 1) * size] for i in range(count)]
        umap = {}
        if mode & 2:
            pos = off + count * size
            for g in range(count):
                while True:
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        continue
                    umap.setdefault(u, g)
        return width, height, glyphs, umap
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, hsize, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        glyphs = [data[hsize + i * size: hsize + (i + 1) * size] for i in range(count)]
        umap = {}
        if flags & 1:
            pos = hsize + count * size
            for g in range(count):
                while data[pos] != 0xFF:
                    if data[pos] == 0xFE:
                        pos += 1
                        continue
                    b = data[pos]
                    n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                    ch = data[pos:pos + n].decode("utf-8")
                    pos += n
                    if len(ch) == 1:
                        umap.setdefault(ord(ch), g)
                pos += 1
        return width, height, glyphs, umap
    raise ValueError(path + ": not a PSF font")


def build(height, report, tall=None):
    fonts = []
    for name in SOURCES[height]:
        w, h, glyphs, umap = read_psf(FONT_DIR + "/" + name)
        if w != 8 or h != height:
            raise ValueError("%s: %dx%d, expected 8x%d" % (name, w, h, height))
        fonts.append((name, glyphs, umap))
    out = []
    missing = []
    for code, u in enumerate(cp437_unicode()):
        glyph = None
        for cand in [u] + ALIASES.get(u, []):
            for name, glyphs, umap in fonts:
                if cand in umap:
                    glyph = glyphs[umap[cand]]
                    break
            if glyph is not None:
                break
        if code == 0:
            glyph = bytes(height)
        if glyph is None and tall is not None:
            t = tall[code]
            glyph = bytes(t[2 * i] | t[2 * i + 1] for i in range(8))
        if glyph is None:
            missing.append("%02X U+%04X" % (code, u))
            glyph = bytes(height)
        out.append(glyph)
    if report:
        print("8x%d: %d missing %s" % (height, len(missing), " ".join(missing)))
    return out, missing


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    target = args[0] if args else "gfx/font_data.cpp"
    tables = {h: build(h, True) for h in (14, 16)}
    tables[8] = build(8, True, tables[16][0])
    if check:
        return 0
    if any(m for _, m in tables.values()):
        print("some glyphs are missing; refusing to write", file=sys.stderr)
        return 1
    lines = ["// Generated by tools/make_font.py from Debian console-setup fonts; do not edit.",
             "// Provenance and licence: gfx/FONTS.md.",
             "// clang-format off",
             '#include "gfx/font_data.h"', "", "namespace gfx {", ""]
    for h in (8, 14, 16):
        glyphs = tables[h][0]
        lines.append("const std::array<uint8_t, 256 * %d> kFont8x%d = {" % (h, h))
        for code, g in enumerate(glyphs):
            lines.append("    " + ", ".join("0x%02X" % b for b in g) + ",  // %02X" % code)
        lines.append("};")
        lines.append("")
    lines.append("}  // namespace gfx")
    with open(target, "w") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
