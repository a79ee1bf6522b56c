#include "UFiltroNombre.h"

#include "UControlesEx.h"
#include "UFormaNombre.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

QString TFiltroNombre::Filtrar(const QString& texto)
{
    // One line, as the questionnaire's fields take it, then without the
    // characters a file name cannot hold and those that would make it read
    // other than it is, in the one form of a name (FormaNombre: composed,
    // nothing invisible), so that two names that read alike are one.
    static const QString prohibidos = QStringLiteral("\"/:<>?\\|");
    QString r = TextoDeUnaLinea(texto);
    r.removeIf([](QChar c) { return prohibidos.contains(c) || EsCaracterOculto(c); });
    return FormaNombre(r);
}

QValidator::State TFiltroNombre::validate(QString& texto, int& posicion) const
{
    // The characters before the cursor that are dropped move it back.
    const QString antes = Filtrar(texto.left(posicion));
    texto = Filtrar(texto);
    posicion = int(antes.size());
    // What was just typed or pasted ends at the cursor. The length is that
    // of the filtered name: a joiner dropped between two emoji leaves them
    // apart, each one counted as shown.
    if (maximo_ > 0)
        RecortarInsercion(texto, posicion, maximo_, anterior_);
    return Acceptable;
}

void TFiltroNombre::fixup(QString& texto) const
{
    texto = Filtrar(texto);
    if (maximo_ > 0)
        texto = PrincipioSinPartir(texto, maximo_);
}

void PrepararEditNombre(QLineEdit* edit, int longitud, QAction* aceptar)
{
    // The filter keeps the length: the edit's own maximum counts UTF-16
    // units and would cut a character beyond U+FFFF, or a letter and its
    // accent, in two.
    auto* filtro = new TFiltroNombre(longitud, edit);
    filtro->Confirmar(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, filtro, [filtro](const QString& t) { filtro->Confirmar(t); });
    edit->setValidator(filtro);
    aceptar->setEnabled(!edit->text().isEmpty());
    QObject::connect(edit, &QLineEdit::textChanged, aceptar, [edit, aceptar] {
        aceptar->setEnabled(!edit->text().isEmpty());
    });
    QObject::connect(edit, &QLineEdit::returnPressed, aceptar, [edit, aceptar] {
        if (!edit->text().isEmpty() && aceptar->isEnabled())
            aceptar->trigger();
    });
}

QToolBar* BarraDialogo(QWidget* padre, const QString& nombre, const QList<QAction*>& acciones)
{
    auto* barra = new QToolBar(padre);
    barra->setObjectName(nombre);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    barra->setMovable(false);
    barra->setFloatable(false);
    for (QAction* a : acciones)
        barra->addAction(a);
    return barra;
}
