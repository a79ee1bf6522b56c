/*
 * Sets up the application object at start-up: its name, the program's style, the program's icon
 * and Qt's Catalan translation. Icons map each size to a PNG resource for IconoPorTamanos. The
 * translator is parented to the application instance, so the application owns it.
 */
#include "UAplicacion.h"

#include "UIconos.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepararAplicacion()
{
    QApplication::setApplicationName(QStringLiteral("zovan2019"));
    InstalarEstiloPrograma();
    QApplication::setWindowIcon(IconoPrograma(QStringLiteral("zovan2019")));
    // The returned translator is not kept here: the application instance is its parent and owns
    // it.
    CargarTraduccionQt();
}

QIcon IconoPrograma(const QString& nombre)
{
    // Each size is read only when drawn at that size: a tool bar reads one
    // picture, not all of them.
    QMap<int, QString> ficheros;
    // The macro expands to the list of sizes. For nombre "zovan2019" and size 16, key 16 maps to
    // ":/iconos/png/zovan2019-16.png".
    for (int tam : {ZOVAN_TAMANOS_ICONOS})
        ficheros.insert(tam, QStringLiteral(":/iconos/png/%1-%2.png").arg(nombre).arg(tam));
    return IconoPorTamanos(ficheros);
}

QTranslator* CargarTraduccionQt()
{
    auto* traductor = new QTranslator(QCoreApplication::instance());
    // QTranslator::load tries names built from the locale, such as qtbase_ca_ES.qm and then
    // qtbase_ca.qm. A translator that loads but cannot be installed is also deleted, so no unused
    // object stays attached to the application.
    if (!traductor->load(QLocale(QLocale::Catalan, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traductor)) {
        qWarning("Qt's Catalan translation (qtbase_ca.qm) is not installed: Qt's own texts stay in English");
        delete traductor;
        return nullptr;
    }
    return traductor;
}
