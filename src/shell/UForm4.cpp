/*
 * Builds the import's name prompt: a label, a name edit and a tool bar with Accepta and cancelar2.
 * Each time it is shown, the edit is emptied. Cancelado starts true and only AceptarExecute clears
 * it. Every other way out goes through reject, so the caller can read Cancelado once exec returns.
 */
#include "UForm4.h"
#include "UMarcoDialogo.h"

#include "UFiltroNombre.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TForm4::TForm4(QWidget* parent)
    : QDialog(parent)
{
    // No border buttons.
    PrepararDialogo(this, false);
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QString::fromUtf8("Introduïsca un nom"));

    auto* etiqueta = new QLabel(QString::fromUtf8("Introduïsca un nou nom per a la sol·licitud:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    etiqueta->setBuddy(Edit1);

    Accepta = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    cancelar2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·la"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    // Both actions go through the member functions, so the Cancelado bookkeeping stays in one
    // place.
    connect(Accepta, &QAction::triggered, this, [this] { AceptarExecute(); });
    connect(cancelar2, &QAction::triggered, this, [this] { CancelarExecute(); });
    // Names are limited to 40 characters. Accepta is enabled only while the edit has text, and
    // Enter triggers it, so an empty name cannot be accepted.
    PrepararEditNombre(Edit1, 40, Accepta);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(etiqueta);
    capa->addWidget(Edit1);
    capa->addWidget(BarraDialogo(this, QStringLiteral("ActionToolBar1"), {Accepta, cancelar2}));
    resize(340, 110);
}

void TForm4::showEvent(QShowEvent* e)
{
    // A dialog shown again starts empty. When the text changes, the textChanged connection made in
    // PrepararEditNombre disables Accepta again.
    Edit1->clear();
    Edit1->setFocus();
    QDialog::showEvent(e);
}

void TForm4::AceptarExecute()
{
    // The only place Cancelado becomes false, and it is set before accept ends exec.
    Cancelado = false;
    accept();
}

void TForm4::CancelarExecute()
{
    reject();
}

// Escape and every other way of closing count as Cancel.
void TForm4::reject()
{
    // Set before QDialog::reject so the flag is in place when exec returns.
    Cancelado = true;
    QDialog::reject();
}
