/*
 * Builds the assistants row dialog and writes its row into the grid. The constructor lays out two
 * mandatory text fields, then a question label and six check boxes bound to the mandatory group
 * Gjornades2, and a help button. AsignarGrid has to come before AsignarModo, because modify mode
 * reads the grid's selected row. AceptarExecute turns the fields into one value per column, clears
 * them and adds or replaces the row.
 */
#include "UFGridAssistent.h"

#include "UControlesEx.h"
#include "UStringGrid.h"
#include "UUtilGrids.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

const QString Titulo = QStringLiteral("Dades altres assistents");
// The position column: as2_2's value goes to cell 1 of a row.
constexpr int kColCargo = 1;

} // namespace

TFGridAssistent::TFGridAssistent(QWidget* owner) : TFDialogoFila(owner)
{
    setObjectName(QStringLiteral("FGridAssistent"));
    setWindowTitle(Titulo);
    GroupBox1->setTitle(Titulo);

    Gjornades2 = new TGrupoEx(this);
    Gjornades2->setObjectName(QStringLiteral("Gjornades2"));
    // Nombre is also the text of the question label placed above the boxes.
    Gjornades2->Nombre = QString::fromUtf8("A quina jornada col·lectiva assistirà?");
    Gjornades2->Obligado = true;

    as2_1 = CrearCampo(QStringLiteral("as2_1"), QStringLiteral("Nom:"), 78, TTipoCampo::Texto, 420);
    as2_1->Obligado = true;
    as2_1->NombreCampo = QStringLiteral("nom de l'assistent");
    as2_2 = CrearCampo(QStringLiteral("as2_2"), QString::fromUtf8("Càrrec:"), 78, TTipoCampo::Texto, 420);
    as2_2->Obligado = true;
    as2_2->NombreCampo = QString::fromUtf8("càrrec de l'assistent");

    const QStringList jornadas = {
        QString::fromUtf8("Màrqueting i vendes"), QStringLiteral("Finances i control"), QStringLiteral("Operacions"),
        QString::fromUtf8("Organització i RR.HH"), QString::fromUtf8("Revisió 360"), QString::fromUtf8("Presentació resultats"),
    };
    auto* pregunta = new QLabel(Gjornades2->Nombre, GroupBox1);
    Formulario()->addRow(pregunta);
    for (int i = 0; i < jornadas.size(); ++i) {
        auto* c = new TCheckBoxEx(jornadas[i], GroupBox1);
        // Box i is named as2_{i+3}, so the first is as2_3 and the sixth as2_8, matching columns 2
        // to 7.
        c->setObjectName(QStringLiteral("as2_%1").arg(i + 3));
        c->SetGrupo(Gjornades2);
        // An empty label puts the box on its own row and lists it in Componentes, where
        // ComprobarObligatorios looks for the group's first box.
        AnadirControl(QString(), c);
        Jornadas << c;
    }

    AJUDA = new QPushButton(QStringLiteral("AJUDA"), GroupBox1);
    AJUDA->setObjectName(QStringLiteral("AJUDA"));
    AJUDA->setAutoDefault(false);
    // Clicking it leaves the focus in the field being edited.
    AJUDA->setFocusPolicy(Qt::NoFocus);
    Formulario()->addRow(QString(), AJUDA);
    connect(AJUDA, &QPushButton::clicked, this, [this] { MostrarAyudaFila(QStringLiteral("ajuda60.rvf"), 250, 450); });
}

void TFGridAssistent::AsignarModo(int modo)
{
    modo_ = modo;
    if (modo == 0) {
        Aceptar->setText(QStringLiteral("Afegir"));
        fila_ = -1;
        return;
    }
    // Row 0 is the header, so only rows from 1 on fill the fields; without a grid fila_ is -1.
    fila_ = grid_ ? grid_->Row() : -1;
    if (grid_ && fila_ >= 1) {
        as2_1->setText(grid_->Cells(0, fila_));
        as2_2->setText(grid_->Cells(1, fila_));
        for (int i = 0; i < Jornadas.size(); ++i)
            Jornadas[i]->setChecked(grid_->Cells(i + 2, fila_) == QLatin1String("S"));
    }
}

void TFGridAssistent::AceptarExecute()
{
    // A refused exit check stops here, so nothing is written.
    if (!MoverFoco(as2_1))
        return;
    if (!ComprobarObligatorios())
        return;
    QStringList valores{as2_1->text(), as2_2->text()};
    for (TCheckBoxEx* c : Jornadas)
        valores << (c->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    // The fields are emptied even when no grid is set.
    as2_1->clear();
    as2_2->clear();
    for (TCheckBoxEx* c : Jornadas)
        c->setChecked(false);
    if (!grid_)
        return;
    // The position column counts for the row's height only while it is wide.
    TModeloRejilla& m = grid_->Modelo();
    // The width is saved, set to 682 while the row is written, then put back, so the column's
    // shown width is unchanged.
    const int ancho = m.ColWidths(kColCargo);
    m.SetColWidths(kColCargo, AnchoCargo);
    if (modo_ == 1)
        ModificarFila(*grid_, fila_, valores);
    else
        AnadirFila(*grid_, valores);
    m.SetColWidths(kColCargo, ancho);
    // Modify mode closes; add mode stays open with the focus on the name, ready for the next row.
    if (modo_ == 1)
        accept();
    else
        as2_1->setFocus(Qt::OtherFocusReason);
}
