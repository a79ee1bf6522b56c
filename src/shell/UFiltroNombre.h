#pragma once
// The name edit shared by the naming dialogs: the characters " / : < > ? \ |
// never get into it, nor line breaks or control characters (the one-line
// rule of the questionnaire's fields, TextoDeUnaLinea: a line break or a tab
// is a blank), whether typed or pasted; Enter runs the accept action while
// the edit holds text; the accept action is
// enabled exactly while the edit is not empty.

#include <QValidator>

class QAction;
class QLineEdit;

class TFiltroNombre : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& texto, int& posicion) const override;
    void fixup(QString& texto) const override;

    // The text without the refused characters.
    static QString Filtrar(const QString& texto);
};

// Sets up `edit` as a name edit of at most `longitud` characters driving
// `aceptar`.
void PrepararEditNombre(QLineEdit* edit, int longitud, QAction* aceptar);

class QToolBar;
class QWidget;

// The tool bar of a naming dialog: its actions as buttons with icon and
// text.
QToolBar* BarraDialogo(QWidget* padre, const QString& nombre, const QList<QAction*>& acciones);
