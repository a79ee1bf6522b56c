/*
 * Turns what the transport reports into the Catalan texts the user reads. MotivoRed,
 * MotivoCertificado and MotivoEstadoHttp each map one input to a fixed text. TextoTamano,
 * TextoSegundos and DeNumero shape the numbers that MotivoInterrupcion puts into its clauses.
 * MotivoInterrupcion asks a TLectorRespuesta how far the exchange got, and otherwise falls back to
 * MotivoRed, reshaped into a clause; Frase turns a clause back into a sentence. MotivoMetodoProxy,
 * given a reader, parses its Proxy-Authenticate headers with EsquemasAutenticacion and names the
 * methods when Basic is not among them.
 */
#include "UMotivoRed.h"

#include "ULectorRespuesta.h"

// Why no connection was made, from the network error. Through a proxy a
// plain request connects to the proxy, so a refusal, an unknown host or a
// connection closed before any answer is the proxy's. A secure one first asks the proxy for a tunnel; Qt reports
// a proxy that refuses the connection, or answers the tunnel's request with
// an error, as an unknown network error.
QString MotivoRed(QNetworkReply::NetworkError e, bool conProxy, bool tunel)
{
    // Qt reports a connection closed before the reply as a failure to send
    // the request again (which the program never lets it do).
    if (e == QNetworkReply::ContentReSendError)
        e = QNetworkReply::RemoteHostClosedError;
    // The tunnel case is tested first, so an unknown error is blamed on the proxy only for a
    // secure request; the other rewrites need only the proxy. The resend rewrite above feeds this
    // chain: through a proxy, ContentReSendError becomes RemoteHostClosedError and then
    // ProxyConnectionClosedError.
    if (conProxy && tunel && e == QNetworkReply::UnknownNetworkError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::ConnectionRefusedError)
        e = QNetworkReply::ProxyConnectionRefusedError;
    else if (conProxy && e == QNetworkReply::HostNotFoundError)
        e = QNetworkReply::ProxyNotFoundError;
    else if (conProxy && e == QNetworkReply::RemoteHostClosedError)
        e = QNetworkReply::ProxyConnectionClosedError;
    const char* t = nullptr;
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        t = "El servidor ha refusat la connexió.";
        break;
    case QNetworkReply::HostNotFoundError:
        t = "No s'ha trobat el servidor (comprovi el nom del servidor i la connexió a internet).";
        break;
    case QNetworkReply::RemoteHostClosedError:
        t = "El servidor ha tancat la connexió sense respondre.";
        break;
    case QNetworkReply::TimeoutError:
        t = "El servidor no ha respost dins del temps d'espera.";
        break;
    case QNetworkReply::OperationCanceledError:
        t = "S'ha cancel·lat la connexió.";
        break;
    case QNetworkReply::SslHandshakeFailedError:
        t = "No s'ha pogut establir una connexió segura amb el servidor.";
        break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        t = "La xarxa no està disponible.";
        break;
    case QNetworkReply::ProxyConnectionRefusedError:
        t = "El servidor intermediari (proxy) ha refusat la connexió.";
        break;
    case QNetworkReply::ProxyConnectionClosedError:
        t = "El servidor intermediari (proxy) ha tancat la connexió.";
        break;
    case QNetworkReply::ProxyNotFoundError:
        t = "No s'ha trobat el servidor intermediari (proxy).";
        break;
    case QNetworkReply::ProxyTimeoutError:
        t = "El servidor intermediari (proxy) no ha respost dins del temps d'espera.";
        break;
    case QNetworkReply::ProxyAuthenticationRequiredError:
        t = "El servidor intermediari (proxy) no ha acceptat l'usuari i la contrasenya.";
        break;
    case QNetworkReply::UnknownProxyError:
        t = "El servidor intermediari (proxy) ha refusat la connexió.";
        break;
    // Any other error lands here, including UnknownNetworkError when there is no tunnel through a
    // proxy.
    default:
        t = "No s'ha pogut establir la connexió amb el servidor.";
        break;
    }
    return QString::fromUtf8(t);
}

QString MotivoCertificado(const QList<QSslError>& errores)
{
    // The first error of a kind named below, in list order, decides the text: for [self-signed,
    // expired] the answer is the expiry. Errors of other kinds are passed over.
    for (const QSslError& e : errores) {
        switch (e.error()) {
        case QSslError::CertificateExpired:
            return QString::fromUtf8("El certificat del servidor ha caducat.");
        case QSslError::CertificateNotYetValid:
            return QString::fromUtf8("El certificat del servidor encara no és vàlid.");
        case QSslError::CertificateRevoked:
            return QString::fromUtf8("El certificat del servidor ha estat revocat.");
        case QSslError::HostNameMismatch:
            return QString::fromUtf8("El certificat del servidor no correspon al nom del servidor.");
        default:
            break;
        }
    }
    // An empty list gives an empty text. A list holding only other kinds, such as a self-signed
    // certificate, gives the untrusted-authority text.
    if (errores.isEmpty())
        return QString();
    return QString::fromUtf8("El certificat del servidor no és d'una autoritat de confiança.");
}

QString MotivoEstadoHttp(int estado)
{
    const char* t = nullptr;
    switch (estado) {
    case 204:
        t = "El servidor ha acceptat la petició però no ha enviat cap resposta";
        break;
    case 301:
    case 308:
        t = "El servidor indica que l'adreça ha canviat definitivament, i el programa no segueix redireccions: "
            "comprovi l'adreça del servidor a la configuració";
        break;
    case 302:
    case 303:
    case 307:
        t = "El servidor remet la petició a una altra adreça, i el programa no segueix redireccions: comprovi "
            "l'adreça del servidor a la configuració";
        break;
    case 400:
        t = "El servidor no ha acceptat la petició perquè no és correcta";
        break;
    case 401:
        t = "El servidor demana identificar-se amb un usuari i una contrasenya";
        break;
    case 405:
        t = "El servidor no admet aquest tipus de petició en aquesta adreça";
        break;
    case 408:
        t = "El servidor ha deixat d'esperar la petició";
        break;
    case 410:
        t = "L'adreça indicada ja no existeix al servidor";
        break;
    case 413:
        t = "El servidor no accepta una petició tan gran";
        break;
    case 414:
        t = "L'adreça de la petició és massa llarga per al servidor";
        break;
    case 429:
        t = "El servidor ha rebut massa peticions; torni-ho a intentar més tard";
        break;
    case 501:
        t = "El servidor no sap atendre aquesta petició";
        break;
    case 505:
        t = "El servidor no admet la versió del protocol HTTP de la petició";
        break;
    default:
        // 99, 1000 and 200 give an empty text. Traced by class: 201 gives the "accepted but not
        // the expected reply" text, 304 the generic redirect, 404 the refusal, 503 the server
        // error, and 600 to 999 the unknown status.
        if (estado < 100 || estado > 999 || estado == 200)
            return QString();
        if (estado < 200)
            t = "El servidor ha enviat una resposta provisional en lloc de la resposta";
        else if (estado < 300)
            t = "El servidor ha acceptat la petició però no ha enviat la resposta esperada";
        else if (estado < 400)
            t = "El servidor ha respost amb una redirecció, que el programa no segueix";
        else if (estado < 500)
            t = "El servidor ha refusat la petició";
        else if (estado < 600)
            t = "El servidor ha tingut un error i no ha pogut atendre la petició";
        else
            t = "El servidor ha respost amb un estat desconegut";
        break;
    }
    return QString::fromUtf8(t);
}

QString TextoTamano(qint64 bytes)
{
    // The largest unit that divides the count exactly is used, so no fraction appears: 1048576
    // gives "1 MB", 65536 gives "64 kB", and 1536 gives "1536 bytes". Only 1 is singular; 0 gives
    // "0 bytes".
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 kB").arg(bytes >> 10);
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString TextoSegundos(int segundos)
{
    // A zero or negative value reads as one second. Only whole minutes switch unit: 120 gives "2
    // minuts", while 90 stays "90 segons".
    const int s = std::max(1, segundos);
    if (s >= 60 && s % 60 == 0)
        return s == 60 ? QStringLiteral("1 minut") : QStringLiteral("%1 minuts").arg(s / 60);
    return s == 1 ? QStringLiteral("1 segon") : QStringLiteral("%1 segons").arg(s);
}

namespace {

// Whether the number, read aloud in Catalan, starts with a vowel: "un",
// "onze", "onze mil", "un milió".
bool EmpiezaPorVocal(qint64 n)
{
    // A count of millions is read by how that count starts: 1500000 starts with "un milió",
    // 2000000 with "dos". Thousands work the same way, except that a single thousand is read
    // "mil": 11000 ("onze mil") starts with a vowel, but 1000 and 1100 do not. Below a thousand
    // only 1 and 11 count, so 21 ("vint-i-u") does not.
    if (n >= 1000000)
        return EmpiezaPorVocal(n / 1000000);
    if (n >= 1000)
        return n / 1000 != 1 && EmpiezaPorVocal(n / 1000);
    return n == 1 || n == 11;
}

} // namespace

QString DeNumero(const QString& texto)
{
    // Only the leading digits are read: "1 MB" gives "d'1 MB", and "4 MB" gives "de 4 MB". With no
    // leading digit the empty string fails to convert and "de " is used; a digit run too long for
    // qint64 does the same.
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i).isDigit())
        ++i;
    bool ok = false;
    const qint64 n = texto.left(i).toLongLong(&ok);
    return (ok && EmpiezaPorVocal(n) ? QStringLiteral("d'") : QStringLiteral("de ")) + texto;
}

QString Frase(const QString& clausula)
{
    // An empty clause stays empty rather than becoming a lone stop.
    if (clausula.isEmpty())
        return clausula;
    return clausula.at(0).toUpper() + clausula.mid(1) + QLatin1Char('.');
}

QString MotivoInterrupcion(const TLectorRespuesta& l, int segundosPlazo)
{
    // Ninguno means the reader cut nothing; the clause is then inferred below from how much
    // arrived.
    switch (l.Motivo()) {
    case TLectorRespuesta::Corte::Excedida:
        return QString::fromUtf8("la resposta supera el límit %1 i s'ha interromput")
            .arg(DeNumero(TextoTamano(l.Maximo())));
    case TLectorRespuesta::Corte::Cabeceras:
        return QString::fromUtf8("les capçaleres de la resposta superen el límit %1 i s'ha interromput")
            .arg(DeNumero(TextoTamano(TLectorRespuesta::MaximoCabeceras)));
    case TLectorRespuesta::Corte::Agotada:
        // The clause grows vaguer as less is known. A status received means the reply was under
        // way; a request sent means the server stayed silent for the whole deadline; otherwise no
        // length is claimed.
        if (l.EstadoRecibido())
            return QString::fromUtf8("la resposta no ha acabat en %1 i s'ha interromput")
                .arg(TextoSegundos(segundosPlazo));
        if (l.PeticionEnviada())
            return QString::fromUtf8("el servidor no ha respost en %1").arg(TextoSegundos(segundosPlazo));
        return QString::fromUtf8("el servidor no ha respost dins del temps d'espera");
    case TLectorRespuesta::Corte::Cancelada:
        return QString::fromUtf8("s'ha cancel·lat la connexió");
    case TLectorRespuesta::Corte::Codificada:
        return QString::fromUtf8("la resposta arriba codificada (%1) i no es pot llegir")
            .arg(QString::fromLatin1(l.Codificacion().left(40)));
    case TLectorRespuesta::Corte::Invalida:
        return QString::fromUtf8("la resposta no és una resposta HTTP vàlida");
    case TLectorRespuesta::Corte::Ninguno:
        break;
    }
    // Checked only when a length was announced, since a negative length skips it. With 1000
    // announced and 300 received, the clause ends "(300 de 1000 bytes)".
    if (l.CabecerasRecibidas() && l.LongitudAnunciada() >= 0 && l.Recibidos() < l.LongitudAnunciada())
        return QString::fromUtf8("la resposta és més curta del que anunciava (%1 de %2 bytes)")
            .arg(l.Recibidos())
            .arg(l.LongitudAnunciada());
    if (l.EstadoRecibido() || l.HayDatos())
        return QString::fromUtf8("la connexió s'ha tallat abans d'acabar la resposta");
    // Nothing arrived, and the transport reports either no error or a close by the server; both
    // read as a close without an answer.
    if (l.Error() == QNetworkReply::RemoteHostClosedError || l.Error() == QNetworkReply::NoError)
        return QString::fromUtf8("el servidor ha tancat la connexió sense respondre");
    QString t = MotivoRed(l.Error(), l.ConProxy(), l.ConProxy() && l.Https());
    // MotivoRed writes sentences; dropping the stop and lowering the first letter makes them
    // clauses, so "El servidor ha refusat la connexió." becomes "el servidor ha refusat la
    // connexió".
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.isEmpty() ? t : t.at(0).toLower() + t.mid(1);
}

QString MotivoPasarela(int estado)
{
    if (estado == 502)
        return QString::fromUtf8(TextoEstado502);
    if (estado == 504)
        return QString::fromUtf8(TextoEstado504);
    return QString();
}

namespace {

// A character of an HTTP token (a method's name).
bool CaracterToken(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// The longest name taken: a proxy's text is shown to the user.
constexpr qsizetype LongitudEsquema = 32;

} // namespace

TEsquemasProxy EsquemasAutenticacion(const QList<QByteArray>& valores)
{
    TEsquemasProxy r;
    for (const QByteArray& valor : valores) {
        // A header holds one challenge or several, and each its parameters,
        // all separated by commas; a comma inside quotes is a parameter's.
        QList<QByteArray> partes{QByteArray()};
        // Quote marks and backslashes stay in the parts. A backslash escapes the next byte only
        // inside quotes, so an escaped quote does not end the quoted text. Example: `NTLM, Basic
        // realm="a,b"` gives "NTLM" and ` Basic realm="a,b"`.
        bool comillas = false, escape = false;
        for (const char c : valor) {
            if (escape)
                escape = false;
            else if (comillas && c == '\\')
                escape = true;
            else if (c == '"')
                comillas = !comillas;
            else if (c == ',' && !comillas) {
                partes << QByteArray();
                continue;
            }
            partes.last() += c;
        }
        for (const QByteArray& bruta : std::as_const(partes)) {
            const QByteArray parte = bruta.trimmed();
            qsizetype fin = 0;
            while (fin < parte.size() && CaracterToken(parte[fin]))
                ++fin;
            // A part must open with a token that is ended by a blank or by the part's end.
            // "realm=x" is dropped here, since '=' follows the token at once; so is an empty part
            // or one that starts with a quote.
            if (fin == 0 || (fin < parte.size() && parte[fin] != ' ' && parte[fin] != '\t'))
                continue;
            // A parameter of the challenge before it (name=value) is no
            // method.
            qsizetype i = fin;
            // "realm = x" is still a parameter. "Negotiate abc==" is kept, because the first byte
            // after its blanks is 'a'.
            while (i < parte.size() && (parte[i] == ' ' || parte[i] == '\t'))
                ++i;
            if (i < parte.size() && parte[i] == '=')
                continue;
            const QByteArrayView nombre = QByteArrayView(parte).first(fin);
            // Basic is noted before the duplicate check and the cap, so it counts even as the
            // sixth name.
            if (nombre.compare("Basic", Qt::CaseInsensitive) == 0)
                r.basic = true;
            // Only the names shown are kept: a proxy may name any number.
            const QString esquema = QString::fromLatin1(nombre.first(std::min(fin, LongitudEsquema)));
            // Names are compared after the cut and ignoring case, so "ntlm" after "NTLM" is not
            // added again.
            if (r.nombres.contains(esquema, Qt::CaseInsensitive))
                continue;
            if (r.nombres.size() < TEsquemasProxy::MaximoNombres)
                r.nombres << esquema;
            else
                r.mas = true;
        }
    }
    return r;
}

QString MotivoMetodoProxy(const TEsquemasProxy& esquemas)
{
    if (esquemas.nombres.isEmpty() || esquemas.basic)
        return QString();
    const QStringList& n = esquemas.nombres;
    QString nombres = n.first();
    // [NTLM, Negotiate] gives "NTLM o Negotiate", and [A, B, C] gives "A, B o C". When names were
    // left out, every name is joined by a comma and " o altres" follows.
    for (qsizetype i = 1; i < n.size(); ++i)
        nombres += (i + 1 == n.size() && !esquemas.mas ? QStringLiteral(" o ") : QStringLiteral(", ")) + n.at(i);
    if (esquemas.mas)
        nombres += QStringLiteral(" o altres");
    return QString::fromUtf8("El servidor intermediari (proxy) demana un mètode d'autenticació que el programa no "
                             "admet: %1")
        .arg(nombres);
}

QString MotivoMetodoProxy(const TLectorRespuesta& l)
{
    // Over HTTPS only Qt's proxy-authentication error counts; a bare 407 status counts only for a
    // plain request through a proxy.
    const bool rechazo = l.Error() == QNetworkReply::ProxyAuthenticationRequiredError
        || (l.ConProxy() && !l.Https() && l.Estado() == 407);
    if (!rechazo)
        return QString();
    return MotivoMetodoProxy(EsquemasAutenticacion(l.Cabeceras("Proxy-Authenticate")));
}
