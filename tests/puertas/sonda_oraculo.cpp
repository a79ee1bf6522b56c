// An oracle tool run through the switch (tst_oraculo_falta.py): asked for
// first, and run without asking.
#include "common/Oraculo.h"

#include <QtTest>

class SondaOraculo : public QObject {
    Q_OBJECT
private slots:
    void sinPreguntar()
    {
        bool ok = false;
        Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--version")}, {}, &ok);
        QVERIFY(ok);
    }
    void preguntando()
    {
        ZOVAN_REQUIERE_ORACULOS("xmllint");
        bool ok = false;
        Oraculo::Ejecutar(QStringLiteral("xmllint"), {QStringLiteral("--version")}, {}, &ok);
        QVERIFY(ok);
    }
};

QTEST_GUILESS_MAIN(SondaOraculo)
#include "sonda_oraculo.moc"
