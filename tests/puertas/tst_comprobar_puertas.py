#!/usr/bin/env python3
"""The door check itself: over small source trees made here, a raw read, a
process start or a reply read outside the doors fails the check, and the
same code passes only where the allowlist names it with a reason."""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'comprobar_puertas.py')

DOOR = '''#include "UFicheroDatos.h"
#include <fcntl.h>
namespace {
int AbrirSinEsperar(const char* r)
{
    return ::open(r, O_RDONLY | O_NONBLOCK);
}
} // namespace
'''
DOOR_LIST = 'src/common/UFicheroDatos.cpp | AbrirSinEsperar | file | files door\n'

# (name, files {path: text}, allowlist text, expected exit status, texts the output must hold)
CASES = [
    ('door alone passes', {'src/common/UFicheroDatos.cpp': DOOR}, DOOR_LIST, 0, ['door check passed']),
    ('QFile read put back', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/common/UAyuda.cpp': '#include <QFile>\nQByteArray Leer(const QString& r)\n{\n    QFile f(r);\n'
                                 '    if (!f.open(QIODevice::ReadOnly))\n        return {};\n    return f.readAll();\n}\n',
    }, DOOR_LIST, 1, ['src/common/UAyuda.cpp:5: file outside its door (open for reading, in Leer)',
                      'src/common/UAyuda.cpp:7: file outside its door (readAll on a file object, in Leer)']),
    ('ReadWrite counts as reading', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/x.cpp': 'void F(QFile& g)\n{\n    g.open(QIODevice::ReadWrite | QIODevice::Append);\n}\n',
    }, DOOR_LIST, 1, ['src/x.cpp:3: file outside its door']),
    ('a memory buffer is no file', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/x.cpp': 'QByteArray F(QByteArray d)\n{\n    QBuffer b(&d);\n    b.open(QIODevice::ReadOnly);\n'
                     '    return b.readAll();\n}\n',
    }, DOOR_LIST, 0, ['door check passed']),
    ('writing is not reading', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/x.cpp': 'void F(const QString& r)\n{\n    QSaveFile f(r);\n    f.open(QIODevice::WriteOnly);\n'
                     '    int fd = ::open("x", O_WRONLY | O_CREAT, 0600);\n}\n',
    }, DOOR_LIST, 0, ['door check passed']),
    ('std::ifstream, fopen and POSIX open in tools', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'tools/t/main.cpp': 'int main()\n{\n    std::ifstream a("x");\n    FILE* b = fopen("y", "r");\n'
                            '    int c = open("z", O_RDONLY);\n}\n',
    }, DOOR_LIST, 1, ['tools/t/main.cpp:3: file', 'tools/t/main.cpp:4: file', 'tools/t/main.cpp:5: file']),
    ('words in comments and strings do not count', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/x.cpp': '// f.open(QIODevice::ReadOnly); system("ls");\nconst char* t = "QProcess fopen( system(";\n'
                     '/* std::ifstream\n   popen( */\nvoid G() { QLocale::system(); d.exec(); }\n',
    }, DOOR_LIST, 0, ['door check passed']),
    ('a rich-text viewer loading a file', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/v.cpp': 'void F(QTextBrowser* b, const QString& r)\n{\n    b->setSource(QUrl::fromLocalFile(r));\n}\n',
    }, DOOR_LIST, 1, ['src/v.cpp:3: file outside its door (a viewer loading a file (setSource), in F)']),
    ('processes', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/x.cpp': 'void F()\n{\n    QProcess p;\n    std::system("ls");\n    popen("ls", "r");\n'
                     '    execvp("ls", a);\n    posix_spawn(&p, "ls", 0, 0, a, e);\n}\n',
    }, DOOR_LIST, 1, ['src/x.cpp:3: process', 'src/x.cpp:4: process', 'src/x.cpp:5: process',
                      'src/x.cpp:6: process', 'src/x.cpp:7: process']),
    ('network replies', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/n.cpp': 'void F(QNetworkReply* r, QTcpSocket* s)\n{\n    auto a = r->readAll();\n    auto b = s->read(10);\n}\n',
    }, DOOR_LIST, 1, ['src/n.cpp:3: network', 'src/n.cpp:4: network']),
    ("a reply held in a member declared in the unit's header", {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/n.h': 'class TLector {\n    QPointer<QNetworkReply> respuesta_;\n};\n',
        'src/n.cpp': 'void TLector::Leer()\n{\n    cuerpo_ += respuesta_->read(10);\n}\n',
    }, DOOR_LIST, 1, ['src/n.cpp:3: network outside its door']),
    ('allowlisted by function, not beyond it', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/p.cpp': 'void Runner()\n{\n    QProcess p;\n}\n\nvoid Other()\n{\n    QProcess q;\n}\n',
    }, DOOR_LIST + 'src/p.cpp | Runner | process | process door\n', 1,
        ['src/p.cpp:8: process outside its door (QProcess, in Other)']),
    ('allowlisted whole file and folder', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/p.cpp': 'void Runner()\n{\n    QProcess p;\n}\n',
        'tools/srv/main.cpp': 'void F(QTcpSocket* s)\n{\n    s->readAll();\n}\n',
    }, DOOR_LIST + 'src/p.cpp | * | process | process door\ntools/srv/ | * | network | test server\n', 0,
        ['door check passed']),
    ('an entry of another kind does not cover', {
        'src/common/UFicheroDatos.cpp': DOOR,
        'src/p.cpp': 'void Runner(const QString& r)\n{\n    QFile f(r);\n    f.open(QIODevice::ReadOnly);\n}\n',
    }, DOOR_LIST + 'src/p.cpp | Runner | process | process door\n', 1,
        ['src/p.cpp:4: file outside its door', 'allowlist entry covers nothing']),
    ('an entry without its reason is refused', {
        'src/common/UFicheroDatos.cpp': DOOR,
    }, DOOR_LIST + 'src/p.cpp | Runner | process\n', 2, ['bad entry']),
    ('a stale entry fails', {
        'src/common/UFicheroDatos.cpp': DOOR,
    }, DOOR_LIST + 'src/gone.cpp | * | file | moved away\n', 1, ['allowlist entry covers nothing: src/gone.cpp']),
]


def run_case(name, files, allowlist, expected, texts):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        lista = os.path.join(root, 'lista')
        with open(lista, 'w', encoding='utf-8') as f:
            f.write(allowlist)
        r = subprocess.run([sys.executable, CHECK, root, lista], capture_output=True, text=True, timeout=60)
        problems = []
        if r.returncode != expected:
            problems.append('exit status %d, expected %d' % (r.returncode, expected))
        for t in texts:
            if t not in r.stdout:
                problems.append('output lacks %r' % t)
        if problems:
            print('FAIL: %s: %s\n--- output:\n%s' % (name, '; '.join(problems), r.stdout + r.stderr))
            return False
        print('PASS: %s' % name)
        return True


def main():
    ok = all([run_case(*c) for c in CASES])
    # The real tree: the roads go through the doors, and a raw read put back
    # into a copy of one road's source fails the check.
    root = os.path.abspath(os.path.join(os.path.dirname(CHECK), '..', '..'))
    lista = os.path.join(root, 'tests', 'puertas', 'puertas.lista')
    r = subprocess.run([sys.executable, CHECK, root, lista], capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        print('FAIL: the source tree does not pass the door check:\n' + r.stdout)
        ok = False
    else:
        print('PASS: the source tree passes: ' + r.stdout.strip())
    with tempfile.TemporaryDirectory() as copia:
        for carpeta in ('src', 'tools'):
            subprocess.run(['cp', '-a', os.path.join(root, carpeta), copia], check=True)
        ruta = os.path.join(copia, 'src', 'common', 'UFAyuda00.cpp')
        with open(ruta, encoding='utf-8') as f:
            texto = f.read()
        texto += ('\nQByteArray LeerPaginaCruda(const QString& r)\n{\n    QFile f(r);\n'
                  '    f.open(QIODevice::ReadOnly);\n    return f.readAll();\n}\n')
        with open(ruta, 'w', encoding='utf-8') as f:
            f.write(texto)
        r = subprocess.run([sys.executable, CHECK, copia, lista], capture_output=True, text=True, timeout=120)
        if r.returncode != 1 or 'UFAyuda00.cpp' not in r.stdout or 'LeerPaginaCruda' not in r.stdout:
            print('FAIL: a raw read put back into the help window was not caught:\n' + r.stdout)
            ok = False
        else:
            print('PASS: a raw read put back is caught: ' + r.stdout.strip().splitlines()[0])
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
