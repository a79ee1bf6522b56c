/*
 * Shows a modal information box with a fixed two-line Catalan message and Accept and Cancel
 * buttons, which end exec as accepted or rejected. The constructor builds the widgets, then
 * measures LineasMensaje with the memo's font to fix the memo's width and height. Last, it fixes
 * the whole dialog at its size hint, so nothing in it can be resized.
 */
#include "UFsensecodi.h"
#include "UMarcoDialogo.h"

#include "UControlesEx.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFsensecodi::TFsensecodi(QWidget* parent)
    : QDialog(parent)
{
    // No border buttons.
    PrepararDialogo(this, false);
    setObjectName(QStringLiteral("Fsensecodi"));
    setWindowTitle(QString::fromUtf8("Informació"));
    setModal(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(40, 41);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    // The memo is read-only, frameless, unfocusable and painted in the button colour, so the text
    // reads like a label. Its scroll bars are off because the size set below fits the whole text.
    mensaje = new TMemoEx(this);
    mensaje->setObjectName(QStringLiteral("mensaje"));
    mensaje->Obligado = false;
    mensaje->setReadOnly(true);
    mensaje->setFrameShape(QFrame::NoFrame);
    mensaje->setFocusPolicy(Qt::NoFocus);
    mensaje->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mensaje->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mensaje->SetColor(palette().color(QPalette::Button));
    mensaje->setPlainText(LineasMensaje().join(QLatin1Char('\n')));
    mensaje->document()->setDocumentMargin(0);

    Btaceptar = new QPushButton(QStringLiteral("Acceptar"), this);
    Btaceptar->setObjectName(QStringLiteral("Btaceptar"));
    Btaceptar->setDefault(true);
    BtCancelar = new QPushButton(QString::fromUtf8("Cancel·lar"), this);
    BtCancelar->setObjectName(QStringLiteral("BtCancelar"));
    connect(Btaceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // The memo as wide as its longer line, so that each line shows whole
    // and the text breaks only where the message does (the two lines are
    // one sentence); never wider than the screen allows.
    const QFontMetrics m(mensaje->font());
    int ancho = 0;
    for (const QString& l : LineasMensaje())
        ancho = std::max(ancho, m.horizontalAdvance(l));
    // The 16 pixels leave room for the memo's margins. Example: a longer line of 700 px gives a
    // width of 716, while one of 1000 px is capped at 900 and then wraps.
    ancho = std::min(ancho + 16, 900);
    mensaje->setFixedWidth(ancho);
    int alto = 0;
    for (const QString& l : LineasMensaje())
        alto += m.boundingRect(QRect(0, 0, ancho - 8, 10000), Qt::TextWordWrap, l).height();
    mensaje->setFixedHeight(alto + 8);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(12);
    arriba->addWidget(Image1, 0, Qt::AlignTop);
    arriba->addWidget(mensaje, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(Btaceptar);
    botones->addWidget(BtCancelar);
    botones->addStretch(1);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(12, 12, 12, 12);
    capa->setSpacing(12);
    capa->addLayout(arriba);
    capa->addLayout(botones);
    // Fixed at the laid-out size, so the dialog matches the measured memo.
    setFixedSize(sizeHint());
}

QStringList TFsensecodi::LineasMensaje()
{
    return {
        QString::fromUtf8("Si per qualsevol motiu no ha pogut aconseguir el codi KALDE és recomanable que ho torni a "
                          "intentar més tard ja que d'aquesta "),
        QString::fromUtf8("manera la seva sol·licitud serà tramitada de forma més ràpida. Si encara això, desitja "
                          "imprimir-la, premi l'opció acceptar"),
    };
}
