/*
 * Dialog that asks for a new name for an application. NombreAnterior is read each time it is
 * shown, for the title and for the clash check, and Aceptado is cleared then. Accepting runs three
 * checks in order: the name's own form, a clash with an existing or like-reading name, and whether
 * its folder is taken. The dialog stays open on the first failure, with the reason shown and the
 * focus back in the field. Only when all three checks pass is Aceptado set and the dialog
 * accepted.
 */
#include "UFRenombre.h"
#include "UMarcoDialogo.h"

#include "UAlmacenSolicitudes.h"
#include "UFiltroNombre.h"
#include "UFormaNombre.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFRenombre::TFRenombre(QWidget* parent)
    : QDialog(parent)
{
    // No border buttons.
    PrepararDialogo(this, false);
    setObjectName(QStringLiteral("FRenombre"));
    setWindowTitle(QStringLiteral("Renombra - "));

    auto* etiqueta = new QLabel(QStringLiteral("Nom:"), this);
    nombre = new QLineEdit(this);
    nombre->setObjectName(QStringLiteral("nombre"));
    etiqueta->setBuddy(nombre);

    Accepta = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Acceptar"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    cancelar2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·lar"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    // Accepting runs inside Protegido; cancelling does not.
    connect(Accepta, &QAction::triggered, this, [this] { Protegido([this] { AceptarExecute(); }); });
    connect(cancelar2, &QAction::triggered, this, [this] { CancelarExecute(); });
    PrepararEditNombre(nombre, 50, Accepta);

    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(nombre, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addWidget(BarraDialogo(this, QStringLiteral("ActionToolBar1"), {Accepta, cancelar2}));
    resize(360, 90);
}

void TFRenombre::showEvent(QShowEvent* e)
{
    setWindowTitle(QStringLiteral("Renombra - ") + NombreAnterior);
    // Cleared on every show, so a result left from an earlier showing is not read as this one's.
    Aceptado = false;
    nombre->setFocus();
    QDialog::showEvent(e);
}

void TFRenombre::AceptarExecute()
{
    const QString nuevo = nombre->text();
    const QString motivo = MotivoNombreNuevo(nuevo);
    if (!motivo.isEmpty()) {
        Prompter().Informar(motivo);
        nombre->setFocus();
        return;
    }
    // Taken also when another application's name reads like it.
    if (TAlmacenSolicitudes::Existe(nuevo) || TAlmacenSolicitudes::NombreOcupado(nuevo, NombreAnterior)) {
        Prompter().Informar(QString::fromUtf8("Ja existeix una sol·licitud amb aquest nom."));
        nombre->setFocus();
        return;
    }
    // The folder check uses FormaNombre's form of the name, not the typed text itself.
    const QString ocupada = TAlmacenSolicitudes::MotivoCarpetaOcupada(FormaNombre(nuevo));
    if (!ocupada.isEmpty()) {
        Prompter().Informar(ocupada);
        nombre->setFocus();
        return;
    }
    Aceptado = true;
    accept();
}

void TFRenombre::CancelarExecute()
{
    // Aceptado is cleared before reject, so the caller reads false.
    Aceptado = false;
    reject();
}
