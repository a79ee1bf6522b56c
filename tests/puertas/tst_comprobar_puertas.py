#!/usr/bin/env python3
"""The door check itself: over small source trees made here, a raw read, a
process start or a reply read outside the doors fails the check, and the
same code passes only where the allowlist names it with a reason."""

import os
import re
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


# Reads, starts and reply reads in the forms ordinary code takes, each put
# into a copy of the real tree, in a source file of its own, as a function
# of its own: (name, function text with "@F" for its name, extra files
# {path: text}, what the check must say of it). The allowlist is the real
# one; each must be named.
FORMS = [
    ('open wrapped over two lines',
     'int @F(const char* p)\n{\n    return ::open(p,\n                  O_RDONLY);\n}\n', {}, 'open() for reading'),
    ('QFile::open wrapped over two lines',
     'bool @F(QFile& f)\n{\n    return f.open(\n        QIODevice::ReadOnly);\n}\n', {}, 'open for reading'),
    ('open with no access mode reads (O_RDONLY is 0)',
     'int @F(const char* p)\n{\n    return ::open(p, O_CLOEXEC | O_NONBLOCK);\n}\n', {}, 'open() for reading'),
    ('open64 for reading and writing',
     'int @F(const char* p)\n{\n    return open64(p, O_RDWR);\n}\n', {}, 'open() for reading'),
    ('openat with no access mode',
     'int @F(int dir, const char* p)\n{\n    return openat(dir, p, O_CLOEXEC);\n}\n', {}, 'open() for reading'),
    ('open through syscall',
     'long @F(const char* p)\n{\n    return syscall(SYS_openat, AT_FDCWD, p, O_RDONLY);\n}\n', {}, 'open() for reading'),
    ('QFile opened in a mode held by a variable',
     'bool @F(QFile& f, QIODevice::OpenMode modo)\n{\n    return f.open(modo);\n}\n', {}, 'open in a mode that may read'),
    ('a file mapped into memory',
     'uchar* @F(QFile& f)\n{\n    return f.map(0, f.size());\n}\n', {}, 'map on a file object'),
    ('mmap of a descriptor',
     'void* @F(int fd, size_t n)\n{\n    return mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);\n}\n', {},
     'mmap of a file'),
    ('read through a QIODevice pointer',
     'QByteArray @F(const QString& r)\n{\n    QFile* f = new QFile(r);\n    QIODevice* d = f;\n'
     '    return d->readAll();\n}\n', {}, 'readAll on a QIODevice of any kind'),
    ('a reply obtained by a cast',
     'void @F()\n{\n    const QByteArray b = qobject_cast<QNetworkReply*>(sender())->readAll();\n}\n', {},
     'readAll on a network object'),
    ('a reply held in an auto from a cast',
     'void @F(QObject* o)\n{\n    auto* r = static_cast<QNetworkReply*>(o);\n    const QByteArray b = r->read(100);\n}\n',
     {}, 'read on a network object'),
    ('a reply obtained by a getter of another class',
     'QByteArray @F(TClienteForma* c)\n{\n    return c->RespuestaForma()->readAll();\n}\n',
     {'src/submission/UClienteForma.h': 'class TClienteForma {\npublic:\n    QNetworkReply* RespuestaForma() const;\n};\n'},
     'readAll on a network object'),
    ('a reply straight from the request',
     'QByteArray @F(QNetworkAccessManager& m, const QNetworkRequest& p)\n{\n    return m.get(p)->readAll();\n}\n', {},
     'readAll on a network object'),
    ('a reply taken from a container',
     'QByteArray @F(const QList<QNetworkReply*>& rs)\n{\n    return rs.first()->readLine();\n}\n', {},
     'readLine on a network object'),
    ('a reply handed to a routine that reads a device',
     'QByteArray @F(QNetworkReply* r)\n{\n    return StreamATexto(*r);\n}\n', {},
     'a network object handed to StreamATexto'),
    ('a reply handed to an XML reader',
     'void @F(QNetworkReply* r)\n{\n    QXmlStreamReader x(r);\n    x.readNext();\n}\n', {},
     'a network object handed to QXmlStreamReader'),
    ('a file handed to a DOM parser',
     'bool @F(QFile& f, QDomDocument& d)\n{\n    return d.setContent(&f);\n}\n', {}, 'a file object handed to setContent'),
    ('a file posted as a request body',
     'void @F(QNetworkAccessManager& m, const QNetworkRequest& p, QFile* f)\n{\n    m.post(p, f);\n}\n', {},
     'a file object handed to post'),
    ('QSettings over a path',
     'QString @F(const QString& ruta)\n{\n    QSettings s(ruta,\n                QSettings::IniFormat);\n'
     '    return s.value("a").toString();\n}\n', {}, 'QSettings'),
    ('QImage from a path',
     'QImage @F(const QString& ruta)\n{\n    return QImage(ruta);\n}\n', {}, 'QImage from a path'),
    ('a named QImage from a path and a format',
     'QSize @F(const QString& ruta)\n{\n    const QImage imagen(ruta, "PNG");\n    return imagen.size();\n}\n', {},
     'QImage from a path'),
    ('QPixmap::load',
     'QPixmap @F(const QString& ruta)\n{\n    QPixmap p;\n    p.load(ruta);\n    return p;\n}\n', {},
     'QPixmap::load with a path'),
    ('QImageReader over a path',
     'QImage @F(const QString& ruta)\n{\n    QImageReader lector(ruta);\n    return lector.read();\n}\n', {},
     'QImageReader over a path'),
    ('QImageReader given a file name later',
     'QImage @F(const QString& ruta)\n{\n    QImageReader lector;\n    lector.setFileName(ruta);\n'
     '    return lector.read();\n}\n', {}, 'QImageReader::setFileName with a path'),
    ('QPixmap from a literal path on disk',
     'QPixmap @F()\n{\n    return QPixmap("/usr/share/pixmaps/zovan.png");\n}\n', {}, 'QPixmap from a path'),
    ('a reply read through a text stream',
     'QString @F(QNetworkReply* r)\n{\n    QTextStream t(r);\n    return t.readAll();\n}\n', {},
     'a network object handed to QTextStream'),
    ('a file held by a smart pointer',
     'QByteArray @F(const QString& r)\n{\n    std::unique_ptr<QFile> f = std::make_unique<QFile>(r);\n'
     '    return f.get()->readAll();\n}\n', {}, 'readAll on a file object'),
    ('replies read in a loop',
     'QByteArray @F(const QVector<QNetworkReply*>& respuestas)\n{\n    QByteArray b;\n'
     '    for (auto* r : respuestas)\n        b += r->peek(10);\n    return b;\n}\n', {}, 'peek on a network object'),
    ('QIcon from a path',
     'void @F(const QString& ruta)\n{\n    QIcon i(ruta);\n}\n', {}, 'QIcon from a path'),
    ('QMovie from a path',
     'QMovie* @F(const QString& ruta)\n{\n    return new QMovie(ruta);\n}\n', {}, 'QMovie over a path'),
    ('QSvgRenderer from a path',
     'bool @F(const QString& ruta)\n{\n    QSvgRenderer r(ruta);\n    return r.isValid();\n}\n', {},
     'QSvgRenderer from a path'),
    ('QPdfDocument::load',
     'void @F(QPdfDocument& d, const QString& ruta)\n{\n    d.load(ruta);\n}\n', {}, 'QPdfDocument::load with a path'),
    ('QUiLoader::load of a file',
     'QWidget* @F(QUiLoader& u, QFile& f)\n{\n    return u.load(&f);\n}\n', {}, 'a file object handed to load'),
    ('a translation file',
     'bool @F(QTranslator& t, const QString& ruta)\n{\n    return t.load(ruta);\n}\n', {}, 'QTranslator::load'),
    ('a library loaded from a path',
     'bool @F(const QString& ruta)\n{\n    QLibrary l(ruta);\n    return l.load();\n}\n', {}, 'QLibrary loading a file'),
    ('dlopen',
     'void* @F(const char* ruta)\n{\n    return dlopen(ruta, RTLD_NOW);\n}\n', {}, 'dlopen'),
    ('a font from a path',
     'int @F(const QString& ruta)\n{\n    return QFontDatabase::addApplicationFont(ruta);\n}\n', {},
     'QFontDatabase::addApplicationFont'),
    ('a resource file registered',
     'bool @F(const QString& ruta)\n{\n    return QResource::registerResource(ruta);\n}\n', {},
     'QResource::registerResource'),
    ('certificates added from a path',
     'void @F(QSslConfiguration& c, const QString& ruta)\n{\n    c.addCaCertificates(ruta);\n}\n', {},
     'addCaCertificates from a path'),
    ('certificates read from a path',
     'int @F(const QString& ruta)\n{\n    return QSslCertificate::fromPath(ruta).size();\n}\n', {},
     'QSslCertificate::fromPath'),
    ('std::basic_ifstream',
     'bool @F(const std::string& ruta)\n{\n    std::basic_ifstream<char> in(ruta);\n    return in.good();\n}\n', {},
     'std::ifstream'),
    ('std::wifstream',
     'void @F(const char* ruta)\n{\n    std::wifstream a(ruta);\n}\n', {}, 'std::ifstream'),
    ('std::filebuf opened for input',
     'bool @F(const std::string& ruta)\n{\n    std::filebuf b;\n    return b.open(ruta,\n'
     '                  std::ios::in) != nullptr;\n}\n', {}, 'a stream opened with ios::in'),
    ('std::ofstream opened for input too',
     'void @F(const char* ruta)\n{\n    std::ofstream o(ruta, std::ios_base::in | std::ios_base::out);\n}\n', {},
     'a stream opened with ios::in'),
    ('fopen for reading, wrapped',
     'FILE* @F(const char* ruta)\n{\n    return std::fopen(ruta,\n                      "rb");\n}\n', {}, 'fopen'),
    ('fopen appending and reading',
     'FILE* @F(const char* ruta)\n{\n    return fopen(ruta, "a+");\n}\n', {}, 'fopen'),
    ('fopen in a mode held by a variable',
     'FILE* @F(const char* ruta, const char* modo)\n{\n    return fopen(ruta, modo);\n}\n', {}, 'fopen'),
    ('a compressed file opened by zlib for reading',
     'gzFile @F(const char* ruta)\n{\n    return gzopen(ruta, "rb");\n}\n', {}, 'gzopen'),
    ('freopen over stdin',
     'void @F(const char* ruta)\n{\n    freopen(ruta, "r", stdin);\n}\n', {}, 'freopen'),
    ('a PDF read by libqpdf from its path',
     'int @F(const QString& ruta)\n{\n    QPDF pdf;\n    pdf.processFile(QFile::encodeName(ruta).constData());\n'
     '    return pdf.getAllPages().size();\n}\n', {}, 'a PDF read by libqpdf from its path (processFile)'),
    ('a libqpdf job over files',
     'void @F(const std::string& a, const std::string& b)\n{\n    QPDFJob job;\n'
     '    job.config()->inputFile(a)->outputFile(b)->checkConfiguration();\n    job.run();\n}\n', {},
     'a libqpdf job, which reads its files by their paths (QPDFJob)'),
    ('a file sniffed for its type',
     'QString @F(const QString& ruta)\n{\n    return QMimeDatabase().mimeTypeForFile(ruta).name();\n}\n', {},
     'a file sniffed for its type'),
    ('QFile::copy as a member',
     'bool @F(QFile& f, const QString& d)\n{\n    return f.copy(d);\n}\n', {}, 'QFile::copy'),
    ('a process started by the desktop',
     'void @F(const QUrl& u)\n{\n    QDesktopServices::openUrl(u);\n}\n', {}, 'QDesktopServices::openUrl'),
]

# What the check must leave alone, put into the same copy: writing, memory,
# resources, sizes, declarations, the device a caller hands over.
QUIET = [
    ('writing with open and fopen',
     'void @F(const char* p)\n{\n    const int a = ::open(p, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);\n'
     '    const int b = ::open(p, O_RDWR | O_CREAT | O_EXCL, 0600);\n    const int c = ::open(p, O_PATH | O_CLOEXEC);\n'
     '    const int d = ::creat(p, 0600);\n    FILE* e = std::fopen(p, "wb");\n    FILE* f = fopen(p, "a");\n'
     '    gzFile g = gzopen(p, "wb9");\n'
     '    const QString t = QMimeDatabase().mimeTypeForFile(QString::fromUtf8(p), QMimeDatabase::MatchExtension).name();\n}\n'),
    ('pictures made in memory or compiled in',
     'void @F(const QSize& tamano, QBuffer& memoria)\n{\n    QImage a(300, 37, QImage::Format_RGB32);\n'
     '    QImage b(tamano, QImage::Format_ARGB32);\n    QPixmap c(tamano);\n    QPixmap d(QSize(20, 20) * 2);\n'
     '    QIcon e(":/iconos/png/x-16.png");\n    QImage f(QStringLiteral(":/iconos/png/y-32.png"));\n'
     '    QImageReader g(&memoria, "png");\n    QIcon h(new TMotorForma);\n'
     '    void* m = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);\n}\n'),
    ('declarations are not calls',
     'QImage @F(const QString& texto, const QSize& tamano);\nQPixmap @FDos(const QString& fichero, int lado);\n'
     'bool @FTres(QFile& f, QIODevice::OpenMode modo);\n'),
    ('a buffer and the device a caller hands over',
     'QByteArray @F(QIODevice& dispositivo, const QByteArray& datos)\n{\n    QBuffer b;\n    b.setData(datos);\n'
     '    b.open(QIODevice::ReadOnly);\n    QTextStream t(&b);\n'
     '    return dispositivo.readAll() + b.readAll() + StreamATexto(b);\n}\n'),
    ('writing through a file',
     'void @F(const QString& r)\n{\n    QSaveFile f(r);\n    f.open(QIODevice::WriteOnly);\n    QTextStream t(&f);\n'
     '    t << "x";\n    f.commit();\n}\n'),
    ('words in comments and strings',
     'void @F()\n{\n    // ::open(p, O_RDONLY); QSettings s(r);\n    const char* t = "fopen(r, \\"r\\") QImage(r)";\n'
     '    /* QFile f(r);\n       f.open(QIODevice::ReadOnly); */\n}\n'),
]


def run_forms(root, lista):
    """Every form of FORMS put into a copy of the tree fails the check, named
    in its own function; nothing of QUIET is named."""
    ok = True
    with tempfile.TemporaryDirectory() as copia:
        for carpeta in ('src', 'tools'):
            subprocess.run(['cp', '-a', os.path.join(root, carpeta), copia], check=True)
        destinos = sorted(os.path.relpath(os.path.join(d, f), copia).replace(os.sep, '/')
                          for d, _, fs in os.walk(os.path.join(copia, 'src')) for f in fs
                          if f.endswith('.cpp') and f not in ('UFicheroDatos.cpp', 'UCanal.cpp'))
        casos = [(n, c, e, q) for n, c, e, q in FORMS] + [(n, c, {}, None) for n, c in QUIET]
        if len(destinos) < len(casos):
            print('FAIL: the tree has too few source files for the forms')
            return False
        puestos = []
        for k, (nombre, codigo, extra, que) in enumerate(casos):
            funcion = 'FormaPuerta%02d' % k
            destino = destinos[k * len(destinos) // len(casos)]
            ruta = os.path.join(copia, destino)
            with open(ruta, encoding='utf-8') as f:
                texto = f.read()
            with open(ruta, 'w', encoding='utf-8') as f:
                f.write(texto + '\n' + codigo.replace('@F', funcion))
            for camino, contenido in extra.items():
                completo = os.path.join(copia, camino)
                os.makedirs(os.path.dirname(completo), exist_ok=True)
                with open(completo, 'w', encoding='utf-8') as f:
                    f.write(contenido)
            puestos.append((nombre, funcion, destino, que))
        r = subprocess.run([sys.executable, CHECK, copia, lista], capture_output=True, text=True, timeout=600)
        lineas = r.stdout.splitlines()
        if r.returncode != 1:
            print('FAIL: the check on the tree with the forms put in ended with %d:\n%s' % (r.returncode, r.stdout))
            ok = False
        for nombre, funcion, destino, que in puestos:
            suyas = [l for l in lineas if l.startswith(destino + ':') and re.search(r', in %s\w*\)' % funcion, l)]
            if que is not None and not any('(%s, in %s)' % (que, funcion) in l for l in suyas):
                print('FAIL: %s (put into %s as %s) not caught as "%s":\n%s'
                      % (nombre, destino, funcion, que, '\n'.join(suyas) or '(nothing named)'))
                ok = False
            elif que is None and suyas:
                print('FAIL: %s (put into %s as %s) caught:\n%s' % (nombre, destino, funcion, '\n'.join(suyas)))
                ok = False
            else:
                print('PASS: %s: %s' % (nombre, suyas[0].split(': ', 1)[1] if suyas else 'left alone'))
    return ok


def run_case(name, files, allowlist, expected, texts, check=CHECK):
    """Runs the check over a tree of the files (with the allowlist, unless
    None) and compares its exit status and output."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        orden = [sys.executable, check, root]
        if allowlist is not None:
            lista = os.path.join(root, 'lista')
            with open(lista, 'w', encoding='utf-8') as f:
                f.write(allowlist)
            orden.append(lista)
        r = subprocess.run(orden, capture_output=True, text=True, timeout=300)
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
    r = subprocess.run([sys.executable, CHECK, root, lista], capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        print('FAIL: the source tree does not pass the door check:\n' + r.stdout)
        ok = False
    else:
        print('PASS: the source tree passes: ' + r.stdout.strip())
    # Each form ordinary code takes, put into a copy of the tree.
    ok = run_forms(root, lista) and ok
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
