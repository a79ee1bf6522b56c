#include "USelDir.h"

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
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SelDir"));
    setWindowTitle(QStringLiteral("Exportar"));

    // Folders only, from the root of the file system, opened at the user's
    // home folder.
    modelo_ = new QFileSystemModel(this);
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    modelo_->setRootPath(QDir::rootPath());
    ArbolDir = new QTreeView(this);
    ArbolDir->setObjectName(QStringLiteral("ArbolDir"));
    ArbolDir->setModel(modelo_);
    ArbolDir->setRootIndex(modelo_->index(QDir::rootPath()));
    for (int c = 1; c < modelo_->columnCount(); ++c)
        ArbolDir->hideColumn(c);
    ArbolDir->header()->hide();

    Ruta = new QLineEdit(this);
    Ruta->setObjectName(QStringLiteral("Ruta"));
    connect(ArbolDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (i.isValid())
            Ruta->setText(QDir::toNativeSeparators(modelo_->filePath(i)));
    });
    const QModelIndex casa = modelo_->index(QDir::homePath());
    ArbolDir->setCurrentIndex(casa);
    ArbolDir->scrollTo(casa);
    ArbolDir->expand(casa);
    Ruta->setText(QDir::toNativeSeparators(QDir::homePath()));

    Accepta = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    cancelar2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·la"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    connect(Accepta, &QAction::triggered, this, [this] { AceptarExecute(); });
    connect(cancelar2, &QAction::triggered, this, [this] { CancelarExecute(); });
    connect(Ruta, &QLineEdit::returnPressed, Accepta, &QAction::trigger);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(ArbolDir, 1);
    capa->addWidget(Ruta);
    capa->addWidget(BarraDialogo(this, QStringLiteral("ActionToolBar1"), {Accepta, cancelar2}));
    resize(380, 420);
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
        if (Ruta->text().trimmed().isEmpty() || !fi.isAbsolute() || !fi.isDir()) {
            Prompter().Informar(QStringLiteral("La ruta especificada no hi és vàlida."));
            SelDirAceptado = false;
            return;
        }
    }
    QDialog::done(resultado);
}
