#!/usr/bin/env python3
"""Every oracle tool the tests run goes through the oracle switch, so that a
missing tool is named ("oracle tool missing: xmllint") instead of being read
as a verdict on the program ("'valido' returned FALSE").

The switch is tests/common/Oraculo.h for C++ (Oraculo::Iniciar, Ejecutar,
Python, and OraculosPDF over them), tests/oraculo.py for python
(oraculo.requerir, oraculo.usar) and tests/oraculo.sh for shell
(requiere_oraculos, usar_oraculo). Scans tests/ of a source tree and fails on
  - C++: a QProcess started (start, startDetached, setProgram, execute) on an
    oracle tool's name; on a program held by a variable in a function that
    names an oracle tool outside the switch; or on a program its caller
    hands over (a runner of its own), called with an oracle tool's name;
  - python: subprocess or os.system running an oracle tool in a file that
    does not ask for it through the switch; shutil.which on an oracle tool
    (a check of its own, quiet about what it leaves out);
  - shell: an oracle tool run as a command in a script that does not ask for
    it through the switch; "command -v" on an oracle tool.
The switch's own files, the benchmarks (they time the tools, they judge
nothing) and the door checks' own folder (its tables hold such code as
text) are not scanned.

Usage: comprobar_oraculos.py ROOT
Exit status 0 when every run goes through the switch, 1 otherwise (each
bypass printed), 2 on bad usage.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import comprobar_puertas as cp  # noqa: E402  (the C++ reading the door check uses)

HERRAMIENTAS = ('python3', 'openssl', 'xmllint', 'qpdf', 'pdfinfo', 'pdftotext', 'pdftoppm', 'zbarimg', 'file',
                'desktop-file-validate')
PROPIOS = ('tests/common/Oraculo.h', 'tests/oraculo.py', 'tests/oraculo.sh', 'tests/oraculos.sh')
FUERA = ('tests/puertas/',)


def es_bench(rel):
    return os.path.basename(rel).startswith('bench_')


# --- C++ ----------------------------------------------------------------------

ARRANQUES = re.compile(r'(?:(?:\.|->)\s*(?:start|startDetached|setProgram|startCommand)|'
                       r'\bQProcess::(?:execute|startDetached))\s*(?=\()')
CONMUTADOR = re.compile(r'\b(?:Oraculo|OraculosPDF)::\w+\s*(?=\()|\bZOVAN_[A-Z_]+\s*(?=\()')


def literal_de(ctx, arg, inicio):
    """The text of an argument that is a string literal (perhaps wrapped in
    QStringLiteral...), or None."""
    m = re.match(r'^(?:(?:QStringLiteral|QLatin1String|QString|QString::fromUtf8|QString::fromLatin1|u)\s*\(\s*)?"',
                 arg)
    if not m:
        return None
    return ctx.literales.get(inicio + m.end() - 1)


def tramos_conmutador(t):
    """The spans of the switch's calls in the text."""
    tramos = []
    for m in CONMUTADOR.finditer(t):
        r = cp.argumentos(t, m.end())
        if r:
            tramos.append((m.start(), r[1]))
    return tramos


def literales_fuera(ctx, desde, hasta, tramos):
    """The oracle tools named by string literals between two positions,
    outside the switch's calls: (position, tool)."""
    r = []
    for pos, texto in ctx.literales.items():
        if desde <= pos < hasta and texto in HERRAMIENTAS and not any(a <= pos < b for a, b in tramos):
            r.append((pos, texto))
    return r


def parametros(cabecera):
    """The names of a function header's parameters, in order."""
    i = cabecera.find('(')
    if i < 0:
        return []
    r = cp.argumentos(cabecera, i)
    if not r:
        return []
    nombres = []
    for a in r[0]:
        m = re.search(r'(\w+)\s*(?:=.*)?$', a, re.S)
        nombres.append(m.group(1) if m else '')
    return nombres


def revisar_cpp(rel, original, globales_runners):
    texto, literales = cp.preparar(original)
    lineas = texto.split('\n')
    nombres, inicios = cp.funciones(lineas)
    ctx = cp.Contexto(texto, '', {'miembros': {}, 'funciones': {}, 'ayudantes': set(), 'retornos': {}}, lineas,
                      inicios, literales)
    tramos = tramos_conmutador(texto)
    hallazgos = []
    for m in ARRANQUES.finditer(texto):
        r = cp.argumentos(texto, m.end())
        if not r or not r[0] or not r[0][0] or re.fullmatch(r'[\d\s.*+/()-]+(?:ms|s|min)?', r[0][0]) or \
                r[0][0].startswith('std::chrono'):
            continue  # a timer's interval, or nothing
        arg, inicio = r[0][0], r[2][0]
        k = ctx.linea(m.start())
        lit = literal_de(ctx, arg, inicio)
        if lit is not None:
            if lit in HERRAMIENTAS:
                hallazgos.append((k, lit, 'a QProcess started on it'))
            continue
        comienzo = ctx.comienzos[inicios[k]]
        fin_funcion = len(texto)
        for j in range(k + 1, len(lineas)):
            if inicios[j] != inicios[k]:
                fin_funcion = ctx.comienzos[j]
                break
        nombrados = literales_fuera(ctx, comienzo, fin_funcion, tramos)
        if nombrados:
            hallazgos.append((k, nombrados[0][1], 'a QProcess started on a program named in %s' % (nombres[k] or '?')))
            continue
        # A runner of its own: the program is what its caller hands over.
        variable = re.fullmatch(r'\s*(\w+)\s*', arg)
        if variable and nombres[k]:
            params = parametros(ctx.cabecera(m.start()))
            if variable.group(1) in params:
                globales_runners.setdefault(nombres[k], set()).add(params.index(variable.group(1)))
    return hallazgos, ctx, tramos


def llamadas_a_runners(ctx, tramos, runners):
    hallazgos = []
    if not runners:
        return hallazgos
    t = ctx.texto
    for m in re.finditer(r'(?<![\w.])(?:\w+::)?(%s)\s*(?=\()' % '|'.join(map(re.escape, runners)), t):
        if any(a <= m.start() < b for a, b in tramos):
            continue
        r = cp.argumentos(t, m.end())
        if not r:
            continue
        for indice in runners[m.group(1)]:
            if indice < len(r[0]):
                lit = literal_de(ctx, r[0][indice], r[2][indice])
                if lit in HERRAMIENTAS:
                    hallazgos.append((ctx.linea(m.start()), lit,
                                      'run by %s, which starts programs without the switch' % m.group(1)))
    return hallazgos


# --- python -------------------------------------------------------------------

def revisar_python(texto):
    hallazgos = []
    pedidas = set()
    for m in re.finditer(r'\boraculo\.(?:requerir|usar)\s*\(([^)]*)\)', texto):
        pedidas.update(re.findall(r'["\']([\w-]+)["\']', m.group(1)))
    herramientas = '|'.join(map(re.escape, HERRAMIENTAS))
    for m in re.finditer(r'\bsubprocess\.(?:run|Popen|call|check_call|check_output)\s*\(\s*\[\s*["\'](%s)["\']'
                         % herramientas, texto):
        if m.group(1) not in pedidas:
            hallazgos.append((texto.count('\n', 0, m.start()), m.group(1), 'run without asking the switch'))
    for m in re.finditer(r'\bos\.(?:system|popen)\s*\(\s*["\'](%s)\b' % herramientas, texto):
        hallazgos.append((texto.count('\n', 0, m.start()), m.group(1), 'run through a shell'))
    for m in re.finditer(r'\bshutil\.which\s*\(\s*["\'](%s)["\']' % herramientas, texto):
        hallazgos.append((texto.count('\n', 0, m.start()), m.group(1), 'looked for by a check of its own'))
    return hallazgos


# --- shell --------------------------------------------------------------------

def sin_heredocs(texto):
    """The script's lines, heredoc bodies and comments blanked."""
    lineas = texto.split('\n')
    fin = None
    for k, linea in enumerate(lineas):
        if fin is not None:
            if linea.strip() == fin:
                fin = None
            lineas[k] = ''
            continue
        m = re.search(r"<<-?\s*['\"]?(\w+)['\"]?", linea)
        if m:
            fin = m.group(1)
        lineas[k] = re.sub(r'(^|\s)#.*$', r'\1', linea)
    return lineas


def revisar_shell(texto):
    lineas = sin_heredocs(texto)
    hallazgos = []
    pedidas = set()
    herramientas = '|'.join(map(re.escape, HERRAMIENTAS))
    orden = re.compile(r'(?:^|[|;&(`]|\$\(|\b(?:if|then|do|else|elif|while|until|exec|!)\s)\s*(%s)(?=\s|$|[;|&)])'
                       % herramientas)
    for k, linea in enumerate(lineas):
        for m in re.finditer(r'\b(?:requiere_oraculos|usar_oraculo)\b([^;&|]*)', linea):
            pedidas.update(m.group(1).split())
        for m in re.finditer(r'\bcommand\s+-v\s+(%s)\b|\bwhich\s+(%s)\b' % (herramientas, herramientas), linea):
            hallazgos.append((k, m.group(1) or m.group(2), 'looked for by a check of its own'))
        for m in orden.finditer(linea):
            if m.group(1) not in pedidas:
                hallazgos.append((k, m.group(1), 'run without asking the switch first'))
    return hallazgos


# --- the tree -----------------------------------------------------------------

def revisar(raiz):
    base = os.path.join(raiz, 'tests')
    ficheros = []
    for dirpath, dirnames, nombres in os.walk(base):
        dirnames.sort()
        for n in sorted(nombres):
            rel = os.path.relpath(os.path.join(dirpath, n), raiz).replace(os.sep, '/')
            if rel in PROPIOS or rel.startswith(FUERA) or es_bench(rel):
                continue
            if n.endswith(('.cpp', '.h', '.py', '.sh')):
                with open(os.path.join(dirpath, n), encoding='utf-8', errors='replace') as f:
                    ficheros.append((rel, f.read()))
    hallazgos = []
    runners = {}
    cpp = []
    for rel, texto in ficheros:
        if rel.endswith(('.cpp', '.h')):
            h, ctx, tramos = revisar_cpp(rel, texto, runners)
            cpp.append((rel, texto, ctx, tramos))
            hallazgos += [(rel,) + x for x in h]
        elif rel.endswith('.py'):
            hallazgos += [(rel,) + x for x in revisar_python(texto)]
        else:
            hallazgos += [(rel,) + x for x in revisar_shell(texto)]
    for rel, texto, ctx, tramos in cpp:
        hallazgos += [(rel,) + x for x in llamadas_a_runners(ctx, tramos, runners)]
    textos = dict(ficheros)
    for rel, k, herramienta, como in sorted(hallazgos):
        print('%s:%d: oracle %s outside the switch (%s): %s'
              % (rel, k + 1, herramienta, como, textos[rel].split('\n')[k].strip()))
    if hallazgos:
        print('oracle check FAILED: %d run(s) of an oracle tool outside the switch' % len(hallazgos))
        return 1
    print('oracle check passed: every oracle tool the tests run goes through the switch')
    return 0


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    return revisar(argv[1])


if __name__ == '__main__':
    sys.exit(main(sys.argv))
