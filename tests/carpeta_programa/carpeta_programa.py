#!/usr/bin/env python3
"""Guard of the build's program folder (build/app): tests work on copies of
it and never change it. CTest runs this script once before every test
(registrar: a listing of the folder with each file's digest) and once after
all of them (comparar: the folder as listed, else a failure naming what
changed).

    carpeta_programa.py registrar|comparar PROGRAM_FOLDER LISTING_FILE

Links are listed by their target and never followed; folders by their
mode. Nothing is excluded: while the tests run, nothing but a test can
change the folder (the build writes it before, never during)."""
import hashlib
import json
import os
import stat
import sys


def listado(carpeta):
    r = {}
    for raiz, dirs, fichs in os.walk(carpeta):
        for nombre in dirs + fichs:
            ruta = os.path.join(raiz, nombre)
            rel = os.path.relpath(ruta, carpeta)
            st = os.lstat(ruta)
            if stat.S_ISLNK(st.st_mode):
                r[rel] = ["enllaç", os.readlink(ruta)]
            elif stat.S_ISDIR(st.st_mode):
                r[rel] = ["carpeta", oct(stat.S_IMODE(st.st_mode))]
            elif stat.S_ISREG(st.st_mode):
                h = hashlib.sha256()
                with open(ruta, "rb") as f:
                    for bloque in iter(lambda: f.read(1 << 20), b""):
                        h.update(bloque)
                r[rel] = ["fitxer", oct(stat.S_IMODE(st.st_mode)), h.hexdigest()]
            else:
                r[rel] = ["altre", oct(st.st_mode)]
    return r


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("registrar", "comparar"):
        print(__doc__)
        return 2
    modo, carpeta, fichero = sys.argv[1:]
    if not os.path.isdir(carpeta):
        print("no hi ha la carpeta del programa %s" % carpeta)
        return 1
    ahora = listado(carpeta)
    if modo == "registrar":
        temporal = fichero + ".nou"
        with open(temporal, "w", encoding="utf-8") as f:
            json.dump(ahora, f)
        os.replace(temporal, fichero)
        print("carpeta del programa registrada: %d entrades" % len(ahora))
        return 0
    with open(fichero, encoding="utf-8") as f:
        antes = json.load(f)
    cambios = []
    for rel in sorted(set(antes) | set(ahora)):
        a, n = antes.get(rel), ahora.get(rel)
        if a == n:
            continue
        if a is None:
            cambios.append("afegit: %s %s" % (rel, n))
        elif n is None:
            cambios.append("eliminat: %s" % rel)
        else:
            cambios.append("canviat: %s (%s -> %s)" % (rel, a, n))
    if cambios:
        print("Una prova ha canviat la carpeta del programa de la compilació (%s); les proves treballen "
              "sobre còpies. Torneu a compilar per refer-la." % carpeta)
        for c in cambios[:50]:
            print("  " + c)
        return 1
    print("carpeta del programa intacta: %d entrades" % len(ahora))
    return 0


if __name__ == "__main__":
    sys.exit(main())
