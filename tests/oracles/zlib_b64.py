#!/usr/bin/env python3
"""zlib and base64 reference from python's standard library.

  zlib_b64.py inflar     stdin: standard base64 of zlib data -> stdout: the bytes
  zlib_b64.py comprimir  stdin: bytes -> stdout: standard base64 of zlib.compress
"""
import base64
import sys
import zlib


def main():
    data = sys.stdin.buffer.read()
    if sys.argv[1] == "inflar":
        sys.stdout.buffer.write(zlib.decompress(base64.b64decode(data)))
    elif sys.argv[1] == "comprimir":
        sys.stdout.buffer.write(base64.b64encode(zlib.compress(data)))
    else:
        sys.exit("unknown mode")


if __name__ == "__main__":
    main()
