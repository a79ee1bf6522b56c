#pragma once
// What the questionnaire's tests share: a main window that only records, a
// program folder with the message library and the shipped lists of the
// build and help pages of the test's own (each page names itself), and a
// modal runner that records every help page shown with the window's size and
// hands every other window to the test's script.

#include "UConstantes.h"
#include "UDialogosModales.h"
#include "UErrores.h"
#include "UFAyuda00.h"
#include "UFErrores.h"
#include "UFSolicitud.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <functional>

// The main window as the questionnaire sees it: it records what it is asked
// to do, answers in Catalan unless told otherwise, and hands out the error
// list the test gives it.
class TPrincipalRegistro : public IPrincipalSolicitud {
public:
    TFErrores* lista = nullptr;
    bool catalan = true;
    bool editar = false;
    bool rechazado = false;
    int mostrada = 0;
    int ocultada = 0;
    bool EsIdiomaCatalan() const override { return catalan; }
    void HabilitarEditar(bool h) override { editar = h; }
    bool EstaCierreRechazado() const override { return rechazado; }
    void FijarCierreRechazado(bool r) override { rechazado = r; }
    TFErrores* ListaErrores() override { return lista; }
    void MostrarListaErrores() override { ++mostrada; }
    void OcultarListaErrores() override { ++ocultada; }
};

class TEjecutorRegistro : public TEjecutorModal {
public:
    struct Ayuda {
        QString pagina;  // the page's own text
        QSize tamano;
        bool operator==(const Ayuda& o) const { return pagina == o.pagina && tamano == o.tamano; }
    };
    QList<Ayuda> ayudas;
    QStringList clases;  // every other window, by class
    std::function<int(QDialog&)> guion;

    TEjecutorRegistro() { FijarEjecutorModal(this); }
    ~TEjecutorRegistro() override { FijarEjecutorModal(nullptr); }

    int Ejecutar(QDialog& d) override
    {
        if (auto* a = qobject_cast<TFAyuda00*>(&d)) {
            ayudas << Ayuda{a->Memo()->toPlainText().trimmed(), a->size()};
            return QDialog::Accepted;
        }
        clases << QString::fromLatin1(d.metaObject()->className());
        return guion ? guion(d) : int(QDialog::Rejected);
    }
};

inline QDebug operator<<(QDebug d, const TEjecutorRegistro::Ayuda& a)
{
    return d << a.pagina << a.tamano;
}

// A program folder for one test: the message library and the enciphered
// lists of the build, the applications folder, and a help folder holding one
// page per name given, whose text is its own name ("ajuda16").
inline void PrepararCarpetaPrograma(const QString& carpeta, const QStringList& paginasAyuda)
{
    const QString app = qEnvironmentVariable("ZOVAN_APP_DIR");
    QVERIFY(QFile::copy(UnirRuta(app, FicheroErroresCatalan()), UnirRuta(carpeta, FicheroErroresCatalan())));
    QDir().mkpath(UnirRuta(carpeta, QStringLiteral("Llistats")));
    const QDir listas(UnirRuta(app, QStringLiteral("Llistats")));
    for (const QString& f : listas.entryList({QStringLiteral("*.bd")}, QDir::Files))
        QVERIFY(QFile::copy(listas.filePath(f), UnirRuta(carpeta, QStringLiteral("Llistats/") + f)));
    QDir().mkpath(UnirRuta(carpeta, QStringLiteral("Ajuda")));
    for (const QString& p : paginasAyuda) {
        QFile f(UnirRuta(carpeta, QStringLiteral("Ajuda/") + p + QStringLiteral(".html")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><p>" + p.toUtf8() + "</p></body></html>");
    }
    FijarCarpetaPrograma(carpeta);
    QDir().mkpath(RutaSolicitudes());
}
