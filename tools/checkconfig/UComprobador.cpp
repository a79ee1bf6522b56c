#include "UComprobador.h"

#include "ULectorRespuesta.h"
#include "UMotivoRed.h"
#include "UPeticionHttp.h"
#include "UProxyRed.h"
#include "UTextoPantalla.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QLabel>
#include <QVBoxLayout>

TComprobador::TComprobador(const TComprobacion& comprobacion, const TLimitesComprobacion& limites, QObject* parent)
    : QObject(parent), comprobacion_(comprobacion), limites_(limites)
{
}

TComprobador::~TComprobador()
{
    Parar();
}

void TComprobador::Anadir(const QString& linea)
{
    lineas_ << linea;
    emit Linea(linea);
}

TProxyRed TComprobador::ProxyDe(const TDireccionComprobacion& d) const
{
    // As the program runs its exchanges: the settings' proxy when they name
    // a server (port 80 when none), else the system's.
    QString direccion;
    if (comprobacion_.proxy && !comprobacion_.proxyServidor.isEmpty())
        direccion = comprobacion_.proxyServidor + QLatin1Char(':')
            + (comprobacion_.proxyPuerto.isEmpty() ? QStringLiteral("80") : comprobacion_.proxyPuerto);
    return ElegirProxy(direccion, comprobacion_.usuario, comprobacion_.clave, d.servidor,
                       d.ssl ? QStringLiteral("https") : QStringLiteral("http"));
}

void TComprobador::Iniciar()
{
    // How the connection is made: as for the first address (the program's
    // two addresses are on one server).
    const TProxyRed p = ProxyDe(comprobacion_.direcciones.value(0));
    const QString credenciales = p.usuario.isEmpty() ? QString() : QStringLiteral(", amb usuari i contrasenya");
    if (p.origen == TProxyRed::Origen::Configuracion)
        Anadir(QStringLiteral("Connexió mitjançant el servidor proxy %1:%2%3")
                   .arg(comprobacion_.proxyServidor,
                        comprobacion_.proxyPuerto.isEmpty() ? QStringLiteral("80") : comprobacion_.proxyPuerto,
                        comprobacion_.usuario.isEmpty() ? QString() : QStringLiteral(", amb usuari i contrasenya")));
    else if (p.origen == TProxyRed::Origen::Sistema)
        Anadir(QStringLiteral("Connexió mitjançant el servidor proxy del sistema %1:%2%3")
                   .arg(p.host)
                   .arg(p.puerto)
                   .arg(credenciales));
    else
        Anadir(QString::fromUtf8("Connexió directa a internet"));
    indice_ = 0;
    Siguiente();
}

void TComprobador::Parar()
{
    parado_ = true;
    // The exchange ends at once; nothing is left to wait for.
    lector_.reset();
}

void TComprobador::Siguiente()
{
    while (!parado_ && indice_ < comprobacion_.direcciones.size()) {
        const TDireccionComprobacion& d = comprobacion_.direcciones.at(indice_++);
        QUrl url;
        url.setScheme(d.ssl ? QStringLiteral("https") : QStringLiteral("http"));
        url.setHost(d.servidor);
        const int puerto = d.puerto.isEmpty() ? 80 : d.puerto.toInt();
        url.setPort(puerto);
        url.setPath(d.ruta.startsWith(QLatin1Char('/')) ? d.ruta : QLatin1Char('/') + d.ruta);
        nombre_ = QStringLiteral("%1 (%2)").arg(d.descripcion, url.toString(QUrl::RemoveUserInfo));
        if (!url.isValid() || d.servidor.isEmpty() || puerto < 1 || puerto > 65535) {
            Anadir(nombre_ + QString::fromUtf8(": adreça no vàlida"));
            continue;
        }
        const TProxyRed proxy = ProxyDe(d);
        if (!proxy.valido) {
            Anadir(nombre_ + QString::fromUtf8(": no s'ha pogut contactar. ") + MotivoProxyNoValido());
            continue;
        }
        https_ = d.ssl;
        proxy_ = proxy.Activo();
        TPeticionHttp p;
        p.host = url.host();
        p.puerto = puerto;
        p.https = d.ssl;
        p.metodo = d.metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("POST")
                                                                                     : QByteArrayLiteral("GET");
        p.destino = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
        p.cabeceras = CabecerasComunes();
        p.proxyHost = proxy.host;
        p.proxyPuerto = proxy.puerto;
        p.proxyUsuario = proxy.usuario;
        p.proxyClave = proxy.clave;
        TLectorRespuesta::TAvisos avisos;
        avisos.alCabeceras = [this] {
            // A gateway's failure through a proxy says all there is: the
            // proxy could not reach the server. Its body is not waited for.
            if (lector_ && proxy_ && !https_ && !MotivoPasarela(lector_->Estado()).isEmpty())
                lector_->Cortar(TLectorRespuesta::Corte::Cancelada);
        };
        avisos.alTerminar = [this] {
            // Reported from the event loop, once the reader has returned.
            QTimer::singleShot(0, this, [this] { Resultado(); });
        };
        lector_ = std::make_unique<TLectorRespuesta>(p, limites_.maximo, limites_.plazoMs, 0, std::move(avisos));
        lector_->Iniciar();
        return;
    }
    if (!parado_ && !terminado_) {
        terminado_ = true;
        emit Acabado();
    }
}

void TComprobador::Resultado()
{
    if (parado_ || !lector_ || !lector_->Terminada())
        return;
    const std::unique_ptr<TLectorRespuesta> lector = std::move(lector_);
    const TLectorRespuesta& l = *lector;
    const int estado = l.Estado();
    const int segundos = std::max(1, (limites_.plazoMs + 500) / 1000);
    QString resultado;
    if (const QString metodo = proxy_ ? MotivoMetodoProxy(l) : QString(); !metodo.isEmpty()) {
        // A proxy that asks only for a method the program does not speak
        // never judged the user and password.
        resultado = QStringLiteral(": ") + metodo.at(0).toLower() + metodo.mid(1) + QStringLiteral(" (HTTP 407)");
    } else if (l.Error() == QNetworkReply::ProxyAuthenticationRequiredError || estado == 407) {
        // A proxy that refuses the credentials answers 407 itself: the
        // server behind it was never reached.
        resultado = QString::fromUtf8(": el servidor intermediari (proxy) no ha acceptat l'usuari i la contrasenya "
                                      "(error d'autenticació del proxy, HTTP 407)");
    } else if (proxy_ && !https_ && !MotivoPasarela(estado).isEmpty()) {
        // The proxy's own answer that it could not reach the server.
        QString motivo = MotivoPasarela(estado);
        if (motivo.endsWith(QLatin1Char('.')))
            motivo.chop(1);
        resultado = QString::fromUtf8(": no s'ha pogut contactar a través del servidor intermediari (proxy): %1 "
                                      "(HTTP %2)")
                        .arg(motivo)
                        .arg(estado);
    } else if (l.EstadoRecibido()) {
        resultado = QStringLiteral(": servidor accessible (HTTP %1)").arg(estado);
        if (!l.Completa())
            resultado += QString::fromUtf8(", però ") + MotivoInterrupcion(l, segundos) + QLatin1Char('.');
    } else if (l.Motivo() == TLectorRespuesta::Corte::Agotada && !l.HayDatos()) {
        resultado = QString::fromUtf8(": no s'ha pogut contactar. No ha arribat cap resposta en %1.")
                        .arg(TextoSegundos(segundos));
    } else if (l.HayDatos()) {
        resultado = QString::fromUtf8(": el servidor respon, però ") + MotivoInterrupcion(l, segundos)
            + QLatin1Char('.');
    } else {
        const QString certificado = MotivoCertificado(l.ErroresSsl());
        // Through a tunnel already open, what failed is the server's.
        resultado = QString::fromUtf8(": no s'ha pogut contactar. ")
            + (certificado.isEmpty() ? MotivoRed(l.Error(), proxy_ && !l.Cifrada(), https_) : certificado);
    }
    Anadir(nombre_ + resultado);
    Siguiente();
}

namespace {
// The report window shows every line of a report of many addresses, each cut
// to what a line of the window can show.
QString InformeVisible(const QString& texto)
{
    constexpr int LineasInforme = 200;
    QStringList lineas = texto.split(QLatin1Char('\n'));
    for (QString& l : lineas)
        l = TextoVisible(l);
    return TextoVisibleEnLineas(lineas.join(QLatin1Char('\n')), LineasInforme, LineasInforme * (LongitudVisible + 1));
}
} // namespace

TVentanaComprobacion::TVentanaComprobacion(TComprobador* comprobador, const QString& error, QWidget* parent)
    : QDialog(parent), comprobador_(comprobador)
{
    setObjectName(QStringLiteral("VentanaComprobacion"));
    setWindowTitle(QString::fromUtf8("Comprovació de la configuració"));
    auto* capa = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Resultat de la comprovació:"), this);
    Resultado = new QTextBrowser(this);
    Resultado->setObjectName(QStringLiteral("Resultado"));
    Cerrar = new QPushButton(QStringLiteral("Tancar"), this);
    Cerrar->setObjectName(QStringLiteral("Cerrar"));
    capa->addWidget(titulo);
    capa->addWidget(Resultado);
    capa->addWidget(Cerrar, 0, Qt::AlignRight);
    connect(Cerrar, &QPushButton::clicked, this, &QDialog::accept);
    resize(560, 260);
    Cerrar->setFocus();
    if (comprobador) {
        connect(comprobador, &TComprobador::Linea, this, [this] { Mostrar(); });
        connect(comprobador, &TComprobador::Acabado, this, [this] { Mostrar(); });
        Mostrar();
    } else {
        Resultado->setPlainText(InformeVisible(error));
    }
}

void TVentanaComprobacion::Mostrar()
{
    if (!comprobador_)
        return;
    QStringList l = comprobador_->Lineas();
    if (!comprobador_->Terminado())
        l << QString::fromUtf8("Comprovant la connexió...");
    // Server texts may be of any length: what is shown is bounded (the
    // report file, when one is asked for, keeps every line).
    Resultado->setPlainText(InformeVisible(l.join(QLatin1Char('\n'))));
}

void TVentanaComprobacion::done(int resultado)
{
    // Closed while an address is being tried: that exchange ends now.
    if (comprobador_)
        comprobador_->Parar();
    QDialog::done(resultado);
}

bool InstalarTraduccionQt()
{
    auto* traductor = new QTranslator(QCoreApplication::instance());
    if (!traductor->load(QLocale(QLocale::Catalan, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(traductor)) {
        delete traductor;
        return false;
    }
    return true;
}
