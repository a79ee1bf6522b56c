#!/usr/bin/env python3
"""The oracle check itself: over small test trees made here, an oracle tool
run around the switch fails the check, named; the same run through the
switch passes; and the project's tests pass."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tst_comprobar_puertas  # noqa: E402  (runs a check over a small tree)

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'comprobar_oraculos.py')

# (name, files {path: text}, expected exit status, texts the output must hold)
CASES = [
    ('a QProcess started on xmllint', {
        'tests/x/tst_A.cpp': 'bool Valido(const QByteArray& d)\n{\n    QProcess p;\n    p.start("xmllint", {"--noout", "-"});\n'
                             '    p.write(d);\n    return p.waitForFinished() && p.exitCode() == 0;\n}\n',
    }, 1, ['tests/x/tst_A.cpp:4: oracle xmllint outside the switch (a QProcess started on it)']),
    ('QStringLiteral, execute and startDetached', {
        'tests/x/tst_A.cpp': 'void F()\n{\n    p.start(QStringLiteral("qpdf"), a);\n    QProcess::execute("pdfinfo", b);\n'
                             '    QProcess::startDetached(QStringLiteral("zbarimg"), c);\n    q->setProgram("openssl");\n}\n',
    }, 1, ['tst_A.cpp:3: oracle qpdf', 'tst_A.cpp:4: oracle pdfinfo', 'tst_A.cpp:5: oracle zbarimg',
           'tst_A.cpp:6: oracle openssl']),
    ('a program named in a list and started from it', {
        'tests/x/tst_A.cpp': 'void F(const QStringList& fs)\n{\n    QList<QPair<QString, QStringList>> o;\n'
                             '    for (const QString& f : fs)\n        o.append({"qpdf", {"--check", f}});\n'
                             '    for (const auto& x : o)\n        p.start(x.first, x.second);\n}\n',
    }, 1, ['tst_A.cpp:7: oracle qpdf outside the switch (a QProcess started on a program named in F)']),
    ('a runner of its own called with a tool', {
        'tests/x/Ayuda.h': 'inline int Correr(const QString& programa, const QStringList& a)\n{\n    QProcess p;\n'
                           '    p.start(programa, a);\n    p.waitForFinished();\n    return p.exitCode();\n}\n',
        'tests/x/tst_B.cpp': 'void G()\n{\n    QCOMPARE(Correr(QStringLiteral("pdftotext"), {"a.pdf", "-"}), 0);\n}\n',
    }, 1, ['tests/x/tst_B.cpp:3: oracle pdftotext outside the switch (run by Correr']),
    ('through the switch', {
        'tests/x/tst_A.cpp': 'void F()\n{\n    ZOVAN_REQUIERE_ORACULOS("qpdf", "xmllint");\n    QProcess p;\n'
                             '    QVERIFY(Oraculo::Iniciar(p, "qpdf", {"--check", r}));\n'
                             '    Oraculo::Ejecutar(QStringLiteral("xmllint"), {"--noout", r}, {}, &ok);\n'
                             '    OraculosPDF::Ejecutar("pdfinfo", {r});\n    if (ZOVAN_HAY_ORACULOS("zbarimg"))\n'
                             '        Oraculo::Ejecutar("zbarimg", {r});\n'
                             '    const auto l = Oraculo::Faltan({"openssl"});\n}\n',
    }, 0, ['oracle check passed']),
    ('timers and the programs under test are no oracles', {
        'tests/x/tst_A.cpp': 'void F()\n{\n    t.start(20);\n    reloj.start();\n    p.start(Programa(), {});\n'
                             '    p.start(QStringLiteral(ZOVAN_BDTOOL), a);\n    q.start("sleep", {"600"});\n'
                             '    // p.start("xmllint", {});\n    const char* c = "a text about qpdf";\n}\n',
    }, 0, ['oracle check passed']),
    ('python: a tool run with a check of its own', {
        'tests/k/h.py': 'import shutil, subprocess\ndef pdf(r):\n    if shutil.which("qpdf") is None:\n        return None\n'
                        '    return subprocess.run(["qpdf", "--check", r]).returncode\n',
    }, 1, ['tests/k/h.py:3: oracle qpdf outside the switch (looked for by a check of its own)',
           'tests/k/h.py:5: oracle qpdf outside the switch (run without asking the switch)']),
    ('python: through the switch', {
        'tests/k/h.py': 'import subprocess\nimport oraculo\ndef pdf(r):\n    if not oraculo.usar("qpdf"):\n        return None\n'
                        '    return subprocess.run(["qpdf", "--check", r]).returncode\n',
    }, 0, ['oracle check passed']),
    ('shell: tools run as commands', {
        'tests/s/a.sh': 'set -e\nfile -b "$x" | grep -q stripped\ny="$(pdftotext "$p" -)"\n'
                        'if command -v desktop-file-validate > /dev/null; then\n  desktop-file-validate "$e"\nfi\n',
    }, 1, ['tests/s/a.sh:2: oracle file', 'tests/s/a.sh:3: oracle pdftotext',
           'tests/s/a.sh:4: oracle desktop-file-validate outside the switch (looked for by a check of its own)',
           'tests/s/a.sh:5: oracle desktop-file-validate outside the switch (run without asking the switch first)']),
    ('shell: through the switch, heredocs and comments aside', {
        'tests/s/a.sh': 'source "$(dirname "$0")/../oraculo.sh"\nrequiere_oraculos file python3\n'
                        'file -b "$x" | grep -q stripped\n# pdftotext "$p" -\npython3 - <<\'PY\'\nfile = open("x")\n'
                        'qpdf = 1\nPY\nif usar_oraculo desktop-file-validate; then\n  desktop-file-validate "$e"\nfi\n',
    }, 0, ['oracle check passed']),
    ('benchmarks and the switch itself are not scanned', {
        'tests/common/Oraculo.h': 'inline void F()\n{\n    p.start(programa, a);\n    p.start("qpdf", a);\n}\n',
        'tests/pdf/bench_Lectura.sh': 'qpdf --check "$f"\n',
        'tests/common/bench_Crypto.cpp': 'void F()\n{\n    p.start(QStringLiteral("openssl"), a);\n}\n',
    }, 0, ['oracle check passed']),
]


def run_case(name, files, expected, texts):
    return tst_comprobar_puertas.run_case(name, files, None, expected, texts, check=CHECK)


def main():
    ok = all([run_case(*c) for c in CASES])
    root = os.path.abspath(os.path.join(os.path.dirname(CHECK), '..', '..'))
    r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=600)
    if r.returncode != 0:
        print('FAIL: the project\'s tests run an oracle tool around the switch:\n' + r.stdout)
        ok = False
    else:
        print('PASS: the project\'s tests: ' + r.stdout.strip())
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
