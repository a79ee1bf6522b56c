#include "UConUsuario.h"
#include "UMarcoDialogo.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// The width of the pane; the window's height follows its text.
constexpr int AnchoPanel = 470;

QFont LetraNormal()
{
    QFont letra(QStringLiteral("Tahoma"));
    letra.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    letra.setPointSize(9);
    return letra;
}

QToolBar* BarraCon(QAction* accion, QWidget* parent, const QString& nombre)
{
    auto* barra = new QToolBar(parent);
    barra->setObjectName(nombre);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    barra->addAction(accion);
    return barra;
}

} // namespace

TFConfirmacion::TFConfirmacion(QWidget* parent)
    : QDialog(parent)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FConfirmacion"));
    setModal(true);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setFrameShape(QFrame::NoFrame);
    ayuda->setOpenLinks(false);
    ayuda->setFont(LetraNormal());
    ayuda->document()->setDocumentMargin(12);
    ayuda->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette blanco = ayuda->palette();
    blanco.setColor(QPalette::Base, Qt::white);
    ayuda->setPalette(blanco);
    ayuda->installEventFilter(this);
    capa->addWidget(ayuda, 1);

    Aceptar = new QAction(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Aceptar"), this);
    Aceptar->setObjectName(QStringLiteral("Aceptar"));
    Cancelar = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    connect(Aceptar, &QAction::triggered, this, &TFConfirmacion::AceptarExecute);
    connect(Cancelar, &QAction::triggered, this, &TFConfirmacion::CancelarExecute);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(4, 4, 4, 4);
    BarraAceptar = BarraCon(Aceptar, panel, QStringLiteral("ActionToolBar1"));
    BarraCancelar = BarraCon(Cancelar, panel, QStringLiteral("ActionToolBar2"));
    fila->addStretch(1);
    fila->addWidget(BarraAceptar);
    fila->addSpacing(24);
    fila->addWidget(BarraCancelar);
    fila->addStretch(1);
    capa->addWidget(panel);

    FormCreate();
}

void TFConfirmacion::FormCreate()
{
    Aceptado = false;
    // Catalan is the program's language; the window has no other text.
    setWindowTitle(QString::fromUtf8("Confirmació d'obtenció del codi KALDE."));
    const QString q = QStringLiteral("\"");
    const QStringList parrafos = {
        QString(),
        QString::fromUtf8("Cal que s'asseguri de que les informacions i dades emplenades són correctes."),
        QString(),
        QString::fromUtf8("Si desitja connectar-se i obtenir l'identificador premi ") + q + QStringLiteral("Acceptar") + q
            + QString::fromUtf8(". En el cas que en aquest moment no desitgi obtenir el codi, premi ") + q
            + QString::fromUtf8("Cancel·lar") + q + QStringLiteral(". "),
        QString(),
        QString::fromUtf8("Una vegada que hagi obtingut el codi KALDE el formulari quedarà bloquejat. Si desitja fer "
                          "alguna modificació, caldrà prémer el botó ")
            + q + QStringLiteral("Editar") + q
            + QString::fromUtf8(" i s'esborrarà el codi assignat. Un cop fets els canvis oportuns premi el botó ") + q
            + QStringLiteral("Obtenir codi KALDE") + q,
    };
    ayuda->clear();
    for (int i = 0; i < parrafos.size(); ++i)
        AnadirParrafo(parrafos[i], i == 0);
    Aceptar->setText(QStringLiteral("Acceptar"));
    Cancelar->setText(QString::fromUtf8("Cancel·lar"));
    ayuda->moveCursor(QTextCursor::Start);

    // A fixed window as tall as its text, centred on the screen.
    // (Measured on a copy: the pane lays its own document out at the width
    // it has, which it does not have yet.)
    const std::unique_ptr<QTextDocument> copia(ayuda->document()->clone());
    copia->setDefaultFont(ayuda->font());
    copia->setTextWidth(AnchoPanel);
    const int altoTexto = int(copia->size().height()) + 8;
    ayuda->setFixedSize(AnchoPanel, altoTexto);
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(pantalla->availableGeometry().center());
        move(r.topLeft());
    }
}

void TFConfirmacion::AnadirParrafo(const QString& texto, bool primero)
{
    QTextCursor c(ayuda->document());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat formato;
    formato.setAlignment(Qt::AlignJustify);
    if (primero)
        c.setBlockFormat(formato);
    else
        c.insertBlock(formato);
    c.insertText(texto);
}

QStringList TFConfirmacion::Parrafos() const
{
    QStringList r;
    for (QTextBlock b = ayuda->document()->begin(); b.isValid(); b = b.next())
        r << b.text();
    return r;
}

void TFConfirmacion::AceptarExecute()
{
    Aceptado = true;
    accept();
}

void TFConfirmacion::CancelarExecute()
{
    reject();
}

bool TFConfirmacion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ayuda && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Aceptar->trigger();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            Cancelar->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
