// CheckConfig.exe: the configuration checker that the program starts from
// its folder with the argument "check.xml". It reads the check document,
// tries to reach each server address it names (through the proxy it names,
// if any) and shows what it found in a window until the user closes it.
//
//   CheckConfig.exe [--informe report.txt] check.xml
//
// --informe writes the report to that file instead of showing a window and
// ends when done (for tests and scripts).
//
// The document holds the proxy password: it is used for the proxy only and
// never shown or written. HTTPS addresses are checked with certificate and
// host-name verification on; redirects are not followed. Why an address
// cannot be reached is told in the program's own Catalan words.

#include "UFicheroDatos.h"
#include "UMotivoRed.h"

#include <QApplication>
#include <QDialog>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString Texto(const QDomElement& padre, const QString& nombre)
{
    return padre.firstChildElement(nombre).text();
}

struct Direccion {
    QString descripcion, servidor, puerto, ruta, metodo;
    bool ssl = false;
};

struct Comprobacion {
    bool proxy = false;
    QString proxyServidor, proxyPuerto, usuario, clave;
    QList<Direccion> direcciones;
    QString acrobat, java;
};

bool Leer(const QString& ruta, Comprobacion& c, QString& error)
{
    // Through the program's one file reader: check.xml is a regular file of
    // a sane size, or the report says why not.
    QByteArray bytes;
    try {
        bytes = LeerFicheroRegular(ruta, ReglaLecturaFichero(kTamanoMaximoConfiguracion));
    } catch (const EFicheroDatos& e) {
        error = e.Texto();
        return false;
    }
    QDomDocument d;
    const auto r = d.setContent(bytes);
    if (!r || d.documentElement().tagName() != QLatin1String("CheckConfig")) {
        error = QStringLiteral("%1 no és un document de comprovació vàlid").arg(ruta);
        return false;
    }
    const QDomElement raiz = d.documentElement();
    const QDomElement internet = raiz.firstChildElement(QStringLiteral("conf_internet"));
    c.proxy = Texto(internet, QStringLiteral("proxy")) == QLatin1String("S");
    c.proxyServidor = Texto(internet, QStringLiteral("servidor"));
    c.proxyPuerto = Texto(internet, QStringLiteral("port"));
    c.usuario = Texto(internet, QStringLiteral("usuario"));
    c.clave = Texto(internet, QStringLiteral("password"));
    c.acrobat = Texto(raiz.firstChildElement(QStringLiteral("Acrobat")), QStringLiteral("version"));
    c.java = Texto(raiz.firstChildElement(QStringLiteral("Java")), QStringLiteral("version"));
    const QDomElement urls = raiz.firstChildElement(QStringLiteral("urls"));
    for (QDomElement u = urls.firstChildElement(QStringLiteral("url")); !u.isNull();
         u = u.nextSiblingElement(QStringLiteral("url"))) {
        Direccion x;
        x.descripcion = Texto(u, QStringLiteral("descripcion"));
        x.servidor = Texto(u, QStringLiteral("servidor"));
        x.puerto = Texto(u, QStringLiteral("port"));
        x.ruta = Texto(u, QStringLiteral("ruta"));
        x.metodo = Texto(u, QStringLiteral("metodo"));
        x.ssl = Texto(u, QStringLiteral("ssl")) == QLatin1String("S");
        c.direcciones.append(x);
    }
    return true;
}

// One attempt to reach an address; a line of the report.
QString Probar(const Comprobacion& c, const Direccion& d)
{
    QUrl url;
    url.setScheme(d.ssl ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(d.servidor);
    url.setPort(d.puerto.isEmpty() ? 80 : d.puerto.toInt());
    url.setPath(d.ruta.startsWith(QLatin1Char('/')) ? d.ruta : QLatin1Char('/') + d.ruta);
    const QString nom = QStringLiteral("%1 (%2)").arg(d.descripcion, url.toString(QUrl::RemoveUserInfo));
    if (!url.isValid() || d.servidor.isEmpty())
        return nom + QStringLiteral(": adreça no vàlida");

    QNetworkAccessManager red;
    red.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (c.proxy)
        red.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, c.proxyServidor,
                                   quint16(c.proxyPuerto.isEmpty() ? 80 : c.proxyPuerto.toInt()), c.usuario, c.clave));
    else
        red.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest p(url);
    p.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    p.setTransferTimeout(10000);
    if (d.ssl) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        p.setSslConfiguration(ssl);
    }
    QNetworkReply* r = d.metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) == 0
        ? red.post(p, QByteArray())
        : red.get(p);
    QString motivoCertificado;
    QObject::connect(r, &QNetworkReply::sslErrors, r,
                     [&motivoCertificado](const QList<QSslError>& errores) { motivoCertificado = MotivoCertificado(errores); });
    QEventLoop espera;
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    if (!r->isFinished())
        espera.exec();
    const QVariant estado = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    QString resultado;
    // A proxy that refuses the credentials answers 407 itself: the server
    // behind it was never reached.
    if (r->error() == QNetworkReply::ProxyAuthenticationRequiredError || estado.toInt() == 407)
        resultado = QStringLiteral(": el servidor intermediari (proxy) no ha acceptat l'usuari i la contrasenya "
                                   "(error d'autenticació del proxy, HTTP 407)");
    else if (estado.isValid())
        resultado = QStringLiteral(": servidor accessible (HTTP %1)").arg(estado.toInt());
    else
        resultado = QStringLiteral(": no s'ha pogut contactar. ")
            + (motivoCertificado.isEmpty() ? MotivoRed(r->error(), c.proxy, p.url().scheme() == QLatin1String("https")) : motivoCertificado);
    delete r;
    return nom + resultado;
}

QStringList Informe(const Comprobacion& c)
{
    QStringList l;
    if (c.proxy)
        l << QStringLiteral("Connexió mitjançant el servidor proxy %1:%2%3")
                 .arg(c.proxyServidor, c.proxyPuerto,
                      c.usuario.isEmpty() ? QString() : QStringLiteral(", amb usuari i contrasenya"));
    else
        l << QStringLiteral("Connexió directa a internet");
    for (const Direccion& d : c.direcciones)
        l << Probar(c, d);
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString informe;
    const qsizetype i = args.indexOf(QStringLiteral("--informe"));
    if (i >= 0 && i + 1 < args.size()) {
        informe = args.at(i + 1);
        args.remove(i, 2);
    }
    const QString ruta = args.value(0, QStringLiteral("check.xml"));

    Comprobacion c;
    QString error;
    const bool leido = Leer(ruta, c, error);

    if (!informe.isEmpty()) {
        QFile f(informe);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        f.write(((leido ? Informe(c) : QStringList{error}).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return leido ? 0 : 1;
    }

    QDialog ventana;
    ventana.setWindowTitle(QStringLiteral("Comprovació de la configuració"));
    auto* capa = new QVBoxLayout(&ventana);
    auto* titulo = new QLabel(QStringLiteral("Resultat de la comprovació:"), &ventana);
    auto* resultado = new QTextBrowser(&ventana);
    auto* cerrar = new QPushButton(QStringLiteral("Tancar"), &ventana);
    capa->addWidget(titulo);
    capa->addWidget(resultado);
    capa->addWidget(cerrar, 0, Qt::AlignRight);
    QObject::connect(cerrar, &QPushButton::clicked, &ventana, &QDialog::accept);
    ventana.resize(560, 260);
    resultado->setPlainText(leido ? QStringLiteral("Comprovant la connexió...") : error);
    cerrar->setEnabled(!leido);
    if (leido) {
        QTimer::singleShot(0, &ventana, [&] {
            resultado->setPlainText(Informe(c).join(QLatin1Char('\n')));
            cerrar->setEnabled(true);
            cerrar->setFocus();
        });
    }
    ventana.exec();
    return leido ? 0 : 1;
}
