#!/usr/bin/env python3
"""Form field names of PDF files, read with pypdf.

    pdf_campos.py file...

Prints one JSON list per file: the fully qualified name of every field
reachable from /AcroForm /Fields through /Kids that has a /T, in document
order (parent before kids). pypdf decodes the names (PDFDocEncoding, UTF-16,
hexadecimal strings). Exits with 3 when pypdf is not installed.
"""
import json
import sys

try:
    import pypdf
    from pypdf.generic import IndirectObject
except ImportError:
    sys.exit(3)


def resolver(o):
    while isinstance(o, IndirectObject):
        o = o.get_object()
    return o


def nombres(ruta):
    lector = pypdf.PdfReader(ruta, strict=False)
    raiz = resolver(lector.trailer["/Root"])
    forma = resolver(raiz.get("/AcroForm"))
    r = []
    if not isinstance(forma, dict):
        return r
    vistos = set()

    def recorrer(campos, prefijo, nivel):
        for c in resolver(campos) or []:
            d = resolver(c)
            if not isinstance(d, dict) or id(d) in vistos or nivel > 50:
                continue
            vistos.add(id(d))
            t = d.get("/T")
            nombre = prefijo
            if t is not None:
                nombre = (prefijo + "." if prefijo else "") + str(resolver(t))
                r.append(nombre)
            if "/Kids" in d:
                recorrer(d["/Kids"], nombre, nivel + 1)

    recorrer(forma.get("/Fields"), "", 0)
    return r


for ruta in sys.argv[1:]:
    print(json.dumps(nombres(ruta)))
