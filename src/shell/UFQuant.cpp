/*
 * Builds the about box on top of TFNotaTexto: a white header holding the emblem is inserted above
 * the note's own content, and Rellenar adds the one paragraph about the application.
 */
#include "UFQuant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TFQuant::TFQuant(QWidget* parent) : TFNotaTexto(parent, false)
{
    setObjectName(QStringLiteral("FQuant"));
    setWindowTitle(QString::fromUtf8("Quant a l'aplicació..."));

    auto* cabecera = new QWidget(this);
    cabecera->setObjectName(QStringLiteral("Panel2"));
    cabecera->setAutoFillBackground(true);
    // The white background needs both the palette change and autoFillBackground, or the header is
    // not painted.
    QPalette p = cabecera->palette();
    p.setColor(QPalette::Window, Qt::white);
    cabecera->setPalette(p);
    auto* fila = new QHBoxLayout(cabecera);
    fila->setContentsMargins(12, 12, 12, 0);
    image1_ = new QLabel(cabecera);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(EmblemaZovan(QSize(96, 60)));
    fila->addWidget(image1_, 0, Qt::AlignLeft | Qt::AlignTop);
    // Index 0 puts the header above whatever Capa already holds.
    Capa()->insertWidget(0, cabecera);

    resize(420, 250);
}

void TFQuant::Rellenar()
{
    AnadirParrafo(QString::fromUtf8("Aplicació per complimentar l'annex específic de l'imprès de sol·licitud als "
                                    "Ajuts dels Zervans a la Indústria 4.0"));
}
