#pragma once
// Pictures of commands and buttons, made only when something first draws or
// measures them. Most windows are built at start-up and shown later or never;
// loading each picture then would keep the user waiting for ones never seen.

#include <QIcon>
#include <QMap>
#include <functional>

// An icon that calls `crear` the first time it is drawn or asked for a size,
// and is that icon from then on (copies share it). It is never null.
QIcon IconoDiferido(std::function<QIcon()> crear);

// An icon drawn from one picture file per size (side in pixels -> file):
// drawing it at a size reads only the file for that size (the smallest one
// at least as large, else the largest), once. Asking for its sizes reads
// nothing. It is never null.
QIcon IconoPorTamanos(const QMap<int, QString>& ficheros);

// Makes the application's style hand out its standard pictures (the dialogs'
// buttons, the tool bars' extension arrow) deferred and shared: each is
// loaded once, when first drawn, however many buttons show it. The style
// draws exactly as before.
void InstalarEstiloPrograma();
