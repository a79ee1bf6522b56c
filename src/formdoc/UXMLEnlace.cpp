/*
 * Implements the text-leaf list and the two free helpers of the XML bindings. List items are
 * reached through the base's HijoN, NuevoHijo and InsertarHijo, and their text is read or written
 * through TextoHoja and EscribirHoja.
 */
#include "UXMLEnlace.h"

#include <QTextStream>

#include <stdexcept>

QString TXMLListaHojas::Get(int indice) const
{
    return TextoHoja(HijoN(item_, indice));
}

void TXMLListaHojas::Set(int indice, const QString& valor) const
{
    EscribirHoja(HijoN(item_, indice), valor);
}

QDomElement TXMLListaHojas::Add(const QString& valor) const
{
    // The child is created first and then written, so a leaf added with empty text still gets its
    // text node.
    QDomElement h = NuevoHijo(item_);
    EscribirHoja(h, valor);
    return h;
}

QDomElement TXMLListaHojas::Insert(int indice, const QString& valor) const
{
    QDomElement h = InsertarHijo(item_, indice);
    EscribirHoja(h, valor);
    return h;
}

QDomElement RaizDocumento(QDomDocument& documento, const QString& nombre)
{
    QDomElement raiz = documento.documentElement();
    // A document with no element gets the root created under this name.
    if (raiz.isNull()) {
        raiz = documento.createElement(nombre);
        documento.appendChild(raiz);
    } else if (raiz.tagName() != nombre) {
        throw std::runtime_error(QStringLiteral("El document no és un document %1.").arg(nombre).toStdString());
    }
    return raiz;
}

QString XMLElemento(const QDomElement& e)
{
    if (e.isNull())
        return QString();
    QString s;
    QTextStream flujo(&s);
    // An indent of -1 adds neither line breaks nor indentation.
    e.save(flujo, -1);
    flujo.flush();
    return s;
}
