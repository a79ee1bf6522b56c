// Writes the annex page templates into a folder:
//   zovan_plantillas FOLDER
// one FOLDER/<name>.xml in windows-1252 for each page.

#include "GeneradorPlantillas.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // A wrong argument count exits with 2, apart from the 1 that every later failure returns.
    if (argc != 2) {
        std::fprintf(stderr, "usage: zovan_plantillas FOLDER\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    try {
        // mkpath also succeeds when the folder already exists, so running again over the same
        // folder is fine.
        if (!QDir().mkpath(carpeta)) {
            std::fprintf(stderr, "cannot create %s\n", argv[1]);
            return 1;
        }
        // A std::logic_error from the generator is caught below; no file is written, since the
        // list is built before the loop.
        for (const TPlantillaGenerada& p : GenerarPlantillas()) {
            QSaveFile f(QDir(carpeta).filePath(p.Nombre + QStringLiteral(".xml")));
            // QSaveFile replaces the target only on commit, so a failed or short write leaves any
            // earlier file as it was.
            if (!f.open(QIODevice::WriteOnly) || f.write(p.Bytes) != p.Bytes.size() || !f.commit()) {
                std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(f.fileName()), qPrintable(f.errorString()));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
