#pragma once
// What start-up sets on the application object before any window exists:
// its name, its style, its icon and Qt's own texts in Catalan.

class QIcon;
class QString;
class QTranslator;

// Sets the application's name, style (standard pictures loaded when first
// drawn) and icon, and loads Qt's Catalan translation.
// No display name is set: Qt would append it to every window title.
void PrepararAplicacion();

// Loads Qt's own Catalan texts (file dialogs, print dialog, the context menus
// of fields, standard buttons) from Qt's translations folder and installs
// them; the translator lives as long as the application. Null when the
// translation is not installed (Qt's texts then stay in English).
QTranslator* CargarTraduccionQt();

// One of the program's pictures (data/iconos/NOMBRE.svg), drawn from the PNG
// copies made at build time; each size is read only when first drawn.
QIcon IconoPrograma(const QString& nombre);
