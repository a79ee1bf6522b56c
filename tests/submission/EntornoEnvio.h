#pragma once
// What the tests of the on-line road share: a program folder with the annex
// templates of the build and settings that name a stand-in server on
// 127.0.0.1, an application file, a questionnaire whose final annex is
// counted instead of made, a main window that only records, and readers of
// what the server received.

#include "ServidorPrueba.h"

#include "FakePrompter.h"
#include "UAnexoQTRVCoop.h"
#include "UConstantes.h"
#include "UCrypto.h"
#include "UFBarraEspera.h"
#include "UFErrores.h"
#include "UFSolicitud.h"
#include "UQTRVCoop.h"
#include "UServicios.h"
#include "UXMLKORVIS.h"
#include "UXMLSolicitud.h"
#include "common/Oraculo.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

namespace Envio {

class TPrincipalFalso : public IPrincipalSolicitud {
public:
    TFErrores* lista = nullptr;
    bool editar = false;
    bool EsIdiomaCatalan() const override { return true; }
    void HabilitarEditar(bool h) override { editar = h; }
    bool EstaCierreRechazado() const override { return false; }
    void FijarCierreRechazado(bool) override {}
    TFErrores* ListaErrores() override { return lista; }
    void MostrarListaErrores() override {}
    void OcultarListaErrores() override {}
};

class TRelojFijo : public TReloj {
public:
    QDateTime momento;
    QDateTime Ahora() const override { return momento; }
};

// The questionnaire with its final annex counted, its validation scripted,
// and (when asked) a package that cannot be made.
class TCuestionario : public TFQTRVCoop {
public:
    int finales = 0;
    bool bloqueadaAlGenerar = false;
    QStringList errores;          // rows the validation adds
    int validaciones = 0;
    bool fallarFormulario = false;
    std::function<TXMLKORVIS*(const QString& codigo)> formulario;

    void GenerarPDFFinal() override
    {
        ++finales;
        bloqueadaAlGenerar = !Control("solemp")->isEnabled();
    }
    void ValidarSolicitud() override
    {
        ++validaciones;
        if (TFErrores* l = PrincipalSolicitud().ListaErrores())
            for (const QString& e : errores)
                l->AnadirError(NombreSolicitud(), e, Control("solemp"));
    }
    TXMLKORVIS* GenerarFormulario(bool borrador, const QString& codigo) override
    {
        if (fallarFormulario)
            throw std::runtime_error("No s'ha trobat la plantilla ZOVAN19_formulari_pag1.bd");
        if (formulario)
            return formulario(codigo);
        return TFQTRVCoop::GenerarFormulario(borrador, codigo);
    }
};

inline QString App()
{
    return qEnvironmentVariable("ZOVAN_APP_DIR");
}

inline QString RutaDatos(const QString& nombre)
{
    return RutaSolicitudes() + nombre + ExtensionDatos();
}

inline QByteArray Bytes(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with the shipped annex templates and the folders the
// program writes into.
inline void PrepararCarpeta(const QString& carpeta)
{
    for (const char* d : {"Plantillas", "PDF", "Sol·licituds", "Llistats", "java/temporals", "Ajuda"})
        QVERIFY(QDir(carpeta).mkpath(QString::fromUtf8(d)));
    for (const QString& t : PlantillasAnexo())
        QVERIFY2(QFile::copy(App() + "/" + t, carpeta + "/" + t), qPrintable(t));
    FijarCarpetaPrograma(carpeta);
}

struct TConf {
    QString servidor = QStringLiteral("127.0.0.1");
    QString puerto;
    QString modo = QStringLiteral("True");
    QString activo = QStringLiteral("no");
    QString proxy, pport, user, pwd;
};

// Settings naming the server, enciphered as "conf.bd" of the program folder.
inline void EscribirConf(const TConf& c)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ini><proxy><activo>%1</activo><server>%2</server>"
        "<pport>%3</pport><autentificacion>no</autentificacion><user>%4</user><pwd>%5</pwd></proxy>"
        "<servlet><servidor>%6</servidor><puerto>%7</puerto><obtener>/zovan/ObtenerCodigo</obtener>"
        "<procesar>/zovan/ProcesarSolicitud</procesar><registrar>/zovan/Registrar</registrar>"
        "<datosempresa>/zovan/DatosEmpresa</datosempresa><modo>%8</modo></servlet>"
        "<acrobat><valor></valor></acrobat><java><valor></valor></java></ini>")
                            .arg(c.activo, c.proxy, c.pport, c.user, c.pwd, c.servidor, c.puerto, c.modo);
    TCrypto().CifrarAFichero(xml.toUtf8(), UnirRuta(CarpetaPrograma(), QStringLiteral("conf.bd")));
}

// An application file with these fields and header.
inline void EscribirSolicitud(const QString& nombre, const QMap<QString, QString>& campos,
                              const QString& estado = {}, const QString& codigo = {})
{
    TDocumentoSolicitud d = TFicheroSolicitud::Nuevo();
    d.Getsolicitud().cabecera().Setestado(estado);
    d.Getsolicitud().cabecera().SetcodigoDOLVA(codigo);
    TXMLCamposType c = d.Getsolicitud().datos().campos();
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        TXMLCampoType campo = c.Add();
        campo.Setnombre(it.key());
        campo.Setvalor(it.value());
    }
    d.ActualizarHash();
    TFicheroSolicitud::Escribir(d, RutaDatos(nombre));
}

inline const QMap<QString, QString>& CamposAcme()
{
    static const QMap<QString, QString> campos = {
        {"solemp", "ACME & FILLS SL"}, {"solnif", "B1234567"}, {"solnombre", "Anna Puig Soler"},
        {"dadesdirecc", "Carrer Major, 1"}, {"dadescp", "08001"}, {"dadesmunici", "Barcelona"},
        {"dadescorreo", "info@acme.cat"}, {"dadestel", "931234567"},
    };
    return campos;
}

// The data file read by the independent reader: its header values, the
// stored and the recomputed control hash.
struct TLectura {
    QString estado, codigo, almacenado, calculado;
    QString xml;
    bool ok = false;
};

inline TLectura LeerConOraculo(const QString& ruta)
{
    TLectura r;
    bool ok = false;
    const QByteArray salida =
        Oraculo::Python("solicitud.py", {QString::fromLatin1(ZOVAN_FRASE_HEX), ruta}, {}, &ok);
    if (!ok)
        return r;
    const QJsonObject o = QJsonDocument::fromJson(salida).object();
    r.xml = o.value("xml").toString();
    r.almacenado = o.value("stored").toString();
    r.calculado = o.value("computed").toString();
    QDomDocument d;
    d.setContent(r.xml);
    const QDomElement cab = d.documentElement().firstChildElement("cabecera");
    r.estado = cab.firstChildElement("estado").text();
    r.codigo = cab.firstChildElement("codigoDOLVA").text();
    r.ok = true;
    return r;
}

// The form values of a request body (blank as "+", bytes as %XX), in the
// order sent.
inline QList<QPair<QString, QByteArray>> Formulario(const QByteArray& cuerpo)
{
    QList<QPair<QString, QByteArray>> r;
    for (const QByteArray& par : cuerpo.split('&')) {
        const qsizetype igual = par.indexOf('=');
        QByteArray v = par.mid(igual + 1);
        v.replace('+', ' ');
        r.append({QString::fromLatin1(par.left(igual)), QByteArray::fromPercentEncoding(v)});
    }
    return r;
}

inline QStringList Nombres(const QList<QPair<QString, QByteArray>>& f)
{
    QStringList r;
    for (const auto& [n, v] : f)
        r << n;
    return r;
}

inline QByteArray Valor(const QList<QPair<QString, QByteArray>>& f, const QString& nombre)
{
    for (const auto& [n, v] : f)
        if (n == nombre)
            return v;
    return QByteArray();
}

// Every file under the folder, relative to it (to find plain copies left
// behind).
inline QStringList Ficheros(const QString& carpeta)
{
    QStringList r;
    QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(carpeta).relativeFilePath(it.next());
    r.sort();
    return r;
}

} // namespace Envio
