#!/usr/bin/env python3
"""The door check: every file read, every outside program and every network
reply goes through its one routine.

Scans the C++ sources under src/ and tools/ of a source tree and fails when
code outside the door routines
  - reads a file ("file"): QFile::open for reading (ReadOnly, ReadWrite, or
    a mode that is not plainly write-only), read/readAll/readLine/peek/map on
    a file object, std::ifstream, fstream, a stream or filebuf opened with
    ios::in, fopen/freopen in a mode that reads, POSIX open/openat that reads
    (any access mode but O_WRONLY: O_RDONLY is 0, so flags without an access
    mode read), QFile::copy, a rich-text viewer's setSource, a reader that
    takes a path (QSettings, QImage, QPixmap, QIcon, QImageReader, QMovie,
    QSvgRenderer, QPdfDocument, QUiLoader, QTranslator, QLibrary,
    QPluginLoader, dlopen, QFontDatabase::addApplicationFont,
    QResource::registerResource, QSslCertificate::fromPath,
    addCaCertificates, mmap of a file, libqpdf's processFile,
    QUtil::safe_fopen, FileInputSource and QPDFJob,
    QMimeDatabase::mimeTypeForFile by content, zlib's gzopen, OpenSSL's
    BIO_new_file and SSL_CTX_*_file), or a read through a QIODevice that is
    not the one its caller hands over;
  - starts a process ("process"): QProcess, popen, system, exec*,
    posix_spawn, fork, QDesktopServices::openUrl;
  - reads a network reply ("network"): read/readAll/readLine/peek on a
    QNetworkReply, QTcpSocket, QSslSocket or other socket, whether named by a
    variable, a member, a getter, a cast or a container, or handed over to a
    stream, a parser or a routine that reads a QIODevice.

Whole statements are read, not lines: comments, strings and preprocessor
lines are blanked first, and a call wrapped over several lines is seen as
one. A file object handed over to another reader counts as read there.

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

import bisect
import os
import re
import sys

EXTENSIONES = ('.cpp', '.h', '.hpp', '.cc', '.c')
CARPETAS = ('src', 'tools')

# The classes whose objects are read, by what reading them is.
TIPOS = {
    'file': ('QFile', 'QSaveFile', 'QTemporaryFile', 'QFileDevice'),
    'network': ('QNetworkReply', 'QTcpSocket', 'QSslSocket', 'QAbstractSocket', 'QLocalSocket', 'QUdpSocket',
                'QSctpSocket'),
    'process': ('QProcess',),
    'memoria': ('QBuffer',),
    # A device of any kind: what it reads depends on what it is.
    'dispositivo': ('QIODevice',),
}
CLASE_DE_TIPO = {t: c for c, ts in TIPOS.items() for t in ts}
LEIDAS = ('file', 'network', 'process')

# Readers that take a path, and classes that are never a path.
LECTORES_RUTA = ('QImageReader', 'QImage', 'QPixmap', 'QBitmap', 'QPicture', 'QIcon', 'QMovie', 'QSvgRenderer',
                 'QPdfDocument', 'QUiLoader', 'QTranslator', 'QLibrary', 'QPluginLoader', 'QSettings')
TIPOS_TEXTO = ('QString', 'QLatin1String', 'QStringView', 'QAnyStringView', 'QUtf8StringView', 'QUrl',
               'QByteArray', 'QByteArrayView', 'string', 'string_view', 'char', 'wchar_t', 'path', 'QFileInfo',
               'QDir', 'auto')
FUNCIONES_TEXTO = ('QStringLiteral', 'QString', 'QLatin1String', 'QByteArrayLiteral', 'QByteArray', 'tr', 'arg',
                   'fromUtf8', 'fromLatin1', 'fromLocal8Bit', 'decodeName', 'encodeName', 'filePath', 'absoluteFilePath',
                   'canonicalFilePath', 'fileName', 'path', 'absolutePath', 'toLocalFile', 'toString', 'toStdString',
                   'c_str', 'data', 'constData', 'toUtf8', 'toLatin1', 'toLocal8Bit', 'mid', 'left', 'right',
                   'trimmed', 'UnirRuta', 'RutaPrograma', 'CarpetaPrograma')

# The methods that read what a device holds.
METODOS_LECTURA = ('readAll', 'read', 'readLine', 'readLineInto', 'peek', 'getChar', 'readDatagram',
                   'receiveDatagram', 'readAllStandardOutput', 'readAllStandardError', 'map', 'skip')
# Readers handed a device: constructed over it, or given it by a method.
LECTORES_DISPOSITIVO = ('QTextStream', 'QDataStream', 'QXmlStreamReader', 'QImageReader', 'QMovie',
                        'QCryptographicHash', 'QSvgRenderer', 'QPdfDocument', 'QUiLoader', 'QSslKey',
                        'QSslCertificate', 'QImage', 'QPixmap', 'QPicture', 'QDomDocument')
METODOS_DISPOSITIVO = ('setDevice', 'setContent', 'addData', 'load', 'fromDevice', 'post', 'put',
                       'sendCustomRequest')
# Those among them that also write: a file handed to them is judged where
# it was opened.
ESCRITORES = ('QTextStream', 'QDataStream')

MODOS_QT = ('ReadOnly', 'WriteOnly', 'ReadWrite', 'Append', 'Truncate', 'Text', 'Unbuffered', 'NewOnly',
            'ExistingOnly', 'OpenMode', 'QIODevice', 'QIODeviceBase', 'NotOpen')


def blanquear(texto):
    """The text with comments and string and character literals replaced by
    spaces (line breaks kept), so that positions and line numbers still
    match; and each string literal's text by the position of its opening
    quote."""
    salida = []
    literales = {}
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
            literales[i + 1] = texto[i + m.end():max(i + m.end(), j - len(fin))]
            salida.append(' "' + re.sub(r'[^\n]', ' ', texto[i + 2:j - 1]) + ('"' if j - 1 > i + 2 else ''))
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
            if c == '"':
                literales[i] = texto[i + 1:j - 1]
            # the literal's characters blanked, its quotes kept; a line
            # break never taken
            cuerpo = re.sub(r'[^\n]', ' ', texto[i + 1:j - 1])
            salida.append(c + cuerpo + (c if j - i >= 2 else ''))
            i = j
        else:
            salida.append(c)
            i += 1
    return ''.join(salida), literales


def sin_preprocesador(texto):
    """Preprocessor lines (and their continuations) blanked."""
    lineas = texto.split('\n')
    seguir = False
    for k, linea in enumerate(lineas):
        if seguir or linea.lstrip().startswith('#'):
            seguir = linea.rstrip().endswith('\\')
            lineas[k] = ' ' * len(linea)
    return '\n'.join(lineas)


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
    """The name of the function each line belongs to, and the line its
    header starts on: the last definition that starts at the left margin
    (the project's style for functions), or a member defined inside a class
    body (an indented header that opens a body); a member defined whole on
    one line names that line only."""
    actual, inicio = '', 0
    nombres, inicios = [], []
    for k, linea in enumerate(lineas):
        m = CABECERA.match(linea)
        propio = None
        if m and abre_cuerpo(lineas, k):
            actual, inicio = m.group(1), k
        elif not m:
            m2 = MIEMBRO.match(linea)
            if m2 and m2.group(1) not in PALABRAS and not re.search(r'=\s*\[', linea[:m2.start(1)]):
                antes = linea[:m2.end()]
                if '=' not in antes and abre_cuerpo(lineas, k):
                    if re.search(r'\{.*\}\s*$', linea):
                        propio = m2.group(1)
                    else:
                        actual, inicio = m2.group(1), k
        nombres.append(propio or actual)
        inicios.append(k if propio else inicio)
    return nombres, inicios


# --- expressions -------------------------------------------------------------

PARES = {')': '(', ']': '[', '>': '<', '}': '{'}
ABRE = {'(': ')', '[': ']', '{': '}'}


def argumentos(texto, i):
    """The top-level arguments of the bracket opened at texto[i] ("(" or
    "{"), each stripped; the position after its closing bracket; and where
    each argument starts. None when it does not close within the
    statement."""
    cierre = ABRE[texto[i]]
    pila = [cierre]
    partes, inicios = [], []
    desde = i + 1
    j = i + 1

    def parte(hasta):
        crudo = texto[desde:hasta]
        partes.append(crudo.strip())
        inicios.append(desde + len(crudo) - len(crudo.lstrip()))

    while j < len(texto):
        c = texto[j]
        if c in ABRE:
            pila.append(ABRE[c])
        elif c in ')]}':
            if c != pila[-1]:
                return None
            pila.pop()
            if not pila:
                if texto[desde:j].strip() or partes:
                    parte(j)
                return partes, j + 1, inicios
        elif c == ';' and len(pila) == 1:
            return None
        elif c == ',' and len(pila) == 1:
            parte(j)
            desde = j + 1
        j += 1
    return None


def receptor(texto, fin):
    """The expression that ends just before texto[fin] (a member access's
    object): names joined by ".", "->" and "::", calls, subscripts and
    template arguments."""
    j = fin
    while j > 0 and texto[j - 1].isspace():
        j -= 1
    inicio = j
    while j > 0:
        c = texto[j - 1]
        if c in ')]' or (c == '>' and not (j >= 2 and texto[j - 2] == '-')):
            abre = PARES[c]
            nivel, k = 0, j - 1
            while k >= 0:
                if texto[k] == c:
                    nivel += 1
                elif texto[k] == abre:
                    nivel -= 1
                    if nivel == 0:
                        break
                elif texto[k] in ';{}':
                    k = -1
                    break
                k -= 1
            if k < 0:
                break
            j = k
            inicio = j
            continue
        if c.isalnum() or c == '_':
            while j > 0 and (texto[j - 1].isalnum() or texto[j - 1] == '_'):
                j -= 1
            inicio = j
            k = j
            while k > 0 and texto[k - 1].isspace():
                k -= 1
            if texto[k - 2:k] in ('->', '::') or texto[k - 1:k] == '.':
                j = k - (1 if texto[k - 1] == '.' else 2)
                while j > 0 and texto[j - 1].isspace():
                    j -= 1
                continue
            break
        break
    return texto[inicio:fin].strip()


def sin_envoltorio(expr):
    expr = expr.strip()
    while True:
        e = re.sub(r'^(?:[&*!]|std::move\b|qAsConst\b|std::as_const\b)\s*', '', expr).strip()
        if e.startswith('(') and e.endswith(')'):
            r = argumentos(e, 0)
            if r and r[1] == len(e) and len(r[0]) == 1:
                e = r[0][0]
        if e == expr:
            return e
        expr = e


class Contexto:
    """What a file's code says about the names it uses: its text, its
    unit's header, and what the whole tree declares."""

    def __init__(self, texto, declaraciones, globales, lineas, inicios, literales):
        self.texto = texto
        self.tipos = texto + '\n' + declaraciones
        self.globales = globales
        self.lineas = lineas
        self.inicios = inicios
        self.literales = literales
        self.comienzos = [0]
        for linea in lineas[:-1]:
            self.comienzos.append(self.comienzos[-1] + len(linea) + 1)

    def linea(self, pos):
        return bisect.bisect_right(self.comienzos, pos) - 1

    def ambito(self, pos):
        """The text of the function that holds pos, from its header to pos."""
        k = self.linea(pos)
        return self.texto[self.comienzos[self.inicios[k]]:pos]

    def cabecera(self, pos):
        """The header (parameters) of the function that holds pos."""
        a = self.ambito(pos)
        i = a.find('{')
        return a if i < 0 else a[:i]

    def es_parametro(self, nombre, pos):
        return re.search(r'\bQIODevice\b[\s*&]*(?:const\s*)?[\s*&]*\b%s\b' % re.escape(nombre),
                         self.cabecera(pos)) is not None


def declarado(texto, nombre, ctx, pos, profundidad):
    """The kind a name is declared with in the text, or None."""
    n = re.escape(nombre)
    for t, clase in CLASE_DE_TIPO.items():
        if re.search(r'\b%s\b[\s*&>]*(?:const\s*)?[\s*&>]*\b%s\b' % (t, n), texto):
            return clase
        if re.search(r'\b%s\b[^;(){}]*,\s*[*&]?\s*%s\b' % (t, n), texto):
            return clase
        if re.search(r'\b%s\s*=\s*(?:new\s+|std::make_unique\s*<\s*|std::make_shared\s*<\s*)?%s\b' % (n, t), texto):
            return clase
    if profundidad < 3:
        for m in re.finditer(r'\bauto\b\s*[*&]*\s*\b%s\b\s*(=|:)\s*([^;{]*)' % n, texto):
            expr = m.group(2)
            if m.group(1) == ':':
                expr = expr.rsplit(')', 1)[0]
            c = clase_expresion(expr, ctx, pos, profundidad + 1)
            if c:
                return c
        for m in re.finditer(r'(?<![\w.>:])%s\s*=\s*([^;=][^;]*)' % n, texto):
            c = clase_expresion(m.group(1), ctx, pos, profundidad + 1)
            if c:
                return c
    return None


def clase_nombre(nombre, ctx, pos, encadenado, profundidad=0):
    """The kind of object a name stands for where it is used at pos: its
    declaration in the function, else in the file and its header, else (a
    member reached through another object) anywhere in the tree."""
    c = declarado(ctx.ambito(pos), nombre, ctx, pos, profundidad)
    if c:
        return c
    c = declarado(ctx.tipos, nombre, ctx, pos, profundidad)
    if c:
        return c
    if encadenado:
        return ctx.globales['miembros'].get(nombre)
    return None


ACCESORES = ('value', 'at', 'first', 'last', 'front', 'back', 'constFirst', 'constLast', 'data', 'take', 'takeFirst',
             'takeLast', 'takeAt', 'lock', 'toStrongRef', 'operator->', 'operator*', 'release')
PETICIONES = ('get', 'post', 'put', 'head', 'deleteResource', 'sendCustomRequest', 'nextPendingConnection')


def clase_expresion(expr, ctx, pos, profundidad=0):
    """The kind of object an expression yields, or None when not known."""
    expr = sin_envoltorio(expr)
    if not expr or profundidad > 6:
        return None
    m = re.match(r'^new\s+(?:\w+::)*(\w+)', expr)
    if m:
        return CLASE_DE_TIPO.get(m.group(1))
    if expr.endswith(']'):
        k = expr.rfind('[')
        return clase_expresion(expr[:k], ctx, pos, profundidad + 1) if k > 0 else None
    if expr.endswith(')'):
        nivel, k = 0, len(expr) - 1
        while k >= 0:
            if expr[k] == ')':
                nivel += 1
            elif expr[k] == '(':
                nivel -= 1
                if nivel == 0:
                    break
            k -= 1
        if k <= 0:
            return None
        llamada = expr[:k].rstrip()
        args = expr[k + 1:-1].strip()
        if llamada.endswith('>'):
            a = llamada.find('<')
            # a cast, a smart pointer, findChild<T*>(), make_unique<T>()...
            for t in re.findall(r'\b(\w+)\b', llamada[a:]):
                if t in CLASE_DE_TIPO:
                    return CLASE_DE_TIPO[t]
            return None
        m = re.search(r'(\w+)$', llamada)
        if not m:
            return None
        nombre = m.group(1)
        if nombre in CLASE_DE_TIPO:
            return CLASE_DE_TIPO[nombre]
        objeto = llamada[:m.start()].rstrip()
        objeto = re.sub(r'(?:\.|->)$', '', objeto).rstrip()
        if nombre in PETICIONES and (args or nombre == 'nextPendingConnection') and objeto:
            return 'network'
        if (nombre in ACCESORES or (nombre == 'get' and not args)) and objeto:
            return clase_expresion(objeto, ctx, pos, profundidad + 1)
        return ctx.globales['funciones'].get(nombre)
    m = re.search(r'(\w+)$', expr)
    if not m:
        return None
    nombre = m.group(1)
    if nombre == 'this':
        return None
    encadenado = bool(re.search(r'(?:\.|->)\s*$', expr[:m.start()]))
    return clase_nombre(nombre, ctx, pos, encadenado, profundidad)


PUNTEROS = ('unique_ptr', 'shared_ptr', 'weak_ptr', 'QPointer', 'QScopedPointer', 'QSharedPointer',
            'QWeakPointer', 'optional')


def tipo_declaracion(texto, nombre):
    """The type's last name a name is declared with in the text (a smart
    pointer's pointee; what an "auto" is initialised with), or None."""
    n = re.escape(nombre)
    d = re.search(r'([\w:]+)\s*(<[^;{}]*>)?\s*(?:const\s*)?[&*]*\s*(?:const\s*)?\b%s\b\s*[,;)=({\[:]' % n, texto)
    if not d or d.group(1) in ('return', 'else', 'case', 'new', 'delete', 'co_return', 'throw', 'goto'):
        return None
    tipo = d.group(1).split('::')[-1]
    if tipo in PUNTEROS and d.group(2):
        interior = re.findall(r'\w+', d.group(2))
        return interior[-1] if interior else tipo
    if tipo == 'auto':
        a = re.search(r'\bauto\b[\s*&]*\b%s\b\s*=\s*(?:new\s+|(?:std::)?make_(?:unique|shared)\s*<\s*)?'
                      r'((?:\w+::)*\w+)' % n, texto)
        return a.group(1).split('::')[-1] if a else tipo
    return tipo


def tipo_expresion(expr, ctx, pos):
    """The declared type's last name of a simple expression (a name, or a
    call of a constructor or of a routine the tree declares), or None."""
    expr = sin_envoltorio(expr)
    m = re.match(r'^(?:\w+::)*(\w+)\s*[({]', expr)
    if m:
        nombre = m.group(1)
        return ctx.globales['retornos'].get(nombre, nombre)
    if re.fullmatch(r'\w+', expr):
        for texto in (ctx.ambito(pos), ctx.tipos):
            t = tipo_declaracion(texto, expr)
            if t:
                return t
    return None


def es_ruta(expr, ctx, pos, inicio):
    """Whether an argument may name a file on disk: a string (not one of
    the program's compiled-in resources, ":/..."), or anything not plainly
    something else."""
    e = sin_envoltorio(expr)
    if not e:
        return False
    if e.startswith('"'):
        texto = ctx.literales.get(inicio + expr.find('"'), '')
        return not (texto.startswith(':/') or texto.startswith('qrc:'))
    m = re.match(r'^(?:QStringLiteral|QLatin1String|QString|u)\s*\(\s*"', e)
    if m:
        texto = ctx.literales.get(inicio + expr.find('"'), '')
        return not (texto.startswith(':/') or texto.startswith('qrc:'))
    if re.match(r'^new\b', e) or re.fullmatch(r'[\d.xXa-fA-F]+[uUlLfF]*', e) or e in ('nullptr', 'NULL'):
        return False
    t = tipo_expresion(e, ctx, pos)
    if t is None or t in TIPOS_TEXTO or t in FUNCIONES_TEXTO:
        return True
    if t in CLASE_DE_TIPO:
        return False
    return t[:1] != 'Q' and t not in ('int', 'qreal', 'double', 'float', 'long', 'short', 'unsigned', 'bool',
                                        'size_t', 'qint64', 'qsizetype', 'uchar')


BASICOS = ('int', 'char', 'bool', 'double', 'float', 'long', 'short', 'unsigned', 'signed', 'auto', 'void',
           'size_t', 'ssize_t', 'qint64', 'qsizetype', 'quint64', 'uint', 'uchar', 'mode_t', 'off_t')
DECLARADOR = re.compile(r'(?:const\s+)?(?P<tipo>[\w:]+)(?:\s*<.*>)?(?:\s+const)?(?P<sep>\s+|\s*[*&]+\s*)'
                        r'(?:const\s+)?[A-Za-z_]\w*(?:\s*\[\s*\])?(?:\s*=.*)?', re.S)


def es_declaracion(args):
    """Whether an argument list declares parameters (a function's header)
    rather than passing values: every argument a type and a name."""
    if not args:
        return False
    for a in args:
        m = DECLARADOR.fullmatch(a)
        if not m:
            return False
        tipo = m.group('tipo')
        if not (tipo[:1].isupper() or '::' in tipo or tipo in BASICOS or '<' in a.split(m.group('sep'))[0]):
            return False
    return True


# --- what is looked for ---------------------------------------------------

LIBRE = r'(?:^|(?<=[^\w.>:]))(?:std::|::)?'
LIBRE_SIN_STD = r'(?:^|(?<=[^\w.>:]))(?:::)?'


def lecturas_de_metodo(ctx):
    """read(), readAll()... on a file, reply, socket, process or device."""
    t = ctx.texto
    for m in re.finditer(r'(?:\.|->)\s*(%s)\s*\(' % '|'.join(METODOS_LECTURA), t):
        metodo = m.group(1)
        expr = receptor(t, m.start())
        clase = clase_expresion(expr, ctx, m.start())
        if metodo in ('map', 'skip') and clase != 'file':
            continue
        if clase in LEIDAS:
            yield m.start(1), clase, '%s on a %s object' % (metodo, clase)
        elif clase == 'dispositivo':
            nombre = sin_envoltorio(expr)
            if re.fullmatch(r'\w+', nombre) and ctx.es_parametro(nombre, m.start()):
                continue  # the device its caller hands over: judged there
            yield m.start(1), 'file', '%s on a QIODevice of any kind' % metodo


def dispositivos_entregados(ctx):
    """A file, reply, socket, process or device handed to a reader."""
    t = ctx.texto
    ayudantes = ctx.globales['ayudantes']
    nombres = '|'.join(LECTORES_DISPOSITIVO)
    patrones = [
        (re.compile(r'\b(%s)\b\s*(?:[*&]\s*)?(?:\w+\s*)?(?=[({])' % nombres), 'ctor'),
        (re.compile(r'\b(?:new\s+|make_unique\s*<\s*|make_shared\s*<\s*)(%s)\b\s*>?\s*(?=[({])' % nombres), 'ctor'),
        (re.compile(r'(?:\.|->)\s*(%s)\s*(?=\()' % '|'.join(METODOS_DISPOSITIVO)), 'metodo'),
    ]
    if ayudantes:
        patrones.append((re.compile(r'(?:^|(?<=[^\w]))(%s)\s*(?=\()' % '|'.join(sorted(ayudantes))), 'ayudante'))
    for patron, forma in patrones:
        for m in patron.finditer(t):
            r = argumentos(t, m.end())
            if not r or es_declaracion(r[0]):
                continue
            quien = m.group(1)
            for a in r[0]:
                clase = clase_expresion(a, ctx, m.start())
                if clase == 'dispositivo':
                    nombre = sin_envoltorio(a)
                    if re.fullmatch(r'\w+', nombre) and ctx.es_parametro(nombre, m.start()):
                        continue
                    clase = 'file'
                if clase not in LEIDAS:
                    continue
                if clase == 'file' and quien in ESCRITORES:
                    continue  # may write: judged where the file was opened
                yield m.start(1), clase, 'a %s object handed to %s' % (clase, quien)
                break


def aperturas_qt(ctx):
    """QIODevice::open on a file in a mode that may read."""
    t = ctx.texto
    for m in re.finditer(r'(?:(?:\.|->)\s*|(?:^|(?<=[^\w.>:])))open\s*(?=\()', t):
        r = argumentos(t, m.end())
        if not r or not r[0] or es_declaracion(r[0]):
            continue
        args = ' '.join(r[0])
        miembro = t[m.start()] in '.-'
        qt = re.search(r'\b(?:%s)\b' % '|'.join(MODOS_QT), args)
        if not miembro and not qt and len(r[0]) >= 2:
            continue  # POSIX open, below
        declaracion = t[max(0, t.rfind(';', 0, m.start())):m.start()]
        if miembro:
            clase = clase_expresion(receptor(t, m.start()), ctx, m.start())
        else:
            clase = None
        if clase == 'memoria' or re.search(r'\bQBuffer\b', declaracion):
            continue
        if re.search(r'\b(?:ReadOnly|ReadWrite)\b', args):
            yield m.start(), 'file', 'open for reading'
        elif re.search(r'\bios(?:_base)?::in\b', args):
            yield m.start(), 'file', 'a stream opened with ios::in'
        elif not re.search(r'\b(?:WriteOnly|Append)\b', args) and clase in ('file', 'dispositivo'):
            yield m.start(), 'file', 'open in a mode that may read'


def abre_posix(banderas):
    """Whether open(2)'s flags let the call read what the file holds."""
    if re.search(r'\bO_PATH\b|\bO_TMPFILE\b', banderas):
        return False
    if re.search(r'\bO_CREAT\b', banderas) and re.search(r'\bO_EXCL\b', banderas):
        return False  # a new file: nothing in it to read
    escribe = re.search(r'\bO_(?:WRONLY|RDWR)\b', banderas)
    if escribe and re.search(r'\bO_TRUNC\b', banderas):
        return False  # emptied first
    return not (re.search(r'\bO_WRONLY\b', banderas) and not re.search(r'\bO_RDWR\b', banderas))


def aperturas_posix(ctx):
    t = ctx.texto
    for m in re.finditer(LIBRE_SIN_STD + r'(open|open64|openat|openat64|__open_2|__open64_2)\s*(?=\()', t):
        r = argumentos(t, m.end())
        if not r or es_declaracion(r[0]):
            continue
        args = r[0]
        indice = 2 if m.group(1).startswith('openat') else 1
        if len(args) < indice + 1 or re.search(r'\b(?:%s)\b' % '|'.join(MODOS_QT), ' '.join(args)):
            continue
        if abre_posix(args[indice]):
            yield m.start(1), 'file', 'open() for reading'
    for m in re.finditer(r'\bsyscall\s*\(\s*(?:SYS_|__NR_)open', t):
        yield m.start(), 'file', 'open() for reading'


def fopen(ctx):
    t = ctx.texto
    for m in re.finditer(LIBRE + r'(fopen|fopen64|freopen|freopen64|gzopen|gzopen64|BIO_new_file)\s*(?=\()', t):
        r = argumentos(t, m.end())
        if not r or len(r[0]) < 2 or es_declaracion(r[0]):
            continue
        modo, inicio = r[0][1], r[2][1]
        if modo.startswith('"'):
            texto = ctx.literales.get(inicio)
            if texto is not None and not (texto.startswith('r') or (texto.startswith('a') and '+' in texto)):
                continue  # writes only
        yield m.start(1), 'file', m.group(1)


def mmap(ctx):
    t = ctx.texto
    for m in re.finditer(LIBRE_SIN_STD + r'(mmap|mmap64)\s*(?=\()', t):
        r = argumentos(t, m.end())
        if not r or es_declaracion(r[0]) or re.search(r'\bMAP_ANON(?:YMOUS)?\b', ' '.join(r[0])):
            continue
        yield m.start(1), 'file', 'mmap of a file'


def lectores_ruta(ctx):
    """The readers that take a path."""
    t = ctx.texto
    # Constructed with a path.
    for m in re.finditer(r'(?:\b(?:new\s+|make_unique\s*<\s*|make_shared\s*<\s*))?\b(%s)\b\s*>?\s*'
                         r'(?:[*&]\s*)?(?:(\w+)\s*)?(?=[({])' % '|'.join(LECTORES_RUTA), t):
        tipo = m.group(1)
        if m.group(2) in ('operator', 'const', 'override', 'noexcept'):
            continue
        r = argumentos(t, m.end())
        if not r or es_declaracion(r[0]):
            continue
        args = r[0]
        inicio = r[2][0] if args else m.end()
        if tipo == 'QSettings':
            continue  # below: any use reads
        if not args:
            continue
        if tipo in ('QLibrary', 'QPluginLoader'):
            yield m.start(1), 'file', '%s loading a file' % tipo
            continue
        if tipo in ('QTranslator', 'QUiLoader', 'QPdfDocument'):
            continue  # their load() reads
        if tipo == 'QImageReader' or tipo == 'QMovie':
            if clase_expresion(args[0], ctx, m.start()) or sin_envoltorio(args[0]) != args[0].strip():
                continue  # a device: judged as handed over
            if es_ruta(args[0], ctx, m.start(), inicio):
                yield m.start(1), 'file', '%s over a path' % tipo
            continue
        # QImage, QPixmap, QIcon... from a file: one argument, or a path and
        # its format.
        if len(args) > 2 or (len(args) == 2 and re.search(r'\bFormat_|\bQImage::|\bQt::', args[1])):
            continue
        if len(args) == 2 and tipo in ('QIcon', 'QSvgRenderer'):
            continue
        if es_ruta(args[0], ctx, m.start(), inicio):
            yield m.start(1), 'file', '%s from a path' % tipo
    # Any QSettings reads the file it is made over.
    for m in re.finditer(r'\bQSettings\b(?!\s*::)', t):
        yield m.start(), 'file', 'QSettings'
    # load() and setFileName() on a reader.
    for m in re.finditer(r'(?:\.|->)\s*(load|setFileName|addFile)\s*(?=\()', t):
        expr = sin_envoltorio(receptor(t, m.start()))
        tipo = tipo_expresion(expr, ctx, m.start()) if expr else None
        if tipo not in LECTORES_RUTA:
            continue
        r = argumentos(t, m.end())
        args = r[0] if r else []
        if tipo in ('QTranslator', 'QLibrary', 'QPluginLoader'):
            yield m.start(1), 'file', '%s::%s' % (tipo, m.group(1))
            continue
        if args and clase_expresion(args[0], ctx, m.start()):
            continue  # a device: judged as handed over
        if args and es_ruta(args[0], ctx, m.start(), r[2][0]):
            yield m.start(1), 'file', '%s::%s with a path' % (tipo, m.group(1))
    for patron, que in ((r'\bQFontDatabase::addApplicationFont\s*\(', 'QFontDatabase::addApplicationFont'),
                        (r'\bQResource::registerResource\s*\(', 'QResource::registerResource'),
                        (r'\bQSslCertificate::fromPath\s*\(', 'QSslCertificate::fromPath'),
                        (r'\bQSslConfiguration::addDefaultCaCertificates\s*\(\s*[^)\s]', 'addDefaultCaCertificates'),
                        (LIBRE_SIN_STD + r'dlopen\s*\(\s*(?!nullptr\b|NULL\b|0\s*,)', 'dlopen'),
                        (r'\bQFile::copy\s*\(', 'QFile::copy'),
                        (r'(?:\.|->)\s*processFile\s*\(', 'a PDF read by libqpdf from its path (processFile)'),
                        (r'\bQUtil::safe_fopen\s*\(', 'a file opened by libqpdf (QUtil::safe_fopen)'),
                        (r'\bFileInputSource\b', 'a file read by libqpdf (FileInputSource)'),
                        (r'\bQPDFJob\b', 'a libqpdf job, which reads its files by their paths (QPDFJob)'),
                        (r'\bmimeTypeForFile\s*\((?![^;{}]*\bMatchExtension\b)', 'a file sniffed for its type'),
                        (r'\bSSL_CTX_(?:load_verify_locations|use_\w*_file)\s*\(', 'a file read by OpenSSL'),
                        (r'\bsetSource\s*\(', 'a viewer loading a file (setSource)'),
                        (r'\b(?:basic_|w)?i?fstream\b', 'std::ifstream')):
        for m in re.finditer(patron, t):
            yield m.start(), 'file', que
    for m in re.finditer(r'\b(?:basic_|w)?(?:ofstream|filebuf)\b', t):
        fin = re.search(r'[;{}]', t[m.end():])
        if re.search(r'\bios(?:_base)?::in\b', t[m.end():m.end() + (fin.start() if fin else 0)]):
            yield m.start(), 'file', 'a stream opened with ios::in'
    for m in re.finditer(r'(?:\.|->)\s*(copy|addCaCertificates)\s*(?=\()', t):
        r = argumentos(t, m.end())
        if not r or not r[0]:
            continue
        if m.group(1) == 'copy':
            if clase_expresion(receptor(t, m.start()), ctx, m.start()) == 'file':
                yield m.start(1), 'file', 'QFile::copy'
        elif es_ruta(r[0][0], ctx, m.start(), r[2][0]):
            yield m.start(1), 'file', 'addCaCertificates from a path'


PROCESOS = [
    (re.compile(r'\bQProcess\b'), 'QProcess'),
    (re.compile(LIBRE_SIN_STD + r'popen\s*\('), 'popen'),
    (re.compile(LIBRE + r'system\s*\('), 'system'),
    (re.compile(LIBRE_SIN_STD + r'exec(?:l|lp|le|v|vp|vpe|ve)\s*\('), 'exec'),
    (re.compile(r'\bposix_spawnp?\b'), 'posix_spawn'),
    (re.compile(LIBRE_SIN_STD + r'v?fork\s*\('), 'fork'),
    (re.compile(r'\bQDesktopServices::openUrl\b'), 'QDesktopServices::openUrl'),
]


def procesos(ctx):
    for patron, que in PROCESOS:
        for m in patron.finditer(ctx.texto):
            yield m.start(), 'process', que


DETECTORES = (aperturas_qt, aperturas_posix, fopen, mmap, lectores_ruta, procesos, lecturas_de_metodo,
              dispositivos_entregados)


# --- the tree ---------------------------------------------------------------

def preparar(texto_original):
    texto, literales = blanquear(texto_original)
    return sin_preprocesador(texto), literales


def globales_de(textos):
    """What the whole tree declares: members and getters of the kinds that
    are read, routines that read a device handed to them, and the type each
    routine returns."""
    miembros, funciones_, ayudantes, retornos = {}, {}, set(), {}
    tipos = '|'.join(CLASE_DE_TIPO)
    for texto in textos:
        for m in re.finditer(r'\b(%s)\b[\s*&>]*(?:const\s*)?[\s*&>]*\b(\w+)\s*([;={(])' % tipos, texto):
            clase = CLASE_DE_TIPO[m.group(1)]
            destino = funciones_ if m.group(3) == '(' else miembros
            if m.group(2) not in ('const', 'override', 'operator'):
                destino.setdefault(m.group(2), clase)
        for m in re.finditer(r'\b(\w+)\s*\(([^;{}()]*\bQIODevice\b\s*[&*][^;{}()]*)\)', texto):
            if m.group(1) not in PALABRAS and m.group(1) not in CLASE_DE_TIPO:
                ayudantes.add(m.group(1))
        for m in re.finditer(r'^[ \t]*(?:(?:static|inline|virtual|constexpr|explicit|friend|extern)\s+)*'
                             r'(?:const\s+)?((?:\w+::)*\w+)(?:\s*<[^;{}()]*>)?\s*[*&]*\s+[*&]*'
                             r'(?:\w+::)*(\w+)\s*\(', texto, re.M):
            if m.group(1) not in ('return', 'else', 'new', 'delete', 'throw', 'case', 'co_return'):
                retornos.setdefault(m.group(2), m.group(1).split('::')[-1])
    return {'miembros': miembros, 'funciones': funciones_, 'ayudantes': ayudantes, 'retornos': retornos}


def revisar_fichero(ruta_rel, texto_original, declaraciones='', globales=None):
    """Every read, start or reply read in one file, as (path, line,
    function, kind, what, code). `declaraciones`: the text of the unit's
    own header, where its members' types are declared; `globales`: what
    the whole tree declares (globales_de)."""
    texto, literales = preparar(texto_original)
    decl, _ = preparar(declaraciones)
    if globales is None:
        globales = globales_de([texto, decl])
    lineas = texto.split('\n')
    nombres, inicios = funciones(lineas)
    ctx = Contexto(texto, decl, globales, lineas, inicios, literales)
    limites = [i for i, c in enumerate(texto) if c in ';{}']
    originales = texto_original.split('\n')
    vistos = set()
    hallazgos = []
    for detector in DETECTORES:
        for pos, clase, que in detector(ctx):
            sentencia = bisect.bisect_right(limites, pos)
            if (sentencia, clase) in vistos:
                continue
            vistos.add((sentencia, clase))
            k = ctx.linea(pos)
            hallazgos.append((k + 1, nombres[k], clase, que, originales[k].strip()))
    hallazgos.sort(key=lambda h: h[0])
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


def fuentes(raiz):
    """(relative path, text, header text) of every source file scanned."""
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
                yield rel, texto, declaraciones


def revisar(raiz, lista):
    todas = list(fuentes(raiz))
    globales = globales_de([preparar(t)[0] for _, t, _ in todas])
    hallazgos = []
    for rel, texto, declaraciones in todas:
        hallazgos.extend(revisar_fichero(rel, texto, declaraciones, globales))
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
