/*
 * Installs one application-wide event filter on Show events; the first shown object the predicate
 * accepts makes it print the wall-clock time in nanoseconds and end the process.
 */
#include "UMedidaArranque.h"

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

class TMedida : public QObject {
public:
    explicit TMedida(std::function<bool(const QObject*)> es) : QObject(qApp), es_(std::move(es)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && es_(o)) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            std::printf("%lld\n", static_cast<long long>(ns.count()));
            // Flushed by hand because _exit skips the stdio flushing a normal exit would do.
            std::fflush(stdout);
            ::_exit(0);
        }
        return false;
    }

private:
    std::function<bool(const QObject*)> es_;
};

} // namespace

void MedirHastaMostrar(std::function<bool(const QObject*)> es)
{
    qApp->installEventFilter(new TMedida(std::move(es)));
}
