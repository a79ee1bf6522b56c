#pragma once
// The web addresses the program shows or opens, kept in this one place.

#include <QString>

// The agency's web site, opened by the main window's "Web" command.
QString DireccionWebAgencia();

// The government's on-line filing service, named in the notice shown before
// the final annex is made.
QString DireccionTramitacion();
