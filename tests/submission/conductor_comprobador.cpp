// A driver loaded into the real configuration checker ("CheckConfig.exe")
// as a Qt generic plugin (QT_PLUGIN_PATH pointing at its folder and
// QT_QPA_GENERIC_PLUGINS=zovan_conductor), so that the checker runs exactly
// as installed, started by a test or by the program. It measures how long
// the checker's event loop stalls (MedidaBucle.h) from the moment the check
// starts, and does what a user of its window would. What to do comes
// from ZOVAN_CONDUCTOR:
//   informe  once the check starts, tells "INICIO" on standard output;
//            once the report is complete, tells it:
//            "INFORME " and the report (UTF-8, in base64); once standard
//            input ends, "FI cpu bloqueo pared" (the longest stalls,
//            MedidaBucle.h, in ms) and
//            closes the window with "Tancar".
//   boton | esc | cierre
//            once the window has shown for ZOVAN_CONDUCTOR_ESPERA_MS
//            milliseconds (500), whatever it says by then, writes
//            "CERRADA ns pid" (the CLOCK_MONOTONIC time, comparable
//            between processes, and the checker's process id) to the file
//            ZOVAN_CONDUCTOR_SALIDA, then closes the
//            window: its "Tancar" button, the Esc key, or its close box.
#include "MedidaBucle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <time.h>
#include <unistd.h>

namespace {

void Decir(const QByteArray& linea)
{
    std::fprintf(stdout, "%s\n", linea.constData());
    std::fflush(stdout);
}

qint64 AhoraNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class TConductor : public QObject {
public:
    TConductor()
    {
        modo_ = qEnvironmentVariable("ZOVAN_CONDUCTOR");
        salida_ = qEnvironmentVariable("ZOVAN_CONDUCTOR_SALIDA");
        bool ok = false;
        esperaMs_ = qEnvironmentVariableIntValue("ZOVAN_CONDUCTOR_ESPERA_MS", &ok);
        if (!ok || esperaMs_ <= 0)
            esperaMs_ = 500;
        sondeo_.setInterval(20);
        connect(&sondeo_, &QTimer::timeout, this, [this] { Mirar(); });
        sondeo_.start();
    }

private:
    QDialog* Ventana() const
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("VentanaComprobacion") && w->isVisible())
                return qobject_cast<QDialog*>(w);
        return nullptr;
    }

    void Mirar()
    {
        QDialog* d = Ventana();
        if (!d)
            return;
        const auto* informe = d->findChild<QTextBrowser*>(QStringLiteral("Resultado"));
        const QString texto = informe ? informe->toPlainText() : QString();
        if (!medida_) {
            // From the moment the check starts (its first line, how it
            // connects, is shown as the first address is tried): the
            // start-up and the window's first showing are not the check's.
            if (texto.startsWith(QString::fromUtf8("Connexió"))) {
                medida_ = new TMedidaBucle(5, this);
                if (modo_ == QLatin1String("informe"))
                    Decir("INICIO");
            }
            return;
        }
        const bool comprobando = texto.contains(QString::fromUtf8("Comprovant la connexió"));
        if (modo_ == QLatin1String("informe")) {
            if (comprobando || texto.isEmpty() || hecho_)
                return;
            hecho_ = true;
            Decir("INFORME " + texto.toUtf8().toBase64());
            auto* entrada = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
            QPointer<QDialog> ventana = d;
            connect(entrada, &QSocketNotifier::activated, this, [this, entrada, ventana] {
                char b[256];
                if (::read(STDIN_FILENO, b, sizeof b) > 0)
                    return;
                entrada->setEnabled(false);
                Decir((QStringLiteral("FI ") + medida_->Texto()).toLatin1());
                if (ventana)
                    if (auto* tancar = ventana->findChild<QPushButton*>(QStringLiteral("Cerrar")))
                        tancar->click();
            });
            return;
        }
        if (hecho_)
            return;
        if (!desde_.isValid()) {
            desde_.start();
            return;
        }
        if (desde_.elapsed() < esperaMs_)
            return;
        hecho_ = true;
        sondeo_.stop();
        QFile f(salida_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write("CERRADA " + QByteArray::number(AhoraNs()) + ' ' + QByteArray::number(qint64(::getpid())) + "\n");
            f.close();
        }
        if (modo_ == QLatin1String("boton")) {
            if (auto* tancar = d->findChild<QPushButton*>(QStringLiteral("Cerrar")))
                tancar->click();
        } else if (modo_ == QLatin1String("esc")) {
            QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : d;
            QKeyEvent pulsar(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(destino, &pulsar);
            QKeyEvent soltar(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(destino, &soltar);
        } else if (QWindow* w = d->windowHandle()) {
            // The close box: the window system asks the window to close.
            QCloseEvent cierre;
            QApplication::sendEvent(w, &cierre);
        }
    }

    QString modo_, salida_;
    int esperaMs_ = 500;
    QTimer sondeo_;
    TMedidaBucle* medida_ = nullptr;
    QElapsedTimer desde_;
    bool hecho_ = false;
};

} // namespace

class TConductorPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "conductor_comprobador.json")
public:
    QObject* create(const QString& clave, const QString&) override
    {
        if (clave.compare(QLatin1String("zovan_conductor"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new TConductor;
    }
};

#include "conductor_comprobador.moc"
