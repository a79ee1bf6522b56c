#!/usr/bin/env python3
"""Windows-1252 reference from python's own cp1252 codec.

  cp1252.py decode   one line per byte 0..255: the code point in hex, or "-"
                     when python leaves the byte undefined
  cp1252.py encode   the bytes of every character U+0000..U+FFFF (surrogates
                     left out) encoded with errors="replace"
"""
import sys


def main():
    mode = sys.argv[1]
    if mode == "decode":
        lines = []
        for b in range(256):
            try:
                lines.append("%04X" % ord(bytes([b]).decode("cp1252")))
            except UnicodeDecodeError:
                lines.append("-")
        sys.stdout.write("\n".join(lines) + "\n")
    elif mode == "encode":
        text = "".join(chr(c) for c in range(0x10000) if not 0xD800 <= c <= 0xDFFF)
        sys.stdout.buffer.write(text.encode("cp1252", errors="replace"))
    else:
        sys.exit("unknown mode")


if __name__ == "__main__":
    main()
