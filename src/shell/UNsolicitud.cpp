/*
 * Builds the dialog that creates a new application. Accepting trims the typed name and asks
 * TAlmacenSolicitudes::Crear to make it. A refusal shows its text and keeps the dialog open. On
 * success the edit and creado_ take the name as Crear returns it, and the dialog ends Accepted, so
 * Accepted always means something was created.
 */
#include "UNsolicitud.h"
#include "UMarcoDialogo.h"

#include "UAlmacenSolicitudes.h"
#include "UFiltroNombre.h"
#include "UGuarda.h"
#include "UPrompter.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

TNsolicitud::TNsolicitud(QWidget* parent)
    : QDialog(parent)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("Nsolicitud"));
    setWindowTitle(QString::fromUtf8("Nova sol·licitud"));

    auto* etiqueta = new QLabel(QStringLiteral("Nom:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    etiqueta->setBuddy(Edit1);

    Accepta = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    cancelar2 = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString::fromUtf8("Cancel·la"), this);
    cancelar2->setObjectName(QStringLiteral("cancelar2"));
    // Creation runs through Protegido; cancelling only rejects.
    connect(Accepta, &QAction::triggered, this, [this] { Protegido([this] { Aceptar2Execute(); }); });
    connect(cancelar2, &QAction::triggered, this, [this] { Cancelar2Execute(); });
    // Names may have at most 50 characters, and Accepta follows the edit's emptiness as set up by
    // PrepararEditNombre.
    PrepararEditNombre(Edit1, 50, Accepta);

    auto* grupo = new QGroupBox(QStringLiteral("Ajuda"), this);
    ayuda2 = new QTextBrowser(grupo);
    ayuda2->setObjectName(QStringLiteral("ayuda2"));
    // The help text takes no focus, so Tab moves only between the edit and the tool bar.
    ayuda2->setFocusPolicy(Qt::NoFocus);
    ayuda2->setPlainText(QString::fromUtf8(
        "Si han sol·licitat ajudes a KALDE amb anterioritat, un cop que hagin creat la sol·licitud, els "
        "recomanem introduir primer el camp NIF per poder recuperar automàticament les dades que disposem."));
    auto* capaGrupo = new QVBoxLayout(grupo);
    capaGrupo->addWidget(ayuda2);

    auto* fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(Edit1, 1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(fila);
    capa->addWidget(BarraDialogo(this, QStringLiteral("ActionToolBar1"), {Accepta, cancelar2}));
    capa->addWidget(grupo, 1);
    resize(430, 230);
}

void TNsolicitud::Aceptar2Execute()
{
    // Leading and trailing blanks are dropped before creating. Writing the trimmed name back shows
    // the user the name that is actually tried.
    const QString nombre = Edit1->text().trimmed();
    Edit1->setText(nombre);
    QString creado;
    try {
        // A name the store refuses throws ERechazo. Its text is shown, the focus returns to the
        // edit, and the dialog stays open for another try.
        creado = TAlmacenSolicitudes::Crear(nombre);
    } catch (const ERechazo& e) {
        Prompter().Informar(e.Texto());
        Edit1->setFocus();
        return;
    }
    // The name in its one form, as the file has it.
    Edit1->setText(creado);
    // Kept for NombreCreado. It is written only on this path, just before accept.
    creado_ = creado;
    accept();
}

void TNsolicitud::Cancelar2Execute()
{
    reject();
}
