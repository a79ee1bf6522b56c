#pragma once
// The real main window as the tests that drive it like a user need it: a
// program folder of its own with an empty applications folder, the window
// shown and active, and the manager not opened by the first activation.

#include "UConstantes.h"
#include "UFPrincipal.h"
#include "UQTRVCoop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

// Makes `dir` the program folder and `principal` a new main window in it;
// `preparar` runs on the window before it is shown (its commands, its
// size). False when the folder cannot be made or the window does not
// become active within a time well above what a loaded machine needs (on
// X11 the window system takes its part of it).
inline bool AbrirPrincipalPrueba(QScopedPointer<QTemporaryDir>& dir, QScopedPointer<TFPrincipal>& principal,
                                 const std::function<void(TFPrincipal&)>& preparar = {})
{
    dir.reset(new QTemporaryDir);
    if (!dir->isValid())
        return false;
    FijarCarpetaPrograma(dir->path());
    QDir().mkpath(RutaSolicitudes());
    principal.reset(new TFPrincipal);
    principal->PrimeraActivacion = false;
    if (preparar)
        preparar(*principal);
    principal->show();
    principal->activateWindow();
    return QTest::qWaitForWindowActive(principal.get(), 30000);
}

// Closes the main window with its document windows, and empties the
// clipboard the test filled.
inline void CerrarPrincipalPrueba(QScopedPointer<TFPrincipal>& principal)
{
    if (principal)
        qDeleteAll(principal->AreaMdi()->subWindowList());
    principal.reset();
    QApplication::clipboard()->clear();
}

// Opens the application `nombre` as the applications manager does: read,
// then shown in the main window's area. Null when it cannot be read.
inline TFQTRVCoop* AbrirEnPrincipalPrueba(TFPrincipal& principal, const QString& nombre)
{
    TFQTRVCoop* f = CrearFormularioSolicitud();
    if (!f->AbrirSolicitud(nombre)) {
        delete f;
        return nullptr;
    }
    MostrarEnAreaMdi(principal.AreaMdi(), f);
    return f;
}
