#pragma once
// The web addresses the program shows or opens. They are settings of the
// installation, kept in the registry stand-in (registre.ini in the program
// folder) under the key "SOFTWARE\KALDE\ZOVAN2019":
//
//   WebAgencia   the agency's web site
//   WebPrograma  the agency's page of this programme, where new versions are
//                published
//   Tramitacio   the government's on-line filing service
//
// Each is read here and nowhere else; a missing value reads as empty.

#include <QString>

// The key and value names above.
QString ClaveDireccionesWeb();

// The agency's web site: opened by the main window's "Web" command and
// named when the server refuses the installed version of a code request.
QString DireccionWebAgencia();

// The agency's page of the programme: named when the server refuses the
// installed version of a submission.
QString DireccionWebPrograma();

// The government's on-line filing service, named in the notice shown before
// the final annex is made.
QString DireccionTramitacion();
