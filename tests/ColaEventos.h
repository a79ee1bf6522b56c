#pragma once
// For tests that check that nothing more happens after an exchange: instead
// of waiting a fixed time, wait until the event queue has run dry. An event
// posted at the lowest priority is delivered only once no event of normal
// priority is waiting, including those that earlier events post in turn
// (queued calls, zero-time timers, layout requests).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTest>

class TCentinelaCola : public QObject {
public:
    bool llegado = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) {
            llegado = true;
            return true;
        }
        return QObject::event(e);
    }
};

// True once every event posted before the call, and every one those post,
// has been delivered; false when that has not happened within `ms`.
inline bool EsperarColaVacia(int ms = 30000)
{
    TCentinelaCola centinela;
    QCoreApplication::postEvent(&centinela, new QEvent(QEvent::User), Qt::LowEventPriority);
    return QTest::qWaitFor([&] { return centinela.llegado; }, ms);
}
