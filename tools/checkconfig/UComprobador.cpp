#include "UComprobador.h"

#include "ULectorRespuesta.h"
#include "UMotivoRed.h"
#include "UPeticionHttp.h"
#include "UTextoPantalla.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTextBrowser>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// "1 MB", "64 kB", "300 bytes".
QString TextoTamano(qint64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 kB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// Whole seconds, never less than one: "1 segon", "20 segons".
QString TextoSegundos(int ms)
{
    const int s = std::max(1, (ms + 500) / 1000);
    return s == 1 ? QStringLiteral("1 segon") : QStringLiteral("%1 segons").arg(s);
}

// The errors Qt gives a reply that broke off in the network (the
// connection, the proxy), as against the ones that come with a status of
// failure.
bool ErrorDeRed(QNetworkReply::NetworkError e)
{
    return e != QNetworkReply::NoError && e < QNetworkReply::ContentAccessDenied
        && e != QNetworkReply::ProxyAuthenticationRequiredError;
}

} // namespace

TComprobador::TComprobador(const TComprobacion& comprobacion, const TLimitesComprobacion& limites, QObject* parent)
    : QObject(parent), comprobacion_(comprobacion), limites_(limites)
{
    red_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    red_.setStrictTransportSecurityEnabled(false);
    red_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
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

void TComprobador::Iniciar()
{
    if (comprobacion_.proxy)
        Anadir(QStringLiteral("Connexió mitjançant el servidor proxy %1:%2%3")
                   .arg(comprobacion_.proxyServidor, comprobacion_.proxyPuerto,
                        comprobacion_.usuario.isEmpty() ? QString() : QStringLiteral(", amb usuari i contrasenya")));
    else
        Anadir(QString::fromUtf8("Connexió directa a internet"));
    indice_ = 0;
    Siguiente();
}

void TComprobador::Parar()
{
    parado_ = true;
    // The reader aborts the reply without reporting back.
    lector_.reset();
    if (respuesta_) {
        respuesta_->disconnect(this);
        respuesta_->abort();
        respuesta_->deleteLater();
    }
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
        https_ = d.ssl;
        QNetworkRequest p(url);
        p.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        p.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        p.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        p.setRawHeader("Host", CabeceraHost(url.host(), puerto, d.ssl));
        FijarCabecerasComunes(p);
        // A plain request goes to the proxy whole and is sent once, so the
        // credentials go with it, as the program's own requests do, and Qt
        // is not given them: answering the proxy's challenge would mean
        // sending the request again, so a refusal is told as such. A secure
        // one goes through a tunnel, whose opening carries them.
        if (comprobacion_.proxy) {
            const bool enTunel = d.ssl;
            red_.setProxy(QNetworkProxy(
                QNetworkProxy::HttpProxy, comprobacion_.proxyServidor,
                quint16(comprobacion_.proxyPuerto.isEmpty() ? 80 : comprobacion_.proxyPuerto.toInt()),
                enTunel ? comprobacion_.usuario : QString(), enTunel ? comprobacion_.clave : QString()));
            if (!enTunel && !comprobacion_.usuario.isEmpty())
                p.setRawHeader("Proxy-Authorization", "Basic "
                                   + (comprobacion_.usuario + QLatin1Char(':') + comprobacion_.clave).toUtf8().toBase64());
        }
        if (d.ssl) {
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
            p.setSslConfiguration(ssl);
        }
        motivoCertificado_.clear();
        // Sent once: Qt never sends it again by itself (it would, when the
        // connection closes before the reply).
        const bool post = d.metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0;
        auto* cuerpo = new TCuerpoUnaVez(QByteArray());
        respuesta_ = red_.sendCustomRequest(p, post ? QByteArrayLiteral("POST") : QByteArrayLiteral("GET"), cuerpo);
        cuerpo->setParent(respuesta_);
        connect(respuesta_, &QNetworkReply::sslErrors, this,
                [this](const QList<QSslError>& errores) { motivoCertificado_ = MotivoCertificado(errores); });
        lector_ = std::make_unique<TLectorRespuesta>(respuesta_, limites_.maximo, limites_.plazoMs, [this] {
            // Reported from the event loop, once the reply's own signal has
            // returned.
            QTimer::singleShot(0, this, [this] { Resultado(); });
        });
        if (respuesta_->isFinished())
            lector_->Finalizar();
        return;
    }
    if (!parado_ && !terminado_) {
        terminado_ = true;
        emit Acabado();
    }
}

void TComprobador::Resultado()
{
    if (parado_ || !lector_ || !respuesta_)
        return;
    QNetworkReply* r = respuesta_;
    const TLectorRespuesta::Corte corte = lector_->Motivo();
    const QVariant atributo = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int estado = atributo.toInt();
    const QNetworkReply::NetworkError error = r->error();
    QString resultado;
    // A proxy that refuses the credentials answers 407 itself: the server
    // behind it was never reached.
    if (error == QNetworkReply::ProxyAuthenticationRequiredError || estado == 407) {
        resultado = QString::fromUtf8(": el servidor intermediari (proxy) no ha acceptat l'usuari i la contrasenya "
                                      "(error d'autenticació del proxy, HTTP 407)");
    } else if (atributo.isValid()) {
        resultado = QStringLiteral(": servidor accessible (HTTP %1)").arg(estado);
        if (corte == TLectorRespuesta::Corte::Excedida)
            resultado += QString::fromUtf8(", però la resposta supera el límit de %1 i s'ha interromput.")
                             .arg(TextoTamano(lector_->Maximo()));
        else if (corte == TLectorRespuesta::Corte::Agotada)
            resultado += QString::fromUtf8(", però la resposta no ha acabat en %1 i s'ha interromput.")
                             .arg(TextoSegundos(lector_->PlazoMs()));
        else if (ErrorDeRed(error))
            resultado += QString::fromUtf8(", però la connexió s'ha tallat abans d'acabar la resposta.");
    } else if (corte == TLectorRespuesta::Corte::Agotada) {
        resultado = QString::fromUtf8(": no s'ha pogut contactar. No ha arribat cap resposta en %1.")
                        .arg(TextoSegundos(lector_->PlazoMs()));
    } else {
        resultado = QString::fromUtf8(": no s'ha pogut contactar. ")
            + (motivoCertificado_.isEmpty() ? MotivoRed(error, comprobacion_.proxy, https_) : motivoCertificado_);
    }
    lector_.reset();
    r->disconnect(this);
    r->deleteLater();
    respuesta_ = nullptr;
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
