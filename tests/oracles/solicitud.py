#!/usr/bin/env python3
"""Independent reading of an application data file.

  solicitud.py PHRASE_HEX FILE   prints a JSON report on stdout and writes
                                 the plain XML next to nothing (stdout only)

The report holds: the element paths in document order, the stored hash, the
hash recomputed over the canonical text (every element as <name>...</name>,
leaves with their text escaped for &, < and >, no blanks between elements),
taken with `hash` empty and encoded in UTF-8, and the plain XML.
"""
import hashlib
import json
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contenedor  # noqa: E402


def descifrar(phrase, data):
    if len(data) < 24:
        sys.exit("short container")
    salt, iv = data[:8], data[8:24]
    key = hashlib.sha256(salt + phrase).digest()
    return contenedor.process(key, iv, data[24:], False)


def escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def canonical(e):
    children = list(e)
    inner = "".join(canonical(c) for c in children) if children else escape(e.text or "")
    return "<%s>%s</%s>" % (e.tag, inner, e.tag)


def paths(e, prefix=""):
    p = prefix + "/" + e.tag
    out = [p]
    for c in e:
        out += paths(c, p)
    return out


def main():
    phrase = bytes.fromhex(sys.argv[1])
    with open(sys.argv[2], "rb") as f:
        plain = descifrar(phrase, f.read())
    root = ET.fromstring(plain)
    h = root.find("cabecera/hash")
    stored = (h.text or "") if h is not None else None
    if h is not None:
        h.text = None
    digest = hashlib.sha256(canonical(root).encode("utf-8")).hexdigest().upper()
    json.dump({"paths": paths(root), "stored": stored, "computed": digest,
               "xml": plain.decode("utf-8")}, sys.stdout)


if __name__ == "__main__":
    main()
