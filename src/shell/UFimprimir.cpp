/*
 * Fills the notice shown before the annex is made, on a TFNotaTexto built with true. Rellenar puts
 * six fixed paragraphs between blanks. One of them takes the online service's address from
 * DireccionTramitacion when there is one.
 */
#include "UFimprimir.h"

#include "UDireccionesWeb.h"

TFimprimir::TFimprimir(QWidget* parent) : TFNotaTexto(parent, true)
{
    setObjectName(QStringLiteral("Fimprimir"));
    setWindowTitle(QString::fromUtf8("Informació Important"));
    resize(560, 440);
}

void TFimprimir::Rellenar()
{
    // When DireccionTramitacion is not empty, the third paragraph's %1 becomes a space and the
    // address in parentheses, e.g. address X reads "...l'Administració (X) dins...". When it is
    // empty, %1 becomes nothing and the sentence runs on unbroken. DireccionTramitacion is called
    // twice, once for the test and once for the text.
    const QStringList parrafos = {
        QString::fromUtf8("La validació i generació de l'annex específic del formulari de sol·licitud no implica la "
                          "presentació de la sol·licitud."),
        QString::fromUtf8("Cal generar el pdf i adjuntar-ho a la sol·licitud genèrica. "),
        QString::fromUtf8("Un cop adjuntat, cal presentar el document a través del servei de tràmits en línia de "
                          "l'Administració%1 dins del termini establert a la convocatòria.")
            .arg(DireccionTramitacion().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(DireccionTramitacion())),
        QString::fromUtf8("Un cop validat el formulari es genera el document PDF, que és el document que cal "
                          "conservar, adjuntar al formulari genèric i presentar a través del mateix servei de "
                          "tràmits en línia."),
        QString::fromUtf8("Un cop validat el formulari quedarà bloquejat. En el cas de voler fer modificacions "
                          "posteriors, caldrà prémer el botó \"Editar\" i es desbloquejarà. Un cop que s'hagin fet "
                          "els canvis oportuns, caldrà tornar a validar i generar l'annex específic."),
        QString::fromUtf8("En el moment de generar la sol·licitud és necessari que tinguin instal·lat el programa "
                          "Acrobat i Java. En cas de no disposar o que la versió que tenen instal·lada doni errors "
                          "cal que premin el botó \"Configuració impressió\" que trobaran a l'aplicació per tal de "
                          "descarregar-se els esmentats programes."),
    };
    // One blank first and one after each of the six paragraphs: thirteen AnadirParrafo calls in
    // all.
    AnadirParrafo(QString());
    for (const QString& p : parrafos) {
        AnadirParrafo(p);
        AnadirParrafo(QString());
    }
}
