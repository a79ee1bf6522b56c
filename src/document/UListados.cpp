/*
 * Reads the enciphered code lists of the program's lists folder into memory. RutaListado finds a
 * file ignoring case, DescifrarListado deciphers it without writing plain text, LineasDeLista
 * splits the text into data lines, and LeerListaCodigos turns each line into a code and a
 * description. CargarListados fills the two global lists, and the flag set by CargarListadosAlUsar
 * makes AsegurarListados load them at its first successful call.
 */
#include "UListados.h"

#include "UConstantes.h"
#include "UCp1252.h"
#include "UCrypto.h"
#include "UFicheroDatos.h"

#include <QDir>
#include <QFileInfo>

L_registros ListadoIAE;
L_registros ListadoCNAE;

namespace {

// Set by start-up: the lists are read when first needed.
bool listadosPendientes = false;

// The entry of a folder whose name equals `nombre` ignoring case; `nombre`
// itself when there is none.
QString EntradaSinMayusculas(const QString& carpeta, const QString& nombre)
{
    // An exact match is tried first, so the folder is listed only when the spelling differs.
    // Hidden and system entries are listed too, so such files can still match.
    const QDir dir(carpeta);
    if (dir.exists(nombre))
        return nombre;
    const QStringList entradas = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return e;
    return nombre;
}

} // namespace

QString RutaListado(const QString& fichero)
{
    QString carpeta = DirListados();
    // Trailing slashes are removed so the folder name can be compared with directory entry names,
    // which carry none.
    while (carpeta.endsWith(QLatin1Char('/')))
        carpeta.chop(1);
    const QString dir = UnirRuta(CarpetaPrograma(), EntradaSinMayusculas(CarpetaPrograma(), carpeta));
    return UnirRuta(dir, EntradaSinMayusculas(dir, fichero));
}

QByteArray DescifrarListado(const QString& fichero)
{
    TCrypto crypto;
    return crypto.DescifrarDeFichero(RutaListado(fichero), ReglaLecturaFichero(kTamanoMaximoListado));
}

QStringList LineasDeLista(const QByteArray& texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    bool cabecera = true;
    // The first line is dropped whatever it holds, even when empty. A last line without LF ends at
    // the end of the data. Example: "H\r\nA\tB\r\n\r\nC" gives "A\tB" and "C".
    while (inicio < texto.size()) {
        qsizetype fin = texto.indexOf('\n', inicio);
        if (fin < 0)
            fin = texto.size();
        qsizetype largo = fin - inicio;
        if (largo > 0 && texto.at(inicio + largo - 1) == '\r')
            --largo;
        if (cabecera)
            cabecera = false;
        else if (largo > 0)
            lineas.append(DeCp1252(texto.mid(inicio, largo)));
        inicio = fin + 1;
    }
    return lineas;
}

L_registros LeerListaCodigos(const QByteArray& texto)
{
    L_registros lista;
    const QStringList lineas = LineasDeLista(texto);
    lista.reserve(lineas.size());
    for (const QString& linea : lineas) {
        registro r;
        const qsizetype tab = linea.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            r.descripcion = linea;
        } else {
            r.codigo = linea.left(tab);
            r.descripcion = linea.mid(tab + 1);
        }
        // A line without TAB ends up with a code of a single space. Example: "4711\tMetall" gives
        // "4711 " and "Metall ".
        r.codigo += QLatin1Char(' ');
        r.descripcion += QLatin1Char(' ');
        lista.append(r);
    }
    return lista;
}

QString SinEspacioFinal(const QString& texto)
{
    return texto.left(texto.size() - 1);
}

void CargarListado(L_registros& lista, const QString& nombre)
{
    // The list is assigned only after deciphering and parsing return, so a file that fails leaves
    // this list as it was.
    lista = LeerListaCodigos(DescifrarListado(nombre + QStringLiteral(".bd")));
}

void CargarListados()
{
    CargarListado(ListadoIAE, QStringLiteral("IAE98"));
    CargarListado(ListadoCNAE, QStringLiteral("cnae"));
}

void CargarListadosAlUsar()
{
    listadosPendientes = true;
}

void AsegurarListados()
{
    if (!listadosPendientes)
        return;
    // The flag is cleared only after CargarListados returns. When it throws, the flag stays set
    // and the next call tries again.
    CargarListados();
    listadosPendientes = false;
}
