// The start-up references of scripts/bench: a bare Qt Widgets program that
// links Qt Widgets and nothing else (none of the program's libraries, no Qt
// Test), so that the program's start-up is set beside what any Qt main
// window costs. One operation per run:
//
//   zovan_bench_ventana ventana
//       An empty main window started as the program starts its own: prints
//       the wall-clock time in nanoseconds when it is shown, and ends.
//   zovan_bench_ventana dialogo
//       The program's start-up with empty windows: an empty main window
//       that opens an empty modal dialog on its first activation, as the
//       program opens its applications manager. Prints the time when the
//       dialog is shown, and ends.
//   zovan_bench_ventana conexion
//       Keeps a connection to the display open until its standard input
//       closes, as a desktop's other programs do: an X server left with no
//       client resets itself, and a program started meanwhile waits for it.
//       Prints "ok" once connected.
//
// The time is taken as the program takes its own: the wall clock when the
// first Show event of the window reaches the application.

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

// Prints the time and ends the process when `objeto` is first shown.
class TMedida : public QObject {
public:
    explicit TMedida(const QString& nombre) : QObject(qApp), nombre_(nombre) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == nombre_) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::printf("%lld\n", static_cast<long long>(ns.count()));
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    QString nombre_;
};

// Opens an empty modal dialog on its first activation.
class TVentanaConDialogo : public QMainWindow {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate && primera_) {
            primera_ = false;
            QTimer::singleShot(0, this, [this] {
                QDialog dialogo(this);
                dialogo.setObjectName(QStringLiteral("dialogo"));
                dialogo.exec();
            });
        }
        return QMainWindow::event(e);
    }

private:
    bool primera_ = true;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString operacion = QCoreApplication::arguments().value(1);

    if (operacion == QLatin1String("ventana")) {
        QMainWindow w;
        w.setObjectName(QStringLiteral("ventana"));
        app.installEventFilter(new TMedida(w.objectName()));
        w.showMaximized();
        w.activateWindow();
        return app.exec();
    }
    if (operacion == QLatin1String("dialogo")) {
        TVentanaConDialogo w;
        app.installEventFilter(new TMedida(QStringLiteral("dialogo")));
        w.showMaximized();
        w.activateWindow();
        return app.exec();
    }
    if (operacion == QLatin1String("conexion")) {
        QSocketNotifier entrada(0, QSocketNotifier::Read);
        QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&entrada] {
            char c;
            if (::read(0, &c, 1) <= 0) {
                entrada.setEnabled(false);
                QCoreApplication::quit();
            }
        });
        std::printf("ok\n");
        std::fflush(stdout);
        return app.exec();
    }
    std::fprintf(stderr, "usage: zovan_bench_ventana ventana | dialogo | conexion\n");
    return 1;
}
