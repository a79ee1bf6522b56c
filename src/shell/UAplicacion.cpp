#include "UAplicacion.h"

#include "UIconos.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepararAplicacion()
{
    QApplication::setApplicationName(QStringLiteral("zovan2019"));
    InstalarEstiloPrograma();
    QApplication::setWindowIcon(IconoPrograma(QStringLiteral("zovan2019")));
    CargarTraduccionQt();
}

QIcon IconoPrograma(const QString& nombre)
{
    return IconoDiferido([nombre] {
        QIcon i;
        for (int tam : {ZOVAN_TAMANOS_ICONOS}) {
            QImageReader lector(QStringLiteral(":/iconos/png/%1-%2.png").arg(nombre).arg(tam), "png");
            i.addPixmap(QPixmap::fromImage(lector.read()));
        }
        return i;
    });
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
