/*
 * Fills the data-protection notice. The constructor names, titles and sizes the window on a
 * TFNotaTexto built with true. Rellenar adds four fixed paragraphs through AnadirParrafo, and
 * empty paragraphs keep a blank between them.
 */
#include "UFSalir.h"

TFSalir::TFSalir(QWidget* parent) : TFNotaTexto(parent, true)
{
    setObjectName(QStringLiteral("FSalir"));
    setWindowTitle(QString::fromUtf8("Sobre la privacitat de les seves dades"));
    resize(560, 470);
}

void TFSalir::Rellenar()
{
    const QStringList parrafos = {
        QString::fromUtf8("Les dades personals que consten en aquesta sol·licitud es tracten d'acord amb la normativa "
                          "de protecció de dades personals, en compliment d'una missió d'interès públic i de les "
                          "obligacions legals de l'Administració en la gestió d'ajuts."),
        QString::fromUtf8("El responsable del tractament és KALDE, que les incorporarà al fitxer de gestió d'ajuts "
                          "amb la finalitat de tramitar aquesta sol·licitud i fer-ne el seguiment."),
        QString::fromUtf8("Podeu exercir els drets d'accés, rectificació, cancel·lació i oposició adreçant-vos per "
                          "escrit a KALDE, a l'adreça que figura a la convocatòria, o a través del servei de tràmits "
                          "en línia de l'Administració."),
        QString::fromUtf8("En presentar la sol·licitud, consentiu que les dades es comuniquin a les administracions "
                          "i entitats que hagin d'intervenir en la seva tramitació."),
    };
    // The empty paragraph before the first one, and the one after each paragraph, make nine
    // AnadirParrafo calls for the four paragraphs: 1 + 4 × 2.
    AnadirParrafo(QString());
    for (const QString& p : parrafos) {
        AnadirParrafo(p);
        AnadirParrafo(QString());
    }
}
