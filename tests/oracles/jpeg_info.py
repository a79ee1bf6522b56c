#!/usr/bin/env python3
"""Independent look at a JPEG file's markers.

  jpeg_info.py FILE

Prints one line per fact, "name value":
  frame SOF0|SOF1|SOF2|...   the frame type (SOF0 = baseline sequential)
  size WxH
  components N
  quality Q     the IJG quality whose scaled Annex K tables equal the file's
                quantisation tables (tables 0 and 1), or "none"
  jfif yes|no
"""
import sys

# ITU T.81 Annex K tables, in natural (row-major) order.
LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
        14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
        18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
        49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
          24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
          12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
          35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
          58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]


def scaled(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - quality * 2
    return [min(255, max(1, (v * scale + 50) // 100)) for v in table]


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:2] != b"\xff\xd8":
        sys.exit("not a JPEG")
    pos = 2
    tables = {}
    facts = {"jfif": "no"}
    while pos < len(data):
        if data[pos] != 0xFF:
            sys.exit("bad marker at %d" % pos)
        marker = data[pos + 1]
        if marker == 0xD9:
            break
        length = int.from_bytes(data[pos + 2:pos + 4], "big")
        body = data[pos + 4:pos + 2 + length]
        if marker == 0xE0 and body[:5] == b"JFIF\0":
            facts["jfif"] = "yes"
        elif marker == 0xDB:
            i = 0
            while i < len(body):
                precision, ident = body[i] >> 4, body[i] & 15
                n = 128 if precision else 64
                raw = body[i + 1:i + 1 + n]
                values = list(raw) if not precision else [int.from_bytes(raw[k:k + 2], "big") for k in range(0, 128, 2)]
                natural = [0] * 64
                for k, v in enumerate(values):
                    natural[ZIGZAG[k]] = v
                tables[ident] = natural
                i += 1 + n
        elif 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            facts["frame"] = "SOF%d" % (marker - 0xC0)
            facts["size"] = "%dx%d" % (int.from_bytes(body[3:5], "big"), int.from_bytes(body[1:3], "big"))
            facts["components"] = str(body[5])
        elif marker == 0xDA:
            break
        pos += 2 + length
    quality = "none"
    for q in range(1, 101):
        if tables.get(0) == scaled(LUMA, q) and tables.get(1, scaled(CHROMA, q)) == scaled(CHROMA, q):
            quality = str(q)
            break
    facts["quality"] = quality
    for k in ("frame", "size", "components", "quality", "jfif"):
        print(k, facts.get(k, "none"))


if __name__ == "__main__":
    main()
