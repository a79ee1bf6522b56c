/*
 * Shows why an application got no code and lets the user print it with a local one. The failure
 * text lives in a file-scope string that PonerMensaje sets before the window shows, and FormShow
 * rebuilds the pane from it. The print button asks TFsensecodi for confirmation; ImprimirSinCodigo
 * then saves the local code and state, undoing the form's changes and rethrowing if a save fails.
 * MostrarErrorEnvio fills in the last exchange error and runs the window modally.
 */
#include "UPresentar.h"
#include "UMarcoDialogo.h"

#include "UConstantes.h"
#include "UControlesEx.h"
#include "UDialogosModales.h"
#include "UEnvioDatos.h"
#include "UEstadosQTRVCoop.h"
#include "UFAyuda00.h"
#include "UFsensecodi.h"
#include "UGuarda.h"
#include "UPrompter.h"
#include "UQTRVCoop.h"
#include "UServicios.h"
#include "UXMLSolicitud.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Shared by every TFPresentar and kept between windows. FormShow writes a default into it when it
// is empty, so after one show it is never empty again.
QString Mensaje;

const QString PresentadaM = QStringLiteral("PresentadaM");
const QString PrefijoCodigo = QStringLiteral("codDOLVA_S_");

// The most of the error text the pane shows: room for the exchanges' own
// sentences with the server's bounded part.
constexpr int LineasMensaje = 10;
constexpr int CaracteresMensaje = 1000;

QString Titulo()
{
    return QString::fromUtf8("Avís: Error a l'obtenir el codi ");
}

} // namespace

void PonerMensaje(const QString& texto)
{
    Mensaje = texto;
}

QString MensajePresentar()
{
    return Mensaje;
}

TFPresentar::TFPresentar(TFQTRVCoop* formulario, QWidget* parent)
    : QDialog(parent), formulario_(formulario)
{
    PrepararDialogo(this);
    setObjectName(QStringLiteral("FPresentar"));
    setWindowTitle(Titulo());
    setModal(true);
    setSizeGripEnabled(true);

    ayuda = new QTextBrowser(this);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setFrameShape(QFrame::NoFrame);
    ayuda->setOpenLinks(false);
    ayuda->document()->setDocumentMargin(14);
    QPalette blanco = ayuda->palette();
    blanco.setColor(QPalette::Base, Qt::white);
    ayuda->setPalette(blanco);

    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Torna al formulari"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon),
                              QString::fromUtf8("&Imprimir sol·licitud sense codi"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton), QStringLiteral("&Ajuda"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    // No button becomes default through focus, so Enter always returns to the form.
    for (QPushButton* b : {BitBtn2, BitBtn1, BitBtn3})
        b->setAutoDefault(false);
    BitBtn2->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFPresentar::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFPresentar::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFPresentar::BitBtn3Click);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* fila = new QHBoxLayout(panel);
    fila->setContentsMargins(8, 8, 8, 8);
    fila->addWidget(BitBtn2);
    fila->addStretch(1);
    fila->addWidget(BitBtn1);
    fila->addStretch(1);
    fila->addWidget(BitBtn3);

    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);
    capa->addWidget(ayuda, 1);
    capa->addWidget(panel);
    resize(560, 330);
}

void TFPresentar::showEvent(QShowEvent* e)
{
    // Only a show that Qt makes rebuilds the pane; a spontaneous one from the window system leaves
    // it as it is.
    if (!e->spontaneous())
        FormShow();
    QDialog::showEvent(e);
}

void TFPresentar::AnadirLinea(const QString& texto)
{
    QTextCursor c(ayuda->document());
    c.movePosition(QTextCursor::End);
    QTextBlockFormat parrafo;
    parrafo.setAlignment(Qt::AlignLeft);
    QTextCharFormat encabezado;
    QFont letra(QStringLiteral("Arial"));
    letra.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    letra.setPointSize(10);
    letra.setBold(true);
    encabezado.setFont(letra);
    encabezado.setForeground(Qt::black);
    // The first line fills the empty block that a cleared document already has, so the pane has no
    // leading blank paragraph; each later line opens its own block.
    if (primera_)
        c.setBlockFormat(parrafo);
    else
        c.insertBlock(parrafo, encabezado);
    c.setBlockCharFormat(encabezado);
    c.insertText(texto, encabezado);
    primera_ = false;
}

void TFPresentar::FormShow()
{
    ayuda->clear();
    primera_ = true;
    if (Mensaje.isEmpty())
        Mensaje = QString::fromUtf8("Error de connexió");
    // Whoever left the text, the pane shows a bounded part of it: a long
    // unbroken text would freeze the window while it is laid out. Its lines
    // stay in one paragraph.
    QString mostrado = AcotarTexto(Mensaje, LineasMensaje, CaracteresMensaje);
    // "\r\n" is replaced first so it becomes one separator, not two. Line separators keep the
    // message in one block, so Parrafos returns it as one paragraph.
    mostrado.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    mostrado.replace(QLatin1Char('\r'), QChar::LineSeparator);
    mostrado.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QStringList lineas = {
        QString::fromUtf8("Ha passat el següent error a l'hora d'obtenir el codi:"),
        mostrado,
        QString::fromUtf8("Si vostè es connecta a internet mitjançant un servidor Proxy cal que torni al formulari, "
                          "marqui la casella \"Conf.internet\" i indiqui els valors de connexió."),
        QString::fromUtf8("Si vostè decideix intentar-ho més tard, cal que premi el botó \"Tornar al formulari\"."),
    };
    // Each paragraph is followed by an empty one for spacing; the last sentence is not, so the
    // pane holds nine blocks.
    for (const QString& l : lineas) {
        AnadirLinea(l);
        AnadirLinea(QString());
    }
    AnadirLinea(QString::fromUtf8(
        "Si de totes maneres vostè desitja imprimir la sol·licitud, premi \"Imprimir sol·licitud sense codi\"."));
    ayuda->moveCursor(QTextCursor::Start);
}

QStringList TFPresentar::Parrafos() const
{
    QStringList r;
    for (QTextBlock b = ayuda->document()->begin(); b.isValid(); b = b.next())
        r << b.text();
    return r;
}

void TFPresentar::BitBtn2Click()
{
    close();
}

void TFPresentar::BitBtn3Click()
{
    Protegido([this] {
        const QString pagina = QStringLiteral("ajuda_sensecodi.rvf");
        if (!ExisteAyuda(pagina))
            return;
        TFAyuda00 ayudaVentana(this);
        ayudaVentana.setWindowTitle(QStringLiteral("Ajuda"));
        ayudaVentana.Accepta()->setText(QStringLiteral("&Accepta"));
        ayudaVentana.MostrarAyuda(450, 450, pagina);
        EjecutarModal(ayudaVentana);
    });
}

void TFPresentar::BitBtn1Click()
{
    Protegido([this] {
        TFsensecodi confirmacion(this);
        // formulario_ is null once the questionnaire is gone, and printing is then skipped. A
        // throw from ImprimirSinCodigo leaves before close(), so the window stays open.
        if (EjecutarModal(confirmacion) == QDialog::Accepted && formulario_)
            ImprimirSinCodigo(*formulario_);
        close();
    });
}

void TFPresentar::ImprimirSinCodigo(TFQTRVCoop& f)
{
    // A new local code every time, also for an application that has one.
    const QString codigo = CodigoLocal(Reloj().Ahora());

    // What to go back to when the saves fail: nothing may claim a code that
    // the data file does not hold.
    const QString estadoAnterior = f.EstadoSolicitud;
    // The state, the code and the first code control's text are kept, so the form can be undone if
    // a step below throws.
    const QString codigoAnterior = f.Raiz().cabecera().codigoDOLVA();
    const QString mostrado = TextoControl(f.Control(PrefijoCodigo + QLatin1Char('1')));

    f.MostrarCodigoManual(codigo);
    try {
        const QString ruta = f.RutaFichero();
        // The file is read again, and the code is set both in what was read and in the form's
        // tree, so the written file and the form agree. The saved hash is replaced only when the
        // update yields one.
        const TDocumentoSolicitud documento = TFicheroSolicitud::Leer(ruta);
        f.EstadoSolicitud = PresentadaM;
        const TXMLSolicitudType raiz = documento.Getsolicitud();
        raiz.cabecera().SetcodigoDOLVA(codigo);
        f.Raiz().cabecera().SetcodigoDOLVA(codigo);
        const QString hash = documento.ActualizarHash();
        TFicheroSolicitud::Escribir(documento, ruta);
        if (!hash.isEmpty())
            f.HashGuardado = hash;
        f.GuardarSolicitud();
    } catch (...) {
        f.EstadoSolicitud = estadoAnterior;
        f.Raiz().cabecera().SetcodigoDOLVA(codigoAnterior);
        // An empty first control means no code was shown, so the code is cleared; otherwise its
        // old text goes back into all eleven controls.
        if (mostrado.isEmpty()) {
            f.BorrarCodigo();
        } else {
            for (int n = 1; n <= 11; ++n)
                if (QWidget* w = f.Control(PrefijoCodigo + QString::number(n)))
                    FijarTextoControl(w, mostrado);
        }
        throw;
    }

    // Reached only after every save succeeded; a failure from here on undoes nothing.
    f.BloquearFormulario();
    Prompter().Informar(QString::fromUtf8("Codi obtingut amb èxit, ara pot imprimir la sol·licitud."));
    f.GenerarPDFFinal();
}

void MostrarErrorEnvio(TFQTRVCoop& formulario)
{
    TFPresentar dialogo(&formulario, formulario.window());
    dialogo.setWindowTitle(Titulo());
    // Set before EjecutarModal shows the window, so FormShow reads this text.
    dialogo.PonerMensaje(ObtenerUltimoError());
    EjecutarModal(dialogo);
}
