/*
 * Builds a fixed-size modal dialog with only its title set, after PrepararDialogo runs on it.
 */
#include "UFGridInstrumental.h"
#include "UMarcoDialogo.h"

TFGridInstrumental::TFGridInstrumental(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FGridInstrumental"));
    setWindowTitle(QString::fromUtf8("Despeses d'inversions materials i immaterials"));
    setModal(true);
}
