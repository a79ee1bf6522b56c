#pragma once
// The folder chooser of the export: a folder tree and the path edit Ruta.
// The caller reads SelDirAceptado and the text of Ruta.

#include <QDialog>

class QAction;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

class TSelDir : public QDialog {
    Q_OBJECT
public:
    explicit TSelDir(QWidget* parent = nullptr);

    QTreeView* ArbolDir = nullptr;
    QLineEdit* Ruta = nullptr;
    QAction* Accepta = nullptr;
    QAction* cancelar2 = nullptr;
    bool SelDirAceptado = false;

    void AceptarExecute();
    void CancelarExecute();

    // Closing with SelDirAceptado set needs Ruta to name an existing folder;
    // otherwise the user is told and the dialog stays open.
    void done(int resultado) override;

    // Where the chooser opens: the folder last accepted in this session
    // while it still exists, otherwise the user's home folder.
    static QString CarpetaInicial();

private:
    // Opens the tree down to the start folder and shows it selected; the
    // tree reads folders in the background, so this runs again as each
    // folder on the way is read, until the user picks something.
    void MostrarInicio();
    QFileSystemModel* modelo_ = nullptr;
    QString inicio_;
    bool elegido_ = false;
};
