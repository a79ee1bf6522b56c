#include "UFGridInstrumental.h"

TFGridInstrumental::TFGridInstrumental(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FGridInstrumental"));
    setWindowTitle(QString::fromUtf8("Despeses d'inversions materials i immaterials"));
    setModal(true);
}
