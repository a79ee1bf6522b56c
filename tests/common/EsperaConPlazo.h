// Included before anything else in every Qt test (zovan_add_qt_test): the
// QTRY_* macros wait on the wall clock.
//
// Qt 6.4's own loop counts its bound in qWait steps, not in time, so on a
// loaded machine each step lasts longer than it counts; and once the bound
// has passed it keeps trying for twice the bound more, only to say by how
// much the bound should grow. A row whose condition never came waited three
// times its bound and more (a failing 60 s wait, three minutes).
//
// Here a QTRY_* waits until its condition holds or its bound has passed on
// the clock (the bound widened by kFactorLentitud in the sanitized build),
// never longer; when it gives up, it says what it waited for and how long,
// and the check that follows fails with its own message.
#pragma once

#include "Sanitizador.h"

#include <QDeadlineTimer>
#include <QtGlobal>
#include <QtTest/qtestcase.h>

#include <algorithm>

namespace EsperaConPlazo {

// The bound in milliseconds on the clock.
constexpr qint64 Plazo(qint64 ms)
{
    return ms * kFactorLentitud;
}

inline void Agotado(const char* condicion, qint64 plazoMs, const char* fichero, int linea)
{
    qWarning("%s:%d: gave up after %lld ms on the clock waiting for: %s", fichero, linea, plazoMs, condicion);
}

// How long to let events through before looking again.
inline int Paso(const QDeadlineTimer& plazo)
{
    return int(std::clamp<qint64>(plazo.remainingTime(), 1, 50));
}

} // namespace EsperaConPlazo

#undef QTRY_IMPL
// Ends with a block, as Qt's: no semicolon after it.
#define QTRY_IMPL(expr, timeout)                                                                                       \
    {                                                                                                                  \
        const qint64 zovan_plazo_ms = EsperaConPlazo::Plazo(qint64(timeout));                                          \
        const QDeadlineTimer zovan_plazo(zovan_plazo_ms);                                                              \
        if (!(expr))                                                                                                   \
            QTest::qWait(0);                                                                                           \
        while (!(expr) && !(QTest::runningTest() && QTest::currentTestFailed())) {                                     \
            if (zovan_plazo.hasExpired()) {                                                                            \
                EsperaConPlazo::Agotado(#expr, zovan_plazo_ms, __FILE__, __LINE__);                                    \
                break;                                                                                                 \
            }                                                                                                          \
            QTest::qWait(EsperaConPlazo::Paso(zovan_plazo));                                                           \
        }                                                                                                              \
    }
