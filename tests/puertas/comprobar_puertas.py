#!/usr/bin/env python3
"""The door check: every file read, every outside program and every network
reply goes through its one routine.

Scans the C++ sources under src/ and tools/ of a source tree and fails when
code outside the door routines
  - opens a file for reading ("file"): QFile::open with ReadOnly or
    ReadWrite, readAll/read on a file object, std::ifstream or fstream,
    fopen, POSIX open for reading, QFile::copy, a rich-text viewer's
    setSource;
  - starts a process ("process"): QProcess, popen, system, exec*,
    posix_spawn, fork;
  - reads a network reply ("network"): read/readAll/readLine/peek on a
    QNetworkReply, QTcpSocket, QSslSocket or other socket.

The allowlist names the exceptions, one per line:
    PATH | FUNCTION | KIND | REASON
PATH is a file, or a folder ending in "/"; FUNCTION is the name of the
function (without its class) whose body holds the hits, or "*" for the
whole file; KIND is file, process or network; REASON is required. Blank
lines and lines starting with "#" are ignored. An entry that covers no hit
fails too, so the list stays true.

Usage: comprobar_puertas.py ROOT [ALLOWLIST]
Exit status 0 when every hit is covered, 1 otherwise (each uncovered hit
and each unused entry is printed), 2 on a bad allowlist or usage.
"""

import os
import re
import sys

EXTENSIONES = ('.cpp', '.h', '.hpp', '.cc', '.c')
CARPETAS = ('src', 'tools')

TIPOS_FICHERO = ('QFile', 'QSaveFile', 'QTemporaryFile', 'QFileDevice')
TIPOS_RED = ('QNetworkReply', 'QTcpSocket', 'QSslSocket', 'QAbstractSocket', 'QLocalSocket', 'QUdpSocket')
TIPOS_MEMORIA = ('QBuffer',)
TIPOS_PROCESO = ('QProcess',)


def blanquear(texto):
    """The text with comments and string and character literals replaced by
    spaces (line breaks kept), so that line numbers still match."""
    salida = []
    i, n = 0, len(texto)
    while i < n:
        c = texto[i]
        if texto.startswith('//', i):
            j = texto.find('\n', i)
            j = n if j < 0 else j
            salida.append(' ' * (j - i))
            i = j
        elif texto.startswith('/*', i):
            j = texto.find('*/', i + 2)
            j = n if j < 0 else j + 2
            salida.append(re.sub(r'[^\n]', ' ', texto[i:j]))
            i = j
        elif c == 'R' and texto.startswith('R"', i) and (i == 0 or not (texto[i - 1].isalnum() or texto[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', texto[i:])
            if not m:
                salida.append(c)
                i += 1
                continue
            fin = ')' + m.group(1) + '"'
            j = texto.find(fin, i + m.end())
            j = n if j < 0 else j + len(fin)
            salida.append('""' + re.sub(r'[^\n]', ' ', texto[i + 2:j]))
            i = j
        elif c in '"\'':
            if c == "'" and i > 0 and texto[i - 1].isalnum():
                # a digit separator (1'000)
                salida.append(c)
                i += 1
                continue
            j = i + 1
            while j < n and texto[j] != c and texto[j] != '\n':
                j += 2 if texto[j] == '\\' else 1
            if j < n and texto[j] == c:
                j += 1
            j = min(j, n)
            # the literal's characters blanked; a line break never taken
            salida.append(re.sub(r'[^\n]', ' ', texto[i:j]))
            i = j
        else:
            salida.append(c)
            i += 1
    return ''.join(salida)


CABECERA = re.compile(r'^(?!\s)(?!#|namespace\b|class\b|struct\b|enum\b|using\b|typedef\b|template\b|return\b|extern\b|}|{)'
                      r'[^;=]*?([A-Za-z_~][\w]*)\s*\((?!.*;\s*$)')


PALABRAS = ('if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'static_assert')
MIEMBRO = re.compile(r'^\s+(?!return\b|else\b|case\b|delete\b|throw\b|new\b|co_return\b|co_await\b)'
                     r'(?:[\w:<>,&*~]+\s+)*[&*]?([A-Za-z_~]\w*)\s*\(')


def abre_cuerpo(lineas, k):
    """Whether the header starting on line k opens a body ("{") before any
    ";" ends a statement, within a few lines."""
    for linea in lineas[k:k + 6]:
        for c in linea:
            if c == ';':
                return False
            if c == '{':
                return True
    return False


def funciones(lineas):
    """The name of the function each line belongs to: the last definition
    that starts at the left margin (the project's style for functions), or a
    member defined inside a class body (an indented header that opens a
    body); a member defined whole on one line names that line only."""
    actual = ''
    nombres = []
    for k, linea in enumerate(lineas):
        m = CABECERA.match(linea)
        propio = None
        if m and abre_cuerpo(lineas, k):
            actual = m.group(1)
        elif not m:
            m2 = MIEMBRO.match(linea)
            if m2 and m2.group(1) not in PALABRAS and not re.search(r'=\s*\[', linea[:m2.start(1)]):
                antes = linea[:m2.end()]
                if '=' not in antes and abre_cuerpo(lineas, k):
                    if re.search(r'\{.*\}\s*$', linea):
                        propio = m2.group(1)
                    else:
                        actual = m2.group(1)
        nombres.append(propio or actual)
    return nombres


def tipo_declarado(texto, nombre):
    """The Qt type a variable, parameter or member is declared with in the
    file, when one of the kinds we know."""
    for tipos, clase in ((TIPOS_FICHERO, 'file'), (TIPOS_RED, 'network'), (TIPOS_MEMORIA, 'memoria'),
                         (TIPOS_PROCESO, 'process')):
        for t in tipos:
            if re.search(r'\b%s\b[\s*&>]*(?:const\s*)?[\s*&>]*\b%s\b' % (t, re.escape(nombre)), texto):
                return clase
            if re.search(r'\b%s\b[^;()]*,\s*[*&]?\s*%s\b' % (t, re.escape(nombre)), texto):
                return clase
            if re.search(r'\b%s\s*=\s*(?:new\s+|std::make_unique<|std::make_shared<)?%s\b' % (re.escape(nombre), t), texto):
                return clase
            if re.search(r'\bauto\s*[*&]?\s*%s\s*=\s*\w+(?:\.|->)(?:get|post|put|sendCustomRequest|head|deleteResource|nextPendingConnection)\s*\(' % re.escape(nombre), texto) and clase == 'network':
                return clase
    return None


RECEPTOR = r'([A-Za-z_]\w*)(?:\(\))?\s*(?:\.|->)\s*'

# A free function's call: not a member (".", "->") nor another class's
# ("QLocale::system"); "std::" and a leading "::" are the C library's.
LIBRE = r'(?:^|(?<=[^\w.>:]))'

PATRONES = [
    # (kind, regex, what)
    ('file', re.compile(r'\bopen\s*\([^;]*\b(?:ReadOnly|ReadWrite)\b'), 'open for reading'),
    ('file', re.compile(r'\b(?:std::)?i?fstream\b'), 'std::ifstream'),
    ('file', re.compile(LIBRE + r'(?:std::|::)?fopen\s*\('), 'fopen'),
    ('file', re.compile(LIBRE + r'(?:::)?open(?:at)?\s*\([^;]*\bO_(?:RDONLY|RDWR)\b'), 'open() for reading'),
    ('file', re.compile(r'\bQFile::copy\s*\('), 'QFile::copy'),
    ('file', re.compile(r'\bsetSource\s*\('), 'a viewer loading a file (setSource)'),
    ('process', re.compile(r'\bQProcess\b'), 'QProcess'),
    ('process', re.compile(LIBRE + r'(?:::)?popen\s*\('), 'popen'),
    ('process', re.compile(LIBRE + r'(?:std::|::)?system\s*\('), 'system'),
    ('process', re.compile(LIBRE + r'(?:::)?exec(?:l|lp|le|v|vp|vpe|ve)\s*\('), 'exec'),
    ('process', re.compile(r'\bposix_spawnp?\b'), 'posix_spawn'),
    ('process', re.compile(LIBRE + r'(?:::)?v?fork\s*\('), 'fork'),
]
LECTURA = re.compile(RECEPTOR + r'(readAll|read|readLine|peek)\s*\(')


def revisar_fichero(ruta_rel, texto_original, declaraciones=''):
    """`declaraciones`: the text of the unit's own header, where its
    members' types are declared."""
    texto = blanquear(texto_original)
    tipos = texto + '\n' + blanquear(declaraciones)
    lineas = texto.split('\n')
    nombres = funciones(lineas)
    hallazgos = []
    for k, linea in enumerate(lineas):
        if linea.lstrip().startswith('#'):
            continue
        vistos = set()
        for clase, patron, que in PATRONES:
            if patron.search(linea) and clase not in vistos:
                if que == 'open for reading':
                    m = re.search(RECEPTOR + r'open\s*\(', linea)
                    if m and tipo_declarado(tipos, m.group(1)) == 'memoria':
                        continue
                    if re.search(r'\bQBuffer\b', linea):
                        continue
                vistos.add(clase)
                hallazgos.append((k + 1, nombres[k], clase, que, texto_original.split('\n')[k].strip()))
        for m in LECTURA.finditer(linea):
            clase = tipo_declarado(tipos, m.group(1))
            if clase in ('file', 'network', 'process') and clase not in vistos:
                vistos.add(clase)
                hallazgos.append((k + 1, nombres[k], clase, m.group(2) + ' on a ' + clase + ' object',
                                  texto_original.split('\n')[k].strip()))
    return [(ruta_rel,) + h for h in hallazgos]


def leer_lista(ruta):
    entradas = []
    with open(ruta, encoding='utf-8') as f:
        for numero, linea in enumerate(f, 1):
            linea = linea.strip()
            if not linea or linea.startswith('#'):
                continue
            partes = [p.strip() for p in linea.split('|', 3)]
            if len(partes) != 4 or not all(partes) or partes[2] not in ('file', 'process', 'network'):
                print('%s:%d: bad entry, expected "PATH | FUNCTION | KIND | REASON": %s' % (ruta, numero, linea))
                sys.exit(2)
            entradas.append({'ruta': partes[0], 'funcion': partes[1], 'clase': partes[2], 'motivo': partes[3],
                             'linea': numero, 'usada': False})
    return entradas


def cubre(entrada, hallazgo):
    ruta, _, funcion, clase = hallazgo[0], hallazgo[1], hallazgo[2], hallazgo[3]
    e = entrada
    if e['clase'] != clase:
        return False
    if e['ruta'].endswith('/'):
        if not ruta.startswith(e['ruta']):
            return False
    elif e['ruta'] != ruta:
        return False
    return e['funcion'] == '*' or e['funcion'] == funcion


def revisar(raiz, lista):
    hallazgos = []
    for carpeta in CARPETAS:
        base = os.path.join(raiz, carpeta)
        for dirpath, dirnames, ficheros in os.walk(base):
            dirnames.sort()
            for nombre in sorted(ficheros):
                if not nombre.endswith(EXTENSIONES):
                    continue
                completa = os.path.join(dirpath, nombre)
                rel = os.path.relpath(completa, raiz).replace(os.sep, '/')
                with open(completa, encoding='utf-8', errors='replace') as f:
                    texto = f.read()
                cabecera = os.path.splitext(completa)[0] + '.h'
                declaraciones = ''
                if cabecera != completa and os.path.isfile(cabecera):
                    with open(cabecera, encoding='utf-8', errors='replace') as f:
                        declaraciones = f.read()
                hallazgos.extend(revisar_fichero(rel, texto, declaraciones))
    entradas = leer_lista(lista) if lista else []
    sin_cubrir = []
    for h in hallazgos:
        cubiertos = [e for e in entradas if cubre(e, h)]
        for e in cubiertos:
            e['usada'] = True
        if not cubiertos:
            sin_cubrir.append(h)
    for ruta, linea, funcion, clase, que, codigo in sin_cubrir:
        print('%s:%d: %s outside its door (%s, in %s): %s' % (ruta, linea, clase, que, funcion or '?', codigo))
    sin_uso = [e for e in entradas if not e['usada']]
    for e in sin_uso:
        print('%s:%d: allowlist entry covers nothing: %s | %s | %s' % (lista, e['linea'], e['ruta'], e['funcion'],
                                                                         e['clase']))
    if sin_cubrir or sin_uso:
        print('door check FAILED: %d read(s) or start(s) outside the doors, %d unused allowlist entr%s'
              % (len(sin_cubrir), len(sin_uso), 'y' if len(sin_uso) == 1 else 'ies'))
        return 1
    print('door check passed: %d place(s), all through the doors named in the allowlist' % len(hallazgos))
    return 0


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    return revisar(argv[1], argv[2] if len(argv) == 3 else None)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
