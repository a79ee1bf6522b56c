#!/usr/bin/env python3
"""The door check at run time: runs a test with the read watch preloaded
(vigia_lecturas.c) into it and every program it starts, then names the
function that opened each file read under the watched folders, from the
build's debugging information (addr2line), and fails the test when that
function is the program's and no door.

For each read, the stack is walked from the open outwards; the first frame
in the project's own sources decides:
  - in src/ or tools/: the program's code (or a tool's); the read passes
    only when the allowlist (puertas_ejecucion.lista, the door check's
    format, kind "file") names that function;
  - in tests/: the test's own reading of its fixtures, which passes.
A frame of Qt's own lock file (QLockFile) or of its file dialog's look at
the files it lists (QFileInfoGatherer) before it lets the read pass: Qt
reads those for itself. A stack with no frame of the project's sources
(python, the oracle tools, Qt's own threads) passes.

Usage: vigilar_lecturas.py --preload LIB --lista LIST --fuente SRC
                           [--raiz DIR]... [--temporal] -- COMMAND [ARG]...
The exit status is the command's, or 1 when it passed and a read outside
the doors was seen.
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import comprobar_puertas as cp  # noqa: E402  (the allowlist's format)

# Qt's own readers, of files Qt keeps itself: (mangled symbol, reason).
QT_PROPIOS = ((re.compile(r'^_ZNK?(?:9QLockFile|16QLockFilePrivate)'), "Qt's lock file"),
              (re.compile(r'^_ZNK?17QFileInfoGatherer'),
               "Qt's file dialog looking at the files it lists (their type, for the icon)"))


def del_sistema(objeto):
    return not objeto or objeto.startswith(('/usr/', '/lib'))


def leer_registro(ruta):
    lecturas = []
    try:
        with open(ruta, encoding='utf-8', errors='replace') as f:
            for linea in f:
                partes = linea.rstrip('\n').split('\t')
                if len(partes) < 3 or partes[0] != 'L':
                    continue
                marcos = []
                for m in partes[3:]:
                    mm = re.match(r'^(.*)\+0x([0-9a-f]+)(?::(.*))?$', m)
                    if mm:
                        marcos.append((mm.group(1), int(mm.group(2), 16), mm.group(3) or ''))
                lecturas.append({'pid': partes[1], 'ruta': partes[2], 'marcos': marcos})
    except FileNotFoundError:
        pass
    return lecturas


def resolver(lecturas):
    """{(object, offset): [(function, file, line)...]} for the build's
    objects, innermost inlined frame first."""
    por_objeto = {}
    for l in lecturas:
        for objeto, desplazamiento, _ in l['marcos']:
            if not del_sistema(objeto):
                por_objeto.setdefault(objeto, set()).add(desplazamiento)
    r = {}
    for objeto, desplazamientos in por_objeto.items():
        orden = sorted(desplazamientos)
        p = subprocess.run(['addr2line', '-e', objeto, '-f', '-i', '-C', '-a'],
                           input=''.join('0x%x\n' % d for d in orden), capture_output=True, text=True)
        actual = None
        lineas = p.stdout.split('\n')
        k = 0
        while k < len(lineas):
            linea = lineas[k]
            if re.fullmatch(r'0x[0-9a-f]+', linea):
                actual = (objeto, int(linea, 16))
                r[actual] = []
                k += 1
                continue
            if actual is not None and k + 1 < len(lineas):
                funcion, donde = linea, lineas[k + 1]
                fichero, _, numero = donde.rpartition(':')
                r[actual].append((funcion, fichero, numero.split(' ')[0]))
                k += 2
                continue
            k += 1
    return r


def nombre_simple(funcion):
    """The bare name of a demangled function: no class, namespace,
    parameters or template arguments; a lambda's enclosing function."""
    f = funcion.replace('(anonymous namespace)::', '')
    nivel, corte = 0, len(f)
    for i, c in enumerate(f):
        if c == '<':
            nivel += 1
        elif c == '>':
            nivel -= 1
        elif c == '(' and nivel == 0:
            corte = i
            break
    f = re.sub(r'<[^<>]*>', '', f[:corte])
    while re.search(r'<[^<>]*>', f):
        f = re.sub(r'<[^<>]*>', '', f)
    return f.split('::')[-1].strip()


def en_fuente(fichero, fuente):
    """The project source a debugging record names, as a path in this
    checkout, when it is one (under src/, tools/ or tests/), else None. The
    record may name another checkout of the project (a compiler cache shares
    objects between them) or a path relative to the build folder: the
    source is the longest tail of the name that this checkout holds."""
    partes = [p for p in os.path.normpath(fichero.replace(os.sep, '/')).split('/') if p not in ('', '.', '..')]
    for k in range(len(partes)):
        if partes[k] in ('src', 'tools', 'tests'):
            candidato = os.path.join(fuente, *partes[k:])
            if os.path.isfile(candidato):
                return os.path.realpath(candidato)
    return None


_funciones = {}


def funcion_en(real, numero, respaldo):
    """The function a source line belongs to, as the door check names it
    (the debugging record's own name for code inlined into another function
    is not always the inlined one's)."""
    if real not in _funciones:
        try:
            with open(real, encoding='utf-8', errors='replace') as f:
                texto, _ = cp.preparar(f.read())
            _funciones[real] = cp.funciones(texto.split('\n'))[0]
        except OSError:
            _funciones[real] = []
    nombres = _funciones[real]
    try:
        k = int(numero) - 1
    except ValueError:
        k = -1
    return nombres[k] if 0 <= k < len(nombres) and nombres[k] else nombre_simple(respaldo)


def juzgar(lectura, resueltos, fuente, entradas):
    """(passes, who, reason): who asked for the read, and why it passes or
    not."""
    fuente = os.path.realpath(fuente)
    for objeto, desplazamiento, simbolo in lectura['marcos']:
        for prefijo, motivo in QT_PROPIOS:
            if prefijo.match(simbolo):
                return True, simbolo, motivo
        if del_sistema(objeto):
            continue
        for funcion, fichero, numero in resueltos.get((objeto, desplazamiento), []):
            if not fichero or fichero == '??':
                continue
            real = en_fuente(fichero, fuente)
            if real is None:
                continue
            rel = os.path.relpath(real, fuente).replace(os.sep, '/')
            nombre = funcion_en(real, numero, funcion)
            quien = '%s (%s:%s)' % (nombre, rel, numero)
            if rel.startswith('tests/'):
                return True, quien, "the test's own reading"
            if rel.startswith(('src/', 'tools/')):
                hallazgo = (rel, 0, nombre, 'file')
                for e in entradas:
                    if cp.cubre(e, hallazgo):
                        return True, quien, e['motivo']
                return False, quien, 'no door'
    return True, None, 'no code of the project on the stack'


def informe(lectura, resueltos, quien):
    lineas = ['read outside the doors: %s' % lectura['ruta'], '    asked for by %s' % quien, '    stack:']
    for objeto, desplazamiento, simbolo in lectura['marcos']:
        resuelto = resueltos.get((objeto, desplazamiento))
        if resuelto:
            for funcion, fichero, numero in resuelto:
                lineas.append('      %s  %s:%s' % (funcion, fichero, numero))
        else:
            lineas.append('      %s  %s+0x%x' % (simbolo or '?', objeto, desplazamiento))
    return '\n'.join(lineas)


def revisar(registro, fuente, lista):
    """The reads outside the doors in the log, as reports."""
    lecturas = leer_registro(registro)
    if not lecturas:
        return []
    entradas = [e for e in cp.leer_lista(lista) if e['clase'] == 'file']
    resueltos = resolver(lecturas)
    malas = []
    for l in lecturas:
        pasa, quien, _ = juzgar(l, resueltos, fuente, entradas)
        if not pasa:
            malas.append(informe(l, resueltos, quien))
    return malas


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--preload', required=True)
    ap.add_argument('--lista', required=True)
    ap.add_argument('--fuente', required=True)
    ap.add_argument('--raiz', action='append', default=[])
    ap.add_argument('--temporal', action='store_true', help='watch the temporary folder too')
    ap.add_argument('orden', nargs=argparse.REMAINDER)
    a = ap.parse_args(argv)
    orden = a.orden[1:] if a.orden[:1] == ['--'] else a.orden
    if not orden:
        ap.error('no command')
    raices = [os.path.abspath(r) for r in a.raiz]
    if a.temporal:
        raices.append(tempfile.gettempdir())
    raices += [os.path.realpath(r) for r in raices if os.path.realpath(r) != r]
    with tempfile.TemporaryDirectory(prefix='vigia-') as tmp:
        registro = os.path.join(tmp, 'lecturas')
        entorno = dict(os.environ)
        entorno['LD_PRELOAD'] = ' '.join(p for p in (os.path.abspath(a.preload), entorno.get('LD_PRELOAD')) if p)
        entorno['ZOVAN_VIGIA_REGISTRO'] = registro
        entorno['ZOVAN_VIGIA_RAICES'] = ':'.join(raices)
        hijo = subprocess.Popen(orden, env=entorno)

        def reenviar(num, _):
            hijo.send_signal(num)
        for num in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(num, reenviar)
        codigo = hijo.wait()
        malas = revisar(registro, a.fuente, a.lista)
    if malas:
        print('\n'.join(malas), flush=True)
        print('run-time door check FAILED: %d read(s) of files outside the doors (allowlist: %s)'
              % (len(malas), a.lista), flush=True)
        return codigo if codigo != 0 else 1
    return codigo if codigo >= 0 else 128 - codigo


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
