#pragma once
// The program speaks Catalan, so its locale is Catalan: Qt's own widgets
// (calendars, spin boxes, the print dialog) use the default locale, and Qt's
// file dialogs show dates in the system locale, which Qt reads from the
// environment once, while the application object is made.

// Called just before the application object is made: Qt then takes Catalan
// dates as the system's, whatever the user's environment sets (LANG, LC_TIME
// or LC_ALL); its other categories stay the user's.
void FechasSistemaEnCatalan();

// Called once the application object exists: makes Catalan the default
// locale and gives the environment back, so the C library and the programs
// the program starts keep the user's own locale. The questionnaire formats
// its numbers and dates itself and is not affected.
void FijarLocaleCatalan();
