/*
 * Maps server keywords and socket or HTTP error codes to Catalan or Spanish messages, and runs one
 * exchange with the server in a modal progress window. EjecutarConexion builds the window, sets
 * its language, record and silent flag, and calls exec. showEvent then queues Ejecutar, which
 * blocks in EjecutarRegistro with the window passed in, so enviarDatos and recibirDatos update the
 * counters. Timer1 refreshes the elapsed time each second and Timer2 closes the window shortly
 * after the exchange. The flags ejecutando_ and cancelado_, shared by Ejecutar, BCancelarClick,
 * reject and closeEvent, keep the window open until a running exchange has been cancelled.
 */
#include "UFSocket.h"
#include "UMarcoDialogo.h"

#include "UGuarda.h"
#include "UMotivoRed.h"
#include "UPrompter.h"
#include "UServicios.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One row of the message table: the key is compared against the code and the text is picked by
// language. A castellano of "" (empty, not null) marks a row that is skipped when Spanish is asked
// for, so the lookup goes on to later rows.
struct TFilaMensaje {
    bool contiene; // false: the whole code, with case; true: anywhere, ignoring case
    const char* clave;
    const char* catalan;
    const char* castellano; // null: the same text in both languages
};

constexpr const char* kTransferir0 =
    "Error transferint dades amb el servidor. Comprovi que la seva connexió a internet està habilitada. ";
// The proxy texts are shared by the 403 and 407 rows, so both statuses give the same advice.
constexpr const char* kProxyCat =
    "No es pot accedir al servidor, comprovi que el seu usuari i contrasenya del Proxy son correctes.";
constexpr const char* kProxyEs =
    "No se puede acceder al servidor, compruebe que su usuario y contraseña del Proxy son correctos.";

// Tested in this order; the first row that matches gives the text. The row
// "0" exists in Catalan only.
const TFilaMensaje kFilas[] = {
    {false, "0", kTransferir0, ""},
    {false, "acceso", "Vosté no està autoritzat per usar aquest servici.",
     "Usted no esta autorizado para usar este servicio."},
    {false, "version", "Vosté te instal·lada la versió ? es necessari que s'actualitze a l'última versió.",
     "Usted tiene instalada la versión ? es necesario que se actualize a la última versión."},
    {false, "HASHROIN", "Error de seguretat, per favor intente-ho mes tard.",
     "Error de seguridad, por favor intentelo más tarde."},
    {false, "BORRAR", "Error de configuració del servidor.", "Error de configuración del servidor."},
    {false, "OK", "ok", nullptr},
    {false, "DECATEGORIA", "ok", nullptr},
    {true, "10022",
     "Error transferint dades amb el servidor. És possible que un tallafocs del seu sistema operatiu o antivirus "
     "este bloquejant la connexió. Deshabilite el tallafocs o configure'l per a permetre l'accés de l'aplicació.",
     "Error transfiriendo datos con el servidor. Es posible que un cortafuegos de su sistema operativo o antivirus "
     "esté bloqueando la conexión. Deshabilite el cortafuegos o configurelo para permitir el acceso de la "
     "aplicación."},
    {true, "10061",
     "Error transferint dades amb el servidor. És possible que el servidor no es trobe disponible en aquest moment. "
     "Prove a realitzar la connexió més tard.",
     "Error transfiriendo datos con el servidor. Es posible que el servidor no se encuentre disponible en este "
     "momento. Pruebe a realizar la connexión mas tarde."},
    {true, "11001",
     "Error transferint dades amb el servidor. Comprovi que la seva connexió a internet està habilitada.  Anar a "
     "Inici, Panell de Control, Connexions de Xarxa i comprovi que la seva connexió està habilitada i connectada.",
     "Error transfiriendo datos con el servidor. Compruebe que su conexión a internet esté habilitada.  Ir a Inici, "
     "Panel de Control, Conexiones de Red y compruebe que su conexión está habilitada y conectada."},
    {true, "10025", "La IP proveída no es valida o el Servidor no existe.", nullptr},
    {true, "10038", "Socket invalido o no conectado al sistema remoto.", nullptr},
    {true, "10039", "Se requiere una dirección de destino.", nullptr},
    {true, "10041", "El puerto especificado es de socket incorrecto.", nullptr},
    {true, "10042", "La opción es desconocida o no soportado.", nullptr},
    {true, "10043", "El puerto especifico no es soportado.", nullptr},
    {true, "10048", "La dirección especificada ya esta en uso.", nullptr},
    {true, "10049", "La dirección especificada no esta disponible.", nullptr},
    {true, "10050", "La red no esta disponible.", nullptr},
    {true, "10051", "La red no es alcanzable.", nullptr},
    {true, "10052", "La conexión de red ha sido reiniciada.", nullptr},
    {true, "10053", "La conexión actual ha sido terminada por la red o por el intermediario.", nullptr},
    {true, "10054",
     "Connexió rebutjada pel seu ordinador. Revise la configuració d'internet i torne a provar-ho.",
     "Conexión rechazada per su ordenador. Revise la configuración de internet y vuelva a provarlo."},
    {true, "10055", "No hay espacio en el Buffer. El socket no se puede conectar.", nullptr},
    {true, "10056", "El socket ya esta conectado.", nullptr},
    {true, "10057", "El socket actual no se ha conectado.", nullptr},
    {true, "10058", "La conexión ha sido apagada.", nullptr},
    {true, "10060", "La conexión actual excedió el tiempo de espera.", nullptr},
    {true, "10063", "El nombre del servidor es muy largo.", nullptr},
    {true, "10064",
     "El cable de xarxa està desconnectat. vagi a la clavilla i assegure's que està connectat correctament.",
     "El cable de red está desconectado. vaya a la clavija y asegurese que está conectado correctamente."},
    {true, "10065", "El servidor no es alcanzable por el momento.", nullptr},
    {true, "10091", "El sistema remoto no esta listo.", nullptr},
    {true, "10092", "La versión actual del Socket no es soportada por la aplicación.", nullptr},
    {true, "10093", "El Socket API no ha sido inicializado.", nullptr},
    {true, "10101", "El socket ha sido desconectado.", nullptr},
    {true, "11002", "El Servidor no puede ser encontrado, reintentar.", nullptr},
    {true, "11004",
     "Error transfiriendo datos con el servidor. Comprovi que es troba connectat a Internet abans d'enviar les "
     "dades. Descripció de l'error: El servidor remot no pot trobar-se.",
     "Error transfiriendo datos con el servidor. Compruebe que se encuentra conectado a Internet antes de enviar "
     "los datos. Descripción del error: El servidor remoto no pudo ser encontrado."},
    {true, "Read Timeout",
     "Error transfiriendo datos con el servidor. Comprovi que es troba connectat a Internet abans d'enviar les "
     "dades. Descripció de l'error: Temps de resposta esgotat.",
     "Error transfiriendo datos con el servidor. Compruebe que se encuentra conectado a Internet antes de enviar "
     "los datos. Descripción del error: Tiempo de respuesta agotado."},
    {true, "403", kProxyCat, kProxyEs},
    {true, "407", kProxyCat, kProxyEs},
    {true, "504", TextoEstado504,
     "El servidor remoto no pudo ser encontrado debido a la configuración del Proxy."},
    {true, "200", "Correcte: HTTP 1.1 200 OK", "Correcto: HTTP 1.1 200 OK"},
    {true, "404", "No s'ha tobat la direcció indicada", "No se ha encontrado la dirección indicada"},
    {true, "500", "Error intern al servidor", "Error interno en el servidor"},
    {true, "502", TextoEstado502,
     "No se ha encontrado la dirección indicada (gateway o proxy)"},
    {true, "503", "Servici no disponible", "Servicio no disponible"},
};

// Trims blanks and control characters at both ends.
QString Recortar(const QString& s)
{
    // Any code point up to 32 counts as blank: space, tab, CR, LF and the other control
    // characters. Example: "\t 12 \r\n" gives "12"; a string of blanks only gives an empty string,
    // because i meets j.
    qsizetype i = 0, j = s.size();
    while (i < j && s.at(i).unicode() <= 32)
        ++i;
    while (j > i && s.at(j - 1).unicode() <= 32)
        --j;
    return s.mid(i, j - i);
}

// Runs pending events ten times so that label texts and the animation repaint before the caller
// goes back to blocking work. These runs can also deliver clicks, which is why Ejecutar guards
// against re-entry.
void Despachar()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Looks the code up in three steps: a DECATEGORIA prefix, then the table rows in order, then any
// bare three-digit HTTP status. Anything else gives an empty string, as does an empty code.
QString MensajeError(const QString& codigo, const QString& idioma)
{
    if (codigo.isEmpty())
        return QString();
    const QLatin1String decategoria("DECATEGORIA");
    // A code that starts with DECATEGORIA and carries more text becomes "vact" plus that text
    // trimmed; for example, "DECATEGORIA 2 " gives "vact2". The bare keyword, or one followed only
    // by blanks, falls through to the table row that answers "ok".
    if (codigo.left(11) == decategoria) {
        const QString resto = Recortar(codigo.mid(11));
        if (!resto.isEmpty())
            return QStringLiteral("vact") + resto;
    }
    const bool castellano = idioma == QLatin1String("es");
    // Order decides which row wins. A reply holding both "Socket Error # 10061" and "500" gets the
    // 10061 text, because the socket rows come before the HTTP status rows. Exact rows compare
    // with case, so "ok" does not match the "OK" row.
    for (const TFilaMensaje& f : kFilas) {
        if (castellano && f.castellano && *f.castellano == '\0')
            continue; // no Spanish row
        const QString clave = QString::fromUtf8(f.clave);
        const bool coincide = f.contiene ? codigo.contains(clave, Qt::CaseInsensitive) : codigo == clave;
        if (coincide)
            return QString::fromUtf8(castellano && f.castellano ? f.castellano : f.catalan);
    }
    // Every other HTTP status still says what it means (the program only
    // ever asks in Catalan, so there is one text for both languages).
    static const QRegularExpression estadoHttp(QStringLiteral("^[1-9][0-9][0-9]$"));
    // Matches only exactly three digits with no leading zero, e.g. "418". Statuses that have a
    // table row, such as "404", were already answered above, because a contains match on the whole
    // code succeeds.
    if (estadoHttp.match(codigo).hasMatch())
        return MotivoEstadoHttp(codigo.toInt());
    return QString();
}

// Twelve bars are drawn around the centre. Each 80 ms tick moves the bright head one bar, so a
// full turn takes 12 x 80 = 960 ms.
TAnimacionConexion::TAnimacionConexion(QWidget* parent) : QWidget(parent), reloj_(new QTimer(this))
{
    setFixedSize(32, 32);
    reloj_->setInterval(80);
    connect(reloj_, &QTimer::timeout, this, [this] {
        // Wraps at 12 so that paso_ always names one of the twelve bars drawn in paintEvent.
        paso_ = (paso_ + 1) % 12;
        update();
    });
}

void TAnimacionConexion::Iniciar()
{
    reloj_->start();
    // Repaints at once so the change from the still picture to the running one shows before the
    // first tick.
    update();
}

void TAnimacionConexion::Parar()
{
    // Stopping keeps paso_ where it is. The still picture ignores it anyway, since every bar gets
    // the same alpha while the timer is off.
    reloj_->stop();
    update();
}

bool TAnimacionConexion::Activa() const
{
    return reloj_->isActive();
}

void TAnimacionConexion::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = palette().color(QPalette::Highlight);
    for (int i = 0; i < 12; ++i) {
        QColor c = base;
        // A still picture when stopped; a turning trail while running.
        const int distancia = (paso_ - i + 12) % 12;
        c.setAlphaF(Activa() ? std::max(0.15, 1.0 - distancia / 12.0) : 0.3);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.save();
        p.rotate(i * 30.0);
        // Each bar is 3 by 7 units and runs from 14 to 7 units above the centre before rotation,
        // so every bar fits inside the 32 by 32 widget.
        p.drawRoundedRect(QRectF(-1.5, -14, 3, 7), 1.5, 1.5);
        p.restore();
    }
}

// Builds the Spanish design: a header with three counters and the animation, a wrapping status
// line and two buttons. AplicarCatalan swaps the texts afterwards.
TFSocket::TFSocket(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSocket"));
    setWindowTitle(QString::fromUtf8("Conexión"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    PrepararDialogo(this);
    setAutoFillBackground(true);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);

    cabecera_ = new QGroupBox(QString::fromUtf8(" Datos de la conexión "), this);
    cabecera_->setObjectName(QStringLiteral("Cabecera"));
    label1_ = new QLabel(QString::fromUtf8("Tiempo transcurrido (m:ss):"), cabecera_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(QString::fromUtf8("Bytes enviados:"), cabecera_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label3_ = new QLabel(QString::fromUtf8("Bytes recibidos:"), cabecera_);
    label3_->setObjectName(QStringLiteral("Label3"));
    // Counters start at "0", are right-aligned and reserve the width of nine digits, so growing
    // byte counts do not change the fixed size of the window.
    auto contador = [this](const char* nombre) {
        auto* l = new QLabel(QStringLiteral("0"), cabecera_);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
        return l;
    };
    Ltiempo = contador("Ltiempo");
    Lenviados = contador("Lenviados");
    Lrecibidos = contador("Lrecibidos");
    gif = new TAnimacionConexion(cabecera_);
    gif->setObjectName(QStringLiteral("gif"));

    auto* rejilla = new QGridLayout(cabecera_);
    rejilla->addWidget(label1_, 0, 0);
    rejilla->addWidget(Ltiempo, 0, 1);
    rejilla->addWidget(label2_, 1, 0);
    rejilla->addWidget(Lenviados, 1, 1);
    rejilla->addWidget(label3_, 2, 0);
    rejilla->addWidget(Lrecibidos, 2, 1);
    rejilla->addWidget(gif, 0, 2, 3, 1, Qt::AlignCenter);
    rejilla->setColumnStretch(0, 1);
    rejilla->setColumnMinimumWidth(2, 48);

    Lmensaje = new QLabel(this);
    Lmensaje->setObjectName(QStringLiteral("Lmensaje"));
    Lmensaje->setWordWrap(true);
    Lmensaje->setMinimumHeight(fontMetrics().height() * 2);

    BAceptar = new QPushButton(QStringLiteral("Conectar"), this);
    BAceptar->setObjectName(QStringLiteral("BAceptar"));
    BAceptar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    BCancelar->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // With autoDefault off, a focused button does not become the default, so Enter alone does not
    // start or cancel an exchange.
    for (QPushButton* b : {BAceptar, BCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
    }
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BAceptar);
    botones->addWidget(BCancelar);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(cabecera_);
    capa->addWidget(Lmensaje);
    capa->addLayout(botones);
    // The window follows its layout's size hint and cannot be resized by the user.
    capa->setSizeConstraint(QLayout::SetFixedSize);

    // Timer1 ticks every second for the elapsed time. Timer2 fires once: 250 ms after an exchange
    // to close the window, or 750 ms after a cancel.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(250);
    Timer2->setSingleShot(true);

    connect(BAceptar, &QPushButton::clicked, this, [this] { Protegido([this] { Ejecutar(); }); });
    connect(BCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { BCancelarClick(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { Protegido([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { Protegido([this] { Timer2Timer(); }); });
}

TFSocket::~TFSocket()
{
    // A transport that is still set when the window goes away is cancelled first.
    if (transporte_)
        transporte_->Cancelar();
}

void TFSocket::AplicarCatalan()
{
    setWindowTitle(QString::fromUtf8("Connexió"));
    cabecera_->setTitle(QString::fromUtf8("Dades de la connexió:"));
    label1_->setText(QString::fromUtf8("Temps transcorregut (m:ss):"));
    label2_->setText(QString::fromUtf8("Bytes enviats:"));
    label3_->setText(QString::fromUtf8("Bytes rebuts:"));
    BAceptar->setText(QStringLiteral("Connectar"));
    BCancelar->setText(QStringLiteral("Sortir"));
}

void TFSocket::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centres the window on the available area of the screen it shows on.
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    // The exchange starts once, when the window first shows; coming back to
    // the window later does not send the request again.
    if (!iniciado_) {
        iniciado_ = true;
        BAceptar->setEnabled(false);
        // Queued with a zero delay so that the window paints before Ejecutar blocks in the
        // exchange.
        QTimer::singleShot(0, this, [this] { Protegido([this] { Ejecutar(); }); });
    }
}

void TFSocket::Ejecutar()
{
    // Re-entry is refused because Despachar and the transport's callbacks run the event loop,
    // where a second click or queued call could otherwise start a second exchange. Without a
    // record there is nothing to run.
    if (ejecutando_ || !Conexion)
        return;
    ejecutando_ = true;
    cancelado_ = false;
    // "Connectar" pressed just before the window closed: stay open.
    Timer2->stop();
    Timer2->setInterval(250);
    Timer1->start();
    BAceptar->setEnabled(false);
    Lmensaje->setText(Idioma == QLatin1String("es") ? QStringLiteral("Intentando conectar, espere...")
                                                   : QStringLiteral("Intentant conectar, espere..."));
    Ltiempo->setText(QStringLiteral("0"));
    Lenviados->setText(QStringLiteral("0"));
    Lrecibidos->setText(QStringLiteral("0"));
    gif->Iniciar();
    inicio_ = Reloj().Ahora();
    // Lets the reset counters and status line show before the blocking call. A cancel pressed
    // during these events sets cancelado_, and the record is then not run at all.
    Despachar();

    const bool exito = !cancelado_
        && EjecutarRegistro(*Conexion, this, [this](const QString& c) { return MensajeError(c); }, transporte_);
    // The box appears only when the exchange failed with a code and the window is not silent.
    // EjecutarConexion always sets Silencioso, so through it the outcome is left in the record
    // alone.
    if (!exito && !Conexion->CodigoError.isEmpty() && !Silencioso)
        Prompter().Avisar(QStringLiteral("Error: ") + Conexion->CodigoError + QStringLiteral("\n")
                          + Conexion->TextoError
                          + (Conexion->MotivoError.isEmpty() ? QString() : QLatin1Char('\n') + Conexion->MotivoError));

    Timer1->stop();
    gif->Parar();
    // Closes the window 250 ms later on both success and failure. After a cancel the interval is
    // still 750, and Timer2Timer cancels again before closing.
    Timer2->start();
    // One user action sends one request: after a reply the window only
    // closes; "Connectar" runs the record again only after a failure.
    BAceptar->setEnabled(!exito);
    ejecutando_ = false;
}

void TFSocket::recibirDatos(qint64 recibidos, qint64, bool)
{
    // A reply has arrived, so the clock and animation stop here rather than when EjecutarRegistro
    // returns.
    Lrecibidos->setText(QString::number(recibidos));
    Timer1->stop();
    gif->Parar();
    Lmensaje->setText(QStringLiteral("Conexión finalizada."));
    Despachar();
}

void TFSocket::enviarDatos(qint64 enviados)
{
    Lenviados->setText(QString::number(enviados));
    Lmensaje->setText(QStringLiteral("Conectado con el servido."));
    Despachar();
}

// When nothing runs and no transport exists, cancelling just closes the window. Otherwise it marks
// the exchange cancelled, arms Timer2 for 750 ms so that Timer2Timer can tell a cancel from a
// normal end, and stops the transport if there is one.
void TFSocket::BCancelarClick()
{
    Lmensaje->setText(QStringLiteral("Cancelando ... "));
    Timer1->stop();
    gif->Parar();
    if (!transporte_ && !ejecutando_) {
        close();
        return;
    }
    cancelado_ = true;
    Timer2->setInterval(750);
    Timer2->start();
    if (transporte_)
        transporte_->Cancelar();
}

void TFSocket::Timer1Timer()
{
    // Rounded: the one-second timer may fire a little early.
    const qint64 segundos = std::max<qint64>(0, (inicio_.msecsTo(Reloj().Ahora()) + 500) / 1000);
    Ltiempo->setText(QStringLiteral("%1:%2").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0')));
}

void TFSocket::Timer2Timer()
{
    // The 750 ms interval marks a cancel, so the cancel is repeated before closing. If the
    // exchange is still running, closeEvent refuses the close and cancels again, which rearms the
    // timer; the window keeps retrying until the exchange has ended.
    if (Timer2->interval() == 750)
        BCancelarClick();
    close();
}

void TFSocket::reject()
{
    // While the exchange runs, closing the window cancels it; the window
    // then closes by itself.
    if (ejecutando_) {
        BCancelarClick();
        return;
    }
    QDialog::reject();
}

void TFSocket::closeEvent(QCloseEvent* e)
{
    // While the exchange runs, the title-bar close is ignored and turned into a cancel; Timer2
    // closes the window afterwards.
    if (ejecutando_) {
        e->ignore();
        BCancelarClick();
        return;
    }
    QDialog::closeEvent(e);
}

int EjecutarConexion(tfConexion& registro, int /*estilo*/, const QString& idioma)
{
    // The window lives on the stack under the active window and is freed on return. Only "es"
    // keeps the Spanish design texts, and estilo is not used.
    TFSocket dialogo(QApplication::activeWindow());
    dialogo.Idioma = idioma;
    if (idioma != QLatin1String("es"))
        dialogo.AplicarCatalan();
    dialogo.Conexion = &registro;
    dialogo.Silencioso = true;
    dialogo.setWindowModality(Qt::ApplicationModal);
    return dialogo.exec();
}
