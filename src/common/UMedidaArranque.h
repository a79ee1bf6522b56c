#pragma once
// Start-up measurement for scripts/bench: when the first object for which
// `es` holds is shown, the process prints the wall-clock time in nanoseconds
// on standard output and ends at once. Nothing runs unless this is called.

#include <QObject>
#include <functional>

void MedirHastaMostrar(std::function<bool(const QObject*)> es);
