#!/usr/bin/env python3
"""Turns the public look-up lists (UTF-8 TSV, LF, one header line) into the
program's list text: Windows-1252, CR LF, the header line first, fields
separated by TAB.

  convertir.py SOURCE_FOLDER [TARGET_FOLDER]

SOURCE_FOLDER holds cp.tsv, cnae.tsv and iae.tsv; TARGET_FOLDER (default:
this script's folder) receives cp.txt, cnae.txt and IAE98.txt.

The activity codes keep their order, except that in the IAE list each of the
three section rows (codes "1", "2" and "3") is put in front of the headings
of its section, so that it heads them in the look-up.
"""
import os
import sys


def leer(ruta):
    with open(ruta, encoding="utf-8") as f:
        lineas = f.read().split("\n")
    if lineas and lineas[-1] == "":
        lineas.pop()
    if not lineas:
        sys.exit("%s: empty" % ruta)
    return lineas[0], lineas[1:]


def escribir(ruta, cabecera, lineas):
    texto = "".join(l + "\r\n" for l in [cabecera] + lineas)
    # Every character must exist in Windows-1252: fail rather than write '?'.
    datos = texto.encode("cp1252")
    with open(ruta, "wb") as f:
        f.write(datos)


def ordenar_iae(lineas):
    secciones = {}
    resto = []
    for l in lineas:
        codigo = l.split("\t", 1)[0]
        if codigo in ("1", "2", "3"):
            secciones[codigo] = l
        else:
            resto.append(l)
    salida = []
    for s in ("1", "2", "3"):
        if s in secciones:
            salida.append(secciones[s])
        salida.extend(l for l in resto if l.startswith(s))
    otros = [l for l in resto if not l[:1] in ("1", "2", "3")]
    if otros:
        sys.exit("IAE codes outside the three sections: %r" % otros[:3])
    return salida


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    origen = sys.argv[1]
    destino = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    cab, lin = leer(os.path.join(origen, "cp.tsv"))
    escribir(os.path.join(destino, "cp.txt"), cab, lin)
    cab, lin = leer(os.path.join(origen, "cnae.tsv"))
    escribir(os.path.join(destino, "cnae.txt"), cab, lin)
    cab, lin = leer(os.path.join(origen, "iae.tsv"))
    escribir(os.path.join(destino, "IAE98.txt"), cab, ordenar_iae(lin))


if __name__ == "__main__":
    main()
