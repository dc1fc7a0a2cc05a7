# Reads the screen pictures of the program tests.
# "summary PNG" prints "width height colours others" of a PNG: its size, the number of
# distinct colours and how many pixels differ from the most common colour.
# "colours PNG RRGGBB ..." prints "width height" and the number of pixels of each colour.
# "window PNG SCREEN X Y W H" compares what the X screen (the XWD file Xvfb keeps of it)
# shows in the window's W x H area at X, Y with the picture: it prints "W H colours
# matching%", where matching% is the share of window pixels equal to the picture pixel
# that nearest-neighbour scaling of the whole picture to W x H samples.
import struct, sys, zlib
from collections import Counter

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "not 8-bit RGB"
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw = zlib.decompress(packed)
    stride, bpp = 3 * width, 3
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride if kind else 0):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([bytes(line[i:i + 3]) for i in range(0, stride, 3)])
        previous = line
    return width, height, rows

def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits, bytes_per_line, colours = header[11], header[12], header[19]
    assert bits == 32, "expected 32 bits a pixel"
    little = header[7] == 0  # byte order LSBFirst
    at = header_size + 12 * colours
    def pixel(x, y):
        b = data[at + y * bytes_per_line + 4 * x:at + y * bytes_per_line + 4 * x + 4]
        blue, green, red = (b[0], b[1], b[2]) if little else (b[3], b[2], b[1])
        return bytes((red, green, blue))
    return width, height, pixel

if sys.argv[1] == "colours":
    width, height, rows = read_png(sys.argv[2])
    counts = Counter(p for row in rows for p in row)
    print(width, height, *[counts[bytes.fromhex(c)] for c in sys.argv[3:]])
elif sys.argv[1] == "summary":
    width, height, rows = read_png(sys.argv[2])
    counts = Counter(p for row in rows for p in row)
    print(width, height, len(counts), width * height - counts.most_common(1)[0][1])
else:
    width, height, rows = read_png(sys.argv[2])
    _, _, pixel = read_xwd(sys.argv[3])
    x0, y0, w, h = map(int, sys.argv[4:8])
    colours, matching = set(), 0
    for dy in range(h):
        sy = (2 * dy + 1) * height // (2 * h)
        for dx in range(w):
            shown = pixel(x0 + dx, y0 + dy)
            colours.add(shown)
            matching += shown == rows[sy][(2 * dx + 1) * width // (2 * w)]
    print(w, h, len(colours), 100 * matching // (w * h))
