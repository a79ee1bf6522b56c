#!/usr/bin/env python3
"""Independent reader of the company-and-project export ("xml_envio.xml").

Usage: dades.py FILE

Reads the file with Python's own XML parser and prints, as JSON:
  "declaracion": the encoding named by the XML declaration (lower case),
  "hojas": [[path, text], ...] for every element without child elements, in
           document order; a path is the element names from the root joined
           by "/", each followed by "[i]" (0-based) when its parent holds more
           than one element of that name,
  "atributos": how many attributes the document holds,
  "sin_texto": paths of the leaves that hold no text at all.
"""
import json
import re
import sys
import xml.etree.ElementTree as ET


def main():
    ruta = sys.argv[1]
    with open(ruta, "rb") as f:
        datos = f.read()
    m = re.match(rb"<\?xml[^>]*encoding=['\"]([^'\"]+)['\"]", datos)
    declaracion = m.group(1).decode().lower() if m else ""
    raiz = ET.fromstring(datos)

    hojas = []
    sin_texto = []
    atributos = 0

    def visitar(e, ruta):
        nonlocal atributos
        atributos += len(e.attrib)
        hijos = list(e)
        if not hijos:
            if e.text is None:
                sin_texto.append(ruta)
            hojas.append([ruta, e.text if e.text is not None else ""])
            return
        cuenta = {}
        for h in hijos:
            cuenta[h.tag] = cuenta.get(h.tag, 0) + 1
        vistos = {}
        for h in hijos:
            i = vistos.get(h.tag, 0)
            vistos[h.tag] = i + 1
            nombre = h.tag if cuenta[h.tag] == 1 else "%s[%d]" % (h.tag, i)
            visitar(h, ruta + "/" + nombre)

    visitar(raiz, raiz.tag)
    json.dump({"declaracion": declaracion, "hojas": hojas, "atributos": atributos,
               "sin_texto": sin_texto}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
