// Every field of every row dialog against the dialogs' field tables, typed
// here from those tables and not taken from the program: name, label,
// maximum length and kind, and the order the fields are visited in. A
// length, a label or a kind changed in one dialog shows up as one row.

#include "UConstantes.h"
#include "UControlesEx.h"
#include "UFCapital.h"
#include "UFDialogoFila.h"
#include "UFGridAssistent.h"
#include "UFGridColaboracion.h"
#include "UFmem2_5.h"
#include "UFmem2_6.h"
#include "UQTRVCoop.h"

#include <QFormLayout>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One expected field. Dialogo picks the dialog that Dialogo() builds. Within each dialog, the
// rows' order is the tab order that orden() checks.
struct TCampoFila {
    const char* Dialogo;
    const char* Nombre;
    const char* Etiqueta; // "" for a field with no label
    int Longitud;         // 0: none
    const char* Tipo;     // text, amount, percentage, date from 1900, date from 2000, hidden
};

// In the order the user visits them (tab order); hidden fields last.
const TCampoFila CamposEsperados[] = {
    {"capital", "nom", "Nom de l'accionista:", 60, "text"},
    {"capital", "plantilla", "Plantilla:", 8, "amount"},
    {"capital", "facturacio", "Facturació (€):", 15, "amount"},
    {"capital", "participacio", "% Participació:", 6, "percentage"},

    {"colaboracion", "Entidad", "Nom de l'entitat:", 50, "text"},
    {"colaboracion", "Actividad", "Descripció despesa:", 80, "text"},
    {"colaboracion", "Horas", "Hores dedicades:", 7, "amount"},
    {"colaboracion", "Importe", "Import (€):", 13, "amount"},
    {"colaboracion", "ID", "", 10, "hidden"},

    {"assistents", "as2_1", "Nom:", 78, "text"},
    {"assistents", "as2_2", "Càrrec:", 78, "text"},

    {"mem2_5", "organisme", "Organisme atorgant:", 40, "text"},
    {"mem2_5", "expedient", "Núm. Expedient:", 30, "text"},
    {"mem2_5", "titol", "Títol projecte:", 40, "text"},
    {"mem2_5", "datasol", "Data sol·licitud:", 10, "date from 1900"},
    {"mem2_5", "costprev", "Cost previst:", 15, "amount"},
    {"mem2_5", "datacon", "Data concessió:", 10, "date from 1900"},
    {"mem2_5", "costatorgat", "Cost subvencionable atorgat:", 14, "amount"},
    {"mem2_5", "import", "Import subvenció atorgat:", 13, "amount"},
    {"mem2_5", "costcredit", "Cost crèdit atorgat:", 14, "amount"},
    {"mem2_5", "importcredit", "Import crèdit atorgat:", 14, "amount"},
    {"mem2_5", "observacions", "Observacions:", 50, "text"},

    {"mem2_6", "expedient", "Núm. Expedient:", 60, "text"},
    {"mem2_6", "titol", "Títol projecte:", 80, "text"},
    {"mem2_6", "cost", "Cost subvencionable sol·licitat/atorgat:", 14, "amount"},
    {"mem2_6", "import", "Import ajut sol·licitat/atorgat:", 13, "amount"},
    {"mem2_6", "import_credit", "Import crèdit atorgat:", 14, "amount"},
    {"mem2_6", "subvencio", "Subvenció Bruta Equivalent (SBE):", 13, "amount"},
    {"mem2_6", "datasol", "Data sol·licitud:", 10, "date from 2000"},
    {"mem2_6", "datacon", "Data concessió:", 10, "date from 2000"},
    {"mem2_6", "organisme", "Organisme Atorgant:", 54, "text"},
    {"mem2_6", "observacions", "Observacions:", 66, "text"},
    {"mem2_6", "tajut", "", 0, "hidden"},
};

// One orden() row per entry. Each name must appear as a Dialogo value in CamposEsperados and in
// Dialogo(); an unknown name falls into Dialogo()'s last branch and builds TFmem2_6.
const char* const Dialogos[] = {"capital", "colaboracion", "assistents", "mem2_5", "mem2_6"};

// Gives a field's kind in the table's words. Visibility is checked first, so a field not shown in
// the dialog reports "hidden" whatever TipoCampo says. "?" is reached only when TipoCampo returns
// none of the five cases, and then fails the comparison as its own row.
QString Tipo(const TFDialogoFila& d, const TPBEditEx* e)
{
    // Visibility is judged against the dialog, not the screen; isVisibleTo takes a non-const
    // widget, hence the cast.
    if (!e->isVisibleTo(const_cast<TFDialogoFila*>(&d)))
        return QStringLiteral("hidden");
    switch (d.TipoCampo(e)) {
    case TFDialogoFila::TTipoCampo::Texto:
        return QStringLiteral("text");
    case TFDialogoFila::TTipoCampo::Importe:
        return QStringLiteral("amount");
    case TFDialogoFila::TTipoCampo::Porcentaje:
        return QStringLiteral("percentage");
    case TFDialogoFila::TTipoCampo::FechaDesde1900:
        return QStringLiteral("date from 1900");
    case TFDialogoFila::TTipoCampo::FechaDesde2000:
        return QStringLiteral("date from 2000");
    }
    return QStringLiteral("?");
}

// The label is the one the field's parent's QFormLayout pairs with it. No parent, no form layout
// or no QLabel in that row all give an empty string, which matches the table's "" (for example
// colaboracion's ID).
QString Etiqueta(const TPBEditEx* e)
{
    const auto* grupo = e->parentWidget();
    const auto* formulario = grupo ? qobject_cast<QFormLayout*>(grupo->layout()) : nullptr;
    if (!formulario)
        return {};
    const auto* l = qobject_cast<QLabel*>(formulario->labelForField(const_cast<TPBEditEx*>(e)));
    return l ? l->text() : QString();
}

} // namespace

// Each test row gets a fresh program folder and main form from init(), then builds one dialog.
class TestCamposDialogosFila : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void campos_data();
    void campos();
    void orden_data();
    void orden();

private:
    // Builds the named dialog on the main form, keeps it in dialogo_ (destroying any earlier one)
    // and shows it before its fields are inspected.
    TFDialogoFila* Dialogo(const QString& clase);

    // Temporary program folder; the previous one is deleted when init() replaces it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Main form passed to every dialog's constructor.
    std::unique_ptr<TFQTRVCoop> formulario_;
    std::unique_ptr<TFDialogoFila> dialogo_;
};

// The program folder is set before TFQTRVCoop is constructed, so the form is built against the
// fresh folder.
void TestCamposDialogosFila::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    FijarCarpetaPrograma(dir_->path());
    formulario_ = std::make_unique<TFQTRVCoop>();
}

void TestCamposDialogosFila::cleanup()
{
    // The dialog goes before the form it was constructed with.
    dialogo_.reset();
    formulario_.reset();
}

TFDialogoFila* TestCamposDialogosFila::Dialogo(const QString& clase)
{
    TFQTRVCoop* f = formulario_.get();
    if (clase == QLatin1String("capital"))
        dialogo_ = std::make_unique<TFCapital>(f);
    else if (clase == QLatin1String("colaboracion"))
        dialogo_ = std::make_unique<TFGridColaboracion>(f);
    else if (clase == QLatin1String("assistents"))
        dialogo_ = std::make_unique<TFGridAssistent>(f);
    else if (clase == QLatin1String("mem2_5"))
        dialogo_ = std::make_unique<TFmem2_5>(f);
    else
        dialogo_ = std::make_unique<TFmem2_6>(f);
    dialogo_->show();
    return dialogo_.get();
}

// One row per table entry, named after dialog and field, e.g. "capital nom". Labels are decoded as
// UTF-8 because they hold "ó", "€" and "·"; names and kinds are plain ASCII.
void TestCamposDialogosFila::campos_data()
{
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("etiqueta");
    QTest::addColumn<int>("longitud");
    QTest::addColumn<QString>("tipo");
    for (const TCampoFila& c : CamposEsperados)
        QTest::addRow("%s %s", c.Dialogo, c.Nombre)
            << QString::fromLatin1(c.Dialogo) << QString::fromLatin1(c.Nombre) << QString::fromUtf8(c.Etiqueta)
            << c.Longitud << QString::fromLatin1(c.Tipo);
}

void TestCamposDialogosFila::campos()
{
    QFETCH(QString, dialogo);
    QFETCH(QString, nombre);
    QFETCH(QString, etiqueta);
    QFETCH(int, longitud);
    QFETCH(QString, tipo);
    TFDialogoFila* d = Dialogo(dialogo);
    // The search is by object name through all descendants. Demanding exactly one catches a
    // renamed or duplicated field before the wrong widget is compared.
    const auto encontrados = d->findChildren<TPBEditEx*>(nombre);
    QCOMPARE(encontrados.size(), 1);
    const TPBEditEx* e = encontrados.first();
    QCOMPARE(Etiqueta(e), etiqueta);
    QCOMPARE(e->MaxLength(), longitud);
    QCOMPARE(Tipo(*d, e), tipo);
    // A hidden field must also be disabled.
    if (tipo == QLatin1String("hidden"))
        QVERIFY(!e->isEnabled());
}

// The dialog's visible fields are exactly the table's, visited in its order
// (Tab from each field reaches the next one).
void TestCamposDialogosFila::orden_data()
{
    // For each dialog, the table's visible field names in table order, hidden ones skipped;
    // colaboracion gives Entidad, Actividad, Horas, Importe and no ID.
    QTest::addColumn<QString>("dialogo");
    QTest::addColumn<QStringList>("esperados");
    for (const char* d : Dialogos) {
        QStringList esperados;
        for (const TCampoFila& c : CamposEsperados)
            if (qstrcmp(c.Dialogo, d) == 0 && qstrcmp(c.Tipo, "hidden") != 0)
                esperados << QString::fromLatin1(c.Nombre);
        QTest::newRow(d) << QString::fromLatin1(d) << esperados;
    }
}

// First compares the visible fields as sets, then the order Tab visits them in.
void TestCamposDialogosFila::orden()
{
    QFETCH(QString, dialogo);
    QFETCH(QStringList, esperados);
    TFDialogoFila* d = Dialogo(dialogo);
    QStringList visibles;
    for (TPBEditEx* e : d->findChildren<TPBEditEx*>())
        if (e->isVisibleTo(d))
            visibles << e->objectName();
    // Both lists are sorted so this check ignores order; order is checked by the walk below.
    QStringList ordenados = esperados;
    ordenados.sort();
    visibles.sort();
    QCOMPARE(visibles, ordenados);

    QStringList recorrido;
    QWidget* w = d->findChild<TPBEditEx*>(esperados.first());
    // Bounded by the expected count because Qt's focus chain is circular. A null w ends the walk
    // early and the shorter list fails the comparison.
    for (int i = 0; i < esperados.size() && w; ++i) {
        recorrido << w->objectName();
        // Moves at least one step, then skips every widget that is not a visible TPBEditEx, e.g.
        // labels or buttons between two fields.
        do
            w = w->nextInFocusChain();
        while (w && !(qobject_cast<TPBEditEx*>(w) && w->isVisibleTo(d)));
    }
    QCOMPARE(recorrido, esperados);
}

// QTEST_MAIN provides the application object that these widget tests need.
QTEST_MAIN(TestCamposDialogosFila)
#include "tst_CamposDialogosFila.moc"
