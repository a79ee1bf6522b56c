#!/usr/bin/env python3
"""Independent reader of a saved e-forms (KORVIS) file.

  korvis.py KIND FILE

KIND is how the file was saved: 0 the text, 1 base64 of the text, 2 the text
zlib-compressed, 3 zlib-compressed then base64. The text is decoded with the
standard library, parsed as XML (its declaration names the encoding) and
described as JSON on stdout:
  {"sha256": hex digest of the text's bytes,
   "declaration": the text's first line,
   "pages": [{"name": ..., "label": ..., "text": all text of the page}],
   "attachments": [{"name": ..., "format": ... or null,
                    "content": base64 of the decoded content}]}
Attachment content is decoded by its format: "B64" base64, "ZLIB_B64"
base64 then zlib.
"""
import base64
import hashlib
import json
import sys
import xml.etree.ElementTree as ET
import zlib


def main():
    kind = int(sys.argv[1])
    raw = open(sys.argv[2], "rb").read()
    if kind == 1:
        raw = base64.b64decode(raw, validate=True)
    elif kind == 2:
        raw = zlib.decompress(raw)
    elif kind == 3:
        raw = zlib.decompress(base64.b64decode(raw, validate=True))
    root = ET.fromstring(raw)
    if root.tag != "korvis":
        sys.exit("root is " + root.tag)
    pages = []
    for k in root.findall("korvi"):
        pages.append({"name": k.findtext("name"), "label": k.findtext("label"),
                      "text": "".join(k.itertext())})
    attachments = []
    for a in root.findall("attachments/attachment"):
        fmt = a.findtext("format")
        data = a.findtext("data") or ""
        if fmt == "B64":
            content = base64.b64decode(data)
        elif fmt == "ZLIB_B64":
            content = zlib.decompress(base64.b64decode(data))
        else:
            content = b""
        attachments.append({"name": a.findtext("name"), "format": fmt,
                            "content": base64.b64encode(content).decode("ascii")})
    json.dump({"sha256": hashlib.sha256(raw).hexdigest(),
               "declaration": raw.split(b"\r\n", 1)[0].decode("ascii"),
               "pages": pages, "attachments": attachments}, sys.stdout)


if __name__ == "__main__":
    main()
