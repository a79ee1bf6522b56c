#!/usr/bin/env python3
"""A missing oracle tool is named, through each switch: the C++ one
(Oraculo.h) in a real test of the project (the configuration checker's
document, checked with xmllint) and in a probe that runs the tool without
asking for it first; the python one (tests/oraculo.py) and the shell one
(tests/oraculo.sh). Where oracles are optional the test is skipped, saying
which tool is missing; where they are mandatory it fails, saying so; never
is the missing tool read as a verdict on the program.

Usage: tst_oraculo_falta.py --confcentral TEST --sonda PROBE
"""

import argparse
import os
import subprocess
import sys
import tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))
PRUEBAS = os.path.abspath(os.path.join(AQUI, '..'))


def sin(herramienta, carpeta):
    """A PATH holding every program of the current one but `herramienta`."""
    vistos = set()
    for d in os.environ.get('PATH', '').split(os.pathsep):
        if not os.path.isdir(d):
            continue
        for n in sorted(os.listdir(d)):
            ruta = os.path.join(d, n)
            if n == herramienta or n in vistos or not os.access(ruta, os.X_OK) or os.path.isdir(ruta):
                continue
            vistos.add(n)
            os.symlink(os.path.realpath(ruta), os.path.join(carpeta, n))
    return carpeta


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--confcentral', required=True)
    ap.add_argument('--sonda', required=True)
    a = ap.parse_args()
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, 'bin'))
        camino = sin('xmllint', os.path.join(tmp, 'bin'))
        guion_py = os.path.join(tmp, 'p.py')
        with open(guion_py, 'w') as f:
            f.write('import sys\nsys.path.insert(0, %r)\nimport oraculo\n' % PRUEBAS
                    + 'oraculo.requerir("xmllint")\nprint("ran")\n')
        guion_sh = os.path.join(tmp, 's.sh')
        with open(guion_sh, 'w') as f:
            f.write('source %r\nrequiere_oraculos xmllint\necho ran\n' % os.path.join(PRUEBAS, 'oraculo.sh'))
        guion_usar = os.path.join(tmp, 'u.sh')
        with open(guion_usar, 'w') as f:
            f.write('source %r\nif usar_oraculo xmllint; then xmllint --version; fi\necho ran\n'
                    % os.path.join(PRUEBAS, 'oraculo.sh'))
        # (name, command, PATH hides xmllint, mandatory, status, texts the output holds, texts it must not)
        filas = [
            ('a real test, oracles optional', [a.confcentral, 'Documento'], True, False, 0,
             ['oracle tool missing: xmllint: check left out'], ['returned FALSE', 'FAIL!']),
            ('a real test, oracles mandatory', [a.confcentral, 'Documento'], True, True, 'no 0',
             ['FAIL!', 'oracle tool missing: xmllint'], ['returned FALSE']),
            ('a real test with the tool there', [a.confcentral, 'Documento'], False, True, 0, ['PASS'], ['SKIP']),
            ('run without asking, oracles optional', [a.sonda, 'sinPreguntar'], True, False, 'no 0',
             ['FAIL!', 'oracle tool missing: xmllint (run without being asked for first)'], []),
            ('run without asking, oracles mandatory', [a.sonda, 'sinPreguntar'], True, True, 'no 0',
             ['FAIL!', 'oracle tool missing: xmllint (run without being asked for first)'], []),
            ('asked for first, oracles optional', [a.sonda, 'preguntando'], True, False, 0,
             ['SKIP', 'oracle tool missing: xmllint'], ['FAIL!']),
            ('asked for first, oracles mandatory', [a.sonda, 'preguntando'], True, True, 'no 0',
             ['FAIL!', 'oracle tool missing: xmllint'], []),
            ('the probe with the tool there', [a.sonda], False, True, 0, ['Totals: 4 passed'], []),
            ('python, oracles optional', [sys.executable, guion_py], True, False, 77,
             ['oracle tool missing: xmllint'], ['ran']),
            ('python, oracles mandatory', [sys.executable, guion_py], True, True, 1,
             ['oracle tool missing: xmllint'], ['ran']),
            ('shell, oracles optional', ['bash', guion_sh], True, False, 77, ['oracle tool missing: xmllint'], ['ran']),
            ('shell, oracles mandatory', ['bash', guion_sh], True, True, 1, ['oracle tool missing: xmllint'], ['ran']),
            ('shell, a check left out', ['bash', guion_usar], True, False, 0,
             ['oracle tool missing: xmllint: check left out', 'ran'], []),
            ('shell, a check that cannot be left out', ['bash', guion_usar], True, True, 1,
             ['oracle tool missing: xmllint'], ['ran']),
        ]
        for nombre, orden, oculta, obligatorios, estado, hay, no_hay in filas:
            entorno = dict(os.environ, ZOVAN_ORACULOS_OBLIGATORIOS='1' if obligatorios else '0')
            if oculta:
                entorno['PATH'] = camino
            r = subprocess.run(orden, capture_output=True, text=True, env=entorno, timeout=600)
            salida = r.stdout + r.stderr
            problemas = []
            if (estado == 'no 0' and r.returncode == 0) or (estado != 'no 0' and r.returncode != estado):
                problemas.append('exit status %d, expected %s' % (r.returncode, estado))
            problemas += ['output lacks %r' % t for t in hay if t not in salida]
            problemas += ['output holds %r' % t for t in no_hay if t in salida]
            if problemas:
                print('FAIL: %s: %s\n--- output:\n%s' % (nombre, '; '.join(problemas), salida))
                ok = False
            else:
                print('PASS: %s' % nombre)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
