/*
 * Builds the export's folder chooser: a folder-only tree model shown by name, whose current folder
 * is copied into the path edit Ruta, and Accepta and Cancel·la actions on a tool bar. The start
 * folder is shown by MostrarInicio, which runs again from directoryLoaded while the model reads
 * folders in the background, until a press or an edit sets elegido_. Accepting sets SelDirAceptado
 * and goes through done. done checks Ruta, and when the path is accepted it is kept in a
 * session-wide static that CarpetaInicial offers to the next chooser.
 */
#include "USelDir.h"
#include "UMarcoDialogo.h"

#include "UFiltroNombre.h"
#include "UPrompter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

TSelDir::TSelDir(QWidget* parent)
    : QDialog(parent)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("SelDir"));
    setWindowTitle(QStringLiteral("Exportar"));

    // Folders only, from the root of the file system, opened at the start
    // folder.
    modelo_ = new QFileSystemModel(this);
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modelo_->setRootPath(QDir::rootPath());
    ArbolDir = new QTreeView(this);
    ArbolDir->setObjectName(QStringLiteral("ArbolDir"));
    ArbolDir->setModel(modelo_);
    ArbolDir->setRootIndex(modelo_->index(QDir::rootPath()));
    // Column 0 holds the name, so hiding the model's size, type and date columns leaves a plain
    // folder tree.
    for (int c = 1; c < modelo_->columnCount(); ++c)
        ArbolDir->hideColumn(c);
    ArbolDir->header()->hide();

    Ruta = new QLineEdit(this);
    Ruta->setObjectName(QStringLiteral("Ruta"));
    // Only a valid current index writes Ruta, so when the current item is cleared the text already
    // in Ruta stays.
    connect(ArbolDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            Ruta->setText(QDir::toNativeSeparators(modelo_->filePath(i)));
    });
    inicio_ = CarpetaInicial();
    Ruta->setText(QDir::toNativeSeparators(inicio_));
    MostrarInicio();
    connect(modelo_, &QFileSystemModel::directoryLoaded, this, [this](const QString& carpeta) {
        // The prefix test lets each ancestor's load run the walk again: with inicio_ /home/u/docs,
        // loading /home calls MostrarInicio, which expands what is read so far and goes deeper as
        // the next level arrives.
        if (!elegido_ && (inicio_ == carpeta || inicio_.startsWith(carpeta)))
            MostrarInicio();
    });
    // Once the user clicks or types, the tree is theirs.
    connect(ArbolDir, &QTreeView::pressed, this, [this] { elegido_ = true; });
    connect(Ruta, &QLineEdit::textEdited, this, [this] { elegido_ = true; });

    Accepta = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    cancelar2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·la"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    connect(Accepta, &QAction::triggered, this, [this] { AceptarExecute(); });
    connect(cancelar2, &QAction::triggered, this, [this] { CancelarExecute(); });
    // Enter in the path edit goes through the same check in done as the Accepta action.
    connect(Ruta, &QLineEdit::returnPressed, Accepta, &QAction::trigger);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(ArbolDir, 1);
    capa->addWidget(Ruta);
    capa->addWidget(BarraDialogo(this, QStringLiteral("ActionToolBar1"), {Accepta, cancelar2}));
    resize(380, 420);
}

namespace {

// The folder last accepted in this session.
QString& UltimaCarpeta()
{
    static QString carpeta;
    return carpeta;
}

} // namespace

QString TSelDir::CarpetaInicial()
{
    const QString ultima = UltimaCarpeta();
    // A folder deleted or renamed since it was accepted falls back to the home folder.
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir())
        return QDir::cleanPath(ultima);
    return QDir::cleanPath(QDir::homePath());
}

void TSelDir::MostrarInicio()
{
    const QModelIndex i = modelo_->index(inicio_);
    if (!i.isValid())
        return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        ArbolDir->expand(p);
    ArbolDir->expand(i);
    ArbolDir->setCurrentIndex(i);
    ArbolDir->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void TSelDir::AceptarExecute()
{
    SelDirAceptado = true;
    accept();
}

void TSelDir::CancelarExecute()
{
    SelDirAceptado = false;
    reject();
}

void TSelDir::done(int resultado)
{
    if (SelDirAceptado) {
        const QFileInfo fi(Ruta->text().trimmed());
        // Cancelling has SelDirAceptado false and skips this check, so it always closes; a
        // relative path such as docs is refused.
        if (Ruta->text().trimmed().isEmpty() || !fi.isAbsolute() || !fi.isDir()) {
            Prompter().Informar(QStringLiteral("La ruta especificada no hi és vàlida."));
            SelDirAceptado = false;
            return;
        }
    }
    // Kept with '/' separators, the form the model's paths use.
    if (SelDirAceptado)
        UltimaCarpeta() = QDir::fromNativeSeparators(Ruta->text().trimmed());
    QDialog::done(resultado);
}
