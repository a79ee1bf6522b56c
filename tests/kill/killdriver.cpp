// A driver for the kill harness, loaded into the real program as a Qt
// generic plugin (QT_PLUGIN_PATH pointing at its folder and
// QT_QPA_GENERIC_PLUGINS=zovan_killdriver), so the program runs exactly as
// installed: its own start-up, windows, actions and message boxes. The
// driver only does what a user would: it waits for windows, fills their
// fields, triggers their actions and answers their questions.
//
// What to do comes from the environment:
//   ZOVAN_KILL_OP     abrir | arranque | guardar | duplicar | renombrar |
//                     importar | exportar | nova | suprimir | borrador |
//                     imprimir | editar | cerrar | adjuntar | reabrir |
//                     confinternet | checkconfig | enviar
//   ZOVAN_KILL_APP    the application acted on
//   ZOVAN_KILL_VALOR  the operation's input: a field text, a new name, the
//                     file to import or attach, the export folder, the
//                     server host
//   ZOVAN_KILL_VALOR2 the server port (confinternet)
//   ZOVAN_KILL_NO     questions whose text holds this are answered No
//   ZOVAN_KILL_EINA   (tancareina) the file that appears once the outside
//                     tool runs
//
// "tancareina" runs the operation named by ZOVAN_KILL_VALOR2 (borrador,
// adjuntar or checkconfig) and, once its outside tool runs (ZOVAN_KILL_EINA
// exists), closes the main window as the desktop does (its close box,
// Alt+F4): the program must then leave by itself, so the driver never
// leaves through "Surt" after it.
//
// "arranque" is the program's own start-up up to its applications manager;
// "cerrar" closes the application's window after a change (and saves it);
// "reabrir" opens the application, saves it unchanged and leaves, once its
// standard input ends. When the harness preloads its kill-point library
// (killsyscall.c), the driver arms its count for the operation only.
//
// It reports on standard output, one line each, flushed at once:
//   KILL FILA n   the applications manager lists the application n (one
//                 line per row, before LISTO)
//   KILL LISTO    the program is up and its applications manager is shown
//   KILL INICI    the operation's action is about to be triggered
//   KILL FI       the action has returned
//   KILL MSG t    a message box said t
//   KILL RESPOSTA b  ... and was answered with its button b (its text)
//   KILL MODAL c  a window the driver does not know (left alone)
// After FI it leaves the program through "Surt". For "abrir" and "arranque"
// it leaves once its standard input ends, so the harness can look at the
// running program's folder first (with stdin on /dev/null that is at once).

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <dlfcn.h>
#include <functional>
#include <initializer_list>
#include <unistd.h>

namespace {

void Emitir(const QString& linea)
{
    QString l = linea;
    l.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stdout, "KILL %s\n", l.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* Modal()
{
    return QApplication::activeModalWidget();
}

QString Clase(const QObject* o)
{
    return QString::fromLatin1(o->metaObject()->className());
}

QWidget* Principal()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FPrincipal"))
            return w;
    return nullptr;
}

QAction* AccionPrincipal(const QString& nombre)
{
    QWidget* p = Principal();
    return p ? p->findChild<QAction*>(nombre) : nullptr;
}

// Starts or stops the kill-point count of the preloaded library, when there
// is one.
void ArmarPuntos(bool activo)
{
    using TArmar = void (*)(int);
    static const auto armar = reinterpret_cast<TArmar>(dlsym(RTLD_DEFAULT, "ZovanKillArmar"));
    if (armar)
        armar(activo ? 1 : 0);
}

// The operation's bounds, as the harness sees them: the count runs between
// them.
void Iniciar()
{
    Emitir(QStringLiteral("INICI"));
    ArmarPuntos(true);
}

void Finalizar()
{
    ArmarPuntos(false);
    Emitir(QStringLiteral("FI"));
}

// Later, from the event loop: the action may open modal windows, whose
// loops the driver's timer keeps running in.
void Despues(std::function<void()> f)
{
    QTimer::singleShot(0, qApp, std::move(f));
}

class TGuion : public QObject {
public:
    TGuion()
    {
        op_ = qEnvironmentVariable("ZOVAN_KILL_OP");
        app_ = qEnvironmentVariable("ZOVAN_KILL_APP");
        valor_ = qEnvironmentVariable("ZOVAN_KILL_VALOR");
        valor2_ = qEnvironmentVariable("ZOVAN_KILL_VALOR2");
        no_ = qEnvironmentVariable("ZOVAN_KILL_NO");
        if (op_ == QLatin1String("tancareina")) {
            tancar_ = true;
            eina_ = qEnvironmentVariable("ZOVAN_KILL_EINA");
            op_ = valor2_;
        }
        // The start-up is the operation: counted from here, before the
        // program takes its lock, to its applications manager.
        if (op_ == QLatin1String("arranque") && QCoreApplication::applicationName() == QLatin1String("zovan2019"))
            Iniciar();
        connect(&t_, &QTimer::timeout, this, [this] { Paso(); });
        t_.start(15);
    }

private:
    enum Estado { EsperarPanel, Elegir, EsperarVentana, EnOperacion, Salir, Saliendo };
    QSocketNotifier* entrada_ = nullptr;

    // The manager's action of each of its operations.
    QString AccionPanel() const
    {
        static const QMap<QString, QString> acciones = {
            {"duplicar", "Duplicar"}, {"renombrar", "Renombrar"}, {"importar", "Importar"},
            {"exportar", "Exportar"}, {"nova", "Nova"}, {"suprimir", "Eliminar"}};
        return acciones.value(op_);
    }
    bool EsOperacionPanel() const { return !AccionPanel().isEmpty(); }
    bool EsOperacionSolicitud() const
    {
        static const QStringList ops = {"guardar", "borrador", "imprimir", "enviar",
                                        "editar", "cerrar", "adjuntar", "reabrir"};
        return ops.contains(op_);
    }
    // Operations that wait for the harness (standard input ending) before
    // they go on from the manager.
    bool EsperaEntrada() const
    {
        return op_ == QLatin1String("abrir") || op_ == QLatin1String("arranque") || op_ == QLatin1String("reabrir");
    }

    // Runs `luego` once standard input has ended.
    void TrasEntrada(std::function<void()> luego)
    {
        entrada_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(entrada_, &QSocketNotifier::activated, this, [this, luego] {
            char b[256];
            if (::read(STDIN_FILENO, b, sizeof b) > 0)
                return;
            entrada_->setEnabled(false);
            Despues(luego);
        });
    }

    // What the operation does to the application's window; null for the
    // main window's commands that take no window.
    std::function<void()> AccionVentana(QWidget* ventana)
    {
        QPointer<QWidget> v = ventana;
        if (op_ == QLatin1String("cerrar"))
            return [v] {
                if (auto* s = v ? qobject_cast<QMdiSubWindow*>(v->parentWidget()) : nullptr)
                    s->close();
            };
        if (op_ == QLatin1String("adjuntar"))
            return [v] {
                if (auto* b = v ? v->findChild<QAbstractButton*>(QStringLiteral("bt_ruta")) : nullptr)
                    b->click();
            };
        const QMap<QString, QString> acciones = {
            {"guardar", "Guardar"}, {"borrador", "Borrador"}, {"imprimir", "Imprimir"}, {"enviar", "Enviar"},
            {"editar", "Editar"}, {"reabrir", "Guardar"}, {"confinternet", "ConfInt"},
            {"checkconfig", "CheckConfig"}};
        QPointer<QAction> a = AccionPrincipal(acciones.value(op_));
        if (!a || !a->isEnabled())
            Emitir(QStringLiteral("INACTIVA ") + acciones.value(op_));
        return [a] {
            if (a)
                a->trigger();
        };
    }

    void Paso()
    {
        if (QCoreApplication::applicationName() != QLatin1String("zovan2019")) {
            // A tool the program started (the configuration checker shows
            // its report): its window is closed as a user would, once the
            // report it shows is complete.
            if (auto* d = qobject_cast<QDialog*>(Modal()); d && d->isVisible() && !atendidos_.contains(d)) {
                if (auto* informe = d->findChild<QTextBrowser*>(QStringLiteral("Resultado"));
                    informe && informe->toPlainText().contains(QString::fromUtf8("Comprovant la connexió")))
                    return;
                atendidos_.insert(d);
                Emitir(QStringLiteral("EINA ") + QCoreApplication::applicationName() + QLatin1Char(' ') + Clase(d));
                QPointer<QDialog> pd = d;
                Despues([pd] {
                    if (pd)
                        pd->accept();
                });
            }
            return;
        }
        AtenderModales();
        QWidget* m = Modal();
        switch (estado_) {
        case EsperarPanel:
            if (m && m->objectName() == QLatin1String("UPanel") && m->isVisible()) {
                // What the manager lists, as the user sees it.
                if (auto* cuadro = m->findChild<QTableWidget*>(QStringLiteral("cuadro")))
                    for (int i = 0; i < cuadro->rowCount(); ++i)
                        if (QTableWidgetItem* it = cuadro->item(i, 0))
                            Emitir(QStringLiteral("FILA ") + it->text());
                Emitir(QStringLiteral("LISTO"));
                estado_ = Elegir;
            }
            break;
        case Elegir: {
            if (!m || m->objectName() != QLatin1String("UPanel"))
                break;
            auto* cuadro = m->findChild<QTableWidget*>(QStringLiteral("cuadro"));
            if (EsOperacionPanel() || EsOperacionSolicitud()) {
                if (!cuadro || !SeleccionarFila(cuadro))
                    break;
            }
            QPointer<QWidget> panel = m;
            if (op_ == QLatin1String("arranque"))
                Finalizar();
            if (op_ == QLatin1String("reabrir") && !entrada_) {
                TrasEntrada([this, panel] {
                    if (QAction* a = panel ? panel->findChild<QAction*>(QStringLiteral("Obrir")) : nullptr)
                        a->trigger();
                });
                estado_ = EsperarVentana;
            } else if (EsOperacionPanel()) {
                QAction* a = panel->findChild<QAction*>(AccionPanel());
                estado_ = EnOperacion;
                Despues([this, a, panel] {
                    Iniciar();
                    if (a)
                        a->trigger();
                    Finalizar();
                    if (panel)
                        if (QAction* s = panel->findChild<QAction*>(QStringLiteral("Salir")))
                            s->trigger();
                    estado_ = Salir;
                });
            } else if (EsOperacionSolicitud()) {
                QAction* a = panel->findChild<QAction*>(QStringLiteral("Obrir"));
                estado_ = EsperarVentana;
                Despues([a] {
                    if (a)
                        a->trigger();
                });
            } else {
                // "abrir", "arranque" and the main window's own commands:
                // leave the manager.
                const bool esperar = EsperaEntrada();
                estado_ = esperar ? Salir : EsperarVentana;
                auto dejarPanel = [panel] {
                    if (panel)
                        if (QAction* s = panel->findChild<QAction*>(QStringLiteral("Salir")))
                            s->trigger();
                };
                if (!esperar)
                    Despues(dejarPanel);
                else if (!entrada_)
                    TrasEntrada(dejarPanel);
            }
            break;
        }
        case EsperarVentana: {
            if (m)
                break;
            QWidget* ventana = nullptr;
            if (EsOperacionSolicitud()) {
                ventana = VentanaSolicitud();
                if (!ventana)
                    break;
            }
            if (op_ == QLatin1String("guardar") || op_ == QLatin1String("cerrar"))
                if (auto* campo = ventana->findChild<QLineEdit*>(QStringLiteral("solemp")))
                    campo->setText(valor_);
            const std::function<void()> accion = AccionVentana(ventana);
            estado_ = EnOperacion;
            Despues([this, accion] {
                Iniciar();
                accion();
                Finalizar();
                for (QWidget* w : QApplication::allWidgets())
                    if (Clase(w) == QLatin1String("TFErrores") && w->isVisible())
                        Emitir(QStringLiteral("LLISTA_ERRORS"));
                estado_ = tancar_ ? Saliendo : Salir;
            });
            break;
        }
        case EnOperacion:
            if (tancar_ && !tancado_ && !eina_.isEmpty() && QFileInfo::exists(eina_)) {
                // The desktop's close request, as the window system
                // delivers it to the main window.
                tancado_ = true;
                Despues([] {
                    QWidget* p = Principal();
                    if (!p || !p->windowHandle()) {
                        Emitir(QStringLiteral("TANCA sense finestra principal"));
                        return;
                    }
                    Emitir(QStringLiteral("TANCA"));
                    QCloseEvent tancar;
                    QCoreApplication::sendEvent(p->windowHandle(), &tancar);
                });
            }
            break;
        case Salir:
            if (m)
                break;
            estado_ = Saliendo;
            Despues([] {
                if (QAction* s = AccionPrincipal(QStringLiteral("Salir")))
                    s->trigger();
            });
            break;
        case Saliendo:
            break;
        }
    }

    bool SeleccionarFila(QTableWidget* cuadro)
    {
        for (int i = 0; i < cuadro->rowCount(); ++i)
            if (QTableWidgetItem* it = cuadro->item(i, 0); it && it->text() == app_) {
                cuadro->setCurrentCell(i, 0);
                cuadro->selectRow(i);
                return true;
            }
        return false;
    }

    QWidget* VentanaSolicitud() const
    {
        QWidget* p = Principal();
        auto* mdi = p ? p->findChild<QMdiArea*>() : nullptr;
        if (!mdi)
            return nullptr;
        for (QMdiSubWindow* s : mdi->subWindowList())
            if (s->widget() && s->widget()->findChild<QLineEdit*>(QStringLiteral("solemp")))
                return s->widget();
        return nullptr;
    }

    // Answers what a user would: yes to every question (no to those holding
    // ZOVAN_KILL_NO), the operation's input in its dialog.
    void AtenderModales()
    {
        QWidget* m = Modal();
        if (!m || !m->isVisible() || atendidos_.contains(m))
            return;
        const QString nombre = m->objectName();
        QPointer<QWidget> w = m;
        if (auto* caja = qobject_cast<QMessageBox*>(m)) {
            atendidos_.insert(m);
            Emitir(QStringLiteral("MSG ") + caja->text());
            // The program's boxes carry their own buttons, each with its
            // role; a box of Qt's standard buttons has the same roles.
            const bool no = !no_.isEmpty() && caja->text().contains(no_);
            QAbstractButton* elegido = no ? BotonDePapel(caja, {QMessageBox::NoRole, QMessageBox::RejectRole}, "No")
                                          : BotonDePapel(caja, {QMessageBox::YesRole, QMessageBox::AcceptRole}, nullptr);
            if (!elegido && !no && caja->buttons().size() == 1)
                elegido = caja->buttons().first();
            if (!elegido) {
                // Nothing a user could mean: the box stays, and the harness
                // sees the operation never end.
                Emitir(QStringLiteral("MODAL QMessageBox sense el botó ") + (no ? QStringLiteral("No") : QStringLiteral("Sí")));
                return;
            }
            Emitir(QStringLiteral("RESPOSTA ") + elegido->text().remove(QLatin1Char('&')));
            QPointer<QAbstractButton> b = elegido;
            Despues([b] {
                if (b)
                    b->click();
            });
            return;
        }
        if (auto* d = qobject_cast<QFileDialog*>(m)) {
            atendidos_.insert(m);
            QPointer<QFileDialog> pd = d;
            const QString fichero = valor_;
            Despues([pd, fichero] {
                if (!pd)
                    return;
                // As typed: the folder, then the name in the dialog's name field.
                const QFileInfo info(fichero);
                pd->setDirectory(info.absolutePath());
                if (auto* e = pd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    e->setText(info.fileName());
                else
                    pd->selectFile(fichero);
                static_cast<QDialog*>(pd.data())->accept();
                if (pd && pd->isVisible())
                    Emitir(QStringLiteral("MODAL QFileDialog no accepta ") + fichero);
            });
            return;
        }
        auto texto = [w](const char* campo, const QString& t) {
            if (auto* e = w->findChild<QLineEdit*>(QString::fromLatin1(campo)))
                e->setText(t);
        };
        auto disparar = [w](const char* accion) {
            QPointer<QAction> a = w->findChild<QAction*>(QString::fromLatin1(accion));
            Despues([a] {
                if (a)
                    a->trigger();
            });
        };
        if (nombre == QLatin1String("FRenombre")) {
            atendidos_.insert(m);
            texto("nombre", valor_);
            disparar("Accepta");
        } else if (nombre == QLatin1String("Nsolicitud")) {
            atendidos_.insert(m);
            texto("Edit1", valor_);
            disparar("Accepta");
        } else if (nombre == QLatin1String("SelDir")) {
            atendidos_.insert(m);
            texto("Ruta", valor_);
            disparar("Accepta");
        } else if (nombre == QLatin1String("Form4")) {
            atendidos_.insert(m);
            texto("Edit1", app_ + QStringLiteral(" bis"));
            disparar("Accepta");
        } else if (nombre == QLatin1String("FConexionInternet")) {
            atendidos_.insert(m);
            if (auto* r = w->findChild<QRadioButton*>(QStringLiteral("RadioButton1")))
                r->setChecked(true);
            if (auto* c = w->findChild<QCheckBox*>(QStringLiteral("estandard")))
                c->setChecked(true);
            if (auto* c = w->findChild<QCheckBox*>(QStringLiteral("segur")))
                c->setChecked(false);
            texto("servidor", valor_);
            texto("puerto", valor2_);
            disparar("Action1");
        } else if (nombre == QLatin1String("Fimprimir")) {
            atendidos_.insert(m);
            disparar("Action1");
        } else if (nombre == QLatin1String("FConfirmacion")) {
            atendidos_.insert(m);
            disparar("Aceptar");
        } else if (nombre == QLatin1String("FSocket")) {
            // "Conectar" once per window: one user action, one request.
            auto* b = w->findChild<QPushButton*>(QStringLiteral("BAceptar"));
            if (b && b->isEnabled() && b->isVisible()) {
                atendidos_.insert(m);
                QPointer<QPushButton> pb = b;
                Despues([pb] {
                    if (pb)
                        pb->click();
                });
            }
        } else if (nombre != QLatin1String("UPanel") && !avisados_.contains(m)) {
            avisados_.insert(m);
            Emitir(QStringLiteral("MODAL ") + Clase(m) + QLatin1Char('/') + nombre);
        }
    }

    // The box's first button of the first of `papeles` that has one, else
    // the one whose text (without its mnemonic) is `texto`.
    static QAbstractButton* BotonDePapel(QMessageBox* caja, std::initializer_list<QMessageBox::ButtonRole> papeles,
                                         const char* texto)
    {
        for (QMessageBox::ButtonRole papel : papeles)
            for (QAbstractButton* b : caja->buttons())
                if (caja->buttonRole(b) == papel)
                    return b;
        if (texto)
            for (QAbstractButton* b : caja->buttons())
                if (b->text().remove(QLatin1Char('&')).compare(QLatin1String(texto), Qt::CaseInsensitive) == 0)
                    return b;
        return nullptr;
    }

    QTimer t_;
    Estado estado_ = EsperarPanel;
    QString op_, app_, valor_, valor2_, no_, eina_;
    bool tancar_ = false;
    bool tancado_ = false;
    // Windows already answered. Guarded pointers, so that a later window
    // that gets the address of a freed one is not taken for it.
    struct TVistos {
        QList<QPointer<QWidget>> lista;
        bool contains(QWidget* w)
        {
            lista.removeAll(QPointer<QWidget>());
            for (const QPointer<QWidget>& p : lista)
                if (p == w)
                    return true;
            return false;
        }
        void insert(QWidget* w) { lista << QPointer<QWidget>(w); }
    };
    TVistos atendidos_;
    TVistos avisados_;
};

} // namespace

class TKillDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "killdriver.json")
public:
    QObject* create(const QString& clave, const QString&) override
    {
        if (clave.compare(QLatin1String("zovan_killdriver"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new TGuion;
    }
};

#include "killdriver.moc"
