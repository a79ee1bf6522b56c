#!/usr/bin/env python3
"""Independent reading of the shipped look-up lists.

  listados.py codigos PHRASE_HEX FILE.bd [SOURCE.tsv]
      A code list (IAE98, cnae, cp): deciphers the container, checks the
      text (Windows-1252, CR LF after every line, a header line) and prints
      a JSON report: {"cabecera", "lineas": [[field, ...], ...], "fuente"}.
      With SOURCE.tsv (the public list it was made from, UTF-8, LF) "fuente"
      tells whether the lines are the same as the source's, in the same
      order except that a section row of the IAE list ("1", "2", "3") comes
      right before the first heading of its section.

  listados.py seleccion PHRASE_HEX FILE.bd
      A selection list: prints {"caption", "columnas": [{...}], "filas": [[...]]}.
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


def comparar_fuente(lineas, ruta):
    with open(ruta, encoding="utf-8") as f:
        fuente = f.read().split("\n")
    if fuente and fuente[-1] == "":
        fuente.pop()
    fuente = fuente[1:]
    nuestras = ["\t".join(l) for l in lineas]
    if sorted(nuestras) != sorted(fuente):
        return "different lines"
    secciones = [l for l in nuestras if l.split("\t", 1)[0] in ("1", "2", "3")]
    resto = [l for l in nuestras if l not in secciones]
    if resto != [l for l in fuente if l not in secciones]:
        return "different order"
    for s in secciones:
        codigo = s.split("\t", 1)[0]
        i = nuestras.index(s)
        siguiente = nuestras[i + 1] if i + 1 < len(nuestras) else ""
        if not siguiente.startswith(codigo) or siguiente.split("\t", 1)[0] == codigo:
            return "section %s is not in front of its headings" % codigo
        if any(l.startswith(codigo) for l in nuestras[:i]):
            return "section %s after some of its headings" % codigo
    return "ok"


def codigos(phrase, ruta, tsv):
    with open(ruta, "rb") as f:
        claro = descifrar(phrase, f.read())
    if not claro.endswith(b"\r\n"):
        sys.exit("the last line has no CR LF")
    partes = claro[:-2].split(b"\r\n")
    if any(b"\r" in p or b"\n" in p for p in partes):
        sys.exit("a line end other than CR LF")
    texto = [p.decode("cp1252") for p in partes]
    informe = {"cabecera": texto[0], "lineas": [t.split("\t") for t in texto[1:]], "fuente": None}
    if tsv:
        informe["fuente"] = comparar_fuente(informe["lineas"], tsv)
    return informe


def seleccion(phrase, ruta):
    with open(ruta, "rb") as f:
        claro = descifrar(phrase, f.read())
    raiz = ET.fromstring(claro)
    if raiz.tag != "form":
        sys.exit("root is not form")
    config = raiz.find("config")
    columnas = []
    for c in config.find("columnas").findall("columna"):
        columnas.append({h: (c.findtext(h) or "") for h in ("nombre", "tamanyo", "exportacion", "busqueda", "oculto")})
    filas = [[(c.text or "") for c in f.findall("col")] for f in raiz.find("datos").findall("fila")]
    return {"caption": config.findtext("caption") or "", "columnas": columnas, "filas": filas}


def main():
    modo, phrase, ruta = sys.argv[1], bytes.fromhex(sys.argv[2]), sys.argv[3]
    if modo == "codigos":
        informe = codigos(phrase, ruta, sys.argv[4] if len(sys.argv) > 4 else None)
    elif modo == "seleccion":
        informe = seleccion(phrase, ruta)
    else:
        sys.exit("unknown mode")
    sys.stdout.write(json.dumps(informe, ensure_ascii=False))


if __name__ == "__main__":
    main()
