/*
 * Replaces the panel's dialogs and document windows with scripted answers for tests. Each dialog
 * override appends a label to `llamadas`, so a test can check which prompts appeared and in what
 * order, and returns an answer the test queued beforehand. TDocumentosFalsos hands out callbacks
 * that capture `this`, so it must outlive the TDocumentosPanel they are copied into.
 */
#pragma once
// Scripted stand-ins for the manager's dialogs and document windows.

#include "UPanel.h"

#include <QList>
#include <QStringList>
#include <optional>

class TDialogosFalsos : public TDialogosPanel {
public:
    bool nueva = false;
    QList<std::optional<QString>> nombres;        // TForm4 answers
    QList<std::optional<QString>> nuevosNombres;  // TFRenombre answers
    QList<std::optional<QString>> carpetas;       // TSelDir answers
    QStringList ficheros;                         // open dialog answer
    QList<std::optional<QString>> destinos;       // save dialog answers
    QStringList llamadas;

    bool NuevaSolicitud(QWidget*) override
    {
        llamadas << QStringLiteral("Nsolicitud");
        return nueva;
    }
    std::optional<QString> PedirNombre(QWidget*) override
    {
        llamadas << QStringLiteral("Form4");
        // Answers are consumed front first; once the queue is empty, every further call returns
        // nullopt.
        return nombres.isEmpty() ? std::nullopt : nombres.takeFirst();
    }
    std::optional<QString> PedirNuevoNombre(QWidget*, const QString& anterior) override
    {
        llamadas << QStringLiteral("FRenombre ") + anterior;
        return nuevosNombres.isEmpty() ? std::nullopt : nuevosNombres.takeFirst();
    }
    std::optional<QString> ElegirCarpeta(QWidget*) override
    {
        llamadas << QStringLiteral("SelDir");
        return carpetas.isEmpty() ? std::nullopt : carpetas.takeFirst();
    }
    QStringList ElegirFicheros(QWidget*, const QString& carpeta) override
    {
        llamadas << QStringLiteral("Importar ") + carpeta;
        // Unlike the queued answers, the same list is returned on every call.
        return ficheros;
    }
    std::optional<QString> ElegirDestino(QWidget*, const QString& propuesta) override
    {
        llamadas << QStringLiteral("Exportar ") + propuesta;
        return destinos.isEmpty() ? std::nullopt : destinos.takeFirst();
    }
};

// Document windows as the manager sees them: a list of open names.
struct TDocumentosFalsos {
    QStringList abiertas;
    QStringList abiertasPorManager;
    QList<QPair<QString, QString>> renombradas;

    TDocumentosPanel Enganches()
    {
        TDocumentosPanel d;
        d.Abrir = [this](const QString& n) {
            abiertas << n;
            // abiertasPorManager only grows here, so it keeps the names as the manager opened
            // them, untouched by a later rename.
            abiertasPorManager << n;
        };
        d.Abiertas = [this] { return abiertas; };
        d.Renombrar = [this](const QString& a, const QString& n) {
            renombradas.append({a, n});
            // Every matching entry is renamed, so duplicate names all change; abiertasPorManager
            // is left alone.
            for (QString& x : abiertas)
                if (x == a)
                    x = n;
        };
        return d;
    }
};
