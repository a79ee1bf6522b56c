#pragma once
// The name edit shared by the naming dialogs: the characters " / : < > ? \ |
// never get into it, nor line breaks or control characters (the one-line
// rule of the questionnaire's fields, TextoDeUnaLinea: a line break or a tab
// is a blank), nor the characters that make a name read other than it is
// (EsCaracterOculto, and every code point FormaNombre leaves out), and
// what is left takes the one form of a name (composed: a letter and its
// combining accent are one character), whether typed or pasted; what goes
// beyond its maximum
// length is left out whole graphemes at a time, the length counted on the
// name as it stands once filtered, which is the name shown and the name of
// the file (LongitudEnCaracteres); Enter runs the accept
// action while the edit holds text; the accept action is enabled exactly
// while the edit is not empty.

#include <QValidator>

class QAction;
class QLineEdit;

class TFiltroNombre : public QValidator {
    Q_OBJECT
public:
    // `maximo`: the most characters the name may have (0: no limit).
    explicit TFiltroNombre(int maximo = 0, QObject* parent = nullptr) : QValidator(parent), maximo_(maximo) {}
    State validate(QString& texto, int& posicion) const override;
    void fixup(QString& texto) const override;

    // The text without the refused characters.
    static QString Filtrar(const QString& texto);

    // The edit's text as last shown (what an insertion goes into).
    void Confirmar(const QString& texto) { anterior_ = texto; }

private:
    int maximo_ = 0;
    QString anterior_;
};

// Sets up `edit` as a name edit of at most `longitud` characters driving
// `aceptar`.
void PrepararEditNombre(QLineEdit* edit, int longitud, QAction* aceptar);

class QToolBar;
class QWidget;

// The tool bar of a naming dialog: its actions as buttons with icon and
// text.
QToolBar* BarraDialogo(QWidget* padre, const QString& nombre, const QList<QAction*>& acciones);
