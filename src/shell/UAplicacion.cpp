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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/iconos/zovan2019.svg")));
    CargarTraduccionQt();
}

QTranslator* CargarTraduccionQt()
{
    auto* traductor = new QTranslator(QCoreApplication::instance());
    if (!traductor->load(QLocale(QLocale::Catalan, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traductor)) {
        qWarning("Qt's Catalan translation (qtbase_ca.qm) is not installed: Qt's own texts stay in English");
        delete traductor;
        return nullptr;
    }
    return traductor;
}
