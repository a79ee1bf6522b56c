// The questionnaire's pages as a user sees them at the designed window size
// (1071 x 831): nothing cut off, nothing on top of something else, every
// field with its label, portrait pages without a sideways scroll bar, and a
// keyboard order that goes down the page.
//
// With ZOVAN_CAPTURAS set to a folder, every page is also written there as
// pictures: the window with each page current, scrolled a screen at a time,
// and each whole sheet.

#include "UCatalogoCampos.h"
#include "UConstantes.h"
#include "UControlesEx.h"
#include "UQTRVCoop.h"
#include "UStringGrid.h"
#include "UXMLSolicitud.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Nombre(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) + ":" + TextoControl(w)
                                     : w->objectName();
}

// Rectangle of a widget in the coordinates of `base`.
QRect En(const QWidget* w, const QWidget* base)
{
    return QRect(w->mapTo(base, QPoint(0, 0)), w->size());
}

} // namespace

class TestPaginasQTRVCoop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void paginas_data();
    void paginas();
    void ordenTeclado_data();
    void ordenTeclado();
    void pestanas();

private:
    void MostrarPagina(const QString& pagina);
    QWidget* Hoja(const QString& pagina) const;

    QTemporaryDir dir_;
    TFQTRVCoop* f_ = nullptr;
};

void TestPaginasQTRVCoop::initTestCase()
{
    FijarCarpetaPrograma(dir_.path());
    QDir().mkpath(RutaSolicitudes());
    TFicheroSolicitud::Escribir(TFicheroSolicitud::Nuevo(), RutaSolicitudes() + "prova" + ExtensionDatos());
    f_ = CrearFormularioSolicitud();
    f_->resize(TFQTRVCoop::AnchoDiseno, TFQTRVCoop::AltoDiseno);
    f_->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_, 30000));
    QVERIFY(f_->AbrirSolicitud("prova"));
    // Every page can be looked at.
    for (const Catalogo::TDefPagina& p : Catalogo::Paginas())
        f_->MostrarPagina(p.Nombre.toString(), true);
}

void TestPaginasQTRVCoop::cleanupTestCase()
{
    delete f_;
}

QWidget* TestPaginasQTRVCoop::Hoja(const QString& pagina) const
{
    return f_->findChild<QWidget*>("full_" + pagina);
}

void TestPaginasQTRVCoop::MostrarPagina(const QString& pagina)
{
    f_->ControlPaginas()->setCurrentWidget(f_->Pagina(pagina));
    QApplication::processEvents();
    QApplication::processEvents();
}

void TestPaginasQTRVCoop::paginas_data()
{
    QTest::addColumn<QString>("pagina");
    for (const Catalogo::TDefPagina& p : Catalogo::Paginas())
        QTest::newRow(qPrintable(p.Nombre.toString())) << p.Nombre.toString();
}

void TestPaginasQTRVCoop::paginas()
{
    QFETCH(QString, pagina);
    MostrarPagina(pagina);
    QScrollArea* sc = f_->ScrollDePagina(pagina);
    QVERIFY(sc);
    QWidget* hoja = Hoja(pagina);
    QVERIFY(hoja);
    const Catalogo::TDefPagina* def = Catalogo::BuscarPagina(pagina);

    // Portrait pages fit the window's width; landscape tables scroll inside
    // themselves.
    if (def->AnchoImagen < TFQTRVCoop::AnchoDiseno)
        QVERIFY2(!sc->horizontalScrollBar()->isVisible(), qPrintable(pagina));
    QVERIFY2(sc->widget()->width() <= sc->viewport()->width(), qPrintable(pagina));

    const QRect areaHoja = hoja->rect();
    QList<QWidget*> visibles;
    for (QWidget* w : hoja->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(hoja) || w->width() <= 0)
            continue;
        // Parts of composite widgets (a grid's scroll bars, a tool bar's
        // buttons) belong to their owner.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
            || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<TStringAlignGrid*>(w)
            || (qobject_cast<QAbstractButton*>(w) && w->parentWidget() && !w->parentWidget()->inherits("QToolBar"))
            || w->inherits("QToolBar")) {
            if (w->parentWidget() && (w->parentWidget()->inherits("QComboBox") || w->parentWidget()->inherits("QAbstractScrollArea")))
                continue;
            if (w->inherits("QAbstractScrollArea") && !qobject_cast<TStringAlignGrid*>(w) && !qobject_cast<QPlainTextEdit*>(w))
                continue;
            visibles.append(w);
        }
    }
    QVERIFY(!visibles.isEmpty());

    for (QWidget* w : visibles) {
        const QRect r = En(w, hoja);
        QVERIFY2(areaHoja.contains(r), qPrintable(pagina + ": outside the sheet: " + Nombre(w)));
        // Texts are whole.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty())
                continue;
            const QRect c = l->contentsRect();
            if (l->wordWrap())
                QVERIFY2(l->heightForWidth(l->width()) <= l->height() + 1,
                         qPrintable(pagina + ": label cut: " + l->text()));
            else
                QVERIFY2(l->sizeHint().width() <= l->width() + 1 && c.height() >= l->fontMetrics().height(),
                         qPrintable(pagina + ": label cut: " + l->text()));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty())
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 6 <= b->width(),
                         qPrintable(pagina + ": caption cut: " + Nombre(b)));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QVERIFY2(e->height() >= e->fontMetrics().height() + 2, qPrintable(pagina + ": edit too low: " + Nombre(e)));
            QVERIFY2(e->width() >= 40, qPrintable(pagina + ": edit too narrow: " + Nombre(e)));
            // A disabled field cannot be scrolled: a field the program
            // fills, or any field of a locked application, shows its longest
            // value whole ("ZOVAN " and a 15-digit code; amounts of up to 15
            // characters).
            {
                auto* ex = qobject_cast<TPBEditEx*>(e);
                int largo = ex && ex->MaxLength() > 0 ? ex->MaxLength() : 15;
                if (e->objectName().startsWith("codDOLVA_S_"))
                    largo = 21;
                const int necesario = e->fontMetrics().horizontalAdvance(QString(largo, 'W')) + 6;
                QVERIFY2(e->width() >= necesario,
                         qPrintable(QStringLiteral("%1: %2 is %3 wide, needs %4").arg(pagina, Nombre(e)).arg(e->width()).arg(necesario)));
            }
        }
    }
    // Nothing lies on something else.
    for (int i = 0; i < visibles.size(); ++i) {
        for (int j = i + 1; j < visibles.size(); ++j) {
            QWidget* a = visibles[i];
            QWidget* b = visibles[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra = En(a, hoja);
            const QRect rb = En(b, hoja);
            QVERIFY2(!ra.intersects(rb), qPrintable(pagina + ": " + Nombre(a) + " overlaps " + Nombre(b)));
        }
    }
    // Every field the user can see has a label or a caption.
    for (QWidget* w : visibles) {
        const QString n = w->objectName();
        if (!Catalogo::BuscarControl(n))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            bool etiquetado = false;
            for (QLabel* l : hoja->findChildren<QLabel*>())
                etiquetado = etiquetado || (l->buddy() == w && !l->text().isEmpty() && l->isVisibleTo(hoja));
            QVERIFY2(etiquetado, qPrintable(pagina + ": no label: " + n));
        } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
            bool etiquetado = !c->text().isEmpty();
            for (QLabel* l : hoja->findChildren<QLabel*>())
                etiquetado = etiquetado || (l->buddy() == w && !l->text().isEmpty());
            QVERIFY2(etiquetado, qPrintable(pagina + ": no caption: " + n));
        }
    }
    // The controls the catalogue shows are on the page, the hidden ones not.
    for (const Catalogo::TDefControl* c : Catalogo::ControlesDePagina(def->Nombre)) {
        QWidget* w = f_->Control(c->Nombre.toString());
        QVERIFY(w);
        QCOMPARE(w->isVisibleTo(hoja), !c->Oculto);
    }

    const QString capturas = qEnvironmentVariable("ZOVAN_CAPTURAS");
    if (!capturas.isEmpty()) {
        QDir().mkpath(capturas);
        QScrollBar* v = sc->verticalScrollBar();
        int n = 0;
        for (int y = 0;; y += sc->viewport()->height() - 40) {
            v->setValue(y);
            QApplication::processEvents();
            f_->grab().save(QStringLiteral("%1/%2_%3.png").arg(capturas, pagina).arg(n++));
            if (y >= v->maximum() || n > 8)
                break;
        }
        v->setValue(0);
        sc->widget()->grab().save(QStringLiteral("%1/%2_full.png").arg(capturas, pagina));
    }
}

void TestPaginasQTRVCoop::ordenTeclado_data()
{
    paginas_data();
}

// Tab goes down the page: each control the keyboard reaches is below the
// previous one, or on the same row to its right; and Tab really moves from
// one to the next.
void TestPaginasQTRVCoop::ordenTeclado()
{
    QFETCH(QString, pagina);
    MostrarPagina(pagina);
    QWidget* hoja = Hoja(pagina);
    QList<QWidget*> orden;
    for (QWidget* w : f_->OrdenTabulacion(pagina))
        if (w->isVisibleTo(hoja) && w->isEnabled())
            orden.append(w);
    if (orden.size() < 2)
        return;
    for (int i = 1; i < orden.size(); ++i) {
        const QRect a = En(orden[i - 1], hoja);
        const QRect b = En(orden[i], hoja);
        const bool misma = b.top() < a.bottom() && a.top() < b.bottom();
        QVERIFY2(misma ? b.left() >= a.right() : b.top() >= a.top(),
                 qPrintable(pagina + ": " + Nombre(orden[i - 1]) + " then " + Nombre(orden[i])));
    }
    f_->activateWindow();
    orden.first()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), orden.first(), 30000);
    for (int i = 1; i < orden.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(Nombre(QApplication::focusWidget()), Nombre(orden[i]));
    }
}

// Every tab a user may see fits the window's width at once.
void TestPaginasQTRVCoop::pestanas()
{
    for (const Catalogo::TDefPagina& p : Catalogo::Paginas())
        f_->MostrarPagina(p.Nombre.toString(), p.Visible != Catalogo::TVisibilidad::Nunca);
    QApplication::processEvents();
    QTabBar* barra = f_->ControlPaginas()->tabBar();
    int ancho = 0;
    for (int i = 0; i < barra->count(); ++i)
        if (barra->isTabVisible(i))
            ancho += barra->tabRect(i).width();
    QVERIFY(ancho <= f_->ControlPaginas()->width());
    for (const Catalogo::TDefPagina& p : Catalogo::Paginas())
        f_->MostrarPagina(p.Nombre.toString(), true);
}

QTEST_MAIN(TestPaginasQTRVCoop)
#include "tst_PaginasQTRVCoop.moc"
