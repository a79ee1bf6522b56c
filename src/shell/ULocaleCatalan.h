#pragma once
// The program speaks Catalan, so its locale is Catalan: Qt's own widgets
// (calendars, spin boxes, the print dialog) use the default locale, and Qt's
// file dialogs show dates in the system locale, which Qt reads from the
// environment once, on its first use, and keeps for the whole run.

// Called first thing at start-up, while the program has one thread and
// before the application object is made: Qt reads the system locale with
// Catalan dates, whatever the user's environment sets (LANG, LC_TIME or
// LC_ALL), its other categories staying the user's; then the environment
// is given back at once, so that the application object sets the C
// library's locale from the user's own and the programs the program starts
// get it too. The environment and the C library's locale change only while
// the program has one thread (glibc's setenv, unsetenv and setlocale free
// what another thread may be reading), so this runs before any thread
// starts, and the application object, which sets the C library's locale
// itself, is made before any too.
void FechasSistemaEnCatalan();

// Called once the application object exists: makes Catalan the default
// locale. Changes neither the environment nor the C library's locale. The
// questionnaire formats its numbers and dates itself and is not affected.
void FijarLocaleCatalan();
