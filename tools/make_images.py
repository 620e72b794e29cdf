#!/usr/bin/env python3
"""Draws the program's own images into ui/images/ (run it again after changing a drawing):
  135.png  the "Create Ini" icon (16 x 16, room for the caption below it): a page with a green plus
  278.gif  the animation shown while a configuration is written: a pen writing lines on a page
Only the standard library: PNG through zlib, GIF through its own LZW coder."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "ui", "images")

SIZE = 32
CLEAR, PAPER, EDGE, LINE, FOLD, PLUS, PEN, INK = range(8)
PALETTE = [(255, 0, 255), (255, 255, 255), (64, 64, 64), (40, 90, 200), (200, 200, 200),
           (0, 150, 0), (230, 160, 0), (30, 30, 30)]


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def page(img):
    """A sheet with its top right corner folded."""
    rect(img, 5, 2, 24, 29, PAPER)
    for x in range(5, 25):
        img[29][x] = EDGE
    for y in range(2, 30):
        img[y][5] = EDGE
        img[y][24] = EDGE
    for x in range(5, 19):
        img[2][x] = EDGE
    for i in range(6):  # the fold
        for x in range(19 + i, 25):
            img[2 + i][x] = CLEAR if x > 19 + i else EDGE
        img[2 + i][19] = EDGE
        for x in range(19, 19 + i):
            img[2 + i][x] = FOLD
    for x in range(19, 25):
        img[8][x] = EDGE


def text_lines(img, count, last_length=None):
    for n in range(count):
        y = 11 + 4 * n
        end = 21 if n < count - 1 or last_length is None else 8 + last_length
        rect(img, 8, y, end, y + 1, LINE)


def icon():
    img = [[CLEAR] * 16 for _ in range(16)]
    rect(img, 2, 1, 11, 14, EDGE)  # a page with a folded corner
    rect(img, 3, 2, 10, 13, PAPER)
    rect(img, 9, 1, 11, 3, CLEAR)
    img[1][8] = img[2][9] = img[3][10] = img[4][11] = EDGE
    img[2][8] = img[3][8] = img[3][9] = FOLD
    for y in (5, 7, 9):
        rect(img, 4, y, 9, y, LINE)
    rect(img, 8, 10, 15, 12, PLUS)  # the plus, over the page's lower right corner
    rect(img, 10, 8, 13, 15, PLUS)
    return img


def frames():
    shots = []
    for step in range(12):
        img = blank()
        page(img)
        line, length = divmod(step * 4, 14)
        line = min(line, 3)
        text_lines(img, line + 1, length if step < 11 else 13)
        px = 8 + (length if step < 11 else 13)
        py = 11 + 4 * line
        for i in range(7):  # the pen, its tip on the end of the line being written
            x, y = px + i, py - i
            if 0 <= y < SIZE and x < SIZE:
                img[y][x] = INK if i == 0 else PEN
                if x + 1 < SIZE and i > 0:
                    img[y][x + 1] = PEN
        shots.append(img)
    return shots


def write_png(path, img):
    size = len(img)
    raw = b"".join(b"\x00" + bytes(c for i in row for c in (PALETTE[i] + ((0,) if i == CLEAR else (255,))))
                   for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(data)


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, next_code = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    current = (indices[0],)
    for index in indices[1:]:
        longer = current + (index,)
        if longer in table:
            current = longer
            continue
        emit(table[current])
        if next_code == 4096:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            size, next_code = min_size + 1, end + 1
        else:
            table[longer] = next_code
            if next_code == 1 << size and size < 12:
                size += 1
            next_code += 1
        current = (index,)
    emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, shots, delay_cs):
    colours = b"".join(bytes(c) for c in PALETTE)
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF2, 0, 0) + colours)
    data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # repeat for ever
    for img in shots:
        data += b"\x21\xf9\x04" + struct.pack("<BHBB", 0x09, delay_cs, CLEAR, 0)
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        coded = lzw([i for row in img for i in row], 3)
        data += b"\x03"
        for start in range(0, len(coded), 255):
            block = coded[start:start + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3b"
    with open(path, "wb") as out:
        out.write(bytes(data))


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "135.png"), icon())
    write_gif(os.path.join(OUT, "278.gif"), frames(), 12)
